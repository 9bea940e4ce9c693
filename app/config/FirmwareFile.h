#pragma once

// Firmware files as the firmware update takes them: a regular file of bounded size, named for
// the keyboard's model, whose whole text is well-formed before anything is sent.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tarn/DeviceResult.h"

namespace jq5m {

// Far beyond any firmware of these keyboards (a few hundred kilobytes of text).
inline constexpr std::uintmax_t kMaxFirmwareBytes = 16u << 20;

// The name (without extension) of a model's firmware file starts with this, case included:
// "JQ5M(NOVA)BLe_" for device type 1 and any unknown type, "JQ5M(S)BLe_" for 2, "JQ5M(S)_" for 3.
std::string_view FirmwarePrefix(int deviceType);
// The model as firmware messages name it: the prefix without its '_'.
std::string_view FirmwareModelCaption(int deviceType);
// The model type (1..3) whose prefix the file's name starts with; 0 for none.
int FirmwareModelOfName(const std::filesystem::path& path);

enum class FirmwareFileError {
    None,
    Unreadable,  // missing or not readable
    NotAFile,    // a folder, device or other special file
    TooLarge,    // larger than kMaxFirmwareBytes
    OtherModel,  // not named for the model it is meant for
    Malformed,   // not entirely well-formed records: `check` says where and why
};

// What the file's entry alone says, before anything of it is read: None, Unreadable (missing),
// NotAFile or TooLarge.
FirmwareFileError CheckFirmwareEntry(const std::filesystem::path& path);

struct FirmwareFile {
    FirmwareFileError error = FirmwareFileError::None;
    std::string text;          // the whole file, when it could be read
    tarn::DeviceResult check;  // the record check's verdict, when the text was checked
    int records = 0;
    int modelType = 0;  // the model the name is for (FirmwareModelOfName)
};

// Reads and checks a firmware file for `deviceType` (1..3), or for whichever model its name
// is for when `deviceType` is 0. A file that could be read has its text checked whatever its
// name; `error` is the first of: unreadable, not a file, too large, other model, malformed.
FirmwareFile ReadFirmwareFile(const std::filesystem::path& path, int deviceType);

}  // namespace jq5m
