#pragma once

#include <QString>
#include <functional>

#include "skin/SharedResources.h"
#include "shell/StartOptions.h"
#include "skin/Texts.h"

class QWidget;

namespace jq5m {

// The application: finds the model, loads the picture bundle and every picture of that model,
// builds the name tables and runs the main window. Owns the shared drawing resources.
class CTarnApp {
public:
    // Everything after the QApplication exists; returns the process exit code.
    int Run(const StartOptions& options);

    // The picture bundle beside the program.
    static QString BundlePath();
    // Registers the bundle and loads the pictures of `deviceType`; false with a message that
    // names what is missing.
    bool LoadPictures(int deviceType, QString& problem);

    const SharedResources& Resources() const { return resources; }

private:
    int RenderScreenshots(const QString& folder);
    // Every page of the key editor over `owner`, the function page for every model.
    bool SaveKeySettingsShots(QWidget& owner, int model, const char* language,
                              const std::function<bool(QWidget&, const QString&)>& save);
    // The backlight window with colours and the multi-key window with keys chosen (model 1).
    bool SaveBacklightShots(QWidget& owner, const char* language,
                            const std::function<bool(QWidget&, const QString&)>& save);

    SharedResources resources;
    bool bundleRegistered = false;
};

// Shows a start-up failure: on standard error always, and in a message box where there is a
// screen to show it on. Start-up happens before the user picks a language, so it says it in both.
void ReportStartupFailure(const TextPair& text, const QString& argument);

}  // namespace jq5m
