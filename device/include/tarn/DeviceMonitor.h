#pragma once

#include <memory>

#include "tarn/Export.h"

namespace tarn {

// Tells that HID devices came or went, as the system's device manager announces them. It has
// no thread of its own: the caller watches FileDescriptor() for reading (poll, select or its
// event loop) and then calls TakeChanges(), which never blocks.
class DeviceChangeMonitor {
public:
    TARN_EXPORT DeviceChangeMonitor();
    TARN_EXPORT ~DeviceChangeMonitor();
    DeviceChangeMonitor(const DeviceChangeMonitor&) = delete;
    DeviceChangeMonitor& operator=(const DeviceChangeMonitor&) = delete;

    // Readable while a notice waits; -1 where no device manager runs (containers, some build
    // machines), and then nothing is ever reported.
    TARN_EXPORT int FileDescriptor() const;
    // Takes every waiting notice; true when there was at least one.
    TARN_EXPORT bool TakeChanges();

private:
    struct Source;
    std::unique_ptr<Source> source_;
};

}  // namespace tarn
