#pragma once

#include <QString>
#include <memory>

#include "operations/FirmwareDownload.h"
#include "skin/Prompts.h"
#include "skin/SkinnedDialog.h"

class QLineEdit;

namespace jq5m {

class CKeyboardConfig;
class WindowRegistration;

// The firmware update window: the keyboard's version, the choice of a firmware file made for
// the attached model, and its download with a progress bar and the outcome in a message. The
// download runs on a worker in the device queue; closing the window does not stop it.
class CTarnDialogFirmwareUpdate : public SkinnedDialog {
    Q_OBJECT

  public:
    // The one result of the modal run: the window closes only by its close and cancel buttons.
    static constexpr int kResultCancel = 2;

    CTarnDialogFirmwareUpdate(CKeyboardConfig& config, const SharedResources& resources,
                              QWidget* parent = nullptr);
    ~CTarnDialogFirmwareUpdate() override;

    // Opens the window over `owner` as the main window does: the version is read first, so a
    // failed read is told before the window shows.
    static int Run(CKeyboardConfig& config, const SharedResources& resources, QWidget* owner);

    // Reads the version into its box, waiting for any device operation before it; a failure is
    // told in a message and leaves the box as it was.
    void GetVersion();

    QLineEdit* VersionBox() const { return versionBox; }
    QLineEdit* PathBox() const { return pathBox; }
    // Whether Update may start a download.
    bool Ready() const { return ready; }
    // Whether this window's download is still running.
    bool Downloading() const { return downloading; }
    // Width of the bar in picture pixels at `progress`.
    int BarWidth() const;
    // The last file accepted for the model, as chosen.
    QString FilePath() const { return filePath; }

    // Bar position in percent, 0..100.
    int progress = 0;

    // Escape and closing the window cancel; a download goes on.
    void reject() override;

  protected:
    bool event(QEvent* event) override;
    void OnCommand(int id, int itemIndex) override;
    // Each button acts once per click; a double click is not a second command.
    void OnDoubleClick(int id, int itemIndex) override;
    void DecorateItem(QPainter& painter, int index) override;
    QRect DecorationArea(int index) const override;

  private:
    void OpenFile();
    void Update();
    void Step(int wParam);
    void Finished(unsigned outcome);
    QString FailureDetail(const FirmwareReport& report) const;
    void Tell(const QString& text, PromptIcon icon);
    QString Prefix() const;
    QString ModelCaption() const;

    CKeyboardConfig& model;
    const QImage* barPicture = nullptr;
    int lastLiveItem = -1;
    QLineEdit* versionBox = nullptr;  // 1001
    QLineEdit* pathBox = nullptr;     // 1002
    std::unique_ptr<WindowRegistration> registration;
    std::shared_ptr<FirmwareDownloadResult> downloadResult;

    bool ready = true;
    bool downloading = false;
    QString fileTitle;  // of the last file accepted
    QString filePath;
};

}  // namespace jq5m
