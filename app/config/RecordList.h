#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jq5m {

class CXmlDocument;
class XmlStreamWriter;

// A list of text items, each with a child list, together with the scroll state of the on-screen
// list that shows it and the playback fields of a macro or emulation. Operations taking a view
// index work on the absolute position ViewStartAt + view index. Copies are deep.
class CRecordList {
  public:
    // Load skips an "x" whose "ID" is negative or above this: far beyond the longest real list
    // (a macro holds at most 1600 items), so a damaged ID cannot blow a list up.
    static constexpr int kMaxItemId = 65535;
    // Positions that a Load creates without an "x" naming them (gaps below a higher "ID"), over
    // the whole tree of one Load; an "x" that would exceed it is skipped. Files we write have
    // none, and it keeps the memory of a hostile file in proportion to its size.
    static constexpr int kMaxUnnamedPositions = 4096;
    // Nesting depth of "List" elements that Load follows; real files nest three deep. Deeper
    // lists are left empty so that a hostile file cannot exhaust the stack.
    static constexpr int kMaxLoadDepth = 16;

    CRecordList() = default;

    // Everything but SizeOfView back to the construction values.
    void Clear();
    void Assign(const CRecordList& other);

    int Count() const { return static_cast<int>(items.size()); }
    std::u16string GetItem(int viewIndex) const;
    // Outside the list: an empty list with this list's SizeOfView.
    CRecordList GetChild(int viewIndex) const;
    // Outside the list (also negative): Append.
    void SetItem(int viewIndex, std::u16string text);
    void Append(std::u16string text);
    // Inserts before the item at the view index without moving the view; outside: Append.
    void InsertItem(int viewIndex, std::u16string text);
    void SetChild(int viewIndex, const CRecordList& list);
    void RemoveItem(int viewIndex);
    void SelectIndex(int index);
    int FindItem(std::u16string_view text) const;
    // Items and playback fields only; view state, SizeOfView and children do not count.
    bool SameContent(const CRecordList& other) const;
    // Selects the first entry whose child has this content, or appends a "default" entry with it.
    void SelectOrAddContent(const CRecordList& content);

    // Adds a "List" element after the document's main position.
    bool Save(CXmlDocument& doc) const;
    // Writes the same "List" element as the next one of a stream.
    void Save(XmlStreamWriter& writer) const;
    // Reads the first "List" element at the document's current level.
    bool Load(CXmlDocument& doc);
    // The same, drawing the unnamed positions from a budget shared with other lists (a profile
    // holds hundreds of lists, and a hostile one must not get the full budget for each).
    bool Load(CXmlDocument& doc, int& unnamedBudget);

    int SizeOfView = 0;
    int ViewStartAt = 0;
    int CursorPos = 0;
    std::vector<std::u16string> items;
    std::vector<CRecordList> children;
    int Cycles = 1;
    bool IsAutoInterval = false;
    int Delay = 30;
    int PlayMode = 0;

  private:
    CRecordList NewChild() const;
    bool Inside(long long position) const { return position >= 0 && position < Count(); }
    void LoadNested(CXmlDocument& doc, int depth, int& unnamedBudget);
};

}  // namespace jq5m
