/*
 * Helpers for config tests. FreshConfig builds a model with a chosen device type, key name tables
 * and defaults. ModelState takes a snapshot of what profile and device operations can change, so a
 * test can compare states before and after. DeepEqual compares record lists, children included,
 * and ListOf builds a list from text items.
 */
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "config/KeyboardConfig.h"
#include "config/RecordList.h"

namespace config_test {

// Lists equal in everything they hold, children included.
inline bool DeepEqual(const jq5m::CRecordList& a, const jq5m::CRecordList& b) {
    // View size, view start, cursor and contents must match, and so must the child counts, before
    // the children are compared pairwise by recursion.
    if (a.SizeOfView != b.SizeOfView || a.ViewStartAt != b.ViewStartAt || a.CursorPos != b.CursorPos ||
        !a.SameContent(b) || a.children.size() != b.children.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        if (!DeepEqual(a.children[i], b.children[i])) return false;
    }
    return true;
}

inline std::unique_ptr<jq5m::CKeyboardConfig> FreshConfig(int deviceType = 1) {
    // The device type is set first, then the key name tables are built, then defaults are applied,
    // in that order.
    auto config = std::make_unique<jq5m::CKeyboardConfig>();
    config->deviceType = deviceType;
    config->BuildKeyNameTables();
    config->ResetToDefaults();
    return config;
}

// Everything a profile or a device operation may change in the model, to be compared whole.
struct ModelState {
    // Holds the predefined combos, macros and emulations, in that order.
    std::vector<jq5m::CRecordList> named;
    std::array<int, jq5m::kEntryCount> light{}, mode{}, code{};
    // Copies every list in c.content into a vector, so the snapshot can be compared with
    // sameLists.
    std::vector<jq5m::CRecordList> content;
    std::array<int, jq5m::kKeyCount + 1> pressCount{};
    int mostPressedKey = 0, leastPressedKey = 0;

    static ModelState Of(const jq5m::CKeyboardConfig& c) {
        return {{c.predefinedCombos, c.predefinedMacros, c.predefinedEmulations},
                c.light,
                c.mode,
                c.code,
                {c.content.begin(), c.content.end()},
                c.pressCount,
                c.mostPressedKey,
                c.leastPressedKey};
    }
    bool operator==(const ModelState& o) const {
        // Lists match when each pair at the same index is DeepEqual and the counts agree.
        const auto sameLists = [](const std::vector<jq5m::CRecordList>& a,
                                  const std::vector<jq5m::CRecordList>& b) {
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!DeepEqual(a[i], b[i])) return false;
            }
            return a.size() == b.size();
        };
        return sameLists(named, o.named) && light == o.light && mode == o.mode && code == o.code &&
               sameLists(content, o.content) && pressCount == o.pressCount &&
               mostPressedKey == o.mostPressedKey && leastPressedKey == o.leastPressedKey;
    }
};

// Each item is appended in order; for example, ListOf({u"a", u"b"}) gives a two-entry list with
// SizeOfView 9.
inline jq5m::CRecordList ListOf(std::initializer_list<const char16_t*> items, int sizeOfView = 9) {
    jq5m::CRecordList list;
    list.SizeOfView = sizeOfView;
    for (const char16_t* item : items) list.Append(item);
    return list;
}

}  // namespace config_test
