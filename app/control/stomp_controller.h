#pragma once

#include "app/codec/device_records.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"
#include "app/control/cc_map.h"
#include "app/control/family_controller.h"
#include "app/control/ir_slot_entry.h"

#include <QCoro/QCoroTask>

#include <array>
#include <memory>
#include <optional>

namespace zyvo::control {

// The third family's selection: preset number, current block slot, scene (place in the group).
class StompSelection : public codec::StructNode {
public:
    StompSelection() {
        addFields({&presetNumber, &blockSlot, &scene});
        computeLayout();
    }
    codec::Uint8Field presetNumber{0};
    codec::Uint8Field blockSlot{0};
    codec::Uint8Field scene{0};
    QString typeName() const override { return QStringLiteral("StompSelection"); }
};

// A preset number and three nullable per-block presets (142 bytes each).
struct DevicePresetGroup {
    int number = 0;
    std::array<std::unique_ptr<codec::BlockPresetRecord>, 3> places;
};
using DevicePresetGroupPtr = std::shared_ptr<DevicePresetGroup>;
DevicePresetGroupPtr initDevicePresetGroup(int number);
DevicePresetGroupPtr devicePresetGroupFromScenes(int number, const std::array<std::optional<QByteArray>, 3> &places);
std::unique_ptr<codec::BlockPresetRecord> initBlockPresetStruct();
// The byte group of a block type name (ng, cmp, efx, amp, ir, eq, mod, dly, rvb, sr, rout); null otherwise.
codec::ByteBlockField *blockGroupOf(codec::BlockPresetRecord &preset, const QString &type);

// The third family (ZVK-5A, ZVK-5M) controller, the device-state controller.
class StompController : public FamilyController {
    Q_OBJECT
public:
    explicit StompController(QObject *parent = nullptr);

    StompSelection *selection() const { return m_selection.get(); }
    void setSelection(std::unique_ptr<StompSelection> s) { m_selection = std::move(s); }
    DevicePresetGroup *currentGroup() const { return m_group.get(); }
    codec::BlockPresetRecord *currentPreset() const;
    DevicePresetGroup *storedCurrentPreset() const;
    QList<DevicePresetGroupPtr> presetList;
    std::optional<CcMap> ccMap;
    // The settings' MIDI byte list (byte 0 the MIDI channel 1..16); absent until read.
    std::optional<QByteArray> midiBytes;
    std::optional<int> tempoMode; // the settings' tempo-mode value
    std::optional<TempoTriple> tempo, lastTempo;
    QString selectedBlockType = QStringLiteral("amp"); // the block the page shows
    std::optional<int> selectedModel;
    int revision() const { return m_revision; }

    TextHolder presetNameText, tempoText, leftCabText, rightCabText;
    QList<std::optional<IrSlotListEntry>> cabModelEntries() const { return m_cabEntries; }
    QList<std::optional<IrSlotListEntry>> userIrEntries() const { return m_userIrEntries; }
    void setIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user) {
        m_cabEntries = std::move(factory);
        m_userIrEntries = std::move(user);
    }

    void applyDevicePresetGroup(DevicePresetGroupPtr group);
    void refreshCabIrTextField(bool isLeft, bool refresh = true);
    int cabOrIrIndex(bool left) const;
    int cabOrIrIndexB(bool left) const;
    void showPresetTempo();
    void refreshPresetModifiedState();
    void refreshAndNotify();
    void refreshPresetState();
    void bumpRevision();
    void setLooperStatus(const LooperStatusUpdate &u);
    std::optional<QByteArray> currentPresetBlockBytes(std::optional<QString> type = std::nullopt) const;
    QByteArray presetBlockBytesOrDefault(std::optional<QString> type = std::nullopt) const;
    std::optional<QString> blockTypeOfCc(int cc) const;

    struct IndexedWrite {
        int index = 0;
        codec::IntField *intField = nullptr;
        codec::ByteBlockField *byteStruct = nullptr;
    };
    int setIndexedByteOrInt(int value, IndexedWrite target);

    // ---- sending: channel from the settings, 1 ms after each packet ----
    int midiChannel() const;
    void sendStateCc(std::optional<int> cc, int value, int retries = 7);
    void sendProgramChange(int program);
    struct ParamCc {
        int index = 0;
        codec::IntField *intField = nullptr;
        std::optional<int> cc;
        codec::ByteBlockField *byteStruct = nullptr;
    };
    bool sendParamCc(int value, ParamCc options);
    bool applyBlockCc(codec::ByteBlockField &blockBytes, const QByteArray &ccList, int cc, int value, int offset = 0);
    void syncSelectedModelIndex();
    void setLooperStateValueAlt(int value, bool send = true, bool store = false, std::optional<int> sendValue = std::nullopt,
                                bool loading = false);
    std::optional<int> looperValue;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;

    // ---- tempo ----
    QCoro::Task<bool> setStateTempo(int value, bool send = false, std::optional<TempoTriple> triple = std::nullopt,
                                    std::optional<int> mode = std::nullopt);

private:
    std::unique_ptr<StompSelection> m_selection;
    DevicePresetGroupPtr m_group;
    QList<std::optional<IrSlotListEntry>> m_cabEntries, m_userIrEntries;
    int m_revision = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zyvo::control
