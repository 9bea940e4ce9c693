/*
 * Checks ParseStartOptions on argument lists that mix Qt's own command-line options with the
 * program's --emulate and --screenshots. Each data row gives the arguments and whether they must
 * be accepted. An accepted row also gives the expected emulate number and screenshot folder. A
 * refused row gives a fragment the error text must contain. The rows pin down that Qt options
 * taking a value consume the next argument even when it looks like one of ours, that
 * -qmljsdebugger takes only an "=" value and that -platform refuses one. A separate slot requires
 * the usage text to name -platform.
 */
#include <QtTest>

#include "shell/StartOptions.h"

using namespace jq5m;

class StartOptionsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt's own options pass with their values; ours around them are still read; a mistake is
    // refused with the reason.
    void qtOptionsPassOurOwnAreRead_data() {
        // Columns: the argument list, whether it parses, the expected emulate number and
        // screenshot folder, and a part of the error for refused rows.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("emulate");
        QTest::addColumn<QString>("screenshots");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("-platform and its value")
            << QStringList{"-platform", "offscreen", "--emulate=2"} << true << 2 << ""
            << "";
        QTest::newRow("two dashes as Qt allows")
            << QStringList{"--platform", "xcb", "--emulate"} << true << 1 << ""
            << "";
        QTest::newRow("-display before ours")
            << QStringList{"-display", ":1", "--screenshots", "out"} << true << 0 << "out"
            << "";
        QTest::newRow("-style with =, -reverse, -stylesheet with its file")
            << QStringList{"-style=fusion", "-reverse", "-stylesheet", "look.qss", "--emulate=3"}
            << true << 3 << ""
            << "";
        QTest::newRow("a value that looks like ours belongs to Qt")
            << QStringList{"-qwindowtitle", "--emulate=7"} << true << 0 << ""
            << "";
        QTest::newRow("-qmljsdebugger takes = only")
            << QStringList{"-qmljsdebugger=port:5555"} << true << 0 << ""
            << "";
        QTest::newRow("Qt option without its value")
            << QStringList{"--emulate", "-stylesheet"} << false << 0 << ""
            << "-stylesheet needs a value";
        QTest::newRow("-qmljsdebugger without =")
            << QStringList{"-qmljsdebugger"} << false << 0 << ""
            << "-qmljsdebugger needs a value";
        QTest::newRow("= where Qt wants the next argument")
            << QStringList{"-platform=xcb"} << false << 0 << ""
            << "unknown option \"-platform=xcb\"";
        QTest::newRow("unknown option")
            << QStringList{"-platform", "xcb", "--no-such-option"} << false << 0 << ""
            << "unknown option \"--no-such-option\"";
    }
    void qtOptionsPassOurOwnAreRead() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, accepted);
        QFETCH(int, emulate);
        QFETCH(QString, screenshots);
        QFETCH(QString, errorPart);
        QString error;
        const auto options = ParseStartOptions(arguments, error);
        // On refusal the result is empty and only the error is checked; contains lets the message
        // carry more than the fragment.
        QCOMPARE(options.has_value(), accepted);
        if (!accepted) {
            QVERIFY2(error.contains(errorPart), qPrintable(error));
            return;
        }
        QCOMPARE(options->emulate, emulate);
        QCOMPARE(options->screenshotFolder, screenshots);
    }

    void usageNamesQtOptions() { QVERIFY(UsageText().contains(QStringLiteral("-platform"))); }
};

QTEST_MAIN(StartOptionsTest)
#include "StartOptionsTest.moc"
