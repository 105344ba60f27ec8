/*
 * Turns a preset group record into an entry of the controller's kind, copying each scene through
 * its bytes so that the entry shares no scene record with the group.
 */
#include "app/control/stomp/stomp_preset_entry.h"

#include "engine/logger.h"

namespace zyvo::control {

DevicePresetGroupPtr presetGroupToEntry(const codec::PresetGroupRecord &group) {
    auto entry = initDevicePresetGroup(int(group.number.value()));
    // At most three scenes are taken: a group of five gives three, a group without a preset list
    // leaves all places empty.
    const int scenes = group.presets ? std::min(group.presets->count(), 3) : 0;
    for (int i = 0; i < scenes; ++i) {
        const auto *scene = dynamic_cast<const codec::BlockPresetRecord *>(group.presets->at(i));
        if (!scene) {
            engine::zlog(QStringLiteral("presetGroupToEntry: scene %1 is not a block preset").arg(i));
            continue;
        }
        auto place = initBlockPresetStruct();
        place->fromBytesPadded(scene->toBytes(), codec::BlockPresetRecord::kSize);
        entry->places[std::size_t(i)] = std::move(place);
    }
    return entry;
}

} // namespace zyvo::control
