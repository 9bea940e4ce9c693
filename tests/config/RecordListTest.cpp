/*
 * Tests CRecordList, a list of text items in which each item has a child list, shown through a
 * window of SizeOfView rows that begins at item ViewStartAt, with a cursor row CursorPos. The
 * tests cover view-relative access, appending, removing, selecting, deep copies, content
 * comparison and loading and saving through CXmlDocument. The helpers build flat lists whose item
 * texts are their own indexes, compare whole trees, and split saved text into CR LF lines. The
 * document tests always follow the same order: find an element, enter it, load or save the list,
 * then leave it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "config/RecordList.h"
#include "config/XmlDocument.h"

namespace jq5m {
namespace {

// Saved text begins with this declaration and a CR LF line end, which is why Lines splits on CR
// LF.
const std::u16string kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// A list of `count` items "0", "1", ... shown in `sizeOfView` rows.
CRecordList MakeList(int sizeOfView, int count) {
    // A default-constructed list has SizeOfView 0, so each child made by the resize keeps that
    // value rather than the parent's.
    CRecordList list;
    list.SizeOfView = sizeOfView;
    for (int i = 0; i < count; ++i) list.items.push_back(FormatInt(i));
    // Keeps one child per item, the pairing every test below checks.
    list.children.resize(static_cast<std::size_t>(count));
    return list;
}

// CursorPos counts rows from ViewStartAt, so the selected item is ViewStartAt + CursorPos.
struct View {
    int viewStartAt;
    int cursorPos;
};

void ExpectView(const CRecordList& list, View view) {
    EXPECT_EQ(list.ViewStartAt, view.viewStartAt);
    EXPECT_EQ(list.CursorPos, view.cursorPos);
}

// SizeOfView is left out because Clear keeps it and GetChild copies the parent's value into an
// empty result.
void ExpectConstructionValues(const CRecordList& list) {
    EXPECT_TRUE(list.items.empty());
    EXPECT_TRUE(list.children.empty());
    ExpectView(list, {0, 0});
    EXPECT_EQ(list.Cycles, 1);
    EXPECT_FALSE(list.IsAutoInterval);
    EXPECT_EQ(list.Delay, 30);
    EXPECT_EQ(list.PlayMode, 0);
}

// Every field at every depth.
void ExpectSameTree(const CRecordList& a, const CRecordList& b) {
    EXPECT_EQ(a.SizeOfView, b.SizeOfView);
    EXPECT_EQ(a.ViewStartAt, b.ViewStartAt);
    EXPECT_EQ(a.CursorPos, b.CursorPos);
    EXPECT_EQ(a.Cycles, b.Cycles);
    EXPECT_EQ(a.IsAutoInterval, b.IsAutoInterval);
    EXPECT_EQ(a.Delay, b.Delay);
    EXPECT_EQ(a.PlayMode, b.PlayMode);
    // ASSERT stops this helper before the child loop can index past a shorter children vector.
    ASSERT_EQ(a.items, b.items);
    ASSERT_EQ(a.children.size(), a.items.size());
    ASSERT_EQ(b.children.size(), b.items.size());
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        ExpectSameTree(a.children[i], b.children[i]);
    }
}

// Loads the first "List" of a text that holds only list elements.
CRecordList LoadText(const std::u16string& text) {
    CXmlDocument doc;
    doc.SetText(text);
    CRecordList list;
    EXPECT_TRUE(list.Load(doc));
    return list;
}

// A final piece without CR LF gets a marker so that a missing line end fails the comparison. For
// example, "a\r\nb" gives {"a", "b<no CR LF>"}. Text that ends in CR LF gives no empty last line.
std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find(u"\r\n", begin);
        if (end == std::u16string::npos) {
            lines.push_back(text.substr(begin) + u"<no CR LF>");
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    return lines;
}

// Clear resets items, children, view and playback fields to their construction values but keeps
// SizeOfView.
TEST(RecordListTest, ConstructionAndClearValues) {
    CRecordList list;
    EXPECT_EQ(list.SizeOfView, 0);
    ExpectConstructionValues(list);

    list.SizeOfView = 9;
    list.Append(u"A Down");
    list.Append(u"<30 ms>");
    list.ViewStartAt = 1;
    list.Cycles = 5;
    list.IsAutoInterval = true;
    list.Delay = 7;
    list.PlayMode = 2;
    list.Clear();
    ExpectConstructionValues(list);
    EXPECT_EQ(list.SizeOfView, 9);
}

// Append puts the cursor on the new item and scrolls only when the item falls outside the rows.
// With 9 rows and 9 items, the new index 9 lands on row 9, so the view starts at 9 - 8 = 1 and the
// cursor is on row 8. With 0 rows, index 0 gives a view start of 0 - (-1) = 1 and a cursor of -1.
TEST(RecordListTest, AppendScrollsTheNewItemIntoView) {
    struct Case {
        int sizeOfView, count, viewStartAt;
        View after;
    };
    const Case cases[] = {
        {9, 9, 0, {1, 8}},    // the 10th item scrolls by one
        {9, 2, 0, {0, 2}},    // the 3rd item fits
        {6, 5, 0, {0, 5}},    // exactly fills the view
        {9, 12, 3, {4, 8}},   // scrolled list, one past the view
        {9, 5, 3, {3, 2}},    // scrolled list with room left
        {9, 30, 0, {22, 8}},  // far past the view: jumps so the last row is the new item
        {0, 0, 0, {1, -1}},   // no rows: the view starts past the item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizeOfView << " rows, " << c.count << " items");
        CRecordList list = MakeList(c.sizeOfView, c.count);
        list.ViewStartAt = c.viewStartAt;
        list.Append(u"new");
        ExpectView(list, c.after);
        ASSERT_EQ(list.Count(), c.count + 1);
        EXPECT_EQ(list.items.back(), u"new");
        ASSERT_EQ(list.children.size(), list.items.size());
        // The new child takes the parent's SizeOfView.
        EXPECT_EQ(list.children.back().SizeOfView, c.sizeOfView);
        EXPECT_EQ(list.GetItem(list.CursorPos), u"new");
    }
}

// The view index counts from ViewStartAt. A position outside the list removes the last item, and
// the view is then moved back inside the shorter list.
TEST(RecordListTest, RemoveItemKeepsTheViewInsideTheList) {
    struct Case {
        int count, viewStartAt, cursorPos, viewIndex;
        std::vector<std::u16string> items;  // after removing
        View after;
    };
    const Case cases[] = {
        {1, 0, 0, 0, {}, {0, 0}},
        {1, 0, 0, 5, {}, {0, 0}},
        {3, 0, 2, 20000, {u"0", u"1"}, {0, 1}},    // beyond the end: the last item
        {3, 0, 1, -7, {u"0", u"1"}, {0, 1}},       // before the start: the last item too
        {4, 1, 1, 1, {u"0", u"1", u"3"}, {1, 1}},  // inside: the item at the view index
        {10, 9, 0, 0, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}, {8, 0}},
        {10, 5, 4, 4, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}, {5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, view index " << c.viewIndex);
        CRecordList list = MakeList(9, c.count);
        list.ViewStartAt = c.viewStartAt;
        list.CursorPos = c.cursorPos;
        // Marks the last child so the check below can tell whether it was removed together with
        // its item.
        list.children.back().Cycles = 99;  // tells whether the last child went with its item
        list.RemoveItem(c.viewIndex);
        EXPECT_EQ(list.items, c.items);
        ASSERT_EQ(list.children.size(), list.items.size());
        // Each item's text is its original index, so the last item is gone when the remaining list
        // no longer ends with count - 1.
        const bool lastRemoved = c.items.empty() || c.items.back() != FormatInt(c.count - 1);
        if (!list.children.empty()) {
            EXPECT_EQ(list.children.back().Cycles == 99, !lastRemoved);
        }
        ExpectView(list, c.after);
    }

    // On an empty list RemoveItem changes nothing, not even the view.
    CRecordList empty = MakeList(9, 0);
    empty.ViewStartAt = 3;
    empty.CursorPos = 2;
    empty.RemoveItem(0);
    ExpectView(empty, {3, 2});
}

// SelectIndex takes an absolute index and clamps it to the list. An index inside the visible rows
// only moves the cursor. An index outside them scrolls so that the item is in the top row, so 14
// gives view 14 and cursor 0, and 99 clamps to 19.
TEST(RecordListTest, SelectIndexClampsAndScrolls) {
    struct Case {
        int index;
        View after;
    };
    // 20 items in 9 rows, showing items 5..13 with the cursor on item 6.
    const Case cases[] = {
        {7, {5, 2}}, {13, {5, 8}}, {5, {5, 0}},   {14, {14, 0}},
        {4, {4, 0}}, {-3, {0, 0}}, {99, {19, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CRecordList list = MakeList(9, 20);
        list.ViewStartAt = 5;
        list.CursorPos = 1;
        list.SelectIndex(c.index);
        ExpectView(list, c.after);
    }

    CRecordList empty = MakeList(9, 0);
    empty.ViewStartAt = 3;
    empty.CursorPos = 2;
    empty.SelectIndex(0);
    ExpectView(empty, {3, 2});
}

// Item access goes through view indexes: item = ViewStartAt + view index. Here, with the view at
// 2, index -2 reads item 0 and index 2 reads item 4, which does not exist, so it returns an empty
// text.
TEST(RecordListTest, ViewIndexesOutsideTheListFallBack) {
    CRecordList list = MakeList(6, 4);
    list.ViewStartAt = 2;
    list.children[3].Delay = 77;

    EXPECT_EQ(list.GetItem(0), u"2");
    EXPECT_EQ(list.GetItem(-2), u"0");
    EXPECT_EQ(list.GetItem(2), u"");
    EXPECT_EQ(list.GetItem(-3), u"");
    EXPECT_EQ(list.GetItem(200000), u"");
    // View index 1 is item 3, the child given Delay 77.
    EXPECT_EQ(list.GetChild(1).Delay, 77);
    for (int viewIndex : {2, -3, 20000}) {
        // Outside the list GetChild returns an empty list that carries the parent's SizeOfView.
        const CRecordList outside = list.GetChild(viewIndex);
        EXPECT_EQ(outside.SizeOfView, 6);
        ExpectConstructionValues(outside);
    }

    list.SetChild(5, MakeList(1, 3));  // outside: nothing happens
    list.SetChild(-3, MakeList(1, 3));
    for (const CRecordList& child : list.children) EXPECT_TRUE(child.items.empty());

    // View index 1 with the view at 2 sets item 3.
    list.SetItem(1, u"three");
    EXPECT_EQ(list.items[3], u"three");
    // SetItem outside the list appends, as Append does. The cursor ends on item 5 ("appended
    // too"), which is row 3 of the view at 2.
    list.SetItem(20000, u"appended");
    list.SetItem(-3, u"appended too");
    EXPECT_EQ(list.items, (std::vector<std::u16string>{u"0", u"1", u"2", u"three", u"appended",
                                                       u"appended too"}));
    ASSERT_EQ(list.children.size(), 6u);
    ExpectView(list, {2, 3});

    // View index 0 inserts at item 2 and shifts later items and their children by one, without
    // moving the view.
    list.InsertItem(0, u"inserted");  // before item 2, the view stays
    EXPECT_EQ(list.items[2], u"inserted");
    EXPECT_EQ(list.items[3], u"2");
    EXPECT_EQ(list.children[2].SizeOfView, 6);
    EXPECT_EQ(list.children[4].Delay, 77);  // children moved along with their items
    ExpectView(list, {2, 3});
    // An index past the end appends. The cursor moves to item 7, which is row 5.
    list.InsertItem(200000, u"last");
    EXPECT_EQ(list.items.back(), u"last");
    ASSERT_EQ(list.children.size(), list.items.size());
    ExpectView(list, {2, 5});

    // FindItem returns an absolute index, matches case exactly and gives -1 when nothing matches.
    EXPECT_EQ(list.FindItem(u"2"), 3);
    EXPECT_EQ(list.FindItem(u"Three"), -1);
    EXPECT_EQ(list.FindItem(u"three"), 4);
}

// Copy construction, GetChild, Assign and SetChild all copy the whole tree, so later changes to
// either side stay on that side.
TEST(RecordListTest, CopiesAreDeep) {
    CRecordList list = MakeList(9, 2);
    list.children[0] = MakeList(9, 3);
    list.children[0].children[1] = MakeList(9, 1);

    CRecordList copy = list;
    copy.children[0].children[1].items[0] = u"changed";
    copy.children[0].items.clear();
    EXPECT_EQ(list.children[0].children[1].items[0], u"0");
    EXPECT_EQ(list.children[0].Count(), 3);

    CRecordList child = list.GetChild(0);
    child.children[1].Cycles = 4;
    EXPECT_EQ(list.children[0].children[1].Cycles, 1);

    list.SizeOfView = 6;
    list.ViewStartAt = 1;
    list.CursorPos = 1;
    list.Cycles = 3;
    list.IsAutoInterval = true;
    list.Delay = 12;
    list.PlayMode = 2;
    CRecordList assigned = MakeList(3, 7);
    assigned.Assign(list);
    ExpectSameTree(assigned, list);
    list.children[0].children[1].items[0] = u"again";
    EXPECT_EQ(assigned.children[0].children[1].items[0], u"0");
    // Assigning a list to itself must keep its contents.
    assigned.Assign(assigned);
    EXPECT_EQ(assigned.Count(), 2);

    CRecordList target;
    target.SizeOfView = 9;
    // Target has no items yet, so index 0 is outside the list and is ignored.
    target.SetChild(0, list);  // outside: nothing
    target.Append(u"entry");
    target.SetChild(0, list);
    list.children.clear();
    // The stored child is a copy, so clearing the source afterwards leaves it with two children.
    EXPECT_EQ(target.children[0].children.size(), 2u);
}

// SameContent compares the items, case included, and the Cycles, IsAutoInterval, Delay and
// PlayMode fields. It ignores SizeOfView, the view and the children. Each case is checked in both
// directions.
TEST(RecordListTest, SameContentComparesItemsAndPlaybackOnly) {
    CRecordList base = MakeList(9, 3);
    base.items[0] = u"Left CTRL";
    struct Case {
        const char* what;
        void (*change)(CRecordList&);
        bool same;
    };
    const Case cases[] = {
        {"SizeOfView", [](CRecordList& l) { l.SizeOfView = 6; }, true},
        {"view",
         [](CRecordList& l) {
             l.ViewStartAt = 2;
             l.CursorPos = 1;
         },
         true},
        {"children", [](CRecordList& l) { l.children[0] = MakeList(9, 4); }, true},
        {"item text", [](CRecordList& l) { l.items[1] = u"x"; }, false},
        {"item case", [](CRecordList& l) { l.items[0] = u"left ctrl"; }, false},
        {"item count", [](CRecordList& l) { l.Append(u"3"); }, false},
        {"Cycles", [](CRecordList& l) { l.Cycles = 2; }, false},
        {"IsAutoInterval", [](CRecordList& l) { l.IsAutoInterval = true; }, false},
        {"Delay", [](CRecordList& l) { l.Delay = 31; }, false},
        {"PlayMode", [](CRecordList& l) { l.PlayMode = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordList other = base;
        c.change(other);
        EXPECT_EQ(other.SameContent(base), c.same);
        EXPECT_EQ(base.SameContent(other), c.same);
    }
}

// Child i holds i items, so content with items "0".."9" matches child 10. A match only selects
// that child: index 10 lies past rows 0..8, so the view starts at 10 with the cursor at 0.
TEST(RecordListTest, SelectOrAddContentFindsOrAppends) {
    CRecordList named = MakeList(9, 12);
    for (int i = 0; i < 12; ++i) named.children[static_cast<std::size_t>(i)] = MakeList(9, i);

    CRecordList content = MakeList(6, 10);  // same items as child 10, other view
    content.CursorPos = 4;
    named.SelectOrAddContent(content);
    EXPECT_EQ(named.Count(), 12);
    ExpectView(named, {10, 0});

    // Once Delay differs, no child matches. An item "default" is appended with a copy of content
    // as its child. The new index 12 is row 2 of the view at 10.
    content.Delay = 45;
    named.SelectOrAddContent(content);
    ASSERT_EQ(named.Count(), 13);
    EXPECT_EQ(named.items.back(), u"default");
    ExpectView(named, {10, 2});
    // The stored child keeps content's own SizeOfView 6 and CursorPos 4.
    ExpectSameTree(named.children.back(), content);
    EXPECT_EQ(named.GetChild(named.CursorPos).Delay, 45);
}

// Items are placed by their ID attribute, not by document order. The gap at ID 1 is filled with an
// empty item and a default child whose SizeOfView is 0.
TEST(RecordListTest, LoadPlacesItemsByTheirId) {
    const CRecordList list = LoadText(
        u"<List SizeOfView=\"9\" Delay=\"5\">\r\n"
        u"<x ID=\"2\" t1=\"two\">\r\n<List SizeOfView=\"9\" Cycles=\"4\"/>\r\n</x>\r\n"
        u"<x ID=\"0\" t1=\"zero\"/>\r\n"
        u"</List>\r\n");
    EXPECT_EQ(list.items, (std::vector<std::u16string>{u"zero", u"", u"two"}));
    ASSERT_EQ(list.children.size(), 3u);
    EXPECT_EQ(list.children[2].Cycles, 4);
    for (const std::size_t i : {0u, 1u}) {
        ExpectConstructionValues(list.children[i]);
        EXPECT_EQ(list.children[i].SizeOfView, 0);
    }
    EXPECT_EQ(list.SizeOfView, 9);
    EXPECT_EQ(list.Delay, 5);
}

// Missing attributes load as 0, not as construction values: Cycles and Delay both come out 0.
TEST(RecordListTest, MissingAttributesAndListsLoadAsStated) {
    CRecordList bare = LoadText(u"<List>\r\n<x ID=\"0\"/>\r\n</List>\r\n");
    EXPECT_EQ(bare.SizeOfView, 0);
    EXPECT_EQ(bare.Cycles, 0);
    EXPECT_EQ(bare.Delay, 0);
    EXPECT_EQ(bare.PlayMode, 0);
    EXPECT_FALSE(bare.IsAutoInterval);
    EXPECT_EQ(bare.items, std::vector<std::u16string>{u""});

    // Numbers are read from their leading integer, so " 6rows" gives 6, "+2" gives 2 and "x" gives
    // 0. Any nonzero IsAutoInterval, here -1, reads as true.
    const CRecordList numbers =
        LoadText(u"<List SizeOfView=\" 6rows\" IsAutoInterval=\"-1\" Delay=\"x\" Cycles=\"+2\"/>");
    EXPECT_EQ(numbers.SizeOfView, 6);
    EXPECT_TRUE(numbers.IsAutoInterval);
    EXPECT_EQ(numbers.Delay, 0);
    EXPECT_EQ(numbers.Cycles, 2);

    // No "List" at this level: cleared, SizeOfView kept.
    CXmlDocument doc;
    doc.SetText(u"<Other/>\r\n<x ID=\"0\"/>");
    CRecordList list = MakeList(9, 2);
    list.Delay = 3;
    // Load still succeeds when the level has no List. It then clears the list as Clear does.
    EXPECT_TRUE(list.Load(doc));
    ExpectConstructionValues(list);
    EXPECT_EQ(list.SizeOfView, 9);
}

// IDs that are negative or too large are skipped. The number of blank positions an ID may open is
// bounded: ID 4096 gives 4097 items, while ID 4097 alone is dropped.
TEST(RecordListTest, DamagedIdsAreSkipped) {
    struct Case {
        std::vector<std::u16string> ids;
        int count;
    };
    const Case cases[] = {
        {{u"-1"}, 0},
        {{u"65536"}, 0},
        {{u"2147483647"}, 0},
        {{u"99999999999"}, 0},
        {{u"-1", u"1"}, 2},
        {{u"4096"}, 4097},                            // as many unnamed positions as allowed
        {{u"4097"}, 0},                               // one more
        {{u"4000", u"200", u"8000", u"4097"}, 4098},  // what is left of the allowance
        {{u"3", u"3", u"abc"}, 4},                    // repeated IDs replace; "abc" reads as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ids.size() << " ids, first "
                                        << std::string(c.ids[0].begin(), c.ids[0].end()));
        CXmlDocument doc;
        doc.AddElement(u"List");
        doc.EnterElement();
        for (const std::u16string& id : c.ids) {
            doc.AddElement(u"x");
            doc.SetAttribute(u"ID", id);
            doc.SetAttribute(u"t1", u"id " + id);
        }
        // Setting the built text again starts Load from the top of the document.
        doc.SetText(doc.GetText());
        CRecordList list;
        list.Load(doc);
        EXPECT_EQ(list.Count(), c.count);
        ASSERT_EQ(list.children.size(), list.items.size());
        if (c.count > 0) {
            // The kept item with the highest ID is the last one, and its t1 text starts with "id
            // ".
            EXPECT_EQ(list.items.back().substr(0, 3), u"id ");
        }
    }
}

// Load follows nested lists only down to kMaxLoadDepth levels. Each level it loads keeps Delay 1.
TEST(RecordListTest, NestingBeyondTheDepthBoundIsNotFollowed) {
    constexpr int kLevels = 20000;
    std::u16string text = kDeclaration + u"<Section>\r\n";
    for (int i = 0; i < kLevels; ++i) text += u"<List Delay=\"1\">\r\n<x ID=\"0\" t1=\"deep\">\r\n";
    for (int i = 0; i < kLevels; ++i) text += u"</x>\r\n</List>\r\n";
    text += u"</Section>\r\n<Next/>\r\n";
    CXmlDocument doc;
    doc.SetText(text);
    ASSERT_TRUE(doc.FindElement(u"Section"));
    doc.EnterElement();
    CRecordList list;
    list.Load(doc);

    int depth = 0;
    // Walks down through child 0 of each level until it reaches an empty list, counting the loaded
    // levels.
    for (const CRecordList* level = &list; level->Count() > 0; level = &level->children[0]) {
        ++depth;
        EXPECT_EQ(level->Delay, 1);
    }
    EXPECT_EQ(depth, CRecordList::kMaxLoadDepth);
    // The document is left where the profile code expects it.
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_TRUE(doc.FindElement(u"Next"));
}

// Builds a two-level tree whose texts need escaping (&, quotes, <) and include a non-ASCII
// character.
CRecordList MakeNamedMacros() {
    CRecordList macro;
    macro.SizeOfView = 9;
    for (const char16_t* item : {u"Left CTRL Down", u"<25 ms>", u"A & B \"quoted\" 'x'", u"A UP"}) {
        macro.Append(item);
    }
    macro.Cycles = 3;
    macro.PlayMode = 2;
    macro.CursorPos = 1;
    macro.children[1].Append(u"grandchild");

    CRecordList named;
    named.SizeOfView = 9;
    named.Append(u"\u5B8F <one>");
    // After Append the cursor is on the new item, so macro becomes child 0.
    named.SetChild(named.CursorPos, macro);
    named.Append(u"empty");
    named.children[1].IsAutoInterval = true;
    named.children[1].Delay = 10;
    return named;
}

// Saves two sections, writes them to a file, reads it back and checks that every field at every
// depth is the same.
TEST(RecordListTest, NestedListSurvivesSaveAndLoadThroughAFile) {
    const CRecordList named = MakeNamedMacros();
    const CRecordList empty = MakeList(6, 0);

    CXmlDocument doc;
    doc.SetText(kDeclaration);
    doc.AddElement(u"JQ5M(S)Ble");
    doc.EnterElement();
    for (const CRecordList* section : {&named, &empty}) {
        doc.AddElement(u"Section");
        doc.EnterElement();
        EXPECT_TRUE(section->Save(doc));
        doc.LeaveElement();
    }
    doc.LeaveElement();

    const std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) /
        ("jq5m-record-list-" + std::to_string(std::random_device{}()) + ".pro");
    ASSERT_TRUE(doc.WriteFileText(path, doc.GetText()));
    CXmlDocument read;
    std::u16string text;
    ASSERT_TRUE(read.ReadFileText(path, text));
    std::filesystem::remove(path);
    EXPECT_EQ(text, doc.GetText());
    read.SetText(text);

    ASSERT_TRUE(read.FindElement(u"JQ5M(S)Ble"));
    read.EnterElement();
    for (const CRecordList* section : {&named, &empty}) {
        ASSERT_TRUE(read.FindElement(u"Section"));
        read.EnterElement();
        // Starting from a different list checks that Load replaces every field, SizeOfView
        // included.
        CRecordList loaded = MakeList(3, 2);
        EXPECT_TRUE(loaded.Load(read));
        read.LeaveElement();
        ExpectSameTree(loaded, *section);
    }
}

// The expected text is the documented layout, written out by hand.
TEST(RecordListTest, SaveWritesTheDocumentedLayout) {
    CRecordList combos;
    combos.SizeOfView = 6;
    combos.Append(u"copy");
    combos.children[0].Append(u"Left CTRL");
    combos.children[0].Append(u"C");
    combos.Append(u"a<b");
    // Append left the cursor on item 1, so it is reset to 0 to match the expected layout.
    combos.CursorPos = 0;
    combos.children[1].Delay = 100;
    combos.children[1].IsAutoInterval = true;

    CXmlDocument doc;
    doc.SetText(kDeclaration);
    doc.AddElement(u"PredefinedCombo");
    doc.EnterElement();
    combos.Save(doc);
    doc.LeaveElement();
    doc.AddElement(u"PredefinedEmu");
    doc.EnterElement();
    MakeList(9, 0).Save(doc);
    doc.LeaveElement();

    // Attributes come in a fixed order. Each item is an x element carrying ID and t1, each item
    // has its own child List, an empty List closes itself, and < in t1 is written as &lt;.
    const std::vector<std::u16string> expected = {
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        u"<PredefinedCombo>",
        u"<List SizeOfView=\"6\" ViewStartAt=\"0\" CursorPos=\"0\" Cycles=\"1\" "
        u"IsAutoInterval=\"0\" Delay=\"30\" PlayMode=\"0\">",
        u"<x ID=\"0\" t1=\"copy\">",
        u"<List SizeOfView=\"6\" ViewStartAt=\"0\" CursorPos=\"1\" Cycles=\"1\" "
        u"IsAutoInterval=\"0\" Delay=\"30\" PlayMode=\"0\">",
        u"<x ID=\"0\" t1=\"Left CTRL\">",
        u"<List SizeOfView=\"6\" ViewStartAt=\"0\" CursorPos=\"0\" Cycles=\"1\" "
        u"IsAutoInterval=\"0\" Delay=\"30\" PlayMode=\"0\"/>",
        u"</x>",
        u"<x ID=\"1\" t1=\"C\">",
        u"<List SizeOfView=\"6\" ViewStartAt=\"0\" CursorPos=\"0\" Cycles=\"1\" "
        u"IsAutoInterval=\"0\" Delay=\"30\" PlayMode=\"0\"/>",
        u"</x>",
        u"</List>",
        u"</x>",
        u"<x ID=\"1\" t1=\"a&lt;b\">",
        u"<List SizeOfView=\"6\" ViewStartAt=\"0\" CursorPos=\"0\" Cycles=\"1\" "
        u"IsAutoInterval=\"1\" Delay=\"100\" PlayMode=\"0\"/>",
        u"</x>",
        u"</List>",
        u"</PredefinedCombo>",
        u"<PredefinedEmu>",
        u"<List SizeOfView=\"9\" ViewStartAt=\"0\" CursorPos=\"0\" Cycles=\"1\" "
        u"IsAutoInterval=\"0\" Delay=\"30\" PlayMode=\"0\"/>",
        u"</PredefinedEmu>",
    };
    const std::vector<std::u16string> lines = Lines(doc.GetText());
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
}

// Read the way profiles are read: sections in order, each entered, its list loaded, left again.
TEST(RecordListTest, LoadsTheListsOfAHandWrittenProfile) {
    CXmlDocument doc;
    std::u16string text;
    ASSERT_TRUE(doc.ReadFileText(FIXTURE_DIR "/xml/hand_written_profile.pro", text));
    doc.SetText(text);
    EXPECT_EQ(doc.GetResult(), u"");
    ASSERT_TRUE(doc.FindElement(u"JQ5M(NOVA)Ble"));
    doc.EnterElement();

    CRecordList sections[3];
    const char16_t* names[3] = {u"PredefinedCombo", u"PredefinedMacro", u"PredefinedEmu"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(doc.FindElement(names[i]));
        doc.EnterElement();
        sections[i].Load(doc);
        doc.LeaveElement();
    }
    const CRecordList& combos = sections[0];
    EXPECT_EQ(combos.items, (std::vector<std::u16string>{u"copy", u"Tom & Jerry's <combo> \"2\""}));
    EXPECT_EQ(combos.CursorPos, 1);
    EXPECT_EQ(combos.children[0].items, (std::vector<std::u16string>{u"Left CTRL", u"C"}));
    const CRecordList& macro = sections[1].children[0];
    EXPECT_EQ(sections[1].items, std::vector<std::u16string>{u"\u4E2D\u6587\u5B8F"});
    EXPECT_EQ(macro.items, (std::vector<std::u16string>{u"A Down", u"<25 ms>", u"A UP"}));
    EXPECT_EQ(macro.Cycles, 3);
    EXPECT_EQ(macro.PlayMode, 1);
    EXPECT_EQ(macro.CursorPos, 2);
    EXPECT_EQ(sections[2].Count(), 0);
    EXPECT_EQ(sections[2].SizeOfView, 9);

    ASSERT_TRUE(doc.FindElement(u"CurrentSettings"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement(u"KEY"));
    EXPECT_EQ(ParseLeadingInt(doc.GetAttribute(u"Mode")), 3);
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement(u"ComboKey"));
    doc.EnterElement();
    // ComboKey holds a list just as the sections do, and it is loaded in the same way after
    // entering that element.
    CRecordList content;
    content.Load(doc);
    EXPECT_EQ(content.items, (std::vector<std::u16string>{u"B Down", u"B UP"}));
    EXPECT_TRUE(content.IsAutoInterval);
    EXPECT_EQ(content.Delay, 50);
    EXPECT_EQ(content.PlayMode, 2);
    EXPECT_EQ(content.ViewStartAt, 1);
}

}  // namespace
}  // namespace jq5m
