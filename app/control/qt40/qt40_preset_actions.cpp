/*
 * Carries out preset actions through a Qt40Commands controller and answers two questions about IR
 * slots. A save writes the scene copies to the device first and replaces the stored preset only
 * after saveSlotWhole reports success; if the slot is left unconfirmed, it is read back so that
 * the stored copy follows the device. A CTRL/EXP assignment finds its item from type and kind,
 * checks the dialog's answer and sends one number. The coroutines watch the controller through a
 * QPointer, since it may go while they wait.
 */
#include "app/control/qt40/qt40_preset_actions.h"

#include "app/control/preset_slot_save.h"

#include "app/catalog/qt40_preset_record.h"
#include "app/control/qt40/qt40_ir_side.h"
#include "app/control/ui_port.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>
#include <QDebug>
#include <QVariantMap>

#include <algorithm>

namespace zyvo::control {

namespace {

// One scene copy through the preset-data command, with the pause the device wants between scenes.
QCoro::Task<bool> writeCopyAndPause(Qt40Commands *controller, QPointer<QObject> alive, QByteArray bytes, int slot,
                                    int scene) {
    // The write goes through a raw pointer, so this test must come before it.
    if (!alive) co_return false;
    auto writing = controller->writePresetCopy(bytes, kPresetSlotSaveCommand, slot, scene);
    const bool ok = co_await writing;
    if (!ok || !alive) co_return false;
    // The pause follows a confirmed copy only; a refused one returns at once. If the controller
    // goes during the pause, the scene counts as not written.
    auto waiting = engine::timers().sleep(100, alive.data());
    co_await waiting;
    co_return bool(alive);
}

} // namespace

QCoro::Task<bool> saveQt40PresetToSlot(Qt40Commands &controller, const catalog::Qt40PresetGroup *group, int slot) {
    // All preconditions are checked before anything is copied or sent, so a refusal here leaves
    // both device and stored preset untouched.
    if (!group || slot < 0 || slot >= Qt40StateModel::kPresetTotal || !controller.model().hasLink()) co_return false;
    const QPointer<QObject> alive(&controller);
    // The copy is taken before the first await, so the caller's group pointer is not needed once
    // the save is under way.
    auto copy = copyPresetGroup(*group);
    copy->index = slot;
    // The slot's old preset stays the editor's until the device has confirmed every scene of the new one.
    SlotSavePlan plan;
    plan.slotLabel = bankSlotLabel(slot);
    const catalog::Qt40PresetGroup *held = controller.model().presetAtNumber14(slot);
    // The old preset is offered for restoring only when all three scenes are held; otherwise
    // plan.old stays empty instead of carrying a partial preset.
    if (held && held->scenes[0] && held->scenes[1] && held->scenes[2]) plan.old.emplace();
    for (int s = 0; s < 3; ++s) {
        if (plan.old) plan.old->append(Qt40Commands::presetCopyBytesFor(*held->scenes[s], controller.model().firmwareVersion()));
        // A scene the group lacks still adds an empty array, which keeps the index in plan.fresh
        // equal to the scene number.
        plan.fresh << (copy->scenes[s] ? Qt40Commands::presetCopyBytesFor(*copy->scenes[s], controller.model().firmwareVersion())
                                       : QByteArray());
    }
    Qt40Commands *c = &controller;
    // The callback captures by value and checks alive itself, so it does not depend on this
    // function's locals.
    plan.write = [c, alive, slot](QByteArray bytes, int scene) { return writeCopyAndPause(c, alive, bytes, slot, scene); };
    plan.gone = [alive] { return !alive; };
    auto saving = saveSlotWhole(std::move(plan));
    const SlotSaveEnd end = co_await saving;
    if (!alive) co_return false;
    if (end == SlotSaveEnd::saved) {
        controller.storeConfirmedPreset(slot, copyPresetGroup(*copy), false);
        co_return true;
    }
    // Any end other than saved or left returns false without touching the stored preset.
    if (end == SlotSaveEnd::left) {
        engine::zlog(QStringLiteral("saveQt40PresetToSlot: preset %1 not confirmed whole").arg(slot));
        // The edits in the editor stay: only the stored copy follows the device.
        auto reading = rereadSlotQt40(controller, slot, false);
        co_await reading;
    }
    co_return false;
}

QCoro::Task<void> rereadSlotQt40(Qt40Commands &controller, int slot, bool showIfCurrent) {
    const QPointer<QObject> alive(&controller);
    auto reading = controller.fetchPresetScenes(slot);
    auto onDevice = co_await reading;
    if (!alive) co_return;
    // The result is stored even when the fetch brought nothing, so the slot does not keep a preset
    // the device may no longer hold.
    controller.storeConfirmedPreset(slot, onDevice, showIfCurrent);
}

// Only the first scene is examined, and its first cab block decides. With 12 in byte 3 and 75 in
// byte 10 the result is left 12, right 75.
Qt40GroupIrSlots qt40GroupIrSlots(const Qt40StateModel &, const catalog::Qt40PresetGroup &group) {
    Qt40GroupIrSlots out;
    const auto *preset = group.scenes[0].get();
    if (!preset) return out;
    for (int n = 0; n < 16; ++n) {
        if (blockTypeCodeOf(*preset, n) != int(catalog::Qt40BlockType::cab)) continue;
        const QByteArray bytes = catalog::presetBlockBytes(*preset, n);
        // The right slot is byte 10, so the block needs 11 bytes; a shorter one leaves both sides
        // at -1 rather than filling in the left alone.
        if (bytes.size() <= Qt40CabByte::rightSlot) return out;
        out.left = quint8(bytes.at(Qt40CabByte::leftSlot));
        out.right = quint8(bytes.at(Qt40CabByte::rightSlot));
        return out;
    }
    return out;
}

bool qt40SlotCarriesOwnIr(const Qt40StateModel &controller, int slot) {
    const auto *entry = controller.irSlotListEntry(slot);
    if (!entry || !*entry) return false;
    const auto &samples = (*entry)->samples;
    // An entry can carry a name without samples, so false does not prove that the slot is empty.
    // This test also protects back() and end() - 1 below.
    if (samples.empty()) return false;
    // The built-in unit impulse: silence up to a single full-scale last sample.
    const bool unit = samples.back() == 1.0 &&
                      std::all_of(samples.begin(), samples.end() - 1, [](double v) { return v == 0.0; });
    // Samples {0, 0, 1} are the impulse and give false; {0, 0.2, 1} give true.
    return !unit;
}

void setPresetLevel(Qt40Commands &controller, std::optional<int> level) {
    if (!level) return;
    // Out-of-range levels are limited, not refused: 130 is stored and sent as 100.
    const int l = std::clamp(*level, 0, 100);
    controller.storePresetLevel(l);
    controller.sendPresetLevel(l);
}

// Pairs missing from the table have no item: type 3 with kind 1 gives 7, while type 4 with kind 1
// gives none.
std::optional<int> ctrlExpExtraItem(int type, int kind) {
    struct Row {
        int type, kind, item;
    };
    static constexpr Row rows[] = {{0, 0, 0}, {1, 0, 3}, {3, 0, 6}, {3, 1, 7}, {4, 0, 8}, {0, 2, 2}, {1, 2, 5}};
    for (const auto &r : rows)
        if (r.type == type && r.kind == kind) return r.item;
    return std::nullopt;
}

// Block type 5 on path 2 gives 5 + 64 = 69. The largest result, 31 + 96 = 127, still fits a 7-bit
// controller value. The masks drop higher bits silently, so callers check ranges first.
int ctrlExpEffectValue(int blockType, int signalPath) { return (blockType & 0x1F) + (signalPath & 0x3) * 32; }

QVariant ctrlExpEffectChoice(int blockType, int signalPath) {
    return QVariantMap{{QStringLiteral("type"), blockType}, {QStringLiteral("path"), signalPath}};
}

QVariant ctrlExpIndexChoice(int index) { return QVariantMap{{QStringLiteral("index"), index}}; }

bool applyCtrlExpAssignment(Qt40Commands &controller, int type, int kind, const QVariant &result) {
    bool written = false;
    try {
        const auto item = ctrlExpExtraItem(type, kind);
        const QVariantMap map = result.toMap();
        auto intOf = [&map](const QString &key) -> std::optional<int> {
            const QVariant v = map.value(key);
            bool ok = false;
            const int n = v.toInt(&ok);
            // toInt would also accept a numeric string such as "5", hence the separate type test.
            if (!v.isValid() || !ok || v.typeId() == QMetaType::QString) return std::nullopt;
            return n;
        };
        // Kinds other than 2 expect an effect choice and kind 2 an index, so an answer of the
        // other shape writes nothing.
        if (item && kind != 2) {
            const auto blockType = intOf(QStringLiteral("type"));
            const auto path = intOf(QStringLiteral("path"));
            // A type outside the chain's kinds or a path outside 0..3 would spill into the other field.
            if (blockType && path && *blockType >= 0 && *blockType < 32 && *path >= 0 && *path <= 3) {
                // The effect choice is written under the loading overlay; it closes once the item is out,
                // also when the write threw.
                struct Overlay {
                    Overlay() { uiPort().showLoading(); }
                    ~Overlay() { uiPort().dismissLoading(); }
                } overlay;
                controller.setPresetExtraParam(*item, ctrlExpEffectValue(*blockType, *path));
                // Set only after the call returns: if it throws, the overlay closes during
                // unwinding and the function answers false.
                written = true;
            }
        } else if (item && kind == 2) {
            const auto index = intOf(QStringLiteral("index"));
            if (index && *index >= 0 && *index <= 127) {
                controller.setPresetExtraParam(*item, *index);
                written = true;
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("onChooseEffectType error ") + QString::fromUtf8(e.what()));
    }
    QString shown;
    QDebug(&shown).noquote() << result;
    engine::zdebug(QStringLiteral("resresresres ") + shown);
    return written;
}

} // namespace zyvo::control
