#pragma once

#include "app/cloud/http_client_core.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace zyvo::cloud {

// The service-available flag that the account model keeps and the tone library consults before it opens:
// true until a server-info reply reports maintenance.
class ServerInfoMonitor : public QObject {
    Q_OBJECT
public:
    explicit ServerInfoMonitor(HttpClientCore &core, QObject *parent = nullptr);

    bool serviceAvailable() const { return m_serviceAvailable; }
    bool inFlight() const { return m_inFlight; }

    // POST the server-info address {"app": appVersionLabel, "platform": the platform's name}; a reply
    // whose "maintenance" is a flag sets serviceAvailable to its negation, anything else leaves it. A
    // second call while one runs does nothing.
    QCoro::Task<void> fetchServerInfo(QString appVersionLabel);

    // "macOS" on macOS; the system's name elsewhere.
    static QString platformName();

signals:
    void serviceAvailableChanged(bool available);

private:
    HttpClientCore &m_core;
    bool m_serviceAvailable = true;
    bool m_inFlight = false;
};

} // namespace zyvo::cloud
