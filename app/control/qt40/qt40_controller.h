#pragma once

#include "app/catalog/model_info_refresh.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/links/connection_manager.h"
#include "app/links/device_message_listener.h"

#include <QPointer>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::control {

class Qt40DeviceCcHandler;

// The first family (QT-40) controller: the start-up reads, the device's own reports as a link listener,
// the connect router's steps and the wiring only control and the shell use. Pages see it through
// Qt40StateModel (reading) and Qt40Commands (writing).
class Qt40Controller : public Qt40StateModel,
                       public catalog::Qt40CatalogSource,
                       public links::DeviceMessageListener,
                       public links::ConnectionListener {
    Q_OBJECT
public:
    explicit Qt40Controller(QObject *parent = nullptr);
    ~Qt40Controller() override;

    // The writes pages make; they hold this model by reference.
    Qt40Commands &commands() { return m_commands; }
    const Qt40Commands &commands() const { return m_commands; }

    // ---- catalogue source ----
    catalog::Qt40DeviceInfo qt40DeviceInfo() const override { return Qt40StateModel::qt40DeviceInfo(); }

    // ---- initial read (first family) ----
    // The read sees the link through the state model's readiness, connection and link-kind functions.
    std::function<void()> markDeviceLoadFailed;
    QCoro::Task<bool> runInitialRead();
    QCoro::Task<bool> initialReadAttempt();
    QCoro::Task<std::unique_ptr<Qt40DeviceState>> fetchDeviceState();
    QCoro::Task<std::optional<QString>> fetchDeviceLanguage();
    QCoro::Task<std::optional<BlackBoxGenRecord>> fetchBlackBoxGen();
    QCoro::Task<void> runBlackBoxInit();
    QCoro::Task<void> runPresetInit(int current);
    QCoro::Task<void> runIrInit();
    QCoro::Task<bool> runBlackBoxInitBody();
    QCoro::Task<bool> runPresetInitBody(int current);
    QCoro::Task<bool> runIrInitBody(std::optional<qint64> endsAt = std::nullopt);
    // A background preset list read also has an overall budget, both of its tries together: it ends once it
    // has run this long or asked for this many scene records, however slowly or oddly the answers come
    // (answers that are late, or that each arrive one request behind, never make it stop by themselves), and
    // its report names what it did not read. Its retry reads just that, on a budget of its own. A whole list
    // asks for 3 * kPresetTotal records; on a BLE-MIDI link it takes a few minutes, on a healthy link whose
    // every answer comes half a second late (the IR lists sharing the queue) just under an hour, which the
    // budget leaves it: a slow answer is not a lost one.
    static constexpr qint64 kPresetListBudgetMs = 60 * 60 * 1000;
    static constexpr int kPresetListBudgetReads = 2 * 3 * kPresetTotal;
    using ListReadReport = Qt40ListReadReport;
    // Told once when a background read has ended (its retry included). Unset: a partial or failed read
    // opens the control library's dialog that names what is missing and offers a retry.
    std::function<void(const ListReadReport &)> listReadEnded;
    // The user's text for a report ("" for a read that is done).
    static QString listReadText(const ListReadReport &report);
    // Reads a list again; a preset list asks only for the presets it misses.
    QCoro::Task<void> retryListRead(ListReadReport::List list);

    // ---- the device's own reports ----
    QCoro::Task<void> onDevicePresetChanged(QByteArray message);
    QCoro::Task<void> onDeviceSceneDataChanged(QByteArray message);
    QCoro::Task<void> applyReportedBlockEnabled(int slot, int state);
    // The device's own control changes (preset bank and slot) reach the controller as a link listener.
    void attachToLink(links::ProtocolLink *link);
    // Cancels the controller's own timer (its disposal; controller_teardown.h).
    void cancelOwnTimers();
    void onControlChangeMessage(const links::DeviceMessageEvent &event) override;
    // The handler the device's own control changes on the family's channel go to.
    Qt40DeviceCcHandler &deviceCcHandler() { return *m_ccHandler; }
    // Request 117 reports: the device's own factory reset.
    void onSpecialCommandMessage(const links::DeviceMessageEvent &event) override;
    // Applies a reported settings address and value (block by the high nibble, byte by the low nibble).
    void applyReportedSetting(int address, int value);

    // ---- the connect router's steps ----
    QCoro::Task<void> prepare() override;
    QCoro::Task<bool> zyvoInit() override;
    QCoro::Task<frame::OperationResult<>> confirm() override;
    QCoro::Task<void> finish() override;
    bool lastInitResult = false;

    // ---- device information (command 14) ----
    // Whether the family's model table is set up; the model information is read only then.
    std::function<bool()> isModelTableReady = [] { return true; };
    // Starts both reads below without waiting for them, then refreshes the page state.
    void readFamilyDeviceInfo();
    // Reads the device information again 160 ms after the last of a burst of requests.
    void scheduleModelInfoRefreshQt40() { catalog::scheduleModelInfoRefreshQt40(m_modelInfoRefresh); }
    // The short record (byte 1 kept), then the settings-information record, which it answers; none when
    // the device gave none.
    QCoro::Task<std::optional<QByteArray>> readFamilyInfoAndSettings();
    // The model information (a reply under 6 bytes keeps what was read before).
    QCoro::Task<void> readFamilyModelInfo();

private:
    // Whether this read already said that the device is another family's.
    bool m_foreignDeviceSaid = false;
    catalog::ModelInfoRefresh m_modelInfoRefresh{[this] { readFamilyDeviceInfo(); }};
    void applyCurrentPresetFromList();
    void reportListRead(ListReadReport report);
    std::unique_ptr<Qt40DeviceCcHandler> m_ccHandler;
    // Last, so it goes first (and leaves its parent, this controller, before the controller's QObject part
    // would delete it).
    Qt40Commands m_commands;
};

} // namespace zyvo::control
