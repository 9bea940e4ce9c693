#pragma once

// What the key editor edits, and the rules that open it on a key, restore the key's default and
// write the choice back on OK. Free of Qt and of the window, so the rules read and test on
// their own; the window shows this state on its items.

#include <array>
#include <optional>

#include "config/KeyCodes.h"
#include "config/RecordList.h"

namespace jq5m {

class CKeyboardConfig;

inline constexpr int kKeyMapSingleKeyPage = 1;
inline constexpr int kKeyMapMacroPage = 2;
inline constexpr int kKeyMapEmulationPage = 3;
inline constexpr int kKeyMapMultimediaPage = 4;
inline constexpr int kKeyMapMousePage = 5;
inline constexpr int kKeyMapFunctionPage = 6;
inline constexpr int kKeyMapPowerPage = 7;
inline constexpr int kKeyMapFirstCodePage = kKeyMapMultimediaPage;
inline constexpr int kKeyMapLastCodePage = kKeyMapPowerPage;
inline constexpr int kKeyMapFnCodes[] = {156, 166};  // right and left FN

// Everything the editor changes is a copy until OK.
struct KeyMapChoice {
    int page = kKeyMapSingleKeyPage;
    bool singleKeyMode = true;  // page 1: a single key, or else a combination
    int singleKey = -1;         // a name code; -1 for none
    // The device code chosen on each code page; -1 for none.
    std::array<int, kKeyMapLastCodePage - kKeyMapFirstCodePage + 1> selections{-1, -1, -1, -1};
    // Pages 1..3: the copy of the named list (combinations, macros, emulations) and the
    // content of its highlighted entry as it is being edited.
    std::array<CRecordList, 3> workingLists;
    std::array<CRecordList, 3> recordLists;

    static constexpr bool IsCodePage(int p) {
        return p >= kKeyMapFirstCodePage && p <= kKeyMapLastCodePage;
    }
    static constexpr bool IsListPage(int p) {
        return p >= kKeyMapSingleKeyPage && p < kKeyMapFirstCodePage;
    }
    // Only for code pages.
    int& Selection(int codePage) {
        return selections[static_cast<std::size_t>(codePage - kKeyMapFirstCodePage)];
    }
    int Selection(int codePage) const {
        return selections[static_cast<std::size_t>(codePage - kKeyMapFirstCodePage)];
    }
    // Only for list pages.
    CRecordList& WorkingList(int listPage) { return workingLists[ListIndex(listPage)]; }
    const CRecordList& WorkingList(int listPage) const { return workingLists[ListIndex(listPage)]; }
    CRecordList& RecordList(int listPage) { return recordLists[ListIndex(listPage)]; }
    const CRecordList& RecordList(int listPage) const { return recordLists[ListIndex(listPage)]; }

  private:
    static constexpr std::size_t ListIndex(int listPage) {
        return static_cast<std::size_t>(listPage - kKeyMapSingleKeyPage);
    }
};

// Rows a list page shows of its named list (its working list), and of the record list.
int KeyMapListRows(int listPage);
int KeyMapRecordRows(int listPage);

// The entry the editor edits: 3 × selectedKey + currentLayer; nullopt outside the tables.
std::optional<int> EditedEntry(const CKeyboardConfig& config);

// The name code of the key with this device code; -1 for a negative code and for one past the
// tables (a profile may hold any number), so that it names nothing.
int NameCodeOfDevice(const CKeyboardConfig& config, int deviceCode);
// The device code of a name code; -1 for no key (-1), 0 for a name without a device code.
int DeviceCodeOfName(const CKeyboardConfig& config, int nameCode);

// The choice the editor opens with: copies of the named lists, and the page and selection of
// the edited entry's present assignment.
KeyMapChoice OpenKeyMapChoice(const CKeyboardConfig& config);

// Where a default device code is edited. nullopt for a code that no page edits.
struct KeyMapPlace {
    int page;
    int code;
};
std::optional<KeyMapPlace> DefaultCodePlace(int defaultCode);

// Shows the entry's default from `defaults` on its page. Returns false, changing nothing, when
// no page edits that code.
bool RestoreDefaultChoice(const CKeyboardConfig& config, const DefaultCodeTable& defaults,
                          KeyMapChoice& choice);

// Page 1 with single key mode and no key.
void ClearChoice(KeyMapChoice& choice);

// OK: the page shown decides what entry e (for an FN key all three of its entries) becomes, and
// which one named list is written back.
void WriteKeyMapChoice(CKeyboardConfig& config, const KeyMapChoice& choice);

}  // namespace jq5m
