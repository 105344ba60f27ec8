/*
 * Records each write, then plays the device's side by passing the responder's answers to the bound
 * link, at once or through a timer.
 */
#include "tests/support/fake_transport.h"

#include "engine/timers.h"

namespace zyvo::testkit {

QCoro::Task<bool> RecordingTransport::writeToDevice(QByteArray packet) {
    // Recorded ahead of the writeResult check, so refused writes appear in both lists, which keep
    // matching indexes.
    written.append(packet);
    writtenAt.append(engine::timers().now());
    if (!writeResult) co_return false;
    if (responder && link) {
        const auto answers = responder(packet);
        for (const auto &a : answers) {
            if (answerDelayMs <= 0) {
                deliver(a);
            } else {
                // Weak on purpose: a shared copy would itself keep the flag alive.
                const std::weak_ptr<bool> alive = m_alive;
                engine::timers().singleShot(answerDelayMs, [this, alive, a] {
                    if (!alive.expired()) deliver(a);
                });
            }
        }
    }
    co_return true;
}

void RecordingTransport::deliver(const QByteArray &message) {
    if (link) link->onIncomingMidiMessage(message);
}

} // namespace zyvo::testkit
