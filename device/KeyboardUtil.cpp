/*
 * Wraps one HID connection with report-level writes and reads, and finds the keyboard among the
 * enumerated interfaces by the vendor, product and interface tags in their paths. A failed open
 * still yields an object whose calls return the open's failure, so callers handle one error path.
 * CTarnUtil builds a request with MakeRequest, writes it and then reads the answer.
 */
#include "KeyboardUtil.h"

#include <algorithm>

namespace tarn {

CKeyboardUtil::CKeyboardUtil(std::unique_ptr<HidConnection> connection, DeviceResult openResult,
                             std::string path)
    : connection_(std::move(connection)),
      openResult_(std::move(openResult)),
      path_(std::move(path)) {
    // An open that reports success but gives no connection is turned into an error, so OpenResult
    // never says ok for an object without a connection.
    if (!connection_ && openResult_)
        openResult_ = Failure(DeviceStatus::IoError, "the interface could not be opened");
}

CKeyboardUtil::~CKeyboardUtil() = default;

DeviceResult CKeyboardUtil::WriteReport(const std::uint8_t* bytes, int length) {
    if (!connection_) return openResult_;
    if (!bytes || length <= 0) return Failure(DeviceStatus::BadArgument, "empty report");
    return connection_->Write(bytes, static_cast<std::size_t>(length));
}

DeviceResult CKeyboardUtil::ReadReport(std::uint8_t* buffer, int& length, int timeoutMs) {
    if (!connection_) return openResult_;
    if (!buffer || length < static_cast<int>(kPayloadSize))
        return Failure(DeviceStatus::BadArgument, "no room for a report");
    Report report{};
    // The caller's timeout is only capped, never raised: asking for 10 seconds waits at most
    // kReadTimeoutMs.
    if (auto read = connection_->Read(report, std::min(timeoutMs, kReadTimeoutMs)); !read)
        return read;
    // Only the payload is copied, without the report id byte.
    std::copy_n(PayloadOf(report), kPayloadSize, buffer);
    length = static_cast<int>(kPayloadSize);
    return {};
}

DeviceResult CTarnUtil::ReadVersion(char16_t* text) {
    const Report request = MakeRequest(kCmdVersion);
    if (auto sent = WriteReport(request.data(), static_cast<int>(request.size())); !sent)
        return sent;
    Payload answer{};
    int length = static_cast<int>(answer.size());
    if (auto read = ReadReport(answer.data(), length, kReadTimeoutMs); !read) return read;
    // The keyboard sends single-byte text; each byte maps to the code point of the same value
    // (Latin-1), so 62 bytes always give 62 characters.
    for (std::size_t i = 0; i < kVersionLength; ++i) text[i] = answer[kVersionTextAt + i];
    return {};
}

int MatchKeyboardPath(std::string_view path) {
    // Matching is case-sensitive, so only lower-case tags are found, and the interface tag must
    // not start the path.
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
    // The first three product ids map to model types 1..3 in table order.
    for (int i = 0; i < 3; ++i) {
        if (product == kProductIds[i]) return i + 1;
    }
    return 0;
}

namespace {

// The first matching interface: its path and model type (0 when none).
std::pair<std::string, int> FindKeyboard(HidTransport& transport) {
    // The first match in enumeration order wins; any later keyboard is not seen.
    for (const auto& path : transport.EnumerateInterfaces()) {
        if (const int type = MatchKeyboardPath(path)) return {path, type};
    }
    return {{}, 0};
}

}  // namespace

std::unique_ptr<CTarnUtil> OpenKeyboardDevice() {
    const auto transport = ActiveHidTransport();
    const auto [path, type] = FindKeyboard(*transport);
    // No match gives null without opening anything.
    if (type == 0) return nullptr;
    auto opened = transport->Open(path);
    return std::make_unique<CTarnUtil>(std::move(opened.connection), std::move(opened.result),
                                       path);
}

bool DetectDevice() { return DetectDeviceType() != 0; }

// Enumerates afresh on every call; nothing is cached.
int DetectDeviceType() { return FindKeyboard(*ActiveHidTransport()).second; }

Report MakeRequest(std::uint8_t command) {
    Report report{};
    PayloadOf(report)[kCommandAt] = command;
    return report;
}

}  // namespace tarn
