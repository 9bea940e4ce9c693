#pragma once

#include "backlight/BacklightColours.h"
#include "skin/SkinnedDialog.h"

namespace jq5m {

class CKeyboardConfig;

// The backlight settings window of model 1: every key framed in its colour, a click on a key
// to choose its colour, commands for all keys and for a chosen set of them, and the colours
// read from and written to the keyboard. It edits a copy of the model's colours, which only OK
// and Write hand back; Read replaces it with what the keyboard holds.
class CTarnDialogBkLightSettings : public SkinnedDialog {
    Q_OBJECT

  public:
    // Results of the modal run; the opener does not use them.
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    CTarnDialogBkLightSettings(CKeyboardConfig& config, const SharedResources& resources,
                               QWidget* parent = nullptr);
    ~CTarnDialogBkLightSettings() override;

    const LightColours& WorkingColours() const { return workingColors; }

    void done(int result) override;
    // Escape and closing the window drop the edits, as Cancel does.
    void reject() override;

  protected:
    void OnCommand(int id, int itemIndex) override;
    // A key's colour is chosen once per click; a double click is not a second command.
    void OnDoubleClick(int id, int itemIndex) override;
    // Only the buttons light up under the mouse, never the keys.
    bool ShowsHover(int index) const override;
    void DecorateItem(QPainter& painter, int index) override;
    QRect DecorationArea(int index) const override;
    bool event(QEvent* event) override;

  private:
    void ChooseKeyColour(int itemIndex);
    void SetAll();
    void MultiKey();
    void Read();
    void Write();
    void Tell(const QString& text);

    CKeyboardConfig& model;
    const SharedResources& shared;
    LightColours workingColors{};
    // Set once the window has been told to close, also from outside while an operation runs.
    bool closing = false;
};

}  // namespace jq5m
