#pragma once

#include "app/catalog/chain_blocks.h"

#include "app/frame/operation_result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zyvo::codec {
class ByteBlockField;
}
namespace zyvo::control {
class Rb7kCommands;
class Rb7kStateModel;
}

namespace zyvo::families::rb7k {

// The record name of a block type ("ng" .. "rvb"); empty for the types that have no record of their own.
QString rb7kBlockRecordName(catalog::Rb7kBlockType type);

// The current preset's block record of a type (none without a preset or for a type without a record).
const codec::ByteBlockField *blockStructForType(const control::Rb7kStateModel &model, catalog::Rb7kBlockType type);
// The control-change numbers of a type's bytes (byte 0 the on/off switch, byte 2 the value byte 2); none
// while the controller holds no map.
std::optional<QByteArray> blockFieldForType(const control::Rb7kStateModel &controller, catalog::Rb7kBlockType type);

// Whether the block is on: the first byte of its record is 1.
bool isBlockOn(const control::Rb7kStateModel &controller, catalog::Rb7kBlockType type);
// Switches the block off when it is on and on when it is off: stored, sent, chain state refreshed. Nothing
// before the control-change map is loaded or without the block's record.
void toggleBlockOn(control::Rb7kCommands &controller, catalog::Rb7kBlockType type);
// A change of the chain that needs no write (a drag that ended where it began).
void onChainChanged(control::Rb7kCommands &controller, bool flag);

// Stores the IR slot in the ir record's slot byte and sends it on that byte's number; false without that
// number.
bool setIrBlockByteRb(control::Rb7kCommands &controller, int value);

// Stores a value in byte `index` of a block type's record (through the commands) and sends it as one control change: the number is the
// given one, else byte `index` of the selected block type's list in the CC map. The chain state is refreshed
// after the store. False (nothing sent) without a number; nothing stored without the record or the byte.
bool setBlockByteAndSendRb(control::Rb7kCommands &controller, int value, int index, catalog::Rb7kBlockType target,
                           std::optional<int> cc = std::nullopt, bool send = true);

} // namespace zyvo::families::rb7k
