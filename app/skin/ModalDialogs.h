#pragma once

#include <cstddef>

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

// Runs the dialog modally: QDialog::exec() unless replaced. The dialog counts as open while
// it runs (OpenModalDialog).
int RunModal(QDialog& dialog);
// Replaces the runner (null restores exec()); the caller keeps ownership.
void SetModalDialogs(ModalDialogs* runner);

// Marks a dialog as open for as long as its modal run lasts. Every modal run of the program
// holds one, so that a program that must end (keyboard unplugged, the notification icon's menu)
// can close whatever is open on top of the main window.
class OpenModalDialog {
public:
    explicit OpenModalDialog(QDialog& dialog);
    ~OpenModalDialog();
    OpenModalDialog(const OpenModalDialog&) = delete;
    OpenModalDialog& operator=(const OpenModalDialog&) = delete;

private:
    QDialog* dialog;
};

// Rejects every open modal dialog, innermost first, as its Cancel would. Each run returns once
// control gets back to it, so the dialogs close from the inside out and none is touched after
// it has gone.
void CloseOpenModalDialogs();
std::size_t OpenModalDialogCount();

}  // namespace jq5m
