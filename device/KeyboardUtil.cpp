#include "KeyboardUtil.h"

#include <algorithm>

namespace tarn {

CKeyboardUtil::CKeyboardUtil(std::unique_ptr<HidConnection> connection)
    : connection_(std::move(connection)) {}

CKeyboardUtil::~CKeyboardUtil() = default;

bool CKeyboardUtil::WriteReport(const std::uint8_t* bytes, int length) {
    if (!connection_ || !bytes || length <= 0) return false;
    return connection_->Write(bytes, static_cast<std::size_t>(length));
}

bool CKeyboardUtil::ReadReport(std::uint8_t* buffer, int& length, int timeoutMs) {
    if (!connection_ || !buffer || length < static_cast<int>(kPayloadSize)) return false;
    Report report{};
    if (!connection_->Read(report, std::min(timeoutMs, kReadTimeoutMs))) return false;
    std::copy_n(PayloadOf(report), kPayloadSize, buffer);
    length = static_cast<int>(kPayloadSize);
    return true;
}

bool CTarnUtil::ReadVersion(char16_t* text) {
    const Report request = MakeRequest(kCmdVersion);
    if (!WriteReport(request.data(), static_cast<int>(request.size()))) return false;
    Payload answer{};
    int length = static_cast<int>(answer.size());
    if (!ReadReport(answer.data(), length, kReadTimeoutMs)) return false;
    // The keyboard sends single-byte text; each byte maps to the code point of the same value
    // (Latin-1), so 62 bytes always give 62 characters.
    for (std::size_t i = 0; i < kVersionLength; ++i) text[i] = answer[kVersionTextAt + i];
    return true;
}

int MatchKeyboardPath(std::string_view path) {
    const auto interfacePos = path.find("mi_01");
    if (interfacePos == std::string_view::npos || interfacePos == 0) return 0;
    // The four characters after the first "vid_"/"pid_"; a path that ends earlier has none.
    const auto idAfter = [&](std::string_view tag) -> std::string_view {
        const auto pos = path.find(tag);
        if (pos == std::string_view::npos || path.size() < pos + tag.size() + 4) return {};
        return path.substr(pos + tag.size(), 4);
    };
    if (idAfter("vid_") != kKeyboardVendorId) return 0;
    const std::string_view product = idAfter("pid_");
    for (int i = 0; i < 3; ++i) {
        if (product == kProductIds[i]) return i + 1;
    }
    return 0;
}

namespace {

// The first matching interface: its path and model type (0 when none).
std::pair<std::string, int> FindKeyboard(HidTransport& transport) {
    for (const auto& path : transport.EnumerateInterfaces()) {
        if (const int type = MatchKeyboardPath(path)) return {path, type};
    }
    return {{}, 0};
}

}  // namespace

std::unique_ptr<CTarnUtil> OpenKeyboardDevice() {
    const auto transport = ActiveHidTransport();
    const auto [path, type] = FindKeyboard(*transport);
    if (type == 0) return nullptr;
    return std::make_unique<CTarnUtil>(transport->Open(path));
}

bool DetectDevice() { return DetectDeviceType() != 0; }

int DetectDeviceType() { return FindKeyboard(*ActiveHidTransport()).second; }

Report MakeRequest(std::uint8_t command) {
    Report report{};
    PayloadOf(report)[kCommandAt] = command;
    return report;
}

}  // namespace tarn
