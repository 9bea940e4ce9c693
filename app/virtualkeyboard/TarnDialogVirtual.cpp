#include "virtualkeyboard/TarnDialogVirtual.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <algorithm>

#include "config/KeyboardConfig.h"
#include "layout/VirtualKeyboardLayout.h"
#include "skin/ModalDialogs.h"
#include "skin/SkinLayout.h"
#include "skin/Texts.h"

namespace jq5m {

namespace {

using layout::kVirtualKeyboardLayout;

SkinPictures PicturesOf(const SharedResources& resources) {
    const layout::PictureIds& ids = kVirtualKeyboardLayout.pictures;
    return {resources.Picture(ids.background), resources.Picture(ids.hover),
            resources.Picture(ids.pressed)};
}

QString NameOf(const CKeyboardConfig& config, int deviceCode) {
    return QString::fromStdU16String(config.DeviceCodeName(deviceCode));
}

}  // namespace

TarnDialogVirtual::TarnDialogVirtual(CKeyboardConfig& config, const SharedResources& resources,
                                     Mode pickMode, QWidget* parent)
    : SkinnedDialog(layout::kVirtualKeyboardItemArraySize,
                    ColourFromRgb(kVirtualKeyboardLayout.colourKey), PicturesOf(resources),
                    SkinContext{&config.scale, &config.language, &resources}, parent),
      model(config),
      mode(pickMode) {
    FillItemsFromLayout(Items(), 0, layout::kVirtualKeyboardItems);
    for (std::size_t i = 0; i < Items().size(); ++i) {
        if (!IsKey(static_cast<int>(i))) continue;
        const QString tip = QString::fromUtf8(VirtualKeyTipOf(layout::kVirtualKeyboardItems[i]));
        Items()[i].tips = {{"zh-CN", tip}, {"en-US", tip}};
    }

    if (mode == Mode::Single) {
        if (SkinItem* key = KeyWithCode(model.pickedSingle)) key->active = true;
    } else {
        model.pickedCombo.fill(0);
        model.pickedComboCount = 0;
    }

    SetUpWindow();

    const float s = UiScale();
    const layout::Rect box = layout::kVirtualKeyboardTextBoxRect;
    textBox = new QLineEdit(this);
    textBox->setObjectName(QStringLiteral("pickBox"));
    textBox->setReadOnly(true);
    textBox->setFrame(false);
    textBox->setGeometry(static_cast<int>(static_cast<float>(box.left) * s),
                         static_cast<int>(static_cast<float>(box.top) * s),
                         static_cast<int>(static_cast<float>(box.right - box.left) * s),
                         static_cast<int>(static_cast<float>(box.bottom - box.top) * s));
    textBox->setFont(resources.Font(ScaledFontIndex(layout::kVirtualKeyboardTextBoxFontBase, s)));
    ApplyTextBoxLook(textBox, resources.DarkBrush());
    textBox->setText(PickText());

    ScaleItemRects();
}

TarnDialogVirtual::~TarnDialogVirtual() = default;

int TarnDialogVirtual::Pick(CKeyboardConfig& config, const SharedResources& resources,
                            QWidget* owner, Mode mode) {
    TarnDialogVirtual dialog(config, resources, mode, owner);
    return RunModal(dialog);
}

bool TarnDialogVirtual::IsKey(int itemIndex) const {
    const int id = Items()[static_cast<std::size_t>(itemIndex)].id;
    return id >= layout::virtual_keyboard::kFirstKey && id <= layout::virtual_keyboard::kLastKey;
}

SkinItem* TarnDialogVirtual::KeyWithCode(int deviceCode) {
    for (std::size_t i = 0; i < Items().size(); ++i) {
        if (IsKey(static_cast<int>(i)) && Items()[i].keyNumber == deviceCode) return &Items()[i];
    }
    return nullptr;
}

QString TarnDialogVirtual::PickText() const {
    const std::string& language = model.language;
    const bool single = mode == Mode::Single;
    // Only the two interface languages have a format; any other leaves the box empty.
    const QString format = TrExact(single ? texts::kVirtualSingle : texts::kVirtualCombo, language);
    if (format.isEmpty()) return {};
    if (single) return format.arg(NameOf(model, model.pickedSingle));
    // An empty combination still names its first (empty) place.
    QString text = format.arg(NameOf(model, model.pickedCombo[0]));
    const QString next = TrExact(texts::kVirtualComboNext, language);
    const int count =
        std::clamp(model.pickedComboCount, 0, static_cast<int>(model.pickedCombo.size()));
    for (int i = 1; i < count; ++i)
        text += next.arg(NameOf(model, model.pickedCombo[static_cast<std::size_t>(i)]));
    return text;
}

void TarnDialogVirtual::ToggleKey(SkinItem& key) {
    key.active = !key.active;
    const int code = key.keyNumber;

    if (mode == Mode::Single) {
        // Clearing the old pick after the toggle leaves at most one key picked, and makes a
        // click on the picked key unpick it.
        if (SkinItem* old = KeyWithCode(model.pickedSingle)) old->active = false;
        model.pickedSingle = key.active ? code : 0;
        return;
    }

    auto& combo = model.pickedCombo;
    if (key.active) {
        if (model.pickedComboCount < static_cast<int>(combo.size())) {
            combo[static_cast<std::size_t>(model.pickedComboCount++)] = code;
        } else {
            key.active = false;  // a seventh key has no place
        }
        return;
    }
    const auto used =
        combo.begin() + std::clamp(model.pickedComboCount, 0, static_cast<int>(combo.size()));
    const auto found = std::find(combo.begin(), used, code);
    if (found == used) return;
    // Later keys move up one place; the freed last place is empty.
    std::move(found + 1, combo.end(), found);
    combo.back() = 0;
    --model.pickedComboCount;
}

void TarnDialogVirtual::OnCommand(int id, int itemIndex) {
    if (itemIndex >= 0 && IsKey(itemIndex)) {
        ToggleKey(Items()[static_cast<std::size_t>(itemIndex)]);
        update();
        return;
    }
    if (id == layout::virtual_keyboard::kOk) {
        done(kResultOk);
    } else if (id == layout::virtual_keyboard::kClose || id == layout::virtual_keyboard::kCancel) {
        done(kResultCancel);
    }
}

void TarnDialogVirtual::OnDoubleClick(int, int itemIndex) {
    // The first click of the pair has already acted: in combination mode it was the one toggle,
    // and on a button it has closed the window. A double click of its own picks in single mode.
    if (mode != Mode::Single || !IsKey(itemIndex)) return;
    SkinItem& key = Items()[static_cast<std::size_t>(itemIndex)];
    // The first click may have unpicked it; whatever it left, this key is the pick.
    for (std::size_t i = 0; i < Items().size(); ++i) {
        if (IsKey(static_cast<int>(i))) Items()[i].active = false;
    }
    key.active = true;
    model.pickedSingle = key.keyNumber;
    done(kResultOk);
}

void TarnDialogVirtual::reject() { done(kResultCancel); }

void TarnDialogVirtual::PrepareFrame() {
    ShownPick pick{model.language, model.pickedSingle, model.pickedCombo, model.pickedComboCount};
    if (shownPick == pick) return;
    shownPick = std::move(pick);
    // Written only on a change: rewriting the box would drop what the user selected in it.
    const QString text = PickText();
    if (textBox != nullptr && textBox->text() != text) textBox->setText(text);
}

bool TarnDialogVirtual::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return SkinnedDialog::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int index = ItemAt(help->pos());
    if (index < 0 || !IsKey(index)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const SkinItem& key = Items()[static_cast<std::size_t>(index)];
    QToolTip::showText(help->globalPos(), key.Tip(Language()), this, ToQRect(key.rect));
    return true;
}

}  // namespace jq5m
