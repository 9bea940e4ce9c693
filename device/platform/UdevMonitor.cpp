// HID arrivals and removals from udev: the hidraw nodes, which appear and vanish with every
// keyboard interface.
#include <libudev.h>

#include "tarn/DeviceMonitor.h"

namespace tarn {

struct DeviceChangeMonitor::Source {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;

    Source() {
        context = udev_new();
        if (!context) return;
        monitor = udev_monitor_new_from_netlink(context, "udev");
        if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor) < 0) {
            if (monitor) udev_monitor_unref(monitor);
            monitor = nullptr;
        }
    }
    ~Source() {
        if (monitor) udev_monitor_unref(monitor);
        if (context) udev_unref(context);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
};

DeviceChangeMonitor::DeviceChangeMonitor() : source_(std::make_unique<Source>()) {}

DeviceChangeMonitor::~DeviceChangeMonitor() = default;

int DeviceChangeMonitor::FileDescriptor() const {
    return source_->monitor ? udev_monitor_get_fd(source_->monitor) : -1;
}

bool DeviceChangeMonitor::TakeChanges() {
    if (!source_->monitor) return false;
    // libudev opens the monitor's socket non-blocking, so this ends when the queue is empty.
    bool any = false;
    while (udev_device* device = udev_monitor_receive_device(source_->monitor)) {
        udev_device_unref(device);
        any = true;
    }
    return any;
}

}  // namespace tarn
