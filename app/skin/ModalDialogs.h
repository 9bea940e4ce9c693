#pragma once

class QDialog;

namespace jq5m {

// Runs a window's modal child dialogs (the virtual keyboard, the editor's children). Windows
// open them only through RunModal(), so tests can put a script in place of the user: the
// script clicks the shown child and the run returns its result, without a nested event loop.
class ModalDialogs {
public:
    virtual ~ModalDialogs() = default;
    // The dialog's result (QDialog::Accepted, QDialog::Rejected or what it passed to done()).
    virtual int Run(QDialog& dialog) = 0;
};

// Runs the dialog modally: QDialog::exec() unless replaced.
int RunModal(QDialog& dialog);
// Replaces the runner (null restores exec()); the caller keeps ownership.
void SetModalDialogs(ModalDialogs* runner);

}  // namespace jq5m
