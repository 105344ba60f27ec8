#pragma once

#include "app/control/rb7k/rb7k_state_model.h"
#include "app/control/system_settings_write.h"

#include "engine/timers.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace zyvo::control {

// Every change the second family's pages may ask for: sends on the CC map's numbers and the family's
// request numbers, preset selection and the preset readers, chain, knob, looper and IR name edits, and the
// refreshes that end them.
class Rb7kCommands : public QObject {
    Q_OBJECT
public:
    // The commands write to the device and, once it has answered, into the model (the controller, whose
    // part they are).
    explicit Rb7kCommands(Rb7kStateModel &model, QObject *parent = nullptr);
    ~Rb7kCommands() override;
    const Rb7kStateModel &model() const { return m_model; }
    // The family-neutral part of the model (the link and the change notification) that the tools shared by
    // every family take; it holds none of the ZRB-7K state.
    const FamilyController &familyPart() const { return m_model; }
    // The pages rebuild with what the model holds: everything, or the looper and tuner.
    void refreshAll() { m_model.notifyUnlessDisposed(); }
    void refreshLooperState() { m_model.notifyUnlessDisposed(); }
    // The link the family's requests go out on: handed out by the commands only, not by the read-only part.
    links::ProtocolLink *link() { return m_model.link(); }
    bool hasLink() const { return m_model.hasLink(); }

    // What the commands ask of the link they run on (the shell and the tests put their own in).
    std::function<bool()> isDeviceReady = [] { return true; };
    std::function<bool()> isBleMidiLink = [] { return false; };
    std::function<QCoro::Task<std::optional<QString>>()> irCacheDirectory;
    std::function<std::optional<QByteArray>(int index, int model)> cabBytesReader;

    // The entry fields' texts: not device state, so they live here and not in the model. What is typed stays
    // until it is submitted, so a rebuilt page keeps it; each time the model's text changes (the device's
    // answer) and after every submission (taken or refused) the entry shows the model's text again.
    TextHolder &presetNameEntry() { return m_presetNameEntry; }
    TextHolder &tempoEntry() { return m_tempoEntry; }
    TextHolder &irNameEntry() { return m_irNameEntry; }

    // ---- the device's answers the tools and pages read for the model ----
    void storeSystemSettings(std::unique_ptr<codec::SystemSettingsRb7k> s);
    // A copy of the settings record to edit and write: the last one sent while a write still waits for its
    // answer, else the one the device confirmed; none before the read.
    std::unique_ptr<codec::SystemSettingsRb7k> settingsCopy() const;
    // Writes an edited copy of the settings. The model takes it once the device has confirmed it; a refusal
    // leaves the model as the device holds it (the pages are told either way). Whether the device took it.
    QCoro::Task<bool> writeSettingsCopy(std::unique_ptr<codec::SystemSettingsRb7k> record);
    void storeDrum(std::unique_ptr<codec::DrumState> record) { m_model.storeDrum(std::move(record)); }
    // The name the device took for preset `slot`: the current preset's record and the preset list's copy.
    void storePresetName(int slot, const QByteArray &codes);
    void storeLoopRecord(std::optional<std::array<int, 6>> record, int level, std::optional<int> state);
    // The loop's playback level (0..100) in the loop record, sent on the loop-level number; nothing without it.
    void setLooperLevelRb7k(int percent);
    // A tempo the device took (option 1) or read (the read's option byte) into the current preset.
    bool storePresetTempo(int tempo, std::optional<int> option);
    // A capture slot's header as the device now holds it (null: an empty slot), and the slot names.
    void storeBlackBoxSlot(int slot, std::shared_ptr<codec::BlackboxInfoT> header);
    void setBlackBoxSlotData(int slot, const std::vector<float> &data);
    // The capture slots' names, which the catalogue's capture models (model entry = slot + 50) take too.
    void storeCaptureSlotNames(QList<Rb7kCaptureSlotName> names) { m_model.storeCaptureSlotNames(std::move(names)); }
    // The device's factory reset as its reports tell it (factory_reset_reports.h).
    void setFactoryResetState(int state) {
        m_model.storeFactoryResetState(state);
        refreshChainAndNotify(StatePart::Settings);
    }

    void markUserIrChanged();
    // The IR name field submitted (or left): a user slot (50 and up, inside the user list) takes the field's
    // text as its new name on the device and in the IR cache. A factory slot, an unchanged or empty text
    // send nothing; the field then shows the slot's name again. Whether the device took the name.
    QCoro::Task<bool> onIRNameSubmitted();

    // The current preset as the device now plays it: its texts, and the pages told.
    void applyChainPresetGroup(ChainPresetGroupPtr group);
    void refreshIrNameField();
    void showChainPresetTempo();
    void refreshChainModifiedState();
    // The modified mark again, then the pages are told: only the part that changed when it is given (for
    // BlockParams, the block's slot in the numbering of Rb7kBlockParams), else everything.
    void refreshChainAndNotify(std::optional<StatePart> part = std::nullopt, int slot = FamilyController::kAllBlocks);
    void refreshChainState(std::optional<StatePart> part = std::nullopt, int slot = FamilyController::kAllBlocks) {
        refreshChainAndNotify(part, slot);
    }
    void bumpLooperRevisionRb7k();
    void enabledBlockTypes();
    void setIrEntries(QList<std::optional<IrSlotListEntry>> entries) { m_model.setIrEntries(std::move(entries)); }
    // A preset the device holds in slot n (saved or read back); the modified mark again, the pages told.
    void storePreset(int n, ChainPresetGroupPtr group) {
        m_model.storePreset(n, std::move(group));
        refreshChainAndNotify(StatePart::Preset);
    }
    void setUserIrEntries(QList<std::optional<IrSlotListEntry>> entries) { m_model.setUserIrEntries(std::move(entries)); }

    void sendChainCc(std::optional<int> cc, int value);
    void sendProgramChangeRb7k(int program);
    void setBlockValueAndSend(int value, bool send);
    void setPresetByteAndSend(int value, bool send = true);
    // Switches a block of the current preset ("ng" ... "rvb") off when it is on and on when it is off: stored,
    // sent on the block's on/off number, chain state refreshed. Nothing without the CC map or the block.
    void toggleBlockOn(const QString &blockName);
    // Byte `index` of a block's record ("ng" ... "rvb") of the current preset, stored without a send (the
    // caller sends it); the chain state is refreshed. False without the block or the byte.
    bool setBlockByte(const QString &blockName, int index, int value);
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

    // ---- preset selection, readers ----
    QCoro::Task<std::unique_ptr<codec::SystemSettingsRb7k>> fetchSystemSettings();
    QCoro::Task<void> selectPresetDebounced(int n, bool sendProgram = true, bool readLater = true, int delayMs = 0);
    QCoro::Task<ChainPresetGroupPtr> readSingleCurrentPreset();
    // "getOnePreset-" + n, scene 0; null when it did not come back.
    QCoro::Task<ChainPresetGroupPtr> fetchSinglePreset(int n);
    QCoro::Task<std::optional<QByteArray>> readCurrentPresetLink();
    bool selectTimerPending() const { return m_selectTimer.isActive(); }
    // Cancels the controller's own timers (its disposal; controller_teardown.h).
    void cancelOwnTimers();

    // ---- cabinet response curves ----
    QCoro::Task<std::optional<std::vector<double>>> loadCabResponseSingle(int index, int model, bool sideA);
    QCoro::Task<void> refreshCabResponses();

    // ---- refreshes ----
    QCoro::Task<bool> reloadChainPresetGroup();

    // ---- knobs, looper ----
    QCoro::Task<bool> setLooperParamsAlt(std::optional<int> f1 = std::nullopt, std::optional<int> f4 = std::nullopt,
                                         std::optional<int> f5 = std::nullopt, bool send = true);
    // The four single settings setters, entry 1..4: the byte goes into the settings record's single field
    // (fields 1, 4 Para.Follow, 5 and 9 tempo mode), then, with send, out on the entry's number. False without
    // the settings record or for another entry.
    bool setSingleSetting(int entry, int value, bool send = true);
    // Byte `index` of the settings record's byte block `field`, stored without a send; false without it.
    bool setSettingsByte(int field, int index, int value);

private:
    friend class Rb7kController;

    Rb7kStateModel &m_model;
    RecordInFlight m_settingsInFlight;
    TextHolder m_presetNameEntry, m_tempoEntry, m_irNameEntry;
    engine::TimerHandle m_selectTimer;
    engine::TimerHandle m_userIrTimer;
};

// The model a page's commands write; none without commands.
inline const Rb7kStateModel *modelOf(const Rb7kCommands *commands) { return commands ? &commands->model() : nullptr; }

} // namespace zyvo::control
