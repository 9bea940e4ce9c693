// Any bytes as a firmware file: the check never crashes or reads past the text; what it passes is
// a list of well-formed Intel HEX records that read the same when written out again, and the
// download sends exactly those records, one report each; what it refuses sends nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Firmware.h"
#include "KeyboardUtil.h"
#include "emulator/KeyboardEmulator.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string Written(const std::vector<std::vector<std::uint8_t>>& records) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const auto& record : records) {
        text += ':';
        for (const std::uint8_t byte : record) {
            text += kDigits[byte >> 4];
            text += kDigits[byte & 15];
        }
        text += '\n';
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The check stops at a NUL; the text needs none after it.
    const std::vector<char> text(data, data + size);
    const tarn::FirmwareText checked = tarn::CheckFirmwareText(text.data(), static_cast<int>(size));
    Check(checked.valid == (checked.badLine == 0 && !checked.records.empty()));
    for (const auto& record : checked.records) {
        Check(record.size() >= 5 && record.size() <= tarn::kMaxFirmwareRecordBytes);
        Check(record[0] + 5u == record.size() && record[3] <= 5);
        unsigned sum = 0;
        for (const std::uint8_t byte : record) sum += byte;
        Check((sum & 0xFF) == 0);
    }
    if (checked.valid) {
        const std::string again = Written(checked.records);
        const tarn::FirmwareText reread =
            tarn::CheckFirmwareText(again.data(), static_cast<int>(again.size()));
        Check(reread.valid && reread.records == checked.records);
    }

    auto keyboard = tarn::emulator::UseEmulatedKeyboard(1);
    const auto device = tarn::OpenKeyboardDevice();
    Check(device != nullptr);
    const bool sent = tarn::DownloadFirmware(text.data(), static_cast<int>(size), nullptr, *device);
    Check(sent == checked.valid);
    const auto reports = keyboard->HostReports();
    Check(reports.size() == checked.records.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        tarn::Report expected{};
        expected[2] = tarn::kCmdFirmwareRecord;
        std::copy(checked.records[i].begin(), checked.records[i].end(), expected.begin() + 3);
        Check(reports[i] == expected);
    }
    return 0;
}
