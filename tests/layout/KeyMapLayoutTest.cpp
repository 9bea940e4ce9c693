/*
 * Checks the key-map editor's item table, its per-page layouts and pictures, the virtual keyboard
 * and the scroll-bar skin grid against rules that drawing, hit-testing and lookup depend on. The
 * editor keeps one item array, split by kKeyMapPageItems into range 0, which every page layout
 * shows, and one range per page from 1 to kKeyMapPageCount. KeyMapPageOf and IsOnKeyMapPage map
 * ids onto those ranges, and KeyMapLayoutFor picks a page's layout and pictures by device type.
 * Local helpers test rectangles for containment, overlap and clearance from the rounded outline,
 * and find items by first match the way the dialogs do.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "layout/KeyMapLayout.h"
#include "layout/ScrollBarLayout.h"
#include "layout/VirtualKeyboardLayout.h"

namespace jq5m::layout {
namespace {

// The generator rounds window outlines with this radius; clickable things keep clear of it.
constexpr int kOutlineRadius = 16;
// Gap kept between a face and the outline, both from the straight edges and inside each rounded
// corner.
constexpr int kMargin = 4;

// Half-open: rectangles that only share an edge do not intersect.
bool Intersects(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Inclusive on every side, so a rectangle equal to `outer` counts as contained.
bool Contains(const Rect& outer, const Rect& inner) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

// Requires a non-negative origin and positive width and height; (5,5,5,9) fails because left is
// not below right.
bool IsProper(const Rect& r) {
    return r.left >= 0 && r.left < r.right && r.top >= 0 && r.top < r.bottom;
}

// Every corner of `r` lies kMargin inside the rounded window outline.
bool InsideOutline(const Rect& r, int width, int height) {
    // Only the four corners are tested. For a rectangle this is enough, because the allowed region
    // is convex and so contains the whole rectangle once it holds all four corners.
    for (const int x : {r.left, r.right}) {
        for (const int y : {r.top, r.bottom}) {
            // Straight-edge check first: any corner nearer than kMargin to an edge fails at once.
            if (x < kMargin || y < kMargin || x > width - kMargin || y > height - kMargin)
                return false;
            // Clamping moves the point to the nearest corner-circle centre. Away from the corners
            // the point equals its clamp and the distance is 0. With a radius of 16 and a margin
            // of 4, the limit is 12: corner (6,6) is about 14.1 from (16,16) and fails, while
            // (10,10) is about 8.5 away and passes.
            const double cx = std::clamp(x, kOutlineRadius, width - kOutlineRadius);
            const double cy = std::clamp(y, kOutlineRadius, height - kOutlineRadius);
            if (std::hypot(x - cx, y - cy) > kOutlineRadius - kMargin) return false;
        }
    }
    return true;
}

// What the tests treat as a click target: a positive id on an item that is not a caption.
bool Clickable(const Item& item) { return item.id > 0 && !item.isText; }

// Names an item by its id and top-left corner, because captions may share an id and the position
// tells them apart.
std::string Describe(const Item& item) {
    return "id " + std::to_string(item.id) + " at " + std::to_string(item.rect.left) + "," +
           std::to_string(item.rect.top);
}

// First item of `page` with `id` and the wanted kind, as the dialogs look them up.
const Item* Find(std::span<const Item> items, int id, bool caption, int page = -1) {
    for (const Item& item : items) {
        // The default page of -1 skips the page filter; otherwise IsOnKeyMapPage(id, page) must
        // also hold. Returns a pointer into the span, or nullptr when nothing matches.
        if (item.id == id && item.isText == caption && (page < 0 || IsOnKeyMapPage(id, page))) {
            return &item;
        }
    }
    return nullptr;
}

// Maps an array index to the range that holds it, scanning from page 0. With range 0 = {0, 10} and
// range 1 = {10, 30}, index 12 gives page 1; an index past every range gives -1.
int PageOfIndex(int index) {
    for (int page = 0; page <= kKeyMapPageCount; ++page) {
        const KeyMapItemRange range = kKeyMapPageItems[static_cast<std::size_t>(page)];
        if (index >= range.first && index < range.first + range.count) return page;
    }
    return -1;
}

// Every key-map page layout plus the virtual keyboard, as pointers into the constant tables.
std::vector<const DialogLayout*> AllLayouts() {
    std::vector<const DialogLayout*> layouts;
    for (const DialogLayout& layout : kKeyMapLayouts) layouts.push_back(&layout);
    layouts.push_back(&kVirtualKeyboardLayout);
    return layouts;
}

TEST(KeyMapLayoutTest, EverythingLiesInsideItsPicture) {
    for (const DialogLayout* layout : AllLayouts()) {
        SCOPED_TRACE(layout->name);
        for (const Item& item : layout->items) {
            SCOPED_TRACE(Describe(item));
            ASSERT_TRUE(IsProper(item.rect));
            // Every item, captions included, must stay within the whole picture.
            EXPECT_TRUE(Contains({0, 0, layout->width, layout->height}, item.rect));
            // Captions are only text and may reach the edge; anything with a face may not.
            if (!item.isText) {
                EXPECT_TRUE(InsideOutline(item.rect, layout->width, layout->height));
            }
        }
    }
    // Each child control has separate Chinese and English rectangles, and both must clear the
    // editor's outline.
    for (const KeyMapChildPlace& place : kKeyMapChildPlaces) {
        SCOPED_TRACE(place.controlId);
        for (const Rect& r : {place.zh, place.en}) {
            ASSERT_TRUE(IsProper(r));
            EXPECT_TRUE(InsideOutline(r, kKeyMapWidth, kKeyMapHeight));
        }
    }
    // The keyboard's text box is checked against the keyboard window's own size, not the editor's.
    EXPECT_TRUE(
        InsideOutline(kVirtualKeyboardTextBoxRect, kVirtualKeyboardWidth, kVirtualKeyboardHeight));
}

TEST(KeyMapLayoutTest, EditorArrayHoldsEveryItemAndOneSpareSlot) {
    // Compile-time guarantee that the array has at least one slot beyond the items.
    static_assert(kKeyMapItemCount < kKeyMapItemArraySize);
    std::array<Item, kKeyMapItemArraySize> slots{};
    std::copy(kKeyMapItems.begin(), kKeyMapItems.end(), slots.begin());
    // Counts positive ids over the whole array, so the count equals kKeyMapItemCount only if every
    // copied item has a positive id and no spare slot does.
    const auto filled =
        std::count_if(slots.begin(), slots.end(), [](const Item& i) { return i.id > 0; });
    EXPECT_EQ(filled, kKeyMapItemCount);
    // The last slot is never written by the copy, so this checks the id a default-constructed Item
    // carries.
    EXPECT_EQ(slots.back().id, -1);
    for (const Item& item : kKeyMapItems) EXPECT_TRUE(IsProper(item.rect)) << Describe(item);
}

TEST(KeyMapLayoutTest, EditorIdsAreUniqueWhereClicksAndLookupsNeedThem) {
    // Clicks and "find by id" take the first item with an id, so only captions that are never
    // looked up may share one.
    std::map<int, std::vector<const Item*>> byId;
    // Groups items by id, keeping each id's items in table order.
    for (const Item& item : kKeyMapItems) byId[item.id].push_back(&item);
    for (const auto& [id, items] : byId) {
        // An id used once needs no check. A shared id passes only if every item holding it is a
        // caption, so no button shares its id with anything.
        if (items.size() == 1) continue;
        for (const Item* item : items) EXPECT_TRUE(item->isText) << "shared id " << id;
    }
}

TEST(KeyMapLayoutTest, PagesFollowTheirIds) {
    int next = 0;
    // Ranges must be contiguous from index 0, each starting where the last ended, and together
    // they must end at kKeyMapItemCount.
    for (int page = 0; page <= kKeyMapPageCount; ++page) {
        const KeyMapItemRange range = kKeyMapPageItems[static_cast<std::size_t>(page)];
        EXPECT_EQ(range.first, next) << "page " << page;
        next = range.first + range.count;
    }
    EXPECT_EQ(next, kKeyMapItemCount);
    for (int i = 0; i < kKeyMapItemCount; ++i) {
        const Item& item = kKeyMapItems[static_cast<std::size_t>(i)];
        // The page worked out from an item's id must agree with the range its position falls in.
        EXPECT_EQ(KeyMapPageOf(item.id), PageOfIndex(i)) << Describe(item);
    }
    // Tabs in page order from left to right.
    std::vector<const Item*> tabs;
    for (const Item& item : kKeyMapItems) {
        if (item.look == Look::Tab) tabs.push_back(&item);
    }
    // One tab per page, with ids TabId(1) to TabId(kKeyMapPageCount) in table order.
    ASSERT_EQ(tabs.size(), static_cast<std::size_t>(kKeyMapPageCount));
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i]->id, key_map::TabId(static_cast<int>(i) + 1));
        if (i > 0) {
            // Neighbouring tabs may touch, with right equal to the next left, but never overlap.
            EXPECT_LE(tabs[i - 1]->rect.right, tabs[i]->rect.left);
        }
    }
}

// Which page "restore default" opens for a device code; every code item must sit on it.
int PageOfCode(int code) {
    // The checks run in order, so 75..77 go to page 7 before the `code < 126` rule applies.
    // Traced: 76 gives 7, 100 gives 4, 157 gives 5, 150 gives 6, and 200 gives 5.
    if (code >= 75 && code <= 77) return 7;
    if (code < 126) return 4;
    if (code < 135 || code == 157 || code == 158 || code == 173) return 5;
    if (code < 199) return 6;
    return 5;  // 199, "Left Double Click", has no default page; it is a mouse code
}

TEST(KeyMapLayoutTest, CodeItemsSitOnTheirCodesPage) {
    std::map<int, std::set<int>> codesByPage;
    for (const Item& item : kKeyMapItems) {
        const int page = KeyMapPageOf(item.id);
        // An item is a code item when its page is 4 or later, it is not a caption, and its id lies
        // in that page's inclusive [first, last] entry of kKeyMapCodeItemIds, indexed by page - 4.
        // The && chain stops before indexing when the page is below 4.
        const bool selectable =
            page >= 4 && !item.isText &&
            item.id >= kKeyMapCodeItemIds[static_cast<std::size_t>(page - 4)].first &&
            item.id <= kKeyMapCodeItemIds[static_cast<std::size_t>(page - 4)].last;
        SCOPED_TRACE(Describe(item));
        // Code items, and only code items, carry a non-negative code.
        EXPECT_EQ(item.code >= 0, selectable);
        if (!selectable) continue;
        // The page must be the one PageOfCode picks for the code, so restoring the default opens a
        // page that shows the item.
        EXPECT_EQ(PageOfCode(item.code), page);
        // A selection marks every item with its code, so a page may hold each code once.
        EXPECT_TRUE(codesByPage[page].insert(item.code).second) << "code " << item.code;
        EXPECT_NE(item.glyph, Glyph::None);
        // Icons show their tooltip on hover; the mouse rows have captions instead.
        const bool tooltip = item.zh && *item.zh && item.en && *item.en;
        // Code items on page 5 carry no tooltip strings, and those on every other code page carry
        // both.
        EXPECT_EQ(tooltip, page != 5);
        if (item.look == Look::CodeIcon) {
            ASSERT_NE(item.legend, nullptr);
            EXPECT_GT(std::strlen(item.legend), 0u);
            EXPECT_LE(std::strlen(item.legend), 6u) << item.legend;  // fits a 35-pixel icon
        }
    }
    // Exactly four pages hold code items.
    EXPECT_EQ(codesByPage.size(), 4u);
}

// A caption id and the id of the button it is drawn over.
struct CaptionOnButton {
    int caption;
    int button;
};

std::vector<CaptionOnButton> EditorCaptions() {
    using namespace key_map;
    // Each Record caption and its Stop caption name the same button, because they take turns in
    // the same spot.
    std::vector<CaptionOnButton> pairs{
        {kRestoreDefaultCaption, kRestoreDefault},
        {kClearCaption, kClear},
        {kOkCaption, kOk},
        {kCancelCaption, kCancel},
        {kSingleKeyCaption, kSingleKeyRadio},
        {kComboCaption, kComboRadio},
        {kRecordSingleKeyCaption, kRecordSingleKey},
        {kStopSingleKeyCaption, kRecordSingleKey},
        {kNewComboCaption, kNewCombo},
        {kDeleteComboCaption, kDeleteCombo},
        {kRecordComboCaption, kRecordCombo},
        {kStopComboCaption, kRecordCombo},
        {kVirtualKeyboardSingleKeyCaption, kVirtualKeyboardSingleKey},
        {kVirtualKeyboardComboCaption, kVirtualKeyboardCombo},
        {kNewMacroCaption, kNewMacro},
        {kRemoveMacroCaption, kRemoveMacro},
        {kRecordMacroCaption, kRecordMacro},
        {kStopMacroCaption, kRecordMacro},
        {kRecordEmulationCaption, kRecordEmulation},
        {kStopEmulationCaption, kRecordEmulation},
        {kNewEmulationCaption, kNewEmulation},
        {kDeleteEmulationCaption, kDeleteEmulation},
        {kWakeUpCaption, kWakeUp},
        {kSleepCaption, kSleep},
        {kPowerCaption, kPower},
    };
    // Each tab and each mouse row also has a caption id derived from its own id.
    for (int page = 1; page <= kKeyMapPageCount; ++page) {
        pairs.push_back({TabCaptionId(page), TabId(page)});
    }
    for (int id = kFirstMouseRow; id <= kLastMouseRow; ++id) {
        pairs.push_back({CodeItemCaptionId(id), id});
    }
    return pairs;
}

// Stricter than a plain overlap test: the caption's horizontal centre must lie in the button's
// [left, right) range, and the caption must stay within the button's top and bottom. ASSERT
// returns only from this helper, so the caller goes on with the next pair.
void ExpectOver(const Item* caption, const Item* button) {
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(button, nullptr);
    const int centre = (caption->rect.left + caption->rect.right) / 2;
    EXPECT_GE(centre, button->rect.left);
    EXPECT_LT(centre, button->rect.right);
    EXPECT_GE(caption->rect.top, button->rect.top);
    EXPECT_LE(caption->rect.bottom, button->rect.bottom);
}

TEST(KeyMapLayoutTest, CaptionsLieOverTheButtonsTheyName) {
    for (const auto& [caption, button] : EditorCaptions()) {
        SCOPED_TRACE("caption " + std::to_string(caption) + " on " + std::to_string(button));
        const int page = KeyMapPageOf(button);
        // A button in the shared range (page 0) may have its caption on any page; otherwise the
        // caption must be on the button's page.
        EXPECT_TRUE(page == 0 || KeyMapPageOf(caption) == page);
        ExpectOver(Find(kKeyMapItems, caption, true), Find(kKeyMapItems, button, false));
    }
    for (const int id : {virtual_keyboard::kOk, virtual_keyboard::kCancel}) {
        SCOPED_TRACE(id);
        // The keyboard's OK and Cancel each use one id for both caption and button, told apart by
        // kind.
        ExpectOver(Find(kVirtualKeyboardItems, id, true), Find(kVirtualKeyboardItems, id, false));
    }
    // "Record" shows at start and "Stop Rec" in green takes its place while recording.
    for (const auto& [record, stop] :
         {std::pair{key_map::kRecordSingleKeyCaption, key_map::kStopSingleKeyCaption},
          {key_map::kRecordComboCaption, key_map::kStopComboCaption},
          {key_map::kRecordMacroCaption, key_map::kStopMacroCaption},
          {key_map::kRecordEmulationCaption, key_map::kStopEmulationCaption}}) {
        const Item* a = Find(kKeyMapItems, record, true);
        const Item* b = Find(kKeyMapItems, stop, true);
        ASSERT_TRUE(a && b);
        // Record starts shown and Stop hidden. They share a top-left corner, so switching
        // visibility shows one in place of the other.
        EXPECT_TRUE(a->visible);
        EXPECT_FALSE(b->visible);
        EXPECT_EQ(b->textColor, kKeyMapOnColour);
        EXPECT_EQ(a->rect.left, b->rect.left);
        EXPECT_EQ(a->rect.top, b->rect.top);
    }
}

// Clickable items for which IsOnKeyMapPage(id, page) holds, in table order.
std::vector<const Item*> ClickableOn(int page) {
    std::vector<const Item*> items;
    for (const Item& item : kKeyMapItems) {
        if (Clickable(item) && IsOnKeyMapPage(item.id, page)) items.push_back(&item);
    }
    return items;
}

TEST(KeyMapLayoutTest, ClickableItemsOfAPageDoNotOverlap) {
    for (int page = 1; page <= kKeyMapPageCount; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const auto items = ClickableOn(page);
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                EXPECT_FALSE(Intersects(items[i]->rect, items[j]->rect))
                    << Describe(*items[i]) << " and " << Describe(*items[j]);
            }
        }
        // Child controls cover no button; only list rows lie under box 1005, by design.
        for (const KeyMapChildPlace& place : kKeyMapChildPlaces) {
            // A child control is checked only on pages inside its inclusive firstPage..lastPage
            // range.
            if (page < place.firstPage || page > place.lastPage) continue;
            for (const Rect& r : {place.zh, place.en}) {
                for (const Item* item : items) {
                    if (item->isScaledText) continue;
                    EXPECT_FALSE(Intersects(r, item->rect))
                        << place.controlId << " over " << Describe(*item);
                }
            }
        }
    }
}

TEST(KeyMapLayoutTest, ListRowsStackBesideTheirControl) {
    for (const KeyMapList& list : kKeyMapLists) {
        SCOPED_TRACE("rows from " + std::to_string(list.firstRowId));
        std::vector<const Item*> rows;
        for (int i = 0; i < list.rowCount; ++i) {
            // Rows have consecutive ids from firstRowId and are looked up on the list's page only,
            // so a row with the same id on another page is not picked up.
            const Item* row = Find(kKeyMapItems, list.firstRowId + i, false, list.page);
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(row->isScaledText);
            rows.push_back(row);
        }
        // Every row shares the first row's left, right and height, and each starts at or below the
        // previous row's bottom.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->rect.left, rows[0]->rect.left);
            EXPECT_EQ(rows[i]->rect.right, rows[0]->rect.right);
            EXPECT_EQ(rows[i]->rect.bottom - rows[i]->rect.top,
                      rows[0]->rect.bottom - rows[0]->rect.top);
            EXPECT_GE(rows[i]->rect.top, rows[i - 1]->rect.bottom);
        }
        const KeyMapChildPlace* place = KeyMapChildPlaceFor(list.controlId, list.page);
        ASSERT_NE(place, nullptr);
        // Apart from the combo box, the control's Chinese rectangle must start to the right of the
        // rows with a gap of 0 to 4 pixels, and its top must lie above the last row's bottom.
        if (list.controlId != kKeyMapComboBoxId) {
            EXPECT_GE(place->zh.left, rows[0]->rect.right);
            EXPECT_LT(place->zh.left - rows[0]->rect.right, 5);
            EXPECT_LT(place->zh.top, rows.back()->rect.bottom);
        }
        // The well behind the list lies under no button of its page.
        const Rect well = KeyMapListWell(list);
        for (const Item* item : ClickableOn(list.page)) {
            if (!item->isScaledText) {
                EXPECT_FALSE(Intersects(well, item->rect)) << Describe(*item);
            }
        }
    }
}

TEST(KeyMapLayoutTest, EachPagePictureShowsItsOwnItems) {
    // Device types 0 to 3, each paired with every page.
    for (int type : {0, 1, 2, 3}) {
        for (int page = 1; page <= kKeyMapPageCount; ++page) {
            const DialogLayout& layout = KeyMapLayoutFor(page, type);
            SCOPED_TRACE(std::string(layout.name) + " type " + std::to_string(type));
            int shown = 0;
            for (const Item& item : layout.items) {
                // Items with negative ids are left out of both the page check and the count.
                if (item.id < 0) continue;
                EXPECT_TRUE(IsOnKeyMapPage(item.id, page)) << Describe(item);
                ++shown;
            }
            // The count equals range 0 plus this page's range, so every shared item appears on
            // every page.
            EXPECT_EQ(shown, kKeyMapPageItems[0].count +
                                 kKeyMapPageItems[static_cast<std::size_t>(page)].count);
            // Every page and type uses the same colour key and the editor's size.
            EXPECT_EQ(layout.colourKey, 0xFF0000u);
            EXPECT_EQ(layout.width, kKeyMapWidth);
            EXPECT_EQ(layout.height, kKeyMapHeight);
        }
    }
}

TEST(KeyMapLayoutTest, OnlyThePage6BackgroundDependsOnTheModel) {
    std::set<int> model1;
    for (int page = 1; page <= kKeyMapPageCount; ++page) {
        const PictureIds base = KeyMapLayoutFor(page, 1).pictures;
        // Model 1's pictures are consecutive triples from kKeyMapFirstPicture: page 2's background
        // is kKeyMapFirstPicture + 3, its hover + 4 and its pressed + 5.
        EXPECT_EQ(base.background, kKeyMapFirstPicture + 3 * (page - 1));
        EXPECT_EQ(base.hover, base.background + 1);
        EXPECT_EQ(base.pressed, base.background + 2);
        for (const int id : {base.background, base.hover, base.pressed}) model1.insert(id);
        // Types 0, 7 and -1 are checked too. For these types, hover and pressed always match model
        // 1, and the background differs only for types 2 and 3 on the function page.
        for (const int type : {0, 2, 3, 7, -1}) {
            const PictureIds other = KeyMapLayoutFor(page, type).pictures;
            EXPECT_EQ(other.hover, base.hover);
            EXPECT_EQ(other.pressed, base.pressed);
            const bool ownBackground = page == kKeyMapFunctionPage && (type == 2 || type == 3);
            EXPECT_EQ(other.background == base.background, !ownBackground) << page << "/" << type;
        }
    }
    // The triples are distinct by construction, so this count pins the total at three ids per page
    // across all pages.
    EXPECT_EQ(model1.size(), 21u);
    EXPECT_EQ(KeyMapLayoutFor(kKeyMapFunctionPage, 2).pictures.background, 151);
    EXPECT_EQ(KeyMapLayoutFor(kKeyMapFunctionPage, 3).pictures.background, 152);
    // The scroll skin and virtual keyboard pictures must not collide with any page picture.
    for (const int shared : {kScrollSkinPicture, kVirtualKeyboardPictures.background,
                             kVirtualKeyboardPictures.hover, kVirtualKeyboardPictures.pressed}) {
        EXPECT_EQ(model1.count(shared), 0u) << shared;
    }
    // The models' page 6 pictures show the same icons in the same places.
    EXPECT_EQ(KeyMapLayoutFor(kKeyMapFunctionPage, 2).items.data(),
              KeyMapLayoutFor(kKeyMapFunctionPage, 1).items.data());
}

TEST(KeyMapLayoutTest, VirtualKeyboardFillsItsArrayWithDistinctKeys) {
    // Key records start at kVirtualKeyboardFirstKeyRecord and must fit inside the array.
    static_assert(kVirtualKeyboardFirstKeyRecord + kVirtualKeyCount <=
                  kVirtualKeyboardItemArraySize);
    std::set<int> codes;
    std::set<int> clickIds;
    int previousId = 0;
    // Every slot must hold a positive id. Records before the first key record must not be KeyCap,
    // and every later one must be.
    for (int i = 0; i < kVirtualKeyboardItemArraySize; ++i) {
        const Item& item = kVirtualKeyboardItems[static_cast<std::size_t>(i)];
        SCOPED_TRACE(Describe(item));
        EXPECT_GT(item.id, 0);
        if (Clickable(item)) {
            EXPECT_TRUE(clickIds.insert(item.id).second);
        }
        const bool key = i >= kVirtualKeyboardFirstKeyRecord;
        EXPECT_EQ(item.look == Look::KeyCap, key);
        if (!key) continue;
        // A key's id is derived from its key number, ids rise strictly in array order, and each
        // key number appears once.
        EXPECT_EQ(item.id, VirtualKeyId(item.keyNumber));
        EXPECT_GT(item.id, previousId);
        previousId = item.id;
        EXPECT_TRUE(codes.insert(item.keyNumber).second);
        EXPECT_FALSE(item.keyNumber >= 75 && item.keyNumber <= 77);
        ASSERT_TRUE(item.legend && item.zh && item.en);
        // The legend and both language strings must be the same text.
        EXPECT_STREQ(item.legend, item.en);
        EXPECT_STREQ(item.zh, item.en);
    }
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(kVirtualKeyCount));
    // Each tip's device code must map to a key whose tip text differs from its legend.
    for (const VirtualKeyTip& tip : kVirtualKeyTips) {
        const Item* key = Find(kVirtualKeyboardItems, VirtualKeyId(tip.deviceCode), false);
        ASSERT_NE(key, nullptr) << tip.tip;
        EXPECT_STRNE(VirtualKeyTipOf(*key), key->legend);
    }
}

TEST(KeyMapLayoutTest, VirtualKeysCoverNothingElse) {
    // The text box is added to the clickable faces, so no key may cover it either.
    std::vector<Rect> faces{kVirtualKeyboardTextBoxRect};
    for (const Item& item : kVirtualKeyboardItems) {
        if (Clickable(item)) faces.push_back(item.rect);
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        for (std::size_t j = i + 1; j < faces.size(); ++j) {
            EXPECT_FALSE(Intersects(faces[i], faces[j]))
                << faces[i].left << "," << faces[i].top << " and " << faces[j].left << ","
                << faces[j].top;
        }
    }
}

TEST(KeyMapLayoutTest, ScrollSkinGridMatchesItsPictureAndTheBars) {
    // The bar takes its cell as the picture width / 9, so the division must be exact.
    EXPECT_EQ(kScrollSkinWidth % kScrollSkinColumnCount, 0);
    EXPECT_EQ(kScrollSkinWidth / kScrollSkinColumnCount, kScrollSkinCell);
    EXPECT_EQ(kScrollSkinHeight, kScrollSkinRowCount * kScrollSkinCell);
    // Both thumb caps fit within one cell with at least a pixel to spare.
    EXPECT_LT(2 * kScrollThumbCap, kScrollSkinCell);

    // Every cell must lie inside the picture, and their areas must add up to the picture's area;
    // that pair of checks stands for the tiling.
    int area = 0;
    for (int column = 0; column < kScrollSkinColumnCount; ++column) {
        for (const auto state :
             {ScrollSkinState::Normal, ScrollSkinState::Hover, ScrollSkinState::Pressed}) {
            const Rect cell = ScrollSkinCellRect(column, state);
            EXPECT_TRUE(Contains({0, 0, kScrollSkinWidth, kScrollSkinHeight}, cell));
            area += (cell.right - cell.left) * (cell.bottom - cell.top);
        }
    }
    EXPECT_EQ(area, kScrollSkinWidth * kScrollSkinHeight);  // the cells tile the picture

    // Vertical parts in columns 0..3, horizontal ones four columns on, in the same order.
    for (const auto content : {ScrollSkinContent::BackArrow, ScrollSkinContent::ForwardArrow,
                               ScrollSkinContent::Thumb, ScrollSkinContent::Track}) {
        // Each content's vertical column is in 0..3, and its horizontal column is exactly four
        // columns to the right.
        const int vertical = ScrollSkinColumnOf(content, true);
        const int horizontal = ScrollSkinColumnOf(content, false);
        ASSERT_GE(vertical, 0);
        EXPECT_LT(vertical, 4);
        EXPECT_EQ(horizontal, vertical + 4);
        const bool arrow =
            content == ScrollSkinContent::BackArrow || content == ScrollSkinContent::ForwardArrow;
        // In kScrollSkinColumns, only arrow columns carry a glyph.
        for (const int column : {vertical, horizontal}) {
            EXPECT_EQ(kScrollSkinColumns[static_cast<std::size_t>(column)].glyph != Glyph::None,
                      arrow);
        }
    }

    // The editor's bars are one cell wide and long enough for both arrows and a 6-pixel thumb.
    for (const KeyMapChildPlace& place : kKeyMapChildPlaces) {
        // Places with fontBase 0 are the ones held to the bar rule: their Chinese rectangle must
        // be one cell wide and at least two cells plus 6 pixels tall.
        if (place.fontBase != 0) continue;
        EXPECT_EQ(place.zh.right - place.zh.left, kScrollSkinCell) << place.controlId;
        EXPECT_GE(place.zh.bottom - place.zh.top, 2 * kScrollSkinCell + 6) << place.controlId;
    }
}

}  // namespace
}  // namespace jq5m::layout
