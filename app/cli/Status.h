#pragma once

#include <functional>
#include <string>

#include "tarn/DeviceResult.h"
#include "tarn/TarnHWI.h"

namespace jq5m::cli {

// What `jq5m status` reports about the attached keyboard.
struct KeyboardStatus {
    int modelType = 0;  // 0: no JQ5M keyboard is attached
    std::string node;   // the /dev/hidraw node, or the emulated keyboard's state file
    bool emulated = false;
    tarn::DeviceResult access;   // whether this user may open it, and if not why (CTarnHWI::Open)
    tarn::DeviceResult version;  // the version query's outcome; not asked when access failed
    std::string firmware;        // the firmware version text
};

// Finds and opens the first keyboard and asks its firmware version, holding the keyboard's
// lock (taken by `lock`) for the query. Every judgement about access is made here, from the
// library's reasons, so a better diagnosis there shows up in status unchanged.
KeyboardStatus ProbeKeyboard(tarn::CTarnHWI& hwi, const std::function<tarn::DeviceResult()>& lock);

}  // namespace jq5m::cli
