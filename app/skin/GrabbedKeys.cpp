#include "skin/GrabbedKeys.h"

#include <QKeyEvent>
#include <QWidget>

#include "tarn/KeyboardHook.h"

namespace jq5m {

namespace {

// X11 and xkb number keys from 8: key code 8 + n is the Linux key n.
constexpr quint32 kNativeKeyOffset = 8;

bool IsKeyEvent(const QEvent& event) {
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease ||
           event.type() == QEvent::ShortcutOverride;
}

}  // namespace

std::optional<GrabbedKey> GrabbedKeyOf(const QKeyEvent& event) {
    const quint32 native = event.nativeScanCode();
    if (native <= kNativeKeyOffset) return std::nullopt;
    const int code = static_cast<int>(native - kNativeKeyOffset);
    if (event.type() == QEvent::KeyRelease) {
        if (event.isAutoRepeat()) return std::nullopt;
        return GrabbedKey{code, 0};
    }
    return GrabbedKey{code, event.isAutoRepeat() ? 2 : 1};
}

KeyboardGrab::KeyboardGrab(QWidget* window) : window_(window) {
    window_->installEventFilter(this);
    window_->grabKeyboard();
}

KeyboardGrab::~KeyboardGrab() { Release(); }

void KeyboardGrab::Release() {
    if (!holds_) return;
    holds_ = false;
    window_->removeEventFilter(this);
    window_->releaseKeyboard();
}

bool KeyboardGrab::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || !holds_ || !IsKeyEvent(*event)) return false;
    if (tarn::ActiveCapture() != tarn::CaptureBackend::WindowGrab) {
        Release();
        return false;
    }
    // Accepted, a shortcut override keeps the key from triggering any shortcut; the key press
    // follows and is captured.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    const auto key = GrabbedKeyOf(static_cast<const QKeyEvent&>(*event));
    if (!key) return true;
    if (tarn::FeedGrabbedKey(key->linuxKeyCode, key->value)) return true;
    // The capture has just ended: this key is the window's again.
    Release();
    return false;
}

}  // namespace jq5m
