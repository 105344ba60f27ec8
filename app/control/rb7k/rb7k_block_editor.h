#pragma once

#include "app/catalog/block_model_selection.h"
#include "app/catalog/chain_blocks.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::control {

class Rb7kCommands;

// The ZRB-7K block editor: which block of the current preset the parameter view shows and which model it
// has. It gives the catalogue's block-model operations their view of the controller, so choosing a block
// or a model on the page goes through one path (store, send on the CC map's numbers, refresh).
class Rb7kBlockEditor : public catalog::Rb7kBlockEditorHost {
public:
    explicit Rb7kBlockEditor(Rb7kCommands &controller) : m_controller(controller) {}

    // The editor's copy of the chosen entry; none before a block was chosen.
    const std::optional<catalog::Rb7kBlockEntry> &selectedEntry() const { return m_entry; }
    // The current preset's bytes of the chosen block (what the parameter view edits); null without them.
    const codec::ByteBlockField *parameterBlock() const;
    // The model the editor shows; none before a block with bytes was chosen.
    std::optional<int> currentModel() const;

    // Takes a copy of the entry, shows its block and model, stores (and optionally sends) the block
    // index, then refreshes and notifies.
    void applyBlockSelection(const catalog::Rb7kBlockEntry &entry, int index, bool send = true);
    // A model chosen on the page for the selected block.
    void selectModel(int model, bool send = true);
    // Rebuilds the entries, selects the stored block again and sends its model (when send).
    // Reads the current preset again and shows it without sending anything.
    QCoro::Task<void> reload();

    // ---- catalog::Rb7kBlockEditorHost ----
    catalog::Rb7kBlockType selectedBlockType() const override;
    const codec::ByteBlockField *blockRecord(catalog::Rb7kBlockType type) override;
    void storeBlockModel(catalog::Rb7kBlockType type, int model) override;
    codec::ByteBlockField *controlChangeField(catalog::Rb7kBlockType type) override;
    codec::IntField *currentModelField() override { return m_modelKnown ? &m_model : nullptr; }
    std::optional<int> selectedBlockIndex() const override;
    void sendControlChange(int controller, int value, int timeoutMs, int channel, int priority) override;
    void rebuildEnabledBlockTypes() override;
    void applyBlockSelection(int index, bool send) override;
    QCoro::Task<bool> reloadCurrentPresetBlockTypes() override;
    void refreshChainState() override;

private:
    Rb7kCommands &m_controller;
    std::optional<catalog::Rb7kBlockEntry> m_entry;
    codec::Uint8Field m_model{0};
    bool m_modelKnown = false;
};

} // namespace zyvo::control
