/*
 * Tests the key editor outside recording: the page and the chosen item it opens on for each mode
 * and code, what Restore Default, Clear, the radios, double clicks, tooltips and the virtual
 * keyboard do, what OK writes to the model, and that every way of cancelling writes nothing. The
 * helpers read the code items that show chosen, take a byte snapshot of the model, and find layout
 * items by id. Each snapshot is the saved profile plus the mode and code arrays and the modified
 * flag. Each test builds its own Rig, opens the editor on one key and layer and drives it with
 * item clicks through hit testing.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>
#include <vector>

#include "KeyMapRig.h"
#include "MouseScript.h"
#include "ScriptedDialogs.h"
#include "keymap/SkinScrollBar.h"
#include "virtualkeyboard/TarnDialogVirtual.h"

using namespace jq5m;
using namespace keymap_test;
using test_support::ClickAt;
using test_support::DoubleClickAt;
using test_support::Play;
using Names = QStringList;

namespace key_map = layout::key_map;

namespace {

// The code item ids of a page that show chosen.
QList<int> ChosenOn(const Editor& editor, int page) {
    QList<int> chosen;
    for (const SkinItem& item : editor.Items()) {
        // Counts only non-text items on the asked page whose code is 0 or more, which leaves out
        // captions and items that carry no code.
        if (!item.isText && item.active && layout::KeyMapPageOf(item.id) == page && item.code >= 0)
            chosen << item.id;
    }
    return chosen;
}

// The single key's name as the next paint draws it.
QString ShownKeyName(Editor& editor, const std::string& language) {
    // Renders a frame first so the caption's label follows the latest choice, not the one from the
    // last paint.
    editor.RenderFrame();
    return ItemOf(editor, key_map::kSingleKeyName, true).Label(language);
}

// Everything of the model a profile holds, plus what the editor may touch besides.
QByteArray Snapshot(const CKeyboardConfig& config) {
    // The temporary folder and its file are removed when the function returns; only the bytes read
    // back remain.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("snapshot.pro"));
    if (!config.SaveProfile(file.toStdU16String())) qFatal("cannot save a snapshot");
    QFile saved(file);
    if (!saved.open(QIODevice::ReadOnly)) qFatal("cannot read a snapshot");
    QByteArray bytes = saved.readAll();
    // Appends an array's elements as raw bytes, length times element size, so any changed mode or
    // code changes the snapshot.
    const auto add = [&](const auto& array) {
        bytes.append(reinterpret_cast<const char*>(array.data()),
                     static_cast<qsizetype>(array.size() * sizeof(array[0])));
    };
    add(config.mode);
    add(config.code);
    // The modified flag is added as its decimal text.
    bytes += QByteArray::number(config.modified);
    return bytes;
}

// Returns the first non-text layout item with this id, or nullptr when there is none.
const layout::Item* LayoutItem(int id) {
    for (const layout::Item& item : layout::kKeyMapItems)
        if (item.id == id && !item.isText) return &item;
    return nullptr;
}

}  // namespace

class KeyMapSettingsTest : public QObject {
    Q_OBJECT
  private slots:
    // Modes 0 to 2 open on page 1, with single-key mode only off for 2; mode 3 opens on page 2,
    // mode 4 on page 3, and modes 5 to 8 on pages 4 to 7. The unknown mode 12 falls back to page 1
    // in single-key mode and shows no key name, even with a valid code.
    void opensOnTheModesPage_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<Names>("content");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("singleKeyMode");
        QTest::addColumn<QString>("keyName");    // page 1's single key
        QTest::addColumn<QList<int>>("chosen");  // code items shown chosen on the page
        QTest::addColumn<int>("selection");      // the page's selection (code pages)
        QTest::newRow("0: nothing")
            << 0 << 5 << Names{} << 1 << true << "-- --" << QList<int>{} << -1;
        QTest::newRow("1: single key")
            << 1 << kB << Names{} << 1 << true << "B" << QList<int>{} << -1;
        // Codes past the end of the name table and negative codes both show the empty name instead
        // of indexing out of range.
        QTest::newRow("1: a code past the name table")
            << 1 << 5000 << Names{} << 1 << true << "-- --" << QList<int>{} << -1;
        QTest::newRow("1: a negative code")
            << 1 << -7 << Names{} << 1 << true << "-- --" << QList<int>{} << -1;
        QTest::newRow("2: combination")
            << 2 << 0 << Names{"A", "S"} << 1 << false << "-- --" << QList<int>{} << -1;
        QTest::newRow("3: macro") << 3 << 0 << Names{"A Down", "<30 ms>", "A UP"} << 2 << false
                                  << "-- --" << QList<int>{} << -1;
        QTest::newRow("4: emulation")
            << 4 << 0 << Names{"A", "B"} << 3 << false << "-- --" << QList<int>{} << -1;
        QTest::newRow("5: multimedia") << 5 << 112 << Names{} << 4 << true << "-- --"
                                       << QList<int>{key_map::CodeItemId(4, 8)} << 112;
        QTest::newRow("6: mouse") << 6 << 199 << Names{} << 5 << true << "-- --"
                                  << QList<int>{key_map::CodeItemId(5, 11)} << 199;
        QTest::newRow("7: function") << 7 << 166 << Names{} << 6 << true << "-- --"
                                     << QList<int>{key_map::CodeItemId(6, 16)} << 166;
        // A code with no icon still becomes the page's selection, although no item shows chosen.
        QTest::newRow("7: a code without an icon")
            << 7 << 178 << Names{} << 6 << true << "-- --" << QList<int>{} << 178;
        QTest::newRow("8: power") << 8 << 76 << Names{} << 7 << true << "-- --"
                                  << QList<int>{key_map::kSleep} << 76;
        QTest::newRow("an unknown mode")
            << 12 << kB << Names{} << 1 << true << "-- --" << QList<int>{} << -1;
    }
    void opensOnTheModesPage() {
        QFETCH(int, mode);
        QFETCH(int, code);
        QFETCH(Names, content);
        QFETCH(int, page);
        QFETCH(bool, singleKeyMode);
        QFETCH(QString, keyName);
        QFETCH(QList<int>, chosen);
        QFETCH(int, selection);
        Rig rig;
        std::vector<std::u16string> items;
        for (const QString& item : content) items.push_back(item.toStdU16String());
        rig.Assign(7, 1, static_cast<KeyMode>(mode), code, ListOf(items));
        Editor& editor = rig.Open(7, 1);

        QCOMPARE(editor.Page(), page);
        const layout::PictureIds pictures = layout::KeyMapLayoutFor(page, 1).pictures;
        // The shown background must be the picture the rig stored for this page of model 1.
        QCOMPARE(editor.Pictures().background, rig.resources.Picture(pictures.background));
        QCOMPARE(ItemOf(editor, key_map::kSingleKeyRadio).active, singleKeyMode);
        QCOMPARE(ItemOf(editor, key_map::kSingleKeyCaption, true).active, singleKeyMode);
        QCOMPARE(ItemOf(editor, key_map::kComboRadio).active, !singleKeyMode);
        QCOMPARE(ItemOf(editor, key_map::kComboCaption, true).active, !singleKeyMode);
        QCOMPARE(ShownKeyName(editor, "en-US"), keyName);
        QCOMPARE(ChosenOn(editor, page), chosen);
        // The selection is only checked on code pages, and the default list only on list pages
        // when the key has content.
        if (KeyMapChoice::IsCodePage(page)) QCOMPARE(editor.Choice().Selection(page), selection);
        if (KeyMapChoice::IsListPage(page) && !content.isEmpty()) {
            // The key's content joins the page's list as a highlighted entry named "default".
            const CRecordList& working = editor.Choice().WorkingList(page);
            QCOMPARE(working.items, std::vector<std::u16string>{u"default"});
            QCOMPARE(working.CursorPos, 0);
            // The record list holds the key's own items unchanged, in order.
            QCOMPARE(editor.Choice().RecordList(page).items, items);
        }
        if (mode == int(KeyMode::Combo)) {
            // The combination box joins the items with " + ".
            QCOMPARE(editor.ComboBox()->toPlainText(), QStringLiteral("A + S"));
        }
    }

    // The key's combination equals the second named entry, so opening highlights "all" and adds no
    // "default" entry; the list stays at three.
    void openingSelectsAMatchingListEntry() {
        Rig rig;
        rig.config.predefinedCombos.Append(u"copy");
        rig.config.predefinedCombos.children.back() = ListOf({u"LCTRL", u"C"});
        rig.config.predefinedCombos.Append(u"all");
        rig.config.predefinedCombos.children.back() = ListOf({u"LCTRL", u"A"});
        rig.config.predefinedCombos.Append(u"paste");
        rig.config.predefinedCombos.children.back() = ListOf({u"LCTRL", u"V"});
        rig.Assign(3, 0, KeyMode::Combo, 0, ListOf({u"LCTRL", u"A"}));
        Editor& editor = rig.Open(3, 0);
        const CRecordList& working = editor.Choice().WorkingList(1);
        QCOMPARE(working.Count(), 3);
        QCOMPARE(working.SizeOfView, 6);
        QCOMPARE(working.GetItem(working.CursorPos), std::u16string(u"all"));
        editor.RenderFrame();  // fills the box as a paint would
        QCOMPARE(editor.ComboBox()->toPlainText(), QStringLiteral("LCTRL + A"));
        // The list scroll bar covers the three entries in six rows and stands at the
        // highlighted one, so its arrows step from there.
        const ScrollInfo bar = editor.ListScrollBar()->Info();
        // The maximum is count plus page minus one, 3 + 6 - 1 = 8, and the position is the
        // cursor's index, 1 for "all", not the top of the list.
        QCOMPARE(bar.maximum, 3 + 6 - 1);
        QCOMPARE(bar.page, 6);
        QCOMPARE(bar.position, 1);
    }

    void restoreDefaultShowsTheDefaultOnItsPage_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<QString>("keyName");
        // Key 2 is F1 with Mute on its FN layers, key 67 "(00)" (203), key 33 "Uint Pixel".
        QTest::newRow("multimedia")
            << 1 << 2 << 1 << 4 << QList<int>{key_map::CodeItemId(4, 8)} << "-- --";
        // Default code 203 is shown as a key name on page 1, not as an icon on a code page.
        QTest::newRow("203 is a key") << 1 << 67 << 1 << 1 << QList<int>{} << "(00)";
        QTest::newRow("a key") << 1 << 2 << 0 << 1 << QList<int>{} << "F1";
        QTest::newRow("a function code on the mouse page")
            << 1 << 33 << 2 << 5 << QList<int>{key_map::CodeItemId(5, 13)} << "-- --";
        // A function default with no icon still moves the editor to page 6, with nothing shown
        // chosen.
        QTest::newRow("a function without an icon") << 1 << 80 << 1 << 6 << QList<int>{} << "-- --";
        QTest::newRow("no default") << 1 << 21 << 1 << 1 << QList<int>{} << "-- --";
        // Model 2 lacks this key's backlight default, so it shows as no default: page 1 with the
        // empty name.
        QTest::newRow("model 2 lacks the backlight effect")
            << 2 << 15 << 1 << 1 << QList<int>{} << "-- --";
        QTest::newRow("model 2 keeps Win Lock")
            << 2 << 75 << 2 << 6 << QList<int>{key_map::CodeItemId(6, 11)} << "-- --";
    }
    void restoreDefaultShowsTheDefaultOnItsPage() {
        QFETCH(int, model);
        QFETCH(int, key);
        QFETCH(int, layer);
        QFETCH(int, page);
        QFETCH(QList<int>, chosen);
        QFETCH(QString, keyName);
        Rig rig(model);
        // Something else assigned, so the default has to replace it.
        rig.Assign(key, layer, KeyMode::Power, 77);
        // The snapshot is taken before the editor opens, so any write by Restore Default or by the
        // clicks would show as a difference.
        const QByteArray before = Snapshot(rig.config);
        Editor& editor = rig.Open(key, layer);
        // Power mode opens on page 7, so reaching any other page is Restore Default's doing.
        QCOMPARE(editor.Page(), 7);
        Click(editor, key_map::kRestoreDefault);
        QCOMPARE(editor.Page(), page);
        QCOMPARE(ChosenOn(editor, page), chosen);
        QCOMPARE(ShownKeyName(editor, "en-US"), keyName);
        if (page == 1) QVERIFY(ItemOf(editor, key_map::kSingleKeyRadio).active);
        // Only OK writes.
        QCOMPARE(Snapshot(rig.config), before);
    }

    // Each row is a default code that the rows treat as having no page; Restore Default must then
    // keep the page shown and all choices.
    void restoreDefaultWithoutAPageChangesNothing_data() {
        QTest::addColumn<int>("defaultCode");
        QTest::newRow("199") << 199;
        QTest::newRow("202") << 202;
        QTest::newRow("205") << 205;
        QTest::newRow("255") << 255;
    }
    void restoreDefaultWithoutAPageChangesNothing() {
        QFETCH(int, defaultCode);
        Rig rig;
        // A copy of model 1's default table with this entry replaced, handed to the editor after
        // it opens, so Restore Default reads it.
        DefaultCodeTable defaults = DefaultCodesOf(1);
        defaults[std::size_t(EntryOf(9, 2))] = std::uint8_t(defaultCode);
        rig.Assign(9, 2, KeyMode::Multimedia, 111);
        Editor& editor = rig.Open(9, 2);
        editor.UseDefaultCodes(defaults);
        // Page 1's state must survive too.
        ClickAll(editor, {key_map::TabId(1), key_map::kSingleKeyRadio, key_map::TabId(5)});
        // Clicking the single-key radio while it is already chosen switches to combination mode,
        // and that must survive Restore Default. Page 5's item 3 is then picked.
        Click(editor, key_map::CodeItemId(5, 3));
        Click(editor, key_map::kRestoreDefault);
        QCOMPARE(editor.Page(), 5);
        // Page 5 keeps its pick, 127, and page 4 keeps the opening code, 111. OK writes the page
        // shown, so the key becomes Mouse with 127.
        QCOMPARE(editor.Choice().Selection(5), 127);
        QCOMPARE(editor.Choice().Selection(4), 111);
        QVERIFY(!editor.Choice().singleKeyMode);
        Click(editor, key_map::kOk);
        QCOMPARE(rig.Mode(9, 2), int(KeyMode::Mouse));
        QCOMPARE(rig.Code(9, 2), 127);
    }

    // Left FN is page 6 item 16 with code 166 and right FN item 17 with code 156, each chosen from
    // every layer in turn.
    void fnMakesAllThreeLayersFn_data() {
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("code");
        for (int layer = 0; layer < kLayerCount; ++layer) {
            QTest::addRow("left FN on layer %d", layer)
                << layer << key_map::CodeItemId(6, 16) << 166;
            QTest::addRow("right FN on layer %d", layer)
                << layer << key_map::CodeItemId(6, 17) << 156;
        }
    }
    void fnMakesAllThreeLayersFn() {
        QFETCH(int, layer);
        QFETCH(int, icon);
        QFETCH(int, code);
        Rig rig;
        rig.Assign(40, 0, KeyMode::Macro, 0, ListOf({u"A Down", u"A UP"}));
        // A neighbouring entry is recorded to show that the write is limited to key 40.
        const int neighbourMode = rig.Mode(41, 1);
        const int neighbourCode = rig.Code(41, 1);
        Editor& editor = rig.Open(40, layer);
        ClickAll(editor, {key_map::TabId(6), icon, key_map::kOk});
        QCOMPARE(editor.result(), Editor::kResultOk);
        // Choosing FN on any one layer writes Function and that FN code to every layer of the key,
        // replacing the macro on layer 0.
        for (int l = 0; l < kLayerCount; ++l) {
            QCOMPARE(rig.Mode(40, l), int(KeyMode::Function));
            QCOMPARE(rig.Code(40, l), code);
        }
        QCOMPARE(rig.Mode(41, 1), neighbourMode);
        QCOMPARE(rig.Code(41, 1), neighbourCode);
    }

    void otherFunctionsStayOnTheirLayer() {
        Rig rig;
        rig.Assign(40, 0, KeyMode::Single, kA);
        rig.Assign(40, 2, KeyMode::Single, kS);
        Editor& editor = rig.Open(40, 1);
        // Page 6 item 11 has code 153 and is not an FN key, so only the layer the editor opened on
        // changes.
        ClickAll(editor, {key_map::TabId(6), key_map::CodeItemId(6, 11), key_map::kOk});
        QCOMPARE(rig.Mode(40, 1), int(KeyMode::Function));
        QCOMPARE(rig.Code(40, 1), 153);
        QCOMPARE(rig.Code(40, 0), kA);
        QCOMPARE(rig.Code(40, 2), kS);
    }

    void okWithNothingChosenLeavesTheKeyUnassigned_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("clicks");  // after the tab
        // Pages 4 to 7 opened with nothing picked on them; the key's macro mode is not what OK
        // writes.
        for (int page = 4; page <= 7; ++page)
            QTest::addRow("page %d", page) << page << QList<int>{};
        // Clicking the same icon twice takes the choice back, leaving page 4 empty.
        QTest::newRow("a choice taken back")
            << 4 << QList<int>{key_map::CodeItemId(4, 2), key_map::CodeItemId(4, 2)};
        QTest::newRow("cleared on page 1") << 1 << QList<int>{key_map::kClear};
    }
    void okWithNothingChosenLeavesTheKeyUnassigned() {
        QFETCH(int, page);
        QFETCH(QList<int>, clicks);
        Rig rig;
        const CRecordList macro = ListOf({u"A Down", u"<10 ms>", u"A UP"});
        rig.config.predefinedMacros.Append(u"mine");
        rig.config.predefinedMacros.children.back() = macro;
        rig.Assign(12, 0, KeyMode::Macro, 9, macro);
        Editor& editor = rig.Open(12, 0);
        Click(editor, key_map::TabId(page));
        ClickAll(editor, clicks);
        Click(editor, key_map::kOk);
        QCOMPARE(editor.result(), Editor::kResultOk);
        // OK on a page with no choice writes only the NotSet mode. The old code 9, the content and
        // the one named macro are kept.
        QCOMPARE(rig.Mode(12, 0), int(KeyMode::NotSet));
        // Code, content and the named lists stay as they were.
        QCOMPARE(rig.Code(12, 0), 9);
        QCOMPARE(rig.config.content[std::size_t(EntryOf(12, 0))].items, macro.items);
        QCOMPARE(rig.config.predefinedMacros.Count(), 1);
        QCOMPARE(rig.config.predefinedMacros.children[0].items, macro.items);
    }

    void clickingTheChosenItemAgainClearsIt() {
        Rig rig;
        Editor& editor = rig.Open(5, 0);
        // A second icon replaces the first: at most one icon per page shows chosen, and the
        // selection follows it.
        ClickAll(editor, {key_map::TabId(4), key_map::CodeItemId(4, 2), key_map::CodeItemId(4, 8)});
        QCOMPARE(ChosenOn(editor, 4), QList<int>{key_map::CodeItemId(4, 8)});
        QCOMPARE(editor.Choice().Selection(4), 112);
        Click(editor, key_map::CodeItemId(4, 8));
        QCOMPARE(ChosenOn(editor, 4), QList<int>{});
        // -1 is the empty selection.
        QCOMPARE(editor.Choice().Selection(4), -1);
    }

    void anUnknownCodeSurvivesOk() {
        Rig rig;
        // Code 178 has no icon on page 6, so the editor opens there with nothing chosen, and OK
        // must still keep mode and code.
        rig.Assign(80, 1, KeyMode::Function, 178);
        Editor& editor = rig.Open(80, 1);
        QCOMPARE(ChosenOn(editor, 6), QList<int>{});
        Click(editor, key_map::kOk);
        QCOMPARE(rig.Mode(80, 1), int(KeyMode::Function));
        QCOMPARE(rig.Code(80, 1), 178);
    }

    void everyCodeItemGivesItsCodeAndMode_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("mode");
        // One row per non-text item on a code page. The expected mode counts up from Multimedia
        // with the page: page 4 gives Multimedia and page 6 gives Multimedia + 2.
        for (const layout::Item& item : layout::kKeyMapItems) {
            const int page = layout::KeyMapPageOf(item.id);
            if (item.isText || !KeyMapChoice::IsCodePage(page)) continue;
            QTest::addRow("%d", item.id)
                << item.id << item.code << int(KeyMode::Multimedia) + page - 4;
        }
    }
    void everyCodeItemGivesItsCodeAndMode() {
        QFETCH(int, id);
        QFETCH(int, code);
        QFETCH(int, mode);
        // Every code item's code is positive.
        QVERIFY(code > 0);
        Rig rig;
        Editor& editor = rig.Open(20, 0);
        ClickAll(editor, {key_map::TabId(layout::KeyMapPageOf(id)), id});
        QCOMPARE(ChosenOn(editor, editor.Page()), QList<int>{id});
        Click(editor, key_map::kOk);
        QCOMPARE(rig.Mode(20, 0), mode);
        QCOMPARE(rig.Code(20, 0), code);
    }

    // The codes the keyboard knows these by, whatever order the icons stand in.
    void codeItemsCarryTheKeyboardsCodes_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("code");
        QTest::newRow("Bluetooth device4") << key_map::CodeItemId(6, 0) << 180;
        QTest::newRow("Bluetooth device5") << key_map::CodeItemId(6, 10) << 181;
        QTest::newRow("Demo Stop") << key_map::CodeItemId(6, 32) << 140;
        QTest::newRow("Left Double Click") << key_map::CodeItemId(5, 11) << 199;
        QTest::newRow("Uint Time") << key_map::CodeItemId(5, 12) << 158;
        QTest::newRow("Play/Pause") << key_map::CodeItemId(4, 2) << 111;
        QTest::newRow("Wake") << int(key_map::kWakeUp) << 75;
    }
    void codeItemsCarryTheKeyboardsCodes() {
        QFETCH(int, id);
        QFETCH(int, code);
        // LayoutItem gives nullptr for an id with no non-text item, so this check comes before the
        // dereference.
        QVERIFY(LayoutItem(id) != nullptr);
        QCOMPARE(LayoutItem(id)->code, code);
    }

    // Each row pairs a function icon with a model that has it or lacks it.
    void missingFunctionsNeitherHoverNorPress_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("missing");
        QTest::newRow("model 1 backlight") << 1 << key_map::CodeItemId(6, 21) << false;
        QTest::newRow("model 2 backlight") << 2 << key_map::CodeItemId(6, 21) << true;
        QTest::newRow("model 2 Bluetooth") << 2 << key_map::CodeItemId(6, 1) << false;
        QTest::newRow("model 3 Bluetooth") << 3 << key_map::CodeItemId(6, 1) << true;
        QTest::newRow("model 3 game mode") << 3 << key_map::CodeItemId(6, 7) << true;
        QTest::newRow("model 3 Win Lock") << 3 << key_map::CodeItemId(6, 11) << false;
    }
    void missingFunctionsNeitherHoverNorPress() {
        QFETCH(int, model);
        QFETCH(int, icon);
        QFETCH(bool, missing);
        Rig rig(model);
        Editor& editor = rig.Open(20, 0);
        Click(editor, key_map::TabId(6));
        const int background = layout::KeyMapLayoutFor(6, model).pictures.background;
        // Hovering over a present icon draws the hover colour there; over a missing one, the
        // page's own grey.
        const QPoint at = CentreOf(editor, icon);
        test_support::MoveMouse(&editor, at);
        QCOMPARE(editor.RenderFrame().pixelColor(at),
                 missing ? BackgroundColour(background) : kHoverColour);
        // A click on a missing icon chooses nothing.
        Click(editor, icon);
        QCOMPARE(ChosenOn(editor, 6), missing ? QList<int>{} : QList<int>{icon});
        // With the mouse moved away, the chosen icon shows the pressed colour, and a missing icon
        // still shows the background.
        test_support::MoveMouse(&editor, QPoint(2, 2));
        QCOMPARE(editor.RenderFrame().pixelColor(at),
                 missing ? BackgroundColour(background) : kPressedColour);
        Click(editor, key_map::kOk);
        // OK writes Function only when the icon could be chosen; otherwise the key stays NotSet.
        QCOMPARE(rig.Mode(20, 0), missing ? int(KeyMode::NotSet) : int(KeyMode::Function));
    }

    // A key the model lacks a function for keeps it through OK, as any code without an icon.
    void aMissingFunctionAssignedAlreadySurvivesOk() {
        Rig rig(2);
        // Model 2 with function code 136 on key 15, layer 1: the editor opens on page 6 with no
        // icon chosen.
        rig.Assign(15, 1, KeyMode::Function, 136);
        Editor& editor = rig.Open(15, 1);
        QCOMPARE(editor.Page(), 6);
        QCOMPARE(ChosenOn(editor, 6), QList<int>{});
        Click(editor, key_map::kOk);
        QCOMPARE(rig.Code(15, 1), 136);
        QCOMPARE(rig.Mode(15, 1), int(KeyMode::Function));
    }

    void itemsLiveOnlyOnTheirPage() {
        Rig rig;
        Editor& editor = rig.Open(20, 0);
        // Play/Pause's place on page 1 is bare background: a press there drags the window.
        const QPoint play = CentreOf(editor, key_map::CodeItemId(4, 2));
        QCOMPARE(editor.HitTest(play), HitArea::Caption);
        Play(&editor, ClickAt(play));
        // The press on page 1 reached no item, so page 4's selection stays empty.
        QCOMPARE(editor.Choice().Selection(4), -1);
        // Page 1's Clear button is on every page, its single key radio only on page 1.
        Click(editor, key_map::TabId(4));
        // The radio's place on page 4 is clicked, but single-key mode stays on because the radio
        // is not on this page.
        const QPoint radio = CentreOf(editor, key_map::kSingleKeyRadio);
        Play(&editor, ClickAt(radio));
        QVERIFY(editor.Choice().singleKeyMode);
        // Clear's place counts as client area on page 4 as well, not caption.
        QCOMPARE(editor.HitTest(CentreOf(editor, key_map::kClear)), HitArea::Client);
    }

    void cancellingWritesNothing_data() {
        QTest::addColumn<int>("way");  // item id, or 0 for Escape, -1 for the window's close
        QTest::newRow("Cancel") << int(key_map::kCancel);
        QTest::newRow("close button") << int(key_map::kClose);
        QTest::newRow("Escape") << 0;
        QTest::newRow("window closed") << -1;
    }
    void cancellingWritesNothing() {
        QFETCH(int, way);
        Rig rig;
        rig.config.predefinedCombos.Append(u"copy");
        rig.config.predefinedCombos.children.back() = ListOf({u"LCTRL", u"C"});
        rig.Assign(30, 2, KeyMode::Combo, 0, ListOf({u"LALT", u"F4"}));
        const QByteArray before = Snapshot(rig.config);
        Editor& editor = rig.Open(30, 2);
        // Changes on three pages, all of which every way of cancelling must drop.
        ClickAll(editor, {key_map::kRestoreDefault, key_map::TabId(4), key_map::CodeItemId(4, 5),
                          key_map::TabId(7), key_map::kPower});
        if (way == 0) {
            QTest::keyClick(&editor, Qt::Key_Escape);
        } else if (way < 0) {
            editor.close();
        } else {
            Click(editor, way);
        }
        QCOMPARE(editor.result(), Editor::kResultCancel);
        // Every way ends as Cancel and hides the editor, and the model's snapshot is unchanged.
        QVERIFY(!editor.isVisible());
        QCOMPARE(Snapshot(rig.config), before);
    }

    // The second click of a double click must not act again: an icon is picked once, a chosen icon
    // is cleared once, and the combination radio switches once.
    void doubleClickActsOnce_data() {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("selection");
        QTest::addColumn<bool>("singleKeyMode");
        QTest::newRow("icon") << QList<int>{key_map::TabId(4)} << key_map::CodeItemId(4, 7) << 4
                              << 113 << true;
        QTest::newRow("chosen icon") << QList<int>{key_map::TabId(4), key_map::CodeItemId(4, 7)}
                                     << key_map::CodeItemId(4, 7) << 4 << -1 << true;
        QTest::newRow("radio") << QList<int>{} << int(key_map::kComboRadio) << 1 << -1 << false;
    }
    void doubleClickActsOnce() {
        QFETCH(QList<int>, before);
        QFETCH(int, target);
        QFETCH(int, page);
        QFETCH(int, selection);
        QFETCH(bool, singleKeyMode);
        Rig rig;
        Editor& editor = rig.Open(20, 0);
        ClickAll(editor, before);
        Play(&editor, DoubleClickAt(CentreOf(editor, target)));
        QCOMPARE(editor.Page(), page);
        if (KeyMapChoice::IsCodePage(page)) QCOMPARE(editor.Choice().Selection(page), selection);
        QCOMPARE(editor.Choice().singleKeyMode, singleKeyMode);
        QVERIFY(editor.isVisible());
    }

    void doubleClickOnOkWritesOnce() {
        Rig rig;
        Editor& editor = rig.Open(20, 0);
        ClickAll(editor, {key_map::TabId(5), key_map::CodeItemId(5, 4)});
        int finished = 0;
        // Counts finished signals, so a double click on OK must close the editor, and write the
        // key, only once.
        QObject::connect(&editor, &QDialog::finished, [&] { ++finished; });
        Play(&editor, DoubleClickAt(CentreOf(editor, key_map::kOk)));
        QCOMPARE(finished, 1);
        QCOMPARE(editor.result(), Editor::kResultOk);
        // The code of page 5's item 4, written once.
        QCOMPARE(rig.Code(20, 0), 128);
    }

    // Every radio click switches the mode, even on the radio already chosen; two clicks on the
    // combination radio return to single key; Clear on page 3 returns to page 1 in single-key
    // mode.
    void radiosSwitchSingleKeyAndCombination_data() {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<bool>("singleKeyMode");
        QTest::newRow("combination") << QList<int>{key_map::kComboRadio} << false;
        QTest::newRow("single again")
            << QList<int>{key_map::kComboRadio, key_map::kSingleKeyRadio} << true;
        QTest::newRow("the chosen radio switches too")
            << QList<int>{key_map::kSingleKeyRadio} << false;
        QTest::newRow("twice the same")
            << QList<int>{key_map::kComboRadio, key_map::kComboRadio} << true;
        QTest::newRow("Clear") << QList<int>{key_map::kComboRadio, key_map::TabId(3),
                                             key_map::kClear}
                               << true;
    }
    void radiosSwitchSingleKeyAndCombination() {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, singleKeyMode);
        Rig rig;
        Editor& editor = rig.Open(20, 0);
        ClickAll(editor, clicks);
        QCOMPARE(editor.Page(), 1);
        QCOMPARE(editor.Choice().singleKeyMode, singleKeyMode);
        QCOMPARE(ItemOf(editor, key_map::kSingleKeyRadio).active, singleKeyMode);
        QCOMPARE(ItemOf(editor, key_map::kSingleKeyCaption, true).active, singleKeyMode);
        QCOMPARE(ItemOf(editor, key_map::kComboRadio).active, !singleKeyMode);
        QCOMPARE(ItemOf(editor, key_map::kComboCaption, true).active, !singleKeyMode);
    }

    void clearKeepsTheOtherPagesChoices() {
        Rig rig;
        rig.Assign(20, 0, KeyMode::Single, kB);
        Editor& editor = rig.Open(20, 0);
        // Clear shows page 1 with no single key, yet keeps page 5's pick, 130.
        ClickAll(editor, {key_map::TabId(5), key_map::CodeItemId(5, 6), key_map::kClear});
        QCOMPARE(editor.Page(), 1);
        QCOMPARE(ShownKeyName(editor, "en-US"), QStringLiteral("-- --"));
        QCOMPARE(editor.Choice().Selection(5), 130);
        Click(editor, key_map::kOk);
        // OK on page 1 with no single key writes NotSet and keeps the old code, not page 5's pick.
        QCOMPARE(rig.Mode(20, 0), int(KeyMode::NotSet));
        QCOMPARE(rig.Code(20, 0), kB);
    }

    // shownPicked -1 means the virtual keyboard opened with nothing picked. Clicking the key that
    // is already picked takes it back, so OK then writes mode 0 and keeps the old code.
    void virtualKeyboardPicksTheSingleKey_data() {
        QTest::addColumn<int>("opening");  // the key's single key, 0 for none
        QTest::addColumn<int>("pick");     // key clicked on the virtual keyboard, 0 for none
        QTest::addColumn<bool>("pressOk");
        QTest::addColumn<int>("shownPicked");  // what the virtual keyboard opened with
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::newRow("another key") << kY << kB << true << kY << "B" << 1 << kB;
        QTest::newRow("cancelled") << kY << kB << false << kY << "Y" << 1 << kY;
        QTest::newRow("from nothing") << 0 << kB << true << -1 << "B" << 1 << kB;
        QTest::newRow("unpicked") << kY << kY << true << kY << "-- --" << 0 << kY;
    }
    void virtualKeyboardPicksTheSingleKey() {
        QFETCH(int, opening);
        QFETCH(int, pick);
        QFETCH(bool, pressOk);
        QFETCH(int, shownPicked);
        QFETCH(QString, keyName);
        QFETCH(int, mode);
        QFETCH(int, code);
        Rig rig;
        rig.Assign(20, 0, opening != 0 ? KeyMode::Single : KeyMode::NotSet, opening);
        Editor& editor = rig.Open(20, 0);
        test_support::ScriptedDialogs runner;
        int openedWith = 0;
        // Runs for the next dialog shown: checks the pick mode, notes what the model holds as
        // picked, then clicks a key and OK or Cancel.
        runner.scripts.push_back([&](QDialog& shown) {
            auto& keyboard = dynamic_cast<TarnDialogVirtual&>(shown);
            QCOMPARE(keyboard.PickMode(), TarnDialogVirtual::Mode::Single);
            // pickedSingle is read while the keyboard is open, so it shows what the editor handed
            // over before the pick.
            openedWith = rig.config.pickedSingle;
            Click(keyboard, layout::VirtualKeyId(pick));
            Click(keyboard,
                  pressOk ? layout::virtual_keyboard::kOk : layout::virtual_keyboard::kCancel);
        });
        Click(editor, key_map::kVirtualKeyboardSingleKey);
        QCOMPARE(runner.opened.size(), std::size_t(1));
        QCOMPARE(openedWith, shownPicked);
        QCOMPARE(ShownKeyName(editor, "en-US"), keyName);
        Click(editor, key_map::kOk);
        QCOMPARE(rig.Mode(20, 0), mode);
        QCOMPARE(rig.Code(20, 0), code);
    }

    void virtualKeyboardsNeedTheirMode() {
        Rig rig;
        Editor& editor = rig.Open(20, 0);
        test_support::ScriptedDialogs runner;
        // Each click breaks its own condition, so no dialog opens: the combination button in
        // single-key mode, the single-key button in combination mode, and the combination button
        // with no entry in the list.
        Click(editor, key_map::kVirtualKeyboardCombo);  // single key mode
        Click(editor, key_map::kComboRadio);
        Click(editor, key_map::kVirtualKeyboardSingleKey);
        Click(editor, key_map::kVirtualKeyboardCombo);  // no combination in the list
        QVERIFY(runner.opened.empty());
    }

    void virtualKeyboardReplacesTheCombination() {
        Rig rig;
        rig.Assign(20, 0, KeyMode::Combo, 0, ListOf({u"LALT", u"F4"}));
        Editor& editor = rig.Open(20, 0);
        test_support::ScriptedDialogs runner;
        runner.scripts.push_back([&](QDialog& shown) {
            auto& keyboard = dynamic_cast<TarnDialogVirtual&>(shown);
            QCOMPARE(keyboard.PickMode(), TarnDialogVirtual::Mode::Combination);
            ClickAll(keyboard, {layout::VirtualKeyId(kCtrl), layout::VirtualKeyId(kAlt),
                                layout::VirtualKeyId(kA), layout::virtual_keyboard::kOk});
        });
        Click(editor, key_map::kVirtualKeyboardCombo);
        // Rendered so the combination box shows the new combination.
        editor.RenderFrame();
        QCOMPARE(editor.ComboBox()->toPlainText(), QStringLiteral("LCTRL + LALT + A"));
        Click(editor, key_map::kOk);
        QCOMPARE(rig.Mode(20, 0), int(KeyMode::Combo));
        // The three picked keys replace the old LALT and F4 in the key's content.
        QCOMPARE(rig.config.content[std::size_t(EntryOf(20, 0))].items,
                 (std::vector<std::u16string>{u"LCTRL", u"LALT", u"A"}));
        // The named list gets the entry the key's content was added as.
        QCOMPARE(rig.config.predefinedCombos.items, std::vector<std::u16string>{u"default"});
    }

    void tooltipsPerLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("tip");
        QTest::newRow("en multimedia") << "en-US" << key_map::CodeItemId(4, 2) << "Play/Pause";
        QTest::newRow("zh multimedia") << "zh-CN" << key_map::CodeItemId(4, 2) << "播放/暂停";
        QTest::newRow("en function") << "en-US" << key_map::CodeItemId(6, 16)
                                     << "Left FN key,Key's 3 level must be set to LFN";
        QTest::newRow("zh function") << "zh-CN" << key_map::CodeItemId(6, 0) << "蓝牙设备4";
        QTest::newRow("en power") << "en-US" << int(key_map::kWakeUp) << "WakeUp";
        QTest::newRow("zh power") << "zh-CN" << int(key_map::kPower) << "电源";
    }
    void tooltipsPerLanguage() {
        QFETCH(QString, language);
        QFETCH(int, icon);
        QFETCH(QString, tip);
        Rig rig(1, language.toUtf8().constData());
        Editor& editor = rig.Open(20, 0);
        Click(editor, key_map::TabId(layout::KeyMapPageOf(icon)));
        // No tip is active before the mouse reaches an icon.
        QVERIFY(!editor.TipActive());
        test_support::MoveMouse(&editor, CentreOf(editor, icon));
        QVERIFY(editor.TipActive());
        QCOMPARE(editor.TipText(), tip);
        // It waits for the mouse to rest.
        QVERIFY(!editor.TipLabel()->isVisible());
        // The label appears once the mouse has rested; up to two seconds are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(editor.TipLabel()->isVisible(), 2000);
        QCOMPARE(editor.TipLabel()->text(), tip);
        // The label is drawn as blue text on a yellow background.
        QCOMPARE(editor.TipLabel()->palette().color(QPalette::Window), QColor(255, 255, 0));
        QCOMPARE(editor.TipLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 255));

        // The tip keeps its text over the rest of the page and goes with the page.
        test_support::MoveMouse(&editor, CentreOf(editor, key_map::kOk));
        // The tip text stays while the mouse is over OK on the same page; leaving for page 1
        // removes it.
        QCOMPARE(editor.TipText(), tip);
        Click(editor, key_map::TabId(1));
        QVERIFY(!editor.TipActive());
        QVERIFY(!editor.TipLabel()->isVisible());
    }

    void noTipOnTheMousePageNorOnAChosenIcon() {
        Rig rig;
        // Multimedia 111 opens on page 4 with Play/Pause chosen, and a chosen icon gives no tip.
        rig.Assign(20, 0, KeyMode::Multimedia, 111);
        Editor& editor = rig.Open(20, 0);
        test_support::MoveMouse(&editor, CentreOf(editor, key_map::CodeItemId(4, 2)));
        QVERIFY(!editor.TipActive());
        Click(editor, key_map::TabId(5));
        // No mouse-page row gives a tip.
        for (int id = key_map::kFirstMouseRow; id <= key_map::kLastMouseRow; ++id) {
            test_support::MoveMouse(&editor, CentreOf(editor, id));
            QVERIFY(!editor.TipActive());
        }
        // Three tip delays pass and the label is still hidden.
        QTest::qWait(Editor::kTipDelayMs * 3);
        QVERIFY(!editor.TipLabel()->isVisible());
    }

    void childControlsFollowThePage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QRect>("numberBox");  // empty: hidden
        QTest::addColumn<QRect>("intervalBox");
        QTest::addColumn<QRect>("comboBox");
        QTest::addColumn<QRect>("listBar");
        QTest::addColumn<QRect>("recordBar");
        // Picture places times 1.3333334, each value truncated on its own.
        const QRect none;
        // In English, page 2's number box sits 20 px further right than in Chinese, and the
        // interval box 14 px.
        QTest::newRow("page 1") << 1 << "zh-CN" << none << none << QRect(506, 184, 188, 69)
                                << QRect(477, 182, 20, 128) << none;
        QTest::newRow("page 2 zh")
            << 2 << "zh-CN" << QRect(626, 149, 48, 24) << QRect(626, 234, 48, 24) << none
            << QRect(241, 153, 20, 168) << QRect(476, 153, 20, 168);
        QTest::newRow("page 2 en")
            << 2 << "en-US" << QRect(646, 149, 48, 24) << QRect(640, 234, 48, 24) << none
            << QRect(241, 153, 20, 168) << QRect(476, 153, 20, 168);
        QTest::newRow("page 3 en") << 3 << "en-US" << QRect(646, 149, 48, 24) << none << none
                                   << QRect(241, 153, 20, 168) << QRect(476, 153, 20, 168);
        // Code pages show none of the child controls.
        for (int page = 4; page <= 7; ++page)
            QTest::addRow("page %d", page)
                << page << "en-US" << none << none << none << none << none;
    }
    void childControlsFollowThePage() {
        QFETCH(int, page);
        QFETCH(QString, language);
        QFETCH(QRect, numberBox);
        QFETCH(QRect, intervalBox);
        QFETCH(QRect, comboBox);
        QFETCH(QRect, listBar);
        QFETCH(QRect, recordBar);
        Rig rig(1, language.toUtf8().constData(), 1.3333334f);
        Editor& editor = rig.Open(20, 0);
        // The whole editor's size at this scale.
        QCOMPARE(editor.size(), QSize(778, 485));
        Click(editor, key_map::TabId(page));
        const auto check = [](QWidget* control, const QRect& place) {
            // A null rectangle in the row means the control must be hidden; any other rectangle
            // must match its geometry exactly.
            QCOMPARE(control->isVisible(), !place.isNull());
            if (!place.isNull()) QCOMPARE(control->geometry(), place);
        };
        check(editor.NumberBox(), numberBox);
        check(editor.IntervalBox(), intervalBox);
        check(editor.ComboBox(), comboBox);
        check(editor.ListScrollBar(), listBar);
        check(editor.RecordScrollBar(), recordBar);
        // The row editor stays hidden on every page.
        QVERIFY(!editor.RowEditor()->isVisible());
        // The number box takes input only on pages that show it.
        QCOMPARE(editor.NumberBox()->isEnabled(), !numberBox.isNull());
        // The interval box is there but only takes input with a fixed interval.
        QVERIFY(!editor.IntervalBox()->isEnabled());
        QCOMPARE(editor.ComboBox()->isEnabled(), !comboBox.isNull());
        QVERIFY(editor.ComboBox()->isReadOnly());
        // The fonts' pixel sizes at this scale: 17 in the number box and 14 in the combination
        // box.
        QCOMPARE(editor.NumberBox()->font().pixelSize(), 17);
        QCOMPARE(editor.ComboBox()->font().pixelSize(), 14);
    }
};

QTEST_MAIN(KeyMapSettingsTest)
#include "KeyMapSettingsTest.moc"
