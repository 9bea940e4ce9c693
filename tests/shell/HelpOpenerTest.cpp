/*
 * Tests how OpenHelp picks what to show. It hands over the compiled help file when xdg-open is
 * found and some application handles its MIME type. Otherwise it opens the HTML start page for the
 * asked language, then the shared index.html, and nothing when the desktop can show neither. A
 * PlayedDesktop answers the three questions OpenHelp asks and records every file handed to it; a
 * HelpFolder lays the files out in a temporary directory. The second test drives the main window's
 * help button, checking the message shown when nothing opens and the silence once a browser
 * exists.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ScriptedPrompts.h"
#include "config/KeyboardConfig.h"
#include "layout/MainWindowLayout.h"
#include "shell/HelpOpener.h"
#include "shell/TarnDlg.h"

using namespace jq5m;

namespace {

// A desktop as the help sees it: whether xdg-open is there, which MIME types have an
// application, and whether handing over a file starts anything. Remembers what it was given.
struct PlayedDesktop {
    // When false, the program lookup returns an empty path for every name, as if xdg-open were not
    // installed.
    bool opener = true;
    // MIME types for which the application lookup returns a desktop entry; any other type gets an
    // empty answer.
    QStringList handledTypes;
    // The result of every hand-over; failed hand-overs are still recorded in handedOver.
    bool opens = true;
    // Every file passed to the launch callback, in call order, whether or not the launch
    // succeeded.
    QStringList handedOver;

    // The three callbacks are given in DesktopOpener's order: program lookup, MIME application
    // lookup, launch. Each captures this, so the PlayedDesktop must outlive the opener, and fields
    // changed after this call still take effect, as the help button test relies on.
    DesktopOpener Opener() {
        return {[this](const QString& program) {
                    // Only the name "xdg-open" is ever found; the returned path only has to be
                    // non-empty.
                    return opener && program == "xdg-open" ? QStringLiteral("/usr/bin/xdg-open")
                                                           : QString();
                },
                [this](const QString& type) {
                    return handledTypes.contains(type) ? QStringLiteral("viewer.desktop")
                                                       : QString();
                },
                [this](const QString& file) {
                    handedOver << file;
                    return opens;
                }};
    }
};

// The help as the build lays it out, in a folder of its own.
struct HelpFolder {
    // Pages left out of the list are not created, which is how rows test the fallbacks;
    // compiled=false leaves out the .chm file.
    explicit HelpFolder(QStringList pages = {"index.html", "en-index.html", "zh-index.html"},
                        bool compiled = true) {
        // The help subfolder is made even with no pages, so the "no pages at all" row sees an
        // empty folder.
        QDir(folder.path()).mkdir(QStringLiteral("help"));
        if (compiled) Touch(folder.filePath(QStringLiteral("JQ5M(NOVA)Ble.chm")));
        for (const QString& page : pages) Touch(folder.filePath(QStringLiteral("help/") + page));
        // Both paths are filled in whether or not the files exist.
        files = {folder.filePath(QStringLiteral("JQ5M(NOVA)Ble.chm")),
                 folder.filePath(QStringLiteral("help"))};
    }
    // An empty file is enough; only the path's existence matters to the lookups.
    static void Touch(const QString& path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Absolute path under the temporary folder, in the form OpenHelp reports and hands over.
    QString Path(const QString& name) const { return folder.filePath(name); }

    // Removed with all its contents when the HelpFolder goes out of scope at the end of each test.
    QTemporaryDir folder;
    HelpFiles files;
};

// The type a desktop application must handle before the compiled help is handed over.
const QString kChmType = QStringLiteral("application/vnd.ms-htmlhelp");
const QString kHtmlType = QStringLiteral("text/html");

}  // namespace

class HelpOpenerTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row gives the desktop's three answers, the pages present, the language, the file that
    // must open and, for each line of outcome.tried in order, a fragment it must contain. In "no
    // viewer for compiled help", zh-CN gives one tried line naming the compiled help's type, then
    // help/zh-index.html opens.
    void opensWhatTheDesktopCanShow_data() {
        QTest::addColumn<bool>("opener");
        QTest::addColumn<QStringList>("handledTypes");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("opened");       // relative to the help folder; empty: nothing
        QTest::addColumn<QStringList>("reasons");  // a part of each line of what was tried
        const QStringList all{"index.html", "en-index.html", "zh-index.html"};
        QTest::newRow("a viewer for compiled help")
            << true << QStringList{kChmType, kHtmlType} << true << all << QByteArray("en-US")
            << "JQ5M(NOVA)Ble.chm" << QStringList{};
        QTest::newRow("no viewer for compiled help: the pages of the language")
            << true << QStringList{kHtmlType} << true << all << QByteArray("zh-CN")
            << "help/zh-index.html" << QStringList{"application/vnd.ms-htmlhelp"};
        // The single tried line names xdg-open; the English page still ends up as the last file
        // handed over.
        QTest::newRow(
            "no xdg-open: compiled help is never handed over, the pages go to Qt's browser")
            << false << QStringList{kChmType, kHtmlType} << true << all << QByteArray("en-US")
            << "help/en-index.html" << QStringList{"xdg-open"};
        QTest::newRow("no page of the language: the shared start page")
            << true << QStringList{kHtmlType} << true << QStringList{"index.html"}
            << QByteArray("en-US") << "help/index.html"
            << QStringList{"application/vnd.ms-htmlhelp"};
        // Two lines, both naming xdg-open: one for the compiled help and one for the pages.
        QTest::newRow("no xdg-open and no browser: nothing")
            << false << QStringList{} << false << all << QByteArray("en-US") << ""
            << QStringList{"xdg-open", "xdg-open"};
        QTest::newRow("no viewer and no browser: nothing, in Chinese")
            << true << QStringList{} << true << all << QByteArray("zh-CN") << ""
            << QStringList{"application/vnd.ms-htmlhelp", "text/html"};
        // Both hand-overs are attempted and both fail, so each leaves its own "could not open"
        // line.
        QTest::newRow("the desktop fails both")
            << true << QStringList{kChmType, kHtmlType} << false << all << QByteArray("en-US") << ""
            << QStringList{"could not open", "could not open"};
        // The compiled help is skipped for want of a viewer, then the pages are reported missing.
        QTest::newRow("no pages at all")
            << true << QStringList{kHtmlType} << true << QStringList{} << QByteArray("en-US") << ""
            << QStringList{"application/vnd.ms-htmlhelp", "missing"};
    }
    void opensWhatTheDesktopCanShow() {
        QFETCH(bool, opener);
        QFETCH(QStringList, handledTypes);
        QFETCH(bool, opens);
        QFETCH(QStringList, pages);
        QFETCH(QByteArray, language);
        QFETCH(QString, opened);
        QFETCH(QStringList, reasons);
        HelpFolder help(pages);
        // handedOver starts empty, so its contents afterwards are only what OpenHelp passed.
        PlayedDesktop desktop{opener, handledTypes, opens, {}};
        const HelpOutcome outcome = OpenHelp(help.files, language.toStdString(), desktop.Opener());

        // An empty expectation means outcome.opened must be a null QString; otherwise it must be
        // the absolute path.
        QCOMPARE(outcome.opened, opened.isEmpty() ? QString() : help.Path(opened));
        // Only the last hand-over is checked; failed attempts may come before it.
        if (!opened.isEmpty()) QCOMPARE(desktop.handedOver.constLast(), help.Path(opened));
        // Compiled help reaches the desktop only where something is there to show it.
        const bool chmViewer = opener && handledTypes.contains(kChmType);
        // The compiled file is handed over exactly when xdg-open and a viewer both exist, even
        // when the hand-over then fails.
        QCOMPARE(desktop.handedOver.contains(help.files.compiled), chmViewer);
        // One tried line per attempt that did not open, so the fragment list also fixes their
        // number.
        QCOMPARE(outcome.tried.size(), reasons.size());
        for (qsizetype i = 0; i < reasons.size(); ++i) {
            QVERIFY2(outcome.tried[i].contains(reasons[i]), qPrintable(outcome.tried[i]));
            // Each line names the file it is about, in the language asked for.
            QVERIFY2(outcome.tried[i].contains(help.folder.path()), qPrintable(outcome.tried[i]));
            // Lines in Chinese use the full-width colon and English lines never do; the comparison
            // checks both directions.
            QCOMPARE(outcome.tried[i].contains(QStringLiteral("：")), language == "zh-CN");
        }
    }

    // The help button: nothing opens, so the window says what was tried and what to do.
    void helpButtonSaysWhatWasTried() {
        // Collects the messages the window shows into shown instead of displaying them.
        test_support::ScriptedPrompts prompts;
        CKeyboardConfig config;
        // The model number must match MainWindowLayoutFor(1) below, so the window finds the
        // pictures set for that layout.
        config.deviceType = 1;
        config.BuildKeyNameTables();
        SharedResources resources;
        const auto& main = layout::MainWindowLayoutFor(1).dialog;
        // The window needs its background, hover and pressed pictures; plain grey ones of the
        // layout's size are enough.
        for (int id : {main.pictures.background, main.pictures.hover, main.pictures.pressed}) {
            QImage picture(main.width, main.height, QImage::Format_RGB32);
            picture.fill(Qt::darkGray);
            resources.SetPicture(id, picture);
        }
        CTarnDlg window(config, resources);
        HelpFolder help;
        // No MIME type is handled, so neither the compiled help nor the pages can be shown and
        // every help command ends in the message.
        PlayedDesktop desktop{true, {}, true, {}};
        // Set after construction; the help command uses these files and this desktop.
        window.helpFiles = help.files;
        window.desktop = desktop.Opener();

        // One window, language changed through the config; shown is cleared each pass so it holds
        // only this command's message.
        for (const char* language : {"en-US", "zh-CN"}) {
            config.language = language;
            prompts.shown.clear();
            window.Command(layout::main_window::kHelp);
            QCOMPARE(prompts.shown.size(), std::size_t(1));
            const QString text = prompts.shown[0].text;
            QCOMPARE(prompts.shown[0].caption, QStringLiteral("JQ5M(NOVA)Ble"));
            // The compiled file's path appears with native separators.
            QVERIFY2(text.contains(QDir::toNativeSeparators(help.files.compiled)),
                     qPrintable(text));
            // The message names the type that had no application.
            QVERIFY2(text.contains(QStringLiteral("text/html")), qPrintable(text));
            // The page to open by hand.
            const QString page = help.Path(language == std::string("zh-CN") ? "help/zh-index.html"
                                                                            : "help/en-index.html");
            QVERIFY2(text.contains(page), qPrintable(text));
            QVERIFY2(text.contains(language == std::string("zh-CN")
                                       ? QStringLiteral("无法打开帮助")
                                       : QStringLiteral("could not be opened")),
                     qPrintable(text));
        }
        // With nothing handling either type, no file reached the launch callback.
        QVERIFY(desktop.handedOver.isEmpty());

        // With a browser the pages open and nothing is said.
        desktop.handledTypes = {kHtmlType};
        prompts.shown.clear();
        window.Command(layout::main_window::kHelp);
        QVERIFY(prompts.shown.empty());
        // The loop left the language at zh-CN, so the Chinese page opens; the compiled help still
        // has no viewer and is not handed over.
        QCOMPARE(desktop.handedOver, QStringList{help.Path("help/zh-index.html")});
    }
};

QTEST_MAIN(HelpOpenerTest)
#include "HelpOpenerTest.moc"
