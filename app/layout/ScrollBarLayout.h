#pragma once

// The skinned scroll bar's skin picture: 9 columns and 3 rows of square cells. The bar copies
// its arrows, thumb and track out of these cells, and the picture generator draws them there.
//
// Qt-free on purpose: the picture generator and the tests include it without the windows.

#include <array>
#include <cstdint>

#include "layout/DialogLayout.h"

namespace jq5m::layout {

inline constexpr int kScrollSkinPicture = 138;
inline constexpr int kScrollSkinColumnCount = 9;
inline constexpr int kScrollSkinRowCount = 3;
// The editor's bars are 15 pixels wide, so their cells are copied, never stretched, across.
inline constexpr int kScrollSkinCell = 15;
// The bar derives the cell as width / 9, so the width must be an exact multiple.
inline constexpr int kScrollSkinWidth = kScrollSkinColumnCount * kScrollSkinCell;
inline constexpr int kScrollSkinHeight = kScrollSkinRowCount * kScrollSkinCell;
// The thumb's first and last pixels along the axis are end caps; its middle is tiled.
inline constexpr int kScrollThumbCap = 3;

enum class ScrollSkinContent : std::uint8_t {
    BackArrow,     // up or left
    ForwardArrow,  // down or right
    Thumb,
    Track,  // tiled over the page areas, always from the normal row
    Unused,
};

// Rows, top to bottom.
enum class ScrollSkinState : std::uint8_t { Normal, Hover, Pressed };

struct ScrollSkinColumn {
    ScrollSkinContent content;
    bool vertical;
    Glyph glyph;
};

// Columns 0..3 serve vertical bars, 4..7 horizontal ones in the same order; 8 stays empty.
inline constexpr std::array<ScrollSkinColumn, kScrollSkinColumnCount> kScrollSkinColumns{{
    {ScrollSkinContent::BackArrow, true, Glyph::ArrowUp},
    {ScrollSkinContent::ForwardArrow, true, Glyph::ArrowDown},
    {ScrollSkinContent::Thumb, true, Glyph::None},
    {ScrollSkinContent::Track, true, Glyph::None},
    {ScrollSkinContent::BackArrow, false, Glyph::ArrowLeft},
    {ScrollSkinContent::ForwardArrow, false, Glyph::ArrowRight},
    {ScrollSkinContent::Thumb, false, Glyph::None},
    {ScrollSkinContent::Track, false, Glyph::None},
    {ScrollSkinContent::Unused, false, Glyph::None},
}};

// -1 for Unused.
constexpr int ScrollSkinColumnOf(ScrollSkinContent content, bool vertical) {
    for (int column = 0; column < kScrollSkinColumnCount; ++column) {
        const ScrollSkinColumn& c = kScrollSkinColumns[static_cast<std::size_t>(column)];
        if (c.content == content && c.vertical == vertical &&
            content != ScrollSkinContent::Unused) {
            return column;
        }
    }
    return -1;
}

constexpr Rect ScrollSkinCellRect(int column, ScrollSkinState state) {
    const int top = static_cast<int>(state) * kScrollSkinCell;
    return {column * kScrollSkinCell, top, (column + 1) * kScrollSkinCell, top + kScrollSkinCell};
}

}  // namespace jq5m::layout
