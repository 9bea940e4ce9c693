/*
 * Checks how FindAccessRule picks the udev rule file and how AccessRuleCommand turns that pick
 * into a shell command. Each row creates empty files under a temporary folder, passes three udev
 * folders and two shipped locations inside it, and compares the path found, whether it counts as
 * installed, and the full command text.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/AccessRule.h"

using namespace jq5m;

class AccessRuleTest : public QObject {
    Q_OBJECT
  private slots:
    // Where udev already reads the rule, that copy is named and only a reload is needed;
    // otherwise the shipped copy that exists is installed first.
    void theRuleWhereItIs_data() {
        QTest::addColumn<QStringList>("present");  // files made below the temporary folder
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("command");
        // Every expected command ends with this reload; an installed rule needs nothing else.
        const QString reload =
            QStringLiteral("sudo udevadm control --reload-rules && sudo udevadm trigger");
        QTest::newRow("installed by the package")
            << QStringList{"usr-lib/70-jq5m-keyboard.rules", "sources/70-jq5m-keyboard.rules"}
            << "usr-lib/70-jq5m-keyboard.rules" << true << reload;
        QTest::newRow("the administrator's copy first")
            << QStringList{"etc/70-jq5m-keyboard.rules", "usr-lib/70-jq5m-keyboard.rules"}
            << "etc/70-jq5m-keyboard.rules" << true << reload;
        // The rows show the precedence: a copy under etc wins over usr-lib, and the prefix copy
        // wins over the sources copy when no udev folder holds one.
        QTest::newRow("installed under another prefix")
            << QStringList{"prefix/70-jq5m-keyboard.rules", "sources/70-jq5m-keyboard.rules"}
            << "prefix/70-jq5m-keyboard.rules" << false
            << "sudo install -m 644 @/prefix/70-jq5m-keyboard.rules /etc/udev/rules.d/ && " +
                   reload;
        QTest::newRow("only in the sources")
            << QStringList{"sources/70-jq5m-keyboard.rules", "etc/other.rules"}
            << "sources/70-jq5m-keyboard.rules" << false
            << "sudo install -m 644 @/sources/70-jq5m-keyboard.rules /etc/udev/rules.d/ && " +
                   reload;
        // With no copy anywhere the first shipped location is still returned, as not installed,
        // and the command installs from it.
        QTest::newRow("nowhere")
            << QStringList{} << "prefix/70-jq5m-keyboard.rules" << false
            << "sudo install -m 644 @/prefix/70-jq5m-keyboard.rules /etc/udev/rules.d/ && " +
                   reload;
    }
    void theRuleWhereItIs() {
        QFETCH(QStringList, present);
        QFETCH(QString, found);
        QFETCH(bool, installed);
        QFETCH(QString, command);
        QTemporaryDir root;
        const QDir top(root.path());
        for (const QString& file : present) {
            QVERIFY(top.mkpath(QFileInfo(file).path()));
            QFile rule(top.filePath(file));
            // Opening for writing creates the empty file; only its existence matters.
            QVERIFY(rule.open(QIODevice::WriteOnly));
        }
        const QStringList udevFolders = {top.filePath("etc"), top.filePath("run"),
                                         top.filePath("usr-lib")};
        const QStringList shipped = {top.filePath("prefix/70-jq5m-keyboard.rules"),
                                     top.filePath("sources/70-jq5m-keyboard.rules")};
        const AccessRule rule = FindAccessRule(udevFolders, shipped);
        QCOMPARE(rule.path, top.filePath(found));
        QCOMPARE(rule.installed, installed);
        // Each '@' in the expected command becomes the temporary folder's path, which differs on
        // every run.
        QCOMPARE(AccessRuleCommand(rule), QString(command).replace('@', root.path()));
    }

    // A path that is not one shell word as it stands is quoted so the command can be pasted.
    void commandsQuoteAwkwardPaths() {
        // The space and the apostrophe stop this path being one shell word, so it goes in single
        // quotes and the apostrophe becomes '\'' : close the quote, add an escaped quote, reopen.
        const AccessRule rule{QStringLiteral("/home/ann/My Keyboard's/70-jq5m-keyboard.rules"),
                              false};
        QCOMPARE(AccessRuleCommand(rule),
                 QStringLiteral(
                     "sudo install -m 644 '/home/ann/My Keyboard'\\''s/70-jq5m-keyboard.rules' "
                     "/etc/udev/rules.d/ && sudo udevadm control --reload-rules && "
                     "sudo udevadm trigger"));
    }
};

// No window is built here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(AccessRuleTest)
#include "AccessRuleTest.moc"
