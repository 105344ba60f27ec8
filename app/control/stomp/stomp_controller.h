#pragma once

#include "app/control/list_read_end.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/frame/operation_result.h"
#include "app/links/device_message_listener.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::control {

// The CC map from the device's "getMidiPara" record: one list per block group in record order (cmp, efx,
// amp, eq, ng, mod, dly, rvb, ir, sr, rout, pl), then the single numbers level, scene, looper,
// blockSelect and mode, and the four looper numbers ("looperList").
CcMap stompCcMapFrom(const codec::MidiParamRecordVk5a &record);

// The model-assign table laid out as the catalogue's StompModelAssignTable; none for a reply under 6 bytes.
std::optional<StompModelInfo> decodeModelInfo(const QByteArray &bytes, const QMap<QString, int> &counts);

// The third family (ZVK-5A, ZVK-5M) controller, the device-state controller: the start-up read, the link's
// reports and the wiring the shell and control give it.
class StompController : public StompStateModel, public links::DeviceMessageListener {
    Q_OBJECT
public:
    explicit StompController(QObject *parent = nullptr);
    ~StompController() override;

    // The writes pages make; they hold this model by reference.
    StompCommands &commands() { return m_commands; }
    const StompCommands &commands() const { return m_commands; }

    // Room for every preset (the pages' start) and the family's catalogue state.
    void prepareForPages() { storePresetList(QList<DevicePresetGroupPtr>(kPresetTotal)); }

    // Sends through the link and follows the program and control changes the device reports on it.
    void attachToLink(links::ProtocolLink *link);
    void onControlChangeMessage(const links::DeviceMessageEvent &event) override;
    // Request 117 reports: the device's own factory reset.
    void onSpecialCommandMessage(const links::DeviceMessageEvent &event) override;
    void onProgramChangeMessage(const links::DeviceMessageEvent &event) override;

    // ---- the initial read ----
    std::function<bool()> isDeviceReady = [] { return true; };
    std::function<void()> markDeviceLoadFailed;

    QCoro::Task<frame::OperationResult<>> runInitialRead();
    QCoro::Task<bool> initialReadAttempt();
    QCoro::Task<void> runBlackBoxInit();
    QCoro::Task<void> runPresetInit(std::optional<int> current);
    QCoro::Task<void> runIrInit();
    // Told once when a background list read has ended. Unset: a read that ended short opens the dialog
    // that names what it missed and offers to read again.
    std::function<void(const ListReadEnd &)> listReadEnded;
    void reportListRead(const ListReadEnd &end);
    // Cancels the controller's own timer (its disposal; controller_teardown.h).
    void cancelOwnTimers();

    // ---- incoming reports ----
    QCoro::Task<void> onStatePresetEvent(QByteArray message);
    QCoro::Task<void> onStateControlChange(QByteArray message);

private:
    // What the version record said when it named another family's device; the read then ends as failed.
    std::optional<QString> m_foreignDevice;
    // Last, so it goes first (and leaves its parent, this controller, before the controller's QObject part
    // would delete it).
    StompCommands m_commands;
};

} // namespace zyvo::control
