#include "operations/FirmwareDownload.h"

#include <atomic>
#include <cstddef>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "config/KeyboardConfig.h"
#include "operations/DeviceWorker.h"

namespace jq5m {

namespace {

std::atomic<int> downloadsRunning{0};

// The file's bytes and a NUL after them, read only when the file may be read at all.
FirmwareReport ReadFirmwareFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                std::vector<char>& text) {
    FirmwareReport report;
    report.trouble = CheckFirmwareFile(path, maxBytes);
    switch (report.trouble) {
        case FirmwareFileTrouble::None:
            break;
        case FirmwareFileTrouble::Missing:
            report.outcome = kFirmwareUnopened;
            return report;
        case FirmwareFileTrouble::NotAFile:
        case FirmwareFileTrouble::TooLarge:
            report.outcome = kFirmwareRefused;
            return report;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.outcome = kFirmwareUnopened;
        return report;
    }
    // Read in pieces up to the limit, so a file that grew since its check is still refused.
    std::vector<char> piece(64 * 1024);
    for (;;) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        text.insert(text.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
        if (text.size() > maxBytes) {
            report.trouble = FirmwareFileTrouble::TooLarge;
            report.outcome = kFirmwareRefused;
            return report;
        }
        if (!in) break;
    }
    if (in.bad()) {
        report.outcome = kFirmwareUnopened;
        return report;
    }
    const std::size_t size = text.size();
    text.resize(size + 1);
    text[size] = '\0';
    return report;
}

}  // namespace

FirmwareFileTrouble CheckFirmwareFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return FirmwareFileTrouble::Missing;
    if (!std::filesystem::is_regular_file(status)) return FirmwareFileTrouble::NotAFile;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return FirmwareFileTrouble::Missing;
    return size > maxBytes ? FirmwareFileTrouble::TooLarge : FirmwareFileTrouble::None;
}

void FirmwareDownloadResult::Set(FirmwareReport finished) {
    std::lock_guard lock(mutex);
    report = std::move(finished);
}

FirmwareReport FirmwareDownloadResult::Get() const {
    std::lock_guard lock(mutex);
    return report;
}

bool StartFirmwareDownload(CKeyboardConfig& config, std::filesystem::path path,
                           tarn::WindowHandle window,
                           std::shared_ptr<FirmwareDownloadResult> result,
                           std::uintmax_t maxBytes) {
    ++downloadsRunning;
    const bool started = StartQueuedDeviceWork(
        window, ModelUse::LeavesModel,
        [&config, path = std::move(path), window, result = std::move(result), maxBytes] {
            std::vector<char> text;
            FirmwareReport report = ReadFirmwareFile(path, maxBytes, text);
            if (report.outcome == 0) {
                report.device = config.hwi.WriteFirmware(text.data(),
                                                         static_cast<int>(text.size() - 1), window);
                report.outcome = report.device ? kFirmwareDownloaded : kFirmwareFailed;
            }
            const unsigned outcome = report.outcome;
            if (result) result->Set(std::move(report));
            --downloadsRunning;
            return EndMessage{outcome, 0};
        });
    if (!started) --downloadsRunning;
    return started;
}

bool FirmwareDownloadRunning() { return downloadsRunning.load() > 0; }

}  // namespace jq5m
