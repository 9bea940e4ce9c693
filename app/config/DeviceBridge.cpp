// Turns the model into the library's key, light and counter arrays and back.
#include <algorithm>
#include <string>
#include <vector>

#include "config/KeyboardConfig.h"

namespace jq5m {

namespace {

constexpr int kArraySize = 65536;
constexpr int kDoubleClickCode = 199;  // "Left Double Click", sent as two left clicks
constexpr int kLeftClickCode = 130;

std::u16string DelayItem(int milliseconds) {
    const std::string text = "<" + std::to_string(milliseconds) + " ms>";
    return std::u16string(text.begin(), text.end());
}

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
            a[0] = 0;
            a[1] = n;
            for (int i = 0; i < n; ++i) a[2 + i] = codeOf(i);
            return 2 + n;
        case KeyMode::Macro: {
            a[0] = 2;
            a[1] = list.PlayMode;
            a[2] = list.PlayMode == 0 ? list.Cycles : 0;
            a[3] = list.IsAutoInterval ? 0 : 1;
            a[4] = list.IsAutoInterval ? list.Delay : 0;
            a[5] = list.IsAutoInterval ? n : (n + 1) / 2;
            for (int i = 0; i < n; ++i) a[6 + i] = codeOf(i);
            // A list ending on a key has no delay after it; the keyboard gets none.
            if (!list.IsAutoInterval && n % 2 == 1) a[6 + n] = 0;
            return 6 + n + (!list.IsAutoInterval && n % 2 == 1 ? 1 : 0);
        }
        case KeyMode::Emulation:
            a[0] = 1;
            a[1] = list.Delay;
            a[2] = n;
            for (int i = 0; i < n; ++i) a[3 + i] = codeOf(i);
            return 3 + n;
        default:
            if (config.code[e] == kDoubleClickCode) {
                a[0] = 0;
                a[1] = 2;
                a[2] = kLeftClickCode;
                a[3] = kLeftClickCode;
                return 4;
            }
            a[0] = 0;
            a[1] = 1;
            a[2] = config.code[e];
            return 3;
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
    switch (a[0]) {
        case 0: {
            const int n = std::clamp(a[1], 0, kArraySize - 2);
            if (n == 0) {
                setMode(KeyMode::NotSet);
            } else if (n == 1) {
                config.code[e] = a[2];
                config.mode[e] = static_cast<int>(ModeOfCode(a[2], ModeForm::ReadBack));
            } else if (n == 2 && a[2] == kLeftClickCode && a[3] == kLeftClickCode) {
                setMode(KeyMode::Mouse);
                config.code[e] = kDoubleClickCode;
            } else {
                CRecordList list = NewList(6);
                for (int i = 0; i < n; ++i) list.Append(config.DeviceCodeName(a[2 + i]));
                config.content[e] = std::move(list);
                setMode(KeyMode::Combo);
            }
            break;
        }
        case 1: {
            const int n = std::clamp(a[2], 0, kArraySize - 3);
            if (n == 0) {
                setMode(KeyMode::NotSet);
                break;
            }
            CRecordList list = NewList(9);
            list.Delay = a[1];
            for (int i = 0; i < n; ++i) list.Append(config.DeviceCodeName(a[3 + i]));
            config.content[e] = std::move(list);
            setMode(KeyMode::Emulation);
            break;
        }
        case 2: {
            const bool paired = a[3] != 0;
            const int n = std::clamp(a[5], 0, paired ? (kArraySize - 7) / 2 : kArraySize - 6);
            if (n == 0) {
                setMode(KeyMode::NotSet);
                break;
            }
            CRecordList list = NewList(9);
            list.PlayMode = a[1];
            list.Cycles = a[2];
            list.IsAutoInterval = !paired;
            list.Delay = a[4];
            for (int i = 0; i < n; ++i) {
                if (!paired) {
                    list.Append(config.DeviceCodeName(a[6 + i]));
                    continue;
                }
                if (i > 0) list.Append(DelayItem(a[5 + 2 * i]));
                list.Append(config.DeviceCodeName(a[6 + 2 * i]));
            }
            config.content[e] = std::move(list);
            setMode(KeyMode::Macro);
            break;
        }
        default: setMode(KeyMode::NotSet); break;
    }
}

// How much of the array a key configuration occupies, as far as its own counts say.
std::ptrdiff_t UsedLength(const std::vector<int>& a) {
    const auto count = [&](int i) { return static_cast<long long>(std::clamp(a[i], 0, kArraySize)); };
    long long used = kArraySize;
    switch (a[0]) {
        case 0: used = 2 + count(1); break;
        case 1: used = 3 + count(2); break;
        case 2: used = 6 + count(5) * (a[3] == 0 ? 1 : 2); break;
        default: break;
    }
    return static_cast<std::ptrdiff_t>(std::min<long long>(used, kArraySize));
}

}  // namespace

bool CKeyboardConfig::WriteKeysToDevice(tarn::WindowHandle window) {
    std::vector<int> a(kArraySize, 0);
    bool ok = hwi.prepare();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        for (int key = 1; key <= kKeyCount; ++key) {
            const int length = EntryToArray(*this, EntryOf(key, layer), a);
            if (length > 0) ok = hwi.setKeyConfiguration(layer, key, a.data(), length) && ok;
        }
    }
    return hwi.writeKeyConfigurationToDev(window) && ok;
}

bool CKeyboardConfig::ReadKeysFromDevice(tarn::WindowHandle window) {
    const bool ok = hwi.readKeyDefinationFromDev(window);
    std::vector<int> a(kArraySize, 0);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        for (int key = 1; key <= kKeyCount; ++key) {
            if (!hwi.getKeyConfiguration(layer, key, a.data(), kArraySize)) continue;
            ArrayToEntry(*this, EntryOf(key, layer), a);
            // Nothing of this key may show through where the next one writes less.
            std::fill(a.begin(), a.begin() + UsedLength(a), 0);
        }
    }
    return ok;
}

bool CKeyboardConfig::WriteLightsToDevice() {
    int a[252];
    for (int i = 0; i < 252; ++i) a[i] = light[3 + i];
    return hwi.setKeyboardLightArea(a);
}

bool CKeyboardConfig::ReadLightsFromDevice() {
    const bool ok = hwi.readKeyLightFromDev();
    int a[252];
    if (!hwi.getKeyboardLightArea(a)) return false;
    for (int i = 0; i < 252; ++i) light[3 + i] = a[i];
    return ok;
}

bool CKeyboardConfig::ReadCountersFromDevice() {
    int a[kKeyCount];
    std::copy(pressCount.begin() + 1, pressCount.end(), a);
    const bool ok = hwi.getPressCounterFromDev(a);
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
    return ok;
}

}  // namespace jq5m
