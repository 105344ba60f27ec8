#pragma once

#include "app/control/list_read_end.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/frame/operation_result.h"
#include "app/links/device_message_listener.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::control {

// The second family (ZRB-7K) controller, the single-scene controller: its link listeners, the initial read
// and the hooks only control and the shell's wiring set. Pages see it through Rb7kStateModel (reading) and
// Rb7kCommands (writing).
class Rb7kController : public Rb7kStateModel, public links::DeviceMessageListener {
    Q_OBJECT
public:
    explicit Rb7kController(QObject *parent = nullptr);
    ~Rb7kController() override;

    // The writes pages make; they hold this model by reference.
    Rb7kCommands &commands() { return m_commands; }
    const Rb7kCommands &commands() const { return m_commands; }

    // Sends through the link and follows the presets and values the device changes itself.
    void attachToLink(links::ProtocolLink *link);
    void onProgramChangeMessage(const links::DeviceMessageEvent &event) override;
    // The device's own control changes go through the CC map (`applyChainControlChange`).
    void onControlChangeMessage(const links::DeviceMessageEvent &event) override;
    // Request 117 reports: the device's own factory reset.
    void onSpecialCommandMessage(const links::DeviceMessageEvent &event) override;

    void cancelOwnTimers() { m_commands.cancelOwnTimers(); }
    // Room for every preset and the catalogue whose amp list shows the capture slots (the pages' start).
    void prepareForPages(catalog::Rb7kCatalogue *catalogue);

    // ---- the initial read ----
    std::function<void()> markDeviceLoadFailed;
    // The preparatory load run before the IR read while no IR names are held (the cabinet name table).
    std::function<void()> prepareIrNames;

    QCoro::Task<frame::OperationResult<>> runInitialRead();
    QCoro::Task<bool> initialReadAttempt();
    QCoro::Task<std::optional<QByteArray>> fetchDeviceState();
    QCoro::Task<ChainPresetGroupPtr> fetchCurrentPresetInitScenes();
    QCoro::Task<bool> readTempo();
    QCoro::Task<void> runBlackBoxInit();
    QCoro::Task<void> runPresetInit(std::optional<int> current);
    QCoro::Task<void> runIrInit();
    // Told once when a background list read has ended. Unset: a read that ended short opens the dialog
    // that names what it missed and offers to read again.
    std::function<void(const ListReadEnd &)> listReadEnded;
    void reportListRead(const ListReadEnd &end);

    QCoro::Task<void> onSinglePresetEvent(QByteArray message);
    // A control change the device reported: applied through the CC map, nothing sent. True when any entry matched.
    QCoro::Task<bool> applyChainControlChange(QByteArray message);

private:
    // What the version record said when it named another family's device; the read then ends as failed.
    std::optional<QString> m_foreignDevice;
    // Last, so it goes first (and leaves its parent, this controller, before the controller's QObject part
    // would delete it).
    Rb7kCommands m_commands{*this, this};
};

} // namespace zyvo::control
