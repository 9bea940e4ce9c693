/*
 * Converts between the flat light array and QColor for one key, works out the four frame strips
 * drawn around a key, and builds the key's tooltip text. KeyColour and SetKeyColour address the
 * array at 3·key for red, green and blue. DrawKeyFrame and KeyFrameArea both go through
 * KeyFrameStrips, so the pixels painted and the area reported always agree. ShowKeyColourTip finds
 * the item under the cursor and passes through KeyColourTip and ColourText, where empty text means
 * no tooltip.
 */
#include "backlight/BacklightColours.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "config/KeyboardConfig.h"
#include "layout/KeyTable.h"
#include "skin/SkinnedDialog.h"
#include "skin/Texts.h"

namespace jq5m {

namespace {

// Thickness of each strip in picture pixels; with 2, the left strip of a key whose left edge is at
// x 50 covers x 48 and 49.
constexpr int kFrameWidth = 2;

// Slots run from 0 to kKeyCount, and slot 0 counts as valid, so the all-keys commands can colour
// it too.
bool IsKeyNumber(int keyNumber) { return keyNumber >= 0 && keyNumber < kColourSlotCount; }

int Channel(const LightColours& colours, int keyNumber, int channel) {
    // The index is 3·key + channel; key 2's green is entry 7. The clamp makes a stored -5 or 300
    // come out as 0 or 255, so the component is always a valid QColor value.
    return std::clamp(colours[static_cast<std::size_t>(3 * keyNumber + channel)], 0, 255);
}

// The colours that have a name, by their place in the name tables.
struct NamedColour {
    QRgb rgb;
    // Index into the language's colour-name table; ColourText reads names[name].
    int name;
};
// Each entry is compared on its low 24 bits only, so a colour's alpha never keeps it from matching
// a name.
constexpr NamedColour kNamedColours[] = {
    {qRgb(0, 0, 0), 0},
    {qRgb(255, 0, 0), 1},
    {qRgb(0, 255, 0), 2},
    {qRgb(255, 255, 0), 3},
};

}  // namespace

QColor KeyColour(const LightColours& colours, int keyNumber) {
    // A key number outside 0..kKeyCount reads as black rather than indexing past the array.
    if (!IsKeyNumber(keyNumber)) return QColor(0, 0, 0);
    return QColor(Channel(colours, keyNumber, 0), Channel(colours, keyNumber, 1),
                  Channel(colours, keyNumber, 2));
}

void SetKeyColour(LightColours& colours, int keyNumber, QColor colour) {
    if (!IsKeyNumber(keyNumber)) return;
    const auto at = static_cast<std::size_t>(3 * keyNumber);
    colours[at] = colour.red();
    colours[at + 1] = colour.green();
    colours[at + 2] = colour.blue();
}

std::array<QRect, 4> KeyFrameStrips(const SkinRect& windowRect, float uiScale) {
    // Back to picture coordinates in floating point, then each corner truncated.
    const auto picture = [uiScale](int v) {
        // Truncates toward zero: a window edge at 101 with uiScale 2 gives 50.5, which becomes 50.
        return static_cast<int>(static_cast<float>(v) / uiScale);
    };
    const int l = picture(windowRect.left);
    const int t = picture(windowRect.top);
    const int r = picture(windowRect.right);
    const int b = picture(windowRect.bottom);
    const int w = kFrameWidth;
    const auto strip = [](int x0, int y0, int x1, int y1) {
        return QRect(x0, y0, x1 - x0, y1 - y0);
    };
    // The left and right strips reach w beyond the top and bottom, so they cover the corners; the
    // top and bottom strips span only l..r. Example: l 50, t 25, r 100, b 40 gives left
    // (48,23,2,19), right (100,23,2,19), top (50,23,50,2) and bottom (50,40,50,2).
    return {strip(l - w, t - w, l, b + w), strip(r, t - w, r + w, b + w), strip(l, t - w, r, t),
            strip(l, b, r, b + w)};
}

void DrawKeyFrame(QPainter& painter, const SkinItem& item, const LightColours& colours,
                  float uiScale) {
    // Key 0 and text items get no frame, and the same test in KeyFrameArea keeps both functions in
    // step.
    if (item.keyNumber <= 0 || item.isText) return;
    const QColor colour = KeyColour(colours, item.keyNumber);
    for (const QRect& strip : KeyFrameStrips(item.rect, uiScale)) painter.fillRect(strip, colour);
}

QRect KeyFrameArea(const SkinItem& item, float uiScale) {
    if (item.keyNumber <= 0 || item.isText) return {};
    QRect area;
    // Starts from a null QRect, so the first |= yields that strip, and the union of the four
    // strips is their bounding box. With the example strips this is (48,23,54,19).
    for (const QRect& strip : KeyFrameStrips(item.rect, uiScale)) area |= strip;
    return area;
}

QString ColourText(const CKeyboardConfig& config, QColor colour) {
    // zh-CN and en-US are the only languages with colour names; any other returns empty text,
    // which KeyColourTip turns into no tooltip.
    const bool zh = config.language == "zh-CN";
    if (!zh && config.language != "en-US") return {};
    for (const NamedColour& named : kNamedColours) {
        if ((colour.rgb() & 0xFFFFFFu) != (named.rgb & 0xFFFFFFu)) continue;
        const auto& names = zh ? config.names.colourNamesZh : config.names.colourNamesEn;
        return QString::fromStdU16String(names[static_cast<std::size_t>(named.name)]);
    }
    // No named colour matched: the three components fill the template, so (10, 20, 30) gives 10,
    // 20 and 30 as its arguments.
    return Tr(texts::kBacklightColourValue, config.language)
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

QString KeyColourTip(const CKeyboardConfig& config, const SkinItem& key,
                     const LightColours& colours) {
    // Items that are not keys 1..kKeyCount, slot 0 included, get no tip.
    if (key.keyNumber < 1 || key.keyNumber > kKeyCount) return {};
    const QString colour = ColourText(config, KeyColour(colours, key.keyNumber));
    if (colour.isEmpty()) return {};
    // The tooltip names tell the two Alt, Ctrl and Shift keys apart.
    const std::string_view name = KeyTooltipOf(KeyInfoOf(key.keyNumber));
    return Tr(texts::kBacklightKeyTip, config.language)
        .arg(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), colour);
}

void ShowKeyColourTip(SkinnedDialog& dialog, const QHelpEvent& event, const CKeyboardConfig& config,
                      const LightColours& colours) {
    const int index = dialog.ItemAt(event.pos());
    // A negative index from ItemAt means nothing is under the cursor.
    const SkinItem* key = index >= 0 ? &dialog.Items()[static_cast<std::size_t>(index)] : nullptr;
    const QString tip = key != nullptr ? KeyColourTip(config, *key, colours) : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Passing the key's rectangle lets Qt hide the tip once the cursor leaves that key.
    QToolTip::showText(event.globalPos(), tip, &dialog, ToQRect(key->rect));
}

}  // namespace jq5m
