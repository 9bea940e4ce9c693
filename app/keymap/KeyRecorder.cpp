#include "keymap/KeyRecorder.h"

#include <algorithm>
#include <utility>

#include "keymap/RecordEditing.h"
#include "tarn/KeyboardHook.h"

namespace jq5m {

namespace {

constexpr int kVirtualKeyMask = 0xFF;
constexpr int kEnter = 13;
constexpr int kKeypadEnter = 269;  // the name code of the keypad's Enter
constexpr int kShift = 16;
constexpr int kLeftShift = 160;
constexpr int kRightShift = 161;

}  // namespace

KeyRecorder::KeyRecorder(const KeyNameTables& names_, Clock clock_, KeyDown keyDown_)
    : names(&names_), clock(std::move(clock_)), keyDown(std::move(keyDown_)) {
    if (!clock) clock = [] { return std::chrono::steady_clock::now(); };
    if (!keyDown) keyDown = [](int) { return false; };
}

void KeyRecorder::Start(RecordingKind kind_, CRecordList* record_) {
    kind = kind_;
    record = record_;
    down.fill(false);
    lastValue = -1;
    lastTime.reset();
    skipped.clear();
}

void KeyRecorder::Stop() {
    // The closing pause goes in before the caller stores the macro; an empty recording and a
    // full one (which may end in a delay already) get none.
    if (kind == RecordingKind::Macro && record != nullptr && !record->IsAutoInterval &&
        record->Count() > 0 && record->Count() < kMaxMacroItemsWithDelays &&
        !IsDelayItem(record->items.back())) {
        record->Append(DelayItem(kClosingDelayMs));
    }
    kind = RecordingKind::None;
    record = nullptr;
}

std::vector<int> KeyRecorder::TakeSkippedKeys() { return std::exchange(skipped, {}); }

int KeyRecorder::EventValue(std::uintptr_t wParam, std::intptr_t lParam, int virtualKey) {
    const bool release = (wParam & tarn::kCapturedRelease) != 0;
    const bool extended = (lParam & tarn::kCapturedExtended) != 0;
    // The keypad's Enter is a key of its own, released as itself too: a macro that pressed it
    // must also let it go.
    const int name = virtualKey == kEnter && extended ? kKeypadEnter : virtualKey;
    return (release ? kReleaseBit : 0) + name;
}

int KeyRecorder::TellShiftApart(int virtualKey, bool release) {
    if (virtualKey != kShift) return virtualKey;
    const bool left = keyDown(kLeftShift);
    const bool right = keyDown(kRightShift);
    if (!release) return left ? kLeftShift : right ? kRightShift : kShift;
    // On a release the Shift that changed is the one that went up.
    int found = kShift;
    if (left != leftShiftWasDown) {
        found = kLeftShift;
    } else if (right != rightShiftWasDown) {
        found = kRightShift;
    }
    leftShiftWasDown = left;
    rightShiftWasDown = right;
    return found;
}

bool KeyRecorder::HasDeviceCode(int value) const {
    return names->nameToDevice[static_cast<std::size_t>(value & kNameCodeMask)] > 0;
}

void KeyRecorder::Skip(int value) {
    const int name = value & kNameCodeMask;
    if (std::find(skipped.begin(), skipped.end(), name) == skipped.end()) skipped.push_back(name);
}

bool KeyRecorder::OnKeyEvent(std::uintptr_t wParam, std::intptr_t lParam) {
    const bool release = (wParam & tarn::kCapturedRelease) != 0;
    const auto now = clock();
    int elapsedMs = 0;
    if (lastTime) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - *lastTime);
        elapsedMs = static_cast<int>(std::clamp<long long>(ms.count(), 0, kMaxDelayItem));
    }
    const int virtualKey = TellShiftApart(static_cast<int>(wParam & kVirtualKeyMask), release);
    const int value = EventValue(wParam, lParam, virtualKey);

    bool changed = false;
    switch (kind) {
        case RecordingKind::SingleKey:
            changed = RecordSingleKey(value, release);
            break;
        case RecordingKind::Combination:
            changed = RecordCombination(value, release);
            break;
        case RecordingKind::Emulation:
            changed = RecordEmulation(value, virtualKey, release);
            break;
        case RecordingKind::Macro:
            changed = RecordMacro(value, virtualKey, release, elapsedMs);
            break;
        case RecordingKind::None:
            break;
    }
    // Also after an event nothing took: a delay measures from the last key event of any kind.
    lastValue = value;
    lastTime = now;
    return changed;
}

bool KeyRecorder::RecordSingleKey(int value, bool release) {
    if (release || value == lastValue) return false;
    if (!HasDeviceCode(value)) {
        Skip(value);
        return false;
    }
    const int device = names->nameToDevice[static_cast<std::size_t>(value & kNameCodeMask)];
    singleKey = names->deviceToName[static_cast<std::size_t>(device)];
    return true;
}

bool KeyRecorder::RecordCombination(int value, bool release) {
    // A held key repeats its press: it is added once.
    if (release || value == lastValue || record == nullptr || record->Count() >= kMaxComboKeys)
        return false;
    if (!HasDeviceCode(value)) {
        Skip(value);
        return false;
    }
    record->Append(KeyNameText(*names, value, false));
    return true;
}

bool KeyRecorder::TogglesDown(int virtualKey, bool release) {
    // A press of a key that is down already is a repeat; a release of a key that is not down
    // was pressed before the recording began.
    bool& isDown = down[static_cast<std::size_t>(virtualKey & kVirtualKeyMask)];
    if (release != isDown) return false;
    isDown = !isDown;
    return true;
}

bool KeyRecorder::RecordEmulation(int value, int virtualKey, bool release) {
    if (record == nullptr) return false;
    if (!HasDeviceCode(value)) {
        Skip(value);
        return false;
    }
    if (!TogglesDown(virtualKey, release) || release) return false;
    if (record->Count() >= kMaxComboKeys || value == lastValue) return false;
    record->Append(KeyNameText(*names, value, false));
    return true;
}

bool KeyRecorder::RecordMacro(int value, int virtualKey, bool release, int elapsedMs) {
    if (record == nullptr) return false;
    if (!HasDeviceCode(value)) {
        Skip(value);
        return false;
    }
    if (!TogglesDown(virtualKey, release)) return false;
    bool changed = false;
    // The first event recorded has nothing to wait for.
    if (lastTime && record->Count() > 0 && !record->IsAutoInterval &&
        record->Count() < kMaxMacroItemsWithDelays) {
        record->Append(DelayItem(elapsedMs));
        changed = true;
    }
    if (record->Count() < MacroItemLimit(*record)) {
        record->Append(KeyNameText(*names, value, true));
        changed = true;
    }
    return changed;
}

}  // namespace jq5m
