#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "layout/DialogLayout.h"

namespace jq5m {

// Window items use the tables' rectangle; in a window it holds window coordinates once the
// dialog has scaled its items.
using SkinRect = layout::Rect;

inline QRect ToQRect(const SkinRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Back from window to picture coordinates; width and height are divided on their own so that
// a state copy has the size of the item, not of its truncated corners.
inline QRect ToPicture(const SkinRect& r, float scale) {
    return QRect(static_cast<int>(static_cast<float>(r.left) / scale),
                 static_cast<int>(static_cast<float>(r.top) / scale),
                 static_cast<int>(static_cast<float>(r.Width()) / scale),
                 static_cast<int>(static_cast<float>(r.Height()) / scale));
}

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
