#pragma once

#include <memory>
#include <string>

#include "config/KeyboardConfig.h"
#include "config/RecordList.h"

namespace config_test {

// Lists equal in everything they hold, children included.
inline bool DeepEqual(const jq5m::CRecordList& a, const jq5m::CRecordList& b) {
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
    auto config = std::make_unique<jq5m::CKeyboardConfig>();
    config->deviceType = deviceType;
    config->BuildKeyNameTables();
    config->ResetToDefaults();
    return config;
}

inline jq5m::CRecordList ListOf(std::initializer_list<const char16_t*> items, int sizeOfView = 9) {
    jq5m::CRecordList list;
    list.SizeOfView = sizeOfView;
    for (const char16_t* item : items) list.Append(item);
    return list;
}

}  // namespace config_test
