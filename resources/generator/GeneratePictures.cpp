// Draws every picture of the program from the window tables and writes them, with the list
// the resource compiler packs into the bundle, to the folder given on the command line.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <vector>

#include "SkinPainter.h"
#include "layout/BacklightLayout.h"
#include "layout/FirmwareLayout.h"
#include "layout/KeyTable.h"
#include "layout/MainWindowLayout.h"
#include "layout/MultiKeyLayout.h"
#include "layout/ProgressLayout.h"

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
};

QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(0xFF000000u | rgb); }

QImage Draw(const PictureSet& set, State state) {
    const layout::DialogLayout& d = *set.dialog;
    QImage image = pictures::WindowBody(d.width, d.height, Rgb(d.colourKey), set.title);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const layout::Item& item : d.items) {
        if (!set.shows || set.shows(item)) pictures::DrawItem(p, item, state);
    }
    if (set.keys != Keys::None) {
        for (const KeyInfo& key : kKeyTable) {
            const KeyRect& r = set.keys == Keys::MainWindow ? key.main : key.backlight;
            pictures::DrawKeyCap(p, pictures::ToQRect({r.left, r.top, r.right, r.bottom}),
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

QImage ProgramIcon() {
    QImage icon(128, 128, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 128);
    g.setColorAt(0, QColor(255, 140, 40));
    g.setColorAt(1, QColor(200, 76, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 26, 26);
    pictures::DrawGlyph(p, QRectF(14, 14, 100, 100), layout::Glyph::Keyboard, QColor(28, 28, 32));
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) return 1;

    std::vector<PictureSet> sets;
    for (int model = 1; model <= 3; ++model) {
        const auto& main = layout::MainWindowLayoutFor(model);
        static const char* const kNames[] = {"JQ5M(NOVA)Ble", "JQ5M(S)Ble", "JQ5M(S)"};
        sets.push_back({&main.dialog, QString::fromLatin1(kNames[model - 1]), Keys::MainWindow, nullptr, MainLegend});
    }
    sets.push_back({&layout::kProgressLayout, {}, Keys::None, nullptr, nullptr});
    sets.push_back({&layout::kFirmwareLayout, {}, Keys::None, nullptr, nullptr});
    sets.push_back({&layout::kBacklightLayout, {}, Keys::Backlight, nullptr, nullptr});
    sets.push_back({&layout::kMultiKeyLayout, {}, Keys::Backlight, nullptr, nullptr});

    QStringList files;
    const auto save = [&](const QImage& image, const QString& name) {
        if (!image.save(out.filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(out.filePath(name)));
            return false;
        }
        files << name;
        return true;
    };
    for (const PictureSet& set : sets) {
        const layout::PictureIds ids = set.dialog->pictures;
        const std::pair<int, State> states[] = {{ids.background, State::Normal}, {ids.hover, State::Hover},
                                               {ids.pressed, State::Pressed}};
        for (const auto& [id, state] : states) {
            if (id != 0 && !save(Draw(set, state), QStringLiteral("%1.png").arg(id))) return 1;
        }
    }
    if (!save(ProgramIcon(), QStringLiteral("icon.png"))) return 1;

    QFile qrc(out.filePath(QStringLiteral("pictures.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    QTextStream list(&qrc);
    list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
    for (const QString& file : files) list << "  <file>" << file << "</file>\n";
    list << "</qresource>\n</RCC>\n";
    return 0;
}
