/*
 * Implements an editable list of texts in which each item carries a nested list of the same kind.
 * They are kept in the parallel vectors items and children, with a scrolled view (ViewStartAt,
 * SizeOfView, CursorPos) and playback fields. Editing calls take a view index that is added to
 * ViewStartAt in 64 bits. For a position Inside rejects, reads return empties, SetItem and
 * InsertItem append, SetChild does nothing and RemoveItem takes the last item. Save writes one
 * List/x layout into a CXmlDocument or through an XmlStreamWriter; Load reads it back under a
 * depth limit and a shared budget of gap positions.
 */
#include "config/RecordList.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "config/XmlDocument.h"
#include "config/XmlStreamWriter.h"

namespace jq5m {

namespace {

// The "List" attributes in the order they are written.
constexpr std::u16string_view kListAttributes[] = {u"SizeOfView", u"ViewStartAt",    u"CursorPos",
                                                   u"Cycles",     u"IsAutoInterval", u"Delay",
                                                   u"PlayMode"};
constexpr std::size_t kListAttributeCount = std::size(kListAttributes);

// View fields come from files too, so the arithmetic on them runs in 64 bits and is narrowed
// back here instead of overflowing.
int ToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

// Resets content, view position and playback settings but not SizeOfView, which callers set
// themselves.
void CRecordList::Clear() {
    items.clear();
    children.clear();
    ViewStartAt = 0;
    CursorPos = 0;
    Cycles = 1;
    IsAutoInterval = false;
    Delay = 30;
    PlayMode = 0;
}

void CRecordList::Assign(const CRecordList& other) {
    if (this != &other) *this = other;
}

// A fresh child inherits only this list's view height; GetChild returns one for a position outside
// the list.
CRecordList CRecordList::NewChild() const {
    CRecordList child;
    child.SizeOfView = SizeOfView;
    return child;
}

std::u16string CRecordList::GetItem(int viewIndex) const {
    const long long p = static_cast<long long>(ViewStartAt) + viewIndex;
    return Inside(p) ? items[static_cast<std::size_t>(p)] : std::u16string();
}

CRecordList CRecordList::GetChild(int viewIndex) const {
    const long long p = static_cast<long long>(ViewStartAt) + viewIndex;
    return Inside(p) ? children[static_cast<std::size_t>(p)] : NewChild();
}

void CRecordList::SetItem(int viewIndex, std::u16string text) {
    const long long p = static_cast<long long>(ViewStartAt) + viewIndex;
    if (Inside(p)) {
        items[static_cast<std::size_t>(p)] = std::move(text);
    } else {
        Append(std::move(text));
    }
}

void CRecordList::Append(std::u16string text) {
    items.push_back(std::move(text));
    children.push_back(NewChild());
    // Keeps the new last item visible: e counts items from the view start to the end. With
    // SizeOfView 9, ViewStartAt 0 and 10 items after the push, e - s is 1, so the view scrolls to
    // start at 1 and the cursor lands on row 8.
    const long long e = static_cast<long long>(Count()) - ViewStartAt;
    const long long s = SizeOfView;
    if (e - s < 1) {
        CursorPos = ToInt(e - 1);
    } else {
        ViewStartAt = ToInt(ViewStartAt + (e - s));
        CursorPos = ToInt(s - 1);
    }
}

void CRecordList::InsertItem(int viewIndex, std::u16string text) {
    const long long p = static_cast<long long>(ViewStartAt) + viewIndex;
    if (!Inside(p)) {
        Append(std::move(text));
        return;
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(p), std::move(text));
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(p), NewChild());
}

void CRecordList::SetChild(int viewIndex, const CRecordList& list) {
    const long long p = static_cast<long long>(ViewStartAt) + viewIndex;
    if (Inside(p)) children[static_cast<std::size_t>(p)] = list;
}

void CRecordList::RemoveItem(int viewIndex) {
    if (items.empty()) return;
    long long p = static_cast<long long>(ViewStartAt) + viewIndex;
    // An index outside the list removes the last item instead.
    if (!Inside(p)) p = Count() - 1;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(p));
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(p));
    if (items.empty()) {
        ViewStartAt = 0;
        CursorPos = 0;
        return;
    }
    // The view start is pulled back onto the last item and the cursor onto the rows that remain.
    // For example, with 5 items and ViewStartAt 4, removing one leaves ViewStartAt 3 and d = 1, so
    // CursorPos ends at 0.
    if (ViewStartAt >= Count()) ViewStartAt = Count() - 1;
    const long long d = static_cast<long long>(Count()) - ViewStartAt;
    if (CursorPos >= d) CursorPos = ToInt(d - 1);
}

void CRecordList::SelectIndex(int index) {
    if (items.empty()) return;
    // A target already inside the window only moves the cursor; otherwise the view scrolls so the
    // target is its first row. For example, with ViewStartAt 0, SizeOfView 9 and 20 items, index
    // 12 gives ViewStartAt 12 and CursorPos 0.
    const int a = std::clamp(index, 0, Count() - 1);
    if (ViewStartAt <= a && a < static_cast<long long>(ViewStartAt) + SizeOfView) {
        CursorPos = ToInt(static_cast<long long>(a) - ViewStartAt);
    } else {
        ViewStartAt = a;
        CursorPos = 0;
    }
}

int CRecordList::FindItem(std::u16string_view text) const {
    const auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

bool CRecordList::SameContent(const CRecordList& other) const {
    return items == other.items && Cycles == other.Cycles &&
           IsAutoInterval == other.IsAutoInterval && Delay == other.Delay &&
           PlayMode == other.PlayMode;
}

// Matches against the children, not the item texts. With no match, an item "default" is appended
// and its child is replaced by a copy of content.
void CRecordList::SelectOrAddContent(const CRecordList& content) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].SameContent(content)) {
            SelectIndex(static_cast<int>(i));
            return;
        }
    }
    Append(u"default");
    children.back() = content;
}

bool CRecordList::Save(CXmlDocument& doc) const {
    const int values[kListAttributeCount] = {
        SizeOfView, ViewStartAt, CursorPos, Cycles, IsAutoInterval ? 1 : 0, Delay, PlayMode};
    doc.AddElement(u"List");
    for (std::size_t k = 0; k < kListAttributeCount; ++k) {
        doc.SetAttribute(kListAttributes[k], FormatInt(values[k]));
    }
    doc.EnterElement();
    for (std::size_t i = 0; i < items.size(); ++i) {
        doc.AddElement(u"x");
        doc.SetAttribute(u"ID", FormatInt(static_cast<int>(i)));
        doc.SetAttribute(u"t1", items[i]);
        doc.EnterElement();
        children[i].Save(doc);
        doc.LeaveElement();
    }
    doc.LeaveElement();
    return true;
}

void CRecordList::Save(XmlStreamWriter& writer) const {
    const int values[kListAttributeCount] = {
        SizeOfView, ViewStartAt, CursorPos, Cycles, IsAutoInterval ? 1 : 0, Delay, PlayMode};
    writer.Start(u"List");
    for (std::size_t k = 0; k < kListAttributeCount; ++k) {
        writer.Attribute(kListAttributes[k], values[k]);
    }
    // An empty list is written as a self-closing element, whereas the CXmlDocument form always
    // enters the element.
    if (items.empty()) {
        writer.Empty();
        return;
    }
    writer.Children();
    for (std::size_t i = 0; i < items.size(); ++i) {
        writer.Start(u"x");
        writer.Attribute(u"ID", static_cast<int>(i));
        writer.Attribute(u"t1", items[i]);
        writer.Children();
        children[i].Save(writer);
        writer.End(u"x");
    }
    writer.End(u"List");
}

// A standalone load starts its own budget of gap positions; profile loading passes one budget
// through every list instead.
bool CRecordList::Load(CXmlDocument& doc) {
    int unnamedBudget = kMaxUnnamedPositions;
    return Load(doc, unnamedBudget);
}

bool CRecordList::Load(CXmlDocument& doc, int& unnamedBudget) {
    LoadNested(doc, 0, unnamedBudget);
    return true;
}

void CRecordList::LoadNested(CXmlDocument& doc, int depth, int& unnamedBudget) {
    // A missing List element leaves the list cleared, with its SizeOfView kept.
    Clear();
    if (!doc.FindElement(u"List")) return;
    int values[kListAttributeCount];
    for (std::size_t k = 0; k < kListAttributeCount; ++k) {
        values[k] = doc.GetIntAttribute(kListAttributes[k]);
    }
    SizeOfView = values[0];
    ViewStartAt = values[1];
    CursorPos = values[2];
    Cycles = values[3];
    IsAutoInterval = values[4] != 0;
    Delay = values[5];
    PlayMode = values[6];

    doc.EnterElement();
    while (doc.FindElement(u"x")) {
        const int id = doc.GetIntAttribute(u"ID");
        if (id < 0 || id > kMaxItemId) continue;
        const auto at = static_cast<std::size_t>(id);
        // An ID past the end fills the gap with empty items and default children, and the gap is
        // charged to the shared budget. With 2 items, ID 5 costs 3 and grows the list to 6. A gap
        // larger than the budget left skips the element.
        if (id >= Count()) {
            const int unnamed = id - Count();
            if (unnamed > unnamedBudget) continue;
            unnamedBudget -= unnamed;
            items.resize(at + 1);
            children.resize(at + 1);
        } else {
            children[at] = CRecordList();  // a later "x" of the same ID replaces the earlier
        }
        items[at] = doc.GetAttribute(u"t1");
        // At kMaxLoadDepth, nested lists are no longer read, so deeper children stay
        // default-constructed.
        if (depth + 1 < kMaxLoadDepth && doc.EnterElement()) {
            children[at].LoadNested(doc, depth + 1, unnamedBudget);
            doc.LeaveElement();
        }
    }
    doc.LeaveElement();
}

}  // namespace jq5m
