#pragma once

// The named lists of pages 1..3 as the key editor edits them: the working list (a copy of the
// named list) and the record list (the highlighted entry's content being edited). Qt-free.

#include <functional>
#include <string>

#include "config/RecordList.h"
#include "keymap/KeyMapChoice.h"

namespace jq5m {

// Absolute index of the highlighted item; -1 when the list shows none.
int HighlightedIndex(const CRecordList& list);

// Brings view fields read from a file back into the list: the first row an item, the
// highlight on a shown item.
void KeepViewInside(CRecordList& list);

// Highlights the item at `index` (brought into the list), moving the view no further than it
// takes to show it: a step past the last row scrolls by one row, as in any list.
void ShowIndex(CRecordList& list, int index);

// Copies the record list into the highlighted entry of the working list (nothing without one).
void StoreRecordList(KeyMapChoice& choice, int listPage);
// The record list := the highlighted entry's content, or an empty list without one.
void LoadRecordList(KeyMapChoice& choice, int listPage);

// A click on row `row` of the working list.
enum class ListRowClick {
    None,         // below the last entry
    Highlighted,  // another entry is highlighted now and its content loaded
    Rename,       // the entry was highlighted already: its name is to be edited
};
ListRowClick ClickListRow(KeyMapChoice& choice, int listPage, int row);

// New: the edited content is kept in its entry, then an entry with an empty name and content is
// appended, highlighted and loaded.
void NewListEntry(KeyMapChoice& choice, int listPage);
// Delete: the highlighted entry goes with its content; the entry highlighted after it is
// loaded. Returns false when there was none.
bool DeleteListEntry(KeyMapChoice& choice, int listPage);
// The working list's scroll bar: the edited content is kept, the entry at `index` highlighted
// and loaded.
void ScrollListTo(KeyMapChoice& choice, int listPage, int index);

// Renames the entry at absolute `index`; nothing when there is no such entry.
void RenameEntry(CRecordList& list, int index, std::u16string name);

// The smallest n >= 1 for which nameOf(n) is no item of the list yet.
int SmallestFreeNumber(const CRecordList& list, const std::function<std::u16string(int)>& nameOf);

}  // namespace jq5m
