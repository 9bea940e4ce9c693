#include "skin/SharedResources.h"

#include <algorithm>

#include "layout/BacklightLayout.h"
#include "layout/FirmwareLayout.h"
#include "layout/KeyMapLayout.h"
#include "layout/MainWindowLayout.h"
#include "layout/MultiKeyLayout.h"
#include "layout/ProgressLayout.h"
#include "layout/ScrollBarLayout.h"
#include "layout/VirtualKeyboardLayout.h"

namespace jq5m {

float ComputeUiScale(int screenHeight) {
    const float scale = static_cast<float>(static_cast<double>(screenHeight) / 1080.0);
    return scale < 1.0f ? 1.0f : scale;
}

int ScaledFontIndex(int baseHeight, float uiScale) {
    const int index = static_cast<int>(static_cast<float>(baseHeight) * uiScale);
    return std::clamp(index, 0, kSharedFontCount - 1);
}

std::vector<int> PictureIdsForModel(int deviceType) {
    // Read off the window tables, so a picture is named in one place only.
    std::vector<int> ids;
    const auto add = [&ids](const layout::PictureIds& pictures) {
        for (int id : {pictures.background, pictures.hover, pictures.pressed}) {
            if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    };
    add(layout::MainWindowLayoutFor(deviceType).dialog.pictures);
    for (int page = 1; page <= layout::kKeyMapPageCount; ++page) {
        add(layout::KeyMapLayoutFor(page, deviceType).pictures);
    }
    add({layout::kScrollSkinPicture, 0, 0});
    for (const layout::DialogLayout* dialog : {&layout::kFirmwareLayout, &layout::kBacklightLayout,
                                               &layout::kProgressLayout, &layout::kMultiKeyLayout,
                                               &layout::kVirtualKeyboardLayout}) {
        add(dialog->pictures);
    }
    return ids;
}

SharedResources::SharedResources() : darkBrush(QColor(20, 20, 20)) {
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
        if (picture.isNull()) return {false, id, path};
        pictures[id] = std::move(picture);
    }
    return {};
}

}  // namespace jq5m
