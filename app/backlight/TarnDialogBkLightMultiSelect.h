#pragma once

#include "backlight/BacklightColours.h"
#include "skin/SkinnedDialog.h"

namespace jq5m {

class CKeyboardConfig;

// Picks several keys and one colour for them, for the backlight settings window. Everything
// travels in the model: the keys shown come from multiSelectLight, each key clicked toggles its
// flag in multiSelection, and Set Color leaves the colour in multiSelectColour.
class CTarnDialogBkLightMultiSelect : public SkinnedDialog {
    Q_OBJECT

  public:
    // Results of the modal run: OK only when a colour was chosen.
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    CTarnDialogBkLightMultiSelect(CKeyboardConfig& config, const SharedResources& resources,
                                  QWidget* parent = nullptr);
    ~CTarnDialogBkLightMultiSelect() override;

    const LightColours& ShownColours() const { return shownColors; }

    // Escape and closing the window cancel.
    void reject() override;

  protected:
    void OnCommand(int id, int itemIndex) override;
    // Every click on a key toggles it; a double click on a button is not a second command.
    void OnDoubleClick(int id, int itemIndex) override;
    // Chosen keys show the selected picture; only the buttons light up under the mouse.
    bool ShowsHover(int index) const override;
    void DecorateItem(QPainter& painter, int index) override;
    QRect DecorationArea(int index) const override;
    bool event(QEvent* event) override;

  private:
    bool IsKey(int itemIndex) const;
    void SetColour();

    CKeyboardConfig& model;
    LightColours shownColors{};
};

}  // namespace jq5m
