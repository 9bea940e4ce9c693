#pragma once

#include <array>
#include <optional>
#include <string>

#include "skin/SkinnedDialog.h"

class QLineEdit;

namespace jq5m {

class CKeyboardConfig;

// A full-size keyboard to pick keys from with the mouse: one key in single mode, up to six in
// click order in combination mode. The pick travels in the model's pickedSingle, pickedCombo
// and pickedComboCount, which the caller takes over only when the run returns kResultOk.
class TarnDialogVirtual : public SkinnedDialog {
    Q_OBJECT

  public:
    enum class Mode { Single = 1, Combination = 2 };

    // Results of the modal run.
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    // Single mode shows the key of pickedSingle as picked (none when the code has no key
    // here); combination mode empties pickedCombo, since a combination always starts afresh.
    TarnDialogVirtual(CKeyboardConfig& config, const SharedResources& resources, Mode mode,
                      QWidget* parent = nullptr);
    ~TarnDialogVirtual() override;

    // Opens the keyboard over `owner` for one pick and returns the run's result.
    static int Pick(CKeyboardConfig& config, const SharedResources& resources, QWidget* owner,
                    Mode mode);

    Mode PickMode() const { return mode; }
    QLineEdit* TextBox() const { return textBox; }
    // What the text box shows for the current pick.
    QString PickText() const;

    // Escape and closing the window cancel.
    void reject() override;

  protected:
    void OnCommand(int id, int itemIndex) override;
    void OnDoubleClick(int id, int itemIndex) override;
    void PrepareFrame() override;
    bool event(QEvent* event) override;

  private:
    bool IsKey(int itemIndex) const;
    SkinItem* KeyWithCode(int deviceCode);
    void ToggleKey(SkinItem& key);

    // What the text box was last written from; the text is built again only when it changes,
    // not on every repaint the mouse causes.
    struct ShownPick {
        std::string language;
        int single = 0;
        std::array<int, 6> combo{};
        int comboCount = 0;
        bool operator==(const ShownPick&) const = default;
    };

    CKeyboardConfig& model;
    Mode mode;
    QLineEdit* textBox = nullptr;
    std::optional<ShownPick> shownPick;
};

}  // namespace jq5m
