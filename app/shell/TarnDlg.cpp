#include "shell/TarnDlg.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

#include "config/KeyboardConfig.h"
#include "layout/MainWindowLayout.h"
#include "shell/SkinLayout.h"

namespace jq5m {

namespace {

constexpr std::size_t kMainItemCount = 120;
constexpr int kLanguageCommand = 85;
constexpr int kExitCommand = 89;
constexpr int kRestoreDefaultsCommand = 92;
constexpr int kLeftFnCommand = 97;
constexpr int kNoFnCommand = 98;
constexpr int kRightFnCommand = 99;

// Layer buttons, the layer each shows and the caption that names it.
struct LayerButton {
    int command;
    int layer;
    int caption;
};
constexpr LayerButton kLayerButtons[] = {{kNoFnCommand, 0, 77}, {kLeftFnCommand, 2, 78}, {kRightFnCommand, 1, 79}};

const layout::MainWindowLayout& LayoutOf(const CKeyboardConfig& config) {
    return layout::MainWindowLayoutFor(config.deviceType);
}

SkinPictures PicturesOf(const CKeyboardConfig& config, const SharedResources& resources) {
    const layout::PictureIds ids = LayoutOf(config).dialog.pictures;
    return {resources.Picture(ids.background), resources.Picture(ids.hover), resources.Picture(ids.pressed)};
}

SkinItem* FindById(std::vector<SkinItem>& items, int id) {
    for (auto& item : items) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

}  // namespace

QString InfoHeader(const CKeyboardConfig& config, const std::vector<SkinItem>& items) {
    static constexpr const char* kModelNames[] = {"JQ5M(NOVA)Ble", "JQ5M(S)Ble", "JQ5M(S)"};
    const char* model = kModelNames[config.deviceType == 2 ? 1 : config.deviceType == 3 ? 2 : 0];
    const auto keyText = [&](int key) {
        if (key < 1 || key > kKeyCount) return QStringLiteral("     ");
        return KeyName(items, key, config.language) + ' ';
    };
    const QString most = keyText(config.mostPressedKey);
    const QString least = keyText(config.leastPressedKey);
    if (config.language == "zh-CN") {
        return QStringLiteral("%1 编程软件 [版本 1.1.2]\r\n\r\n高频键：%2 低频键：%3\r\n敲击次数：")
            .arg(QString::fromLatin1(model), most, least);
    }
    return QStringLiteral("%1 Programming Software [Ver 1.1.2]\r\n\r\nHighest: %2 Lowest: %3\r\nCounter: ")
        .arg(QString::fromLatin1(model), most, least);
}

CTarnDlg::CTarnDlg(CKeyboardConfig& configuration, const SharedResources& resources, QWidget* parent)
    : KeyboardPictureDialog(configuration, kMainItemCount, LayoutOf(configuration).commandCount,
                            ColourFromRgb(LayoutOf(configuration).dialog.colourKey), PicturesOf(configuration, resources),
                            SkinContext{&configuration.scale, &configuration.language, &resources}, parent),
      model(configuration) {
    const layout::MainWindowLayout& table = LayoutOf(configuration);
    const std::span<const layout::Item> rows = table.dialog.items;
    // Command items first, the keys (already placed by the keyboard picture) after them, then
    // the captions.
    FillItemsFromLayout(Items(), 0, rows.first(table.commandCount));
    FillItemsFromLayout(Items(), table.commandCount + kKeyCount, rows.subspan(table.commandCount));

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        configuration.scale = ComputeUiScale(screen->geometry().height());
    } else {
        configuration.scale = 1.0f;
    }
    SetUpWindow();
    ScaleItemRects();
    setWindowTitle(QStringLiteral("JQ5M(NOVA)Ble"));

    configuration.currentLayer = 0;
    ShowLayer(kNoFnCommand);
    configuration.ResetToDefaults();
    configuration.modified = 0;
    configuration.clickGuard = 0;

    const float s = configuration.scale;
    const layout::Rect box = layout::kMainInfoBoxRect;
    infoBox = new QPlainTextEdit(this);
    infoBox->setObjectName(QStringLiteral("infoBox"));
    infoBox->setReadOnly(true);
    infoBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    infoBox->setFrameShape(QFrame::NoFrame);
    infoBox->setGeometry(int(box.left * s), int(box.top * s), int(box.right * s) - int(box.left * s),
                         int(box.bottom * s) - int(box.top * s));
    infoBox->setFont(resources.Font(ScaledFontIndex(13, s)));
    ApplyTextBoxLook(infoBox, resources.DarkBrush());
}

QString CTarnDlg::HeaderText() const { return InfoHeader(model, Items()); }

QString CTarnDlg::InfoText() const {
    QString text = HeaderText();
    if (const int key = HoveredKey(); key > 0) text += KeyDetailsText(model, key);
    return text;
}

void CTarnDlg::PrepareFrame() {
    KeyboardPictureDialog::PrepareFrame();
    if (infoBox) {
        const QString text = InfoText();
        if (infoBox->toPlainText() != text) infoBox->setPlainText(text);
    }
}

void CTarnDlg::ShowLayer(int commandId) {
    for (const LayerButton& button : kLayerButtons) {
        const bool shown = button.command == commandId;
        if (shown) model.currentLayer = button.layer;
        if (SkinItem* item = FindById(Items(), button.command)) item->active = shown;
        if (SkinItem* caption = FindById(Items(), button.caption)) caption->active = shown;
    }
}

void CTarnDlg::OnCommand(int id, int itemIndex) {
    if (model.clickGuard) return;
    switch (id) {
        case kLanguageCommand: {
            SkinItem& item = Items()[static_cast<std::size_t>(itemIndex)];
            item.active = !item.active;
            model.language = item.active ? "en-US" : "zh-CN";
            break;
        }
        case kExitCommand: accept(); return;
        case kRestoreDefaultsCommand: model.ResetToDefaults(); break;
        case kLeftFnCommand:
        case kNoFnCommand:
        case kRightFnCommand:
            if (Items()[static_cast<std::size_t>(itemIndex)].active) return;
            ShowLayer(id);
            break;
        default: return;
    }
    update();
}

}  // namespace jq5m
