#include "skin/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace jq5m {

namespace {

// Loaded once, on the first switch to Chinese; installed and removed as the language changes.
QTranslator* ChineseQtTexts() {
    static QTranslator* translator = [] {
        auto* loaded = new QTranslator(QCoreApplication::instance());
        if (!loaded->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete loaded;
            return static_cast<QTranslator*>(nullptr);
        }
        return loaded;
    }();
    return translator;
}

}  // namespace

bool FollowLanguage(const std::string& language) {
    const bool chinese = language == "zh-CN";
    QLocale::setDefault(chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English, QLocale::UnitedStates));
    QTranslator* translator = ChineseQtTexts();
    if (translator == nullptr) return !chinese;
    // Installing twice would stack the same catalogue; removing one that is not installed is
    // harmless.
    QCoreApplication::removeTranslator(translator);
    if (chinese) QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace jq5m
