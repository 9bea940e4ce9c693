// The recorder fed with key events as the keyboard capture posts them, on a clock the test
// moves.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "config/KeyCodes.h"
#include "config/RecordList.h"
#include "keymap/KeyRecorder.h"
#include "tarn/KeyboardHook.h"

using namespace jq5m;

namespace {

using Items = std::vector<std::u16string>;

// Virtual-key codes.
constexpr int kA = 65;
constexpr int kB = 66;
constexpr int kEnter = 13;
constexpr int kF4 = 115;
constexpr int kF13 = 124;  // a key the keyboard has no code for
constexpr int kLeftShift = 160;
constexpr int kRightShift = 161;
constexpr int kLeftAlt = 164;

// One captured event, `waitMs` after the one before it.
struct Event {
    std::uintptr_t wParam;
    std::intptr_t lParam;
    int waitMs;
};

Event Down(int vk, int waitMs = 0, bool extended = false, bool system = false) {
    return {static_cast<std::uintptr_t>(vk) | (system ? tarn::kCapturedSystem : 0),
            extended ? tarn::kCapturedExtended : 0, waitMs};
}
Event Up(int vk, int waitMs = 0, bool extended = false, bool system = false) {
    Event event = Down(vk, waitMs, extended, system);
    event.wParam |= tarn::kCapturedRelease;
    return event;
}

class KeyRecorderTest : public ::testing::Test {
  protected:
    // The recorder reads the clock through this lambda, so time moves only when Feed advances
    // `now`. It is also handed `names`, which is declared before `recorder` and so is already
    // built.
    KeyRecorderTest() : recorder(names, [this] { return now; }) {}

    void Feed(const std::vector<Event>& events) {
        for (const Event& event : events) {
            // The clock moves before the event is delivered, so `waitMs` becomes the gap the
            // recorder measures since the previous event.
            now += std::chrono::milliseconds(event.waitMs);
            recorder.OnKeyEvent(event.wParam, event.lParam);
        }
    }

    // Records `events` as `kind` into an emptied list and stops.
    Items Record(RecordingKind kind, const std::vector<Event>& events, bool fixedInterval = false) {
        // The list is emptied, and its interval mode is set, before Start is given it, so cases in
        // one test cannot leak items into each other.
        record.Clear();
        record.IsAutoInterval = fixedInterval;
        recorder.Start(kind, &record);
        Feed(events);
        recorder.Stop();
        return record.items;
    }

    KeyNameTables names = BuildKeyNameTables();
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    KeyRecorder recorder;
    CRecordList record;
};

struct MacroCase {
    const char* what;
    bool fixedInterval;
    std::vector<Event> events;
    Items expected;
};

TEST_F(KeyRecorderTest, MacroEventsAndDelays) {
    const MacroCase cases[] = {
        {"a press and release; the long wait before the first event is no delay",
         false,
         {Down(kA, 5000), Up(kA, 120)},
         {u"A Down", u"<120 ms>", u"A UP", u"<50 ms>"}},
        {"the fixed interval adds no delays, not even at the end",
         true,
         {Down(kA), Up(kA, 120)},
         {u"A Down", u"A UP"}},
        {"Alt+F4 with the system bit",
         true,
         {Down(kLeftAlt), Down(kF4, 10, false, true), Up(kF4, 10, false, true),
          Up(kLeftAlt, 10, false, true)},
         {u"LALT Down", u"F4 Down", u"F4 UP", u"LALT UP"}},
        {"keypad Enter is pressed and released as itself, the main Enter as ENTER",
         true,
         {Down(kEnter, 0, true), Up(kEnter, 10, true), Down(kEnter, 10), Up(kEnter, 10)},
         {u"(Enter) Down", u"(Enter) UP", u"ENTER Down", u"ENTER UP"}},
        {"left and right Shift",
         true,
         {Down(kLeftShift), Down(kRightShift, 10), Up(kRightShift, 10), Up(kLeftShift, 10)},
         {u"LSHIFT Down", u"RSHIFT Down", u"RSHIFT UP", u"LSHIFT UP"}},
        {"a key held for a second: one press, the delay since its last repeat",
         false,
         {Down(kA), Down(kA, 500), Down(kA, 470), Up(kA, 30)},
         {u"A Down", u"<30 ms>", u"A UP", u"<50 ms>"}},
        {"a gap over 65.535 s is the longest delay",
         false,
         {Down(kA), Up(kA, 70000)},
         {u"A Down", u"<65535 ms>", u"A UP", u"<50 ms>"}},
        {"a release of a key pressed before the recording is no event",
         false,
         {Up(kB), Down(kA, 40), Up(kA, 60)},
         {u"A Down", u"<60 ms>", u"A UP", u"<50 ms>"}},
        {"a key without a code is left out",
         false,
         {Down(kA), Down(kF13, 10), Up(kF13, 10), Up(kA, 10)},
         {u"A Down", u"<10 ms>", u"A UP", u"<50 ms>"}},
        {"an empty recording gets no closing delay", false, {}, {}},
    };
    // Several cases rely on F13 having no device code in the name tables, so this is checked
    // before any case runs.
    ASSERT_EQ(names.nameToDevice[kF13], 0);
    // Each case records into a freshly cleared list, and `what` is printed when a case fails.
    for (const MacroCase& c : cases) {
        EXPECT_EQ(Record(RecordingKind::Macro, c.events, c.fixedInterval), c.expected) << c.what;
    }
}

TEST_F(KeyRecorderTest, MacroLimits) {
    struct LimitCase {
        bool fixedInterval;
        int limit;
    };
    // Both fill up on the release of A: with delays it is the 400th event, at the fixed
    // interval the 1600th.
    for (const LimitCase& c : {LimitCase{false, 799}, LimitCase{true, 1600}}) {
        std::vector<Event> events;
        // 1000 presses and releases make 2000 events, more than either limit, so the list must
        // stop filling rather than run out of input.
        for (int i = 0; i < 1000; ++i) {
            events.push_back(Down(kA, 5));
            events.push_back(Up(kA, 5));
        }
        const Items items = Record(RecordingKind::Macro, events, c.fixedInterval);
        ASSERT_EQ(static_cast<int>(items.size()), c.limit);
        // The list must end on the event that filled it, with no delay after it.
        EXPECT_EQ(items.back(), u"A UP");
    }
}

TEST_F(KeyRecorderTest, CombinationsAndEmulations) {
    // A is held throughout: it repeats, and repeats again after other keys.
    const std::vector<Event> keys = {Down(kA), Down(kA),       Down(kLeftShift), Down(kB),
                                     Up(kB),   Up(kLeftShift), Down(kA),         Down(kF13),
                                     Down(70), Down(71),       Down(72),         Down(73)};
    // A combination takes a press unless it repeats the event just before; six at most.
    EXPECT_EQ(Record(RecordingKind::Combination, keys),
              (Items{u"A", u"LSHIFT", u"B", u"A", u"F", u"G"}));
    // An emulation takes presses of keys that were up only.
    EXPECT_EQ(Record(RecordingKind::Emulation, keys),
              (Items{u"A", u"LSHIFT", u"B", u"F", u"G", u"H"}));
}

TEST_F(KeyRecorderTest, SingleKeyIsTheLastKeyWithACode) {
    // A single-key recording is started without a list, and only its final key is kept.
    recorder.Start(RecordingKind::SingleKey);
    // F13 is pressed twice but has no code, so the keypad Enter before it remains the recorded
    // key.
    Feed({Down(kA), Up(kA), Down(kEnter, 0, true), Down(kF13), Up(kF13), Down(kF13)});
    recorder.Stop();
    EXPECT_EQ(recorder.SingleKey(), 269);
    // F13 is reported once despite two presses. Taking the keys empties them, so the second call
    // returns nothing.
    EXPECT_EQ(recorder.TakeSkippedKeys(), std::vector<int>{kF13});
    EXPECT_TRUE(recorder.TakeSkippedKeys().empty());
}

TEST_F(KeyRecorderTest, EventsWithoutARecordingChangeNothing) {
    recorder.Start(RecordingKind::Macro, &record);
    recorder.Stop();
    // After Stop, an event is not handled and leaves the list untouched.
    EXPECT_FALSE(recorder.OnKeyEvent(kA, 0));
    EXPECT_TRUE(record.items.empty());
}

}  // namespace
