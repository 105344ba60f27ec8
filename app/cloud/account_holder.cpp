#include "app/cloud/account_holder.h"

#include "app/cloud/cloud_services.h"
#include "app/cloud/http_client_core.h"
#include "app/frame/analytics.h"
#include "app/frame/root_routes.h"
#include "app/frame/service_registry.h"

#include <QPointer>

namespace zyvo::cloud {

CloudAccountModel::CloudAccountModel(HttpClientCore &core, QObject *parent) : QObject(parent), m_core(core) {}

QString CloudAccountModel::crashReportIdentifier(const SignedInUser &user) {
    return user.uid > 0 ? QString::number(user.uid) : QString();
}

QCoro::Task<void> CloudAccountModel::refreshSignedInUser(bool withIdentity) {
    const UserRecord &stored = m_core.user();
    const bool present = stored.uid > 0 && !stored.token.isEmpty();
    if (present) {
        SignedInUser u;
        u.avatar = stored.avatar;
        u.level = stored.level;
        u.name = stored.name;
        u.token = stored.token;
        u.uid = stored.uid;
        u.email = stored.email;
        u.uCommet = stored.uCommet;
        u.userCode = stored.userCode;
        m_user = u;
    } else {
        m_user.reset();
    }
    if (present != m_signedIn) {
        m_signedIn = present;
        emit signedInChanged(present);
    }
    if (!withIdentity || !m_user) co_return;
    const QString id = crashReportIdentifier(*m_user);
    auto crash = frame::setCrashReportUser(id);
    auto analytics = frame::setAnalyticsUser(id);
    co_await crash;
    co_await analytics;
}

QCoro::Task<void> CloudAccountModel::start() {
    if (m_started) co_return;
    m_started = true;
    QPointer<CloudAccountModel> self(this);
    auto first = refreshSignedInUser(false);
    co_await first;
    if (!self) co_return;
    auto loading = m_core.loadStoredUserRecords();
    co_await loading;
    if (!self) co_return;
    auto second = refreshSignedInUser(true);
    co_await second;
    if (!self) co_return;
    if (startPresetDownloads) startPresetDownloads();
}

void installAccountHolderProvider() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    frame::addRootStateProvider([](frame::ServiceRegistry &registry) {
        registry.provideLazy<CloudAccountModel>([] {
            auto holder = std::make_shared<CloudAccountModel>(cloudServices().core());
            holder->start();
            return holder;
        });
    });
}

} // namespace zyvo::cloud
