// The emulated HID bus: interfaces that enumerate like real ones and reach emulated keyboards,
// installed as the transport of the whole library.
#include <mutex>

#include "platform/HidTransport.h"
#include "tarn/KeyboardEmulator.h"

namespace tarn::emulator {

void EmulatedBus::AddInterface(const std::string& path, std::shared_ptr<KeyboardEmulator> keyboard) {
    std::lock_guard lock(mutex_);
    interfaces_.push_back({path, std::move(keyboard), {}});
}

void EmulatedBus::AddKeyboard(std::shared_ptr<KeyboardEmulator> keyboard) {
    // The path is read before the pointer is moved into AddInterface; it depends on the keyboard's
    // state file, so that file must be set first.
    const std::string path = keyboard->InterfacePath();
    AddInterface(path, std::move(keyboard));
}

void EmulatedBus::SetOpenResult(const std::string& path, DeviceResult refusal) {
    std::lock_guard lock(mutex_);
    for (auto& itf : interfaces_) {
        // Every interface with that path gets the result, while OpenResultAt and KeyboardAt answer
        // from the first match only.
        if (itf.path == path) itf.openResult = refusal;
    }
}

DeviceResult EmulatedBus::OpenResultAt(const std::string& path) const {
    std::lock_guard lock(mutex_);
    for (const auto& itf : interfaces_) {
        if (itf.path == path) return itf.openResult;
    }
    // An unknown path gets a default result, so Open does not refuse it here and goes on to find
    // no keyboard.
    return {};
}

std::vector<std::string> EmulatedBus::Paths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& itf : interfaces_) {
        // An interface without a keyboard is always listed; one whose keyboard is unplugged is
        // hidden until Plug.
        if (!itf.keyboard || itf.keyboard->IsPlugged()) paths.push_back(itf.path);
    }
    return paths;
}

std::shared_ptr<KeyboardEmulator> EmulatedBus::KeyboardAt(const std::string& path) const {
    std::lock_guard lock(mutex_);
    for (const auto& itf : interfaces_) {
        if (itf.path == path) return itf.keyboard;
    }
    return nullptr;
}

// Named, not file-local, because the keyboard lets only this class reach its HID side.
class EmulatedConnection final : public HidConnection {
public:
    explicit EmulatedConnection(std::shared_ptr<KeyboardEmulator> keyboard)
        : keyboard_(std::move(keyboard)) {}
    DeviceResult Write(const std::uint8_t* report, std::size_t length) override {
        // A decoy's connection fails every write and read with an I/O error.
        return keyboard_ ? keyboard_->HostWrite(report, length) : Silent();
    }
    DeviceResult Read(tarn::Report& report, int timeoutMs) override {
        return keyboard_ ? keyboard_->HostRead(report, timeoutMs) : Silent();
    }

private:
    // A decoy interface: no keyboard behind it.
    static DeviceResult Silent() {
        return Failure(DeviceStatus::IoError, "the interface does not answer");
    }

    std::shared_ptr<KeyboardEmulator> keyboard_;
};

namespace {

class EmulatedTransport final : public HidTransport {
public:
    explicit EmulatedTransport(std::shared_ptr<EmulatedBus> bus) : bus_(std::move(bus)) {}
    std::vector<std::string> EnumerateInterfaces() override { return bus_->Paths(); }
    OpenedInterface Open(const std::string& path) override {
        // A refusal set on the bus wins over the keyboard's own access denial, which is checked
        // only when the bus allows the open.
        if (DeviceResult refusal = bus_->OpenResultAt(path); !refusal)
            return {nullptr, std::move(refusal)};
        auto keyboard = bus_->KeyboardAt(path);
        if (keyboard && keyboard->AccessDenied()) {
            // As the system refuses a hidraw node the user has no rights to.
            return {nullptr, Failure(DeviceStatus::PermissionDenied,
                                     NativePathOf(path) + ": Permission denied")};
        }
        // A null keyboard, from a decoy or an unknown path, still opens and gives a connection
        // whose every call fails.
        return {std::make_unique<EmulatedConnection>(std::move(keyboard)), {}};
    }

private:
    std::shared_ptr<EmulatedBus> bus_;
};

}  // namespace

// Each call builds a new empty bus and makes it the active transport, so interfaces added to an
// earlier bus no longer enumerate.
std::shared_ptr<EmulatedBus> UseEmulatedBus() {
    auto bus = std::make_shared<EmulatedBus>();
    SetActiveHidTransport(std::make_shared<EmulatedTransport>(bus));
    return bus;
}

std::shared_ptr<KeyboardEmulator> UseEmulatedKeyboard(int modelType, const std::string& stateFile) {
    auto keyboard = std::make_shared<KeyboardEmulator>(modelType);
    // The state file is set before the keyboard joins the bus, so its interface path already names
    // that file.
    if (!stateFile.empty()) keyboard->UseStateFile(stateFile);
    UseEmulatedBus()->AddKeyboard(keyboard);
    return keyboard;
}

// Installs no emulated transport, replacing whichever bus was active.
void UseRealKeyboards() { SetActiveHidTransport(nullptr); }

}  // namespace tarn::emulator
