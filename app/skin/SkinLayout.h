#pragma once

#include <span>
#include <vector>

#include "layout/DialogLayout.h"
#include "skin/SkinItem.h"

namespace jq5m {

// The window item a table row describes.
SkinItem ItemFromLayout(const layout::Item& row);

// Writes the table rows into items[first ..] (as many as fit) and returns the index after them.
std::size_t FillItemsFromLayout(std::vector<SkinItem>& items, std::size_t first,
                                std::span<const layout::Item> rows);

QColor ColourFromRgb(std::uint32_t rgb);

}  // namespace jq5m
