#include "skin/ModalDialogs.h"

#include <QDialog>

namespace jq5m {

namespace {

ModalDialogs* replacement = nullptr;

}  // namespace

int RunModal(QDialog& dialog) {
    if (replacement != nullptr) return replacement->Run(dialog);
    return dialog.exec();
}

void SetModalDialogs(ModalDialogs* runner) { replacement = runner; }

}  // namespace jq5m
