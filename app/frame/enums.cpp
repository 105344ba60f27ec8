/*
 * Supplies display texts for enum members and the rules for a picture rotation and a tone search's
 * order. Label tables are indexed by a member's position, so they follow the declaration order in
 * the header. The three sort functions work as a set: two of them ask defaultToneSort, so storing
 * and reading agree on what an absent order means.
 */
#include "app/frame/enums.h"

namespace zyvo::frame {

QString productTypeKey(ZyvoProductType type) { return QStringLiteral("product_") + enumName(type); }

QString productTypeLabel(ZyvoProductType type) {
    // The size comes from the enum's name table, so a label left out compiles but leaves a null
    // pointer in the last slot.
    static const std::array<const char *, enumCount<ZyvoProductType>()> labels{
        "All", "Amplifiers", "Effects", "Pianos & Keyboards", "Audio", "Drums & Percussion",
        "Digital Wind Instrument", "Wireless Systems", "Acoustic Guitar Amps", "Electric Guitar Amps", "Bass Amps",
        "PAs & Drum Amps", "Wireless Systems", "Digital Wind Instrument", "Integrated Effects", "Multi Effects",
        "Compact Pedals", "Dual Pedals", "Amp Modelers", "Loopers", "Portable Digital Pianos",
        "Upright Digital Pianos", "Portable Keyboards", "MIDI Keyboard Controllers", "Audio", "Drums & Percussion"};
    return QString::fromUtf8(labels[std::size_t(type)]);
}

QString blackboxKindText(BlackboxInfoEnum kind) {
    switch (kind) {
    case BlackboxInfoEnum::NAM: return QStringLiteral("NAM");
    case BlackboxInfoEnum::Image: return QStringLiteral("Image");
    case BlackboxInfoEnum::CAPT: return QStringLiteral("CAPT");
    case BlackboxInfoEnum::DeepImage: return QStringLiteral("Deep Image");
    case BlackboxInfoEnum::MLCAPT: return QStringLiteral("ML CAPT");
    case BlackboxInfoEnum::NAMB: return QStringLiteral("NAMB");
    case BlackboxInfoEnum::NONE: return QStringLiteral("");
    }
    // Reached only by a value cast from a number that matches no member.
    return {};
}

FFmpegTransforEnum ffmpegRotationForChoice(int choice) {
    switch (choice) {
    case 1: return FFmpegTransforEnum::rotateTo90;
    case 2: return FFmpegTransforEnum::rotateTo180;
    case 3: return FFmpegTransforEnum::rotateTo270;
    default: return FFmpegTransforEnum::rotateTo0;
    }
}

QString gearLabel(Gear g) {
    // The size is written out here: an eighth gear needs a label and a larger size, or the index
    // runs past the end.
    static const std::array<const char *, 7> v{"Amp", "Amp + Cab", "Pedal", "Outboard", "Cab", "Space",
                                               "Experimental"};
    return QString::fromLatin1(v[std::size_t(g)]);
}
ToneSort defaultToneSort(bool hasSearchText) { return hasSearchText ? ToneSort::bestMatch : ToneSort::trending; }

std::optional<ToneSort> toneSortToStore(ToneSort chosen, bool hasSearchText) {
    // Trending is dropped without search text but kept with it, where the default is bestMatch.
    if (chosen == defaultToneSort(hasSearchText)) return std::nullopt;
    return chosen;
}

ToneSort effectiveToneSort(std::optional<ToneSort> stored, bool hasSearchText) {
    return stored.value_or(defaultToneSort(hasSearchText));
}

} // namespace zyvo::frame
