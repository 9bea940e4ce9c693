/*
 * Gives the keyboard a facade of bool- and int-array calls over CTarn. Open creates the device and
 * a CTarn bound to it once, the calls that need them fail until then, and __closeDev drops both. A
 * key definition crosses the facade as an int array laid out by key_array. ArrayReader and
 * ArrayWriter keep every access within the length the caller gives, and DefinitionFromArray and
 * DefinitionToArray convert between those arrays and the CKeyDefine objects in CTarn's slots.
 * Facade layers 0 to 2 become wire layers 1 to 3. The bool methods return ok() of the DeviceResult
 * methods, which carry the reason for a failure.
 */
#include "tarn/TarnHWI.h"

#include <algorithm>
#include <string>

#include "Firmware.h"
#include "KeyDefine.h"
#include "KeyboardUtil.h"
#include "Tarn.h"

namespace tarn {

namespace ka = key_array;

namespace {

// Slot of a facade layer (0..2) and key (1..84); -1 when they name none.
int FacadeSlot(int layer, int key) { return SlotIndex(layer + 1, key); }

// Reads the caller's array without ever going past the `length` integers it filled.
class ArrayReader {
public:
    // A null array or a negative length gives length 0, so every At then returns 0.
    ArrayReader(const int* a, int length) : a_(a), length_(a ? std::max(length, 0) : 0) {}
    // Positions past the filled part read as 0.
    int At(int i) const { return i < length_ ? a_[i] : 0; }
    // A count the array announces at position i, limited to what the array holds after
    // `first` (with `stride` integers per item) and to the format's capacity.
    int Count(int i, int first, int stride, int capacity) const {
        // With length 10, first 6 and stride 2, two items fit, so an announced 5 becomes 2 and a
        // negative count becomes 0.
        const int available = std::max(length_ - first, 0) / stride;
        return std::clamp(At(i), 0, std::min(available, capacity));
    }

private:
    const int* a_;
    int length_;
};

// Writes into the caller's array without going past `capacity` integers.
class ArrayWriter {
public:
    // A write past the capacity is dropped without notice.
    ArrayWriter(int* a, int capacity) : a_(a), capacity_(a ? std::max(capacity, 0) : 0) {}
    void Set(int i, int value) {
        if (i < capacity_) a_[i] = value;
    }

private:
    int* a_;
    int capacity_;
};

// Returns null for an unknown kind or a macro play mode out of range, and SetKey turns that into
// BadArgument.
std::unique_ptr<CKeyDefine> DefinitionFromArray(int layer, int key, const ArrayReader& a) {
    const int wireLayer = layer + 1;
    switch (static_cast<KeyArrayKind>(a.At(ka::kKind))) {
        case KeyArrayKind::Codes: {
            auto def = std::make_unique<CNormalKeyDefine>(key, wireLayer);
            const int n = a.Count(ka::kCodesCount, ka::kCodesFirst, 1, kMaxNormalCodes);
            for (int i = 0; i < n; ++i) def->codes.push_back(a.At(ka::kCodesFirst + i));
            return def;
        }
        case KeyArrayKind::Continuous: {
            auto def = std::make_unique<CContinousKeyDefine>(key, wireLayer);
            def->delay = a.At(ka::kContinuousDelay);
            const int n =
                a.Count(ka::kContinuousCount, ka::kContinuousFirst, 1, kMaxContinuousCodes);
            for (int i = 0; i < n; ++i) def->codes.push_back(a.At(ka::kContinuousFirst + i));
            return def;
        }
        case KeyArrayKind::Macro: {
            const int playMode = a.At(ka::kMacroPlayMode);
            if (playMode < 0 || playMode >= ka::kMacroPlayModes) return nullptr;
            // Play mode p becomes record type 2 + p.
            auto def = std::make_unique<CMacroKeyDefine>(key, wireLayer, 2 + playMode);
            def->cycles = a.At(ka::kMacroCycles);
            def->hasDelays = a.At(ka::kMacroHasDelays);
            def->delay = a.At(ka::kMacroDelay);
            // Only hasDelays == 1 stores the events as (code, delay) pairs, two ints each. An
            // event with its own delay costs kDelayedEventSize bytes on the wire, which lowers the
            // event limit to 65535 / 4 = 16383.
            const bool paired = def->hasDelays == 1;
            const int bytesPerEvent = def->hasDelays ? key_record::kDelayedEventSize : 1;
            const int n = a.Count(ka::kMacroCount, ka::kMacroFirst, paired ? 2 : 1,
                                  kMaxMacroPayload / bytesPerEvent);
            def->codes.assign(n, 0);
            def->delays.assign(n, 0);
            // Any other value of hasDelays keeps n events with zero codes and delays.
            if (def->hasDelays == 0 || paired) {
                for (int i = 0; i < n; ++i) {
                    def->codes[i] = a.At(ka::MacroCodeAt(i, paired));
                    if (paired) def->delays[i] = a.At(ka::MacroDelayAt(i));
                }
            }
            return def;
        }
    }
    return nullptr;
}

void DefinitionToArray(const CKeyDefine* def, ArrayWriter& a) {
    const auto setKind = [&a](KeyArrayKind kind) { a.Set(ka::kKind, static_cast<int>(kind)); };
    // An empty slot reads back as kind Codes with count 0.
    if (!def) {
        setKind(KeyArrayKind::Codes);
        a.Set(ka::kCodesCount, 0);
        return;
    }
    if (const auto* normal = dynamic_cast<const CNormalKeyDefine*>(def)) {
        setKind(KeyArrayKind::Codes);
        a.Set(ka::kCodesCount, normal->count());
        for (int i = 0; i < normal->count(); ++i) a.Set(ka::kCodesFirst + i, normal->codes[i]);
    } else if (const auto* continuous = dynamic_cast<const CContinousKeyDefine*>(def)) {
        setKind(KeyArrayKind::Continuous);
        a.Set(ka::kContinuousDelay, continuous->delay);
        a.Set(ka::kContinuousCount, continuous->count());
        for (int i = 0; i < continuous->count(); ++i)
            a.Set(ka::kContinuousFirst + i, continuous->codes[i]);
    } else if (const auto* macro = dynamic_cast<const CMacroKeyDefine*>(def)) {
        const int n = macro->count();
        setKind(KeyArrayKind::Macro);
        // The reverse of type = 2 + play mode.
        a.Set(ka::kMacroPlayMode, macro->type - 2);
        a.Set(ka::kMacroCycles, macro->cycles);
        a.Set(ka::kMacroHasDelays, macro->hasDelays);
        a.Set(ka::kMacroDelay, macro->delay);
        a.Set(ka::kMacroCount, n);
        // With hasDelays not 0 or 1, only the header and the count are written, and no events.
        if (macro->hasDelays != 0 && macro->hasDelays != 1) return;
        const bool paired = macro->hasDelays == 1;
        for (int i = 0; i < n; ++i) {
            a.Set(ka::MacroCodeAt(i, paired), macro->codes[i]);
            // The last event's delay is not the keyboard's to give; its position keeps what the
            // caller had there.
            if (paired && i + 1 < n) a.Set(ka::MacroDelayAt(i), macro->delays[i]);
        }
    }
}

}  // namespace

CTarnHWI::CTarnHWI() = default;

// Releases the CTarn before the device, as __closeDev does.
CTarnHWI::~CTarnHWI() { __closeDev(); }

bool CTarnHWI::__createDev() {
    // Whether a keyboard object now exists; Open() tells whether it can be used.
    static_cast<void>(Open());
    return IsOpen();
}

bool CTarnHWI::__closeDev() {
    // CTarn keeps a non-owning pointer to the device, so it has to go first.
    keyboard.reset();
    device.reset();
    return true;
}

// True once a device object exists, even if its OpenResult reported a failure.
bool CTarnHWI::IsOpen() const { return device != nullptr; }

std::string CTarnHWI::DeviceNode() const {
    return device ? NativePathOf(device->InterfacePath()) : std::string();
}

char16_t* CTarnHWI::getHardwareVersion() {
    // The buffer is returned either way; a failed query leaves what it held.
    static_cast<void>(QueryVersion(version));
    return version;
}

bool CTarnHWI::ReadKeyboardVersion(char16_t* text) { return QueryVersion(text).ok(); }

bool CTarnHWI::DetectDevice() { return tarn::DetectDevice(); }

int CTarnHWI::DetectDeviceType() { return tarn::DetectDeviceType(); }

bool CTarnHWI::setKeyConfiguration(int layer, int key, const int* a, int length) {
    return SetKey(layer, key, a, length).ok();
}

// Returns false without writing when nothing is open or the slot is invalid.
bool CTarnHWI::getKeyConfiguration(int layer, int key, int* a, int capacity) {
    const int slot = FacadeSlot(layer, key);
    if (!keyboard || slot < 0) return false;
    ArrayWriter writer(a, capacity);
    DefinitionToArray(keyboard->slots[slot].get(), writer);
    return true;
}

// Clearing every slot makes unset keys go out as empty records on the next write, and leaves keys
// the keyboard does not send empty after a read.
bool CTarnHWI::prepare() {
    if (!keyboard) return false;
    for (auto& slot : keyboard->slots) slot.reset();
    return true;
}

bool CTarnHWI::writeKeyConfigurationToDev(WindowHandle window) { return WriteKeys(window).ok(); }

bool CTarnHWI::readKeyDefinationFromDev(WindowHandle window) { return ReadKeys(window).ok(); }

bool CTarnHWI::setKeyboardLightArea(const int* values) { return WriteLights(values).ok(); }

bool CTarnHWI::getKeyboardLightArea(int* values) {
    if (!keyboard || !values) return false;
    // Copies all kLightAreaSize values, so `values` must have room for that many.
    std::copy(keyboard->lightArea.begin(), keyboard->lightArea.end(), values);
    return true;
}

bool CTarnHWI::readKeyLightFromDev() { return ReadLights().ok(); }

bool CTarnHWI::getPressCounterFromDev(int* counters) { return ReadCounters(counters).ok(); }

bool CTarnHWI::WriteFirmwareToKeyboard(const char* text, int length, WindowHandle window) {
    return WriteFirmware(text, length, window).ok();
}

// The device is created once; later calls reuse it and report its current OpenResult. When no
// keyboard is found, nothing is stored.
DeviceResult CTarnHWI::Open() {
    if (!device) {
        auto opened = OpenKeyboardDevice();
        if (!opened) return Failure(DeviceStatus::NoKeyboard);
        device = std::move(opened);
        keyboard = std::make_unique<CTarn>(device.get());
    }
    return device->OpenResult();
}

DeviceResult CTarnHWI::QueryVersion(char16_t* text) {
    if (!device) return Failure(DeviceStatus::NotOpen);
    if (!text) return Failure(DeviceStatus::BadArgument, "no buffer for the version");
    return device->ReadVersion(text);
}

DeviceResult CTarnHWI::SetKey(int layer, int key, const int* a, int length) {
    if (!keyboard) return Failure(DeviceStatus::NotOpen);
    const int slot = FacadeSlot(layer, key);
    if (slot < 0) {
        return Failure(DeviceStatus::BadArgument,
                       "no key " + std::to_string(key) + " on layer " + std::to_string(layer));
    }
    const ArrayReader reader(a, length);
    auto def = DefinitionFromArray(layer, key, reader);
    // The message names the play mode when the kind is Macro, and the kind otherwise.
    if (!def) {
        const int kind = reader.At(ka::kKind);
        return Failure(DeviceStatus::BadArgument,
                       kind == static_cast<int>(KeyArrayKind::Macro)
                           ? "macro play mode " + std::to_string(reader.At(ka::kMacroPlayMode))
                           : "array kind " + std::to_string(kind));
    }
    keyboard->slots[slot] = std::move(def);
    return {};
}

DeviceResult CTarnHWI::WriteKeys(WindowHandle window) {
    if (!keyboard) return Failure(DeviceStatus::NotOpen);
    return keyboard->WriteKeyDefinitions(window);
}

DeviceResult CTarnHWI::ReadKeys(WindowHandle window) {
    if (!keyboard) return Failure(DeviceStatus::NotOpen);
    return keyboard->ReadKeyDefinitions(window);
}

DeviceResult CTarnHWI::WriteLights(const int* values) {
    if (!keyboard) return Failure(DeviceStatus::NotOpen);
    if (!values) return Failure(DeviceStatus::BadArgument, "no light values");
    return keyboard->WriteLightArea(values);
}

DeviceResult CTarnHWI::ReadLights() {
    if (!keyboard) return Failure(DeviceStatus::NotOpen);
    return keyboard->ReadLightArea();
}

DeviceResult CTarnHWI::ReadCounters(int* counters) {
    if (!keyboard) return Failure(DeviceStatus::NotOpen);
    if (!counters) return Failure(DeviceStatus::BadArgument, "no room for the counters");
    // The counters are copied even after a failure, so the caller gets the bytes already received
    // over the earlier values.
    DeviceResult read = keyboard->ReadPressCounters();
    std::copy(keyboard->pressCounters.begin(), keyboard->pressCounters.end(), counters);
    return read;
}

DeviceResult CTarnHWI::WriteFirmware(const char* text, int length, WindowHandle window) {
    if (!device) return Failure(DeviceStatus::NotOpen);
    return DownloadFirmware(text, length, window, *device);
}

// Works without an open device; `records` receives the number of records found.
DeviceResult CTarnHWI::CheckFirmware(const char* text, int length, int* records) {
    FirmwareText firmware = CheckFirmwareText(text, length);
    if (records) *records = static_cast<int>(firmware.records.size());
    return std::move(firmware.check);
}

}  // namespace tarn
