#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <vector>

namespace test_support {

// Real mouse events, delivered to the widget as the platform would.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint local, QPoint global,
                      Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void MoveMouse(QWidget* widget, QPoint local) {
    SendMouse(widget, QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
              Qt::NoButton);
}

// One step of a scripted mouse gesture with the left button.
struct MouseStep {
    QEvent::Type type;
    QPoint at;
};
using MouseScript = std::vector<MouseStep>;

inline void Play(QWidget* widget, const MouseScript& script) {
    for (const MouseStep& step : script) {
        const bool down =
            step.type == QEvent::MouseButtonPress || step.type == QEvent::MouseButtonDblClick;
        const Qt::MouseButton button =
            step.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        SendMouse(widget, step.type, step.at, widget->mapToGlobal(step.at), button,
                  down || step.type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton)
                                                         : Qt::MouseButtons(Qt::NoButton));
    }
}

inline MouseScript ClickAt(QPoint at) {
    return {{QEvent::MouseButtonPress, at}, {QEvent::MouseButtonRelease, at}};
}

// Qt's order for a double click: press, release, double click, release.
inline MouseScript DoubleClickAt(QPoint at) {
    return {{QEvent::MouseButtonPress, at},
            {QEvent::MouseButtonRelease, at},
            {QEvent::MouseButtonDblClick, at},
            {QEvent::MouseButtonRelease, at}};
}

}  // namespace test_support
