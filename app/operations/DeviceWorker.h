#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "tarn/MessagePost.h"

namespace jq5m {

class CKeyboardConfig;

// Device operations the progress dialog runs, by their codes.
enum DeviceOperation : int {
    kOperationWriteKeys = 1,
    kOperationReadKeys = 3,
    kOperationWriteLights = 4,
    kOperationReadCounters = 5,
    kOperationReadLights = 6,
};

// Pauses of a worker, so the user sees the full bar before the dialog closes and the keyboard
// settles between a key read and the light read that follows it. Tests shorten them.
struct WorkerWaits {
    std::chrono::milliseconds afterOperation{1000};
    std::chrono::milliseconds afterKeyRead{2000};
    // How long a worker waits for another program (the command-line jq5m) to finish with the
    // keyboard before its operation fails as Busy.
    std::chrono::milliseconds lockPatience{60000};
};

// The waits every new progress dialog starts with; tests of whole windows shorten them.
WorkerWaits StandardWorkerWaits();
void SetStandardWorkerWaits(WorkerWaits waits);

// Progress step that the single-step operations (4, 5, 6) post.
inline constexpr int kSingleStepProgress = 150;

// The end message's wParam: 0 when every device call of the operation succeeded, 1 when one
// failed, so the caller can report a failure instead of "OK!!". Its lParam is the
// tarn::DeviceStatus of the first call that failed (Ok, 0, when none did), so the caller can
// say why.
inline constexpr unsigned kOperationSucceeded = 0;
inline constexpr unsigned kOperationFailed = 1;

bool IsDeviceOperation(int operation);

// True while a worker started earlier has not yet finished with the model; windows then keep
// their hands off it. Work that leaves the model alone (a firmware download) does not count.
bool DeviceWorkersRunning();

// Starts the worker of `operation` on its own thread. It posts its progress steps and the end
// message to the window in config.operationWindow as it is now, and reads or writes `config`,
// which must outlive it. Only one device operation runs at a time: the new worker first waits,
// in the order started, for every earlier one, also one whose dialog was closed, and then for
// the keyboard's lock, which other programs hold while they use it.
// False, and no thread, for an unknown code.
bool StartDeviceOperation(int operation, CKeyboardConfig& config, WorkerWaits waits = {});

// The end message a piece of queued work has its worker post.
struct EndMessage {
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// Whether queued work reads or writes the model (DeviceWorkersRunning counts it) or only talks
// to the keyboard.
enum class ModelUse { TouchesModel, LeavesModel };

// Runs `work` on a thread of its own in the same one-at-a-time order as the operations above:
// it starts once every earlier piece of work has ended, and the next starts only once it has
// returned. Then the end message it returned goes to `window` (none for a null handle).
// False, and nothing runs, when no thread could be started.
bool StartQueuedDeviceWork(tarn::WindowHandle window, ModelUse use,
                           std::function<EndMessage()> work);

// Runs `work` in that order and returns once it has run, for short device calls a window makes
// itself (the version query). Meanwhile, as in WaitForDeviceWorkersPainting, windows repaint
// and their commands wait. False when it could not run.
bool RunQueuedDeviceWork(const std::function<void()>& work);

// Returns once no worker touches the model any more. Windows go on painting, moving and
// minimising meanwhile; their commands (clicks on items, keys, close requests) wait, and reach
// them once control is back in the event loop after it returns (see HeldInput).
void WaitForDeviceWorkersPainting();

// Blocks until every worker started so far has ended; the program calls it before the
// configuration goes away.
void WaitForDeviceWorkers();

}  // namespace jq5m
