#pragma once

// Every message and formatted text the program shows, each under its own name. Captions of
// window items are not here: they sit with their item in the window's layout table, so a text
// is always found by what it is (a window's item or a name below), never by its English.
// The same English can need different Chinese in different places ("Left Click"), which a
// lookup by English could not give.

#include <QString>
#include <string>

#include "tarn/DeviceResult.h"

namespace jq5m {

// A text in both interface languages (UTF-8). Formats take Qt's %1, %2, ... arguments.
struct TextPair {
    const char* zh;
    const char* en;
};

// Chinese for "zh-CN", English for any other language.
inline QString Tr(const TextPair& text, const std::string& language) {
    return QString::fromUtf8(language == "zh-CN" ? text.zh : text.en);
}

// Chinese for "zh-CN", English for "en-US" and nothing for any other language: for texts
// that must not fall back to either language.
inline QString TrExact(const TextPair& text, const std::string& language) {
    if (language == "zh-CN") return QString::fromUtf8(text.zh);
    if (language == "en-US") return QString::fromUtf8(text.en);
    return {};
}

namespace texts {

// The main window's information box: its header (%1 model name, %2 and %3 the most and
// least pressed keys, %4 the program's version) and the details of the key under the mouse,
// one line per layer.
inline constexpr TextPair kInfoHeader{"%1 编程软件 [版本 %4]\r\n\r\n高频键：%2 低频键：%3\r\n敲击次数：",
                                      "%1 Programming Software [Ver %4]\r\n\r\nHighest: %2 Lowest: %3\r\nCounter: "};
inline constexpr TextPair kDetailsNoFnLayer{"\r\n\r\n无FN键：", "\r\n\r\nNoneFN Key："};
inline constexpr TextPair kDetailsLeftFnLayer{"\r\n左FN键：", "\r\nLeftFN Key："};
inline constexpr TextPair kDetailsRightFnLayer{"\r\n右FN键：", "\r\nRightFN Key："};

// The main window's messages. Some exist in one form only and read the same in both languages.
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

// Opening the help: what was tried when nothing could be opened (%1 the lines below, one per
// file; %2 the start page to open by hand).
inline constexpr TextPair kHelpNotOpened{
    "无法打开帮助。已尝试：\n%1\n\n"
    "请安装网页浏览器和 xdg-utils（或已编译帮助文件的查看程序，例如 xchm），"
    "或者用网页浏览器直接打开 %2。",
    "The help could not be opened. Tried:\n%1\n\n"
    "Install a web browser and xdg-utils (or a viewer for compiled help such as xchm), "
    "or open %2 in a web browser yourself."};
// One line each (%1 the file, %2 its type).
inline constexpr TextPair kHelpFileMissing{"%1：文件不存在", "%1: the file is missing"};
inline constexpr TextPair kHelpNoOpener{
    "%1：找不到用来打开文件的 xdg-open（软件包 xdg-utils）",
    "%1: xdg-open, which opens files on the desktop, was not found (package xdg-utils)"};
inline constexpr TextPair kHelpNoHandler{
    "%1：桌面上没有程序登记为打开 %2 类型的文件",
    "%1: no program on this desktop is registered to open files of type %2"};
inline constexpr TextPair kHelpOpenFailed{"%1：桌面无法打开该文件",
                                          "%1: the desktop could not open it"};

// A keyboard the system will not let this user open, shown at start-up in both languages:
// %1 its device node; with the rule missing %2 the command that installs it and reloads udev;
// with the rule installed %2 where it is and %3 the command that reloads udev.
inline constexpr TextPair kKeyboardRefused{
    "已找到键盘（%1），但当前用户无权打开它。\n"
    "请安装键盘的 udev 规则并让 udev 重新加载规则：\n\n%2\n\n"
    "然后拔下键盘再重新插入。该规则只把键盘交给在本机屏幕前登录的用户，远程会话无效。",
    "The keyboard was found (%1), but this user may not open it.\n"
    "Install the keyboard's udev rule and make udev reload its rules:\n\n%2\n\n"
    "then unplug the keyboard and plug it in again. The rule gives the keyboard to the user "
    "logged in at this computer's own screen, not to remote sessions."};
inline constexpr TextPair kKeyboardRefusedRuleInstalled{
    "已找到键盘（%1），但当前用户无权打开它。\n"
    "键盘的 udev 规则已经安装（%2），但尚未作用于这个键盘。请让 udev 重新加载规则：\n\n%3\n\n"
    "然后拔下键盘再重新插入。该规则只把键盘交给在本机屏幕前登录的用户，远程会话无效。",
    "The keyboard was found (%1), but this user may not open it.\n"
    "The keyboard's udev rule is installed (%2) but has not reached this keyboard yet. "
    "Make udev reload its rules:\n\n%3\n\n"
    "then unplug the keyboard and plug it in again. The rule gives the keyboard to the user "
    "logged in at this computer's own screen, not to remote sessions."};

// The emulated keyboard's state file (%1) when it cannot do its job; %2 where a damaged file was
// moved, else the reason, which is the system's own words; %3 what is wrong with a damaged file.
inline constexpr TextPair kEmulatorStateDamaged{
    "模拟键盘的状态文件 %1 已损坏（%3），没有载入。原文件已保留为 %2；"
    "模拟键盘以出厂状态开始，此后仍保存到 %1。",
    "The emulated keyboard's state file %1 is damaged (%3) and was not loaded. It was kept as %2; "
    "the emulated keyboard starts in its factory state and saves to %1 again from now on."};
inline constexpr TextPair kEmulatorStateUnusable{
    "无法使用模拟键盘的状态文件 %1（%2），该文件保持原样。"
    "模拟键盘以出厂状态开始，写入的内容只保留到程序退出。",
    "The emulated keyboard's state file %1 could not be used (%2) and is left as it is. The "
    "emulated keyboard starts in its factory state and keeps what is written to it only until the "
    "program ends."};
inline constexpr TextPair kEmulatorStateNotSaved{
    "模拟键盘的状态无法保存到 %1（%2）。写入的内容只保留到程序退出。",
    "The emulated keyboard's state could not be saved to %1 (%2). What is written to it is kept "
    "only until the program ends."};

// Why a device operation failed, shown under "Failed!" so the user knows what to do next.
inline constexpr TextPair kFailedWhy{"%1\n\n%2", "%1\n\n%2"};
inline constexpr TextPair kReasonNoKeyboard{"键盘未连接。", "The keyboard is not connected."};
inline constexpr TextPair kReasonPermission{"当前用户无权打开键盘。", "This user may not open the keyboard."};
inline constexpr TextPair kReasonDisconnected{"键盘在读写过程中被拔下。", "The keyboard was unplugged during the transfer."};
inline constexpr TextPair kReasonTimedOut{"键盘没有及时应答。", "The keyboard did not answer in time."};
inline constexpr TextPair kReasonIoError{"系统拒绝了与键盘的通信。", "The system refused to talk to the keyboard."};
inline constexpr TextPair kReasonProtocol{"键盘的应答无法识别。", "The keyboard's answer could not be understood."};
inline constexpr TextPair kReasonOther{"读写未能完成。", "The transfer could not be completed."};
inline constexpr TextPair kReasonBusy{"另一个程序正在使用键盘。", "Another program is using the keyboard."};

// Start-up failures, shown before the user can pick a language and so in both (%1: the file).
inline constexpr TextPair kBundleMissing{"找不到图片资源包 %1，程序无法启动。",
                                         "The picture bundle %1 is missing; the program cannot start."};
inline constexpr TextPair kPictureUnloadable{"图片资源 %1 无法载入，程序无法启动。",
                                             "Picture %1 could not be loaded; the program cannot start."};
}  // namespace texts

// The reason under "Failed!" for an operation that ended with this status; none for success.
inline const TextPair* FailureReason(tarn::DeviceStatus status) {
    switch (status) {
        case tarn::DeviceStatus::Ok: return nullptr;
        case tarn::DeviceStatus::NotOpen:
        case tarn::DeviceStatus::NoKeyboard: return &texts::kReasonNoKeyboard;
        case tarn::DeviceStatus::PermissionDenied: return &texts::kReasonPermission;
        case tarn::DeviceStatus::Disconnected: return &texts::kReasonDisconnected;
        case tarn::DeviceStatus::TimedOut: return &texts::kReasonTimedOut;
        case tarn::DeviceStatus::IoError: return &texts::kReasonIoError;
        case tarn::DeviceStatus::ProtocolError: return &texts::kReasonProtocol;
        case tarn::DeviceStatus::Busy: return &texts::kReasonBusy;
        case tarn::DeviceStatus::BadArgument:
        case tarn::DeviceStatus::BadFirmware:
        case tarn::DeviceStatus::OutOfMemory: break;
    }
    return &texts::kReasonOther;
}

// "Failed!" and, when the status says why, the reason on its own paragraph.
inline QString FailedText(tarn::DeviceStatus status, const std::string& language) {
    const TextPair* reason = FailureReason(status);
    if (reason == nullptr) return Tr(texts::kFailed, language);
    return Tr(texts::kFailedWhy, language).arg(Tr(texts::kFailed, language), Tr(*reason, language));
}

}  // namespace jq5m

// The virtual keyboard.
namespace jq5m::texts {
inline constexpr TextPair kVirtualSingle{"单键：%1", "Single:%1"};
inline constexpr TextPair kVirtualCombo{"组合键：%1", "Combo:%1"};
inline constexpr TextPair kVirtualComboNext{"+%1", "+%1"};
}  // namespace jq5m::texts

// The key editor.
namespace jq5m::texts {
// The name New proposes for a list entry; %1 is the smallest number no entry's name has yet.
inline constexpr TextPair kNewComboName{"组合键%1", "New Combo %1"};
inline constexpr TextPair kNewMacroName{"宏定义%1", "New Macro %1"};
inline constexpr TextPair kNewEmulationName{"模拟击键%1", "New Emu %1"};
// The mouse-action menu of the macro's record list: one entry per button or the wheel, each
// opening the actions below it, and Delete.
inline constexpr TextPair kMouseMenuLeft{"鼠标左键", "Left Click"};
inline constexpr TextPair kMouseMenuRight{"鼠标右键", "Right Click"};
inline constexpr TextPair kMouseMenuMiddle{"鼠标中键", "Middle Click"};
inline constexpr TextPair kMouseMenuWheel{"滚轮", "Wheel"};
inline constexpr TextPair kMouseMenuDelete{"删除", "Delete"};
inline constexpr TextPair kMouseMenuPress{"按下", "Press"};
inline constexpr TextPair kMouseMenuRelease{"释放", "Release"};
inline constexpr TextPair kMouseMenuClick{"点击", "Click"};
inline constexpr TextPair kMouseMenuUp{"前翻", "Up"};
inline constexpr TextPair kMouseMenuDown{"后翻", "Down"};
// Recording: no way to capture the keyboard (%1 why), so nothing would be recorded.
inline constexpr TextPair kRecordingNotStarted{
    "无法截获键盘按键（%1），录制没有开始。",
    "The keyboard could not be captured (%1), so recording did not start."};
// After a recording: the keys it left out (%1 their names, comma-separated).
inline constexpr TextPair kRecordingSkippedKeys{
    "以下按键在键盘上没有对应的键码，没有录制：%1",
    "These keys have no code on the keyboard and were not recorded: %1"};
}  // namespace jq5m::texts

// The backlight dialogs.
namespace jq5m::texts {
// Read or Write went through; in one form only, like "Failed!".
inline constexpr TextPair kBacklightDone{"OK!", "OK!"};
// A key's tooltip: its name and its colour, the colour by name where it has one (%1, %2).
inline constexpr TextPair kBacklightKeyTip{"%1：%2", "%1: %2"};
// A colour without a name, by its red, green and blue.
inline constexpr TextPair kBacklightColourValue{"红 %1 绿 %2 蓝 %3", "red %1 green %2 blue %3"};
}  // namespace jq5m::texts

// The firmware update dialog.
namespace jq5m::texts {
inline constexpr TextPair kVersionUnreadable{"读取键盘版本失败",
                                             "Failed on reading keyboard version infomation"};
// A chosen file that is not for this model (%1: the model's caption).
inline constexpr TextPair kFirmwareSelectModel{"固件不匹配，请选择%1",
                                               "The firmware does not match,please select %1"};
// Update without an accepted file.
inline constexpr TextPair kFirmwareMismatch{"固件不匹配", "The firmware does not match"};
inline constexpr TextPair kFirmwareUnopened{"打开固件文件失败", "Can't open firmware file"};
inline constexpr TextPair kFirmwareFailed{"固件下载失败!", "Firmware download failed."};
inline constexpr TextPair kFirmwareDownloaded{
    "固件下载完成。\r\n请勿插拔USB直至三个状态指示灯同时闪烁则固件更新完成，请拔下USB重新上电。",
    "The Firmware is downloaded successfully.\r\nPlease keep the USB plug in until three indicator "
    "lights flash simultaneously.\r\nThen firmware updated completely,pleased unplug the USB and "
    "plug in."};

// Why a download failed, under "Firmware download failed." (%1 the line, %2 what is wrong with
// it in the checker's words; %1 the records the keyboard took).
inline constexpr TextPair kFirmwareBadLine{
    "固件文件第 %1 行不是有效的记录（%2）。没有向键盘发送任何内容，键盘保持原样。",
    "Line %1 of the firmware file is not a valid record (%2). Nothing was sent; the keyboard is "
    "unchanged."};
inline constexpr TextPair kFirmwareNoRecords{
    "固件文件中没有任何记录。没有向键盘发送任何内容，键盘保持原样。",
    "The firmware file holds no records. Nothing was sent; the keyboard is unchanged."};
inline constexpr TextPair kFirmwareNothingSent{"键盘没有接收任何记录，键盘保持原样。",
                                               "The keyboard took no record; it is unchanged."};
inline constexpr TextPair kFirmwareBrokeOff{
    "键盘接收 %1 条记录后下载中断，键盘中的固件可能不完整，需要重新下载：请保持键盘连接，"
    "再次点击“更新”。",
    "The download broke off after %1 records. The keyboard may hold an incomplete firmware and "
    "need the download again: keep it connected and click Update again."};

// A file refused before anything of it is read (%1 the file).
inline constexpr TextPair kFirmwareNotAFile{"“%1”不是普通文件，不能作为固件文件。",
                                            "\"%1\" is not a regular file, so it cannot be a "
                                            "firmware file."};
inline constexpr TextPair kFirmwareTooLarge{
    "“%1”大于 16 MiB，不可能是固件文件，没有读取。",
    "\"%1\" is larger than 16 MiB, so it cannot be a firmware file; it was not read."};
}  // namespace jq5m::texts
