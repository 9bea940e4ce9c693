// The system's device notices, as the program's event loop sees them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include "tarn/DeviceMonitor.h"

namespace {

// The program takes notices on its user-interface thread whenever the descriptor turns
// readable; taking them when none waits must return at once, never wait for the next one.
TEST(DeviceChangeMonitor, TakingWithNothingWaitingReturnsAtOnce) {
    tarn::DeviceChangeMonitor monitor;
    const int fd = monitor.FileDescriptor();
    if (fd >= 0) {
        EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "an open descriptor";
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 0) != 0) GTEST_SKIP() << "a device came or went during the test";
    }
    EXPECT_FALSE(monitor.TakeChanges());
    EXPECT_FALSE(monitor.TakeChanges());
}

}  // namespace
