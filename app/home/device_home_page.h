#pragma once

// The device home page of the first family: top bar, preset bar, effect chain strip and IR area in a
// scrolling column on the page colour, with the connection overlay on top while the device is reached or read.

#include "app/home/device_home_common.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace zyvo::control {
class Qt40Controller;
}

namespace zyvo::home {

class Qt40TopBar;
class Qt40PresetBar;
class Qt40ChainStrip;

// The shade over the page while the device is not ready: it lets taps through to the page; only the
// centre column (indicator and message) takes taps, and a tap there retries when the last attempt failed.
class ConnectionOverlay : public QObject {
    Q_OBJECT
public:
    ConnectionOverlay(HomeFamily family, HomeConnectionSource source, QWidget *page);
    // Reads the state again; the overlay is rebuilt only when the snapshot changed.
    void refresh(bool force = false);
    void place();
    bool isShown() const;
    QString message() const;
    bool showsSpinner() const { return m_spinner; }
    QWidget *centreColumn() const { return m_centre; }
    QWidget *shade() const { return m_shade; }
    int rebuilds() const { return m_rebuilds; }
    HomeConnectionSource &source() { return m_source; }
    // A tap on the centre column.
    void tapCentre();

private slots:
    void onSourceChanged();

private:
    HomeFamily m_family;
    HomeConnectionSource m_source;
    QPointer<QWidget> m_page;
    QWidget *m_shade = nullptr;
    QWidget *m_centre = nullptr;
    QLabel *m_indicator = nullptr;
    QLabel *m_message = nullptr;
    std::optional<ConnectionSnapshot> m_last;
    bool m_spinner = false;
    int m_rebuilds = 0;
};

class Qt40DeviceHomePage : public QWidget {
    Q_OBJECT
public:
    Qt40DeviceHomePage(control::Qt40Controller &controller, HomeConnectionSource connection, HomePageHooks hooks = {},
                       QWidget *parent = nullptr);
    Qt40TopBar *topBar() const { return m_topBar; }
    Qt40PresetBar *presetBar() const { return m_presetBar; }
    Qt40ChainStrip *chainStrip() const { return m_chain; }
    ConnectionOverlay *overlay() const { return m_overlay; }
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
    ConnectionOverlay *m_overlay = nullptr;
};

// The first family's page over its root's controller, with the app's connection state.
QWidget *buildQt40DeviceHomePage(control::Qt40Controller &controller, HomePageHooks hooks = {});

} // namespace zyvo::home
