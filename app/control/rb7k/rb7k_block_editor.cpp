/*
 * Remembers the chosen block as a copied chain entry plus a model number, and looks the block's
 * bytes up in the current preset on each request instead of keeping a pointer to them. Choosing a
 * block fills both, then stores the index and refreshes through the controller. The host overrides
 * turn a block type into a record name or field position and pass the work on.
 */
#include "app/control/rb7k/rb7k_block_editor.h"

#include "app/control/rb7k/rb7k_controller.h"
#include "app/links/protocol_link.h"

namespace zyvo::control {

namespace {
// The block groups ng..rvb sit in the same order in the preset and in the parameter index map.
int recordPosition(catalog::Rb7kBlockType type) {
    const int position = static_cast<int>(type);
    return position <= static_cast<int>(catalog::Rb7kBlockType::rvb) ? position : -1;
}
QString recordName(catalog::Rb7kBlockType type) {
    static const QStringList names{"ng", "cmp", "efx", "amp", "ir", "eq", "mod", "dly", "rvb"};
    // The names must stay in the order of the enum, since the type's number is the index; a type
    // after rvb gives an empty name.
    const int position = recordPosition(type);
    return position < 0 ? QString() : names[position];
}
} // namespace

const codec::ByteBlockField *Rb7kBlockEditor::parameterBlock() const {
    return m_entry ? const_cast<Rb7kBlockEditor *>(this)->blockRecord(m_entry->type) : nullptr;
}

std::optional<int> Rb7kBlockEditor::currentModel() const {
    return m_modelKnown ? std::optional<int>(int(m_model.value())) : std::nullopt;
}

void Rb7kBlockEditor::applyBlockSelection(const catalog::Rb7kBlockEntry &entry, int index, bool send) {
    // The entry can be a reference into the chain list, which a rebuild replaces, so a copy is
    // kept. It is set first because parameterBlock() looks up its type.
    m_entry = catalog::copyRb7kBlockEntry(entry);
    // Byte 1 holds the model, hence the minimum of two bytes; without them the model shown before
    // stays.
    if (auto *block = parameterBlock(); block && block->length() >= 2) {
        m_model.setValue(block->byteAt(1));
        m_modelKnown = true;
    }
    m_controller.setBlockValueAndSend(index, send);
    m_controller.refreshChainState(StatePart::Chain);
}

void Rb7kBlockEditor::applyBlockSelection(int index, bool send) {
    const auto &list = m_controller.model().chainList();
    // An index outside the chain leaves the earlier selection as it was.
    if (index < 0 || index >= list.size()) return;
    applyBlockSelection(list[index], index, send);
}

void Rb7kBlockEditor::selectModel(int model, bool send) {
    catalog::setSelectedBlockModel(*this, catalog::SelectedBlockModelOptions{model, send});
}

QCoro::Task<void> Rb7kBlockEditor::reload() {
    auto reloading = catalog::reloadBlockEditor(*this);
    co_await reloading;
}

catalog::Rb7kBlockType Rb7kBlockEditor::selectedBlockType() const {
    // The chosen entry wins; before a choice, the stored index is looked up in the chain list.
    if (m_entry) return m_entry->type;
    const auto &list = m_controller.model().chainList();
    const auto index = selectedBlockIndex();
    return (index && *index >= 0 && *index < list.size()) ? list[*index].type : catalog::Rb7kBlockType::none;
}

const codec::ByteBlockField *Rb7kBlockEditor::blockRecord(catalog::Rb7kBlockType type) {
    const QString name = recordName(type);
    return name.isEmpty() ? nullptr : m_controller.model().currentBlockByName(name);
}

void Rb7kBlockEditor::storeBlockModel(catalog::Rb7kBlockType type, int model) {
    if (const QString name = recordName(type); !name.isEmpty()) m_controller.setBlockByte(name, 1, model);
}

codec::ByteBlockField *Rb7kBlockEditor::controlChangeField(catalog::Rb7kBlockType type) {
    const int position = recordPosition(type);
    if (!m_controller.model().midiParams() || position < 0 || position >= m_controller.model().midiParams()->fieldCount()) return nullptr;
    // The cast gives null when the field at that position is not a byte block.
    return dynamic_cast<codec::ByteBlockField *>(m_controller.model().midiParams()->field(position));
}

std::optional<int> Rb7kBlockEditor::selectedBlockIndex() const { return m_controller.model().selectedBlockValue(); }

void Rb7kBlockEditor::sendControlChange(int controller, int value, int timeoutMs, int channel, int priority) {
    // Without a link the message is dropped.
    if (auto *link = m_controller.link())
        link->sendControlChangeOnChannel(controller, value, timeoutMs, channel, priority, true);
}

void Rb7kBlockEditor::rebuildEnabledBlockTypes() { m_controller.enabledBlockTypes(); }

QCoro::Task<bool> Rb7kBlockEditor::reloadCurrentPresetBlockTypes() {
    auto reloading = m_controller.reloadChainPresetGroup();
    // False means that no preset was read, and the shown one stays.
    const bool ok = co_await reloading;
    co_return ok;
}

void Rb7kBlockEditor::refreshChainState() { m_controller.refreshChainState(); }

} // namespace zyvo::control
