#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tarn/DeviceResult.h"

namespace tarn {

// Where a capture back-end hands its key events; called on the back-end's own thread.
struct KeySink {
    // One key event: a Linux key code and its evdev value (0 release, 1 press, 2 repeat).
    // False when the capture is to end (its target has gone).
    std::function<bool(int code, int value)> key;
    // Asked between events; false when the capture is to end.
    std::function<bool()> wanted;
};

// A running capture. Destroying it ends it and releases everything it grabbed.
class CaptureSession {
  public:
    virtual ~CaptureSession() = default;
};

// An event device opened for reading, or why it could not be.
struct OpenedNode {
    int fd = -1;
    DeviceResult result;
};

// What the evdev back-end asks of the system; tests put pipes in place of devices.
class EvdevSystem {
  public:
    virtual ~EvdevSystem() = default;
    // Event device nodes of the keyboards present, leaving out devices that also move the
    // pointer: grabbing one would take the mouse that ends the recording.
    virtual std::vector<std::string> KeyboardNodes() = 0;
    // Opens a node non-blocking and close-on-exec, so no child program inherits a grab.
    // Refuses what is no key device or also moves the pointer.
    virtual OpenedNode Open(const std::string& node) = 0;
    // 0, or the errno of a refused grab or release.
    virtual int Grab(int fd, bool grab) = 0;
    virtual bool AnyKeyDown(int fd) = 0;
    // Starts watching for keyboards that arrive; a descriptor that becomes readable when one
    // does, or -1.
    virtual int WatchArrivals() = 0;
    // Nodes of the keyboards that arrived since the last call.
    virtual std::vector<std::string> ArrivedKeyboards() = 0;
};

std::unique_ptr<EvdevSystem> MakeLinuxEvdevSystem();
// The system every evdev capture uses: the Linux one unless tests have installed a maker;
// null restores the Linux one.
std::unique_ptr<EvdevSystem> MakeEvdevSystem();
void SetEvdevSystemMaker(std::function<std::unique_ptr<EvdevSystem>()> maker);

struct StartedCapture {
    std::unique_ptr<CaptureSession> session;  // null when nothing is captured
    DeviceResult result;
};

// Grabs the given event nodes, or with none given every keyboard, also those that arrive
// later, and reads them on a thread of its own. A keyboard with keys down is grabbed once they
// are all up, so that no program misses the release of a key it saw pressed. Succeeds when at
// least one device is captured; `detail` then names the devices left alone.
StartedCapture StartEvdevCapture(std::unique_ptr<EvdevSystem> system,
                                 std::vector<std::string> nodes, KeySink sink);

}  // namespace tarn
