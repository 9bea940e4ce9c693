// Turns the model into the library's key, light and counter arrays and back.
#include <algorithm>
#include <string>
#include <vector>

#include "config/KeyboardConfig.h"
#include "tarn/FacadeArrays.h"

namespace jq5m {

namespace {

namespace ka = tarn::key_array;
using tarn::KeyArrayKind;

static_assert(kKeyCount == tarn::kKeyCount && kLayerCount == tarn::kLayerCount);

// The light array follows the colour entries from key 1 on, three to a key.
constexpr int kFirstKeyEntry = EntryOf(1, 0);
static_assert(kEntryCount - kFirstKeyEntry == tarn::kLightAreaSize);

// The program's arrays are this long; the library reads and writes within what it is given.
constexpr int kArraySize = 65536;
constexpr int kDoubleClickCode = 199;  // "Left Double Click", sent as two left clicks
constexpr int kLeftClickCode = 130;

std::u16string DelayItem(int milliseconds) {
    const std::string text = "<" + std::to_string(milliseconds) + " ms>";
    return std::u16string(text.begin(), text.end());
}

void SetKind(std::vector<int>& a, KeyArrayKind kind) { a[ka::kKind] = static_cast<int>(kind); }

// Fills `a` for one entry; returns the number of integers used, 0 when the key stays empty.
int EntryToArray(const CKeyboardConfig& config, int e, std::vector<int>& a) {
    const int keyMode = config.mode[e];
    if (keyMode <= 0) return 0;
    const CRecordList& list = config.content[e];
    // Lists longer than the array can carry are shortened to it.
    const int n = std::min(static_cast<int>(list.items.size()), kArraySize - 8);
    const auto codeOf = [&](int i) { return config.TextToDeviceCode(list.items[i]); };

    switch (static_cast<KeyMode>(keyMode)) {
        case KeyMode::Combo:
            SetKind(a, KeyArrayKind::Codes);
            a[ka::kCodesCount] = n;
            for (int i = 0; i < n; ++i) a[ka::kCodesFirst + i] = codeOf(i);
            return ka::kCodesFirst + n;
        case KeyMode::Macro: {
            // A list with its own delays alternates key and delay items, which is the array's
            // (code, delay) pair order already.
            const bool paired = !list.IsAutoInterval;
            SetKind(a, KeyArrayKind::Macro);
            a[ka::kMacroPlayMode] = list.PlayMode;
            a[ka::kMacroCycles] = list.PlayMode == 0 ? list.Cycles : 0;
            a[ka::kMacroHasDelays] = paired ? 1 : 0;
            a[ka::kMacroDelay] = paired ? 0 : list.Delay;
            a[ka::kMacroCount] = paired ? (n + 1) / 2 : n;
            for (int i = 0; i < n; ++i) a[ka::kMacroFirst + i] = codeOf(i);
            // A list ending on a key has no delay after it; the keyboard gets none.
            const bool endsOnKey = paired && n % 2 == 1;
            if (endsOnKey) a[ka::kMacroFirst + n] = 0;
            return ka::kMacroFirst + n + (endsOnKey ? 1 : 0);
        }
        case KeyMode::Emulation:
            SetKind(a, KeyArrayKind::Continuous);
            a[ka::kContinuousDelay] = list.Delay;
            a[ka::kContinuousCount] = n;
            for (int i = 0; i < n; ++i) a[ka::kContinuousFirst + i] = codeOf(i);
            return ka::kContinuousFirst + n;
        default: {
            SetKind(a, KeyArrayKind::Codes);
            const bool doubleClick = config.code[e] == kDoubleClickCode;
            a[ka::kCodesCount] = doubleClick ? 2 : 1;
            a[ka::kCodesFirst] = doubleClick ? kLeftClickCode : config.code[e];
            if (doubleClick) a[ka::kCodesFirst + 1] = kLeftClickCode;
            return ka::kCodesFirst + a[ka::kCodesCount];
        }
    }
}

CRecordList NewList(int sizeOfView) {
    CRecordList list;
    list.SizeOfView = sizeOfView;
    return list;
}

// Reads one entry back from the array `getKeyConfiguration` filled.
void ArrayToEntry(CKeyboardConfig& config, int e, const std::vector<int>& a) {
    const auto setMode = [&](KeyMode m) { config.mode[e] = static_cast<int>(m); };
    switch (static_cast<KeyArrayKind>(a[ka::kKind])) {
        case KeyArrayKind::Codes: {
            const int n = std::clamp(a[ka::kCodesCount], 0, kArraySize - ka::kCodesFirst);
            const int first = a[ka::kCodesFirst];
            if (n == 0) {
                setMode(KeyMode::NotSet);
            } else if (n == 1) {
                config.code[e] = first;
                config.mode[e] = static_cast<int>(ModeOfCode(first, ModeForm::ReadBack));
            } else if (n == 2 && first == kLeftClickCode &&
                       a[ka::kCodesFirst + 1] == kLeftClickCode) {
                setMode(KeyMode::Mouse);
                config.code[e] = kDoubleClickCode;
            } else {
                CRecordList list = NewList(6);
                for (int i = 0; i < n; ++i)
                    list.Append(config.DeviceCodeName(a[ka::kCodesFirst + i]));
                config.content[e] = std::move(list);
                setMode(KeyMode::Combo);
            }
            return;
        }
        case KeyArrayKind::Continuous: {
            const int n = std::clamp(a[ka::kContinuousCount], 0, kArraySize - ka::kContinuousFirst);
            if (n == 0) {
                setMode(KeyMode::NotSet);
                return;
            }
            CRecordList list = NewList(9);
            list.Delay = a[ka::kContinuousDelay];
            for (int i = 0; i < n; ++i)
                list.Append(config.DeviceCodeName(a[ka::kContinuousFirst + i]));
            config.content[e] = std::move(list);
            setMode(KeyMode::Emulation);
            return;
        }
        case KeyArrayKind::Macro: {
            const bool paired = a[ka::kMacroHasDelays] != 0;
            const int n = std::clamp(
                a[ka::kMacroCount], 0,
                paired ? (kArraySize - ka::kMacroFirst - 1) / 2 : kArraySize - ka::kMacroFirst);
            if (n == 0) {
                setMode(KeyMode::NotSet);
                return;
            }
            CRecordList list = NewList(9);
            list.PlayMode = a[ka::kMacroPlayMode];
            list.Cycles = a[ka::kMacroCycles];
            list.IsAutoInterval = !paired;
            list.Delay = a[ka::kMacroDelay];
            for (int i = 0; i < n; ++i) {
                if (paired && i > 0) list.Append(DelayItem(a[ka::MacroDelayAt(i - 1)]));
                list.Append(config.DeviceCodeName(a[ka::MacroCodeAt(i, paired)]));
            }
            config.content[e] = std::move(list);
            setMode(KeyMode::Macro);
            return;
        }
    }
    setMode(KeyMode::NotSet);
}

// How much of the array a key configuration occupies, as far as its own counts say.
std::ptrdiff_t UsedLength(const std::vector<int>& a) {
    const auto count = [&](int i) {
        return static_cast<long long>(std::clamp(a[i], 0, kArraySize));
    };
    long long used = kArraySize;
    switch (static_cast<KeyArrayKind>(a[ka::kKind])) {
        case KeyArrayKind::Codes:
            used = ka::kCodesFirst + count(ka::kCodesCount);
            break;
        case KeyArrayKind::Continuous:
            used = ka::kContinuousFirst + count(ka::kContinuousCount);
            break;
        case KeyArrayKind::Macro:
            used = ka::kMacroFirst + count(ka::kMacroCount) * (a[ka::kMacroHasDelays] == 0 ? 1 : 2);
            break;
    }
    return static_cast<std::ptrdiff_t>(std::min<long long>(used, kArraySize));
}

}  // namespace

tarn::DeviceResult CKeyboardConfig::WriteKeysToDevice(tarn::WindowHandle window) {
    std::vector<int> a(kArraySize, 0);
    // A key the library refuses fails the operation, but the others still go out.
    tarn::DeviceResult refused;
    if (!hwi.prepare()) refused = tarn::Failure(tarn::DeviceStatus::NotOpen);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        for (int key = 1; key <= kKeyCount; ++key) {
            const int length = EntryToArray(*this, EntryOf(key, layer), a);
            if (length == 0) continue;
            if (auto set = hwi.SetKey(layer, key, a.data(), length); !set && refused)
                refused = std::move(set);
        }
    }
    tarn::DeviceResult written = hwi.WriteKeys(window);
    return written ? refused : written;
}

std::vector<int> CKeyboardConfig::KeyArray(int key, int layer) const {
    if (key < 1 || key > kKeyCount || layer < 0 || layer >= kLayerCount) return {};
    std::vector<int> a(kArraySize, 0);
    a.resize(static_cast<std::size_t>(EntryToArray(*this, EntryOf(key, layer), a)));
    return a;
}

tarn::DeviceResult CKeyboardConfig::LockKeyboard(tarn::KeyboardLock& lock,
                                                 std::chrono::milliseconds patience,
                                                 const std::function<void()>& waiting) const {
    const std::string node = hwi.DeviceNode();
    if (node.empty()) return {};
    return lock.Acquire(node, patience, waiting);
}

tarn::DeviceResult CKeyboardConfig::ReadKeysFromDevice(tarn::WindowHandle window) {
    // Only a complete read replaces keys: one cut short would mix the keyboard's assignments
    // with empty ones.
    tarn::DeviceResult read = hwi.ReadKeys(window);
    if (!read) return read;
    std::vector<int> a(kArraySize, 0);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        for (int key = 1; key <= kKeyCount; ++key) {
            if (!hwi.getKeyConfiguration(layer, key, a.data(), kArraySize)) continue;
            ArrayToEntry(*this, EntryOf(key, layer), a);
            // Nothing of this key may show through where the next one writes less.
            std::fill(a.begin(), a.begin() + UsedLength(a), 0);
        }
    }
    return read;
}

tarn::DeviceResult CKeyboardConfig::WriteLightsToDevice() {
    int a[tarn::kLightAreaSize];
    std::copy_n(light.begin() + kFirstKeyEntry, tarn::kLightAreaSize, a);
    return hwi.WriteLights(a);
}

tarn::DeviceResult CKeyboardConfig::ReadLightsFromDevice() {
    tarn::DeviceResult read = hwi.ReadLights();
    // A read that broke off leaves the library's table half old, half new: the colours stay.
    if (!read) return read;
    int a[tarn::kLightAreaSize];
    if (!hwi.getKeyboardLightArea(a)) return tarn::Failure(tarn::DeviceStatus::NotOpen);
    std::copy_n(a, tarn::kLightAreaSize, light.begin() + kFirstKeyEntry);
    return read;
}

tarn::DeviceResult CKeyboardConfig::ReadCountersFromDevice() {
    int a[kKeyCount];
    std::copy(pressCount.begin() + 1, pressCount.end(), a);
    tarn::DeviceResult read = hwi.ReadCounters(a);
    for (int k = 1; k <= kKeyCount; ++k) pressCount[k] = a[k - 1];

    // Ties go to the lower key; only keys pressed at least once count as least pressed.
    int most = 1;
    int least = 1;
    for (int k = 2; k <= kKeyCount; ++k) {
        const int v = pressCount[k];
        if (v > pressCount[most]) most = k;
        if (v > 0 && (v < pressCount[least] || pressCount[least] <= 0)) least = k;
    }
    mostPressedKey = pressCount[most] > 0 ? most : -1;
    leastPressedKey = pressCount[least] > 0 ? least : -1;
    return read;
}

}  // namespace jq5m
