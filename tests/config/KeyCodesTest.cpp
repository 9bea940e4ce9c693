/*
 * Tests the key translation tables and the functions built on them. These turn name codes into key
 * names with press or release suffixes, device codes into names, and item text into device codes.
 * Other functions choose a key mode from a device code, pick default code tables per device type,
 * and build entry labels and language-dependent mode names. The tables come from
 * BuildKeyNameTables once, through Tables, and every test reads that one shared copy.
 * Invertibility and round-trip tests tie the tables together: a device code's name must convert
 * back to the same code, apart from two names that a virtual key shadows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "config/KeyCodes.h"

namespace jq5m {
namespace {

// A function-local static builds the tables on first use and hands every later call the same
// object.
const KeyNameTables& Tables() {
    static const KeyNameTables tables = BuildKeyNameTables();
    return tables;
}

// The text every lookup returns when a code has no name; the cases compare against it.
const std::u16string kNone(kNoKeyName);

TEST(KeyNameTextTest, NamesMaskedCodesAndAddsEventSuffix) {
    struct Case {
        int nameCode;
        bool withSuffix;
        std::u16string expected;
    };
    // Any bit at or above kReleaseBit marks a release, and the suffix is added only when asked
    // for. Codes with no name, such as 0, 7, 511, 1023 and -1, give kNone with no suffix.
    const Case cases[] = {
        {65, false, u"A"},
        {65, true, u"A Down"},
        {65 + kReleaseBit, true, u"A UP"},
        {65 + kReleaseBit, false, u"A"},
        {65 + 2 * kReleaseBit, true, u"A UP"},  // any bit above the name code means released
        {269, false, u"(Enter)"},
        {456 + kReleaseBit, true, u"(00) UP"},
        {226, true, u"<>| Down"},
        {0, true, kNone},     // no suffix on a missing name
        {7, true, kNone},     // gap between named codes
        {1023, true, kNone},  // what device code 0 translates to
        {-1, true, kNone},    // "no key" from the editor
        {511, false, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameCode);
        EXPECT_EQ(KeyNameText(Tables(), c.nameCode, c.withSuffix), c.expected);
    }
}

TEST(KeyNameTextTest, DeviceCodeNameCoversEveryCodeSafely) {
    struct Case {
        int deviceCode;
        std::u16string expected;
    };
    // Codes outside the table, including negatives, 1024, INT_MIN and INT_MAX, give kNone rather
    // than indexing past the table; so do gaps such as 179 and 200.
    const Case cases[] = {
        {1, u"ESC"},
        {43, u"A"},
        {70, u"SPACEBAR"},
        {77, u"Power"},
        {76, u"Sleep"},
        {107, u"(Enter)"},
        {108, u"Next track"},
        {178, u"App Lock"},
        {181, u"BTD4"},
        {182, u"BTD5"},
        {199, u"Left Double Click"},
        {203, u"(00)"},
        {204, u"<>|"},
        {0, kNone},
        {179, kNone},
        {200, kNone},
        {205, kNone},
        {-5, kNone},
        {-1, kNone},
        {1023, kNone},
        {1024, kNone},
        {INT_MIN, kNone},
        {INT_MAX, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceCode);
        EXPECT_EQ(DeviceCodeName(Tables(), c.deviceCode), c.expected);
    }
}

TEST(KeyTextToDeviceCodeTest, ConvertsItemsOfEveryKind) {
    struct Case {
        std::u16string text;
        int expected;
    };
    // A "<N ms>" item yields N, clamped to INT_MAX or INT_MIN, and to 0 when N is not a number. A
    // name matches case-sensitively with at most one exact " UP" or " Down" suffix. Any other text
    // gives 0.
    const Case cases[] = {
        {u"<250 ms>", 250},
        {u"<0 ms>", 0},
        {u"<-5 ms>", -5},
        {u"<99999999999 ms>", INT_MAX},
        {u"<-99999999999 ms>", INT_MIN},
        {u"<x ms>", 0},
        {u"ms>", 0},  // too short to hold a number
        {u"A ms>", 0},
        {u"A", 43},
        {u"A UP", 43},
        {u"A Down", 43},
        {u"a", 0},  // names compare case-sensitively
        {u"A up", 0},
        {u"A DOWN", 0},
        {u"A Down UP", 0},
        {u"AUP", 0},
        {u"Left CTRL", 0},  // named, but no key of this keyboard
        {u"LCTRL Down", 67},
        {u"Sleep", 0},  // the virtual-key name comes first and has no device code
        {u"Reserved", 0},
        {u"(Enter) UP", 107},
        {u"(00)", 203},
        {u"<>|", 204},
        {u"Left Double Click", 199},
        {u"no such key", 0},
        {u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(TextToDeviceCode(Tables(), c.text), c.expected);
    }
}

TEST(KeyTranslationTest, DeviceAndNameCodesAreInverse) {
    const KeyNameTables& t = Tables();
    // keyNames holds exactly 256 entries.
    EXPECT_EQ(t.keyNames.size(), 256u);
    // Every name code with a device code must be a known name, and the two tables must map it both
    // ways.
    for (int name = 0; name < kCodeTableSize; ++name) {
        const int device = t.nameToDevice[name];
        if (device == 0) continue;
        SCOPED_TRACE(name);
        EXPECT_TRUE(t.keyNames.contains(name));
        EXPECT_EQ(t.deviceToName[device], name);
    }
    for (int device = 1; device < kCodeTableSize; ++device) {
        const int name = t.deviceToName[device];
        if (name == 0) continue;
        SCOPED_TRACE(device);
        EXPECT_EQ(t.nameToDevice[name], device);
    }
    // Device code 0 ends up with the last name code that has no device code.
    EXPECT_EQ(t.deviceToName[0], kCodeTableSize - 1);
    EXPECT_EQ(t.nameToDevice[kCodeTableSize - 1], 0);
}

TEST(KeyTranslationTest, NamedDeviceCodesSurviveTheTextRoundTrip) {
    const KeyNameTables& t = Tables();
    for (int device = 1; device < kCodeTableSize; ++device) {
        const std::u16string name = DeviceCodeName(t, device);
        if (name == kNone) {
            EXPECT_EQ(t.deviceToName[device], 0) << device;
            continue;
        }
        SCOPED_TRACE(device);
        // "Sleep" (76) and "Reserved" (147) are first found as virtual keys without a device
        // code, so their items go to the keyboard as 0.
        const bool shadowed = device == 76 || device == 147;
        const int expected = shadowed ? 0 : device;
        EXPECT_EQ(TextToDeviceCode(t, name), expected);
        EXPECT_EQ(TextToDeviceCode(t, name + u" UP"), expected);
        EXPECT_EQ(TextToDeviceCode(t, name + u" Down"), expected);
        const int nameCode = t.deviceToName[device];
        // Setting the release bit on the name code and asking for a suffix yields "<name> UP",
        // which must convert back to the same code.
        EXPECT_EQ(TextToDeviceCode(t, KeyNameText(t, nameCode | kReleaseBit, true)), expected);
    }
}

TEST(KeyModeTest, ModeOfCodeFollowsRangesAndOverrides) {
    struct Case {
        int code;
        KeyMode expected;
    };
    // The listed codes mark the edges of each mode's range and the single codes that override a
    // range: 157, 158 and 173 are Mouse inside Function, and 199 is Single.
    const Case cases[] = {
        {1, KeyMode::Single},       {74, KeyMode::Single},      {75, KeyMode::Power},
        {77, KeyMode::Power},       {78, KeyMode::Single},      {107, KeyMode::Single},
        {108, KeyMode::Multimedia}, {125, KeyMode::Multimedia}, {126, KeyMode::Mouse},
        {130, KeyMode::Mouse},      {134, KeyMode::Mouse},      {135, KeyMode::Function},
        {156, KeyMode::Function},   {157, KeyMode::Mouse},      {158, KeyMode::Mouse},
        {159, KeyMode::Function},   {172, KeyMode::Function},   {173, KeyMode::Mouse},
        {174, KeyMode::Function},   {198, KeyMode::Function},   {199, KeyMode::Single},
        {203, KeyMode::Single},     {204, KeyMode::Single},     {255, KeyMode::Single},
        {-1, KeyMode::NotSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ModeOfCode(c.code, ModeForm::Reset), c.expected);
        EXPECT_EQ(ModeOfCode(c.code, ModeForm::ReadBack), c.expected);
    }
    // Only code 0 tells the two forms apart.
    EXPECT_EQ(ModeOfCode(0, ModeForm::Reset), KeyMode::NotSet);
    EXPECT_EQ(ModeOfCode(0, ModeForm::ReadBack), KeyMode::Single);
    // ModeOfCode is constexpr, since static_assert evaluates it at compile time.
    static_assert(ModeOfCode(157, ModeForm::Reset) == KeyMode::Mouse);
}

TEST(KeyDefaultsTest, DeviceTypeSelectsTable) {
    struct Case {
        int deviceType;
        int table;
    };
    // Type 2 selects table 1 and type 3 selects table 2; 0, 1, 4 and -1 all fall back to table 0.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceType);
        EXPECT_EQ(&DefaultCodesOf(c.deviceType), &defaultCodes[c.table]);
    }
}

TEST(KeyDefaultsTest, Model1AssignsKeysAndFnKeys) {
    const KeyNameTables& t = Tables();
    const DefaultCodeTable& model1 = defaultCodes[0];
    EXPECT_EQ(model1[EntryOf(1, 0)], 1);
    EXPECT_EQ(ModeOfCode(model1[EntryOf(1, 0)], ModeForm::Reset), KeyMode::Single);
    EXPECT_EQ(model1[EntryOf(21, 1)], 0);
    EXPECT_EQ(ModeOfCode(model1[EntryOf(21, 1)], ModeForm::Reset), KeyMode::NotSet);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        EXPECT_EQ(DeviceCodeName(t, model1[EntryOf(74, layer)]), u"LeftFN");
        EXPECT_EQ(DeviceCodeName(t, model1[EntryOf(78, layer)]), u"RightFN");
    }
    EXPECT_EQ(DeviceCodeName(t, model1[EntryOf(50, 1)]), u"Game");
    EXPECT_EQ(DeviceCodeName(t, model1[EntryOf(64, 2)]), u"ECO");
    // Entries 0, 1, 2 and 255 are zero in every table.
    for (const DefaultCodeTable& table : defaultCodes) {
        EXPECT_EQ(table[0], 0);
        EXPECT_EQ(table[1], 0);
        EXPECT_EQ(table[2], 0);
        EXPECT_EQ(table[255], 0);
    }
}

TEST(KeyDefaultsTest, SmallerModelsLoseOnlyTheirMissingFnFunctions) {
    struct Case {
        int deviceType;
        std::vector<int> keysWithoutFn;
    };
    // Type 2 drops the layer 1 and 2 codes of these nine keys; type 3 drops those and the codes of
    // keys 10 to 13, 50 and 64. Layer 0 always matches model 1.
    const std::vector<int> backlight = {15, 16, 17, 18, 19, 20, 77, 82, 84};
    std::vector<int> model3 = backlight;
    model3.insert(model3.end(), {10, 11, 12, 13, 50, 64});
    const Case cases[] = {{2, backlight}, {3, model3}};

    const DefaultCodeTable& model1 = defaultCodes[0];
    for (const Case& c : cases) {
        const DefaultCodeTable& table = DefaultCodesOf(c.deviceType);
        for (int key = 1; key <= kKeyCount; ++key) {
            const bool missing = std::ranges::find(c.keysWithoutFn, key) != c.keysWithoutFn.end();
            for (int layer = 0; layer < kLayerCount; ++layer) {
                SCOPED_TRACE(testing::Message()
                             << "type " << c.deviceType << " key " << key << " layer " << layer);
                const int e = EntryOf(key, layer);
                // The check of model1 != 0 proves that a missing code is a removal, not an entry
                // that model 1 never set either.
                if (missing && layer != 0) {
                    EXPECT_NE(model1[e], 0);
                    EXPECT_EQ(table[e], 0);
                } else {
                    EXPECT_EQ(table[e], model1[e]);
                }
            }
        }
    }
}

TEST(KeyEntryLabelTest, LabelDependsOnMode) {
    using Items = std::vector<std::u16string>;
    struct Case {
        int mode;
        int code;
        Items items;
        std::u16string expected;
    };
    // Modes 1 and 5 to 8 label the device code and ignore the items. Modes 2 and 4 join the items
    // with " | ", and mode 3 joins shortened items with commas. Modes 0, 9 and -1, and combo or
    // macro lists with no items, give "".
    const Case cases[] = {
        {0, 43, {u"A"}, u""},
        {9, 43, {u"A"}, u""},
        {-1, 43, {}, u""},
        {1, 43, {u"B"}, u"A"},
        {5, 112, {}, u"Mute"},
        {6, 199, {}, u"Left Double Click"},
        {7, -3, {}, kNone},
        {8, 77, {}, u"Power"},
        {2, 43, {u"Left CTRL", u"A"}, u"Left CTRL | A"},
        {4, 0, {u"A", u"B", u"C"}, u"A | B | C"},
        {2, 43, {}, u""},
        {3, 43, {}, u""},
        {3, 0, {u"A Down", u"<30 ms>", u"A UP"}, u"A,30,A"},
        // Too short, or not a bare delay, stays as it is.
        {3, 0, {u" Down", u" UP", u"<>", u"<ab>", u"<1>2>"}, u" Down, UP,<>,<ab>,<1>2>"},
        {3, 0, {u"<abc>", u"A Down UP", u"(00) Down"}, u",A Down,(00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " items " << c.items.size());
        EXPECT_EQ(EntryLabel(Tables(), c.mode, c.code, c.items), c.expected);
    }
}

TEST(KeyEntryLabelTest, LongMacroLabelEndsAfterTheItemThatPassesTheLimit) {
    // Each item shortens to 10 characters, so 11 items make exactly 120 and the 12th passes.
    const std::u16string item = u"ABCDEFGHIJ Down";
    // Each item gives ten characters, and the lambda rebuilds the comma-joined label that these
    // items should produce.
    const std::u16string shortItem = u"ABCDEFGHIJ";
    auto joined = [&](int count) {
        std::u16string label;
        for (int i = 0; i < count; ++i) label += (i > 0 ? u"," : u"") + shortItem;
        return label;
    };
    struct Case {
        int itemCount;
        std::u16string expected;
    };
    const Case cases[] = {
        {11, joined(11)},
        {12, joined(12) + u" ... ..."},
        {40, joined(12) + u" ... ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemCount);
        const std::vector<std::u16string> items(c.itemCount, item);
        EXPECT_EQ(EntryLabel(Tables(), static_cast<int>(KeyMode::Macro), 0, items), c.expected);
    }
}

TEST(KeyLabelsTest, ModeNamesFollowLanguage) {
    struct Case {
        const char* language;
        int mode;
        std::u16string expected;
    };
    // Only zh-CN and en-US have mode names; any other language, or a mode outside 0 to 8, gives
    // "".
    const Case cases[] = {
        {"zh-CN", 0, u"未设置"}, {"zh-CN", 4, u"模拟击键"},
        {"zh-CN", 8, u"电源键"}, {"en-US", 0, u"Not set"},
        {"en-US", 2, u"Combo"},  {"en-US", 7, u"Function"},
        {"fr-FR", 1, u""},       {"", 1, u""},
        {"en-US", 9, u""},       {"zh-CN", -1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.mode);
        EXPECT_EQ(ModeName(Tables(), c.language, c.mode), c.expected);
    }
    // Colour names are kept per language in separate arrays within the same tables.
    EXPECT_EQ(Tables().colourNamesEn[3], u"Red + Green");
    EXPECT_EQ(Tables().colourNamesZh[3], u"红绿色");
}

}  // namespace
}  // namespace jq5m
