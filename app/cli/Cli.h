#pragma once

#include <string>

namespace jq5m::cli {

// What the command line asks for.
struct Options {
    std::string command;  // status, write, read, default, counters, firmware, check-firmware
    std::string file;     // the PROFILE or FILE argument
    bool verify = false;
    bool write = false;
    bool json = false;
    int model = 0;  // default --model: the model to list without a keyboard
    std::string heatmap;
    int emulate = 0;  // 0: real keyboards only; 1..3: the emulated model
    std::string emulateState;
    double waitSeconds = 60;
};

// Runs jq5m with its arguments; returns the exit code.
int Main(int argc, char** argv);

// Runs a parsed command.
int Run(const Options& options);

const char* HelpText();

}  // namespace jq5m::cli
