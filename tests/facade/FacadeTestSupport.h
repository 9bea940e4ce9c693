/*
 * Support for the facade tests. PrintTo makes gtest failure messages show a DeviceStatus by its
 * description rather than as a raw value. FacadeFixture puts in an emulated keyboard, sends every
 * posted message aimed at itself into a list, registers itself as a window and creates the
 * facade's device, in that order. TearDown unregisters the window, removes the poster and goes
 * back to real keyboards. ProgressSteps reads that list under the same mutex the poster takes.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "tarn/KeyboardEmulator.h"
#include "tarn/MessagePost.h"
#include "tarn/TarnHWI.h"

namespace tarn {
// Failure messages name the status.
inline void PrintTo(DeviceStatus status, std::ostream* out) {
    *out << DeviceResult{status, {}, 0}.description();
}
}  // namespace tarn

namespace facade_test {

struct PostedMessage {
    unsigned message;
    std::uintptr_t wParam;
};

// An emulated keyboard, a registered window whose posts are recorded, and an open facade.
class FacadeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        keyboard = tarn::emulator::UseEmulatedKeyboard(1);
        // The filter keeps only posts whose receiver is this fixture, because the window below is
        // registered with this as its receiver. Posts to any other receiver are dropped.
        tarn::SetMessagePoster([this](void* receiver, unsigned message, std::uintptr_t wParam, std::intptr_t) {
            std::lock_guard lock(postsMutex);
            if (receiver == this) posts.push_back({message, wParam});
        });
        window = tarn::RegisterWindow(this);
        // An ASSERT in SetUp skips the test body when creating the device fails, so no test runs
        // against a facade that has no device.
        ASSERT_TRUE(hwi.__createDev());
    }
    void TearDown() override {
        tarn::UnregisterWindow(window);
        tarn::SetMessagePoster(nullptr);
        tarn::emulator::UseRealKeyboards();
    }

    // Keeps the wParam of each kMsgProgressStep post, in the order they were posted, and ignores
    // every other message.
    std::vector<std::uintptr_t> ProgressSteps() {
        std::lock_guard lock(postsMutex);
        std::vector<std::uintptr_t> steps;
        for (const auto& p : posts) {
            if (p.message == tarn::kMsgProgressStep) steps.push_back(p.wParam);
        }
        return steps;
    }

    std::shared_ptr<tarn::emulator::KeyboardEmulator> keyboard;
    tarn::CTarnHWI hwi;
    tarn::WindowHandle window = nullptr;
    std::mutex postsMutex;
    std::vector<PostedMessage> posts;
};

}  // namespace facade_test
