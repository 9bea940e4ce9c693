#include "operations/DeviceWorker.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "config/KeyboardConfig.h"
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

void RunWorker(const WorkerPlan& plan, CKeyboardConfig& config, tarn::WindowHandle window,
               WorkerWaits waits, std::uint64_t ticket) {
    Workers& workers = TheWorkers();
    {
        std::unique_lock lock(workers.mutex);
        workers.turnChanged.wait(lock, [&] { return workers.serving == ticket; });
    }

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

    // The turn passes on before the end message goes out: once a window hears the operation
    // ended, no worker touches the model any more.
    {
        std::lock_guard lock(workers.mutex);
        ++workers.serving;
    }
    workers.turnChanged.notify_all();
    tarn::PostWindowMessage(window, tarn::kMsgOperationDone,
                            result ? kOperationSucceeded : kOperationFailed,
                            static_cast<std::intptr_t>(result.status));
}

}  // namespace

bool IsDeviceOperation(int operation) { return PlanOf(operation) != nullptr; }

bool DeviceWorkersRunning() {
    Workers& workers = TheWorkers();
    std::lock_guard lock(workers.mutex);
    return workers.serving != workers.nextTicket;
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

    Workers& workers = TheWorkers();
    // Threads whose turn has passed have finished their work; collect them as we go.
    workers.Join([&](const Workers::Worker& w) { return w.ticket < workers.serving; });

    // The window is taken now, on the caller's thread: by the time an earlier worker lets this
    // one run, the next dialog may already have put its own window into the configuration.
    const tarn::WindowHandle window = config.operationWindow;
    std::lock_guard lock(workers.mutex);
    const std::uint64_t ticket = workers.nextTicket;
    workers.running.reserve(workers.running.size() + 1);
    std::thread thread;
    try {
        thread = std::thread(RunWorker, std::cref(*plan), std::ref(config), window, waits, ticket);
    } catch (const std::system_error&) {
        // No thread: the ticket stays free, or every later worker would wait for it forever.
        return false;
    }
    workers.running.push_back({ticket, std::move(thread)});
    ++workers.nextTicket;
    return true;
}

void WaitForDeviceWorkers() { TheWorkers().JoinAll(); }

}  // namespace jq5m
