#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QString>
#include <array>
#include <map>
#include <span>
#include <vector>

namespace jq5m {

inline constexpr int kSharedFontCount = 50;

// Screen height / 1080, never below 1. Computed in double and kept as float because every
// rectangle in the program is scaled with that float.
float ComputeUiScale(int screenHeight);

// Font index for a text box whose base character height is baseHeight at scale 1.
// Clamped to the last shared font: tall screens would otherwise index past the array.
int ScaledFontIndex(int baseHeight, float uiScale);

// Every picture identifier the program loads for a keyboard model, in loading order.
// The first three are the main window's normal, hover and pressed backgrounds.
std::vector<int> PictureIdsForModel(int deviceType);

// Picture `id` of the pack (layout/PicturePack.h) at packPath, checked against the pack and then
// drawn from where it lies: the registered bundle's memory, or a mapped file. Null when the
// pack or the picture is missing or damaged.
QImage LoadPackedPicture(const QString& packPath, int id);

struct PictureLoadResult {
    bool ok = true;
    int missingId = 0;  // first identifier that could not be loaded
    QString path;       // the pack it was looked for in
};

// Drawing resources owned once by the application and borrowed by every dialog.
// Needs a QGuiApplication, since fonts are resolved against the platform's font database.
class SharedResources {
  public:
    SharedResources();

    // Index 0 is the default font; i > 0 has a character height of i pixels.
    // Out-of-range indices fall to the nearest font so a bad table entry cannot crash a paint.
    const QFont& Font(int index) const;

    const QBrush& DarkBrush() const { return darkBrush; }

    // Null when the identifier was never loaded.
    const QImage* Picture(int id) const;
    void SetPicture(int id, QImage picture);

    // The pictures `ids` of the pack at packPath, as LoadPackedPicture loads them. Stops at the
    // first picture that is missing or damaged, so start-up can name it.
    PictureLoadResult LoadPictures(std::span<const int> ids, const QString& packPath);

    void ReleasePictures() { pictures.clear(); }

    std::array<QFont, kSharedFontCount> sharedFonts;
    QBrush darkBrush;

  private:
    std::map<int, QImage> pictures;
};

}  // namespace jq5m
