#pragma once

// The tuner side of each device family: the tuner settings record the controller keeps, the live reading,
// the family's tuner operations, and one family-neutral face of them for the tuner pages.

#include "app/codec/tool_records.h"
#include "app/control/device_reports.h"
#include "app/tools/screen_disposal.h"
#include "app/frame/service_registry.h"
#include "app/tools/tool_commands.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

namespace zyvo::control {
class FamilyController;
class Qt40Commands;
class Qt40StateModel;
class Rb7kCommands;
class Rb7kStateModel;
class StompCommands;
class StompStateModel;
} // namespace zyvo::control

namespace zyvo::tools {

// The live tuner reading: state (non-zero while a note is heard), note 0..11 from A, string number (0 none)
// and cents (first family: the device value 0..100, 50 in tune; the others: the signed deviation).
struct TunerReading {
    int state = 0;
    int note = 0;
    int stringNumber = 0;
    int cents = 0;
    bool operator==(const TunerReading &) const = default;
};

// The tuner settings as a page shows them; a family that holds no record reads as all zeros (held false).
struct TunerValues {
    bool held = false;
    int status = 0;
    int tunerMode = 0;
    int tunerPitch = 0;
    int tunerMute = 0;
    int xmode = 0;
};

enum class TunerField { status, tunerMode, tunerPitch, tunerMute, xmode };

// ---- first family ----
// Sends "getTuner" and keeps the result as the controller's record (none after a failed read: the record's
// fields stay as they were but nothing is sent from them until a read succeeds).
QCoro::Task<void> readTuner(control::Qt40Commands &controller);
// Only with a device present: the record's on/off field set to value, "setTuner" with the record, the
// controller's revision bumped and its listeners notified. Without a record nothing is sent (ok false).
QCoro::Task<CommandResult> setTunerEnabled(control::Qt40Commands &controller, int value);
bool holdsTunerRecord(const control::Qt40StateModel &controller);

// ---- second family ----
QCoro::Task<void> readTuner(control::Rb7kCommands &controller);
struct TunerUpdate {
    std::optional<int> status, tunerMode, tunerPitch, tunerMute;
};
// Only with a device present: the loading overlay when asked, the given fields into the stored record,
// "setTuner", the overlay closed, the revision bumped and the listeners notified.
QCoro::Task<CommandResult> updateTunerSettings(control::Rb7kCommands &controller, TunerUpdate update,
                                               bool showLoading = true);
// The second family's stored record; null until a read gave one.
codec::TunerState *tunerState(const control::Rb7kStateModel &controller);

// ---- every family ----
TunerValues tunerValues(const control::Qt40StateModel &controller);
TunerValues tunerValues(const control::Rb7kStateModel &controller);
TunerValues tunerValues(const control::StompStateModel &controller);
TunerReading tunerReading(const control::Qt40StateModel &controller);
TunerReading tunerReading(const control::Rb7kStateModel &controller);
TunerReading tunerReading(const control::StompStateModel &controller);
// Stores a new reading and notifies the controller's listeners (the tuner pages rebuild).
void setTunerReading(control::Qt40Commands &controller, TunerReading reading);
void setTunerReading(control::Rb7kCommands &controller, TunerReading reading);
void setTunerReading(control::StompCommands &controller, TunerReading reading);
// The four values back to 0 (a closing tuner page), without a notification.
void clearTunerReading(control::Qt40Commands &controller);
void clearTunerReading(control::Rb7kCommands &controller);
void clearTunerReading(control::StompCommands &controller);

// The first and second families' tuner reports: byte 7 of the report opens "TunerDialog" (1) or closes it
// (0). Listens on the controller's link until detached or destroyed.
class TunerReportListener {
public:
    // The family's commands: they hold the link the reports come on.
    template <class Commands>
    TunerReportListener(frame::FamilySlot family, Commands &commands) : m_reports(commands, reportHandler(family)) {}
    TunerReportListener(const TunerReportListener &) = delete;
    TunerReportListener &operator=(const TunerReportListener &) = delete;
    // Stops listening (the family's app view closes).
    void detach();

private:
    static control::DeviceReportSubscription::Handler reportHandler(frame::FamilySlot family);
    control::DeviceReportSubscription m_reports;
};
// The family app view's listener on its commands' link (none without a link).
template <class Commands>
std::shared_ptr<TunerReportListener> attachTunerReports(frame::FamilySlot family, Commands &commands) {
    if (!commands.familyPart().hasLink()) return nullptr;
    return std::make_shared<TunerReportListener>(family, commands);
}

// One family's tuner as its pages drive it. Also the tuner port of a closing tuner view.
class TunerDevice : public tools::TunerPort {
public:
    virtual frame::FamilySlot family() const = 0;
    // Notifies (changed()) after every reading and settings change.
    virtual const control::FamilyController *controller() const = 0;
    virtual TunerValues values() const = 0;
    virtual TunerReading reading() const = 0;
    // The read of the page's opening.
    virtual QCoro::Task<void> read() = 0;
    // Tuner on or off without a loading overlay, not awaited.
    void setTunerEnabled(int on) override = 0;
    // A button or selector: the field stored and sent, with the loading overlay.
    virtual void changeSetting(TunerField field, int value) = 0;
};

std::unique_ptr<TunerDevice> tunerDevice(control::Qt40Commands &controller);
std::unique_ptr<TunerDevice> tunerDevice(control::Rb7kCommands &controller);
std::unique_ptr<TunerDevice> tunerDevice(control::StompCommands &controller);
// The family's tuner from its registry's controller; none when the registry has no controller.
std::unique_ptr<TunerDevice> tunerDeviceFrom(frame::FamilySlot family, frame::ServiceRegistry &registry);

} // namespace zyvo::tools
