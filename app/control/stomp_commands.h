#pragma once

#include "app/control/stomp_state_model.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::frame {
class ServiceRegistry;
}

namespace zyvo::control {

class StompIrSlotHost;

// Every change the pages of the third family ask of its device: sends, edits of the current preset, the
// selection, the reads a page starts, the preset name and tempo, the tuner, the IR operations.
class StompCommands : public StompStateModel {
    Q_OBJECT
public:
    explicit StompCommands(QObject *parent = nullptr);
    ~StompCommands() override;

    // The state changes a page's own edit ends with.
    using StompStateModel::applyDevicePresetGroup;
    using StompStateModel::bumpRevision;
    using StompStateModel::refreshAndNotify;
    using StompStateModel::refreshCabIrTextField;
    using StompStateModel::refreshPresetModifiedState;
    using StompStateModel::refreshPresetState;
    using StompStateModel::setIrLists;
    using StompStateModel::storePreset;
    using StompStateModel::storeSettings;
    using StompStateModel::syncChainWithAppState;
    using StompStateModel::syncSelectedModelIndex;

    // What the commands ask of the link they run on; the shell and the tests put their own in.
    std::function<bool()> isBleMidiLink = [] { return false; };

    // The IR import and export of this controller, with the sides' edited marks; made on first use.
    StompIrSlotHost &irSlotHost();

    struct IndexedWrite {
        int index = 0;
        codec::IntField *intField = nullptr;
        codec::ByteBlockField *byteStruct = nullptr;
    };
    int setIndexedByteOrInt(int value, IndexedWrite target);

    // ---- sending: channel from the settings, 1 ms after each packet ----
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
    // The loop's playback level (0..100): kept and sent on the loop-level control number.
    void setLooperLevel(int percent);
    // The loop record as the device last reported it, its level and its state.
    void storeLoopRecord(std::optional<std::array<int, 6>> record, int level, std::optional<int> state) {
        m_loopState = record;
        m_looperLevel = level;
        m_looperValue = state;
    }
    // ---- what the pages' and tools' flows store through the commands ----
    // The IR side and editor panel the pages show (page state, kept here so it outlives their dialogs).
    void setIrSide(int side) { m_irSide = side; }
    void setIrInputPanel(bool shown) { m_irInputPanel = shown; }
    // The tempo record as the device answered it.
    void storeTempoRecord(std::optional<TempoTriple> triple) { m_tempo = triple; }
    // A capture slot's header as the device now holds it; the amp list entries that name the user slots.
    void storeBlackBoxSlot(int slot, std::shared_ptr<codec::BlackboxInfoT> header) {
        if (slot >= 0 && slot < m_blackBoxList0.size()) m_blackBoxList0[slot] = std::move(header);
    }
    QList<catalog::StompEffectModel> &ampModelsForEdit() { return m_ampModels; }
    // The settings-information record as the device took it.
    void storeSettingsInfo(QByteArray bytes) { m_settingsInfo = std::move(bytes); }
    // Two stored presets trade places (after the device swapped them).
    void swapStoredPresets(int first, int second, DevicePresetGroupPtr atFirst, DevicePresetGroupPtr atSecond) {
        m_presetList[first] = std::move(atFirst);
        m_presetList[second] = std::move(atSecond);
    }
    codec::SystemSettingsVk5a *settingsForEdit() const { return m_systemSettings.get(); }
    QList<ir::CabNameRecord> &cabNamesForLoad() { return m_cabNames; }
    void setLooperStateValueAlt(int value, bool send = true, bool store = false, std::optional<int> sendValue = std::nullopt,
                                bool loading = false);

    // ---- the chain, the blocks and the scenes the home page edits ----
    // The block the page shows: the device's block-select number, the selection's block slot and the block key
    // (kept when empty).
    void selectBlockSlot(int code, const QString &blockKey);
    // Flips the on/off byte of a block of the current preset and sends it on the block's first control number
    // (queue option 10); false when there is no such block or control number (nothing changed).
    bool toggleBlockOnOff(const QString &blockKey);
    // Swaps the routing block between serial and parallel: stored, sent and notified.
    void toggleRoutParallel();
    // Sends the reordered chain ("getCurrentPresetLink" with the new link list) and keeps the list as every
    // scene copy's chain order; the reply's bytes, none without a link or a byte reply.
    QCoro::Task<std::optional<QByteArray>> sendPresetLink(QByteArray linkList);
    // Writes one byte of the IR block in every scene copy of the current preset and sends it on the CC map's
    // number for that byte; false when the map has none (nothing sent).
    bool setIrBlockByte(int position, int value);
    // Makes a scene (0..2) current on the device (its scene number) and in the state.
    void selectScene(int scene);

    // ---- tempo ----
    QCoro::Task<bool> setStateTempo(int value, bool send = false, std::optional<TempoTriple> triple = std::nullopt,
                                    std::optional<int> mode = std::nullopt);

    // ---- device reads ----
    std::function<QCoro::Task<std::optional<QString>>()> irCacheDirectory;
    QCoro::Task<std::unique_ptr<codec::SystemSettingsVk5a>> fetchSystemSettings();
    QCoro::Task<std::unique_ptr<codec::MidiParamRecordVk5a>> fetchMidiPara();
    QCoro::Task<std::unique_ptr<StompSelection>> fetchDeviceState();
    // The three scenes of the current preset (command 12) under the request name.
    QCoro::Task<DevicePresetGroupPtr> readCurrentScenes(QString name);
    QCoro::Task<std::optional<TempoTriple>> readStateTempo();
    // Slots still unread at endsAt are left empty places (the read's budget).
    QCoro::Task<std::pair<QList<std::optional<IrSlotListEntry>>, QList<std::optional<IrSlotListEntry>>>> readIrSlotLists(
        std::optional<qint64> endsAt = std::nullopt);
    // "getAllIRCrcAndName" for one slot; a lost link throws "no connect".
    QCoro::Task<std::optional<IrSlotListEntry>> fetchIrCrcAndNameAll(int slot);

    // ---- preset selection, readers ----
    QCoro::Task<void> selectStatePreset(int n, bool sendProgram = true, bool readLater = true, int delayMs = 0);
    QCoro::Task<DevicePresetGroupPtr> readStateCurrentPreset(bool option = true);
    // The three "getOnePreset-" scenes of n read together; null when any is missing.
    QCoro::Task<DevicePresetGroupPtr> fetchStatePreset(int n);
    QCoro::Task<void> reloadStateCurrentPreset();
    QCoro::Task<std::optional<QByteArray>> readCurrentPresetLink();
    QCoro::Task<void> syncStateFromLink(bool readLink = true);

    // ---- cabinet response curves ----
    // Reads one cabinet's bytes (the cabinet asset by default); tests give their own.
    std::function<std::optional<QByteArray>(int index, int model)> cabBytesReader;
    QCoro::Task<std::optional<std::vector<double>>> loadCabResponse(int index, int model, bool sideA);
    QCoro::Task<void> refreshCabResponses();

    // ---- device information ----
    void readStateDeviceInfo();
    QCoro::Task<void> readStateModelInfo();
    QCoro::Task<std::optional<QByteArray>> readStateSettingsInfo();
    void selectStateScene(int scene);

    // ---- tuner ----
    QCoro::Task<void> applyTunerSettings(std::optional<int> onOff = std::nullopt, std::optional<int> second = std::nullopt,
                                         std::optional<int> third = std::nullopt, std::optional<int> fourth = std::nullopt,
                                         std::optional<int> fifth = std::nullopt, bool showLoadingDialog = true);
    QCoro::Task<bool> getTunerState();

    // ---- refreshes ----
    // Reads the tempo record again ("getBPM"), applies it to the preset group and refreshes.
    QCoro::Task<bool> refreshTempoRecord();
    // Reads the current preset group again and applies it.
    QCoro::Task<bool> reloadStatePresetGroup();

    // ---- preset name and tempo entry ----
    QCoro::Task<bool> setPresetName(int presetNumber, QByteArray nameCodes);
    QCoro::Task<bool> submitPresetNameAlt(QString entry);
    QCoro::Task<bool> submitTempoField(QString entry);

private:
    std::shared_ptr<StompIrSlotHost> m_irHost;
};

// The family's controller as the pages change it: the one a registry holds (made on this read), the one it
// holds only when already made, the app's (the registry the family's holder remembers, else the root's); none
// when there is none.
StompCommands *findStompCommands(frame::ServiceRegistry &registry);
StompCommands *findCreatedStompCommands(const frame::ServiceRegistry &registry);
StompCommands *appStompCommands();

} // namespace zyvo::control
