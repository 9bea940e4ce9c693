// Draws every picture of the program from the window tables and writes them as packs of raw
// pixels, with the list the resource compiler packs into the bundle, to the folder given on the
// command line; the program's icon in the sizes given after it goes to its icons/ subfolder.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "ProgramIcon.h"
#include "SkinPainter.h"
#include "config/Models.h"
#include "layout/BacklightLayout.h"
#include "layout/FirmwareLayout.h"
#include "layout/KeyMapLayout.h"
#include "layout/KeyTable.h"
#include "layout/MainWindowLayout.h"
#include "layout/MultiKeyLayout.h"
#include "layout/PicturePack.h"
#include "layout/ProgressLayout.h"
#include "layout/ScrollBarLayout.h"
#include "layout/VirtualKeyboardLayout.h"

namespace {

using namespace jq5m;
using pictures::State;

enum class Keys { None, MainWindow, Backlight };

// One window's set of pictures and what they show besides the window's own items.
struct PictureSet {
    const layout::DialogLayout* dialog;
    QString title;
    Keys keys = Keys::None;
    std::function<bool(const layout::Item&)> shows;  // all items when empty
    std::function<void(QPainter&, State)> extra = nullptr;
    // Items the model lacks: drawn greyed out, so the user sees the function does not apply.
    std::function<bool(const layout::Item&)> unavailable = nullptr;
};

QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(0xFF000000u | rgb); }

QImage Draw(const PictureSet& set, State state) {
    const layout::DialogLayout& d = *set.dialog;
    QImage image = pictures::WindowBody(d.width, d.height, set.title);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const layout::Item& item : d.items) {
        if (set.shows && !set.shows(item)) continue;
        const bool greyed = set.unavailable && set.unavailable(item);
        pictures::DrawItem(p, item, greyed ? State::Normal : state);
        if (greyed) {
            const QRectF r = pictures::ToQRect(item.rect);
            p.fillRect(r.adjusted(1, 1, -1, -1), QColor(30, 31, 35, 170));
            p.setPen(QPen(QColor(150, 60, 40), 1.5));
            p.drawLine(r.bottomLeft() + QPointF(5, -5), r.topRight() + QPointF(-5, 5));
        }
    }
    if (set.keys != Keys::None) {
        for (const KeyInfo& key : kKeyTable) {
            const layout::Rect& r = set.keys == Keys::MainWindow ? key.main : key.backlight;
            pictures::DrawKeyCap(p, pictures::ToQRect(r),
                                 QString::fromUtf8(key.label.data(), static_cast<int>(key.label.size())), state);
        }
    }
    if (set.extra) set.extra(p, state);
    p.end();
    pictures::SealOutline(image, Rgb(d.colourKey));
    return image;
}

// The legend under the main window's keyboard: a chip of each mode's bar colour.
void MainLegend(QPainter& p, State) {
    for (const auto& chip : layout::kMainLegendChips) {
        p.fillRect(pictures::ToQRect(chip.rect), Rgb(layout::kCategoryColours[static_cast<std::size_t>(chip.mode)]));
    }
}

bool MissingOnModel(int deviceType, const layout::Item& item) {
    return item.look == layout::Look::CodeIcon && layout::KeyMapFunctionMissing(deviceType, item.code);
}

// The scroll bars' skin: one column per part, rows normal, hover and pressed.
QImage ScrollBarSkin() {
    using namespace layout;
    QImage skin(kScrollSkinWidth, kScrollSkinHeight, QImage::Format_RGB32);
    skin.fill(pictures::Palette::well);
    QPainter p(&skin);
    p.setRenderHint(QPainter::Antialiasing);
    for (int column = 0; column < kScrollSkinColumnCount; ++column) {
        const ScrollSkinColumn& c = kScrollSkinColumns[static_cast<std::size_t>(column)];
        for (int row = 0; row < kScrollSkinRowCount; ++row) {
            const auto skinState = static_cast<ScrollSkinState>(row);
            const QRect cell = pictures::ToQRect(ScrollSkinCellRect(column, skinState));
            const State state = static_cast<State>(row);
            switch (c.content) {
                case ScrollSkinContent::BackArrow:
                case ScrollSkinContent::ForwardArrow: {
                    const Item arrow{.rect = {cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1},
                                     .look = Look::Button, .glyph = c.glyph};
                    pictures::DrawItem(p, arrow, state);
                    pictures::DrawGlyph(p, QRectF(cell).adjusted(4, 4, -4, -4), c.glyph,
                                        state == State::Pressed ? QColor(30, 20, 10) : pictures::Palette::legend);
                    break;
                }
                case ScrollSkinContent::Thumb: {
                    const QColor fill = state == State::Normal ? QColor(96, 100, 110)
                                        : state == State::Hover ? QColor(130, 134, 145) : pictures::Palette::accent;
                    p.setPen(Qt::NoPen);
                    p.setBrush(fill);
                    // The bar tiles everything between the end caps, so the rounding must stay
                    // inside them or a long thumb shows a row of rounded pieces.
                    constexpr qreal kAcross = 2.5;
                    constexpr qreal kAlong = 0.5;
                    constexpr qreal kRadius = kScrollThumbCap - kAlong;
                    const QRectF body = c.vertical ? QRectF(cell).adjusted(kAcross, kAlong, -kAcross, -kAlong)
                                                   : QRectF(cell).adjusted(kAlong, kAcross, -kAlong, -kAcross);
                    p.drawRoundedRect(body, kRadius, kRadius);
                    break;
                }
                case ScrollSkinContent::Track:
                    p.fillRect(cell, QColor(28, 29, 33));
                    p.fillRect(c.vertical ? QRect(cell.center().x(), cell.top(), 1, cell.height())
                                          : QRect(cell.left(), cell.center().y(), cell.width(), 1),
                               QColor(48, 50, 56));
                    break;
                case ScrollSkinContent::Unused: break;
            }
        }
    }
    return skin;
}

// A picture as the program draws it from a pack, with the pixels a PNG of it would load as:
// opaque ones as 0xffRRGGBB, the icon's with their alpha.
struct RawPicture {
    int id = 0;
    layout::RawPixels format = layout::RawPixels::Xrgb32;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

RawPicture ToRaw(int id, const QImage& image) {
    const bool alpha = image.hasAlphaChannel();
    const QImage converted =
        image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    RawPicture raw{id,
                   alpha ? layout::RawPixels::Argb32 : layout::RawPixels::Xrgb32,
                   converted.width(),
                   converted.height(),
                   {}};
    raw.pixels.reserve(static_cast<std::size_t>(raw.width) * static_cast<std::size_t>(raw.height));
    for (int y = 0; y < raw.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(converted.constScanLine(y));
        // An opaque picture's unused top byte is 0xff, as in any RGB32 picture read from a file.
        for (int x = 0; x < raw.width; ++x)
            raw.pixels.push_back(alpha ? line[x] : line[x] | 0xff000000u);
    }
    return raw;
}

bool WritePack(const std::vector<RawPicture>& pictures, const QString& path) {
    std::vector<layout::PackSource> sources;
    for (const RawPicture& picture : pictures) {
        sources.push_back(
            {picture.id, picture.format, picture.width, picture.height, picture.pixels});
    }
    const std::vector<std::byte> pack = layout::WritePicturePack(sources);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const auto size = static_cast<qint64>(pack.size());
    const bool written = file.write(reinterpret_cast<const char*>(pack.data()), size) == size;
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER [ICON-SIZE...]\n", argv[0]);
        return 2;
    }
    std::vector<int> iconSizes;
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 16 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
            return 2;
        }
        iconSizes.push_back(size);
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) return 1;

    std::vector<PictureSet> sets;
    for (int model = 1; model <= 3; ++model) {
        const auto& main = layout::MainWindowLayoutFor(model);
        const std::string_view name = ModelName(model);
        sets.push_back({&main.dialog, QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), Keys::MainWindow, nullptr, MainLegend});
    }
    sets.push_back({&layout::kProgressLayout, {}, Keys::None, nullptr, nullptr});
    sets.push_back({&layout::kFirmwareLayout, {}, Keys::None, nullptr, nullptr});
    sets.push_back({&layout::kBacklightLayout, {}, Keys::Backlight, nullptr, nullptr});
    sets.push_back({&layout::kMultiKeyLayout, {}, Keys::Backlight, nullptr, nullptr});
    for (int page = 1; page <= layout::kKeyMapPageCount; ++page) {
        sets.push_back({&layout::KeyMapLayoutFor(page, 1), {}, Keys::None, nullptr, nullptr});
    }
    for (int model : {2, 3}) {
        sets.push_back({&layout::KeyMapLayoutFor(layout::kKeyMapFunctionPage, model), {}, Keys::None, nullptr, nullptr,
                        [model](const layout::Item& item) { return MissingOnModel(model, item); }});
    }
    sets.push_back({&layout::kVirtualKeyboardLayout, {}, Keys::None, nullptr, nullptr});

    std::vector<RawPicture> drawn;
    const auto add = [&drawn](int id, const QImage& image) {
        // Pictures that several windows share go in once.
        if (std::none_of(drawn.begin(), drawn.end(),
                         [id](const RawPicture& p) { return p.id == id; })) {
            drawn.push_back(ToRaw(id, image));
        }
    };
    for (const PictureSet& set : sets) {
        const layout::PictureIds ids = set.dialog->pictures;
        const std::pair<int, State> states[] = {{ids.background, State::Normal}, {ids.hover, State::Hover},
                                               {ids.pressed, State::Pressed}};
        for (const auto& [id, state] : states) {
            if (id != 0) add(id, Draw(set, state));
        }
    }
    add(layout::kScrollSkinPicture, ScrollBarSkin());
    // The window's own icon, in a pack of its own under its own identifier.
    const QStringList packs{QString::fromLatin1(layout::kPicturesPack),
                            QString::fromLatin1(layout::kIconPack)};
    const std::vector<RawPicture> packed[] = {
        std::move(drawn), {ToRaw(layout::kProgramIcon, pictures::ProgramIcon(128))}};
    for (int i = 0; i < packs.size(); ++i) {
        if (!WritePack(packed[i], out.filePath(packs[i]))) {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(out.filePath(packs[i])));
            return 1;
        }
    }
    // The icon theme's sizes, installed for the desktop menu; not part of the bundle.
    if (!QDir().mkpath(out.filePath(QStringLiteral("icons")))) return 1;
    for (const int size : iconSizes) {
        const QString file = out.filePath(QStringLiteral("icons/jq5m-%1.png").arg(size));
        if (!pictures::ProgramIcon(size).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(file));
            return 1;
        }
    }

    QFile qrc(out.filePath(QStringLiteral("pictures.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    QTextStream list(&qrc);
    list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
    for (const QString& file : packs) list << "  <file>" << file << "</file>\n";
    list << "</qresource>\n</RCC>\n";
    return 0;
}
