// The keyboard capture and the key code tables agree: every key that has a device code can be
// recorded, and what a captured key records as names the key that was pressed.

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <map>
#include <string>
#include <utility>

#include "config/KeyCodes.h"
#include "tarn/KeyboardHook.h"

namespace jq5m {
namespace {

const KeyNameTables& Tables() {
    static const KeyNameTables tables = BuildKeyNameTables();
    return tables;
}

// What the recorder makes of a captured key: its code, or for the keypad Enter (Enter with
// the extended bit) the name code of its own.
constexpr int kKeypadEnterName = 269;
int RecordedName(const tarn::VirtualKey& key) {
    return key.code == 13 && key.extended ? kKeypadEnterName : key.code;
}

TEST(CapturedKeyCodesTest, EveryKeyWithADeviceCodeCanBeRecorded) {
    std::map<int, int> linuxKeyOf;  // recorded name code -> Linux key code
    std::map<std::pair<int, bool>, int> seen;
    for (int code = 0; code <= KEY_MAX; ++code) {
        const tarn::VirtualKey key = tarn::VirtualKeyOfLinuxKey(code);
        if (key.code == 0) continue;
        SCOPED_TRACE("Linux key " + std::to_string(code));
        EXPECT_TRUE(Tables().keyNames.contains(key.code)) << "virtual key " << key.code;
        const auto [previous, fresh] = seen.emplace(std::pair{key.code, key.extended}, code);
        EXPECT_TRUE(fresh) << "records like Linux key " << previous->second;
        linuxKeyOf.emplace(RecordedName(key), code);
    }
    for (int device = 1; device < kCodeTableSize; ++device) {
        const int name = Tables().deviceToName[device];
        // Power keys and the keyboard's own functions have name codes above 255, which no key
        // event carries.
        if (name == 0 || (name > 255 && name != kKeypadEnterName)) continue;
        SCOPED_TRACE("device code " + std::to_string(device));
        ASSERT_TRUE(linuxKeyOf.contains(name)) << "no Linux key records as name code " << name;
        EXPECT_EQ(Tables().nameToDevice[name], device);
    }
}

TEST(CapturedKeyCodesTest, CapturedKeysRecordAsTheKeysPressed) {
    struct Case {
        int linuxKey;
        std::u16string name;
    };
    const Case cases[] = {
        {KEY_A, u"A"},
        {KEY_1, u"1"},
        {KEY_0, u"0"},
        {KEY_ENTER, u"ENTER"},
        {KEY_KPENTER, u"(Enter)"},
        {KEY_KP0, u"(0)"},
        {KEY_KPDOT, u"(.)"},
        {KEY_KPSLASH, u"(/)"},
        {KEY_SLASH, u"/"},
        {KEY_LEFTSHIFT, u"LSHIFT"},
        {KEY_RIGHTSHIFT, u"RSHIFT"},
        {KEY_LEFTCTRL, u"LCTRL"},
        {KEY_RIGHTCTRL, u"RCTRL"},
        {KEY_LEFTALT, u"LALT"},
        {KEY_RIGHTALT, u"RALT"},
        {KEY_LEFTMETA, u"LWin"},
        {KEY_COMPOSE, u"App"},
        {KEY_GRAVE, u"`"},
        {KEY_102ND, u"<>|"},
        {KEY_SYSRQ, u"PRINT SCREEN"},
        {KEY_PAUSE, u"PAUSE"},
        {KEY_NUMLOCK, u"NUM LOCK"},
        {KEY_F12, u"F12"},
        {KEY_F24, u"F24"},
        {KEY_MUTE, u"Volume Mute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linuxKey);
        const int name = RecordedName(tarn::VirtualKeyOfLinuxKey(c.linuxKey));
        EXPECT_EQ(KeyNameText(Tables(), name, false), c.name);
    }
}

}  // namespace
}  // namespace jq5m
