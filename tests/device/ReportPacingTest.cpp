// An emulated keyboard with a latency keeps to a schedule of one report per period, on a clock
// the test runs itself.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "emulator/ReportPacing.h"

namespace {

using namespace std::chrono_literals;
using tarn::emulator::NextReportDue;
using tarn::emulator::PacingClock;
using Microseconds = std::chrono::microseconds;

struct PacedRun {
    std::vector<Microseconds> due;   // when each report was due, from the start
    std::vector<Microseconds> sent;  // when each went, from the start
};

// A host that spends `work` on each report, and more before those `stalls` name, against a
// keyboard whose sleeps wake `late` after they are due.
struct Host {
    Microseconds period;
    Microseconds work;
    Microseconds late;
    std::vector<std::pair<int, Microseconds>> stalls;  // before report n, this much more

    PacedRun Run(int reports) const {
        const PacingClock::time_point start{};
        PacingClock::time_point now = start;
        std::optional<PacingClock::time_point> schedule;
        PacedRun run;
        for (int n = 0; n < reports; ++n) {
            for (const auto& [at, stall] : stalls)
                if (at == n) now += stall;
            const PacingClock::time_point due = NextReportDue(schedule, now, period);
            if (due > now) now = due + late;
            run.due.push_back(std::chrono::duration_cast<Microseconds>(due - start));
            run.sent.push_back(std::chrono::duration_cast<Microseconds>(now - start));
            now += work;
        }
        return run;
    }
};

// Sleeps that wake late and a host that takes its time do not add up: report n is due n + 1
// periods after the start, however many came before it.
TEST(ReportPacingTest, ReportsKeepToTheScheduleWhateverTheHostAndTheSleepsTake) {
    struct Case {
        const char* what;
        Host host;
    };
    const Case cases[] = {
        {"a quick host, sleeps on time", {1000us, 20us, 0us, {}}},
        {"a busy host, sleeps waking late", {1000us, 400us, 150us, {}}},
        {"sleeps waking later than the host leaves", {200us, 90us, 180us, {}}},
        {"a short stall, made up by the next reports", {1000us, 100us, 60us, {{500, 4000us}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PacedRun run = c.host.Run(2000);
        for (int n = 0; n < 2000; ++n) ASSERT_EQ(run.due[n], (n + 1) * c.host.period) << n;
        // The last report went once it was due, a late wake-up at most after it.
        EXPECT_LE(run.sent.back(), 2000 * c.host.period + c.host.late);
    }
}

// A host slower than the keyboard never waits; one that was away longer than the keyboard keeps
// answers for starts a new schedule instead of catching up in a burst.
TEST(ReportPacingTest, AHostFarBehindStartsANewSchedule) {
    const Host slow{1000us, 1500us, 60us, {}};
    const PacedRun crawl = slow.Run(100);
    for (int n = 1; n < 100; ++n) EXPECT_EQ(crawl.sent[n] - crawl.sent[n - 1], 1500us) << n;

    const Host away{1000us, 100us, 0us, {{50, 200ms}}};
    const PacedRun back = away.Run(100);
    // Report 50 goes at once when the host is back, and the rest keep a period apart.
    EXPECT_EQ(back.sent[50], back.sent[49] + 100us + 200ms);
    for (int n = 51; n < 100; ++n) EXPECT_EQ(back.sent[n] - back.sent[n - 1], 1000us) << n;
}

TEST(ReportPacingTest, WithoutAPeriodNothingWaitsAndTheScheduleStartsAgain) {
    std::optional<PacingClock::time_point> schedule;
    const PacingClock::time_point now = PacingClock::time_point{} + 5ms;
    EXPECT_EQ(NextReportDue(schedule, now, 1000us), now + 1000us);
    EXPECT_EQ(NextReportDue(schedule, now, 0us), now);
    EXPECT_FALSE(schedule.has_value());
    // A latency set again starts from its own first report.
    EXPECT_EQ(NextReportDue(schedule, now + 1s, 500us), now + 1s + 500us);
    EXPECT_EQ(NextReportDue(schedule, now + 1s, 500us), now + 1s + 1000us);
}

}  // namespace
