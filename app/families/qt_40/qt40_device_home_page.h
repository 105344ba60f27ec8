#pragma once

// The device home page of the first family: top bar, preset bar, effect chain strip and IR area in a
// scrolling column on the page colour, with the connection overlay on top while the device is reached or read.

#include "app/home/connection_overlay.h"
#include "app/home/device_home_common.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace zyvo::control {
class Qt40Controller;
}

namespace zyvo::families::qt40 {

class Qt40TopBar;
class Qt40PresetBar;
class Qt40ChainStrip;

class Qt40DeviceHomePage : public QWidget {
    Q_OBJECT
public:
    Qt40DeviceHomePage(control::Qt40Controller &controller, home::HomeConnectionSource connection, home::HomePageHooks hooks = {},
                       QWidget *parent = nullptr);
    Qt40TopBar *topBar() const { return m_topBar; }
    Qt40PresetBar *presetBar() const { return m_presetBar; }
    Qt40ChainStrip *chainStrip() const { return m_chain; }
    home::ConnectionOverlay *overlay() const { return m_overlay; }
    QLabel *irCaption() const { return m_irCaption; }
    // Redraws every region from the controller.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    control::Qt40Controller &m_controller;
    QPointer<control::Qt40Controller> m_guard;
    QScrollArea *m_scroll = nullptr;
    Qt40TopBar *m_topBar = nullptr;
    Qt40PresetBar *m_presetBar = nullptr;
    Qt40ChainStrip *m_chain = nullptr;
    QLabel *m_irCaption = nullptr;
    home::ConnectionOverlay *m_overlay = nullptr;
};

// The first family's page over its root's controller, with the app's connection state.
QWidget *buildQt40DeviceHomePage(control::Qt40Controller &controller, home::HomePageHooks hooks = {});

} // namespace zyvo::families::qt40
