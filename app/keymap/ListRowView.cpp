/*
 * Maps skin items onto the rows of the key editor's lists. RowOf counts item ids upward from
 * firstRowId, and ActiveRow takes the list's view-relative cursor as the row to highlight. Show
 * then writes each row item's label and active flag. KeyMapRowViews builds one view for each
 * layout list whose scroll bar belongs to a working list or a record list.
 */
#include "keymap/ListRowView.h"

#include "keymap/KeyMapLists.h"
#include "layout/KeyMapLayout.h"

namespace jq5m {

int ListRowView::RowOf(int id) const {
    const int row = id - firstRowId;
    // With firstRowId 100 and rowCount 8, id 103 gives row 3, while ids 99 and 108 give -1.
    return row >= 0 && row < rowCount ? row : -1;
}

int ListRowView::RowId(int row) const { return layout::key_map::ListRowId(firstRowId, row); }

int ListRowView::ActiveRow(const CRecordList& list) const {
    // A cursor at or past rowCount has no row of its own to light up.
    if (HighlightedIndex(list) < 0 || list.CursorPos >= rowCount) return -1;
    return list.CursorPos;
}

void ListRowView::Show(std::vector<SkinItem>& items, const CRecordList& list,
                       const std::string& language) const {
    const int active = ActiveRow(list);
    for (SkinItem& item : items) {
        // Text items are skipped even when their id falls inside the row range.
        const int row = item.isText ? -1 : RowOf(item.id);
        if (row < 0) continue;
        // The labels are replaced as a whole, so only the current language's text remains.
        item.labels = {{language, QString::fromStdU16String(list.GetItem(row))}};
        item.active = row == active;
    }
}

std::vector<ListRowView> KeyMapRowViews() {
    std::vector<ListRowView> views;
    for (const layout::KeyMapList& list : layout::kKeyMapLists) {
        // The rows under the combination's box are never filled.
        if (list.controlId == layout::kKeyMapListScrollBarId) {
            views.emplace_back(list.page, list.firstRowId, list.rowCount,
                               ListRowView::Shows::WorkingList);
        } else if (list.controlId == layout::kKeyMapRecordScrollBarId) {
            views.emplace_back(list.page, list.firstRowId, list.rowCount,
                               ListRowView::Shows::RecordList);
        }
    }
    return views;
}

}  // namespace jq5m
