#pragma once

#include "app/links/protocol_link.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

namespace zyvo::testkit {

// A transport set that records every packet written and, when told, answers like a device: the
// responder returns the messages the "device" sends back for a packet; they reach the bound link after
// answerDelayMs of virtual time (0: at once, inside the write).
class RecordingTransport : public links::TransportState {
public:
    using Responder = std::function<QList<QByteArray>(const QByteArray &packet)>;

    bool linked = true;
    bool usbActive = false;
    bool writeResult = true;
    int answerDelayMs = 0;
    Responder responder;
    links::ProtocolLink *link = nullptr;
    QList<QByteArray> written;
    QList<qint64> writtenAt;

    bool hasLinkDevice() const override { return linked; }
    bool isUsbMidiLinkActive() const override { return usbActive; }
    QCoro::Task<bool> writeToDevice(QByteArray packet) override;

    // Delivers a message from the "device" to the bound link now.
    void deliver(const QByteArray &message);

private:
    // An answer still due when the transport goes is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zyvo::testkit
