#pragma once

#include "app/home/device_home_common.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace zyvo::home {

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

protected:
    // Keeps the shade over the whole page and above the page's own children.
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onSourceChanged();

private:
    HomeFamily m_family;
    HomeConnectionSource m_source;
    QPointer<QWidget> m_page;
    QWidget *m_shade = nullptr;
    QWidget *m_centre = nullptr;
    QLabel *m_indicator = nullptr;
    QWidget *m_activity = nullptr;
    QLabel *m_message = nullptr;
    std::optional<ConnectionSnapshot> m_last;
    bool m_spinner = false;
    int m_rebuilds = 0;
};

// Puts the connection overlay over a family's home page, following the root view's connection (a page built
// outside the app, without one, shows no overlay).
ConnectionOverlay *installConnectionOverlay(QWidget *page, HomeFamily family);

} // namespace zyvo::home
