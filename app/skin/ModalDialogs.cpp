#include "skin/ModalDialogs.h"

#include <QDialog>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace jq5m {

namespace {

ModalDialogs* replacement = nullptr;

// Innermost last. QPointer: a dialog deleted during its run (deleteOnClose) drops out by itself.
std::vector<QPointer<QDialog>>& OpenDialogs() {
    static std::vector<QPointer<QDialog>> open;
    return open;
}

}  // namespace

int RunModal(QDialog& dialog) {
    const OpenModalDialog open(dialog);
    if (replacement != nullptr) return replacement->Run(dialog);
    return dialog.exec();
}

void SetModalDialogs(ModalDialogs* runner) { replacement = runner; }

OpenModalDialog::OpenModalDialog(QDialog& shown) : dialog(&shown) {
    OpenDialogs().emplace_back(&shown);
}

OpenModalDialog::~OpenModalDialog() {
    auto& open = OpenDialogs();
    // Runs end innermost first, so this is normally the last entry.
    const auto it = std::find_if(open.rbegin(), open.rend(), [this](const QPointer<QDialog>& entry) {
        return entry.data() == dialog;
    });
    if (it != open.rend()) open.erase(std::next(it).base());
    // Entries of dialogs deleted meanwhile go too.
    std::erase_if(open, [](const QPointer<QDialog>& entry) { return entry.isNull(); });
}

void CloseOpenModalDialogs() {
    // A copy: rejecting may end runs and so unregister dialogs while we walk.
    const std::vector<QPointer<QDialog>> open = OpenDialogs();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (QDialog* dialog = it->data()) dialog->reject();
    }
}

std::size_t OpenModalDialogCount() {
    return static_cast<std::size_t>(std::count_if(
        OpenDialogs().begin(), OpenDialogs().end(),
        [](const QPointer<QDialog>& entry) { return !entry.isNull(); }));
}

}  // namespace jq5m
