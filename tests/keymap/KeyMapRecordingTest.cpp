// Recording in the key editor: the record buttons, keys typed into the window's own keyboard
// grab, the clicks that stop a recording and every way out releasing the keyboard.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>
#include <chrono>
#include <vector>

#include "KeyMapRig.h"
#include "ScriptedPrompts.h"
#include "keymap/RecordingCapture.h"
#include "skin/ModalDialogs.h"
#include "skin/Texts.h"
#include "skin/WindowMessages.h"
#include "tarn/KeyboardHook.h"

using namespace jq5m;
using namespace keymap_test;
using Items = QStringList;

namespace key_map = layout::key_map;

namespace {

// X11 key codes (Linux key + 8).
constexpr quint32 kX11A = 38;
constexpr quint32 kX11B = 56;
// Keypad Enter, which the macro list names "(Enter)".
constexpr quint32 kX11KeypadEnter = 104;
// F13, a key the macro recorder leaves out and names in a message after stopping.
constexpr quint32 kX11F13 = 191;

// Kinds as ints, for the data tables.
constexpr int kSingle = static_cast<int>(RecordingKind::SingleKey);
constexpr int kCombo = static_cast<int>(RecordingKind::Combination);
constexpr int kMacro = static_cast<int>(RecordingKind::Macro);
constexpr int kEmulation = static_cast<int>(RecordingKind::Emulation);

// What a recording kind needs: the id of its record button, the captions shown while idle and
// while recording, and the page it lives on.
struct Recorder {
    int button;
    int recordCaption;
    int stopCaption;
    int page;
};

// Any kind other than single key, combination or macro falls to the emulation recorder on page 3.
// Single key and combination share page 1; only the radio chosen there tells them apart.
Recorder RecorderOf(int kind) {
    switch (kind) {
        case kSingle:
            return {key_map::kRecordSingleKey, key_map::kRecordSingleKeyCaption,
                    key_map::kStopSingleKeyCaption, 1};
        case kCombo:
            return {key_map::kRecordCombo, key_map::kRecordComboCaption, key_map::kStopComboCaption,
                    1};
        case kMacro:
            return {key_map::kRecordMacro, key_map::kRecordMacroCaption, key_map::kStopMacroCaption,
                    2};
        default:
            return {key_map::kRecordEmulation, key_map::kRecordEmulationCaption,
                    key_map::kStopEmulationCaption, 3};
    }
}

// Turns the record list's UTF-16 items into a QStringList, so they compare against Items literals.
Items Texts(const std::vector<std::u16string>& items) {
    Items list;
    for (const std::u16string& item : items) list << QString::fromStdU16String(item);
    return list;
}

// One named entry in each list, so that every recorder may start.
void GiveEveryListAnEntry(CKeyboardConfig& config) {
    // Combination, macro and emulation recorders refuse to start while their named list is empty,
    // as recordersNeedTheirModeAndAnEntry checks.
    config.predefinedCombos.Append(u"combo");
    config.predefinedMacros.Append(u"macro");
    config.predefinedEmulations.Append(u"emulation");
}

// A key as the window system delivers it to the grabbing window; the captured key follows as a
// posted message.
void Type(Editor& editor, quint32 x11Code, bool release, bool autoRepeat = false) {
    // The key is carried only by its native scan code: the Qt key is unknown and the text empty.
    // sendEvent delivers it at once to the editor that holds the grab.
    QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, Qt::Key_unknown,
                    Qt::NoModifier, x11Code, 0, 0, QString(), autoRepeat);
    QApplication::sendEvent(&editor, &event);
    // Flushes the posted message now, so the key is recorded before Type returns and the next
    // check sees it.
    QCoreApplication::sendPostedEvents();
}

// Opens the editor on the page of `kind` and starts recording there.
Editor& StartRecording(Rig& rig, int kind) {
    // Every recording test works on key 30, layer 0.
    Editor& editor = rig.Open(30, 0);
    const Recorder recorder = RecorderOf(kind);
    Click(editor, key_map::TabId(recorder.page));
    // The combination recorder needs the combination radio first; the other recorders start in the
    // page's initial mode.
    if (kind == kCombo) Click(editor, key_map::kComboRadio);
    Click(editor, recorder.button);
    return editor;
}

// The keyboard counts as free only when no capture backend is active and no widget holds Qt's
// keyboard grab; every way of stopping must give both.
bool KeyboardFree() {
    return tarn::ActiveCapture() == tarn::CaptureBackend::None &&
           QWidget::keyboardGrabber() == nullptr;
}

}  // namespace

class KeyMapRecordingTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { InstallWindowMessagePoster(); }
    // The machine's keyboards stay out of it: the window grab serves.
    void init() { SetCapturePlan({std::nullopt, true}); }
    void cleanup() {
        // The hook is removed and the plan reset after each test, even after a failed check has
        // returned early, so the next test starts with no capture.
        tarn::UninstallHook();
        SetCapturePlan({});
    }

    // One row per kind; the int is compared with the editor's RecordingKind cast to int.
    void recordButtonsShowStopWhileRecording_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("single key") << kSingle;
        QTest::newRow("combination") << kCombo;
        QTest::newRow("macro") << kMacro;
        QTest::newRow("emulation") << kEmulation;
    }
    void recordButtonsShowStopWhileRecording() {
        QFETCH(int, kind);
        Rig rig;
        GiveEveryListAnEntry(rig.config);
        Editor& editor = StartRecording(rig, kind);
        const Recorder recorder = RecorderOf(kind);
        QCOMPARE(static_cast<int>(editor.Recording()), kind);
        QVERIFY(ItemOf(editor, recorder.button).active);
        QVERIFY(!ItemOf(editor, recorder.recordCaption, true).visible);
        QVERIFY(ItemOf(editor, recorder.stopCaption, true).visible);
        // Under init's plan, the window grab is the backend and the editor itself holds Qt's
        // keyboard grab.
        QCOMPARE(tarn::ActiveCapture(), tarn::CaptureBackend::WindowGrab);
        QCOMPARE(QWidget::keyboardGrabber(), &editor);

        // A second click on the same button stops recording and puts the record caption back.
        Click(editor, recorder.button);
        QCOMPARE(editor.Recording(), RecordingKind::None);
        QVERIFY(!ItemOf(editor, recorder.button).active);
        QVERIFY(ItemOf(editor, recorder.recordCaption, true).visible);
        QVERIFY(!ItemOf(editor, recorder.stopCaption, true).visible);
        QVERIFY(KeyboardFree());
    }

    // Each row breaks a start condition: the wrong radio for single key or combination, or an
    // empty named list for the others.
    void recordersNeedTheirModeAndAnEntry_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("comboMode");
        QTest::newRow("single key in combination mode") << kSingle << true;
        QTest::newRow("combination in single-key mode") << kCombo << false;
        QTest::newRow("combination without an entry") << kCombo << true;
        QTest::newRow("macro without an entry") << kMacro << false;
        QTest::newRow("emulation without an entry") << kEmulation << false;
    }
    void recordersNeedTheirModeAndAnEntry() {
        QFETCH(int, kind);
        QFETCH(bool, comboMode);
        Rig rig;
        // Only the single-key row fills the named lists; every other row starts with all three
        // empty.
        if (kind == kSingle) GiveEveryListAnEntry(rig.config);
        Editor& editor = rig.Open(30, 0);
        const Recorder recorder = RecorderOf(kind);
        Click(editor, key_map::TabId(recorder.page));
        if (comboMode) Click(editor, key_map::kComboRadio);
        Click(editor, recorder.button);
        // A refused start records nothing, shows no Stop caption and leaves the keyboard free.
        QCOMPARE(editor.Recording(), RecordingKind::None);
        QVERIFY(!ItemOf(editor, recorder.stopCaption, true).visible);
        QVERIFY(KeyboardFree());
    }

    void typedKeysBecomeTheMacro() {
        Rig rig;
        GiveEveryListAnEntry(rig.config);
        Editor& editor = rig.Open(30, 0);
        // A fake clock, set two hours past its epoch and moved forward only by after(), makes
        // every recorded delay exact.
        auto now = std::chrono::steady_clock::time_point(std::chrono::hours(2));
        editor.UseRecorderClock([&] { return now; });
        Click(editor, key_map::TabId(2));
        Click(editor, key_map::kRecordMacro);
        const auto after = [&](int ms) { now += std::chrono::milliseconds(ms); };
        Type(editor, kX11A, false);
        after(120);
        Type(editor, kX11A, false, true);  // held: a repeat, which the delay counts from
        after(40);
        Type(editor, kX11A, true);
        after(300);
        Type(editor, kX11KeypadEnter, false);
        after(80);
        Type(editor, kX11KeypadEnter, true);
        Click(editor, key_map::kRecordMacro);
        // The 120 ms before the repeat is not recorded: the 40 ms from the repeat to the release
        // is. The final "<50 ms>" follows the last release with no time passed, so the recorder
        // adds it itself.
        const Items macro = {"A Down",       "<40 ms>", "A UP",       "<300 ms>",
                             "(Enter) Down", "<80 ms>", "(Enter) UP", "<50 ms>"};
        // RecordList(2) is the recorded list on page 2, the macro page.
        QCOMPARE(Texts(editor.Choice().RecordList(2).items), macro);

        Click(editor, key_map::kOk);
        QCOMPARE(editor.result(), Editor::kResultOk);
        // OK writes Macro mode, and the same list goes into the key's content and into the first
        // named macro.
        QCOMPARE(rig.Mode(30, 0), static_cast<int>(KeyMode::Macro));
        QCOMPARE(Texts(rig.config.content[EntryOf(30, 0)].items), macro);
        QCOMPARE(Texts(rig.config.predefinedMacros.children.front().items), macro);
    }

    void typedKeysBecomeTheSingleKeyCombinationAndEmulation_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<Items>("content");
        // Single key keeps the last key typed, B, with no content; combination and emulation keep
        // both keys by name, with code 0.
        QTest::newRow("single key") << kSingle << int(KeyMode::Single) << kB << Items{};
        QTest::newRow("combination") << kCombo << int(KeyMode::Combo) << 0 << Items{"A", "B"};
        QTest::newRow("emulation") << kEmulation << int(KeyMode::Emulation) << 0 << Items{"A", "B"};
    }
    void typedKeysBecomeTheSingleKeyCombinationAndEmulation() {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(int, code);
        QFETCH(Items, content);
        Rig rig;
        GiveEveryListAnEntry(rig.config);
        Editor& editor = StartRecording(rig, kind);
        // A then B, each pressed and released through the window grab.
        for (const quint32 key : {kX11A, kX11B}) {
            Type(editor, key, false);
            Type(editor, key, true);
        }
        // Recording is stopped before OK, so the written value comes from a finished recording.
        Click(editor, RecorderOf(kind).button);
        Click(editor, key_map::kOk);
        QCOMPARE(editor.result(), Editor::kResultOk);
        QCOMPARE(rig.Mode(30, 0), mode);
        QCOMPARE(rig.Code(30, 0), code);
        QCOMPARE(Texts(rig.config.content[EntryOf(30, 0)].items), content);
    }

    void clicksStopTheRecording_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("clicked");  // an item id, or 0 for the background
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("recording");  // still recording afterwards
        // Macro and emulation only stop on any click. Single key and combination also carry out OK
        // or Cancel. The close button only stops, and a kind's own virtual keyboard button leaves
        // it recording.
        QTest::newRow("macro: OK only stops") << kMacro << int(key_map::kOk) << kStillOpen << false;
        QTest::newRow("macro: Cancel only stops")
            << kMacro << int(key_map::kCancel) << kStillOpen << false;
        QTest::newRow("macro: a tab only stops")
            << kMacro << key_map::TabId(1) << kStillOpen << false;
        QTest::newRow("emulation: the background") << kEmulation << 0 << kStillOpen << false;
        QTest::newRow("single key: OK stops and ends with OK")
            << kSingle << int(key_map::kOk) << Editor::kResultOk << false;
        QTest::newRow("single key: Cancel stops and cancels")
            << kSingle << int(key_map::kCancel) << Editor::kResultCancel << false;
        QTest::newRow("single key: the close button only stops")
            << kSingle << int(key_map::kClose) << kStillOpen << false;
        QTest::newRow("single key: its virtual keyboard button keeps it")
            << kSingle << int(key_map::kVirtualKeyboardSingleKey) << kStillOpen << true;
        QTest::newRow("combination: OK stops and ends with OK")
            << kCombo << int(key_map::kOk) << Editor::kResultOk << false;
        QTest::newRow("combination: its virtual keyboard button keeps it")
            << kCombo << int(key_map::kVirtualKeyboardCombo) << kStillOpen << true;
    }
    void clicksStopTheRecording() {
        QFETCH(int, kind);
        QFETCH(int, clicked);
        QFETCH(int, result);
        QFETCH(bool, recording);
        Rig rig;
        GiveEveryListAnEntry(rig.config);
        Editor& editor = StartRecording(rig, kind);
        // The page is noted so a stopping click on a tab can be shown not to switch it.
        const int page = editor.Page();
        // One key typed, so a single key ended with OK has kA to write.
        Type(editor, kX11A, false);
        Type(editor, kX11A, true);
        if (clicked == 0) {
            // Beside the title, on no item.
            test_support::Play(&editor, test_support::ClickAt(QPoint(5, 40)));
        } else {
            Click(editor, clicked);
        }
        QCOMPARE(editor.result(), result);
        QCOMPARE(editor.Recording() != RecordingKind::None, recording);
        QCOMPARE(tarn::ActiveCapture() != tarn::CaptureBackend::None, recording);
        // When the editor stays open, the click did nothing but stop: the page is unchanged, a tab
        // included.
        if (result == kStillOpen) QCOMPARE(editor.Page(), page);
        // Single key ended with OK writes the key typed while recording.
        if (result == Editor::kResultOk && kind == kSingle) QCOMPARE(rig.Code(30, 0), kA);
        if (!recording) return;
        // The next click stops it.
        Click(editor, key_map::kRestoreDefault);
        // Stopping by the next click must also free the keyboard.
        QVERIFY(KeyboardFree());
    }

    void aClickOnABoxStopsTheRecording() {
        Rig rig;
        GiveEveryListAnEntry(rig.config);
        Editor& editor = StartRecording(rig, kMacro);
        QWidget* box = editor.NumberBox();
        // A real Qt mouse click on the child number box, not a skin item, must stop recording too.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QCOMPARE(editor.Recording(), RecordingKind::None);
        QVERIFY(KeyboardFree());
    }

    void everyWayOutReleasesTheKeyboard_data() {
        QTest::addColumn<int>("way");
        // The way is the switch's case below; 4, or any higher value, hides the editor.
        QTest::newRow("reject (Escape)") << 0;
        QTest::newRow("window closed") << 1;
        QTest::newRow("program ending: open dialogs closed") << 2;
        QTest::newRow("editor destroyed") << 3;
        QTest::newRow("hidden") << 4;
    }
    void everyWayOutReleasesTheKeyboard() {
        QFETCH(int, way);
        test_support::ScriptedPrompts prompts;
        Rig rig;
        GiveEveryListAnEntry(rig.config);
        const int modeBefore = rig.Mode(30, 0);
        Editor& editor = StartRecording(rig, kMacro);
        Type(editor, kX11F13, false);  // would be reported on a click
        QCOMPARE(tarn::ActiveCapture(), tarn::CaptureBackend::WindowGrab);
        switch (way) {
            case 0:
                editor.reject();
                break;
            case 1:
                editor.close();
                break;
            case 2: {
                // The open dialog registered for the editor lets CloseOpenModalDialogs close it,
                // as when the program ends.
                OpenModalDialog open(editor);
                CloseOpenModalDialogs();
                break;
            }
            case 3:
                // The editor is destroyed here, so result() is only read for the first three ways;
                // the hidden editor's result is not checked either.
                rig.editor.reset();
                break;
            default:
                editor.hide();
                break;
        }
        // Every way must end both the capture backend and Qt's keyboard grab.
        QVERIFY(KeyboardFree());
        // The program may be ending: no message on the way out.
        QVERIFY(prompts.shown.empty());
        // Rejecting, closing and closing open dialogs all end as Cancel.
        if (way < 3) QCOMPARE(editor.result(), Editor::kResultCancel);
        // The unfinished recording writes nothing: the key's mode is unchanged.
        QCOMPARE(rig.Mode(30, 0), modeBefore);
    }

    void skippedKeysAreNamedOnceAfterStopping() {
        test_support::ScriptedPrompts prompts;
        // Set by the prompt callback: true if the keyboard was still captured while the message
        // was up.
        bool capturedWhileShown = false;
        prompts.whileShown = [&] { capturedWhileShown = !KeyboardFree(); };
        Rig rig;
        GiveEveryListAnEntry(rig.config);
        Editor& editor = StartRecording(rig, kMacro);
        // F13 twice, which the recorder leaves out, then A, which it keeps.
        for (int i = 0; i < 2; ++i) {
            Type(editor, kX11F13, false);
            Type(editor, kX11F13, true);
        }
        Type(editor, kX11A, false);
        Type(editor, kX11A, true);
        // No message while recording; it comes only on stop.
        QVERIFY(prompts.shown.empty());
        Click(editor, key_map::kRecordMacro);
        QCOMPARE(prompts.Texts(),
                 QStringList{Tr(texts::kRecordingSkippedKeys, "en-US").arg("F13")});
        // The message comes only after the keyboard is released.
        QVERIFY(!capturedWhileShown);
        // Skipped keys leave no entry, so the list starts with A.
        QCOMPARE(Texts(editor.Choice().RecordList(2).items).first(), QStringLiteral("A Down"));
        // A recording with nothing left out says nothing.
        Click(editor, key_map::kRecordMacro);
        // Only a key the recorder keeps, so the second stop adds no message and the count stays at
        // one.
        Type(editor, kX11A, false);
        Click(editor, key_map::kRecordMacro);
        QCOMPARE(prompts.shown.size(), std::size_t{1});
    }

    void aCaptureThatCannotStartSaysSo_data() {
        QTest::addColumn<bool>("windowGrab");
        QTest::newRow("the device capture fails: the window grab serves") << true;
        QTest::newRow("no capture at all: a message and no Stop Rec") << false;
    }
    void aCaptureThatCannotStartSaysSo() {
        QFETCH(bool, windowGrab);
        // A device node that does not exist, so the device capture cannot start.
        tarn::CaptureOptions missing;
        missing.evdevNodes = {"/nonexistent/event99"};
        SetCapturePlan({missing, windowGrab});
        test_support::ScriptedPrompts prompts;
        Rig rig;
        GiveEveryListAnEntry(rig.config);
        Editor& editor = StartRecording(rig, kMacro);
        // With the window grab allowed, macro recording starts anyway and no message shows;
        // without it, nothing starts and one message says why.
        QCOMPARE(editor.Recording() == RecordingKind::Macro, windowGrab);
        QCOMPARE(ItemOf(editor, key_map::kStopMacroCaption, true).visible, windowGrab);
        QCOMPARE(tarn::ActiveCapture(),
                 windowGrab ? tarn::CaptureBackend::WindowGrab : tarn::CaptureBackend::None);
        QCOMPARE(prompts.shown.empty(), windowGrab);
        if (!windowGrab) {
            // Only the message's fixed opening is checked; the reason follows inside the
            // parentheses.
            QVERIFY(prompts.shown.front().text.startsWith(
                QStringLiteral("The keyboard could not be captured (")));
            QVERIFY(KeyboardFree());
        }
    }
};

QTEST_MAIN(KeyMapRecordingTest)
#include "KeyMapRecordingTest.moc"
