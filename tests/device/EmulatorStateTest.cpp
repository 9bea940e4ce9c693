// The emulated keyboard remembers what was written across "restarts" through its state file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DeviceTestSupport.h"

namespace {

using namespace devtest;
using tarn::emulator::KeyboardEmulator;

// A state file path of this test alone, removed afterwards.
class EmulatorStateTest : public EmulatedKeyboardTest {
  protected:
    // The file name joins the test name and the process id, so tests and parallel runs never share
    // a state file. It is removed first so a leftover file is not loaded.
    void SetUp() override {
        EmulatedKeyboardTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = (std::filesystem::path(::testing::TempDir()) /
                (std::string("jq5m-") + info->name() + "-" + std::to_string(::getpid()) + ".state"))
                   .string();
        std::filesystem::remove(path);
    }
    void TearDown() override {
        std::filesystem::remove(path);
        // A sibling with ".tmp" appended is removed too, so nothing from this test stays in the
        // temp folder.
        std::filesystem::remove(path + ".tmp");
        EmulatedKeyboardTest::TearDown();
    }

    // Writes a few keys of each kind and a light pattern through the normal sequences.
    void WriteSomething() {
        // Slot(1, 1), Slot(1, 2), Slot(2, 5) and Slot(3, 84) cover the first, second, a middle and
        // the last key position across three layers.
        board->slots[Slot(1, 1)] = Normal(1, 1, {0x04, 0x05});
        board->slots[Slot(1, 2)] = Continuous(1, 2, 300, {0x29});
        board->slots[Slot(2, 5)] = Macro(2, 5, 1, Codes(60), {}, 2, 40);
        board->slots[Slot(3, 84)] = Macro(3, 84, 2, Codes(30), Delays(30), 1, 0);
        ASSERT_TRUE(board->WriteKeyDefinitions(nullptr));
        std::array<int, 252> values{};
        // The values are i * 3 % 256: i = 85 gives 255 and i = 86 wraps to 2, so every value stays
        // within one byte.
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i * 3 % 256);
        ASSERT_TRUE(board->WriteLightArea(values.data()));
    }

    // Opens `emulator` as the only keyboard and reads keys and light back into a new object.
    std::unique_ptr<tarn::CTarn> ReadFrom(const std::shared_ptr<KeyboardEmulator>& emulator) {
        // A fresh bus holds only this emulator. The device is kept as a member because the
        // returned CTarn holds its raw pointer and would dangle if the device were destroyed here.
        tarn::emulator::UseEmulatedBus()->AddKeyboard(emulator);
        readDevice = tarn::OpenKeyboardDevice();
        auto fresh = std::make_unique<tarn::CTarn>(readDevice.get());
        EXPECT_TRUE(fresh->ReadKeyDefinitions(nullptr));
        EXPECT_TRUE(fresh->ReadLightArea());
        return fresh;
    }

    void ExpectSameAsWritten(const tarn::CTarn& fresh) {
        for (int s = 0; s < 252; ++s) {
            const auto* written = board->slots[s].get();
            // A slot that was never written is expected to read back as a normal key with no codes
            // at the same layer and key. For example, s = 85 gives layer 2, key 2.
            const auto expected = written ? Describe(AsReadBack(*written).get())
                                          : Describe(Normal(s / 84 + 1, s % 84 + 1, {}).get());
            EXPECT_EQ(Describe(fresh.slots[s].get()), expected) << "slot " << s;
        }
        EXPECT_EQ(fresh.lightArea, board->lightArea);
    }

    std::string path;
    std::unique_ptr<tarn::CTarnUtil> readDevice;
};

TEST_F(EmulatorStateTest, SavedStateLoadsIntoANewKeyboard) {
    WriteSomething();
    std::array<std::uint32_t, 84> counters{};
    // Each counter has the top bit set, so values beyond the signed 32-bit range must survive the
    // round trip; k = 83 gives 0x80000000 + 83000.
    for (std::uint32_t k = 0; k < 84; ++k) counters[k] = 1000 * k + 0x80000000u;
    keyboard->SetPressCounters(counters);
    ASSERT_TRUE(keyboard->SaveState(path));

    const auto restarted = std::make_shared<KeyboardEmulator>(1);
    ASSERT_TRUE(restarted->LoadState(path));
    for (int s = 0; s < 252; ++s)
        EXPECT_EQ(restarted->StoredRecord(s), keyboard->StoredRecord(s)) << "slot " << s;
    EXPECT_EQ(restarted->PressCounters(), counters);

    const auto fresh = ReadFrom(restarted);
    ExpectSameAsWritten(*fresh);
}

TEST_F(EmulatorStateTest, AStateFileKeepsEveryCompletedWrite) {
    board.reset();
    // The board is dropped first because it points at the old device; keyboard, device and board
    // are then rebuilt around the state file.
    keyboard = tarn::emulator::UseEmulatedKeyboard(1, path);
    device = tarn::OpenKeyboardDevice();
    board = std::make_unique<tarn::CTarn>(device.get());
    WriteSomething();

    // A second program start with the same file sees what the first one wrote.
    const auto restarted = std::make_shared<KeyboardEmulator>(1);
    // There is no explicit SaveState here, so whatever loads must have been saved by the completed
    // writes themselves.
    ASSERT_TRUE(restarted->UseStateFile(path));
    const auto fresh = ReadFrom(restarted);
    ExpectSameAsWritten(*fresh);
}

TEST_F(EmulatorStateTest, DefectsNamedInTheFileOutliveWrites) {
    // Besides the header and model, the file names a forgotten slot 1, light 5 stuck at 200 and a
    // latency.
    std::ofstream(path) << "JQ5M-emulated-keyboard-state 1\nmodel 1\nforget-slot 1\n"
                           "stuck-light 5 200\nlatency-us 100\n";
    board.reset();
    keyboard = tarn::emulator::UseEmulatedKeyboard(1, path);
    device = tarn::OpenKeyboardDevice();
    board = std::make_unique<tarn::CTarn>(device.get());
    WriteSomething();
    // The host object still holds the definition; only reading back from the keyboard loses it.
    ASSERT_NE(board->slots[Slot(1, 2)], nullptr);

    const auto fresh = ReadFrom(keyboard);
    EXPECT_EQ(fresh->slots[Slot(1, 2)], nullptr) << "the forgotten slot reads back empty";
    EXPECT_EQ(Describe(fresh->slots[Slot(1, 1)].get()),
              Describe(AsReadBack(*board->slots[Slot(1, 1)]).get()));
    // Light 5 reads 200 whatever was written, while its neighbour reads back normally.
    EXPECT_EQ(fresh->lightArea[5], 200);
    EXPECT_EQ(fresh->lightArea[6], board->lightArea[6]);

    // The writes saved the state; the defects are still in it for the next start.
    const auto restarted = std::make_shared<KeyboardEmulator>(1);
    ASSERT_TRUE(restarted->UseStateFile(path));
    EXPECT_TRUE(restarted->StoredRecord(1).empty());
    EXPECT_FALSE(restarted->StoredRecord(0).empty());
    EXPECT_EQ(restarted->LightArea()[5], 200);
    std::ifstream in(path);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The latency line is written back when the state is saved, so the defect applies again at the
    // next start.
    EXPECT_NE(saved.find("\nlatency-us 100\n"), std::string::npos) << saved;
}

TEST_F(EmulatorStateTest, AccessAndBrokenLinkNamedInTheFile) {
    std::ofstream(path) << "JQ5M-emulated-keyboard-state 1\nmodel 1\nfail-writes-after 2\n";
    board.reset();
    keyboard = tarn::emulator::UseEmulatedKeyboard(1, path);
    device = tarn::OpenKeyboardDevice();
    board = std::make_unique<tarn::CTarn>(device.get());
    // With writes failing after two, the key write stops partway through with an I/O error, not a
    // permission error.
    EXPECT_EQ(board->WriteKeyDefinitions(nullptr).status, tarn::DeviceStatus::IoError);
    EXPECT_EQ(keyboard->HostReports().size(), 2u) << "two reports, then the link breaks";

    // Appending to the file and building a new keyboard from it shows the access flag is read at
    // load.
    std::ofstream(path, std::ios::app) << "deny-access\n";
    const auto denied = tarn::emulator::UseEmulatedKeyboard(1, path);
    EXPECT_TRUE(denied->AccessDenied());
    const auto opened = tarn::OpenKeyboardDevice();
    // A refused keyboard is still found; the refusal is visible only in its open result.
    ASSERT_NE(opened, nullptr) << "the keyboard is found";
    EXPECT_EQ(opened->OpenResult().status, tarn::DeviceStatus::PermissionDenied);
    // Saving must keep the flag, as the restarted keyboard shows.
    ASSERT_TRUE(denied->SaveState(path));
    const auto restarted = std::make_shared<KeyboardEmulator>(1);
    ASSERT_TRUE(restarted->UseStateFile(path));
    EXPECT_TRUE(restarted->AccessDenied());
}

TEST_F(EmulatorStateTest, ADamagedFileIsRefusedAndChangesNothing) {
    WriteSomething();
    ASSERT_TRUE(keyboard->SaveState(path));
    std::ifstream in(path);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(good.find("\nlight "), std::string::npos);

    // The text to be replaced must be present: if find returns npos, replace throws
    // std::out_of_range.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::pair<const char*, std::string> damaged[] = {
        {"another format", replaced("JQ5M-emulated-keyboard-state 1", "something else")},
        {"a slot beyond the table", replaced("\nrecord 0 ", "\nrecord 252 ")},
        {"a short record", replaced("\nrecord 0 00f0", "\nrecord 0 f0")},
        {"a light area that is not hex", replaced("\nlight 00", "\nlight zz")},
        {"too few counters", good.substr(0, good.rfind(' ')) + "\n"},
        {"a forgotten slot beyond the table", good + "forget-slot 252\n"},
        {"a stuck light above 255", good + "stuck-light 0 256\n"},
        {"a negative latency", good + "latency-us -5\n"},
        {"an empty file", ""},
    };
    for (const auto& [name, text] : damaged) {
        SCOPED_TRACE(name);
        std::ofstream(path, std::ios::trunc) << text;
        const auto other = std::make_shared<KeyboardEmulator>(1);
        // Light values and empty records are set before loading, so any partial load of a damaged
        // file would show up here.
        std::array<std::uint8_t, 252> light{};
        light.fill(0x7E);
        other->SetLightArea(light);
        EXPECT_FALSE(other->LoadState(path));
        EXPECT_EQ(other->LightArea(), light);
        // ASSERT ends the loop at the first non-empty slot so one failure does not flood the
        // output.
        for (int s = 0; s < 252; ++s) ASSERT_TRUE(other->StoredRecord(s).empty()) << "slot " << s;
    }
}

// A state file that cannot serve is never replaced behind the user's back.
class StateFileTroubleTest : public ::testing::Test {
  protected:
    // Each test gets its own folder named after the test and process id, cleared and recreated so
    // earlier runs leave nothing behind.
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("jq5m-state-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "keyboard.state").string();
    }
    void TearDown() override {
        tarn::emulator::UseRealKeyboards();
        std::filesystem::remove_all(folder);
    }

    static std::string Contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // One completed key write through the normal sequence.
    static void WriteKeys(const std::shared_ptr<KeyboardEmulator>& keyboard) {
        // Each call replaces the bus with one holding only this keyboard and completes one key
        // write.
        tarn::emulator::UseEmulatedBus()->AddKeyboard(keyboard);
        const auto device = tarn::OpenKeyboardDevice();
        tarn::CTarn board(device.get());
        board.slots[Slot(1, 1)] = Normal(1, 1, {0x04});
        ASSERT_TRUE(board.WriteKeyDefinitions(nullptr));
    }

    std::filesystem::path folder;
    std::string path;
};

TEST_F(StateFileTroubleTest, ADamagedFileIsMovedAsideAndTheKeyboardSavesAfresh) {
    using Status = tarn::emulator::StateFileReport::Status;
    const std::string damaged[] = {"not a state at all\n",
                                   "JQ5M-emulated-keyboard-state 1\nlight zz\n"};
    // The second damaged copy gets ".2" because the first kept copy is still in place.
    const std::string keptAs[] = {path + ".damaged", path + ".damaged.2"};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged[run];
        const auto keyboard = std::make_shared<KeyboardEmulator>(1);
        const auto report = keyboard->UseStateFile(path);
        EXPECT_EQ(report.status, Status::Damaged);
        EXPECT_EQ(report.path, path);
        EXPECT_EQ(report.keptAs, keptAs[run]);
        EXPECT_FALSE(report.reason.empty());
        // The damaged file is moved, not copied, so the state path is free for a new save.
        EXPECT_FALSE(std::filesystem::exists(path));
        WriteKeys(keyboard);
        // A single completed write is enough to create a new file that loads.
        EXPECT_TRUE(std::make_shared<KeyboardEmulator>(1)->LoadState(path)) << "saved afresh";
        // Every damaged copy is still there as it was; a later one never replaces an earlier.
        for (int earlier = 0; earlier <= run; ++earlier)
            EXPECT_EQ(Contents(keptAs[earlier]), damaged[earlier]);
        std::filesystem::remove(path);
    }
}

TEST_F(StateFileTroubleTest, AFileThatCannotBeReadIsLeftAsItIs) {
    // A directory at the state path cannot be read as a file, and the keyboard must leave it in
    // place.
    std::filesystem::create_directory(path);  // something in the way that no one can read as a file
    const auto keyboard = std::make_shared<KeyboardEmulator>(1);
    int saveReports = 0;
    keyboard->OnStateFileProblem([&](const auto&) { ++saveReports; });
    const auto report = keyboard->UseStateFile(path);
    EXPECT_EQ(report.status, tarn::emulator::StateFileReport::Status::Unreadable);
    EXPECT_TRUE(report.keptAs.empty());
    WriteKeys(keyboard);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    // The problem was already reported by UseStateFile, so the writes add no further reports.
    EXPECT_EQ(saveReports, 0) << "it was said at start that nothing is saved";
}

TEST_F(StateFileTroubleTest, AFailedSaveIsReportedOnceAndTheWriteStillSucceeds) {
    // A plain file where a folder is needed makes any save under it fail with "Not a directory".
    std::ofstream((folder / "plain").string()) << "a file where a folder should be";
    const std::string unwritable = (folder / "plain" / "keyboard.state").string();
    const auto keyboard = std::make_shared<KeyboardEmulator>(1);
    std::vector<tarn::emulator::StateFileReport> reports;
    keyboard->OnStateFileProblem([&](const auto& report) { reports.push_back(report); });
    // A state file that does not exist yet is accepted.
    EXPECT_TRUE(keyboard->UseStateFile(unwritable)) << "a file not there yet is no trouble";
    WriteKeys(keyboard);
    WriteKeys(keyboard);
    // Two writes both fail to save, but the problem is reported only once.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].status, tarn::emulator::StateFileReport::Status::NotSaved);
    EXPECT_EQ(reports[0].path, unwritable);
    EXPECT_NE(reports[0].reason.find("Not a directory"), std::string::npos) << reports[0].reason;
    // Both key writes count as completed even though neither could be saved.
    EXPECT_EQ(keyboard->CompletedKeyWrites(), 2);
}

}  // namespace
