// The key editor's named lists and record lists, driven with real mouse and key events.

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QtTest>
#include <vector>

#include "KeyMapRig.h"
#include "MouseScript.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompts.h"
#include "keymap/KeyMapLists.h"
#include "keymap/SkinScrollBar.h"
#include "virtualkeyboard/TarnDialogVirtual.h"

using namespace jq5m;
using namespace keymap_test;
using Items = QStringList;

namespace key_map = layout::key_map;

namespace {

// Page numbers of the editor's three list pages: combinations, macros and emulations.
constexpr int kCombos = kKeyMapSingleKeyPage;
constexpr int kMacros = kKeyMapMacroPage;
constexpr int kEmulations = kKeyMapEmulationPage;

// "Mouse Key Left": the name of device code 130.
const QString kLeft = QStringLiteral("Mouse Key Left");

// Converts UTF-16 items to a QStringList so that QCOMPARE can print any difference.
Items Texts(const std::vector<std::u16string>& items) {
    Items list;
    for (const std::u16string& item : items) list << QString::fromStdU16String(item);
    return list;
}

// As a recording leaves it: the view on its last item.
CRecordList Content(const Items& items, bool fixedInterval = false) {
    // Nine rows are in view, as in the editor. fixedInterval sets IsAutoInterval, the flag the
    // fixed-interval radio reflects.
    CRecordList list;
    list.SizeOfView = 9;
    list.IsAutoInterval = fixedInterval;
    for (const QString& item : items) list.Append(item.toStdU16String());
    return list;
}

// Any page other than combinations or macros falls to the emulation list.
CRecordList& NamedList(CKeyboardConfig& config, int page) {
    return page == kCombos   ? config.predefinedCombos
           : page == kMacros ? config.predefinedMacros
                             : config.predefinedEmulations;
}

void AddEntry(CKeyboardConfig& config, int page, const QString& name,
              const CRecordList& content = {}) {
    CRecordList& named = NamedList(config, page);
    // Append adds the name together with a child list for it, and that new child is then replaced
    // by the given content.
    named.Append(name.toStdU16String());
    named.children.back() = content;
}

// Entries "0", "1", ... with the content "k<i>".
void AddEntries(CKeyboardConfig& config, int page, int count) {
    for (int i = 0; i < count; ++i)
        AddEntry(config, page, QString::number(i), Content({QStringLiteral("k%1").arg(i)}));
}

// Combinations have no separate record rows, so the record flag is ignored for them.
int FirstRow(int page, bool record) {
    if (page == kCombos) return key_map::kFirstComboRow;
    if (page == kMacros) return record ? key_map::kFirstMacroRecordRow : key_map::kFirstMacroRow;
    return record ? key_map::kFirstEmulationRecordRow : key_map::kFirstEmulationRow;
}

// These turn a visible row index into the layout item id of that row.
int ListRow(int page, int row) { return key_map::ListRowId(FirstRow(page, false), row); }
int RecordRow(int page, int row) { return key_map::ListRowId(FirstRow(page, true), row); }

int NewButton(int page) {
    return page == kCombos   ? key_map::kNewCombo
           : page == kMacros ? key_map::kNewMacro
                             : key_map::kNewEmulation;
}

int DeleteButton(int page) {
    return page == kCombos   ? key_map::kDeleteCombo
           : page == kMacros ? key_map::kRemoveMacro
                             : key_map::kDeleteEmulation;
}

// The page's list as the editor holds it, and the highlighted entry's stored content.
const CRecordList& Working(const Editor& editor, int page) {
    // WorkingList is the editor's copy; rig.config takes the lists only on OK, as the renaming
    // test checks after OK.
    return editor.Choice().WorkingList(page);
}
const CRecordList& Record(const Editor& editor, int page) {
    return editor.Choice().RecordList(page);
}
CRecordList StoredContent(const Editor& editor, int page) {
    const CRecordList& working = Working(editor, page);
    // The child of the highlighted entry, which edits in the record rows must reach at once.
    return working.GetChild(working.CursorPos);
}
QString Highlighted(const Editor& editor, int page) {
    const CRecordList& working = Working(editor, page);
    return QString::fromStdU16String(working.GetItem(working.CursorPos));
}

// Opens the editor on a page with nothing assigned to the key; page 1 in combination mode.
Editor& OpenOn(Rig& rig, int page) {
    Editor& editor = rig.Open(20, 0);
    // The tab is clicked first. On page 1 the combination radio must be clicked too, because New
    // and Delete there do nothing otherwise.
    Click(editor, key_map::TabId(page));
    if (page == kCombos) Click(editor, key_map::kComboRadio);
    return editor;
}

void RightClick(QWidget& widget, QPoint at) {
    using test_support::SendMouse;
    const QPoint global = widget.mapToGlobal(at);
    // Press, then release with the right button. The release reports no buttons held.
    SendMouse(&widget, QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton);
    SendMouse(&widget, QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton);
}

void ClickBar(CSkinScrollBar& bar, ScrollPart part) {
    // The centre of a part's hit-test rectangle always falls on that part.
    const QPoint at = bar.PartRect(part, ThumbRule::HitTest).center();
    test_support::Play(&bar, test_support::ClickAt(at));
}

void DragThumbToTop(CSkinScrollBar& bar) {
    const QPoint from = bar.PartRect(ScrollPart::Thumb, ThumbRule::HitTest).center();
    // The target is a whole bar height above the top, so the thumb ends at the top wherever it
    // starts.
    const QPoint to(from.x(), -bar.height());
    test_support::Play(&bar, {{QEvent::MouseButtonPress, from},
                              {QEvent::MouseMove, to},
                              {QEvent::MouseButtonRelease, to}});
}

// Types into the row editor over what it holds, as the user does after it opens.
void TypeName(Editor& editor, const QString& text) {
    QLineEdit* box = editor.RowEditor();
    // Selecting all makes the typing replace the text. An empty text is typed as one Backspace,
    // since typing nothing would leave the old text in place.
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(box, text);
    }
}

void TypeNumber(QLineEdit* box, const QString& text) {
    // Typing digit by digit applies the box's limit to each keystroke.
    box->selectAll();
    QTest::keyClicks(box, text);
}

// All digits at once, as a paste gives them.
void PasteNumber(QLineEdit* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

QStringList ShownRows(Editor& editor, int page, bool record, int rows) {
    // Rendering first brings the row labels up to date with the list.
    editor.RenderFrame();
    QStringList shown;
    const int first = FirstRow(page, record);
    for (int row = 0; row < rows; ++row)
        shown << ItemOf(editor, key_map::ListRowId(first, row)).Label("en-US");
    return shown;
}

int ActiveRowShown(Editor& editor, int page, bool record, int rows) {
    editor.RenderFrame();
    int active = -1;
    for (int row = 0; row < rows; ++row) {
        if (ItemOf(editor, key_map::ListRowId(FirstRow(page, record), row)).active) {
            // -2 tells more than one highlighted row apart from none (-1).
            if (active >= 0) return -2;  // more than one
            active = row;
        }
    }
    return active;
}

}  // namespace

class KeyMapListsTest : public QObject {
    Q_OBJECT
  private slots:
    void rowsShowTheListAndItsHighlight_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("active");
        // Append leaves the cursor on the last entry, so with 3 entries row 2 is active. 11 macros
        // in 9 rows show entries 2..10, with the last on row 8. An empty list shows no highlight.
        QTest::newRow("combinations") << kCombos << 3 << 6 << Items{"0", "1", "2", "", "", ""} << 2;
        QTest::newRow("macros past the view")
            << kMacros << 11 << 9 << Items{"2", "3", "4", "5", "6", "7", "8", "9", "10"} << 8;
        QTest::newRow("no emulations")
            << kEmulations << 0 << 9 << Items{"", "", "", "", "", "", "", "", ""} << -1;
    }
    void rowsShowTheListAndItsHighlight() {
        QFETCH(int, page);
        QFETCH(int, entries);
        QFETCH(int, rows);
        QFETCH(QStringList, shown);
        QFETCH(int, active);
        Rig rig;
        AddEntries(rig.config, page, entries);
        Editor& editor = OpenOn(rig, page);
        QCOMPARE(ShownRows(editor, page, false, rows), shown);
        QCOMPARE(ActiveRowShown(editor, page, false, rows), active);
        // Combinations have no record rows to check.
        if (page != kCombos && entries > 0) {
            // The record rows show the highlighted entry's content.
            QCOMPARE(ShownRows(editor, page, true, 1),
                     Items{QStringLiteral("k%1").arg(entries - 1)});
        }
    }

    void rowsKeepTheirFontAndEndLongTextsInAnEllipsis_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        // Each name is drawn in the row's font. Only the long English name is cut, and it ends in
        // an ellipsis (U+2026).
        QTest::newRow("a Chinese name") << "zh-CN"
                                        << "点击并保存" << false;
        QTest::newRow("a short name") << "en-US"
                                      << "Log in" << false;
        QTest::newRow("a long name") << "en-US"
                                     << "A name far too long for the row it is shown in" << true;
    }
    void rowsKeepTheirFontAndEndLongTextsInAnEllipsis() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(bool, cut);
        Rig rig(1, language.toUtf8().constData());
        AddEntry(rig.config, kMacros, name, Content({"A Down"}));
        Editor& editor = OpenOn(rig, kMacros);
        editor.RenderFrame();
        const int index = IndexOf(editor, ListRow(kMacros, 0));
        const CaptionLayout caption = editor.LayOutCaption(index);
        // The caption uses the font that the layout item names.
        QCOMPARE(caption.font, rig.resources.Font(ItemOf(editor, ListRow(kMacros, 0)).fontIndex));
        QCOMPARE(caption.text.endsWith(QChar(0x2026)), cut);
        // An uncut caption is the name itself.
        QCOMPARE(caption.text == name, !cut);
        // Every pixel of it lies on its row.
        const QRect row = ToPicture(ItemOf(editor, ListRow(kMacros, 0)).rect, editor.UiScale());
        // The caption is drawn alone onto a transparent image the size of the background. The
        // bounding box of every inked pixel must then fit the row, converted to picture
        // coordinates.
        QImage ink(editor.Pictures().background->size(), QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        QPainter painter(&ink);
        painter.setPen(Qt::white);
        painter.setFont(caption.font);
        painter.drawText(caption.box, caption.flags, caption.text);
        painter.end();
        QRect drawn;
        for (int y = 0; y < ink.height(); ++y) {
            for (int x = 0; x < ink.width(); ++x) {
                // Each pixel with any alpha grows the bounding box.
                if (qAlpha(ink.pixel(x, y)) > 0) drawn |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!drawn.isEmpty());
        QVERIFY2(row.contains(drawn), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(drawn.x())
                                                     .arg(drawn.y())
                                                     .arg(drawn.width())
                                                     .arg(drawn.height())));
    }

    void newProposesTheSmallestFreeName_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("proposed");
        // The proposal is the smallest number not in use after the language's prefix. With 1 and 3
        // taken it is 2. With only 'New Emu 2' taken it is 1, not 3.
        QTest::newRow("zh combination between 1 and 3")
            << "zh-CN" << kCombos << Items{"组合键1", "组合键3"} << "组合键2";
        QTest::newRow("en macro after 1")
            << "en-US" << kMacros << Items{"New Macro 1"} << "New Macro 2";
        QTest::newRow("en emulation below 2")
            << "en-US" << kEmulations << Items{"New Emu 2"} << "New Emu 1";
        // Names with another language's prefix do not block a number, and matching is
        // case-sensitive, so 'new combo 1' leaves 1 free.
        QTest::newRow("zh macro, English names do not count")
            << "zh-CN" << kMacros << Items{"宏定义1", "New Macro 2"} << "宏定义2";
        QTest::newRow("zh emulation")
            << "zh-CN" << kEmulations << Items{"模拟击键1"} << "模拟击键2";
        QTest::newRow("en names compare case by case")
            << "en-US" << kCombos << Items{"new combo 1", "New Combo 2"} << "New Combo 1";
    }
    void newProposesTheSmallestFreeName() {
        QFETCH(QString, language);
        QFETCH(int, page);
        QFETCH(QStringList, names);
        QFETCH(QString, proposed);
        Rig rig(1, language.toUtf8().constData());
        for (const QString& name : names) AddEntry(rig.config, page, name, Content({"A"}));
        Editor& editor = OpenOn(rig, page);
        // One click on New must append an entry, highlight it and open the name editor.
        Click(editor, NewButton(page));

        // The new entry is the last, highlighted, empty, with its name proposed in the editor.
        const CRecordList& working = Working(editor, page);
        QCOMPARE(working.Count(), int(names.size()) + 1);
        QCOMPARE(HighlightedIndex(working), int(names.size()));
        QCOMPARE(Record(editor, page).Count(), 0);
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::Name);
        QVERIFY(editor.RowEditor()->isVisible());
        QCOMPARE(editor.RowEditor()->text(), proposed);
        // The editor lies exactly over the new entry's row.
        QCOMPARE(editor.RowEditor()->geometry(),
                 ToQRect(ItemOf(editor, ListRow(page, working.CursorPos)).rect));
        // Enter keeps the proposal.
        QTest::keyClick(editor.RowEditor(), Qt::Key_Return);
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::None);
        QVERIFY(!editor.RowEditor()->isVisible());
        QCOMPARE(Highlighted(editor, page), proposed);
    }

    void newAndDeleteOnPageOneNeedCombinationMode() {
        Rig rig;
        AddEntries(rig.config, kCombos, 2);
        // Without the tab and radio clicks the key is not in combination mode, so New and Delete
        // change nothing and open no editor.
        Editor& editor = rig.Open(20, 0);
        ClickAll(editor, {key_map::kNewCombo, key_map::kDeleteCombo});
        QCOMPARE(Texts(Working(editor, kCombos).items), (Items{"0", "1"}));
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::None);
    }

    void clicksOnListRows_data() {
        QTest::addColumn<QList<int>>("rows");  // clicked in turn
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("record");
        // Three entries; the last is highlighted when the editor opens.
        QTest::newRow("below the last entry") << QList<int>{5} << "2" << false << Items{"k2"};
        QTest::newRow("another entry") << QList<int>{0} << "0" << false << Items{"k0"};
        QTest::newRow("the highlighted entry") << QList<int>{2} << "2" << true << Items{"k2"};
        // Two clicks on the same row first highlight it, then open the editor.
        QTest::newRow("another entry, then again")
            << QList<int>{1, 1} << "1" << true << Items{"k1"};
    }
    void clicksOnListRows() {
        QFETCH(QList<int>, rows);
        QFETCH(QString, highlighted);
        QFETCH(bool, editing);
        QFETCH(QStringList, record);
        Rig rig;
        AddEntries(rig.config, kMacros, 3);
        Editor& editor = OpenOn(rig, kMacros);
        for (int row : rows) Click(editor, ListRow(kMacros, row));
        QCOMPARE(Highlighted(editor, kMacros), highlighted);
        QCOMPARE(Texts(Record(editor, kMacros).items), record);
        QCOMPARE(editor.CurrentRowEdit(), editing ? Editor::RowEdit::Name : Editor::RowEdit::None);
        if (editing) QCOMPARE(editor.RowEditor()->text(), highlighted);
        // The scroll bar stands at the highlighted entry.
        QCOMPARE(editor.ListScrollBar()->Info().position, highlighted.toInt());
    }

    void renaming_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("commit");  // how the edit ends
        QTest::addColumn<QStringList>("names");
        // Empty names and a name another entry already has are kept as typed.
        QTest::newRow("Enter") << "Copy"
                               << "enter" << Items{"0", "Copy", "2"};
        QTest::newRow("an empty name") << ""
                                       << "enter" << Items{"0", "", "2"};
        QTest::newRow("a name another entry has") << "2"
                                                  << "enter" << Items{"0", "2", "2"};
        // Clicking row 0 only ends the edit, and the highlight stays on entry 1.
        QTest::newRow("a click elsewhere, which does nothing else")
            << "Copy"
            << "click row 0" << Items{"0", "Copy", "2"};
        QTest::newRow("focus lost") << "Copy"
                                    << "focus" << Items{"0", "Copy", "2"};
    }
    void renaming() {
        QFETCH(QString, typed);
        QFETCH(QString, commit);
        QFETCH(QStringList, names);
        Rig rig;
        AddEntries(rig.config, kMacros, 3);
        Editor& editor = OpenOn(rig, kMacros);
        // The first click highlights entry 1, and the second opens its name editor.
        ClickAll(editor, {ListRow(kMacros, 1), ListRow(kMacros, 1)});
        QCOMPARE(editor.RowEditor()->text(), QStringLiteral("1"));
        TypeName(editor, typed);
        if (commit == "enter") {
            QTest::keyClick(editor.RowEditor(), Qt::Key_Return);
        } else if (commit == "focus") {
            // Focus moves only within an active window, so the window is activated and the editor
            // given focus before focus is taken away.
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            editor.RowEditor()->setFocus();
            QTRY_VERIFY(editor.RowEditor()->hasFocus());
            editor.NumberBox()->setFocus();
        } else {
            Click(editor, ListRow(kMacros, 0));
        }
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::None);
        QVERIFY(!editor.RowEditor()->isVisible());
        QCOMPARE(Texts(Working(editor, kMacros).items), names);
        // Every way of ending the edit leaves entry 1 highlighted.
        QCOMPARE(Working(editor, kMacros).CursorPos, 1);
        // OK writes the renamed list.
        Click(editor, key_map::kOk);
        QCOMPARE(Texts(rig.config.predefinedMacros.items), names);
    }

    void deleting_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("highlight");  // row clicked first, -1 for none
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("record");
        // After a delete the highlight moves to the entry after the deleted one, or to the one
        // before if the last was deleted. Deleting the middle of 3 leaves '2' with k2, and
        // deleting the last leaves '1' with k1. Delete on an empty list does nothing.
        QTest::newRow("the only macro") << kMacros << 1 << -1 << Items{} << Items{};
        QTest::newRow("the middle emulation")
            << kEmulations << 3 << 1 << Items{"0", "2"} << Items{"k2"};
        QTest::newRow("the last combination")
            << kCombos << 3 << -1 << Items{"0", "1"} << Items{"k1"};
        QTest::newRow("none") << kMacros << 0 << -1 << Items{} << Items{};
    }
    void deleting() {
        QFETCH(int, page);
        QFETCH(int, entries);
        QFETCH(int, highlight);
        QFETCH(QStringList, left);
        QFETCH(QStringList, record);
        Rig rig;
        AddEntries(rig.config, page, entries);
        Editor& editor = OpenOn(rig, page);
        if (highlight >= 0) Click(editor, ListRow(page, highlight));
        Click(editor, DeleteButton(page));
        QCOMPARE(Texts(Working(editor, page).items), left);
        QCOMPARE(Texts(Record(editor, page).items), record);
        const ScrollInfo bar = editor.ListScrollBar()->Info();
        // The list bar reaches the number of entries plus KeyMapListRows(page) - 1. Its position
        // is the highlighted index, or 0 when nothing is left.
        QCOMPARE(bar.maximum, int(left.size()) + KeyMapListRows(page) - 1);
        QCOMPARE(bar.position, std::max(0, HighlightedIndex(Working(editor, page))));
        if (page != kCombos) {
            // The record bar's maximum is its item count plus 8, that is, nine rows less one.
            QCOMPARE(editor.RecordScrollBar()->Info().maximum, int(record.size()) + 8);
        } else {
            editor.RenderFrame();
            // On page 1 the content shows in the combination box, with the keys joined by ' + '.
            QCOMPARE(editor.ComboBox()->toPlainText(), record.join(" + "));
        }
    }

    void newOnAFullViewScrolls() {
        Rig rig;
        AddEntries(rig.config, kMacros, 9);
        Editor& editor = OpenOn(rig, kMacros);
        QCOMPARE(Working(editor, kMacros).ViewStartAt, 0);
        // Nine entries fill the view, so a tenth scrolls it by one and lands on the last row.
        Click(editor, key_map::kNewMacro);
        const CRecordList& working = Working(editor, kMacros);
        QCOMPARE(working.ViewStartAt, 1);
        QCOMPARE(working.CursorPos, 8);
        QCOMPARE(ShownRows(editor, kMacros, false, 9),
                 (Items{"1", "2", "3", "4", "5", "6", "7", "8", ""}));
        QCOMPARE(ActiveRowShown(editor, kMacros, false, 9), 8);
        QCOMPARE(editor.RowEditor()->geometry(), ToQRect(ItemOf(editor, ListRow(kMacros, 8)).rect));
        const ScrollInfo bar = editor.ListScrollBar()->Info();
        // Ten entries plus 8 give a maximum of 18, and the position is the new entry's index 9.
        QCOMPARE(bar.maximum, 10 + 8);
        QCOMPARE(bar.position, 9);
    }

    void listScrollBarMovesTheHighlight_data() {
        QTest::addColumn<int>("openedAt");     // the first entry shown when the editor opens
        QTest::addColumn<QList<int>>("rows");  // clicked first
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("viewStart");
        QTest::addColumn<QString>("highlighted");
        // Twelve entries, shown from 0 or from 3 with the first row highlighted.
        const int down = int(ScrollPart::ForwardArrow);
        const int up = int(ScrollPart::BackArrow);
        // Twelve entries in nine rows let the view start anywhere from 0 to 3. Down on entry 8,
        // the last row, scrolls to 1 and highlights 9. Down from entry 11 stays put. A page down
        // from entry 2 reaches 11, with the view at its last start 3.
        QTest::newRow("down on the last visible row") << 0 << QList<int>{8} << down << 1 << "9";
        // Sound behaviour: the arrows step from the entry the user highlighted.
        QTest::newRow("down after a click goes to the neighbour")
            << 0 << QList<int>{2} << down << 0 << "3";
        QTest::newRow("up after a click goes to the neighbour")
            << 0 << QList<int>{2} << up << 0 << "1";
        // Opened at 3, row 0 is entry 3, and up highlights entry 2 and scrolls one back.
        QTest::newRow("up on the first visible row") << 3 << QList<int>{0} << up << 2 << "2";
        QTest::newRow("down on the last entry stays") << 3 << QList<int>{8} << down << 3 << "11";
        QTest::newRow("a page down")
            << 0 << QList<int>{2} << int(ScrollPart::PageAfter) << 3 << "11";
    }
    void listScrollBarMovesTheHighlight() {
        QFETCH(int, openedAt);
        QFETCH(QList<int>, rows);
        QFETCH(int, part);
        QFETCH(int, viewStart);
        QFETCH(QString, highlighted);
        Rig rig;
        AddEntries(rig.config, kMacros, 12);
        // The cursor is set to 0 while the view starts at 3, and the row click brings the
        // highlight into view.
        rig.config.predefinedMacros.ViewStartAt = openedAt;
        rig.config.predefinedMacros.CursorPos = 0;
        Editor& editor = OpenOn(rig, kMacros);
        QCOMPARE(Working(editor, kMacros).ViewStartAt, openedAt);
        for (int row : rows) Click(editor, ListRow(kMacros, row));
        ClickBar(*editor.ListScrollBar(), ScrollPart(part));
        QCOMPARE(Working(editor, kMacros).ViewStartAt, viewStart);
        QCOMPARE(Highlighted(editor, kMacros), highlighted);
        // The entry that came into view brought its content along.
        QCOMPARE(Texts(Record(editor, kMacros).items), Items{"k" + highlighted});
        QCOMPARE(editor.ListScrollBar()->Info().position, highlighted.toInt());
    }

    // Sound behaviour: the name goes to the entry the editor was opened on, not to the one
    // the scroll highlights.
    void anOpenNameEditEndsBeforeTheListScrolls() {
        Rig rig;
        AddEntries(rig.config, kMacros, 12);
        // Twelve entries with the view on the last, so row 8 holds entry 11.
        Editor& editor = OpenOn(rig, kMacros);
        Click(editor, ListRow(kMacros, 8));  // highlighted already: the name editor opens
        TypeName(editor, QStringLiteral("renamed"));
        // The back arrow first commits the typed name to entry 11, then moves the highlight to 10.
        ClickBar(*editor.ListScrollBar(), ScrollPart::BackArrow);
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::None);
        QVERIFY(!editor.RowEditor()->isVisible());
        QCOMPARE(QString::fromStdU16String(Working(editor, kMacros).items[11]),
                 QStringLiteral("renamed"));
        QCOMPARE(Highlighted(editor, kMacros), QStringLiteral("10"));
    }

    // Sound behaviour: a delay edited while the record rows scroll goes to its own item.
    void anOpenDelayEditEndsBeforeTheRecordScrolls() {
        Rig rig;
        Items events;
        // Twenty items, key events and delays in turn, so delay <i ms> sits at index 2i + 1.
        for (int i = 0; i < 10; ++i)
            events << QStringLiteral("A Down") << QStringLiteral("<%1 ms>").arg(i);
        AddEntry(rig.config, kMacros, "m", Content(events));
        Editor& editor = OpenOn(rig, kMacros);
        QCOMPARE(Record(editor, kMacros).ViewStartAt, 11);  // the view ends on the last item
        ClickAll(editor, {RecordRow(kMacros, 0), RecordRow(kMacros, 0)});  // "<5 ms>"
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::Delay);
        // Item 11 is <5 ms>. With the view at 11, record row 0 shows it, and the delay editor
        // shows its number alone.
        QCOMPARE(editor.RowEditor()->text(), QStringLiteral("5"));
        TypeName(editor, QStringLiteral("777"));
        // The scroll commits 777 to item 11, in both the record list and the stored entry, before
        // moving.
        ClickBar(*editor.RecordScrollBar(), ScrollPart::BackArrow);
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::None);
        QCOMPARE(Record(editor, kMacros).items[11], std::u16string(u"<777 ms>"));
        QCOMPARE(StoredContent(editor, kMacros).items[11], std::u16string(u"<777 ms>"));
    }

    void virtualKeyboardCombination_data() {
        QTest::addColumn<bool>("newFirst");
        QTest::newRow("OK at once") << false;
        // Sound behaviour: New keeps the pick in the entry it was made for.
        QTest::newRow("New, then OK") << true;
    }
    void virtualKeyboardCombination() {
        QFETCH(bool, newFirst);
        Rig rig;
        AddEntry(rig.config, kCombos, "copy", Content({"LCTRL", "C"}));
        AddEntry(rig.config, kCombos, "paste", Content({"LCTRL", "V"}));
        Editor& editor = OpenOn(rig, kCombos);
        Click(editor, ListRow(kCombos, 0));
        test_support::ScriptedDialogs runner;
        runner.scripts.push_back([&](QDialog& shown) {
            // The scripted dialog presses Ctrl, Alt and A on the virtual keyboard, then its OK.
            auto& keyboard = dynamic_cast<TarnDialogVirtual&>(shown);
            ClickAll(keyboard, {layout::VirtualKeyId(kCtrl), layout::VirtualKeyId(kAlt),
                                layout::VirtualKeyId(kA), layout::virtual_keyboard::kOk});
        });
        Click(editor, key_map::kVirtualKeyboardCombo);
        editor.RenderFrame();
        QCOMPARE(editor.ComboBox()->toPlainText(), QStringLiteral("LCTRL + LALT + A"));
        const Items picked{"LCTRL", "LALT", "A"};
        if (newFirst) {
            // New with Enter adds 'New Combo 1', but the pick stays in entry 0, where it was made.
            Click(editor, key_map::kNewCombo);
            QTest::keyClick(editor.RowEditor(), Qt::Key_Return);
            QCOMPARE(Texts(Working(editor, kCombos).children[0].items), picked);
            // Clicking entry 0 again shows the pick as its content.
            ClickAll(editor, {ListRow(kCombos, 0)});
            QCOMPARE(Texts(Record(editor, kCombos).items), picked);
        }
        Click(editor, key_map::kOk);
        QCOMPARE(editor.result(), Editor::kResultOk);
        QCOMPARE(rig.Mode(20, 0), int(KeyMode::Combo));
        // OK puts the key in combination mode with the picked keys as its content.
        QCOMPARE(Texts(rig.config.content[std::size_t(EntryOf(20, 0))].items), picked);
        const CRecordList& named = rig.config.predefinedCombos;
        if (newFirst) {
            QCOMPARE(Texts(named.items), (Items{"copy", "paste", "New Combo 1"}));
            QCOMPARE(Texts(named.children[0].items), picked);
            return;
        }
        // OK does not store the pick into the entry: it keeps its keys, and the key's
        // combination comes back as an entry of its own when the key is opened again.
        QCOMPARE(Texts(named.items), (Items{"copy", "paste"}));
        QCOMPARE(Texts(named.children[0].items), (Items{"LCTRL", "C"}));
        Editor& again = rig.Open(20, 0);
        QCOMPARE(again.Page(), kCombos);
        // When the key is reopened, its combination shows as an extra 'default' entry, highlighted
        // and holding the pick.
        QCOMPARE(Texts(Working(again, kCombos).items), (Items{"copy", "paste", "default"}));
        QCOMPARE(Highlighted(again, kCombos), QStringLiteral("default"));
        QCOMPARE(Texts(Record(again, kCombos).items), picked);
    }

    void okWritesTheRecordListAndItsNamedList_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("mode");
        QTest::newRow("macro") << kMacros << int(KeyMode::Macro);
        QTest::newRow("emulation") << kEmulations << int(KeyMode::Emulation);
    }
    void okWritesTheRecordListAndItsNamedList() {
        QFETCH(int, page);
        QFETCH(int, mode);
        Rig rig;
        AddEntries(rig.config, page, 2);
        Editor& editor = OpenOn(rig, page);
        // Entry 0 is highlighted, and 12 is typed into the number box before OK.
        Click(editor, ListRow(page, 0));
        TypeNumber(editor.NumberBox(), QStringLiteral("12"));
        Click(editor, key_map::kOk);
        QCOMPARE(rig.Mode(20, 0), mode);
        const CRecordList& content = rig.config.content[std::size_t(EntryOf(20, 0))];
        QCOMPARE(Texts(content.items), Items{"k0"});
        // The number box holds cycles for a macro and the delay for an emulation.
        QCOMPARE(page == kMacros ? content.Cycles : content.Delay, 12);
        const CRecordList& named = NamedList(rig.config, page);
        QCOMPARE(Texts(named.items), (Items{"0", "1"}));
        // The named list is written back too, with entry 0 holding the same content as the key.
        QVERIFY(named.children[0].SameContent(content));
    }

    void numberBoxesKeepTheirLimits_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("interval");  // box 1002, else 1001
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");  // else typed digit by digit
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        // Cycles stay within 1..255, the macro interval within 0..60000 and the emulation delay at
        // most 6000. A value past a limit shows the limit.
        QTest::newRow("cycles 300") << kMacros << false << "300" << false << "255" << 255;
        QTest::newRow("cycles 0") << kMacros << false << "0" << false << "1" << 1;
        QTest::newRow("cycles 42") << kMacros << false << "42" << false << "42" << 42;
        // Sound behaviour: too many digits read as the maximum, not as an overflow.
        QTest::newRow("cycles 99999999999")
            << kMacros << false << "99999999999" << true << "255" << 255;
        // 4294967297 is 2^32 + 1, which would give 1 if cut to 32 bits, yet it must read as 255.
        QTest::newRow("cycles 4294967297")
            << kMacros << false << "4294967297" << true << "255" << 255;
        QTest::newRow("interval 70000") << kMacros << true << "70000" << false << "60000" << 60000;
        QTest::newRow("interval 99999999999")
            << kMacros << true << "99999999999" << true << "60000" << 60000;
        QTest::newRow("interval 0") << kMacros << true << "0" << false << "0" << 0;
        QTest::newRow("emulation delay 7000")
            << kEmulations << false << "7000" << false << "6000" << 6000;
        QTest::newRow("emulation delay 99999999999")
            << kEmulations << false << "99999999999" << true << "6000" << 6000;
        QTest::newRow("emulation delay 250")
            << kEmulations << false << "250" << false << "250" << 250;
    }
    void numberBoxesKeepTheirLimits() {
        QFETCH(int, page);
        QFETCH(bool, interval);
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, shown);
        QFETCH(int, value);
        Rig rig;
        AddEntry(rig.config, page, "x", Content({"A Down", "A UP"}, interval));
        Editor& editor = OpenOn(rig, page);
        QLineEdit* box = interval ? editor.IntervalBox() : editor.NumberBox();
        QVERIFY(box->isEnabled());
        if (pasted) {
            PasteNumber(box, typed);
        } else {
            TypeNumber(box, typed);
        }
        QCOMPARE(box->text(), shown);
        const int field =
            page == kMacros && !interval ? Record(editor, page).Cycles : Record(editor, page).Delay;
        QCOMPARE(field, value);
        // Stored into the entry at once.
        const CRecordList stored = StoredContent(editor, page);
        // The entry's stored content changes along with the box, before any OK.
        QCOMPARE(page == kMacros && !interval ? stored.Cycles : stored.Delay, value);
    }

    void playModeRadios_data() {
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("playMode");
        QTest::newRow("times") << int(key_map::kPlayTimesRadio) << 0;
        QTest::newRow("while held") << int(key_map::kPlayWhileHeldRadio) << 1;
        QTest::newRow("on and off") << int(key_map::kPlayToggleRadio) << 2;
    }
    void playModeRadios() {
        QFETCH(int, radio);
        QFETCH(int, playMode);
        Rig rig;
        CRecordList macro = Content({"A Down", "A UP"});
        // Play mode 1 starts with the number box disabled, so the mode-0 case shows it turning on.
        macro.PlayMode = 1;
        AddEntry(rig.config, kMacros, "x", macro);
        Editor& editor = OpenOn(rig, kMacros);
        QVERIFY(!editor.NumberBox()->isEnabled());
        Click(editor, radio);
        QCOMPARE(Record(editor, kMacros).PlayMode, playMode);
        QCOMPARE(StoredContent(editor, kMacros).PlayMode, playMode);
        const int radios[] = {key_map::kPlayTimesRadio, key_map::kPlayWhileHeldRadio,
                              key_map::kPlayToggleRadio};
        // Exactly the radio of the chosen mode is active.
        for (int i = 0; i < 3; ++i) QCOMPARE(ItemOf(editor, radios[i]).active, i == playMode);
        // The cycles count only when the macro plays a number of times.
        QCOMPARE(editor.NumberBox()->isEnabled(), playMode == 0);
    }

    void fixedIntervalAndRecordedDelays_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("interval");  // typed before the clicks, empty for none
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<bool>("fixedAfter");
        const Items recorded{"A Down", "<120 ms>", "A UP"};
        const int toFixed = key_map::kFixedIntervalRadio;
        const int toRecorded = key_map::kRecordedDelaysRadio;
        // Going to the fixed interval drops every delay item. Going back puts '<interval ms>'
        // between each pair of key events: <30 ms> when nothing is typed here, <45 ms> when 45 is
        // typed.
        QTest::newRow("to the fixed interval")
            << recorded << false << QList<int>{toFixed} << "" << Items{"A Down", "A UP"} << true;
        QTest::newRow("and back with the interval")
            << recorded << false << QList<int>{toFixed, toRecorded} << ""
            << Items{"A Down", "<30 ms>", "A UP"} << false;
        QTest::newRow("fixed again changes nothing")
            << Items{"A Down", "A UP"} << true << QList<int>{toFixed} << ""
            << Items{"A Down", "A UP"} << true;
        QTest::newRow("back with a typed interval")
            << Items{"A Down", "B Down", "A UP"} << true << QList<int>{toRecorded} << "45"
            << Items{"A Down", "<45 ms>", "B Down", "<45 ms>", "A UP"} << false;
        // Sound behaviour: delay items go by what they are, wherever they stand.
        QTest::newRow("a list that does not alternate")
            << Items{"A Down", "B Down", "<30 ms>", "B UP", "<20 ms>"} << false
            << QList<int>{toFixed} << "" << Items{"A Down", "B Down", "B UP"} << true;
        // A key named '<>|' starts like a delay but is a key event, so it is kept.
        QTest::newRow("the <>| key is no delay")
            << Items{"<>| Down", "<10 ms>", "<>| UP"} << false << QList<int>{toFixed} << ""
            << Items{"<>| Down", "<>| UP"} << true;
        // Going back from a fixed list drops a stray delay and places the interval anew.
        QTest::newRow("a stray delay in a fixed list")
            << Items{"A Down", "<9 ms>", "A UP"} << true << QList<int>{toRecorded} << ""
            << Items{"A Down", "<30 ms>", "A UP"} << false;
    }
    void fixedIntervalAndRecordedDelays() {
        QFETCH(QStringList, items);
        QFETCH(bool, fixed);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, interval);
        QFETCH(QStringList, result);
        QFETCH(bool, fixedAfter);
        Rig rig;
        AddEntry(rig.config, kMacros, "x", Content(items, fixed));
        Editor& editor = OpenOn(rig, kMacros);
        // The interval is typed before the radio clicks, so going back uses it.
        if (!interval.isEmpty()) TypeNumber(editor.IntervalBox(), interval);
        ClickAll(editor, clicks);
        const CRecordList& record = Record(editor, kMacros);
        QCOMPARE(Texts(record.items), result);
        QCOMPARE(record.IsAutoInterval, fixedAfter);
        QCOMPARE(Texts(StoredContent(editor, kMacros).items), result);
        QCOMPARE(ItemOf(editor, key_map::kFixedIntervalRadio).active, fixedAfter);
        QCOMPARE(ItemOf(editor, key_map::kRecordedDelaysRadio).active, !fixedAfter);
        // The interval box is enabled only at the fixed interval.
        QCOMPARE(editor.IntervalBox()->isEnabled(), fixedAfter);
        QCOMPARE(editor.RecordScrollBar()->Info().maximum, int(result.size()) + 8);
        // The view ends on the last item, as after a recording.
        QCOMPARE(HighlightedIndex(record), int(result.size()) - 1);
    }

    void delayEditor_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("result");
        const Items start{"A Down", "<120 ms>", "A UP"};
        // Delays stay within 0..65535. 70000 and 99999999999 both give 65535, while -5 and an
        // empty box both give 0.
        QTest::newRow("250") << 1 << "250" << Items{"A Down", "<250 ms>", "A UP"};
        QTest::newRow("70000") << 1 << "70000" << Items{"A Down", "<65535 ms>", "A UP"};
        QTest::newRow("99999999999") << 1 << "99999999999" << Items{"A Down", "<65535 ms>", "A UP"};
        QTest::newRow("-5") << 1 << "-5" << Items{"A Down", "<0 ms>", "A UP"};
        QTest::newRow("nothing") << 1 << "" << Items{"A Down", "<0 ms>", "A UP"};
        QTest::newRow("a key event is not edited") << 0 << "" << start;
    }
    void delayEditor() {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QStringList, result);
        Rig rig;
        AddEntry(rig.config, kMacros, "x", Content({"A Down", "<120 ms>", "A UP"}));
        Editor& editor = OpenOn(rig, kMacros);
        // The first click only highlights the row. The second opens the delay editor on a delay
        // item and nothing on a key event.
        Click(editor, RecordRow(kMacros, row));
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::None);
        QCOMPARE(Record(editor, kMacros).CursorPos, row);
        Click(editor, RecordRow(kMacros, row));
        if (row == 1) {
            QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::Delay);
            // The editor holds the number of '<120 ms>' without its brackets and unit.
            QCOMPARE(editor.RowEditor()->text(), QStringLiteral("120"));
            QCOMPARE(editor.RowEditor()->geometry(),
                     ToQRect(ItemOf(editor, RecordRow(kMacros, row)).rect));
            TypeName(editor, typed);
            QTest::keyClick(editor.RowEditor(), Qt::Key_Return);
        }
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::None);
        QCOMPARE(Texts(Record(editor, kMacros).items), result);
        QCOMPARE(Texts(StoredContent(editor, kMacros).items), result);
    }

    void emulationRowsAreNotEdited() {
        Rig rig;
        AddEntry(rig.config, kEmulations, "x", Content({"<10 ms>", "A"}));
        Editor& editor = OpenOn(rig, kEmulations);
        // Two clicks highlight emulation record row 0 but open no editor.
        ClickAll(editor, {RecordRow(kEmulations, 0), RecordRow(kEmulations, 0)});
        QCOMPARE(Record(editor, kEmulations).CursorPos, 0);
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::None);
        test_support::ScriptedPrompts prompts;
        // Right-clicking an emulation record row shows no menu either.
        RightClick(editor, CentreOf(editor, RecordRow(kEmulations, 0)));
        QVERIFY(prompts.menus.empty());
    }

    void mouseActionMenu_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("highlight");  // record row clicked first
        QTest::addColumn<int>("row");        // right-clicked
        QTest::addColumn<int>("command");    // 0: the menu is dismissed
        QTest::addColumn<QStringList>("result");
        const Items recorded{"A Down", "<120 ms>", "A UP"};
        const QString d0 = QStringLiteral("<0 ms>");
        // The action is inserted before the right-clicked row, and a click is a press and a
        // release. With recorded delays each action gets a '<0 ms>' after it; at a fixed interval
        // there is none.
        QTest::newRow("left Click before a key event, delays recorded")
            << recorded << false << 0 << 0 << int(key_map::kMenuLeftClick)
            << Items{kLeft, d0, kLeft, d0, "A Down", "<120 ms>", "A UP"};
        QTest::newRow("left Click at a fixed interval")
            << Items{"A Down", "A UP"} << true << 0 << 1 << int(key_map::kMenuLeftClick)
            << Items{"A Down", kLeft, kLeft, "A UP"};
        // Before a delay item the '<0 ms>' comes first instead, so events and delays still
        // alternate: A Down, <0 ms>, Left, <0 ms>, Left, <120 ms>.
        QTest::newRow("left Click before a delay item")
            << recorded << false << 0 << 1 << int(key_map::kMenuLeftClick)
            << Items{"A Down", d0, kLeft, d0, kLeft, "<120 ms>", "A UP"};
        QTest::newRow("right Press before a key event")
            << recorded << false << 0 << 2 << int(key_map::kMenuRightPress)
            << Items{"A Down", "<120 ms>", "Mouse Key Right", d0, "A UP"};
        QTest::newRow("middle Release at a fixed interval")
            << Items{"A Down"} << true << 0 << 0 << int(key_map::kMenuMiddleRelease)
            << Items{"Mouse Key Middle", "A Down"};
        QTest::newRow("wheel Down before a delay item")
            << recorded << false << 0 << 1 << int(key_map::kMenuWheelDown)
            << Items{"A Down", d0, "Mouse Wheel Dn", "<120 ms>", "A UP"};
        QTest::newRow("wheel Up") << recorded << false << 0 << 0 << int(key_map::kMenuWheelUp)
                                  << Items{"Mouse Wheel Up", d0, "A Down", "<120 ms>", "A UP"};
        // Command 0 dismisses the menu and leaves the list as it was.
        QTest::newRow("dismissed") << recorded << false << 0 << 0 << 0 << recorded;
        // Sound behaviour: Delete takes the right-clicked row, not the highlighted one, with
        // the delay that pairs with it.
        QTest::newRow("Delete the last row with its delay before it")
            << recorded << false << 0 << 2 << int(key_map::kMenuDelete) << Items{"A Down"};
        // Right-clicking B Down at row 2, while row 4 is highlighted, removes B Down and the <20
        // ms> after it.
        QTest::newRow("Delete a row with its delay after it")
            << Items{"A Down", "<10 ms>", "B Down", "<20 ms>", "B UP"} << false << 4 << 2
            << int(key_map::kMenuDelete) << Items{"A Down", "<10 ms>", "B UP"};
        // A delay item goes alone, and at a fixed interval only the key event goes.
        QTest::newRow("Delete a delay item alone")
            << recorded << false << 2 << 1 << int(key_map::kMenuDelete) << Items{"A Down", "A UP"};
        QTest::newRow("Delete at a fixed interval")
            << Items{"A Down", "B Down", "A UP"} << true << 2 << 0 << int(key_map::kMenuDelete)
            << Items{"B Down", "A UP"};
    }
    void mouseActionMenu() {
        QFETCH(QStringList, items);
        QFETCH(bool, fixed);
        QFETCH(int, highlight);
        QFETCH(int, row);
        QFETCH(int, command);
        QFETCH(QStringList, result);
        Rig rig;
        AddEntry(rig.config, kMacros, "x", Content(items, fixed));
        Editor& editor = OpenOn(rig, kMacros);
        // A single click only highlights the record row before the right click.
        Click(editor, RecordRow(kMacros, highlight));
        test_support::ScriptedPrompts prompts;
        // The scripted prompt answers the menu with this command, and 0 dismisses it.
        prompts.menuCommands = {command};
        RightClick(editor, CentreOf(editor, RecordRow(kMacros, row)));
        // Exactly one menu was shown.
        QCOMPARE(prompts.menus.size(), std::size_t(1));
        QCOMPARE(Texts(Record(editor, kMacros).items), result);
        QCOMPARE(Texts(StoredContent(editor, kMacros).items), result);
        QCOMPARE(editor.RecordScrollBar()->Info().maximum, int(result.size()) + 8);
    }

    void menuOnlyOnRecordRowsWithItems() {
        Rig rig;
        AddEntry(rig.config, kMacros, "x", Content({"A Down"}));
        Editor& editor = OpenOn(rig, kMacros);
        test_support::ScriptedPrompts prompts;
        RightClick(editor, CentreOf(editor, RecordRow(kMacros, 1)));  // below the last item
        RightClick(editor, CentreOf(editor, ListRow(kMacros, 0)));
        // Neither a right click below the items nor one on a list row brings up the menu.
        QVERIFY(prompts.menus.empty());
        // A right click that ends a name edit does only that.
        Click(editor, ListRow(kMacros, 0));
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::Name);
        // The first right click only closes the name editor, and the second opens the menu.
        RightClick(editor, CentreOf(editor, RecordRow(kMacros, 0)));
        QCOMPARE(editor.CurrentRowEdit(), Editor::RowEdit::None);
        QVERIFY(prompts.menus.empty());
        RightClick(editor, CentreOf(editor, RecordRow(kMacros, 0)));
        QCOMPARE(prompts.menus.size(), std::size_t(1));
    }

    void editsKeepTheLimits_data() {
        QTest::addColumn<int>("keys");  // key events; with delays between them when not fixed
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("click");    // a radio, or 0 for the menu
        QTest::addColumn<int>("command");  // menu command on record row 0
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        // 400 key events and 399 delays: 799 items.
        QTest::newRow("799 with delays")
            << 400 << false << 0 << int(key_map::kMenuLeftPress) << 799 << "K398";
        // At a fixed interval the limit is 1600. Left Click adds two items, so K1598 and K1599
        // drop and K1597 ends the list.
        QTest::newRow("1600 at a fixed interval")
            << 1600 << true << 0 << int(key_map::kMenuLeftClick) << 1600 << "K1597";
        // Turning 1600 fixed keys into recorded delays would give 3199 items. Cut to 799, they end
        // on K399 at index 798.
        QTest::newRow("1600 keys to recorded delays")
            << 1600 << true << int(key_map::kRecordedDelaysRadio) << 0 << 799 << "K399";
    }
    void editsKeepTheLimits() {
        QFETCH(int, keys);
        QFETCH(bool, fixed);
        QFETCH(int, click);
        QFETCH(int, command);
        QFETCH(int, count);
        QFETCH(QString, last);
        Rig rig;
        Items items;
        for (int i = 0; i < keys; ++i) {
            // Each delay is numbered after the key before it, so '<i ms>' follows Ki.
            if (i > 0 && !fixed) items << QStringLiteral("<%1 ms>").arg(i - 1);
            items << QStringLiteral("K%1").arg(i);
        }
        AddEntry(rig.config, kMacros, "x", Content(items, fixed));
        Editor& editor = OpenOn(rig, kMacros);
        // Row 0 is the first item once the view is at the start.
        DragThumbToTop(*editor.RecordScrollBar());
        QCOMPARE(Record(editor, kMacros).ViewStartAt, 0);
        if (click != 0) {
            Click(editor, click);
        } else {
            test_support::ScriptedPrompts prompts;
            prompts.menuCommands = {command};
            RightClick(editor, CentreOf(editor, RecordRow(kMacros, 0)));
            // The inserted press is at the front, so nothing of the old head was lost.
            QCOMPARE(Record(editor, kMacros).items[0], std::u16string(u"Mouse Key Left"));
        }
        const CRecordList& record = Record(editor, kMacros);
        QCOMPARE(record.Count(), count);
        QCOMPARE(QString::fromStdU16String(record.items.back()), last);
        QCOMPARE(StoredContent(editor, kMacros).Count(), count);
        // The record bar follows the cut count.
        QCOMPARE(editor.RecordScrollBar()->Info().maximum, count + 8);
    }
};

QTEST_MAIN(KeyMapListsTest)
#include "KeyMapListsTest.moc"
