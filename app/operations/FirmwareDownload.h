#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

#include "config/FirmwareFile.h"
#include "tarn/DeviceResult.h"
#include "tarn/MessagePost.h"

namespace jq5m {

class CKeyboardConfig;

// How a download ended: the end message's wParam.
enum FirmwareOutcome : unsigned {
    kFirmwareDownloaded = 1,
    kFirmwareFailed = 2,    // a bad text (nothing sent) or a keyboard that failed
    kFirmwareUnopened = 3,  // the file could not be opened or read
    kFirmwareRefused = 4,   // not a regular file, too large or for another model: refused unread
};

// What a finished download found, beyond its outcome.
struct FirmwareReport {
    unsigned outcome = 0;
    // Why a download failed: the text's check (BadFirmware and the line; nothing sent) or the
    // keyboard's answer (with the records it took).
    tarn::DeviceResult device;
    FirmwareFileError refused = FirmwareFileError::None;  // why the file was refused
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

// Reads the file, checks it whole for the model and downloads it through config.hwi on a worker
// in the device queue: it waits for every earlier key, light, counter, version or firmware
// operation and then for the keyboard's lock (at most `lockPatience`), and every later
// operation waits for it. The library posts the progress steps to `window`, the worker the end
// message with the outcome; the details go to `result`. False when no worker could be started.
bool StartFirmwareDownload(CKeyboardConfig& config, std::filesystem::path path,
                           tarn::WindowHandle window,
                           std::shared_ptr<FirmwareDownloadResult> result,
                           std::chrono::milliseconds lockPatience);

// True from the start of a download until its worker has finished with the keyboard, whichever
// dialog started it and whether or not that dialog is still open.
bool FirmwareDownloadRunning();

}  // namespace jq5m
