#include "app/frame/enums.h"

namespace zyvo::frame {

QString productTypeKey(ZyvoProductType type) { return QStringLiteral("product_") + enumName(type); }

QString productTypeLabel(ZyvoProductType type) {
    static const std::array<const char *, enumCount<ZyvoProductType>()> labels{
        "All", "Amplifiers", "Effects", "Pianos & Keyboards", "Audio", "Drums & Percussion",
        "Digital Wind Instrument", "Wireless Systems", "Acoustic Guitar Amps", "Electric Guitar Amps", "Bass Amps",
        "PAs & Drum Amps", "Wireless Systems", "Digital Wind Instrument", "Integrated Effects", "Multi Effects",
        "Compact Pedals", "Dual Pedals", "Amp Modelers", "Loopers", "Portable Digital Pianos",
        "Upright Digital Pianos", "Portable Keyboards", "MIDI Keyboard Controllers", "Audio", "Drums & Percussion"};
    return QString::fromUtf8(labels[std::size_t(type)]);
}

std::optional<ZyvoProductType> productTypeParent(ZyvoProductType type) {
    using T = ZyvoProductType;
    switch (type) {
    case T::acousticGuitarAmpsAmplifiers:
    case T::electricGuitarAmpsAmplifiers:
    case T::bassAmpsAmplifiers:
    case T::pAsDrumAmpsAmplifiers: return T::amplifiers;
    case T::wirelessSystemsWirelessSystems: return T::wirelessSystems;
    case T::digitalWindInstrumentDigitalWindInstrument: return T::digitalWindInstrument;
    case T::integratedEffectsEffects:
    case T::multiEffectsEffects:
    case T::stompCompactEffects:
    case T::stompDualEffects:
    case T::stompAmpModelerEffects:
    case T::stompLooperEffects: return T::effects;
    case T::portableDigitalPianosPianosKeyboards:
    case T::uprightDigitalPianosPianosKeyboards:
    case T::portableKeyboardsPianosKeyboards:
    case T::mIDIKeyboardControllersPianosKeyboards: return T::pianosKeyboards;
    case T::audioAudio: return T::audio;
    case T::drumsPercussionDrumsPercussion: return T::drumsPercussion;
    default: return std::nullopt;
    }
}

QString deviceTypeText(XDeviceType type) {
    switch (type) {
    case XDeviceType::bleMidi: return QStringLiteral("BLE MIDI");
    case XDeviceType::outerMidi: return QStringLiteral("MIDI");
    case XDeviceType::usbMidi: return QStringLiteral("USB MIDI");
    }
    return {};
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
    return {};
}

QString ffmpegTransformFilter(FFmpegTransforEnum t) {
    switch (t) {
    case FFmpegTransforEnum::rotateTo0: return QString();
    case FFmpegTransforEnum::rotateTo90: return QStringLiteral("transpose=1");
    case FFmpegTransforEnum::rotateTo180: return QStringLiteral("transpose=2,transpose=2");
    case FFmpegTransforEnum::rotateTo270: return QStringLiteral("transpose=2");
    case FFmpegTransforEnum::hflip: return QStringLiteral("hflip");
    case FFmpegTransforEnum::vflip: return QStringLiteral("vflip");
    }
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

QString presetOrderByText(PresetOrderBy order) {
    return order == PresetOrderBy::download ? QStringLiteral("download") : QStringLiteral("like_count");
}

QString cloudBackupTypeText(ZyvoCloudBackupType type) {
    return type == ZyvoCloudBackupType::allPreset ? QStringLiteral("all") : QStringLiteral("single");
}

QString gearQueryValue(Gear g) {
    static const std::array<const char *, 7> v{"amp", "full-rig", "pedal", "outboard", "ir", "space", "experimental"};
    return QString::fromLatin1(v[std::size_t(g)]);
}
QString gearLabel(Gear g) {
    static const std::array<const char *, 7> v{"Amp", "Amp + Cab", "Pedal", "Outboard", "Cab", "Space",
                                               "Experimental"};
    return QString::fromLatin1(v[std::size_t(g)]);
}
QString toneFormatQueryValue(ToneFormat f) {
    static const std::array<const char *, 5> v{"nam", "ir", "aida-x", "aa-snapshot", "proteus"};
    return QString::fromLatin1(v[std::size_t(f)]);
}
QString toneFormatLabel(ToneFormat f) {
    static const std::array<const char *, 5> v{"NAM", "IR", "AIDA-X", "AA Snapshot", "Proteus"};
    return QString::fromLatin1(v[std::size_t(f)]);
}
QString toneSortQueryValue(ToneSort s) {
    static const std::array<const char *, 5> v{"best-match", "newest", "oldest", "trending", "downloads-all-time"};
    return QString::fromLatin1(v[std::size_t(s)]);
}
QString toneSortLabel(ToneSort s) {
    static const std::array<const char *, 5> v{"Best Match", "Newest", "Oldest", "Trending", "Downloads (All Time)"};
    return QString::fromLatin1(v[std::size_t(s)]);
}

ToneSort defaultToneSort(bool hasSearchText) { return hasSearchText ? ToneSort::bestMatch : ToneSort::trending; }

std::optional<ToneSort> toneSortToStore(ToneSort chosen, bool hasSearchText) {
    if (chosen == defaultToneSort(hasSearchText)) return std::nullopt;
    return chosen;
}

ToneSort effectiveToneSort(std::optional<ToneSort> stored, bool hasSearchText) {
    return stored.value_or(defaultToneSort(hasSearchText));
}

QString txtEnglish(Txt key) {
    switch (key) {
    case Txt::language: return QStringLiteral("Language");
    case Txt::appUpdate: return QStringLiteral("App update");
    case Txt::alreadyLatest: return QStringLiteral("Already up to date");
    case Txt::updateNow: return QStringLiteral("Update now");
    }
    return {};
}

} // namespace zyvo::frame
