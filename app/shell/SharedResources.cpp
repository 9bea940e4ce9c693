/*
 * Holds the skin's shared fonts and pictures and the numbers that size them: the interface scale
 * from the screen height, a font index from a base height, and the picture ids a model's windows
 * load. Fonts are indexed by pixel size and every lookup is clamped to the table; pictures are
 * kept by id, and an id never loaded gives null.
 */
#include "shell/SharedResources.h"

#include <algorithm>

namespace jq5m {

float ComputeUiScale(int screenHeight) {
    // A 2160-pixel screen gives 2.0; any screen under 1080 pixels gives 1.0, never less.
    const float scale = static_cast<float>(static_cast<double>(screenHeight) / 1080.0);
    return scale < 1.0f ? 1.0f : scale;
}

int ScaledFontIndex(int baseHeight, float uiScale) {
    // Truncates: base 13 at scale 1.5 gives 19; results outside the table are clamped to its ends.
    const int index = static_cast<int>(static_cast<float>(baseHeight) * uiScale);
    return std::clamp(index, 0, kSharedFontCount - 1);
}

std::vector<int> PictureIdsForModel(int deviceType) {
    // Models 2 and 3 have their own main window and their own 16th editor picture;
    // anything else, no keyboard included, looks like model 1.
    std::vector<int> ids;
    int editorSixteenth = 122;
    switch (deviceType) {
        case 2:
            ids = {146, 147, 145};
            editorSixteenth = 151;
            break;
        case 3:
            ids = {149, 150, 148};
            editorSixteenth = 152;
            break;
        default:
            ids = {101, 102, 103};
            break;
    }
    // The 21 ids 107 to 127 follow the three model pictures, with 122 replaced by the model's own;
    // fourteen fixed ids end the list, 38 in all.
    for (int id = 107; id <= 127; ++id) ids.push_back(id == 122 ? editorSixteenth : id);
    for (int id : {138, 128, 129, 130, 131, 132, 139, 140, 141, 142, 143, 154, 155, 153})
        ids.push_back(id);
    return ids;
}

SharedResources::SharedResources() : darkBrush(QColor(20, 20, 20)) {
    // Font i gets pixel size i; font 0 keeps its default size.
    for (int i = 1; i < kSharedFontCount; ++i)
        sharedFonts[static_cast<std::size_t>(i)].setPixelSize(i);
}

const QFont& SharedResources::Font(int index) const {
    return sharedFonts[static_cast<std::size_t>(std::clamp(index, 0, kSharedFontCount - 1))];
}

const QImage* SharedResources::Picture(int id) const {
    const auto it = pictures.find(id);
    return it == pictures.end() ? nullptr : &it->second;
}

void SharedResources::SetPicture(int id, QImage picture) { pictures[id] = std::move(picture); }

PictureLoadResult SharedResources::LoadPictures(std::span<const int> ids,
                                                const QString& pathPattern) {
    for (int id : ids) {
        const QString path = pathPattern.arg(id);
        QImage picture(path);
        // Stops at the first picture that fails and reports its id and path; pictures loaded
        // before it stay stored.
        if (picture.isNull()) return {false, id, path};
        pictures[id] = std::move(picture);
    }
    return {};
}

}  // namespace jq5m
