#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "tarn/DeviceResult.h"
#include "tarn/MessagePost.h"

namespace jq5m {

class CKeyboardConfig;

// Firmware files are text of a few hundred kilobytes; anything larger is not one and is not read.
inline constexpr std::uintmax_t kMaxFirmwareFileBytes = 16u << 20;

// Why a file cannot be downloaded before anything of it is read.
enum class FirmwareFileTrouble {
    None,
    Missing,   // no such file, or its folder cannot be searched
    NotAFile,  // a folder, a device, a pipe: something that is not a regular file
    TooLarge,  // more than the limit
};

// A regular file (or a link to one) of at most `maxBytes`, judged by its entry alone.
FirmwareFileTrouble CheckFirmwareFile(const std::filesystem::path& path,
                                      std::uintmax_t maxBytes = kMaxFirmwareFileBytes);

// How a download ended: the end message's wParam.
enum FirmwareOutcome : unsigned {
    kFirmwareDownloaded = 1,
    kFirmwareFailed = 2,    // a bad text (nothing sent) or a keyboard that failed
    kFirmwareUnopened = 3,  // the file could not be opened or read
    kFirmwareRefused = 4,   // not a regular file or too large: refused unread
};

// What a finished download found, beyond its outcome.
struct FirmwareReport {
    unsigned outcome = 0;
    tarn::DeviceResult device;  // the library's result of a download that ran
    FirmwareFileTrouble trouble = FirmwareFileTrouble::None;  // why the file was refused
};

// Handed from the download's worker to the dialog: written before the end message goes out.
class FirmwareDownloadResult {
  public:
    void Set(FirmwareReport finished);
    FirmwareReport Get() const;

  private:
    mutable std::mutex mutex;
    FirmwareReport report;
};

// Reads the file and downloads it through config.hwi on a worker in the device queue: it waits
// for every earlier key, light, counter, version or firmware operation, and every later one
// waits for it. The library posts the progress steps to `window`, the worker the end message
// with the outcome; the details go to `result`. False when no worker could be started.
bool StartFirmwareDownload(CKeyboardConfig& config, std::filesystem::path path,
                           tarn::WindowHandle window,
                           std::shared_ptr<FirmwareDownloadResult> result,
                           std::uintmax_t maxBytes = kMaxFirmwareFileBytes);

// True from the start of a download until its worker has finished with the keyboard, whichever
// dialog started it and whether or not that dialog is still open.
bool FirmwareDownloadRunning();

}  // namespace jq5m
