#pragma once

#include <chrono>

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
// their hands off it.
bool DeviceWorkersRunning();

// Starts the worker of `operation` on its own thread. It posts its progress steps and the end
// message to the window in config.operationWindow as it is now, and reads or writes `config`,
// which must outlive it. Only one device operation runs at a time: the new worker first waits,
// in the order started, for every earlier one, also one whose dialog was closed, and then for
// the keyboard's lock, which other programs hold while they use it.
// False, and no thread, for an unknown code.
bool StartDeviceOperation(int operation, CKeyboardConfig& config, WorkerWaits waits = {});

// Blocks until every worker started so far has ended; the program calls it before the
// configuration goes away.
void WaitForDeviceWorkers();

}  // namespace jq5m
