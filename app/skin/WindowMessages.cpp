#include "skin/WindowMessages.h"

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)
#define JQ5M_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define JQ5M_THREAD_SANITIZER 1
#endif
#endif

#ifdef JQ5M_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace jq5m {

namespace {

#ifdef JQ5M_THREAD_SANITIZER
// Qt hands a posted event to the receiving thread under a lock of its own, which ThreadSanitizer
// cannot see in a Qt not built with it. The poster releases each event and this filter, which
// sees every event before its receiver does, acquires it: what the lock guarantees, made visible.
class PostedEventHandOver : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        __tsan_acquire(event);
        return false;
    }
};
#endif

}  // namespace

void InstallWindowMessagePoster() {
#ifdef JQ5M_THREAD_SANITIZER
    static bool filtering = false;
    if (!filtering && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(
            new PostedEventHandOver(QCoreApplication::instance()));
        filtering = true;
    }
#endif
    tarn::SetMessagePoster(
        [](void* receiver, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
            PostToWindowThread(static_cast<QObject*>(receiver),
                               new WindowMessageEvent(message, wParam, lParam));
        });
}

void PostToWindowThread(QObject* receiver, QEvent* event) {
#ifdef JQ5M_THREAD_SANITIZER
    __tsan_release(event);
#endif
    // postEvent is safe from any thread and takes ownership of the event.
    QCoreApplication::postEvent(receiver, event);
}

}  // namespace jq5m
