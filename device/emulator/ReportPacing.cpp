/*
 * Spaces emulated reports at a fixed period, each due one period after the previous due time
 * rather than after the actual call.
 */
#include "emulator/ReportPacing.h"

#include <algorithm>

namespace tarn::emulator {

PacingClock::time_point NextReportDue(std::optional<PacingClock::time_point>& due,
                                      PacingClock::time_point now,
                                      std::chrono::microseconds period) {
    if (period.count() <= 0) {
        due.reset();
        return now;
    }
    if (!due) {
        due = now + period;
        return *due;
    }
    const PacingClock::duration mostBehind =
        std::max<PacingClock::duration>(16 * period, std::chrono::milliseconds(2));
    PacingClock::time_point next = *due + period;
    // Falling more than max(16 periods, 2 ms) behind resyncs to now instead of bursting: at 100 µs
    // the limit is 2 ms.
    if (now - next > mostBehind) next = now;
    due = next;
    return next;
}

}  // namespace tarn::emulator
