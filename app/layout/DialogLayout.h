#pragma once

// The item tables of every skinned window, as data. The windows fill their items from these
// tables and the picture generator draws every picture from the same tables, so a button,
// tab, list area or caption place always sits exactly under its item.
//
// Qt-free on purpose: the picture generator and the tests include it without the windows.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace jq5m::layout {

// The one rectangle of the program: item tables, key tables and windows. Edges are stored
// the way the tables write them: right and bottom are exclusive.
struct Rect {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }

    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    // Any point type with x() and y() (the windows pass QPoint).
    template <class Point>
    constexpr bool Contains(const Point& p) const {
        return Contains(p.x(), p.y());
    }

    // Float arithmetic on purpose: the item tables were laid out against a float scale,
    // and double arithmetic would move some edges by one pixel.
    constexpr Rect Scaled(float scale) const {
        return {static_cast<int>(static_cast<float>(left) * scale),
                static_cast<int>(static_cast<float>(top) * scale),
                static_cast<int>(static_cast<float>(right) * scale),
                static_cast<int>(static_cast<float>(bottom) * scale)};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// What the pictures show under an item. Only the picture generator reads it.
enum class Look : std::uint8_t {
    None,        // nothing of its own (hit regions, areas drawn by another item, captions)
    Button,      // push button; its caption is drawn by the window on top
    IconButton,  // small button with a pictogram (close, minimise, help, ...)
    Tab,         // page tab
    Radio,       // radio or check indicator
    Well,        // sunken area behind list rows, text boxes or a colour swatch
    Bar,         // progress bar track (the pressed picture holds the filled bar)
    CodeIcon,    // a code page's icon: pictogram and `legend` (multimedia, mouse, function, power)
    KeyCap,      // a key of a keyboard picture with its `legend`
    Swatch,      // a colour field
    ListRow,     // a row of a list: a band under its text when hovered or highlighted
};

// Pictograms the generator knows how to draw.
enum class Glyph : std::uint8_t {
    None,
    Close,
    Minimise,
    Help,
    Tray,         // minimise to the notification area
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Play,
    Pause,
    PlayPause,
    Stop,
    NextTrack,
    PreviousTrack,
    VolumeUp,
    VolumeDown,
    Mute,
    Mail,
    Calculator,
    Computer,
    Search,
    Home,
    Back,
    Forward,
    Refresh,
    Favourites,
    MediaSelect,
    MouseLeft,
    MouseRight,
    MouseMiddle,
    WheelUp,
    WheelDown,
    MouseMove,
    Backlight,
    Brightness,
    Lock,
    Keyboard,
    Wireless,
    Bluetooth,
    Game,
    Eco,
    Speed,
    Power,
    Sleep,
    WakeUp,
    Record,
    Plus,
    Minus,
    Check,
};

struct Item {
    int id = -1;
    Rect rect;
    Look look = Look::None;
    bool isText = false;        // a caption, drawn by the window in `fontIndex`
    const char* zh = nullptr;   // caption in "zh-CN" (UTF-8)
    const char* en = nullptr;   // caption in "en-US" (UTF-8)
    std::uint32_t textColor = 0xC8C8C8;        // 0xRRGGBB
    std::uint32_t activeTextColor = 0xC8C8C8;  // 0xRRGGBB
    int textFormat = 1;
    int fontIndex = 13;
    int code = -1;       // the device code an icon assigns
    int keyNumber = -1;  // the physical key of a key item
    bool isScaledText = false;
    bool visible = true;
    bool active = false;
    const char* legend = nullptr;  // text the picture itself shows (key caps, icons)
    Glyph glyph = Glyph::None;
};

// Which items a lookup by id sees: clicks and button lookups take the first non-caption item
// with the id, caption lookups the first caption.
enum class ItemKind : std::uint8_t { Clickable, Caption };

constexpr bool IsOfKind(const Item& item, ItemKind kind) {
    return item.id > 0 && item.isText == (kind == ItemKind::Caption);
}

// Checks for static_assert beside each table, so that a renumbered or retyped row breaks the
// build instead of leaving a window looking for an item that is not there.
constexpr bool HasItem(std::span<const Item> items, int id, ItemKind kind) {
    for (const Item& item : items) {
        if (item.id == id && IsOfKind(item, kind)) return true;
    }
    return false;
}

constexpr bool HasItems(std::span<const Item> items, std::initializer_list<int> ids,
                        ItemKind kind) {
    for (const int id : ids) {
        if (!HasItem(items, id, kind)) return false;
    }
    return true;
}

// A family of items with consecutive ids: first, first + 1, ..., first + count - 1.
constexpr bool HasItemRange(std::span<const Item> items, int first, int count, ItemKind kind) {
    for (int id = first; id < first + count; ++id) {
        if (!HasItem(items, id, kind)) return false;
    }
    return true;
}

// No two items of the kind share an id, so a lookup by id cannot find the wrong one.
constexpr bool IdsUnique(std::span<const Item> items, ItemKind kind) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!IsOfKind(items[i], kind)) continue;
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if (items[j].id == items[i].id && IsOfKind(items[j], kind)) return false;
        }
    }
    return true;
}

// The pictures of one window state set, by bitmap identifier; 0 = none.
struct PictureIds {
    int background = 0;
    int hover = 0;
    int pressed = 0;
};

struct DialogLayout {
    const char* name;           // for messages and file names
    int width;                  // background picture size in pixels
    int height;
    std::uint32_t colourKey;    // 0xRRGGBB; pixels of exactly this colour are see-through
    PictureIds pictures;
    std::span<const Item> items;
};

}  // namespace jq5m::layout
