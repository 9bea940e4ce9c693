// Every caption and every line of the information box is readable whole: nothing drawn is cut
// by its box, in both languages. Run once per screen (ctest starts it at uiScale 1 and 2).

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>
#include <memory>

#include "backlight/TarnDialogBkLightMultiSelect.h"
#include "backlight/TarnDialogBkLightSettings.h"
#include "config/KeyboardConfig.h"
#include "keymap/TarnDialogKeyMapSettings.h"
#include "layout/BacklightLayout.h"
#include "layout/FirmwareLayout.h"
#include "layout/KeyMapLayout.h"
#include "layout/KeyTable.h"
#include "layout/MainWindowLayout.h"
#include "layout/MultiKeyLayout.h"
#include "layout/ProgressLayout.h"
#include "layout/VirtualKeyboardLayout.h"
#include "operations/ProgressDialog.h"
#include "operations/TarnDialogFirmwareUpdate.h"
#include "shell/TarnDlg.h"
#include "skin/KeyboardPicture.h"
#include "virtualkeyboard/TarnDialogVirtual.h"

using namespace jq5m;

namespace {

// Every caption and info-box check runs once in Chinese and once in English.
constexpr const char* kLanguages[] = {"zh-CN", "en-US"};

// A flat dark-grey RGB32 picture; only its size matters here, so the dialogs have frames to draw
// on.
QImage Solid(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    return image;
}

// Gives each nonzero picture ID of the layout (background, hover, pressed) a solid picture of the
// dialog's size; an ID of 0 is skipped.
void AddPictures(SharedResources& resources, const layout::DialogLayout& dialog) {
    for (int id : {dialog.pictures.background, dialog.pictures.hover, dialog.pictures.pressed})
        if (id != 0) resources.SetPicture(id, Solid(dialog.width, dialog.height));
}

// The caption's text as the window draws it, but without the clip: the pixels it covers, in
// frame coordinates.
QRect InkOf(const CaptionLayout& caption, QSize frame) {
    // A 64-pixel margin on each side, so text that spills past the frame's edges still lands on
    // the image and is counted.
    constexpr int kMargin = 64;
    QImage image(frame + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(kMargin, kMargin);
    painter.setPen(Qt::white);
    painter.setFont(caption.font);
    painter.drawText(caption.box, caption.flags, caption.text);
    painter.end();
    QRect ink;
    // Every pixel with nonzero alpha joins the ink rectangle, shifted back by the margin into
    // frame coordinates; for example, image pixel (70, 80) becomes frame (6, 16).
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 0) ink |= QRect(x - kMargin, y - kMargin, 1, 1);
        }
    }
    return ink;
}

// Every caption of the dialog keeps its text inside its own box and off the main window's
// legend chips: both the room its font's metrics ask for (advances and line height, what
// another renderer may fill) and every pixel drawn here.
void CheckCaptions(const SkinnedDialog& dialog, const char* window, const std::string& language) {
    // The frame is the size of the dialog's background picture, which AddPictures supplied.
    const QSize frame = dialog.Pictures().background->size();
    for (std::size_t i = 0; i < dialog.Items().size(); ++i) {
        const SkinItem& item = dialog.Items()[i];
        // Skips items with no positive ID, items that are neither text nor scaled text, and items
        // with no label in this language.
        if (item.id <= 0 || !(item.isText || item.isScaledText) || item.Label(language).isEmpty())
            continue;
        const CaptionLayout caption = dialog.LayOutCaption(static_cast<int>(i));
        // Text items use their rect as given; scaled-text items are mapped into picture
        // coordinates with the dialog's UI scale.
        const QRect cell =
            item.isText ? ToQRect(item.rect) : ToPicture(item.rect, dialog.UiScale());
        const QRect ink = InkOf(caption, frame);
        // The room the font's metrics ask for can be larger than the ink, since advances and line
        // height include blank space.
        const QRect room =
            QFontMetrics(caption.font).boundingRect(caption.box, caption.flags, caption.text);
        const QString where =
            QStringLiteral("%1 %2 caption %3 \"%4\": ink %5,%6 %7x%8 in %9,%10 %11x%12")
                .arg(window, QString::fromStdString(language))
                .arg(item.id)
                .arg(caption.text)
                .arg(ink.x())
                .arg(ink.y())
                .arg(ink.width())
                .arg(ink.height())
                .arg(cell.x())
                .arg(cell.y())
                .arg(cell.width())
                .arg(cell.height());
        // An empty ink rectangle means nothing was drawn, which fails rather than counting as a
        // fit.
        QVERIFY2(!ink.isEmpty(), qPrintable(where));
        QVERIFY2(cell.contains(ink), qPrintable(where));
        QVERIFY2(cell.contains(room), qPrintable(QStringLiteral("%1; the font asks for %2,%3 %4x%5")
                                                     .arg(where)
                                                     .arg(room.x())
                                                     .arg(room.y())
                                                     .arg(room.width())
                                                     .arg(room.height())));
        for (const layout::LegendChip& chip : layout::kMainLegendChips) {
            // Legend chips are stored as left, top, right and bottom, so the width and height are
            // differences. Every dialog's captions are checked against them.
            const QRect chipRect(chip.rect.left, chip.rect.top, chip.rect.right - chip.rect.left,
                                 chip.rect.bottom - chip.rect.top);
            QVERIFY2(!chipRect.intersects(ink), qPrintable(where));
        }
    }
}

// Every line of every paragraph lies wholly in the box's visible area.
void CheckAllLinesVisible(const QTextEdit& box, const QString& where) {
    const QTextDocument* document = box.document();
    // The viewport height is the visible area; the scroll bar value is subtracted so each line is
    // placed relative to what is on screen.
    const int visibleHeight = box.viewport()->height();
    const int scrolled = box.verticalScrollBar()->value();
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // A line's y is relative to its block, so the block's top in the document is added.
        const qreal blockTop = document->documentLayout()->blockBoundingRect(block).top();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = blockTop + line.y() - scrolled;
            // A line's extent is its ascent plus descent, without leading.
            const qreal bottom = top + line.ascent() + line.descent();
            const QString text = block.text().mid(line.textStart(), line.textLength());
            QVERIFY2(top >= 0 && bottom <= visibleHeight,
                     qPrintable(QStringLiteral("%1: line \"%2\" spans %3..%4 of %5")
                                    .arg(where, text)
                                    .arg(top)
                                    .arg(bottom)
                                    .arg(visibleHeight)));
            ++lines;
        }
    }
    // A box with no laid-out lines fails, so an empty info box cannot pass.
    QVERIFY2(lines > 0, qPrintable(where));
}

}  // namespace

class TextFitTest : public QObject {
    Q_OBJECT
  private slots:
    // The screen ctest chose, so that the scale under test is the one named.
    void initTestCase() {
        // The scale that ComputeUiScale derives from the primary screen's height.
        const float scale = ComputeUiScale(QGuiApplication::primaryScreen()->geometry().height());
        const QByteArray expected = qgetenv("JQ5M_EXPECTED_UI_SCALE");
        // When JQ5M_EXPECTED_UI_SCALE is unset, any scale is accepted.
        if (!expected.isEmpty()) QCOMPARE(scale, expected.toFloat());
    }

    void captionsFitTheirBoxes() {
        // The main window is checked for models 1 to 3; the other dialogs only with model 1.
        for (int model = 1; model <= 3; ++model) {
            CKeyboardConfig config;
            config.deviceType = model;
            config.BuildKeyNameTables();
            SharedResources resources;
            AddPictures(resources, layout::MainWindowLayoutFor(model).dialog);
            AddPictures(resources, layout::kProgressLayout);
            AddPictures(resources, layout::kVirtualKeyboardLayout);
            // Each key-map page of this model gets its pictures, pages 1 through kKeyMapPageCount.
            for (int page = 1; page <= layout::kKeyMapPageCount; ++page)
                AddPictures(resources, layout::KeyMapLayoutFor(page, model));
            for (const auto* dialog :
                 {&layout::kBacklightLayout, &layout::kMultiKeyLayout, &layout::kFirmwareLayout})
                AddPictures(resources, *dialog);
            // The other dialogs are parented to the main window and share its config and
            // resources.
            CTarnDlg main(config, resources);
            CTarnDialogProgress progress(config, resources, &main);
            TarnDialogVirtual keyboard(config, resources, TarnDialogVirtual::Mode::Single, &main);
            CTarnDialogBkLightSettings backlight(config, resources, &main);
            CTarnDialogBkLightMultiSelect multiKey(config, resources, &main);
            CTarnDialogFirmwareUpdate firmware(config, resources, &main);
            // The key editor's captions of every page; its single key shows a name.
            config.selectedKey = 28;  // BackSpace, the longest key name
            // Built after selectedKey is set, so it starts with that key.
            CTarnDialogKeyMapSettings editor(config, resources, &main);
            for (const char* language : kLanguages) {
                config.language = language;
                CheckCaptions(main, "main window", config.language);
                if (model != 1) continue;
                CheckCaptions(progress, "progress", config.language);
                CheckCaptions(keyboard, "virtual keyboard", config.language);
                CheckCaptions(backlight, "backlight", config.language);
                CheckCaptions(multiKey, "multi-key", config.language);
                CheckCaptions(firmware, "firmware", config.language);
                // The editor is rendered in the current language before its captions are checked.
                editor.RenderFrame();
                CheckCaptions(editor, "key editor", config.language);
            }
        }
    }

    // The header's four lines, a blank line and the key's three layers, for every key.
    void everyInfoLineIsVisible() {
        for (int model = 1; model <= 3; ++model) {
            CKeyboardConfig config;
            config.deviceType = model;
            config.BuildKeyNameTables();
            // After the defaults, the header gets long values: the longest key name as the
            // most-pressed key and a six-digit count for every key.
            config.ResetToDefaults();
            config.mostPressedKey = 28;  // BackSpace, the longest key name
            config.leastPressedKey = 45;
            config.pressCount.fill(123456);
            SharedResources resources;
            AddPictures(resources, layout::MainWindowLayoutFor(model).dialog);
            CTarnDlg window(config, resources);
            // Shown and exposed so the info box has a real viewport height for the visibility
            // check.
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            for (const char* language : kLanguages) {
                config.language = language;
                // Keys 1 through kKeyCount; each key's centre is hovered and a frame rendered
                // before its info text is read.
                for (int key = 1; key <= kKeyCount; ++key) {
                    const SkinItem& item =
                        window
                            .Items()[static_cast<std::size_t>(FindItemByKey(window.Items(), key))];
                    window.HitTest(ToQRect(item.rect).center());
                    window.RenderFrame();
                    // Confirms the hit test landed on this key, so the text checked belongs to it.
                    QCOMPARE(window.HoveredKey(), key);
                    const QString where = QStringLiteral("model %1 %2 key %3 at uiScale %4")
                                              .arg(model)
                                              .arg(language)
                                              .arg(key)
                                              .arg(double(config.scale));
                    // The details of the last layer are the last line of the text.
                    QVERIFY2(window.InfoBox()->toPlainText().contains(
                                 language == std::string("zh-CN") ? QStringLiteral("右FN键")
                                                                  : QStringLiteral("RightFN Key")),
                             qPrintable(where));
                    CheckAllLinesVisible(*window.InfoBox(), where);
                }
            }
        }
    }
};

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"
