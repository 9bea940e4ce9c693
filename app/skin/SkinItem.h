#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <map>
#include <string>

namespace jq5m {

// Edges are stored the way the item tables write them: right and bottom are exclusive.
struct SkinRect {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }

    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    bool Contains(QPoint p) const { return Contains(p.x(), p.y()); }

    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }

    // Float arithmetic on purpose: the item tables were laid out against a float scale,
    // and double arithmetic would move some edges by one pixel.
    SkinRect Scaled(float scale) const {
        return {static_cast<int>(static_cast<float>(left) * scale),
                static_cast<int>(static_cast<float>(top) * scale),
                static_cast<int>(static_cast<float>(right) * scale),
                static_cast<int>(static_cast<float>(bottom) * scale)};
    }

    // Back from window to picture coordinates; width and height are divided on their own
    // so that a state copy has the size of the item, not of its truncated corners.
    QRect ToPicture(float scale) const {
        return QRect(static_cast<int>(static_cast<float>(left) / scale),
                     static_cast<int>(static_cast<float>(top) / scale),
                     static_cast<int>(static_cast<float>(Width()) / scale),
                     static_cast<int>(static_cast<float>(Height()) / scale));
    }

    friend constexpr bool operator==(const SkinRect&, const SkinRect&) = default;
};

using SkinTexts = std::map<std::string, QString>;

inline const QColor kDefaultCaptionColour{200, 200, 200};

// One region of a skinned dialog: a key, a button or a caption.
struct SkinItem {
    std::int32_t id = -1;
    SkinTexts labels{{"en", QStringLiteral("Unused")}};
    SkinTexts tips{{"en", QStringLiteral("Unused")}};
    SkinRect rect;
    QColor textColor = kDefaultCaptionColour;
    QColor activeTextColor = kDefaultCaptionColour;
    std::int32_t keyNumber = -1;
    std::int32_t code = -1;
    bool active = false;
    bool isText = false;
    bool isScaledText = false;
    bool visible = true;
    bool hover = false;
    std::uint32_t textFormat = 1;
    std::int32_t fontIndex = 13;

    QString Label(const std::string& language) const { return Lookup(labels, language); }
    QString Tip(const std::string& language) const { return Lookup(tips, language); }

    static QString Lookup(const SkinTexts& texts, const std::string& language) {
        const auto it = texts.find(language);
        return it == texts.end() ? QString() : it->second;
    }
};

// textFormat bit that centres each line; without it lines start at the left edge.
inline constexpr std::uint32_t kTextCentred = 1;

}  // namespace jq5m
