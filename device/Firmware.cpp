/*
 * Checks a firmware text as Intel HEX before anything goes to the keyboard, then sends it record
 * by record. CheckFirmwareText splits the text into lines and decodes each through DecodeRecord,
 * stopping at the first bad line. DownloadFirmware writes reports only after that whole check has
 * passed, so a bad file sends nothing, and it posts growing progress values to a window as records
 * go out.
 */
#include "Firmware.h"

#include <algorithm>
#include <cstring>

#include "HexDigits.h"
#include "KeyboardUtil.h"

namespace tarn {

namespace {

// Empty when the line is a well-formed record; otherwise why not.
std::string DecodeRecord(std::string_view line, std::vector<std::uint8_t>& record) {
    if (line.size() > kMaxFirmwareLineLength) return "line too long";
    if (line.empty() || line[0] != ':') return "line does not start with ':'";
    const std::string_view digits = line.substr(1);
    if (digits.size() % 2 != 0) return "odd number of hex digits";
    if (digits.size() / 2 > kMaxFirmwareRecordBytes) return "record longer than 62 bytes";
    record.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int hi = HexDigitValue(digits[i]);
        const int lo = HexDigitValue(digits[i + 1]);
        if (hi < 0 || lo < 0) return "character that is not a hex digit";
        record.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    namespace hr = hex_record;
    if (record.size() < hr::kOverhead) return "record shorter than its head and checksum";
    if (record[hr::kCount] + std::size_t{hr::kOverhead} != record.size())
        return "byte count does not match the record";
    if (record[hr::kType] > hr::kLastType) return "unknown record type";
    // Every byte counts, the checksum too, so a good record sums to a multiple of 256: the bytes
    // 00 00 00 01 FF sum to 0x100, whose low byte is 0.
    unsigned sum = 0;
    for (auto byte : record) sum += byte;
    if ((sum & 0xFFu) != 0) return "checksum mismatch";
    return {};
}

}  // namespace

FirmwareText CheckFirmwareText(const char* text, int length) {
    FirmwareText result;
    if (!text || length <= 0) {
        result.check = Failure(DeviceStatus::BadFirmware, "empty text");
        return result;
    }
    // strnlen stops at the first NUL inside `length`, so any text after a NUL is ignored.
    const std::size_t size = strnlen(text, static_cast<std::size_t>(length));
    const std::string_view all(text, size);

    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < all.size();) {
        const std::size_t end = std::min(all.find_first_of("\r\n", pos), all.size());
        lines.push_back(all.substr(pos, end - pos));
        pos = end + 1;
        // A CR directly followed by LF is one line end: for "A\r\nB" the first line ends at 1, pos
        // becomes 2 and then 3, so no empty line appears between A and B.
        if (end + 1 < all.size() && all[end] == '\r' && all[end + 1] == '\n') ++pos;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) {
        result.check = Failure(DeviceStatus::BadFirmware, "no records");
        return result;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::uint8_t> record;
        std::string problem = lines[i].empty() ? "empty line before the last record"
                                               : DecodeRecord(lines[i], record);
        if (!problem.empty()) {
            const int line = static_cast<int>(i + 1);
            result.check = Failure(DeviceStatus::BadFirmware, std::move(problem), line);
            // A failed check carries no records, so a caller cannot send part of a bad file.
            result.records.clear();
            return result;
        }
        result.records.push_back(std::move(record));
    }
    return result;
}

DeviceResult DownloadFirmware(const char* text, int length, WindowHandle window,
                              CTarnUtil& device) {
    FirmwareText firmware = CheckFirmwareText(text, length);
    if (!firmware.check) return std::move(firmware.check);

    const long lines = static_cast<long>(firmware.records.size());
    long sent = 0;
    long lastPosted = 0;
    for (const auto& record : firmware.records) {
        Report report = MakeRequest(kCmdFirmwareRecord);
        std::copy(record.begin(), record.end(), PayloadOf(report) + kFirmwareRecordAt);
        auto written = device.WriteReport(report.data(), static_cast<int>(report.size()));
        if (!written) {
            // sent is always 150 times the records written so far, so this gives the count written
            // before the failed one.
            written.records = static_cast<int>(sent / kFirmwareProgressEnd);
            return written;
        }
        // Progress is sent divided by the record count, so the last record yields exactly 150:
        // with 300 records the first gives 0 and nothing is posted, and the second posts 1.
        sent += kFirmwareProgressEnd;
        const long progress = sent / lines;
        if (progress > lastPosted) {
            PostWindowMessage(window, kMsgProgressStep, static_cast<std::uintptr_t>(progress), 0);
            lastPosted = progress;
        }
    }
    DeviceResult done;
    done.records = static_cast<int>(lines);
    return done;
}

}  // namespace tarn
