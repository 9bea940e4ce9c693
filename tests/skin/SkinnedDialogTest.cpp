/*
 * Tests the skinned dialog and its helpers: UI scale and font index from screen size, the shared
 * fonts and brush, and picture ids per keyboard model. They also cover loading a picture pack,
 * converting item rectangles between picture and window coordinates, hit testing, hover, clicks,
 * dragging, partial repaints, the key-colour window mask, placement on screen and the text box
 * look. TestDialog fills item slots through Button and Caption and records the commands, double
 * clicks and painted regions it receives. Environment owns the scale, language, resources and
 * pictures that the dialog reads through pointers. Most tests fill slots, call ScaleItemRects
 * where rectangles are given in picture coordinates, then SetUpWindow before showing, hit testing
 * or rendering.
 */
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "MouseScript.h"
#include "RepaintCheck.h"
#include "layout/PicturePack.h"
#include "skin/SharedResources.h"
#include "skin/SkinnedDialog.h"

using namespace jq5m;

// Lets HitArea and SkinRect serve as QTest data columns.
Q_DECLARE_METATYPE(jq5m::HitArea)
Q_DECLARE_METATYPE(jq5m::SkinRect)

namespace {

// Each of the three pictures gets one solid colour, so a pixel's colour tells which picture it was
// copied from.
const QColor kBackground{50, 50, 50};
const QColor kHover{0, 200, 0};
const QColor kPressed{200, 0, 0};
// The mask key: background pixels of exactly this colour are left out of the window mask.
const QColor kBlueKey{0, 0, 255};
// Colour of the frames that DecorateItem draws.
const QColor kFrameColour{250, 200, 20};

QImage Solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Stands in for the configuration model's scale and language fields.
struct Environment {
    float scale = 1.0f;
    std::string language = "en-US";
    // Context and Pictures hand out the addresses of these fields. The Environment must therefore
    // outlive its dialog, and a change made after the dialog is built, such as to language, shows
    // at the next paint.
    SharedResources resources;
    QImage background;
    QImage hover;
    QImage pressed;

    // Each picture is filled with its one colour, and uiScale becomes the scale the dialog reads.
    explicit Environment(QSize pictureSize, float uiScale = 1.0f)
        : scale(uiScale),
          background(Solid(pictureSize, kBackground)),
          hover(Solid(pictureSize, kHover)),
          pressed(Solid(pictureSize, kPressed)) {}

    SkinContext Context() const { return {&scale, &language, &resources}; }
    SkinPictures Pictures() const { return {&background, &hover, &pressed}; }
};

class TestDialog : public SkinnedDialog {
  public:
    // Defaults to 20 item slots, kBlueKey as the mask key, and env's pictures and context.
    TestDialog(const Environment& env, QWidget* parent = nullptr, std::size_t itemCount = 20)
        : SkinnedDialog(itemCount, kBlueKey, env.Pictures(), env.Context(), parent) {}

    // Writes into an existing slot, so index must be below the slot count. The returned reference
    // lets a test set more fields, such as active, on the same line.
    SkinItem& Button(int index, int id, SkinRect rect) {
        SkinItem& item = Items()[static_cast<std::size_t>(index)];
        item.id = id;
        item.rect = rect;
        return item;
    }

    // Marks the item as text and gives it the same label for en-US and zh-CN, so the caption draws
    // in either language.
    SkinItem& Caption(int index, int id, SkinRect rect, const QString& text) {
        SkinItem& item = Button(index, id, rect);
        item.isText = true;
        item.labels = {{"zh-CN", text}, {"en-US", text}};
        return item;
    }

    // Each entry is (id, item index), as passed to OnCommand.
    std::vector<std::pair<int, int>> commands;
    std::vector<std::pair<int, int>> doubleClicks;
    // Off: a double click is two clicks (the default of every dialog).
    bool ownDoubleClick = false;
    // Union of every paint event's region since the test last cleared it.
    QRegion painted;
    int paints = 0;
    // Items drawn with a frame this wide around them, reaching past their rectangle.
    std::vector<int> framed;
    static constexpr int kFrame = 6;

  protected:
    // Draws four strips around the item rectangle converted back to picture coordinates. Top and
    // bottom span the full outer width; left and right span only the item's height, so the frame
    // never covers the item. QRect's bottom() and right() are inclusive, hence the + 1. At scale
    // 1, item {110, 10, 128, 38} gets a frame from x 104 to 133.
    void DecorateItem(QPainter& painter, int index) override {
        if (std::find(framed.begin(), framed.end(), index) == framed.end()) return;
        const QRect inside = ToPicture(Items()[static_cast<std::size_t>(index)].rect, UiScale());
        const QRect outside = inside.adjusted(-kFrame, -kFrame, kFrame, kFrame);
        painter.fillRect(QRect(outside.topLeft(), QSize(outside.width(), kFrame)), kFrameColour);
        painter.fillRect(QRect(outside.left(), inside.bottom() + 1, outside.width(), kFrame),
                         kFrameColour);
        painter.fillRect(QRect(outside.left(), inside.top(), kFrame, inside.height()),
                         kFrameColour);
        painter.fillRect(QRect(inside.right() + 1, inside.top(), kFrame, inside.height()),
                         kFrameColour);
    }
    // Returns the frame's outer rectangle, the same one DecorateItem fills, and an empty one for
    // unframed items. The partial-repaint test relies on this to redraw the frame together with
    // its item.
    QRect DecorationArea(int index) const override {
        if (std::find(framed.begin(), framed.end(), index) == framed.end()) return {};
        return ToPicture(Items()[static_cast<std::size_t>(index)].rect, UiScale())
            .adjusted(-kFrame, -kFrame, kFrame, kFrame);
    }

    // Records instead of acting, so tests can compare the whole sequence.
    void OnCommand(int id, int itemIndex) override { commands.emplace_back(id, itemIndex); }
    // With ownDoubleClick off, the call goes to the base, and the tests expect that to count as a
    // second click.
    void OnDoubleClick(int id, int itemIndex) override {
        if (ownDoubleClick)
            doubleClicks.emplace_back(id, itemIndex);
        else
            SkinnedDialog::OnDoubleClick(id, itemIndex);
    }

    // Records the region before delegating, so painted holds what Qt asked to repaint whether or
    // not the base draws all of it.
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        ++paints;
        SkinnedDialog::paintEvent(event);
    }
};

using test_support::DoubleClickAt;
using test_support::MouseScript;
using test_support::MoveMouse;
using test_support::Play;
using test_support::SendMouse;
using CommandList = std::vector<std::pair<int, int>>;  // id, item index

// A picture whose neighbouring pixels all differ, so a pixel drawn from the wrong place or
// left over from an earlier paint shows.
QImage Pattern(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    // Each channel is masked to 0–255. A step of one in x changes red by 37 and a step in y
    // changes it by 11, so neighbouring pixels differ. Seeds 0, 1 and 2 shift red by 0, 80 and
    // 160, so any two of those patterns differ at every pixel.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x * 37 + y * 11 + seed * 80) & 0xFF,
                                (x * 5 + y * 73 + seed * 40) & 0xFF, (x * y + seed * 120) & 0xFF));
    }
    return image;
}

bool SameRgb(QRgb pixel, QColor colour) {
    // Compares only the low 24 bits (red, green and blue), so the alpha byte of either value plays
    // no part.
    return (pixel & 0xFFFFFFu) == (colour.rgb() & 0xFFFFFFu);
}

// Leftmost column in rect that differs from the background, or -1.
int FirstInkColumn(const QImage& frame, QRect rect) {
    // Scans column by column from the left, so the first hit is the leftmost inked column anywhere
    // in rect; both edges of rect are inclusive.
    for (int x = rect.left(); x <= rect.right(); ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            if (!SameRgb(frame.pixel(x, y), kBackground)) return x;
    return -1;
}

// True when any pixel in rect, edges included, has colour's red, green and blue.
bool HasPixel(const QImage& frame, QRect rect, QColor colour) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (SameRgb(frame.pixel(x, y), colour)) return true;
    return false;
}

}  // namespace

// Lets scripts and command lists be passed as QTest data.
Q_DECLARE_METATYPE(MouseScript)
Q_DECLARE_METATYPE(CommandList)

class SkinnedDialogTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row matches height / 1080 with a floor of 1: as floats, 1200 / 1080 ≈ 1.1111112 and
    // 1440 / 1080 ≈ 1.3333334.
    void uiScaleFromScreenHeight_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<float>("expected");
        QTest::newRow("small screen stays 1") << 768 << 1.0f;
        QTest::newRow("1080") << 1080 << 1.0f;
        QTest::newRow("1200") << 1200 << 1.1111112f;
        QTest::newRow("1440") << 1440 << 1.3333334f;
        QTest::newRow("2160") << 2160 << 2.0f;
    }
    void uiScaleFromScreenHeight() {
        QFETCH(int, height);
        QFETCH(float, expected);
        // Exact: every rectangle in the program is scaled with this very float.
        QVERIFY2(ComputeUiScale(height) == expected,
                 qPrintable(QString::number(double(ComputeUiScale(height)), 'g', 10)));
    }

    // Rows match base × scale truncated and capped at 49, the last of the 50 shared fonts. For
    // example, 13 × 1.3333334 ≈ 17.33 gives 17, while 13 × 3.85 ≈ 50.05 and 13 × 4 = 52 both give
    // 49.
    void textBoxFontIndex_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("expected");
        QTest::newRow("1.0") << 13 << 1.0f << 13;
        QTest::newRow("truncated") << 13 << 1.3333334f << 17;
        QTest::newRow("2.0") << 13 << 2.0f << 26;
        QTest::newRow("smaller base") << 11 << 2.0f << 22;
        QTest::newRow("just past the last font") << 13 << 3.85f << 49;
        QTest::newRow("very tall screen") << 13 << 4.0f << 49;
    }
    void textBoxFontIndex() {
        QFETCH(int, base);
        QFETCH(float, scale);
        QFETCH(int, expected);
        QCOMPARE(ScaledFontIndex(base, scale), expected);
    }

    // The shared set holds 50 fonts. Indexes 13 and 49 give those pixel sizes, 0 answers a default
    // QFont, and 80 falls back to size 49.
    void sharedFontsAndBrush() {
        const SharedResources resources;
        QCOMPARE(resources.sharedFonts.size(), std::size_t(50));
        QCOMPARE(resources.Font(13).pixelSize(), 13);
        QCOMPARE(resources.Font(49).pixelSize(), 49);
        QCOMPARE(resources.Font(0), QFont());
        QCOMPARE(resources.Font(80).pixelSize(), 49);
        QCOMPARE(resources.darkBrush.color(), QColor(20, 20, 20));
        QCOMPARE(resources.darkBrush.style(), Qt::SolidPattern);
    }

    void pictureIdsPerModel_data() {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QList<int>>("mainWindow");
        QTest::addColumn<int>("editorSixteenth");
        QTest::newRow("no keyboard") << 0 << QList<int>{101, 102, 103} << 122;
        QTest::newRow("model 1") << 1 << QList<int>{101, 102, 103} << 122;
        QTest::newRow("model 2") << 2 << QList<int>{146, 147, 145} << 151;
        QTest::newRow("model 3") << 3 << QList<int>{149, 150, 148} << 152;
    }
    // The first three ids, the main window's pictures, depend on the model, with models 0 and 1
    // alike. Of the later positions checked (3, 18, 23 and the last of the 38), only 18 varies.
    void pictureIdsPerModel() {
        QFETCH(int, deviceType);
        QFETCH(QList<int>, mainWindow);
        QFETCH(int, editorSixteenth);
        const std::vector<int> ids = PictureIdsForModel(deviceType);
        QCOMPARE(QList<int>(ids.begin(), ids.begin() + 3), mainWindow);
        QCOMPARE(ids[3], 107);
        QCOMPARE(ids[3 + 15], editorSixteenth);
        QCOMPARE(ids[3 + 20], 127);
        QCOMPARE(ids.back(), 153);
        QCOMPARE(ids.size(), std::size_t(38));
    }

    // The loader names the first picture it cannot use, whether the pack lacks it or holds it
    // cut short, and keeps what it loaded before it.
    void loaderNamesTheMissingPicture_data() {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QByteArray>("damage");  // what happens to the pack of 101 and 102
        QTest::addColumn<int>("missing");        // 0: every picture loads
        QTest::newRow("all there") << QList<int>{101, 102} << QByteArray() << 0;
        QTest::newRow("not in the pack") << QList<int>{101, 102, 103, 104} << QByteArray() << 103;
        QTest::newRow("last picture cut short")
            << QList<int>{101, 102} << QByteArray("cut pixels") << 102;
        QTest::newRow("index cut short") << QList<int>{101, 102} << QByteArray("cut index") << 101;
        QTest::newRow("not a pack") << QList<int>{101} << QByteArray("text") << 101;
        QTest::newRow("no pack file") << QList<int>{101} << QByteArray("no file") << 101;
    }
    void loaderNamesTheMissingPicture() {
        QFETCH(QList<int>, ids);
        QFETCH(QByteArray, damage);
        QFETCH(int, missing);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QSize size(4, 3);
        const std::vector<std::uint32_t> green(4 * 3, kHover.rgb());
        const std::vector<std::uint32_t> red(4 * 3, kPressed.rgb());
        // Two 4 × 3 pictures, 101 all green and 102 all red, so each loaded picture can be told
        // apart by its colour.
        const layout::PackSource sources[] = {
            {101, layout::RawPixels::Xrgb32, size.width(), size.height(), green},
            {102, layout::RawPixels::Xrgb32, size.width(), size.height(), red}};
        std::vector<std::byte> pack = layout::WritePicturePack(sources);
        // Drops the final byte of the pack; the row expects 102 to be the picture left short and
        // 101 to still load.
        if (damage == "cut pixels") pack.pop_back();
        // Keeps only the header and one index entry, and the row expects even 101 to fail.
        if (damage == "cut index")
            pack.resize(sizeof(layout::PackHeader) + sizeof(layout::PackEntry));
        const QString path = folder.filePath(QStringLiteral("pictures.pack"));
        if (damage != "no file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (damage == "text") {
                file.write("<png>not a pack</png>");
            } else {
                file.write(reinterpret_cast<const char*>(pack.data()),
                           static_cast<qint64>(pack.size()));
            }
        }

        SharedResources resources;
        const std::vector<int> wanted(ids.begin(), ids.end());
        const PictureLoadResult result = resources.LoadPictures(wanted, path);
        QCOMPARE(result.ok, missing == 0);
        QCOMPARE(result.missingId, missing);
        // On failure the result names the pack file it was loading.
        if (missing != 0) QCOMPARE(result.path, path);
        const QColor colours[] = {kHover, kPressed};
        // wanted lists 101 and 102 first, matching colours. The loop stops at the missing id, so
        // colours is never read past index 1, and every picture before the missing one must be
        // present.
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const QImage* picture = resources.Picture(wanted[i]);
            if (wanted[i] == missing) {
                QVERIFY(picture == nullptr);
                break;
            }
            QVERIFY(picture != nullptr);
            QCOMPARE(picture->size(), size);
            // (3, 2) is the last pixel, so this checks that the whole pixel block was read.
            QVERIFY(SameRgb(picture->pixel(3, 2), colours[i]));
        }
    }

    // Picture to window truncates scale × each edge: 773 × 1.3333334 ≈ 1030.67 gives 1030, and 128
    // × 1.3333334 ≈ 170.67 gives 170. backToPicture is what ToPicture makes of the window
    // rectangle, as a QRect of left, top, width and height.
    void rectScaling_data() {
        QTest::addColumn<float>("scale");
        QTest::addColumn<SkinRect>("picture");
        QTest::addColumn<SkinRect>("window");
        QTest::addColumn<QRect>("backToPicture");
        QTest::newRow("1440 screen") << 1.3333334f << SkinRect{773, 92, 864, 128}
                                     << SkinRect{1030, 122, 1152, 170} << QRect(772, 91, 91, 36);
        QTest::newRow("identity") << 1.0f << SkinRect{229, 172, 274, 219}
                                  << SkinRect{229, 172, 274, 219} << QRect(229, 172, 45, 47);
        QTest::newRow("2.0") << 2.0f << SkinRect{3, 5, 10, 11} << SkinRect{6, 10, 20, 22}
                             << QRect(3, 5, 7, 6);
        QTest::newRow("1200 screen") << 1.1111112f << SkinRect{10, 19, 55, 64}
                                     << SkinRect{11, 21, 61, 71} << QRect(9, 18, 44, 44);
    }
    void rectScaling() {
        QFETCH(float, scale);
        QFETCH(SkinRect, picture);
        QFETCH(SkinRect, window);
        QFETCH(QRect, backToPicture);

        Environment env({40, 30}, scale);
        TestDialog dialog(env);
        dialog.Button(0, 1, picture);
        dialog.Caption(1, 2, picture, "caption");
        dialog.Items()[2].rect = picture;  // unfilled slots are converted as well
        dialog.ScaleItemRects();

        QCOMPARE(dialog.Items()[0].rect, window);
        // Captions stay in picture coordinates.
        QCOMPARE(dialog.Items()[1].rect, picture);
        QCOMPARE(dialog.Items()[2].rect, window);
        QCOMPARE(ToPicture(dialog.Items()[0].rect, scale), backToPicture);
    }

    // Item rectangles are {left, top, right, bottom}, with right and bottom outside the item: for
    // {10, 20, 30, 40}, x 10–29 and y 20–39 are inside.
    void itemBorders_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("top-left corner") << QPoint(10, 20) << true;
        QTest::newRow("last pixel") << QPoint(29, 39) << true;
        QTest::newRow("right border") << QPoint(30, 25) << false;
        QTest::newRow("bottom border") << QPoint(15, 40) << false;
        QTest::newRow("left of left border") << QPoint(9, 25) << false;
        QTest::newRow("above top border") << QPoint(15, 19) << false;
    }
    void itemBorders() {
        QFETCH(QPoint, point);
        QFETCH(bool, inside);
        Environment env({100, 80});
        TestDialog dialog(env);
        dialog.Button(4, 9, {10, 20, 30, 40});
        // At scale 1 the rectangle needs no conversion before SetUpWindow.
        dialog.SetUpWindow();

        // HitTest also records the point as MousePos and sets the item's hover flag, which the
        // next two checks read.
        QCOMPARE(dialog.HitTest(point) == HitArea::Client, inside);
        QCOMPARE(dialog.Items()[4].hover, inside);
        QCOMPARE(dialog.ItemAt(point), inside ? 4 : -1);
        QCOMPARE(dialog.MousePos(), point);
    }

    // The right and bottom 5 pixels of the client area are resize borders, and they meet in a
    // corner. Any other background point answers Caption. An item under the point takes precedence
    // over both.
    void edgeAnswers_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<HitArea>("expected");
        // Client area 100 x 80.
        QTest::newRow("background") << QPoint(50, 40) << HitArea::Caption;
        QTest::newRow("6 from right") << QPoint(94, 40) << HitArea::Caption;
        QTest::newRow("5 from right") << QPoint(95, 40) << HitArea::RightEdge;
        QTest::newRow("last column") << QPoint(99, 40) << HitArea::RightEdge;
        QTest::newRow("6 from bottom") << QPoint(50, 74) << HitArea::Caption;
        QTest::newRow("5 from bottom") << QPoint(0, 75) << HitArea::BottomEdge;
        QTest::newRow("corner") << QPoint(95, 75) << HitArea::BottomRightCorner;
        QTest::newRow("item at the border wins") << QPoint(97, 10) << HitArea::Client;
        QTest::newRow("item inside the corner") << QPoint(97, 77) << HitArea::Client;
    }
    void edgeAnswers() {
        QFETCH(QPoint, point);
        QFETCH(HitArea, expected);
        Environment env({100, 80});
        TestDialog dialog(env);
        // Item 0 reaches into the right border and item 1 into the corner; both rectangles are in
        // window coordinates since the scale is 1.
        dialog.Button(0, 1, {90, 0, 100, 20});
        dialog.Button(1, 2, {96, 76, 100, 80});
        dialog.SetUpWindow();
        QCOMPARE(dialog.HitTest(point), expected);
    }

    void overlappingItemsHoverTogetherClickGoesToFirst() {
        Environment env({100, 80});
        TestDialog dialog(env);
        dialog.Button(2, 5, {10, 10, 30, 30});
        dialog.Button(3, 6, {20, 20, 40, 40});
        dialog.Button(4, -1, {0, 0, 100, 80});  // unused slot: never hit
        dialog.SetUpWindow();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // A point inside both items sets both hover flags, but the click reports only the lower
        // index, 2. At (35, 35) only item 3 is under the pointer.
        MoveMouse(&dialog, {25, 25});
        QVERIFY(dialog.Items()[2].hover);
        QVERIFY(dialog.Items()[3].hover);
        QVERIFY(!dialog.Items()[4].hover);
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, {25, 25});

        MoveMouse(&dialog, {35, 35});
        QVERIFY(!dialog.Items()[2].hover);
        QVERIFY(dialog.Items()[3].hover);
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, {35, 35});

        const std::vector<std::pair<int, int>> expected{{5, 2}, {6, 3}};
        QCOMPARE(dialog.commands, expected);
    }

    void captionsAreNeverHit() {
        Environment env({100, 80});
        TestDialog dialog(env);
        // The caption comes first in the array and covers the button.
        dialog.Caption(0, 7, {0, 0, 60, 60}, "Write");
        dialog.Button(1, 8, {10, 10, 20, 20});
        dialog.SetUpWindow();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        MoveMouse(&dialog, {15, 15});
        QVERIFY(!dialog.Items()[0].hover);
        QVERIFY(dialog.Items()[1].hover);
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, {15, 15});

        // Only the caption lies under this point, and captions are not clickable, so it counts as
        // background: it answers Caption and the click sends nothing.
        QCOMPARE(dialog.HitTest({40, 40}), HitArea::Caption);
        QVERIFY(!dialog.Items()[0].hover);
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, {40, 40});

        const std::vector<std::pair<int, int>> expected{{8, 1}};
        QCOMPARE(dialog.commands, expected);
    }

    // Point a lies in item 0 {10, 10, 20, 20} and b in item 1 {40, 10, 50, 20}. A command needs
    // the press and the release on the same item, wherever the pointer went in between.
    void clickNeedsPressAndReleaseOnOneItem_data() {
        QTest::addColumn<MouseScript>("script");
        QTest::addColumn<bool>("ownDoubleClick");
        QTest::addColumn<CommandList>("commands");
        QTest::addColumn<CommandList>("doubleClicks");
        using Pairs = CommandList;
        const QPoint a(15, 15);   // item 0, id 11
        const QPoint b(45, 15);   // item 1, id 12
        const QPoint gap(30, 15);  // between the items
        QTest::newRow("click") << MouseScript{{QEvent::MouseButtonPress, a}, {QEvent::MouseButtonRelease, a}}
                               << false << Pairs{{11, 0}} << Pairs{};
        QTest::newRow("pressed on one item, released on another")
            << MouseScript{{QEvent::MouseButtonPress, a}, {QEvent::MouseMove, b}, {QEvent::MouseButtonRelease, b}}
            << false << Pairs{} << Pairs{};
        QTest::newRow("slid off and back before the release")
            << MouseScript{{QEvent::MouseButtonPress, a}, {QEvent::MouseMove, gap}, {QEvent::MouseMove, a},
                           {QEvent::MouseButtonRelease, a}}
            << false << Pairs{{11, 0}} << Pairs{};
        QTest::newRow("released beside the item") << MouseScript{{QEvent::MouseButtonPress, a}, {QEvent::MouseButtonRelease, gap}}
                                                  << false << Pairs{} << Pairs{};
        QTest::newRow("release without a press (a closing dialog's click)")
            << MouseScript{{QEvent::MouseButtonRelease, a}} << false << Pairs{} << Pairs{};
        // With the default OnDoubleClick the pair yields two commands for item 0. When the dialog
        // handles double clicks itself, the first click is a command and the second is only a
        // double click.
        QTest::newRow("double click is two clicks by default") << DoubleClickAt(a) << false << Pairs{{11, 0}, {11, 0}} << Pairs{};
        QTest::newRow("double click handled by the dialog") << DoubleClickAt(b) << true << Pairs{{12, 1}} << Pairs{{12, 1}};
        // Only the script's last event moves to b. The row still expects the first click's command
        // but no double click, so the double click is reported only when it ends on its item.
        MouseScript slid = DoubleClickAt(a);
        slid.back().at = b;
        QTest::newRow("double click whose release slides away") << slid << true << Pairs{{11, 0}} << Pairs{};
    }
    void clickNeedsPressAndReleaseOnOneItem() {
        QFETCH(MouseScript, script);
        QFETCH(bool, ownDoubleClick);
        QFETCH(CommandList, commands);
        QFETCH(CommandList, doubleClicks);
        Environment env({100, 80});
        TestDialog dialog(env);
        dialog.ownDoubleClick = ownDoubleClick;
        dialog.Button(0, 11, {10, 10, 20, 20});
        dialog.Button(1, 12, {40, 10, 50, 20});
        dialog.SetUpWindow();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        Play(&dialog, script);
        QCOMPARE(dialog.commands, commands);
        QCOMPARE(dialog.doubleClicks, doubleClicks);
    }

    void pressOnBackgroundDragsWindow() {
        Environment env({100, 80});
        TestDialog dialog(env);
        dialog.Caption(0, 7, {0, 0, 60, 60}, "Title");
        dialog.Button(1, 8, {10, 10, 20, 20});
        dialog.SetUpWindow();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        const QPoint start = dialog.pos();
        const QPoint grab(40, 40);  // over the caption, not over the button
        const QPoint global = dialog.mapToGlobal(grab);
        // Press and move carry both window and global points, and the window moves by the global
        // distance, (30, 20), as checked below.
        SendMouse(&dialog, QEvent::MouseButtonPress, grab, global, Qt::LeftButton, Qt::LeftButton);
        SendMouse(&dialog, QEvent::MouseMove, grab + QPoint(30, 20), global + QPoint(30, 20),
                  Qt::NoButton, Qt::LeftButton);
        // Released where a button lies: the end of a move is still not a click.
        SendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(15, 15), global + QPoint(30, 20),
                  Qt::LeftButton, Qt::NoButton);
        QCOMPARE(dialog.pos(), start + QPoint(30, 20));
        QVERIFY(dialog.commands.empty());

        // A press on an item is a button press, not a drag.
        const QPoint moved = dialog.pos();
        const QPoint onButton(15, 15);
        const QPoint buttonGlobal = dialog.mapToGlobal(onButton);
        // The 2-pixel slide leaves the release at (17, 17), still inside item 1 {10, 10, 20, 20},
        // so the press counts as a click.
        SendMouse(&dialog, QEvent::MouseButtonPress, onButton, buttonGlobal, Qt::LeftButton,
                  Qt::LeftButton);
        SendMouse(&dialog, QEvent::MouseMove, onButton + QPoint(2, 2), buttonGlobal + QPoint(2, 2),
                  Qt::NoButton, Qt::LeftButton);
        SendMouse(&dialog, QEvent::MouseButtonRelease, onButton + QPoint(2, 2),
                  buttonGlobal + QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(dialog.pos(), moved);
        const std::vector<std::pair<int, int>> expected{{8, 1}};
        QCOMPARE(dialog.commands, expected);
    }

    void hoverRepaintsOnlyChangedItems() {
        Environment env({200, 150});
        TestDialog dialog(env);
        dialog.Button(0, 1, {10, 10, 40, 40});
        dialog.Button(1, 2, {150, 100, 190, 140});
        dialog.SetUpWindow();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(dialog.paints > 0);

        // Cleared after the first full paint, so only the hover change's repaint is counted. (100,
        // 75) lies outside both items, and (170, 120) is inside the second item, whose hover did
        // not change.
        dialog.painted = QRegion();
        MoveMouse(&dialog, {20, 20});
        QTRY_VERIFY(!dialog.painted.isEmpty());
        QVERIFY(dialog.painted.contains(QRect(10, 10, 30, 30)));
        QVERIFY(!dialog.painted.contains(QPoint(100, 75)));
        QVERIFY(!dialog.painted.contains(QPoint(170, 120)));

        // Moving inside the same item changes no hover flag, so nothing is repainted.
        const int before = dialog.paints;
        MoveMouse(&dialog, {30, 30});
        // A paint that should not happen cannot be polled for, so the test waits a fixed time.
        QTest::qWait(50);
        QCOMPARE(dialog.paints, before);

        // Leaving one item for the other repaints both, and still not the whole window.
        dialog.painted = QRegion();
        MoveMouse(&dialog, {160, 110});
        QTRY_VERIFY(dialog.painted.contains(QRect(150, 100, 40, 40)));
        QVERIFY(dialog.painted.contains(QRect(10, 10, 30, 30)));
        QVERIFY(!dialog.painted.contains(QPoint(100, 75)));
    }

    // A hover change repaints only the items it concerns, and the window then shows what a
    // repaint of all of it shows, the smoothing along the items' edges included.
    void partialRepaintShowsWhatAFullOneDoes_data() {
        QTest::addColumn<float>("scale");
        QTest::newRow("1") << 1.0f;
        QTest::newRow("1.3333334") << 1.3333334f;
        QTest::newRow("1.5") << 1.5f;
        QTest::newRow("2") << 2.0f;
        QTest::newRow("2.6") << 2.6f;
    }
    void partialRepaintShowsWhatAFullOneDoes() {
        QFETCH(float, scale);
        const QSize size(160, 90);
        Environment env(size, scale);
        env.background = Pattern(size, 0);
        env.hover = Pattern(size, 1);
        env.pressed = Pattern(size, 2);
        TestDialog dialog(env);
        // Three neighbours sharing their edges, the last shown pressed; an overlapping pair; a
        // caption over the first two; a text row in window coordinates.
        dialog.Button(0, 1, {10, 10, 40, 40});
        dialog.Button(1, 2, {40, 10, 70, 40});
        dialog.Button(2, 3, {70, 10, 101, 41}).active = true;
        dialog.Button(3, 4, {10, 50, 50, 80});
        dialog.Button(4, 5, {35, 55, 75, 85});
        dialog.Caption(5, 6, {12, 20, 68, 32}, "Caption");
        SkinItem& row = dialog.Button(6, 7, {110, 50, 150, 62});
        row.isScaledText = true;
        row.labels = {{"en-US", "Row"}};
        // A framed item, and a neighbour whose repaint reaches its frame but not the item.
        dialog.Button(7, 8, {110, 10, 128, 38});
        dialog.framed.push_back(7);
        // The gap from 128 to 134 equals kFrame, so at scale 1 item 7's frame ends just where item
        // 8 starts.
        dialog.Button(8, 9, {134, 10, 152, 38});
        // The rectangles are given in picture coordinates, so they are converted to window ones
        // before SetUpWindow.
        dialog.ScaleItemRects();
        dialog.SetUpWindow();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        test_support::ShownAfterFullRepaint(dialog);

        // Maps a picture point to the window by truncating coordinate × scale, as the item edges
        // are converted, so each target lands on its intended item.
        const auto at = [scale](QPoint picture) {
            return QPoint(static_cast<int>(static_cast<float>(picture.x()) * scale),
                          static_cast<int>(static_cast<float>(picture.y()) * scale));
        };
        struct Step {
            const char* what;
            std::optional<QPoint> to;  // none: the pointer leaves the window
        };
        const Step steps[] = {
            {"onto the first", at({25, 25})},       {"onto its neighbour", at({55, 25})},
            {"onto the pressed one", at({85, 25})}, {"off every item", at({100, 70})},
            {"onto the overlap", at({45, 70})},     {"out of the window", std::nullopt},
            {"onto the text row", at({130, 56})},   {"beside a framed item", at({145, 25})},
            {"onto the framed item", at({120, 25})}};
        for (const Step& step : steps) {
            dialog.painted = QRegion();
            if (step.to) {
                MoveMouse(&dialog, *step.to);
            } else {
                // A Leave event ends the hover as the pointer leaving the window would.
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(&dialog, &leave);
            }
            const QImage partial = test_support::Shown(dialog);
            // Each step must repaint something but never the whole window; otherwise the
            // comparison would not test a partial repaint.
            QVERIFY2(!dialog.painted.isEmpty(), step.what);
            QVERIFY2(!(QRegion(dialog.rect()) - dialog.painted).isEmpty(), step.what);
            const test_support::Difference difference =
                test_support::Compare(partial, test_support::ShownAfterFullRepaint(dialog));
            QVERIFY2(difference.pixels == 0,
                     qPrintable(QStringLiteral("%1: %2").arg(step.what, difference.Text())));
        }
    }

    // Nothing sends the move that would end a hover when the pointer leaves the window, when a
    // message box opens over it or when the window hides; the hover look must go all the same.
    void hoverEndsWithoutAMove_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("a modal window opens and closes") << 0;
        QTest::newRow("the pointer leaves the window") << 1;
        QTest::newRow("the window hides") << 2;
    }
    void hoverEndsWithoutAMove() {
        QFETCH(int, way);
        Environment env({200, 150});
        TestDialog dialog(env);
        dialog.Button(0, 1, {10, 10, 40, 40});
        dialog.SetUpWindow();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        MoveMouse(&dialog, {20, 20});
        QVERIFY(dialog.Items()[0].hover);
        QVERIFY(SameRgb(dialog.RenderFrame().pixel(20, 20), kHover));

        if (way == 0) {
            QDialog box(&dialog);
            box.setModal(true);
            // The zero-delay accept runs inside exec's own loop, so the box opens over the dialog
            // and closes without any input.
            QTimer::singleShot(0, &box, &QDialog::accept);
            box.exec();
        } else if (way == 1) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&dialog, &leave);
        } else {
            dialog.hide();
        }
        QVERIFY(!dialog.Items()[0].hover);
        // (-1, -1) marks that no mouse position is known.
        QCOMPARE(dialog.MousePos(), QPoint(-1, -1));
        QVERIFY(SameRgb(dialog.RenderFrame().pixel(20, 20), kBackground));
        // The next move over the button shows the hover again.
        if (way == 2) dialog.show();
        MoveMouse(&dialog, {21, 21});
        QVERIFY(SameRgb(dialog.RenderFrame().pixel(20, 20), kHover));
    }

    void stateCopies_data() {
        QTest::addColumn<float>("scale");
        QTest::newRow("1.0") << 1.0f;
        QTest::newRow("2.0") << 2.0f;
        QTest::newRow("1.3333334") << 1.3333334f;
    }
    void stateCopies() {
        QFETCH(float, scale);
        Environment env({60, 30}, scale);
        TestDialog dialog(env);
        dialog.Button(0, 1, {0, 0, 10, 10}).active = true;
        dialog.Button(1, 2, {15, 0, 25, 10});
        dialog.Button(2, 3, {30, 0, 40, 10});
        dialog.Button(3, -1, {45, 0, 55, 10}).active = true;  // unused slot
        dialog.Caption(4, 4, {0, 15, 10, 25}, QString()).active = true;
        // Active wins over hover where both apply.
        dialog.Button(5, 5, {15, 15, 25, 25}).active = true;
        dialog.ScaleItemRects();
        dialog.SetUpWindow();

        // Rounding up keeps the point inside the scaled item. At 1.3333334, (20, 5) maps to (27,
        // 7), which lies inside item 1's window rectangle {20, 0, 33, 13}.
        const auto toWindow = [scale](QPoint p) {
            return QPoint(static_cast<int>(std::ceil(p.x() * scale)),
                          static_cast<int>(std::ceil(p.y() * scale)));
        };
        dialog.HitTest(toWindow({20, 5}));
        QImage frame = dialog.RenderFrame();
        // The frame keeps the picture's size whatever the scale, so the pixels checked below are
        // in picture coordinates.
        QCOMPARE(frame.size(), QSize(60, 30));

        // Item 0 is active and copies the pressed picture, and (11, 5) lies in the gap. Item 1,
        // under the pointer, copies the hover picture. Item 2 (neither active nor hovered), the
        // active unused slot and the active caption keep the background, and active item 5 shows
        // pressed.
        QVERIFY(SameRgb(frame.pixel(1, 1), kPressed));
        QVERIFY(SameRgb(frame.pixel(8, 8), kPressed));
        QVERIFY(SameRgb(frame.pixel(11, 5), kBackground));
        QVERIFY(SameRgb(frame.pixel(17, 5), kHover));
        QVERIFY(SameRgb(frame.pixel(35, 5), kBackground));
        QVERIFY(SameRgb(frame.pixel(50, 5), kBackground));
        QVERIFY(SameRgb(frame.pixel(5, 20), kBackground));
        QVERIFY(SameRgb(frame.pixel(20, 20), kPressed));

        // Hover follows the last mouse position, not the hover flag alone.
        dialog.HitTest(toWindow({20, 20}));
        frame = dialog.RenderFrame();
        QVERIFY(SameRgb(frame.pixel(17, 5), kBackground));
        QVERIFY(SameRgb(frame.pixel(20, 20), kPressed));
    }

    void withoutPressedPictureActiveItemsShowHover() {
        Environment env({40, 20});
        // Copies the environment's pictures without a pressed one; SetPictures then replaces what
        // the constructor was given.
        SkinPictures pictures = env.Pictures();
        pictures.pressed = nullptr;
        TestDialog dialog(env);
        dialog.SetPictures(pictures);
        dialog.Button(0, 1, {0, 0, 10, 10}).active = true;
        dialog.Button(1, 2, {20, 0, 30, 10}).active = true;
        // With no pressed picture, the hovered active item 0 shows the hover picture, and item 1,
        // active but not hovered, shows the background.
        dialog.HitTest({5, 5});
        const QImage frame = dialog.RenderFrame();
        QVERIFY(SameRgb(frame.pixel(5, 5), kHover));
        QVERIFY(SameRgb(frame.pixel(25, 5), kBackground));
    }

    void captionText_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<QColor>("other");
        QTest::newRow("normal") << false << QColor(255, 255, 255) << QColor(0, 255, 0);
        QTest::newRow("active") << true << QColor(0, 255, 0) << QColor(255, 255, 255);
    }
    void captionText() {
        QFETCH(bool, active);
        QFETCH(QColor, expected);
        QFETCH(QColor, other);
        Environment env({120, 60});
        TestDialog dialog(env);
        SkinItem& caption = dialog.Caption(0, 1, {10, 10, 110, 50}, "HHHH");
        // White is the normal text colour and green the active one; each row expects ink of one
        // colour inside the box and no pixel of the other anywhere.
        caption.textColor = QColor(255, 255, 255);
        caption.activeTextColor = QColor(0, 255, 0);
        caption.active = active;
        caption.fontIndex = 30;
        const QImage frame = dialog.RenderFrame();
        QVERIFY(HasPixel(frame, QRect(10, 10, 100, 40), expected));
        QVERIFY(!HasPixel(frame, frame.rect(), other));
        // Captions are never state-copied, even when active.
        QVERIFY(!HasPixel(frame, frame.rect(), kPressed));
    }

    void captionLayoutAndClipping() {
        Environment env({120, 140});
        TestDialog dialog(env);
        // textFormat 1 centres a line horizontally and 0 starts it at the left edge, as the checks
        // below expect.
        dialog.Caption(0, 1, {10, 5, 110, 65}, "I").textFormat = 1;
        dialog.Caption(1, 2, {10, 70, 110, 100}, "I").textFormat = 0;
        // Far too long for its box: must not spill outside it.
        dialog.Caption(2, 3, {50, 115, 60, 130}, "WWWWWWWWWWWWWWWWWW\nWWWWWWWW").fontIndex = 20;
        const QImage frame = dialog.RenderFrame();

        const int centred = FirstInkColumn(frame, QRect(10, 5, 100, 60));
        const int left = FirstInkColumn(frame, QRect(10, 70, 100, 30));
        // A single "I" centred in the box from x 10 to 110 starts near 60, hence the range 45–75.
        QVERIFY2(centred > 45 && centred < 75, qPrintable(QString::number(centred)));
        QVERIFY2(left >= 10 && left < 20, qPrintable(QString::number(left)));
        // Lines start at the top edge rather than being centred vertically.
        QVERIFY(FirstInkColumn(frame, QRect(10, 5, 100, 15)) >= 0);
        QVERIFY(FirstInkColumn(frame, QRect(10, 30, 100, 35)) < 0);

        QVERIFY(FirstInkColumn(frame, QRect(50, 115, 10, 15)) >= 0);
        // Rows 105 to 139 hold no other caption, so ink anywhere there outside box 3 would be
        // spill.
        for (int y = 105; y < 140; ++y)
            for (int x = 0; x < 120; ++x) {
                const bool insideBox = x >= 50 && x < 60 && y >= 115 && y < 130;
                if (!insideBox)
                    QVERIFY2(SameRgb(frame.pixel(x, y), kBackground),
                             qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
            }
    }

    void captionsDrawnOnlyWhenVisibleAndTranslated_data() {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("visible, en-US") << true << QByteArray("en-US") << true;
        QTest::newRow("visible, zh-CN") << true << QByteArray("zh-CN") << true;
        QTest::newRow("hidden") << false << QByteArray("en-US") << false;
        // Labels are looked up by the exact language string, so "en" finds neither en-US nor
        // zh-CN.
        QTest::newRow("no text for the language") << true << QByteArray("en") << false;
    }
    void captionsDrawnOnlyWhenVisibleAndTranslated() {
        QFETCH(bool, visible);
        QFETCH(QByteArray, language);
        QFETCH(bool, drawn);
        Environment env({120, 40});
        TestDialog dialog(env);
        SkinItem& caption = dialog.Caption(0, 1, {0, 0, 120, 40}, "HHHH");
        caption.labels["zh-CN"] = QString::fromUtf8("确定");
        caption.visible = visible;
        // The language is read through the context at every paint.
        env.language = language.toStdString();
        const QImage frame = dialog.RenderFrame();
        QCOMPARE(FirstInkColumn(frame, frame.rect()) >= 0, drawn);
    }

    void scaledTextRowsDrawnAtPictureCoordinates() {
        Environment env({100, 60}, 2.0f);
        TestDialog dialog(env);
        SkinItem& row = dialog.Button(0, 1, {0, 30, 100, 60});
        row.isScaledText = true;
        row.textFormat = 0;
        row.labels = {{"en-US", "HHHH"}};
        dialog.ScaleItemRects();
        // Scaled text rows are converted like buttons: {0, 30, 100, 60} × 2.
        QCOMPARE(dialog.Items()[0].rect, (SkinRect{0, 60, 200, 120}));
        // The frame is in picture coordinates, so the text shows in rows 30–59, not at the window
        // rectangle's 60–119.
        const QImage frame = dialog.RenderFrame();
        QVERIFY(FirstInkColumn(frame, QRect(0, 30, 100, 30)) >= 0);
        QVERIFY(FirstInkColumn(frame, QRect(0, 0, 100, 30)) < 0);
    }

    void windowMaskLeavesOutKeyColour_data() {
        QTest::addColumn<float>("scale");
        QTest::newRow("1.0") << 1.0f;
        QTest::newRow("2.0") << 2.0f;
    }
    void windowMaskLeavesOutKeyColour() {
        QFETCH(float, scale);
        Environment env({30, 10}, scale);
        // The left third becomes exactly the key colour, and the right third a colour that differs
        // from it by one in red.
        QPainter painter(&env.background);
        painter.fillRect(QRect(0, 0, 10, 10), kBlueKey);
        painter.fillRect(QRect(20, 0, 10, 10), QColor(1, 0, 255));  // close is not the key
        painter.end();

        TestDialog dialog(env);
        dialog.SetUpWindow();
        // The window is the picture's size times the scale, truncated.
        QCOMPARE(dialog.size(), QSize(int(30 * scale), int(10 * scale)));
        const auto at = [scale](int x, int y) { return QPoint(int(x * scale), int(y * scale)); };
        QVERIFY(!dialog.mask().contains(at(2, 5)));
        QVERIFY(!dialog.mask().contains(at(8, 2)));
        QVERIFY(dialog.mask().contains(at(15, 5)));
        QVERIFY(dialog.mask().contains(at(25, 5)));
    }

    void mainWindowCentredOnScreen() {
        Environment env({200, 100}, 1.5f);
        TestDialog dialog(env);
        dialog.SetUpWindow();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // 200 × 100 at scale 1.5 gives a 300 × 150 window, placed at the screen's centre with
        // integer halving.
        QCOMPARE(dialog.size(), QSize(300, 150));
        QCOMPARE(dialog.pos(), QPoint(screen.x() + (screen.width() - 300) / 2,
                                      screen.y() + (screen.height() - 150) / 2));
    }

    void ownedDialogCentredOverOwner_data() {
        QTest::addColumn<QPoint>("ownerPos");
        QTest::addColumn<QPoint>(
            "expected");  // relative to the work area; -1 means flush right/bottom
        // An owner of 400 × 300 at (100, 100) and a dialog of 100 × 50 give 100 + (400 − 100) / 2
        // = 250 and 100 + (300 − 50) / 2 = 225.
        QTest::newRow("centred") << QPoint(100, 100) << QPoint(250, 225);
        // Only 150 × 100 of the owner lies in the work area, so the centred dialog would stick
        // out; it is pushed back flush right and bottom.
        QTest::newRow("kept inside on the right and bottom") << QPoint(-1, -1) << QPoint(-1, -1);
        // Centring over an owner at (−200, −200) gives (−50, −75), which is clamped to the work
        // area's top-left.
        QTest::newRow("kept inside on the left and top") << QPoint(-200, -200) << QPoint(0, 0);
    }
    void ownedDialogCentredOverOwner() {
        QFETCH(QPoint, ownerPos);
        QFETCH(QPoint, expected);
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        owner.resize(400, 300);
        owner.move(ownerPos == QPoint(-1, -1) ? work.bottomRight() - QPoint(150, 100)
                                              : work.topLeft() + ownerPos);

        Environment env({100, 50});
        TestDialog dialog(env, &owner);
        dialog.SetUpWindow();
        const QRect placed(dialog.pos(), dialog.size());
        if (expected == QPoint(-1, -1)) {
            QCOMPARE(placed.right(), work.right());
            QCOMPARE(placed.bottom(), work.bottom());
        } else {
            QCOMPARE(placed.topLeft(), work.topLeft() + expected);
        }
    }

    void textBoxLook() {
        const SharedResources resources;
        QLineEdit line;
        QPlainTextEdit info;
        info.setReadOnly(true);
        QPlainTextEdit editable;
        // All three boxes get the same dark brush. The line edit and the read-only box are
        // expected to take its colour as their base, with an orange text colour.
        ApplyTextBoxLook(&line, resources.darkBrush);
        ApplyTextBoxLook(&info, resources.darkBrush);
        ApplyTextBoxLook(&editable, resources.darkBrush);

        for (QWidget* box : {static_cast<QWidget*>(&line), static_cast<QWidget*>(&info)}) {
            QCOMPARE(box->palette().color(QPalette::Base), QColor(20, 20, 20));
            QCOMPARE(box->palette().color(QPalette::Text), QColor(255, 111, 0));
        }
        // A read-only box hides its cursor, while an editable one keeps it.
        QCOMPARE(info.cursorWidth(), 0);
        QVERIFY(editable.cursorWidth() > 0);
    }
};

QTEST_MAIN(SkinnedDialogTest)
#include "SkinnedDialogTest.moc"
