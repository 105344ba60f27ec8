#include "app/families/rb7k/edit/rb7k_block_actions.h"

#include "app/codec/fields.h"
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/control/rb7k/rb7k_commands.h"

namespace zyvo::families::rb7k {

QString rb7kBlockRecordName(catalog::Rb7kBlockType type) {
    // Only the blocks the device's chain preset holds a record for. The routing, P.L and send/return entries
    // share the code -99, which reads back as the routing block, and the preset has no record for any of them:
    // a name here would point their writes at bytes the device does not keep (or at another block's).
    static const QStringList names{"ng", "cmp", "efx", "amp", "ir", "eq", "mod", "dly", "rvb"};
    const int i = int(type);
    return i >= 0 && i < names.size() ? names[i] : QString();
}

const codec::ByteBlockField *blockStructForType(const control::Rb7kStateModel &model, catalog::Rb7kBlockType type) {
    const QString name = rb7kBlockRecordName(type);
    return name.isEmpty() ? nullptr : model.currentBlockByName(name);
}

std::optional<QByteArray> blockFieldForType(const control::Rb7kStateModel &controller, catalog::Rb7kBlockType type) {
    if (!controller.ccMap()) return std::nullopt;
    return controller.ccMap()->block(rb7kBlockRecordName(type));
}

bool isBlockOn(const control::Rb7kStateModel &controller, catalog::Rb7kBlockType type) {
    const auto *record = blockStructForType(controller, type);
    constexpr int onOff = control::Rb7kCcKey::blockOnOffPosition;
    return record && record->length() > onOff && record->byteAt(onOff) == 1;
}

void toggleBlockOn(control::Rb7kCommands &controller, catalog::Rb7kBlockType type) {
    controller.toggleBlockOn(rb7kBlockRecordName(type));
}

void onChainChanged(control::Rb7kCommands &controller, bool) { controller.refreshChainState(); }

bool setIrBlockByteRb(control::Rb7kCommands &controller, int value) {
    const auto numbers = blockFieldForType(controller.model(), catalog::Rb7kBlockType::ir);
    constexpr int slotByte = control::kRb7kIrSlotByte;
    controller.setBlockByte(rb7kBlockRecordName(catalog::Rb7kBlockType::ir), slotByte, value);
    if (!numbers || numbers->size() <= slotByte) return false;
    controller.sendChainCc(quint8(numbers->at(slotByte)), value);
    return true;
}

bool setBlockByteAndSendRb(control::Rb7kCommands &controller, int value, int index, catalog::Rb7kBlockType target,
                           std::optional<int> cc, bool send) {
    if (!cc) {
        const auto selected = controller.model().selectedBlockValue();
        const auto &chain = controller.model().chainList();
        const auto type = selected && *selected >= 0 && *selected < chain.size() ? chain[*selected].type : catalog::Rb7kBlockType::none;
        if (const auto numbers = blockFieldForType(controller.model(), type); numbers && index >= 0 && index < numbers->size())
            cc = quint8(numbers->at(index));
    }
    if (const QString name = rb7kBlockRecordName(target); !name.isEmpty()) controller.setBlockByte(name, index, value);
    if (!cc) return false;
    if (send) controller.sendChainCc(*cc, value);
    return true;
}

} // namespace zyvo::families::rb7k
