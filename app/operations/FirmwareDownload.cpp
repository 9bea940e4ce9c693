/*
 * Runs a firmware download as queued device work that leaves the model alone, so
 * DeviceWorkersRunning ignores it but it still waits its turn behind earlier operations.
 * StartFirmwareDownload counts it in downloadsRunning before queuing. The worker runs Download,
 * hands the report to the shared result, drops the count and returns the outcome as the end
 * message. Download checks the file first and only then takes the keyboard lock and writes the
 * text.
 */
#include "operations/FirmwareDownload.h"

#include <atomic>
#include <utility>

#include "config/KeyboardConfig.h"
#include "operations/DeviceWorker.h"
#include "tarn/KeyboardLock.h"

namespace jq5m {

namespace {

// Downloads started and not yet finished with the keyboard, across all dialogs.
std::atomic<int> downloadsRunning{0};

FirmwareReport Download(CKeyboardConfig& config, const std::filesystem::path& path,
                        tarn::WindowHandle window, std::chrono::milliseconds lockPatience) {
    FirmwareReport report;
    // Nothing is read of a file that is no firmware file by its entry alone.
    const FirmwareFile file = ReadFirmwareFile(path, config.deviceType);
    switch (file.error) {
        case FirmwareFileError::None:
            break;
        case FirmwareFileError::Unreadable:
            report.outcome = kFirmwareUnopened;
            return report;
        case FirmwareFileError::NotAFile:
        case FirmwareFileError::TooLarge:
        case FirmwareFileError::OtherModel:
            report.outcome = kFirmwareRefused;
            report.refused = file.error;
            return report;
        // A malformed text carries its check result out in report.device, with nothing sent.
        case FirmwareFileError::Malformed:
            report.outcome = kFirmwareFailed;
            report.device = file.check;
            return report;
    }
    // Another program may be using the keyboard; nothing is sent until it has finished.
    tarn::KeyboardLock lock;
    // A lock not taken within lockPatience leaves its status in report.device, so the outcome
    // below becomes kFirmwareFailed.
    report.device = config.LockKeyboard(lock, lockPatience);
    if (report.device) {
        report.device =
            config.hwi.WriteFirmware(file.text.c_str(), static_cast<int>(file.text.size()), window);
    }
    report.outcome = report.device ? kFirmwareDownloaded : kFirmwareFailed;
    return report;
}

}  // namespace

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
                           std::chrono::milliseconds lockPatience) {
    // Raised before the thread exists, so FirmwareDownloadRunning is true at once. It is undone
    // below when no thread starts, and otherwise by the worker.
    ++downloadsRunning;
    const bool started = StartQueuedDeviceWork(
        window, ModelUse::LeavesModel,
        [&config, path = std::move(path), window, result = std::move(result), lockPatience] {
            FirmwareReport report = Download(config, path, window, lockPatience);
            const unsigned outcome = report.outcome;
            if (result) result->Set(std::move(report));
            --downloadsRunning;
            // lParam stays 0; the details reach the dialog only through result, which is set
            // before this message is posted.
            return EndMessage{outcome, 0};
        });
    if (!started) --downloadsRunning;
    return started;
}

bool FirmwareDownloadRunning() { return downloadsRunning.load() > 0; }

}  // namespace jq5m
