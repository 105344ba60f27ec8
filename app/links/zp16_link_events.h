#pragma once

#include "app/codec/zp16_model.h"
#include "app/links/device_transports.h"

#include <QObject>

#include <optional>

namespace zyvo::links {

// The ZP-16 device model's side of the link: it follows the link events and, while a device is linked
// and the model holds the device's values, sends the edited preset by itself half a second after the
// edit buffer stopped changing.
class Zp16LinkEvents : public QObject {
public:
    static constexpr int kCurrentSlot = 127;
    static constexpr int kWatchMs = 200;
    static constexpr int kSendDelayMs = 500;
    static constexpr int kHoldAfterFailureMs = 3000;
    static constexpr int kConnectedNoticeMs = 2000;

    Zp16LinkEvents(codec::Zp16DeviceModel *model, ProtocolLink *link, DeviceTransports *transports,
                   QObject *parent = nullptr);
    ~Zp16LinkEvents() override;

    // The model's link-event callback.
    void midiEvent(const QString &name, const XDeviceSendResult &payload);
    // Sends slot 127 (the current preset) or a user preset 0..15 as a packaged transfer of command 11.
    QCoro::Task<bool> setPreset(int slot);
    // Set by the model's read of the device values.
    void markSynced(bool on = true) { synced = on; }

    int selectedSlot = kCurrentSlot;
    bool synced = false;
    bool sending = false;
    std::optional<qint64> holdUntil;
    std::optional<QByteArray> lastWatchedBytes;
    std::optional<QByteArray> lastSentBytes;
    QList<bool> pendingConnected;

private:
    void watch();
    QCoro::Task<void> sendStep();
    void forgetBytes();

    codec::Zp16DeviceModel *m_model;
    ProtocolLink *m_link;
    DeviceTransports *m_transports;
    engine::TimerHandle m_watchTimer;
    engine::TimerHandle m_sendTimer;
    std::optional<QByteArray> m_seenBatchSnapshot;
};

} // namespace zyvo::links
