/*
 * Checks the constant layouts of the three main-window models and the progress, firmware,
 * backlight and multi-key dialogs against rules that the drawing and hit-testing code depends on.
 * AllWindows gathers each dialog into a Window record, and every test walks that list. A record
 * holds the item list, a member pointer that picks the window's key rectangles out of the shared
 * KeyInfo table, any extra child-control rectangles, and the size of the item array the window
 * fills. ClickableRegions and FindItem give the views the tests compare: the rectangles a click
 * can land on, and a lookup by id and kind. The last two tests compare the three main-window
 * models with each other directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "layout/BacklightLayout.h"
#include "layout/DialogLayout.h"
#include "layout/FirmwareLayout.h"
#include "layout/KeyTable.h"
#include "layout/MainWindowLayout.h"
#include "layout/MultiKeyLayout.h"
#include "layout/ProgressLayout.h"

namespace jq5m::layout {
namespace {

// Room left at every edge for the rounded window outline.
constexpr int kOutlineMargin = 8;
// The backlight dialogs frame each key with 2-pixel strips outside it.
constexpr int kKeyFrame = 2;

// One dialog as the tests see it. Main and backlight windows read different members of the same
// per-key KeyInfo table through `keys`, and nullptr means the window draws no keys at all.
struct Window {
    std::string name;
    DialogLayout layout;
    layout::Rect KeyInfo::*keys = nullptr;  // where this window's keys lie, if it has them
    // Rectangles of controls that are not items; they are checked against the window bounds only
    // and never take part in the overlap checks.
    std::vector<Rect> childControls;
    std::size_t arraySize = 0;     // items the window's array holds, keys included
    bool keysFillTheRest = false;  // the keys take every slot after the table's items
    std::size_t commandCount = 0;  // keys go in after this many items (main window)
};

// Built fresh on each call from the constant layouts. The braces fill Window members in
// declaration order, so entries that stop early leave commandCount at 0, and the progress and
// firmware entries also leave keysFillTheRest false.
std::vector<Window> AllWindows() {
    std::vector<Window> all;
    for (const MainWindowLayout* main :
         {&kMainWindowModel1, &kMainWindowModel2, &kMainWindowModel3}) {
        // Each main-window model reads KeyInfo::main and has the info box as a child control. It
        // has a 120-slot array that need not be full, and it uses its own commandCount.
        all.push_back({main->dialog.name,
                       main->dialog,
                       &KeyInfo::main,
                       {kMainInfoBoxRect},
                       120,
                       false,
                       main->commandCount});
    }
    // Progress and firmware have no keys, so their items only need to fit their 107-slot arrays,
    // not fill them.
    all.push_back({"progress", kProgressLayout, nullptr, {}, 107});
    all.push_back({"firmware",
                   kFirmwareLayout,
                   nullptr,
                   {kFirmwareVersionBoxRect, kFirmwarePathBoxRect},
                   107});
    // Both backlight dialogs take key rectangles from KeyInfo::backlight, and their items plus
    // keys must fill the 100- and 88-slot arrays exactly.
    all.push_back({"backlight", kBacklightLayout, &KeyInfo::backlight, {}, 100, true});
    all.push_back({"multi-key", kMultiKeyLayout, &KeyInfo::backlight, {}, 88, true});
    return all;
}

// Formats a rectangle as (left, top, right, bottom); the last test also compares rectangles
// through these strings, because equal strings mean equal coordinates.
std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// Half-open test: (0,0,10,10) and (10,0,20,10) only share an edge, 10 < 10 is false, so they do
// not intersect.
bool Intersects(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct Region {
    int id;
    Rect rect;
};

// What the window hit-tests: its non-caption items with an id and its keys.
std::vector<Region> ClickableRegions(const Window& w) {
    std::vector<Region> out;
    // Items with id 0 or below and captions are skipped; captions lie over their buttons by
    // design, so including them would make every labelled button fail the overlap check.
    for (const Item& item : w.layout.items) {
        if (item.id > 0 && !item.isText) out.push_back({item.id, item.rect});
    }
    // Keys are numbered 1..kKeyItemCount. Each key's rectangle is read through the window's
    // KeyInfo member and tagged with KeyItemId, so keys go through the same uniqueness and overlap
    // checks as items.
    if (w.keys != nullptr) {
        for (int key = 1; key <= kKeyItemCount; ++key) {
            const layout::Rect& r = KeyInfoOf(key).*w.keys;
            out.push_back({KeyItemId(key), {r.left, r.top, r.right, r.bottom}});
        }
    }
    return out;
}

// Returns a copy of the first item matching both id and kind. A caption and its button may share
// an id, as in the backlight dialogs, so the kind is what tells them apart. Returns nullopt when
// nothing matches.
std::optional<Item> FindItem(std::span<const Item> items, int id, bool isText) {
    for (const Item& item : items) {
        if (item.id == id && item.isText == isText) return item;
    }
    return std::nullopt;
}

TEST(DialogLayouts, EverythingLiesInsideThePictureWithRoomForTheOutline) {
    for (const Window& w : AllWindows()) {
        SCOPED_TRACE(w.name);
        // The window shrunk by kOutlineMargin on each side; in a 300-wide window, a right edge may
        // reach at most 292.
        const Rect inner{kOutlineMargin, kOutlineMargin, w.layout.width - kOutlineMargin,
                         w.layout.height - kOutlineMargin};
        // Fails empty or inverted rectangles first, then anything reaching outside the inner area;
        // `what` names the offender in the failure message.
        auto check = [&](const Rect& r, const std::string& what) {
            EXPECT_LT(r.left, r.right) << what << " " << Describe(r);
            EXPECT_LT(r.top, r.bottom) << what << " " << Describe(r);
            EXPECT_TRUE(r.left >= inner.left && r.top >= inner.top && r.right <= inner.right &&
                        r.bottom <= inner.bottom)
                << what << " " << Describe(r) << " outside " << Describe(inner);
        };
        for (const Item& item : w.layout.items) check(item.rect, "item " + std::to_string(item.id));
        for (const Rect& r : w.childControls) check(r, "child control");
        if (w.keys != nullptr) {
            for (int key = 1; key <= kKeyItemCount; ++key) {
                const layout::Rect& r = KeyInfoOf(key).*w.keys;
                // The key's frame strips are drawn outside it, so the key is grown by kKeyFrame
                // first: a key at left 10 is tested as left 8, exactly on the margin.
                check({r.left - kKeyFrame, r.top - kKeyFrame, r.right + kKeyFrame,
                       r.bottom + kKeyFrame},
                      "key " + std::to_string(key));
            }
        }
        // Only the main windows read KeyInfo::main, so the pointer identifies the windows that
        // draw legend chips.
        if (w.keys == &KeyInfo::main) {
            for (const LegendChip& chip : kMainLegendChips) check(chip.rect, "legend chip");
        }
    }
}

TEST(DialogLayouts, ClickableIdsAreUniqueAndDoNotOverlap) {
    for (const Window& w : AllWindows()) {
        SCOPED_TRACE(w.name);
        const std::vector<Region> regions = ClickableRegions(w);
        std::set<int> seen;
        // std::set::insert reports a repeat through .second being false, which fails the check and
        // names the id.
        for (const Region& r : regions) EXPECT_TRUE(seen.insert(r.id).second) << "id " << r.id;
        // A click goes to the first item hit: an overlap would hide part of a button.
        for (std::size_t i = 0; i < regions.size(); ++i) {
            for (std::size_t j = i + 1; j < regions.size(); ++j) {
                // Each pair is compared once, since j starts after i; every overlap is reported
                // rather than stopping at the first.
                EXPECT_FALSE(Intersects(regions[i].rect, regions[j].rect))
                    << regions[i].id << " and " << regions[j].id;
            }
        }
        // Key ids are the key range; a command there would be taken for a key.
        if (w.keys != nullptr) {
            for (const Item& item : w.layout.items) {
                EXPECT_FALSE(item.id >= kFirstKeyItemId &&
                             item.id < kFirstKeyItemId + kKeyItemCount)
                    << "item " << item.id;
            }
        }
        // Captions are found by id (the layer captions are switched that way).
        std::set<int> captions;
        // Caption ids are checked only among captions, so a caption may still share its id with
        // the button it labels.
        for (const Item& item : w.layout.items) {
            if (item.isText) {
                EXPECT_TRUE(captions.insert(item.id).second) << "caption " << item.id;
            }
        }
    }
}

// Captions must have no picture and both language strings. Every other item must have a picture,
// and a glyph is present exactly when the look is IconButton.
TEST(DialogLayouts, EveryItemTellsThePicturesWhatToDraw) {
    for (const Window& w : AllWindows()) {
        SCOPED_TRACE(w.name);
        for (const Item& item : w.layout.items) {
            if (item.isText) {
                EXPECT_EQ(item.look, Look::None) << "caption " << item.id;
                EXPECT_NE(item.zh, nullptr) << "caption " << item.id;
                EXPECT_NE(item.en, nullptr) << "caption " << item.id;
            } else {
                // Buttons need a picture, and a drawn-only item (id -1) is there for nothing else.
                EXPECT_NE(item.look, Look::None) << "item " << item.id;
            }
            // Equality of two booleans: an IconButton without a glyph fails, and so does a glyph
            // on any other look.
            EXPECT_EQ(item.look == Look::IconButton, item.glyph != Glyph::None)
                << "item " << item.id;
        }
    }
}

// A caption id and the id of the button it labels in one layout; in the backlight and multi-key
// dialogs both are the same id, told apart by isText.
struct LabelCase {
    const DialogLayout* layout;
    int captionId;
    int buttonId;
};

TEST(DialogLayouts, EveryButtonCaptionLiesOverItsButton) {
    const LabelCase cases[] = {
        {&kMainWindowModel1.dialog, main_window::kLanguageCaption, main_window::kLanguage},
        {&kMainWindowModel1.dialog, main_window::kReadCountersCaption, main_window::kReadCounters},
        {&kMainWindowModel1.dialog, main_window::kSaveProfileCaption, main_window::kSaveProfile},
        {&kMainWindowModel1.dialog, main_window::kOpenProfileCaption, main_window::kOpenProfile},
        {&kMainWindowModel1.dialog, main_window::kRestoreDefaultsCaption,
         main_window::kRestoreDefaults},
        {&kMainWindowModel1.dialog, main_window::kWriteKeysCaption, main_window::kWriteKeys},
        {&kMainWindowModel1.dialog, main_window::kBacklightCaption, main_window::kBacklight},
        {&kMainWindowModel1.dialog, main_window::kReadAllCaption, main_window::kReadAll},
        {&kMainWindowModel1.dialog, main_window::kFirmwareCaption, main_window::kFirmware},
        {&kMainWindowModel1.dialog, main_window::kNoFnCaption, main_window::kNoFnLayer},
        {&kMainWindowModel1.dialog, main_window::kLeftFnCaption, main_window::kLeftFnLayer},
        {&kMainWindowModel1.dialog, main_window::kRightFnCaption, main_window::kRightFnLayer},
        {&kMainWindowModel2.dialog, main_window::kLanguageCaption, main_window::kLanguage},
        {&kMainWindowModel2.dialog, main_window::kReadCountersCaption, main_window::kReadCounters},
        {&kMainWindowModel2.dialog, main_window::kSaveProfileCaption, main_window::kSaveProfile},
        {&kMainWindowModel2.dialog, main_window::kOpenProfileCaption, main_window::kOpenProfile},
        {&kMainWindowModel2.dialog, main_window::kRestoreDefaultsCaption,
         main_window::kRestoreDefaults},
        {&kMainWindowModel2.dialog, main_window::kWriteKeysCaption, main_window::kWriteKeys},
        {&kMainWindowModel2.dialog, main_window::kReadAllCaption, main_window::kReadAll},
        {&kMainWindowModel2.dialog, main_window::kFirmwareCaption, main_window::kFirmware},
        {&kMainWindowModel2.dialog, main_window::kNoFnCaption, main_window::kNoFnLayer},
        {&kMainWindowModel2.dialog, main_window::kLeftFnCaption, main_window::kLeftFnLayer},
        {&kMainWindowModel2.dialog, main_window::kRightFnCaption, main_window::kRightFnLayer},
        {&kProgressLayout, progress::kCancelCaption, progress::kCancel},
        {&kFirmwareLayout, firmware::kGetVersionCaption, firmware::kGetVersion},
        {&kFirmwareLayout, firmware::kOpenFileCaption, firmware::kOpenFile},
        {&kFirmwareLayout, firmware::kUpdateCaption, firmware::kUpdate},
        {&kFirmwareLayout, firmware::kCancelCaption, firmware::kCancel},
        {&kBacklightLayout, backlight::kRead, backlight::kRead},
        {&kBacklightLayout, backlight::kDefault, backlight::kDefault},
        {&kBacklightLayout, backlight::kWrite, backlight::kWrite},
        {&kBacklightLayout, backlight::kCancel, backlight::kCancel},
        {&kBacklightLayout, backlight::kOk, backlight::kOk},
        {&kBacklightLayout, backlight::kSetAll, backlight::kSetAll},
        {&kBacklightLayout, backlight::kMultiKey, backlight::kMultiKey},
        {&kMultiKeyLayout, multi_key::kSetColour, multi_key::kSetColour},
    };
    // SCOPED_TRACE adds the layout name and caption id to any failure inside this iteration.
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(std::string(c.layout->name) + " caption " + std::to_string(c.captionId));
        const auto caption = FindItem(c.layout->items, c.captionId, true);
        const auto button = FindItem(c.layout->items, c.buttonId, false);
        // ASSERT returns from the whole test body, so a missing id ends the test instead of moving
        // on to the next case.
        ASSERT_TRUE(caption.has_value());
        ASSERT_TRUE(button.has_value());
        // Within the button, or (the layer captions) sitting on its top edge.
        EXPECT_TRUE(Intersects(caption->rect, button->rect))
            << Describe(caption->rect) << " misses " << Describe(button->rect);
        // Integer centre: a caption spanning 40..61 gives 50, which must lie in the button's
        // half-open [left, right) range.
        const int centreX = (caption->rect.left + caption->rect.right) / 2;
        EXPECT_TRUE(centreX >= button->rect.left && centreX < button->rect.right)
            << Describe(caption->rect) << " not centred over " << Describe(button->rect);
    }
}

TEST(DialogLayouts, ItemsFitTheWindowsArray) {
    for (const Window& w : AllWindows()) {
        SCOPED_TRACE(w.name);
        // Keys take kKeyItemCount slots of the same array as the items, so they count towards the
        // window's total.
        const std::size_t total = w.layout.items.size() + (w.keys != nullptr ? kKeyItemCount : 0);
        EXPECT_LE(total, w.arraySize);
        // Windows whose keys take every slot after the items must fill the array exactly, with no
        // spare slot.
        if (w.keysFillTheRest) {
            EXPECT_EQ(total, w.arraySize);
        }
        // The main window inserts its keys after the command items: no caption before that
        // point and no command after it.
        if (w.commandCount > 0) {
            // With a commandCount of 12, items 0..11 must each be a command (positive id, not a
            // caption), and items from 12 on must not be.
            for (std::size_t i = 0; i < w.layout.items.size(); ++i) {
                const Item& item = w.layout.items[i];
                if (i < w.commandCount) {
                    EXPECT_TRUE(item.id > 0 && !item.isText) << "item " << i;
                } else {
                    EXPECT_FALSE(item.id > 0 && !item.isText) << "item " << i;
                }
            }
        }
    }
}

TEST(MainWindowLayout, DeviceTypeSelectsTheModelLayout) {
    struct Case {
        int deviceType;
        const MainWindowLayout* expected;
    };
    for (const Case& c :
         {Case{0, &kMainWindowModel1}, Case{1, &kMainWindowModel1}, Case{2, &kMainWindowModel2},
          Case{3, &kMainWindowModel3}, Case{4, &kMainWindowModel1}, Case{-1, &kMainWindowModel1}}) {
        // Compares addresses: types 0, 1, 4 and -1 all resolve to the model 1 layout object, types
        // 2 and 3 to their own.
        EXPECT_EQ(&MainWindowLayoutFor(c.deviceType), c.expected) << "type " << c.deviceType;
    }
    // Models 2 and 3 share the layout but each has its own pictures, all three states.
    const PictureIds p[] = {kMainPicturesModel1, kMainPicturesModel2, kMainPicturesModel3};
    std::set<int> ids;
    // Nine ids go into one set, so no picture id may repeat across the three models or their three
    // states.
    for (const PictureIds& pics : p) {
        for (int id : {pics.background, pics.hover, pics.pressed}) {
            EXPECT_GT(id, 0);
            EXPECT_TRUE(ids.insert(id).second) << "picture " << id;
        }
    }
}

TEST(MainWindowLayout, LaterModelsDropTheBacklightButtonAndCloseTheGap) {
    const std::span<const Item> model1 = kMainWindowModel1.dialog.items;
    for (const MainWindowLayout* later : {&kMainWindowModel2, &kMainWindowModel3}) {
        SCOPED_TRACE(later->dialog.name);
        const std::span<const Item> items = later->dialog.items;
        EXPECT_FALSE(FindItem(items, main_window::kBacklight, false).has_value());
        EXPECT_FALSE(FindItem(items, main_window::kBacklightCaption, true).has_value());
        // Model 1 has exactly two more items, the backlight button and its caption, and one more
        // command, which is that button.
        EXPECT_EQ(items.size() + 2, model1.size());
        EXPECT_EQ(later->commandCount + 1, kMainWindowModel1.commandCount);

        // The command row keeps its order and its slots; only the backlight button's gap closes.
        auto row = [](std::span<const Item> all, int top) {
            std::vector<Item> out;
            for (const Item& item : all) {
                if (!item.isText && item.rect.top == top) out.push_back(item);
            }
            std::sort(out.begin(), out.end(),
                      [](const Item& a, const Item& b) { return a.rect.left < b.rect.left; });
            return out;
        };
        // The save-profile button decides which row counts as the command row.
        const int rowTop = FindItem(model1, main_window::kSaveProfile, false)->rect.top;
        const std::vector<Item> slots = row(model1, rowTop);
        std::vector<Item> expectedOrder;
        for (const Item& item : slots) {
            if (item.id != main_window::kBacklight) expectedOrder.push_back(item);
        }
        // The later model's row must hold model 1's buttons, minus backlight, in the same
        // left-to-right order.
        const std::vector<Item> moved = row(items, rowTop);
        ASSERT_EQ(moved.size(), expectedOrder.size());
        for (std::size_t i = 0; i < moved.size(); ++i) {
            EXPECT_EQ(moved[i].id, expectedOrder[i].id) << "slot " << i;
            // Slot i of the later model takes model 1's i-th rectangle. The buttons after the
            // dropped one shift left into earlier slots, and model 1's last slot stays empty.
            EXPECT_EQ(Describe(moved[i].rect), Describe(slots[i].rect)) << "id " << moved[i].id;
        }

        // Everything off the button row and its captions is where model 1 has it.
        const int captionRowTop =
            FindItem(model1, main_window::kSaveProfileCaption, true)->rect.top;
        for (const Item& item : items) {
            const auto same = FindItem(model1, item.id, item.isText);
            ASSERT_TRUE(same.has_value()) << "item " << item.id;
            // Captions are matched against the caption row's top and buttons against the button
            // row's top. Items on those rows may move; anything else must keep model 1's rectangle
            // exactly, and every item keeps its look.
            const bool onRow = item.rect.top == (item.isText ? captionRowTop : rowTop);
            if (!onRow) {
                EXPECT_EQ(Describe(item.rect), Describe(same->rect)) << "item " << item.id;
            }
            EXPECT_EQ(item.look, same->look) << "item " << item.id;
        }
    }
}

}  // namespace
}  // namespace jq5m::layout
