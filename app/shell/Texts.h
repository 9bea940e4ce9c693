#pragma once

#include <QString>
#include <string>

namespace jq5m {

// A text in both interface languages (UTF-8).
struct TextPair {
    const char* zh;
    const char* en;
};

// Chinese for "zh-CN", English for any other language.
inline QString Tr(const TextPair& text, const std::string& language) {
    return QString::fromUtf8(language == "zh-CN" ? text.zh : text.en);
}

// The main window's messages. Some exist in one form only and read the same in both languages.
namespace texts {
inline constexpr TextPair kNotConnected{"Keyboard is not connected!", "Keyboard is not connected!"};
inline constexpr TextPair kOccupied{"Keyboard has be occupied!", "Keyboard has be occupied!"};
inline constexpr TextPair kUnplugged{"Keyboard is not connected", "Keyboard is not connected"};
inline constexpr TextPair kDone{"OK!!", "OK!!"};
inline constexpr TextPair kFailed{"Failed!", "Failed!"};
inline constexpr TextPair kExitUnwritten{"配置未写入，是否继续退出??", "Configuration don't be writted,continue to exit??"};
inline constexpr TextPair kExitSave{"是否保存按键配置文件??", "Save configuration file of key??"};
inline constexpr TextPair kTrayExit{"关闭", "Exit"};

// Messages of our own, for failures the user must hear about.
inline constexpr TextPair kSaveFailed{"配置文件保存失败，原有文件保持不变。",
                                      "The profile could not be saved; any existing file is unchanged."};
inline constexpr TextPair kProfileUnreadable{"无法读取该配置文件（文件不存在、无法访问或过大）。当前配置保持不变。",
                                             "The profile could not be read (missing, not accessible or too large). The current configuration is unchanged."};
inline constexpr TextPair kProfileNotProfile{"该文件不是本键盘的配置文件。当前配置保持不变。",
                                             "This file is not a profile of this keyboard. The current configuration is unchanged."};
inline constexpr TextPair kProfileOtherModel{"该配置文件属于其他型号的键盘。当前配置保持不变。",
                                             "This profile belongs to another keyboard model. The current configuration is unchanged."};
inline constexpr TextPair kProfileDamaged{"该配置文件已损坏（内容不完整）。当前配置保持不变。",
                                          "This profile is damaged (it is cut short). The current configuration is unchanged."};
inline constexpr TextPair kHelpMissing{"无法打开帮助文件 %1。", "The help file %1 could not be opened."};
}  // namespace texts

}  // namespace jq5m
