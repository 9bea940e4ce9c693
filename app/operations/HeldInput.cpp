#include "operations/HeldInput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "skin/SkinnedDialog.h"

namespace jq5m {

namespace {

const QEvent::Type kReplay = static_cast<QEvent::Type>(QEvent::registerEventType());

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Watches every event of the application from its own construction until it has handed on
// what it held.
class InputHold : public QObject {
  public:
    explicit InputHold(QApplication* application) : QObject(application) {
        application->installEventFilter(this);
    }

    // Hands on what was held once control is back in the event loop, and holds on till then,
    // so that what comes meanwhile stays behind it. With nothing held it is gone at once.
    void Release() {
        if (held.empty()) {
            Leave();
            return;
        }
        QCoreApplication::postEvent(this, new QEvent(kReplay));
    }

  protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (replaying || !IsInput(event->type()) || !target->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(target);
        if (event->type() == QEvent::Close) {
            // Only the desktop's request; the program closes its own windows as it must.
            if (!event->spontaneous()) return false;
            event->ignore();
        } else if (Passes(widget, event)) {
            return false;
        }
        held.push_back({widget, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

    bool event(QEvent* event) override {
        if (event->type() != kReplay) return QObject::event(event);
        // From here on nothing is held: a command handed on may open windows of its own, and
        // they must work.
        replaying = true;
        for (Held& entry : std::exchange(held, {})) {
            QWidget* widget = entry.target;
            if (widget == nullptr || !widget->isVisible()) continue;
            if (entry.event->type() == QEvent::Close)
                widget->close();
            else
                QCoreApplication::sendEvent(widget, entry.event.get());
        }
        Leave();
        return true;
    }

  private:
    enum class Gesture { None, Passing, Held };

    struct Held {
        QPointer<QWidget> target;
        std::unique_ptr<QEvent> event;
    };

    // Whether a mouse event goes through now. A left press does on a window's background
    // (it drags the window) and on an item that acts while a worker runs; the rest of its
    // gesture, moves and release, goes the same way as the press, so a held click is handed on
    // whole. Moves with no button held go through: hover does not touch the model.
    bool Passes(QWidget* widget, QEvent* event) {
        const bool mouse = event->type() == QEvent::MouseButtonPress ||
                           event->type() == QEvent::MouseButtonDblClick ||
                           event->type() == QEvent::MouseButtonRelease ||
                           event->type() == QEvent::MouseMove;
        if (!mouse) return false;
        const auto* pointer = static_cast<const QMouseEvent*>(event);
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (gesture == Gesture::None)
                    gesture = PressActs(widget, *pointer) ? Gesture::Passing : Gesture::Held;
                return gesture == Gesture::Passing;
            case QEvent::MouseButtonRelease: {
                const bool passes = gesture != Gesture::Held;
                if (pointer->buttons() == Qt::NoButton) gesture = Gesture::None;
                return passes;
            }
            default:
                return gesture != Gesture::Held;
        }
    }

    void Leave() {
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }

    static bool PressActs(QWidget* widget, const QMouseEvent& press) {
        auto* dialog = qobject_cast<SkinnedDialog*>(widget);
        if (dialog == nullptr || press.button() != Qt::LeftButton) return false;
        const QPoint at = press.position().toPoint();
        if (dialog->HitTest(at) != HitArea::Client) return true;
        const int item = dialog->ItemAt(at);
        return item >= 0 && dialog->ActsWhileDeviceBusy(item);
    }

    std::vector<Held> held;
    Gesture gesture = Gesture::None;
    bool replaying = false;
};

HeldInput::HeldInput() {
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        hold = new InputHold(application);
}

HeldInput::~HeldInput() {
    if (hold != nullptr) hold->Release();
}

}  // namespace jq5m
