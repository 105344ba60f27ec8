/*
 * Writes the name and kind from a user-amp header into two amp lists, that of the controller's
 * model and that of the app state, when there is one. The user slots are the tail of each list, so
 * a slot is counted from the end: with 60 entries of which 10 are user slots, slot 3 is entry 53.
 */
#include "app/control/stomp/stomp_amp_entries.h"

#include "app/catalog/stomp_catalogue_state.h"
#include "app/catalog/stomp_models.h"
#include "app/codec/byte_utils.h"
#include "app/control/stomp/stomp_controller.h"

namespace zyvo::control {

void setUserAmpModelEntry(StompCommands &c, int slot, const codec::BlackboxInfoT &info) {
    const QString name = codec::bytesToText(info.name.data().left(32));
    const auto kind = info.kind();
    const int index = int(c.model().ampModels().size()) - catalog::kStompUserAmpSlots + slot;
    if (catalog::BlockModelSet *set = c.model().appState() ? c.model().appState()->setFor(catalog::EffectBlockType::amp) : nullptr) {
        // Worked out from this list's own size, which need not match the controller's.
        const int at = int(set->models.size()) - catalog::kStompUserAmpSlots + slot;
        if (at >= 0 && at < set->models.size()) {
            set->models[at].name = name;
            set->models[at].contentKind = kind;
        }
    }
    // Last: storing the entry tells the pages, which read the amp list's names as well.
    c.storeUserAmpEntry(index, name, kind);
}

} // namespace zyvo::control
