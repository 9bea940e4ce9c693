#include "shell/StateFileNotices.h"

#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <utility>

#include "skin/Prompts.h"
#include "skin/Texts.h"
#include "skin/WindowMessages.h"

namespace jq5m {

namespace {

using Status = tarn::emulator::StateFileReport::Status;

const QEvent::Type kStateFileTrouble = static_cast<QEvent::Type>(QEvent::registerEventType());

// A failed save, carried from the worker thread that met it to the window's. The queue owns it,
// so the worker lets go of it the moment it is posted.
class StateFileTrouble : public QEvent {
  public:
    explicit StateFileTrouble(tarn::emulator::StateFileReport trouble)
        : QEvent(kStateFileTrouble), report(std::move(trouble)) {}
    tarn::emulator::StateFileReport report;
};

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
    // Saves fail on worker threads; messages open on the window's. The destructor takes the
    // listener away, which waits for a call under way, so `this` outlives every call; an event
    // still queued when it goes is dropped with it.
    keyboard->OnStateFileProblem([this](const tarn::emulator::StateFileReport& report) {
        PostToWindowThread(this, new StateFileTrouble(report));
    });
}

bool StateFileNotices::event(QEvent* event) {
    if (event->type() != kStateFileTrouble) return QObject::event(event);
    Tell(static_cast<StateFileTrouble*>(event)->report);
    return true;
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
