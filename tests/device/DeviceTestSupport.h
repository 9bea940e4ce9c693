#pragma once

// Shared pieces of the device tests: an emulated keyboard opened through the normal discovery
// path, a recorder for posted progress messages, report builders and definition builders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "KeyDefine.h"
#include "KeyboardUtil.h"
#include "Tarn.h"
#include "tarn/KeyboardEmulator.h"
#include "tarn/MessagePost.h"

namespace tarn {
// Failure messages name the status.
inline void PrintTo(DeviceStatus status, std::ostream* out) {
    *out << DeviceResult{status, {}, 0}.description();
}
}  // namespace tarn

namespace devtest {

using tarn::Payload;
using tarn::Report;

constexpr unsigned kProgressMessage = 1127;

// Slot of a wire layer (1..3) and key (1..84), written out here rather than borrowed from the
// library so the tests pin the layout down.
constexpr int Slot(int layer, int key) { return (layer - 1) * 84 + (key - 1); }

inline std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    std::ostringstream out;
    static const char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out << ' ';
        out << digits[bytes[i] >> 4] << digits[bytes[i] & 15];
    }
    return out.str();
}

// A report: byte 0 (report id) is 0, then `payload` from byte 1, the rest zero.
inline Report MakeReport(std::initializer_list<std::uint8_t> payload) {
    Report report{};
    std::size_t i = 1;
    for (const auto byte : payload) report[i++] = byte;
    return report;
}

// A report whose payload is the given 64-byte chunk.
inline Report ChunkReport(const std::uint8_t* chunk) {
    Report report{};
    for (std::size_t i = 0; i < 64; ++i) report[1 + i] = chunk[i];
    return report;
}

inline Payload MakePayload(std::initializer_list<std::uint8_t> bytes) {
    Payload payload{};
    std::size_t i = 0;
    for (const auto byte : bytes) payload[i++] = byte;
    return payload;
}

// Compares report sequences and names the first report that differs, with both byte dumps.
inline ::testing::AssertionResult SameReports(const std::vector<Report>& actual,
                                              const std::vector<Report>& expected) {
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        if (actual[i] != expected[i]) {
            return ::testing::AssertionFailure()
                   << "report " << i
                   << " differs\n  actual:   " << Hex(actual[i].data(), actual[i].size())
                   << "\n  expected: " << Hex(expected[i].data(), expected[i].size());
        }
    }
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " reports, expected " << expected.size();
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- posted messages

struct Post {
    void* receiver;
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Post&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Post& post) {
    return out << "{" << post.receiver << ", " << post.message << ", " << post.wParam << ", "
               << post.lParam << "}";
}

// Installs a poster that records every delivered message and registers one window with it.
class PostRecorder {
  public:
    PostRecorder() {
        tarn::SetMessagePoster(
            [this](void* receiver, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
                std::lock_guard lock(mutex_);
                posts_.push_back({receiver, message, wParam, lParam});
            });
        window_ = tarn::RegisterWindow(this);
    }
    ~PostRecorder() {
        tarn::UnregisterWindow(window_);
        tarn::SetMessagePoster(nullptr);
    }
    PostRecorder(const PostRecorder&) = delete;
    PostRecorder& operator=(const PostRecorder&) = delete;

    tarn::WindowHandle Window() const { return window_; }
    std::vector<Post> Posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        posts_.clear();
    }
    // The posts a sequence should make to this window for the given progress steps.
    std::vector<Post> ProgressPosts(const std::vector<int>& steps) {
        std::vector<Post> posts;
        for (const int s : steps)
            posts.push_back({this, kProgressMessage, static_cast<std::uintptr_t>(s), 0});
        return posts;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Post> posts_;
    tarn::WindowHandle window_ = nullptr;
};

inline std::vector<int> Steps(int from, int to) {  // from..to inclusive
    std::vector<int> steps;
    for (int s = from; s <= to; ++s) steps.push_back(s);
    return steps;
}

// ---------------------------------------------------------------- definitions

inline std::vector<std::int32_t> Codes(int n, int first = 4) {
    std::vector<std::int32_t> codes;
    for (int i = 0; i < n; ++i) codes.push_back((first + i) % 200 + 1);
    return codes;
}

inline std::unique_ptr<tarn::CNormalKeyDefine> Normal(int layer, int key,
                                                      std::vector<std::int32_t> codes) {
    auto def = std::make_unique<tarn::CNormalKeyDefine>(key, layer);
    def->codes = std::move(codes);
    return def;
}

inline std::unique_ptr<tarn::CContinousKeyDefine> Continuous(int layer, int key, std::int32_t delay,
                                                             std::vector<std::int32_t> codes) {
    auto def = std::make_unique<tarn::CContinousKeyDefine>(key, layer);
    def->delay = delay;
    def->codes = std::move(codes);
    return def;
}

// A macro of play mode `mode` (type 2 + mode); it carries per-event delays when `delays` is
// not empty.
inline std::unique_ptr<tarn::CMacroKeyDefine> Macro(int layer, int key, int mode,
                                                    std::vector<std::int32_t> codes,
                                                    std::vector<std::int32_t> delays = {},
                                                    int cycles = 1, int delay = 0) {
    auto def = std::make_unique<tarn::CMacroKeyDefine>(key, layer, 2 + mode);
    def->hasDelays = delays.empty() ? 0 : 1;
    def->delays = delays.empty() ? std::vector<std::int32_t>(codes.size(), 0) : std::move(delays);
    def->codes = std::move(codes);
    def->cycles = cycles;
    def->delay = delay;
    return def;
}

inline std::vector<std::int32_t> Delays(int n, int first = 10) {
    std::vector<std::int32_t> delays;
    for (int i = 0; i < n; ++i) delays.push_back((first + 37 * i) % 65536);
    return delays;
}

// Every field of a definition as one line, so a mismatch shows what differs.
inline std::string Describe(const tarn::CKeyDefine* def) {
    if (!def) return "empty";
    std::ostringstream out;
    out << "type " << def->type << " layer " << def->layer << " key " << def->key;
    const auto list = [&out](const char* name, const std::vector<std::int32_t>& values) {
        out << ' ' << name << " [";
        for (std::size_t i = 0; i < values.size(); ++i) out << (i ? " " : "") << values[i];
        out << ']';
    };
    if (const auto* normal = dynamic_cast<const tarn::CNormalKeyDefine*>(def)) {
        list("codes", normal->codes);
    } else if (const auto* continuous = dynamic_cast<const tarn::CContinousKeyDefine*>(def)) {
        out << " delay " << continuous->delay;
        list("codes", continuous->codes);
    } else if (const auto* macro = dynamic_cast<const tarn::CMacroKeyDefine*>(def)) {
        out << " cycles " << macro->cycles << " hasDelays " << macro->hasDelays << " delay "
            << macro->delay;
        list("codes", macro->codes);
        list("delays", macro->delays);
    } else {
        out << " (unknown class)";
    }
    return out.str();
}

// The definition's chunks, after checking that the size query behaves.
inline std::vector<std::uint8_t> Encoded(const tarn::CKeyDefine& def) {
    int size = -1;
    EXPECT_FALSE(def.Encode(nullptr, 64, size)) << "the size query writes nothing and says so";
    EXPECT_GE(size, 0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size < 0 ? 0 : size), 0);
    if (!bytes.empty()) def.Encode(bytes.data(), 64, size);
    return bytes;
}

// A copy of what the keyboard gives back for a macro with delays: the last event's delay is
// never transmitted back.
inline std::unique_ptr<tarn::CKeyDefine> AsReadBack(const tarn::CKeyDefine& def) {
    if (const auto* normal = dynamic_cast<const tarn::CNormalKeyDefine*>(&def)) {
        return std::make_unique<tarn::CNormalKeyDefine>(*normal);
    }
    if (const auto* continuous = dynamic_cast<const tarn::CContinousKeyDefine*>(&def)) {
        return std::make_unique<tarn::CContinousKeyDefine>(*continuous);
    }
    auto macro =
        std::make_unique<tarn::CMacroKeyDefine>(dynamic_cast<const tarn::CMacroKeyDefine&>(def));
    if (macro->hasDelays && !macro->delays.empty()) macro->delays.back() = 0;
    return macro;
}

// The 64-byte chunks of a definition, as the keyboard would send them back.
inline std::vector<Payload> Chunks(const tarn::CKeyDefine& def) {
    const auto bytes = Encoded(def);
    std::vector<Payload> chunks(bytes.size() / 64);
    for (std::size_t j = 0; j < chunks.size(); ++j) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(64 * j), 64, chunks[j].begin());
    }
    return chunks;
}

inline Payload KeyEndPayload() {
    Payload end;
    end.fill(0xF6);
    return end;
}

// Names every slot whose content differs from `expected` (a description per slot).
inline ::testing::AssertionResult SameSlots(const tarn::CTarn& board,
                                            const std::vector<std::string>& expected) {
    std::ostringstream differences;
    for (int s = 0; s < 252; ++s) {
        const auto actual = Describe(board.slots[s].get());
        if (actual != expected[s]) {
            differences << "\nslot " << s << "\n  actual:   " << actual
                        << "\n  expected: " << expected[s];
        }
    }
    if (differences.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences.str();
}

inline std::vector<std::string> DescribeSlots(const tarn::CTarn& board) {
    std::vector<std::string> described;
    for (const auto& def : board.slots) described.push_back(Describe(def.get()));
    return described;
}

// ---------------------------------------------------------------- fixture

// One emulated model-1 keyboard on a fresh bus, opened through discovery, and a keyboard
// object on the heap so that the sanitizer sees any write past its tables.
class EmulatedKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        keyboard = tarn::emulator::UseEmulatedKeyboard(1);
        device = tarn::OpenKeyboardDevice();
        ASSERT_NE(device, nullptr);
        board = std::make_unique<tarn::CTarn>(device.get());
    }
    void TearDown() override { tarn::emulator::UseRealKeyboards(); }

    std::vector<Report> HostReports() const { return keyboard->HostReports(); }
    std::vector<Report> KeyboardReports() const {
        std::vector<Report> reports;
        for (const auto& entry : keyboard->Log()) {
            if (!entry.fromHost) reports.push_back(entry.bytes);
        }
        return reports;
    }

    std::shared_ptr<tarn::emulator::KeyboardEmulator> keyboard;
    std::unique_ptr<tarn::CTarnUtil> device;
    std::unique_ptr<tarn::CTarn> board;
};

}  // namespace devtest
