#include "app/control/stomp/stomp_preset_save.h"

#include "app/frame/l10n.h"
#include "app/control/preset_slot_save.h"
#include "app/control/ui_port.h"
#include "engine/logger.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

QString stompText(const StompStateModel &controller, const QString &key) {
    const auto module = frame::L10nModule::named(QStringLiteral("ZVK5AL10n"));
    if (!module) return key;
    const bool zh = controller.chineseTextsInUse();
    return frame::L10nTexts(module, zh ? QStringLiteral("zh") : QStringLiteral("en")).text(key);
}

namespace {

QCoro::Task<bool> writeStompCopy(QPointer<StompCommands> controller, QByteArray bytes, int number, int scene) {
    if (!controller || !controller->model().hasLink()) co_return false;
    auto saving = control::savePresetCopy(*controller, bytes, number, scene, kStompStoredPresetCommand);
    co_return co_await saving;
}

QString stompSlotName(int number) {
    return isStompFactoryPreset(number) ? bankSlotLabel(number - kStompUserPresetCount, QLatin1Char('F'))
                                        : bankSlotLabel(number);
}

} // namespace

QCoro::Task<bool> saveStompCopiesToSlot(StompCommands &controller, int number, std::array<std::optional<QByteArray>, 3> copies,
                                        bool showBusy) {
    QPointer<StompCommands> self(&controller);
    if (!controller.model().hasLink() || number < 0 || copies == std::array<std::optional<QByteArray>, 3>{}) co_return false;
    SlotSavePlan plan;
    plan.slotLabel = stompSlotName(number);
    for (const auto &copy : copies) plan.fresh << copy.value_or(QByteArray());
    // The stored preset stays the editor's until the device has confirmed every copy of the new one.
    const DevicePresetGroup *stored = number < controller.model().presetList().size() ? controller.model().presetList()[number].get() : nullptr;
    if (stored) {
        plan.old.emplace();
        for (int s = 0; s < 3; ++s) plan.old->append(stored->places[s] ? stored->places[s]->toBytes() : QByteArray());
    }
    plan.write = [self, number](QByteArray bytes, int scene) { return writeStompCopy(self, bytes, number, scene); };
    plan.busy = [self, showBusy](bool busy) {
        if (!self || !showBusy) return;
        if (busy) uiPort().showLoading();
        if (!busy) uiPort().dismissLoading();
    };
    plan.gone = [self] { return !self; };
    auto saving = saveSlotWhole(std::move(plan));
    const SlotSaveEnd end = co_await saving;
    if (!self) co_return false;

    if (end == SlotSaveEnd::saved) {
        const DevicePresetGroup *before = number < self->model().presetList().size() ? self->model().presetList()[number].get() : nullptr;
        std::array<std::optional<QByteArray>, 3> places;
        for (int s = 0; s < 3; ++s) {
            if (copies[s]) places[s] = copies[s];
            else if (before && before->places[s]) places[s] = before->places[s]->toBytes();
        }
        self->storeConfirmedPreset(number, devicePresetGroupFromScenes(number, places));
    } else if (end == SlotSaveEnd::left) {
        // Neither preset is known to be the device's: the stored copy becomes what the device holds, or none
        // where even that read fails, rather than something the slot may not hold.
        auto reading = self->fetchStatePreset(number);
        auto onDevice = co_await reading;
        if (!self) co_return false;
        self->storeConfirmedPreset(number, onDevice);
    }
    self->refreshPresetState();
    if (end != SlotSaveEnd::saved) engine::zlog(QStringLiteral("saveCurrentStompPreset: the device did not take preset %1").arg(number));
    co_return end == SlotSaveEnd::saved;
}

QCoro::Task<bool> saveCurrentStompPreset(StompCommands &controller, bool showMessage, std::optional<int> target) {
    QPointer<StompCommands> self(&controller);
    const DevicePresetGroup *group = controller.model().currentGroup();
    if (!controller.model().hasLink() || !group || !controller.model().selection()) co_return false;
    const int number = target.value_or(int(controller.model().selection()->presetNumber.value()));
    // Taken before the first transfer: edits made while it runs belong to the next save.
    std::array<std::optional<QByteArray>, 3> copies;
    for (int s = 0; s < 3; ++s)
        if (group->places[s]) copies[s] = group->places[s]->toBytes();
    auto saving = saveStompCopiesToSlot(controller, number, copies, true);
    const bool ok = co_await saving;
    if (!self || !ok) co_return false;
    if (showMessage) uiPort().showToast(stompText(self->model(), QStringLiteral("Preset saved successfully!")));
    co_return true;
}

} // namespace zyvo::control
