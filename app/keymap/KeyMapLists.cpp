/*
 * Keeps a list's view fields (ViewStartAt, CursorPos) inside its items and moves the edited record
 * list in and out of the highlighted entry of the page's working list. StoreRecordList writes the
 * record list as the child at the working list's cursor, and LoadRecordList copies that child
 * back, gives it the page's row count and clamps its view. Click, New and Scroll store before the
 * cursor or the list changes and load afterwards, so edits stay with the entry they were made in.
 */
#include "keymap/KeyMapLists.h"

#include <algorithm>
#include <utility>

namespace jq5m {

int HighlightedIndex(const CRecordList& list) {
    // The sum is taken in long long so that ViewStartAt plus CursorPos cannot overflow int. For
    // example, ViewStartAt 5 and CursorPos 2 give 7, which is -1 when Count is 7.
    const long long index = static_cast<long long>(list.ViewStartAt) + list.CursorPos;
    if (list.CursorPos < 0 || index < 0 || index >= list.Count()) return -1;
    return static_cast<int>(index);
}

void KeepViewInside(CRecordList& list) {
    if (list.Count() == 0) {
        list.ViewStartAt = 0;
        list.CursorPos = 0;
        return;
    }
    // With Count 10, SizeOfView 5 and ViewStartAt 12, the first row becomes 9, rows becomes min(5,
    // 1) = 1, and CursorPos is forced to 0.
    list.ViewStartAt = std::clamp(list.ViewStartAt, 0, list.Count() - 1);
    const int rows = std::max(1, std::min(list.SizeOfView, list.Count() - list.ViewStartAt));
    list.CursorPos = std::clamp(list.CursorPos, 0, rows - 1);
}

void ShowIndex(CRecordList& list, int index) {
    if (list.Count() == 0) return;
    const int a = std::clamp(index, 0, list.Count() - 1);
    const int rows = std::max(1, list.SizeOfView);
    // With SizeOfView 5, ViewStartAt 0 and index 7, the view starts at 3 and CursorPos becomes 4,
    // putting item 7 on the last row.
    if (a < list.ViewStartAt) {
        list.ViewStartAt = a;
    } else if (static_cast<long long>(a) >= static_cast<long long>(list.ViewStartAt) + rows) {
        list.ViewStartAt = a - rows + 1;
    }
    list.CursorPos = a - list.ViewStartAt;
}

void StoreRecordList(KeyMapChoice& choice, int listPage) {
    CRecordList& working = choice.WorkingList(listPage);
    working.SetChild(working.CursorPos, choice.RecordList(listPage));
}

void LoadRecordList(KeyMapChoice& choice, int listPage) {
    const CRecordList& working = choice.WorkingList(listPage);
    CRecordList record = working.GetChild(working.CursorPos);
    // The rows the page shows it in, whatever a profile said.
    record.SizeOfView =
        KeyMapRecordRows(listPage) > 0 ? KeyMapRecordRows(listPage) : KeyMapListRows(listPage);
    KeepViewInside(record);
    choice.RecordList(listPage) = std::move(record);
}

ListRowClick ClickListRow(KeyMapChoice& choice, int listPage, int row) {
    CRecordList& working = choice.WorkingList(listPage);
    const long long index = static_cast<long long>(working.ViewStartAt) + row;
    // A click below the last entry returns before anything is stored.
    if (row < 0 || index >= working.Count()) return ListRowClick::None;
    StoreRecordList(choice, listPage);
    // The store above already ran, and nothing is reloaded because the highlight stays where it
    // is.
    if (row == working.CursorPos) return ListRowClick::Rename;
    working.CursorPos = row;
    LoadRecordList(choice, listPage);
    return ListRowClick::Highlighted;
}

void NewListEntry(KeyMapChoice& choice, int listPage) {
    // Whatever was picked or edited for the entry highlighted so far stays with it.
    StoreRecordList(choice, listPage);
    choice.WorkingList(listPage).Append(std::u16string());
    LoadRecordList(choice, listPage);
}

bool DeleteListEntry(KeyMapChoice& choice, int listPage) {
    CRecordList& working = choice.WorkingList(listPage);
    if (HighlightedIndex(working) < 0) return false;
    // No store is made first; the entry that now sits under the cursor is loaded in place of the
    // removed one.
    working.RemoveItem(working.CursorPos);
    LoadRecordList(choice, listPage);
    return true;
}

void ScrollListTo(KeyMapChoice& choice, int listPage, int index) {
    StoreRecordList(choice, listPage);
    ShowIndex(choice.WorkingList(listPage), index);
    LoadRecordList(choice, listPage);
}

void RenameEntry(CRecordList& list, int index, std::u16string name) {
    if (index < 0 || index >= list.Count()) return;
    list.items[static_cast<std::size_t>(index)] = std::move(name);
}

int SmallestFreeNumber(const CRecordList& list, const std::function<std::u16string(int)>& nameOf) {
    // n names are taken at most, so one of 1..n+1 is free.
    for (int n = 1;; ++n) {
        // For example, if names 1 and 2 are already taken, the call returns 3.
        if (list.FindItem(nameOf(n)) < 0) return n;
    }
}

}  // namespace jq5m
