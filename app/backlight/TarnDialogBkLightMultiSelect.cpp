/*
 * Runs the multi-key picker. Its items are the layout's buttons and captions, followed by one item
 * per key. Each click on a key flips that item's active flag and the byte for the same key number
 * in the model's multiSelection. The frames show the colours the opener left in multiSelectLight,
 * copied once when the window is built. Set Color asks for a colour, leaves it in
 * multiSelectColour and ends with kResultOk; Close, Escape and closing the window end with
 * kResultCancel, with the flags left as toggled.
 */
#include "backlight/TarnDialogBkLightMultiSelect.h"

#include <QHelpEvent>
#include <QPainter>
#include <optional>

#include "config/KeyboardConfig.h"
#include "layout/MultiKeyLayout.h"
#include "skin/KeyboardPicture.h"
#include "skin/Prompts.h"
#include "skin/SkinLayout.h"

namespace jq5m {

namespace {

namespace multi_key = layout::multi_key;

// The buttons and captions of the table, then the 84 keys.
constexpr std::size_t kFirstKeyIndex = layout::kMultiKeyItems.size();
// Key items occupy indices kFirstKeyIndex up to kItemCount - 1, after every layout item.
constexpr std::size_t kItemCount = kFirstKeyIndex + kKeyCount;

SkinPictures PicturesOf(const SharedResources& resources) {
    const layout::PictureIds& ids = layout::kMultiKeyLayout.pictures;
    // The third picture is the pressed one; the settings window passes none there.
    return {resources.Picture(ids.background), resources.Picture(ids.hover),
            resources.Picture(ids.pressed)};
}

}  // namespace

CTarnDialogBkLightMultiSelect::CTarnDialogBkLightMultiSelect(CKeyboardConfig& config,
                                                             const SharedResources& resources,
                                                             QWidget* parent)
    : SkinnedDialog(kItemCount, ColourFromRgb(layout::kMultiKeyLayout.colourKey),
                    PicturesOf(resources), SkinContext{&config.scale, &config.language, &resources},
                    parent),
      model(config) {
    FillItemsFromLayout(Items(), 0, layout::kMultiKeyLayout.items);
    FillKeyItems(Items(), kFirstKeyIndex, KeyRectSet::Backlight);
    for (const SkinItem& item : Items()) {
        // The window title is the current language's label of the title caption item.
        if (item.isText && item.id == multi_key::kTitle)
            setWindowTitle(item.Label(config.language));
    }
    SetUpWindow();
    ScaleItemRects();
    // Copied once; later changes to multiSelectLight do not reach this window's frames or
    // tooltips.
    shownColors = model.multiSelectLight;
}

CTarnDialogBkLightMultiSelect::~CTarnDialogBkLightMultiSelect() = default;

void CTarnDialogBkLightMultiSelect::reject() { done(kResultCancel); }

bool CTarnDialogBkLightMultiSelect::IsKey(int itemIndex) const {
    const SkinItem& item = Items()[static_cast<std::size_t>(itemIndex)];
    // Text items and key number 0 are excluded, so only real key items toggle.
    return !item.isText && item.keyNumber >= 1 && item.keyNumber <= kKeyCount;
}

void CTarnDialogBkLightMultiSelect::OnCommand(int id, int itemIndex) {
    if (IsKey(itemIndex)) {
        SkinItem& key = Items()[static_cast<std::size_t>(itemIndex)];
        key.active = !key.active;
        // multiSelection is indexed by key number, not by item index: the item for key 5 writes
        // multiSelection[5].
        model.multiSelection[static_cast<std::size_t>(key.keyNumber)] = key.active ? 1 : 0;
        update();
        return;
    }
    if (id == multi_key::kClose) {
        // The flags stay as they are; the backlight window applies them only after OK.
        done(kResultCancel);
    } else if (id == multi_key::kSetColour) {
        SetColour();
    }
}

void CTarnDialogBkLightMultiSelect::OnDoubleClick(int id, int itemIndex) {
    // For a key, the double click counts as one more toggle, so two fast clicks leave it as it
    // was; buttons ignore it.
    if (IsKey(itemIndex)) OnCommand(id, itemIndex);
}

void CTarnDialogBkLightMultiSelect::SetColour() {
    // The prompt always starts from black, whatever colours the chosen keys hold.
    const std::optional<QColor> chosen = ThePrompts().ChooseColour(this, QColor(0, 0, 0));
    // Without a colour the window stays open, the chosen keys still chosen.
    if (!chosen) return;
    model.multiSelectColour = {chosen->red(), chosen->green(), chosen->blue()};
    // multiSelectColour is filled before done, so the opener can read it once RunModal returns
    // kResultOk.
    done(kResultOk);
}

bool CTarnDialogBkLightMultiSelect::ShowsHover(int index) const {
    // Key items carry ids from kFirstKeyItemId upward, so this test lets only the buttons and
    // captions hover.
    return Items()[static_cast<std::size_t>(index)].id < kFirstKeyItemId &&
           SkinnedDialog::ShowsHover(index);
}

void CTarnDialogBkLightMultiSelect::DecorateItem(QPainter& painter, int index) {
    DrawKeyFrame(painter, Items()[static_cast<std::size_t>(index)], shownColors, UiScale());
}

QRect CTarnDialogBkLightMultiSelect::DecorationArea(int index) const {
    return KeyFrameArea(Items()[static_cast<std::size_t>(index)], UiScale());
}

bool CTarnDialogBkLightMultiSelect::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return SkinnedDialog::event(event);
    ShowKeyColourTip(*this, *static_cast<QHelpEvent*>(event), model, shownColors);
    // Returning true marks the tooltip event handled, so the base dialog shows none of its own.
    return true;
}

}  // namespace jq5m
