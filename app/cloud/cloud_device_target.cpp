/*
 * Carries presets from the cloud library into the open device families. A target checks that its
 * controller still exists, hands the bytes to that family's import and awaits a plain true or
 * false. importPreset and storePreset aim at the preset the device has selected, while
 * importPresetFile leaves the place to the file or to the import itself. The two lookup functions
 * at the end share one static map, so asking again for the same live controller returns the same
 * target.
 */
#include "app/cloud/cloud_device_target.h"

#include "app/control/product_descriptors.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/rb7k/rb7k_wiring.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/frame/service_registry.h"
#include "app/presets/qt40_preset_import.h"
#include "app/presets/rb7k_preset_files.h"
#include "app/presets/stomp_preset_files.h"
#include "engine/logger.h"

#include <map>

namespace zyvo::cloud {

Qt40CloudTarget::Qt40CloudTarget(control::Qt40Commands &controller) : m_controller(&controller) {}

control::Qt40Commands *Qt40CloudTarget::controller() const { return m_controller; }

// Both arguments are taken by value, so the coroutine's own frame keeps them alive while the
// import is suspended.
QCoro::Task<bool> Qt40CloudTarget::intoCurrentPreset(QByteArray bytes, QString name) {
    if (!m_controller) co_return false;
    presets::Qt40ImportOptions options;
    options.fileName = name;
    // The slot callback may run after a suspension, so it holds a QPointer, which turns null when
    // the controller is deleted, instead of a raw pointer.
    QPointer<control::Qt40Commands> controller(m_controller);
    // A shared preset replaces the one the player has in front of them, never a slot they cannot see.
    options.chooseSlot = [controller](int suggested) -> QCoro::Task<std::optional<int>> {
        if (!controller) co_return std::nullopt;
        // With preset 7 selected the answer is 7 whatever was suggested; the suggestion counts
        // only when the model has no current number.
        co_return controller->model().presetNumber14().value_or(suggested);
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
    // No options are passed, so the chooseSlot callback of intoCurrentPreset is not in play and
    // the import places the preset by its own defaults.
    auto run = presets::importQt40PresetBytes(*m_controller, bytes);
    const frame::OperationResult<> result = co_await run;
    co_return result.success;
}

namespace {
void logRefusal(const QString &why) { engine::zlog(QStringLiteral("cloud preset import refused: ") + why); }
} // namespace

Rb7kCloudTarget::Rb7kCloudTarget(control::Rb7kCommands &controller) : m_controller(&controller) {}

QCoro::Task<bool> Rb7kCloudTarget::importBundle(QByteArray bytes, bool intoCurrent) {
    if (!m_controller) co_return false;
    QString why;
    std::optional<presets::Rb7kBundleContent> content = presets::readRb7kBundle(bytes, &why);
    // Two failures end here: an unreadable bundle, explained by why, and a readable one without
    // presets, which gets its own text.
    if (!content || content->presets.isEmpty()) {
        logRefusal(content ? QStringLiteral("no preset in the bundle") : why);
        co_return false;
    }
    presets::Rb7kImportChoice choice;
    choice.isPreset = true;
    choice.isImage = !content->images.empty();
    // An IR on either side sets both flags: one left IR with an empty right list still makes
    // isLeftIR and isRightIR true.
    choice.isLeftIR = choice.isRightIR = !content->leftIrs.empty() || !content->rightIrs.empty();
    if (intoCurrent) {
        // One shared preset replaces the one the player has in front of them.
        content->presets = content->presets.mid(0, 1);
        // Cut in step with the presets, so that entry 0 of both lists belongs to the same preset.
        content->presetChunkIndexes = content->presetChunkIndexes.mid(0, 1);
        // For a preset with chunk index 12 while the device is on 5, presetIndex becomes 5; if the
        // model has no number, it becomes 12.
        choice.presetIndex = m_controller->model().presetNumber().value_or(content->presetChunkIndexes.value(0));
    } else if (content->presets.size() == 1) {
        // A single preset from a file goes to its own chunk index. With several presets
        // presetIndex is left as the choice was constructed, since no one index fits them all.
        choice.presetIndex = content->presetChunkIndexes.value(0);
    }
    // The bundle is moved away here, so the flags and the index must be worked out before this
    // line.
    auto run = presets::importRb7kBundle(*m_controller, choice, std::move(*content));
    const frame::OperationResult<> result = co_await run;
    if (!result.success) logRefusal(result.message.value_or(QString()));
    co_return result.success;
}

QCoro::Task<bool> BundleCloudTarget::importPreset(QByteArray bytes, QString) {
    auto run = importBundle(std::move(bytes), true);
    co_return co_await run;
}

QCoro::Task<bool> BundleCloudTarget::storePreset(QByteArray bytes, QString) {
    auto run = importBundle(std::move(bytes), true);
    co_return co_await run;
}

QCoro::Task<bool> BundleCloudTarget::importPresetFile(QByteArray bytes) {
    auto run = importBundle(std::move(bytes), false);
    co_return co_await run;
}

StompCloudTarget::StompCloudTarget(control::StompCommands &controller) : m_controller(&controller) {}

QCoro::Task<bool> StompCloudTarget::importBundle(QByteArray bytes, bool intoCurrent) {
    if (!m_controller) co_return false;
    QString why;
    std::optional<presets::StompBundle> bundle = presets::readStompBundle(bytes, &why);
    if (!bundle || bundle->presets.empty()) {
        logRefusal(bundle ? QStringLiteral("no preset in the bundle") : why);
        co_return false;
    }
    presets::StompImportChoice choice;
    choice.isImage = !bundle->userAmps.empty();
    // Each side follows its own list, unlike in the Rb7k import: a lone left IR leaves isRightIR
    // false.
    choice.isLeftIR = !bundle->leftIrs.empty();
    choice.isRightIR = !bundle->rightIrs.empty();
    choice.presetIndex = 0;
    // Without a selection, or for a preset file, targetGroup keeps the value it was constructed
    // with.
    if (intoCurrent && m_controller->model().selection()) choice.targetGroup = int(m_controller->model().selection()->presetNumber.value());
    auto run = presets::importStompBundle(*m_controller, std::move(*bundle), choice);
    co_return co_await run;
}

namespace {
// One target a controller, made on first ask and dropped once the controller has gone.
CloudDeviceTarget *targetFor(const control::FamilyController *controller, const std::function<std::unique_ptr<CloudDeviceTarget>()> &make) {
    // The key is a bare address used only for lookup; the QPointer beside it tells whether the
    // controller at that address still lives. The map owns the targets, so a returned pointer is
    // good only until a later call finds its controller gone.
    static std::map<const control::FamilyController *, std::pair<QPointer<const control::FamilyController>, std::unique_ptr<CloudDeviceTarget>>> targets;
    // Targets of controllers that have gone are dropped before a new one can reuse their address.
    for (auto it = targets.begin(); it != targets.end();) {
        if (!it->second.first) it = targets.erase(it);
        else ++it;
    }
    if (!controller) return nullptr;
    auto found = targets.find(controller);
    if (found != targets.end()) return found->second.second.get();
    std::unique_ptr<CloudDeviceTarget> made = make();
    if (!made) return nullptr;
    // The entry is made only after make() has succeeded, so a controller that no family recognises
    // leaves no empty slot and is tried afresh next time.
    auto &slot = targets[controller];
    slot.first = controller;
    slot.second = std::move(made);
    return slot.second.get();
}
} // namespace

CloudDeviceTarget *cloudTargetFor(control::FamilyController *controller) {
    return targetFor(controller, [controller]() -> std::unique_ptr<CloudDeviceTarget> {
        if (auto *qt40 = control::qt40CommandsOf(controller)) return std::make_unique<Qt40CloudTarget>(*qt40);
        if (auto *rb7k = control::rb7kCommandsOf(controller)) return std::make_unique<Rb7kCloudTarget>(*rb7k);
        if (auto *stomp = control::stompCommandsOf(controller)) return std::make_unique<StompCloudTarget>(*stomp);
        return nullptr;
    });
}

// The families are tried in slot order and the first match wins. An open family with another
// product falls through to the next slot. The comparison uses the code of the product found in the
// registry, not the string passed in.
CloudDeviceTarget *cloudTargetForModel(const QString &model) {
    if (model.isEmpty()) return nullptr;
    const links::ProductPtr product = links::ProductRegistry::shared().findDescriptorByCode(model);
    if (!product) return nullptr;
    // Each open family with its commands and the product code that family plays.
    if (frame::ServiceRegistry *first = frame::savedFamilyContext(frame::FamilySlot::First)) {
        auto *c = control::findCreatedQt40Commands(*first);
        if (c && control::qt40Descriptor().definition && control::qt40Descriptor().definition->code == product->code)
            return targetFor(&c->familyPart(), [c] { return std::make_unique<Qt40CloudTarget>(*c); });
    }
    if (frame::ServiceRegistry *second = frame::savedFamilyContext(frame::FamilySlot::Second)) {
        auto *c = control::createdRb7kCommandsIn(*second);
        if (c && presets::kRb7kProductCode == product->code)
            return targetFor(&c->familyPart(), [c] { return std::make_unique<Rb7kCloudTarget>(*c); });
    }
    if (frame::ServiceRegistry *third = frame::savedFamilyContext(frame::FamilySlot::Third)) {
        auto *c = control::findCreatedStompCommands(*third);
        if (c && presets::stompProductCode() == product->code)
            return targetFor(&c->familyPart(), [c] { return std::make_unique<StompCloudTarget>(*c); });
    }
    return nullptr;
}

} // namespace zyvo::cloud
