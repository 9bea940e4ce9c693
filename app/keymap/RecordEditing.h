#pragma once

// Editing a record list by hand: the numbers its boxes take, delay items, the fixed-interval and
// recorded-delay forms of a macro, the mouse actions of the context menu and the limits every
// edit keeps to. Positions here are absolute item indexes, not view indexes, so an edit lands
// on the item it was meant for whatever the view shows by then. Qt-free.

#include <optional>
#include <string>
#include <string_view>

#include "config/RecordList.h"

namespace jq5m {

inline constexpr int kMinCycles = 1;
inline constexpr int kMaxCycles = 255;
inline constexpr int kMaxMacroInterval = 60000;
inline constexpr int kMaxEmulationDelay = 6000;
inline constexpr int kMaxDelayItem = 65535;
// A macro with delay items holds key events and delays together; one at a fixed interval only
// key events, which the keyboard stores at half the size.
inline constexpr int kMaxMacroItemsWithDelays = 799;
inline constexpr int kMaxMacroItemsFixedInterval = 1600;
// Keys of a combination or an emulation.
inline constexpr int kMaxComboKeys = 6;

// The leading decimal number of a text as a C library reads it (spaces, a sign, digits; "12ab"
// gives 12, "" gives 0), saturating instead of overflowing.
long long LeadingNumber(std::u16string_view text);
// The same, brought into [low, high].
int ReadNumber(std::u16string_view text, int low, int high);

// "<%d ms>". The first ">" of a delay item is its last character, which tells it from the
// events of the "<>|" key.
std::u16string DelayItem(int milliseconds);
bool IsDelayItem(std::u16string_view item);
// The number of a delay item as the editor shows it: "<30 ms>" gives "30".
std::u16string DelayItemNumber(std::u16string_view item);

// How many items the list may hold as it is now timed.
int MacroItemLimit(const CRecordList& macro);
// Removes items from the end down to the limit; returns how many went.
int TrimToLimit(CRecordList& macro);

// Switches a macro to the fixed interval: only its key events stay, whatever their places.
// Playback fields and SizeOfView stay; the view ends on the last item. Nothing changes when
// the macro uses the fixed interval already.
void UseFixedInterval(CRecordList& macro);
// Switches to recorded delays: a delay item of the macro's interval before every key event but
// the first. Nothing changes when the macro records its delays already.
void UseRecordedDelays(CRecordList& macro);

// One entry of the mouse-action menu: the device code it inserts and how often (a click is a
// press and a release, which the keyboard plays from the same code twice).
struct MouseInsertion {
    int deviceCode;
    int times;
};
std::optional<MouseInsertion> MouseInsertionOf(int menuCommand);

// Inserts `times` actions named `name` before the item at `position` (inside the list), each
// with a "<0 ms>" delay item when the macro records its delays, placed so that key events and
// delays keep alternating: before a key event the action comes first, before a delay item the
// delay. The view stays where it is.
void InsertMouseAction(CRecordList& macro, int position, const std::u16string& name, int times);

// Removes the item at `position` and, when the macro records its delays and the item is a key
// event, the delay item that pairs with it: the one after it, or before it for the last item.
void DeleteRecordItem(CRecordList& macro, int position);

}  // namespace jq5m
