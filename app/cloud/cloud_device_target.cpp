#include "app/cloud/cloud_device_target.h"

#include "app/control/qt40_controller.h"
#include "app/presets/qt40_preset_import.h"
#include "engine/logger.h"

#include <map>

namespace zyvo::cloud {

Qt40CloudTarget::Qt40CloudTarget(control::Qt40Controller &controller) : m_controller(&controller) {}

control::Qt40Controller *Qt40CloudTarget::controller() const { return m_controller; }

QCoro::Task<bool> Qt40CloudTarget::intoCurrentPreset(QByteArray bytes, QString name) {
    if (!m_controller) co_return false;
    presets::Qt40ImportOptions options;
    options.fileName = name;
    QPointer<control::Qt40Controller> controller(m_controller);
    // A shared preset replaces the one the player has in front of them, never a slot they cannot see.
    options.chooseSlot = [controller](int suggested) -> QCoro::Task<std::optional<int>> {
        if (!controller) co_return std::nullopt;
        co_return controller->presetNumber14().value_or(suggested);
    };
    auto run = presets::importQt40PresetBytes(*m_controller, bytes, options);
    const frame::OperationResult<> result = co_await run;
    if (!result.success) engine::zlog(QStringLiteral("cloud preset import refused: ") + result.message.value_or(QString()));
    co_return result.success;
}

QCoro::Task<bool> Qt40CloudTarget::importPreset(QByteArray bytes, QString name) {
    auto run = intoCurrentPreset(std::move(bytes), std::move(name));
    co_return co_await run;
}

QCoro::Task<bool> Qt40CloudTarget::storePreset(QByteArray bytes, QString name) {
    auto run = intoCurrentPreset(std::move(bytes), std::move(name));
    co_return co_await run;
}

QCoro::Task<bool> Qt40CloudTarget::importPresetFile(QByteArray bytes) {
    if (!m_controller) co_return false;
    auto run = presets::importQt40PresetBytes(*m_controller, bytes);
    const frame::OperationResult<> result = co_await run;
    co_return result.success;
}

CloudDeviceTarget *cloudTargetFor(control::FamilyController *controller) {
    static std::map<const control::FamilyController *, std::pair<QPointer<control::FamilyController>, std::unique_ptr<CloudDeviceTarget>>> targets;
    // Targets of controllers that have gone are dropped before a new one can reuse their address.
    for (auto it = targets.begin(); it != targets.end();) {
        if (!it->second.first) it = targets.erase(it);
        else ++it;
    }
    if (!controller) return nullptr;
    auto found = targets.find(controller);
    if (found != targets.end()) return found->second.second.get();
    auto *qt40 = qobject_cast<control::Qt40Controller *>(controller);
    if (!qt40) return nullptr;
    auto &slot = targets[controller];
    slot.first = controller;
    slot.second = std::make_unique<Qt40CloudTarget>(*qt40);
    return slot.second.get();
}

} // namespace zyvo::cloud
