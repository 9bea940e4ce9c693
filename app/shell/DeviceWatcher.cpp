#include "shell/DeviceWatcher.h"

#include <QPointer>
#include <QSocketNotifier>

#include "tarn/DeviceMonitor.h"
#include "tarn/KeyboardEmulator.h"

namespace jq5m {

DeviceWatcher::DeviceWatcher(QObject* parent)
    : QObject(parent), monitor(std::make_unique<tarn::DeviceChangeMonitor>()) {
    // Without a device manager (containers, some test machines) only the emulator reports.
    WatchDescriptor(monitor->FileDescriptor(), [source = monitor.get()] { return source->TakeChanges(); });
}

DeviceWatcher::~DeviceWatcher() {
    if (const auto keyboard = emulator.lock()) keyboard->OnUnplug(nullptr);
}

void DeviceWatcher::WatchDescriptor(int fd, std::function<bool()> takeChanges) {
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, take = std::move(takeChanges)] {
        if (take()) emit DevicesChanged();
    });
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
