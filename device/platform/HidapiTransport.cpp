#include <hidapi.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/HidTransport.h"

namespace tarn {

namespace {

// hidapi must be initialised once per process before enumeration.
bool EnsureHidapi() {
    static const bool ok = hid_init() == 0;
    return ok;
}

// hidapi's own words; they are ASCII in practice, anything else becomes '?'.
std::string HidapiError(hid_device* device) {
    std::string text;
    if (const wchar_t* message = hid_error(device)) {
        for (; *message; ++message)
            text.push_back(*message >= 0 && *message < 0x80 ? static_cast<char>(*message) : '?');
    }
    return text;
}

// Why a call on the node at `nativePath` failed. hidapi keeps no errno, so the node is asked
// again: it vanishes with an unplugged keyboard, and its mode tells a refused user.
DeviceResult NodeFailure(const std::string& nativePath, std::string hidapiText) {
    if (::access(nativePath.c_str(), R_OK | W_OK) != 0) {
        const int error = errno;
        const std::string reason = std::error_code(error, std::generic_category()).message();
        if (error == ENOENT || error == ENODEV || error == ENXIO)
            return Failure(DeviceStatus::Disconnected, nativePath + ": " + reason);
        if (error == EACCES || error == EPERM)
            return Failure(DeviceStatus::PermissionDenied, nativePath + ": " + reason);
    }
    return Failure(DeviceStatus::IoError, std::move(hidapiText));
}

class HidapiConnection final : public HidConnection {
public:
    HidapiConnection(hid_device* device, std::string nativePath)
        : device_(device), nativePath_(std::move(nativePath)) {}
    ~HidapiConnection() override {
        if (device_) hid_close(device_);
    }
    HidapiConnection(const HidapiConnection&) = delete;
    HidapiConnection& operator=(const HidapiConnection&) = delete;

    DeviceResult Write(const std::uint8_t* report, std::size_t length) override {
        if (hid_write(device_, report, length) >= 0) return {};
        return NodeFailure(nativePath_, HidapiError(device_));
    }

    DeviceResult Read(Report& report, int timeoutMs) override {
        report.fill(0);
        // The keyboard does not number its reports, so hidraw delivers the payload without
        // the report id byte; put it back so every transport hands out the same frame.
        const int wait = std::clamp(timeoutMs, 0, kReadTimeoutMs);
        const int n = hid_read_timeout(device_, report.data() + 1, kPayloadSize, wait);
        if (n > 0) return {};
        if (n == 0)
            return Failure(DeviceStatus::TimedOut,
                           "no report within " + std::to_string(wait) + " ms");
        return NodeFailure(nativePath_, HidapiError(device_));
    }

private:
    hid_device* device_;
    std::string nativePath_;
};

class HidapiTransport final : public HidTransport {
public:
    std::vector<std::string> EnumerateInterfaces() override {
        std::vector<std::string> paths;
        if (!EnsureHidapi()) return paths;
        hid_device_info* list = hid_enumerate(0, 0);
        for (auto* info = list; info; info = info->next) {
            if (!info->path) continue;
            paths.push_back(FormatInterfacePath(info->vendor_id, info->product_id,
                                                info->interface_number, info->path));
        }
        hid_free_enumeration(list);
        return paths;
    }

    OpenedInterface Open(const std::string& path) override {
        if (!EnsureHidapi())
            return {nullptr, Failure(DeviceStatus::IoError, "hidapi did not start")};
        const std::string native = NativePathOf(path);
        hid_device* device = hid_open_path(native.c_str());
        if (!device) return {nullptr, NodeFailure(native, HidapiError(nullptr))};
        return {std::make_unique<HidapiConnection>(device, native), {}};
    }
};

}  // namespace

std::shared_ptr<HidTransport> MakeHidapiTransport() {
    return std::make_shared<HidapiTransport>();
}

}  // namespace tarn
