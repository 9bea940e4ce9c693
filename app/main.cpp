#include <QApplication>
#include <cstdio>
#include <cstring>

#include "shell/StartOptions.h"
#include "shell/TarnApp.h"

int main(int argc, char** argv) {
    // Screenshots are made without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshots", 13) == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JQ5M(NOVA)Ble"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.2"));

    QString error;
    const auto options = jq5m::ParseStartOptions(QApplication::arguments().mid(1), error);
    if (!options) {
        std::fprintf(stderr, "%s\n\n%s", qUtf8Printable(error), qUtf8Printable(jq5m::UsageText()));
        return 2;
    }
    if (options->help) {
        std::printf("%s", qUtf8Printable(jq5m::UsageText()));
        return 0;
    }
    if (options->version) {
        std::printf("JQ5M(NOVA)Ble %s\n", qUtf8Printable(QApplication::applicationVersion()));
        return 0;
    }
    jq5m::CTarnApp application;
    return application.Run(*options);
}
