/*
 * Maps keyboard device types to firmware file name prefixes and reads a firmware file through
 * ordered checks: its directory entry, the read itself, the size again, the library's record
 * check, then whether its name fits the model. The model named by the file is recorded before any
 * check. The record check's verdict is kept even when the name is for another model.
 */
#include "config/FirmwareFile.h"

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tarn/TarnHWI.h"

namespace jq5m {

namespace {

constexpr std::array<std::string_view, 3> kPrefixes = {"JQ5M(NOVA)BLe_", "JQ5M(S)BLe_", "JQ5M(S)_"};

// Types 2 and 3 map to indexes 1 and 2; every other type, 0 and 1 included, maps to index 0.
std::size_t ModelIndex(int deviceType) {
    return deviceType == 2 || deviceType == 3 ? static_cast<std::size_t>(deviceType - 1) : 0;
}

}  // namespace

std::string_view FirmwarePrefix(int deviceType) { return kPrefixes[ModelIndex(deviceType)]; }

std::string_view FirmwareModelCaption(int deviceType) {
    const std::string_view prefix = FirmwarePrefix(deviceType);
    return prefix.substr(0, prefix.size() - 1);
}

int FirmwareModelOfName(const std::filesystem::path& path) {
    const std::string title = path.stem().string();
    for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
        // No prefix begins another, so at most one can match. The stem drops only the last
        // extension.
        if (title.starts_with(kPrefixes[i])) return static_cast<int>(i + 1);
    }
    return 0;
}

FirmwareFileError CheckFirmwareEntry(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overloads do not throw: a failed lookup or a missing entry is Unreadable.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return FirmwareFileError::Unreadable;
    if (!std::filesystem::is_regular_file(status)) return FirmwareFileError::NotAFile;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return FirmwareFileError::Unreadable;
    return size > kMaxFirmwareBytes ? FirmwareFileError::TooLarge : FirmwareFileError::None;
}

FirmwareFile ReadFirmwareFile(const std::filesystem::path& path, int deviceType) {
    FirmwareFile file;
    file.modelType = FirmwareModelOfName(path);
    file.error = CheckFirmwareEntry(path);
    if (file.error != FirmwareFileError::None) return file;
    std::ifstream in(path, std::ios::binary);
    file.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Any error state other than end of file counts as unreadable, and whatever text was taken is
    // dropped.
    if (!in.good() && !in.eof()) {
        file.error = FirmwareFileError::Unreadable;
        file.text.clear();
        return file;
    }
    // The file may have grown since its size was taken.
    if (file.text.size() > kMaxFirmwareBytes) {
        file.error = FirmwareFileError::TooLarge;
        file.text.clear();
        return file;
    }
    // The text is checked even for a file of another model, so a check can tell both.
    file.check = tarn::CTarnHWI::CheckFirmware(file.text.c_str(),
                                               static_cast<int>(file.text.size()), &file.records);
    // A name matching no prefix is always another model. With deviceType 0 any named model passes.
    // Device type 5 maps like 1, so it expects model 1.
    const bool otherModel =
        file.modelType == 0 ||
        (deviceType != 0 && file.modelType != static_cast<int>(ModelIndex(deviceType)) + 1);
    if (otherModel) {
        file.error = FirmwareFileError::OtherModel;
    } else if (!file.check) {
        file.error = FirmwareFileError::Malformed;
    }
    return file;
}

}  // namespace jq5m
