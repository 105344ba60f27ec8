#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace zyvo::testkit {

// A click on a chain tile's holder, as the row's drag filter sees it.
inline void clickTileHolder(QWidget *holder, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        // The row acts on the right button's press; the release follows it as a player's does, so that
        // no button is left held for the tests after this one.
        const QPoint at = holder->rect().center();
        QPointer<QWidget> pressed(holder), window(holder->window());
        QTest::mousePress(holder, button, {}, at);
        QApplication::processEvents();
        if (QWidget *target = pressed ? pressed.data() : window.data()) QTest::mouseRelease(target, button, {}, at);
    } else {
        QTest::mouseClick(holder, button, {}, holder->rect().center());
    }
    QApplication::processEvents();
}

} // namespace zyvo::testkit
