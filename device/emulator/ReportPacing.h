#pragma once

#include <chrono>
#include <optional>

namespace tarn::emulator {

using PacingClock = std::chrono::steady_clock;

// When the next report of an emulated keyboard with a latency is due. Reports keep to a
// schedule, one every `period`: a report is due one period after the one before it was due, not
// one period after it happened, so what the host spends between reports and how late a sleep
// wakes come out of the period instead of adding to it. `due` is the schedule, kept by the
// caller: empty before the first report, when a report is due `period` from now.
//
// A host that falls further behind than the keyboard could have kept answers ready for (16
// periods, and never less than 2 ms) has been away or is slower than the keyboard: the schedule
// starts again at its next report, which is due at once, so a pause is never made up for by a
// burst. A period of zero or less empties the schedule and nothing waits.
PacingClock::time_point NextReportDue(std::optional<PacingClock::time_point>& due,
                                      PacingClock::time_point now,
                                      std::chrono::microseconds period);

}  // namespace tarn::emulator
