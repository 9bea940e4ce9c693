// The backlight settings and multi-key colour windows, clicked with the mouse, on an emulated
// model 1 keyboard whose report log is compared with what the windows show.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "MouseScript.h"
#include "RepaintCheck.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompts.h"
#include "backlight/BacklightColours.h"
#include "backlight/TarnDialogBkLightMultiSelect.h"
#include "backlight/TarnDialogBkLightSettings.h"
#include "config/KeyboardConfig.h"
#include "layout/BacklightLayout.h"
#include "layout/KeyTable.h"
#include "layout/MultiKeyLayout.h"
#include "layout/ProgressLayout.h"
#include "operations/DeviceWorker.h"
#include "skin/KeyboardPicture.h"
#include "skin/Texts.h"
#include "skin/WindowMessages.h"
#include "tarn/KeyboardEmulator.h"

using namespace jq5m;
using namespace std::chrono_literals;
using test_support::ScriptedDialogs;
using test_support::ScriptedPrompts;

namespace {

namespace backlight = layout::backlight;
namespace multi_key = layout::multi_key;

constexpr WorkerWaits kQuick{10ms, 10ms};

const QColor kBackground{40, 40, 40};
const QColor kHover{0, 200, 0};
const QColor kSelected{200, 0, 200};

// One picture of the whole window in a single colour, sized from the layout's width and height, so
// any item rectangle the window copies out of it has that colour.
QImage Solid(const layout::DialogLayout& dialog, QColor colour) {
    QImage image(dialog.width, dialog.height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Only the low 24 bits of the QRgb are compared, which hold red, green and blue, so the alpha byte
// of neither side can decide the result.
bool SameRgb(QRgb pixel, QColor colour) {
    return (pixel & 0xFFFFFFu) == (colour.rgb() & 0xFFFFFFu);
}

// Colours no two keys share, so a colour in the wrong place shows.
LightColours Pattern(int seed) {
    // Entries 0 to 2 stay zero, and each entry from 3 on gets (i * 7 + seed) % 256: with seed 1,
    // entry 3 is 22 and entry 4 is 29. Since 7 and 256 share no factor, a value comes back only
    // 256 entries later.
    LightColours colours{};
    for (int i = 3; i < kEntryCount; ++i)
        colours[static_cast<std::size_t>(i)] = (i * 7 + seed) % 256;
    return colours;
}

QColor ColourOf(const LightColours& colours, int key) { return KeyColour(colours, key); }

// Takes the first item with this id that is not text, so a text item with the same id never lends
// its rectangle. When nothing matches, (-1, -1) comes back and the click lands outside every item.
QPoint CentreOf(const SkinnedDialog& dialog, int id) {
    for (const SkinItem& item : dialog.Items())
        if (item.id == id && !item.isText) return ToQRect(item.rect).center();
    return {-1, -1};
}

// Plays one mouse click at the item's centre through the mouse script, the way a user would click
// it.
void ClickItem(SkinnedDialog& dialog, int id) {
    test_support::Play(&dialog, test_support::ClickAt(CentreOf(dialog, id)));
}

// Keys are addressed by their number and turned into item ids with KeyItemId.
void ClickKey(SkinnedDialog& dialog, int key) { ClickItem(dialog, KeyItemId(key)); }

// The light bytes of a write as the keyboard receives them: begin, chunks of 61, end.
std::vector<tarn::Report> LightWriteReports(const LightColours& colours) {
    std::vector<tarn::Report> reports;
    // Byte 2 of each report carries the marker value set below; every other byte of the begin
    // report stays zero.
    tarn::Report begin{};
    begin[2] = 0xE1;
    reports.push_back(begin);
    // Stepping 252 colour bytes by 61 gives five chunks, starting at 0, 61, 122, 183 and 244 and
    // carrying 61, 61, 61, 61 and 8 bytes. With the begin and end reports that is seven reports.
    for (int pos = 0; pos < 252; pos += 61) {
        const int n = std::min(61, 252 - pos);
        tarn::Report chunk{};
        chunk[2] = 0xE0;
        // Byte 3 holds the chunk's length and its data starts at byte 4, read from colour entry 3
        // on. Byte 4 of the first chunk is colours[3]; byte 4 of the second is colours[64].
        chunk[3] = static_cast<std::uint8_t>(n);
        for (int i = 0; i < n; ++i)
            chunk[static_cast<std::size_t>(4 + i)] =
                static_cast<std::uint8_t>(colours[static_cast<std::size_t>(3 + pos + i)]);
        reports.push_back(chunk);
    }
    tarn::Report end{};
    // The end report has 0xE6 in every byte except byte 0, which stays zero.
    std::fill(end.begin() + 1, end.end(), std::uint8_t{0xE6});
    reports.push_back(end);
    return reports;
}

// The colour bytes the keyboard answered a light read with, in order.
std::vector<int> AnsweredLightBytes(const std::vector<tarn::emulator::LoggedReport>& log) {
    // Walks the log in order and keeps only the keyboard's own reports whose byte 2 is 0xE0, the
    // chunk form LightWriteReports also builds. Byte 3 of each says how many data bytes follow
    // from byte 4, so answers of 61, 61, 61, 61 and 8 bytes yield 252 values.
    std::vector<int> bytes;
    for (const auto& logged : log) {
        if (logged.fromHost || logged.bytes[2] != 0xE0) continue;
        for (int i = 0; i < logged.bytes[3]; ++i)
            bytes.push_back(logged.bytes[static_cast<std::size_t>(4 + i)]);
    }
    return bytes;
}

// Everything one test needs, built fresh for each test: an emulated model 1 keyboard, a model
// reset to its defaults and opened on it, and solid pictures for the backlight, multi-key and
// progress windows. The destructor undoes the global settings, so one test does not hand the
// emulator or the message poster on to the next.
struct Rig {
    Rig() {
        // The emulator is installed before the model exists, so the device the model opens later
        // in this constructor is the emulated keyboard.
        keyboard = tarn::emulator::UseEmulatedKeyboard(1);
        config = std::make_unique<CKeyboardConfig>();
        config->deviceType = 1;
        // Key name tables are built before the defaults are reset, the same order Model in the
        // command-line tests uses.
        config->BuildKeyNameTables();
        config->ResetToDefaults();
        // Scale 1 and English make item positions and texts match the fixed pixels and strings the
        // tests check. Tests that need another scale or language change these before calling Open.
        config->scale = 1.0f;
        config->language = "en-US";
        // Tests that talk to the keyboard assert this first, so a failed open shows up as such
        // rather than as wrong colours.
        opened = config->hwi.__createDev();
        for (const layout::DialogLayout* table :
             {&layout::kBacklightLayout, &layout::kMultiKeyLayout}) {
            resources.SetPicture(table->pictures.background, Solid(*table, kBackground));
            resources.SetPicture(table->pictures.hover, Solid(*table, kHover));
        }
        // Only the multi-key window gets a pressed picture: the selected colour that marks chosen
        // keys in MultiKeyTest.
        resources.SetPicture(layout::kMultiKeyLayout.pictures.pressed,
                             Solid(layout::kMultiKeyLayout, kSelected));
        const auto& progress = layout::kProgressLayout;
        // The progress window shown during a read or write gets the background colour in all three
        // states.
        for (int id :
             {progress.pictures.background, progress.pictures.hover, progress.pictures.pressed})
            resources.SetPicture(id, Solid(progress, kBackground));
        InstallWindowMessagePoster();
        SetStandardWorkerWaits(kQuick);
    }
    ~Rig() {
        // The window goes first. Then any device worker is waited for and its posted events are
        // delivered. Only after that are the message poster and the emulator removed, so nothing a
        // worker posts late arrives once they are gone.
        dialog.reset();
        WaitForDeviceWorkers();
        QCoreApplication::sendPostedEvents();
        tarn::SetMessagePoster(nullptr);
        tarn::emulator::UseRealKeyboards();
    }

    // The backlight window over the model's colours as they are now, shown.
    CTarnDialogBkLightSettings& Open() {
        // Each call replaces the window held in dialog and destroys any earlier one. The returned
        // reference holds until the next Open or until the Rig ends.
        dialog = std::make_unique<CTarnDialogBkLightSettings>(*config, resources);
        dialog->show();
        return *dialog;
    }

    // colours queued here are taken in order by colour pickers. colourStarts records the colour
    // each picker opened on, and shown keeps each message box. A picker with no colour queued
    // counts as closed, which cancelledPickerKeepsTheWindowAndTheChoice relies on.
    ScriptedPrompts prompts;
    std::shared_ptr<tarn::emulator::KeyboardEmulator> keyboard;
    std::unique_ptr<CKeyboardConfig> config;
    SharedResources resources;
    std::unique_ptr<CTarnDialogBkLightSettings> dialog;
    // Whether the model opened the emulated keyboard in the constructor.
    bool opened = false;
};

}  // namespace

// Tests of the backlight settings window. Each test builds its own Rig, and so runs on a fresh
// emulator and model.
class BacklightTest : public QObject {
    Q_OBJECT
  private slots:
    void workingColoursStartFromTheModel() {
        Rig rig;
        rig.config->light = Pattern(1);
        CTarnDialogBkLightSettings& dialog = rig.Open();
        // WorkingColours is the window's own copy of the colours; right after opening it equals
        // the model's, entry for entry.
        QCOMPARE(dialog.WorkingColours(), rig.config->light);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("BackLight Settings"));
    }

    // A key opens the picker on its own colour; only a confirmed, different colour changes it.
    void keyClickChoosesItsColour_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<bool>("changes");
        QTest::newRow("a new colour") << 31 << true << QColor(200, 10, 0) << true;
        // An invalid QColor in this column stands for the key's own colour, which the test puts in
        // its place before queuing it.
        QTest::newRow("the same colour changes nothing") << 31 << true << QColor() << false;
        QTest::newRow("picker closed") << 31 << false << QColor(1, 2, 3) << false;
        // Black sets all three of the key's entries to zero, and that must still count as a change
        // from the pattern.
        QTest::newRow("last key, black") << 84 << true << QColor(0, 0, 0) << true;
        QTest::newRow("Space") << 77 << true << QColor(0, 0, 255) << true;
    }
    void keyClickChoosesItsColour() {
        QFETCH(int, key);
        QFETCH(bool, confirmed);
        QFETCH(QColor, picked);
        QFETCH(bool, changes);
        Rig rig;
        rig.config->light = Pattern(3);
        const LightColours model = rig.config->light;
        CTarnDialogBkLightSettings& dialog = rig.Open();
        const QColor initial = ColourOf(model, key);
        // For the same-colour row the picker is confirmed with the colour it started on, so the
        // working colours must come out equal to the model's.
        if (!picked.isValid()) picked = initial;
        // Rows that are not confirmed queue nothing, which leaves the picker closed without a
        // choice.
        if (confirmed) rig.prompts.colours.push_back(picked);

        ClickKey(dialog, key);
        // The picker opened exactly once, and on the clicked key's current colour.
        QCOMPARE(rig.prompts.colourStarts, std::vector<QColor>{initial});
        LightColours expected = model;
        if (changes) SetKeyColour(expected, key, picked);
        QCOMPARE(dialog.WorkingColours(), expected);
        QVERIFY(dialog.isVisible());
        // Key edits stay in the window; the model keeps its colours, which only OK or Write hand
        // over in the tests below.
        QCOMPARE(rig.config->light, model);
    }

    // Cancel, the close button and Escape drop whatever was edited.
    void closingDropsTheEdits_data() {
        QTest::addColumn<int>("edit");    // a command id, or a key item
        QTest::addColumn<int>("closer");  // a command id, or 0 for Escape
        // Set All's picker and a key's picker both take the colour queued below; Default asks for
        // no colour.
        QTest::newRow("Set All, then Cancel") << int(backlight::kSetAll) << int(backlight::kCancel);
        QTest::newRow("Default, then close") << int(backlight::kDefault) << int(backlight::kClose);
        // Escape has no button, so its closer is 0 and the test presses the key instead of
        // clicking.
        QTest::newRow("a key, then Escape") << KeyItemId(5) << 0;
        QTest::newRow("Multi Key, then Cancel")
            << int(backlight::kMultiKey) << int(backlight::kCancel);
    }
    void closingDropsTheEdits() {
        QFETCH(int, edit);
        QFETCH(int, closer);
        Rig rig;
        rig.config->light = Pattern(5);
        const LightColours model = rig.config->light;
        ScriptedDialogs dialogs;
        // Runs only when the Multi Key row opens the multi-key window. It chooses key 10 and
        // clicks Set Color, whose picker takes the queued colour.
        dialogs.scripts.push_back([](QDialog& shown) {
            auto& picker = static_cast<CTarnDialogBkLightMultiSelect&>(shown);
            ClickKey(picker, 10);
            ClickItem(picker, multi_key::kSetColour);
        });
        rig.prompts.colours.push_back(QColor(9, 99, 199));
        CTarnDialogBkLightSettings& dialog = rig.Open();
        ClickItem(dialog, edit);
        // Without a real edit, the checks after closing would pass for nothing.
        QVERIFY(dialog.WorkingColours() != model);
        if (closer == 0)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            ClickItem(dialog, closer);
        QCOMPARE(dialog.result(), CTarnDialogBkLightSettings::kResultCancel);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(rig.config->light, model);
        // Dropping the edits never reaches the keyboard: the host sent no report at all.
        QVERIFY(rig.keyboard->HostReports().empty());
    }

    // OK hands the colours over without a word to the keyboard.
    void okKeepsTheColoursAndSendsNothing_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QColor>("colour");  // every key's colour afterwards
        // Default leaves every key black, so all kKeyCount keys must read (0, 0, 0) after OK.
        QTest::newRow("Default") << int(backlight::kDefault) << QColor(0, 0, 0);
        QTest::newRow("Set All") << int(backlight::kSetAll) << QColor(255, 255, 0);
    }
    void okKeepsTheColoursAndSendsNothing() {
        QFETCH(int, edit);
        QFETCH(QColor, colour);
        Rig rig;
        rig.config->light = Pattern(7);
        // The log is cleared before the window opens, so any traffic from opening, editing or OK,
        // in either direction, shows at the check below.
        rig.keyboard->ClearLog();
        // Queued for Set All's picker; Default asks for no colour and leaves it unused.
        rig.prompts.colours.push_back(colour);
        CTarnDialogBkLightSettings& dialog = rig.Open();
        ClickItem(dialog, edit);
        ClickItem(dialog, backlight::kOk);
        QCOMPARE(dialog.result(), CTarnDialogBkLightSettings::kResultOk);
        for (int key = 1; key <= kKeyCount; ++key)
            QCOMPARE(ColourOf(rig.config->light, key), colour);
        QVERIFY(rig.keyboard->Log().empty());
        // No message box either: OK closes without a word.
        QVERIFY(rig.prompts.shown.empty());
        // Set All starts its picker on black.
        if (edit == backlight::kSetAll)
            QCOMPARE(rig.prompts.colourStarts, std::vector<QColor>{QColor(0, 0, 0)});
    }

    // What the multi-key window does to the backlight window's colours.
    void multiKeyColoursTheChosenKeys_data() {
        // Keys are clicked in the given order. Clicking a key again clears its choice, so {3, 9,
        // 3} leaves only 9 chosen.
        QTest::addColumn<QList<int>>("clicks");  // keys clicked in the multi-key window
        QTest::addColumn<bool>("confirmed");     // Set Color confirmed; otherwise closed
        QTest::addColumn<QList<int>>("coloured");
        QTest::newRow("nothing chosen, Set Color") << QList<int>{} << true << QList<int>{};
        QTest::newRow("two keys") << QList<int>{3, 77} << true << QList<int>{3, 77};
        QTest::newRow("a key chosen twice is not chosen")
            << QList<int>{3, 9, 3} << true << QList<int>{9};
        // Closing instead of confirming Set Color must colour nothing, even with keys chosen.
        QTest::newRow("keys chosen, then closed") << QList<int>{3, 9} << false << QList<int>{};
    }
    void multiKeyColoursTheChosenKeys() {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, confirmed);
        QFETCH(QList<int>, coloured);
        Rig rig;
        rig.config->light = Pattern(11);
        // Flags left over from an earlier run must not colour anything.
        rig.config->multiSelection.fill(1);
        // The Set Color picker takes this colour, so every chosen key must end up exactly green.
        const QColor green(0, 255, 0);
        rig.prompts.colours.push_back(green);
        CTarnDialogBkLightSettings& dialog = rig.Open();
        const LightColours before = dialog.WorkingColours();

        ScriptedDialogs dialogs;
        // The script fills this with what the multi-key window showed on opening; it is compared
        // below with the backlight window's colours.
        LightColours shown{};
        // Captures by reference, so the current row's clicks and confirmed value drive the
        // multi-key window.
        dialogs.scripts.push_back([&](QDialog& opened) {
            auto& picker = static_cast<CTarnDialogBkLightMultiSelect&>(opened);
            shown = picker.ShownColours();
            for (int key : clicks) ClickKey(picker, key);
            ClickItem(picker, confirmed ? multi_key::kSetColour : multi_key::kClose);
        });
        ClickItem(dialog, backlight::kMultiKey);
        // Exactly one window opened, identified by its class name.
        QCOMPARE(dialogs.opened,
                 std::vector<QString>{QStringLiteral("jq5m::CTarnDialogBkLightMultiSelect")});
        // The multi-key window opens on the backlight window's working colours.
        QCOMPARE(shown, before);

        LightColours expected = before;
        for (int key : coloured) SetKeyColour(expected, key, green);
        QCOMPARE(dialog.WorkingColours(), expected);
        // The multi-key result lands only in the window's working colours, never in the model.
        QCOMPARE(rig.config->light, before);
    }

    // The write sends the window's colours; the read brings the keyboard's, byte for byte.
    void writeSendsTheColours() {
        Rig rig;
        QVERIFY(rig.opened);
        rig.config->light = Pattern(13);
        CTarnDialogBkLightSettings& dialog = rig.Open();
        rig.prompts.colours.push_back(QColor(1, 2, 3));
        // Key 84 set to (1, 2, 3) makes the colours sent differ from the pattern in the model.
        ClickKey(dialog, 84);
        const LightColours sent = dialog.WorkingColours();
        // Cleared after the edit, so the log holds only the write's reports.
        rig.keyboard->ClearLog();
        ClickItem(dialog, backlight::kWrite);
        QCOMPARE(rig.prompts.Texts(), QStringList{"OK!"});
        QCOMPARE(rig.prompts.shown[0].caption, QStringLiteral("JQ5M(NOVA)Ble"));
        QCOMPARE(dialog.result(), CTarnDialogBkLightSettings::kResultOk);
        QVERIFY(!dialog.isVisible());
        // A successful write also stores the colours in the model and closes the window with OK.
        QCOMPARE(rig.config->light, sent);
        // The host sent exactly the begin report, five chunks and the end report, byte for byte.
        QCOMPARE(rig.keyboard->HostReports(), LightWriteReports(sent));
    }

    void readBringsTheKeyboardsColours() {
        Rig rig;
        QVERIFY(rig.opened);
        // Each position gets 255 minus its index, from 255 at position 0 down to 4 at position
        // 251, so a byte read into the wrong entry shows.
        std::array<std::uint8_t, 252> onKeyboard{};
        for (int i = 0; i < 252; ++i)
            onKeyboard[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
        rig.keyboard->SetLightArea(onKeyboard);
        rig.config->light = Pattern(17);
        CTarnDialogBkLightSettings& dialog = rig.Open();
        rig.keyboard->ClearLog();
        ClickItem(dialog, backlight::kRead);
        QCOMPARE(rig.prompts.Texts(), QStringList{"OK!"});
        QVERIFY(dialog.isVisible());

        // Only the keyboard's chunk answers count, and together they must carry exactly the 252
        // bytes of the light area.
        const std::vector<int> answered = AnsweredLightBytes(rig.keyboard->Log());
        QCOMPARE(int(answered.size()), 252);
        const LightColours& working = dialog.WorkingColours();
        for (int i = 0; i < 252; ++i) {
            // Keyboard position i lands in entry 3 + i, matching both what was answered and what
            // the emulator holds.
            QCOMPARE(working[static_cast<std::size_t>(3 + i)],
                     answered[static_cast<std::size_t>(i)]);
            QCOMPARE(working[static_cast<std::size_t>(3 + i)],
                     int(onKeyboard[static_cast<std::size_t>(i)]));
        }
        // A read also updates the model, while the window stays open.
        QCOMPARE(rig.config->light, working);
    }

    // A read or write whose device calls failed says "Failed!" and why; a failed read leaves
    // both the model's and the window's colours as they were, a failed write the keyboard's.
    void failuresSayFailed_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>(
            "trouble");  // 0 reads refused, 1 reads refused midway, 2 writes refused, 3 unplugged
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        const QString refusedEn =
            QStringLiteral("Failed!\n\nThe system refused to talk to the keyboard.");
        // The same English text covers a read refused at once and one refused after it began.
        QTest::newRow("read refused") << int(backlight::kRead) << 0 << "en-US" << refusedEn;
        QTest::newRow("read broken off") << int(backlight::kRead) << 1 << "en-US" << refusedEn;
        QTest::newRow("read, unplugged, Chinese")
            << int(backlight::kRead) << 3 << "zh-CN"
            << QStringLiteral("Failed!\n\n键盘在读写过程中被拔下。");
        QTest::newRow("write refused midway")
            << int(backlight::kWrite) << 2 << "en-US" << refusedEn;
        QTest::newRow("write, unplugged")
            << int(backlight::kWrite) << 3 << "en-US"
            << QStringLiteral("Failed!\n\nThe keyboard was unplugged during the transfer.");
    }
    void failuresSayFailed() {
        QFETCH(int, command);
        QFETCH(int, trouble);
        QFETCH(QString, language);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.opened);
        // Set before Open, like every other model setting these tests change.
        rig.config->language = language.toStdString();
        std::array<std::uint8_t, 252> onKeyboard{};
        // Every byte is 77, so the check below shows any byte on the keyboard that a failed read
        // or write changed.
        onKeyboard.fill(77);
        rig.keyboard->SetLightArea(onKeyboard);
        rig.config->light = Pattern(19);
        const LightColours model = rig.config->light;
        CTarnDialogBkLightSettings& dialog = rig.Open();
        rig.prompts.colours.push_back(QColor(50, 60, 70));
        // Set All to (50, 60, 70) makes the window's colours differ from the model's before the
        // command runs.
        ClickItem(dialog, backlight::kSetAll);
        const LightColours edited = dialog.WorkingColours();
        // Trouble 0 refuses reads from the first, 1 refuses reads after two, 2 refuses writes
        // after two, and anything else unplugs the keyboard.
        switch (trouble) {
            case 0:
                rig.keyboard->FailReadsAfter(0);
                break;
            case 1:
                rig.keyboard->FailReadsAfter(2);
                break;
            case 2:
                rig.keyboard->FailWritesAfter(2);
                break;
            default:
                rig.keyboard->Unplug();
                break;
        }
        ClickItem(dialog, command);
        // One prompt only, carrying the whole message: "Failed!", a blank line, and the reason in
        // the model's language.
        QCOMPARE(rig.prompts.Texts(), QStringList{message});
        // Neither a failed read nor a failed write leaves anything changed on the keyboard.
        QCOMPARE(rig.keyboard->LightArea(), onKeyboard);
        if (command == backlight::kRead) {
            // A failed read keeps both the edited working colours and the model's, and the window
            // stays open.
            QCOMPARE(dialog.WorkingColours(), edited);
            QCOMPARE(rig.config->light, model);
            QVERIFY(dialog.isVisible());
        } else {
            // The model took the colours before the keyboard refused them; the window closes.
            QCOMPARE(rig.config->light, edited);
            QCOMPARE(dialog.result(), CTarnDialogBkLightSettings::kResultOk);
        }
    }

    // Cancelled while the worker runs: "Failed!", and until the worker has ended the window
    // keeps painting and its colours stay as they were.
    void cancelDuringReadWaitsForTheWorker_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("read") << int(backlight::kRead);
        QTest::newRow("write") << int(backlight::kWrite);
    }
    void cancelDuringReadWaitsForTheWorker() {
        QFETCH(int, command);
        Rig rig;
        QVERIFY(rig.opened);
        // Waits of 300 ms and 20 ms per report keep the worker running long enough for the poll
        // below to cancel it and then watch it.
        SetStandardWorkerWaits({300ms, 300ms});
        rig.keyboard->SetLatency(20ms);
        std::array<std::uint8_t, 252> onKeyboard{};
        onKeyboard.fill(123);
        rig.keyboard->SetLightArea(onKeyboard);
        rig.config->light = Pattern(23);
        CTarnDialogBkLightSettings& dialog = rig.Open();
        // Paint events reach the filter only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const LightColours before = dialog.WorkingColours();

        // Painted after the cancel, while the worker still ran.
        struct Watch : QObject {
            bool cancelled = false;
            bool paintedWhileRunning = false;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint && cancelled && DeviceWorkersRunning())
                    paintedWhileRunning = true;
                return false;
            }
        } watch;
        dialog.installEventFilter(&watch);
        // The poll and the filter share this flag.
        bool& cancelled = watch.cancelled;
        bool coloursKept = true;
        QTimer poll;
        // Every 10 ms: the first time a modal dialog other than the backlight window is active, it
        // is taken as the progress window and rejected, which cancels the command. After that,
        // while a worker runs, the window's colours are checked and a repaint is requested for the
        // filter to see.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!cancelled && progress != nullptr && progress != &dialog) {
                progress->reject();
                cancelled = true;
                return;
            }
            if (cancelled && DeviceWorkersRunning()) {
                if (dialog.WorkingColours() != before) coloursKept = false;
                dialog.update();
            }
        });
        poll.start(10);
        // The poll has to fire while this click is handled, since it is stopped as soon as
        // ClickItem returns.
        ClickItem(dialog, command);
        poll.stop();

        QVERIFY(cancelled);
        // By the time the click returns, the worker has ended.
        QVERIFY(!DeviceWorkersRunning());
        QVERIFY(watch.paintedWhileRunning);
        QVERIFY(coloursKept);
        // A cancel shows "Failed!" with no reason after it.
        QCOMPARE(rig.prompts.Texts(), QStringList{"Failed!"});
        QCOMPARE(dialog.WorkingColours(), before);
        if (command == backlight::kRead) {
            QVERIFY(dialog.isVisible());
        } else {
            // The write went on to its end before the window closed.
            QCOMPARE(int(rig.keyboard->LightArea()[0]), before[3]);
            QCOMPARE(dialog.result(), CTarnDialogBkLightSettings::kResultOk);
        }
    }

    // Captions never act by themselves; only the buttons' rectangles do.
    void captionsDoNothing() {
        Rig rig;
        rig.config->light = Pattern(29);
        CTarnDialogBkLightSettings& dialog = rig.Open();
        const LightColours before = dialog.WorkingColours();
        // The Default caption reaches 2 pixels right of its button.
        test_support::Play(&dialog, test_support::ClickAt(QPoint(159, 440)));
        test_support::Play(&dialog, test_support::ClickAt(QPoint(426, 30)));  // the title
        // Neither click changed a colour or closed the window.
        QCOMPARE(dialog.WorkingColours(), before);
        QVERIFY(dialog.isVisible());
        // The button's own rectangle still acts, so the clicks above did nothing for the right
        // reason.
        ClickItem(dialog, backlight::kDefault);
        QVERIFY(dialog.WorkingColours() != before);
    }

    // Every key is framed in its colour, black keys too; buttons light up, keys never.
    void framesAndHover_data() {
        // The frame checks below must hold at each of these scales.
        QTest::addColumn<float>("scale");
        QTest::newRow("uiScale 1") << 1.0f;
        QTest::newRow("uiScale 1.5") << 1.5f;
        QTest::newRow("uiScale 2") << 2.0f;
    }
    void framesAndHover() {
        QFETCH(float, scale);
        Rig rig;
        rig.config->scale = scale;
        rig.config->light = Pattern(31);
        // Key 1 is made black to check that black keys get a frame too.
        SetKeyColour(rig.config->light, 1, QColor(0, 0, 0));
        CTarnDialogBkLightSettings& dialog = rig.Open();
        // The whole window as painted, read pixel by pixel below.
        const QImage frame = dialog.RenderFrame();
        for (int key = 1; key <= kKeyCount; ++key) {
            const layout::Rect& r = KeyInfoOf(key).backlight;
            const QColor colour = ColourOf(rig.config->light, key);
            const QString where = QStringLiteral("key %1").arg(key);
            // A point in each strip that the scaled window's rounding cannot move off it.
            for (const QPoint p : {QPoint(r.left - 2, r.top + 3), QPoint(r.right, r.top + 3),
                                   QPoint(r.left + 3, r.top - 2), QPoint(r.left + 3, r.bottom)})
                QVERIFY2(SameRgb(frame.pixel(p), colour), qPrintable(where));
            // Five pixels in from the corner, the key shows the background picture, so its colour
            // appears only as the frame.
            QVERIFY2(SameRgb(frame.pixel(r.left + 5, r.top + 5), kBackground), qPrintable(where));
        }

        // The mouse over a key shows nothing; over a button, the hover picture.
        const layout::Rect& q = KeyInfoOf(31).backlight;
        test_support::MoveMouse(&dialog, CentreOf(dialog, KeyItemId(31)));
        // Hovering key 31 still shows the background at the same point inside it.
        QVERIFY(SameRgb(dialog.RenderFrame().pixel(q.left + 5, q.top + 5), kBackground));
        test_support::MoveMouse(&dialog, CentreOf(dialog, backlight::kWrite));
        // Above the caption, inside the button (493, 420, 578, 454).
        QVERIFY(SameRgb(dialog.RenderFrame().pixel(500, 423), kHover));
    }

    // A hover change repaints only what it changes, and the window then shows what a repaint
    // of all of it shows: keys with their frames reaching past them, neighbouring buttons, the
    // pointer leaving.
    void hoverRepaintShowsWhatAFullRepaintShows() {
        Rig rig;
        // At 1.5 the item rectangles scale with rounding, which partial repaints must match.
        rig.config->scale = 1.5f;
        rig.config->light = Pattern(31);
        CTarnDialogBkLightSettings& dialog = rig.Open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        constexpr int kQ = 31;
        constexpr int kW = 32;
        // HoverMismatch moves the pointer through the points in order, with std::nullopt taking it
        // out of the window. The test passes only when it returns an empty string.
        QCOMPARE(
            test_support::HoverMismatch(
                dialog,
                {CentreOf(dialog, KeyItemId(kQ)), CentreOf(dialog, KeyItemId(kW)),
                 CentreOf(dialog, backlight::kWrite), CentreOf(dialog, backlight::kCancel),
                 CentreOf(dialog, backlight::kOk), CentreOf(dialog, KeyItemId(kQ)), std::nullopt}),
            QString());
    }

    // The key's tooltip names it and its colour, by name where the colour has one.
    void tooltipsNameTheColour_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("tip");
        // Black reads as "Not set", not as a colour name.
        QTest::newRow("black") << "en-US" << QColor(0, 0, 0) << "LAlt: Not set";
        QTest::newRow("red") << "en-US" << QColor(255, 0, 0) << "LAlt: Red";
        QTest::newRow("green, Chinese") << "zh-CN" << QColor(0, 255, 0) << "LAlt：绿色";
        QTest::newRow("red and green") << "en-US" << QColor(255, 255, 0) << "LAlt: Red + Green";
        QTest::newRow("red and green, Chinese") << "zh-CN" << QColor(255, 255, 0) << "LAlt：红绿色";
        QTest::newRow("not set, Chinese") << "zh-CN" << QColor(0, 0, 0) << "LAlt：未设置";
        // A colour without a name lists its three components.
        QTest::newRow("no name") << "en-US" << QColor(1, 2, 3) << "LAlt: red 1 green 2 blue 3";
        // A language other than the two shown gets no tip at all.
        QTest::newRow("another language") << "fr-FR" << QColor(255, 0, 0) << "";
    }
    void tooltipsNameTheColour() {
        QFETCH(QString, language);
        QFETCH(QColor, colour);
        QFETCH(QString, tip);
        Rig rig;
        rig.config->language = language.toStdString();
        // The tip is computed from this local array, not from the model or the window; every key
        // but 75 stays black.
        LightColours colours{};
        SetKeyColour(colours, 75, colour);  // the left Alt
        CTarnDialogBkLightSettings& dialog = rig.Open();
        // FindItemByKey gives the index in Items() of key 75's item.
        const SkinItem& key =
            dialog.Items()[static_cast<std::size_t>(FindItemByKey(dialog.Items(), 75))];
        QCOMPARE(KeyColourTip(*rig.config, key, colours), tip);
    }
};

// The multi-key window on its own.
class MultiKeyTest : public QObject {
    Q_OBJECT
  private slots:
    void clicksToggleTheKeysFlags() {
        Rig rig;
        // multiSelectLight, not light, is what the multi-key window shows when opened on its own.
        rig.config->multiSelectLight = Pattern(37);
        CTarnDialogBkLightMultiSelect picker(*rig.config, rig.resources);
        picker.show();
        QCOMPARE(picker.ShownColours(), rig.config->multiSelectLight);
        QCOMPARE(picker.windowTitle(), QStringLiteral("Set Multi Key"));
        ClickKey(picker, 12);
        ClickKey(picker, 40);
        // Key 12 is clicked twice and ends unchosen, key 40 once and stays chosen. The flags live
        // in the model's multiSelection, indexed by key number.
        ClickKey(picker, 12);
        QCOMPARE(int(rig.config->multiSelection[12]), 0);
        QCOMPARE(int(rig.config->multiSelection[40]), 1);
        // Chosen keys show the selected picture, others nothing under the mouse.
        const QImage frame = picker.RenderFrame();
        const layout::Rect& chosen = KeyInfoOf(40).backlight;
        const layout::Rect& other = KeyInfoOf(12).backlight;
        // Chosen keys show the pressed picture, which Rig filled with kSelected.
        QVERIFY(SameRgb(frame.pixel(chosen.left + 5, chosen.top + 5), kSelected));
        QVERIFY(SameRgb(frame.pixel(other.left + 5, other.top + 5), kBackground));
        test_support::MoveMouse(&picker, CentreOf(picker, KeyItemId(12)));
        // Hovering an unchosen key changes nothing.
        QVERIFY(SameRgb(picker.RenderFrame().pixel(other.left + 5, other.top + 5), kBackground));
        QVERIFY(picker.isVisible());
    }

    // Set Color with no key chosen: the picker starts on black, the confirmed colour is stored,
    // and the window closes with OK.
    void setColorWithNothingChosenClosesWithOk() {
        Rig rig;
        CTarnDialogBkLightMultiSelect picker(*rig.config, rig.resources);
        picker.show();
        rig.prompts.colours.push_back(QColor(10, 20, 30));
        ClickItem(picker, multi_key::kSetColour);
        QCOMPARE(picker.result(), CTarnDialogBkLightMultiSelect::kResultOk);
        QVERIFY(!picker.isVisible());
        // Stored as the three components of the picked colour.
        QCOMPARE(rig.config->multiSelectColour, (std::array<int, 3>{10, 20, 30}));
        QCOMPARE(rig.prompts.colourStarts, std::vector<QColor>{QColor(0, 0, 0)});
    }

    void cancelledPickerKeepsTheWindowAndTheChoice() {
        Rig rig;
        rig.config->multiSelectColour = {1, 1, 1};
        CTarnDialogBkLightMultiSelect picker(*rig.config, rig.resources);
        picker.show();
        ClickKey(picker, 20);
        ClickItem(picker, multi_key::kSetColour);  // no colour scripted: the picker is closed
        QVERIFY(picker.isVisible());
        QCOMPARE(int(rig.config->multiSelection[20]), 1);
        // The stored colour stays as it was.
        QCOMPARE(rig.config->multiSelectColour, (std::array<int, 3>{1, 1, 1}));
        ClickItem(picker, multi_key::kClose);
        QCOMPARE(picker.result(), CTarnDialogBkLightMultiSelect::kResultCancel);
        // Closing cancels the window but leaves the flag set in the model.
        QCOMPARE(int(rig.config->multiSelection[20]), 1);
    }
};

// Both test classes run in one process under the single QApplication the widgets need. The
// statuses are ORed, so the exit status is non-zero when either run failed, and each test object
// is destroyed before the next runs.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
    {
        BacklightTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        MultiKeyTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "BacklightTest.moc"
