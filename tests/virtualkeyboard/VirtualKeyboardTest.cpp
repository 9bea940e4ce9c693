/*
 * Tests the virtual keyboard dialog by sending it real mouse, key and help events, then reading
 * back what it wrote into the config, which key items it shows active and the text in its box.
 * Each case builds a Rig, which holds a config and plain-coloured pictures and owns the dialog it
 * opens. The case then drives the dialog with the test_support helpers, which click item centres
 * found from the dialog's own item rects. Single mode keeps one code in pickedSingle, while
 * combination mode fills pickedCombo in click order up to six places. The runner case goes through
 * the modal runner hook instead of opening the dialog directly, so ScriptedDialogs plays the user
 * there.
 */
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "MouseScript.h"
#include "RepaintCheck.h"
#include "ScriptedDialogs.h"
#include "config/KeyboardConfig.h"
#include "layout/VirtualKeyboardLayout.h"
#include "skin/SharedResources.h"
#include "virtualkeyboard/TarnDialogVirtual.h"

using namespace jq5m;
using layout::VirtualKeyId;
using test_support::ClickAt;
using test_support::DoubleClickAt;
using test_support::MouseScript;
using test_support::Play;
using Mode = TarnDialogVirtual::Mode;
using Codes = std::vector<int>;
using Combo = std::array<int, 6>;

// QTest columns and QFETCH carry values as QVariant, so these types must be declared as metatypes
// before any data row can hold them.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Codes)
Q_DECLARE_METATYPE(Combo)

namespace {

// Device codes of the keys the cases click.
constexpr int kY = 34;
constexpr int kB = 60;
constexpr int kN = 61;
constexpr int kCtrl = 67;
constexpr int kLeftWin = 68;
constexpr int kAlt = 69;
constexpr int kDelete = 84;
constexpr int kPrintScreen = 78;
// Wake Up: a device code with no key on the virtual keyboard.
constexpr int kWakeUp = 75;

// A result no path of the dialog gives: it is still open.
constexpr int kStillOpen = -1;

// A flat colour filling the whole picture, so every key rect taken from it shows the same colour
// and hover or press changes show up as plain pixel differences.
QImage Solid(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The model and the pictures a virtual keyboard needs, with plain coloured pictures.
struct Rig {
    // Open hands this same config to the dialog, and the cases read picks back from rig.config
    // afterwards, so everything here is set before any dialog exists.
    explicit Rig(float scale = 1.0f, const char* language = "en-US") {
        config.deviceType = 1;
        config.BuildKeyNameTables();
        config.scale = scale;
        config.language = language;
        const auto& vk = layout::kVirtualKeyboardLayout;
        // Background, hover and pressed each get a distinct colour, all at the keyboard's full
        // size, so a stale hover or press state differs in pixels from a full repaint.
        const std::pair<int, QColor> pictures[] = {{vk.pictures.background, QColor(40, 40, 40)},
                                                   {vk.pictures.hover, QColor(60, 60, 60)},
                                                   {vk.pictures.pressed, QColor(0, 160, 0)}};
        for (const auto& [id, colour] : pictures)
            resources.SetPicture(id, Solid(vk.width, vk.height, colour));
    }

    // Replaces any dialog opened earlier. The result is preset to kStillOpen so that after the
    // clicks, a result other than kStillOpen shows that some button, key or double click closed
    // the dialog.
    TarnDialogVirtual& Open(Mode mode) {
        dialog = std::make_unique<TarnDialogVirtual>(config, resources, mode);
        dialog->setResult(kStillOpen);
        dialog->show();
        return *dialog;
    }

    CKeyboardConfig config;
    SharedResources resources;
    std::unique_ptr<TarnDialogVirtual> dialog;
};

// Text items may share an id with a picture item, so only non-text items match, and the first
// match wins. qFatal stops the run on an unknown id rather than returning nothing.
const SkinItem& ItemOf(const SkinnedDialog& dialog, int id) {
    for (const SkinItem& item : dialog.Items()) {
        if (item.id == id && !item.isText) return item;
    }
    qFatal("no item %d", id);
}

// Centre of the item's rect in window coordinates, the point every scripted click aims at.
QPoint CentreOf(const SkinnedDialog& dialog, int id) {
    return ToQRect(ItemOf(dialog, id).rect).center();
}

// Turns a device code into the key's item id through VirtualKeyId, then finds that item's centre.
QPoint KeyAt(const SkinnedDialog& dialog, int code) { return CentreOf(dialog, VirtualKeyId(code)); }

// Each code becomes one press and release at the key's centre, so the same code twice toggles the
// key twice.
void ClickKeys(SkinnedDialog& dialog, const Codes& codes) {
    for (int code : codes) Play(&dialog, ClickAt(KeyAt(dialog, code)));
}

// Device codes of the keys shown picked, in record order.
Codes ShownPicked(const SkinnedDialog& dialog) {
    // Only items in the key id range count, and each is reported by keyNumber, its device code,
    // rather than by item id.
    Codes codes;
    for (const SkinItem& item : dialog.Items()) {
        if (item.active && item.id >= layout::virtual_keyboard::kFirstKey &&
            item.id <= layout::virtual_keyboard::kLastKey)
            codes.push_back(item.keyNumber);
    }
    return codes;
}

// The text box as the next paint leaves it.
QString ShownText(TarnDialogVirtual& dialog) {
    // The box text is only brought up to date when a frame is rendered, so rendering comes first.
    dialog.RenderFrame();
    return dialog.TextBox()->text();
}

}  // namespace

// Each slot ending in _data feeds rows to the slot of the same name, which fetches each column by
// name.
class VirtualKeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    void singleModePicksOneKey_data() {
        QTest::addColumn<int>("opening");
        QTest::addColumn<Codes>("clicks");
        QTest::addColumn<int>("picked");
        QTest::addColumn<Codes>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("opening shows the current key")
            << kY << Codes{} << kY << Codes{kY} << "Single:Y";
        QTest::newRow("another key replaces it")
            << kY << Codes{kB} << kB << Codes{kB} << "Single:B";
        // B replaces Y, and the second B unpicks B, which leaves 0 and the empty text.
        QTest::newRow("the picked key again unpicks it")
            << kY << Codes{kB, kB} << 0 << Codes{} << "Single:-- --";
        QTest::newRow("opening with nothing") << 0 << Codes{} << 0 << Codes{} << "Single:-- --";
        // Wake Up has no key, so no item is active, yet pickedSingle keeps the code and the text
        // still names it.
        QTest::newRow("a code without a key shows nothing picked")
            << kWakeUp << Codes{} << kWakeUp << Codes{} << "Single:Wake Up";
        QTest::newRow("a key replaces a keyless code")
            << kWakeUp << Codes{kB} << kB << Codes{kB} << "Single:B";
    }
    // Each single-mode click must leave the dialog open; only the buttons, Escape or a double
    // click close it.
    void singleModePicksOneKey() {
        QFETCH(int, opening);
        QFETCH(Codes, clicks);
        QFETCH(int, picked);
        QFETCH(Codes, shown);
        QFETCH(QString, text);
        Rig rig;
        rig.config.pickedSingle = opening;
        TarnDialogVirtual& dialog = rig.Open(Mode::Single);
        ClickKeys(dialog, clicks);
        QCOMPARE(rig.config.pickedSingle, picked);
        QCOMPARE(ShownPicked(dialog), shown);
        QCOMPARE(ShownText(dialog), text);
        QVERIFY(dialog.isVisible());
    }

    void combinationModePicksInClickOrder_data() {
        QTest::addColumn<Codes>("clicks");
        QTest::addColumn<Combo>("combo");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("starts empty") << Codes{} << Combo{} << 0 << "Combo:-- --";
        QTest::newRow("three keys in click order")
            << Codes{kCtrl, kAlt, kDelete} << Combo{kCtrl, kAlt, kDelete, 0, 0, 0} << 3
            << "Combo:LCTRL+LALT+DEL";
        QTest::newRow("unpicking moves the later keys up")
            << Codes{kCtrl, kAlt, kDelete, kAlt} << Combo{kCtrl, kDelete, 0, 0, 0, 0} << 2
            << "Combo:LCTRL+DEL";
        QTest::newRow("unpicking the last key")
            << Codes{kCtrl, kAlt, kAlt} << Combo{kCtrl, 0, 0, 0, 0, 0} << 1 << "Combo:LCTRL";
        // Device codes 1..6 are Esc and F1..F5.
        QTest::newRow("a seventh key stays unpicked")
            << Codes{1, 2, 3, 4, 5, 6, kDelete} << Combo{1, 2, 3, 4, 5, 6} << 6
            << "Combo:ESC+F1+F2+F3+F4+F5";
        // Six places fill with Esc..F5 and DEL is refused. Clicking Esc frees the first place and
        // moves F1..F5 up, so the next DEL lands in the sixth place: {2,3,4,5,6,DEL}.
        QTest::newRow("a freed place takes the next key")
            << Codes{1, 2, 3, 4, 5, 6, kDelete, 1, kDelete} << Combo{2, 3, 4, 5, 6, kDelete} << 6
            << "Combo:F1+F2+F3+F4+F5+DEL";
    }
    // Passes only if the leftover pick below is cleared when the dialog opens.
    void combinationModePicksInClickOrder() {
        QFETCH(Codes, clicks);
        QFETCH(Combo, combo);
        QFETCH(int, count);
        QFETCH(QString, text);
        Rig rig;
        // Left over from an earlier pick: a combination always starts afresh.
        rig.config.pickedCombo = {kB, kN, kY, 0, 0, 0};
        rig.config.pickedComboCount = 3;
        rig.config.pickedSingle = kY;
        TarnDialogVirtual& dialog = rig.Open(Mode::Combination);
        ClickKeys(dialog, clicks);
        QCOMPARE(rig.config.pickedCombo, combo);
        QCOMPARE(rig.config.pickedComboCount, count);
        // The first count places of pickedCombo are the picked codes. They are sorted because
        // ShownPicked reports record order, not click order.
        Codes picked(combo.begin(), combo.begin() + count);
        Codes shown = ShownPicked(dialog);
        std::sort(picked.begin(), picked.end());
        QCOMPARE(shown, picked);  // record order, which for these keys is code order
        QCOMPARE(ShownText(dialog), text);
    }

    void buttonsCloseTheWindow_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("button");  // item id, or 0 for the Escape key
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << Mode::Single << int(layout::virtual_keyboard::kOk)
                            << TarnDialogVirtual::kResultOk;
        QTest::newRow("OK in combination mode")
            << Mode::Combination << int(layout::virtual_keyboard::kOk) << TarnDialogVirtual::kResultOk;
        QTest::newRow("Cancel") << Mode::Single << int(layout::virtual_keyboard::kCancel)
                                << TarnDialogVirtual::kResultCancel;
        QTest::newRow("close") << Mode::Combination << int(layout::virtual_keyboard::kClose)
                               << TarnDialogVirtual::kResultCancel;
        QTest::newRow("Escape") << Mode::Single << 0 << TarnDialogVirtual::kResultCancel;
    }
    // pickedSingle is read after the Ctrl click and before the close, so the comparison checks
    // only that closing leaves it alone. In single mode it now holds Ctrl, while in combination
    // mode it still holds Wake Up.
    void buttonsCloseTheWindow() {
        QFETCH(Mode, mode);
        QFETCH(int, button);
        QFETCH(int, result);
        Rig rig;
        rig.config.pickedSingle = kWakeUp;
        TarnDialogVirtual& dialog = rig.Open(mode);
        ClickKeys(dialog, {kCtrl});
        const int single = rig.config.pickedSingle;
        if (button == 0)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            Play(&dialog, ClickAt(CentreOf(dialog, button)));
        QCOMPARE(dialog.result(), result);
        QVERIFY(!dialog.isVisible());
        // The buttons leave the pick as the keys made it.
        QCOMPARE(rig.config.pickedSingle, single);
    }

    // With no clicks, OK must not replace a code that has no key with 0 or with any key's code.
    void okReturnsAKeylessCodeUnchanged() {
        Rig rig;
        rig.config.pickedSingle = kWakeUp;
        TarnDialogVirtual& dialog = rig.Open(Mode::Single);
        Play(&dialog, ClickAt(CentreOf(dialog, layout::virtual_keyboard::kOk)));
        QCOMPARE(dialog.result(), TarnDialogVirtual::kResultOk);
        QCOMPARE(rig.config.pickedSingle, kWakeUp);
    }

    // A double click arrives as press, release, double click, release. In single mode the first
    // press and release picks the key and the double click closes with OK. In combination mode it
    // toggles the key once and leaves the dialog open.
    void doubleClickOnAKey_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("opening");
        QTest::addColumn<Codes>("clicksBefore");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("single");
        QTest::addColumn<Codes>("shown");
        QTest::newRow("single: picks and closes")
            << Mode::Single << kY << Codes{} << kB << TarnDialogVirtual::kResultOk << kB
            << Codes{kB};
        QTest::newRow("single: the key picked already")
            << Mode::Single << kB << Codes{} << kB << TarnDialogVirtual::kResultOk << kB
            << Codes{kB};
        QTest::newRow("single: after other clicks")
            << Mode::Single << kY << Codes{kN, kN, kY} << kB << TarnDialogVirtual::kResultOk << kB
            << Codes{kB};
        QTest::newRow("combination: one toggle on")
            << Mode::Combination << kY << Codes{kCtrl} << kAlt << kStillOpen << kY
            << Codes{kCtrl, kAlt};
        QTest::newRow("combination: one toggle off")
            << Mode::Combination << kY << Codes{kCtrl, kAlt} << kCtrl << kStillOpen << kY
            << Codes{kAlt};
    }
    void doubleClickOnAKey() {
        QFETCH(Mode, mode);
        QFETCH(int, opening);
        QFETCH(Codes, clicksBefore);
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(int, single);
        QFETCH(Codes, shown);
        Rig rig;
        rig.config.pickedSingle = opening;
        TarnDialogVirtual& dialog = rig.Open(mode);
        ClickKeys(dialog, clicksBefore);
        Play(&dialog, DoubleClickAt(KeyAt(dialog, key)));
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.isVisible(), result == kStillOpen);
        QCOMPARE(rig.config.pickedSingle, single);
        QCOMPARE(ShownPicked(dialog), shown);
        // pickedCombo[0] equals shown[0] here because in these rows the first remaining key is
        // also the lowest code.
        if (mode == Mode::Combination) {
            QCOMPARE(rig.config.pickedComboCount, int(shown.size()));
            QCOMPARE(rig.config.pickedCombo[0], shown[0]);
        }
    }

    void pressAndReleaseOnDifferentKeysPicksNothing_data() {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("single") << Mode::Single;
        QTest::newRow("combination") << Mode::Combination;
    }
    // Press on B and release on N: the press and the release must land on the same key, so nothing
    // is picked and the dialog stays open.
    void pressAndReleaseOnDifferentKeysPicksNothing() {
        QFETCH(Mode, mode);
        Rig rig;
        rig.config.pickedSingle = kY;
        TarnDialogVirtual& dialog = rig.Open(mode);
        const Codes before = ShownPicked(dialog);
        Play(&dialog, {{QEvent::MouseButtonPress, KeyAt(dialog, kB)},
                       {QEvent::MouseMove, KeyAt(dialog, kN)},
                       {QEvent::MouseButtonRelease, KeyAt(dialog, kN)}});
        QCOMPARE(ShownPicked(dialog), before);
        QCOMPARE(rig.config.pickedSingle, kY);
        QCOMPARE(rig.config.pickedComboCount, 0);
        QVERIFY(dialog.isVisible());
    }

    void textInBothLanguages_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Codes>("clicks");
        QTest::addColumn<QString>("text");
        QTest::newRow("zh single") << "zh-CN" << Mode::Single << Codes{kB} << "单键：B";
        QTest::newRow("zh combination") << "zh-CN" << Mode::Combination
                                        << Codes{kCtrl, kAlt, kDelete} << "组合键：LCTRL+LALT+DEL";
        QTest::newRow("en single") << "en-US" << Mode::Single << Codes{kB} << "Single:B";
        QTest::newRow("en combination") << "en-US" << Mode::Combination
                                        << Codes{kCtrl, kAlt, kDelete} << "Combo:LCTRL+LALT+DEL";
    }
    void textInBothLanguages() {
        QFETCH(QString, language);
        QFETCH(Mode, mode);
        QFETCH(Codes, clicks);
        QFETCH(QString, text);
        Rig rig(1.0f, language.toUtf8().constData());
        TarnDialogVirtual& dialog = rig.Open(mode);
        ClickKeys(dialog, clicks);
        QCOMPARE(ShownText(dialog), text);
    }

    // The language is changed in the config after opening. The box keeps the old text until the
    // next frame, which ShownText renders.
    void textFollowsALanguageSwitch() {
        Rig rig(1.0f, "en-US");
        rig.config.pickedSingle = kY;
        TarnDialogVirtual& dialog = rig.Open(Mode::Single);
        QCOMPARE(dialog.TextBox()->text(), QStringLiteral("Single:Y"));
        rig.config.language = "zh-CN";
        QCOMPARE(ShownText(dialog), QStringLiteral("单键：Y"));
    }

    // A read-only box whose selection survives a render and repaint, and textChanged fires only
    // when the pick really changes the text.
    void textBoxIsRewrittenOnlyOnAChange() {
        Rig rig;
        rig.config.pickedSingle = kY;
        TarnDialogVirtual& dialog = rig.Open(Mode::Single);
        QLineEdit* box = dialog.TextBox();
        QVERIFY(box->isReadOnly());
        QSignalSpy changes(box, &QLineEdit::textChanged);
        // Rewriting the same text would drop the user's selection in the box.
        box->setSelection(0, 3);
        dialog.RenderFrame();
        dialog.repaint();
        QCOMPARE(box->selectedText(), QStringLiteral("Sin"));
        QVERIFY(changes.isEmpty());

        ClickKeys(dialog, {kB});
        QCOMPARE(ShownText(dialog), QStringLiteral("Single:B"));
        QCOMPARE(changes.takeLast().at(0).toString(), QStringLiteral("Single:B"));
    }

    // A hover change repaints only what it changes, and the window then shows what a repaint
    // of all of it shows: a picked key and its neighbour, the background, the pointer leaving.
    void hoverRepaintShowsWhatAFullRepaintShows() {
        // This scale makes scaled rects land on fractional pixels, where a partial repaint most
        // easily leaves stale edges.
        Rig rig(1.3333334f);
        TarnDialogVirtual& dialog = rig.Open(Mode::Combination);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickKeys(dialog, {kB});
        QPoint background;
        // Steps a 3-pixel grid from (5, 5) and takes the first point that lies over no item and no
        // child widget, such as the text box.
        for (int y = 5; background.isNull() && y < dialog.height(); y += 3) {
            for (int x = 5; x < dialog.width(); x += 3) {
                if (dialog.ItemAt({x, y}) < 0 && dialog.childAt(x, y) == nullptr) {
                    background = {x, y};
                    break;
                }
            }
        }
        // The path hovers the picked B, then its neighbour N, back to B, Y and the background, N
        // again, and finally sends Leave.
        QCOMPARE(test_support::HoverMismatch(
                     dialog, {KeyAt(dialog, kB), KeyAt(dialog, kN), KeyAt(dialog, kB),
                              KeyAt(dialog, kY), background, KeyAt(dialog, kN), std::nullopt}),
                 QString());
    }

    // The rect's bottom-right is exclusive after subtracting (1, 1). For Y, 280 and 313 times
    // 1.3333334 come to about 373.3 and 417.3, so the rect spans x 373 up to 417, 44 pixels wide.
    void scaledWindowPlacesKeysAtScaledRects_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QRect>("rect");  // window pixels at scale 1.3333334
        // Y (280, 141, 313, 174): its scaled centre lies over K in picture pixels.
        QTest::newRow("Y") << kY << QRect(QPoint(373, 188), QPoint(417, 232) - QPoint(1, 1));
        QTest::newRow("KP+ (two rows high)")
            << 106 << QRect(QPoint(1160, 188), QPoint(1205, 281) - QPoint(1, 1));
        QTest::newRow("Space") << 70 << QRect(QPoint(240, 336), QPoint(530, 380) - QPoint(1, 1));
    }
    // The click at the scaled centre checks that hit testing uses the same scaled rects as
    // drawing. The text box geometry and font size are checked at this scale too.
    void scaledWindowPlacesKeysAtScaledRects() {
        QFETCH(int, code);
        QFETCH(QRect, rect);
        Rig rig(1.3333334f);
        TarnDialogVirtual& dialog = rig.Open(Mode::Single);
        QCOMPARE(dialog.size(), QSize(1245, 466));
        QCOMPARE(ToQRect(ItemOf(dialog, VirtualKeyId(code)).rect), rect);
        Play(&dialog, ClickAt(rect.center()));
        QCOMPARE(rig.config.pickedSingle, code);
        QCOMPARE(dialog.TextBox()->geometry(), QRect(26, 406, 666, 42));
        QCOMPARE(dialog.TextBox()->font().pixelSize(), 20);
    }

    void keysShowTheirTips_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("tip");
        QTest::newRow("label as tip") << kY << "Y";
        QTest::newRow("left Win") << kLeftWin << "LWin";
        QTest::newRow("Print Screen") << kPrintScreen << "PrintScreen";
    }
    // The tip is asked for as the platform would, with a ToolTip help event at the key's centre.
    // It is hidden afterwards so the next row starts with no tip up.
    void keysShowTheirTips() {
        QFETCH(int, code);
        QFETCH(QString, tip);
        Rig rig;
        TarnDialogVirtual& dialog = rig.Open(Mode::Single);
        const QPoint at = KeyAt(dialog, code);
        QHelpEvent event(QEvent::ToolTip, at, dialog.mapToGlobal(at));
        QApplication::sendEvent(&dialog, &event);
        QCOMPARE(QToolTip::text(), tip);
        QToolTip::hideText();
    }

    void pickRunsThroughTheModalRunner_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Codes>("clicks");
        QTest::addColumn<bool>("pressOk");
        QTest::addColumn<int>("result");
        QTest::addColumn<Combo>("combo");
        QTest::addColumn<int>("single");
        QTest::newRow("combination, OK")
            << Mode::Combination << Codes{kCtrl, kAlt, kDelete} << true
            << TarnDialogVirtual::kResultOk << Combo{kCtrl, kAlt, kDelete, 0, 0, 0} << kY;
        QTest::newRow("single, OK")
            << Mode::Single << Codes{kB} << true << TarnDialogVirtual::kResultOk << Combo{} << kB;
        QTest::newRow("left open") << Mode::Single << Codes{kB} << false
                                   << TarnDialogVirtual::kResultCancel << Combo{} << kB;
    }
    // Pick builds and runs the dialog through the runner that ScriptedDialogs installs. The script
    // records the mode, clicks the keys and may press OK. A dialog left open is rejected, giving
    // kResultCancel, but the picks the clicks already wrote into the config stay.
    void pickRunsThroughTheModalRunner() {
        QFETCH(Mode, mode);
        QFETCH(Codes, clicks);
        QFETCH(bool, pressOk);
        QFETCH(int, result);
        QFETCH(Combo, combo);
        QFETCH(int, single);
        Rig rig;
        rig.config.pickedSingle = kY;
        test_support::ScriptedDialogs runner;
        std::optional<Mode> shownMode;
        runner.scripts.push_back([&](QDialog& shown) {
            auto& dialog = dynamic_cast<TarnDialogVirtual&>(shown);
            shownMode = dialog.PickMode();
            ClickKeys(dialog, clicks);
            if (pressOk) Play(&dialog, ClickAt(CentreOf(dialog, layout::virtual_keyboard::kOk)));
        });
        QCOMPARE(TarnDialogVirtual::Pick(rig.config, rig.resources, nullptr, mode), result);
        QCOMPARE(runner.opened, std::vector<QString>{QStringLiteral("jq5m::TarnDialogVirtual")});
        QCOMPARE(shownMode, std::optional<Mode>(mode));
        QCOMPARE(rig.config.pickedCombo, combo);
        QCOMPARE(rig.config.pickedSingle, single);
    }
};

// QTEST_MAIN creates the QApplication the widgets need. The moc include is required because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(VirtualKeyboardTest)
#include "VirtualKeyboardTest.moc"
