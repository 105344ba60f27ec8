#pragma once

// Writing every family's global settings record back whole, and the debounced re-read after device-side
// changes: the settings pages and the preset-bundle importers both end with these.

#include "app/codec/device_reply.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::control {

class FamilyController;
class Qt40Commands;
class Rb7kCommands;
class StompCommands;

// ---- whole-record writes ----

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
