#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tarn/DeviceResult.h"
#include "tarn/Export.h"
#include "tarn/MessagePost.h"

namespace tarn {

// Keyboard capture for the key recorder. While a capture holds, every keystroke is kept from
// every program and reaches the target window only as message kMsgCapturedKey (1126):
//   wParam: the virtual-key code, kCapturedRelease on a release, kCapturedSystem for a system
//           key event (Alt held without Ctrl, or F10);
//   lParam: kCapturedExtended for an extended key (right Ctrl and Alt, the navigation block,
//           keypad Enter and /, the Windows keys...), on the press and on the release.
// Left and right Shift, Ctrl and Alt arrive as their own codes (160..165); keypad keys always
// as keypad keys, whatever NumLock says. A held key repeats its press.

inline constexpr std::uintptr_t kCapturedCodeMask = (std::uintptr_t{1} << 30) - 1;
inline constexpr std::uintptr_t kCapturedSystem = std::uintptr_t{1} << 30;
inline constexpr std::uintptr_t kCapturedRelease = std::uintptr_t{1} << 31;
inline constexpr std::intptr_t kCapturedExtended = std::intptr_t{1} << 24;

// The low-level record the hook procedure receives, field for field as the platform's
// low-level keyboard hooks hand it over.
struct KeyEventRecord {
    std::uint32_t vkCode = 0;
    std::uint32_t scanCode = 0;
    std::uint32_t flags = 0;  // kKeyFlag... bits
    std::uint32_t time = 0;   // milliseconds of the capture clock
    std::uintptr_t extraInfo = 0;
};

inline constexpr std::uint32_t kKeyFlagExtended = 0x01;
inline constexpr std::uint32_t kKeyFlagAltDown = 0x20;
inline constexpr std::uint32_t kKeyFlagUp = 0x80;

// The message the hook procedure is called with for each record.
enum KeyMessage : unsigned {
    kKeyDown = 0x100,
    kKeyUp = 0x101,
    kSysKeyDown = 0x104,
    kSysKeyUp = 0x105,
};

enum class CaptureBackend : int {
    None = 0,
    // An exclusive grab of the keyboards' event devices (/dev/input/event*), read on a thread
    // of its own. Needs read access to them.
    Evdev,
    // The program's own keyboard grab on the target window; the window hands each key event
    // to FeedGrabbedKey.
    WindowGrab,
};

struct CaptureOptions {
    CaptureBackend backend = CaptureBackend::Evdev;
    // Evdev only: capture exactly these event device nodes instead of every keyboard.
    std::vector<std::string> evdevNodes;
    // The records' time in milliseconds; empty for the steady clock.
    std::function<std::uint32_t()> clock;
};

// Starts capturing keys for `target`, ending any capture that was running. Fails with the
// reason when nothing would be captured: the target is not a live window, no keyboard device
// exists or none may be read (PermissionDenied), another program holds them... The caller
// then falls back to the window grab. A successful evdev capture names in `detail` the
// devices it left alone, if any.
TARN_EXPORT DeviceResult InstallHook(WindowHandle target, const CaptureOptions& options = {});
// Ends the capture and releases every grabbed device; does nothing when none runs.
TARN_EXPORT void UninstallHook();
// The capture that holds: None before InstallHook, after UninstallHook, and once the target
// window has gone (the capture then releases the keyboard by itself).
TARN_EXPORT CaptureBackend ActiveCapture();

// The hook procedure: posts the record `data` points to (a KeyEventRecord) to the target with
// the bits of `message`. Returns 1 when the event was delivered and is to be swallowed, 0 when
// no capture runs or the target has gone. `code` is not examined.
TARN_EXPORT std::intptr_t KeyBoardProc(int code, unsigned message, std::intptr_t data);

// The window grab's entry: one key event of the grab, as a Linux key code (KEY_* of
// linux/input-event-codes.h; X11 and Wayland key codes are these + 8) and its evdev value
// (0 release, 1 press, 2 auto-repeat). Returns true when the event was captured and must not
// reach the window; false when no window grab runs or its target has gone.
TARN_EXPORT bool FeedGrabbedKey(int linuxKeyCode, int value);

// Whether the key with this virtual-key code is down by the events of the running capture;
// 16, 17 and 18 stand for either Shift, Ctrl or Alt.
TARN_EXPORT bool CapturedKeyDown(int virtualKey);

// The virtual key a Linux key code records as; code 0 for a key that has none.
struct VirtualKey {
    std::uint16_t code = 0;
    std::uint16_t scanCode = 0;
    bool extended = false;
};
TARN_EXPORT VirtualKey VirtualKeyOfLinuxKey(int linuxKeyCode);

}  // namespace tarn
