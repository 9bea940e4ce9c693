#include <QApplication>
#include <cstdio>
#include <cstring>

#include "shell/StartOptions.h"
#include "shell/TarnApp.h"
#include "version/Version.h"

int main(int argc, char** argv) {
    // Options first: help, version and mistakes need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const auto options = jq5m::ParseStartOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "%s\n\n%s", qUtf8Printable(error), qUtf8Printable(jq5m::UsageText()));
        return 2;
    }
    if (options->help) {
        std::printf("%s", qUtf8Printable(jq5m::UsageText()));
        return 0;
    }
    if (options->version) {
        std::printf("JQ5M(NOVA)Ble %s\n", jq5m::kProgramVersion);
        return 0;
    }
    // Screenshots are made without a display.
    if (!options->screenshotFolder.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JQ5M(NOVA)Ble"));
    QApplication::setApplicationVersion(QString::fromLatin1(jq5m::kProgramVersion));
    // The desktop entry installed with the program: its name and icon go with the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("jq5m"));
    jq5m::CTarnApp application;
    return application.Run(*options);
}
