// Any bytes as a firmware file, downloaded through the facade the program uses: the check never
// crashes or reads past the text; a text it refuses sends nothing and names the line; a text it
// passes goes out one well-formed Intel HEX record per report, and those records written out
// again as a text download to exactly the same reports.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tarn/KeyboardEmulator.h"
#include "tarn/TarnHWI.h"

namespace {

constexpr std::size_t kRecordOffset = 3;  // report id, 0, the record command, then the record
constexpr std::size_t kMaxRecordBytes = 62;

void Check(bool condition) {
    if (!condition) std::abort();
}

// The reports of a download, and the result.
tarn::DeviceResult Download(const char* text, std::size_t size, std::vector<tarn::Report>& sent) {
    auto keyboard = tarn::emulator::UseEmulatedKeyboard(1);
    tarn::CTarnHWI hwi;
    Check(hwi.Open().ok());
    tarn::DeviceResult result = hwi.WriteFirmware(text, static_cast<int>(size), nullptr);
    sent = keyboard->HostReports();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The check stops at a NUL; the text needs none after it.
    const std::vector<char> text(data, data + size);
    std::vector<tarn::Report> sent;
    const tarn::DeviceResult result = Download(text.data(), size, sent);
    if (!result) {
        Check(result.status == tarn::DeviceStatus::BadFirmware && sent.empty());
        return 0;
    }
    Check(!sent.empty());
    static const char kDigits[] = "0123456789ABCDEF";
    std::string again;
    for (const tarn::Report& report : sent) {
        const std::uint8_t* record = report.data() + kRecordOffset;
        const std::size_t length = record[0] + 5u;
        Check(length <= kMaxRecordBytes && record[3] <= 5);
        unsigned sum = 0;
        for (std::size_t i = 0; i < length; ++i) sum += record[i];
        Check((sum & 0xFF) == 0);
        for (std::size_t i = kRecordOffset + length; i < report.size(); ++i) Check(report[i] == 0);
        again += ':';
        for (std::size_t i = 0; i < length; ++i) {
            again += kDigits[record[i] >> 4];
            again += kDigits[record[i] & 15];
        }
        again += "\r\n";
    }
    std::vector<tarn::Report> resent;
    Check(Download(again.data(), again.size(), resent).ok() && resent == sent);
    return 0;
}
