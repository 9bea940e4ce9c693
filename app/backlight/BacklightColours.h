#pragma once

// What both backlight dialogs do with colours, apart from any window: a key's colour in the
// light array, the frame drawn around a key in it and the key's tooltip.

#include <QColor>
#include <QRect>
#include <QString>
#include <array>

#include "config/KeyCodes.h"
#include "skin/SkinItem.h"

class QHelpEvent;
class QPainter;

namespace jq5m {

class CKeyboardConfig;
class SkinnedDialog;

// Red, green and blue of key k at 3k, 3k + 1, 3k + 2; key 0 is no key.
using LightColours = std::array<int, kEntryCount>;

// Key numbers 0..84: what the all-keys commands colour, key 0 included.
inline constexpr int kColourSlotCount = kKeyCount + 1;

QColor KeyColour(const LightColours& colours, int keyNumber);
void SetKeyColour(LightColours& colours, int keyNumber, QColor colour);

// The four 2-pixel strips around a key (left, right, top, bottom) in picture coordinates, from
// its rectangle in window coordinates.
std::array<QRect, 4> KeyFrameStrips(const SkinRect& windowRect, float uiScale);

// Draws the frame of a key item in the key's colour; a black key gets a black frame. Other
// items draw nothing.
void DrawKeyFrame(QPainter& painter, const SkinItem& item, const LightColours& colours,
                  float uiScale);
// Where DrawKeyFrame draws for the item; empty where it draws nothing.
QRect KeyFrameArea(const SkinItem& item, float uiScale);

// The colour as the tooltips name it: "Not set" for black, "Red", "Green" and "Red + Green" at
// full strength, and any other by its three values. Empty for a language other than the two.
QString ColourText(const CKeyboardConfig& config, QColor colour);

// A key's tooltip: its name and its colour; empty for an item that is no key.
QString KeyColourTip(const CKeyboardConfig& config, const SkinItem& key,
                     const LightColours& colours);

// Answers a dialog's tooltip event: over a key its tip, elsewhere none.
void ShowKeyColourTip(SkinnedDialog& dialog, const QHelpEvent& event, const CKeyboardConfig& config,
                      const LightColours& colours);

}  // namespace jq5m
