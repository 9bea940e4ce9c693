/*
 * Gives the key-assignment editor its text-to-number parsing, its "<N ms>" delay items, the switch
 * of a macro between fixed-interval and recorded-delay forms, and mouse-action insertion and item
 * deletion that keep key events and delay items paired. Callers pass absolute positions, and each
 * edit converts them through ViewIndexOf, since CRecordList's InsertItem and RemoveItem are called
 * with indexes offset by ViewStartAt. Both form switches build a new list through EmptyLike and
 * move it over the old one, so playback settings survive and only the items change.
 */
#include "keymap/RecordEditing.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "layout/KeyMapLayout.h"

namespace jq5m {

namespace {

namespace key_map = layout::key_map;

// Far beyond any limit, and far from overflowing as a digit is added.
constexpr long long kNumberCap = 1'000'000'000'000LL;

// Subtracts the view's first absolute index: with ViewStartAt 5, position 7 becomes view index 2.
int ViewIndexOf(const CRecordList& list, int position) { return position - list.ViewStartAt; }

bool Inside(const CRecordList& list, int position) {
    // An empty list has no position inside it, so every edit that checks this leaves an empty list
    // unchanged.
    return position >= 0 && position < list.Count();
}

// A list with the same playback fields and rows, and no items.
CRecordList EmptyLike(const CRecordList& list) {
    // Fields not copied here, the items among them, keep their default values.
    CRecordList empty;
    empty.SizeOfView = list.SizeOfView;
    empty.Cycles = list.Cycles;
    empty.IsAutoInterval = list.IsAutoInterval;
    empty.Delay = list.Delay;
    empty.PlayMode = list.PlayMode;
    return empty;
}

}  // namespace

// Only spaces and tabs are skipped before the sign. Example: "  -12ab" skips two spaces, reads the
// minus, takes the digits 1 and 2, stops at 'a' and returns -12.
long long LeadingNumber(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    // Each step is capped at kNumberCap, so value * 10 + 9 stays near 1e13, far inside long long,
    // however many digits follow.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(value * 10 + (text[i] - u'0'), kNumberCap);
    return negative ? -value : value;
}

int ReadNumber(std::u16string_view text, int low, int high) {
    // Clamping in long long before the cast keeps huge inputs exact: "300" with [1, 255] gives
    // 255, and "" reads 0 and gives 1.
    return static_cast<int>(std::clamp<long long>(LeadingNumber(text), low, high));
}

// The text is built narrow and then widened one char at a time. That copy is exact because digits,
// '-', '<' and " ms>" are all ASCII.
std::u16string DelayItem(int milliseconds) {
    const std::string text = "<" + std::to_string(milliseconds) + " ms>";
    return std::u16string(text.begin(), text.end());
}

bool IsDelayItem(std::u16string_view item) {
    // "<30 ms>" passes: it starts with '<', and its first '>' is at index 6, which is size - 1. A
    // lone "<" fails, because find returns npos.
    return !item.empty() && item.front() == u'<' && item.find(u'>') == item.size() - 1;
}

std::u16string DelayItemNumber(std::u16string_view item) {
    // Without the "<" and the " ms>".
    constexpr std::size_t kSuffix = 4;
    // Items shorter than "<" plus the four-char suffix give an empty string, so the length below
    // cannot wrap around. The suffix chars are dropped without being checked: "<30 ms>" gives
    // substr(1, 2), which is "30".
    if (item.size() < 1 + kSuffix) return {};
    return std::u16string(item.substr(1, item.size() - 1 - kSuffix));
}

int MacroItemLimit(const CRecordList& macro) {
    return macro.IsAutoInterval ? kMaxMacroItemsFixedInterval : kMaxMacroItemsWithDelays;
}

// Removes the last absolute item and re-reads Count on each pass. It returns 0 when the list
// already fits its limit.
int TrimToLimit(CRecordList& macro) {
    int removed = 0;
    while (macro.Count() > MacroItemLimit(macro)) {
        macro.RemoveItem(ViewIndexOf(macro, macro.Count() - 1));
        ++removed;
    }
    return removed;
}

void UseFixedInterval(CRecordList& macro) {
    // This early return makes repeated calls harmless.
    if (macro.IsAutoInterval) return;
    CRecordList rebuilt = EmptyLike(macro);
    rebuilt.IsAutoInterval = true;
    // By what they are, not where they stand: a list from a profile need not alternate, and a
    // delay item left in would play as the key code of its number.
    for (const std::u16string& item : macro.items) {
        if (!IsDelayItem(item)) rebuilt.Append(item);
    }
    macro = std::move(rebuilt);
}

// Example: items A, B, C with Delay 30 become A, <30 ms>, B, <30 ms>, C. Without delay items, n
// items become 2n - 1, which can go past MacroItemLimit; TrimToLimit removes the excess from the
// end.
void UseRecordedDelays(CRecordList& macro) {
    if (!macro.IsAutoInterval) return;
    CRecordList rebuilt = EmptyLike(macro);
    rebuilt.IsAutoInterval = false;
    for (const std::u16string& item : macro.items) {
        if (IsDelayItem(item)) continue;  // stray ones would stand next to the new ones
        // A delay is added only between key events, so the rebuilt list never starts with a delay.
        if (rebuilt.Count() > 0) rebuilt.Append(DelayItem(macro.Delay));
        rebuilt.Append(item);
    }
    macro = std::move(rebuilt);
}

// A press and a release give the same code once, a click gives it twice, and a wheel step gives it
// once. Any other command gives nullopt.
std::optional<MouseInsertion> MouseInsertionOf(int menuCommand) {
    constexpr int kLeftButton = 130;
    constexpr int kRightButton = 131;
    constexpr int kMiddleButton = 132;
    constexpr int kWheelUp = 133;
    constexpr int kWheelDown = 134;
    switch (menuCommand) {
        case key_map::kMenuLeftPress:
        case key_map::kMenuLeftRelease:
            return MouseInsertion{kLeftButton, 1};
        case key_map::kMenuLeftClick:
            return MouseInsertion{kLeftButton, 2};
        case key_map::kMenuRightPress:
        case key_map::kMenuRightRelease:
            return MouseInsertion{kRightButton, 1};
        case key_map::kMenuRightClick:
            return MouseInsertion{kRightButton, 2};
        case key_map::kMenuMiddlePress:
        case key_map::kMenuMiddleRelease:
            return MouseInsertion{kMiddleButton, 1};
        case key_map::kMenuMiddleClick:
            return MouseInsertion{kMiddleButton, 2};
        case key_map::kMenuWheelUp:
            return MouseInsertion{kWheelUp, 1};
        case key_map::kMenuWheelDown:
            return MouseInsertion{kWheelDown, 1};
        default:
            return std::nullopt;
    }
}

// Every insert goes at the same absolute position, which pushes earlier insertions after it.
// Before a key event K, with delays and times 2, the result is N, <0 ms>, N, <0 ms>, K. Before a
// delay D, it is <0 ms>, N, <0 ms>, N, D.
void InsertMouseAction(CRecordList& macro, int position, const std::u16string& name, int times) {
    if (!Inside(macro, position)) return;
    // This is decided once, from the item that stands at position before anything is inserted.
    const bool beforeDelay = IsDelayItem(macro.items[static_cast<std::size_t>(position)]);
    const bool withDelays = !macro.IsAutoInterval;
    // Each insertion goes in front of the previous one, so they are made last item first.
    const auto insert = [&](const std::u16string& item) {
        macro.InsertItem(ViewIndexOf(macro, position), item);
    };
    for (int i = 0; i < times; ++i) {
        if (beforeDelay) {
            insert(name);
            if (withDelays) insert(DelayItem(0));
        } else {
            if (withDelays) insert(DelayItem(0));
            insert(name);
        }
    }
}

// Example: with K1, D, K2, deleting K1 also removes D (the next item) and leaves K2. Deleting K2,
// the last item, removes the D before it. Deleting a delay item, or any item in fixed-interval
// mode, removes only that item.
void DeleteRecordItem(CRecordList& macro, int position) {
    if (!Inside(macro, position)) return;
    std::vector<int> doomed{position};
    if (!macro.IsAutoInterval && !IsDelayItem(macro.items[static_cast<std::size_t>(position)])) {
        const bool last = position == macro.Count() - 1;
        const int partner = last ? position - 1 : position + 1;
        if (Inside(macro, partner) && IsDelayItem(macro.items[static_cast<std::size_t>(partner)]))
            doomed.push_back(partner);
    }
    // The later one first, so the earlier keeps its place.
    std::sort(doomed.rbegin(), doomed.rend());
    for (const int p : doomed) macro.RemoveItem(ViewIndexOf(macro, p));
}

}  // namespace jq5m
