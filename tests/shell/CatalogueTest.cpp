// Every text pair of the interface, checked where the user sees it: captions on the windows
// that exist, messages through the names the windows show them by, formats as the windows
// fill them. A window added later adds its rows here.

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "MouseScript.h"
#include "ScriptedPrompts.h"
#include "backlight/BacklightColours.h"
#include "backlight/TarnDialogBkLightMultiSelect.h"
#include "backlight/TarnDialogBkLightSettings.h"
#include "config/FirmwareFile.h"
#include "config/KeyCodes.h"
#include "config/KeyboardConfig.h"
#include "config/Models.h"
#include "keymap/TarnDialogKeyMapSettings.h"
#include "layout/BacklightLayout.h"
#include "layout/FirmwareLayout.h"
#include "layout/KeyMapLayout.h"
#include "layout/MainWindowLayout.h"
#include "layout/MultiKeyLayout.h"
#include "layout/ProgressLayout.h"
#include "layout/VirtualKeyboardLayout.h"
#include "operations/ProgressDialog.h"
#include "operations/TarnDialogFirmwareUpdate.h"
#include "shell/TarnDlg.h"
#include "skin/KeyboardPicture.h"
#include "skin/Prompts.h"
#include "skin/QtLanguage.h"
#include "skin/Texts.h"
#include "virtualkeyboard/TarnDialogVirtual.h"

using namespace jq5m;
namespace main_window = jq5m::layout::main_window;
namespace progress = jq5m::layout::progress;
namespace virtual_keyboard = jq5m::layout::virtual_keyboard;
namespace key_map = jq5m::layout::key_map;
namespace backlight = jq5m::layout::backlight;
namespace multi_key = jq5m::layout::multi_key;
namespace firmware = jq5m::layout::firmware;

namespace {

// Language codes passed to Label, Tip, Tr and config.language; the tests also use fr-FR, which has
// no texts, to check that nothing falls back to either language.
constexpr const char* kZh = "zh-CN";
constexpr const char* kEn = "en-US";

// Plain dark picture; these tests only look at texts, so every picture is one colour at the
// dialog's full size.
QImage Solid(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    return image;
}

// A picture id of 0 means the dialog has no such picture, and it is skipped.
void AddPictures(SharedResources& resources, const layout::DialogLayout& dialog) {
    for (int id : {dialog.pictures.background, dialog.pictures.hover, dialog.pictures.pressed})
        if (id != 0) resources.SetPicture(id, Solid(dialog.width, dialog.height));
}

// Selects which built dialog Windows::Dialog returns.
enum class Window { Main, Progress, VirtualKeyboard, KeyMap, Backlight, MultiKey, Firmware };

// The windows that exist, built over plain pictures for one model.
struct Windows {
    // Builds every window for one model over one configuration and one resource set. Each dialog's
    // pictures are added before that dialog is built, the key editor's for every page from 1 to
    // kKeyMapPageCount chosen by page and model, and every dialog but the main window is built
    // with main.get() as its parent argument.
    explicit Windows(int model) {
        config.deviceType = model;
        config.BuildKeyNameTables();
        AddPictures(resources, layout::MainWindowLayoutFor(model).dialog);
        AddPictures(resources, layout::kProgressLayout);
        AddPictures(resources, layout::kVirtualKeyboardLayout);
        for (int page = 1; page <= layout::kKeyMapPageCount; ++page)
            AddPictures(resources, layout::KeyMapLayoutFor(page, model));
        main = std::make_unique<CTarnDlg>(config, resources);
        progressDialog = std::make_unique<CTarnDialogProgress>(config, resources, main.get());
        virtualKeyboard = std::make_unique<TarnDialogVirtual>(
            config, resources, TarnDialogVirtual::Mode::Combination, main.get());
        // The key editor is built with key 1 as the selected key.
        config.selectedKey = 1;
        keyEditor = std::make_unique<CTarnDialogKeyMapSettings>(config, resources, main.get());
        for (const auto* dialog :
             {&layout::kBacklightLayout, &layout::kMultiKeyLayout, &layout::kFirmwareLayout})
            AddPictures(resources, *dialog);
        backlightEditor =
            std::make_unique<CTarnDialogBkLightSettings>(config, resources, main.get());
        multiKey = std::make_unique<CTarnDialogBkLightMultiSelect>(config, resources, main.get());
        firmwareUpdate = std::make_unique<CTarnDialogFirmwareUpdate>(config, resources, main.get());
    }

    // Main, and any value the switch does not list, falls through to the main window.
    const SkinnedDialog& Dialog(Window window) const {
        switch (window) {
            case Window::Progress: return *progressDialog;
            case Window::VirtualKeyboard: return *virtualKeyboard;
            case Window::KeyMap: return *keyEditor;
            case Window::Backlight:
                return *backlightEditor;
            case Window::MultiKey:
                return *multiKey;
            case Window::Firmware:
                return *firmwareUpdate;
            case Window::Main: break;
        }
        return *main;
    }

    // Declared before the dialogs, so they are built first and destroyed last; every dialog is
    // built over them.
    CKeyboardConfig config;
    SharedResources resources;
    // Members are destroyed in reverse order, so the dialogs built with main.get() go before main
    // itself.
    std::unique_ptr<CTarnDlg> main;
    std::unique_ptr<CTarnDialogProgress> progressDialog;
    std::unique_ptr<TarnDialogVirtual> virtualKeyboard;
    std::unique_ptr<CTarnDialogKeyMapSettings> keyEditor;
    std::unique_ptr<CTarnDialogBkLightSettings> backlightEditor;
    std::unique_ptr<CTarnDialogBkLightMultiSelect> multiKey;
    std::unique_ptr<CTarnDialogFirmwareUpdate> firmwareUpdate;
};

// One caption to check: the window it is on, the item id, and its English and Chinese text.
struct CaptionRow {
    Window window;
    int id;
    const char* en;
    const char* zh;
    int nth = 0;  // a few captions share their id with another; 1 for the second
};

// The language button names the other language.
constexpr CaptionRow kCaptions[] = {
    {Window::Main, main_window::kLanguageCaption, "简体中文", "English"},
    {Window::Main, main_window::kReadCountersCaption, "ReadCounter", "读取计数"},
    {Window::Main, main_window::kSaveProfileCaption, "Save", "保存配置"},
    {Window::Main, main_window::kOpenProfileCaption, "Open", "打开配置"},
    {Window::Main, main_window::kRestoreDefaultsCaption, "Default", "恢复默认"},
    {Window::Main, main_window::kWriteKeysCaption, "WriteKeys", "写入按键"},
    {Window::Main, main_window::kBacklightCaption, "LightSet", "设置背光"},
    {Window::Main, main_window::kReadAllCaption, "ReadAll", "读取配置"},
    {Window::Main, main_window::kFirmwareCaption, "Update", "固件升级"},
    {Window::Main, main_window::kNoFnCaption, "NoneFN", "无FN层"},
    {Window::Main, main_window::kLeftFnCaption, "LeftFN", "左FN层"},
    {Window::Main, main_window::kRightFnCaption, "RightFN", "右FN层"},
    {Window::Main, main_window::kComboLegend, "Combo", "组合键"},
    {Window::Main, main_window::kMacroLegend, "Macro", "宏定义键"},
    {Window::Main, main_window::kEmulationLegend, "Emulation", "模拟击键"},
    {Window::Main, main_window::kMultimediaLegend, "Multimedia", "多媒体键"},
    {Window::Main, main_window::kMouseLegend, "Mouse", "鼠标键"},
    {Window::Main, main_window::kFunctionLegend, "Function", "操控键"},
    {Window::Main, main_window::kPowerLegend, "Power", "电源键"},
    {Window::Progress, progress::kWarning, "Keep the keyboard connected!",
     "正在读写键盘，请勿插拔！"},
    {Window::Progress, progress::kTitle, "Progress", "读写进度"},
    {Window::Progress, progress::kCancelCaption, "Cancel", "取消"},
    {Window::VirtualKeyboard, virtual_keyboard::kTitle, "Virtual Keyboard", "虚拟键盘"},
    {Window::VirtualKeyboard, virtual_keyboard::kOk, "OK", "确定"},
    {Window::VirtualKeyboard, virtual_keyboard::kCancel, "Cancel", "取消"},
    {Window::Backlight, backlight::kTitle, "BackLight Settings", "背光设置面板"},
    {Window::Backlight, backlight::kRead, "Read", "读取背光"},
    {Window::Backlight, backlight::kDefault, "Default", "恢复默认"},
    {Window::Backlight, backlight::kWrite, "Write", "写入背光"},
    {Window::Backlight, backlight::kCancel, "Cancel", "取消"},
    {Window::Backlight, backlight::kOk, "OK", "确定"},
    {Window::Backlight, backlight::kSetAll, "Set All", "全域设置"},
    {Window::Backlight, backlight::kMultiKey, "Multi Key", "多键设置"},
    {Window::MultiKey, multi_key::kTitle, "Set Multi Key", "多键设置面板"},
    {Window::MultiKey, multi_key::kSetColour, "Set Color", "设置"},
    {Window::Firmware, firmware::kFileLabel, "File", "载入文件："},
    {Window::Firmware, firmware::kTitle, "Firmware Update", "键盘固件升级"},
    {Window::Firmware, firmware::kGetVersionCaption, "Get Version", "获取固件版本"},
    {Window::Firmware, firmware::kOpenFileCaption, "Open", "打开"},
    {Window::Firmware, firmware::kUpdateCaption, "Update", "更新"},
    {Window::Firmware, firmware::kCancelCaption, "Cancel", "取消"},
    {Window::KeyMap, key_map::kTitle, "Key Settings", "按键设置面板"},
    {Window::KeyMap, key_map::kRestoreDefaultCaption, "Default", "恢复默认"},
    {Window::KeyMap, key_map::kClearCaption, "Clear", "清空配置"},
    {Window::KeyMap, key_map::kOkCaption, "OK", "确定"},
    {Window::KeyMap, key_map::kCancelCaption, "Cancel", "取消"},
    {Window::KeyMap, key_map::TabCaptionId(1), "Single/Com", "单/组合键"},
    {Window::KeyMap, key_map::TabCaptionId(2), "Macro", "宏定义"},
    {Window::KeyMap, key_map::TabCaptionId(3), "Emulate", "模拟击键"},
    {Window::KeyMap, key_map::TabCaptionId(4), "Multimedia", "多媒体"},
    {Window::KeyMap, key_map::TabCaptionId(5), "Mouse", "鼠标"},
    {Window::KeyMap, key_map::TabCaptionId(6), "Function", "操控键"},
    {Window::KeyMap, key_map::TabCaptionId(7), "Power", "电源键"},
    {Window::KeyMap, key_map::kSingleKeyCaption, "Single", "单键"},
    {Window::KeyMap, key_map::kComboCaption, "Combo", "组合键"},
    {Window::KeyMap, key_map::kPromptCaption, "Press a key:", "请输入一个单键："},
    {Window::KeyMap, key_map::kRecordSingleKeyCaption, "Record", "开始录制"},
    {Window::KeyMap, key_map::kStopSingleKeyCaption, "Stop Rec", "停止录制"},
    {Window::KeyMap, key_map::kNewComboCaption, "New", "新建"},
    {Window::KeyMap, key_map::kDeleteComboCaption, "Delete", "删除"},
    {Window::KeyMap, key_map::kRecordComboCaption, "Record", "开始录制"},
    {Window::KeyMap, key_map::kStopComboCaption, "Stop Rec", "停止录制"},
    {Window::KeyMap, key_map::kComboListCaption, "Combo List", "组合键列表"},
    {Window::KeyMap, key_map::kComboRecordListCaption, "Record List", "录制框"},
    {Window::KeyMap, key_map::kVirtualKeyboardSingleKeyCaption, "Virtual Key Input",
     "虚拟键盘输入"},
    {Window::KeyMap, key_map::kVirtualKeyboardComboCaption, "Virtual Key Input", "虚拟键盘输入"},
    {Window::KeyMap, key_map::kPlayTimesCaption, "Times Play", "次数播放"},
    {Window::KeyMap, key_map::kFixedIntervalCaption, "Auto delay", "自动延时"},
    {Window::KeyMap, key_map::kIntervalUnitCaption, "ms", "毫秒", 1},
    {Window::KeyMap, key_map::kCyclesUnitCaption, "times", "次"},
    {Window::KeyMap, key_map::kRecordMacroCaption, "Record", "开始录制"},
    {Window::KeyMap, key_map::kStopMacroCaption, "Stop Rec", "停止录制"},
    {Window::KeyMap, key_map::kMacroTip,
     "Tip:Right of mouse click to insert mouse actions in\nrecord list. Select delay parameter and "
     "double "
     "click\nleft of mouse to edit in record list.",
     "温馨提示：录制框中单击鼠标右键可插入鼠标功能\n录制框中选中延时参数并双击鼠标左键可对其编辑"},
    {Window::KeyMap, key_map::kMacroRecordListCaption, "Record List", "录制框"},
    {Window::KeyMap, key_map::kPlayWhileHeldCaption, "Press play, release stop",
     "按下播放，释放停止"},
    {Window::KeyMap, key_map::kPlayToggleCaption, "Press to play/stop", "按键开/关播放"},
    {Window::KeyMap, key_map::kRecordedDelaysCaption, "Record delay", "记录延时"},
    {Window::KeyMap, key_map::kNewMacroCaption, "New", "新建"},
    {Window::KeyMap, key_map::kRemoveMacroCaption, "Remove", "删除"},
    {Window::KeyMap, key_map::kMacroListCaption, "Macro List", "宏列表"},
    {Window::KeyMap, key_map::kDelayCaption, "Delay", "延时"},
    {Window::KeyMap, key_map::kDelayUnitCaption, "ms", "毫秒", 1},
    {Window::KeyMap, key_map::kRecordEmulationCaption, "Record", "开始录制"},
    {Window::KeyMap, key_map::kStopEmulationCaption, "Stop Rec", "停止录制"},
    {Window::KeyMap, key_map::kEmulationRecordListCaption, "Record List", "录制框"},
    {Window::KeyMap, key_map::kNewEmulationCaption, "New", "新建"},
    {Window::KeyMap, key_map::kDeleteEmulationCaption, "Remove", "删除"},
    {Window::KeyMap, key_map::kEmulationListCaption, "Emu List", "模拟击键列表"},
    {Window::KeyMap, key_map::kMediaFunctionCaption, "Media Function", "多媒体功能"},
    {Window::KeyMap, key_map::kBrowserFunctionCaption, "Browser Function", "浏览器功能"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 2)), "Move Left", "左移"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 3)), "Move Right", "右移"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 4)), "Move Up", "上移"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 5)), "Move Down", "下移"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 6)), "Left Click", "左键"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 7)), "Right Click", "右键"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 8)), "Middle Click", "中键"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 9)), "Wheel Up", "滚轮前翻"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 10)), "Wheel Down",
     "滚轮后翻"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 11)), "Left Double Click",
     "左键双击"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 12)), "Uint Time",
     "单元时间"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 13)), "Uint Pixel",
     "单元像素"},
    {Window::KeyMap, key_map::CodeItemCaptionId(key_map::CodeItemId(5, 14)), "First Delay",
     "首延迟"},
    {Window::KeyMap, key_map::kKeyFunctionCaption, "Key Function", "按键功能"},
    {Window::KeyMap, key_map::kBacklightFunctionCaption, "Backlight Function", "背光功能"},
    {Window::KeyMap, key_map::kWakeUpCaption, "Wake", "唤醒"},
    {Window::KeyMap, key_map::kSleepCaption, "Sleep", "睡眠"},
    {Window::KeyMap, key_map::kPowerCaption, "Power", "电源"},
};

// One tooltip to check: the id of a non-text item on the key editor and its text in both
// languages.
struct TipRow {
    int id;
    const char* en;
    const char* zh;
};

// The key editor's tooltips, on the icons of its multimedia, function and power pages.
constexpr TipRow kKeyMapTips[] = {
    {key_map::CodeItemId(4, 1), "Media Select", "播放器"},
    {key_map::CodeItemId(4, 2), "Play/Pause", "播放/暂停"},
    {key_map::CodeItemId(4, 3), "Stop", "停止"},
    {key_map::CodeItemId(4, 4), "Next Track", "下一首"},
    {key_map::CodeItemId(4, 5), "Previous Track", "上一首"},
    {key_map::CodeItemId(4, 6), "Volume Down", "音量减小"},
    {key_map::CodeItemId(4, 7), "Volume Up", "音量加大"},
    {key_map::CodeItemId(4, 8), "Mute", "静音"},
    {key_map::CodeItemId(4, 9), "WWW Back", "后退"},
    {key_map::CodeItemId(4, 10), "WWW Forward", "前进"},
    {key_map::CodeItemId(4, 11), "WWW Stop", "停止"},
    {key_map::CodeItemId(4, 12), "WWW Refresh", "刷新"},
    {key_map::CodeItemId(4, 13), "WWW Favorites", "收藏夹"},
    {key_map::CodeItemId(4, 14), "WWW Search", "搜索"},
    {key_map::CodeItemId(4, 15), "E-mail", "邮件"},
    {key_map::CodeItemId(4, 16), "WWW Home", "主页"},
    {key_map::CodeItemId(4, 17), "My Computer", "资源管理器"},
    {key_map::CodeItemId(4, 18), "Calculator", "计算器"},
    {key_map::CodeItemId(6, 1), "Bluetooth device3", "蓝牙设备3"},
    {key_map::CodeItemId(6, 2), "Bluetooth device2", "蓝牙设备2"},
    {key_map::CodeItemId(6, 3), "Bluetooth device1", "蓝牙设备1"},
    {key_map::CodeItemId(6, 4), "Wire/Wireless Exchange", "有线/无线切换"},
    {key_map::CodeItemId(6, 5), "Adjust Trigger Point", "按键触发行程切换"},
    {key_map::CodeItemId(6, 6), "Key Scan Peroid", "按键扫描时间"},
    {key_map::CodeItemId(6, 7), "Game mode", "游戏模式"},
    {key_map::CodeItemId(6, 8), "ECO mode", "节能模式"},
    {key_map::CodeItemId(6, 9), "Win/Mac System Exchange", "Win/Mac系统切换"},
    {key_map::CodeItemId(6, 0), "Bluetooth device4", "蓝牙设备4"},
    {key_map::CodeItemId(6, 10), "Bluetooth device5", "蓝牙设备5"},
    {key_map::CodeItemId(6, 11), "Win Lock", "锁Win"},
    {key_map::CodeItemId(6, 12), "Keyboard Lock", "锁键盘"},
    {key_map::CodeItemId(6, 13), "Up share with RightShift", "Up与右Shift共用"},
    {key_map::CodeItemId(6, 14), "Key Repeat Rate", "按键击打速率"},
    {key_map::CodeItemId(6, 15), "Key Response Delay", "按键响应延迟"},
    {key_map::CodeItemId(6, 16), "Left FN key,Key's 3 level must be set to LFN", "左FN键,按键的3个层须同时设置"},
    {key_map::CodeItemId(6, 17), "Right FN key,Key's 3 level must be set to RFN", "右FN键,按键的3个层须同时设置"},
    {key_map::CodeItemId(6, 18), "Programmable Keyboard", "可编程键盘"},
    {key_map::CodeItemId(6, 19), "Caps/Ctrl Exchange", "Caps/Ctrl切换"},
    {key_map::CodeItemId(6, 20), "USB Report Rate", "USB回报率"},
    {key_map::CodeItemId(6, 21), "Demonstrate", "演示"},
    {key_map::CodeItemId(6, 22), "Star shower", "流星雨"},
    {key_map::CodeItemId(6, 23), "Riffle", "涟漪"},
    {key_map::CodeItemId(6, 24), "Backlight Lighteness-", "背光亮度-"},
    {key_map::CodeItemId(6, 25), "Backlight Lighteness+", "背光亮度+"},
    {key_map::CodeItemId(6, 32), "Demo Stop", "演示暂停"},
    {key_map::CodeItemId(6, 26), "Backlight switch", "背光开关"},
    {key_map::CodeItemId(6, 27), "Backlight Breathe", "背光呼吸"},
    {key_map::CodeItemId(6, 28), "Backlight Macro", "背光自定义"},
    {key_map::CodeItemId(6, 29), "Breathe Frequence+", "呼吸频率+"},
    {key_map::CodeItemId(6, 30), "Breathe Frequence-", "呼吸频率-"},
    {key_map::CodeItemId(6, 31), "Back Color Exchange", "背景颜色切换"},
    {key_map::kWakeUp, "WakeUp", "唤醒"},
    {key_map::kSleep, "Sleep", "睡眠"},
    {key_map::kPower, "Power", "电源"},
};

// One message: the TextPair that Tr looks up, and its expected text in both languages.
struct MessageRow {
    const TextPair* text;
    const char* en;
    const char* zh;
};

// Some exist in one form only and read the same in both languages.
const MessageRow kMessages[] = {
    {&texts::kExitUnwritten, "Configuration don't be writted,continue to exit??",
     "配置未写入，是否继续退出??"},
    {&texts::kExitSave, "Save configuration file of key??", "是否保存按键配置文件??"},
    {&texts::kTrayExit, "Exit", "关闭"},
    {&texts::kNotConnected, "Keyboard is not connected!", "Keyboard is not connected!"},
    {&texts::kOccupied, "Keyboard has be occupied!", "Keyboard has be occupied!"},
    {&texts::kUnplugged, "Keyboard is not connected", "Keyboard is not connected"},
    {&texts::kDone, "OK!!", "OK!!"},
    {&texts::kFailed, "Failed!", "Failed!"},
    {&texts::kReasonNoKeyboard, "The keyboard is not connected.", "键盘未连接。"},
    {&texts::kReasonPermission, "This user may not open the keyboard.", "当前用户无权打开键盘。"},
    {&texts::kReasonDisconnected, "The keyboard was unplugged during the transfer.",
     "键盘在读写过程中被拔下。"},
    {&texts::kReasonTimedOut, "The keyboard did not answer in time.", "键盘没有及时应答。"},
    {&texts::kReasonIoError, "The system refused to talk to the keyboard.",
     "系统拒绝了与键盘的通信。"},
    {&texts::kReasonProtocol, "The keyboard's answer could not be understood.",
     "键盘的应答无法识别。"},
    {&texts::kReasonOther, "The transfer could not be completed.", "读写未能完成。"},
    {&texts::kReasonBusy, "Another program is using the keyboard.", "另一个程序正在使用键盘。"},
    {&texts::kKeyboardRefused,
     "The keyboard was found (%1), but this user may not open it.\n"
     "Install the keyboard's udev rule and make udev reload its rules:\n\n%2\n\n"
     "then unplug the keyboard and plug it in again. The rule gives the keyboard to the user "
     "logged in at this computer's own screen, not to remote sessions.",
     "已找到键盘（%1），但当前用户无权打开它。\n"
     "请安装键盘的 udev 规则并让 udev 重新加载规则：\n\n%2\n\n"
     "然后拔下键盘再重新插入。该规则只把键盘交给在本机屏幕前登录的用户，远程会话无效。"},
    {&texts::kEmulatorStateDamaged,
     "The emulated keyboard's state file %1 is damaged (%3) and was not loaded. It was kept as %2; "
     "the emulated keyboard starts in its factory state and saves to %1 again from now on.",
     "模拟键盘的状态文件 %1 已损坏（%3），没有载入。原文件已保留为 %2；"
     "模拟键盘以出厂状态开始，此后仍保存到 %1。"},
    {&texts::kEmulatorStateUnusable,
     "The emulated keyboard's state file %1 could not be used (%2) and is left as it is. The "
     "emulated keyboard starts in its factory state and keeps what is written to it only until the "
     "program ends.",
     "无法使用模拟键盘的状态文件 %1（%2），该文件保持原样。"
     "模拟键盘以出厂状态开始，写入的内容只保留到程序退出。"},
    {&texts::kEmulatorStateNotSaved,
     "The emulated keyboard's state could not be saved to %1 (%2). What is written to it is kept "
     "only until the program ends.",
     "模拟键盘的状态无法保存到 %1（%2）。写入的内容只保留到程序退出。"},
    {&texts::kBacklightDone, "OK!", "OK!"},
    {&texts::kBacklightKeyTip, "%1: %2", "%1：%2"},
    {&texts::kBacklightColourValue, "red %1 green %2 blue %3", "红 %1 绿 %2 蓝 %3"},
    {&texts::kVersionUnreadable, "Failed on reading keyboard version infomation",
     "读取键盘版本失败"},
    {&texts::kFirmwareMismatch, "The firmware does not match", "固件不匹配"},
    {&texts::kFirmwareUnopened, "Can't open firmware file", "打开固件文件失败"},
    {&texts::kFirmwareFailed, "Firmware download failed.", "固件下载失败!"},
    {&texts::kFirmwareDownloaded,
     "The Firmware is downloaded successfully.\r\nPlease keep the USB plug in until three "
     "indicator lights flash "
     "simultaneously.\r\nThen firmware updated completely,pleased unplug the USB and plug in.",
     "固件下载完成。\r\n请勿插拔USB直至三个状态指示灯同时闪烁则固件更新完成，请拔下USB重新上电。"},
    {&texts::kFirmwareBadLine,
     "Line %1 of the firmware file is not a valid record (%2). Nothing was sent; the keyboard is "
     "unchanged.",
     "固件文件第 %1 行不是有效的记录（%2）。没有向键盘发送任何内容，键盘保持原样。"},
    {&texts::kFirmwareNoRecords,
     "The firmware file holds no records. Nothing was sent; the keyboard is unchanged.",
     "固件文件中没有任何记录。没有向键盘发送任何内容，键盘保持原样。"},
    {&texts::kFirmwareNothingSent, "The keyboard took no record; it is unchanged.",
     "键盘没有接收任何记录，键盘保持原样。"},
    {&texts::kFirmwareBrokeOff,
     "The download broke off after %1 records. The keyboard may hold an incomplete firmware and "
     "need the download "
     "again: keep it connected and click Update again.",
     "键盘接收 %1 "
     "条记录后下载中断，键盘中的固件可能不完整，需要重新下载：请保持键盘连接，再次点击“更新”。"},
    {&texts::kFirmwareNotAFile, "\"%1\" is not a regular file, so it cannot be a firmware file.",
     "“%1”不是普通文件，不能作为固件文件。"},
    {&texts::kFirmwareTooLarge,
     "\"%1\" is larger than 16 MiB, so it cannot be a firmware file; it was not read.",
     "“%1”大于 16 MiB，不可能是固件文件，没有读取。"},
    {&texts::kKeyboardRefusedRuleInstalled,
     "The keyboard was found (%1), but this user may not open it.\n"
     "The keyboard's udev rule is installed (%2) but has not reached this keyboard yet. "
     "Make udev reload its rules:\n\n%3\n\n"
     "then unplug the keyboard and plug it in again. The rule gives the keyboard to the user "
     "logged in at this computer's own screen, not to remote sessions.",
     "已找到键盘（%1），但当前用户无权打开它。\n"
     "键盘的 udev 规则已经安装（%2），但尚未作用于这个键盘。请让 udev 重新加载规则：\n\n%3\n\n"
     "然后拔下键盘再重新插入。该规则只把键盘交给在本机屏幕前登录的用户，远程会话无效。"},
    {&texts::kRecordingNotStarted,
     "The keyboard could not be captured (%1), so recording did not start.",
     "无法截获键盘按键（%1），录制没有开始。"},
    {&texts::kRecordingSkippedKeys,
     "These keys have no code on the keyboard and were not recorded: %1",
     "以下按键在键盘上没有对应的键码，没有录制：%1"},
};

// A key mode as a plain int with its name in both languages, passed to ModeName.
struct ModeNameRow {
    int mode;
    const char* en;
    const char* zh;
};

// Modes 0 to 8 in order; 0 names a key with nothing set.
const ModeNameRow kModeNames[] = {
    {0, "Not set", "未设置"},    {1, "Single", "单键"},       {2, "Combo", "组合键"},
    {3, "Macro", "宏键"},        {4, "Emulation", "模拟击键"}, {5, "Multimedia", "多媒体键"},
    {6, "Mouse", "鼠标键"},      {7, "Function", "操控键"},    {8, "Power", "电源键"},
};

// Returns the nth text item with this id, counting only text items: the post-decrement compares
// before counting down, so nth 0 takes the first match and nth 1 skips one. Returns nullptr when
// there are fewer matches.
const SkinItem* CaptionOf(const SkinnedDialog& dialog, int id, int nth = 0) {
    for (const SkinItem& item : dialog.Items())
        if (item.id == id && item.isText && nth-- == 0) return &item;
    return nullptr;
}

// First non-text item with this id, the button or icon that carries a tooltip; nullptr when there
// is none.
const SkinItem* ButtonOf(const SkinnedDialog& dialog, int id) {
    for (const SkinItem& item : dialog.Items())
        if (item.id == id && !item.isText) return &item;
    return nullptr;
}

// The header with no counters read: both key places hold five spaces.
QString HeaderWithoutCounters(const char* format, std::string_view model) {
    // %m becomes the model name and each %s a run of five spaces; QString::replace substitutes
    // every occurrence, so both counter places are filled.
    QString text = QString::fromUtf8(format);
    text.replace(QStringLiteral("%m"), QString::fromLatin1(model.data(), qsizetype(model.size())));
    text.replace(QStringLiteral("%s"), QStringLiteral("     "));
    return text;
}

// Builds a yes/no box with no parent and returns its Yes button text, so the text shows which
// translation Qt has loaded at the moment of the call.
QString YesButtonText() {
    const auto box = MakeMessageBox(nullptr, QString(), QString(), PromptIcon::None, PromptButtons::YesNo);
    return box->button(QMessageBox::Yes)->text();
}

}  // namespace

class CatalogueTest : public QObject {
    Q_OBJECT
  private slots:
    // Every caption is checked on all three models, each with a freshly built set of windows; a
    // missing caption fails with its English text as the message.
    void captionsOnTheirWindows() {
        for (int model = 1; model <= 3; ++model) {
            Windows windows(model);
            for (const CaptionRow& row : kCaptions) {
                const SkinnedDialog& dialog = windows.Dialog(row.window);
                // nth is 1 only where two text items share an id, as the interval and delay unit
                // captions do, and 0 everywhere else.
                const SkinItem* caption = CaptionOf(dialog, row.id, row.nth);
                // Models 2 and 3 have no backlight button.
                if (model != 1 && row.id == main_window::kBacklightCaption) {
                    // On models 2 and 3 the backlight caption must be absent, not merely empty.
                    QVERIFY(caption == nullptr);
                    continue;
                }
                QVERIFY2(caption != nullptr, row.en);
                // Both languages come from the same item, so one item holds both texts and picks
                // one by the code it is given.
                QCOMPARE(caption->Label(kEn), QString::fromUtf8(row.en));
                QCOMPARE(caption->Label(kZh), QString::fromUtf8(row.zh));
                // No fallback to either language for a code without a text.
                QCOMPARE(caption->Label("fr-FR"), QString());
            }
        }
    }

    // Where the key editor shows a tip, and only there: the mouse rows have captions instead.
    void keyEditorTips() {
        // Only model 1 is built; each tip is looked up on a non-text item through ButtonOf.
        Windows windows(1);
        const SkinnedDialog& editor = windows.Dialog(Window::KeyMap);
        for (const TipRow& row : kKeyMapTips) {
            const SkinItem* icon = ButtonOf(editor, row.id);
            QVERIFY2(icon != nullptr, row.en);
            QCOMPARE(icon->Tip(kEn), QString::fromUtf8(row.en));
            QCOMPARE(icon->Tip(kZh), QString::fromUtf8(row.zh));
            QCOMPARE(icon->Tip("fr-FR"), QString());
        }
        // The mouse rows from kFirstMouseRow to kLastMouseRow must have no tip in either language.
        for (int id = key_map::kFirstMouseRow; id <= key_map::kLastMouseRow; ++id) {
            QCOMPARE(ButtonOf(editor, id)->Tip(kEn), QString());
            QCOMPARE(ButtonOf(editor, id)->Tip(kZh), QString());
        }
    }

    // Tr looks a pair up by language code; the rows whose two texts are equal check that the
    // Chinese lookup returns that same text.
    void messagesByName() {
        for (const MessageRow& row : kMessages) {
            QCOMPARE(Tr(*row.text, kEn), QString::fromUtf8(row.en));
            QCOMPARE(Tr(*row.text, kZh), QString::fromUtf8(row.zh));
        }
    }

    // The header is built from the main window's items with no counters read, and its expected
    // text comes from filling each format with HeaderWithoutCounters and the model's ModelName;
    // fr-FR must give an empty header.
    void headerAndKeyDetailsAsFilled() {
        const char* headerEn = "%m Programming Software [Ver 1.1.2]\r\n\r\nHighest: %s Lowest: %s\r\nCounter: ";
        const char* headerZh = "%m 编程软件 [版本 1.1.2]\r\n\r\n高频键：%s 低频键：%s\r\n敲击次数：";
        for (int model = 1; model <= 3; ++model) {
            Windows windows(model);
            windows.config.language = kEn;
            // InfoHeader reads the current config.language, so setting it between calls switches
            // the header's language without rebuilding the windows.
            QCOMPARE(InfoHeader(windows.config, windows.main->Items()), HeaderWithoutCounters(headerEn, ModelName(model)));
            windows.config.language = kZh;
            QCOMPARE(InfoHeader(windows.config, windows.main->Items()), HeaderWithoutCounters(headerZh, ModelName(model)));
            windows.config.language = "fr-FR";
            QCOMPARE(InfoHeader(windows.config, windows.main->Items()), QString());
        }

        // Key 1 keeps its default single key on every layer.
        Windows windows(1);
        // One line per layer, English in column 0 and Chinese in column 1, each ending in a
        // full-width colon; the loop over zh picks the column.
        const QString details[][2] = {
            {QStringLiteral("\r\n\r\nNoneFN Key："), QStringLiteral("\r\n\r\n无FN键：")},
            {QStringLiteral("\r\nLeftFN Key："), QStringLiteral("\r\n左FN键：")},
            {QStringLiteral("\r\nRightFN Key："), QStringLiteral("\r\n右FN键：")},
        };
        windows.config.ResetToDefaults();
        for (int zh = 0; zh < 2; ++zh) {
            windows.config.language = zh ? kZh : kEn;
            const QString text = KeyDetailsText(windows.config, 1);
            // from moves past each found line, so the three lines must appear in this order; a
            // line missing at or after from gives -1 and fails the check at >= from.
            qsizetype from = 0;
            for (const auto& line : details) {
                // line[zh] picks the English or Chinese line by the loop index, 0 or 1.
                const qsizetype at = text.indexOf(line[zh], from);
                QVERIFY2(at >= from, qPrintable(text));
                from = at + line[zh].size();
            }
        }
        windows.config.language = "fr-FR";
        // A language without texts gives empty key details.
        QCOMPARE(KeyDetailsText(windows.config, 1), QString());
    }

    // The virtual keyboard's box: the pick's key names after the mode's word.
    void virtualKeyboardPickAsFilled() {
        Windows windows(1);
        windows.config.pickedSingle = 34;  // Y
        // The single-key keyboard is built here in Single mode; the combination one comes from
        // Windows, built in Combination mode with two keys pressed below.
        TarnDialogVirtual single(windows.config, windows.resources, TarnDialogVirtual::Mode::Single);
        TarnDialogVirtual& combination = *windows.virtualKeyboard;
        for (int code : {67, 69}) combination.Command(layout::VirtualKeyId(code));  // Ctrl, Alt
        const struct {
            const char* language;
            const char* single;
            const char* combination;
        } rows[] = {
            {kEn, "Single:Y", "Combo:LCTRL+LALT"},
            {kZh, "单键：Y", "组合键：LCTRL+LALT"},
            {"fr-FR", "", ""},
        };
        // The language changes after both keyboards are built, so PickText reads it at each call;
        // fr-FR gives an empty text.
        for (const auto& row : rows) {
            windows.config.language = row.language;
            QCOMPARE(single.PickText(), QString::fromUtf8(row.single));
            QCOMPARE(combination.PickText(), QString::fromUtf8(row.combination));
        }
    }

    // The names New proposes in the key editor's three lists.
    void keyEditorProposedNames() {
        const struct {
            int newButton;
            const char* language;
            const char* name;
        } rows[] = {
            {key_map::kNewCombo, kEn, "New Combo 1"},   {key_map::kNewCombo, kZh, "组合键1"},
            {key_map::kNewMacro, kEn, "New Macro 1"},   {key_map::kNewMacro, kZh, "宏定义1"},
            {key_map::kNewEmulation, kEn, "New Emu 1"}, {key_map::kNewEmulation, kZh, "模拟击键1"},
        };
        // Each row builds fresh windows, so the name New proposes in one row cannot depend on a
        // list another row added to.
        for (const auto& row : rows) {
            Windows windows(1);
            windows.config.language = row.language;
            CTarnDialogKeyMapSettings& editor = *windows.keyEditor;
            // The New button's page is opened first; on page 1 the combo radio is chosen too,
            // since single keys and combos share that page.
            const int page = layout::KeyMapPageOf(row.newButton);
            editor.Command(key_map::TabId(page));
            if (page == 1) editor.Command(key_map::kComboRadio);
            editor.Command(row.newButton);
            // RowEditor is the line edit that holds the proposed name.
            QCOMPARE(editor.RowEditor()->text(), QString::fromUtf8(row.name));
        }
    }

    // The mouse-action menu a right click on a macro's record row opens.
    void keyEditorMouseMenu() {
        using Menu = QList<QPair<QString, QStringList>>;  // entry, its submenu's entries
        const Menu en{{"Left Click", {"Press", "Release", "Click"}},
                      {"Right Click", {"Press", "Release", "Click"}},
                      {"Middle Click", {"Press", "Release", "Click"}},
                      {"Wheel", {"Up", "Down"}},
                      {"Delete", {}}};
        const Menu zh{{"鼠标左键", {"按下", "释放", "点击"}},
                      {"鼠标右键", {"按下", "释放", "点击"}},
                      {"鼠标中键", {"按下", "释放", "点击"}},
                      {"滚轮", {"前翻", "后翻"}},
                      {"删除", {}}};
        // Both languages are checked in turn, each with fresh windows and its own editor.
        for (const auto& [language, expected] : {std::pair{kEn, en}, std::pair{kZh, zh}}) {
            Windows windows(1);
            windows.config.language = language;
            // One predefined macro with one record gives the macro page a record row to
            // right-click.
            windows.config.predefinedMacros.Append(u"m");
            windows.config.predefinedMacros.children.back().Append(u"A Down");
            // A separate editor without a parent is built and shown, so mapToGlobal and the mouse
            // events act on a visible window; tab 2 is the macro page.
            CTarnDialogKeyMapSettings editor(windows.config, windows.resources);
            editor.show();
            editor.Command(key_map::TabId(2));
            // ScriptedPrompts collects the menus the editor opens, read below through
            // prompts.menus.
            test_support::ScriptedPrompts prompts;
            QPoint row;
            for (const SkinItem& item : editor.Items())
                if (item.id == key_map::kFirstMacroRecordRow && !item.isText) row = ToQRect(item.rect).center();
            const QPoint global = editor.mapToGlobal(row);
            // Press and release with the right button; the release carries NoButton because no
            // button is held after it.
            test_support::SendMouse(&editor, QEvent::MouseButtonPress, row, global, Qt::RightButton, Qt::RightButton);
            test_support::SendMouse(&editor, QEvent::MouseButtonRelease, row, global, Qt::RightButton, Qt::NoButton);
            // Exactly one menu shows the right click opened one menu and nothing else did.
            QCOMPARE(prompts.menus.size(), std::size_t(1));
            Menu shown;
            // Each entry's text and its submenu texts are flattened into the same shape as the
            // expected menu.
            for (const MenuEntry& entry : prompts.menus[0]) {
                QStringList submenu;
                for (const MenuEntry& sub : entry.submenu) submenu << sub.text;
                shown.append({entry.text, submenu});
            }
            // Order counts: QList comparison checks entries and submenu items position by
            // position.
            QCOMPARE(shown, expected);
        }
    }

    // The firmware window names the model a chosen file must be for.
    void firmwareMismatchAsFilled() {
        // Each model names a different file to select, so all three models are checked.
        const struct {
            int model;
            const char* en;
            const char* zh;
        } rows[] = {
            {1, "The firmware does not match,please select JQ5M(NOVA)BLe",
             "固件不匹配，请选择JQ5M(NOVA)BLe"},
            {2, "The firmware does not match,please select JQ5M(S)BLe",
             "固件不匹配，请选择JQ5M(S)BLe"},
            {3, "The firmware does not match,please select JQ5M(S)", "固件不匹配，请选择JQ5M(S)"},
        };
        for (const auto& row : rows) {
            const std::string_view caption = FirmwareModelCaption(row.model);
            const QString model = QString::fromLatin1(caption.data(), qsizetype(caption.size()));
            // FirmwareModelCaption's bytes, read as Latin-1, fill %1 of the translated text, so
            // only the model part comes from outside the catalogue.
            QCOMPARE(Tr(texts::kFirmwareSelectModel, kEn).arg(model), QString::fromUtf8(row.en));
            QCOMPARE(Tr(texts::kFirmwareSelectModel, kZh).arg(model), QString::fromUtf8(row.zh));
        }
    }

    // The colour names, where the backlight windows show them: in a key's tooltip.
    void colourNamesInTheBacklightTips() {
        // Model 1's backlight editor; the tip is checked on the item of key 1, which the expected
        // text calls Esc.
        Windows windows(1);
        const struct {
            QColor colour;
            const char* en;
            const char* zh;
        } rows[] = {
            {QColor(0, 0, 0), "Not set", "未设置"},
            {QColor(255, 0, 0), "Red", "红色"},
            {QColor(0, 255, 0), "Green", "绿色"},
            {QColor(255, 255, 0), "Red + Green", "红绿色"},
        };
        // All colours start zeroed; each row sets only key 1's colour before reading its tip.
        LightColours colours{};
        const SkinItem& esc =
            windows.backlightEditor
                ->Items()[std::size_t(FindItemByKey(windows.backlightEditor->Items(), 1))];
        // Black reads as not set and red plus green is named by its two channels; the Chinese tip
        // puts a full-width colon after the key name.
        for (const auto& row : rows) {
            // SetKeyColour writes into the local colours, not into the configuration, and
            // KeyColourTip is given those colours to read.
            SetKeyColour(colours, 1, row.colour);
            windows.config.language = kEn;
            QCOMPARE(KeyColourTip(windows.config, esc, colours),
                     QStringLiteral("Esc: ") + QString::fromUtf8(row.en));
            windows.config.language = kZh;
            QCOMPARE(KeyColourTip(windows.config, esc, colours),
                     QStringLiteral("Esc：") + QString::fromUtf8(row.zh));
        }
    }

    void modeNames() {
        Windows windows(1);
        for (const ModeNameRow& row : kModeNames) {
            // ModeName returns a UTF-16 string, converted here for the comparison.
            QCOMPARE(QString::fromStdU16String(ModeName(windows.config.names, kEn, row.mode)), QString::fromUtf8(row.en));
            QCOMPARE(QString::fromStdU16String(ModeName(windows.config.names, kZh, row.mode)), QString::fromUtf8(row.zh));
        }
    }

    // Qt's own buttons and dialogs speak the program's language, switched by its language button.
    void qtTextsFollowTheLanguageButton() {
        // The windows start in Chinese: FollowLanguage must load Qt's texts for it, and each press
        // of the language button then switches config.language and Qt's texts together, English
        // after the first press and Chinese again after the second.
        Windows windows(1);
        QVERIFY(FollowLanguage(windows.config.language));
        // The Chinese Qt text puts the accelerator after the word, in brackets.
        QCOMPARE(YesButtonText(), QStringLiteral("是(&Y)"));

        windows.main->Command(main_window::kLanguage);
        QCOMPARE(windows.config.language, std::string(kEn));
        QCOMPARE(YesButtonText(), QStringLiteral("&Yes"));

        windows.main->Command(main_window::kLanguage);
        QCOMPARE(windows.config.language, std::string(kZh));
        QCOMPARE(YesButtonText(), QStringLiteral("是(&Y)"));
    }
};

// A full QApplication, since the windows and message boxes built here need one.
QTEST_MAIN(CatalogueTest)
#include "CatalogueTest.moc"
