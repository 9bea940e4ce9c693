/*
 * Emulates the keyboard's HID side: HostWrite takes each host report, and HandleCommand decodes
 * its command to update stored key records, the light area or firmware records, while request
 * commands queue answer payloads that HostRead hands back one per read. One mutex_ guards all
 * state, and listener callbacks run under a separate listenerMutex_ outside it. Test switches
 * count down per report to fail, time out or unplug, and Pace spaces reports by the configured
 * latency. Completed key and light writes are saved to the state file when one is set.
 */
#include "tarn/KeyboardEmulator.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <thread>

#include "WireFormat.h"
#include "emulator/FactoryState.h"
#include "emulator/ReportPacing.h"

namespace tarn::emulator {

namespace {

// Indexed by model type minus one, which ClampModel keeps in 1..3.
constexpr const char* kModelNames[] = {"JQ5M(NOVA)Ble", "JQ5M(S)Ble", "JQ5M(S)"};

DeviceResult Unplugged() {
    return Failure(DeviceStatus::Disconnected, "the keyboard is unplugged");
}

// Copies kPayloadSize bytes starting where PayloadOf points in the report.
Payload PayloadCopy(const Report& report) {
    Payload payload{};
    std::copy_n(PayloadOf(report), kPayloadSize, payload.begin());
    return payload;
}

}  // namespace

// Counter answers are split into uneven chunks by default; SetCounterChunkSizes replaces the
// pattern.
KeyboardEmulator::KeyboardEmulator(int modelType)
    : modelType_(ClampModel(modelType)),
      counters_(FactoryCounters()),
      counterChunkSizes_{kTableChunkMax, 13, 58, 29, kTableChunkMax, 47, kTableChunkMax, 6} {}

std::string KeyboardEmulator::InterfacePath() const {
    std::string path = std::string("hid#vid_0483&pid_") + std::string(kProductIds[modelType_ - 1]) +
                       "&mi_01#emulator/" + kModelNames[modelType_ - 1];
    std::lock_guard lock(mutex_);
    // The path names the keyboard's lock. Programs that share a state file share the keyboard;
    // without one it lives in this process alone, and no other program may wait for it.
    if (!stateFile_.empty()) return path + ":" + stateFile_;
    // Made on first use from two random_device draws in hex, and shared by every keyboard in the
    // process that has no state file.
    static const std::string kThisProcess = [] {
        std::random_device random;
        std::ostringstream token;
        token << std::hex << random() << random();
        return token.str();
    }();
    return path + "/private-" + kThisProcess;
}

std::string KeyboardEmulator::VersionText() const {
    static constexpr const char* kFirmware[] = {"V2.16 2026-03-18", "V1.42 2026-02-05",
                                                "V1.38 2025-11-27"};
    return std::string(kModelNames[modelType_ - 1]) + " " + kFirmware[modelType_ - 1];
}

std::vector<Payload> KeyboardEmulator::StoredRecord(int slot) const {
    std::lock_guard lock(mutex_);
    const auto it = records_.find(slot);
    // An unknown slot gives an empty list rather than an error.
    return it == records_.end() ? std::vector<Payload>{} : it->second;
}

std::array<std::uint8_t, kLightAreaSize> KeyboardEmulator::LightArea() const {
    std::lock_guard lock(mutex_);
    return light_;
}

void KeyboardEmulator::SetLightArea(const std::array<std::uint8_t, kLightAreaSize>& light) {
    std::lock_guard lock(mutex_);
    light_ = light;
    ApplyStuckLights();
}

std::array<std::uint32_t, kKeyCount> KeyboardEmulator::PressCounters() const {
    std::lock_guard lock(mutex_);
    return counters_;
}

void KeyboardEmulator::SetPressCounters(const std::array<std::uint32_t, kKeyCount>& counters) {
    std::lock_guard lock(mutex_);
    counters_ = counters;
}

void KeyboardEmulator::SetCounterChunkSizes(std::vector<int> sizes) {
    std::lock_guard lock(mutex_);
    // Sizes outside 1..kTableChunkMax are dropped, and an empty list falls back to one full chunk,
    // so QueueCounters never takes a modulo by zero or makes a chunk that moves nothing.
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(),
                               [](int n) { return n < 1 || n > kTableChunkMax; }),
                sizes.end());
    counterChunkSizes_ = sizes.empty() ? std::vector<int>{kTableChunkMax} : std::move(sizes);
}

std::vector<std::vector<std::uint8_t>> KeyboardEmulator::FirmwareRecords() const {
    std::lock_guard lock(mutex_);
    return firmwareRecords_;
}

bool KeyboardEmulator::FirmwareComplete() const {
    std::lock_guard lock(mutex_);
    return firmwareComplete_;
}

int KeyboardEmulator::CompletedKeyWrites() const {
    std::lock_guard lock(mutex_);
    return completedKeyWrites_;
}

void KeyboardEmulator::SetLatency(std::chrono::microseconds perReport) {
    std::lock_guard lock(mutex_);
    latency_ = perReport;
}

void KeyboardEmulator::FailWritesAfter(long n) {
    std::lock_guard lock(mutex_);
    // A negative n never fails; otherwise n writes succeed and every later write fails until
    // changed. FailWritesAfter(2): two writes pass, the third fails.
    writesUntilFailure_ = n;
}

void KeyboardEmulator::FailReadsAfter(long n) {
    std::lock_guard lock(mutex_);
    readsUntilFailure_ = n;
}

void KeyboardEmulator::TimeOutReadsAfter(long n, std::chrono::milliseconds wait) {
    std::lock_guard lock(mutex_);
    // Negative means reads answer normally, positive lets that many answer first, and zero makes
    // every read wait; wait caps how long.
    readsUntilTimeout_ = n;
    timeoutWait_ = wait;
}

void KeyboardEmulator::ScriptAnswer(std::uint8_t command, AnswerScript next) {
    std::lock_guard lock(mutex_);
    scripts_[command] = std::move(next);
}

void KeyboardEmulator::ScriptAnswer(std::uint8_t command, std::vector<Payload> payloads) {
    // The script is asked for payload i = 0, 1, ...; past the list it returns false, which ends
    // the script in HostRead.
    ScriptAnswer(command, [payloads = std::move(payloads)](std::size_t i, Payload& out) {
        if (i >= payloads.size()) return false;
        out = payloads[i];
        return true;
    });
}

void KeyboardEmulator::ClearScripts() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
    activeScript_ = nullptr;
}

void KeyboardEmulator::ForgetSlot(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    std::lock_guard lock(mutex_);
    // A forgotten slot is dropped now and again after every completed key write and every loaded
    // state.
    forgottenSlots_.insert(slot);
    records_.erase(slot);
}

void KeyboardEmulator::StickLight(int index, std::uint8_t value) {
    if (index < 0 || index >= kLightAreaSize) return;
    std::lock_guard lock(mutex_);
    // A stuck byte is reapplied after every change to the light area, so writes to it never show.
    stuckLights_[index] = value;
    ApplyStuckLights();
}

void KeyboardEmulator::DenyAccess(bool denied) {
    std::lock_guard lock(mutex_);
    accessDenied_ = denied;
}

bool KeyboardEmulator::AccessDenied() const {
    std::lock_guard lock(mutex_);
    return accessDenied_;
}

void KeyboardEmulator::ApplyStuckLights() {
    for (const auto& [index, value] : stuckLights_) light_[index] = value;
}

void KeyboardEmulator::Unplug() {
    {
        std::lock_guard lock(mutex_);
        plugged_ = false;
        // Queued answers and a running script are dropped, so after Plug the keyboard has nothing
        // pending.
        answers_.clear();
        activeScript_ = nullptr;
    }
    // Called under its own lock, so whoever replaces the listener waits until a call that has
    // begun is over; the state lock is not held, so the listener may ask the keyboard things.
    std::lock_guard lock(listenerMutex_);
    if (unplugListener_) unplugListener_();
}

void KeyboardEmulator::UnplugAfter(long n) {
    std::lock_guard lock(mutex_);
    reportsUntilUnplug_ = n;
}

bool KeyboardEmulator::UnplugDue() {
    {
        std::lock_guard lock(mutex_);
        // Negative disables the countdown. The post-decrement lets n reports through: with n = 1
        // the first passes, the second unplugs and leaves the counter at -1, so it fires once.
        if (reportsUntilUnplug_ < 0 || reportsUntilUnplug_-- > 0) return false;
    }
    // Called outside the block because Unplug takes mutex_ itself.
    Unplug();
    return true;
}

void KeyboardEmulator::Plug() {
    std::lock_guard lock(mutex_);
    plugged_ = true;
}

bool KeyboardEmulator::IsPlugged() const {
    std::lock_guard lock(mutex_);
    return plugged_;
}

void KeyboardEmulator::OnUnplug(std::function<void()> listener) {
    std::lock_guard lock(listenerMutex_);
    unplugListener_ = std::move(listener);
}

void KeyboardEmulator::OnStateFileProblem(std::function<void(const StateFileReport&)> listener) {
    std::lock_guard lock(listenerMutex_);
    stateListener_ = std::move(listener);
}

void KeyboardEmulator::ReportStateProblem() {
    std::optional<StateFileReport> problem;
    {
        std::lock_guard lock(mutex_);
        // Swapping leaves the stored problem empty, so each problem is delivered at most once.
        problem.swap(unreportedStateProblem_);
    }
    if (!problem) return;
    // As with unplugging: the listener's own lock, not the state lock.
    std::lock_guard lock(listenerMutex_);
    if (stateListener_) stateListener_(*problem);
}

std::vector<LoggedReport> KeyboardEmulator::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<Report> KeyboardEmulator::HostReports() const {
    std::lock_guard lock(mutex_);
    std::vector<Report> reports;
    for (const auto& entry : log_) {
        // Only host-to-keyboard entries, without their direction flag.
        if (entry.fromHost) reports.push_back(entry.bytes);
    }
    return reports;
}

void KeyboardEmulator::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void KeyboardEmulator::SetLogging(bool enabled) {
    std::lock_guard lock(mutex_);
    logging_ = enabled;
}

void KeyboardEmulator::Pace() {
    PacingClock::time_point due;
    {
        std::lock_guard lock(mutex_);
        // Without a latency nothing waits, and the clock is not even read.
        if (latency_.count() <= 0) {
            reportDue_.reset();
            return;
        }
        // Computed under the lock and slept outside it, so other calls are not held during the
        // wait.
        due = NextReportDue(reportDue_, PacingClock::now(), latency_);
    }
    std::this_thread::sleep_until(due);
}

DeviceResult KeyboardEmulator::HostWrite(const std::uint8_t* bytes, std::size_t length) {
    Pace();
    // The unplug countdown is checked before the plugged state, so the report that triggers it is
    // itself refused.
    if (UnplugDue()) return Unplugged();
    {
        std::lock_guard lock(mutex_);
        if (!plugged_) return Unplugged();
        if (!bytes || length == 0) return Failure(DeviceStatus::BadArgument, "empty report");
        // Once writesUntilFailure_ reaches zero it stays there, so every later write fails.
        if (writesUntilFailure_ == 0)
            return Failure(DeviceStatus::IoError, "write failed (emulator switch)");
        if (writesUntilFailure_ > 0) --writesUntilFailure_;

        Report report{};
        // A shorter report is zero-padded, and a longer one is cut to Report's size.
        std::copy_n(bytes, std::min(length, report.size()), report.begin());
        if (logging_) log_.push_back({true, report});
        // HandleCommand, and any save it triggers, runs under mutex_.
        HandleCommand(report);
    }
    // A write the keyboard took is still a success when its state file could not keep it.
    ReportStateProblem();
    return {};
}

DeviceResult KeyboardEmulator::HostRead(Report& report, int timeoutMs) {
    Pace();
    if (UnplugDue()) return Unplugged();
    std::chrono::milliseconds wait{0};
    {
        std::lock_guard lock(mutex_);
        if (!plugged_) return Unplugged();
        // Read failure is checked first, then the time-out countdown.
        if (readsUntilFailure_ == 0)
            return Failure(DeviceStatus::IoError, "read failed (emulator switch)");
        if (readsUntilFailure_ > 0) --readsUntilFailure_;
        // Nonzero means this read is answered; a positive count decrements each time until reads
        // start timing out.
        if (readsUntilTimeout_ != 0) {
            if (readsUntilTimeout_ > 0) --readsUntilTimeout_;
            Payload payload{};
            bool have = false;
            if (activeScript_) {
                // A script takes precedence over queued answers; once it returns false it is
                // dropped and this read times out.
                have = activeScript_(activeScriptIndex_++, payload);
                if (!have) activeScript_ = nullptr;
            } else if (!answers_.empty()) {
                payload = answers_.front();
                answers_.pop_front();
                have = true;
            }
            // With nothing to say, a keyboard lets the read run into its time-out; a software
            // keyboard knows nothing more is coming and times the read out at once.
            if (!have) return Failure(DeviceStatus::TimedOut, "the keyboard has nothing to send");
            report[0] = 0;
            std::copy(payload.begin(), payload.end(), PayloadOf(report));
            if (logging_) log_.push_back({false, report});
            return {};
        }
        // The caller's time-out, floored at 0, is capped by timeoutWait_: with timeoutWait_ at 500
        // ms and timeoutMs at 100, the read sleeps 100 ms.
        wait = std::min(timeoutWait_, std::chrono::milliseconds(std::max(timeoutMs, 0)));
    }
    std::this_thread::sleep_for(wait);
    return Failure(DeviceStatus::TimedOut,
                   "no report within " + std::to_string(wait.count()) + " ms");
}

void KeyboardEmulator::HandleCommand(const Report& report) {
    const std::uint8_t command = PayloadOf(report)[kCommandAt];
    // A new request drops whatever the previous one left unread.
    const bool isRequest = command == kCmdKeyReadRequest || command == kCmdLightReadRequest ||
                           command == kCmdCounterRequest || command == kCmdVersion;
    if (isRequest) {
        answers_.clear();
        activeScript_ = nullptr;
        // A scripted command answers only from its script, and the built-in answer in the switch
        // below is skipped.
        if (const auto it = scripts_.find(command); it != scripts_.end()) {
            activeScript_ = it->second;
            activeScriptIndex_ = 0;
            return;
        }
    }

    switch (command) {
        case kCmdKeyWriteBegin:
            // Starts collecting a new set of key records; the stored records stay until
            // kCmdKeyEnd.
            receivingKeys_ = true;
            pendingRecords_.clear();
            continuationSlot_ = -1;
            continuationLeft_ = 0;
            break;
        case kCmdKeyRecord:
            // Records outside a begin/end pair are ignored.
            if (receivingKeys_) ReceiveKeyRecord(PayloadCopy(report));
            break;
        case kCmdKeyEnd:
            if (receivingKeys_) {
                // The whole set replaces the stored records, so slots not sent in this write are
                // lost.
                records_ = std::move(pendingRecords_);
                pendingRecords_.clear();
                for (const int slot : forgottenSlots_) records_.erase(slot);
                receivingKeys_ = false;
                ++completedKeyWrites_;
                SaveIfPersistent();
            }
            break;
        case kCmdKeyReadRequest: QueueKeyRecords(); break;
        case kCmdLightWriteBegin:
            receivingLight_ = true;
            // Starts from the current light bytes, so a write that sends fewer than kLightAreaSize
            // bytes keeps the rest.
            pendingLight_ = light_;
            pendingLightOffset_ = 0;
            break;
        case kCmdLightChunk:
            if (receivingLight_) {
                const std::uint8_t* chunk = PayloadOf(report);
                // The count is capped at kTableChunkMax, chunks are placed one after another, and
                // writing stops at the end of the area.
                const int n = std::min<int>(chunk[table_chunk::kCount], kTableChunkMax);
                for (int i = 0; i < n && pendingLightOffset_ < kLightAreaSize; ++i) {
                    pendingLight_[pendingLightOffset_++] = chunk[table_chunk::kData + i];
                }
            }
            break;
        case kCmdLightEnd:
            if (receivingLight_) {
                light_ = pendingLight_;
                ApplyStuckLights();
                receivingLight_ = false;
                SaveIfPersistent();
            }
            break;
        case kCmdLightReadRequest: QueueLightArea(); break;
        case kCmdCounterRequest: QueueCounters(); break;
        case kCmdVersion: QueueVersion(); break;
        case kCmdFirmwareRecord: ReceiveFirmwareLine(report); break;
        default: break;  // a keyboard ignores what it does not understand
    }
}

void KeyboardEmulator::ReceiveKeyRecord(const Payload& chunk) {
    const int slot = SlotIndex(chunk[key_record::kLayer], chunk[key_record::kKey]);
    // Chunks for slots SlotIndex rejects are dropped.
    if (slot < 0) return;
    // A macro's later chunks arrive with the same slot, so they append instead of starting the
    // record over.
    if (slot == continuationSlot_ && continuationLeft_ > 0) {
        pendingRecords_[slot].push_back(chunk);
        --continuationLeft_;
        return;
    }
    pendingRecords_[slot] = {chunk};
    const int type = chunk[key_record::kType];
    const int payloadLength = ReadU16(&chunk[key_record::kMacroLength]);
    continuationSlot_ = slot;
    // The continuations expected are the chunks the macro needs minus the first: a length of 2 ×
    // kMacroChunkPayload + 1 rounds up to 3 chunks, so 2 follow.
    continuationLeft_ = key_record::IsMacroType(type)
                            ? (payloadLength + kMacroChunkPayload - 1) / kMacroChunkPayload - 1
                            : 0;
}

void KeyboardEmulator::QueueKeyRecords() {
    // Chunks go out in slot order, as the map keeps them, and in the order received within a slot.
    for (const auto& [slot, chunks] : records_) {
        for (const auto& chunk : chunks) answers_.push_back(chunk);
    }
    Payload end;
    end.fill(kCmdKeyEnd);
    answers_.push_back(end);
}

void KeyboardEmulator::QueueLightArea() {
    for (int pos = 0; pos < kLightAreaSize;) {
        // Full chunks until the last, which holds what is left.
        const int n = std::min(kLightAreaSize - pos, kTableChunkMax);
        Payload chunk{};
        chunk[table_chunk::kMarker] = kCmdLightChunk;
        chunk[table_chunk::kCount] = static_cast<std::uint8_t>(n);
        std::copy_n(light_.begin() + pos, n, chunk.begin() + table_chunk::kData);
        answers_.push_back(chunk);
        pos += n;
    }
    Payload end;
    end.fill(kCmdLightEnd);
    end[0] = 0;
    answers_.push_back(end);
}

void KeyboardEmulator::QueueCounters() {
    std::array<std::uint8_t, kCounterBytes> bytes{};
    for (std::size_t k = 0; k < counters_.size(); ++k) {
        // Each counter is four bytes, lowest first: 0x01020304 gives 04 03 02 01.
        for (std::size_t b = 0; b < 4; ++b)
            bytes[4 * k + b] = static_cast<std::uint8_t>(counters_[k] >> (8 * b));
    }
    std::size_t pos = 0;
    for (std::size_t turn = 0; pos < bytes.size(); ++turn) {
        // Chunk sizes cycle through counterChunkSizes_; with the default pattern the first chunk
        // is kTableChunkMax, the second 13, then 58, and so on.
        const std::size_t n =
            std::min<std::size_t>(bytes.size() - pos, counterChunkSizes_[turn % counterChunkSizes_.size()]);
        Payload chunk{};
        chunk[table_chunk::kMarker] = kCmdCounterRequest;
        chunk[table_chunk::kCount] = static_cast<std::uint8_t>(n);
        std::copy_n(bytes.begin() + pos, n, chunk.begin() + table_chunk::kData);
        answers_.push_back(chunk);
        pos += n;
    }
    Payload end{};
    end[table_chunk::kMarker] = kCmdLightEnd;
    answers_.push_back(end);
}

void KeyboardEmulator::QueueVersion() {
    Payload answer{};
    answer[kCommandAt] = kCmdVersion;
    const std::string text = VersionText();
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kVersionLength),
                answer.begin() + kVersionTextAt);
    answers_.push_back(answer);
}

void KeyboardEmulator::ReceiveFirmwareLine(const Report& report) {
    const std::uint8_t* record = PayloadOf(report) + kFirmwareRecordAt;
    const int total = record[hex_record::kCount] + hex_record::kOverhead;
    // A count that makes the record exceed kMaxFirmwareRecordBytes is dropped before anything is
    // summed or reset.
    if (total > static_cast<int>(kMaxFirmwareRecordBytes)) return;
    // A record arriving after a complete image starts a new image.
    if (firmwareComplete_) {
        firmwareRecords_.clear();
        firmwareComplete_ = false;
    }
    unsigned sum = 0;
    // All record bytes, checksum included, must sum to zero modulo 256.
    for (int i = 0; i < total; ++i) sum += record[i];
    if ((sum & 0xFF) != 0) return;  // a damaged record is not taken
    firmwareRecords_.emplace_back(record, record + total);
    // The end-of-file record marks the image complete, and records before it are kept in arrival
    // order.
    if (record[hex_record::kType] == hex_record::kEndOfFile) firmwareComplete_ = true;
}

}  // namespace tarn::emulator
