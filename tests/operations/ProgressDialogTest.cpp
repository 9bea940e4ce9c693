/*
 * Drives the modal progress dialog CTarnDialogProgress against an emulated keyboard and checks
 * what each device operation leaves behind. init puts the emulator in place, opens a keyboard
 * configuration on it and gives the dialog one-colour pictures. Each test builds a dialog with
 * MakeDialog, runs it through RunModal, then inspects the result code, Succeeded and Outcome, a
 * rendered frame, the configuration, or the reports the emulator logged. Clicks are sent from
 * inside the modal loop through the whileOpen callback, and cleanup waits for device workers
 * before dropping the configuration a cancelled worker still runs on.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "config/KeyboardConfig.h"
#include "layout/ProgressLayout.h"
#include "operations/DeviceWorker.h"
#include "operations/ProgressDialog.h"
#include "skin/SharedResources.h"
#include "skin/WindowMessages.h"
#include "tarn/KeyboardEmulator.h"
#include "tarn/KeyboardLock.h"

using namespace jq5m;
using namespace std::chrono_literals;

namespace {

// Three pairwise different colours, so SameRgb on a rendered pixel tells which picture it came
// from: the background, the hover picture, or the pressed picture, which the bar checks below
// expect inside the track.
const QColor kBackground{50, 50, 50};
const QColor kHover{0, 200, 0};
const QColor kBar{0, 0, 200};

// Long enough for a click to land while the worker still runs, short enough to keep tests quick.
constexpr WorkerWaits kQuick{20ms, 20ms};
// Long worker waits keep the key write running well past the click that closeAndCancelStopWaiting
// sends from inside the modal loop.
constexpr WorkerWaits kSlow{1000ms, 1000ms};

// A result no path of the dialog produces: the dialog never closed by itself.
constexpr int kTimedOut = -100;

// One-colour RGB32 picture of the given size; SetPictures builds all three progress pictures this
// way, so any pixel of a frame has one of the three test colours.
QImage Solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Compares only the low 24 bits, red, green and blue, so the alpha byte of the frame pixel and of
// QColor::rgb() plays no part; for example a pixel 0xFF0000C8 matches kBar, whose low bits are
// 0x0000C8.
bool SameRgb(QRgb pixel, QColor colour) {
    return (pixel & 0xFFFFFFu) == (colour.rgb() & 0xFFFFFFu);
}

// Builds a device-type 1 configuration with its key name tables and defaults, at scale 1.0 in
// English, then calls hwi.__createDev; when that fails the result is nullptr, which every caller
// checks with QVERIFY before using it.
std::unique_ptr<CKeyboardConfig> OpenConfig() {
    auto config = std::make_unique<CKeyboardConfig>();
    config->deviceType = 1;
    config->BuildKeyNameTables();
    config->ResetToDefaults();
    config->scale = 1.0f;
    config->language = "en-US";
    if (!config->hwi.__createDev()) return nullptr;
    return config;
}

// Record list with the given SizeOfView and one Append per item, in order; Delay, Cycles and
// IsAutoInterval stay as a default CRecordList has them until the caller sets them.
CRecordList ListOf(std::initializer_list<const char16_t*> items, int sizeOfView) {
    CRecordList list;
    list.SizeOfView = sizeOfView;
    for (const char16_t* item : items) list.Append(item);
    return list;
}

// Writes mode, code and content into the single entry EntryOf(key, layer); content defaults to an
// empty list, so a plain single or mouse assignment also clears any list the entry held before.
void Assign(CKeyboardConfig& config, int key, int layer, KeyMode mode, int code,
            CRecordList content = {}) {
    const int e = EntryOf(key, layer);
    config.mode[e] = static_cast<int>(mode);
    config.code[e] = code;
    config.content[e] = std::move(content);
}

// A few assignments of every kind the keyboard stores differently.
void AssignAssorted(CKeyboardConfig& config) {
    // Every mode is cleared first, so afterwards only the six assignments below are set: one
    // single, one mouse, one combo, one emulation and two macros, spread over layers 0 to 2.
    config.mode.fill(0);
    Assign(config, 2, 0, KeyMode::Single, 4);
    Assign(config, 3, 0, KeyMode::Mouse, 199);
    Assign(config, 4, 1, KeyMode::Combo, 0, ListOf({u"LCTRL", u"A"}, 6));
    CRecordList emulation = ListOf({u"Q", u"W", u"E"}, 9);
    emulation.Delay = 12;
    Assign(config, 5, 2, KeyMode::Emulation, 0, emulation);
    CRecordList macro = ListOf({u"A", u"<30 ms>", u"S"}, 9);
    macro.Cycles = 3;
    macro.Delay = 0;  // a macro with its own delays sends no fixed interval
    Assign(config, 84, 2, KeyMode::Macro, 0, macro);
    // This macro times its steps with the automatic interval of 50 instead of delays in its
    // records, so both ways a macro can be timed are written and read back.
    CRecordList timed = ListOf({u"D", u"F", u"G"}, 9);
    timed.IsAutoInterval = true;
    timed.Delay = 50;
    Assign(config, 10, 1, KeyMode::Macro, 0, timed);
}

// sendEvent delivers both events synchronously, so the dialog has handled the whole click when
// Click returns; the release carries NoButton because no button is held after it.
void Click(QWidget* widget, QPoint local) {
    const QPoint global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Design coordinates to window coordinates, each truncated toward zero; for example (300, 210) at
// scale 1.5 gives (450, 315), and (343, 27) at 2.0 gives (686, 54).
QPoint Scaled(QPoint design, float scale) {
    return {static_cast<int>(static_cast<float>(design.x()) * scale),
            static_cast<int>(static_cast<float>(design.y()) * scale)};
}

// Runs the dialog modally as the program does; `whileOpen` runs once the modal loop is up.
int RunModal(CTarnDialogProgress& dialog, const std::function<void()>& whileOpen = {}) {
    // A zero timer can fire only once exec has started its event loop, so whileOpen always sees
    // the dialog shown and modal.
    if (whileOpen) QTimer::singleShot(0, &dialog, whileOpen);
    // A dialog that never hears from its worker would otherwise hang the test run.
    QTimer::singleShot(60000, &dialog, [&dialog] { dialog.done(kTimedOut); });
    // exec returns whatever value reaches done: the dialog's own result, or kTimedOut from the
    // guard timer above.
    return dialog.exec();
}

// The device commands an operation sends, by the command byte of its reports.
std::set<std::uint8_t> CommandsOf(int operation) {
    // Any other operation gives an empty set. A key read lists the light read's byte too, matching
    // operationsChangeTheModel, where a key read also brings the keyboard's lights into the model.
    switch (operation) {
        case kOperationWriteKeys:
            return {0xF1, 0xF0, 0xF6};
        case kOperationReadKeys:
            return {0xF2, 0xE2};
        case kOperationWriteLights:
            return {0xE1, 0xE0, 0xE6};
        case kOperationReadCounters:
            return {0xE3};
        case kOperationReadLights:
            return {0xE2};
        default:
            return {};
    }
}

}  // namespace

class ProgressDialogTest : public QObject {
    Q_OBJECT

    std::shared_ptr<tarn::emulator::KeyboardEmulator> keyboard;
    // Recreated for every test row in init; cleanup resets it only after WaitForDeviceWorkers,
    // since a cancelled worker may still be running on it.
    std::unique_ptr<CKeyboardConfig> config;
    std::unique_ptr<SharedResources> resources;

    // Installs background, hover and pressed pictures of the given width and the layout's height;
    // a width above kProgressWidth gives the pressed picture bar-coloured columns beyond the
    // track, which barAfterTheLastStep uses to see where the bar stops.
    void SetPictures(int width) {
        const QSize size(width, layout::kProgressHeight);
        const layout::PictureIds& pictures = layout::kProgressLayout.pictures;
        resources->SetPicture(pictures.background, Solid(size, kBackground));
        resources->SetPicture(pictures.hover, Solid(size, kHover));
        resources->SetPicture(pictures.pressed, Solid(size, kBar));
    }

    // Builds a dialog over this test's configuration and resources and sets the operation and
    // worker waits; nothing is sent to the keyboard until RunModal runs the dialog.
    std::unique_ptr<CTarnDialogProgress> MakeDialog(int operation, WorkerWaits waits) {
        auto dialog = std::make_unique<CTarnDialogProgress>(*config, *resources);
        dialog->operation = operation;
        dialog->workerWaits = waits;
        return dialog;
    }

  private slots:
    // Runs once before the first test, not once per row like init.
    void initTestCase() { InstallWindowMessagePoster(); }

    void init() {
        // The emulator is put in place before OpenConfig calls hwi.__createDev, and cleanup undoes
        // it with UseRealKeyboards only after the configuration is gone.
        keyboard = tarn::emulator::UseEmulatedKeyboard(1);
        config = OpenConfig();
        QVERIFY(config);
        resources = std::make_unique<SharedResources>();
        SetPictures(layout::kProgressWidth);
    }

    // Order matters here: workers finish, the events they posted are delivered while the objects
    // they target still exist, then the configuration and pictures go, and only then is the real
    // keyboard path restored and the emulator released.
    void cleanup() {
        // A cancelled worker still holds the configuration.
        WaitForDeviceWorkers();
        QCoreApplication::sendPostedEvents();
        config.reset();
        resources.reset();
        tarn::emulator::UseRealKeyboards();
        keyboard.reset();
    }

    // Runs the key write once over the model's defaults and once over AssignAssorted, so each kind
    // of stored assignment goes to the device and back.
    void writeKeysReachTheKeyboard_data() {
        QTest::addColumn<bool>("assorted");
        QTest::newRow("model defaults") << false;
        QTest::newRow("every kind of assignment") << true;
    }
    void writeKeysReachTheKeyboard() {
        QFETCH(bool, assorted);
        if (assorted) AssignAssorted(*config);

        // Exactly one completed key write on the emulator shows the dialog ran the operation once,
        // neither zero times nor twice.
        auto dialog = MakeDialog(kOperationWriteKeys, kQuick);
        QCOMPARE(RunModal(*dialog), kProgressFinished);
        QVERIFY(dialog->Succeeded());
        QCOMPARE(keyboard->CompletedKeyWrites(), 1);

        auto reader = OpenConfig();
        QVERIFY(reader);
        // Every mode starts at -1, which no read produces, so an entry the read fails to fill
        // shows up as a mismatch.
        reader->mode.fill(-1);
        QVERIFY(reader->ReadKeysFromDevice(nullptr));
        for (int layer = 0; layer < kLayerCount; ++layer) {
            for (int key = 1; key <= kKeyCount; ++key) {
                const int e = EntryOf(key, layer);
                const QString where = QStringLiteral("key %1 layer %2").arg(key).arg(layer);
                // The expected mode is the larger of the model's mode and 0: a mode of -1 in the
                // model expects 0 back, a mode of 3 expects 3.
                QVERIFY2(reader->mode[e] == std::max(config->mode[e], 0), qPrintable(where));
                const auto m = static_cast<KeyMode>(config->mode[e]);
                // List kinds are compared by their content, other set kinds by their code; an
                // unset entry has nothing beyond its mode to compare.
                if (m == KeyMode::Combo || m == KeyMode::Macro || m == KeyMode::Emulation)
                    QVERIFY2(reader->content[e].SameContent(config->content[e]), qPrintable(where));
                else if (config->mode[e] > 0)
                    QVERIFY2(reader->code[e] == config->code[e], qPrintable(where));
            }
        }
    }

    // Operations are given as plain numbers in these tables: 1 key write, 3 key read, 4 light
    // write, 5 counters, 6 light read, as the row names and CommandsOf show.
    void barAfterTheLastStep_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("pictureWidth");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("barEnd");  // first design column after the bar
        QTest::newRow("key write fills the track") << 1 << layout::kProgressWidth << 1.0f << 340;
        QTest::newRow("key write, scaled window") << 1 << layout::kProgressWidth << 2.0f << 340;
        QTest::newRow("key write, wide picture") << 1 << 420 << 1.0f << 340;
        // The single step of the other operations asks for 360 pixels; the bar stops with
        // its track, whatever the bar picture holds beyond it.
        QTest::newRow("counters fill the track and no more")
            << 5 << layout::kProgressWidth << 1.0f << 340;
        QTest::newRow("counters, wide picture") << 5 << 420 << 1.0f << 340;
        QTest::newRow("light write, wide picture") << 4 << 420 << 1.0f << 340;
        QTest::newRow("light read, wide picture") << 6 << 420 << 1.5f << 340;
    }
    // After a finished run the bar must cover its whole track and stop at its right edge. On the
    // track's first and last row each column from track.left to barEnd - 1 is bar colour, the
    // column before track.left and the column at barEnd are background, and the rows just above
    // and below the track are background. With a 420-wide picture column 340 must still be
    // background, although the pressed picture is bar colour there.
    void barAfterTheLastStep() {
        QFETCH(int, operation);
        QFETCH(int, pictureWidth);
        QFETCH(float, scale);
        QFETCH(int, barEnd);
        config->scale = scale;
        SetPictures(pictureWidth);

        auto dialog = MakeDialog(operation, kQuick);
        QCOMPARE(RunModal(*dialog), kProgressFinished);
        const QImage frame = dialog->RenderFrame();
        // The rendered frame keeps the picture's width at every scale, so design coordinates such
        // as the track rectangle index it directly, also in the rows at 2.0 and 1.5.
        QCOMPARE(frame.width(), pictureWidth);

        const auto& track = layout::kProgressBarRect;
        for (const int y : {track.top, track.bottom - 1}) {
            QVERIFY(SameRgb(frame.pixel(track.left - 1, y), kBackground));
            for (int x = track.left; x < barEnd; ++x)
                QVERIFY2(SameRgb(frame.pixel(x, y), kBar), qPrintable(QString::number(x)));
            // Checked only when the picture has a column at barEnd.
            if (barEnd < pictureWidth) QVERIFY(SameRgb(frame.pixel(barEnd, y), kBackground));
        }
        QVERIFY(SameRgb(frame.pixel(track.left, track.top - 1), kBackground));
        QVERIFY(SameRgb(frame.pixel(track.left, track.bottom), kBackground));
    }

    // The window lists of the desktop name the dialog as its picture does.
    void titleInTheLanguage_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("en-US") << QByteArray("en-US") << "Progress";
        QTest::newRow("zh-CN") << QByteArray("zh-CN") << "读写进度";
    }
    void titleInTheLanguage() {
        QFETCH(QByteArray, language);
        QFETCH(QString, title);
        config->language = language.toStdString();
        // The language is set before the dialog is built and the dialog is never run, so the title
        // comes from construction alone.
        QCOMPARE(MakeDialog(kOperationReadCounters, kQuick)->windowTitle(), title);
    }

    // The -1 in both directions of the succeeding rows leaves the emulator answering; the other
    // values make it fail after that many writes or reads, so some rows break partway through
    // their records and a 0 for reads leaves the operation unanswered. The outcome column holds a
    // tarn::DeviceStatus as int, and every failing row expects IoError.
    void deviceFailureIsReported_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("failWritesAfter");
        QTest::addColumn<int>("failReadsAfter");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<int>("outcome");  // a tarn::DeviceStatus
        const int ok = static_cast<int>(tarn::DeviceStatus::Ok);
        const int refused = static_cast<int>(tarn::DeviceStatus::IoError);
        QTest::newRow("key write, all well") << 1 << -1 << -1 << true << ok;
        QTest::newRow("key write breaks midway") << 1 << 120 << -1 << false << refused;
        QTest::newRow("key read breaks midway") << 3 << -1 << 100 << false << refused;
        QTest::newRow("key read, light read refused") << 3 << 1 << -1 << false << refused;
        QTest::newRow("light write refused") << 4 << 2 << -1 << false << refused;
        QTest::newRow("counters unanswered") << 5 << -1 << 0 << false << refused;
        QTest::newRow("light read, all well") << 6 << -1 << -1 << true << ok;
        QTest::newRow("light read unanswered") << 6 << -1 << 0 << false << refused;
    }
    void deviceFailureIsReported() {
        QFETCH(int, operation);
        QFETCH(int, failWritesAfter);
        QFETCH(int, failReadsAfter);
        QFETCH(bool, succeeded);
        QFETCH(int, outcome);
        // Something to read back, so a key read has records to break off in.
        QVERIFY(config->WriteKeysToDevice(nullptr));
        // Failures are armed only after the preparatory write above, so that write itself always
        // goes through.
        keyboard->FailWritesAfter(failWritesAfter);
        keyboard->FailReadsAfter(failReadsAfter);

        auto dialog = MakeDialog(operation, kQuick);
        // The operation still runs to its end; only the outcome differs.
        QCOMPARE(RunModal(*dialog), kProgressFinished);
        QCOMPARE(dialog->Succeeded(), succeeded);
        // Outcome gives the device status of the run, so a dialog that finished normally can still
        // report a failed transfer.
        QCOMPARE(static_cast<int>(dialog->Outcome()), outcome);
    }

    // Points are in design coordinates and go through Scaled before the click; the cancel rows hit
    // the button at its middle, its top-left corner and over its caption. For the scaled cancel
    // row, (300, 210) at 1.5 lands at (450, 315) in the window.
    void closeAndCancelStopWaiting_data() {
        QTest::addColumn<QPoint>("point");  // design coordinates
        QTest::addColumn<float>("scale");
        QTest::newRow("cancel") << QPoint(282, 218) << 1.0f;
        QTest::newRow("cancel, top-left corner") << QPoint(237, 201) << 1.0f;
        QTest::newRow("cancel, over its caption") << QPoint(250, 230) << 1.0f;
        QTest::newRow("close") << QPoint(343, 27) << 1.0f;
        QTest::newRow("close, scaled window") << QPoint(343, 27) << 2.0f;
        QTest::newRow("cancel, scaled window") << QPoint(300, 210) << 1.5f;
    }
    // The slow waits keep the key write running while the click arrives; the operation's window
    // handle is captured while the dialog is open, so it can be tried again after the dialog has
    // gone.
    void closeAndCancelStopWaiting() {
        QFETCH(QPoint, point);
        QFETCH(float, scale);
        config->scale = scale;

        auto dialog = MakeDialog(kOperationWriteKeys, kSlow);
        tarn::WindowHandle handle = nullptr;
        const int result = RunModal(*dialog, [&] {
            handle = config->operationWindow;
            Click(dialog.get(), Scaled(point, scale));
        });
        QCOMPARE(result, kProgressCancelled);
        // A cancelled dialog shows no progress at all.
        QCOMPARE(dialog->progress, 0);
        QVERIFY(handle != nullptr);
        // Posting the operation's done message to the captured handle fails once the dialog has
        // been cancelled, so a late worker message has nowhere to land.
        QVERIFY(!tarn::PostWindowMessage(handle, tarn::kMsgOperationDone, 0, 0));

        // The worker runs on to its end; nothing it posts afterwards reaches the dialog.
        WaitForDeviceWorkers();
        QCoreApplication::sendPostedEvents();
        // The cancelled write still completes on the keyboard exactly once; the checks after it
        // show that the dialog's result, progress and hidden state stay as the cancel left them.
        QCOMPARE(keyboard->CompletedKeyWrites(), 1);
        QCOMPARE(dialog->result(), kProgressCancelled);
        QCOMPARE(dialog->progress, 0);
        QVERIFY(!dialog->Succeeded());
        QVERIFY(dialog->isHidden());
    }

    // Points in design coordinates, clicked unscaled since the scale stays 1.0: captions, the bar,
    // and spots just outside the cancel and close buttons, each of which must leave the operation
    // running.
    void clicksBesideTheButtonsDoNothing_data() {
        QTest::addColumn<QPoint>("point");  // design coordinates
        QTest::newRow("warning caption") << QPoint(180, 125);
        QTest::newRow("title caption") << QPoint(183, 30);
        QTest::newRow("right of the cancel button") << QPoint(327, 220);
        QTest::newRow("below the cancel button") << QPoint(282, 235);
        QTest::newRow("left of the cancel button") << QPoint(236, 230);
        QTest::newRow("below the close button") << QPoint(340, 45);
        QTest::newRow("on the bar") << QPoint(100, 160);
    }
    void clicksBesideTheButtonsDoNothing() {
        QFETCH(QPoint, point);
        // 300 ms waits keep the counter read running while the click is handled.
        auto dialog = MakeDialog(kOperationReadCounters, WorkerWaits{300ms, 300ms});
        int progressAfterClick = -1;
        const int result = RunModal(*dialog, [&] {
            Click(dialog.get(), point);
            progressAfterClick = dialog->progress;
        });
        QCOMPARE(result, kProgressFinished);
        QVERIFY(dialog->Succeeded());
        // A cancel sets progress to 0, as closeAndCancelStopWaiting checks, so a nonzero value
        // right after the click shows the click did not cancel.
        QVERIFY(progressAfterClick != 0);
    }

    // The command-line program holds the keyboard's lock while it writes; the worker sends
    // nothing until it lets go, and gives up as Busy when that takes longer than its patience.
    void anotherProgramHoldingTheKeyboardMakesTheWorkerWait_data() {
        QTest::addColumn<int>("patienceMs");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("let go in time") << 5000 << true;
        QTest::newRow("held too long") << 150 << false;
    }
    // The lock is taken on the same device node the configuration opened, waiting 0 ms, and the
    // log is cleared so HostReports holds only what this dialog's worker sends. The third
    // WorkerWaits value is the worker's patience. letGo notes whether any report went out while
    // the lock was held and then releases it; it fires 400 ms into the modal loop, after a 150 ms
    // patience has run out but well within 5000 ms.
    void anotherProgramHoldingTheKeyboardMakesTheWorkerWait() {
        QFETCH(int, patienceMs);
        QFETCH(bool, succeeds);
        tarn::KeyboardLock otherProgram;
        QVERIFY(otherProgram.Acquire(config->hwi.DeviceNode(), 0ms));
        keyboard->ClearLog();

        auto dialog = MakeDialog(kOperationReadCounters,
                                 WorkerWaits{20ms, 20ms, std::chrono::milliseconds(patienceMs)});
        bool sentWhileHeld = false;
        const auto letGo = [&] {
            sentWhileHeld = !keyboard->HostReports().empty();
            otherProgram.Release();
        };
        const int result = RunModal(*dialog, [&] { QTimer::singleShot(400, dialog.get(), letGo); });
        if (otherProgram.Held()) letGo();  // the worker gave up first
        QCOMPARE(result, kProgressFinished);
        QVERIFY(!sentWhileHeld);
        QCOMPARE(dialog->Succeeded(), succeeds);
        QCOMPARE(dialog->Outcome(), succeeds ? tarn::DeviceStatus::Ok : tarn::DeviceStatus::Busy);
        // On success the counters were read after the release; on Busy nothing was ever sent.
        QCOMPARE(keyboard->HostReports().empty(), !succeeds);
    }

    // 2 lies between known operation numbers and is rejected all the same, like 7, 0 and -1.
    void unknownOperationClosesAtOnce_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("7") << 7;
        QTest::newRow("2") << 2;
        QTest::newRow("0") << 0;
        QTest::newRow("negative") << -1;
    }
    // StartDeviceOperation refuses the number directly, and a dialog given the same number closes
    // as cancelled without sending anything, which the empty report log confirms once all workers
    // have ended.
    void unknownOperationClosesAtOnce() {
        QFETCH(int, operation);
        QVERIFY(!StartDeviceOperation(operation, *config));
        auto dialog = MakeDialog(operation, kQuick);
        QCOMPARE(RunModal(*dialog), kProgressCancelled);
        QVERIFY(!dialog->Succeeded());
        WaitForDeviceWorkers();
        QVERIFY(keyboard->HostReports().empty());
    }

    // Pairs mix reads and writes of keys, lights and counters, with the key write both before and
    // after the key read.
    void nextOperationWaitsForACancelledOne_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("key write, then light write") << 1 << 4;
        QTest::newRow("key write, then counters") << 1 << 5;
        QTest::newRow("key read, then key write") << 3 << 1;
        QTest::newRow("key write, then key read") << 1 << 3;
    }
    // The emulator answers with a 1 ms latency and the first dialog has 200 ms waits, so its
    // worker is still busy when the cancel click at design point (282, 218) closes it; the second
    // dialog starts right after.
    void nextOperationWaitsForACancelledOne() {
        QFETCH(int, first);
        QFETCH(int, second);
        keyboard->SetLatency(1ms);
        keyboard->ClearLog();

        auto cancelled = MakeDialog(first, WorkerWaits{200ms, 200ms});
        QCOMPARE(RunModal(*cancelled, [&] { Click(cancelled.get(), QPoint(282, 218)); }),
                 kProgressCancelled);
        auto next = MakeDialog(second, kQuick);
        QCOMPARE(RunModal(*next), kProgressFinished);
        QVERIFY(next->Succeeded());
        WaitForDeviceWorkers();

        // Every report of the first operation goes out before any of the second.
        const std::set<std::uint8_t> firstCommands = CommandsOf(first);
        const std::set<std::uint8_t> secondCommands = CommandsOf(second);
        bool secondStarted = false;
        int firstCount = 0;
        int secondCount = 0;
        for (const auto& report : keyboard->HostReports()) {
            // Byte 2 of each report is the command byte CommandsOf lists. A byte in the first set
            // counts for the first operation; the two sets in each row share no byte, so no report
            // can count for both.
            const std::uint8_t command = report[2];
            if (firstCommands.count(command) != 0) {
                // A first-operation report after any second-operation report fails, with the
                // command in hexadecimal as the message.
                QVERIFY2(!secondStarted, qPrintable(QString::number(command, 16)));
                ++firstCount;
            } else {
                QVERIFY2(secondCommands.count(command) != 0,
                         qPrintable(QString::number(command, 16)));
                secondStarted = true;
                ++secondCount;
            }
        }
        // Both counts above zero show that each operation really sent reports, so the ordering
        // check above was not vacuous.
        QVERIFY(firstCount > 0);
        QVERIFY(secondCount > 0);
    }

    void operationsChangeTheModel_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("readsKeys");
        QTest::addColumn<bool>("readsLights");
        QTest::addColumn<bool>("writesLights");
        QTest::addColumn<bool>("readsCounters");
        QTest::newRow("read keys and lights") << 3 << true << true << false << false;
        QTest::newRow("write lights") << 4 << false << false << true << false;
        QTest::newRow("read counters") << 5 << false << false << false << true;
        QTest::newRow("read lights") << 6 << false << true << false << false;
    }
    void operationsChangeTheModel() {
        QFETCH(int, operation);
        QFETCH(bool, readsKeys);
        QFETCH(bool, readsLights);
        QFETCH(bool, writesLights);
        QFETCH(bool, readsCounters);

        // The keyboard holds other keys, colours and counters than the model.
        auto writer = OpenConfig();
        QVERIFY(writer);
        AssignAssorted(*writer);
        QVERIFY(writer->WriteKeysToDevice(nullptr));
        // The light bytes are i * 7 + 3, wrapped to uint8: i = 40 gives 283, stored as 27.
        std::array<std::uint8_t, 252> keyboardLight{};
        for (int i = 0; i < 252; ++i) keyboardLight[i] = static_cast<std::uint8_t>(i * 7 + 3);
        keyboard->SetLightArea(keyboardLight);
        // Counters 5, 9, 9, 2 for the first four places and 0 for the rest; the expectations below
        // are most pressed key 2 and least pressed key 4, so the tie at 9 goes to the earlier key
        // and the zero counts are not taken as least pressed.
        std::array<std::uint32_t, 84> counters{};
        counters[0] = 5;
        counters[1] = 9;
        counters[2] = 9;
        counters[3] = 2;
        keyboard->SetPressCounters(counters);

        // Model modes are cleared so any nonzero mode after the run can only come from reading
        // keys.
        config->mode.fill(0);
        // The model's value (i * 3 + 1) % 256 never equals the keyboard's (i * 7 + 3) % 256, since
        // that would need 4i + 2 to be a multiple of 256 and 4i + 2 is never a multiple of 4; so
        // each light shows which side it came from.
        for (int i = 0; i < 252; ++i) config->light[3 + i] = (i * 3 + 1) % 256;
        // Copies taken before the run, so the checks can tell what an operation left untouched.
        const auto modelLight = config->light;
        const auto modelCounters = config->pressCount;

        auto dialog = MakeDialog(operation, kQuick);
        QCOMPARE(RunModal(*dialog), kProgressFinished);
        QVERIFY(dialog->Succeeded());

        for (int e = 3; e < kEntryCount; ++e) {
            QCOMPARE(config->mode[e], readsKeys ? std::max(writer->mode[e], 0) : 0);
            if (readsKeys && writer->mode[e] == static_cast<int>(KeyMode::Combo))
                QVERIFY(config->content[e].SameContent(writer->content[e]));
        }
        for (int i = 0; i < 252; ++i) {
            // Model light index 3 + i is the same light as byte i of the keyboard's light area;
            // each side may change only when its flag says the operation writes into it.
            QCOMPARE(config->light[3 + i], readsLights ? int(keyboardLight[i]) : modelLight[3 + i]);
            QCOMPARE(int(keyboard->LightArea()[i]),
                     writesLights ? modelLight[3 + i] : int(keyboardLight[i]));
        }
        QCOMPARE(config->pressCount[2], readsCounters ? 9 : modelCounters[2]);
        // Without a counter read both keys are expected to stay -1.
        QCOMPARE(config->mostPressedKey, readsCounters ? 2 : -1);
        QCOMPARE(config->leastPressedKey, readsCounters ? 4 : -1);
    }
};

// QTEST_MAIN creates the application whose event loop exec, the timers and the posted worker
// events need.
QTEST_MAIN(ProgressDialogTest)
#include "ProgressDialogTest.moc"
