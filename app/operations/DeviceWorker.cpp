#include "operations/DeviceWorker.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "config/KeyboardConfig.h"
#include "operations/HeldInput.h"
#include "tarn/KeyboardLock.h"
#include "tarn/MessagePost.h"

namespace jq5m {

namespace {

using DeviceStep = tarn::DeviceResult (*)(CKeyboardConfig&, tarn::WindowHandle);

// What one operation's worker does: a device step, optionally the single progress step, a
// pause, optionally a second device step, then the end message.
struct WorkerPlan {
    int operation;
    DeviceStep first;
    bool postsSingleStep;
    bool waitsAfterKeyRead;
    DeviceStep then;
};

constexpr WorkerPlan kPlans[] = {
    {kOperationWriteKeys,
     [](CKeyboardConfig& c, tarn::WindowHandle w) { return c.WriteKeysToDevice(w); }, false, false,
     nullptr},
    {kOperationReadKeys,
     [](CKeyboardConfig& c, tarn::WindowHandle w) { return c.ReadKeysFromDevice(w); }, false, true,
     [](CKeyboardConfig& c, tarn::WindowHandle) { return c.ReadLightsFromDevice(); }},
    {kOperationWriteLights,
     [](CKeyboardConfig& c, tarn::WindowHandle) { return c.WriteLightsToDevice(); }, true, false,
     nullptr},
    {kOperationReadCounters,
     [](CKeyboardConfig& c, tarn::WindowHandle) { return c.ReadCountersFromDevice(); }, true, false,
     nullptr},
    {kOperationReadLights,
     [](CKeyboardConfig& c, tarn::WindowHandle) { return c.ReadLightsFromDevice(); }, true, false,
     nullptr},
};

const WorkerPlan* PlanOf(int operation) {
    const auto* it = std::find_if(std::begin(kPlans), std::end(kPlans),
                                  [&](const WorkerPlan& p) { return p.operation == operation; });
    return it == std::end(kPlans) ? nullptr : it;
}

// Workers take a ticket when started and run their device work strictly in ticket order, so a
// worker left behind by a closed dialog never shares the keyboard with the next operation.
struct Workers {
    struct Worker {
        std::uint64_t ticket;
        std::thread thread;
    };

    std::mutex mutex;
    std::condition_variable turnChanged;
    std::uint64_t nextTicket = 0;
    std::uint64_t serving = 0;
    // Started workers, queued or running, whose work reads or writes the model.
    int touchingModel = 0;
    std::vector<Worker> running;

    // Constructed on first use, after the program's configuration, so it goes first at exit
    // and a worker still running then finishes with its configuration intact.
    ~Workers() { JoinAll(); }

    // Takes the threads chosen by `done` out of the list and joins them without the lock held,
    // since a worker takes the lock to hand its turn on.
    template <typename Done>
    void Join(Done done) {
        std::vector<Worker> finished;
        {
            std::lock_guard lock(mutex);
            const auto split = std::stable_partition(running.begin(), running.end(),
                                                     [&](const Worker& w) { return !done(w); });
            std::move(split, running.end(), std::back_inserter(finished));
            running.erase(split, running.end());
        }
        for (Worker& w : finished) w.thread.join();
    }

    void JoinAll() {
        Join([](const Worker&) { return true; });
    }
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

void RunWorker(tarn::WindowHandle window, ModelUse use, const std::function<EndMessage()>& work,
               std::uint64_t ticket) {
    Workers& workers = TheWorkers();
    {
        std::unique_lock lock(workers.mutex);
        workers.turnChanged.wait(lock, [&] { return workers.serving == ticket; });
    }

    const EndMessage end = work();

    // The turn passes on before the end message goes out: once a window hears the work ended,
    // no worker touches the model any more.
    {
        std::lock_guard lock(workers.mutex);
        ++workers.serving;
        if (use == ModelUse::TouchesModel) --workers.touchingModel;
    }
    workers.turnChanged.notify_all();
    if (window != nullptr)
        tarn::PostWindowMessage(window, tarn::kMsgOperationDone, end.wParam, end.lParam);
}

EndMessage RunPlan(const WorkerPlan& plan, CKeyboardConfig& config, tarn::WindowHandle window,
                   WorkerWaits waits) {
    // Another program may be using the keyboard; nothing is sent until it has finished.
    tarn::KeyboardLock keyboardLock;
    tarn::DeviceResult result = config.LockKeyboard(keyboardLock, waits.lockPatience);
    if (result) {
        result = plan.first(config, window);
        if (plan.postsSingleStep)
            tarn::PostWindowMessage(window, tarn::kMsgProgressStep, kSingleStepProgress, 0);
        // The pause before a second step lets the keyboard settle, so the lock stays held;
        // the last pause is only for the user to see the full bar.
        if (plan.then == nullptr) keyboardLock.Release();
        std::this_thread::sleep_for(plan.waitsAfterKeyRead ? waits.afterKeyRead
                                                           : waits.afterOperation);
        if (plan.then != nullptr) {
            tarn::DeviceResult then = plan.then(config, window);
            if (result) result = std::move(then);
        }
        keyboardLock.Release();
    }
    return {result ? kOperationSucceeded : kOperationFailed,
            static_cast<std::intptr_t>(result.status)};
}

// Runs the event loop until `done` says so, the windows' commands held until then.
void KeepPaintingUntil(const std::function<bool()>& done) {
    if (done()) return;
    if (QCoreApplication::instance() == nullptr) {
        while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return;
    }
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    {
        const HeldInput commandsWait;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done()) loop.quit();
        });
        poll.start(5);
        loop.exec();
    }
    if (gui) QGuiApplication::restoreOverrideCursor();
}

}  // namespace

bool IsDeviceOperation(int operation) { return PlanOf(operation) != nullptr; }

bool DeviceWorkersRunning() {
    Workers& workers = TheWorkers();
    std::lock_guard lock(workers.mutex);
    return workers.touchingModel > 0;
}

namespace {
std::mutex standardWaitsMutex;
WorkerWaits standardWaits;
}  // namespace

WorkerWaits StandardWorkerWaits() {
    std::lock_guard lock(standardWaitsMutex);
    return standardWaits;
}

void SetStandardWorkerWaits(WorkerWaits waits) {
    std::lock_guard lock(standardWaitsMutex);
    standardWaits = waits;
}

bool StartDeviceOperation(int operation, CKeyboardConfig& config, WorkerWaits waits) {
    const WorkerPlan* plan = PlanOf(operation);
    if (plan == nullptr) return false;
    // The window is taken now, on the caller's thread: by the time an earlier worker lets this
    // one run, the next dialog may already have put its own window into the configuration.
    const tarn::WindowHandle window = config.operationWindow;
    return StartQueuedDeviceWork(window, ModelUse::TouchesModel, [plan, &config, window, waits] {
        return RunPlan(*plan, config, window, waits);
    });
}

bool StartQueuedDeviceWork(tarn::WindowHandle window, ModelUse use,
                           std::function<EndMessage()> work) {
    Workers& workers = TheWorkers();
    // Threads whose turn has passed have finished their work; collect them as we go.
    workers.Join([&](const Workers::Worker& w) { return w.ticket < workers.serving; });

    std::lock_guard lock(workers.mutex);
    const std::uint64_t ticket = workers.nextTicket;
    workers.running.reserve(workers.running.size() + 1);
    std::thread thread;
    try {
        thread = std::thread(RunWorker, window, use, std::move(work), ticket);
    } catch (const std::system_error&) {
        // No thread: the ticket stays free, or every later worker would wait for it forever.
        return false;
    }
    workers.running.push_back({ticket, std::move(thread)});
    ++workers.nextTicket;
    if (use == ModelUse::TouchesModel) ++workers.touchingModel;
    return true;
}

bool RunQueuedDeviceWork(const std::function<void()>& work) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    const bool started = StartQueuedDeviceWork(nullptr, ModelUse::LeavesModel, [&work, done] {
        work();
        done->store(true);
        return EndMessage{};
    });
    if (!started) return false;
    KeepPaintingUntil([&] { return done->load(); });
    return true;
}

void WaitForDeviceWorkersPainting() {
    KeepPaintingUntil([] { return !DeviceWorkersRunning(); });
}

void WaitForDeviceWorkers() { TheWorkers().JoinAll(); }

}  // namespace jq5m
