/*
 * Drives the main window, CTarnDlg, end to end on an emulated keyboard. It covers start failures
 * and their messages, language and layer buttons, writing and reading, counters, profiles and the
 * exit questions. It also covers unplug notices, the notification area, and the editor dialogs and
 * how they close when the program ends. MainWindowRig installs the emulated keyboard, gives every
 * dialog the window may open plain pictures and builds the window; tearing it down waits for
 * device workers before the real keyboards return. ScriptedPrompts collects messages and supplies
 * answers, files, colours and menu choices, ScriptedDialogs runs a script inside each modal dialog
 * that opens, and CapturedStderr catches what is printed.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "MouseScript.h"
#include "RepaintCheck.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompts.h"
#include "backlight/TarnDialogBkLightMultiSelect.h"
#include "backlight/TarnDialogBkLightSettings.h"
#include "config/KeyboardConfig.h"
#include "keymap/TarnDialogKeyMapSettings.h"
#include "layout/BacklightLayout.h"
#include "layout/FirmwareLayout.h"
#include "layout/KeyMapLayout.h"
#include "layout/KeyTable.h"
#include "layout/MainWindowLayout.h"
#include "layout/MultiKeyLayout.h"
#include "layout/ProgressLayout.h"
#include "layout/ScrollBarLayout.h"
#include "layout/VirtualKeyboardLayout.h"
#include "operations/DeviceWorker.h"
#include "operations/TarnDialogFirmwareUpdate.h"
#include "shell/DeviceWatcher.h"
#include "shell/StateFileNotices.h"
#include "shell/TarnDlg.h"
#include "skin/ModalDialogs.h"
#include "skin/WindowMessages.h"
#include "tarn/KeyboardEmulator.h"
#include "tarn/KeyboardLock.h"
#include "virtualkeyboard/TarnDialogVirtual.h"

using namespace jq5m;
using test_support::ScriptedPrompts;

namespace {

namespace main_window = layout::main_window;

// An RGB32 image of one colour; the windows only need pictures of their layout's size.
QImage Solid(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Device slot of a key on a layer: 84 keys per layer, keys numbered from 1. Key 2 on layer 1 gives
// 1 * 84 + 2 - 1 = 85.
int SlotOf(int key, int layer) { return layer * 84 + key - 1; }

// The ways Arrange can set up the one emulated keyboard; NoKeyboard leaves the bus empty.
enum class Trouble { NoKeyboard, PermissionDenied, OpenRefused, NoAnswer, ReadsRefused, Unplugged };

// What the code under test writes to stderr while this lives.
class CapturedStderr {
public:
    // Flushing first keeps text already buffered out of the capture. dup keeps the real stderr for
    // Restore, then descriptor 2 is pointed at the temporary file for the whole process.
    CapturedStderr() {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        file.open();
        ::dup2(file.handle(), STDERR_FILENO);
    }
    // Restores stderr even when Text was never called.
    ~CapturedStderr() { Restore(); }
    // Restoring first stops the capture and flushes it, then the whole file is read from the
    // start; later calls read the same text, since further output goes to the real stderr.
    QString Text() {
        Restore();
        file.seek(0);
        return QString::fromUtf8(file.readAll());
    }

private:
    void Restore() {
        // A negative saved means stderr is already restored, so Restore can run more than once.
        if (saved < 0) return;
        // Flushing before switching back makes buffered text land in the file rather than on the
        // real stderr.
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }
    // Opened in the constructor and removed when the capture is destroyed.
    QTemporaryFile file;
    int saved = -1;
};

// The main window of one model over plain pictures, on an emulated keyboard.
struct MainWindowRig {
    // The model picks the keys, the layouts and the emulated keyboard; model 1 is the only one
    // with a backlight button.
    explicit MainWindowRig(int model = 1) {
        keyboard = tarn::emulator::UseEmulatedKeyboard(model);
        config = std::make_unique<CKeyboardConfig>();
        config->deviceType = model;
        config->BuildKeyNameTables();
        const auto& main = layout::MainWindowLayoutFor(model).dialog;
        const auto& progress = layout::kProgressLayout;
        // Three different shades, so the background, hover and pressed looks can be told apart
        // when paints are compared.
        const std::pair<int, QColor> mainPictures[] = {
            {main.pictures.background, QColor(40, 40, 40)}, {main.pictures.hover, QColor(60, 60, 60)},
            {main.pictures.pressed, QColor(200, 100, 0)}};
        // Each main window picture is set to the main layout's full size.
        for (const auto& [id, colour] : mainPictures) resources.SetPicture(id, Solid(main.width, main.height, colour));
        for (int id : {progress.pictures.background, progress.pictures.hover, progress.pictures.pressed}) {
            resources.SetPicture(id, Solid(progress.width, progress.height, QColor(30, 30, 30)));
        }
        // The key editor's pages and the virtual keyboard it opens, the backlight and firmware
        // windows.
        std::vector<const layout::DialogLayout*> children{
            &layout::kVirtualKeyboardLayout, &layout::kBacklightLayout, &layout::kMultiKeyLayout,
            &layout::kFirmwareLayout};
        // Key editor pages are numbered from 1 to kKeyMapPageCount, with a layout per page and
        // model.
        for (int page = 1; page <= layout::kKeyMapPageCount; ++page) children.push_back(&layout::KeyMapLayoutFor(page, model));
        for (const layout::DialogLayout* child : children) {
            for (int id : {child->pictures.background, child->pictures.hover, child->pictures.pressed})
                resources.SetPicture(id, Solid(child->width, child->height, QColor(50, 50, 50)));
        }
        // The scroll bar skin has its own size constants rather than a dialog layout.
        resources.SetPicture(layout::kScrollSkinPicture, Solid(layout::kScrollSkinWidth, layout::kScrollSkinHeight, Qt::gray));
        // Installed before the window is built; the destructor removes it with
        // SetMessagePoster(nullptr).
        InstallWindowMessagePoster();
        window = std::make_unique<CTarnDlg>(*config, resources);
    }
    // The window goes first, then its device workers are waited for, so none is still running when
    // the poster is cleared and the real keyboards come back.
    ~MainWindowRig() {
        window.reset();
        WaitForDeviceWorkers();
        tarn::SetMessagePoster(nullptr);
        tarn::emulator::UseRealKeyboards();
    }

    // The one keyboard sits at /dev/hidraw7 and has the given trouble.
    void Arrange(Trouble trouble) {
        // The interface in the form the bus lists it; messages name only its /dev/hidraw7 node.
        const std::string path = "hid#vid_0483&pid_5029&mi_01#/dev/hidraw7";
        // Taking the emulated bus here means that with NoKeyboard the search finds nothing at all.
        const auto bus = tarn::emulator::UseEmulatedBus();
        if (trouble == Trouble::NoKeyboard) return;
        bus->AddInterface(path, keyboard);
        switch (trouble) {
            case Trouble::PermissionDenied:
                // Opening fails with PermissionDenied, which leads to the refused ending and the
                // message on how to mend access.
                bus->SetOpenResult(path, tarn::Failure(tarn::DeviceStatus::PermissionDenied,
                                                       "/dev/hidraw7: Permission denied"));
                break;
            case Trouble::OpenRefused:
                bus->SetOpenResult(
                    path, tarn::Failure(tarn::DeviceStatus::IoError, "Device or resource busy"));
                break;
            case Trouble::NoAnswer:
                // The keyboard opens, but its reads time out, so it looks present yet silent.
                keyboard->TimeOutReadsAfter(0, std::chrono::milliseconds(5));
                break;
            case Trouble::ReadsRefused:
                // Opening succeeds but reads fail, which the start reports as busy.
                keyboard->FailReadsAfter(0);
                break;
            case Trouble::Unplugged:  // between being found and being opened
                bus->SetOpenResult(path, tarn::Failure(tarn::DeviceStatus::Disconnected,
                                                       "/dev/hidraw7: No such file or directory"));
                break;
            // Returned from above; listed only so every enumerator has a case.
            case Trouble::NoKeyboard:
                break;
        }
    }

    // Returns the first item with this id that is a caption when caption is true, or a button or
    // key area when false. It returns nullptr when the current layout has no such item, as for the
    // backlight button on models 2 and 3.
    const SkinItem* Item(int id, bool caption = false) const {
        for (const auto& item : window->Items()) {
            if (item.id == id && item.isText == caption) return &item;
        }
        return nullptr;
    }

    // Declared before the window, so it outlives it; config and resources, which the window is
    // given by reference, do too.
    ScriptedPrompts prompts;
    std::shared_ptr<tarn::emulator::KeyboardEmulator> keyboard;
    std::unique_ptr<CKeyboardConfig> config;
    SharedResources resources;
    std::unique_ptr<CTarnDlg> window;
};

// What the keyboard plays of a macro: its timing and play fields, and each item as the code or
// the milliseconds it is sent as.
QList<int> Played(const CKeyboardConfig& config, const CRecordList& macro) {
    // Three leading fields: 1 or 0 for auto interval, the play mode and the cycle count, then each
    // item converted by TextToDeviceCode. The macro test's expected list starts 0, 0, 3 for a
    // macro set to 3 cycles.
    QList<int> played{macro.IsAutoInterval ? 1 : 0, macro.PlayMode, macro.Cycles};
    for (const std::u16string& item : macro.items) played << config.TextToDeviceCode(item);
    return played;
}

// The centre of a dialog's item; `right` clicks with the right button.
void ClickItem(SkinnedDialog& dialog, int id, bool right = false) {
    // Clicks the first non-caption item with this id at its centre. Left clicks go through a
    // played mouse script; right clicks send press and release with a global position so a context
    // menu can open there.
    for (const SkinItem& item : dialog.Items()) {
        if (item.id != id || item.isText) continue;
        const QPoint at = ToQRect(item.rect).center();
        if (!right) {
            test_support::Play(&dialog, test_support::ClickAt(at));
            return;
        }
        const QPoint global = dialog.mapToGlobal(at);
        test_support::SendMouse(&dialog, QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton);
        test_support::SendMouse(&dialog, QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton);
        return;
    }
    // qFatal ends the test program, since no later check makes sense without the item.
    qFatal("no item %d", id);
}

// A point of the window over no item and no child control, away from its edges.
QPoint BackgroundPoint(const SkinnedDialog& dialog) {
    // Scans a 4-pixel grid from 10 pixels inside the edges and returns the first point that is
    // neither a skin item (ItemAt below 0) nor over a child widget. The program ends when there is
    // none.
    for (int y = 10; y < dialog.height() - 10; y += 4) {
        for (int x = 10; x < dialog.width() - 10; x += 4) {
            const QPoint at(x, y);
            if (dialog.ItemAt(at) < 0 && dialog.childAt(at) == nullptr) return at;
        }
    }
    qFatal("no background");
}

// Counts the events of one type that reach an object while it lives.
class EventCounter : public QObject {
  public:
    // The count lives in the caller's int, so it can be read at any time; Qt stops calling the
    // filter once the counter is destroyed.
    EventCounter(QObject* watched, QEvent::Type counted, int& counter)
        : type(counted), count(counter) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type) ++count;
        // Never consumes the event, so the window behaves as if unwatched.
        return false;
    }

  private:
    QEvent::Type type;
    int& count;
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Both standard worker waits are set to 10 ms once, before any test runs.
        SetStandardWorkerWaits({std::chrono::milliseconds(10), std::chrono::milliseconds(10)});
    }

    // Each row gives a trouble, the message shown, the ending recorded and the reason stderr
    // prints in parentheses after the message.
    void startFailuresEndTheProgram_data() {
        QTest::addColumn<int>("trouble");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("ending");
        QTest::addColumn<QString>("reason");  // what stderr says besides the message
        QTest::newRow("no keyboard")
            << int(Trouble::NoKeyboard) << "Keyboard is not connected!"
            << int(CTarnDlg::Ending::KeyboardMissing) << "no keyboard is attached";
        // A refused open counts as busy, and the reason carries the system's error text.
        QTest::newRow("held by another program")
            << int(Trouble::OpenRefused) << "Keyboard has be occupied!"
            << int(CTarnDlg::Ending::KeyboardBusy)
            << "/dev/hidraw7: the keyboard could not be reached: Device or resource busy";
        QTest::newRow("no answer") << int(Trouble::NoAnswer) << "Keyboard has be occupied!"
                                   << int(CTarnDlg::Ending::KeyboardBusy)
                                   << "/dev/hidraw7: the keyboard did not answer in time";
        QTest::newRow("reads refused") << int(Trouble::ReadsRefused) << "Keyboard has be occupied!"
                                       << int(CTarnDlg::Ending::KeyboardBusy)
                                       << "/dev/hidraw7: the keyboard could not be reached";
        // Disconnected on open counts as missing rather than busy.
        QTest::newRow("gone before it answered")
            << int(Trouble::Unplugged) << "Keyboard is not connected!"
            << int(CTarnDlg::Ending::KeyboardMissing)
            << "/dev/hidraw7: the keyboard was disconnected: No such file or directory";
    }
    void startFailuresEndTheProgram() {
        QFETCH(int, trouble);
        QFETCH(QString, message);
        QFETCH(int, ending);
        QFETCH(QString, reason);
        MainWindowRig rig;
        rig.Arrange(Trouble(trouble));
        // Capture starts after Arrange, so only what Initialise prints is checked.
        CapturedStderr err;
        // Initialise returns false for every one of these troubles; EndedBy tells which.
        QVERIFY(!rig.window->Initialise());
        QCOMPARE(int(rig.window->EndedBy()), ending);
        // Exactly one message, in the default language's wording.
        QCOMPARE(rig.prompts.Texts(), QStringList{message});
        QCOMPARE(rig.prompts.shown[0].caption, QStringLiteral("JQ5M(NOVA)Ble"));
        const QString printed = err.Text();
        // stderr begins with the shown message, then " (" and the reason.
        QVERIFY2(printed.startsWith(message + " (" + reason), qPrintable(printed));
    }

    // A keyboard the system will not hand to this user: the message names its node and the
    // command that mends it, in both languages, and so does stderr.
    void refusedKeyboardSaysHowToMendIt_data() {
        // rule is where the access rule was found; installed is whether it sits where the system
        // reads rules.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("command");
        // Not installed: the command first copies the rule into /etc/udev/rules.d, then reloads
        // and retriggers.
        QTest::newRow("rule only in the sources")
            << "/src/jq5m/packaging/70-jq5m-keyboard.rules" << false
            << "sudo install -m 644 /src/jq5m/packaging/70-jq5m-keyboard.rules "
               "/etc/udev/rules.d/ && sudo udevadm control --reload-rules && sudo udevadm trigger";
        // Already installed: reloading and retriggering is enough.
        QTest::newRow("rule installed by the package")
            << "/usr/lib/udev/rules.d/70-jq5m-keyboard.rules" << true
            << "sudo udevadm control --reload-rules && sudo udevadm trigger";
    }
    void refusedKeyboardSaysHowToMendIt() {
        QFETCH(QString, rule);
        QFETCH(bool, installed);
        QFETCH(QString, command);
        MainWindowRig rig;
        rig.Arrange(Trouble::PermissionDenied);
        // Injected so the row decides where the rule is found, without looking at the system.
        rig.window->findAccessRule = [&] { return AccessRule{rule, installed}; };
        CapturedStderr err;
        QVERIFY(!rig.window->Initialise());
        QCOMPARE(rig.window->EndedBy(), CTarnDlg::Ending::KeyboardRefused);
        QCOMPARE(rig.prompts.shown.size(), std::size_t(1));
        QCOMPARE(rig.prompts.shown[0].caption, QStringLiteral("JQ5M(NOVA)Ble"));
        const QString text = rig.prompts.shown[0].text;
        const QString printed = err.Text();
        // The busy wording must not appear for a permission problem.
        QVERIFY(!text.contains(QStringLiteral("occupied")));
        // The same checks apply to the box text and to what stderr got.
        for (const QString& shown : {text, printed}) {
            QVERIFY2(shown.contains(
                         QStringLiteral("已找到键盘（/dev/hidraw7），但当前用户无权打开它。")),
                     qPrintable(shown));
            QVERIFY2(shown.contains(QStringLiteral(
                         "The keyboard was found (/dev/hidraw7), but this user may not open it.")),
                     qPrintable(shown));
            // Once per language, on a line of its own.
            QCOMPARE(shown.count(QStringLiteral("\n") + command + QStringLiteral("\n")), 2);
            // Only the installed case mentions the rule's path; only the other case tells to copy
            // it.
            QCOMPARE(shown.contains(QStringLiteral("is installed (") + rule + QStringLiteral(")")),
                     installed);
            QCOMPARE(shown.contains(QStringLiteral("sudo install")), !installed);
        }
        // stderr's first line names the node and the problem and ends with the system's error
        // text.
        QVERIFY2(
            printed.startsWith(QStringLiteral(
                "/dev/hidraw7: the keyboard may not be opened by this user: Permission denied\n")),
            qPrintable(printed));
    }

    // The window starts in Chinese. Each kLanguage command toggles between zh-CN and en-US, and
    // the language button's caption names the language it would switch to.
    void languageSwitchChangesEveryText() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.window->show();
        // The mouse over key "Q" shows its details under the header.
        const SkinRect q = rig.Item(KeyItemId(31))->rect;  // key 31 is "Q"
        QTest::mouseMove(rig.window.get(), QPoint((q.left + q.right) / 2, (q.top + q.bottom) / 2));
        // Lets the hover be handled before the header text is read.
        QCoreApplication::processEvents();
        QVERIFY(rig.window->InfoText().contains(QStringLiteral("编程软件")));
        QVERIFY(rig.window->InfoText().contains(QStringLiteral("无FN键")));
        QCOMPARE(rig.Item(main_window::kLanguageCaption, true)->Label(rig.config->language), QStringLiteral("English"));
        QCOMPARE(rig.Item(main_window::kWriteKeysCaption, true)->Label(rig.config->language), QStringLiteral("写入按键"));

        rig.window->Command(main_window::kLanguage);
        QCOMPARE(rig.config->language, std::string("en-US"));
        QVERIFY(rig.window->InfoText().contains(QStringLiteral("Programming Software")));
        QVERIFY(rig.window->InfoText().contains(QStringLiteral("NoneFN Key：")));
        QCOMPARE(rig.Item(main_window::kLanguageCaption, true)->Label(rig.config->language), QStringLiteral("简体中文"));
        QCOMPARE(rig.Item(main_window::kWriteKeysCaption, true)->Label(rig.config->language), QStringLiteral("WriteKeys"));
        // The info box widget is checked after a frame is rendered.
        rig.window->RenderFrame();
        QVERIFY(rig.window->InfoBox()->toPlainText().contains(QStringLiteral("Highest:")));

        // A second toggle goes back, and no English wording is left in the header.
        rig.window->Command(main_window::kLanguage);
        QCOMPARE(rig.config->language, std::string("zh-CN"));
        QVERIFY(!rig.window->InfoText().contains(QStringLiteral("Programming")));
    }

    // Each row gives a layer button, the layer number it selects (no FN 0, right FN 1, left FN 2)
    // and the caption that lights up.
    void layerButtonsShowTheirLayer_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("caption");
        QTest::newRow("left FN") << int(main_window::kLeftFnLayer) << 2 << int(main_window::kLeftFnCaption);
        QTest::newRow("right FN") << int(main_window::kRightFnLayer) << 1 << int(main_window::kRightFnCaption);
        QTest::newRow("no FN again") << int(main_window::kNoFnLayer) << 0 << int(main_window::kNoFnCaption);
    }
    void layerButtonsShowTheirLayer() {
        QFETCH(int, command);
        QFETCH(int, layer);
        QFETCH(int, caption);
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        // Starting on left FN makes the "left FN" row a repeat and the other rows a real change.
        rig.window->Command(main_window::kLeftFnLayer);
        rig.window->Command(command);
        rig.window->Command(command);  // the shown layer's button changes nothing
        QCOMPARE(rig.config->currentLayer, layer);
        // Exactly one layer button and exactly one caption are active, those of the chosen layer.
        for (int id : {main_window::kLeftFnLayer, main_window::kNoFnLayer, main_window::kRightFnLayer})
            QCOMPARE(rig.Item(id)->active, id == command);
        for (int id : {main_window::kNoFnCaption, main_window::kLeftFnCaption, main_window::kRightFnCaption})
            QCOMPARE(rig.Item(id, true)->active, id == caption);
    }

    void writeKeysReachesTheKeyboard() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        // EntryOf(2, 1) is key 2 on layer 1, whose device slot is SlotOf(2, 1) = 85.
        rig.config->mode[EntryOf(2, 1)] = int(KeyMode::Single);
        rig.config->code[EntryOf(2, 1)] = 4;
        rig.config->modified = 1;
        rig.window->Command(main_window::kWriteKeys);
        // A successful write says "OK!!" and clears modified.
        QCOMPARE(rig.prompts.Texts(), QStringList{"OK!!"});
        QCOMPARE(rig.config->modified, 0);
        // One record is stored for the slot, and byte 6 holds the code 4 that was set.
        const auto record = rig.keyboard->StoredRecord(SlotOf(2, 1));
        QCOMPARE(int(record.size()), 1);
        QCOMPARE(int(record[0][5]), 1);
        QCOMPARE(int(record[0][6]), 4);
        // Every entry of the model is on the keyboard: read back into a fresh model and compare.
        CKeyboardConfig reader;
        reader.BuildKeyNameTables();
        QVERIFY(reader.hwi.__createDev());
        QVERIFY(reader.ReadKeysFromDevice(nullptr));
        for (int e = 3; e < kEntryCount; ++e) {
            if (rig.config->mode[e] == 0) continue;
            QCOMPARE(reader.mode[e], rig.config->mode[e]);
            QCOMPARE(reader.code[e], rig.config->code[e]);
        }
    }

    // Pressing Default and sliding onto WriteKeys must neither reset the keys nor write them;
    // the same press and release on WriteKeys alone does write.
    void pressAndReleaseOnDifferentItemsFiresNothing() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        rig.config->mode[EntryOf(2, 1)] = int(KeyMode::Single);
        rig.config->code[EntryOf(2, 1)] = 4;
        rig.config->modified = 1;
        // Centre of an item's SkinRect, halving the sum of its edges.
        const auto centre = [&](int id) {
            const SkinRect r = rig.Item(id)->rect;
            return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        };

        // Press on Default, move and release on WriteKeys. Neither command may run: no message,
        // modified still 1, code still 4, and the slot either empty or not holding 4.
        QTest::mousePress(rig.window.get(), Qt::LeftButton, {}, centre(main_window::kRestoreDefaults));
        QTest::mouseMove(rig.window.get(), centre(main_window::kWriteKeys));
        QTest::mouseRelease(rig.window.get(), Qt::LeftButton, {}, centre(main_window::kWriteKeys));
        QVERIFY(rig.prompts.Texts().isEmpty());
        QCOMPARE(rig.config->modified, 1);
        QCOMPARE(rig.config->code[EntryOf(2, 1)], 4);
        QVERIFY(rig.keyboard->StoredRecord(SlotOf(2, 1)).empty() || rig.keyboard->StoredRecord(SlotOf(2, 1))[0][6] != 4);

        // A full click on WriteKeys alone does write.
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, centre(main_window::kWriteKeys));
        QCOMPARE(rig.prompts.Texts(), QStringList{"OK!!"});
        QCOMPARE(int(rig.keyboard->StoredRecord(SlotOf(2, 1))[0][6]), 4);
    }

    // "Failed!" comes with the reason, in the language shown.
    void failedWriteKeepsTheChanges_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        // The reason follows "Failed!" after a blank line, in the language the window shows.
        QTest::newRow("Chinese") << false << QStringLiteral("Failed!\n\n系统拒绝了与键盘的通信。");
        QTest::newRow("English") << true << QStringLiteral("Failed!\n\nThe system refused to talk to the keyboard.");
    }
    void failedWriteKeepsTheChanges() {
        QFETCH(bool, english);
        QFETCH(QString, message);
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        // One toggle from the Chinese default gives English.
        if (english) rig.window->Command(main_window::kLanguage);
        rig.config->modified = 1;
        // Writes start failing after 40 of them, partway through the write.
        rig.keyboard->FailWritesAfter(40);
        rig.window->Command(main_window::kWriteKeys);
        QCOMPARE(rig.prompts.Texts(), QStringList{message});
        // modified stays 1 after a failed write.
        QCOMPARE(rig.config->modified, 1);
    }

    void readAllBringsKeysAndColours() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        {
            // A separate config writes straight to the emulated keyboard, so the values can only
            // reach the window's model through ReadAll.
            CKeyboardConfig writer;
            writer.BuildKeyNameTables();
            writer.ResetToDefaults();
            QVERIFY(writer.hwi.__createDev());
            writer.mode[EntryOf(10, 0)] = int(KeyMode::Combo);
            writer.content[EntryOf(10, 0)].Append(u"A");
            writer.content[EntryOf(10, 0)].Append(u"S");
            // With i below 255, i % 256 is i, so light[100] reads back as 100.
            for (int i = 3; i < 255; ++i) writer.light[i] = i % 256;
            QVERIFY(writer.WriteKeysToDevice(nullptr));
            QVERIFY(writer.WriteLightsToDevice());
        }
        rig.window->Command(main_window::kReadAll);
        QCOMPARE(rig.prompts.Texts(), QStringList{"OK!!"});
        QCOMPARE(rig.config->mode[EntryOf(10, 0)], int(KeyMode::Combo));
        QCOMPARE(rig.config->content[EntryOf(10, 0)].items, (std::vector<std::u16string>{u"A", u"S"}));
        QCOMPARE(rig.config->light[100], 100);
    }

    void countersFillTheHeader() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        // Before any counter read, both names in the header are empty.
        QVERIFY(rig.window->InfoText().contains(QStringLiteral("高频键：      低频键：")));
        // Indexed by key number minus 1: index 30 is key 31 and index 45 is key 46.
        std::array<std::uint32_t, 84> counters{};
        counters[30] = 500;  // key 31: "Q"
        counters[45] = 3;    // key 46: "A"
        rig.keyboard->SetPressCounters(counters);
        rig.window->Command(main_window::kReadCounters);
        QCOMPARE(rig.config->mostPressedKey, 31);
        // Keys with a count of 0 are not taken as least pressed; the least is key 46 with 3.
        QCOMPARE(rig.config->leastPressedKey, 46);
        QVERIFY(rig.window->InfoText().contains(QStringLiteral("高频键：Q  低频键：A ")));
    }

    void saveThenOpenReproducesTheConfiguration() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("mine.pro"));
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.config->light[9] = 77;
        rig.config->mode[EntryOf(5, 2)] = int(KeyMode::Power);
        rig.config->code[EntryOf(5, 2)] = 76;
        // The next file dialog returns this file; requests records how it was asked for: save or
        // open, default suffix and filters.
        rig.prompts.files = {file};
        rig.window->Command(main_window::kSaveProfile);
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(rig.prompts.requests.back().save);
        QCOMPARE(rig.prompts.requests.back().defaultSuffix, QStringLiteral("pro"));
        QCOMPARE(rig.prompts.requests.back().filters, (QStringList{"pro(*.pro)", "All Files(*.*)"}));

        rig.window->Command(main_window::kRestoreDefaults);
        // Defaults set light 9 to 0, so the later 77 can only come from the file.
        QCOMPARE(rig.config->light[9], 0);
        rig.prompts.files = {file};
        rig.window->Command(main_window::kOpenProfile);
        QCOMPARE(rig.config->light[9], 77);
        QCOMPARE(rig.config->code[EntryOf(5, 2)], 76);
        // A successful open shows no message.
        QVERIFY(rig.prompts.shown.empty());
    }

    void clickGuardAfterTheOpenDialog() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        // With no file queued, the dialog returns nothing.
        rig.window->Command(main_window::kOpenProfile);  // cancelled: the guard starts all the same
        QCOMPARE(rig.config->clickGuard, 1);
        // While the guard is 1 the layer command is ignored, so the layer stays 0.
        rig.window->Command(main_window::kLeftFnLayer);
        QCOMPARE(rig.config->currentLayer, 0);
        // The guard drops back to 0 on its own, after which the same command works.
        QTRY_COMPARE_WITH_TIMEOUT(rig.config->clickGuard, 0, 5000);
        rig.window->Command(main_window::kLeftFnLayer);
        QCOMPARE(rig.config->currentLayer, 2);
    }

    void refusedProfileSaysWhyAndKeepsTheModel() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("broken.pro"));
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // An XML header and elements left open, so the profile cannot be parsed.
        broken.write("<?xml version=\"1.0\"?>\r\n<JQ5M(NOVA)Ble>\r\n<PredefinedCombo>\r\n");
        broken.close();
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.config->light[9] = 12;
        rig.prompts.files = {file};
        rig.window->Command(main_window::kOpenProfile);
        // The model keeps the 12 set before the open.
        QCOMPARE(rig.config->light[9], 12);
        QCOMPARE(rig.prompts.shown.size(), std::size_t(1));
        QVERIFY(rig.prompts.shown[0].text.contains(QStringLiteral("损坏")));

        // Waits for the guard the open dialog started, so the next commands are not ignored.
        QTRY_COMPARE_WITH_TIMEOUT(rig.config->clickGuard, 0, 5000);
        rig.window->Command(main_window::kLanguage);
        // A folder that does not exist makes the save fail; after the toggle the message is in
        // English.
        rig.prompts.files = {folder.filePath(QStringLiteral("no/such/folder/x.pro"))};
        rig.window->Command(main_window::kSaveProfile);
        QVERIFY(rig.prompts.shown.back().text.contains(QStringLiteral("could not be saved")));
    }

    void exitAsksItsQuestions_data() {
        QTest::addColumn<int>("modified");
        // Answers are used in order by the questions that follow.
        QTest::addColumn<QList<int>>("answers");  // 1 = Yes, 0 = No
        QTest::addColumn<bool>("ends");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("saveDialog");
        // Unchanged model: one question, whether to save a profile; either answer ends, and Yes
        // opens the save dialog.
        QTest::newRow("unchanged, no save") << 0 << QList<int>{0} << true << 1 << false;
        QTest::newRow("unchanged, save") << 0 << QList<int>{1} << true << 1 << true;
        // Changed model: the first question is whether to leave with unwritten changes; No stays,
        // Yes goes on to the save question.
        QTest::newRow("changed, stay") << 1 << QList<int>{0} << false << 1 << false;
        QTest::newRow("changed, leave without saving") << 1 << QList<int>{1, 0} << true << 2 << false;
        QTest::newRow("changed, leave and save") << 1 << QList<int>{1, 1} << true << 2 << true;
    }
    void exitAsksItsQuestions() {
        QFETCH(int, modified);
        QFETCH(QList<int>, answers);
        QFETCH(bool, ends);
        QFETCH(int, questions);
        QFETCH(bool, saveDialog);
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.config->modified = modified;
        for (int a : answers) rig.prompts.answers.push_back(a ? PromptAnswer::Yes : PromptAnswer::No);
        rig.window->Command(main_window::kExit);
        QCOMPARE(int(rig.prompts.shown.size()), questions);
        // The first question depends only on modified.
        QCOMPARE(rig.prompts.shown[0].text, modified ? QStringLiteral("配置未写入，是否继续退出??")
                                                     : QStringLiteral("是否保存按键配置文件??"));
        QCOMPARE(rig.prompts.shown[0].buttons, PromptButtons::YesNo);
        QCOMPARE(rig.window->EndedBy() == CTarnDlg::Ending::Exit, ends);
        // Leaving never clears modified.
        QCOMPARE(rig.config->modified, modified);
        QCOMPARE(!rig.prompts.requests.empty(), saveDialog);
    }

    void unpluggingEndsTheProgram() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        DeviceWatcher watcher;
        watcher.WatchEmulator(rig.keyboard);
        // The watcher's notice reaches the window through a queued signal.
        QObject::connect(&watcher, &DeviceWatcher::DevicesChanged, rig.window.get(), &CTarnDlg::OnDevicesChanged);
        // A notice while the keyboard is still there leaves the window running.
        rig.window->OnDevicesChanged();  // a notice while the keyboard is there changes nothing
        QCOMPARE(rig.window->EndedBy(), CTarnDlg::Ending::Running);
        rig.keyboard->Unplug();
        // The unplug notice arrives through the event loop, so the check waits up to 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(rig.window->EndedBy(), CTarnDlg::Ending::KeyboardUnplugged, 5000);
        QCOMPARE(rig.prompts.Texts(), QStringList{"Keyboard is not connected"});
    }

    // The system's notices arrive on a descriptor: each readable turn is drained and asks the
    // window once; a turn with nothing in it asks nothing.
    void deviceNoticesFromADescriptorReachTheWindow() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        // Closed after the watcher has stopped watching it.
        struct Pipe {
            int ends[2] = {-1, -1};
            ~Pipe() {
                for (int end : ends) if (end >= 0) ::close(end);
            }
        } channel;
        // Non-blocking, so the drain loop's read returns -1 once the pipe is empty instead of
        // waiting.
        QCOMPARE(::pipe2(channel.ends, O_NONBLOCK), 0);
        const int readEnd = channel.ends[0];
        const int writeEnd = channel.ends[1];
        int drains = 0;
        DeviceWatcher watcher;
        // Counts each call, reads until the pipe is empty and returns whether anything was read; a
        // false return is a turn with nothing in it.
        watcher.WatchDescriptor(readEnd, [&] {
            ++drains;
            char bytes[16];
            bool any = false;
            while (::read(readEnd, bytes, sizeof bytes) > 0) any = true;
            return any;
        });
        QSignalSpy notices(&watcher, &DeviceWatcher::DevicesChanged);
        QObject::connect(&watcher, &DeviceWatcher::DevicesChanged, rig.window.get(), &CTarnDlg::OnDevicesChanged);

        // Two bytes written at once are drained in one call and give one notice; the keyboard is
        // still there, so the window runs on.
        QCOMPARE(::write(writeEnd, "ab", 2), 2);  // two notices of one interface, one turn
        QTRY_COMPARE_WITH_TIMEOUT(drains, 1, 5000);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(rig.window->EndedBy(), CTarnDlg::Ending::Running);

        rig.keyboard->Unplug();
        // One more byte after the unplug gives the second notice, which ends the window.
        QCOMPARE(::write(writeEnd, "c", 1), 1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.window->EndedBy(), CTarnDlg::Ending::KeyboardUnplugged, 5000);
        QCOMPARE(notices.count(), 2);
        QCOMPARE(rig.prompts.Texts(), QStringList{"Keyboard is not connected"});
    }

    // The emulated keyboard's state file: the first save that fails is told, on stderr and in
    // the current language, and only once however often the keys are written.
    void aFailedStateSaveIsToldOnce() {
        QTemporaryDir folder;
        QFile plain(folder.filePath(QStringLiteral("plain")));
        // A plain file named "plain" makes "plain/keyboard.state" impossible to write, with "Not a
        // directory".
        QVERIFY(plain.open(QIODevice::WriteOnly));  // a file where a folder should be
        const QString stateFile = folder.filePath(QStringLiteral("plain/keyboard.state"));
        MainWindowRig rig;
        QVERIFY(rig.keyboard->UseStateFile(stateFile.toStdString()));
        // Notices are shown over the window in the config's language; Watch follows the keyboard's
        // saves.
        StateFileNotices notices(rig.window.get(), rig.config->language);
        notices.Watch(rig.keyboard);
        QVERIFY(rig.window->Initialise());
        CapturedStderr err;
        rig.window->Command(main_window::kWriteKeys);
        // Two messages: the state notice and the first "OK!!", in whatever order they arrive.
        QTRY_COMPARE_WITH_TIMEOUT(rig.prompts.shown.size(), std::size_t(2), 5000);
        rig.window->Command(main_window::kWriteKeys);
        QCoreApplication::processEvents();  // a second notice would be delivered by now
        // The Chinese opening of the notice, with the state path filled in.
        const QString said = QStringLiteral("模拟键盘的状态无法保存到 %1（").arg(stateFile);
        QStringList told;
        for (const QString& text : rig.prompts.Texts())
            if (text.startsWith(said)) told << text;
        QCOMPARE(told.size(), 1);
        // Both writes still succeed although their state could not be saved.
        QCOMPARE(rig.prompts.Texts().count(QStringLiteral("OK!!")), 2);
        QVERIFY(told[0].contains(QStringLiteral("Not a directory")));
        QVERIFY(err.Text().startsWith(
            QStringLiteral("The emulated keyboard's state could not be saved to %1 (")
                .arg(stateFile)));
    }

    // A damaged state file is told at start in both languages, naming where it was kept.
    void aDamagedStateFileIsToldAtStart() {
        QTemporaryDir folder;
        const QString stateFile = folder.filePath(QStringLiteral("keyboard.state"));
        QFile damaged(stateFile);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Content that is not a valid state.
        damaged.write("half a state");
        damaged.close();
        MainWindowRig rig;
        StateFileNotices notices(rig.window.get(), rig.config->language);
        CapturedStderr err;
        // The result of loading the state file is handed to Tell, which shows it as one message.
        notices.Tell(rig.keyboard->UseStateFile(stateFile.toStdString()));
        QCOMPARE(rig.prompts.shown.size(), std::size_t(1));
        const QString text = rig.prompts.shown[0].text;
        const QString keptAs = stateFile + QStringLiteral(".damaged");
        // The Chinese part comes first, then a blank line and the English part.
        QVERIFY2(text.startsWith(QStringLiteral("模拟键盘的状态文件 %1 已损坏（").arg(stateFile)),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("原文件已保留为 %1；").arg(keptAs)),
                 qPrintable(text));
        QVERIFY2(
            text.contains(QStringLiteral("\n\nThe emulated keyboard's state file %1 is damaged (")
                              .arg(stateFile)),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("It was kept as %1;").arg(keptAs)), qPrintable(text));
        QVERIFY(err.Text().startsWith(
            QStringLiteral("The emulated keyboard's state file %1 is damaged").arg(stateFile)));
        // The damaged file is kept under its name plus ".damaged", unchanged.
        QFile kept(keptAs);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("half a state"));
        // Nothing to tell, nothing said.
        notices.Tell({});
        QCOMPARE(rig.prompts.shown.size(), std::size_t(1));
    }

    void modelsTwoAndThreeHaveNoBacklightButton_data() {
        QTest::addColumn<int>("model");
        QTest::newRow("model 1") << 1;
        QTest::newRow("model 2") << 2;
        QTest::newRow("model 3") << 3;
    }
    void modelsTwoAndThreeHaveNoBacklightButton() {
        QFETCH(int, model);
        MainWindowRig rig(model);
        QVERIFY(rig.window->Initialise());
        // The backlight button and its caption exist only on model 1.
        QCOMPARE(rig.Item(main_window::kBacklight) != nullptr, model == 1);
        QCOMPARE(rig.Item(main_window::kBacklightCaption, true) != nullptr, model == 1);
        // Read all moves into the backlight button's place.
        QCOMPARE(rig.Item(main_window::kReadAll)->rect.left, int((model == 1 ? 564 : 460) * rig.config->scale));
        // The header starts with the model's own name.
        QVERIFY(rig.window->InfoText().startsWith(model == 1 ? "JQ5M(NOVA)Ble" : model == 2 ? "JQ5M(S)Ble" : "JQ5M(S) "));
    }

    // Task bars and window lists show the model's own name.
    void windowTitleNamesTheModel_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("title");
        QTest::newRow("model 1") << 1 << "JQ5M(NOVA)Ble";
        QTest::newRow("model 2") << 2 << "JQ5M(S)Ble";
        QTest::newRow("model 3") << 3 << "JQ5M(S)";
    }
    void windowTitleNamesTheModel() {
        QFETCH(int, model);
        QFETCH(QString, title);
        MainWindowRig rig(model);
        // The title is set by the constructor, with no Initialise needed.
        QCOMPARE(rig.window->windowTitle(), title);
    }

    void otherModelsTitleTheirMessages() {
        MainWindowRig rig(2);
        QVERIFY(rig.window->Initialise());
        rig.window->Command(main_window::kWriteKeys);
        QCOMPARE(rig.prompts.Texts(), QStringList{"OK!!"});
        // Model 2's messages carry its own caption and the exclamation icon.
        QCOMPARE(rig.prompts.shown[0].caption, QStringLiteral("JQ5M(S)Ble"));
        QCOMPARE(rig.prompts.shown[0].icon, PromptIcon::Exclamation);
    }

    void cancelledWriteSaysNothingAndWaitsForTheKeyboard() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.config->modified = 1;
        // The added latency keeps the write running long enough for the timer to cancel it.
        rig.keyboard->SetLatency(std::chrono::microseconds(2000));
        // Fires inside the progress dialog's modal run, since Command does not return until the
        // write ends; it rejects the top modal dialog.
        QTimer::singleShot(100, [] {
            if (QWidget* progress = QApplication::activeModalWidget()) static_cast<QDialog*>(progress)->reject();
        });
        rig.window->Command(main_window::kWriteKeys);
        // A cancelled write shows no message and keeps modified.
        QVERIFY(rig.prompts.shown.empty());
        QCOMPARE(rig.config->modified, 1);
        // The write went on to its end before the main window took anything else.
        QCOMPARE(rig.keyboard->CompletedKeyWrites(), 1);
    }

    // After Cancel the worker runs on to its end. Meanwhile the window paints, can be dragged
    // and minimised, and shows the busy cursor; a command given then waits: it neither runs
    // nor touches the model until the worker has ended, and then runs once, as if it came then.
    void commandsWaitWhileACancelledWorkerFinishes_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("a click on the language button") << false;
        QTest::newRow("Escape, which asks the exit questions") << true;
    }
    void commandsWaitWhileACancelledWorkerFinishes() {
        QFETCH(bool, byKey);
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        CTarnDlg* window = rig.window.get();
        // Without a notification area the tray button minimises instead of hiding the window.
        window->trayAvailable = [] { return false; };
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const std::string language = rig.config->language;
        // Another program holds the keyboard, so the worker stays at its start until the test
        // lets go.
        tarn::KeyboardLock otherProgram;
        // A zero wait must succeed at once, since nothing else holds the node yet.
        QVERIFY(otherProgram.Acquire(rig.config->hwi.DeviceNode(), std::chrono::milliseconds(0)));
        int paints = 0;
        // Counts paint events reaching the window for the rest of the test.
        EventCounter paintCounter(window, QEvent::Paint, paints);

        // Results are stored here and checked after Command returns, since a QVERIFY inside the
        // timer lambda would only leave the lambda.
        struct {
            bool workerRunning = false;
            bool busyCursor = false;
            bool painted = false;
            bool commandWaited = false;
            bool dragged = false;
            bool minimised = false;
        } meanwhile;
        // 20 ms into the write the progress dialog is rejected; 20 ms later the checks run while
        // the worker is still held by the lock.
        QTimer::singleShot(20, window, [&] {
            if (auto* progress = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                progress->reject();
            QTimer::singleShot(20, window, [&] {
                meanwhile.workerRunning = DeviceWorkersRunning();
                const QCursor* cursor = QGuiApplication::overrideCursor();
                meanwhile.busyCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
                // A posted update must produce a paint while the worker runs.
                const int before = paints;
                window->update();
                QCoreApplication::sendPostedEvents();
                meanwhile.painted = paints > before;

                if (byKey) {
                    QTest::keyClick(window, Qt::Key_Escape);
                } else {
                    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                                      ToQRect(rig.Item(main_window::kLanguage)->rect).center());
                }
                // Runs events for 50 ms; the command must neither toggle the language nor ask
                // anything.
                QTest::qWait(50);
                meanwhile.commandWaited =
                    rig.config->language == language && rig.prompts.shown.empty();

                // Dragging from a background point moves the window by the mouse's offset of 30 by
                // 20.
                const QPoint start = window->pos();
                const QPoint grab = BackgroundPoint(*window);
                const QPoint global = window->mapToGlobal(grab);
                test_support::SendMouse(window, QEvent::MouseButtonPress, grab, global,
                                        Qt::LeftButton, Qt::LeftButton);
                test_support::SendMouse(window, QEvent::MouseMove, grab + QPoint(30, 20),
                                        global + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
                test_support::SendMouse(window, QEvent::MouseButtonRelease, grab + QPoint(30, 20),
                                        global + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
                meanwhile.dragged = window->pos() == start + QPoint(30, 20);

                ClickItem(*window, main_window::kTray);
                // The tray button minimises while the worker is still running.
                meanwhile.minimised = window->isMinimized() && DeviceWorkersRunning();
                window->showNormal();
                // Letting go of the lock lets the worker finish the write, after which Command
                // returns.
                otherProgram.Release();
            });
        });
        // Blocks until the worker has ended, so both timers above run inside this call.
        window->Command(main_window::kWriteKeys);

        QVERIFY(meanwhile.workerRunning);
        QVERIFY(meanwhile.busyCursor);
        QVERIFY(meanwhile.painted);
        QVERIFY(meanwhile.commandWaited);
        QVERIFY(meanwhile.dragged);
        QVERIFY(meanwhile.minimised);
        // The write went on to its end; the command given meanwhile has still done nothing.
        QCOMPARE(rig.keyboard->CompletedKeyWrites(), 1);
        QVERIFY(!DeviceWorkersRunning());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QCOMPARE(rig.config->language, language);
        QVERIFY(rig.prompts.shown.empty());

        // Back in the event loop it runs, once.
        QTRY_VERIFY(byKey ? !rig.prompts.shown.empty() : rig.config->language != language);
        QTest::qWait(50);
        if (byKey) {
            // Nothing unwritten, so only whether to save a profile; answered No, the window ends.
            QCOMPARE(rig.prompts.shown.size(), std::size_t(1));
            QCOMPARE(window->EndedBy(), CTarnDlg::Ending::Exit);
        } else {
            // The language was toggled exactly once.
            QCOMPARE(rig.config->language, std::string(language == "zh-CN" ? "en-US" : "zh-CN"));
        }
    }

    // A hover change repaints only what it changes, and the window then shows what a repaint
    // of all of it shows: a key with an assignment (pressed look, mode bar) and its unassigned
    // neighbour, the key details in the box, the background and the pointer leaving.
    void hoverRepaintShowsWhatAFullRepaintShows() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        CTarnDlg* window = rig.window.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        constexpr int kQ = 31;
        constexpr int kW = 32;
        // Q gets a macro on the shown layer, so it shows the pressed look and a mode bar while W
        // stays unassigned.
        rig.config->mode[EntryOf(kQ, rig.config->currentLayer)] = int(KeyMode::Macro);
        // Repaints after the model was changed directly.
        window->update();
        const auto centre = [&](int key) {
            return ToQRect(rig.Item(KeyItemId(key))->rect).center();
        };
        // The points are hovered in turn: Q, W, Q again, the background, W, then the pointer
        // leaving the window (nullopt). An empty string means every hover repaint matched a full
        // repaint.
        QCOMPARE(test_support::HoverMismatch(
                     *window, {centre(kQ), centre(kW), centre(kQ), BackgroundPoint(*window),
                               centre(kW), std::nullopt}),
                 QString());
    }

    void minimisingWithoutANotificationAreaMinimises() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.window->show();
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());  // the offscreen platform has none
        // Without a notification area the tray button minimises, and the icon stays hidden.
        rig.window->Command(main_window::kTray);
        QTRY_VERIFY(rig.window->isMinimized());
        QVERIFY(!rig.window->TrayIcon()->isVisible());
    }

    void failedCounterReadSaysSo_data() {
        QTest::addColumn<bool>("timeOut");
        QTest::addColumn<QString>("message");
        // A refused read and a read that times out give different reasons after "Failed!".
        QTest::newRow("refused") << false << QStringLiteral("Failed!\n\n系统拒绝了与键盘的通信。");
        QTest::newRow("no answer") << true << QStringLiteral("Failed!\n\n键盘没有及时应答。");
    }
    void failedCounterReadSaysSo() {
        QFETCH(bool, timeOut);
        QFETCH(QString, message);
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        if (timeOut)
            rig.keyboard->TimeOutReadsAfter(0, std::chrono::milliseconds(1));
        else
            rig.keyboard->FailReadsAfter(0);
        rig.window->Command(main_window::kReadCounters);
        QCOMPARE(rig.prompts.Texts(), QStringList{message});
    }

    void unplugNoticesWhileTheMessageIsUpSayItOnce() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.keyboard->Unplug();
        // A keyboard with several interfaces sends one notice per interface.
        rig.prompts.whileShown = [&] { rig.window->OnDevicesChanged(); };
        rig.window->OnDevicesChanged();
        // The message is shown once and the ending recorded once.
        QCOMPARE(rig.prompts.Texts(), QStringList{"Keyboard is not connected"});
        QCOMPARE(rig.window->EndedBy(), CTarnDlg::Ending::KeyboardUnplugged);
    }

    void notificationAreaKeepsTheProgramRunning_data() {
        QTest::addColumn<bool>("leaveThroughMenu");
        QTest::newRow("back from the icon, then exit") << false;
        QTest::newRow("exit from the icon's menu") << true;
    }
    void notificationAreaKeepsTheProgramRunning() {
        QFETCH(bool, leaveThroughMenu);
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        // With a notification area the tray button hides the window while the program keeps
        // running.
        rig.window->trayAvailable = [] { return true; };
        CTarnDlg* window = rig.window.get();
        bool hiddenWhileRunning = false;
        // Timers on the window run inside Run's event loop. At 50 ms the window goes to the tray;
        // at 150 ms it is checked and then left through the menu or restored.
        QTimer::singleShot(50, window, [window] { window->Command(main_window::kTray); });
        QTimer::singleShot(150, window, [&, window] {
            hiddenWhileRunning = window->isHidden() && window->EndedBy() == CTarnDlg::Ending::Running;
            if (leaveThroughMenu) {
                // The menu's first action ends the program at once, with the TrayMenu ending and
                // no question.
                window->TrayIcon()->contextMenu()->actions().constFirst()->trigger();
            } else {
                emit window->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
            }
        });
        // Restored by double-click, the window is left with the exit button, which asks one
        // question.
        if (!leaveThroughMenu) QTimer::singleShot(300, window, [window] { window->Command(main_window::kExit); });
        // Returns when the window has ended.
        window->Run();
        QVERIFY(hiddenWhileRunning);
        QCOMPARE(window->EndedBy(), leaveThroughMenu ? CTarnDlg::Ending::TrayMenu : CTarnDlg::Ending::Exit);
        // The exit button asks; the icon's menu leaves at once.
        QCOMPARE(rig.prompts.shown.size(), std::size_t(leaveThroughMenu ? 0 : 1));
        // The icon is hidden once the program has ended, either way.
        QVERIFY(!window->TrayIcon()->isVisible());
    }

    void keyClickEditsTheKeyOnTheShownLayer_data() {
        QTest::addColumn<int>("layerButton");
        QTest::addColumn<int>("layer");
        // ok decides whether the key editor is accepted or cancelled.
        QTest::addColumn<bool>("ok");
        QTest::newRow("no FN") << int(main_window::kNoFnLayer) << 0 << true;
        QTest::newRow("left FN") << int(main_window::kLeftFnLayer) << 2 << true;
        QTest::newRow("right FN") << int(main_window::kRightFnLayer) << 1 << true;
        QTest::newRow("cancelled") << int(main_window::kLeftFnLayer) << 2 << false;
    }
    void keyClickEditsTheKeyOnTheShownLayer() {
        namespace key_map = layout::key_map;
        QFETCH(int, layerButton);
        QFETCH(int, layer);
        QFETCH(bool, ok);
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        // The layer is chosen before the key is clicked, so the editor works on that layer's
        // entry.
        rig.window->Command(layerButton);
        constexpr int kQ = 31;
        const int before = rig.config->mode[std::size_t(EntryOf(kQ, layer))];
        test_support::ScriptedDialogs runner;
        int editedKey = 0;
        int editedLayer = -1;
        // Runs when the key editor opens. It records the key and layer it edits, picks code 8 on
        // tab 4, then presses OK or Cancel.
        runner.scripts.push_back([&](QDialog& shown) {
            auto& editor = dynamic_cast<CTarnDialogKeyMapSettings&>(shown);
            editedKey = rig.config->selectedKey;
            editedLayer = rig.config->currentLayer;
            editor.Command(key_map::TabId(4));
            editor.Command(key_map::CodeItemId(4, 8));  // Mute
            editor.Command(ok ? key_map::kOk : key_map::kCancel);
        });
        const SkinRect q = rig.Item(KeyItemId(kQ))->rect;
        const QPoint centre((q.left + q.right) / 2, (q.top + q.bottom) / 2);
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, centre);
        // Exactly one dialog opened, the key editor.
        QCOMPARE(runner.opened, std::vector<QString>{QStringLiteral("jq5m::CTarnDialogKeyMapSettings")});
        QCOMPARE(editedKey, kQ);
        QCOMPARE(editedLayer, layer);
        // Only OK marks the model modified and sets the key to multimedia on the shown layer;
        // Cancel leaves the mode it had.
        QCOMPARE(rig.config->modified, ok ? 1 : 0);
        QCOMPARE(rig.config->mode[std::size_t(EntryOf(kQ, layer))], ok ? int(KeyMode::Multimedia) : before);
        // The key's bar and its details show the new assignment.
        const std::optional<QRgb> bar = ModeBarColour(*rig.config, kQ);
        // The key's bar has the multimedia colour only when the edit was kept.
        QCOMPARE(bar == categoryColors[std::size_t(KeyMode::Multimedia)], ok);
        // Hovering the key refreshes the header with its new assignment.
        QTest::mouseMove(rig.window.get(), centre);
        QCOMPARE(rig.window->InfoText().contains(QStringLiteral("多媒体键")), ok);
    }

    void endingClosesTheEditorAndTheKeyboardOverIt_data() {
        QTest::addColumn<bool>("unplug");
        QTest::newRow("keyboard unplugged") << true;
        QTest::newRow("the notification icon's menu") << false;
    }
    void endingClosesTheEditorAndTheKeyboardOverIt() {
        namespace key_map = layout::key_map;
        QFETCH(bool, unplug);
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        CTarnDlg* window = rig.window.get();
        // QPointer turns null once its dialog is deleted, which the end of the test checks.
        QPointer<QDialog> editor;
        QPointer<QDialog> keyboard;
        QStringList closed;  // in the order they closed
        // Takes the top modal dialog and records its class name when it finishes.
        const auto opened = [&](QPointer<QDialog>& dialog) {
            dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            const QString name = QString::fromLatin1(dialog->metaObject()->className());
            QObject::connect(dialog, &QDialog::finished, [&closed, name] { closed << name; });
        };
        // Each step runs inside the modal run the step before it opened.
        QTimer::singleShot(0, window, [&] {
            // Set before the key command, since that command only returns when the editor closes.
            // At 50 ms the editor is taken and asked to open the virtual keyboard; 50 ms later
            // that keyboard is taken and the ending happens.
            QTimer::singleShot(50, [&] {
                opened(editor);
                QTimer::singleShot(50, [&] {
                    opened(keyboard);
                    // Either the keyboard goes away or the icon's menu ends the program.
                    if (unplug) {
                        rig.keyboard->Unplug();
                        window->OnDevicesChanged();
                    } else {
                        window->TrayIcon()->contextMenu()->actions().constFirst()->trigger();
                    }
                });
                // The editor opens the virtual keyboard from inside its own modal run.
                if (auto* keyEditor = qobject_cast<CTarnDialogKeyMapSettings*>(editor.data()))
                    keyEditor->Command(key_map::kVirtualKeyboardSingleKey);
            });
            window->Command(KeyItemId(31));
        });
        // Should the dialogs stay open, close them from outside so the test fails instead of hanging.
        bool stuck = false;
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            stuck = true;
            // Closes the top modal dialog, or the window when none is open, so Run returns and
            // stuck fails the test.
            if (auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget())) top->done(QDialog::Rejected);
            else window->done(QDialog::Rejected);
        });
        watchdog.start(5000);
        window->Run();
        watchdog.stop();
        QVERIFY(!stuck);
        QCOMPARE(window->EndedBy(), unplug ? CTarnDlg::Ending::KeyboardUnplugged : CTarnDlg::Ending::TrayMenu);
        // The virtual keyboard closes before the editor under it.
        QCOMPARE(closed, (QStringList{"jq5m::TarnDialogVirtual", "jq5m::CTarnDialogKeyMapSettings"}));
        // Both are gone with their runs; nothing is left open or registered.
        QVERIFY(editor.isNull());
        QVERIFY(keyboard.isNull());
        // No modal dialog is left registered or active.
        QCOMPARE(OpenModalDialogCount(), std::size_t(0));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Neither ending keeps the unfinished edit.
        QCOMPARE(rig.config->modified, 0);
    }

    // A macro edited by hand reaches the keyboard, comes back from it and survives a profile.
    void anEditedMacroGoesToTheKeyboardAndBack() {
        namespace key_map = layout::key_map;
        constexpr int kQ = 31;
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("macro.pro"));
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        // A macro as a recording leaves it in the list.
        CRecordList& macros = rig.config->predefinedMacros;
        // Append adds a named recording as a child; the items are then added to that child.
        macros.Append(u"type A");
        CRecordList& recorded = macros.children.back();
        for (const char16_t* item : {u"A Down", u"<100 ms>", u"A UP"}) recorded.Append(item);

        test_support::ScriptedDialogs runner;
        runner.scripts.push_back([&](QDialog& shown) {
            auto& editor = dynamic_cast<CTarnDialogKeyMapSettings&>(shown);
            ClickItem(editor, key_map::TabId(2));
            // A left click before "A UP", then its first delay set to 40 ms.
            rig.prompts.menuCommands = {key_map::kMenuLeftClick};
            const int record = key_map::kFirstMacroRecordRow;
            // A right click on the record row's column 2 opens the menu that inserts the click;
            // two clicks on column 3 open its row editor.
            ClickItem(editor, key_map::ListRowId(record, 2), true);
            ClickItem(editor, key_map::ListRowId(record, 3));
            ClickItem(editor, key_map::ListRowId(record, 3));
            editor.RowEditor()->selectAll();
            QTest::keyClicks(editor.RowEditor(), QStringLiteral("40"));
            QTest::keyClick(editor.RowEditor(), Qt::Key_Return);
            // The number box sets the cycle count, the 3 that Played puts third.
            editor.NumberBox()->selectAll();
            QTest::keyClicks(editor.NumberBox(), QStringLiteral("3"));
            ClickItem(editor, key_map::kOk);
        });
        const SkinRect q = rig.Item(KeyItemId(kQ))->rect;
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ToQRect(q).center());
        // Q's entry on layer 0, the layer shown at start.
        const auto e = std::size_t(EntryOf(kQ, 0));
        QCOMPARE(rig.config->mode[e], int(KeyMode::Macro));
        // The inserted left click comes in as two "Mouse Key Left" items with a delay after each;
        // only the first delay was edited, so the second stays 0 ms.
        const std::vector<std::u16string> edited{u"A Down", u"<100 ms>", u"Mouse Key Left", u"<40 ms>",
                                                 u"Mouse Key Left", u"<0 ms>", u"A UP"};
        QCOMPARE(rig.config->content[e].items, edited);
        // The edit changes both the key's macro and the recording in the list.
        QCOMPARE(rig.config->predefinedMacros.children[0].items, edited);
        const QList<int> played = Played(*rig.config, rig.config->content[e]);
        QCOMPARE(played, (QList<int>{0, 0, 3, 43, 100, 130, 40, 130, 0, 43}));

        // After writing and reading back, the codes played are unchanged; the item texts read back
        // are kept in readBack for the profile check.
        rig.window->Command(main_window::kWriteKeys);
        rig.window->Command(main_window::kReadAll);
        QCOMPARE(rig.prompts.Texts(), (QStringList{"OK!!", "OK!!"}));
        QCOMPARE(rig.config->mode[e], int(KeyMode::Macro));
        QCOMPARE(Played(*rig.config, rig.config->content[e]), played);
        const CRecordList readBack = rig.config->content[e];

        rig.prompts.files = {file};
        rig.window->Command(main_window::kSaveProfile);
        rig.window->Command(main_window::kRestoreDefaults);
        // Defaults make Q a single key again, so the macro can only come back from the file.
        QCOMPARE(rig.config->mode[e], int(KeyMode::Single));
        rig.prompts.files = {file};
        rig.window->Command(main_window::kOpenProfile);
        QCOMPARE(rig.config->mode[e], int(KeyMode::Macro));
        // The profile gives back the read-back items and leaves the list's recording as it was
        // edited.
        QCOMPARE(rig.config->content[e].items, readBack.items);
        QCOMPARE(Played(*rig.config, rig.config->content[e]), played);
        QCOMPARE(rig.config->predefinedMacros.children[0].items, edited);
    }

    // LightSet (model 1 only) and Update open their windows over the main window; what the
    // backlight window keeps reaches the model.
    void lightSetAndUpdateOpenTheirWindows_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("button");
        // An empty name means no window may open at all.
        QTest::addColumn<QString>("opens");  // empty: nothing opens
        const QString backlight = QStringLiteral("jq5m::CTarnDialogBkLightSettings");
        const QString firmware = QStringLiteral("jq5m::CTarnDialogFirmwareUpdate");
        QTest::newRow("model 1, LightSet") << 1 << int(main_window::kBacklight) << backlight;
        QTest::newRow("model 1, Update") << 1 << int(main_window::kFirmware) << firmware;
        QTest::newRow("model 2, Update") << 2 << int(main_window::kFirmware) << firmware;
        QTest::newRow("model 3, Update") << 3 << int(main_window::kFirmware) << firmware;
        QTest::newRow("model 2, no LightSet") << 2 << int(main_window::kBacklight) << QString();
        QTest::newRow("model 3, no LightSet") << 3 << int(main_window::kBacklight) << QString();
    }
    void lightSetAndUpdateOpenTheirWindows() {
        QFETCH(int, model);
        QFETCH(int, button);
        QFETCH(QString, opens);
        MainWindowRig rig(model);
        QVERIFY(rig.window->Initialise());
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        test_support::ScriptedDialogs runner;
        QString version;
        runner.scripts.push_back([&](QDialog& shown) {
            // The backlight window sets every key to the colour the prompt returns, red, then OK;
            // the firmware window's version is read and the window cancelled.
            if (auto* lights = qobject_cast<CTarnDialogBkLightSettings*>(&shown)) {
                rig.prompts.colours.push_back(QColor(255, 0, 0));
                lights->Command(layout::backlight::kSetAll);
                lights->Command(layout::backlight::kOk);
            } else if (auto* update = qobject_cast<CTarnDialogFirmwareUpdate*>(&shown)) {
                version = update->VersionBox()->text();
                update->Command(layout::firmware::kCancel);
            }
        });
        // The button is clicked when the layout has it; otherwise the command is given directly
        // and must open nothing.
        if (const SkinItem* item = rig.Item(button)) {
            QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ToQRect(item->rect).center());
        } else {
            rig.window->Command(button);
        }
        QCOMPARE(runner.opened,
                 opens.isEmpty() ? std::vector<QString>{} : std::vector<QString>{opens});
        if (button == main_window::kBacklight && model == 1) {
            // After setting all to red, the entries at 3 * 84 and 3 * 84 + 1 hold 255 and 0.
            QCOMPARE(rig.config->light[3 * 84], 255);
            QCOMPARE(rig.config->light[3 * 84 + 1], 0);
        }
        if (button == main_window::kFirmware)
            QCOMPARE(version, QString::fromStdString(rig.keyboard->VersionText()));
        QVERIFY(rig.prompts.shown.empty());
        QCOMPARE(OpenModalDialogCount(), std::size_t(0));
    }

    // The keyboard going away closes the backlight window and the multi-key window over it.
    void endingClosesTheBacklightWindows() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        CTarnDlg* window = rig.window.get();
        QStringList closed;
        // Records the class name of the top modal dialog when it finishes.
        const auto watch = [&closed] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            const QString name = QString::fromLatin1(dialog->metaObject()->className());
            QObject::connect(dialog, &QDialog::finished, [&closed, name] { closed << name; });
        };
        QTimer::singleShot(0, window, [&] {
            // Set before the backlight command, since that command only returns when its window
            // closes. At 50 ms the backlight window is watched and asked for its multi-key window;
            // 50 ms later that one is watched and the keyboard unplugged.
            QTimer::singleShot(50, [&] {
                watch();
                QTimer::singleShot(50, [&] {
                    watch();
                    rig.keyboard->Unplug();
                    window->OnDevicesChanged();
                });
                // The multi-key window opens from inside the backlight window's modal run.
                if (auto* lights = qobject_cast<CTarnDialogBkLightSettings*>(
                        QApplication::activeModalWidget()))
                    lights->Command(layout::backlight::kMultiKey);
            });
            window->Command(main_window::kBacklight);
        });
        bool stuck = false;
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            stuck = true;
            // Closes the top modal dialog, or the window when none is open, so Run returns and
            // stuck fails the test.
            if (auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                top->done(QDialog::Rejected);
            else
                window->done(QDialog::Rejected);
        });
        watchdog.start(5000);
        window->Run();
        watchdog.stop();
        QVERIFY(!stuck);
        QCOMPARE(window->EndedBy(), CTarnDlg::Ending::KeyboardUnplugged);
        // The inner multi-key window closes first, then the backlight window.
        QCOMPARE(closed, (QStringList{"jq5m::CTarnDialogBkLightMultiSelect",
                                      "jq5m::CTarnDialogBkLightSettings"}));
        QCOMPARE(OpenModalDialogCount(), std::size_t(0));
    }

    void escapeAsksBeforeLeaving() {
        MainWindowRig rig;
        QVERIFY(rig.window->Initialise());
        rig.config->modified = 1;
        // Escape goes through the same exit questions as the exit button.
        QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        QCOMPARE(rig.prompts.Texts(), QStringList{"配置未写入，是否继续退出??"});
        // No answer was queued, and the window stays running.
        QCOMPARE(rig.window->EndedBy(), CTarnDlg::Ending::Running);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
