#pragma once

#include <QEvent>
#include <cstdint>

#include "tarn/MessagePost.h"

namespace jq5m {

// A window message from the device library or a worker thread, delivered as an event of the
// message's own number (1125..1128) to the window that registered for it.
class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(unsigned message, std::uintptr_t wParam_, std::intptr_t lParam_)
        : QEvent(static_cast<QEvent::Type>(message)), wParam(wParam_), lParam(lParam_) {}

    unsigned Message() const { return static_cast<unsigned>(type()); }

    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// Turns posted window messages into events for the receiving QObject. Installed once at start.
void InstallWindowMessagePoster();

// Posts `event` to `receiver` from any thread, which takes it over. Where ThreadSanitizer
// watches, the hand-over through Qt's queue is made visible to it once the poster is installed.
void PostToWindowThread(QObject* receiver, QEvent* event);

// Registers `window` for posted messages while it lives; the handle is what workers post to.
class WindowRegistration {
public:
    explicit WindowRegistration(QObject* window) : handle(tarn::RegisterWindow(window)) {}
    ~WindowRegistration() { tarn::UnregisterWindow(handle); }
    WindowRegistration(const WindowRegistration&) = delete;
    WindowRegistration& operator=(const WindowRegistration&) = delete;

    tarn::WindowHandle Handle() const { return handle; }

private:
    tarn::WindowHandle handle;
};

}  // namespace jq5m
