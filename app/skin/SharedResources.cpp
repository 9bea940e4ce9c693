/*
 * Loads the skin's pictures from picture packs and keeps them for every dialog, along with the
 * shared fonts and the dark brush. MapPack opens a pack and maps its bytes. Wrap then finds one
 * picture and returns a QImage that reads the mapped pixels in place, holding the file open
 * through a shared_ptr that QImage's cleanup callback releases. Misaligned pixel data is copied
 * instead of read in place. LoadPictures maps a pack once and wraps each identifier in turn.
 */
#include "skin/SharedResources.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "layout/BacklightLayout.h"
#include "layout/FirmwareLayout.h"
#include "layout/KeyMapLayout.h"
#include "layout/MainWindowLayout.h"
#include "layout/MultiKeyLayout.h"
#include "layout/PicturePack.h"
#include "layout/ProgressLayout.h"
#include "layout/ScrollBarLayout.h"
#include "layout/VirtualKeyboardLayout.h"

namespace jq5m {

namespace {

// A pack of the bundle or a pack file, mapped; the file stays open while a picture shows it.
struct MappedPack {
    // Shared, so each wrapped QImage holds its own reference and the mapping stays alive while any
    // of them exists.
    std::shared_ptr<QFile> file;
    // Built over no bytes; MapPack replaces it only when the file opens and maps.
    layout::PicturePack pack{{}};
};

MappedPack MapPack(const QString& path) {
    MappedPack mapped{std::make_shared<QFile>(path)};
    // A pack that cannot be opened is not reported here; the failure shows later as Wrap finding
    // no picture.
    if (!mapped.file->open(QIODevice::ReadOnly)) return mapped;
    const qint64 size = mapped.file->size();
    // A resource of the registered bundle maps to where it lies; a file on disk is mapped by
    // the system.
    const uchar* bytes = size > 0 ? mapped.file->map(0, size) : nullptr;
    if (bytes != nullptr) {
        mapped.pack = layout::PicturePack(
            {reinterpret_cast<const std::byte*>(bytes), static_cast<std::size_t>(size)});
    }
    return mapped;
}

// The cleanup QImage calls when its last copy goes: it deletes the heap shared_ptr made in Wrap,
// which drops that image's hold on the file.
void ReleasePack(void* file) { delete static_cast<std::shared_ptr<QFile>*>(file); }

// Null when the pack has no sound picture of that identifier.
QImage Wrap(const MappedPack& mapped, int id) {
    const layout::PackedPicture found = mapped.pack.Find(id);
    if (found.error != layout::PackError::None) return {};
    const QImage::Format format =
        found.format == layout::RawPixels::Argb32 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const auto* pixels = reinterpret_cast<const uchar*>(found.pixels);
    // Four bytes per pixel with no row padding: a width of 100 gives a stride of 400.
    const qsizetype stride = qsizetype{found.width} * 4;
    if (reinterpret_cast<std::uintptr_t>(pixels) % alignof(std::uint32_t) != 0) {
        // QImage reads whole words; a bundle laid out otherwise costs a copy, never a misread.
        QImage copy(found.width, found.height, format);
        if (copy.isNull()) return {};
        for (int y = 0; y < found.height; ++y) {
            std::memcpy(copy.scanLine(y), pixels + y * stride, static_cast<std::size_t>(stride));
        }
        return copy;
    }
    // A heap copy of the shared_ptr, passed to QImage as its cleanup data. A null QImage never
    // calls the cleanup, so the copy is deleted here instead.
    auto* owner = new std::shared_ptr<QFile>(mapped.file);
    QImage picture(pixels, found.width, found.height, stride, format, ReleasePack, owner);
    if (picture.isNull()) delete owner;
    return picture;
}

}  // namespace

QImage LoadPackedPicture(const QString& packPath, int id) { return Wrap(MapPack(packPath), id); }

float ComputeUiScale(int screenHeight) {
    // For example, 2160 gives 2.0, while 720 gives 0.667, which is raised to 1.0.
    const float scale = static_cast<float>(static_cast<double>(screenHeight) / 1080.0);
    return scale < 1.0f ? 1.0f : scale;
}

int ScaledFontIndex(int baseHeight, float uiScale) {
    // Truncated, not rounded: 13 at scale 1.5 gives 19, and 13 at scale 4 gives 52, which is
    // clamped to 49.
    const int index = static_cast<int>(static_cast<float>(baseHeight) * uiScale);
    return std::clamp(index, 0, kSharedFontCount - 1);
}

std::vector<int> PictureIdsForModel(int deviceType) {
    // Read off the window tables, so a picture is named in one place only.
    std::vector<int> ids;
    // Zeros and repeats are skipped, and each picture keeps the place of its first use.
    const auto add = [&ids](const layout::PictureIds& pictures) {
        for (int id : {pictures.background, pictures.hover, pictures.pressed}) {
            if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    };
    add(layout::MainWindowLayoutFor(deviceType).dialog.pictures);
    for (int page = 1; page <= layout::kKeyMapPageCount; ++page) {
        add(layout::KeyMapLayoutFor(page, deviceType).pictures);
    }
    // The scroll bar has only a background picture.
    add({layout::kScrollSkinPicture, 0, 0});
    for (const layout::DialogLayout* dialog : {&layout::kFirmwareLayout, &layout::kBacklightLayout,
                                               &layout::kProgressLayout, &layout::kMultiKeyLayout,
                                               &layout::kVirtualKeyboardLayout}) {
        add(dialog->pictures);
    }
    return ids;
}

SharedResources::SharedResources() : darkBrush(QColor(20, 20, 20)) {
    // Index 0 stays the default QFont.
    for (int i = 1; i < kSharedFontCount; ++i)
        sharedFonts[static_cast<std::size_t>(i)].setPixelSize(i);
}

const QFont& SharedResources::Font(int index) const {
    // For example, -3 falls to font 0 and 60 falls to font 49.
    return sharedFonts[static_cast<std::size_t>(std::clamp(index, 0, kSharedFontCount - 1))];
}

const QImage* SharedResources::Picture(int id) const {
    const auto it = pictures.find(id);
    return it == pictures.end() ? nullptr : &it->second;
}

void SharedResources::SetPicture(int id, QImage picture) { pictures[id] = std::move(picture); }

PictureLoadResult SharedResources::LoadPictures(std::span<const int> ids, const QString& packPath) {
    // One mapping serves every identifier, and each picture wrapped in place keeps the file open
    // by itself.
    const MappedPack mapped = MapPack(packPath);
    for (int id : ids) {
        QImage picture = Wrap(mapped, id);
        // Pictures loaded before the failure stay in the map.
        if (picture.isNull()) return {false, id, packPath};
        pictures[id] = std::move(picture);
    }
    return {};
}

}  // namespace jq5m
