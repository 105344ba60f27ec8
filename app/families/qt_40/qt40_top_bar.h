#pragma once

#include "app/home/device_home_common.h"
#include "app/home/home_top_bar.h"

#include <QPointer>
#include <QWidget>

namespace zyvo::control {
class Qt40Controller;
}

namespace zyvo::families::qt40 {

// The first family's top bar: home button, family logo, the title that reloads the device, the scene
// marks from firmware 1.0.5, the capture and cloud buttons.
class Qt40TopBar : public QWidget {
    Q_OBJECT
public:
    Qt40TopBar(control::Qt40Controller &controller, home::HomePageHooks hooks, QWidget *parent = nullptr);
    void refresh();
    home::SceneMarks *sceneMarks() const { return m_marks; }
    QWidget *homeButton() const { return m_home; }
    QWidget *titleText() const { return m_title; }
    QWidget *captureButton() const { return m_capture; }
    QWidget *cloudButton() const { return m_cloud; }

private:
    control::Qt40Controller &m_controller;
    QPointer<control::Qt40Controller> m_guard;
    home::HomePageHooks m_hooks;
    home::SceneMarks *m_marks = nullptr;
    QWidget *m_home = nullptr, *m_title = nullptr, *m_capture = nullptr, *m_cloud = nullptr;
};

} // namespace zyvo::families::qt40
