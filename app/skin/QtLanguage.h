#pragma once

#include <string>

namespace jq5m {

// Puts Qt's own texts (the buttons of message boxes, the file and colour dialogs) and its
// number and date formats in the program's language: Chinese for "zh-CN", Qt's English for
// anything else. Qt's Chinese comes from the translations installed with Qt; where they are
// missing Qt stays English and everything else works on. Returns whether Qt now speaks the
// language asked for.
bool FollowLanguage(const std::string& language);

}  // namespace jq5m
