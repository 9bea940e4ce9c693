// Firmware files are checked whole, and for the model they are meant for, before anything is sent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/FirmwareFile.h"

namespace {

using jq5m::FirmwareFileError;
namespace fs = std::filesystem;

// A two-record Intel HEX text with CRLF line ends. In the data line the bytes
// 04+00+00+00+01+02+03+04 sum to 0x0E, and 0x100 - 0x0E gives the checksum F2. In the end line the
// sum is 1, which gives FF.
const std::string kGood = ":0400000001020304F2\r\n:00000001FF\r\n";

class FirmwareFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the folder name keeps separate test processes from sharing files.
        folder = fs::path(::testing::TempDir()) / ("jq5m-firmware-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = folder / name;
        // Binary mode writes the CRLF as it is, which matters because a good file's text must
        // equal kGood byte for byte.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path folder;
};

TEST_F(FirmwareFileTest, RefusalsSayWhy) {
    struct Case {
        const char* name;
        fs::path path;
        int deviceType;
        FirmwareFileError error;
        int modelType;
        int badLine = 0;
    };
    // A folder with a firmware-style name, so that the NotAFile case gets past the name check.
    fs::create_directories(folder / "JQ5M(NOVA)BLe_folder.bin");
    // Device type 0 takes any model and reports the one the name gives. The prefix match is
    // case-sensitive, so "Ble" names no model and gives modelType 0. The missing file still gets
    // modelType 1 from its name, and the too-large text is kMaxFirmwareBytes + 1 colons.
    const Case cases[] = {
        {"well-formed, for the model", Write("JQ5M(NOVA)BLe_1.2.bin", kGood), 1,
         FirmwareFileError::None, 1},
        {"name exactly the prefix", Write("JQ5M(S)_.bin", kGood), 3, FirmwareFileError::None, 3},
        {"any model, by its name", Write("JQ5M(S)BLe_2.bin", kGood), 0, FirmwareFileError::None, 2},
        {"another model's file", Write("JQ5M(S)BLe_3.bin", kGood), 3, FirmwareFileError::OtherModel,
         2},
        {"prefix in other letter case", Write("JQ5M(NOVA)Ble_4.bin", kGood), 1,
         FirmwareFileError::OtherModel, 0},
        {"named for no model", Write("firmware.bin", kGood), 0, FirmwareFileError::OtherModel, 0},
        {"missing", folder / "JQ5M(NOVA)BLe_none.bin", 1, FirmwareFileError::Unreadable, 1},
        {"a folder", folder / "JQ5M(NOVA)BLe_folder.bin", 1, FirmwareFileError::NotAFile, 1},
        {"a bad checksum on line 2",
         Write("JQ5M(NOVA)BLe_5.bin", ":0400000001020304F2\r\n:00000001FE\r\n"), 1,
         FirmwareFileError::Malformed, 1, 2},
        {"too large", Write("JQ5M(NOVA)BLe_6.bin", std::string(jq5m::kMaxFirmwareBytes + 1, ':')),
         1, FirmwareFileError::TooLarge, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = jq5m::ReadFirmwareFile(c.path, c.deviceType);
        EXPECT_EQ(file.error, c.error);
        EXPECT_EQ(file.modelType, c.modelType);
        EXPECT_EQ(file.check.line, c.badLine);
        if (c.error == FirmwareFileError::None) {
            EXPECT_EQ(file.text, kGood);
            EXPECT_EQ(file.records, 2);
        }
    }
    // Another model's file still has its text checked, so a check can say both.
    const auto other = jq5m::ReadFirmwareFile(Write("JQ5M(S)_7.bin", "oops\r\n"), 1);
    EXPECT_EQ(other.error, FirmwareFileError::OtherModel);
    EXPECT_EQ(other.check.status, tarn::DeviceStatus::BadFirmware);
}

TEST(FirmwarePrefix, EachModelAndUnknownTypes) {
    EXPECT_EQ(jq5m::FirmwarePrefix(1), "JQ5M(NOVA)BLe_");
    EXPECT_EQ(jq5m::FirmwarePrefix(2), "JQ5M(S)BLe_");
    EXPECT_EQ(jq5m::FirmwarePrefix(3), "JQ5M(S)_");
    // Type 0 falls back to the prefix of type 1.
    EXPECT_EQ(jq5m::FirmwarePrefix(0), "JQ5M(NOVA)BLe_");
    EXPECT_EQ(jq5m::FirmwareModelCaption(3), "JQ5M(S)");
}

}  // namespace
