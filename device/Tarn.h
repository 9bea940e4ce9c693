#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "KeyDefine.h"
#include "KeyboardUtil.h"
#include "WireFormat.h"
#include "tarn/DeviceResult.h"
#include "tarn/MessagePost.h"

namespace tarn {

// Upper bounds on the reports one read sequence accepts. A keyboard answer that goes beyond
// the largest configuration it could hold is broken or hostile; the read ends as failed
// instead of running forever. Ignored reports count too, with room to spare.
constexpr long kMaxKeyReadReports = long{kSlotCount} * kMaxMacroChunks + 1024;
constexpr long kMaxTableReadReports = 1024;
// Reports in a row that carry nothing of the answer. A keyboard that keeps talking about other
// things would otherwise stretch a read over hours, each report resetting the read time-out.
constexpr int kMaxIgnoredReports = 64;

class CKeyboardDefine {
public:
    virtual ~CKeyboardDefine() = default;
    virtual std::u16string GetProductId() const = 0;
    virtual std::u16string GetVendorId() const = 0;
};

// The host-side image of the keyboard's configuration and the report sequences that move it.
class CTarn : public CKeyboardDefine {
public:
    explicit CTarn(CTarnUtil* device_) : device(device_) {}

    std::u16string GetProductId() const override { return u"5029"; }
    std::u16string GetVendorId() const override { return u"0483"; }

    // Sends all 252 slots, posting a progress step to `window` after each.
    DeviceResult WriteKeyDefinitions(WindowHandle window);
    // Replaces slots with the records the keyboard sends; slots it does not send keep theirs.
    DeviceResult ReadKeyDefinitions(WindowHandle window);
    // Stores the low bytes of values[0..251] and sends them; fails when a report write failed.
    DeviceResult WriteLightArea(const int* values);
    DeviceResult ReadLightArea();
    DeviceResult ReadPressCounters();

    CTarnUtil* device;  // not owned
    std::array<std::unique_ptr<CKeyDefine>, kSlotCount> slots;
    std::array<std::uint8_t, kLightAreaSize> lightArea{};
    std::array<std::int32_t, kKeyCount> pressCounters{};

private:
    DeviceResult Send(const Report& report);
    DeviceResult Receive(Payload& payload);
    // Reads the chunked 0xE0/0xE3 answers into `target` until the 0xE6 marker.
    template <typename StoreByte>
    DeviceResult ReadTable(std::uint8_t chunkMarker, int capacity, StoreByte store);
};

}  // namespace tarn
