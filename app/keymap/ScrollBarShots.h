#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace jq5m {

struct ScrollBarShot {
    QString name;  // e.g. "hover-arrow"
    QImage image;
};

// The key assignment editor's list bar, sized as the editor sizes it at uiScale, in each of its
// looks: normal, hover arrow, pressed arrow, dragging thumb and empty range. For the program's
// --screenshots.
std::vector<ScrollBarShot> RenderScrollBarShots(const QImage& skin, float uiScale);

}  // namespace jq5m
