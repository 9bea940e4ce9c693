// The command line, read with CLI11; the help text is written by hand so that it reads well
// in a terminal and help2man turns it into the man page.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/Cli.h"
#include "cli/ExitCodes.h"
#include "version/Version.h"

namespace jq5m::cli {

// The exit statuses listed here repeat the values of Exit in ExitCodes.h and must change with
// them. This text is printed by both --help and the help command.
const char* HelpText() {
    return "Usage: jq5m [OPTIONS] COMMAND [ARGUMENTS]\n"
           "Applies profiles to JQ5M keyboards (JQ5M(NOVA)Ble, JQ5M(S)Ble, JQ5M(S)), reads them "
           "back,\n"
           "shows press counters and updates firmware, from a shell or a script. The window\n"
           "program is jq5m-gui; jq5m never talks to a keyboard while it does, nor it while jq5m "
           "does.\n"
           "\n"
           "Commands:\n"
           "  status                 the attached keyboard: model, firmware version, device node\n"
           "                         and whether this user may open it\n"
           "  write PROFILE [--verify]\n"
           "                         write the profile's key assignments and, on the\n"
           "                         JQ5M(NOVA)Ble, its colours to the keyboard; --verify then\n"
           "                         reads everything back and names each key and colour that\n"
           "                         the keyboard holds differently\n"
           "  read PROFILE           read the keyboard's keys and colours into PROFILE, a profile\n"
           "                         the window program opens\n"
           "  default [--model 1|2|3]\n"
           "                         list the default key assignment of the keyboard's model, or\n"
           "                         of the model given, with no keyboard needed\n"
           "  default --write [--verify]\n"
           "                         write the default assignment to the keyboard (colours off on\n"
           "                         the JQ5M(NOVA)Ble); --verify as for write\n"
           "  counters [--heatmap FILE]\n"
           "                         how often each key was pressed; --heatmap also draws the\n"
           "                         keyboard as an SVG picture, each key coloured by its presses\n"
           "  firmware FILE          download firmware to the keyboard; the whole file is checked\n"
           "                         first (named for the keyboard's model, every line a valid\n"
           "                         Intel HEX record), and a bad file sends nothing\n"
           "  check-firmware FILE    check a firmware file the same way and say which model it is\n"
           "                         for; needs no keyboard\n"
           "\n"
           "Options:\n"
           "  --json                 print the result as JSON on standard output (status, "
           "counters\n"
           "                         and --verify)\n"
           "  --emulate[=1|2|3]      use the built-in emulated keyboard (model type, default 1:\n"
           "                         1 JQ5M(NOVA)Ble, 2 JQ5M(S)Ble, 3 JQ5M(S)) instead of real "
           "ones\n"
           "  --emulate-state FILE   keep the emulated keyboard's memory in FILE (default:\n"
           "                         $XDG_STATE_HOME/jq5m/emulated-keyboard-<model>.state)\n"
           "  --wait SECONDS         how long to wait while another program uses the keyboard\n"
           "                         (default 60; 0 gives up at once)\n"
           "  --version              print the version and quit\n"
           "  -h, --help             print this text and quit\n"
           "\n"
           "Progress of key writes and reads and of firmware downloads goes to standard error: a\n"
           "bar on a terminal, one line per step otherwise. Messages go to standard error too;\n"
           "standard output carries only the results.\n"
           "\n"
           "Exit status:\n"
           "  0      done\n"
           "  1      --verify found that the keyboard holds something other than was written\n"
           "  2      usage: an unknown command or option, or a missing argument\n"
           "  3      refused file: a profile or firmware file that cannot be read, is for another\n"
           "         model or is damaged, or a profile or picture that could not be saved\n"
           "  4      permission: a keyboard is attached, but this user may not open it\n"
           "  5      no keyboard: no JQ5M keyboard is attached\n"
           "  6      device failure: the keyboard did not complete an exchange\n"
           "  7      busy: another program kept the keyboard for longer than --wait\n"
           "\n"
           "Examples:\n"
           "  $ jq5m write ~/keyboard/work.pro --verify\n"
           "  $ jq5m read backup.pro\n"
           "  $ jq5m counters --heatmap presses.svg\n"
           "  $ jq5m check-firmware 'JQ5M(NOVA)BLe_2.17.bin' && jq5m firmware "
           "'JQ5M(NOVA)BLe_2.17.bin'\n"
           "  $ jq5m --emulate status --json\n";
}

namespace {

// Writes the message and a hint to standard error, and returns exit status 2.
int UsageError(const std::string& what) {
    std::fprintf(stderr, "jq5m: %s\nRun 'jq5m --help' for the commands and options.\n",
                 what.c_str());
    return Code(Exit::Usage);
}

}  // namespace

// Parses the arguments into Options with CLI11. It then settles help, version, a missing command
// and disallowed option combinations, in that order, before handing the options to Run.
int Main(int argc, char** argv) {
    Options options;
    bool help = false;
    bool version = false;

    CLI::App app{"", "jq5m"};
    // Called without arguments, this removes CLI11's own help flag, so -h and --help become an
    // ordinary flag that prints HelpText.
    app.set_help_flag();
    // This lets main-program options follow a subcommand, as in "jq5m --emulate status --json".
    app.fallthrough();
    // Zero or one subcommand is allowed; the case with none is reported further down with its own
    // message.
    app.require_subcommand(0, 1);
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    app.add_flag("--json", options.json);
    // "{1}" makes a bare --emulate mean model 1, and any given value must be 1 to 3.
    app.add_flag("--emulate{1}", options.emulate)->check(CLI::Range(1, 3));
    // The check returns an error message for an empty name and an empty string to accept.
    app.add_option("--emulate-state", options.emulateState)->check([](const std::string& file) {
        return file.empty() ? std::string("--emulate-state needs a file name") : std::string();
    });
    app.add_option("--wait", options.waitSeconds)->check(CLI::NonNegativeNumber);

    app.add_subcommand("status");
    auto* write = app.add_subcommand("write");
    write->add_option("PROFILE", options.file)->required();
    write->add_flag("--verify", options.verify);
    app.add_subcommand("read")->add_option("PROFILE", options.file)->required();
    auto* defaults = app.add_subcommand("default");
    defaults->add_flag("--write", options.write);
    defaults->add_flag("--verify", options.verify);
    defaults->add_option("--model", options.model)->check(CLI::Range(1, 3));
    app.add_subcommand("counters")->add_option("--heatmap", options.heatmap);
    app.add_subcommand("firmware")->add_option("FILE", options.file)->required();
    app.add_subcommand("check-firmware")->add_option("FILE", options.file)->required();
    // A help command as well as the flag, handled together with --help below.
    app.add_subcommand("help");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help is never a mistake, not even beside one ("jq5m write --help").
        if (!help) return UsageError(e.what());
    }
    // At most one subcommand can be present, so the first one is the command.
    if (!app.get_subcommands().empty()) options.command = app.get_subcommands().front()->get_name();

    // Help is checked before version and the other checks, so "jq5m --version --help" prints the
    // help text.
    if (help || options.command == "help") {
        std::fputs(HelpText(), stdout);
        return Code(Exit::Ok);
    }
    if (version) {
        std::printf("jq5m %s\n", kProgramVersion);
        return Code(Exit::Ok);
    }
    if (options.command.empty()) {
        return UsageError("no command given (the window program is jq5m-gui)");
    }
    // --verify is only registered on write and default, so JSON output is limited to status,
    // counters and those verifying writes.
    if (options.json && options.command != "status" && options.command != "counters" &&
        !options.verify)
        return UsageError("--json is for status, counters and --verify");
    // Without --write, default only lists assignments, so there would be nothing to verify.
    if (options.verify && options.command == "default" && !options.write)
        return UsageError("default --verify needs --write");
    // Giving a state file implies emulation, and it selects model 1 when --emulate was not given.
    if (!options.emulateState.empty() && options.emulate == 0) options.emulate = 1;
    return Run(options);
}

}  // namespace jq5m::cli
