#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::catalog {

// ---- second family (ZRB-7K): the selected block's model ----

// What the second family's controller provides to the block-model operations.
class Rb7kBlockEditorHost {
public:
    virtual ~Rb7kBlockEditorHost() = default;
    virtual Rb7kBlockType selectedBlockType() const = 0;
    // The current preset's block record of a type; none when the preset has no such block.
    virtual const codec::ByteBlockField *blockRecord(Rb7kBlockType type) = 0;
    // Stores a model as byte 1 of the current preset's block record of a type.
    virtual void storeBlockModel(Rb7kBlockType type, int model) = 0;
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

class StompCatalogueState;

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

} // namespace zyvo::catalog
