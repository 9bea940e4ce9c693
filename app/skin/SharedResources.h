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

struct PictureLoadResult {
    bool ok = true;
    int missingId = 0;  // first identifier that could not be loaded
    QString path;       // where it was looked for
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

    // pathPattern holds "%1" where the identifier goes, e.g. ":/pictures/%1.png".
    // Stops at the first picture that cannot be read, so start-up can name it.
    PictureLoadResult LoadPictures(std::span<const int> ids, const QString& pathPattern);

    void ReleasePictures() { pictures.clear(); }

    std::array<QFont, kSharedFontCount> sharedFonts;
    QBrush darkBrush;

  private:
    std::map<int, QImage> pictures;
};

}  // namespace jq5m
