/*
 * Holds one process-wide CapturePlan and starts a recording's keyboard capture according to it.
 * Start first tries the plan's exclusive hook. If that fails, it tries a window-grab hook and
 * pairs it with a KeyboardGrab on the window. The returned object records which backend won. Its
 * destructor uninstalls the hook before the grab is released.
 */
#include "keymap/RecordingCapture.h"

#include <QWidget>

#include "skin/GrabbedKeys.h"

namespace jq5m {

namespace {

// A function-local static, created on first use; SetCapturePlan overwrites it, and Start reads it
// again on every call.
CapturePlan& Plan() {
    static CapturePlan plan;
    return plan;
}

// A result's own detail text is preferred; the generic description() is used only when detail is
// empty.
QString Reason(const tarn::DeviceResult& result) {
    if (!result.detail.empty()) return QString::fromStdString(result.detail);
    return QString::fromUtf8(result.description());
}

}  // namespace

void SetCapturePlan(const CapturePlan& plan) { Plan() = plan; }

const CapturePlan& TheCapturePlan() { return Plan(); }

RecordingCapture::~RecordingCapture() {
    tarn::UninstallHook();
    // After the capture has ended: keys that were still queued for the grab pass again.
    grab.reset();
}

std::unique_ptr<RecordingCapture> RecordingCapture::Start(QWidget& window,
                                                          tarn::WindowHandle target, QString& why) {
    why.clear();
    const CapturePlan& plan = Plan();
    std::unique_ptr<RecordingCapture> capture(new RecordingCapture);
    if (plan.exclusive) {
        const tarn::DeviceResult result = tarn::InstallHook(target, *plan.exclusive);
        if (result) {
            capture->backend = tarn::CaptureBackend::Evdev;
            return capture;
        }
        // The reason stays in `why` even if the window grab then succeeds, so the caller can
        // report the fallback.
        why = Reason(result);
    }
    // A hidden window gets no keys to hand on.
    if (!plan.windowGrab || !window.isVisible()) return nullptr;
    tarn::CaptureOptions options;
    options.backend = tarn::CaptureBackend::WindowGrab;
    const tarn::DeviceResult result = tarn::InstallHook(target, options);
    if (!result) {
        // Reasons from both attempts are joined with "; ", exclusive first.
        why = why.isEmpty() ? Reason(result) : why + QStringLiteral("; ") + Reason(result);
        return nullptr;
    }
    capture->backend = tarn::CaptureBackend::WindowGrab;
    // Only the window-grab path holds a KeyboardGrab; after an Evdev capture, grab stays null.
    capture->grab = std::make_unique<KeyboardGrab>(&window);
    return capture;
}

}  // namespace jq5m
