/*
 * Turns the keyboard's key table into skin items and draws, for the shown layer, which keys are
 * marked and a coloured mode bar at each key's bottom edge. KeyboardPictureDialog writes the key
 * items once in its constructor. It re-marks them from the model before every paint in
 * PrepareFrame, and draws the bars in DecorateItem inside the same rectangle DecorationArea
 * reports. The free functions also find the key under the mouse and build the per-key details text
 * of the information box.
 */
#include "skin/KeyboardPicture.h"

#include <QColor>
#include <QPainter>
#include <utility>

#include "skin/Texts.h"

namespace jq5m {

namespace {

// Bars are this wide on a key of any size; the arithmetic below may add a pixel.
constexpr int kBarWidth = 14;
constexpr double kBarHeight = 4.0;

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Key items are told apart from other skin items only by an id at or above kFirstKeyItemId.
bool IsKeyItem(const SkinItem& item) { return item.id >= kFirstKeyItemId; }

// The details list layer 0 first, then the left FN layer (2), then the right FN layer (1).
struct DetailLine {
    int layer;
    const TextPair& text;
};
// The details text follows this order, so the right FN layer (1) comes last.
constexpr std::array<DetailLine, kLayerCount> kDetailLines{{
    {0, texts::kDetailsNoFnLayer},
    {2, texts::kDetailsLeftFnLayer},
    {1, texts::kDetailsRightFnLayer},
}};

}  // namespace

// Writes nothing and returns firstIndex when fewer than kKeyTable.size() slots remain from
// firstIndex. Otherwise returns the index just past the key items. Key n goes to slot firstIndex +
// n - 1, and the tooltip is given in zh-CN only.
std::size_t FillKeyItems(std::vector<SkinItem>& items, std::size_t firstIndex, KeyRectSet set) {
    if (firstIndex > items.size() || items.size() - firstIndex < kKeyTable.size())
        return firstIndex;
    for (int key = 1; key <= kKeyItemCount; ++key) {
        const KeyInfo& info = KeyInfoOf(key);
        const QString label = Latin1(info.label);
        SkinItem item;
        item.id = KeyItemId(key);
        item.keyNumber = key;
        item.labels = {{"zh-CN", label}, {"en-US", label}};
        item.tips = {{"zh-CN", Latin1(KeyTooltipOf(info))}};
        item.rect = set == KeyRectSet::MainWindow ? info.main : info.backlight;
        items[firstIndex + static_cast<std::size_t>(key - 1)] = std::move(item);
    }
    return firstIndex + kKeyTable.size();
}

// Returns 0 both for a match at index 0 and for no match.
int FindItemById(std::span<const SkinItem> items, int id) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) return static_cast<int>(i);
    return 0;
}

int FindItemByKey(std::span<const SkinItem> items, int keyNumber) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].keyNumber == keyNumber) return static_cast<int>(i);
    return 0;
}

// An unknown key number gives the label of the first item, since FindItemByKey falls back to index
// 0.
QString KeyName(std::span<const SkinItem> items, int keyNumber, const std::string& language) {
    if (items.empty()) return {};
    return items[static_cast<std::size_t>(FindItemByKey(items, keyNumber))].Label(language);
}

int ModeOnLayer(const CKeyboardConfig& config, int keyNumber, int layer) {
    // A key or layer out of range reads as mode 0, which is unmarked and has no bar.
    if (keyNumber < 1 || keyNumber > kKeyCount || layer < 0 || layer >= kLayerCount) return 0;
    return config.mode[static_cast<std::size_t>(EntryOf(keyNumber, layer))];
}

bool IsKeyMarked(const CKeyboardConfig& config, int keyNumber) {
    return ModeOnLayer(config, keyNumber, config.currentLayer) > 0;
}

void MarkKeys(std::span<SkinItem> items, const CKeyboardConfig& config) {
    for (SkinItem& item : items)
        if (IsKeyItem(item)) item.active = IsKeyMarked(config, item.keyNumber);
}

// The key is centred at kBarWidth, and the bar's bottom is the key's bottom. Worked example: scale
// 2, left 100, right 140, bottom 60, Width() 40. That gives width 20, inset 3, x 53 to 67 and y 26
// to 30. An odd width such as 21 keeps inset 3 and gives a 15-pixel bar.
QRect ModeBarRect(const SkinRect& windowRect, float uiScale) {
    const float left = static_cast<float>(windowRect.left) / uiScale;
    const float right = static_cast<float>(windowRect.right) / uiScale;
    const float bottom = static_cast<float>(windowRect.bottom) / uiScale;
    const int width = static_cast<int>(static_cast<float>(windowRect.Width()) / uiScale);
    const int inset = (width - kBarWidth) / 2;
    const int x0 = static_cast<int>(left + static_cast<float>(inset));
    const int y0 = static_cast<int>(static_cast<double>(bottom) - kBarHeight);
    const int x1 = static_cast<int>(right - static_cast<float>(inset));
    const int y1 = static_cast<int>(bottom);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

std::optional<QRgb> ModeBarColour(const CKeyboardConfig& config, int keyNumber) {
    const int keyMode = ModeOnLayer(config, keyNumber, config.currentLayer);
    // Modes 0 through Single, and modes from kKeyModeCount up, get no bar. Any other mode indexes
    // categoryColors directly.
    if (keyMode <= static_cast<int>(KeyMode::Single) || keyMode >= kKeyModeCount)
        return std::nullopt;
    return categoryColors[static_cast<std::size_t>(keyMode)];
}

void DrawModeBar(QPainter& painter, const SkinItem& item, const CKeyboardConfig& config,
                 float uiScale) {
    if (item.keyNumber <= 0) return;
    const std::optional<QRgb> colour = ModeBarColour(config, item.keyNumber);
    if (!colour) return;
    // Filled and outlined in one colour: the outline lies inside the fill, so a fill is all.
    painter.fillRect(ModeBarRect(item.rect, uiScale), QColor::fromRgb(*colour));
}

int KeyUnderPoint(std::span<const SkinItem> items, QPoint windowPos) {
    for (const SkinItem& item : items)
        if (IsKeyItem(item) && !item.isText && item.rect.Contains(windowPos)) return item.keyNumber;
    return 0;
}

QString KeyDetailsText(const CKeyboardConfig& config, int keyNumber) {
    if (keyNumber < 1 || keyNumber > kKeyCount) return {};
    QString text;
    // pressCount is indexed by the key number itself. A negative count is left out of the text.
    const int count = config.pressCount[static_cast<std::size_t>(keyNumber)];
    if (count >= 0) text += QString::number(count);

    // Any language other than the two adds nothing, not a fallback.
    if (config.language != "zh-CN" && config.language != "en-US") return text;
    for (const DetailLine& line : kDetailLines) {
        // Each line is its layer's title, then that layer's mode name, a space and the entry
        // label.
        const int keyMode = ModeOnLayer(config, keyNumber, line.layer);
        text += TrExact(line.text, config.language);
        text += QString::fromStdU16String(ModeName(config.names, config.language, keyMode));
        text += QLatin1Char(' ');
        text += QString::fromStdU16String(config.EntryLabel(keyNumber, line.layer));
    }
    return text;
}

KeyboardPictureDialog::KeyboardPictureDialog(const CKeyboardConfig& model, std::size_t itemCount,
                                             std::size_t firstKeyIndex, QColor key,
                                             SkinPictures skinPictures, SkinContext skinContext,
                                             QWidget* parent)
    : SkinnedDialog(itemCount, key, skinPictures, skinContext, parent), config(model) {
    // The returned index is not used. If the items leave too little room, the dialog has no key
    // items at all.
    FillKeyItems(Items(), firstKeyIndex, KeyRectSet::MainWindow);
}

int KeyboardPictureDialog::HoveredKey() const { return KeyUnderPoint(Items(), MousePos()); }

void KeyboardPictureDialog::PrepareFrame() {
    // Marking follows the model at every paint, so a layer switch needs no other action.
    MarkKeys(Items(), config);
}

void KeyboardPictureDialog::DecorateItem(QPainter& painter, int index) {
    DrawModeBar(painter, Items()[static_cast<std::size_t>(index)], config, UiScale());
}

QRect KeyboardPictureDialog::DecorationArea(int index) const {
    const SkinItem& item = Items()[static_cast<std::size_t>(index)];
    // Must give the same rectangle DrawModeBar fills, so that a repaint of this area covers the
    // whole bar. Non-key items get an empty rectangle.
    return item.keyNumber > 0 ? ModeBarRect(item.rect, UiScale()) : QRect();
}

}  // namespace jq5m
