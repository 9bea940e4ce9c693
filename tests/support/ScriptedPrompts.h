#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "skin/Prompts.h"

namespace test_support {

// Answers every question from a script and remembers what was asked.
class ScriptedPrompts : public jq5m::Prompts {
public:
    struct Shown {
        QString caption;
        QString text;
        jq5m::PromptIcon icon;
        jq5m::PromptButtons buttons;
    };

    ScriptedPrompts() { jq5m::SetPrompts(this); }
    ~ScriptedPrompts() override { jq5m::SetPrompts(nullptr); }

    jq5m::PromptAnswer Message(QWidget*, const QString& caption, const QString& text, jq5m::PromptIcon icon,
                               jq5m::PromptButtons buttons) override {
        shown.push_back({caption, text, icon, buttons});
        if (whileShown) whileShown();
        if (buttons == jq5m::PromptButtons::Ok) return jq5m::PromptAnswer::Ok;
        if (answers.empty()) return jq5m::PromptAnswer::No;
        const jq5m::PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QString ChooseFile(QWidget*, const jq5m::FileRequest& request) override {
        requests.push_back(request);
        if (files.empty()) return {};
        const QString file = files.front();
        files.pop_front();
        return file;
    }

    std::optional<QColor> ChooseColour(QWidget*, QColor initial) override {
        colourStarts.push_back(initial);
        if (colours.empty()) return std::nullopt;
        const QColor colour = colours.front();
        colours.pop_front();
        return colour;
    }

    // Answers with the next scripted command when the menu holds it; a command the menu does not
    // hold, like an empty script, chooses nothing.
    int ChooseMenuCommand(QWidget*, QPoint, const std::vector<jq5m::MenuEntry>& menu) override {
        menus.push_back(menu);
        if (menuCommands.empty()) return 0;
        const int command = menuCommands.front();
        menuCommands.pop_front();
        return Holds(menu, command) ? command : 0;
    }

    static bool Holds(const std::vector<jq5m::MenuEntry>& menu, int command) {
        for (const auto& entry : menu) {
            if (entry.submenu.empty() ? entry.command == command : Holds(entry.submenu, command)) return true;
        }
        return false;
    }

    QStringList Texts() const {
        QStringList texts;
        for (const auto& s : shown) texts << s.text;
        return texts;
    }

    std::function<void()> whileShown;        // runs while a message is up, as events would
    std::deque<jq5m::PromptAnswer> answers;  // for Yes/No questions; No when it runs out
    std::deque<QString> files;               // empty text: the user cancels
    std::deque<QColor> colours;              // none left: the user cancels
    std::vector<QColor> colourStarts;        // the colour each picker started with
    std::deque<int> menuCommands;  // 0: the menu is dismissed
    std::vector<std::vector<jq5m::MenuEntry>> menus;
    std::vector<Shown> shown;
    std::vector<jq5m::FileRequest> requests;
};

}  // namespace test_support
