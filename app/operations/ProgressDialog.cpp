#include "operations/ProgressDialog.h"

#include <QMetaObject>
#include <QPainter>
#include <QShowEvent>
#include <algorithm>
#include <cstdint>

#include "config/KeyboardConfig.h"
#include "layout/ProgressLayout.h"
#include "skin/ModalDialogs.h"
#include "skin/SkinLayout.h"
#include "skin/WindowMessages.h"

namespace jq5m {

namespace {

constexpr std::size_t kItemCount = 107;

// Progress steps run 0..251 for the key operations and are a single 150 for the others; the
// factor makes a full key write fill the track and a single step overfill it.
constexpr int kStepDivisor = 150;
int StepFactor(int operation) {
    return operation == kOperationWriteKeys || operation == kOperationReadKeys ? 100 : 200;
}

SkinPictures PicturesOf(const SharedResources& resources) {
    const auto& ids = layout::kProgressLayout.pictures;
    // The third picture holds the filled bar, not a pressed state: no item ever shows pressed.
    return {resources.Picture(ids.background), resources.Picture(ids.hover), nullptr};
}

}  // namespace

CTarnDialogProgress::CTarnDialogProgress(CKeyboardConfig& config, const SharedResources& resources,
                                         QWidget* parent)
    : SkinnedDialog(kItemCount, ColourFromRgb(layout::kProgressLayout.colourKey),
                    PicturesOf(resources), SkinContext{&config.scale, &config.language, &resources},
                    parent),
      model(config),
      barPicture(resources.Picture(layout::kProgressLayout.pictures.pressed)) {
    FillItemsFromLayout(Items(), 0, layout::kProgressLayout.items);
    // The window lists of the desktop show the title the picture shows.
    for (const SkinItem& item : Items()) {
        if (item.isText && item.id == layout::progress::kTitle)
            setWindowTitle(item.Label(config.language));
    }
    for (std::size_t i = 0; i < Items().size(); ++i)
        if (IsLive(static_cast<int>(i))) lastLiveItem = static_cast<int>(i);
    SetUpWindow();
    ScaleItemRects();
}

CTarnDialogProgress::~CTarnDialogProgress() {
    if (registration && model.operationWindow == registration->Handle())
        model.operationWindow = nullptr;
}

int CTarnDialogProgress::BarWidth() const { return progress * 180 / 100; }

void CTarnDialogProgress::showEvent(QShowEvent* event) {
    SkinnedDialog::showEvent(event);
    if (opened) return;
    opened = true;
    Open();
}

void CTarnDialogProgress::Open() {
    progress = 1;
    succeeded = false;
    outcome = tarn::DeviceStatus::Ok;
    registration = std::make_unique<WindowRegistration>(this);
    model.operationWindow = registration->Handle();
    if (!StartDeviceOperation(operation, model, workerWaits)) {
        // Queued, because closing while the modal run is still being set up would leave
        // exec() waiting on a window that has already gone.
        QMetaObject::invokeMethod(
            this, [this] { done(kProgressCancelled); }, Qt::QueuedConnection);
    }
}

void CTarnDialogProgress::done(int result) {
    // From here on the worker's posts find no window and are dropped; a worker of a cancelled
    // dialog keeps running to its end.
    if (registration) {
        if (model.operationWindow == registration->Handle()) model.operationWindow = nullptr;
        registration.reset();
    }
    SkinnedDialog::done(result);
}

void CTarnDialogProgress::reject() { done(kProgressCancelled); }

bool CTarnDialogProgress::event(QEvent* event) {
    const auto message = static_cast<unsigned>(event->type());
    if (message != tarn::kMsgProgressStep && message != tarn::kMsgOperationDone)
        return SkinnedDialog::event(event);

    // Messages already queued when the dialog closed still arrive; they are late, not ours.
    const auto* posted = dynamic_cast<const WindowMessageEvent*>(event);
    if (posted == nullptr || !registration) return true;
    if (message == tarn::kMsgProgressStep) {
        Step(static_cast<int>(std::min<std::uintptr_t>(posted->wParam, 0xFFFF)));
    } else {
        succeeded = posted->wParam == kOperationSucceeded;
        outcome = static_cast<tarn::DeviceStatus>(posted->lParam);
        done(kProgressFinished);
    }
    return true;
}

void CTarnDialogProgress::Step(int wParam) {
    progress = wParam * StepFactor(operation) / kStepDivisor;
    RepaintItem(layout::kProgressBarRect.Scaled(UiScale()));
}

void CTarnDialogProgress::OnCommand(int id, int) {
    if (id != layout::progress::kClose && id != layout::progress::kCancel) return;
    progress = 0;
    done(kProgressCancelled);
}

void CTarnDialogProgress::DecorateItem(QPainter& painter, int index) {
    // Drawn with the last item so it lies over everything before it; it overlaps no item.
    if (index != lastLiveItem || barPicture == nullptr) return;
    const auto& track = layout::kProgressBarRect;
    const QRect trackRect(track.left, track.top, track.right - track.left,
                          track.bottom - track.top);
    // A single-step operation asks for more than the track; what the bar picture holds beyond
    // the track is not bar, so the copy ends with the track.
    const QRect source = QRect(track.left, track.top, BarWidth(), trackRect.height()) & trackRect &
                         barPicture->rect();
    if (source.isEmpty()) return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(source.topLeft(), *barPicture, source);
    painter.restore();
}

QRect CTarnDialogProgress::DecorationArea(int index) const {
    return index == lastLiveItem ? ToQRect(layout::kProgressBarRect) : QRect();
}

OperationRun RunDeviceOperation(CKeyboardConfig& config, const SharedResources& resources,
                                QWidget* owner, int operation) {
    CTarnDialogProgress progress(config, resources, owner);
    progress.operation = operation;
    // Its own modal run, never a script's: the operation itself is what the caller waits for.
    const int result = [&] {
        const OpenModalDialog open(progress);
        return progress.exec();
    }();
    OperationRun run;
    if (result == kProgressFinished) {
        run.finished = true;
        run.succeeded = progress.Succeeded();
        run.outcome = progress.Outcome();
        return run;
    }
    // A cancelled exchange cannot stop halfway without leaving the keyboard half-written, and
    // its worker still reads and writes the model; nothing may touch the model until it ends.
    WaitForDeviceWorkersPainting();
    return run;
}

}  // namespace jq5m
