/*
 * Asks the server whether it is under maintenance and keeps the answer as an availability flag.
 * Requests do not overlap, and listeners are told only when the flag changes. A failed request is
 * logged and leaves the flag as it was.
 */
#include "app/cloud/server_info.h"

#include "engine/logger.h"

#include <QPointer>

namespace zyvo::cloud {

ServerInfoMonitor::ServerInfoMonitor(HttpClientCore &core, QObject *parent) : QObject(parent), m_core(core) {}

QString ServerInfoMonitor::platformName() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#else
    // Covers every system other than macOS and Windows.
    return QStringLiteral("linux");
#endif
}

QCoro::Task<void> ServerInfoMonitor::fetchServerInfo(QString appVersionLabel) {
    if (m_inFlight) co_return;
    m_inFlight = true;
    // The monitor can be destroyed while the reply is awaited, so members are touched afterwards
    // only if this pointer is still set.
    QPointer<ServerInfoMonitor> self(this);
    try {
        JsonBody body;
        body.append({QStringLiteral("app"), appVersionLabel});
        body.append({QStringLiteral("platform"), platformName()});
        auto bound1 = m_core.request(QUrl(m_core.endpoints().serverInfoUrl), body);
        const ReplyMap reply = co_await bound1;
        if (!self) co_return;
        const QVariant maintenance = reply.value(QStringLiteral("maintenance"));
        // Only a real boolean counts: the text "true" or the number 1 changes nothing.
        if (maintenance.typeId() == QMetaType::Bool) {
            const bool available = !maintenance.toBool();
            if (available != m_serviceAvailable) {
                m_serviceAvailable = available;
                emit serviceAvailableChanged(available);
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getServeInfo error ") + QString::fromUtf8(e.what()));
    }
    // Reached after a caught exception too; if the flag stayed set, no later fetch would start.
    if (self) m_inFlight = false;
}

} // namespace zyvo::cloud
