#pragma once

#include <QObject>
#include <optional>

class QKeyEvent;
class QWidget;

namespace jq5m {

// A key event of the program's own keyboard grab as the capture layer takes it: a Linux key
// code and its evdev value (0 release, 1 press, 2 repeat).
struct GrabbedKey {
    int linuxKeyCode;
    int value;
};

// The Linux key of a Qt key event; X11 and Wayland key codes are Linux key codes + 8. Nothing
// for an event without a native key code, or for the release half of an auto-repeat: a held
// key repeats its press only.
std::optional<GrabbedKey> GrabbedKeyOf(const QKeyEvent& event);

// The window grab of a recording: while the capture installed with CaptureBackend::WindowGrab
// runs, `window` holds the keyboard and its key events go to the capture layer instead of to
// any widget, shortcuts included. The grab ends with this object or as soon as the capture
// has ended (UninstallHook, or its target window gone); key events then pass as usual.
class KeyboardGrab : public QObject {
  public:
    explicit KeyboardGrab(QWidget* window);
    ~KeyboardGrab() override;
    KeyboardGrab(const KeyboardGrab&) = delete;
    KeyboardGrab& operator=(const KeyboardGrab&) = delete;

    bool Holds() const { return holds_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Release();

    QWidget* window_;
    bool holds_ = true;
};

}  // namespace jq5m
