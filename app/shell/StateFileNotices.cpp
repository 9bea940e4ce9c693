#include "shell/StateFileNotices.h"

#include <QPointer>
#include <QWidget>
#include <cstdio>

#include "skin/Prompts.h"
#include "skin/Texts.h"

namespace jq5m {

namespace {

using Status = tarn::emulator::StateFileReport::Status;

}  // namespace

QString StateFileText(const tarn::emulator::StateFileReport& report, const std::string& language) {
    const QString path = QString::fromStdString(report.path);
    const QString reason = QString::fromStdString(report.reason);
    switch (report.status) {
        case Status::Damaged:
            if (!report.keptAs.empty()) {
                return Tr(texts::kEmulatorStateDamaged, language)
                    .arg(path, QString::fromStdString(report.keptAs), reason);
            }
            return Tr(texts::kEmulatorStateUnusable, language).arg(path, reason);
        case Status::Unreadable:
            return Tr(texts::kEmulatorStateUnusable, language).arg(path, reason);
        case Status::NotSaved:
            return Tr(texts::kEmulatorStateNotSaved, language).arg(path, reason);
        case Status::Ok:
            break;
    }
    return {};
}

StateFileNotices::StateFileNotices(QWidget* owner, const std::string& currentLanguage)
    : window(owner), language(currentLanguage) {}

StateFileNotices::~StateFileNotices() {
    if (const auto keyboard = watched.lock()) keyboard->OnStateFileProblem(nullptr);
}

void StateFileNotices::Watch(const std::shared_ptr<tarn::emulator::KeyboardEmulator>& keyboard) {
    watched = keyboard;
    QPointer<StateFileNotices> self(this);
    keyboard->OnStateFileProblem([self](const tarn::emulator::StateFileReport& report) {
        // Saves fail on worker threads; messages open on the window's.
        if (!self) return;
        const auto tell = [self, report] {
            if (self) self->Tell(report);
        };
        QMetaObject::invokeMethod(self.data(), tell, Qt::QueuedConnection);
    });
}

void StateFileNotices::Tell(const tarn::emulator::StateFileReport& report) {
    if (report.ok()) return;
    const QString english = StateFileText(report, "en-US");
    std::fprintf(stderr, "%s\n", qUtf8Printable(english));
    const QString shown = report.status == Status::NotSaved
                              ? StateFileText(report, language)
                              : StateFileText(report, "zh-CN") + QStringLiteral("\n\n") + english;
    ThePrompts().Message(window, QStringLiteral("JQ5M(NOVA)Ble"), shown, PromptIcon::Exclamation,
                         PromptButtons::Ok);
}

}  // namespace jq5m
