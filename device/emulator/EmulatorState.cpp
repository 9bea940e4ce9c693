// The emulated keyboard's memory across runs: its state as a text file, saved after every
// completed write and loaded when the emulator starts.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HexDigits.h"
#include "emulator/FactoryState.h"
#include "tarn/KeyboardEmulator.h"

namespace tarn::emulator {

namespace {

// ReadState rejects any file whose first line is not exactly this text.
constexpr const char* kStateMagic = "JQ5M-emulated-keyboard-state 1";

// Lowercase, two digits per byte with the high nibble first: the byte 0x3c becomes "3c".
std::string ToHex(const std::uint8_t* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

bool FromHex(const std::string& text, std::uint8_t* bytes, std::size_t n) {
    // The text must hold exactly two digits per byte, so a short or overlong field counts as
    // damaged.
    if (text.size() != 2 * n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const int hi = HexDigitValue(text[2 * i]);
        const int lo = HexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}

std::string SystemWords(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Writes beside the target and renames, so an interrupted save never leaves half a state.
// Empty when saved, else why not.
std::string WriteStateFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    const auto file = std::filesystem::path(path);
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        // Parent folders are made first, and a failure there is reported with the folder's name.
        if (ec) return file.parent_path().string() + ": " + ec.message();
    }
    const std::string temporary = path + ".tmp";
    {
        // errno is cleared so the message belongs to this open, with EIO when the stream sets
        // nothing.
        errno = 0;
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        if (!stream) return temporary + ": " + SystemWords(errno ? errno : EIO);
        stream << text;
        if (!stream.flush()) {
            const int error = errno ? errno : EIO;
            stream.close();
            // The partial temporary is removed so no half-written copy lingers beside the target.
            std::filesystem::remove(temporary, ec);
            return temporary + ": " + SystemWords(error);
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The reason is built first because removing the temporary reuses ec.
        const std::string reason = path + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return reason;
    }
    return {};
}

// The first of <path>.damaged, <path>.damaged.2, ... that is free, so no earlier damaged copy
// is ever replaced.
std::string FreeDamagedName(const std::string& path) {
    std::error_code ec;
    std::string name = path + ".damaged";
    // A name whose existence cannot be checked counts as taken. With .damaged and .damaged.2
    // present, the loop returns .damaged.3.
    for (int n = 2; std::filesystem::exists(name, ec) || ec; ++n)
        name = path + ".damaged." + std::to_string(n);
    return name;
}

}  // namespace

StateFileReport KeyboardEmulator::UseStateFile(const std::string& path) {
    StateFileReport report;
    report.path = path;
    std::error_code ec;
    const auto kind = std::filesystem::status(path, ec).type();
    bool keep = true;  // whether later writes go to `path`
    // A missing file loads nothing and keeps the path, so the first completed write creates it.
    if (kind != std::filesystem::file_type::not_found) {
        std::ifstream in;
        // Only regular files are opened; a folder or other node stays closed and is reported as
        // unreadable.
        if (kind == std::filesystem::file_type::regular) {
            errno = 0;
            in.open(path, std::ios::binary);
        }
        if (!in.is_open()) {
            report.status = StateFileReport::Status::Unreadable;
            if (kind == std::filesystem::file_type::regular) {
                report.reason = SystemWords(errno ? errno : EIO);
            } else {
                report.reason = ec ? ec.message() : "not a regular file";
            }
            // An unreadable file is not written to, so a later save cannot replace what could not
            // be read.
            keep = false;
        } else if (std::string why = ReadState(in); !why.empty()) {
            in.close();
            report.status = StateFileReport::Status::Damaged;
            report.reason = std::move(why);
            // Moving the damaged file aside keeps it and frees the path for the next save; if the
            // move fails, saving stays off.
            const std::string aside = FreeDamagedName(path);
            std::filesystem::rename(path, aside, ec);
            if (ec) {
                report.reason += "; it could not be moved aside: " + ec.message();
                keep = false;
            } else {
                report.keptAs = aside;
            }
        }
    }
    // Absolute, so that every program naming this file names the same keyboard.
    const auto absolute = std::filesystem::absolute(path, ec).lexically_normal();
    std::lock_guard lock(mutex_);
    // An empty name turns saving off in SaveIfPersistent; if the absolute form cannot be made, the
    // path is kept as given.
    stateFile_ = !keep ? std::string() : ec ? path : absolute.string();
    return report;
}

std::string KeyboardEmulator::StateText() const {
    std::ostringstream out;
    // Lines: the magic, the model, one record line per stored chunk, the light bytes, the
    // counters, then optional switches.
    out << kStateMagic << "\nmodel " << modelType_ << "\n";
    for (const auto& [slot, chunks] : records_) {
        for (const auto& chunk : chunks)
            out << "record " << slot << ' ' << ToHex(chunk.data(), chunk.size()) << "\n";
    }
    out << "light " << ToHex(light_.data(), light_.size()) << "\ncounters";
    for (auto c : counters_) out << ' ' << c;
    out << "\n";
    // Optional lines are written only when set, and ReadState leaves a switch untouched when its
    // line is absent.
    if (latency_.count() > 0) out << "latency-us " << latency_.count() << "\n";
    if (accessDenied_) out << "deny-access\n";
    if (failWritesAfterStart_ >= 0) out << "fail-writes-after " << failWritesAfterStart_ << "\n";
    for (const int slot : forgottenSlots_) out << "forget-slot " << slot << "\n";
    for (const auto& [index, value] : stuckLights_)
        out << "stuck-light " << index << ' ' << int{value} << "\n";
    return out.str();
}

bool KeyboardEmulator::SaveState(const std::string& path) const {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        // The text is built under the lock and written after it is released, so the disk write
        // does not hold up other calls.
        text = StateText();
    }
    return WriteStateFile(path, text).empty();
}

bool KeyboardEmulator::LoadState(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The reason ReadState gives is dropped; only success or failure comes back.
    return in && ReadState(in).empty();
}

std::string KeyboardEmulator::ReadState(std::istream& in) {
    std::string line;
    if (!std::getline(in, line) || line != kStateMagic)
        return "not a state file of the emulated keyboard";

    std::map<int, std::vector<Payload>> records;
    std::array<std::uint8_t, kLightAreaSize> light{};
    auto counters = FactoryCounters();
    long long latency = -1;
    long failWrites = -1;
    bool denied = false;
    std::set<int> forgotten;
    std::map<int, std::uint8_t> stuck;
    for (int number = 2; std::getline(in, line); ++number) {
        const std::string damaged = "line " + std::to_string(number) + " is damaged";
        std::istringstream fields(line);
        std::string tag;
        // Blank lines and unknown tags match no branch and are skipped.
        fields >> tag;
        if (tag == "record") {
            int slot = -1;
            std::string hex;
            fields >> slot >> hex;
            Payload chunk{};
            // A slot outside [0, kSlotCount) or payload hex of the wrong length makes the whole
            // file damaged; several lines for one slot append chunks in order.
            if (slot < 0 || slot >= kSlotCount || !FromHex(hex, chunk.data(), chunk.size()))
                return damaged;
            records[slot].push_back(chunk);
        } else if (tag == "light") {
            std::string hex;
            fields >> hex;
            if (!FromHex(hex, light.data(), light.size())) return damaged;
        } else if (tag == "counters") {
            // Every key needs a count, so a short line is damaged; extra numbers are ignored.
            for (auto& c : counters) {
                if (!(fields >> c)) return damaged;
            }
        } else if (tag == "latency-us") {
            if (!(fields >> latency) || latency < 0) return damaged;
        } else if (tag == "deny-access") {
            denied = true;
        } else if (tag == "fail-writes-after") {
            if (!(fields >> failWrites) || failWrites < 0) return damaged;
        } else if (tag == "forget-slot") {
            int slot = -1;
            if (!(fields >> slot) || slot < 0 || slot >= kSlotCount) return damaged;
            forgotten.insert(slot);
        } else if (tag == "stuck-light") {
            int index = -1;
            int value = -1;
            if (!(fields >> index >> value) || index < 0 || index >= kLightAreaSize || value < 0 ||
                value > 255)
                return damaged;
            stuck[index] = static_cast<std::uint8_t>(value);
        }
    }
    // End of file alone ends the loop normally; only a stream error marks the read as failed.
    if (in.bad()) return "it could not be read to its end";
    std::lock_guard lock(mutex_);
    // Records, light and counters are replaced outright; forgotten slots and stuck lights are
    // added to those already set, and deny-access can only be switched on here.
    records_ = std::move(records);
    light_ = light;
    counters_ = counters;
    if (latency >= 0) latency_ = std::chrono::microseconds(latency);
    if (denied) accessDenied_ = true;
    // The countdown restarts at the saved number, so fail-writes-after 3 lets three more writes
    // through after loading.
    if (failWrites >= 0) failWritesAfterStart_ = writesUntilFailure_ = failWrites;
    forgottenSlots_.insert(forgotten.begin(), forgotten.end());
    // Forgotten slots are erased after the merge, so a record in the file for a forgotten slot is
    // not kept.
    for (const int slot : forgottenSlots_) records_.erase(slot);
    for (const auto& [index, value] : stuck) stuckLights_[index] = value;
    ApplyStuckLights();
    return {};
}

void KeyboardEmulator::SaveIfPersistent() {
    // Runs with mutex_ held by HostWrite, which is why StateText is called directly.
    if (stateFile_.empty()) return;
    std::string failure = WriteStateFile(stateFile_, StateText());
    // Only the first failure is queued while saveFailureReported_ stays set; ReportStateProblem
    // delivers it after the write's lock is released.
    if (failure.empty() || saveFailureReported_) return;
    saveFailureReported_ = true;
    unreportedStateProblem_ =
        StateFileReport{StateFileReport::Status::NotSaved, stateFile_, {}, std::move(failure)};
}

std::string DefaultEmulatorStateFile(int modelType) {
    std::filesystem::path folder;
    // XDG_STATE_HOME wins when set and non-empty, then HOME/.local/state, then the temporary
    // folder. With only HOME=/home/u set, model 7 maps to
    // /home/u/.local/state/jq5m/emulated-keyboard-1.state.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
        folder = state;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "state";
    } else {
        folder = std::filesystem::temp_directory_path();
    }
    return (folder / "jq5m" / ("emulated-keyboard-" + std::to_string(ClampModel(modelType)) + ".state"))
        .string();
}

}  // namespace tarn::emulator
