#include <hidapi.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/HidTransport.h"

namespace tarn {

namespace {

// hidapi must be initialised once per process before enumeration.
bool EnsureHidapi() {
    static const bool ok = hid_init() == 0;
    return ok;
}

// The path text carries the native path after the last '#'.
std::string NativePathOf(const std::string& path) {
    const auto hash = path.rfind('#');
    return hash == std::string::npos ? path : path.substr(hash + 1);
}

class HidapiConnection final : public HidConnection {
public:
    explicit HidapiConnection(hid_device* device) : device_(device) {}
    ~HidapiConnection() override {
        if (device_) hid_close(device_);
    }
    HidapiConnection(const HidapiConnection&) = delete;
    HidapiConnection& operator=(const HidapiConnection&) = delete;

    bool Write(const std::uint8_t* report, std::size_t length) override {
        if (!device_) return false;
        return hid_write(device_, report, length) >= 0;
    }

    bool Read(Report& report, int timeoutMs) override {
        if (!device_) return false;
        report.fill(0);
        // The keyboard does not number its reports, so hidraw delivers the payload without
        // the report id byte; put it back so every transport hands out the same frame.
        const int n = hid_read_timeout(device_, report.data() + 1, kPayloadSize,
                                       std::clamp(timeoutMs, 0, kReadTimeoutMs));
        return n > 0;
    }

private:
    hid_device* device_;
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

    std::unique_ptr<HidConnection> Open(const std::string& path) override {
        if (!EnsureHidapi()) return nullptr;
        hid_device* device = hid_open_path(NativePathOf(path).c_str());
        if (!device) return nullptr;
        return std::make_unique<HidapiConnection>(device);
    }
};

}  // namespace

std::shared_ptr<HidTransport> MakeHidapiTransport() {
    return std::make_shared<HidapiTransport>();
}

}  // namespace tarn
