#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace jq5m {

// What the command line asks for.
struct StartOptions {
    int emulate = 0;              // 0: real keyboards only; 1..3: the emulated model
    QString emulateState;         // state file of the emulated keyboard; empty: the default one
    QString screenshotFolder;     // non-empty: render every window to PNG files there and quit
    bool exitAfterFirstPaint = false;  // say when the main window is first painted, and quit
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name; on a mistake returns nothing and says why.
std::optional<StartOptions> ParseStartOptions(const QStringList& arguments, QString& error);

QString UsageText();

}  // namespace jq5m
