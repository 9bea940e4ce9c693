/*
 * Runs the firmware update window: it reads the keyboard's version through the device queue,
 * accepts a .bin file whose base name starts with the attached model's prefix, and starts a
 * background download that posts progress and outcome messages back to this window. The
 * registration's handle goes into the model's operationWindow, and event() turns those posts into
 * Step and Finished, which set progress and ready and tell the outcome. Update, Step, Finished and
 * reject all share progress, ready and downloading, and DecorateItem draws the filled bar from
 * progress. Closing drops the registration, so later posts are swallowed while the download goes
 * on.
 */
#include "operations/TarnDialogFirmwareUpdate.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "config/FirmwareFile.h"
#include "config/KeyboardConfig.h"
#include "layout/FirmwareLayout.h"
#include "operations/DeviceWorker.h"
#include "skin/ModalDialogs.h"
#include "skin/SkinLayout.h"
#include "skin/Texts.h"
#include "skin/WindowMessages.h"
#include "tarn/KeyboardLock.h"

namespace jq5m {

namespace {

namespace firmware = layout::firmware;

// Number of skin items the dialog is built with; FillItemsFromLayout fills them from index 0.
constexpr std::size_t kItemCount = 107;
// Base pixel height of the two text boxes' font, scaled through ScaledFontIndex; at scale 1.5 it
// picks font 19.
constexpr int kBoxFontBase = 13;
// The library's progress steps run up to this; the bar shows them as percent.
constexpr int kStepEnd = 150;
// Width of the filled bar in picture pixels at 100 percent.
constexpr int kBarFullWidth = 290;

// Only the background and hover pictures go to the skin; the bar picture is kept apart in
// barPicture and drawn by DecorateItem.
SkinPictures PicturesOf(const SharedResources& resources) {
    const layout::PictureIds& ids = layout::kFirmwareLayout.pictures;
    // The third picture holds the filled bar, not a pressed state.
    return {resources.Picture(ids.background), resources.Picture(ids.hover), nullptr};
}

// Builds from the explicit length, so the view need not end in a zero.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Message boxes show their lines with "\n" alone.
QString ForMessage(QString text) {
    // Only "\r\n" pairs are joined; a lone "\r" stays as it is.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

CTarnDialogFirmwareUpdate::CTarnDialogFirmwareUpdate(CKeyboardConfig& config,
                                                     const SharedResources& resources,
                                                     QWidget* parent)
    : SkinnedDialog(kItemCount, ColourFromRgb(layout::kFirmwareLayout.colourKey),
                    PicturesOf(resources), SkinContext{&config.scale, &config.language, &resources},
                    parent),
      model(config),
      barPicture(resources.Picture(layout::kFirmwareLayout.pictures.pressed)) {
    // Items must be filled before the title, the live-item search and the scaling below, which all
    // read them.
    FillItemsFromLayout(Items(), 0, layout::kFirmwareLayout.items);
    for (const SkinItem& item : Items()) {
        // Should several text items carry the title id, the last one sets the title.
        if (item.isText && item.id == firmware::kTitle) setWindowTitle(item.Label(config.language));
    }
    // lastLiveItem ends as the highest live index, or stays -1 when none is live; then
    // DecorateItem and DecorationArea never match and the bar is never drawn.
    for (std::size_t i = 0; i < Items().size(); ++i)
        if (IsLive(static_cast<int>(i))) lastLiveItem = static_cast<int>(i);
    SetUpWindow();
    ScaleItemRects();

    // Read after ScaleItemRects so the boxes use the same scale as the items.
    const float s = UiScale();
    const auto makeBox = [&](const char* name, const layout::Rect& place) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        box->setFrame(false);
        // The corners are scaled one by one, as the picture places them.
        const layout::Rect scaled = place.Scaled(s);
        box->setGeometry(ToQRect(scaled));
        box->setFont(resources.Font(ScaledFontIndex(kBoxFontBase, s)));
        ApplyTextBoxLook(box, resources.DarkBrush());
        return box;
    };
    versionBox = makeBox("versionBox", layout::kFirmwareVersionBoxRect);
    pathBox = makeBox("pathBox", layout::kFirmwarePathBoxRect);

    // The handle is what the download posts to; storing it in the model lets other code find this
    // window while it is open.
    registration = std::make_unique<WindowRegistration>(this);
    model.operationWindow = registration->Handle();
}

// Clears operationWindow only while it still holds this window's handle, so a handle stored by
// another window is left alone.
CTarnDialogFirmwareUpdate::~CTarnDialogFirmwareUpdate() {
    if (registration && model.operationWindow == registration->Handle())
        model.operationWindow = nullptr;
}

int CTarnDialogFirmwareUpdate::Run(CKeyboardConfig& config, const SharedResources& resources,
                                   QWidget* owner) {
    // The dialog lives on the stack for the modal run; the version is read before the loop starts,
    // so a read failure's message comes first.
    CTarnDialogFirmwareUpdate dialog(config, resources, owner);
    dialog.GetVersion();
    return RunModal(dialog);
}

// Example: progress 50 gives 50 * 290 / 100 = 145 pixels; progress 0 gives an empty bar.
int CTarnDialogFirmwareUpdate::BarWidth() const { return progress * kBarFullWidth / 100; }

// Read from model.deviceType at each call, so a changed model is checked against its own prefix.
QString CTarnDialogFirmwareUpdate::Prefix() const {
    return Latin1(FirmwarePrefix(model.deviceType));
}

QString CTarnDialogFirmwareUpdate::ModelCaption() const {
    return Latin1(FirmwareModelCaption(model.deviceType));
}

void CTarnDialogFirmwareUpdate::Tell(const QString& text, PromptIcon icon) {
    ThePrompts().Message(this, ModelCaption(), ForMessage(text), icon, PromptButtons::Ok);
}

void CTarnDialogFirmwareUpdate::GetVersion() {
    // Zeroed so the text read back ends in a zero even when the query writes fewer characters.
    char16_t text[64] = {};
    // Starts as a failure, so unless the queued work sets a success the box is left unchanged.
    tarn::DeviceResult read = tarn::Failure(tarn::DeviceStatus::OutOfMemory);
    // A download or another exchange may hold the keyboard, here or in another program; the
    // query waits its turn.
    RunQueuedDeviceWork([&] {
        // The lock lives only for the lambda; the version is queried only if locking succeeded
        // within the lock patience.
        tarn::KeyboardLock lock;
        read = model.LockKeyboard(lock, StandardWorkerWaits().lockPatience);
        if (read) read = model.hwi.QueryVersion(text);
    });
    if (read) {
        const QString version = QString::fromUtf16(text);
        versionBox->setText(version);
        // A version longer than the box shows its beginning, the whole of it in the tooltip.
        versionBox->setCursorPosition(0);
        versionBox->setToolTip(version);
        return;
    }
    // An empty translation means no message at all.
    const QString message = TrExact(texts::kVersionUnreadable, model.language);
    if (!message.isEmpty()) Tell(message, PromptIcon::None);
}

void CTarnDialogFirmwareUpdate::OnCommand(int id, int) {
    switch (id) {
        case firmware::kClose:
        case firmware::kCancel:
            reject();
            break;
        case firmware::kGetVersion:
            GetVersion();
            break;
        case firmware::kOpenFile:
            OpenFile();
            break;
        case firmware::kUpdate:
            Update();
            break;
        default:
            break;
    }
}

void CTarnDialogFirmwareUpdate::OnDoubleClick(int, int) {}

// ready is set and progress reset so the window's state reads as idle even if a download is still
// running.
void CTarnDialogFirmwareUpdate::reject() {
    ready = true;
    progress = 0;
    // From here on the download's posts find no window; the download itself goes on.
    if (registration) {
        if (model.operationWindow == registration->Handle()) model.operationWindow = nullptr;
        // Without a registration event() swallows every later progress and outcome post.
        registration.reset();
    }
    // kResultCancel is what Run returns.
    done(kResultCancel);
}

void CTarnDialogFirmwareUpdate::OpenFile() {
    FileRequest request;
    request.defaultSuffix = QStringLiteral("bin");
    request.filters = {QStringLiteral("bin(*.bin)")};
    const QString chosen = ThePrompts().ChooseFile(this, request);
    // A cancelled choice gives an empty name and changes nothing.
    if (chosen.isEmpty()) return;

    // A refused choice leaves the accepted file, and so what Update would send, as it was.
    const QString title = QFileInfo(chosen).completeBaseName();
    if (!title.startsWith(Prefix(), Qt::CaseSensitive)) {
        Tell(Tr(texts::kFirmwareSelectModel, model.language).arg(ModelCaption()),
             PromptIcon::Exclamation);
        return;
    }
    const QString shown = QDir::toNativeSeparators(chosen);
    // Only a path that is not a file and an oversized file are refused here; other results accept
    // the file.
    switch (CheckFirmwareEntry(chosen.toStdU16String())) {
        case FirmwareFileError::NotAFile:
            Tell(Tr(texts::kFirmwareNotAFile, model.language).arg(shown), PromptIcon::Exclamation);
            return;
        case FirmwareFileError::TooLarge:
            Tell(Tr(texts::kFirmwareTooLarge, model.language).arg(shown), PromptIcon::Exclamation);
            return;
        default:  // a file that cannot be opened is told by the download
            break;
    }
    // Stored only after every check passed, so title and path always belong to the same accepted
    // file.
    fileTitle = title;
    filePath = chosen;
    // A long path shows its end, the file's name, and the whole of it in the tooltip.
    pathBox->setText(shown);
    pathBox->setToolTip(shown);
    // A download under way keeps Update dead until it has ended.
    ready = !downloading && !FirmwareDownloadRunning();
}

void CTarnDialogFirmwareUpdate::Update() {
    // Repeats the model test against the prefix of the model now attached, which may differ from
    // the one the file was chosen for.
    if (!fileTitle.startsWith(Prefix(), Qt::CaseSensitive)) {
        Tell(Tr(texts::kFirmwareMismatch, model.language), PromptIcon::Exclamation);
        return;
    }
    // One download at a time, from this window or one closed before it.
    if (!ready || downloading || FirmwareDownloadRunning()) return;
    // Cleared before the start so no second click can begin another download; put back below if
    // the start fails.
    ready = false;
    model.firmwarePath = filePath.toStdU16String();
    // A fresh result object per download, shared with the worker, which Finished reads the report
    // from.
    downloadResult = std::make_shared<FirmwareDownloadResult>();
    const tarn::WindowHandle window = registration ? registration->Handle() : nullptr;
    if (!StartFirmwareDownload(model, model.firmwarePath, window, downloadResult,
                               StandardWorkerWaits().lockPatience)) {
        ready = true;
        Tell(TrExact(texts::kFirmwareFailed, model.language), PromptIcon::None);
        return;
    }
    downloading = true;
    // Starts the bar at 1 percent, 1 * 290 / 100 = 2 pixels, so the bar shows at once.
    progress = 1;
    update();
}

bool CTarnDialogFirmwareUpdate::event(QEvent* event) {
    // The device posts arrive as events whose type is the message number; all other events go to
    // the base class.
    const auto message = static_cast<unsigned>(event->type());
    if (message != tarn::kMsgProgressStep && message != tarn::kMsgOperationDone)
        return SkinnedDialog::event(event);
    // Messages already queued when the window closed still arrive; they are not ours any more.
    const auto* posted = dynamic_cast<const WindowMessageEvent*>(event);
    // Both message kinds are marked handled even when ignored, so they never reach the base class.
    if (posted == nullptr || !registration) return true;
    if (message == tarn::kMsgProgressStep)
        Step(static_cast<int>(std::min<std::uintptr_t>(posted->wParam, kStepEnd)));
    else
        Finished(static_cast<unsigned>(posted->wParam));
    return true;
}

void CTarnDialogFirmwareUpdate::Step(int wParam) {
    // Example: step 75 gives 75 * 100 / 150 = 50 percent; ready stays false while steps arrive.
    progress = wParam * 100 / kStepEnd;
    ready = false;
    // Only the bar's area, scaled to the window, is repainted.
    RepaintItem(layout::kFirmwareBarRect.Scaled(UiScale()));
}

QString CTarnDialogFirmwareUpdate::FailureDetail(const FirmwareReport& report) const {
    const tarn::DeviceResult& device = report.device;
    const std::string& language = model.language;
    // A bad firmware file names its faulty line and its detail; a line of 0 or less means the file
    // held no records.
    if (device.status == tarn::DeviceStatus::BadFirmware) {
        if (device.line <= 0) return Tr(texts::kFirmwareNoRecords, language);
        return Tr(texts::kFirmwareBadLine, language)
            .arg(device.line)
            .arg(QString::fromStdString(device.detail));
    }
    // Other failures say how many records went out before the break, or that none did, plus the
    // status's reason when FailureReason knows one.
    QString detail = device.records > 0 ? Tr(texts::kFirmwareBrokeOff, language).arg(device.records)
                                        : Tr(texts::kFirmwareNothingSent, language);
    if (const TextPair* reason = FailureReason(device.status))
        detail += QLatin1Char('\n') + Tr(*reason, language);
    return detail;
}

void CTarnDialogFirmwareUpdate::Finished(unsigned outcome) {
    // Cleared for every outcome, even one not handled below.
    downloading = false;
    // Without a result object the report is default-made, so the detail reads as nothing sent.
    const FirmwareReport report = downloadResult ? downloadResult->Get() : FirmwareReport{};
    const std::string& language = model.language;
    QString text;
    switch (outcome) {
        case kFirmwareDownloaded:
            // Only a finished or failed download makes Update live again; an unopened or refused
            // file leaves it dead.
            ready = true;
            text = TrExact(texts::kFirmwareDownloaded, language);
            break;
        case kFirmwareFailed:
            ready = true;
            text = TrExact(texts::kFirmwareFailed, language);
            // The detail is added only when the main text is not empty.
            if (!text.isEmpty()) text += QStringLiteral("\n\n") + FailureDetail(report);
            break;
        case kFirmwareUnopened:
            // Update stays dead until a file is chosen again.
            text = TrExact(texts::kFirmwareUnopened, language);
            break;
        case kFirmwareRefused: {
            const QString shown = QDir::toNativeSeparators(filePath);
            // A refusal for any reason but another model or a large file is told as not a file.
            if (report.refused == FirmwareFileError::OtherModel)
                text = TrExact(texts::kFirmwareSelectModel, language).arg(ModelCaption());
            else if (report.refused == FirmwareFileError::TooLarge)
                text = TrExact(texts::kFirmwareTooLarge, language).arg(shown);
            else
                text = TrExact(texts::kFirmwareNotAFile, language).arg(shown);
            break;
        }
        default:
            // An unknown outcome neither repaints nor tells anything.
            return;
    }
    update();
    if (!text.isEmpty()) Tell(text, PromptIcon::None);
}

void CTarnDialogFirmwareUpdate::DecorateItem(QPainter& painter, int index) {
    // Drawn with the last live item so it lies over the background; it overlaps no item.
    if (index != lastLiveItem || barPicture == nullptr) return;
    // The bar rectangle is used in picture pixels, unscaled, as source and target alike.
    const layout::Rect& track = layout::kFirmwareBarRect;
    const QRect source =
        QRect(track.left, track.top, BarWidth(), track.Height()) & barPicture->rect();
    if (source.isEmpty()) return;
    painter.save();
    // Source mode replaces the pixels under the bar with the picture's instead of blending them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(source.topLeft(), *barPicture, source);
    painter.restore();
}

QRect CTarnDialogFirmwareUpdate::DecorationArea(int index) const {
    const layout::Rect& track = layout::kFirmwareBarRect;
    // The same rectangle DecorateItem draws, so the skin repaints just the bar; other items have
    // no decoration.
    return index == lastLiveItem ? QRect(track.left, track.top, BarWidth(), track.Height())
                                 : QRect();
}

}  // namespace jq5m
