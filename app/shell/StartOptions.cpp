/*
 * Parses the command line into StartOptions before any display is opened, answering the program's
 * own options and checking Qt's against a table so that mistakes are reported early. Each argument
 * is tried against the program's options first, then MatchQtOption, which may move the index past
 * a value; the first unknown or incomplete option stops parsing with a message in error. UsageText
 * gives the matching help.
 */
#include "shell/StartOptions.h"

namespace jq5m {

namespace {

// Options that Qt's application object reads and removes itself (QGuiApplication,
// QApplication and the X11 platform). They are checked here only so that --help, --version and
// mistakes are answered before a display is needed; Qt still gets them untouched.
// How an option takes its value: none, as the next argument, or after "=" in the same one.
enum class QtValue { None, Next, NextOrEquals, EqualsOnly };
// One of Qt's options by name and by how it takes its value.
struct QtOption {
    const char* name;  // without the dash; Qt takes one dash or two
    QtValue value;
};
constexpr QtOption kQtOptions[] = {
    {"platform", QtValue::Next},
    {"platformpluginpath", QtValue::Next},
    {"platformtheme", QtValue::Next},
    {"plugin", QtValue::Next},
    {"qwindowgeometry", QtValue::Next},
    {"qwindowicon", QtValue::Next},
    {"qwindowtitle", QtValue::Next},
    {"session", QtValue::Next},
    {"reverse", QtValue::None},
    {"style", QtValue::NextOrEquals},
    {"stylesheet", QtValue::NextOrEquals},
    {"widgetcount", QtValue::None},
    {"qmljsdebugger", QtValue::EqualsOnly},
    {"testability", QtValue::None},
    {"nograb", QtValue::None},
    {"dograb", QtValue::None},
    // Read by the X11 platform only.
    {"display", QtValue::Next},
    {"geometry", QtValue::Next},
    {"title", QtValue::Next},
    {"icon", QtValue::Next},
    {"name", QtValue::Next},
    {"visual", QtValue::Next},
};

// MissingValue marks a known Qt option whose value is absent.
enum class QtMatch { None, Complete, MissingValue };

// Whether arguments[i] is one of Qt's options; moves i past a value given as the next argument.
QtMatch MatchQtOption(const QStringList& arguments, int& i) {
    QString arg = arguments[i];
    // Strips one dash of two, then one more below: "--style=x" and "-style=x" both become
    // "style=x".
    if (arg.startsWith(QLatin1String("--"))) arg.remove(0, 1);
    if (!arg.startsWith('-')) return QtMatch::None;
    arg.remove(0, 1);
    for (const QtOption& option : kQtOptions) {
        const QString name = QString::fromLatin1(option.name);
        const bool equals =
            option.value == QtValue::NextOrEquals || option.value == QtValue::EqualsOnly;
        // "style=x" matches at once; a table option taking a value after "=" matches only in that
        // form.
        if (equals && arg.startsWith(name + '=')) return QtMatch::Complete;
        if (arg != name) continue;
        switch (option.value) {
            case QtValue::None:
                return QtMatch::Complete;
            case QtValue::EqualsOnly:
                // An option that takes its value only after "=" but stands alone lacks its value.
                return QtMatch::MissingValue;
            case QtValue::Next:
            case QtValue::NextOrEquals:
                // "-platform" as the last argument lacks its value; otherwise the value is skipped
                // by moving i.
                if (i + 1 >= arguments.size()) return QtMatch::MissingValue;
                ++i;
                return QtMatch::Complete;
        }
    }
    return QtMatch::None;
}

}  // namespace

std::optional<StartOptions> ParseStartOptions(const QStringList& arguments, QString& error) {
    StartOptions options;
    // Every element must be an option: a program name or any other plain word gives "unknown
    // option".
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // "--screenshots=out" gives "out"; "--screenshots out" takes the next argument and moves i
        // past it; a last "--screenshots" gives nothing.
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
            // mid(10) skips "--emulate="; "--emulate=4" or "--emulate=x" is refused.
            options.emulate = arg.mid(10).toInt(&ok);
            if (!ok || options.emulate < 1 || options.emulate > 3) {
                error = QStringLiteral("--emulate takes the model type 1, 2 or 3, not \"%1\"").arg(arg.mid(10));
                return std::nullopt;
            }
        } else if (arg == "--emulate-state" || arg.startsWith("--emulate-state=")) {
            const auto file = value("--emulate-state");
            // An empty value, as in "--emulate-state=", is refused like a missing one.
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
        } else if (arg == "--exit-after-first-paint") {
            options.exitAfterFirstPaint = true;
        } else if (const QtMatch qt = MatchQtOption(arguments, i); qt != QtMatch::None) {
            if (qt == QtMatch::MissingValue) {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return std::nullopt;
            }
        } else {
            error = QStringLiteral("unknown option \"%1\"").arg(arg);
            return std::nullopt;
        }
    }
    // A state file alone turns on the emulator with model 1.
    if (!options.emulateState.isEmpty() && options.emulate == 0) options.emulate = 1;
    return options;
}

// The help text printed for --help, listing the options ParseStartOptions accepts.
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
        "  --exit-after-first-paint\n"
        "                         start as usual, print \"first paint\" once the main window\n"
        "                         has been painted and quit (for start-up measurements)\n"
        "  --version              print the version and quit\n"
        "  --help                 print this text and quit\n"
        "\n"
        "Qt's own options are accepted as by every Qt program, for example -platform NAME,\n"
        "-display HOST:SCREEN, -style NAME, -stylesheet FILE, -reverse.\n");
}

}  // namespace jq5m
