// The window grab of a recording: Qt key events turned into the capture layer's Linux keys,
// kept from the window while the capture runs and let through once it has ended.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "skin/GrabbedKeys.h"
#include "skin/WindowMessages.h"
#include "tarn/KeyboardHook.h"

using namespace jq5m;

namespace {

// X11 key codes of a few keys (Linux key + 8).
constexpr quint32 kX11A = 38;
// X11 code 104 is Linux key 96, keypad Enter in the rows below.
constexpr quint32 kX11KeypadEnter = 104;
// X11 code 62 is Linux key 54, right Shift in the rows below.
constexpr quint32 kX11RightShift = 62;

// Builds an event whose native scan code is the X11 code, with no modifiers and no text.
QKeyEvent NativeKey(QEvent::Type type, Qt::Key key, quint32 x11Code, bool autoRepeat = false) {
    return QKeyEvent(type, key, Qt::NoModifier, x11Code, 0, 0, QString(), autoRepeat);
}

// A window that notes the keys reaching it and the captured keys posted to it.
class KeyWindow : public QWidget {
  public:
    // Qt key of each press that reached keyPressEvent; releases are not recorded.
    std::vector<int> keys;
    // wParam and lParam of each captured-key message posted to the window, in arrival order.
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> captured;

  protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
    // A captured-key message arrives as an event of type tarn::kMsgCapturedKey; it is recorded and
    // consumed, and every other event goes to QWidget.
    bool event(QEvent* event) override {
        if (event->type() == static_cast<QEvent::Type>(tarn::kMsgCapturedKey)) {
            const auto* message = static_cast<WindowMessageEvent*>(event);
            captured.emplace_back(message->wParam, message->lParam);
            return true;
        }
        return QWidget::event(event);
    }
};

}  // namespace

class GrabbedKeysTest : public QObject {
    Q_OBJECT

    // Sends a key event to the window as the grab delivers it; true when it was swallowed.
    static bool Send(KeyWindow& window, QKeyEvent event) {
        // Counts as swallowed when keys did not grow. Only presses are recorded, so a release
        // always returns true here.
        const auto before = window.keys.size();
        QApplication::sendEvent(&window, &event);
        // Flushes posted events, so any captured-key message the grab posted reaches event()
        // before the result is read.
        QCoreApplication::sendPostedEvents();
        return window.keys.size() == before;
    }

    // Options choosing the window-grab backend; every other field keeps its default.
    static tarn::CaptureOptions WindowGrab() {
        tarn::CaptureOptions options;
        options.backend = tarn::CaptureBackend::WindowGrab;
        return options;
    }

  private slots:
    // Installed once for all slots, before any hook is installed.
    void initTestCase() { InstallWindowMessagePoster(); }
    // Run after every slot, so a hook left installed by one case cannot affect the next.
    void cleanup() { tarn::UninstallHook(); }

    void linuxKeysOfQtKeyEvents_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<quint32>("native");
        QTest::addColumn<bool>("autoRepeat");
        // -1 means GrabbedKeyOf returns nothing; otherwise the expected Linux key and value
        // follow.
        QTest::addColumn<int>("linuxKey");  // -1: none
        QTest::addColumn<int>("value");
        // Values: 1 for a press, 0 for a release and 2 for an auto-repeated press; 38 - 8 gives
        // Linux key 30.
        QTest::newRow("press") << int(QEvent::KeyPress) << kX11A << false << 30 << 1;
        QTest::newRow("release") << int(QEvent::KeyRelease) << kX11A << false << 30 << 0;
        QTest::newRow("repeated press") << int(QEvent::KeyPress) << kX11A << true << 30 << 2;
        // The release half of an auto-repeat pair yields no key.
        QTest::newRow("release half of a repeat")
            << int(QEvent::KeyRelease) << kX11A << true << -1 << 0;
        QTest::newRow("keypad Enter")
            << int(QEvent::KeyPress) << kX11KeypadEnter << false << 96 << 1;
        QTest::newRow("right Shift") << int(QEvent::KeyPress) << kX11RightShift << false << 54 << 1;
        // A native code of 0 yields no key.
        QTest::newRow("no native key code") << int(QEvent::KeyPress) << 0u << false << -1 << 0;
    }
    void linuxKeysOfQtKeyEvents() {
        QFETCH(int, type);
        QFETCH(quint32, native);
        QFETCH(bool, autoRepeat);
        QFETCH(int, linuxKey);
        QFETCH(int, value);
        const QKeyEvent event =
            NativeKey(static_cast<QEvent::Type>(type), Qt::Key_A, native, autoRepeat);
        const std::optional<GrabbedKey> key = GrabbedKeyOf(event);
        QCOMPARE(key.has_value(), linuxKey >= 0);
        if (!key) return;
        QCOMPARE(key->linuxKeyCode, linuxKey);
        QCOMPARE(key->value, value);
    }

    void grabbedKeysReachTheCaptureNotTheWindow() {
        KeyWindow window;
        WindowRegistration registration(&window);
        QVERIFY(tarn::InstallHook(registration.Handle(), WindowGrab()));
        KeyboardGrab grab(&window);

        // Ctrl+Q with X11 code 24, ignored first, as the shortcut map would leave it, so
        // isAccepted afterwards shows the grab claimed it.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier, 24, 0, 0);
        override.ignore();  // as Qt's shortcut map asks
        QApplication::sendEvent(&window, &override);
        QVERIFY(override.isAccepted());  // no shortcut fires for a captured key
        QVERIFY(Send(window, NativeKey(QEvent::KeyPress, Qt::Key_Enter, kX11KeypadEnter)));
        QVERIFY(Send(window, NativeKey(QEvent::KeyPress, Qt::Key_Enter, kX11KeypadEnter, true)));
        QVERIFY(Send(window, NativeKey(QEvent::KeyRelease, Qt::Key_Enter, kX11KeypadEnter, true)));
        QVERIFY(Send(window, NativeKey(QEvent::KeyRelease, Qt::Key_Enter, kX11KeypadEnter)));
        // Keypad Enter carries the extended flag in lParam.
        const std::intptr_t extended = tarn::kCapturedExtended;
        const std::vector<std::pair<std::uintptr_t, std::intptr_t>> expected = {
            {13, extended}, {13, extended}, {13 | tarn::kCapturedRelease, extended}};
        QCOMPARE(window.captured, expected);
        QVERIFY(grab.Holds());

        // Once the hook is removed the grab lets keys through: A reaches the window, the grab no
        // longer holds, and no new message arrives.
        tarn::UninstallHook();
        QVERIFY(!Send(window, NativeKey(QEvent::KeyPress, Qt::Key_A, kX11A)));
        QVERIFY(!grab.Holds());
        QCOMPARE(window.keys, std::vector<int>{Qt::Key_A});
        QCOMPARE(window.captured.size(), expected.size());
    }

    void closedTargetLetsKeysThrough() {
        KeyWindow window;
        auto registration = std::make_unique<WindowRegistration>(&window);
        QVERIFY(tarn::InstallHook(registration->Handle(), WindowGrab()));
        KeyboardGrab grab(&window);
        QVERIFY(Send(window, NativeKey(QEvent::KeyPress, Qt::Key_A, kX11A)));
        // Destroying the registration removes the capture target; the next key reaches the window,
        // the grab lets go and no backend stays active.
        registration.reset();
        QVERIFY(!Send(window, NativeKey(QEvent::KeyPress, Qt::Key_A, kX11A)));
        QVERIFY(!grab.Holds());
        QCOMPARE(tarn::ActiveCapture(), tarn::CaptureBackend::None);
    }
};

QTEST_MAIN(GrabbedKeysTest)
#include "GrabbedKeysTest.moc"
