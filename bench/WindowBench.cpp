// How the windows keep up with the user: the main window's event loop after a device operation
// is cancelled, and what the repaint of one hovered key costs next to the one stretched
// drawImage of its rectangle that any repaint of it needs. Real pictures, offscreen platform, a
// 2560 x 1440 screen so the windows are stretched as on many desks.
#include <pthread.h>
#include <sched.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "config/KeyboardConfig.h"
#include "layout/MainWindowLayout.h"
#include "operations/DeviceWorker.h"
#include "shell/TarnApp.h"
#include "shell/TarnDlg.h"
#include "skin/Prompts.h"
#include "skin/SkinLayout.h"
#include "skin/WindowMessages.h"
#include "tarn/KeyboardEmulator.h"
#include "virtualkeyboard/TarnDialogVirtual.h"

namespace {

using namespace jq5m;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Answers every question with its first button; the figures are only good when none is asked.
class SilentPrompts : public Prompts {
  public:
    SilentPrompts() { SetPrompts(this); }
    ~SilentPrompts() override { SetPrompts(nullptr); }
    PromptAnswer Message(QWidget*, const QString&, const QString& text, PromptIcon,
                         PromptButtons buttons) override {
        std::fprintf(stderr, "bench: unexpected message: %s\n", qUtf8Printable(text));
        ++messages;
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::No;
    }
    QString ChooseFile(QWidget*, const FileRequest&) override { return {}; }
    std::optional<QColor> ChooseColour(QWidget*, QColor) override { return std::nullopt; }
    int ChooseMenuCommand(QWidget*, QPoint, const std::vector<MenuEntry>&) override { return 0; }
    int messages = 0;
};

struct Interval {
    Clock::time_point from;
    Clock::time_point to;
};

// Threads that only sleep a millisecond at a time and note every wait of theirs that took far
// longer: the times a processor ran no thread of ours at all (a virtual machine's host pausing
// it, say). One kept on each processor, so a pause of the window's processor is seen too.
class PauseWatch {
  public:
    PauseWatch() {
        const unsigned processors = std::max(std::thread::hardware_concurrency(), 1u);
        for (unsigned i = 0; i < processors; ++i) {
            watchers.emplace_back([this, i] {
                cpu_set_t only;
                CPU_ZERO(&only);
                CPU_SET(i, &only);
                pthread_setaffinity_np(pthread_self(), sizeof(only), &only);
                Clock::time_point last = Clock::now();
                while (!stop.load()) {
                    std::this_thread::sleep_for(1ms);
                    const Clock::time_point now = Clock::now();
                    if (now - last > 20ms) {
                        const std::lock_guard lock(mutex);
                        pauses.push_back({last, now});
                    }
                    last = now;
                }
            });
        }
    }
    ~PauseWatch() {
        stop.store(true);
        for (std::thread& watcher : watchers) watcher.join();
    }

    // How much of `gap` one of the processors spent paused.
    Clock::duration PausedIn(const Interval& gap) const {
        const std::lock_guard lock(mutex);
        Clock::duration paused{};
        for (const Interval& pause : pauses) {
            const Clock::time_point from = std::max(pause.from, gap.from);
            const Clock::time_point to = std::min(pause.to, gap.to);
            if (to > from) paused = std::max(paused, to - from);
        }
        return paused;
    }
    double LongestPause() const {
        const std::lock_guard lock(mutex);
        double longest = 0.0;
        for (const Interval& pause : pauses)
            longest = std::max(longest, Milliseconds(pause.to - pause.from));
        return longest;
    }

  private:
    mutable std::mutex mutex;
    std::vector<Interval> pauses;
    std::atomic<bool> stop{false};
    std::vector<std::thread> watchers;
};

struct Gaps {
    double longest = 0.0;
    double longestOwn = 0.0;  // the longest with the processor's pauses in it taken out
};

// Runs one key operation from the main window, presses Cancel in its progress window after
// `cancelAfter`, and measures the times the window's event loop went without a turn from then
// until the window's command returned (the worker and its pause having ended). A timer marks
// every turn; every 16 ms the whole window is repainted, as when a desktop uncovers it.
std::optional<Gaps> GapsAfterCancel(CTarnDlg& window, int command,
                                    std::chrono::milliseconds cancelAfter,
                                    const PauseWatch& machine) {
    std::vector<Clock::time_point> turns;
    turns.reserve(1 << 16);
    const auto mark = [&] { turns.push_back(Clock::now()); };
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &window, mark);
    QTimer uncover;
    uncover.setTimerType(Qt::PreciseTimer);
    uncover.setInterval(16);
    QObject::connect(&uncover, &QTimer::timeout, &window, [&] { window.update(); });

    std::optional<std::size_t> cancelled;
    QTimer::singleShot(cancelAfter, &window, [&] {
        if (auto* progress = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            mark();
            cancelled = turns.size() - 1;
            progress->reject();
        }
    });
    tick.start();
    uncover.start();
    window.Command(command);
    mark();
    if (!cancelled) return std::nullopt;

    Gaps gaps;
    for (std::size_t i = *cancelled + 1; i < turns.size(); ++i) {
        const Clock::duration gap = turns[i] - turns[i - 1];
        gaps.longest = std::max(gaps.longest, Milliseconds(gap));
        gaps.longestOwn = std::max(gaps.longestOwn,
                                   Milliseconds(gap - machine.PausedIn({turns[i - 1], turns[i]})));
    }
    return gaps;
}

void SendMove(QWidget& widget, QPoint local) {
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(widget.mapToGlobal(local)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// A point of the window over no item and away from the information box.
std::optional<QPoint> BackgroundPoint(const SkinnedDialog& dialog, QRect near) {
    for (int dy = 0; dy < 200; ++dy) {
        for (const int sign : {-1, 1}) {
            const QPoint p(near.center().x(), near.top() + sign * dy);
            if (!dialog.rect().contains(p) || dialog.ItemAt(p) >= 0) continue;
            if (QWidget* child = dialog.childAt(p); child != nullptr) continue;
            return p;
        }
    }
    return std::nullopt;
}

struct RepaintFigures {
    double repaintUs;
    double referenceUs;
};

// Moves the pointer onto an item and off it again, each time timing the move and the repaint
// it causes, interleaved with the reference: the drawImage that stretches the item's rectangle
// of the frame onto a window-sized image, as the last step of every repaint does.
std::optional<RepaintFigures> HoverRepaint(SkinnedDialog& dialog, const SkinItem& item,
                                           int rounds) {
    const QRect rect = ToQRect(item.rect);
    const std::optional<QPoint> off = BackgroundPoint(dialog, rect);
    if (!off) return std::nullopt;

    const QImage frame = dialog.RenderFrame();
    const QRect source = ToPicture(item.rect, dialog.UiScale());
    QImage target(dialog.size(), QImage::Format_RGB32);
    target.fill(Qt::black);

    const auto repaintAfterMove = [&](QPoint to) {
        const Clock::time_point start = Clock::now();
        SendMove(dialog, to);
        QCoreApplication::sendPostedEvents();
        return Clock::now() - start;
    };
    const auto reference = [&] {
        const Clock::time_point start = Clock::now();
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, frame, source);
        painter.end();
        return Clock::now() - start;
    };

    // Settle: the first paints fill caches.
    for (int i = 0; i < 5; ++i) {
        repaintAfterMove(rect.center());
        repaintAfterMove(*off);
        reference();
    }
    std::vector<double> repaints;
    std::vector<double> references;
    for (int i = 0; i < rounds; ++i) {
        repaints.push_back(Milliseconds(repaintAfterMove(i % 2 == 0 ? rect.center() : *off)) * 1e3);
        references.push_back(Milliseconds(reference()) * 1e3);
    }
    return RepaintFigures{Median(repaints), Median(references)};
}

const SkinItem* ItemWithLabel(const SkinnedDialog& dialog, const QString& label) {
    for (const SkinItem& item : dialog.Items())
        if (item.id > 0 && !item.isText && item.Label("en-US") == label) return &item;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    for (int i = 1; i < argc; ++i) quick = quick || std::strcmp(argv[i], "--quick") == 0;

    QTemporaryDir folder;
    const QString screen = folder.filePath(QStringLiteral("screen.json"));
    {
        QFile file(screen);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 2560, "height": 1440,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).toLocal8Bit());
    QApplication app(argc, argv);

    const auto keyboard = tarn::emulator::UseEmulatedKeyboard(1);
    keyboard->SetLogging(false);
    CTarnApp application;
    QString problem;
    if (!application.LoadPictures(1, problem)) {
        std::fprintf(stderr, "bench: no pictures: %s\n", qUtf8Printable(problem));
        return 1;
    }
    CKeyboardConfig config;
    config.deviceType = 1;
    config.BuildKeyNameTables();
    InstallWindowMessagePoster();
    SilentPrompts prompts;
    int status = 0;
    {
        CTarnDlg window(config, application.Resources());
        if (!window.Initialise()) return 1;
        window.show();
        QCoreApplication::processEvents();

        // A key write and a key read, each cancelled a moment after it starts; the worker then
        // runs to its end and pauses as it always does.
        keyboard->SetLatency(quick ? 200us : 1ms);
        if (quick) SetStandardWorkerWaits({50ms, 50ms});
        Gaps worst;
        double machinePause = 0.0;
        {
            const PauseWatch machine;
            for (const int command :
                 {layout::main_window::kWriteKeys, layout::main_window::kReadAll}) {
                for (int round = 0; round < (getenv("HOVERONLY") ? 0 : quick ? 1 : 3); ++round) {
                    const std::optional<Gaps> gaps =
                        GapsAfterCancel(window, command, quick ? 20ms : 100ms, machine);
                    if (!gaps) {
                        std::fprintf(stderr, "bench: the operation ended before Cancel\n");
                        status = 1;
                        continue;
                    }
                    worst.longest = std::max(worst.longest, gaps->longest);
                    worst.longestOwn = std::max(worst.longestOwn, gaps->longestOwn);
                }
            }
            machinePause = machine.LongestPause();
        }
        // A busy machine (a virtual one's host, say) pauses a processor now and then; what it
        // takes from the window is not the window's doing, so it is shown apart.
        std::printf(
            "main window frozen after Cancel: longest gap %.0f ms (%.0f ms with the pauses of "
            "the machine, which held an idle thread up to %.0f ms; goal ≤ 100 ms)\n",
            worst.longestOwn, worst.longest, machinePause);
        keyboard->SetLatency(0us);

        // A key of the virtual keyboard: its hover changes nothing else in the window. Then a
        // key of the main window, whose key details follow the pointer into the text box.
        const int rounds = getenv("HOVERONLY") ? 400000 : quick ? 20 : 2000;
        std::optional<RepaintFigures> key;
        {
            TarnDialogVirtual keyboardWindow(config, application.Resources(),
                                             TarnDialogVirtual::Mode::Single, &window);
            keyboardWindow.show();
            QCoreApplication::processEvents();
            if (const SkinItem* g = ItemWithLabel(keyboardWindow, QStringLiteral("G")))
                key = HoverRepaint(keyboardWindow, *g, rounds);
        }
        const SkinItem* mainKey = ItemWithLabel(window, QStringLiteral("G"));
        const std::optional<RepaintFigures> withDetails =
            mainKey != nullptr && !getenv("HOVERONLY") ? HoverRepaint(window, *mainKey, rounds)
                                                       : std::nullopt;
        if (!key || !withDetails) {
            std::fprintf(stderr, "bench: no key to hover\n");
            status = 1;
        } else {
            std::printf(
                "repaint of one hovered key: %.1f × drawImage of its rectangle (%.1f µs against "
                "%.1f µs; goal ≤ 2 ×)\n",
                key->repaintUs / key->referenceUs, key->repaintUs, key->referenceUs);
            std::printf(
                "hovered key of the main window, its details shown: %.1f × drawImage of its "
                "rectangle (%.1f µs against %.1f µs)\n",
                withDetails->repaintUs / withDetails->referenceUs, withDetails->repaintUs,
                withDetails->referenceUs);
        }
    }
    WaitForDeviceWorkers();
    tarn::SetMessagePoster(nullptr);
    tarn::emulator::UseRealKeyboards();
    if (prompts.messages != 0) status = 1;
    return status;
}
