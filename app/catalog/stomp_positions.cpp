/*
 * Turns a block set's raw model number into an index of the list on offer and returns the model
 * found there. Two halves must agree for this: modelListPosition shifts the number, while
 * availableModels cuts the list by product, mod bank and firmware. Bank and firmware come from the
 * registered StompCatalogSource. userAmpModelParams stands apart and derives knob rows from a user
 * amp's header codes.
 */
#include "app/catalog/stomp_positions.h"

#include "app/codec/byte_utils.h"
#include "app/frame/service_registry.h"
#include "app/frame/version.h"
#include "app/catalog/stomp_catalog_source.h"

#include <algorithm>

namespace zyvo::catalog {

void setStompCatalogSource(StompCatalogSource *source) {
    if (source) frame::appServices().provideUnowned<StompCatalogSource>(source);
    else frame::appServices().remove<StompCatalogSource>();
}
StompCatalogSource *stompCatalogSource() { return frame::appServices().find<StompCatalogSource>(); }

int modelListPosition(const BlockModelSet &set, std::optional<EffectBlockType> type) {
    const EffectBlockType t = type.value_or(set.type);
    const bool is5m = !isVk5aProduct();
    int a = set.modelNumber;
    switch (t) {
    case EffectBlockType::amp: {
        // User numbers count from 98, so 100 gives 100 - 98 + 37 = 39 on the ZVK-5A.
        const int firstSlot = firstUserAmpPosition();
        // Removes the 5A-only numbers 17..22 here and 1..12 below: 37 becomes 31, then 19, the
        // first ZVK-5M amp. This step must come first, since 23 less 12 would no longer exceed 16.
        if (is5m && a > 16 && a < 97) a -= 6;
        const int d = is5m ? 12 : 0;
        if (a > d && a < 97 && is5m) a -= d;
        // Device numbers 98 and up are the user slots.
        if (a > firstSlot) a = a - 98 + firstSlot;
        break;
    }
    case EffectBlockType::efx:
        if (is5m) a -= 15;
        break;
    case EffectBlockType::mod:
        // Second-bank numbers start at 16, so 18 becomes 2, counted within the bank
        // availableModels has cut out.
        if (StompCatalogSource *source = stompCatalogSource(); source && isModSecondBank(source)) a -= 16;
        break;
    default:
        break;
    }
    return a > 0 ? a : 0;
}

bool isModSecondBank(const StompCatalogSource *source) {
    if (!source) return false;
    const auto stored = source->storedModBlockBytes();
    const auto current = source->currentModBlockBytes();
    if (!stored || !current) return false;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise compare as
    // negative.
    return stored->size() > 2 && static_cast<unsigned char>(stored->at(2)) >= 16;
}

QList<StompEffectModel> availableModels(const BlockModelSet &set) {
    QList<StompEffectModel> out;
    const int modCount = 13; // length of modModelTable
    if (set.type == EffectBlockType::mod && !isVk5aProduct()) {
        StompCatalogSource *source = stompCatalogSource();
        // Without a source the bank is unknown and nothing is offered, whereas the firmware filter
        // below keeps each model when the version is unknown.
        if (!source) return out;
        const bool second = isModSecondBank(source);
        for (int i = 0; i < set.models.size(); ++i)
            if (second ? i >= modCount : i < modCount) out.append(set.models[i]);
        return out;
    }
    StompCatalogSource *source = stompCatalogSource();
    const std::optional<QString> firmware = source ? source->firmwareVersion() : std::nullopt;
    for (const auto &m : set.models) {
        const bool keep = !firmware || !m.minFirmware ||
                          frame::versionToNumber(*firmware) >= frame::versionToNumber(*m.minFirmware);
        if (keep) out.append(m);
    }
    return out;
}

std::optional<StompEffectModel> currentModelEntryStomp(const BlockModelSet &set) {
    const int p = modelListPosition(set);
    const QList<StompEffectModel> available = availableModels(set);
    // The position counts within the filtered list, not set.models, so a model held back for
    // firmware yields no entry.
    if (available.isEmpty() || p < 0 || p >= available.size()) return std::nullopt;
    return available[p];
}

std::optional<QString> currentModelEntry(const BlockModelSet &set) {
    const auto m = currentModelEntryStomp(set);
    if (!m) return std::nullopt;
    return m->name;
}

QList<StompModelParam> userAmpModelParams(const UserAmpHeaderCodes &h) {
    QList<StompModelParam> out;
    auto add = [&out](double index, const char *name) {
        out.append(initStompModelParam(QString::fromLatin1(name), index));
    };
    if (h.type == 0 || h.type == 3) {
        add(0, "INPUT"); add(1, "BASS"); add(2, "MIDDLE"); add(3, "TREBLE"); add(4, "OUTPUT");
        return out;
    }
    if (h.type == 1) {
        add(0, "GAIN"); add(1, "BASS"); add(2, "MIDDLE"); add(3, "TREBLE"); add(4, "MASTER");
        return out;
    }
    // Reached for types other than 0, 1 and 3. Image type 0 with preAmpEQ 2 and powerAmpEQ 3 gives
    // indexes 0, 1, 4, 5, 6, 8, 9, as in amp set 'T'. An image type outside 0..2 gives an empty
    // list.
    if (h.imageType >= 0 && h.imageType <= 2) { add(0, "GAIN"); add(1, "VOLUME"); }
    if (h.imageType == 0 || h.imageType == 1) {
        if (h.preAmpEQ == 0 || h.preAmpEQ == 1) { add(4, "BASS"); add(5, "TREBLE"); }
        else if (h.preAmpEQ == 2 || h.preAmpEQ == 3) { add(4, "BASS"); add(5, "MIDDLE"); add(6, "TREBLE"); }
    }
    if (h.imageType == 0) {
        switch (h.powerAmpEQ) {
        case 1: add(8, "PRESENCE"); add(9, "DEPTH"); add(10, "LEVEL"); break;
        case 2: add(8, "LEVEL"); break;
        case 3: add(8, "PRESENCE"); add(9, "LEVEL"); break;
        case 4: add(8, "CUT"); add(9, "LEVEL"); break;
        default: break;
        }
    }
    if (h.imageType == 2) {
        if (h.stompBoxEQ == 1) add(2, "TONE");
        else if (h.stompBoxEQ == 2) { add(2, "BASS"); add(3, "TREBLE"); }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const StompModelParam &a, const StompModelParam &b) { return a.index < b.index; });
    return out;
}

} // namespace zyvo::catalog
