#include "app/links/zp16_link_events.h"

#include "app/codec/named_struct.h"
#include "app/links/packaged_transfer.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QPointer>

namespace zyvo::links {

Zp16LinkEvents::Zp16LinkEvents(codec::Zp16DeviceModel *model, ProtocolLink *link, DeviceTransports *transports,
                               QObject *parent)
    : QObject(parent), m_model(model), m_link(link), m_transports(transports) {
    const QPointer<QObject> alive(this);
    m_watchTimer = engine::timers().singleShot(kWatchMs, [this, alive] {
        if (alive) watch();
    });
}

Zp16LinkEvents::~Zp16LinkEvents() {
    m_watchTimer.cancel();
    m_sendTimer.cancel();
}

void Zp16LinkEvents::forgetBytes() {
    lastWatchedBytes.reset();
    lastSentBytes.reset();
    holdUntil.reset();
}

void Zp16LinkEvents::midiEvent(const QString &name, const XDeviceSendResult &payload) {
    engine::zdebug("** midiEvent " + name);
    if (name == QLatin1String("disconnected")) {
        m_link->queue().clearQueue();
        m_sendTimer.cancel();
        synced = false;
        forgetBytes();
        return;
    }
    if (name != QLatin1String("deviceChanged") || !payload.isConnecting()) return;
    pendingConnected.append(true);
    const QPointer<QObject> alive(this);
    engine::timers().singleShot(kConnectedNoticeMs, [this, alive, payload] {
        if (!alive || pendingConnected.isEmpty()) return;
        pendingConnected.clear();
        m_model->link().post(QStringLiteral("connected"),
                             {{"key", "connected"}, {"value", payload.isConnecting()}, {"device", payload.device ? payload.device->id : QString()}});
    });
    m_transports->ble().stopBleScanAfter(500);
    setPreset(kCurrentSlot);
}

QCoro::Task<bool> Zp16LinkEvents::setPreset(int slot) {
    codec::StructNode *record = nullptr;
    if (slot == kCurrentSlot) {
        record = m_model->link().structByKey(QStringLiteral("curPreset"));
    } else if (slot < 0 || slot > 15) {
        engine::zlog(QStringLiteral("setPreset: %1 不是有效预设位置，跳过").arg(slot));
        co_return false;
    } else {
        record = m_model->link().structByPath(QStringLiteral("flashPonit.pstUser.") + QString::number(slot));
    }
    if (!record) {
        engine::zlog(QStringLiteral("setPreset: 预设 %1 不存在").arg(slot));
        co_return false;
    }
    TransferOptions options;
    options.params = QByteArray(1, char(slot)) + QByteArray(3, '\0');
    auto bound1 = sendPackagedData(*m_link, 11, record->toBytes(), options);
    co_return co_await bound1;
}

void Zp16LinkEvents::watch() {
    const QPointer<QObject> alive(this);
    m_watchTimer = engine::timers().singleShot(kWatchMs, [this, alive] {
        if (alive) watch();
    });
    // The outermost batch of the model just ended: its result is what the device has, no send.
    if (m_model->batchDepth() == 0 && m_model->tmpPresetSnapshot() != m_seenBatchSnapshot) {
        m_seenBatchSnapshot = m_model->tmpPresetSnapshot();
        lastWatchedBytes = m_model->tmpPresetSnapshot();
        lastSentBytes = m_model->curPresetSnapshot();
        holdUntil.reset();
    }
    if (!synced || selectedSlot != kCurrentSlot || m_model->batchDepth() != 0 || sending || !m_transports->hasLinkDevice())
        return;
    if (holdUntil) {
        if (engine::timers().now() < *holdUntil) return;
        holdUntil.reset();
    }
    auto *tmp = m_model->link().structByKey(QStringLiteral("tmpPreset"));
    if (!tmp) return;
    const QByteArray bytes = tmp->toBytes();
    if (lastWatchedBytes && bytes == *lastWatchedBytes) return;
    lastWatchedBytes = bytes;
    m_sendTimer.cancel();
    m_sendTimer = engine::timers().singleShot(kSendDelayMs, [this, alive] {
        if (alive) sendStep();
    });
    m_model->setAutoSendTimer(m_sendTimer); // a batch that begins meanwhile cancels the send
}

QCoro::Task<void> Zp16LinkEvents::sendStep() {
    const QPointer<QObject> alive(this);
    auto *tmp = m_model->link().structByKey(QStringLiteral("tmpPreset"));
    auto *cur = m_model->link().structByKey(QStringLiteral("curPreset"));
    if (!tmp || !cur) co_return;
    const QByteArray bytes = tmp->toBytes();
    if (lastSentBytes && bytes == *lastSentBytes) co_return;
    if (!cur->tryFromBytes(bytes)) co_return; // records of different sizes: nothing to send
    sending = true;
    bool ok = false;
    try {
        ok = co_await setPreset(kCurrentSlot);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("zp16 send error ") + e.what());
    }
    if (!alive) co_return;
    sending = false;
    if (ok) {
        lastSentBytes = bytes;
    } else {
        forgetBytes();
        holdUntil = engine::timers().now() + kHoldAfterFailureMs;
    }
}

} // namespace zyvo::links
