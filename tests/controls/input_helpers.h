/*
 * Builds Qt input events by hand and delivers them straight to a widget with sendEvent, so the
 * widget's handlers have run by the time a helper returns. The press, move and release helpers go
 * through one function that fixes the button state, and must be called in that order to make up a
 * drag. No helper moves the real pointer.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace zyvo::controls::testing {

// Direct mouse events (offscreen QTest moves do not always carry the held button).
inline void mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::MouseButtons held = Qt::LeftButton) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
// Events at a fixed global point (for widgets that move under the pointer).
inline void mouseAtGlobal(QWidget *w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
    // The local position is worked out anew for each call, so a widget that has moved since the
    // last event sees a different local point for the same global one.
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void press(QWidget *w, QPointF pos) { mouse(w, QEvent::MouseButtonPress, pos); }
// A move has no button of its own but reports the left one as held, which makes it a drag.
inline void move(QWidget *w, QPointF pos) { mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
// Qt reports the buttons still down after the event, so a release has none held.
inline void release(QWidget *w, QPointF pos) { mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton); }
inline void wheel(QWidget *w, int deltaY, QPointF pos = {5, 5}) {
    // The pixel delta stays empty and deltaY goes into the angle delta, where 120 is one notch of
    // an ordinary wheel.
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, deltaY), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}
inline void hover(QWidget *w, bool enter) {
    if (enter) {
        QEnterEvent e(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
}

} // namespace zyvo::controls::testing
