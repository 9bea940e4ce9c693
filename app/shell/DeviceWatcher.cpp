#include "shell/DeviceWatcher.h"

#include <libudev.h>

#include <QPointer>
#include <QSocketNotifier>

#include "tarn/KeyboardEmulator.h"

namespace jq5m {

DeviceWatcher::DeviceWatcher(QObject* parent) : QObject(parent) {
    context = udev_new();
    if (!context) return;
    monitor = udev_monitor_new_from_netlink(context, "udev");
    // Without a device manager (containers, some test machines) only the emulator reports.
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor) udev_monitor_unref(monitor);
        monitor = nullptr;
        return;
    }
    notifier = new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DeviceWatcher::ReadMonitor);
}

DeviceWatcher::~DeviceWatcher() {
    if (const auto keyboard = emulator.lock()) keyboard->OnUnplug(nullptr);
    if (monitor) udev_monitor_unref(monitor);
    if (context) udev_unref(context);
}

void DeviceWatcher::ReadMonitor() {
    bool any = false;
    while (udev_device* device = udev_monitor_receive_device(monitor)) {
        udev_device_unref(device);
        any = true;
    }
    if (any) emit DevicesChanged();
}

void DeviceWatcher::WatchEmulator(const std::shared_ptr<tarn::emulator::KeyboardEmulator>& keyboard) {
    emulator = keyboard;
    QPointer<DeviceWatcher> self(this);
    keyboard->OnUnplug([self] {
        // Unplugging may happen on any thread; the notice is delivered on the watcher's.
        if (self) QMetaObject::invokeMethod(self.data(), &DeviceWatcher::DevicesChanged, Qt::QueuedConnection);
    });
}

}  // namespace jq5m
