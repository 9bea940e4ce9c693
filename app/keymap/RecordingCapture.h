#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "tarn/KeyboardHook.h"

class QWidget;

namespace jq5m {

class KeyboardGrab;

// Which captures a recording tries, in order: the exclusive capture of the keyboard devices,
// then the recording window's own keyboard grab.
struct CapturePlan {
    // Nothing: go straight to the window grab.
    std::optional<tarn::CaptureOptions> exclusive = tarn::CaptureOptions{};
    bool windowGrab = true;
};
// Replaces the plan (tests run without the machine's keyboards); the default tries both.
void SetCapturePlan(const CapturePlan& plan);
const CapturePlan& TheCapturePlan();

// The keyboard held for one recording. Ending it (destruction) releases every capture, so a
// recording cannot outlive whatever owns it.
class RecordingCapture {
  public:
    ~RecordingCapture();
    RecordingCapture(const RecordingCapture&) = delete;
    RecordingCapture& operator=(const RecordingCapture&) = delete;

    // Captures the keyboard for `window`, whose registered handle is `target`. Null when no
    // capture could start; `why` then says what failed. When the exclusive capture could not
    // start and the window grab serves instead, `why` says why too.
    static std::unique_ptr<RecordingCapture> Start(QWidget& window, tarn::WindowHandle target,
                                                   QString& why);

    tarn::CaptureBackend Backend() const { return backend; }

  private:
    RecordingCapture() = default;

    tarn::CaptureBackend backend = tarn::CaptureBackend::None;
    std::unique_ptr<KeyboardGrab> grab;
};

}  // namespace jq5m
