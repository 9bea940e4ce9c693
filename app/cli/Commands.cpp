// The commands of jq5m: each finds the keyboard, takes its lock for the whole exchange and
// says what it did on standard output, or why not on standard error with its exit code.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "cli/Cli.h"
#include "cli/Describe.h"
#include "cli/ExitCodes.h"
#include "cli/Heatmap.h"
#include "cli/Progress.h"
#include "cli/Status.h"
#include "cli/Terminal.h"
#include "cli/Verify.h"
#include "config/FirmwareFile.h"
#include "config/KeyboardConfig.h"
#include "config/Models.h"
#include "tarn/KeyboardEmulator.h"

namespace jq5m::cli {

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// A real keyboard needs a moment after a write before it answers a read, and between a key
// read and the light read that follows it (the window program waits as long); the emulated
// one does not.
constexpr auto kSettleAfterWrite = 1000ms;
constexpr auto kSettleAfterKeyRead = 2000ms;

void Say(const std::string& text) { std::fputs((text + "\n").c_str(), stdout); }
// Errors and hints go to standard error with a "jq5m: " prefix, which keeps them out of whatever
// reads standard output.
void Tell(const std::string& text) { std::fputs(("jq5m: " + text + "\n").c_str(), stderr); }

// ordered_json keeps keys in insertion order, so the fields print in the order they were added,
// indented by two spaces.
void PrintJson(const Json& json) { Say(json.dump(2)); }

std::string ModelText(int deviceType) { return std::string(ModelName(deviceType)); }

// Says why a device operation failed, with what the user can do about it, and returns the exit
// code.
int Failed(const std::string& doing, const tarn::DeviceResult& result) {
    // For example, doing "reading back" with detail "x" prints "reading back failed: <description>
    // (x)", then any hint for that status.
    std::string text = doing + " failed: " + result.description();
    if (!result.detail.empty()) text += " (" + result.detail + ")";
    Tell(text);
    switch (result.status) {
        case tarn::DeviceStatus::PermissionDenied:
            Tell(
                "this user may not open the keyboard's node: install the package's udev rule (or "
                "copy 70-jq5m-keyboard.rules to /etc/udev/rules.d/), run 'sudo udevadm control "
                "--reload-rules && sudo udevadm trigger', then plug the keyboard in again (see "
                "\"Giving a user access to the keyboard\" in the README)");
            break;
        case tarn::DeviceStatus::NoKeyboard:
        case tarn::DeviceStatus::NotOpen:
            Tell("plug the keyboard in, or try the built-in emulated keyboard with --emulate");
            break;
        case tarn::DeviceStatus::Busy:
            Tell(
                "another program (the window program or another jq5m) is using the keyboard; "
                "try again when it has finished, or wait longer with --wait SECONDS");
            break;
        default:
            break;
    }
    // The exit code depends only on the status, not on the text or the hint.
    return Code(ExitOf(result.status));
}

const char* ProfileRefusal(ProfileLoadError error) {
    // ProfileLoadError::None is not a refusal, but if it ever arrives here it gets the generic
    // text after the switch.
    switch (error) {
        case ProfileLoadError::Unreadable:
            return "the profile could not be read (missing, not accessible or too large)";
        case ProfileLoadError::NotAProfile:
            return "this file is not a profile of this keyboard";
        case ProfileLoadError::OtherModel:
            return "this profile belongs to another keyboard model";
        case ProfileLoadError::Damaged:
            return "this profile is damaged (it is cut short)";
        case ProfileLoadError::None:
            break;
    }
    return "the profile was refused";
}

// Trouble with the emulated keyboard's state file: it never stops a command, but the user
// must know that what is written may not be kept.
void TellStateFile(const tarn::emulator::StateFileReport& report) {
    using Status = tarn::emulator::StateFileReport::Status;
    // Ok prints nothing. The function is called once when the session starts and again by the
    // emulator for problems it meets later, such as a failed save.
    switch (report.status) {
        case Status::Ok:
            break;
        case Status::Damaged:
            Tell("the emulated keyboard's state file " + report.path + " is damaged (" +
                 report.reason + ") and was not loaded" +
                 (report.keptAs.empty() ? std::string("; it is left as it is")
                                        : "; it was kept as " + report.keptAs) +
                 ", and the keyboard starts in its factory state");
            break;
        case Status::Unreadable:
            Tell("the emulated keyboard's state file " + report.path + " could not be used (" +
                 report.reason +
                 "); the keyboard starts in its factory state and keeps nothing after this run");
            break;
        case Status::NotSaved:
            Tell("the emulated keyboard's state could not be saved to " + report.path + " (" +
                 report.reason + ")");
            break;
    }
}

// One program run's view of the keyboard: the emulator when asked for, the model, the open
// keyboard and its lock.
class Session {
  public:
    // options_ is a reference, so the Session must not outlive the Options it was given; Run keeps
    // both in one scope.
    explicit Session(const Options& options)
        : options_(options), config_(std::make_unique<CKeyboardConfig>()) {
        if (options.emulate != 0) {
            // An empty --emulate-state selects the model's default state file.
            const std::string state =
                options.emulateState.empty()
                    ? tarn::emulator::DefaultEmulatorStateFile(options.emulate)
                    : options.emulateState;
            auto keyboard = std::make_shared<tarn::emulator::KeyboardEmulator>(options.emulate);
            TellStateFile(keyboard->UseStateFile(state));
            keyboard->OnStateFileProblem(TellStateFile);
            // The report log is for tests; a firmware download would grow it for nothing.
            keyboard->SetLogging(false);
            // The emulator is added to the emulated bus here, before FindModel or OpenAndLock
            // runs.
            tarn::emulator::UseEmulatedBus()->AddKeyboard(keyboard);
        }
        // The name tables and the English language are set once, for every command's key names and
        // texts.
        config_->BuildKeyNameTables();
        config_->language = "en-US";
    }

    CKeyboardConfig& Config() { return *config_; }
    bool Emulated() const { return options_.emulate != 0; }

    // The attached model (0: none), and the model ready for it: defaults, names.
    int FindModel() {
        // The defaults are reset after detection, so they belong to the model found; 0 means none
        // was found.
        config_->deviceType = config_->hwi.DetectDeviceType();
        config_->ResetToDefaults();
        return config_->deviceType;
    }

    // Opens the keyboard and takes its lock, saying so when another program has it.
    tarn::DeviceResult OpenAndLock() {
        // If opening fails, that result is returned without trying to lock.
        if (tarn::DeviceResult opened = config_->hwi.Open(); !opened) return opened;
        return Lock();
    }

    tarn::DeviceResult Lock() {
        // Seconds are converted to milliseconds, truncated: 60 gives 60000 ms and 0.0004 gives 0
        // ms.
        const auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::duration<double>(options_.waitSeconds));
        // The waiting message is printed from the callback handed to LockKeyboard, so it appears
        // only when LockKeyboard calls it.
        return config_->LockKeyboard(lock_, patience, [this] {
            Tell("another program is using the keyboard; waiting up to " + WaitText() +
                 " for it to finish");
        });
    }
    // StatusCommand, ReadCommand and CountersCommand call this once their device exchange is done,
    // before printing or saving files.
    void Unlock() { lock_.Release(); }

    void Settle(std::chrono::milliseconds pause) const {
        // Only the real keyboard gets the pause; emulated runs go straight on.
        if (!Emulated()) std::this_thread::sleep_for(pause);
    }

  private:
    std::string WaitText() const {
        char text[32];
        // %g drops trailing zeros: 60 gives "60 s" and 2.5 gives "2.5 s"; snprintf stops at 31
        // characters.
        std::snprintf(text, sizeof text, "%g s", options_.waitSeconds);
        return text;
    }

    const Options& options_;
    std::unique_ptr<CKeyboardConfig> config_;
    tarn::KeyboardLock lock_;
};

// Runs one device step with its progress shown.
template <typename Step>
tarn::DeviceResult WithProgress(Progress& progress, const char* label, int total, int offset,
                                Step step) {
    // Begin and End bracket the step; End learns whether it succeeded, and the step gets the
    // progress window's handle.
    progress.Begin(label, total, offset);
    tarn::DeviceResult result = step(progress.Window());
    progress.End(result.ok());
    return result;
}

tarn::DeviceResult ReadKeysAndColours(Session& session, Progress& progress, const char* label) {
    CKeyboardConfig& config = session.Config();
    tarn::DeviceResult read =
        WithProgress(progress, label, tarn::kSlotCount, 1,
                     [&](tarn::WindowHandle w) { return config.ReadKeysFromDevice(w); });
    // Stops after the key read when it failed, or for models above 1, which have no colours to
    // read.
    if (!read || config.deviceType > 1) return read;
    // On a real keyboard, the 2-second pause comes between the key read and the colour read.
    session.Settle(kSettleAfterKeyRead);
    return WithProgress(progress, "Reading colours", 1, 0,
                        [&](tarn::WindowHandle) { return config.ReadLightsFromDevice(); });
}

// Writes the model's keys and, on model 1, its colours; with `verify` reads them back and
// reports every difference. The keyboard must be open and locked.
int WriteConfiguration(Session& session, const Options& options, const std::string& what) {
    CKeyboardConfig& config = session.Config();
    // Colours are written and checked only for deviceType 0 or 1.
    const bool colours = config.deviceType <= 1;
    Progress progress(stderr, StderrIsTerminal());
    // The snapshot is taken before anything is sent; Compare later checks the read-back against
    // it.
    const WrittenConfig written = Snapshot(config);

    if (auto sent = WithProgress(progress, "Writing keys", tarn::kSlotCount, 1,
                                 [&](tarn::WindowHandle w) { return config.WriteKeysToDevice(w); });
        !sent)
        return Failed("writing the keys", sent);
    // Keys go first; if they fail, the function returns and no colours are sent.
    if (colours) {
        if (auto sent =
                WithProgress(progress, "Writing colours", 1, 0,
                             [&](tarn::WindowHandle) { return config.WriteLightsToDevice(); });
            !sent)
            return Failed("writing the colours", sent);
    }
    const std::string model = ModelText(config.deviceType);
    if (!options.verify) {
        // Without --verify, only this sentence is printed, even with --json.
        Say("Wrote " + what + " to the " + model + (colours ? ": keys and colours." : ": keys."));
        return Code(Exit::Ok);
    }

    session.Settle(kSettleAfterWrite);
    // The library's table still holds what was just sent; a slot the keyboard does not send
    // back must read as empty, not as that.
    if (!config.hwi.prepare())
        return Failed("reading back", tarn::Failure(tarn::DeviceStatus::NotOpen));
    // The read-back overwrites the config's keys and colours, so Compare sees what the keyboard
    // now holds.
    if (auto read = ReadKeysAndColours(session, progress, "Reading keys back"); !read)
        return Failed("reading back", read);
    const std::vector<Difference> differences = Compare(written, config, colours);

    if (options.json) {
        Json list = Json::array();
        for (const Difference& d : differences) {
            Json entry = {
                {"kind", d.colour ? "colour" : "key"}, {"key", d.key}, {"name", KeyName(d.key)}};
            // Only key entries have a layer; colour entries apply to the whole key.
            if (!d.colour) entry["layer"] = d.layer;
            entry["wrote"] = d.wrote;
            entry["holds"] = d.holds;
            list.push_back(std::move(entry));
        }
        PrintJson({{"written", what},
                   {"model", model},
                   {"verified", differences.empty()},
                   {"differences", std::move(list)}});
    } else if (differences.empty()) {
        Say("Wrote " + what + " to the " + model +
            " and read it back: the keyboard holds every key" + (colours ? " and colour." : "."));
    } else {
        // The count picks its noun: 1 gives "1 entry" and 3 gives "3 entries".
        Say("Wrote " + what + " to the " + model + ", but the keyboard holds " +
            std::to_string(differences.size()) + (differences.size() == 1 ? " entry" : " entries") +
            " differently:");
        for (const Difference& d : differences) {
            Say("  " + KeyText(d.key) + (d.colour ? ", colour" : ", " + LayerText(d.layer)) + ":");
            Say("    wrote: " + d.wrote);
            Say("    holds: " + d.holds);
        }
    }
    // Any difference gives Exit::Differs, even though every write step succeeded.
    return Code(differences.empty() ? Exit::Ok : Exit::Differs);
}

// The model of the attached keyboard; reports when there is none.
int RequireModel(Session& session) {
    const int model = session.FindModel();
    // Failed prints the report here, but its exit code is dropped; callers return Exit::NoKeyboard
    // themselves when this gives 0.
    if (model == 0) Failed("finding the keyboard", tarn::Failure(tarn::DeviceStatus::NoKeyboard));
    return model;
}

int StatusCommand(Session& session, const Options& options) {
    // The lock is passed as a callback, so ProbeKeyboard decides whether and when to take it.
    const KeyboardStatus status =
        ProbeKeyboard(session.Config().hwi, [&] { return session.Lock(); });
    // Released straight after the probe, so the keyboard is no longer locked while the output is
    // printed.
    session.Unlock();
    if (options.json) {
        // Without a keyboard, the JSON holds only "found": false; the Failed call below then sets
        // the exit code.
        Json json = {{"found", status.modelType != 0}};
        if (status.modelType != 0) {
            json["model"] = ModelText(status.modelType);
            json["modelType"] = status.modelType;
            json["node"] = status.node;
            json["emulated"] = status.emulated;
            // Access is "ok" when opened, "denied" for PermissionDenied, and "failed" for any
            // other refusal.
            json["access"] = status.access ? "ok"
                             : status.access.status == tarn::DeviceStatus::PermissionDenied
                                 ? "denied"
                                 : "failed";
            if (!status.access) json["accessDetail"] = status.access.detail;
            // Firmware is null when the version could not be read; firmwareError is added only if
            // the keyboard opened but the version read failed.
            json["firmware"] = status.version ? Json(status.firmware) : Json(nullptr);
            if (status.access && !status.version)
                json["firmwareError"] = status.version.description();
        }
        PrintJson(json);
    } else if (status.modelType != 0) {
        Say("Keyboard:  " + ModelText(status.modelType));
        Say("Firmware:  " + (status.version ? status.firmware : std::string("(not read)")));
        Say("Device:    " + status.node + (status.emulated ? " (emulated)" : ""));
        std::string access = status.access ? "read and write"
                                           : std::string("refused: ") + status.access.description();
        if (!status.access && !status.access.detail.empty())
            access += " (" + status.access.detail + ")";
        Say("Access:    " + access);
    }
    // Exit checks in order: no keyboard, then no access, then no version; the first that applies
    // decides the code.
    if (status.modelType == 0)
        return Failed("finding the keyboard", tarn::Failure(tarn::DeviceStatus::NoKeyboard));
    if (!status.access) return Failed("opening the keyboard", status.access);
    if (!status.version) return Failed("reading the firmware version", status.version);
    return Code(Exit::Ok);
}

int WriteCommand(Session& session, const Options& options) {
    if (RequireModel(session) == 0) return Code(Exit::NoKeyboard);
    CKeyboardConfig& config = session.Config();
    // The profile is loaded after the model is known and before the keyboard is opened, so a
    // refused file never touches the keyboard.
    if (const ProfileLoadError error = config.LoadProfile(options.file);
        error != ProfileLoadError::None) {
        Tell(options.file + ": " + ProfileRefusal(error) + "; nothing was written to the " +
             ModelText(config.deviceType));
        return Code(Exit::RefusedFile);
    }
    if (auto opened = session.OpenAndLock(); !opened) return Failed("opening the keyboard", opened);
    return WriteConfiguration(session, options, options.file);
}

int ReadCommand(Session& session, const Options& options) {
    if (RequireModel(session) == 0) return Code(Exit::NoKeyboard);
    if (auto opened = session.OpenAndLock(); !opened) return Failed("opening the keyboard", opened);
    Progress progress(stderr, StderrIsTerminal());
    // A failed read leaves no file behind: half a configuration is no backup.
    if (auto read = ReadKeysAndColours(session, progress, "Reading keys"); !read)
        return Failed("reading the keyboard", read);
    // The lock is released before saving, so the keyboard is free while the file is written.
    session.Unlock();
    CKeyboardConfig& config = session.Config();
    if (!config.SaveProfile(options.file)) {
        Tell(options.file + ": the profile could not be saved; any file there is unchanged");
        return Code(Exit::RefusedFile);
    }
    Say("Read the " + ModelText(config.deviceType) + "'s keys" +
        (config.deviceType <= 1 ? " and colours" : "") + " into " + options.file + ".");
    return Code(Exit::Ok);
}

int DefaultCommand(Session& session, const Options& options) {
    CKeyboardConfig& config = session.Config();
    // A keyboard is needed when writing or when --model is 0; otherwise the --model value is used
    // and no keyboard is looked for.
    if (options.write || options.model == 0) {
        if (RequireModel(session) == 0) return Code(Exit::NoKeyboard);
    } else {
        config.deviceType = options.model;
    }
    config.ResetToDefaults();
    if (!options.write) {
        Say("Default key assignment of the " + ModelText(config.deviceType) + ":");
        // Lists keys 1..kKeyCount, each followed by one line for every layer.
        for (int key = 1; key <= kKeyCount; ++key) {
            Say(KeyText(key));
            for (int layer = 0; layer < kLayerCount; ++layer)
                Say("  " + LayerText(layer) + ": " + DescribeEntry(config, key, layer));
        }
        return Code(Exit::Ok);
    }
    if (auto opened = session.OpenAndLock(); !opened) return Failed("opening the keyboard", opened);
    return WriteConfiguration(session, options, "the default configuration");
}

int CountersCommand(Session& session, const Options& options) {
    if (RequireModel(session) == 0) return Code(Exit::NoKeyboard);
    if (auto opened = session.OpenAndLock(); !opened) return Failed("opening the keyboard", opened);
    CKeyboardConfig& config = session.Config();
    if (auto read = config.ReadCountersFromDevice(); !read)
        return Failed("reading the counters", read);
    session.Unlock();

    const auto keyJson = [&](int key) -> Json {
        // A key number below 1 becomes JSON null; this is how mostPressed and leastPressed show
        // that there is no such key.
        if (key < 1) return nullptr;
        return {{"key", key}, {"name", KeyName(key)}, {"presses", config.pressCount[key]}};
    };
    if (options.json) {
        Json counters = Json::array();
        for (int key = 1; key <= kKeyCount; ++key) counters.push_back(keyJson(key));
        PrintJson({{"model", ModelText(config.deviceType)},
                   {"counters", std::move(counters)},
                   {"mostPressed", keyJson(config.mostPressedKey)},
                   {"leastPressed", keyJson(config.leastPressedKey)}});
    } else {
        Say("Key presses on the " + ModelText(config.deviceType) + ":");
        for (int key = 1; key <= kKeyCount; ++key) {
            char line[64];
            // The key number is right-aligned in 2 columns, the name left-aligned in 10 and the
            // count right-aligned in 10; longer values widen the line, and snprintf cuts it at 63
            // characters.
            std::snprintf(line, sizeof line, "  %2d %-10s %10d", key, KeyName(key).c_str(),
                          config.pressCount[key]);
            Say(line);
        }
        const auto keyLine = [&](int key) {
            // A key number below 1 prints as "none" instead of a key and a count.
            return key < 1
                       ? std::string("none")
                       : KeyText(key) + ", " + std::to_string(config.pressCount[key]) + " presses";
        };
        Say("Most pressed:  " + keyLine(config.mostPressedKey));
        Say("Least pressed: " + keyLine(config.leastPressedKey));
    }

    if (!options.heatmap.empty()) {
        // Written beside the target and renamed over it, so a half-written picture never shows.
        const std::string temporary = options.heatmap + ".writing";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << HeatmapSvg(config.pressCount, ModelName(config.deviceType));
        out.close();
        // A failed stream or rename removes the temporary file. The counters are already printed
        // by then, yet the exit code is RefusedFile.
        if (!out || std::rename(temporary.c_str(), options.heatmap.c_str()) != 0) {
            std::remove(temporary.c_str());
            Tell(options.heatmap + ": the heat map could not be saved");
            return Code(Exit::RefusedFile);
        }
        // This note goes to standard error, so standard output holds only the counters.
        Tell("heat map saved to " + options.heatmap);
    }
    return Code(Exit::Ok);
}

// Says why a firmware file is refused; true when it is not.
bool FirmwareAccepted(const FirmwareFile& file, const std::string& path, int deviceType) {
    switch (file.error) {
        case FirmwareFileError::None:
            return true;
        case FirmwareFileError::Unreadable:
            Tell(path + ": the firmware file cannot be read");
            break;
        case FirmwareFileError::NotAFile:
            Tell(path + ": not a regular file");
            break;
        case FirmwareFileError::TooLarge:
            Tell(path + ": too large to be firmware (over " +
                 std::to_string(kMaxFirmwareBytes >> 20) + " MB)");
            break;
        case FirmwareFileError::OtherModel:
            // deviceType 0 with modelType 0 means a check without a keyboard whose file name
            // matched no model's prefix, so every prefix is listed.
            if (deviceType == 0 && file.modelType == 0) {
                Tell(path +
                     ": the name is not that of a firmware file: it starts with the model's "
                     "prefix, " +
                     std::string(FirmwarePrefix(1)) + ", " + std::string(FirmwarePrefix(2)) +
                     " or " + std::string(FirmwarePrefix(3)));
            } else {
                Tell(path + ": the firmware does not match; the " + ModelText(deviceType) +
                     " takes files named " + std::string(FirmwarePrefix(deviceType)) + "...");
            }
            break;
        case FirmwareFileError::Malformed:
            // Malformed gets no message here; the record message below reports it.
            break;
    }
    // The line number and detail of the failing record follow for a malformed file and for one
    // named for another model.
    if (!file.check && (file.error == FirmwareFileError::Malformed ||
                        file.error == FirmwareFileError::OtherModel)) {
        Tell(path + ":" + std::to_string(file.check.line) +
             ": not a valid firmware record: " + file.check.detail);
    }
    return false;
}

int FirmwareCommand(Session& session, const Options& options) {
    const int model = RequireModel(session);
    if (model == 0) return Code(Exit::NoKeyboard);
    // The file is checked against the detected model and refused before the keyboard is opened, so
    // a bad file sends nothing.
    const FirmwareFile file = ReadFirmwareFile(options.file, model);
    if (!FirmwareAccepted(file, options.file, model)) {
        Tell("nothing was sent to the keyboard");
        return Code(Exit::RefusedFile);
    }
    if (auto opened = session.OpenAndLock(); !opened) return Failed("opening the keyboard", opened);
    Progress progress(stderr, StderrIsTerminal());
    CKeyboardConfig& config = session.Config();
    const auto sent =
        WithProgress(progress, "Downloading firmware", 150, 0, [&](tarn::WindowHandle w) {
            return config.hwi.WriteFirmware(file.text.c_str(), static_cast<int>(file.text.size()),
                                            w);
        });
    if (!sent) return Failed("downloading the firmware", sent);
    Say("The firmware is downloaded (" + std::to_string(file.records) +
        " records). Keep the USB plug in until the three indicator lights flash together; the "
        "update is then complete: unplug the keyboard and plug it in again.");
    return Code(Exit::Ok);
}

int CheckFirmwareCommand(const Options& options) {
    // Model 0 means no keyboard: the file's own prefix decides which model it is for.
    const FirmwareFile file = ReadFirmwareFile(options.file, 0);
    if (!FirmwareAccepted(file, options.file, 0)) return Code(Exit::RefusedFile);
    Say(options.file + ": firmware for the " + ModelText(file.modelType) + ", " +
        std::to_string(file.records) + " well-formed records.");
    return Code(Exit::Ok);
}

}  // namespace

int Run(const Options& options) {
    // Handled before a Session exists, so no emulator is set up and no keyboard is looked for.
    if (options.command == "check-firmware") return CheckFirmwareCommand(options);
    // One Session serves the whole command; its constructor registers the emulator when --emulate
    // is given.
    Session session(options);
    if (options.command == "status") return StatusCommand(session, options);
    if (options.command == "write") return WriteCommand(session, options);
    if (options.command == "read") return ReadCommand(session, options);
    if (options.command == "default") return DefaultCommand(session, options);
    if (options.command == "counters") return CountersCommand(session, options);
    if (options.command == "firmware") return FirmwareCommand(session, options);
    // An unrecognised command gets Exit::Usage, after the Session and any emulator have already
    // been set up.
    Tell("unknown command " + options.command);
    return Code(Exit::Usage);
}

}  // namespace jq5m::cli
