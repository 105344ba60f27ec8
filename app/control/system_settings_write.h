#pragma once

// Writing every family's global settings record back whole, and the debounced re-read after device-side
// changes: the settings pages and the preset-bundle importers both end with these.

#include "app/codec/device_reply.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace zyvo::control {

class FamilyController;
class Qt40Commands;
class Rb7kCommands;
class StompCommands;

// ---- whole-record writes ----

// What a family's whole-record writes are built on: the last record sent while any write is still waiting for
// its answer, else what the device confirmed. A second edit before the first answer then carries the first
// along instead of undoing it; the model itself takes only the records the device confirms.
class RecordInFlight {
public:
    template <class R> std::unique_ptr<R> copyToEdit(const R *confirmed) const {
        if (m_inFlight == 0 && !confirmed) return nullptr;
        auto copy = std::make_unique<R>();
        copy->fromBytesPadded(m_inFlight > 0 ? m_lastSent : confirmed->toBytes(), copy->byteSize());
        return copy;
    }
    // The same for a record held as its bytes.
    QByteArray bytesToEdit(const QByteArray &confirmed) const { return m_inFlight > 0 ? m_lastSent : confirmed; }
    void sent(QByteArray record) {
        m_lastSent = std::move(record);
        ++m_inFlight;
    }
    // One write has its answer (taken or not); with none left the confirmed record is the base again.
    void answered() {
        if (m_inFlight > 0 && --m_inFlight == 0) m_lastSent.clear();
    }
    int inFlight() const { return m_inFlight; }
    // Awaits one write of `record` (its reply's ok: whether the device took it), counted in flight meanwhile.
    // None when `owner`, whose member this is, went before the answer came.
    template <class Reply>
    QCoro::Task<std::optional<bool>> await(QByteArray record, QCoro::Task<Reply> sending, QPointer<QObject> owner) {
        sent(std::move(record));
        bool ok = false;
        try {
            const Reply reply = co_await sending;
            ok = reply.ok;
        } catch (...) {
            if (owner) answered();
            throw;
        }
        if (!owner) co_return std::nullopt;
        answered();
        co_return ok;
    }

private:
    QByteArray m_lastSent;
    int m_inFlight = 0;
};
// What a refused settings write says; the pages show the record the device kept.
QString settingsNotTakenText();

// Encodes the controller's current record (or sends `data` as it is, for the preset-bundle importers) and
// writes it. Without a record (and no data) nothing is sent and the result is a failure.
QCoro::Task<codec::DeviceReplyResult> writeSystemSettings(Qt40Commands &controller,
                                                   std::optional<QByteArray> data = std::nullopt);
QCoro::Task<codec::DeviceReplyResult> writeSystemSettings(Rb7kCommands &controller,
                                                   std::optional<QByteArray> data = std::nullopt);

// ---- debounced re-read ----

// Restarts the controller's refresh timer: 500 ms on a BLE-MIDI link, else 160 ms. When it fires the record
// is read again, stored (a failed read stores none) and the controller's listeners are notified.
void scheduleSystemSettingsRefresh(Qt40Commands &controller);
void scheduleSystemSettingsRefresh(Rb7kCommands &controller);
void scheduleSystemSettingsRefresh(StompCommands &controller);
// Whether a refresh is pending (tests, disposal).
bool systemSettingsRefreshPending(const FamilyController &controller);
void cancelSystemSettingsRefresh(FamilyController &controller);

} // namespace zyvo::control
