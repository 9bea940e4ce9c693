/*
 * Implements the key editor's rules on a KeyMapChoice. OpenKeyMapChoice copies the three named
 * lists into the choice's working lists, sizes and loads each list page, and then picks the page
 * and selection from the edited entry's mode and code. RestoreDefaultChoice places a default
 * device code on a page through DefaultCodePlace. WriteKeyMapChoice turns the shown page back into
 * the entry's mode, code and content, and copies at most one working list back to its named list.
 * All three find the entry through EditedEntry; when it gives nullopt, Open returns only the lists
 * and Write changes nothing.
 */
#include "keymap/KeyMapChoice.h"

#include <algorithm>
#include <iterator>

#include "config/KeyboardConfig.h"
#include "keymap/KeyMapLists.h"
#include "layout/KeyMapLayout.h"

namespace jq5m {

// These asserts make the build fail if the page numbers here stop matching the layout's page
// numbers.
static_assert(kKeyMapFunctionPage == layout::kKeyMapFunctionPage);
static_assert(kKeyMapLastCodePage == layout::kKeyMapPageCount);

namespace {

// Takes the first layout list with this page and scroll bar id. A result of 0 means the page has
// no such list, and callers use that to skip the record bar.
int RowsBeside(int listPage, int controlId) {
    for (const layout::KeyMapList& list : layout::kKeyMapLists) {
        if (list.page == listPage && list.controlId == controlId) return list.rowCount;
    }
    return 0;
}

// Guards the index into names.deviceToName.
bool InTable(int code) { return code >= 0 && code < kCodeTableSize; }

bool IsFnCode(int code) {
    return std::find(std::begin(kKeyMapFnCodes), std::end(kKeyMapFnCodes), code) !=
           std::end(kKeyMapFnCodes);
}

// The page that edits each list-based mode.
constexpr int PageOfListMode(KeyMode mode) {
    // Combo falls through to the default branch, page 1, together with every other mode.
    switch (mode) {
        case KeyMode::Macro:
            return kKeyMapMacroPage;
        case KeyMode::Emulation:
            return kKeyMapEmulationPage;
        default:
            return kKeyMapSingleKeyPage;
    }
}

// Leaves the working lists, the record lists and the code page selections untouched.
void ShowSingleKey(KeyMapChoice& choice, int nameCode) {
    choice.page = kKeyMapSingleKeyPage;
    choice.singleKeyMode = true;
    choice.singleKey = nameCode;
}

}  // namespace

int KeyMapListRows(int listPage) { return RowsBeside(listPage, layout::kKeyMapListScrollBarId); }

int KeyMapRecordRows(int listPage) {
    return RowsBeside(listPage, layout::kKeyMapRecordScrollBarId);
}

// Returns nullopt for a negative key or a layer outside [0, kLayerCount). Otherwise the entry
// comes from EntryOf.
std::optional<int> EditedEntry(const CKeyboardConfig& config) {
    if (config.selectedKey < 0 || config.selectedKey > kKeyCount || config.currentLayer < 0 ||
        config.currentLayer >= kLayerCount) {
        return std::nullopt;
    }
    return EntryOf(config.selectedKey, config.currentLayer);
}

// A negative code or one at or past kCodeTableSize gives -1.
int NameCodeOfDevice(const CKeyboardConfig& config, int deviceCode) {
    return InTable(deviceCode) ? config.names.deviceToName[static_cast<std::size_t>(deviceCode)]
                               : -1;
}

int DeviceCodeOfName(const CKeyboardConfig& config, int nameCode) {
    if (nameCode < 0) return -1;
    // The name code is masked with kNameCodeMask before it indexes nameToDevice.
    return config.names.nameToDevice[static_cast<std::size_t>(nameCode & kNameCodeMask)];
}

KeyMapChoice OpenKeyMapChoice(const CKeyboardConfig& config) {
    KeyMapChoice choice;
    const CRecordList* named[] = {&config.predefinedCombos, &config.predefinedMacros,
                                  &config.predefinedEmulations};
    // The named array is in page order, so page 1 takes the combinations, page 2 the macros and
    // page 3 the emulations. The lists load even when no entry is edited.
    for (int page = kKeyMapSingleKeyPage; page < kKeyMapFirstCodePage; ++page) {
        CRecordList& working = choice.WorkingList(page);
        working.Assign(*named[page - kKeyMapSingleKeyPage]);
        working.SizeOfView = KeyMapListRows(page);
        // The view is fitted to its row count before LoadRecordList reads the list.
        KeepViewInside(working);
        LoadRecordList(choice, page);
    }

    const std::optional<int> entry = EditedEntry(config);
    if (!entry) return choice;
    const auto e = static_cast<std::size_t>(*entry);
    const int mode = config.mode[e];
    const int code = config.code[e];
    switch (static_cast<KeyMode>(mode)) {
        case KeyMode::Single:
            ShowSingleKey(choice, NameCodeOfDevice(config, code));
            break;
        case KeyMode::Combo:
        case KeyMode::Macro:
        case KeyMode::Emulation: {
            // A macro or an emulation also leaves page 1 in combination mode.
            const int page = PageOfListMode(static_cast<KeyMode>(mode));
            choice.page = page;
            choice.singleKeyMode = false;
            CRecordList& working = choice.WorkingList(page);
            // The entry's content becomes the working list's selection before LoadRecordList runs,
            // so the record list shown is the entry's own.
            working.SelectOrAddContent(config.content[e]);
            LoadRecordList(choice, page);
            break;
        }
        case KeyMode::Multimedia:
        case KeyMode::Mouse:
        case KeyMode::Function:
        case KeyMode::Power:
            // The formula needs Multimedia..Power to be consecutive, like pages 4..7. For example,
            // Mouse is Multimedia + 1 and lands on page 5.
            choice.page = kKeyMapFirstCodePage + mode - static_cast<int>(KeyMode::Multimedia);
            choice.Selection(choice.page) = code;
            break;
        case KeyMode::NotSet:
        default:
            // NotSet and any unknown mode open page 1 with no key.
            ShowSingleKey(choice, -1);
            break;
    }
    return choice;
}

std::optional<KeyMapPlace> DefaultCodePlace(int code) {
    // The order of the tests matters: 76 is checked before the test for 107 and below. Traces: 120
    // goes to multimedia, 130 and 157 to mouse, 180 to function, 200 to nullopt, and -1 to page 1.
    constexpr int kSleep = 76;
    if (code == kSleep) return KeyMapPlace{kKeyMapPowerPage, code};
    // Up to 107, 203 and 204 are keys; 203 and 204 are the two keys past the function codes.
    if (code <= 107 || code == 203 || code == 204) return KeyMapPlace{kKeyMapSingleKeyPage, code};
    if (code < 126) return KeyMapPlace{kKeyMapMultimediaPage, code};
    // Unit Time, Unit Pixel and First Delay sit among the function codes but on the mouse page.
    if (code < 135 || code == 157 || code == 158 || code == 173)
        return KeyMapPlace{kKeyMapMousePage, code};
    if (code < 199) return KeyMapPlace{kKeyMapFunctionPage, code};
    return std::nullopt;
}

bool RestoreDefaultChoice(const CKeyboardConfig& config, const DefaultCodeTable& defaults,
                          KeyMapChoice& choice) {
    // With no edited entry, code stays -1. That lands on page 1 with no key, so the call returns
    // true and clears the key.
    int code = -1;
    if (const std::optional<int> entry = EditedEntry(config); entry && config.selectedKey >= 0)
        code = defaults[static_cast<std::size_t>(*entry)];
    const std::optional<KeyMapPlace> place = DefaultCodePlace(code);
    if (!place) return false;
    if (place->page == kKeyMapSingleKeyPage) {
        ShowSingleKey(choice, NameCodeOfDevice(config, code));
    } else {
        choice.page = place->page;
        choice.Selection(place->page) = code;
    }
    return true;
}

void ClearChoice(KeyMapChoice& choice) { ShowSingleKey(choice, -1); }

void WriteKeyMapChoice(CKeyboardConfig& config, const KeyMapChoice& choice) {
    const std::optional<int> entry = EditedEntry(config);
    if (!entry) return;
    const auto e = static_cast<std::size_t>(*entry);
    // The mode is reset first, so every path below that writes nothing leaves the entry NotSet.
    // The code and the content keep their old values.
    config.mode[e] = static_cast<int>(KeyMode::NotSet);

    const auto writeList = [&](int page, KeyMode mode, CRecordList& named) {
        const CRecordList& record = choice.RecordList(page);
        // An empty record list writes nothing, and the named list stays as it was.
        if (record.Count() == 0) return;
        config.content[e].Assign(record);
        config.mode[e] = static_cast<int>(mode);
        config.code[e] = 0;
        named.Assign(choice.WorkingList(page));
    };

    const int page = choice.page;
    if (page == kKeyMapSingleKeyPage && !choice.singleKeyMode) {
        writeList(page, KeyMode::Combo, config.predefinedCombos);
    } else if (page == kKeyMapSingleKeyPage) {
        const int device = DeviceCodeOfName(config, choice.singleKey);
        // A name with no device code (0), or no key at all, leaves the entry NotSet and the
        // combinations unsaved.
        if (choice.singleKey >= 0 && device > 0) {
            config.code[e] = device;
            config.mode[e] = static_cast<int>(KeyMode::Single);
            // The combination list edited on page 1 is kept even when a single key is chosen.
            config.predefinedCombos.Assign(choice.WorkingList(page));
        }
    } else if (page == kKeyMapMacroPage) {
        writeList(page, KeyMode::Macro, config.predefinedMacros);
    } else if (page == kKeyMapEmulationPage) {
        writeList(page, KeyMode::Emulation, config.predefinedEmulations);
    } else if (KeyMapChoice::IsCodePage(page)) {
        const int selection = choice.Selection(page);
        if (selection > 0) {
            // The page maps back to its mode: 4 gives Multimedia, 6 gives Function.
            const int mode = static_cast<int>(KeyMode::Multimedia) + page - kKeyMapFirstCodePage;
            config.code[e] = selection;
            config.mode[e] = mode;
            // An FN key is one on every layer: the keyboard needs all three set alike.
            if (page == kKeyMapFunctionPage && IsFnCode(selection)) {
                // Every layer of the selected key is overwritten, the edited entry included.
                for (int layer = 0; layer < kLayerCount; ++layer) {
                    const auto fn = static_cast<std::size_t>(EntryOf(config.selectedKey, layer));
                    config.code[fn] = selection;
                    config.mode[fn] = mode;
                }
            }
        }
    }
}

}  // namespace jq5m
