#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::catalog {

// A send item as the catalogue hands it to a link's send queue (answerless; collapses with a waiting
// item of the same name by default). The controllers pass a sink that appends it to their link's queue.
struct MidiSendRequest {
    QString name;
    QList<QByteArray> packets;
    int timeoutMs = 0;
    int priority = 5;
    bool collapse = true;
};
using MidiSendSink = std::function<void(const MidiSendRequest &)>;

// "pc_<channel>_<program>" with one packet 0xC0 + (channel & 0x0F), program & 0x7F.
MidiSendRequest programChangeRequest(int program, int channel, int timeoutMs, int priority = 5);
void sendProgramChange(const MidiSendSink &sink, int program, int channel, int timeoutMs, int priority = 5);
// The program-change channel of the third family: byte 0 of its settings byte field when that field
// holds more than five bytes, else channel 0.
int stompProgramChangeChannel(const std::optional<QByteArray> &settingsField);

// ---- second family (ZRB-7K): the selected block's model ----

// What the second family's controller provides to the block-model operations.
class Rb7kBlockEditorHost {
public:
    virtual ~Rb7kBlockEditorHost() = default;
    virtual Rb7kBlockType selectedBlockType() const = 0;
    // The current preset's block record of a type; none when the preset has no such block.
    virtual codec::ByteBlockField *blockRecord(Rb7kBlockType type) = 0;
    // The control-change table's byte field of a type (byte 1 is the controller number of its model).
    virtual codec::ByteBlockField *controlChangeField(Rb7kBlockType type) = 0;
    // The controller's current-model field; none before it is set up.
    virtual codec::IntField *currentModelField() = 0;
    // The stored block index (the selection record's index field).
    virtual std::optional<int> selectedBlockIndex() const = 0;
    // Control change through the device links' control-change send.
    virtual void sendControlChange(int controller, int value, int timeoutMs, int channel, int priority) = 0;
    // Rebuilds the block entries present in the current preset.
    virtual void rebuildEnabledBlockTypes() = 0;
    // Selects the block at an index of those entries again (optionally sending the slot).
    virtual void applyBlockSelection(int index, bool send) = 0;
    // Reads the current preset's block-type bytes from the device and stores them in the current preset.
    virtual QCoro::Task<bool> reloadCurrentPresetBlockTypes() = 0;
    // Recomputes the modified state and notifies the controller's listeners.
    virtual void refreshChainState() = 0;
};

// The index of the block the controller has selected; none without a selection record.
std::optional<int> selectedRb7kBlockIndex(const Rb7kBlockEditorHost &host);

struct SelectedBlockModelOptions {
    std::optional<int> model;
    bool send = true;
};
// Changes the selected block's model (byte 1 of its record and the current-model field) and sends it.
// Choosing the model that is already current does nothing.
void setSelectedBlockModel(Rb7kBlockEditorHost &host, const SelectedBlockModelOptions &options = {});
void sendBlockModelCc(Rb7kBlockEditorHost &host, int model);
void applySelectionToEditor(Rb7kBlockEditorHost &host, bool send = true);
QCoro::Task<void> reloadBlockEditor(Rb7kBlockEditorHost &host);

// Adds 1 to a controller's revision counter, then refreshes and notifies.
void bumpControllerRevision(int &revision, const std::function<void()> &refreshAndNotify);

// ---- third family: recalling the current preset ----

class StompCatalogueState;

// What the third family's controller provides to recallCurrentPreset.
class StompPresetHost {
public:
    virtual ~StompPresetHost() = default;
    virtual int currentPresetNumber() const = 0;
    // The settings struct's byte field whose byte 0 is the program-change channel; none when absent.
    virtual std::optional<QByteArray> settingsChannelField() const = 0;
    virtual MidiSendSink sendSink() = 0;
    // Applies the stored preset group of the current number (name, number, cab and IR names).
    virtual void applyDevicePresetGroup() = 0;
    // The chain-order bytes of the current preset; none without a preset.
    virtual std::optional<QByteArray> currentChainOrder() const = 0;
    // Copies the current block's model byte into the page's selected model value.
    virtual void syncSelectedModelIndex() = 0;
    virtual int currentBlockSlot() const = 0;
    virtual void refreshPresetState() = 0;
};

// Sends the current preset number as a program change (time-out 1 ms, priority 14, taken as 10), applies
// the stored group and, with a catalogue state, rebuilds its chains and selects the current slot again.
void recallCurrentPreset(StompPresetHost &host, StompCatalogueState *state);

// After presets were loaded into the controller: rebuild the chains from the current preset's order,
// select its stored slot again (0 without a current preset) and copy the current block's model byte.
void refreshChainAfterPresetLoad(StompPresetHost &host, StompCatalogueState &state);

// Rebuilds the main chain from chain positions 0..6 and the extra chain from 7..10 (IR entry first),
// turning each order byte into a block type by its code.
void loadBlockChainOrder(StompCatalogueState &state, const QByteArray &chainOrder);

// ---- first family: delayed scene re-reads ----

// After a preset is selected, re-reads its scene data 160 ms later, but only when the preset is still
// the current one; a new selection within the 160 ms replaces the pending re-read.
class SceneReReadScheduler {
public:
    static constexpr int kDelayMs = 160;
    using CurrentPreset = std::function<int()>;
    using ReRead = std::function<void(int presetNumber)>;

    SceneReReadScheduler(CurrentPreset current, ReRead reRead)
        : m_current(std::move(current)), m_reRead(std::move(reRead)) {}
    ~SceneReReadScheduler() { m_pending.cancel(); }
    SceneReReadScheduler(const SceneReReadScheduler &) = delete;
    SceneReReadScheduler &operator=(const SceneReReadScheduler &) = delete;

    void schedule(int presetNumber);
    void cancel() { m_pending.cancel(); }

private:
    CurrentPreset m_current;
    ReRead m_reRead;
    engine::TimerHandle m_pending;
};

// The first family's preset number from its selection record's two 7-bit parts.
inline int qt40PresetNumber(int high, int low) { return high * 128 + low; }

// Empties the page controller's pending slot numbers; adding keeps them free of duplicates.
void clearPendingSlots(QList<int> &pending);
void addPendingSlot(QList<int> &pending, int slot);

} // namespace zyvo::catalog
