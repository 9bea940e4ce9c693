/*
 * Tests of CKeyboardConfig's starting state, the defaults a reset gives each keyboard model, what
 * a reset clears and what it keeps, and the labels built for entries and modes. Each test builds
 * its own configuration with make_unique or config_test::FreshConfig, so no state passes from one
 * test to the next.
 */
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"

namespace {

using jq5m::EntryOf;
using jq5m::KeyMode;

TEST(KeyboardConfig, StartsWithUnreadCountersAndNoPressedKeys) {
    const auto config = std::make_unique<jq5m::CKeyboardConfig>();
    // The bound is inclusive, so this checks kKeyCount + 1 counters, slot 0 included.
    for (int k = 0; k <= jq5m::kKeyCount; ++k) EXPECT_LT(config->pressCount[k], 0) << k;
    EXPECT_EQ(config->mostPressedKey, -1);
    EXPECT_EQ(config->leastPressedKey, -1);
    EXPECT_TRUE(config->language.empty());
    EXPECT_FALSE(config->hwi.IsOpen());
    // The language is empty until BuildKeyNameTables runs, and a fresh configuration gets "zh-CN"
    // from it.
    config->BuildKeyNameTables();
    EXPECT_EQ(config->language, "zh-CN");
}

TEST(KeyboardConfig, ResetGivesEachModelItsDefaults) {
    struct Case {
        int deviceType;
        int key;
        int layer;
        int code;
        KeyMode mode;
    };
    // Each row gives a model, a key and a layer, and the code and mode a reset must leave in that
    // entry. The type 0 row expects the same values as the model 1 row.
    const Case cases[] = {
        {1, 1, 0, 1, KeyMode::Single},       // Escape
        {1, 1, 2, 0, KeyMode::NotSet},       // nothing assigned there
        {1, 15, 1, 136, KeyMode::Function},  // a backlight effect
        {0, 15, 1, 136, KeyMode::Function},  // no keyboard: model 1's table
        {2, 15, 1, 0, KeyMode::NotSet},      // model 2 has no backlight effects
        {2, 10, 1, 168, KeyMode::Function},
        {3, 10, 1, 0, KeyMode::NotSet},      // nor wireless functions on model 3
        {3, 74, 2, 166, KeyMode::Function},  // LeftFN stays on every model
        {1, 33, 1, 157, KeyMode::Mouse},     // "Unit Pixel" belongs to the mouse page
    };
    for (const Case& c : cases) {
        const auto config = config_test::FreshConfig(c.deviceType);
        // EntryOf turns a key and a layer into one index, shared by the code, mode and content
        // arrays.
        const int e = EntryOf(c.key, c.layer);
        EXPECT_EQ(config->code[e], c.code) << "type " << c.deviceType << " key " << c.key;
        EXPECT_EQ(config->mode[e], static_cast<int>(c.mode)) << "type " << c.deviceType << " key " << c.key;
    }
}

TEST(KeyboardConfig, ResetClearsListsAndColoursButKeepsCounters) {
    auto config = config_test::FreshConfig();
    config->predefinedMacros.Append(u"default");
    // The view size is changed by hand so that the reset has to put it back.
    config->predefinedCombos.SizeOfView = 2;
    config->light[10] = 99;
    config->content[EntryOf(5, 1)] = config_test::ListOf({u"A", u"B"}, 6);
    config->content[EntryOf(5, 1)].Delay = 77;
    config->pressCount[3] = 12;
    config->mostPressedKey = 3;
    config->modified = 1;

    // The reset restores the lists, colours and key entries, but leaves the press counters,
    // mostPressedKey and the modified flag as they were.
    config->ResetToDefaults();
    EXPECT_EQ(config->predefinedMacros.Count(), 0);
    EXPECT_EQ(config->predefinedMacros.SizeOfView, 9);
    EXPECT_EQ(config->predefinedCombos.SizeOfView, 6);
    EXPECT_EQ(config->predefinedEmulations.SizeOfView, 9);
    EXPECT_EQ(config->light[10], 0);
    const auto& content = config->content[EntryOf(5, 1)];
    EXPECT_EQ(content.Count(), 0);
    // The entry's delay goes back to 30, whatever was set before.
    EXPECT_EQ(content.Delay, 30);
    EXPECT_EQ(content.SizeOfView, 6) << "a cleared list keeps its view size";
    EXPECT_EQ(config->pressCount[3], 12);
    EXPECT_EQ(config->mostPressedKey, 3);
    EXPECT_EQ(config->modified, 1);
}

TEST(KeyboardConfig, EntryLabelsFollowTheMode) {
    auto config = config_test::FreshConfig();
    const int e = EntryOf(2, 0);
    // Key 1 on layer 0 defaults to Escape, whose name in the tables is "ESC".
    EXPECT_EQ(config->EntryLabel(1, 0), u"ESC");
    config->mode[e] = static_cast<int>(KeyMode::Combo);
    config->content[e] = config_test::ListOf({u"Left CTRL", u"C"}, 6);
    // A combo's label joins its items with " | ".
    EXPECT_EQ(config->EntryLabel(2, 0), u"Left CTRL | C");
    // A mode number outside KeyMode gives an empty label rather than an error.
    config->mode[e] = 42;
    EXPECT_EQ(config->EntryLabel(2, 0), u"");
    EXPECT_EQ(config->EntryLabel(85, 0), u"") << "no such key";
    // ModeLabel follows the language, so switching to en-US gives English names. Mode 3 is Macro,
    // and 9 is beyond the modes, so it gives nothing.
    config->language = "en-US";
    EXPECT_EQ(config->ModeLabel(3), u"Macro");
    EXPECT_EQ(config->ModeLabel(9), u"");
}

}  // namespace
