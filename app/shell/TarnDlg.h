#pragma once

#include "shell/KeyboardPicture.h"

class QPlainTextEdit;

namespace jq5m {

class CKeyboardConfig;
class SharedResources;

// The main window: the keyboard picture of the shown layer, the command buttons and the
// information box with the most and least pressed keys and the details of the key under the
// mouse.
class CTarnDlg : public KeyboardPictureDialog {
    Q_OBJECT
public:
    CTarnDlg(CKeyboardConfig& config, const SharedResources& resources, QWidget* parent = nullptr);

    // The information box text as the next paint shows it.
    QString InfoText() const;
    QPlainTextEdit* InfoBox() const { return infoBox; }

protected:
    void OnCommand(int id, int itemIndex) override;
    void PrepareFrame() override;

private:
    void ShowLayer(int commandId);
    QString HeaderText() const;

    CKeyboardConfig& model;
    QPlainTextEdit* infoBox = nullptr;
};

// Header of the information box for the model and language, with the most and least pressed keys.
QString InfoHeader(const CKeyboardConfig& config, const std::vector<SkinItem>& items);

}  // namespace jq5m
