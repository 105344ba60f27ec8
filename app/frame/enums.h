/*
 * Turns enum members into names, printed texts and numeric codes, and finds members again from a
 * name or code. The templates take all they know from the EnumMeta specialisation that follows
 * each enum. No enumerator has an explicit value, so a member's number is its position, and that
 * position indexes names and, where present, codes. Enum and tables must therefore keep the same
 * order. Going out is a direct index; coming back is a scan that ends in a fallback member or an
 * empty optional. The functions at the end add labels, the rotation choice and the sort-order
 * rules.
 */
#pragma once

// The app's own closed sets of values. Each enum has a name table; the text form of a member is the
// enum's name text (ending in ".") followed by the member name, as logs and error messages print it.
// Enums with codes are looked up by a scan in declaration order: the first member with the code wins,
// else the enum's fallback member.

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace zyvo::frame {

// There is no general definition, so using a helper on an enum without a specialisation stops the
// build.
template <typename E>
struct EnumMeta; // specialised below: typeName, names, and for coded enums codes and fallback

// The count is the declared size of the names array, not something taken from the enum itself. A
// new member needs that size raised too: one name too many does not compile, but one too few does,
// and leaves an empty text in the last slot.
template <typename E>
constexpr std::size_t enumCount() { return EnumMeta<E>::names.size(); }

// The value must be a declared member. The index is not checked, so a number cast to E without a
// lookup can read past the table.
template <typename E>
QString enumName(E e) {
    const auto n = EnumMeta<E>::names[std::size_t(e)];
    // A string_view need not end in a zero byte, so its length is passed along. The QString gets
    // its own copy of the characters.
    return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

// The dot is already part of typeName, so ProductEnum::ZVK_5A gives "ProductEnum.ZVK_5A".
template <typename E>
QString toText(E e) { return QString::fromLatin1(EnumMeta<E>::typeName) + enumName(e); }

// Takes the bare member name, compared exactly and with case: "ZVK_5A" is found for ProductEnum,
// while "zvk_5a" and the full toText form "ProductEnum.ZVK_5A" give nullopt. Text from toText
// therefore needs its type part removed first.
template <typename E>
std::optional<E> enumFromName(const QString &name) {
    for (std::size_t i = 0; i < enumCount<E>(); ++i) {
        // QLatin1String only views the table's characters, so the scan builds no QString for each
        // entry. The loop index is the member's position, which is why it can be cast straight to
        // E.
        if (name == QLatin1String(EnumMeta<E>::names[i].data(), qsizetype(EnumMeta<E>::names[i].size()))) return E(i);
    }
    return std::nullopt;
}

// Compiles only for enums whose EnumMeta has codes; the others fail at the call, not here, because
// a template body is checked against E when it is used. The index is as unchecked as in enumName.
template <typename E>
constexpr int enumCode(E e) { return EnumMeta<E>::codes[std::size_t(e)]; }

// Needs both codes and fallback. It answers with a member for any input, so the caller cannot tell
// an unknown code from one that really means the fallback: for BlackboxInfoEnum both 255 and 6
// give NONE. Use byCodeOrNone where that difference matters.
template <typename E>
constexpr E byCode(int code) {
    for (std::size_t i = 0; i < EnumMeta<E>::codes.size(); ++i) {
        if (EnumMeta<E>::codes[i] == code) return E(i);
    }
    return EnumMeta<E>::fallback;
}

// Needs codes but no fallback, so it is the lookup for SpecCmdSendType, SpecCmdSendStatus and
// PresetListType, which byCode cannot serve. For SpecCmdSendType, 100 gives irModule and 103 gives
// nullopt.
template <typename E>
constexpr std::optional<E> byCodeOrNone(int code) {
    for (std::size_t i = 0; i < EnumMeta<E>::codes.size(); ++i) {
        if (EnumMeta<E>::codes[i] == code) return E(i);
    }
    return std::nullopt;
}

enum class ProductEnum { ZVK_5A, ZVK_5M };
template <> struct EnumMeta<ProductEnum> {
    static constexpr const char *typeName = "ProductEnum.";
    static constexpr std::array<std::string_view, 2> names{"ZVK_5A", "ZVK_5M"};
};

// Its zvk_5m differs in case from ZVK_5M in ProductEnum. Since enumFromName respects case, a name
// taken from one enum is not found in the other.
enum class ZyvoProductEnum { QT_40, Velqor, zvk_5m };
template <> struct EnumMeta<ZyvoProductEnum> {
    static constexpr const char *typeName = "ZyvoProductEnum.";
    static constexpr std::array<std::string_view, 3> names{"QT_40", "Velqor", "zvk_5m"};
};

// Some categories occur twice under one label: wirelessSystems (code 7) and
// wirelessSystemsWirelessSystems (code 12) both read "Wireless Systems" in productTypeLabel. A
// label therefore does not identify a member; the name or the code does.
enum class ZyvoProductType { all, amplifiers, effects, pianosKeyboards, audio, drumsPercussion, digitalWindInstrument, wirelessSystems, acousticGuitarAmpsAmplifiers, electricGuitarAmpsAmplifiers, bassAmpsAmplifiers, pAsDrumAmpsAmplifiers, wirelessSystemsWirelessSystems, digitalWindInstrumentDigitalWindInstrument, integratedEffectsEffects, multiEffectsEffects, stompCompactEffects, stompDualEffects, stompAmpModelerEffects, stompLooperEffects, portableDigitalPianosPianosKeyboards, uprightDigitalPianosPianosKeyboards, portableKeyboardsPianosKeyboards, mIDIKeyboardControllersPianosKeyboards, audioAudio, drumsPercussionDrumsPercussion };
template <> struct EnumMeta<ZyvoProductType> {
    static constexpr const char *typeName = "ZyvoProductType.";
    static constexpr std::array<std::string_view, 26> names{"all", "amplifiers", "effects", "pianosKeyboards", "audio", "drumsPercussion", "digitalWindInstrument", "wirelessSystems", "acousticGuitarAmpsAmplifiers", "electricGuitarAmpsAmplifiers", "bassAmpsAmplifiers", "pAsDrumAmpsAmplifiers", "wirelessSystemsWirelessSystems", "digitalWindInstrumentDigitalWindInstrument", "integratedEffectsEffects", "multiEffectsEffects", "stompCompactEffects", "stompDualEffects", "stompAmpModelerEffects", "stompLooperEffects", "portableDigitalPianosPianosKeyboards", "uprightDigitalPianosPianosKeyboards", "portableKeyboardsPianosKeyboards", "mIDIKeyboardControllersPianosKeyboards", "audioAudio", "drumsPercussionDrumsPercussion"};
    // Codes and positions are not interchangeable. multiEffectsEffects stands at position 15 but
    // has code 106, so byCode(106) finds it and byCode(15) ends in the fallback. Go through
    // enumCode and byCode rather than casting.
    static constexpr std::array<int, 26> codes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 106, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    // The fallback is an ordinary category here, not an "unknown" member, so an unrecognised code
    // looks just like code 1 after byCode.
    static constexpr ZyvoProductType fallback = ZyvoProductType::amplifiers;
};

enum class XDeviceType { bleMidi, outerMidi, usbMidi };
template <> struct EnumMeta<XDeviceType> {
    static constexpr const char *typeName = "XDeviceType.";
    static constexpr std::array<std::string_view, 3> names{"bleMidi", "outerMidi", "usbMidi"};
};

enum class SendDataState { ok, waitNext, noNeed };
template <> struct EnumMeta<SendDataState> {
    static constexpr const char *typeName = "SendDataState.";
    static constexpr std::array<std::string_view, 3> names{"ok", "waitNext", "noNeed"};
};

// The -1 of unknown is a code of its own as well as the fallback. Reading a code such as 3 and
// writing it back through enumCode gives -1, so the number read is lost.
enum class PresetChainLinkType { signal, parallel, parallelMix, unknown };
template <> struct EnumMeta<PresetChainLinkType> {
    static constexpr const char *typeName = "PresetChainLinkType.";
    static constexpr std::array<std::string_view, 4> names{"signal", "parallel", "parallelMix", "unknown"};
    static constexpr std::array<int, 4> codes{0, 1, 2, -1};
    static constexpr PresetChainLinkType fallback = PresetChainLinkType::unknown;
};

enum class SpecCmdSendType { presetModule, irModule, blackboxModule };
template <> struct EnumMeta<SpecCmdSendType> {
    static constexpr const char *typeName = "SpecCmdSendType.";
    static constexpr std::array<std::string_view, 3> names{"presetModule", "irModule", "blackboxModule"};
    // The one-byte module codes slot commands carry on the wire.
    static constexpr std::array<int, 3> codes{101, 100, 102};
};

// The codes do not rise with the declaration order: endAndExit comes third but has code 21, and
// fail comes next with 19. Comparing members with < therefore says nothing about their codes.
enum class SpecCmdSendStatus { start, end, endAndExit, fail, loadSuccess, resetSuccess, changeSuccess };
template <> struct EnumMeta<SpecCmdSendStatus> {
    static constexpr const char *typeName = "SpecCmdSendStatus.";
    static constexpr std::array<std::string_view, 7> names{"start", "end", "endAndExit", "fail", "loadSuccess", "resetSuccess", "changeSuccess"};
    // The one-byte step codes slot commands carry on the wire.
    static constexpr std::array<int, 7> codes{10, 11, 21, 19, 17, 18, 20};
};

enum class TunerDisplay { Tuner_Flowing_Display };
template <> struct EnumMeta<TunerDisplay> {
    static constexpr const char *typeName = "TunerDisplay.";
    static constexpr std::array<std::string_view, 1> names{"Tuner_Flowing_Display"};
};

// The members stand in character-code order: capitals come before small letters, and the
// underscore between them, so TWIN_CUSTOM15 precedes T_R_DRAGANLTD_OD. A new member must go to the
// same place in the enum and in names, and the size 149 must grow with it. A name left out in the
// middle shifts every later name by one member and leaves the last one empty. Finding a name near
// the end takes a scan of nearly the whole table.
enum class EffectModelType { AGL_DB700_BASS, AMG_SVT_PRO_BASS, BLUES_JR_LTD, BRANCH, CLAYMORE_MKLLL_CLN, CLAYMORE_MKLLL_CRUSH, CLAYMORE_MKLLL_JUICY, CRAZY_PRO_OD, DAMP, DEEZL_VH4_HG, DETUNE, FLANGER, FULL_OD_HP, FULL_OD_LP, HARMONIST, HORSEMAN_OD, HOT_ROAD_DLX_DRIVE, HOT_ROAD_DLX_NOR, MARS_ASTO_50_HG, MARS_JV410_CLN, MARS_JV410_CRUNCH, MARS_VS_8100_HG, MATCH_DC30, MB_CALI_50_NOR, MB_RA_100_HG, MB_TRIPLE_RECT_MODERN, MB_TRIPLE_RECT_RAW, MB_TRIPLE_RECT_VINTAGE, MB_WALK_BASS, MONO_OCTAVE, Mono, NOB_ODR, OCT_BASSLINE, OD_DIST, ORA_DUAL_DARK_CHA, ORA_DUAL_DARK_CHB, ORA_ROCK_50TH_LEAD, PHASER_100, PHASER_90, RANDL_SATAN_HG, RANDL_SATAN_HG_FAT, RIV_BLUEFLOG_COMBO, RIV_BLUEFLOG_STACK, RIV_KNUCKLE_TRE_TRE, ROOM, ROTARY, SCF, SCH_1, SERIAL, SHIMMER, STEREO_DELAY, SUPER_CHAM_CLN, SUPER_CHAM_LEAD, Stereo, TK_FAL_LEAD, TK_FAL_RHYTHM, TK_GAL60_LEAD, TK_GAL60_RHYTHM, TREMOLO, TURBO_OD, TWIN_CUSTOM15, T_R_DRAGANLTD_OD, T_R_EXO15, T_R_GMASTER50_CLN, T_R_GMASTER50_LEAD, T_R_STUDIO_PLUS_CLN, U_VIBE, VIBRATOR, XTC_BLUE, XTC_RED, align_eq, band_eq_10, band_eq_6, ce_1, ce_2, clyde, cruncher, cry_bb, digital_delay, efx_80_S_DIST, efx_90_S_HEAVY_DIST, horse_wah, octave_shift, pv_5150, st_dot_chorus, v847, zy_AC_BOOST, zy_ANALOG_DELAY, zy_BASSMATE, zy_BLUES_DRIVE, zy_BRITISH_OD, zy_BRIT_2000, zy_BRIT_800, zy_BRIT_BLUES, zy_BUDDA, zy_CALI_CRUNCH, zy_CLASS_A15, zy_CLASS_A30, zy_DELUXE_RVB, zy_DIE_VH4, zy_DISTORTION_add, zy_DIST_ONE, zy_DUAL_RECT, zy_EAT_DIST, zy_FIREMAN_HBE, zy_HALL, zy_HIWIRE, zy_HUM_NOISE, zy_I_CLASS_A30, zy_I_DELUXE_RVB, zy_I_FIREMAN_HBE, zy_JAZZ_CLEAN, zy_KATANA, zy_K_COMP, zy_LIONSTAR, zy_MATCH_D30, zy_MODULATION, zy_MORNING_DRIVE, zy_MR_Z38, zy_MUFF_FUZZ, zy_NOISE_GATE, zy_PAN, zy_PAN_DELAY, zy_PHI_DELAY, zy_PL, zy_PLATE, zy_PLEXI_100W, zy_PLEXI_45, zy_PRINCETONE, zy_RC_BOOST, zy_RED_DIRT, zy_RED_FUZZ, zy_REVERSE, zy_ROSE_COMP, zy_SCREAMER, zy_SLO_100, zy_SPRING, zy_STAGEMAN, zy_STUDIO_COMP, zy_ST_SINGER, zy_TAPE_ECHO, zy_TOUCH_WAH, zy_TWEEDY, zy_TWIN_RVB, zy_T_SCREAMER, zy_UBER_HIGAIN, zy_VIB_KING, zy_VIVO, zy_X1987_50W };
template <> struct EnumMeta<EffectModelType> {
    static constexpr const char *typeName = "EffectModelType.";
    static constexpr std::array<std::string_view, 149> names{"AGL_DB700_BASS", "AMG_SVT_PRO_BASS", "BLUES_JR_LTD", "BRANCH", "CLAYMORE_MKLLL_CLN", "CLAYMORE_MKLLL_CRUSH", "CLAYMORE_MKLLL_JUICY", "CRAZY_PRO_OD", "DAMP", "DEEZL_VH4_HG", "DETUNE", "FLANGER", "FULL_OD_HP", "FULL_OD_LP", "HARMONIST", "HORSEMAN_OD", "HOT_ROAD_DLX_DRIVE", "HOT_ROAD_DLX_NOR", "MARS_ASTO_50_HG", "MARS_JV410_CLN", "MARS_JV410_CRUNCH", "MARS_VS_8100_HG", "MATCH_DC30", "MB_CALI_50_NOR", "MB_RA_100_HG", "MB_TRIPLE_RECT_MODERN", "MB_TRIPLE_RECT_RAW", "MB_TRIPLE_RECT_VINTAGE", "MB_WALK_BASS", "MONO_OCTAVE", "Mono", "NOB_ODR", "OCT_BASSLINE", "OD_DIST", "ORA_DUAL_DARK_CHA", "ORA_DUAL_DARK_CHB", "ORA_ROCK_50TH_LEAD", "PHASER_100", "PHASER_90", "RANDL_SATAN_HG", "RANDL_SATAN_HG_FAT", "RIV_BLUEFLOG_COMBO", "RIV_BLUEFLOG_STACK", "RIV_KNUCKLE_TRE_TRE", "ROOM", "ROTARY", "SCF", "SCH_1", "SERIAL", "SHIMMER", "STEREO_DELAY", "SUPER_CHAM_CLN", "SUPER_CHAM_LEAD", "Stereo", "TK_FAL_LEAD", "TK_FAL_RHYTHM", "TK_GAL60_LEAD", "TK_GAL60_RHYTHM", "TREMOLO", "TURBO_OD", "TWIN_CUSTOM15", "T_R_DRAGANLTD_OD", "T_R_EXO15", "T_R_GMASTER50_CLN", "T_R_GMASTER50_LEAD", "T_R_STUDIO_PLUS_CLN", "U_VIBE", "VIBRATOR", "XTC_BLUE", "XTC_RED", "align_eq", "band_eq_10", "band_eq_6", "ce_1", "ce_2", "clyde", "cruncher", "cry_bb", "digital_delay", "efx_80_S_DIST", "efx_90_S_HEAVY_DIST", "horse_wah", "octave_shift", "pv_5150", "st_dot_chorus", "v847", "zy_AC_BOOST", "zy_ANALOG_DELAY", "zy_BASSMATE", "zy_BLUES_DRIVE", "zy_BRITISH_OD", "zy_BRIT_2000", "zy_BRIT_800", "zy_BRIT_BLUES", "zy_BUDDA", "zy_CALI_CRUNCH", "zy_CLASS_A15", "zy_CLASS_A30", "zy_DELUXE_RVB", "zy_DIE_VH4", "zy_DISTORTION_add", "zy_DIST_ONE", "zy_DUAL_RECT", "zy_EAT_DIST", "zy_FIREMAN_HBE", "zy_HALL", "zy_HIWIRE", "zy_HUM_NOISE", "zy_I_CLASS_A30", "zy_I_DELUXE_RVB", "zy_I_FIREMAN_HBE", "zy_JAZZ_CLEAN", "zy_KATANA", "zy_K_COMP", "zy_LIONSTAR", "zy_MATCH_D30", "zy_MODULATION", "zy_MORNING_DRIVE", "zy_MR_Z38", "zy_MUFF_FUZZ", "zy_NOISE_GATE", "zy_PAN", "zy_PAN_DELAY", "zy_PHI_DELAY", "zy_PL", "zy_PLATE", "zy_PLEXI_100W", "zy_PLEXI_45", "zy_PRINCETONE", "zy_RC_BOOST", "zy_RED_DIRT", "zy_RED_FUZZ", "zy_REVERSE", "zy_ROSE_COMP", "zy_SCREAMER", "zy_SLO_100", "zy_SPRING", "zy_STAGEMAN", "zy_STUDIO_COMP", "zy_ST_SINGER", "zy_TAPE_ECHO", "zy_TOUCH_WAH", "zy_TWEEDY", "zy_TWIN_RVB", "zy_T_SCREAMER", "zy_UBER_HIGAIN", "zy_VIB_KING", "zy_VIVO", "zy_X1987_50W"};
};

// The member name and the shown text can differ: enumName gives "DeepImage" and "MLCAPT" where
// blackboxKindText gives "Deep Image" and "ML CAPT". Only the former can be fed back to
// enumFromName.
enum class BlackboxInfoEnum { NAM, Image, CAPT, DeepImage, MLCAPT, NAMB, NONE };
template <> struct EnumMeta<BlackboxInfoEnum> {
    static constexpr const char *typeName = "BlackboxInfoEnum.";
    static constexpr std::array<std::string_view, 7> names{"NAM", "Image", "CAPT", "DeepImage", "MLCAPT", "NAMB", "NONE"};
    // NONE is at position 6 but carries 255, so 6 itself is an unassigned code.
    static constexpr std::array<int, 7> codes{0, 1, 2, 3, 4, 5, 255};
    static constexpr BlackboxInfoEnum fallback = BlackboxInfoEnum::NONE;
};

enum class ZYVOIMAGETYPEEnum { IMAGE_TYPE_PreAmp, IMAGE_TYPE_PreAmp_PowerAmp, IMAGE_TYPE_StompBox, none };
template <> struct EnumMeta<ZYVOIMAGETYPEEnum> {
    static constexpr const char *typeName = "ZYVOIMAGETYPEEnum.";
    static constexpr std::array<std::string_view, 4> names{"IMAGE_TYPE_PreAmp", "IMAGE_TYPE_PreAmp_PowerAmp", "IMAGE_TYPE_StompBox", "none"};
    static constexpr std::array<int, 4> codes{0, 1, 2, -1};
    static constexpr ZYVOIMAGETYPEEnum fallback = ZYVOIMAGETYPEEnum::none;
};

enum class NamLoaderStatus { ok, fileOpenFailed, invalidFormat, unsupportedTopology, weightCountMismatch };
template <> struct EnumMeta<NamLoaderStatus> {
    static constexpr const char *typeName = "NamLoaderStatus.";
    static constexpr std::array<std::string_view, 5> names{"ok", "fileOpenFailed", "invalidFormat", "unsupportedTopology", "weightCountMismatch"};
};

// Here unknown is the first member with code 0, so a value-initialised field, a code of 0 and an
// unlisted code such as 9 all read as unknown.
enum class ZyvoGeneralDataType { unknown, preset, backup, download };
template <> struct EnumMeta<ZyvoGeneralDataType> {
    static constexpr const char *typeName = "ZyvoGeneralDataType.";
    static constexpr std::array<std::string_view, 4> names{"unknown", "preset", "backup", "download"};
    static constexpr std::array<int, 4> codes{0, 1, 2, 3};
    static constexpr ZyvoGeneralDataType fallback = ZyvoGeneralDataType::unknown;
};

// The first four positions happen to equal the rotation choices 0 to 3, but a cast is no
// substitute for ffmpegRotationForChoice: choice 4 would become hflip, whereas the function
// returns rotateTo0. The two flips are not reachable through that function.
enum class FFmpegTransforEnum { rotateTo0, rotateTo90, rotateTo180, rotateTo270, hflip, vflip };
template <> struct EnumMeta<FFmpegTransforEnum> {
    static constexpr const char *typeName = "FFmpegTransforEnum.";
    static constexpr std::array<std::string_view, 6> names{"rotateTo0", "rotateTo90", "rotateTo180", "rotateTo270", "hflip", "vflip"};
};

// The sample size appears only in the name. The number of a member is a plain position, so
// pcm24bit is 2.
enum class WavFormat { pcm8bit, pcm16bit, pcm24bit, pcm32bit, float32, float64 };
template <> struct EnumMeta<WavFormat> {
    static constexpr const char *typeName = "WavFormat.";
    static constexpr std::array<std::string_view, 6> names{"pcm8bit", "pcm16bit", "pcm24bit", "pcm32bit", "float32", "float64"};
};

enum class LoginView { main, email, wechatScan, appleConfirm, googleConfirm, browserRedirect };
template <> struct EnumMeta<LoginView> {
    // The text form starts with an underscore that the C++ type lacks: LoginView::main prints as
    // "_LoginView.main". The prefix of Txt is built the same way.
    static constexpr const char *typeName = "_LoginView.";
    static constexpr std::array<std::string_view, 6> names{"main", "email", "wechatScan", "appleConfirm", "googleConfirm", "browserRedirect"};
};

// There are codes but no fallback, so an unlisted list type comes back from byCodeOrNone as
// nullopt and the caller has to decide what to do.
enum class PresetListType { pub, user };
template <> struct EnumMeta<PresetListType> {
    static constexpr const char *typeName = "PresetListType.";
    static constexpr std::array<std::string_view, 2> names{"pub", "user"};
    static constexpr std::array<int, 2> codes{0, 1};
};

enum class PresetOrderBy { download, likeCount };
template <> struct EnumMeta<PresetOrderBy> {
    static constexpr const char *typeName = "PresetOrderBy.";
    static constexpr std::array<std::string_view, 2> names{"download", "likeCount"};
};

enum class PresetActionType { like, favorite };
template <> struct EnumMeta<PresetActionType> {
    static constexpr const char *typeName = "PresetActionType.";
    static constexpr std::array<std::string_view, 2> names{"like", "favorite"};
};

enum class ZyvoCloudBackupType { allPreset, singlePreset };
template <> struct EnumMeta<ZyvoCloudBackupType> {
    static constexpr const char *typeName = "ZyvoCloudBackupType.";
    static constexpr std::array<std::string_view, 2> names{"allPreset", "singlePreset"};
};

enum class ZyvoCloudBackupOperateType { add, edit, detail };
template <> struct EnumMeta<ZyvoCloudBackupOperateType> {
    static constexpr const char *typeName = "ZyvoCloudBackupOperateType.";
    static constexpr std::array<std::string_view, 3> names{"add", "edit", "detail"};
};

enum class CloudDownloadStatus { idle, queued, success };
template <> struct EnumMeta<CloudDownloadStatus> {
    static constexpr const char *typeName = "CloudDownloadStatus.";
    static constexpr std::array<std::string_view, 3> names{"idle", "queued", "success"};
};

// Shares queued and success with CloudDownloadStatus. The bare names are equal, so use toText
// where the reader must tell which enum a value came from.
enum class ZYVODownloadStatus { queued, downloading, success, failed, cancelled };
template <> struct EnumMeta<ZYVODownloadStatus> {
    static constexpr const char *typeName = "ZYVODownloadStatus.";
    static constexpr std::array<std::string_view, 5> names{"queued", "downloading", "success", "failed", "cancelled"};
};

// gearLabel keeps its own table in this order, so a change here must be made there as well.
enum class Gear { amp, ampCab, pedal, outboard, cab, space, experimental };
template <> struct EnumMeta<Gear> {
    static constexpr const char *typeName = "Gear.";
    static constexpr std::array<std::string_view, 7> names{"amp", "ampCab", "pedal", "outboard", "cab", "space", "experimental"};
};

enum class ToneFormat { nam, ir, aidaX, aaSnapshot, proteus };
template <> struct EnumMeta<ToneFormat> {
    static constexpr const char *typeName = "ToneFormat.";
    static constexpr std::array<std::string_view, 5> names{"nam", "ir", "aidaX", "aaSnapshot", "proteus"};
};

enum class ToneSort { bestMatch, newest, oldest, trending, downloadsAllTime };
template <> struct EnumMeta<ToneSort> {
    static constexpr const char *typeName = "ToneSort.";
    static constexpr std::array<std::string_view, 5> names{"bestMatch", "newest", "oldest", "trending", "downloadsAllTime"};
};

// Copy the names letter by letter: refreshFirstNoData and refreshingErrorNodata write their ending
// with different capitals, and enumFromName accepts only the exact form.
enum class RefreshPageStatus { refreshingFirst, refreshing, refreshSuccess, refreshError, refreshFirstNoData, refreshingErrorNodata, loading, loadSuccess, loadError };
template <> struct EnumMeta<RefreshPageStatus> {
    static constexpr const char *typeName = "RefreshPageStatus.";
    static constexpr std::array<std::string_view, 9> names{"refreshingFirst", "refreshing", "refreshSuccess", "refreshError", "refreshFirstNoData", "refreshingErrorNodata", "loading", "loadSuccess", "loadError"};
};

enum class InternetStatus { checking, connected, disconnected, failed };
template <> struct EnumMeta<InternetStatus> {
    static constexpr const char *typeName = "InternetStatus.";
    static constexpr std::array<std::string_view, 4> names{"checking", "connected", "disconnected", "failed"};
};

enum class Txt { language, appUpdate, alreadyLatest, updateNow };
template <> struct EnumMeta<Txt> {
    static constexpr const char *typeName = "_Txt.";
    static constexpr std::array<std::string_view, 4> names{"language", "appUpdate", "alreadyLatest", "updateNow"};
};

// Per-member fields of the enums that carry them.
QString productTypeKey(ZyvoProductType type);    // "product_" + member name
// The text is fixed English, chosen by position and not by code; productTypeKey is the form that
// keeps doubled categories apart.
QString productTypeLabel(ZyvoProductType type);  // "Amplifiers", "Pianos & Keyboards", ...
// Gives an empty text for NONE, so a caller that always shows the result may show nothing.
QString blackboxKindText(BlackboxInfoEnum kind);
// A rotation choice 1, 2, 3 turns by 90, 180, 270 degrees; anything else leaves the picture as it is.
FFmpegTransforEnum ffmpegRotationForChoice(int choice);
// The tone-model site's display label of a gear filter.
QString gearLabel(Gear g);
// A search with text sorts by best match, one without by trending; a chosen order equal to that default
// is not stored.
ToneSort defaultToneSort(bool hasSearchText);
// An empty result means "follow the default", not "no order". A choice of bestMatch made with
// search text is thus not pinned: once the text is cleared, effectiveToneSort gives trending.
std::optional<ToneSort> toneSortToStore(ToneSort chosen, bool hasSearchText);
// Undoes toneSortToStore as long as hasSearchText is the same in both calls. A stored order wins
// whatever the text: newest stays newest when the search is cleared.
ToneSort effectiveToneSort(std::optional<ToneSort> stored, bool hasSearchText);

} // namespace zyvo::frame
