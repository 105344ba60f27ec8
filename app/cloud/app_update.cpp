#include "app/cloud/app_update.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/cloud_services.h"
#include "app/cloud/release_list.h"
#include "app/cloud/version_check.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/app_environment.h"
#include "app/frame/service_registry.h"
#include "app/frame/view_behaviours.h"
#include "engine/timers.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrlQuery>

namespace zyvo::cloud {

using namespace frame;

bool isNewerRelease(const QString &latestVersion, VersionNumber appCode, const QString &appName) {
    const VersionNumber latest = versionToNumber(latestVersion);
    if (latest < 0) return false;
    if (appCode >= 0) return appCode < latest;
    const VersionNumber appBase = versionToNumber(appName);
    if (appBase < 0) return false;
    return appBase < (latest & ~VersionNumber(0xFF));
}

std::optional<QUrl> updateLinkFor(const QString &macOSUrl, const QString &downloadUrl, double random) {
    for (const QString &candidate : {macOSUrl, downloadUrl}) {
        QUrl url(candidate.trimmed(), QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) continue;
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("r"), QString::number(random, 'f', 6));
        url.setQuery(query);
        return url;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<cloud::VersionCheckReply>> AppUpdateState::checkForAppUpdate(cloud::VersionService &service) {
    const VersionNumber code = appVersionCode();
    const cloud::UpdateCheckOutcome outcome = co_await cloud::checkForUpdate(service, code);
    if (outcome.reply && outcome.reply->latest && !outcome.reply->latest->version.isEmpty())
        m_hasUpdate = isNewerRelease(outcome.reply->latest->version, code, appVersionName());
    emit changed();
    co_return outcome.reply;
}

QCoro::Task<std::optional<cloud::VersionCheckReply>> AppUpdateState::checkForAppUpdate() {
    auto bound1 = checkForAppUpdate(cloud::cloudServices().versions());
    co_return co_await bound1;
}

QCoro::Task<std::optional<QList<cloud::AppRelease>>> AppUpdateState::getAppUpdateVersions(cloud::ReleaseListService &service) {
    QPointer<AppUpdateState> self(this);
    auto fetch = service.fetchReleaseVersions();
    std::optional<QList<cloud::AppRelease>> releases = co_await fetch;
    if (self && releases) self->m_releases = std::make_shared<const QList<cloud::AppRelease>>(*releases);
    co_return releases;
}

QCoro::Task<std::optional<QList<cloud::AppRelease>>> AppUpdateState::getAppUpdateVersions() {
    // A service per call: the app-wide client may be replaced between calls, the state keeps the list.
    auto service = std::make_shared<cloud::ReleaseListService>(cloud::cloudServices().core());
    auto fetch = getAppUpdateVersions(*service);
    co_return co_await fetch;
}

QList<cloud::AppRelease> AppUpdateState::releases() const { return m_releases ? *m_releases : QList<cloud::AppRelease>(); }

AppUpdateState &appUpdateState() {
    auto &services = appServices();
    if (!services.has<AppUpdateState>()) services.provideLazy<AppUpdateState>([] { return std::make_shared<AppUpdateState>(); });
    return services.lookup<AppUpdateState>();
}

static std::function<void()> &updateAction() {
    static std::function<void()> a;
    return a;
}
void setUpdateCheckAction(std::function<void()> action) { updateAction() = std::move(action); }
void runUpdateCheckAction() {
    if (updateAction()) updateAction()();
}

AppUpdateButton::AppUpdateButton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appUpdateButton"));
    controls::ClickRegion::attach(this);
    auto follow = [this] {
        const bool on = appUpdateState().hasUpdate();
        if (on && !m_dot) {
            m_start = engine::timers().now();
            m_dot = true;
            tick();
        }
        m_dot = on;
        update();
    };
    connect(&appUpdateState(), &AppUpdateState::changed, this, follow);
    follow();
}

QSize AppUpdateButton::sizeHint() const {
    const int s = std::max(24, controls::wi(60)) + std::max(6, controls::wi(24));
    return QSize(s, s);
}

void AppUpdateButton::tick() {
    if (!m_dot) return;
    update();
    engine::timers().singleShot(40, this, [this] { tick(); });
}

void AppUpdateButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // Taps closer than 600 ms to the last one are taken as one.
    const qint64 now = engine::timers().now();
    if (now - m_lastTap < 600) return;
    m_lastTap = now;
    runUpdateCheckAction();
}

void AppUpdateButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = std::max(24, controls::wi(60));
    const double dot = std::max(6, controls::wi(24));
    const QRectF button(0, dot / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 200, 220));
    p.drawEllipse(button);
    // An arrow over a bar: "get the new version".
    p.setPen(QPen(Qt::white, std::max(2.0, d / 14)));
    const QPointF c = button.center();
    p.drawLine(QPointF(c.x(), c.y() - d * 0.22), QPointF(c.x(), c.y() + d * 0.12));
    p.drawLine(QPointF(c.x() - d * 0.14, c.y() - 0.0), QPointF(c.x(), c.y() + d * 0.14));
    p.drawLine(QPointF(c.x() + d * 0.14, c.y() - 0.0), QPointF(c.x(), c.y() + d * 0.14));
    p.drawLine(QPointF(c.x() - d * 0.2, c.y() + d * 0.25), QPointF(c.x() + d * 0.2, c.y() + d * 0.25));
    if (m_dot) {
        p.setOpacity(pulseOpacityAt(engine::timers().now() - m_start));
        p.setPen(QPen(QColor(20, 20, 20), std::max(1, controls::wi(4))));
        p.setBrush(QColor(235, 64, 52));
        p.drawEllipse(QRectF(d - dot / 2, 0, dot, dot));
    }
}

} // namespace zyvo::cloud
