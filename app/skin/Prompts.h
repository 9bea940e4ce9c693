#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QPoint>
#include <memory>
#include <optional>
#include <vector>

class QMessageBox;
class QWidget;

namespace jq5m {

enum class PromptIcon { None, Question, Exclamation, Information, Critical };
enum class PromptButtons { Ok, YesNo };
enum class PromptAnswer { Ok, Yes, No };

// What a file dialog asks for. Filters in Qt's form, e.g. "pro(*.pro)".
struct FileRequest {
    bool save = false;
    QString caption;
    QString defaultSuffix;  // added when the user types a name without one
    QStringList filters;
};

// One entry of a pop-up menu: a command, or a submenu when it has entries of its own.
struct MenuEntry {
    QString text;
    int command = 0;
    std::vector<MenuEntry> submenu;
};

// Every question the program asks the user: message boxes, file dialogs, the colour picker,
// pop-up menus.
// Windows reach them only through ThePrompts(), which tests replace with scripted answers.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual PromptAnswer Message(QWidget* parent, const QString& caption, const QString& text,
                                 PromptIcon icon, PromptButtons buttons) = 0;
    // The chosen file, or empty when the user cancelled. Saving confirms overwriting.
    virtual QString ChooseFile(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QColor> ChooseColour(QWidget* parent, QColor initial) = 0;
    // Pops the menu up at a global position; the chosen entry's command, or 0 when the user
    // chose none.
    virtual int ChooseMenuCommand(QWidget* parent, QPoint globalPos,
                                  const std::vector<MenuEntry>& menu) = 0;
};

// The prompts in use: real dialogs unless replaced.
Prompts& ThePrompts();
// Replaces the prompts (null restores the real dialogs); the caller keeps ownership.
void SetPrompts(Prompts* prompts);

// The message box that Message() shows, built but not shown (for pictures of it).
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& caption, const QString& text,
                                            PromptIcon icon, PromptButtons buttons);

// The profile file dialogs: extension "pro", the profile filter and all files.
FileRequest ProfileFileRequest(bool save);

}  // namespace jq5m
