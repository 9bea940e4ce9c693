#pragma once

// The 84 key items shared by the main window and the backlight dialogs, and how the main
// window shows a key's assignments on them: marking, mode colour bars and key details.
// Everything but the dialog class works on plain items and a configuration, so it can be
// used and tested without a window.

#include <QtGui/qrgb.h>

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/KeyboardConfig.h"
#include "layout/KeyTable.h"
#include "skin/SkinnedDialog.h"

class QPainter;

namespace jq5m {

enum class KeyRectSet { MainWindow, Backlight };

// Bar colour per KeyMode; NotSet and Single are never drawn.
inline constexpr std::array<QRgb, kKeyModeCount> categoryColors = [] {
    std::array<QRgb, kKeyModeCount> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | layout::kCategoryColours[i];
    return colours;
}();

// Writes the 84 key items, in key-number order, into items[firstIndex ..]; rectangles are in
// picture coordinates, to be scaled with the dialog's other items. Returns the index after
// the last key, or firstIndex when the array has no room for all of them.
std::size_t FillKeyItems(std::vector<SkinItem>& items, std::size_t firstIndex, KeyRectSet set);

// Index of the first item with this id or key number; 0 (the first item) when none has it.
int FindItemById(std::span<const SkinItem> items, int id);
int FindItemByKey(std::span<const SkinItem> items, int keyNumber);

// The name a key's item carries in the language, e.g. for the most pressed key.
QString KeyName(std::span<const SkinItem> items, int keyNumber, const std::string& language);

// The key's mode on a layer; NotSet for a key or layer out of range.
int ModeOnLayer(const CKeyboardConfig& config, int keyNumber, int layer);

// A key is marked when it has any assignment on the shown layer.
bool IsKeyMarked(const CKeyboardConfig& config, int keyNumber);

// Sets `active` on every key item (id 100 and up) from the shown layer.
void MarkKeys(std::span<SkinItem> items, const CKeyboardConfig& config);

// Where a key's bar goes in picture coordinates, from its window rectangle: about 14 by 4
// pixels, centred on the key's bottom edge.
QRect ModeBarRect(const SkinRect& windowRect, float uiScale);

// The bar colour of a key on the shown layer; none for NotSet and Single.
std::optional<QRgb> ModeBarColour(const CKeyboardConfig& config, int keyNumber);

// Draws the bar of a key item, if it has one; other items draw nothing.
void DrawModeBar(QPainter& painter, const SkinItem& item, const CKeyboardConfig& config,
                 float uiScale);

// Key number of the key item under the point (window coordinates), 0 over no key.
int KeyUnderPoint(std::span<const SkinItem> items, QPoint windowPos);

// What the information box appends to its header for the key under the mouse: the press
// count when read, then the mode and label of layers 0, 2 and 1 in the current language.
QString KeyDetailsText(const CKeyboardConfig& config, int keyNumber);

// A skinned dialog that shows the keyboard picture with marking and mode bars. Derived
// dialogs fill their own items around the keys, then call ScaleItemRects() and SetUpWindow().
class KeyboardPictureDialog : public SkinnedDialog {
    Q_OBJECT

  public:
    KeyboardPictureDialog(const CKeyboardConfig& config, std::size_t itemCount,
                          std::size_t firstKeyIndex, QColor key, SkinPictures skinPictures,
                          SkinContext skinContext, QWidget* parent = nullptr);

    const CKeyboardConfig& Config() const { return config; }

    // The key whose details the information box shows, 0 when the mouse is over no key.
    int HoveredKey() const;

  protected:
    void PrepareFrame() override;
    void DecorateItem(QPainter& painter, int index) override;
    QRect DecorationArea(int index) const override;

  private:
    const CKeyboardConfig& config;
};

}  // namespace jq5m
