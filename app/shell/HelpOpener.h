#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

namespace jq5m {

// What opening the help asks of the desktop. Each part is replaceable, so tests can play a
// desktop with or without an opener, viewers and browsers.
struct DesktopOpener {
    // Full path of a program found on PATH; empty when there is none.
    std::function<QString(const QString& program)> findProgram;
    // The application the desktop opens files of a MIME type with ("xdg-mime query default");
    // empty when it has none.
    std::function<QString(const QString& mimeType)> defaultApplication;
    // Hands a file to the desktop to open; false when nothing could be started.
    std::function<bool(const QString& file)> openFile;
};

// The running desktop: xdg-utils' xdg-open and xdg-mime, and Qt's opener.
DesktopOpener SystemDesktop();

// The help as installed beside the program: the compiled help file and its pages as HTML.
struct HelpFiles {
    QString compiled;
    QString pagesFolder;
};
HelpFiles HelpBesideProgram();

struct HelpOutcome {
    QString opened;     // the file handed to the desktop; empty when none could be
    QStringList tried;  // for each file not opened, which one and why, in the language
};

// Opens the compiled help where the desktop has a viewer for it, and otherwise the HTML page
// of the language in the browser. Handing compiled help to a desktop that has no viewer for it
// "succeeds" with nothing appearing, so a viewer must be known before that file is handed over.
HelpOutcome OpenHelp(const HelpFiles& files, const std::string& language,
                     const DesktopOpener& desktop);

// The HTML page a reader of the language starts from.
QString HelpStartPage(const HelpFiles& files, const std::string& language);

}  // namespace jq5m
