/*
 * Implements the real dialogs behind ThePrompts(): message boxes, file and colour choosers, and
 * pop-up menus. The message, file and colour dialogs are registered with OpenModalDialog while
 * they run, so CloseOpenModalDialogs() can reject them. ThePrompts() returns the prompts installed
 * by SetPrompts() when there are any, and otherwise one static DialogPrompts. Menus are built
 * recursively from MenuEntry trees, with each action's command stored in its data, and a
 * CloseWithOwner helper closes a menu whose owner window hides.
 */
#include "skin/Prompts.h"

#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include "skin/ModalDialogs.h"

namespace jq5m {

namespace {

// Any icon not listed, None included, gives a box with no icon.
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

// An entry with entries of its own becomes a submenu filled the same way, at any depth. Each leaf
// action keeps its command in its data, and ChooseMenuCommand reads it back from there.
void AddEntries(QMenu& menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        if (entry.submenu.empty()) {
            menu.addAction(entry.text)->setData(entry.command);
        } else {
            AddEntries(*menu.addMenu(entry.text), entry.submenu);
        }
    }
}

// Closes a menu when the window it belongs to goes away under it (the program ending while
// the menu is up), so that nothing is chosen for a window that is no longer there.
class CloseWithOwner : public QObject {
public:
    // Parented to the menu, so the helper goes when the menu goes. Both pointers are QPointers, so
    // whichever of the two dies first is not touched afterwards.
    CloseWithOwner(QWidget* window, QMenu& shown) : QObject(&shown), owner(window), menu(&shown) {
        if (window != nullptr) window->installEventFilter(this);
    }
    ~CloseWithOwner() override {
        if (owner) owner->removeEventFilter(this);
    }

protected:
    // Returning false lets the owner still get every event; only a Hide closes the menu, and
    // exec() then returns no action.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner && event->type() == QEvent::Hide && menu) menu->close();
        return false;
    }

private:
    QPointer<QWidget> owner;
    QPointer<QMenu> menu;
};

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
        // With Ok buttons every result, Escape included, reads as Ok; with YesNo anything but Yes,
        // such as closing the box, counts as No.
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
        // A cancelled dialog, or one that returns no file, gives an empty string, as Prompts
        // promises.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return dialog.selectedFiles().constFirst();
    }

    std::optional<QColor> ChooseColour(QWidget* parent, QColor initial) override {
        QColorDialog dialog(initial, parent);
        const OpenModalDialog open(dialog);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QColor colour = dialog.selectedColor();
        // An invalid colour counts as a cancel.
        if (!colour.isValid()) return std::nullopt;
        return colour;
    }

    int ChooseMenuCommand(QWidget* parent, QPoint globalPos, const std::vector<MenuEntry>& entries) override {
        QMenu menu(parent);
        AddEntries(menu, entries);
        // Not leaked: its QObject parent is the stack menu. It watches the top-level window,
        // because that is the window that gets hidden when the program ends.
        new CloseWithOwner(parent != nullptr ? parent->window() : nullptr, menu);
        const QAction* chosen = menu.exec(globalPos);
        // An action that carries no number reads as 0, the same as choosing nothing.
        return chosen != nullptr ? chosen->data().toInt() : 0;
    }
};

Prompts* installed = nullptr;

}  // namespace

Prompts& ThePrompts() {
    static DialogPrompts dialogs;
    // The installed prompts win whenever they are set; the real dialogs are built on the first
    // call only.
    return installed ? *installed : dialogs;
}

void SetPrompts(Prompts* prompts) { installed = prompts; }

// For example, saving "profile" with the first filter comes back as "profile.pro".
FileRequest ProfileFileRequest(bool save) {
    FileRequest request;
    request.save = save;
    request.defaultSuffix = QStringLiteral("pro");
    request.filters = {QStringLiteral("pro(*.pro)"), QStringLiteral("All Files(*.*)")};
    return request;
}

}  // namespace jq5m
