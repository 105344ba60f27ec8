#pragma once

// What the third family's footswitches and its EXP/CTRL jack do: the footswitch block of the settings
// record, the EXP assignment record (command 14, header 4) and the jack state of the EXP/CTRL status
// record (command 14, header 5), with the writes the footswitch pages make.

#include "app/catalog/effect_block_type.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/record_base.h"
#include "app/settings/system_settings.h"

#include <QColor>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace zyvo::control {
class StompStateModel;
}

namespace zyvo::settings {

// ---- labels and colours (the index is the stored value) ----

const QStringList &stompFootswitchLabels(); // 12: "--", "NG", ... "TAP"
const QStringList &ctrlFunctionLabels();    // 16: the stomp list, "LOOP", "TUNER", "P DN", "P UP"
const QStringList &expBlockLabels();        // 8: "--", "NG", "CMP", "EFX", "AMP", "MOD", "DLY", "RVB"
const QStringList &expRecordBlockLabels();  // 9: the EXP block list and "P.L"
// The label of an index, "--" when outside the list.
QString labelAt(const QStringList &labels, int index);
// A picked index past the list's end is stored as 0.
int pickedIndexOrZero(const QStringList &labels, int index);

QColor footswitchTileColour(int index);
QColor expBlockTileColour(int index);

// The first block type (in declaration order) whose label is the text; none for "--" and unknown labels.
catalog::EffectBlockType blockTypeByLabel(const QString &label);

// ---- footswitch block (settings field 4) ----

enum FootswitchByte { fsMode = 0, fsStomp1 = 1, fsStomp2 = 2, fsStomp3 = 3, fsTip = 4, fsRing = 5, fsExpBlock = 6 };
enum class FootswitchMode { preset = 0, scene = 1, stomp = 2 };

// The footswitch block as it stands in the settings record; none without a record.
std::optional<QByteArray> footswitchBlockBytes(const control::StompStateModel &controller);
// Byte i of the footswitch block, 0 without a record.
int footswitchByte(const control::StompStateModel &controller, int index);
// Stores the value at byte `index` and writes the whole record behind the overlay. Nothing without a record.
QCoro::Task<SettingWriteResult> setFootswitchByte(control::StompCommands &controller, int index, int value);
// The I/O mode switch: 1 for on, 0 for off in settings field 7.
QCoro::Task<SettingWriteResult> setIoMode(control::StompCommands &controller, bool on);

// ---- EXP assignment record (5 bytes) ----

class ExpAssignmentRecord : public codec::OwningRecord {
public:
    ExpAssignmentRecord();
    static constexpr int kSize = 5;
    codec::Uint8Field *blockIndex() const { return fieldAs<codec::Uint8Field>(0); }
    codec::Uint8Field *modelNumber() const { return fieldAs<codec::Uint8Field>(1); }
    // [0] parameter index, [1] minimum, [2] maximum.
    codec::ByteBlockField *paramBlock() const { return fieldAs<codec::ByteBlockField>(2); }
    QString typeName() const override { return QStringLiteral("ExpAssignmentRecord"); }
};

// The controller's record (kept as the bytes of its last read); none before a read or for a reply shorter
// than the record.
std::unique_ptr<ExpAssignmentRecord> expAssignmentOf(const control::StompStateModel &controller);
void storeExpAssignment(control::StompCommands &controller, const ExpAssignmentRecord &record);

// Jack state of the EXP/CTRL status record: 0 nothing, 1 dual footswitch, 2 expression pedal.
enum class ExpJackState { none = 0, dualFootswitch = 1, expressionPedal = 2 };
ExpJackState expJackState(const control::StompStateModel &controller);

// ---- model numbers and list positions ----

struct ModelNumbering {
    bool zvk5m = false;
    bool modSecondBank = false;
    int ampCount = 0; // entries of the amp model table
};
// The numbering of the open product.
ModelNumbering currentModelNumbering();
int deviceNumberToListPosition(const ModelNumbering &n, catalog::EffectBlockType type, int number);
int listPositionToDeviceNumber(const ModelNumbering &n, catalog::EffectBlockType type, int position);
// A user or captured amp slot: it has no EXP parameters.
bool isUserAmpSlotNumber(const ModelNumbering &n, catalog::EffectBlockType type, int number);

// ---- operations ----

// Writes the record with a packaged transfer under command 14, header [4]; true when the device took it.
QCoro::Task<bool> sendExpAssignment(control::StompCommands &controller, const ExpAssignmentRecord &record);

// The block list of the assigned block type in the app state's assignable table; null without a record,
// a state or a list.
QList<catalog::AssignableModel> *modelListForExpBlock(control::StompCommands &controller);
catalog::EffectBlockType expAssignedBlockType(const control::StompStateModel &controller);

struct PresetBlockModel {
    QString entry;
    int position = 0;
};
// The current preset's block of that type as the app state holds it: its model and list position; none
// when the preset's chains hold no such block.
std::optional<PresetBlockModel> presetBlockModel(const catalog::StompCatalogueState &state, catalog::EffectBlockType type);

struct FsChange {
    std::optional<catalog::EffectBlockType> blockType;
    std::optional<int> blockIndex;
    std::optional<int> modelNumber;
    bool addOne = true;
    std::optional<int> paramIndex;
    std::optional<int> minimum;
    std::optional<int> maximum;
};
// Changes the EXP assignment and sends it behind the overlay; true when the device took it (the preset
// state is then refreshed). Nothing without a record or a model list for the block.
QCoro::Task<bool> setFs(control::StompCommands &controller, FsChange change);
// Block 0 and the parameter block 0, 0, 0, sent behind the overlay.
QCoro::Task<bool> clearExpAssignment(control::StompCommands &controller);
// The pedal's block tile: "--" clears, another block takes the current preset's model of that block.
QCoro::Task<bool> pickExpBlock(control::StompCommands &controller, int expBlockIndex);

// Opening a footswitch section: the assignable table is rebuilt, then the EXP assignment and EXP/CTRL
// status records are read together.
QCoro::Task<void> openFootswitchSection(control::StompCommands &controller);

} // namespace zyvo::settings
