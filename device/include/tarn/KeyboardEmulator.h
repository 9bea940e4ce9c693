#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tarn/DeviceResult.h"
#include "tarn/Export.h"
#include "tarn/FacadeArrays.h"
#include "tarn/Report.h"

namespace tarn::emulator {

using Report = tarn::Report;
using Payload = tarn::Payload;

struct LoggedReport {
    bool fromHost;  // true: host -> keyboard; false: keyboard -> host
    Report bytes;
};

// Trouble with the file an emulated keyboard keeps its state in.
struct StateFileReport {
    enum class Status {
        Ok,
        Damaged,     // it holds no valid state; moved to `keptAs`, or left in place when that failed
        Unreadable,  // it could not be read; left as it is
        NotSaved,    // the state could not be written to it
    };
    Status status = Status::Ok;
    std::string path;
    std::string keptAs;  // where a damaged file's contents now are; empty when left in place
    std::string reason;  // the system's or the checker's words

    bool ok() const { return status == Status::Ok; }
    explicit operator bool() const { return ok(); }
};

// A software JQ5M keyboard: it speaks the keyboard side of the report protocol and keeps the
// state a real keyboard keeps (key records, light area, press counters). Test switches make
// it slow, broken, unplugged or hostile, and it logs every report in both directions.
class KeyboardEmulator {
public:
    TARN_EXPORT explicit KeyboardEmulator(int modelType = 1);

    int ModelType() const { return modelType_; }
    // "hid#vid_0483&pid_5029&mi_01#emulator/JQ5M(NOVA)Ble:STATEFILE" for model 1 with a state
    // file; without one, ".../private-TOKEN" with a token of this process.
    TARN_EXPORT std::string InterfacePath() const;
    TARN_EXPORT std::string VersionText() const;

    // Keeps the state in `path`: loads it now when the file exists and holds a valid state,
    // and saves it after every completed key or light write. A file that cannot serve is never
    // overwritten: a damaged one is moved aside to `<path>.damaged` (or .damaged.2, ...) and
    // the keyboard starts fresh and saves to `path`; one that cannot be read, or a damaged one
    // that cannot be moved, stays as it is and the state lives only as long as the keyboard.
    // Ok when the file was loaded or does not exist yet; otherwise what happened.
    // Besides the keyboard's memory the file may switch on a latency and the defects below,
    // one line each: "latency-us N", "forget-slot SLOT", "stuck-light INDEX VALUE",
    // "deny-access" and "fail-writes-after N" (FailWritesAfter from every start). Switches it
    // does not name stay as they are; saving writes back those that are on.
    TARN_EXPORT StateFileReport UseStateFile(const std::string& path);
    // Called, from the thread whose write completed, the first time the state cannot be saved;
    // later failures of the same keyboard are not reported again.
    TARN_EXPORT void OnStateFileProblem(std::function<void(const StateFileReport&)> listener);
    TARN_EXPORT bool SaveState(const std::string& path) const;
    TARN_EXPORT bool LoadState(const std::string& path);

    // The chunks the keyboard holds for a slot (0..251), as received; empty when it holds none.
    TARN_EXPORT std::vector<Payload> StoredRecord(int slot) const;
    TARN_EXPORT std::array<std::uint8_t, kLightAreaSize> LightArea() const;
    TARN_EXPORT void SetLightArea(const std::array<std::uint8_t, kLightAreaSize>& light);
    TARN_EXPORT std::array<std::uint32_t, kKeyCount> PressCounters() const;
    TARN_EXPORT void SetPressCounters(const std::array<std::uint32_t, kKeyCount>& counters);
    // Sizes of the counter answer's chunks, used in turn (each 1..61).
    TARN_EXPORT void SetCounterChunkSizes(std::vector<int> sizes);
    // Firmware records received since the last download completed or began.
    TARN_EXPORT std::vector<std::vector<std::uint8_t>> FirmwareRecords() const;
    TARN_EXPORT bool FirmwareComplete() const;
    // How many key and light writes completed since construction.
    TARN_EXPORT int CompletedKeyWrites() const;

    // Test switches.
    // Reports in either direction keep to a pace of one every `perReport` on average: each is
    // due a period after the one before it was due, so the host's own time between reports is
    // part of the period rather than added to it. Zero: no waiting.
    TARN_EXPORT void SetLatency(std::chrono::microseconds perReport);
    // The n-th and every later host write (0-based, counting from now) fails; -1 never.
    TARN_EXPORT void FailWritesAfter(long n);
    // The n-th and every later read fails; -1 never.
    TARN_EXPORT void FailReadsAfter(long n);
    // The n-th and every later read times out after waiting `wait`; -1 never.
    TARN_EXPORT void TimeOutReadsAfter(long n, std::chrono::milliseconds wait);
    // Scripted answer: when the host sends `command` (byte 2 of its report), the keyboard answers
    // with the payloads `next` produces (index 0, 1, ...) until it returns false, instead of
    // its own answer. The script may run for as long as the host keeps reading.
    using AnswerScript = std::function<bool(std::size_t index, Payload& payload)>;
    TARN_EXPORT void ScriptAnswer(std::uint8_t command, AnswerScript next);
    TARN_EXPORT void ScriptAnswer(std::uint8_t command, std::vector<Payload> payloads);
    TARN_EXPORT void ClearScripts();
    // Defects the keyboard keeps for good (the state file holds them too): a key slot (0..251)
    // whose definitions are taken but not kept, so it reads back empty, and a light area byte
    // (0..251) that holds `value` whatever is written to it.
    TARN_EXPORT void ForgetSlot(int slot);
    TARN_EXPORT void StickLight(int index, std::uint8_t value);
    // The system refuses this user the keyboard: it is found, but opening it fails as
    // PermissionDenied (a hidraw node without the udev rule's access).
    TARN_EXPORT void DenyAccess(bool denied);
    TARN_EXPORT bool AccessDenied() const;
    // The n-th report from now (0-based, counting writes and reads alike) finds the keyboard
    // unplugged, as if the cable came out just before it; -1 never.
    TARN_EXPORT void UnplugAfter(long n);
    // Unplugged: the keyboard is not enumerated and every read and write on it fails.
    TARN_EXPORT void Unplug();
    TARN_EXPORT void Plug();
    TARN_EXPORT bool IsPlugged() const;
    // Called (from whatever thread unplugs) when Unplug is called. Replacing the listener waits
    // for a call already under way.
    TARN_EXPORT void OnUnplug(std::function<void()> listener);

    TARN_EXPORT std::vector<LoggedReport> Log() const;
    TARN_EXPORT std::vector<Report> HostReports() const;  // only host -> keyboard
    TARN_EXPORT void ClearLog();
    TARN_EXPORT void SetLogging(bool enabled);

private:
    // The HID side, reached only through the emulated transport.
    friend class EmulatedConnection;
    DeviceResult HostWrite(const std::uint8_t* report, std::size_t length);
    DeviceResult HostRead(Report& report, int timeoutMs);

    void HandleCommand(const Report& report);  // mutex held
    void ReceiveKeyRecord(const Payload& chunk);
    void QueueKeyRecords();
    void QueueLightArea();
    void QueueCounters();
    void QueueVersion();
    void ApplyStuckLights();  // mutex held
    void ReceiveFirmwareLine(const Report& report);
    // The state as the state file holds it; the caller holds the lock.
    std::string StateText() const;
    // Takes the state from a state file's text; empty when it did, else what is wrong with it
    // (and nothing changes).
    std::string ReadState(std::istream& in);
    // Saves to the state file, if any; the first failure is kept for the listener.
    void SaveIfPersistent();
    // Hands a kept save failure to the listener; called without the state lock.
    void ReportStateProblem();
    // Waits until the next report is due.
    void Pace();
    // Counts a report towards UnplugAfter; true when it is the one that finds the cable out.
    bool UnplugDue();

    mutable std::mutex mutex_;
    int modelType_;

    // What the keyboard holds.
    std::map<int, std::vector<Payload>> records_;
    std::array<std::uint8_t, kLightAreaSize> light_{};
    std::array<std::uint32_t, kKeyCount> counters_{};
    std::string stateFile_;
    bool saveFailureReported_ = false;
    std::optional<StateFileReport> unreportedStateProblem_;

    // Incoming transfers.
    bool receivingKeys_ = false;
    std::map<int, std::vector<Payload>> pendingRecords_;
    int continuationSlot_ = -1;
    int continuationLeft_ = 0;
    bool receivingLight_ = false;
    std::array<std::uint8_t, kLightAreaSize> pendingLight_{};
    int pendingLightOffset_ = 0;
    std::vector<std::vector<std::uint8_t>> firmwareRecords_;
    bool firmwareComplete_ = false;
    int completedKeyWrites_ = 0;

    // Outgoing answers.
    std::deque<Payload> answers_;
    AnswerScript activeScript_;
    std::size_t activeScriptIndex_ = 0;
    std::map<std::uint8_t, AnswerScript> scripts_;
    std::vector<int> counterChunkSizes_;

    // Switches.
    std::chrono::microseconds latency_{0};
    std::optional<std::chrono::steady_clock::time_point> reportDue_;
    long writesUntilFailure_ = -1;
    long readsUntilFailure_ = -1;
    long readsUntilTimeout_ = -1;
    std::chrono::milliseconds timeoutWait_{0};
    long reportsUntilUnplug_ = -1;
    bool plugged_ = true;
    bool accessDenied_ = false;
    long failWritesAfterStart_ = -1;
    std::set<int> forgottenSlots_;
    std::map<int, std::uint8_t> stuckLights_;
    std::mutex listenerMutex_;
    std::function<void()> unplugListener_;
    std::function<void(const StateFileReport&)> stateListener_;

    bool logging_ = true;
    std::vector<LoggedReport> log_;
};

// A bus of emulated HID interfaces that replaces real device access for the whole library.
class EmulatedBus {
public:
    // Adds an interface at the end of the enumeration order. Without a keyboard it is a decoy:
    // it enumerates under `path` but every read and write on it fails.
    TARN_EXPORT void AddInterface(const std::string& path,
                                  std::shared_ptr<KeyboardEmulator> keyboard = nullptr);
    // Adds a keyboard under its own interface path.
    TARN_EXPORT void AddKeyboard(std::shared_ptr<KeyboardEmulator> keyboard);

    // Opening the interface at `path` fails with `refusal` from now on, as the system refuses a
    // node this user may not open (PermissionDenied) or one it cannot hand out (IoError); an ok
    // result lets it open again.
    TARN_EXPORT void SetOpenResult(const std::string& path, DeviceResult refusal);

    TARN_EXPORT std::vector<std::string> Paths() const;
    TARN_EXPORT std::shared_ptr<KeyboardEmulator> KeyboardAt(const std::string& path) const;
    // The result set for the interface at `path`; ok unless one was set.
    TARN_EXPORT DeviceResult OpenResultAt(const std::string& path) const;

private:
    struct Interface {
        std::string path;
        std::shared_ptr<KeyboardEmulator> keyboard;
        DeviceResult openResult;
    };
    mutable std::mutex mutex_;
    std::vector<Interface> interfaces_;
};

// Replaces device access with a new, empty emulated bus and returns it.
TARN_EXPORT std::shared_ptr<EmulatedBus> UseEmulatedBus();
// Replaces device access with a bus holding one emulated keyboard of `modelType` (1..3), whose
// state lives in `stateFile` when one is given (a program that must hear about trouble with the
// file calls UseStateFile itself).
TARN_EXPORT std::shared_ptr<KeyboardEmulator> UseEmulatedKeyboard(int modelType,
                                                                 const std::string& stateFile = {});
// Returns to real keyboards.
TARN_EXPORT void UseRealKeyboards();

// Where `--emulate` keeps a model's state when no file is named:
// $XDG_STATE_HOME/jq5m/emulated-keyboard-<model>.state (default ~/.local/state).
TARN_EXPORT std::string DefaultEmulatorStateFile(int modelType);

}  // namespace tarn::emulator
