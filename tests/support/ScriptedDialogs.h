#pragma once

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "skin/ModalDialogs.h"

namespace test_support {

// Plays the user in modal child dialogs: each run shows the dialog, hands it to the next
// script (which clicks it as a user would) and returns the result the clicks left. A dialog
// the script leaves open is rejected, as closing it would. Without a script left, the dialog
// is rejected at once.
class ScriptedDialogs : public jq5m::ModalDialogs {
public:
    using Script = std::function<void(QDialog&)>;

    ScriptedDialogs() { jq5m::SetModalDialogs(this); }
    ~ScriptedDialogs() override { jq5m::SetModalDialogs(nullptr); }

    int Run(QDialog& dialog) override {
        opened.push_back(QString::fromLatin1(dialog.metaObject()->className()));
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (!scripts.empty()) {
            const Script script = std::move(scripts.front());
            scripts.pop_front();
            script(dialog);
        }
        if (dialog.isVisible()) dialog.reject();
        return dialog.result();
    }

    std::deque<Script> scripts;
    std::vector<QString> opened;  // class names, in order
};

}  // namespace test_support
