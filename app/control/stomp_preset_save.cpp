#include "app/control/stomp_preset_save.h"

#include "app/frame/l10n.h"
#include "app/control/preset_slot_save.h"
#include "engine/logger.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

QString stompText(const StompController &controller, const QString &key) {
    const auto module = frame::L10nModule::named(QStringLiteral("ZVK5AL10n"));
    if (!module) return key;
    const bool zh = controller.chineseTexts && controller.chineseTexts();
    return frame::L10nTexts(module, zh ? QStringLiteral("zh") : QStringLiteral("en")).text(key);
}

QCoro::Task<bool> saveCurrentStompPreset(StompController &controller, bool showMessage, std::optional<int> target) {
    QPointer<StompController> self(&controller);
    links::ProtocolLink *link = controller.link();
    const DevicePresetGroup *group = controller.currentGroup();
    if (!link || !group || !controller.selection()) co_return false;
    const int number = target.value_or(int(controller.selection()->presetNumber.value()));
    // Taken before the first transfer: edits made while it runs belong to the next save.
    std::array<std::optional<QByteArray>, 3> copies;
    bool any = false;
    for (int s = 0; s < 3; ++s) {
        if (!group->places[s]) continue;
        copies[s] = group->places[s]->toBytes();
        any = true;
    }
    if (!any) co_return false;

    if (controller.showLoading) controller.showLoading();
    std::array<std::optional<QByteArray>, 3> accepted;
    bool ok = true;
    for (int s = 0; s < 3 && ok; ++s) {
        if (!copies[s]) continue;
        auto saving = control::savePresetCopyToSlot(*link, *copies[s], number, s, kStompStoredPresetCommand);
        ok = co_await saving;
        if (!self) co_return false;
        if (ok) accepted[s] = copies[s];
    }
    if (self->dismissLoading) self->dismissLoading();

    // The stored copy follows what the device now holds: the accepted copies over the old stored ones.
    const DevicePresetGroup *stored = number < self->presetList.size() ? self->presetList[number].get() : nullptr;
    std::array<std::optional<QByteArray>, 3> places;
    for (int s = 0; s < 3; ++s) {
        if (accepted[s]) places[s] = accepted[s];
        else if (stored && stored->places[s]) places[s] = stored->places[s]->toBytes();
    }
    if (accepted != std::array<std::optional<QByteArray>, 3>{}) self->storePreset(number, devicePresetGroupFromScenes(number, places));
    self->refreshPresetState();

    if (!ok) {
        engine::zlog(QStringLiteral("saveCurrentStompPreset: the device did not take preset %1").arg(number));
        co_return false;
    }
    if (showMessage && self->showToastText) self->showToastText(stompText(*self, QStringLiteral("Preset saved successfully!")));
    co_return true;
}

} // namespace zyvo::control
