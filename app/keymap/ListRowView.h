#pragma once

// The rows of the key editor's lists: the named lists of pages 1..3 and the record lists of
// pages 2 and 3 are all drawn, hit and highlighted by this one view.

#include <string>
#include <vector>

#include "config/RecordList.h"
#include "skin/SkinItem.h"

namespace jq5m {

class ListRowView {
  public:
    enum class Shows { WorkingList, RecordList };

    ListRowView(int onPage, int firstRow, int rows, Shows what)
        : page(onPage), firstRowId(firstRow), rowCount(rows), shows(what) {}

    int Page() const { return page; }
    int RowCount() const { return rowCount; }
    bool ShowsRecordList() const { return shows == Shows::RecordList; }

    // The row (view index) that item id is, or -1.
    int RowOf(int id) const;
    int RowId(int row) const;
    // The row showing the list's highlighted item, or -1 when none does.
    int ActiveRow(const CRecordList& list) const;

    // Row i shows the list's item at view index i (nothing past the end) and is active when it
    // is the active row.
    void Show(std::vector<SkinItem>& items, const CRecordList& list,
              const std::string& language) const;

  private:
    int page;
    int firstRowId;
    int rowCount;
    Shows shows;
};

// The five lists of rows, from the layout.
std::vector<ListRowView> KeyMapRowViews();

}  // namespace jq5m
