#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace tarn::emulator {
class KeyboardEmulator;
}

namespace jq5m {

// Reports that HID devices came or went: from the system's device manager (hidraw nodes), and
// from the emulated keyboard being unplugged. Receivers ask the library whether the keyboard
// is still there.
class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit DeviceWatcher(QObject* parent = nullptr);
    ~DeviceWatcher() override;

    // Also report the emulated keyboard's unplugging (from whatever thread it happens on).
    void WatchEmulator(const std::shared_ptr<tarn::emulator::KeyboardEmulator>& keyboard);

signals:
    void DevicesChanged();

private:
    void ReadMonitor();

    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    QSocketNotifier* notifier = nullptr;
    std::weak_ptr<tarn::emulator::KeyboardEmulator> emulator;
};

}  // namespace jq5m
