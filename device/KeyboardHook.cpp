#include "tarn/KeyboardHook.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "KeyRecordBuilder.h"
#include "platform/KeyCapture.h"

namespace tarn {

namespace {

struct HookState {
    // Install and uninstall, one at a time; the back-end's thread never takes it.
    std::mutex lifecycle;
    std::unique_ptr<CaptureSession> session;
    bool releaseAtExit = false;

    // Null while no capture runs, and as soon as the target is found gone.
    std::atomic<WindowHandle> target{nullptr};
    std::atomic<CaptureBackend> backend{CaptureBackend::None};

    // Events one at a time, in order, whichever back-end delivers them.
    std::mutex events;
    KeyRecordBuilder records;
};

// Never destroyed: the exit handler below must find it whatever order the statics go in.
HookState& State() {
    static HookState& state = *new HookState;
    return state;
}

// Ends the capture; the caller holds the lifecycle lock.
void EndCapture(HookState& state) {
    state.target = nullptr;
    state.backend = CaptureBackend::None;
    // Joins the reader, which may be waiting for the events lock: it is not held here.
    state.session.reset();
    std::lock_guard lock(state.events);
    state.records.Reset();
}

// Whether the target still takes keys; a target found closed ends the capture.
bool TargetWanted() {
    HookState& state = State();
    WindowHandle target = state.target.load();
    if (!target) return false;
    if (IsWindowRegistered(target)) return true;
    state.target.compare_exchange_strong(target, nullptr);
    return false;
}

// One Linux key event, as a record through the hook procedure. False once the capture has
// ended.
bool DeliverLinuxKey(int code, int value) {
    HookState& state = State();
    std::lock_guard lock(state.events);
    if (!state.target.load()) return false;
    auto event = state.records.Build(code, value);
    // A key with nothing to record it as is swallowed all the same.
    if (!event) return true;
    return KeyBoardProc(0, event->message, reinterpret_cast<std::intptr_t>(&event->record)) != 0;
}

}  // namespace

DeviceResult InstallHook(WindowHandle target, const CaptureOptions& options) {
    HookState& state = State();
    std::lock_guard lock(state.lifecycle);
    EndCapture(state);
    if (!IsWindowRegistered(target))
        return Failure(DeviceStatus::BadArgument, "the recording window is not open");
    if (!state.releaseAtExit) {
        // Registered after the window registry exists (asked just above), so this runs while
        // the registry is still there.
        std::atexit([] { UninstallHook(); });
        state.releaseAtExit = true;
    }
    {
        std::lock_guard events(state.events);
        state.records = KeyRecordBuilder(options.clock);
    }

    switch (options.backend) {
        case CaptureBackend::WindowGrab:
            state.backend = CaptureBackend::WindowGrab;
            state.target = target;
            return {};
        case CaptureBackend::Evdev: {
            // The target is set first: the reader may deliver a key as soon as it runs.
            state.backend = CaptureBackend::Evdev;
            state.target = target;
            StartedCapture started = StartEvdevCapture(MakeEvdevSystem(), options.evdevNodes,
                                                       KeySink{DeliverLinuxKey, TargetWanted});
            if (!started.session) {
                state.target = nullptr;
                state.backend = CaptureBackend::None;
            }
            state.session = std::move(started.session);
            return std::move(started.result);
        }
        case CaptureBackend::None:
            break;
    }
    return Failure(DeviceStatus::BadArgument, "no capture back-end chosen");
}

void UninstallHook() {
    HookState& state = State();
    std::lock_guard lock(state.lifecycle);
    EndCapture(state);
}

CaptureBackend ActiveCapture() {
    const HookState& state = State();
    return state.target.load() ? state.backend.load() : CaptureBackend::None;
}

std::intptr_t KeyBoardProc(int /*code*/, unsigned message, std::intptr_t data) {
    HookState& state = State();
    WindowHandle target = state.target.load();
    if (!target || data == 0) return 0;
    const auto& record = *reinterpret_cast<const KeyEventRecord*>(data);
    std::uintptr_t wParam = record.vkCode & kCapturedCodeMask;
    if (message == kKeyUp || message == kSysKeyUp) wParam |= kCapturedRelease;
    if (message == kSysKeyDown || message == kSysKeyUp) wParam |= kCapturedSystem;
    const std::intptr_t lParam = (record.flags & kKeyFlagExtended) ? kCapturedExtended : 0;
    if (PostWindowMessage(target, kMsgCapturedKey, wParam, lParam)) return 1;
    // Nobody receives the keys any more: end the capture instead of swallowing them.
    state.target.compare_exchange_strong(target, nullptr);
    return 0;
}

bool FeedGrabbedKey(int linuxKeyCode, int value) {
    if (State().backend.load() != CaptureBackend::WindowGrab) return false;
    return DeliverLinuxKey(linuxKeyCode, value);
}

bool CapturedKeyDown(int virtualKey) {
    HookState& state = State();
    std::lock_guard lock(state.events);
    return state.records.Down(virtualKey);
}

}  // namespace tarn
