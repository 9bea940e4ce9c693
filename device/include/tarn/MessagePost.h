#pragma once

#include <cstdint>
#include <functional>

#include "tarn/Export.h"

namespace tarn {

// Window messages the library and the workers post to the program's windows.
enum WindowMessage : unsigned {
    kMsgTrayIcon = 1125,      // notification-area icon -> main window
    kMsgCapturedKey = 1126,   // keyboard capture -> key assignment editor
    kMsgProgressStep = 1127,  // device sequence or worker -> progress or firmware dialog
    kMsgOperationDone = 1128, // worker -> progress or firmware dialog
};

// An opaque window handle. It is an id issued by the registry below, never a pointer to a
// window, so a handle that outlives its window can only ever miss.
struct OpaqueWindow;
using WindowHandle = OpaqueWindow*;

// Delivers one message to a registered receiver; the program installs one that turns the
// message into an event for the receiving window.
using MessagePoster =
    std::function<void(void* receiver, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)>;

TARN_EXPORT void SetMessagePoster(MessagePoster poster);

// Registers a live window and returns its handle (never null).
TARN_EXPORT WindowHandle RegisterWindow(void* receiver);
// After this returns, no message reaches the receiver through `window` any more.
TARN_EXPORT void UnregisterWindow(WindowHandle window);
// Whether `window` is registered still (a null handle never is).
TARN_EXPORT bool IsWindowRegistered(WindowHandle window);

// Posts to a registered window. A null handle, a handle no longer registered, or no installed
// poster drops the message and returns false.
TARN_EXPORT bool PostWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam,
                                   std::intptr_t lParam);

}  // namespace tarn
