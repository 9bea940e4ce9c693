// The key editor's recording: the record buttons of pages 1..3, the keyboard capture around a
// recording, and the captured keys turned into the record list of the page.

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>

#include "config/KeyboardConfig.h"
#include "keymap/KeyMapLists.h"
#include "keymap/RecordingCapture.h"
#include "keymap/TarnDialogKeyMapSettings.h"
#include "layout/KeyMapLayout.h"
#include "skin/Texts.h"
#include "skin/WindowMessages.h"

namespace jq5m {

namespace {

namespace key_map = layout::key_map;

// A record button with its page, what it records and its two captions.
struct RecordButton {
    int id;
    int page;
    RecordingKind kind;
    int recordCaption;
    int stopCaption;
};

constexpr RecordButton kRecordButtons[] = {
    {key_map::kRecordSingleKey, kKeyMapSingleKeyPage, RecordingKind::SingleKey,
     key_map::kRecordSingleKeyCaption, key_map::kStopSingleKeyCaption},
    {key_map::kRecordCombo, kKeyMapSingleKeyPage, RecordingKind::Combination,
     key_map::kRecordComboCaption, key_map::kStopComboCaption},
    {key_map::kRecordMacro, kKeyMapMacroPage, RecordingKind::Macro, key_map::kRecordMacroCaption,
     key_map::kStopMacroCaption},
    {key_map::kRecordEmulation, kKeyMapEmulationPage, RecordingKind::Emulation,
     key_map::kRecordEmulationCaption, key_map::kStopEmulationCaption},
};

const RecordButton* RecordButtonOf(int id) {
    for (const RecordButton& button : kRecordButtons) {
        if (button.id == id) return &button;
    }
    return nullptr;
}

bool IsMouseClickEvent(const QEvent& event) {
    return event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonRelease ||
           event.type() == QEvent::MouseButtonDblClick;
}

}  // namespace

void CTarnDialogKeyMapSettings::UseRecorderClock(KeyRecorder::Clock clock) {
    recorder = KeyRecorder(model.names, std::move(clock), tarn::CapturedKeyDown);
}

bool CTarnDialogKeyMapSettings::ClickRecordButton(int id) {
    const RecordButton* button = RecordButtonOf(id);
    if (button == nullptr) return false;
    if (button->page == choice.page) StartRecording(id);
    return true;
}

void CTarnDialogKeyMapSettings::StartRecording(int buttonId) {
    const RecordButton& button = *RecordButtonOf(buttonId);
    // Only into an entry of the list: the recording is stored there.
    switch (button.kind) {
        case RecordingKind::SingleKey:
            if (!choice.singleKeyMode) return;
            break;
        case RecordingKind::Combination:
            if (choice.singleKeyMode || choice.WorkingList(button.page).Count() < 1) return;
            break;
        case RecordingKind::Macro:
        case RecordingKind::Emulation:
            if (choice.WorkingList(button.page).Count() < 1) return;
            break;
        case RecordingKind::None:
            return;
    }

    QString why;
    capture = RecordingCapture::Start(*this, registration->Handle(), why);
    if (!capture) {
        // Nothing would record: say so instead of showing "Stop Rec".
        ThePrompts().Message(this, windowTitle(),
                             Tr(texts::kRecordingNotStarted, Language()).arg(why),
                             PromptIcon::Exclamation, PromptButtons::Ok);
        return;
    }
    if (!why.isEmpty())
        qInfo("Recording with the window's own keyboard grab: %s", qUtf8Printable(why));

    // The recording replaces the content; a macro keeps how it plays, an emulation its delay.
    if (button.kind != RecordingKind::SingleKey) {
        CRecordList& record = choice.RecordList(button.page);
        const CRecordList kept = record;
        record.Clear();
        if (button.kind == RecordingKind::Macro) {
            record.Cycles = kept.Cycles;
            record.IsAutoInterval = kept.IsAutoInterval;
            record.Delay = kept.Delay;
            record.PlayMode = kept.PlayMode;
        } else if (button.kind == RecordingKind::Emulation) {
            record.Delay = kept.Delay;
        }
        ShowScrollBars(button.page);
    }
    recorder.Start(button.kind, button.kind == RecordingKind::SingleKey
                                    ? nullptr
                                    : &choice.RecordList(button.page));
    recordingButton = buttonId;
    // Clicks on the boxes and scroll bars stop it too.
    qApp->installEventFilter(this);
    ShowRecordingButton(buttonId, true);
    update();
}

void CTarnDialogKeyMapSettings::StopRecording(bool report) {
    if (!recorder.Recording()) return;
    const RecordButton& button = *RecordButtonOf(recordingButton);
    // The keyboard first: nothing below may run while keys are still captured.
    capture.reset();
    qApp->removeEventFilter(this);
    recorder.Stop();
    if (button.kind != RecordingKind::SingleKey) {
        StoreRecordList(choice, button.page);
        ShowScrollBars(button.page);
    }
    ShowRecordingButton(recordingButton, false);
    recordingButton = 0;
    update();
    const std::vector<int> skipped = recorder.TakeSkippedKeys();
    if (report && !skipped.empty()) ReportSkippedKeys(skipped);
}

void CTarnDialogKeyMapSettings::ShowRecordingButton(int buttonId, bool recording) {
    const RecordButton& button = *RecordButtonOf(buttonId);
    ItemWithId(button.id).active = recording;
    ItemWithId(button.recordCaption).visible = !recording;
    ItemWithId(button.stopCaption).visible = recording;
}

void CTarnDialogKeyMapSettings::ReportSkippedKeys(const std::vector<int>& keys) {
    QStringList names;
    for (const int key : keys) {
        const std::u16string name = model.KeyNameText(key, false);
        names << (name == kNoKeyName ? QString::number(key) : QString::fromStdU16String(name));
    }
    ThePrompts().Message(
        this, windowTitle(),
        Tr(texts::kRecordingSkippedKeys, Language()).arg(names.join(QStringLiteral(", "))),
        PromptIcon::Information, PromptButtons::Ok);
}

int CTarnDialogKeyMapSettings::ButtonThatKeepsRecording() const {
    // The virtual keyboard buttons beside a single key's or a combination's recorder do
    // nothing while it records, and let it go on.
    switch (recorder.Kind()) {
        case RecordingKind::SingleKey:
            return key_map::kVirtualKeyboardSingleKey;
        case RecordingKind::Combination:
            return key_map::kVirtualKeyboardCombo;
        default:
            return 0;
    }
}

bool CTarnDialogKeyMapSettings::PressReachesItems(int id, Qt::MouseButton button) const {
    // While recording, a press only goes on to click OK, Cancel or the button that keeps the
    // recording; their click stops it as it must. Every other click just stops it.
    if (button != Qt::LeftButton) return false;
    return id == key_map::kOk || id == key_map::kCancel || id == ButtonThatKeepsRecording();
}

bool CTarnDialogKeyMapSettings::StopsRecordingOnChild(QObject* watched, QEvent* event) {
    // A click on a box or a scroll bar stops the recording and does nothing else.
    if (!recorder.Recording() || watched == this || !IsMouseClickEvent(*event)) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return false;
    if (event->type() == QEvent::MouseButtonRelease) StopRecording(true);
    return true;
}

void CTarnDialogKeyMapSettings::OnCapturedKey(std::uintptr_t wParam, std::intptr_t lParam) {
    const RecordingKind kind = recorder.Kind();
    if (!recorder.OnKeyEvent(wParam, lParam)) return;
    if (kind == RecordingKind::SingleKey) {
        choice.singleKey = recorder.SingleKey();
    } else if (kind == RecordingKind::Macro || kind == RecordingKind::Emulation) {
        ShowScrollBars(choice.page);
    }
    update();
}

bool CTarnDialogKeyMapSettings::event(QEvent* event) {
    if (static_cast<unsigned>(event->type()) != tarn::kMsgCapturedKey)
        return SkinnedDialog::event(event);
    // Keys queued before the recording stopped are late, not ours.
    const auto* posted = dynamic_cast<const WindowMessageEvent*>(event);
    if (posted != nullptr && recorder.Recording()) OnCapturedKey(posted->wParam, posted->lParam);
    return true;
}

}  // namespace jq5m
