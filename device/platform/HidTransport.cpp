/*
 * Holds the process-wide HID transport behind a mutex, creating the hidapi one lazily on first
 * use. It also builds the interface path texts that enumeration hands out, and takes back the
 * native path that Open later needs from them.
 */
#include "platform/HidTransport.h"

#include <cstdio>
#include <mutex>

namespace tarn {

namespace {
std::mutex transportMutex;
std::shared_ptr<HidTransport> installedTransport;
}  // namespace

std::shared_ptr<HidTransport> ActiveHidTransport() {
    std::lock_guard lock(transportMutex);
    // A null transport is replaced by a fresh hidapi one here, whether none was ever installed or
    // SetActiveHidTransport(nullptr) reset it.
    if (!installedTransport) installedTransport = MakeHidapiTransport();
    return installedTransport;
}

void SetActiveHidTransport(std::shared_ptr<HidTransport> transport) {
    std::lock_guard lock(transportMutex);
    installedTransport = std::move(transport);
}

std::string FormatInterfacePath(unsigned vendorId, unsigned productId, int interfaceNumber,
                                const std::string& nativePath) {
    char head[48];
    if (interfaceNumber >= 0) {
        // The masks keep each field within its printed width: vendor 0x10483 prints as "0483", and
        // interface 0x101 prints as "01".
        std::snprintf(head, sizeof head, "hid#vid_%04x&pid_%04x&mi_%02x#", vendorId & 0xFFFFu,
                      productId & 0xFFFFu, static_cast<unsigned>(interfaceNumber) & 0xFFu);
    } else {
        // Interfaces of devices that are not composite have no interface number.
        std::snprintf(head, sizeof head, "hid#vid_%04x&pid_%04x#", vendorId & 0xFFFFu,
                      productId & 0xFFFFu);
    }
    return head + nativePath;
}

std::string NativePathOf(const std::string& path) {
    const auto hash = path.rfind('#');
    return hash == std::string::npos ? path : path.substr(hash + 1);
}

}  // namespace tarn
