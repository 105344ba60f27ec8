#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"
#include "app/control/cc_map.h"
#include "app/control/rb7k_protocol_numbers.h"
#include "app/control/family_controller.h"
#include "app/control/ir_slot_entry.h"
#include "app/catalog/rb7k_models.h"
#include "app/codec/device_records.h"
#include "app/codec/ir_records.h"
#include "app/frame/enums.h"
#include "app/frame/operation_result.h"
#include "app/ir/cab_tables.h"
#include "app/links/device_message_listener.h"

#include <QCoro/QCoroTask>
#include <functional>
#include "engine/timers.h"

#include <array>
#include <memory>
#include <optional>

namespace zyvo::control {

// The second family's preset (112 bytes): nine block groups, four single bytes, chain order, name.
class ChainPresetRecord : public codec::StructNode {
public:
    ChainPresetRecord() {
        addFields({&ng, &cmp, &efx, &amp, &ir, &eq, &mod, &dly, &rvb, &presetValue, &carried, &tempoHigh, &tempoLow,
                   &chainOrder, &name});
        computeLayout();
    }
    static constexpr int kSize = 112;
    codec::ByteBlockField ng{6}, cmp{6}, efx{8}, amp{10}, ir{8}, eq{14}, mod{6}, dly{8}, rvb{6};
    codec::Uint8Field presetValue{0}, carried{0}, tempoHigh{0}, tempoLow{0};
    codec::ByteBlockField chainOrder{12}, name{24};
    // The block group of a type number (0-7 and 16); null for any other.
    codec::ByteBlockField *blockForType(int type);
    QString typeName() const override { return QStringLiteral("ChainPresetRecord"); }
};

struct ChainPresetGroup {
    int number = 0;
    std::unique_ptr<ChainPresetRecord> place;
};
using ChainPresetGroupPtr = std::shared_ptr<ChainPresetGroup>;
ChainPresetGroupPtr chainPresetGroupFromBytes(int number, const std::optional<QByteArray> &bytes);

// The second family's CC map, made locally from its parameter index map: one list per block group in record
// order (ng, cmp, efx, amp, ir, eq, mod, dly, rvb), the looper, preset, block-select and switch numbers and
// the settings, tuner and preset lists (the layout table is in cc_map.h).
CcMap rb7kCcMapFrom(const codec::ParamIndexMapRb7k &record);

// A captured-model slot as the second family's model list shows it (model list entry slot + 50).
struct Rb7kCaptureSlotName {
    int modelIndex = 0;
    QString name;
    frame::BlackboxInfoEnum kind = frame::BlackboxInfoEnum::NONE;
    frame::ZYVOIMAGETYPEEnum imageType = frame::ZYVOIMAGETYPEEnum::none;
};

// The second family (ZRB-7K) controller, the single-scene controller.
class Rb7kController : public FamilyController, public links::DeviceMessageListener {
    Q_OBJECT
public:
    explicit Rb7kController(QObject *parent = nullptr);
    ~Rb7kController() override;

    // Sends through the link and follows the presets and values the device changes itself.
    void attachToLink(links::ProtocolLink *link);
    void onProgramChangeMessage(const links::DeviceMessageEvent &event) override;
    // The device's own control changes go through the CC map (`applyChainControlChange`).
    void onControlChangeMessage(const links::DeviceMessageEvent &event) override;
    // Request 117 reports: the device's own factory reset.
    void onSpecialCommandMessage(const links::DeviceMessageEvent &event) override;

    std::optional<int> presetNumber;
    std::optional<int> selectedBlockValue;
    ChainPresetGroup *currentGroup() const { return m_group.get(); }
    ChainPresetGroupPtr currentGroupShared() const { return m_group; }
    ChainPresetRecord *currentChainPreset() const { return m_group ? m_group->place.get() : nullptr; }
    ChainPresetGroup *storedChainPreset() const;
    QList<ChainPresetGroupPtr> presetList;
    std::optional<CcMap> ccMap;
    std::optional<int> switchValue;
    std::optional<int> looperValue;
    TextHolder presetNameText, irNameText, tempoText;
    QList<std::optional<IrSlotListEntry>> irSlotEntries() const { return m_irEntries; }
    void setIrEntries(QList<std::optional<IrSlotListEntry>> entries) { m_irEntries = std::move(entries); }
    // The user IR slots from slot 50 on (index 0 is slot 50); empty while none were read.
    const QList<std::optional<IrSlotListEntry>> &userIrEntries() const { return m_userIrEntries; }
    void setUserIrEntries(QList<std::optional<IrSlotListEntry>> entries) { m_userIrEntries = std::move(entries); }
    // The entry of an IR slot number: a factory slot below 50, else user slot (slot − 50); none outside.
    std::optional<IrSlotListEntry> irSlotEntry(int slot) const;
    // A user IR was written into a slot: the flag stays set for an hour after the last such write (the
    // preset files take it as "the device's user IRs changed"), then clears and the pages are told.
    static constexpr int kUserIrChangedMs = 3600000;
    void markUserIrChanged();
    bool userIrChanged() const { return m_userIrChanged; }
    // The IR name field submitted (or left): a user slot (50 and up, inside the user list) takes the field's
    // text as its new name on the device and in the IR cache. A factory slot, an unchanged or empty text
    // send nothing; the field then shows the slot's name again. Whether the device took the name.
    QCoro::Task<bool> onIRNameSubmitted();
    const QList<catalog::Rb7kBlockEntry> &chainList() const { return m_chainList; }
    int looperRevision() const { return m_looperRevision; }

    void applyChainPresetGroup(ChainPresetGroupPtr group);
    void refreshIrNameField();
    QString currentIrName() const;
    void showChainPresetTempo();
    void refreshChainModifiedState();
    void refreshChainAndNotify();
    void refreshChainState();
    void bumpLooperRevisionRb7k();
    void setLooperStatusRb7k(const LooperStatusUpdate &u);
    int cabOrIrIndexOfChain(bool flag) const;
    int cabOrIrIndexOfEditor(bool flag) const;
    std::optional<QString> blockTypeOfCcRb7k(int cc) const;
    void enabledBlockTypes();

    void sendChainCc(std::optional<int> cc, int value);
    void sendProgramChangeRb7k(int program);
    void setBlockValueAndSend(int value, bool send);
    void toggleSwitchAndSend(bool send = true, std::optional<int> value = std::nullopt);
    void setPresetByteAndSend(int value, bool send = true);
    // The current preset's level (its preset value byte); 0 without a preset.
    int presetLevel() const;
    // Stores the level (clamped to 0..100) in the current preset, sends it on the CC map's preset-level number
    // unless told not to, then notifies. Nothing without a preset or a CC map.
    void setPresetLevel(int level, bool send = true);
    // Moves the chain block at `from` to `to`: the new order's block codes, padded with zeros to the order
    // field's 12 bytes, go into the current preset and to the device with the link-list request, whose reply
    // (the order the device now plays) is what the chain is rebuilt from. False when nothing moved (same
    // place, a place outside the chain, no preset, no link) or the device did not answer.
    QCoro::Task<bool> reorderBlocksRb7k(int from, int to);
    void setLooperStateValueB(int value, bool send = true, bool store = false, std::optional<int> sendValue = std::nullopt,
                              bool loading = false);
    void debouncedRefresh();
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;

    // ---- the initial read ----
    static constexpr int kPresetTotal = 99;
    static constexpr int kFactoryIrSlots = 20;
    // The user IR slots asked for after the factory ones (50..59); a device that does not answer the first
    // leaves the user list empty after one unanswered request.
    static constexpr int kFirstUserIrSlot = 50, kUserIrSlots = 20;
    std::function<bool()> isDeviceReady = [] { return true; };
    std::function<bool()> isBleMidiLink = [] { return false; };
    std::function<void()> markDeviceLoadFailed;
    std::function<QCoro::Task<std::optional<QString>>()> irCacheDirectory;
    // The preparatory load run before the IR read while no IR names are held (the cabinet name table).
    std::function<void()> prepareIrNames;
    std::unique_ptr<codec::SystemSettingsRb7k> systemSettings;
    // The device's firmware from its version record, as every family reads it; none until it answered.
    std::optional<QString> firmwareText;
    std::unique_ptr<codec::ParamIndexMapRb7k> midiParams;
    std::unique_ptr<codec::DrumState> drum;
    // The three state bytes: block slot, preset number, one more.
    std::optional<QByteArray> deviceState;
    int presetTaskState = 0, irTaskState = 0;
    int presetReadProgress = 0;
    std::optional<int> tempoOption; // byte 2 of the "getBPM" reply
    QList<std::shared_ptr<codec::BlackboxInfoT>> blackBoxList0, blackBoxList1;
    QList<Rb7kCaptureSlotName> captureSlotNames;
    // The family's model catalogue whose amp list shows the capture slots; absent without pages.
    catalog::Rb7kCatalogue *modelCatalogue = nullptr;
    QList<ir::CabNameRecord> cabNames;

    QCoro::Task<frame::OperationResult<>> runInitialRead();
    QCoro::Task<bool> initialReadAttempt();
    QCoro::Task<std::unique_ptr<codec::SystemSettingsRb7k>> fetchSystemSettings();
    QCoro::Task<std::optional<QByteArray>> fetchDeviceState();
    QCoro::Task<ChainPresetGroupPtr> fetchCurrentPresetInitScenes();
    QCoro::Task<bool> readTempo();
    QCoro::Task<void> runBlackBoxInit();
    QCoro::Task<void> runPresetInit(std::optional<int> current);
    QCoro::Task<void> runIrInit();
    void storePreset(int n, ChainPresetGroupPtr group);
    void storeMidiParams(std::unique_ptr<codec::ParamIndexMapRb7k> m);
    // What the IR pages draw: the factory list, read from slots 0..19.
    QList<std::optional<IrSlotListEntry>> factoryIrEntries() const { return m_irEntries; }

    // ---- preset selection, readers ----
    QCoro::Task<void> selectPresetDebounced(int n, bool sendProgram = true, bool readLater = true, int delayMs = 0);
    QCoro::Task<ChainPresetGroupPtr> readSingleCurrentPreset();
    // "getOnePreset-" + n, scene 0; null when it did not come back.
    QCoro::Task<ChainPresetGroupPtr> fetchSinglePreset(int n);
    QCoro::Task<void> loadSinglePreset(int n);
    QCoro::Task<std::optional<QByteArray>> readCurrentPresetLink();
    QCoro::Task<void> syncSingleFromLink(bool readLink = true);
    bool selectTimerPending() const { return m_selectTimer.isActive(); }
    // Cancels the controller's own timers (its disposal; controller_teardown.h).
    void cancelOwnTimers();

    // ---- cabinet response curves ----
    std::optional<std::vector<double>> cabCurveA, cabCurveB;
    std::function<std::optional<QByteArray>(int index, int model)> cabBytesReader;
    QCoro::Task<std::optional<std::vector<double>>> loadCabResponseSingle(int index, int model, bool sideA);
    QCoro::Task<void> refreshCabResponses();
    QCoro::Task<void> onSinglePresetEvent(QByteArray message);

    // ---- refreshes ----
    QCoro::Task<bool> reloadChainPresetGroup();
    // The same, then the chain state and the chain order from the link's current data (no link read).
    QCoro::Task<bool> reloadChainPresetAndRefresh();

    // ---- knobs, looper, reported control changes ----
    // The block group of a block name ("ng" ... "rvb") in the current preset; null for another name.
    codec::ByteBlockField *currentBlockByName(const QString &name) const;
    // Turns a knob position (0..1) into the parameter byte, stores it and sends it on its CC.
    bool sendKnobValue(int paramIndex, const QString &blockName, double position, bool rounding = true,
                       std::optional<int> cc = std::nullopt);
    std::optional<std::array<int, 6>> loopState;
    int looperLevel = 0; // the loop record's loopVol as last read
    QCoro::Task<bool> setLooperParamsAlt(std::optional<int> f1 = std::nullopt, std::optional<int> f4 = std::nullopt,
                                         std::optional<int> f5 = std::nullopt, bool send = true);
    // The CC map's lists of the settings bytes and the tuner reading that the device reports: three bytes of
    // the USB block (A), of the Mic&Pod block (B) and of the global EQ block (C), and the tuner's state, note,
    // string and deviation (+50). The reading goes into the start state's tuner record, where the family's
    // tuner pages read it.
    static inline const QString kSettingsTripleA = QStringLiteral("settingsTripleA");
    static inline const QString kSettingsTripleB = QStringLiteral("settingsTripleB");
    static inline const QString kSettingsTripleC = QStringLiteral("settingsTripleC");
    static inline const QString kTunerQuad = QStringLiteral("tunerQuad");
    // The numbers of the settings record's four single bytes (fields 1, 4, 5 and 9, in that order), of the
    // preset's extra fields 1..3 (the three bytes after its extra switch) and of the ir block's bytes (whose
    // change also refreshes the IR name and the cabinet curves).
    static inline const QString kSingleSettings = QStringLiteral("singleSettings");
    static inline const QString kPresetExtras = QStringLiteral("presetExtras");
    static inline const QString kPresetItemBytes = QStringLiteral("presetItemBytes");
    // The four single settings setters, entry 1..4: the byte goes into the settings record's single field
    // (fields 1, 4 Para.Follow, 5 and 9 tempo mode), then, with send, out on the entry's number. False without
    // the settings record or for another entry.
    bool setSingleSetting(int entry, int value, bool send = true);
    // A control change the device reported: applied through the CC map, nothing sent. True when any entry matched.
    QCoro::Task<bool> applyChainControlChange(QByteArray message);

private:
    engine::TimerHandle m_selectTimer;
    ChainPresetGroupPtr m_group;
    QList<std::optional<IrSlotListEntry>> m_irEntries;
    QList<std::optional<IrSlotListEntry>> m_userIrEntries;
    bool m_userIrChanged = false;
    engine::TimerHandle m_userIrTimer;
    QList<catalog::Rb7kBlockEntry> m_chainList;
    int m_looperRevision = 0;
    engine::TimerHandle m_refreshTimer;
};

} // namespace zyvo::control
