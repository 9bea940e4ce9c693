/*
 * Probes the keyboard in stages, each run only when the one before succeeded: detect the model,
 * open the device, take the lock, then query the firmware version. A failure is recorded in access
 * or version, and the later stages are skipped.
 */
#include "cli/Status.h"

#include <string_view>

#include "cli/Describe.h"

namespace jq5m::cli {

namespace {

// A device node, or for the emulated keyboard "emulator/<model>" and its state file after a ':'.
void SplitNode(KeyboardStatus& status, std::string_view node) {
    status.emulated = node.starts_with("emulator/");
    if (!status.emulated) {
        status.node = std::string(node);
        return;
    }
    // For an emulated node, the text after the first ':' names the state file, so
    // "emulator/m:/tmp/s" gives "/tmp/s". Without a ':' the state lives only in memory.
    const std::size_t colon = node.find(':');
    status.node = colon == std::string_view::npos ? std::string("memory of this process")
                                                  : std::string(node.substr(colon + 1));
}

}  // namespace

KeyboardStatus ProbeKeyboard(tarn::CTarnHWI& hwi, const std::function<tarn::DeviceResult()>& lock) {
    KeyboardStatus status;
    status.modelType = hwi.DetectDeviceType();
    if (status.modelType == 0) {
        status.access = tarn::Failure(tarn::DeviceStatus::NoKeyboard);
        status.version = status.access;
        return status;
    }
    status.access = hwi.Open();
    // Runs even when opening failed, so a refused open still reports its node.
    SplitNode(status, hwi.DeviceNode());
    if (!status.access) {
        status.version = tarn::Failure(tarn::DeviceStatus::NotOpen);
        return status;
    }
    status.version = lock();
    if (!status.version) return status;
    char16_t text[64] = {};
    status.version = hwi.QueryVersion(text);
    if (status.version) {
        std::u16string_view version(text, 62);
        version = version.substr(0, version.find(u'\0'));
        while (!version.empty() && version.back() == u' ') version.remove_suffix(1);
        status.firmware = Utf8(version);
    }
    return status;
}

}  // namespace jq5m::cli
