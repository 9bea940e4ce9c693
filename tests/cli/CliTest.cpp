// The real jq5m binary against the emulated keyboard, each run a separate process sharing the
// emulator's state file, as a script would run it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessRunner.h"
#include "config/KeyboardConfig.h"
#include "layout/KeyTable.h"
#include "tarn/KeyboardEmulator.h"
#include "tarn/KeyboardLock.h"
#include "version/Version.h"

namespace {

using cli_test::Child;
using cli_test::Outcome;
using jq5m::CKeyboardConfig;
using jq5m::EntryOf;
using jq5m::KeyMode;
using Json = nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Exit codes as --help lists them.
enum Exit {
    kOk = 0,
    kDiffers = 1,
    kUsage = 2,
    kRefused = 3,
    kPermission = 4,
    kNoKeyboard = 5,
    kDevice = 6,
    kBusy = 7
};

// A key's number by the legend the keyboard picture gives it.
int Key(std::string_view label) {
    // Searches the key table for the exact legend and returns its position plus one, since keys
    // count from 1; Q gives 31 and F1 gives 2, as the verify output shows. An unknown legend
    // records a failure and falls back to key 1, so the test runs to its end.
    for (int i = 0; i < jq5m::kKeyItemCount; ++i) {
        if (jq5m::kKeyTable[static_cast<std::size_t>(i)].label == label) return i + 1;
    }
    ADD_FAILURE() << "no key " << label;
    return 1;
}

jq5m::CRecordList List(std::initializer_list<const char16_t*> items) {
    // Every list gets a SizeOfView of 9 and its items in the given order.
    jq5m::CRecordList list;
    list.SizeOfView = 9;
    for (const char16_t* item : items) list.Append(item);
    return list;
}

std::unique_ptr<CKeyboardConfig> Model(int deviceType) {
    // Key name tables are built before the defaults are reset, the same order the backlight rig
    // uses.
    auto config = std::make_unique<CKeyboardConfig>();
    config->deviceType = deviceType;
    config->BuildKeyNameTables();
    config->ResetToDefaults();
    return config;
}

// A configuration with a macro of each timing and play mode, a combination, a continuous key,
// a double click, a key left empty and a colour of its own on every key.
std::unique_ptr<CKeyboardConfig> Assorted(int deviceType) {
    auto config = Model(deviceType);
    // Writes mode, code and content of one key on one layer, through that entry's index.
    const auto set = [&](int key, int layer, KeyMode mode, int code, jq5m::CRecordList list = {}) {
        const int e = EntryOf(key, layer);
        config->mode[e] = static_cast<int>(mode);
        config->code[e] = code;
        config->content[e] = std::move(list);
    };
    auto ownDelays =
        List({u"A Down", u"<30 ms>", u"S Down", u"<45 ms>", u"A UP", u"<10 ms>", u"S UP"});
    // Played 3 times with its own delays, which the verify text shows as "played 3 times, own
    // delays".
    ownDelays.Cycles = 3;
    set(Key("Q"), 0, KeyMode::Macro, 0, ownDelays);
    auto whileHeld = List({u"W Down", u"W UP", u"E Down", u"E UP"});
    whileHeld.IsAutoInterval = true;
    whileHeld.Delay = 50;
    whileHeld.PlayMode = 1;
    set(Key("W"), 1, KeyMode::Macro, 0, whileHeld);
    auto toggled = List({u"R Down", u"R UP"});
    toggled.IsAutoInterval = true;
    toggled.Delay = 120;
    toggled.PlayMode = 2;
    set(Key("E"), 2, KeyMode::Macro, 0, toggled);
    set(Key("R"), 0, KeyMode::Combo, 0, List({u"LCTRL", u"C"}));
    auto continuous = List({u"A", u"S"});
    continuous.Delay = 250;
    set(Key("T"), 0, KeyMode::Emulation, 0, continuous);
    set(Key("Y"), 0, KeyMode::Mouse, 199, {});
    set(Key("U"), 0, KeyMode::NotSet, 0, {});
    // Every key gets a colour derived from its number: key 2 becomes 6, 253 and 22, shown as
    // #06FD16 in the verify test.
    for (int key = 1; key <= jq5m::kKeyCount; ++key) {
        config->light[3 * key] = key * 3 % 256;
        config->light[3 * key + 1] = 255 - key;
        config->light[3 * key + 2] = key * 11 % 256;
    }
    return config;
}

// What the keyboard holds, as the model reads it back in this process.
std::unique_ptr<CKeyboardConfig> ReadBack(int deviceType, const fs::path& state) {
    // Switches this process to the emulator over the same state file the programs used. It then
    // reads keys and lights through the model's own code, closes the device, and switches back to
    // real keyboards.
    tarn::emulator::UseEmulatedKeyboard(deviceType, state.string());
    auto config = Model(deviceType);
    EXPECT_TRUE(config->hwi.Open());
    EXPECT_TRUE(config->ReadKeysFromDevice(nullptr));
    EXPECT_TRUE(config->ReadLightsFromDevice());
    config->hwi.__closeDev();
    tarn::emulator::UseRealKeyboards();
    return config;
}

void ExpectSameOnTheKeyboard(const CKeyboardConfig& expected, const CKeyboardConfig& actual,
                             bool colours) {
    // Compares each key's array on every layer, and the colours only when asked, since only model
    // 1 has them.
    for (int key = 1; key <= jq5m::kKeyCount; ++key) {
        for (int layer = 0; layer < jq5m::kLayerCount; ++layer)
            EXPECT_EQ(actual.KeyArray(key, layer), expected.KeyArray(key, layer))
                << "key " << key << " layer " << layer;
        if (!colours) continue;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(actual.light[3 * key + c], expected.light[3 * key + c]) << "key " << key;
    }
}

std::string Slurp(const fs::path& path) {
    // Binary mode, so the bytes come back unchanged, line ends included.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A firmware text of `lines` Intel HEX records: data records, then the end record.
std::string Firmware(int lines) {
    std::string text;
    // Makes lines - 1 data records and then the end record, so Firmware(300) has 300 records in
    // all, 299 of them with data.
    for (int i = 0; i + 1 < lines; ++i) {
        const int address = i * 16;
        // The checksum sums the byte count 16, both address bytes, record type 0 and the data,
        // then takes the two's complement of the low byte. For record 0 the data 0 to 15 add 120,
        // the sum is 136 (0x88), and the checksum is 0x78.
        unsigned sum = 16 + (address >> 8) + (address & 0xFF);
        // 64 characters hold a full record: colon, count, address, type, 32 data digits, checksum
        // and CR LF make 45, plus the terminator.
        char line[64];
        int n = std::snprintf(line, sizeof line, ":10%04X00", address);
        for (int b = 0; b < 16; ++b) {
            // Record i carries the bytes i to i + 15, each taken modulo 256.
            const int byte = (i + b) & 0xFF;
            sum += static_cast<unsigned>(byte);
            n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02X", byte);
        }
        std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02X\r\n",
                      (0x100 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    return text + ":00000001FF\r\n";
}

std::vector<std::string> Lines(const std::string& text) {
    // getline drops each '\n'; a carriage return before it stays in the line.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CliTest : public ::testing::Test {
  protected:
    // Each test gets its own folder, named after the test and the process id and emptied first; it
    // holds the emulator's state file.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(::testing::TempDir()) /
                 ("jq5m-cli-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        state = folder / "keyboard.state";
        // Locks of this test only, in this process as in the programs it starts.
        savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    // Puts XDG_RUNTIME_DIR back, unsetting it when it had no value before, and deletes the test's
    // folder.
    void TearDown() override {
        tarn::emulator::UseRealKeyboards();
        if (savedRuntime.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        fs::remove_all(folder);
    }

    // Every started program gets the test's folder as its runtime directory, and a state home
    // inside it.
    std::map<std::string, std::string> Environment() const {
        return {{"XDG_RUNTIME_DIR", folder.string()},
                {"XDG_STATE_HOME", (folder / "state-home").string()}};
    }
    // Another program on the PATH, in the same environment; its outputs trimmed.
    Outcome Tool(const std::string& name, const std::vector<std::string>& args) const {
        std::string program = name;
        std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        for (std::string dir; std::getline(path, dir, ':');) {
            if (::access((dir + "/" + name).c_str(), X_OK) == 0) {
                program = dir + "/" + name;
                break;
            }
        }
        Outcome outcome = Child(program, args, Environment()).Finish();
        while (!outcome.out.empty() && std::isspace(static_cast<unsigned char>(outcome.out.back())))
            outcome.out.pop_back();
        return outcome;
    }
    std::unique_ptr<Child> Start(const std::vector<std::string>& args) const {
        // JQ5M_CLI names the program under test. Start returns at once, so a caller can watch the
        // running child, as SecondProgramWaitsForARunningWrite does.
        return std::make_unique<Child>(JQ5M_CLI, args, Environment());
    }
    Outcome Jq5m(const std::vector<std::string>& args) const { return Start(args)->Finish(); }
    // The same on the emulated keyboard of this test's state file.
    Outcome Emulated(std::vector<std::string> args, int model = 1) const {
        // The emulator options go before the caller's arguments: Emulated({"status"}) runs
        // "--emulate=1 --emulate-state FILE status".
        args.insert(args.begin(),
                    {"--emulate=" + std::to_string(model), "--emulate-state", state.string()});
        return Jq5m(args);
    }

    // Puts a configuration on the emulated keyboard, as if written earlier.
    void OnTheKeyboard(CKeyboardConfig& config) {
        // Writes the keys, and on model 1 the colours too, through this process's model and the
        // emulator over the state file, then switches back to real keyboards.
        tarn::emulator::UseEmulatedKeyboard(config.deviceType, state.string());
        // A fatal assertion in a void helper returns only from this helper; the test itself goes
        // on.
        ASSERT_TRUE(config.hwi.Open());
        ASSERT_TRUE(config.WriteKeysToDevice(nullptr));
        if (config.deviceType == 1) {
            ASSERT_TRUE(config.WriteLightsToDevice());
        }
        config.hwi.__closeDev();
        tarn::emulator::UseRealKeyboards();
    }
    void AddToState(const std::string& lines) const {
        // Appends directives such as forget-slot or deny-access to the end of the state file.
        std::ofstream(state, std::ios::app) << lines;
    }
    fs::path Profile(CKeyboardConfig& config, const std::string& name) const {
        // Saves the model as a profile in the test's folder and returns its path; a failed save is
        // recorded as a failure, but the path is still returned.
        const fs::path path = folder / name;
        EXPECT_TRUE(config.SaveProfile(path));
        return path;
    }
    // A fresh emulated keyboard's state file, ready for defects to be added.
    void FreshState(int model = 1) const {
        // Saves a new emulator of the given model as the state file; the refusal cases call this
        // before adding their own directives.
        ASSERT_TRUE(tarn::emulator::KeyboardEmulator(model).SaveState(state.string()));
    }

    fs::path folder;
    fs::path state;
    std::string savedRuntime;
};

TEST_F(CliTest, WriteThenVerifyKeepsMacrosAndColours) {
    auto config = Assorted(1);
    const fs::path profile = Profile(*config, "assorted.pro");

    // The first run reports in text and the second run in JSON.
    const Outcome written = Emulated({"write", profile.string(), "--verify"});
    EXPECT_EQ(written.exit, kOk) << written.err;
    EXPECT_NE(written.out.find("the keyboard holds every key and colour"), std::string::npos)
        << written.out;
    // Reading back in this process confirms what the program reported.
    ExpectSameOnTheKeyboard(*config, *ReadBack(1, state), true);

    const Outcome json = Emulated({"write", profile.string(), "--verify", "--json"});
    EXPECT_EQ(json.exit, kOk) << json.err;
    const Json result = Json::parse(json.out);
    EXPECT_EQ(result["verified"], true);
    EXPECT_EQ(result["differences"], Json::array());
}

TEST_F(CliTest, VerifyNamesEachEntryTheKeyboardDidNotKeep) {
    auto config = Assorted(1);
    const fs::path profile = Profile(*config, "assorted.pro");
    // The keyboard forgets the macro on Q's first layer, and F1's red is stuck at full.
    FreshState();
    // forget-slot takes the key's number minus one, 30 for Q. stuck-light takes a light area
    // offset of 3 * (key - 1), which for F1 is 3, the red byte of key 2, stuck at 255.
    AddToState("forget-slot " + std::to_string(Key("Q") - 1) + "\nstuck-light " +
               std::to_string(3 * (Key("F1") - 1)) + " 255\n");
    // The red byte written must differ from 255, or the stuck light would make no difference.
    ASSERT_NE(config->light[3 * Key("F1")], 255);

    const Outcome text = Emulated({"write", profile.string(), "--verify"});
    EXPECT_EQ(text.exit, kDiffers) << text.err;
    EXPECT_NE(text.out.find("holds 2 entries differently"), std::string::npos) << text.out;
    EXPECT_NE(
        text.out.find(
            "key 31 (Q), layer 0 (no Fn):\n    wrote: macro, played 3 times, own delays: A Down"),
        std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("    holds: not set"), std::string::npos) << text.out;
    // F1 was written as 06, FD, 16 and holds FF in place of its red byte.
    EXPECT_NE(text.out.find("key 2 (F1), colour:\n    wrote: #06FD16\n    holds: #FFFD16"),
              std::string::npos)
        << text.out;

    const Outcome json = Emulated({"--json", "write", profile.string(), "--verify"});
    EXPECT_EQ(json.exit, kDiffers);
    const Json result = Json::parse(json.out);
    EXPECT_EQ(result["verified"], false);
    ASSERT_EQ(result["differences"].size(), 2u) << json.out;
    // In JSON the colour difference comes before the key difference.
    EXPECT_EQ(result["differences"][0]["kind"], "colour");
    EXPECT_EQ(result["differences"][0]["key"], Key("F1"));
    EXPECT_EQ(result["differences"][0]["holds"], "#FFFD16");
    EXPECT_EQ(result["differences"][1]["kind"], "key");
    EXPECT_EQ(result["differences"][1]["key"], Key("Q"));
    EXPECT_EQ(result["differences"][1]["name"], "Q");
    EXPECT_EQ(result["differences"][1]["layer"], 0);
    EXPECT_EQ(result["differences"][1]["holds"], "not set");
}

TEST_F(CliTest, ReadSavesAProfileTheModelOpens) {
    for (const int model : {1, 2, 3}) {
        SCOPED_TRACE("model " + std::to_string(model));
        auto config = Assorted(model);
        OnTheKeyboard(*config);
        const fs::path profile = folder / ("read-" + std::to_string(model) + ".pro");

        const Outcome read = Emulated({"read", profile.string()}, model);
        ASSERT_EQ(read.exit, kOk) << read.err;
        auto opened = Model(model);
        ASSERT_EQ(opened->LoadProfile(profile), jq5m::ProfileLoadError::None);
        // Only model 1 has colours to read; the others save black.
        ExpectSameOnTheKeyboard(*config, *opened, model == 1);
        if (model != 1) {
            EXPECT_EQ(opened->light[3 * Key("Q")], 0);
        }
        // Removing the state file lets the next model start on a new keyboard.
        fs::remove(state);
    }
}

TEST_F(CliTest, CountersAsJsonAndAsAHeatMap) {
    std::array<std::uint32_t, 84> presses{};
    // Counts run from 0 to 49 by k * 7 % 50, so Space's 9000 makes it the most pressed.
    for (int k = 0; k < 84; ++k)
        presses[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(k * 7 % 50);
    presses[static_cast<std::size_t>(Key("Space") - 1)] = 9000;
    presses[static_cast<std::size_t>(Key("<") - 1)] = 1;  // a legend that needs escaping in SVG
    tarn::emulator::KeyboardEmulator keyboard(1);
    keyboard.SetPressCounters(presses);
    // Saved as this test's state file, which the program then reads the counters from.
    ASSERT_TRUE(keyboard.SaveState(state.string()));
    const fs::path heatmap = folder / "presses.svg";

    const Outcome counted = Emulated({"counters", "--json", "--heatmap", heatmap.string()});
    ASSERT_EQ(counted.exit, kOk) << counted.err;
    const Json result = Json::parse(counted.out);
    ASSERT_EQ(result["counters"].size(), 84u);
    for (int key = 1; key <= 84; ++key) {
        const Json& entry = result["counters"][static_cast<std::size_t>(key - 1)];
        EXPECT_EQ(entry["key"], key);
        EXPECT_EQ(entry["presses"], presses[static_cast<std::size_t>(key - 1)]) << "key " << key;
    }
    EXPECT_EQ(result["counters"][static_cast<std::size_t>(Key("Esc") - 1)]["name"], "Esc");
    EXPECT_EQ(result["mostPressed"]["key"], Key("Space"));
    EXPECT_EQ(result["leastPressed"]["presses"], 1);

    // A valid SVG document with one rectangle per key, carrying its count.
    const std::string svg = heatmap.string();
    // The first call checks only that the file parses. The calls after it count rect elements with
    // a data-key regardless of namespace, read Space's data-presses, and name the root element.
    EXPECT_EQ(Tool("xmllint", {"--noout", svg}).exit, 0);
    EXPECT_EQ(Tool("xmllint", {"--xpath", "count(//*[local-name()='rect'][@data-key])", svg}).out,
              "84");
    EXPECT_EQ(
        Tool("xmllint",
             {"--xpath",
              "string(//*[@data-key='" + std::to_string(Key("Space")) + "']/@data-presses)", svg})
            .out,
        "9000");
    EXPECT_EQ(Tool("xmllint", {"--xpath", "name(/*)", svg}).out, "svg");
}

TEST_F(CliTest, FirmwareDownloadShowsEachStep) {
    // The name starts with JQ5M(NOVA)BLe_, the prefix the refusal case for another model's
    // firmware asks for.
    const fs::path file = folder / "JQ5M(NOVA)BLe_2.17.bin";
    std::ofstream(file, std::ios::binary) << Firmware(300);

    const Outcome logged = Emulated({"firmware", file.string()});
    ASSERT_EQ(logged.exit, kOk) << logged.err;
    EXPECT_NE(logged.out.find("300 records"), std::string::npos) << logged.out;
    // Not a terminal: one line per step, in order, then the end.
    std::vector<std::string> expected;
    // Standard error, not being a terminal, gets one line per step for 150 steps, then the done
    // line.
    for (int step = 1; step <= 150; ++step)
        expected.push_back("Downloading firmware: " + std::to_string(step) + "/150");
    expected.push_back("Downloading firmware: done");
    EXPECT_EQ(Lines(logged.err), expected);

    // On a terminal: one line redrawn as a bar.
    const std::string command = std::string("'") + JQ5M_CLI + "' --emulate-state '" +
                                state.string() + "' firmware '" + file.string() + "'";
    // script runs the command on a pseudo-terminal. -q keeps it quiet, -e returns the command's
    // exit status, -c gives the command, and /dev/null discards the typescript; what the terminal
    // showed comes back on standard output.
    const Outcome shown = Tool("script", {"-qec", command, "/dev/null"});
    EXPECT_EQ(shown.exit, kOk) << shown.out;
    // At 50% the bar shows 15 of its 30 marks, redrawn from the start of the line after a carriage
    // return.
    EXPECT_NE(shown.out.find("\rDownloading firmware [###############...............]  50%"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("100% done"), std::string::npos) << shown.out;
    // On a terminal, no per-step lines are printed.
    EXPECT_EQ(shown.out.find("Downloading firmware: 1/150"), std::string::npos);
}

TEST_F(CliTest, RefusalsHaveTheirExitCodes) {
    auto config = Assorted(1);
    const std::string profile = Profile(*config, "good.pro").string();
    auto other = Assorted(2);
    const std::string otherModel = Profile(*other, "model2.pro").string();
    const std::string text = (folder / "notes.pro").string();
    std::ofstream(text) << "not a profile\n";
    const std::string cut = (folder / "cut.pro").string();
    // The first 5000 bytes of a good profile, saved as a file cut short.
    std::ofstream(cut) << Slurp(profile).substr(0, 5000);
    const std::string wrongName = (folder / "JQ5M(S)_1.bin").string();
    std::ofstream(wrongName) << Firmware(3);
    const std::string badSum = (folder / "JQ5M(NOVA)BLe_bad.bin").string();
    // The correct checksum of this record is 0x78, as traced in Firmware, so 77 makes it fail.
    std::ofstream(badSum) << ":10000000000102030405060708090A0B0C0D0E0F77\r\n:00000001FF\r\n";
    const std::string missingFolder = (folder / "no-such-folder" / "x").string();

    // One refusal: arrange adds directives to the fresh state, emulated chooses whether the
    // emulator options are added, and exit and says give the expected outcome.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> args;
        bool emulated;
        int exit;
        std::string says;  // a phrase of standard error
    };
    const std::vector<Case> cases = {
        {"no command", [] {}, {}, false, kUsage, "no command given"},
        {"unknown command", [] {}, {"frobnicate"}, false, kUsage, "frobnicate"},
        {"unknown option", [] {}, {"status", "--frobnicate"}, false, kUsage, "--frobnicate"},
        {"missing profile", [] {}, {"write"}, false, kUsage, "PROFILE is required"},
        {"model 4", [] {}, {"--emulate=4", "status"}, false, kUsage, "1 to 3"},
        {"--json for read", [] {}, {"--json", "read", "x.pro"}, false, kUsage, "--json"},
        {"missing profile file",
         [] {},
         {"write", (folder / "missing.pro").string()},
         true,
         kRefused,
         "could not be read"},
        {"not a profile", [] {}, {"write", text}, true, kRefused, "not a profile of this keyboard"},
        {"another model's profile",
         [] {},
         {"write", otherModel},
         true,
         kRefused,
         "another keyboard model"},
        {"a profile cut short", [] {}, {"write", cut}, true, kRefused, "damaged"},
        {"firmware of another model",
         [] {},
         {"firmware", wrongName},
         true,
         kRefused,
         "takes files named JQ5M(NOVA)BLe_"},
        {"firmware with a bad checksum",
         [] {},
         {"firmware", badSum},
         true,
         kRefused,
         "bad.bin:1: not a valid firmware record: checksum mismatch"},
        {"checking a bad firmware",
         [] {},
         {"check-firmware", badSum},
         false,
         kRefused,
         "checksum mismatch"},
        {"checking a folder",
         [] {},
         {"check-firmware", folder.string()},
         false,
         kRefused,
         "not a regular file"},
        {"saving into no folder",
         [] {},
         {"read", missingFolder},
         true,
         kRefused,
         "could not be saved"},
        {"a heat map into no folder",
         [] {},
         {"counters", "--heatmap", missingFolder},
         true,
         kRefused,
         "could not be saved"},
        {"access denied",
         [&] { AddToState("deny-access\n"); },
         {"status"},
         true,
         kPermission,
         "Permission denied"},
        {"access denied for a write",
         [&] { AddToState("deny-access\n"); },
         {"write", profile},
         true,
         kPermission,
         "udev rule"},
        {"no keyboard", [] {}, {"status"}, false, kNoKeyboard, "no keyboard is attached"},
        {"no keyboard for a read",
         [] {},
         {"read", (folder / "r.pro").string()},
         false,
         kNoKeyboard,
         "--emulate"},
        {"the link breaks",
         [&] { AddToState("fail-writes-after 5\n"); },
         {"write", profile},
         true,
         kDevice,
         "writing the keys failed"},
        {"the link breaks for counters",
         [&] { AddToState("fail-writes-after 0\n"); },
         {"counters"},
         true,
         kDevice,
         "reading the counters failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new state file, so directives one case adds never reach the
        // next.
        FreshState();
        c.arrange();
        const Outcome outcome = c.emulated ? Emulated(c.args) : Jq5m(c.args);
        EXPECT_EQ(outcome.exit, c.exit) << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        // A refused file must be stopped before any key or firmware transfer starts, so neither
        // progress text may appear.
        if (c.exit == kRefused) {
            EXPECT_EQ(outcome.err.find("Writing keys"), std::string::npos)
                << "a refused file sends nothing";
            EXPECT_EQ(outcome.err.find("Downloading firmware"), std::string::npos)
                << "a refused file sends nothing";
        }
    }

    // JSON says the same as the exit code.
    FreshState();
    AddToState("deny-access\n");
    // The same denial, asked for as JSON.
    const Outcome denied = Emulated({"status", "--json"});
    EXPECT_EQ(denied.exit, kPermission);
    EXPECT_EQ(Json::parse(denied.out)["access"], "denied");
}

TEST_F(CliTest, SecondProgramWaitsForARunningWrite) {
    auto config = Assorted(1);
    const fs::path profile = Profile(*config, "assorted.pro");
    // Slow enough that the write is still running while the others start.
    FreshState();
    AddToState("latency-us 8000\n");

    // Started without waiting for its end, with only the state file option before the command.
    auto writer = Start({"--emulate-state", state.string(), "write", profile.string()});
    // Waits until the writer reports its first step, so the write has begun before the others
    // start.
    ASSERT_TRUE(writer->WaitForError("Writing keys: 1/252", 10s));

    // With --wait 0 the program gives up at once and exits busy.
    const Outcome impatient = Emulated({"--wait", "0", "counters"});
    EXPECT_EQ(impatient.exit, kBusy) << impatient.err;
    EXPECT_FALSE(writer->Ended()) << "the write had to run for this check to mean anything";

    // Without --wait the program says it is waiting, then reads the counters once the writer has
    // ended.
    const Outcome patient = Emulated({"counters"});
    EXPECT_EQ(patient.exit, kOk) << patient.err;
    EXPECT_NE(patient.err.find("another program is using the keyboard; waiting up to 60 s"),
              std::string::npos)
        << patient.err;
    EXPECT_TRUE(writer->Ended()) << "the counters were read while the write still ran";
    const Outcome wrote = writer->Finish();
    EXPECT_EQ(wrote.exit, kOk) << wrote.err;
    // The write arrived whole despite the reader waiting on it.
    ExpectSameOnTheKeyboard(*config, *ReadBack(1, state), true);
}

TEST_F(CliTest, StatusNamesModelFirmwareAndNode) {
    for (const int model : {1, 2, 3}) {
        SCOPED_TRACE("model " + std::to_string(model));
        // For each model the JSON names the model, the emulator's firmware text, and the state
        // file as the node.
        const Outcome status = Emulated({"status", "--json"}, model);
        ASSERT_EQ(status.exit, kOk) << status.err;
        const Json result = Json::parse(status.out);
        EXPECT_EQ(result["found"], true);
        EXPECT_EQ(result["modelType"], model);
        EXPECT_EQ(result["firmware"], tarn::emulator::KeyboardEmulator(model).VersionText());
        EXPECT_EQ(result["node"], state.string());
        EXPECT_EQ(result["emulated"], true);
        EXPECT_EQ(result["access"], "ok");
        fs::remove(state);
    }
    const Outcome text = Emulated({"status"});
    EXPECT_NE(text.out.find("Keyboard:  JQ5M(NOVA)Ble\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Access:    read and write\n"), std::string::npos) << text.out;
}

TEST_F(CliTest, DefaultsListedWithoutAKeyboardAndWritten) {
    // Listing the defaults with --model needs no keyboard.
    const Outcome listed = Jq5m({"default", "--model", "3"});
    EXPECT_EQ(listed.exit, kOk) << listed.err;
    EXPECT_NE(
        listed.out.find(
            "Default key assignment of the JQ5M(S):\nkey 1 (Esc)\n  layer 0 (no Fn): single key:"),
        std::string::npos)
        << listed.out;

    auto config = Assorted(1);
    OnTheKeyboard(*config);
    // The defaults are written over the assorted configuration and then compared with a freshly
    // reset model.
    const Outcome written = Emulated({"default", "--write", "--verify"});
    EXPECT_EQ(written.exit, kOk) << written.err;
    EXPECT_NE(written.out.find("holds every key and colour"), std::string::npos) << written.out;
    ExpectSameOnTheKeyboard(*Model(1), *ReadBack(1, state), true);
}

TEST_F(CliTest, HelpListsCommandsOptionsAndExitCodes) {
    const Outcome help = Jq5m({"--help"});
    EXPECT_EQ(help.exit, kOk);
    for (const char* part :
         {"Usage: jq5m", "  status", "  write PROFILE [--verify]", "  read PROFILE", "  default",
          "  counters [--heatmap FILE]", "  firmware FILE", "  check-firmware FILE", "--json",
          "--emulate[=1|2|3]", "--emulate-state FILE", "--wait SECONDS", "Exit status:"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    // Each exit code appears at the start of a line, indented two spaces and followed by six
    // spaces.
    for (int code = kOk; code <= kBusy; ++code)
        EXPECT_NE(help.out.find("\n  " + std::to_string(code) + "      "), std::string::npos)
            << "exit code " << code;
    // write --help prints the same help.
    EXPECT_EQ(Jq5m({"write", "--help"}).out, help.out);
    EXPECT_EQ(Jq5m({"--version"}).out, std::string("jq5m ") + jq5m::kProgramVersion + "\n");
}

}  // namespace
