/*
 * Turns rows of the static layout tables into window items, copying each field across and
 * converting colours and label texts.
 */
#include "skin/SkinLayout.h"

namespace jq5m {

// Alpha is forced to opaque, because the tables hold only the colour bits.
QColor ColourFromRgb(std::uint32_t rgb) { return QColor::fromRgb(0xFF000000u | rgb); }

SkinItem ItemFromLayout(const layout::Item& row) {
    SkinItem item;
    item.id = row.id;
    // A row with neither text keeps the default "Unused" labels. With either text, both languages
    // get an entry, and the missing one is empty.
    if (row.zh || row.en) {
        item.labels = {{"zh-CN", QString::fromUtf8(row.zh ? row.zh : "")},
                       {"en-US", QString::fromUtf8(row.en ? row.en : "")}};
    }
    item.rect = row.rect;
    item.textColor = ColourFromRgb(row.textColor);
    item.activeTextColor = ColourFromRgb(row.activeTextColor);
    item.keyNumber = row.keyNumber;
    item.code = row.code;
    item.active = row.active;
    item.isText = row.isText;
    item.isScaledText = row.isScaledText;
    item.visible = row.visible;
    item.textFormat = static_cast<std::uint32_t>(row.textFormat);
    item.fontIndex = row.fontIndex;
    return item;
}

std::size_t FillItemsFromLayout(std::vector<SkinItem>& items, std::size_t first,
                                std::span<const layout::Item> rows) {
    std::size_t i = first;
    for (const layout::Item& row : rows) {
        // Rows that do not fit are dropped, and the returned index shows how far the items were
        // filled.
        if (i >= items.size()) break;
        items[i++] = ItemFromLayout(row);
    }
    return i;
}

}  // namespace jq5m
