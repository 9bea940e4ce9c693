#pragma once

#include <memory>

#include "operations/DeviceWorker.h"
#include "skin/SkinnedDialog.h"
#include "tarn/DeviceResult.h"

namespace jq5m {

class CKeyboardConfig;
class WindowRegistration;

// How an operation run in the progress dialog ended.
struct OperationRun {
    bool finished = false;   // it ran to its end; false: the user closed the dialog
    bool succeeded = false;  // it ran to its end and every device call succeeded
    tarn::DeviceStatus outcome = tarn::DeviceStatus::Ok;  // why it did not, when it finished
};

// Results of the dialog's modal run.
inline constexpr int kProgressFinished = 1;   // the worker's end message arrived
inline constexpr int kProgressCancelled = 2;  // closed by the user, or an unknown operation

// Runs one device operation on a worker thread and shows its progress. The caller sets
// `operation` and runs the dialog modally; it closes itself when the worker is done.
class CTarnDialogProgress : public SkinnedDialog {
    Q_OBJECT

  public:
    CTarnDialogProgress(CKeyboardConfig& config, const SharedResources& resources,
                        QWidget* parent = nullptr);
    ~CTarnDialogProgress() override;

    // Whether the worker reported the end of an operation whose device calls all succeeded.
    bool Succeeded() const { return succeeded; }
    // Why it did not: the status of the first device call that failed, Ok when none did.
    tarn::DeviceStatus Outcome() const { return outcome; }

    // Design pixels of the bar at the current progress.
    int BarWidth() const;

    void done(int result) override;
    void reject() override;

    int operation = 0;
    int progress = 0;
    // The worker's pauses; tests shorten them.
    WorkerWaits workerWaits = StandardWorkerWaits();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void OnCommand(int id, int itemIndex) override;
    void DecorateItem(QPainter& painter, int index) override;
    QRect DecorationArea(int index) const override;

  private:
    void Open();
    void Step(int wParam);

    CKeyboardConfig& model;
    const QImage* barPicture = nullptr;
    int lastLiveItem = -1;
    std::unique_ptr<WindowRegistration> registration;
    bool opened = false;
    bool succeeded = false;
    tarn::DeviceStatus outcome = tarn::DeviceStatus::Ok;
};

// Runs the operation in a progress dialog over `owner`. A cancelled operation's worker goes on to
// its end; the run returns only once it has finished with the model, windows painting meanwhile.
OperationRun RunDeviceOperation(CKeyboardConfig& config, const SharedResources& resources,
                                QWidget* owner, int operation);

}  // namespace jq5m
