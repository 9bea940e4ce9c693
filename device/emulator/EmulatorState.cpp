// The emulated keyboard's memory across runs: its state as a text file, saved after every
// completed write and loaded when the emulator starts.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HexDigits.h"
#include "emulator/FactoryState.h"
#include "tarn/KeyboardEmulator.h"

namespace tarn::emulator {

namespace {

constexpr const char* kStateMagic = "JQ5M-emulated-keyboard-state 1";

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
    if (text.size() != 2 * n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const int hi = HexDigitValue(text[2 * i]);
        const int lo = HexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}


// Writes beside the target and renames, so an interrupted save never leaves half a state.
bool WriteStateFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    const auto file = std::filesystem::path(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream << text;
        if (!stream.flush()) return false;
    }
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

}  // namespace

bool KeyboardEmulator::UseStateFile(const std::string& path) {
    bool loaded = true;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) loaded = LoadState(path);
    std::lock_guard lock(mutex_);
    stateFile_ = path;
    return loaded;
}

std::string KeyboardEmulator::StateText() const {
    std::ostringstream out;
    out << kStateMagic << "\nmodel " << modelType_ << "\n";
    for (const auto& [slot, chunks] : records_) {
        for (const auto& chunk : chunks)
            out << "record " << slot << ' ' << ToHex(chunk.data(), chunk.size()) << "\n";
    }
    out << "light " << ToHex(light_.data(), light_.size()) << "\ncounters";
    for (auto c : counters_) out << ' ' << c;
    out << "\n";
    return out.str();
}

bool KeyboardEmulator::SaveState(const std::string& path) const {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        text = StateText();
    }
    return WriteStateFile(path, text);
}

bool KeyboardEmulator::LoadState(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != kStateMagic) return false;

    std::map<int, std::vector<Payload>> records;
    std::array<std::uint8_t, kLightAreaSize> light{};
    auto counters = FactoryCounters();
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "record") {
            int slot = -1;
            std::string hex;
            fields >> slot >> hex;
            Payload chunk{};
            if (slot < 0 || slot >= kSlotCount || !FromHex(hex, chunk.data(), chunk.size())) return false;
            records[slot].push_back(chunk);
        } else if (tag == "light") {
            std::string hex;
            fields >> hex;
            if (!FromHex(hex, light.data(), light.size())) return false;
        } else if (tag == "counters") {
            for (auto& c : counters) {
                if (!(fields >> c)) return false;
            }
        }
    }
    std::lock_guard lock(mutex_);
    records_ = std::move(records);
    light_ = light;
    counters_ = counters;
    return true;
}

void KeyboardEmulator::SaveIfPersistent() const {
    if (!stateFile_.empty()) WriteStateFile(stateFile_, StateText());
}

std::string DefaultEmulatorStateFile(int modelType) {
    std::filesystem::path folder;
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
