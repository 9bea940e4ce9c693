#pragma once

#include <QTimer>
#include <functional>

#include "shell/AccessRule.h"
#include "shell/HelpOpener.h"
#include "skin/KeyboardPicture.h"
#include "skin/Prompts.h"
#include "skin/Texts.h"
#include "tarn/DeviceResult.h"

class QTextEdit;
class QSystemTrayIcon;
class QMenu;

namespace jq5m {

class CKeyboardConfig;
class SharedResources;

// The main window: the keyboard picture of the shown layer, the command buttons and the
// information box with the most and least pressed keys and the details of the key under the
// mouse. Its modal run is the program's main loop.
class CTarnDlg : public KeyboardPictureDialog {
    Q_OBJECT
public:
    // How the main loop ended.
    enum class Ending { Running, Exit, KeyboardMissing, KeyboardRefused, KeyboardBusy, KeyboardUnplugged, TrayMenu };

    CTarnDlg(CKeyboardConfig& config, const SharedResources& resources, QWidget* parent = nullptr);
    ~CTarnDlg() override;

    // Opens the keyboard and asks its version; on failure says why, in a message and on
    // stderr, and returns false (the program then ends). Then shows the model's defaults.
    bool Initialise();

    // The information box text as the next paint shows it.
    QString InfoText() const;
    QTextEdit* InfoBox() const { return infoBox; }
    QSystemTrayIcon* TrayIcon() const { return trayIcon; }
    Ending EndedBy() const { return ending; }

    // The minimise button still works while a cancelled operation's worker finishes.
    bool ActsWhileDeviceBusy(int itemIndex) const override;

    // The program's main loop: the window's modal run, which goes on while the window waits in
    // the notification area, until the window ends one way or another.
    void Run();

    // Whether the desktop offers a notification area (tests may pretend either way).
    std::function<bool()> trayAvailable;
    // Where the help lies and how the desktop opens it (tests play other desktops).
    HelpFiles helpFiles = HelpBesideProgram();
    DesktopOpener desktop = SystemDesktop();
    // Where the udev rule that gives users the keyboard is, for the message about a keyboard
    // this user may not open (tests name their own).
    std::function<AccessRule()> findAccessRule;

signals:
    // The window came back from the notification area, or ended while waiting there.
    void LeftTray();

public slots:
    // Any device arrival or removal: ends the program when the keyboard is gone.
    void OnDevicesChanged();

protected:
    void OnCommand(int id, int itemIndex) override;
    void PrepareFrame() override;
    void HoverChanged() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void DecorateItem(QPainter& painter, int index) override;

private:
    void ShowLayer(int commandId);
    // Writes the information text into its box when it has changed.
    void ShowInfo();
    // Runs the key editor on the clicked key and the shown layer.
    void EditKey(int itemIndex);
    // Runs the backlight editor (model 1).
    void EditLights();
    void SwitchLanguage(int itemIndex);
    void ReadCounters();
    void OpenHelp();
    void MinimiseToTray();
    void RestoreFromTray();
    bool ConfirmExit();
    void SaveProfileAs();
    void OpenProfile();
    void RunKeyOperation(int operation);
    // Runs a device operation in the progress dialog: nothing when cancelled, true when it ran
    // to its end with every device call succeeding.
    std::optional<bool> RunDeviceOperation(int operation);
    void End(Ending how);
    // Says why the keyboard cannot be used, and ends.
    void TellStartFailure(const tarn::DeviceResult& failure);

    QString Caption() const;
    PromptAnswer Tell(const TextPair& text, PromptIcon iconForModels2And3, PromptButtons buttons);
    // The keyboard's own troubles: OK only, the program title, no icon, for every model.
    void TellWithTitle(const TextPair& text);
    QString HeaderText() const;

    CKeyboardConfig& model;
    const SharedResources& shared;
    QTextEdit* infoBox = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* trayMenu = nullptr;
    QTimer clickGuardTimer;
    Ending ending = Ending::Running;
    // Why the last device operation that ran to its end failed (Ok: no reason given).
    tarn::DeviceStatus lastOutcome = tarn::DeviceStatus::Ok;
};

// Header of the information box for the model and language, with the most and least pressed keys.
QString InfoHeader(const CKeyboardConfig& config, const std::vector<SkinItem>& items);

}  // namespace jq5m
