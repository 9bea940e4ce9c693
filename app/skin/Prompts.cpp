#include "skin/Prompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "skin/ModalDialogs.h"

namespace jq5m {

namespace {

QMessageBox::Icon IconOf(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Question: return QMessageBox::Question;
        case PromptIcon::Exclamation: return QMessageBox::Warning;
        case PromptIcon::Information: return QMessageBox::Information;
        case PromptIcon::Critical: return QMessageBox::Critical;
        case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& caption, const QString& text,
                                            PromptIcon icon, PromptButtons buttons) {
    return std::make_unique<QMessageBox>(
        IconOf(icon), caption, text,
        buttons == PromptButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
}

namespace {

class DialogPrompts final : public Prompts {
public:
    PromptAnswer Message(QWidget* parent, const QString& caption, const QString& text, PromptIcon icon,
                         PromptButtons buttons) override {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, caption, text, icon, buttons);
        const OpenModalDialog open(*box);
        const int answer = box->exec();
        if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
        return answer == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
    }

    QString ChooseFile(QWidget* parent, const FileRequest& request) override {
        QFileDialog dialog(parent, request.caption);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.setNameFilters(request.filters);
        dialog.setOption(QFileDialog::ReadOnly, false);
        // QFileDialog asks before overwriting unless told not to.
        const OpenModalDialog open(dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return dialog.selectedFiles().constFirst();
    }

    std::optional<QColor> ChooseColour(QWidget* parent, QColor initial) override {
        QColorDialog dialog(initial, parent);
        const OpenModalDialog open(dialog);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QColor colour = dialog.selectedColor();
        if (!colour.isValid()) return std::nullopt;
        return colour;
    }
};

Prompts* installed = nullptr;

}  // namespace

Prompts& ThePrompts() {
    static DialogPrompts dialogs;
    return installed ? *installed : dialogs;
}

void SetPrompts(Prompts* prompts) { installed = prompts; }

FileRequest ProfileFileRequest(bool save) {
    FileRequest request;
    request.save = save;
    request.defaultSuffix = QStringLiteral("pro");
    request.filters = {QStringLiteral("pro(*.pro)"), QStringLiteral("All Files(*.*)")};
    return request;
}

}  // namespace jq5m
