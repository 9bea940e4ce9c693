#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace tarn {
class DeviceChangeMonitor;
}
namespace tarn::emulator {
class KeyboardEmulator;
}

namespace jq5m {

// Reports that HID devices came or went: from the system's device manager, and from the
// emulated keyboard being unplugged. Receivers ask the library whether the keyboard is still
// there.
class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit DeviceWatcher(QObject* parent = nullptr);
    ~DeviceWatcher() override;

    // Also report the emulated keyboard's unplugging (from whatever thread it happens on).
    void WatchEmulator(const std::shared_ptr<tarn::emulator::KeyboardEmulator>& keyboard);
    // Also report what a source behind a file descriptor announces: whenever `fd` turns
    // readable, `takeChanges` drains it and says whether anything came or went.
    void WatchDescriptor(int fd, std::function<bool()> takeChanges);

signals:
    void DevicesChanged();

private:
    std::unique_ptr<tarn::DeviceChangeMonitor> monitor;
    std::weak_ptr<tarn::emulator::KeyboardEmulator> emulator;
};

}  // namespace jq5m
