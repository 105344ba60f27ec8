/*
 * Keeps the selected block's model in step between the preset record, the current-model field and
 * the device, and rebuilds effect chains from order bytes. The model functions hold no state and
 * work through the host interface, with reloadBlockEditor leading into applySelectionToEditor and
 * then setSelectedBlockModel. The scheduler delays scene reads on a timer.
 */
#include "app/catalog/block_model_selection.h"

#include "app/catalog/stomp_catalogue_state.h"

#include <algorithm>

namespace zyvo::catalog {

std::optional<int> selectedRb7kBlockIndex(const Rb7kBlockEditorHost &host) { return host.selectedBlockIndex(); }

void setSelectedBlockModel(Rb7kBlockEditorHost &host, const SelectedBlockModelOptions &options) {
    const Rb7kBlockType type = host.selectedBlockType();
    const codec::ByteBlockField *block = host.blockRecord(type);
    codec::IntField *current = host.currentModelField();
    if (!block || !current || block->length() < 2) return;
    if (options.model && *options.model == current->value()) return;
    // Without a requested model the record's own byte 1 is used, which brings the current-model
    // field back in line after a selection or reload.
    const int model = options.model.value_or(block->byteAt(1));
    current->setValue(model);
    host.storeBlockModel(type, model);
    if (options.send) sendBlockModelCc(host, model);
    host.refreshChainState();
}

void sendBlockModelCc(Rb7kBlockEditorHost &host, int model) {
    codec::ByteBlockField *field = host.controlChangeField(host.selectedBlockType());
    if (!field || field->length() < 2) return;
    host.sendControlChange(field->byteAt(1), model, 1, 0, 14);
}

void applySelectionToEditor(Rb7kBlockEditorHost &host, bool send) {
    host.rebuildEnabledBlockTypes();
    // The index refers to the rebuilt entries, so the rebuild has to come first.
    if (const auto index = host.selectedBlockIndex()) host.applyBlockSelection(*index, send);
    setSelectedBlockModel(host, SelectedBlockModelOptions{std::nullopt, send});
}

QCoro::Task<void> reloadBlockEditor(Rb7kBlockEditorHost &host) {
    co_await host.reloadCurrentPresetBlockTypes();
    applySelectionToEditor(host, false);
}

void loadBlockChainOrder(StompCatalogueState &state, const QByteArray &chainOrder) {
    const QList<EffectBlockInfo> icons = effectBlockIcons(state);
    const QList<EffectBlockInfo> &extras = state.extraEntries();
    QList<EffectBlockInfo> mainChain;
    QList<EffectBlockInfo> extraChain;
    // Positions from 11 on are ignored, and a code with no match in its pool adds nothing, so a
    // chain can be shorter than its range.
    for (int i = 0; i < chainOrder.size() && i < 11; ++i) {
        const EffectBlockType type = blockTypeForCode(static_cast<unsigned char>(chainOrder[i]));
        const QList<EffectBlockInfo> &pool = i < 7 ? icons : extras;
        for (const auto &e : pool) {
            if (e.type != type) continue;
            (i < 7 ? mainChain : extraChain).append(e);
            break;
        }
    }
    extraChain.erase(std::remove_if(extraChain.begin(), extraChain.end(),
                                    isIrEntry),
                     extraChain.end());
    // value(0) yields a default entry when the list is empty, where indexing would be invalid.
    extraChain.prepend(extras.value(0));
    state.mainChain = mainChain;
    state.extraChain = extraChain;
    state.notifyUnlessDisposed();
}

void SceneReReadScheduler::schedule(int presetNumber) {
    m_pending.cancel();
    // The callback captures this, which is why the destructor cancels the pending timer.
    m_pending = engine::timers().singleShot(kDelayMs, [this, presetNumber] {
        if (m_current && m_current() == presetNumber && m_reRead) m_reRead(presetNumber);
    });
}

} // namespace zyvo::catalog
