#include "shell/StartOptions.h"

namespace jq5m {

std::optional<StartOptions> ParseStartOptions(const QStringList& arguments, QString& error) {
    StartOptions options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const auto value = [&](const QString& name) -> std::optional<QString> {
            if (arg.startsWith(name + '=')) return arg.mid(name.size() + 1);
            if (arg == name && i + 1 < arguments.size()) return arguments[++i];
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--emulate") {
            options.emulate = 1;
        } else if (arg.startsWith("--emulate=")) {
            bool ok = false;
            options.emulate = arg.mid(10).toInt(&ok);
            if (!ok || options.emulate < 1 || options.emulate > 3) {
                error = QStringLiteral("--emulate takes the model type 1, 2 or 3, not \"%1\"").arg(arg.mid(10));
                return std::nullopt;
            }
        } else if (arg == "--emulate-state" || arg.startsWith("--emulate-state=")) {
            const auto file = value("--emulate-state");
            if (!file || file->isEmpty()) {
                error = QStringLiteral("--emulate-state needs a file name");
                return std::nullopt;
            }
            options.emulateState = *file;
        } else if (arg == "--screenshots" || arg.startsWith("--screenshots=")) {
            const auto folder = value("--screenshots");
            if (!folder || folder->isEmpty()) {
                error = QStringLiteral("--screenshots needs a folder");
                return std::nullopt;
            }
            options.screenshotFolder = *folder;
        } else {
            error = QStringLiteral("unknown option \"%1\"").arg(arg);
            return std::nullopt;
        }
    }
    if (!options.emulateState.isEmpty() && options.emulate == 0) options.emulate = 1;
    return options;
}

QString UsageText() {
    return QStringLiteral(
        "Usage: JQ5M(NOVA)Ble [options]\n"
        "Configures JQ5M keyboards: key functions on three layers, macros, colours, press\n"
        "counters, profiles and firmware.\n"
        "\n"
        "  --emulate[=1|2|3]      use the built-in emulated keyboard (model type, default 1:\n"
        "                         1 JQ5M(NOVA)Ble, 2 JQ5M(S)Ble, 3 JQ5M(S)) instead of real ones\n"
        "  --emulate-state FILE   keep the emulated keyboard's memory in FILE (default:\n"
        "                         $XDG_STATE_HOME/jq5m/emulated-keyboard-<model>.state)\n"
        "  --screenshots FOLDER   render every window, for each model and language, to PNG\n"
        "                         files in FOLDER and quit (needs no display)\n"
        "  --version              print the version and quit\n"
        "  --help                 print this text and quit\n");
}

}  // namespace jq5m
