/*
 * Tests the keyboard picture's key items, marking, mode bars, details text, hit test and
 * rendering. Item tests fill a 120-slot vector with FillKeyItems, which puts 84 keys from slot 15
 * on, and check labels, tips, rectangles, lookups by ID or key number, and key names. Marking
 * tests set a key's mode on layers 0 to 2 through EntryOf and compare MarkKeys, IsKeyMarked and
 * ModeBarColour for the shown layer. PictureWindow builds a KeyboardPictureDialog over three solid
 * pictures. The pixel colour in a rendered frame then tells background, hover, pressed and bar
 * apart.
 */
#include <QApplication>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "config/KeyboardConfig.h"
#include "layout/MainWindowLayout.h"
#include "skin/KeyboardPicture.h"
#include "skin/SharedResources.h"

using namespace jq5m;

// Registered as metatypes so they can be QTest data columns.
Q_DECLARE_METATYPE(jq5m::SkinRect)
Q_DECLARE_METATYPE(jq5m::KeyRectSet)

namespace {

// Where the main window puts its keys: after its 15 command items.
constexpr std::size_t kFirstKeyIndex = 15;
// 120 slots: 15 command items, keys 1 to 84 in slots 15 to 98, and spare slots after them.
constexpr std::size_t kItemCount = 120;

const QColor kBackground{50, 50, 50};
const QColor kHover{40, 120, 40};
const QColor kPressed{120, 40, 40};
const QColor kBlueKey{0, 0, 255};
const QSize kPictureSize{1000, 520};

// A 1000x520 RGB32 picture of one colour, so a pixel's colour shows which picture the frame drew
// from.
QImage Solid(QColor colour) {
    QImage image(kPictureSize, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A model-1 configuration with its names and default assignment, language and scale set.
std::unique_ptr<CKeyboardConfig> MakeConfig(const std::string& language = "zh-CN",
                                            float scale = 1.0f) {
    // Names are built and the defaults applied before language and scale are set.
    auto config = std::make_unique<CKeyboardConfig>();
    config->deviceType = 1;
    config->BuildKeyNameTables();
    config->ResetToDefaults();
    config->language = language;
    config->scale = scale;
    return config;
}

void SetMode(CKeyboardConfig& config, int key, int layer, KeyMode keyMode) {
    // EntryOf(key, layer) indexes config.mode, which holds the KeyMode as an int.
    config.mode[static_cast<std::size_t>(EntryOf(key, layer))] = static_cast<int>(keyMode);
}

// Key picture dialog over solid pictures, reading scale and language from the model.
struct PictureWindow {
    // The dialog gets the addresses of this struct's pictures and resources and of the config's
    // scale and language. Members are initialised in declaration order, so all four exist before
    // dialog is constructed. The config must outlive the window, and later changes to its scale or
    // language are visible to the dialog.
    explicit PictureWindow(const CKeyboardConfig& config)
        : dialog(config, kItemCount, kFirstKeyIndex, kBlueKey, {&background, &hover, &pressed},
                 {&config.scale, &config.language, &resources}) {
        // Applies the configured scale to the item rectangles; at 1.5, Win's (300, 420) becomes
        // (450, 630) in the hit-test rows.
        dialog.ScaleItemRects();
    }

    SharedResources resources;
    QImage background = Solid(kBackground);
    QImage hover = Solid(kHover);
    QImage pressed = Solid(kPressed);
    KeyboardPictureDialog dialog;
};

}  // namespace

class KeyboardPictureTest : public QObject {
    Q_OBJECT

  private slots:
    void fillsKeyItems_data() {
        QTest::addColumn<KeyRectSet>("set");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<SkinRect>("rect");

        // Rectangles are left, top, right and bottom, so Esc spans x 229..274 and y 172..219.
        QTest::newRow("tooltip defaults to label") << KeyRectSet::MainWindow << 1 << "Esc"
                                                   << "Esc" << SkinRect{229, 172, 274, 219};
        QTest::newRow("own tooltip") << KeyRectSet::MainWindow << 74 << "Win"
                                     << "LWin" << SkinRect{290, 408, 334, 452};
        QTest::newRow("backlight rectangles") << KeyRectSet::Backlight << 84 << "Right"
                                              << "Right" << SkinRect{737, 346, 777, 389};
    }
    void fillsKeyItems() {
        QFETCH(KeyRectSet, set);
        QFETCH(int, key);
        QFETCH(QString, label);
        QFETCH(QString, tip);
        QFETCH(SkinRect, rect);

        std::vector<SkinItem> items(kItemCount);
        // Returns the index just past the last key: 15 + 84 = 99.
        QCOMPARE(FillKeyItems(items, kFirstKeyIndex, set), kFirstKeyIndex + 84);

        // Key k sits at slot kFirstKeyIndex + k - 1, so key 74 is in slot 88.
        const SkinItem& item = items[kFirstKeyIndex + static_cast<std::size_t>(key - 1)];
        QCOMPARE(item.id, KeyItemId(key));
        QCOMPARE(item.keyNumber, key);
        QCOMPARE(item.Label("zh-CN"), label);
        QCOMPARE(item.Label("en-US"), label);
        QCOMPARE(item.Tip("zh-CN"), tip);
        // The label is shared by zh-CN and en-US, but a tip exists only for zh-CN; an unknown tag
        // such as "en" gets no label.
        QVERIFY(item.Tip("en-US").isEmpty());
        QVERIFY(item.Label("en").isEmpty());
        QCOMPARE(item.rect, rect);
        QVERIFY(!item.isText);
        QVERIFY(!item.active);
        // The slots before and after the keys are left for the dialog's own items.
        QCOMPARE(items[kFirstKeyIndex - 1].id, -1);
        QCOMPARE(items[kFirstKeyIndex + 84].id, -1);
    }

    void fillRefusesAnArrayWithoutRoom() {
        // 98 slots are one short of the 99 needed, so FillKeyItems returns its start index
        // unchanged and writes nothing.
        std::vector<SkinItem> items(kFirstKeyIndex + 83);
        QCOMPARE(FillKeyItems(items, kFirstKeyIndex, KeyRectSet::MainWindow), kFirstKeyIndex);
        for (const SkinItem& item : items) QCOMPARE(item.id, -1);
    }

    void findsItems_data() {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("index");

        // Slot 3 holds kLeftFnLayer, set in findsItems; keys fill slots 15 to 98. A miss returns
        // 0, the same index as the item in slot 0.
        QTest::newRow("command item by id") << false << int(layout::main_window::kLeftFnLayer) << 3;
        QTest::newRow("first key by id") << false << KeyItemId(1) << 15;
        QTest::newRow("Win by id") << false << KeyItemId(74) << 88;
        QTest::newRow("last key by id") << false << KeyItemId(kKeyItemCount) << 98;
        QTest::newRow("unknown id falls to the first item")
            << false << KeyItemId(kKeyItemCount + 1) << 0;
        QTest::newRow("Win by key") << true << 74 << 88;
        QTest::newRow("last key by key") << true << 84 << 98;
        QTest::newRow("unknown key falls to the first item") << true << 85 << 0;
    }
    void findsItems() {
        QFETCH(bool, byKey);
        QFETCH(int, value);
        QFETCH(int, index);

        std::vector<SkinItem> items(kItemCount);
        // Command items are placed at slots 0 and 3; the others stay unfilled.
        items[0].id = layout::main_window::kLanguage;
        items[3].id = layout::main_window::kLeftFnLayer;
        FillKeyItems(items, kFirstKeyIndex, KeyRectSet::MainWindow);
        QCOMPARE(byKey ? FindItemByKey(items, value) : FindItemById(items, value), index);
    }

    void keyNamesComeFromTheItems_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");

        // Named after the cap, not after the default assignment (left FN, Win, Alt).
        QTest::newRow("Win") << 74 << "zh-CN"
                             << "Win";
        QTest::newRow("Alt") << 75 << "en-US"
                             << "Alt";
        QTest::newRow("LFn") << 76 << "en-US"
                             << "LFn";
        QTest::newRow("backslash") << 43 << "zh-CN"
                                   << "\\";
    }
    void keyNamesComeFromTheItems() {
        QFETCH(int, key);
        QFETCH(QString, language);
        QFETCH(QString, name);

        std::vector<SkinItem> items(kItemCount);
        FillKeyItems(items, kFirstKeyIndex, KeyRectSet::MainWindow);
        QCOMPARE(KeyName(items, key, language.toStdString()), name);
    }

    void markingAndBarsFollowTheShownLayer_data() {
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("mode0");
        QTest::addColumn<int>("mode1");
        QTest::addColumn<int>("mode2");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QColor>("bar");  // invalid: no bar

        const QColor none;
        // Only the mode on the shown layer counts, and mode 0 leaves the key unmarked. Mode 1
        // marks without a bar; modes 2 to 8 each map to one fixed bar colour, whatever the layer.
        QTest::newRow("not set, though set on other layers") << 0 << 0 << 2 << 3 << false << none;
        QTest::newRow("single marks without a bar") << 0 << 1 << 0 << 0 << true << none;
        QTest::newRow("combo") << 0 << 2 << 0 << 0 << true << QColor(255, 255, 0);
        QTest::newRow("macro") << 0 << 3 << 0 << 0 << true << QColor(0, 255, 0);
        QTest::newRow("emulation") << 0 << 4 << 0 << 0 << true << QColor(128, 128, 0);
        QTest::newRow("right FN layer is layer 1") << 1 << 0 << 8 << 6 << true << QColor(255, 0, 0);
        QTest::newRow("left FN layer is layer 2")
            << 2 << 0 << 8 << 6 << true << QColor(10, 10, 255);
        QTest::newRow("multimedia on left FN") << 2 << 2 << 2 << 5 << true << QColor(255, 0, 255);
        QTest::newRow("function") << 1 << 0 << 7 << 0 << true << QColor(0, 255, 255);
        QTest::newRow("single on right FN") << 1 << 3 << 1 << 3 << true << none;
        QTest::newRow("not set on left FN") << 2 << 3 << 3 << 0 << false << none;
    }
    void markingAndBarsFollowTheShownLayer() {
        QFETCH(int, layer);
        QFETCH(int, mode0);
        QFETCH(int, mode1);
        QFETCH(int, mode2);
        QFETCH(bool, marked);
        QFETCH(QColor, bar);

        // Key 20 is arbitrary; its three layer entries are set from the row.
        constexpr int key = 20;
        auto config = MakeConfig();
        SetMode(*config, key, 0, static_cast<KeyMode>(mode0));
        SetMode(*config, key, 1, static_cast<KeyMode>(mode1));
        SetMode(*config, key, 2, static_cast<KeyMode>(mode2));
        config->currentLayer = layer;

        std::vector<SkinItem> items(kItemCount);
        FillKeyItems(items, kFirstKeyIndex, KeyRectSet::MainWindow);
        // Marking must also clear a mark left from the previously shown layer.
        for (SkinItem& item : items) item.active = !marked;
        MarkKeys(items, *config);

        QCOMPARE(items[static_cast<std::size_t>(FindItemByKey(items, key))].active, marked);
        QCOMPARE(IsKeyMarked(*config, key), marked);
        const std::optional<QRgb> colour = ModeBarColour(*config, key);
        QCOMPARE(colour.has_value(), bar.isValid());
        if (colour) QCOMPARE(QColor::fromRgb(*colour), bar);
        // Items that are not keys are never marked.
        QCOMPARE(items[0].active, !marked);
    }

    void barGeometry_data() {
        QTest::addColumn<SkinRect>("windowRect");
        QTest::addColumn<float>("scale");
        QTest::addColumn<QRect>("bar");

        // The bar takes the bottom four rows of the key: the 45-pixel Esc, whose bottom edge is
        // 219, gives rows 215 to 218 and a bar 15 pixels wide.
        QTest::newRow("45-pixel key")
            << SkinRect{229, 172, 274, 219} << 1.0f << QRect(QPoint(244, 215), QPoint(258, 218));
        QTest::newRow("space bar")
            << SkinRect{422, 408, 621, 452} << 1.0f << QRect(QPoint(514, 448), QPoint(528, 451));
        // The 44-pixel key gives a 14-pixel bar, x 288 to 301; its bottom edge of 276 puts the bar
        // on rows 272 to 275.
        QTest::newRow("44-pixel key")
            << SkinRect{273, 229, 317, 276} << 1.0f << QRect(QPoint(288, 272), QPoint(301, 275));
        // Esc scaled by 1.5: every edge is truncated on its own, the bar grows a pixel.
        QTest::newRow("scaled key")
            << SkinRect{343, 258, 411, 328} << 1.5f << QRect(QPoint(243, 214), QPoint(258, 217));
    }
    void barGeometry() {
        QFETCH(SkinRect, windowRect);
        QFETCH(float, scale);
        QFETCH(QRect, bar);
        // The window rectangle is scaled by the given factor before the bar is placed.
        QCOMPARE(ModeBarRect(windowRect, scale), bar);
    }

    void keyDetails_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("details");

        // Key 1 by default: Escape on layer 0, "Keyboard Lock" on the right FN layer, nothing
        // on the left FN layer; the test gives layer 2 a combination. Layers run 0, 2, 1.
        QTest::newRow("Chinese") << 1 << "zh-CN" << 12
                                 << QString::fromUtf8(
                                        "12\r\n\r\n无FN键：单键 ESC"
                                        "\r\n左FN键：组合键 A | B"
                                        "\r\n右FN键：操控键 Keyboard Lock");
        QTest::newRow("English") << 1 << "en-US" << 0
                                 << QString::fromUtf8(
                                        "0\r\n\r\nNoneFN Key：Single ESC"
                                        "\r\nLeftFN Key：Combo A | B"
                                        "\r\nRightFN Key：Function Keyboard Lock");
        // A count of -1 leaves the first line empty; the rest of the text is unchanged.
        QTest::newRow("count not read") << 1 << "en-US" << -1
                                        << QString::fromUtf8(
                                               "\r\n\r\nNoneFN Key：Single ESC"
                                               "\r\nLeftFN Key：Combo A | B"
                                               "\r\nRightFN Key：Function "
                                               "Keyboard Lock");
        QTest::newRow("nothing assigned") << 21 << "zh-CN" << 7
                                          << QString::fromUtf8(
                                                 "7\r\n\r\n无FN键：单键 6"
                                                 "\r\n左FN键：未设置 "
                                                 "\r\n右FN键：未设置 ");
        // For a language other than the two known ones, only the count is given; key 0 gives an
        // empty text.
        QTest::newRow("other language: count only") << 1 << "de-DE" << 12 << "12";
        QTest::newRow("no key") << 0 << "zh-CN" << 12 << "";
    }
    void keyDetails() {
        QFETCH(int, key);
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, details);

        auto config = MakeConfig(language.toStdString());
        // Key 1's layer-2 entry gets two records, which the details join as "A | B".
        CRecordList& combo = config->content[EntryOf(1, 2)];
        combo.Append(u"A");
        combo.Append(u"B");
        SetMode(*config, 1, 2, KeyMode::Combo);
        // pressCount is indexed by key number, slot 0 included for the no-key row.
        config->pressCount[static_cast<std::size_t>(key)] = count;
        // The shown layer does not matter: details always list all three.
        config->currentLayer = 2;

        QCOMPARE(KeyDetailsText(*config, key), details);
    }

    void hoveredKey_data() {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<int>("key");

        QTest::newRow("Win") << 1.0f << QPoint(300, 420) << 74;
        QTest::newRow("Win scaled") << 1.5f << QPoint(450, 630) << 74;
        // Left and top edges count as inside, so F1 is hit at x 292, y 172; Esc's right edge at
        // 274 is outside.
        QTest::newRow("left edge of F1 is inside") << 1.0f << QPoint(292, 172) << 2;
        QTest::newRow("right edge of Esc is outside") << 1.0f << QPoint(274, 190) << 0;
        QTest::newRow("background") << 1.0f << QPoint(20, 20) << 0;
    }
    void hoveredKey() {
        QFETCH(float, scale);
        QFETCH(QPoint, mouse);
        QFETCH(int, key);

        auto config = MakeConfig("zh-CN", scale);
        PictureWindow window(*config);
        window.dialog.HitTest(mouse);
        QCOMPARE(window.dialog.HoveredKey(), key);
    }

    void renderedKeys_data() {
        QTest::addColumn<int>("layer");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QColor>("colour");

        // Esc is a single key and F1 a combination on layer 0; F2 has a macro on layer 1.
        const QPoint away(20, 20);
        // The centre of Esc, which spans 229..274 by 172..219.
        const QPoint escCentre(251, 195);
        const QPoint f2Centre(359, 195);
        QTest::newRow("marked key shows pressed") << 0 << away << escCentre << kPressed;
        QTest::newRow("marked key stays pressed under the mouse")
            << 0 << escCentre << escCentre << kPressed;
        QTest::newRow("hovered key shows hover") << 0 << f2Centre << f2Centre << kHover;
        QTest::newRow("unmarked key shows background") << 0 << away << f2Centre << kBackground;
        // Point (251, 217) lies in Esc's bar rows, but Esc is a single key, so it still shows
        // pressed.
        QTest::newRow("single key has no bar") << 0 << away << QPoint(251, 217) << kPressed;
        // F1's combo bar covers x 307 to 321 on rows 215 to 218; x 322 and y 214 fall just outside
        // it.
        QTest::newRow("combo bar") << 0 << away << QPoint(314, 217) << QColor(255, 255, 0);
        QTest::newRow("combo bar first column")
            << 0 << away << QPoint(307, 215) << QColor(255, 255, 0);
        QTest::newRow("combo bar last column")
            << 0 << away << QPoint(321, 218) << QColor(255, 255, 0);
        QTest::newRow("right of the bar") << 0 << away << QPoint(322, 217) << kPressed;
        QTest::newRow("above the bar") << 0 << away << QPoint(314, 214) << kPressed;
        QTest::newRow("layer switch marks F2") << 1 << away << f2Centre << kPressed;
        QTest::newRow("layer switch draws F2's bar")
            << 1 << away << QPoint(359, 217) << QColor(0, 255, 0);
        QTest::newRow("layer switch unmarks Esc") << 1 << away << escCentre << kBackground;
        QTest::newRow("layer switch removes F1's bar")
            << 1 << away << QPoint(314, 217) << kBackground;
    }
    void renderedKeys() {
        QFETCH(int, layer);
        QFETCH(QPoint, mouse);
        QFETCH(QPoint, pixel);
        QFETCH(QColor, colour);

        auto config = MakeConfig();
        // Clears the default modes, so only the three keys set below are marked.
        config->mode.fill(0);
        SetMode(*config, 1, 0, KeyMode::Single);
        SetMode(*config, 2, 0, KeyMode::Combo);
        SetMode(*config, 3, 1, KeyMode::Macro);

        PictureWindow window(*config);
        window.dialog.HitTest(mouse);
        // Paint the first layer once, so the checked frame proves a switch needs nothing else.
        window.dialog.RenderFrame();
        // The layer changes only in the config; the dialog reads it on the next render.
        config->currentLayer = layer;
        const QImage frame = window.dialog.RenderFrame();
        QCOMPARE(frame.pixelColor(pixel), colour);
    }
};

QTEST_MAIN(KeyboardPictureTest)
#include "KeyboardPictureTest.moc"
