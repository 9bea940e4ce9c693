// Keyboard capture: the records Linux key events become, the message a record posts, and the
// window grab's path from a key event to the target window.

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DeviceTestSupport.h"
#include "KeyRecordBuilder.h"
#include "tarn/KeyboardHook.h"

namespace {

using namespace devtest;
using tarn::CaptureBackend;
using tarn::CaptureOptions;
using tarn::KeyEventRecord;

// kUp and kSys are bits ORed into the wParam of a captured-key post, as in Captured(0x41 | kUp).
// kExt is the whole lParam of a post for an extended key; otherwise the lParam is 0.
constexpr std::uintptr_t kUp = tarn::kCapturedRelease;
constexpr std::uintptr_t kSys = tarn::kCapturedSystem;
constexpr std::intptr_t kExt = tarn::kCapturedExtended;
// These are the value field of a Linux input key event: 0 releases, 1 presses and 2 is an
// autorepeat while the key is held.
constexpr int kRelease = 0;
constexpr int kPress = 1;
constexpr int kRepeat = 2;

// Tests move time by assigning now. Function returns a lambda that holds this, so the FakeClock
// must outlive whatever keeps that lambda. In CaptureTest the hook keeps it from SetUp until
// TearDown.
struct FakeClock {
    std::uint32_t now = 5000;
    std::function<std::uint32_t()> Function() {
        return [this] { return now; };
    }
};

// The builder remembers which keys are held, so every row depends on the rows before it. Each row
// sets the time, builds one record and checks its message, virtual key, scan code, flags and time.
// For example, F4 pressed while left Alt is held gives kSysKeyDown with A, while F10 alone gives
// kSysKeyDown with no flag.
TEST(KeyRecordBuilderTest, RecordsFollowTheKeysHeldAndTheClock) {
    FakeClock clock;
    tarn::KeyRecordBuilder builder(clock.Function());
    struct Step {
        int code;
        int value;
        std::uint32_t at;
        unsigned message;
        std::uint32_t vk;
        std::uint32_t scan;
        std::uint32_t flags;
    };
    // Short names for the flag bits so each row of the table fits on one line.
    constexpr std::uint32_t E = tarn::kKeyFlagExtended;
    constexpr std::uint32_t A = tarn::kKeyFlagAltDown;
    constexpr std::uint32_t U = tarn::kKeyFlagUp;
    // The order of the rows is part of the test. Right Ctrl is pressed before right Alt, so the
    // Alt press is a plain kKeyDown. KEY_KPENTER and KEY_ENTER give the same virtual key 0x0D and
    // scan code 0x1C and differ only in E.
    const Step steps[] = {
        {KEY_A, kPress, 5000, tarn::kKeyDown, 0x41, 0x1E, 0},
        {KEY_A, kRepeat, 5033, tarn::kKeyDown, 0x41, 0x1E, 0},
        {KEY_A, kRelease, 5040, tarn::kKeyUp, 0x41, 0x1E, U},
        {KEY_LEFTALT, kPress, 6000, tarn::kSysKeyDown, 0xA4, 0x38, A},
        {KEY_F4, kPress, 6010, tarn::kSysKeyDown, 0x73, 0x3E, A},
        {KEY_F4, kRelease, 6020, tarn::kSysKeyUp, 0x73, 0x3E, A | U},
        {KEY_LEFTALT, kRelease, 6030, tarn::kSysKeyUp, 0xA4, 0x38, A | U},
        {KEY_KPENTER, kPress, 7000, tarn::kKeyDown, 0x0D, 0x1C, E},
        {KEY_KPENTER, kRelease, 7001, tarn::kKeyUp, 0x0D, 0x1C, E | U},
        {KEY_ENTER, kPress, 7002, tarn::kKeyDown, 0x0D, 0x1C, 0},
        {KEY_ENTER, kRelease, 7003, tarn::kKeyUp, 0x0D, 0x1C, U},
        // Ctrl with Alt is no system key combination; right Alt is extended, right Ctrl too.
        {KEY_RIGHTCTRL, kPress, 8000, tarn::kKeyDown, 0xA3, 0x1D, E},
        {KEY_RIGHTALT, kPress, 8001, tarn::kKeyDown, 0xA5, 0x38, E | A},
        {KEY_DELETE, kPress, 8002, tarn::kKeyDown, 0x2E, 0x53, E | A},
        {KEY_DELETE, kRelease, 8003, tarn::kKeyUp, 0x2E, 0x53, E | A | U},
        {KEY_RIGHTCTRL, kRelease, 8004, tarn::kKeyUp, 0xA3, 0x1D, E | A | U},
        // Right Alt still held, Ctrl no more: the release is a system key event.
        {KEY_RIGHTALT, kRelease, 8005, tarn::kSysKeyUp, 0xA5, 0x38, E | A | U},
        {KEY_F10, kPress, 9000, tarn::kSysKeyDown, 0x79, 0x44, 0},
        {KEY_F10, kRelease, 9001, tarn::kSysKeyUp, 0x79, 0x44, U},
        {KEY_LEFTSHIFT, kPress, 9100, tarn::kKeyDown, 0xA0, 0x2A, 0},
        {KEY_RIGHTSHIFT, kPress, 9101, tarn::kKeyDown, 0xA1, 0x36, 0},
    };
    for (const Step& s : steps) {
        // The trace names the code, value and time of the row, so a failure points at one step.
        SCOPED_TRACE("key " + std::to_string(s.code) + " value " + std::to_string(s.value) +
                     " at " + std::to_string(s.at));
        // The clock is set before Build, so record.time must equal s.at.
        clock.now = s.at;
        const auto event = builder.Build(s.code, s.value);
        // ASSERT ends the whole test, not only this row, because later rows are only right if this
        // one built a record.
        ASSERT_TRUE(event);
        EXPECT_EQ(event->message, s.message);
        EXPECT_EQ(event->record.vkCode, s.vk);
        EXPECT_EQ(event->record.scanCode, s.scan);
        EXPECT_EQ(event->record.flags, s.flags);
        EXPECT_EQ(event->record.time, s.at);
    }
    // The Shift keys pressed last are down, either of them counting for "Shift".
    EXPECT_TRUE(builder.Down(0xA0));
    EXPECT_TRUE(builder.Down(0xA1));
    // 0x10 counts as down while either Shift is held; here both 0xA0 and 0xA1 are down.
    EXPECT_TRUE(builder.Down(0x10));
    // Right Ctrl was released at 8004, so 0x11 reports up.
    EXPECT_FALSE(builder.Down(0x11));
    // Right Alt was released at 8005.
    EXPECT_FALSE(builder.Down(0xA5));
    // A was released at 5040, and its repeats left no extra held state.
    EXPECT_FALSE(builder.Down(0x41));
}

// Build returns an empty result for a key with no virtual key, for codes 0, -1 and KEY_MAX, and
// for values outside 0 to 2. A refused event leaves nothing held, as the final Down(0x41) shows.
TEST(KeyRecordBuilderTest, KeysWithoutACodeAndUnknownValuesMakeNoRecord) {
    // This builder is made without a clock; the test never looks at a time.
    tarn::KeyRecordBuilder builder;
    EXPECT_FALSE(builder.Build(KEY_POWER, kPress));  // no virtual key exists for it
    EXPECT_FALSE(builder.Build(0, kPress));
    EXPECT_FALSE(builder.Build(-1, kPress));
    EXPECT_FALSE(builder.Build(KEY_MAX, kPress));
    EXPECT_FALSE(builder.Build(KEY_A, 3));
    EXPECT_FALSE(builder.Build(KEY_A, -1));
    EXPECT_FALSE(builder.Down(0x41));
}

// A registered window whose posts are recorded, with the window grab installed on it.
class CaptureTest : public ::testing::Test {
  protected:
    // Installs the window grab on the recorder's window with the fake clock. If the install fails,
    // the ASSERT stops the test before its body runs.
    void SetUp() override {
        CaptureOptions options;
        options.backend = CaptureBackend::WindowGrab;
        options.clock = clock.Function();
        ASSERT_TRUE(tarn::InstallHook(window.Window(), options));
    }
    // Uninstalling a second time is allowed, as UninstallEndsTheCaptureAndMayBeRepeated checks, so
    // tests that uninstall earlier are fine here.
    void TearDown() override { tarn::UninstallHook(); }

    // Builds the post expected at the recorder for kMsgCapturedKey. The default lParam of 0 is the
    // case for a key that is not extended.
    Post Captured(std::uintptr_t wParam, std::intptr_t lParam = 0) {
        return {&window, tarn::kMsgCapturedKey, wParam, lParam};
    }
    // Feeds the events; each must be swallowed.
    void Feed(std::initializer_list<std::pair<int, int>> events) {
        // FeedGrabbedKey returns true when the grab swallowed the event. It returns false once no
        // capture runs, as the later tests show.
        for (const auto& [code, value] : events) EXPECT_TRUE(tarn::FeedGrabbedKey(code, value));
    }

    // The clock is a member because SetUp hands its lambda to the hook, so it must live as long as
    // the fixture.
    FakeClock clock;
    PostRecorder window;
};

// KeyBoardProc takes the record's address as an intptr_t and returns 1 when it posted. The wParam
// is vkCode cut to its low 30 bits, so 0xFFFFFFFF becomes 0x3FFFFFFF. kUp comes only from the up
// messages and kSys only from the system messages; the flags never add them, as the 0x102 row with
// flags 0x80 shows. The lParam is kExt only when the extended flag is set: flags 0x81 give kExt,
// and 0xFE with 99 in the last field gives 0.
TEST_F(CaptureTest, KeyBoardProcPostsTheBitsOfItsMessage) {
    struct Case {
        const char* name;
        unsigned message;
        KeyEventRecord record;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    const Case cases[] = {
        {"press", tarn::kKeyDown, {0x41, 0x1E, 0, 1, 0}, 0x41, 0},
        {"release", tarn::kKeyUp, {0x41, 0x1E, tarn::kKeyFlagUp, 2, 0}, 0x41 | kUp, 0},
        {"system press",
         tarn::kSysKeyDown,
         {0x73, 0x3E, tarn::kKeyFlagAltDown, 3, 0},
         0x73 | kSys,
         0},
        {"system release", tarn::kSysKeyUp, {0x73, 0x3E, 0xA0, 4, 0}, 0x73 | kSys | kUp, 0},
        {"extended press", tarn::kKeyDown, {0x0D, 0x1C, tarn::kKeyFlagExtended, 5, 0}, 0x0D, kExt},
        {"extended release", tarn::kKeyUp, {0x0D, 0x1C, 0x81, 6, 0}, 0x0D | kUp, kExt},
        {"another message sets nothing", 0x102, {0x41, 0, 0x80, 7, 0}, 0x41, 0},
        {"flags other than extended stay out", tarn::kKeyDown, {0x41, 0, 0xFE, 8, 99}, 0x41, 0},
        {"the code keeps 30 bits", tarn::kKeyDown, {0xFFFFFFFF, 0, 0, 9, 0}, 0x3FFFFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is cleared so each case sees only its own post.
        window.Clear();
        // The record is passed the way a hook passes its lParam. It lives in cases, so the pointer
        // is valid for the whole call.
        EXPECT_EQ(tarn::KeyBoardProc(0, c.message, reinterpret_cast<std::intptr_t>(&c.record)), 1);
        EXPECT_EQ(window.Posts(), std::vector<Post>{Captured(c.wParam, c.lParam)});
    }
}

TEST_F(CaptureTest, PressAndReleaseOfA) {
    Feed({{KEY_A, kPress}, {KEY_A, kRelease}});
    // The press posts the plain virtual key, and the release posts the same key with kUp.
    EXPECT_EQ(window.Posts(), (std::vector<Post>{Captured(0x41), Captured(0x41 | kUp)}));
}

TEST_F(CaptureTest, AltF4IsSwallowedAsSystemKeyEvents) {
    // Holding Alt makes F4 a system key. The Alt press and release also carry kSys.
    Feed({{KEY_LEFTALT, kPress}, {KEY_F4, kPress}, {KEY_F4, kRelease}, {KEY_LEFTALT, kRelease}});
    EXPECT_EQ(window.Posts(),
              (std::vector<Post>{Captured(0xA4 | kSys), Captured(0x73 | kSys),
                                 Captured(0x73 | kSys | kUp), Captured(0xA4 | kSys | kUp)}));
}

// Each key is pressed and released alone. Left Alt, right Alt and F10 carry kSys even with nothing
// else held. A key with kExt has it on both the press and the release post.
TEST_F(CaptureTest, EachKeyAloneRecordsItsCodeAndFlags) {
    struct Case {
        int code;
        std::uintptr_t wParam;  // of the press; the release adds kUp
        std::intptr_t lParam;
    };
    const Case cases[] = {
        {KEY_ENTER, 0x0D, 0},
        {KEY_KPENTER, 0x0D, kExt},
        {KEY_LEFTSHIFT, 0xA0, 0},
        {KEY_RIGHTSHIFT, 0xA1, 0},
        {KEY_LEFTCTRL, 0xA2, 0},
        {KEY_RIGHTCTRL, 0xA3, kExt},
        {KEY_LEFTALT, 0xA4 | kSys, 0},
        {KEY_RIGHTALT, 0xA5 | kSys, kExt},
        {KEY_KP7, 0x67, 0},
        {KEY_HOME, 0x24, kExt},
        {KEY_KPDOT, 0x6E, 0},
        {KEY_DELETE, 0x2E, kExt},
        {KEY_KPSLASH, 0x6F, kExt},
        {KEY_SLASH, 0xBF, 0},
        {KEY_NUMLOCK, 0x90, kExt},
        {KEY_PAUSE, 0x13, 0},
        {KEY_SYSRQ, 0x2C, kExt},
        {KEY_LEFTMETA, 0x5B, kExt},
        {KEY_F10, 0x79 | kSys, 0},
        {KEY_102ND, 0xE2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        window.Clear();
        // Feed also checks that both events were swallowed.
        Feed({{c.code, kPress}, {c.code, kRelease}});
        EXPECT_EQ(window.Posts(), (std::vector<Post>{Captured(c.wParam, c.lParam),
                                                     Captured(c.wParam | kUp, c.lParam)}));
    }
}

// Repeats post the same message as the press, never with kUp. CapturedKeyDown answers from the
// keys the grab has seen held: 0x10 counts for right Shift, and left Shift 0xA0 is not held.
TEST_F(CaptureTest, HeldKeyRepeatsItsPressAndIsDownUntilReleased) {
    Feed({{KEY_RIGHTSHIFT, kPress}, {KEY_A, kPress}, {KEY_A, kRepeat}, {KEY_A, kRepeat}});
    EXPECT_TRUE(tarn::CapturedKeyDown(0x41));
    EXPECT_TRUE(tarn::CapturedKeyDown(0xA1));
    EXPECT_TRUE(tarn::CapturedKeyDown(0x10));
    EXPECT_FALSE(tarn::CapturedKeyDown(0xA0));
    Feed({{KEY_A, kRelease}, {KEY_RIGHTSHIFT, kRelease}});
    EXPECT_FALSE(tarn::CapturedKeyDown(0x41));
    // With both keys released, neither A nor 0x10 counts as down any more.
    EXPECT_FALSE(tarn::CapturedKeyDown(0x10));
    EXPECT_EQ(window.Posts(),
              (std::vector<Post>{Captured(0xA1), Captured(0x41), Captured(0x41), Captured(0x41),
                                 Captured(0x41 | kUp), Captured(0xA1 | kUp)}));
}

TEST_F(CaptureTest, KeyWithoutCodeIsSwallowedUnrecorded) {
    // KEY_POWER has no virtual key. Its events are still swallowed, since Feed checks true, but
    // nothing is posted.
    Feed({{KEY_POWER, kPress}, {KEY_POWER, kRelease}});
    EXPECT_TRUE(window.Posts().empty());
}

// Once the target window is unregistered, the next event is passed on (false) and the capture
// ends. After that KeyBoardProc returns 0 and posts nothing.
TEST_F(CaptureTest, TargetGoneEndsTheCaptureInsteadOfSwallowingKeys) {
    EXPECT_EQ(tarn::ActiveCapture(), CaptureBackend::WindowGrab);
    tarn::UnregisterWindow(window.Window());
    EXPECT_FALSE(tarn::FeedGrabbedKey(KEY_A, kPress));
    EXPECT_EQ(tarn::ActiveCapture(), CaptureBackend::None);
    const KeyEventRecord record{0x41, 0x1E, 0, 0, 0};
    EXPECT_EQ(tarn::KeyBoardProc(0, tarn::kKeyDown, reinterpret_cast<std::intptr_t>(&record)), 0);
    EXPECT_TRUE(window.Posts().empty());
}

// The A press posts once. After two uninstalls the held keys are forgotten, the release is not
// swallowed and KeyBoardProc returns 0, so only that first post remains.
TEST_F(CaptureTest, UninstallEndsTheCaptureAndMayBeRepeated) {
    Feed({{KEY_A, kPress}});
    tarn::UninstallHook();
    tarn::UninstallHook();
    EXPECT_EQ(tarn::ActiveCapture(), CaptureBackend::None);
    EXPECT_FALSE(tarn::CapturedKeyDown(0x41));
    EXPECT_FALSE(tarn::FeedGrabbedKey(KEY_A, kRelease));
    const KeyEventRecord record{0x41, 0x1E, 0, 0, 0};
    EXPECT_EQ(tarn::KeyBoardProc(0, tarn::kKeyUp, reinterpret_cast<std::intptr_t>(&record)), 0);
    EXPECT_EQ(window.Posts(), std::vector<Post>{Captured(0x41)});
}

// A failed start returns its status and a detail text, and leaves no capture running.
TEST(CaptureStartTest, CaptureThatCannotStartSaysWhy) {
    PostRecorder window;
    // Registering and then unregistering gives a handle to a window that is already closed.
    const tarn::WindowHandle closed = tarn::RegisterWindow(nullptr);
    tarn::UnregisterWindow(closed);
    struct Case {
        const char* name;
        tarn::WindowHandle target;
        CaptureOptions options;
        tarn::DeviceStatus status;
        std::string detail;  // a part of it
    };
    CaptureOptions windowGrab;
    windowGrab.backend = CaptureBackend::WindowGrab;
    CaptureOptions noBackend;
    noBackend.backend = CaptureBackend::None;
    // Only device nodes that are no keyboards: the machine's own keyboards stay untouched.
    CaptureOptions missingNode;
    // A path that does not exist gives Disconnected. Only the path and ": " are checked, so the
    // text after them may vary.
    missingNode.evdevNodes = {"/nonexistent/jq5m-test/event0"};
    CaptureOptions notAnEventDevice;
    // /dev/null is a file that exists but is not an input event device, so it is rejected as a bad
    // argument.
    notAnEventDevice.evdevNodes = {"/dev/null"};
    const Case cases[] = {
        {"no window", nullptr, windowGrab, tarn::DeviceStatus::BadArgument, "not open"},
        {"a window that has closed", closed, windowGrab, tarn::DeviceStatus::BadArgument,
         "not open"},
        {"no back-end", window.Window(), noBackend, tarn::DeviceStatus::BadArgument, "back-end"},
        {"a node that is not there", window.Window(), missingNode, tarn::DeviceStatus::Disconnected,
         "/nonexistent/jq5m-test/event0: "},
        {"a node that is no event device", window.Window(), notAnEventDevice,
         tarn::DeviceStatus::BadArgument, "/dev/null: not an input event device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tarn::DeviceResult result = tarn::InstallHook(c.target, c.options);
        EXPECT_EQ(result.status, c.status);
        // The detail is matched as a substring. The whole detail is streamed so a failure shows
        // it.
        EXPECT_NE(result.detail.find(c.detail), std::string::npos) << result.detail;
        EXPECT_EQ(tarn::ActiveCapture(), CaptureBackend::None);
    }
    // A failed start also ended the capture that ran before it.
    ASSERT_TRUE(tarn::InstallHook(window.Window(), windowGrab));
    // The failing start also stops the grab that was running, so the next key is not swallowed and
    // nothing is posted.
    EXPECT_FALSE(tarn::InstallHook(window.Window(), missingNode));
    EXPECT_FALSE(tarn::FeedGrabbedKey(KEY_A, kPress));
    EXPECT_TRUE(window.Posts().empty());
}

}  // namespace
