#include "shell/HelpOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "skin/Texts.h"

namespace jq5m {

namespace {

constexpr const char* kOpener = "xdg-open";
constexpr const char* kCompiledHelpType = "application/vnd.ms-htmlhelp";
constexpr const char* kPageType = "text/html";
// xdg-mime answers at once; a hung one must not hold the window for long.
constexpr int kQueryTimeoutMs = 3000;

QString QueryDefaultApplication(const QString& mimeType) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) return {};
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

}  // namespace

DesktopOpener SystemDesktop() {
    return {
        [](const QString& program) { return QStandardPaths::findExecutable(program); },
        QueryDefaultApplication,
        [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }};
}

HelpFiles HelpBesideProgram() {
    const QDir folder(QCoreApplication::applicationDirPath());
    return {folder.filePath(QStringLiteral("JQ5M(NOVA)Ble.chm")),
            folder.filePath(QStringLiteral("help"))};
}

QString HelpStartPage(const HelpFiles& files, const std::string& language) {
    const QDir pages(files.pagesFolder);
    const QString own = pages.filePath(language == "zh-CN" ? QStringLiteral("zh-index.html")
                                                           : QStringLiteral("en-index.html"));
    // The shared start page links both languages.
    return QFileInfo::exists(own) ? own : pages.filePath(QStringLiteral("index.html"));
}

HelpOutcome OpenHelp(const HelpFiles& files, const std::string& language,
                     const DesktopOpener& desktop) {
    HelpOutcome outcome;
    const bool haveOpener = !desktop.findProgram(QString::fromLatin1(kOpener)).isEmpty();
    const auto note = [&](const TextPair& why, const QString& file, const QString& detail = {}) {
        const QString shown = QDir::toNativeSeparators(file);
        outcome.tried << (detail.isEmpty() ? Tr(why, language).arg(shown)
                                           : Tr(why, language).arg(shown, detail));
    };
    // Tries one file; `mimeType` names what the desktop needs a handler for when xdg-open
    // decides. Without xdg-open only Qt's own fallback (a browser it finds) can open it.
    const auto attempt = [&](const QString& file, const char* mimeType, bool withoutOpener) {
        if (!QFileInfo::exists(file)) {
            note(texts::kHelpFileMissing, file);
            return false;
        }
        if (!haveOpener && !withoutOpener) {
            note(texts::kHelpNoOpener, file);
            return false;
        }
        const QString type = QString::fromLatin1(mimeType);
        if (haveOpener && desktop.defaultApplication(type).isEmpty()) {
            note(texts::kHelpNoHandler, file, type);
            return false;
        }
        if (!desktop.openFile(file)) {
            note(haveOpener ? texts::kHelpOpenFailed : texts::kHelpNoOpener, file);
            return false;
        }
        outcome.opened = file;
        return true;
    };
    // Qt hands a file to a browser it finds when there is no xdg-open: right for the pages,
    // never for compiled help, which a browser would only offer to download.
    if (attempt(files.compiled, kCompiledHelpType, false)) return outcome;
    attempt(HelpStartPage(files, language), kPageType, true);
    return outcome;
}

}  // namespace jq5m
