// The key editor's lists: the named lists of pages 1..3 with their rows, buttons, name editor
// and scroll bars, and the editing of a macro's or an emulation's record list.

#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>
#include <utility>

#include "config/KeyboardConfig.h"
#include "keymap/KeyMapLists.h"
#include "keymap/RecordEditing.h"
#include "keymap/SkinScrollBar.h"
#include "keymap/TarnDialogKeyMapSettings.h"
#include "layout/KeyMapLayout.h"
#include "skin/Texts.h"

namespace jq5m {

namespace {

namespace key_map = layout::key_map;

// A list of `rows` rows: the position is the highlighted item's index, so that a line step
// moves to the next item from the one the user sees highlighted.
void ShowListOnBar(CSkinScrollBar& bar, const CRecordList& list, int rows) {
    // The range is count + rows − 1 with a page of `rows`. For example, 5 items in 4 rows give a
    // range of 0..8 with a page of 4.
    ScrollInfo info;
    info.fields = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPosition;
    info.minimum = 0;
    info.maximum = list.Count() + rows - 1;
    info.page = rows;
    // With nothing highlighted (a negative index) the thumb sits at 0.
    info.position = std::max(0, HighlightedIndex(list));
    bar.SetScrollInfo(info);
}

// Writes a number into a box unless the box reads as it already ("007" stays for 7), which
// keeps the caret where the user typed.
void ShowNumber(QLineEdit& box, int value, bool rewrite) {
    // `rewrite` forces the text even when it already reads as the value.
    if (rewrite || LeadingNumber(box.text().toStdU16String()) != value)
        box.setText(QString::number(value));
}

// A typed number brought into [low, high]; the box shows the corrected value when it was out.
int TakeNumber(QLineEdit& box, const QString& text, int low, int high) {
    // The value is read as long long so that a huge typed number still clamps. For example, 5000
    // with a high of 999 becomes 999 and the box shows "999"; a number inside the range leaves the
    // text as typed.
    const long long typed = LeadingNumber(text.toStdU16String());
    const int value = static_cast<int>(std::clamp<long long>(typed, low, high));
    if (value != typed) box.setText(QString::number(value));
    return value;
}

}  // namespace

// Returns the first view of the page that owns a row with this id, and nullptr for any other item.
// This is how clicks and captions tell that an item is a list row.
const ListRowView* CTarnDialogKeyMapSettings::RowViewOf(int page, int id) const {
    for (const ListRowView& view : rowViews) {
        if (view.Page() == page && view.RowOf(id) >= 0) return &view;
    }
    return nullptr;
}

// Returns the page's view of its named list, as opposed to its record list view.
const ListRowView* CTarnDialogKeyMapSettings::WorkingRowView(int page) const {
    for (const ListRowView& view : rowViews) {
        if (view.Page() == page && !view.ShowsRecordList()) return &view;
    }
    return nullptr;
}

// Each view of the shown page gets the record list or the working list, whichever it displays.
void CTarnDialogKeyMapSettings::ShowListRows() {
    const int page = choice.page;
    if (!KeyMapChoice::IsListPage(page)) return;
    for (const ListRowView& view : rowViews) {
        if (view.Page() != page) continue;
        view.Show(Items(),
                  view.ShowsRecordList() ? choice.RecordList(page) : choice.WorkingList(page),
                  Language());
    }
}

void CTarnDialogKeyMapSettings::ShowRecordFields(bool rewriteBoxes) {
    // No number box means the boxes are not made yet, so nothing is shown.
    if (numberBox == nullptr) return;
    if (choice.page == kKeyMapMacroPage) {
        const CRecordList& macro = choice.RecordList(kKeyMapMacroPage);
        // PlayMode 0, 1 and 2 light the times, while-held and toggle radios in turn.
        ItemWithId(key_map::kPlayTimesRadio).active = macro.PlayMode == 0;
        ItemWithId(key_map::kPlayWhileHeldRadio).active = macro.PlayMode == 1;
        ItemWithId(key_map::kPlayToggleRadio).active = macro.PlayMode == 2;
        ItemWithId(key_map::kFixedIntervalRadio).active = macro.IsAutoInterval;
        ItemWithId(key_map::kRecordedDelaysRadio).active = !macro.IsAutoInterval;
        ShowNumber(*numberBox, macro.Cycles, rewriteBoxes);
        ShowNumber(*intervalBox, macro.Delay, rewriteBoxes);
        // Cycles count only when the macro plays a number of times.
        numberBox->setEnabled(macro.PlayMode == 0);
        intervalBox->setEnabled(macro.IsAutoInterval);
    } else if (choice.page == kKeyMapEmulationPage) {
        // On the emulation page the one box holds the delay; the interval box is left alone.
        ShowNumber(*numberBox, choice.RecordList(kKeyMapEmulationPage).Delay, rewriteBoxes);
    }
}

void CTarnDialogKeyMapSettings::ShowScrollBars(int page) {
    if (!KeyMapChoice::IsListPage(page)) return;
    ShowListOnBar(*listScrollBar, choice.WorkingList(page), KeyMapListRows(page));
    // The record bar is set only on pages that have record rows.
    if (KeyMapRecordRows(page) > 0)
        ShowListOnBar(*recordScrollBar, choice.RecordList(page), KeyMapRecordRows(page));
}

CaptionLayout CTarnDialogKeyMapSettings::LayOutCaption(int index) const {
    CaptionLayout layout = SkinnedDialog::LayOutCaption(index);
    const SkinItem& item = Items()[static_cast<std::size_t>(index)];
    // Text items, items that are not rows of the shown page, and a dialog with no resources keep
    // the base layout.
    if (item.isText || RowViewOf(choice.page, item.id) == nullptr || Resources() == nullptr)
        return layout;
    // Rows hold what the user named or recorded. Shrunk to the row's height, a Chinese name
    // (its font's lines are taller) would be too small to read; centred on the row its glyphs
    // fit, and a long text ends in an ellipsis instead of getting smaller.
    const QFont font = Resources()->Font(item.fontIndex);
    const QFontMetrics metrics(font);
    layout.font = font;
    layout.box = ToPicture(item.rect, UiScale());
    layout.flags = static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    layout.text = metrics.elidedText(item.Label(Language()), Qt::ElideRight, layout.box.width());
    // When the first glyph has a negative left bearing, the box moves right by that much so the
    // glyph is not cut. A bearing of -2 shifts it 2, and a positive bearing shifts nothing.
    if (!layout.text.isEmpty())
        layout.box.setLeft(layout.box.left() +
                           std::max(0, -metrics.leftBearing(layout.text.front())));
    return layout;
}

bool CTarnDialogKeyMapSettings::ClickRow(int id) {
    const ListRowView* view = RowViewOf(choice.page, id);
    // False tells the caller the id is not a row here, so it can handle the click another way.
    if (view == nullptr) return false;
    if (view->ShowsRecordList()) {
        ClickRecordRow(*view, view->RowOf(id));
    } else {
        ClickWorkingRow(*view, view->RowOf(id));
    }
    return true;
}

void CTarnDialogKeyMapSettings::ClickWorkingRow(const ListRowView& view, int row) {
    const int page = view.Page();
    // Only a click that highlights a new entry refreshes the bars and boxes. A click on the
    // already highlighted entry opens its name for editing.
    switch (ClickListRow(choice, page, row)) {
        case ListRowClick::None:
            return;
        case ListRowClick::Highlighted:
            ShowScrollBars(page);
            ShowRecordFields(true);
            return;
        case ListRowClick::Rename: {
            const CRecordList& working = choice.WorkingList(page);
            BeginRowEdit(RowEdit::Name, page, HighlightedIndex(working), view.RowId(row),
                         QString::fromStdU16String(working.GetItem(row)));
            return;
        }
    }
}

void CTarnDialogKeyMapSettings::ClickRecordRow(const ListRowView& view, int row) {
    const int page = view.Page();
    CRecordList& record = choice.RecordList(page);
    // The row is relative to the view, so the absolute item is ViewStartAt + row. Rows past the
    // last item do nothing.
    const long long position = static_cast<long long>(record.ViewStartAt) + row;
    if (position >= record.Count()) return;
    if (row != view.ActiveRow(record)) {
        // A first click only moves the cursor to the row and redraws the bars.
        record.CursorPos = row;
        ShowScrollBars(page);
        return;
    }
    // A second click on a highlighted delay edits its number; key events are not edited.
    const std::u16string item = record.GetItem(row);
    // Only a macro's delay items open an editor. On the emulation page a second click does
    // nothing.
    if (page == kKeyMapMacroPage && IsDelayItem(item)) {
        BeginRowEdit(RowEdit::Delay, page, static_cast<int>(position), view.RowId(row),
                     QString::fromStdU16String(DelayItemNumber(item)));
    }
}

bool CTarnDialogKeyMapSettings::ClickListButton(int id) {
    switch (id) {
        case key_map::kNewCombo:
            // In single key mode the combination buttons are swallowed: they return true but do
            // nothing.
            if (!choice.singleKeyMode) NewEntry(kKeyMapSingleKeyPage);
            return true;
        case key_map::kDeleteCombo:
            if (!choice.singleKeyMode) DeleteEntry(kKeyMapSingleKeyPage);
            return true;
        case key_map::kNewMacro:
            NewEntry(kKeyMapMacroPage);
            return true;
        case key_map::kRemoveMacro:
            DeleteEntry(kKeyMapMacroPage);
            return true;
        case key_map::kNewEmulation:
            NewEntry(kKeyMapEmulationPage);
            return true;
        case key_map::kDeleteEmulation:
            DeleteEntry(kKeyMapEmulationPage);
            return true;
        default:
            return false;
    }
}

QString CTarnDialogKeyMapSettings::ProposedName(int page) const {
    const TextPair& format = page == kKeyMapSingleKeyPage ? texts::kNewComboName
                             : page == kKeyMapMacroPage   ? texts::kNewMacroName
                                                          : texts::kNewEmulationName;
    const QString name = Tr(format, Language());
    // Each candidate k is formatted into the page's name, and SmallestFreeNumber picks the number
    // the proposal uses.
    const int n = SmallestFreeNumber(choice.WorkingList(page),
                                     [&](int k) { return name.arg(k).toStdU16String(); });
    return name.arg(n);
}

void CTarnDialogKeyMapSettings::NewEntry(int page) {
    // NewListEntry adds the entry first, so the bars and boxes show it before the name editor
    // opens on its row.
    NewListEntry(choice, page);
    ShowScrollBars(page);
    ShowRecordFields(true);
    const CRecordList& working = choice.WorkingList(page);
    // The name is proposed in the editor; committing it as it is keeps the proposal.
    if (const ListRowView* view = WorkingRowView(page); view != nullptr) {
        BeginRowEdit(RowEdit::Name, page, HighlightedIndex(working), view->RowId(working.CursorPos),
                     ProposedName(page));
    }
}

void CTarnDialogKeyMapSettings::DeleteEntry(int page) {
    if (!DeleteListEntry(choice, page)) return;
    ShowScrollBars(page);
    ShowRecordFields(true);
}

void CTarnDialogKeyMapSettings::BeginRowEdit(RowEdit kind, int page, int index, int rowId,
                                             const QString& text) {
    // A negative index, meaning nothing is highlighted, opens no editor.
    if (index < 0) return;
    // Stores what CommitRowEdit needs in order to write the text back, since the rows may scroll
    // or change meanwhile.
    rowEdit = {kind, page, index};
    rowEditor->setGeometry(ToQRect(ItemWithId(rowId).rect));
    rowEditor->setText(text);
    rowEditor->setEnabled(true);
    rowEditor->show();
    rowEditor->raise();
    rowEditor->setFocus(Qt::OtherFocusReason);
    // Typing replaces the text; the proposed name is only a proposal.
    rowEditor->selectAll();
    update();
}

void CTarnDialogKeyMapSettings::CommitRowEdit() {
    // Cleared first: hiding the box takes its focus, which commits again.
    const RowEdit kind = std::exchange(rowEdit.kind, RowEdit::None);
    if (kind == RowEdit::None) return;
    const std::u16string text = rowEditor->text().toStdU16String();
    if (kind == RowEdit::Name) {
        // As typed: an empty name and one that another entry has are names too.
        RenameEntry(choice.WorkingList(rowEdit.page), rowEdit.index, text);
    } else {
        CRecordList& record = choice.RecordList(rowEdit.page);
        // The index is checked again because the record list may have shrunk while the editor was
        // open. The number typed is read within 0..kMaxDelayItem.
        if (rowEdit.index >= 0 && rowEdit.index < record.Count()) {
            record.items[static_cast<std::size_t>(rowEdit.index)] =
                DelayItem(ReadNumber(text, 0, kMaxDelayItem));
        }
        // StoreRecordList follows every change to a record list in this editor, as it does in the
        // number boxes and in FinishRecordEdit.
        StoreRecordList(choice, rowEdit.page);
    }
    // Hiding the box here re-enters CommitRowEdit through the focus loss, and that call finds
    // RowEdit::None and returns.
    rowEditor->hide();
    rowEditor->setEnabled(false);
    update();
}

void CTarnDialogKeyMapSettings::OnListScrolled(ScrollNotification code, int thumbPosition) {
    // The rows are about to move under an open edit.
    CommitRowEdit();
    const int page = choice.page;
    if (!KeyMapChoice::IsListPage(page)) return;
    // ScrolledPosition turns the notification and the bar's info into a position. The record
    // fields are redrawn because scrolling can change the highlighted entry.
    ScrollListTo(choice, page, ScrolledPosition(listScrollBar->Info(), code, thumbPosition));
    ShowScrollBars(page);
    ShowRecordFields(true);
    update();
}

void CTarnDialogKeyMapSettings::OnRecordScrolled(ScrollNotification code, int thumbPosition) {
    CommitRowEdit();
    const int page = choice.page;
    // A page without record rows has no record bar to follow.
    if (KeyMapRecordRows(page) <= 0) return;
    // Moves the record list's view so that the scrolled position shows.
    ShowIndex(choice.RecordList(page),
              ScrolledPosition(recordScrollBar->Info(), code, thumbPosition));
    ShowScrollBars(page);
    update();
}

void CTarnDialogKeyMapSettings::OnNumberBoxEdited(const QString& text) {
    const int page = choice.page;
    if (page == kKeyMapMacroPage) {
        // Cycles are held within [kMinCycles, kMaxCycles], and an emulation's delay within [0,
        // kMaxEmulationDelay]. Text typed on any other page is not stored.
        choice.RecordList(page).Cycles = TakeNumber(*numberBox, text, kMinCycles, kMaxCycles);
    } else if (page == kKeyMapEmulationPage) {
        choice.RecordList(page).Delay = TakeNumber(*numberBox, text, 0, kMaxEmulationDelay);
    } else {
        return;
    }
    StoreRecordList(choice, page);
}

void CTarnDialogKeyMapSettings::OnIntervalBoxEdited(const QString& text) {
    if (choice.page != kKeyMapMacroPage) return;
    choice.RecordList(kKeyMapMacroPage).Delay =
        TakeNumber(*intervalBox, text, 0, kMaxMacroInterval);
    StoreRecordList(choice, kKeyMapMacroPage);
}

bool CTarnDialogKeyMapSettings::ClickRecordControl(int id) {
    // Every control here changes the macro's record list. Ids that are not macro controls return
    // false, leaving the list unchanged.
    CRecordList& macro = choice.RecordList(kKeyMapMacroPage);
    QLineEdit* focus = nullptr;
    switch (id) {
        case key_map::kPlayTimesRadio:
            macro.PlayMode = 0;
            focus = numberBox;
            break;
        case key_map::kPlayWhileHeldRadio:
            macro.PlayMode = 1;
            break;
        case key_map::kPlayToggleRadio:
            macro.PlayMode = 2;
            break;
        case key_map::kFixedIntervalRadio:
            // The interval as the box shows it, even if it was never typed.
            OnIntervalBoxEdited(intervalBox->text());
            UseFixedInterval(macro);
            focus = intervalBox;
            break;
        case key_map::kRecordedDelaysRadio:
            UseRecordedDelays(macro);
            break;
        default:
            return false;
    }
    FinishRecordEdit(kKeyMapMacroPage);
    ShowRecordFields();
    if (focus != nullptr) focus->setFocus(Qt::OtherFocusReason);
    return true;
}

void CTarnDialogKeyMapSettings::FinishRecordEdit(int page) {
    // Only a macro is trimmed to its limit before it is stored.
    if (page == kKeyMapMacroPage) TrimToLimit(choice.RecordList(page));
    ShowScrollBars(page);
    StoreRecordList(choice, page);
    update();
}

std::vector<MenuEntry> CTarnDialogKeyMapSettings::RecordMenu() const {
    const auto text = [this](const TextPair& pair) { return Tr(pair, Language()); };
    const auto button = [&](const TextPair& name, int press, int release, int click) {
        // Each button becomes a submenu with press, release and click. Parent entries carry
        // command 0, the value OpenRecordMenu treats as no choice.
        return MenuEntry{text(name),
                         0,
                         {{text(texts::kMouseMenuPress), press, {}},
                          {text(texts::kMouseMenuRelease), release, {}},
                          {text(texts::kMouseMenuClick), click, {}}}};
    };
    return {button(texts::kMouseMenuLeft, key_map::kMenuLeftPress, key_map::kMenuLeftRelease,
                   key_map::kMenuLeftClick),
            button(texts::kMouseMenuRight, key_map::kMenuRightPress, key_map::kMenuRightRelease,
                   key_map::kMenuRightClick),
            button(texts::kMouseMenuMiddle, key_map::kMenuMiddlePress, key_map::kMenuMiddleRelease,
                   key_map::kMenuMiddleClick),
            MenuEntry{text(texts::kMouseMenuWheel),
                      0,
                      {{text(texts::kMouseMenuUp), key_map::kMenuWheelUp, {}},
                       {text(texts::kMouseMenuDown), key_map::kMenuWheelDown, {}}}},
            MenuEntry{text(texts::kMouseMenuDelete), key_map::kMenuDelete, {}}};
}

void CTarnDialogKeyMapSettings::OpenRecordMenu(QPoint clientPos, QPoint globalPos) {
    // The menu opens only on the macro page, over a record row that holds an item. The position is
    // absolute, ViewStartAt + row.
    if (choice.page != kKeyMapMacroPage) return;
    const int index = ItemAt(clientPos);
    if (index < 0) return;
    const ListRowView* view = RowViewOf(choice.page, Items()[static_cast<std::size_t>(index)].id);
    if (view == nullptr || !view->ShowsRecordList()) return;
    const CRecordList& macro = choice.RecordList(kKeyMapMacroPage);
    const long long position = static_cast<long long>(macro.ViewStartAt) +
                               view->RowOf(Items()[static_cast<std::size_t>(index)].id);
    if (position >= macro.Count()) return;
    const int command = ThePrompts().ChooseMenuCommand(this, globalPos, RecordMenu());
    // The program may have ended the dialog while the menu was up.
    if (command == 0 || !isVisible()) return;
    // The command runs on the right-clicked position, which can differ from the cursor.
    RunMenuCommand(command, static_cast<int>(position));
}

void CTarnDialogKeyMapSettings::RunMenuCommand(int command, int position) {
    CRecordList& macro = choice.RecordList(kKeyMapMacroPage);
    if (command == key_map::kMenuDelete) {
        // The row that was right-clicked, not the highlighted one.
        DeleteRecordItem(macro, position);
    } else if (const std::optional<MouseInsertion> insertion = MouseInsertionOf(command)) {
        // MouseInsertionOf maps the command to a device code and a count of actions. The code's
        // name comes from the model.
        InsertMouseAction(macro, position, model.DeviceCodeName(insertion->deviceCode),
                          insertion->times);
    } else {
        // An unknown command changes nothing and skips FinishRecordEdit.
        return;
    }
    FinishRecordEdit(kKeyMapMacroPage);
}

}  // namespace jq5m
