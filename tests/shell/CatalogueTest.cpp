// Every text pair of the interface, checked where the user sees it: captions on the windows
// that exist, messages through the names the windows show them by, formats as the windows
// fill them. A window added later adds its rows here.

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "config/KeyCodes.h"
#include "config/KeyboardConfig.h"
#include "config/Models.h"
#include "layout/MainWindowLayout.h"
#include "layout/ProgressLayout.h"
#include "layout/VirtualKeyboardLayout.h"
#include "operations/ProgressDialog.h"
#include "skin/KeyboardPicture.h"
#include "skin/Prompts.h"
#include "skin/QtLanguage.h"
#include "shell/TarnDlg.h"
#include "skin/Texts.h"
#include "virtualkeyboard/TarnDialogVirtual.h"

using namespace jq5m;
namespace main_window = jq5m::layout::main_window;
namespace progress = jq5m::layout::progress;
namespace virtual_keyboard = jq5m::layout::virtual_keyboard;

namespace {

constexpr const char* kZh = "zh-CN";
constexpr const char* kEn = "en-US";

QImage Solid(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    return image;
}

void AddPictures(SharedResources& resources, const layout::DialogLayout& dialog) {
    for (int id : {dialog.pictures.background, dialog.pictures.hover, dialog.pictures.pressed})
        if (id != 0) resources.SetPicture(id, Solid(dialog.width, dialog.height));
}

enum class Window { Main, Progress, VirtualKeyboard };

// The windows that exist, built over plain pictures for one model.
struct Windows {
    explicit Windows(int model) {
        config.deviceType = model;
        config.BuildKeyNameTables();
        AddPictures(resources, layout::MainWindowLayoutFor(model).dialog);
        AddPictures(resources, layout::kProgressLayout);
        AddPictures(resources, layout::kVirtualKeyboardLayout);
        main = std::make_unique<CTarnDlg>(config, resources);
        progressDialog = std::make_unique<CTarnDialogProgress>(config, resources, main.get());
        virtualKeyboard = std::make_unique<TarnDialogVirtual>(
            config, resources, TarnDialogVirtual::Mode::Combination, main.get());
    }

    const SkinnedDialog& Dialog(Window window) const {
        switch (window) {
            case Window::Progress: return *progressDialog;
            case Window::VirtualKeyboard: return *virtualKeyboard;
            case Window::Main: break;
        }
        return *main;
    }

    CKeyboardConfig config;
    SharedResources resources;
    std::unique_ptr<CTarnDlg> main;
    std::unique_ptr<CTarnDialogProgress> progressDialog;
    std::unique_ptr<TarnDialogVirtual> virtualKeyboard;
};

struct CaptionRow {
    Window window;
    int id;
    const char* en;
    const char* zh;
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
    {Window::Progress, progress::kWarning, "Keep the keyboard connected!", "正在读写键盘，请勿插拔！"},
    {Window::Progress, progress::kTitle, "Progress", "读写进度"},
    {Window::Progress, progress::kCancelCaption, "Cancel", "取消"},
    {Window::VirtualKeyboard, virtual_keyboard::kTitle, "Virtual Keyboard", "虚拟键盘"},
    {Window::VirtualKeyboard, virtual_keyboard::kOk, "OK", "确定"},
    {Window::VirtualKeyboard, virtual_keyboard::kCancel, "Cancel", "取消"},
};

struct MessageRow {
    const TextPair* text;
    const char* en;
    const char* zh;
};

// Some exist in one form only and read the same in both languages.
const MessageRow kMessages[] = {
    {&texts::kExitUnwritten, "Configuration don't be writted,continue to exit??", "配置未写入，是否继续退出??"},
    {&texts::kExitSave, "Save configuration file of key??", "是否保存按键配置文件??"},
    {&texts::kTrayExit, "Exit", "关闭"},
    {&texts::kNotConnected, "Keyboard is not connected!", "Keyboard is not connected!"},
    {&texts::kOccupied, "Keyboard has be occupied!", "Keyboard has be occupied!"},
    {&texts::kUnplugged, "Keyboard is not connected", "Keyboard is not connected"},
    {&texts::kDone, "OK!!", "OK!!"},
    {&texts::kFailed, "Failed!", "Failed!"},
};

struct ModeNameRow {
    int mode;
    const char* en;
    const char* zh;
};

const ModeNameRow kModeNames[] = {
    {0, "Not set", "未设置"},    {1, "Single", "单键"},       {2, "Combo", "组合键"},
    {3, "Macro", "宏键"},        {4, "Emulation", "模拟击键"}, {5, "Multimedia", "多媒体键"},
    {6, "Mouse", "鼠标键"},      {7, "Function", "操控键"},    {8, "Power", "电源键"},
};

const SkinItem* CaptionOf(const SkinnedDialog& dialog, int id) {
    for (const SkinItem& item : dialog.Items())
        if (item.id == id && item.isText) return &item;
    return nullptr;
}

// The header with no counters read: both key places hold five spaces.
QString HeaderWithoutCounters(const char* format, std::string_view model) {
    QString text = QString::fromUtf8(format);
    text.replace(QStringLiteral("%m"), QString::fromLatin1(model.data(), qsizetype(model.size())));
    text.replace(QStringLiteral("%s"), QStringLiteral("     "));
    return text;
}

QString YesButtonText() {
    const auto box = MakeMessageBox(nullptr, QString(), QString(), PromptIcon::None, PromptButtons::YesNo);
    return box->button(QMessageBox::Yes)->text();
}

}  // namespace

class CatalogueTest : public QObject {
    Q_OBJECT
  private slots:
    void captionsOnTheirWindows() {
        for (int model = 1; model <= 3; ++model) {
            Windows windows(model);
            for (const CaptionRow& row : kCaptions) {
                const SkinnedDialog& dialog = windows.Dialog(row.window);
                const SkinItem* caption = CaptionOf(dialog, row.id);
                // Models 2 and 3 have no backlight button.
                if (model != 1 && row.id == main_window::kBacklightCaption) {
                    QVERIFY(caption == nullptr);
                    continue;
                }
                QVERIFY2(caption != nullptr, row.en);
                QCOMPARE(caption->Label(kEn), QString::fromUtf8(row.en));
                QCOMPARE(caption->Label(kZh), QString::fromUtf8(row.zh));
                // No fallback to either language for a code without a text.
                QCOMPARE(caption->Label("fr-FR"), QString());
            }
        }
    }

    void messagesByName() {
        for (const MessageRow& row : kMessages) {
            QCOMPARE(Tr(*row.text, kEn), QString::fromUtf8(row.en));
            QCOMPARE(Tr(*row.text, kZh), QString::fromUtf8(row.zh));
        }
    }

    void headerAndKeyDetailsAsFilled() {
        const char* headerEn = "%m Programming Software [Ver 1.1.2]\r\n\r\nHighest: %s Lowest: %s\r\nCounter: ";
        const char* headerZh = "%m 编程软件 [版本 1.1.2]\r\n\r\n高频键：%s 低频键：%s\r\n敲击次数：";
        for (int model = 1; model <= 3; ++model) {
            Windows windows(model);
            windows.config.language = kEn;
            QCOMPARE(InfoHeader(windows.config, windows.main->Items()), HeaderWithoutCounters(headerEn, ModelName(model)));
            windows.config.language = kZh;
            QCOMPARE(InfoHeader(windows.config, windows.main->Items()), HeaderWithoutCounters(headerZh, ModelName(model)));
            windows.config.language = "fr-FR";
            QCOMPARE(InfoHeader(windows.config, windows.main->Items()), QString());
        }

        // Key 1 keeps its default single key on every layer.
        Windows windows(1);
        const QString details[][2] = {
            {QStringLiteral("\r\n\r\nNoneFN Key："), QStringLiteral("\r\n\r\n无FN键：")},
            {QStringLiteral("\r\nLeftFN Key："), QStringLiteral("\r\n左FN键：")},
            {QStringLiteral("\r\nRightFN Key："), QStringLiteral("\r\n右FN键：")},
        };
        windows.config.ResetToDefaults();
        for (int zh = 0; zh < 2; ++zh) {
            windows.config.language = zh ? kZh : kEn;
            const QString text = KeyDetailsText(windows.config, 1);
            qsizetype from = 0;
            for (const auto& line : details) {
                const qsizetype at = text.indexOf(line[zh], from);
                QVERIFY2(at >= from, qPrintable(text));
                from = at + line[zh].size();
            }
        }
        windows.config.language = "fr-FR";
        QCOMPARE(KeyDetailsText(windows.config, 1), QString());
    }

    // The virtual keyboard's box: the pick's key names after the mode's word.
    void virtualKeyboardPickAsFilled() {
        Windows windows(1);
        windows.config.pickedSingle = 34;  // Y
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
        for (const auto& row : rows) {
            windows.config.language = row.language;
            QCOMPARE(single.PickText(), QString::fromUtf8(row.single));
            QCOMPARE(combination.PickText(), QString::fromUtf8(row.combination));
        }
    }

    void modeNames() {
        Windows windows(1);
        for (const ModeNameRow& row : kModeNames) {
            QCOMPARE(QString::fromStdU16String(ModeName(windows.config.names, kEn, row.mode)), QString::fromUtf8(row.en));
            QCOMPARE(QString::fromStdU16String(ModeName(windows.config.names, kZh, row.mode)), QString::fromUtf8(row.zh));
        }
    }

    // Qt's own buttons and dialogs speak the program's language, switched by its language button.
    void qtTextsFollowTheLanguageButton() {
        Windows windows(1);
        QVERIFY(FollowLanguage(windows.config.language));
        QCOMPARE(YesButtonText(), QStringLiteral("是(&Y)"));

        windows.main->Command(main_window::kLanguage);
        QCOMPARE(windows.config.language, std::string(kEn));
        QCOMPARE(YesButtonText(), QStringLiteral("&Yes"));

        windows.main->Command(main_window::kLanguage);
        QCOMPARE(windows.config.language, std::string(kZh));
        QCOMPARE(YesButtonText(), QStringLiteral("是(&Y)"));
    }
};

QTEST_MAIN(CatalogueTest)
#include "CatalogueTest.moc"
