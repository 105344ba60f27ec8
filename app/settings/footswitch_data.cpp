/*
 * Reads and changes the footswitch block, the IO mode and the EXP assignment, which the controller
 * keeps as raw bytes in settingsInfo. An EXP change parses a fresh ExpAssignmentRecord, alters
 * that copy, sends it, and stores it back only if the send succeeded and the controller still
 * exists. pickExpBlock sits on top and hands over to setFs or clearExpAssignment. Model numbers on
 * the device can differ from positions in the model lists, so the numbering functions translate
 * between the two. The label lists double as index tables, so their order matters.
 */
#include "app/settings/footswitch_data.h"
#include "app/catalog/footswitch_colours.h"

#include "app/catalog/stomp_catalog_source.h"
#include "app/catalog/stomp_models.h"
#include "app/catalog/stomp_positions.h"
#include "app/control/device_requests.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/control/ui_port.h"
#include "app/controls/toasts.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

namespace zyvo::settings {

using catalog::EffectBlockType;

namespace {

void openOverlay(control::StompCommands &) { control::uiPort().showLoading(); }
void closeOverlay(control::StompCommands *) { control::uiPort().dismissLoading(); }

void setParamBlock(ExpAssignmentRecord &rec, int param, int minimum, int maximum) {
    // A parameter block of any other length is refused by throwing; setFs and clearExpAssignment
    // catch that, log it and still close their overlay. Values are cut to one byte, so 256 would
    // become 0.
    if (rec.paramBlock()->length() != 3) throw std::length_error("length not match");
    QByteArray b(3, '\0');
    b[0] = char(quint8(param));
    b[1] = char(quint8(minimum));
    b[2] = char(quint8(maximum));
    rec.paramBlock()->setData(b);
}

// The result points into the controller's app state, so setFs edits the live entries through it.
// Callers must test for null, which also covers a missing settings record or app state.
QList<catalog::AssignableModel> *modelListFor(control::StompCommands &controller, const ExpAssignmentRecord *rec) {
    if (!controller.model().systemSettings() || !controller.model().appState()) return nullptr;
    int index = 0;
    // The assignment record decides the block. Only without one does the footswitch block's own
    // byte count, and if that block is missing or short the index stays 0, which is "--".
    if (rec) index = int(rec->blockIndex()->value());
    else if (const auto *fs = blockField(controller.model().systemSettings(), vk5a::kFootswitch); fs && fs->length() >= 7)
        index = fs->byteAt(fsExpBlock);
    // 8 is the last entry of expRecordBlockLabels, "P.L"; larger values are treated as that entry
    // instead of falling to "--".
    index = std::min(index, 8);
    const EffectBlockType type = blockTypeByLabel(labelAt(expRecordBlockLabels(), index));
    auto *list = controller.model().appState()->assignable.modelsFor(type);
    return list;
}

} // namespace

// ---------------------------------------------------------------- labels

const QStringList &stompFootswitchLabels() {
    static const QStringList l = {"--", "NG", "CMP", "EFX", "AMP", "MOD", "EQ", "S/R", "IR", "DLY", "RVB", "TAP"};
    return l;
}
const QStringList &ctrlFunctionLabels() {
    static const QStringList l = stompFootswitchLabels() + QStringList{"LOOP", "TUNER", "P DN", "P UP"};
    return l;
}
const QStringList &expBlockLabels() {
    static const QStringList l = {"--", "NG", "CMP", "EFX", "AMP", "MOD", "DLY", "RVB"};
    return l;
}
// The first eight entries must stay those of expBlockLabels: pickExpBlock takes an index from that
// list and stores it as the record's block index, and setFs reads it back through this one.
const QStringList &expRecordBlockLabels() {
    static const QStringList l = expBlockLabels() + QStringList{"P.L"};
    return l;
}

QString labelAt(const QStringList &labels, int index) {
    return index >= 0 && index < labels.size() ? labels[index] : QStringLiteral("--");
}

int pickedIndexOrZero(const QStringList &labels, int index) { return index >= 0 && index < labels.size() ? index : 0; }

QColor footswitchTileColour(int index) { return catalog::footswitchListColour(index); }

QColor expBlockTileColour(int index) {
    static const char *const colours[] = {"#FFFFFF", "#00DB37", "#F7E61F", "#38CB7C", "#DE0A0A",
                                          "#51B0E7", "#0645E3", "#8000FF", "#F39800", "#FFFFFF"};
    if (index >= 0 && index < int(std::size(colours))) return QColor(colours[index]);
    return QColor("#FFFFFF");
}

EffectBlockType blockTypeByLabel(const QString &label) {
    if (label.isEmpty() || label == QLatin1String("--")) return EffectBlockType::none;
    for (EffectBlockType t : catalog::allEffectBlockTypes()) {
        if (t == EffectBlockType::none) continue;
        if (catalog::effectBlockLabel(t) == label) return t;
    }
    return EffectBlockType::none;
}

// ---------------------------------------------------------------- footswitch block

std::optional<QByteArray> footswitchBlockBytes(const control::StompStateModel &controller) {
    const auto *block = blockField(controller.systemSettings(), vk5a::kFootswitch);
    if (!block) return std::nullopt;
    return block->data();
}

int footswitchByte(const control::StompStateModel &controller, int index) {
    return blockByte(controller.systemSettings(), vk5a::kFootswitch, index);
}

QCoro::Task<SettingWriteResult> setFootswitchByte(control::StompCommands &controller, int index, int value) {
    SettingTarget t;
    t.index = index;
    t.byteBlock = blockField(controller.model().systemSettings(), vk5a::kFootswitch);
    if (!t.byteBlock) co_return SettingWriteResult{};
    auto writing = applyAndWriteSystemSetting(controller, value, t);
    co_return co_await writing;
}

QCoro::Task<SettingWriteResult> setIoMode(control::StompCommands &controller, bool on) {
    SettingTarget t;
    t.intField = intField(controller.model().systemSettings(), vk5a::kIoMode);
    // Without a record the write still runs: nothing is stored or sent, the overlay shows the tap was taken.
    auto writing = setSystemFlagAndWrite(controller, on, t);
    co_return co_await writing;
}

// ---------------------------------------------------------------- EXP records

ExpAssignmentRecord::ExpAssignmentRecord() {
    make<codec::Uint8Field>(0);
    make<codec::Uint8Field>(8);
    make<codec::ByteBlockField>(3);
    computeLayout();
}

// Gives a separate copy parsed from the stored bytes, so changes to it stay private until
// storeExpAssignment. Null when no bytes are stored or they do not parse.
std::unique_ptr<ExpAssignmentRecord> expAssignmentOf(const control::StompStateModel &controller) {
    if (!controller.settingsInfo()) return nullptr;
    auto rec = std::make_unique<ExpAssignmentRecord>();
    if (!rec->tryFromBytes(*controller.settingsInfo())) return nullptr;
    return rec;
}

void storeExpAssignment(control::StompCommands &controller, const ExpAssignmentRecord &record) {
    QByteArray bytes = record.toBytes();
    // Bytes past the record that the device sent along are kept as they were.
    if (controller.model().settingsInfo() && controller.model().settingsInfo()->size() > bytes.size())
        bytes.append(controller.model().settingsInfo()->mid(bytes.size()));
    controller.storeSettingsInfo(bytes);
}

ExpJackState expJackState(const control::StompStateModel &controller) {
    const int v = controller.modelInfo() ? controller.modelInfo()->first : 0;
    return v == 1 ? ExpJackState::dualFootswitch : v == 2 ? ExpJackState::expressionPedal : ExpJackState::none;
}

// ---------------------------------------------------------------- numbering

ModelNumbering currentModelNumbering() {
    ModelNumbering n;
    n.zvk5m = !catalog::isVk5aProduct();
    n.modSecondBank = catalog::isModSecondBank(catalog::stompCatalogSource());
    n.ampCount = catalog::firstUserAmpPosition() + catalog::kStompUserAmpSlots;
    return n;
}

int deviceNumberToListPosition(const ModelNumbering &n, EffectBlockType type, int number) {
    int a = number;
    if (type == EffectBlockType::amp) {
        // Numbers above 97 land at the end of the list, 127 on its last position: with ampCount
        // 100, 127 + 100 - 128 = 99. Lower numbers are already positions.
        if (!n.zvk5m) return a > 97 ? a + n.ampCount - 128 : a;
        // The two shifts depend on their order, as the second tests the result of the first: 16
        // gives 4, while 23 goes to 17 and then to 5. Numbers from 98 up skip both and are moved
        // to the end of the list: with ampCount 60, 98 gives 30.
        if (a > 16 && a < 97) a -= 6;
        if (a > 12 && a < 97) a -= 12;
        if (a > n.ampCount - 30) a += n.ampCount - 128;
        return a;
    }
    if (!n.zvk5m) return a;
    // Numbers below 15 come out negative here, which is why setFs checks the position before using
    // it as an index.
    if (type == EffectBlockType::efx) return a - 15;
    // Second-bank numbers start at 16, so 18 gives 2; a smaller number is passed through
    // unchanged.
    if (type == EffectBlockType::mod && n.modSecondBank && a - 16 >= 0) return a - 16;
    return a;
}

int listPositionToDeviceNumber(const ModelNumbering &n, EffectBlockType type, int position) {
    if (type == EffectBlockType::amp) {
        if (!n.zvk5m) return position > n.ampCount - 30 ? position + 128 - n.ampCount : position;
        if (position == 0) return 0;
        // Reverses the two shifts: position 4 becomes 16, position 5 becomes 17 and then 23. With
        // ampCount 60, position 30 makes a 42, which reaches the limit and gives 98; the last step
        // leaves that alone because it applies only below 97.
        int a = position + 12;
        if (a >= n.ampCount - 18) a = position - (n.ampCount - 30) + 98;
        if (a > 16 && a < 97) a += 6;
        return a;
    }
    if (!n.zvk5m) return position;
    if (type == EffectBlockType::efx) return position + 15;
    if (type == EffectBlockType::mod && n.modSecondBank) return position + 16;
    return position;
}

bool isUserAmpSlotNumber(const ModelNumbering &n, EffectBlockType type, int number) {
    if (type != EffectBlockType::amp) return false;
    return n.zvk5m ? number > 97 : number - 1 > 97;
}

// ---------------------------------------------------------------- operations

QCoro::Task<bool> sendExpAssignment(control::StompCommands &controller, const ExpAssignmentRecord &record) {
    auto sending = control::sendExpAssignmentBytes(controller, record.toBytes());
    co_return co_await sending;
}

QList<catalog::AssignableModel> *modelListForExpBlock(control::StompCommands &controller) {
    const auto rec = expAssignmentOf(controller.model());
    return modelListFor(controller, rec.get());
}

EffectBlockType expAssignedBlockType(const control::StompStateModel &controller) {
    const auto rec = expAssignmentOf(controller);
    int index = rec ? int(rec->blockIndex()->value()) : footswitchByte(controller, fsExpBlock);
    return blockTypeByLabel(labelAt(expRecordBlockLabels(), std::min(index, 8)));
}

std::optional<PresetBlockModel> presetBlockModel(const catalog::StompCatalogueState &state, EffectBlockType type) {
    bool inChain = false;
    for (const auto &e : state.mainChain) inChain = inChain || e.type == type;
    for (const auto &e : state.extraChain) inChain = inChain || e.type == type;
    const auto *set = state.setFor(type);
    if (!inChain || !set) return std::nullopt;
    const auto entry = catalog::currentModelEntry(*set);
    if (!entry) return std::nullopt;
    return PresetBlockModel{*entry, catalog::modelListPosition(*set, type)};
}

QCoro::Task<bool> setFs(control::StompCommands &controller, FsChange change) {
    auto rec = expAssignmentOf(controller.model());
    if (!rec) co_return false;
    // The new block goes into the copy first, because modelListFor and the fallback for the type
    // below both go by the record's block index.
    if (change.blockIndex) rec->blockIndex()->setValue(*change.blockIndex);
    auto *list = modelListFor(controller, rec.get());
    if (!list) co_return false;
    const EffectBlockType type = change.blockType.value_or(blockTypeByLabel(
        labelAt(expRecordBlockLabels(), std::min(int(rec->blockIndex()->value()), 8))));
    QPointer<control::StompCommands> guard(&controller);
    openOverlay(controller);
    bool taken = false;
    try {
        const ModelNumbering numbering = currentModelNumbering();
        const QByteArray current = rec->paramBlock()->data();
        auto byteOr = [&](int i) { return i < current.size() ? int(quint8(current[i])) : 0; };
        // Values the change leaves out keep the record's current bytes, so a caller can move just
        // the minimum.
        const int param = change.paramIndex.value_or(byteOr(0));
        const int minimum = change.minimum.value_or(byteOr(1));
        const int maximum = change.maximum.value_or(byteOr(2));
        setParamBlock(*rec, param, minimum, maximum);
        // Without a new model this edits the current one. The values also go into its list entry,
        // where third, second and first hold parameter, minimum and maximum, so picking the model
        // again brings them back.
        if (!change.modelNumber) {
            const int pos = deviceNumberToListPosition(numbering, type, int(rec->modelNumber()->value()));
            if (pos >= 0 && pos < list->size()) {
                auto &m = (*list)[pos];
                m.third = param;
                m.second = minimum;
                m.first = maximum;
            }
        } else {
            // What given means depends on the product: with zvk5m it is a device number, otherwise
            // a list position, which for amps has to be translated before it goes into the record.
            const int given = *change.modelNumber;
            int number = given;
            if (!numbering.zvk5m && type == EffectBlockType::amp) number = listPositionToDeviceNumber(numbering, type, given);
            if (change.addOne) number += 1;
            rec->modelNumber()->setValue(number);
            // Below 98 the values remembered in the list entry replace those set above, provided
            // the position is inside the list. From 98 up the model gets parameter 0 with the
            // range 0 to 100.
            if (given < 98) {
                const int pos = numbering.zvk5m ? deviceNumberToListPosition(numbering, type, given) : given;
                if (pos >= 0 && pos < list->size()) {
                    const auto &m = (*list)[pos];
                    setParamBlock(*rec, m.third, m.second, m.first);
                }
            } else {
                setParamBlock(*rec, 0, 0, 100);
            }
        }
        // The list pointer must not be used past this point, since the app state can change during
        // the wait.
        auto sending = sendExpAssignment(controller, *rec);
        taken = co_await sending;
        // The pages show the assignment once the device has taken it.
        if (taken && guard) storeExpAssignment(*guard, *rec);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("setFs error: ") + QString::fromUtf8(e.what()));
    }
    // Reached after an exception too, so the overlay opened above does not stay up.
    closeOverlay(guard.data());
    co_return taken;
}

QCoro::Task<bool> clearExpAssignment(control::StompCommands &controller) {
    auto rec = expAssignmentOf(controller.model());
    if (!rec) co_return false;
    QPointer<control::StompCommands> guard(&controller);
    openOverlay(controller);
    bool taken = false;
    try {
        // Index 0 is "--". The model number stays as it was; the block and the three parameter
        // bytes are cleared.
        rec->blockIndex()->setValue(0);
        setParamBlock(*rec, 0, 0, 0);
        auto sending = sendExpAssignment(controller, *rec);
        taken = co_await sending;
        // The pages show the assignment once the device has taken it.
        if (taken && guard) storeExpAssignment(*guard, *rec);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("clearExpAssignment error: ") + QString::fromUtf8(e.what()));
    }
    closeOverlay(guard.data());
    co_return taken;
}

QCoro::Task<bool> pickExpBlock(control::StompCommands &controller, int expBlockIndex) {
    QPointer<control::StompCommands> guard(&controller);
    openOverlay(controller);
    bool taken = false;
    // Index 0 and indexes outside the eight labels clear the assignment, so "P.L" (8) cannot be
    // picked here.
    if (expBlockIndex <= 0 || expBlockIndex >= expBlockLabels().size()) {
        auto clearing = clearExpAssignment(controller);
        taken = co_await clearing;
    } else if (controller.model().appState()) {
        const EffectBlockType type = blockTypeByLabel(expBlockLabels()[expBlockIndex]);
        const auto model = presetBlockModel(*controller.model().appState(), type);
        if (model) {
            const ModelNumbering numbering = currentModelNumbering();
            // Matches what setFs expects: a device number under zvk5m, the plain position
            // otherwise, so that an amp position is not translated twice.
            const int number = numbering.zvk5m ? listPositionToDeviceNumber(numbering, type, model->position) : model->position;
            if (numbering.zvk5m && type == EffectBlockType::amp)
                engine::zdebug(QStringLiteral("curFsData %1 %2").arg(model->position).arg(number));
            FsChange change;
            change.blockType = type;
            change.blockIndex = expBlockIndex;
            change.modelNumber = number;
            change.addOne = false;
            auto setting = setFs(controller, change);
            taken = co_await setting;
        }
    }
    // Keeps this function's overlay up 160 ms longer; if the controller is gone it closes at once.
    if (guard) co_await engine::timers().sleep(160);
    closeOverlay(guard.data());
    co_return taken;
}

QCoro::Task<void> openFootswitchSection(control::StompCommands &controller) {
    QPointer<control::StompCommands> guard(&controller);
    if (controller.model().appState()) catalog::buildAssignableParamTable(*controller.model().appState());
    // Both reads are called before either is awaited, so the second request does not wait for the
    // first answer.
    auto assignment = controller.readStateSettingsInfo();
    auto status = controller.readStateModelInfo();
    co_await assignment;
    co_await status;
}

} // namespace zyvo::settings
