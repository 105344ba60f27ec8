#include "app/control/qt40_controller.h"
#include "app/control/ui_port.h"
#include "app/control/qt40_cc_handler.h"
#include "app/control/qt40_record120_refresh.h"

#include "app/codec/record_hash.h"
#include "app/frame/version.h"
#include "app/links/protocol_link.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

// ---------------------------------------------------------------- controller

Qt40Controller::Qt40Controller(QObject *parent)
    : Qt40StateModel(parent), m_commands(*this, [this] { return runInitialRead(); }, this) {
    m_ccHandler = std::make_unique<Qt40DeviceCcHandler>(*this);
    wireRecord120Refresh(*this);
}

Qt40Controller::~Qt40Controller() {
    m_extrasTimer.cancel();
    if (m_link) m_link->removeMessageListener(this);
    if (catalog::qt40CatalogSource() == this) catalog::setQt40CatalogSource(nullptr);
}

// ---------------------------------------------------------------- black-box update messages

void Qt40Controller::handleBlackBoxProgress(const QByteArray &payload) {
    if (payload.isEmpty()) return;
    const int first = quint8(payload[0]);
    if (first != (protocolFlag ? 0x5B : 0x5A)) return;
    if (payload.size() > 1 && blackBoxProgressHandler) blackBoxProgressHandler(quint8(payload[1]), payload);
    if (payload.size() < 3) return;
    const int code = quint8(payload[2]);
    const int sub = payload.size() > 3 ? quint8(payload[3]) : -1;
    auto dismissUnlessBusy = [this] {
        if (disconnectJobs == 0) uiPort().dismissLoading(QStringLiteral("loading2"));
    };
    if (code == 10) {
        if (!showUpdateMessage) return;
        if (sub == 2) {
            busyMessageOpen = true;
            const QPointer<QObject> alive(this);
            showUpdateMessage([this, alive] {
                auto run = [](Qt40Controller *self, QPointer<QObject> a) -> QCoro::Task<void> {
                    if (self->disconnectAndReset) {
                        auto job = self->disconnectAndReset();
                        co_await job;
                    }
                    if (a) uiPort().dismissLoading(QStringLiteral("loading2"));
                };
                if (alive) run(this, alive);
            });
        } else {
            showUpdateMessage({});
        }
    } else if (code == 22) {
        auto run = [](Qt40Controller *self, QPointer<QObject> a) -> QCoro::Task<void> {
            ++self->disconnectJobs;
            try {
                if (self->disconnectAndReset) {
                    auto job = self->disconnectAndReset();
                    co_await job;
                }
            } catch (const std::exception &e) {
                engine::zlog(QStringLiteral("_blackBoxModuleUpdate error ") + QString::fromUtf8(e.what()));
            }
            if (a) --self->disconnectJobs;
        };
        run(this, this);
    } else if (code == 11 || code == 21) {
        busyMessageOpen = false;
        dismissUnlessBusy();
    }
}

} // namespace zyvo::control
