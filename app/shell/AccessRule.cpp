#include "shell/AccessRule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace jq5m {

namespace {

constexpr const char* kRuleName = "70-jq5m-keyboard.rules";

// A path as one word of a POSIX shell command: as it is when that is safe, else quoted.
QString ShellWord(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    if (plain.match(text).hasMatch()) return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace

AccessRule FindAccessRule(const QStringList& udevFolders, const QStringList& shippedCopies) {
    for (const QString& folder : udevFolders) {
        const QString file = QDir(folder).filePath(QString::fromLatin1(kRuleName));
        if (QFileInfo(file).isFile()) return {file, true};
    }
    for (const QString& file : shippedCopies) {
        if (QFileInfo(file).isFile()) return {QFileInfo(file).absoluteFilePath(), false};
    }
    return {shippedCopies.value(0), false};
}

AccessRule FindAccessRule() {
    // /etc for the administrator's copy, /run for generated ones, /usr/lib (or /lib before the
    // merged /usr) for packages.
    const QStringList udevFolders = {
        QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/run/udev/rules.d"),
        QStringLiteral("/usr/lib/udev/rules.d"), QStringLiteral("/lib/udev/rules.d")};
    const QString name = QString::fromLatin1(kRuleName);
    // An install under another prefix keeps the rule in <prefix>/lib/udev/rules.d, beside the
    // program's own folder <prefix>/lib/jq5m, where udev may not look.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QStringList shipped = {
        QDir::cleanPath(programFolder.filePath(QStringLiteral("../udev/rules.d/") + name)),
        QDir(QStringLiteral(JQ5M_SOURCE_DIR "/packaging")).filePath(name)};
    return FindAccessRule(udevFolders, shipped);
}

QString AccessRuleCommand(const AccessRule& rule) {
    const QString reload =
        QStringLiteral("sudo udevadm control --reload-rules && sudo udevadm trigger");
    if (rule.installed) return reload;
    return QStringLiteral("sudo install -m 644 %1 /etc/udev/rules.d/ && %2")
        .arg(ShellWord(rule.path), reload);
}

}  // namespace jq5m
