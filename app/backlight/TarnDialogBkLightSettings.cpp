/*
 * Runs the model-1 backlight window over workingColors, a copy of model.light. Key clicks,
 * Default, Set All and the multi-key picker change only that copy, which the frames and tooltips
 * read. OK and Write copy it back into model.light, and a successful Read refills it from
 * model.light. closing is set in done, so each step that returns from a nested prompt, picker or
 * device run can see that the window ended meanwhile and stop.
 */
#include "backlight/TarnDialogBkLightSettings.h"

#include <QHelpEvent>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "backlight/TarnDialogBkLightMultiSelect.h"
#include "config/KeyboardConfig.h"
#include "config/Models.h"
#include "layout/BacklightLayout.h"
#include "operations/DeviceWorker.h"
#include "operations/ProgressDialog.h"
#include "skin/KeyboardPicture.h"
#include "skin/ModalDialogs.h"
#include "skin/Prompts.h"
#include "skin/SkinLayout.h"
#include "skin/Texts.h"

namespace jq5m {

namespace {

namespace backlight = layout::backlight;

// The buttons and captions of the table, then the 84 keys.
constexpr std::size_t kFirstKeyIndex = layout::kBacklightItems.size();
constexpr std::size_t kItemCount = kFirstKeyIndex + kKeyCount;

SkinPictures PicturesOf(const SharedResources& resources) {
    const layout::PictureIds& ids = layout::kBacklightLayout.pictures;
    return {resources.Picture(ids.background), resources.Picture(ids.hover), nullptr};
}

// Compares red, green and blue only; the alpha byte is masked off on both sides.
bool SameRgb(QColor a, QColor b) { return (a.rgb() & 0xFFFFFFu) == (b.rgb() & 0xFFFFFFu); }

}  // namespace

CTarnDialogBkLightSettings::CTarnDialogBkLightSettings(CKeyboardConfig& config,
                                                       const SharedResources& resources,
                                                       QWidget* parent)
    : SkinnedDialog(kItemCount, ColourFromRgb(layout::kBacklightLayout.colourKey),
                    PicturesOf(resources), SkinContext{&config.scale, &config.language, &resources},
                    parent),
      model(config),
      shared(resources) {
    FillItemsFromLayout(Items(), 0, layout::kBacklightLayout.items);
    FillKeyItems(Items(), kFirstKeyIndex, KeyRectSet::Backlight);
    for (const SkinItem& item : Items()) {
        if (item.isText && item.id == backlight::kTitle)
            setWindowTitle(item.Label(config.language));
    }
    SetUpWindow();
    ScaleItemRects();
    // Every edit works on this copy; model.light changes only through OK, Write or a device read.
    workingColors = model.light;
}

CTarnDialogBkLightSettings::~CTarnDialogBkLightSettings() = default;

void CTarnDialogBkLightSettings::done(int result) {
    // Set before the base done, so code still inside a nested run sees it once that run returns.
    closing = true;
    SkinnedDialog::done(result);
}

void CTarnDialogBkLightSettings::reject() { done(kResultCancel); }

void CTarnDialogBkLightSettings::OnCommand(int id, int itemIndex) {
    // Key items carry ids kFirstKeyItemId to kFirstKeyItemId + kKeyCount - 1; the item index, not
    // the id, locates the item to colour.
    if (id >= kFirstKeyItemId && id < kFirstKeyItemId + kKeyCount) {
        ChooseKeyColour(itemIndex);
        return;
    }
    switch (id) {
        case backlight::kClose:
        case backlight::kCancel:
            done(kResultCancel);
            break;
        case backlight::kRead:
            Read();
            break;
        case backlight::kDefault:
            // Every entry becomes 0, so every key, slot 0 included, turns black, in the working
            // copy only.
            workingColors.fill(0);
            break;
        case backlight::kWrite:
            Write();
            break;
        case backlight::kOk:
            // The working copy is handed back before the window ends, so the opener finds it in
            // model.light.
            model.light = workingColors;
            done(kResultOk);
            break;
        case backlight::kSetAll:
            SetAll();
            break;
        case backlight::kMultiKey:
            MultiKey();
            break;
        default:
            break;
    }
}

void CTarnDialogBkLightSettings::OnDoubleClick(int, int) {}

bool CTarnDialogBkLightSettings::ShowsHover(int index) const {
    return Items()[static_cast<std::size_t>(index)].id < kFirstKeyItemId &&
           SkinnedDialog::ShowsHover(index);
}

void CTarnDialogBkLightSettings::DecorateItem(QPainter& painter, int index) {
    DrawKeyFrame(painter, Items()[static_cast<std::size_t>(index)], workingColors, UiScale());
}

QRect CTarnDialogBkLightSettings::DecorationArea(int index) const {
    return KeyFrameArea(Items()[static_cast<std::size_t>(index)], UiScale());
}

bool CTarnDialogBkLightSettings::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return SkinnedDialog::event(event);
    ShowKeyColourTip(*this, *static_cast<QHelpEvent*>(event), model, workingColors);
    return true;
}

void CTarnDialogBkLightSettings::ChooseKeyColour(int itemIndex) {
    const int key = Items()[static_cast<std::size_t>(itemIndex)].keyNumber;
    const QColor initial = KeyColour(workingColors, key);
    const std::optional<QColor> chosen = ThePrompts().ChooseColour(this, initial);
    // A cancelled prompt, or one that returns the same red, green and blue, changes nothing and
    // skips the repaint.
    if (!chosen || SameRgb(*chosen, initial)) return;
    SetKeyColour(workingColors, key, *chosen);
    update();
}

void CTarnDialogBkLightSettings::SetAll() {
    const std::optional<QColor> chosen = ThePrompts().ChooseColour(this, QColor(0, 0, 0));
    if (!chosen) return;
    // Covers all kColourSlotCount slots, key 0 included; the prompt starts from black.
    for (int key = 0; key < kColourSlotCount; ++key) SetKeyColour(workingColors, key, *chosen);
}

void CTarnDialogBkLightSettings::MultiKey() {
    // Every flag is cleared, so the picker opens with no key chosen and only its toggles count.
    std::fill_n(model.multiSelection.begin(), kColourSlotCount, std::uint8_t{0});
    // The picker frames its keys in the colours being edited here, not in the saved ones.
    model.multiSelectLight = workingColors;
    CTarnDialogBkLightMultiSelect picker(model, shared, this);
    // Nothing changes unless Set Color ended the picker, and nothing changes if this window was
    // closed while the picker ran.
    if (RunModal(picker) != CTarnDialogBkLightMultiSelect::kResultOk || closing) return;
    // The model's values are clamped to 0..255 before they form a QColor.
    const QColor colour(std::clamp(model.multiSelectColour[0], 0, 255),
                        std::clamp(model.multiSelectColour[1], 0, 255),
                        std::clamp(model.multiSelectColour[2], 0, 255));
    for (int key = 0; key < kColourSlotCount; ++key) {
        // Each slot with a nonzero flag takes the colour; flags at 3 and 7 recolour exactly those
        // two slots.
        if (model.multiSelection[static_cast<std::size_t>(key)] != 0)
            SetKeyColour(workingColors, key, colour);
    }
}

void CTarnDialogBkLightSettings::Read() {
    // The operation works on the model; a successful read leaves the keyboard's colours in
    // model.light, and the next lines copy them from there.
    const OperationRun run = RunDeviceOperation(model, shared, this, kOperationReadLights);
    // The program may have had to end meanwhile; then nothing is said.
    if (closing) return;
    if (run.succeeded) {
        workingColors = model.light;
        update();
        Tell(Tr(texts::kBacklightDone, model.language));
        return;
    }
    // A read that failed or was cancelled leaves the window's colours as they were.
    Tell(FailedText(run.finished ? run.outcome : tarn::DeviceStatus::Ok, model.language));
}

void CTarnDialogBkLightSettings::Write() {
    // Copied first because the operation takes the model; the edits stay in model.light even if
    // the write fails.
    model.light = workingColors;
    const OperationRun run = RunDeviceOperation(model, shared, this, kOperationWriteLights);
    if (closing) return;
    Tell(run.succeeded
             ? Tr(texts::kBacklightDone, model.language)
             : FailedText(run.finished ? run.outcome : tarn::DeviceStatus::Ok, model.language));
    // The window ends after the message, whether or not the write succeeded.
    done(kResultOk);
}

void CTarnDialogBkLightSettings::Tell(const QString& text) {
    // Plain boxes under the program's title, which is model 1's name.
    const std::string_view title = ModelName(1);
    ThePrompts().Message(this,
                         QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size())),
                         text, PromptIcon::None, PromptButtons::Ok);
}

}  // namespace jq5m
