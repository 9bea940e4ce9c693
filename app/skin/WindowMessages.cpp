#include "skin/WindowMessages.h"

#include <QCoreApplication>

namespace jq5m {

void InstallWindowMessagePoster() {
    tarn::SetMessagePoster([](void* receiver, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
        // postEvent is safe from any thread and takes ownership of the event.
        QCoreApplication::postEvent(static_cast<QObject*>(receiver), new WindowMessageEvent(message, wParam, lParam));
    });
}

}  // namespace jq5m
