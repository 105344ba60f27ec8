#pragma once

#include "app/catalog/chain_blocks.h"

#include <QList>

#include <optional>

namespace zyvo::catalog {

// Names the first family's models only to key the factory-default tables.
#define ZYVO_QT40_DEFAULT_KEYS(X)                                                                              \
    X(zy_NOISE_GATE) X(zy_HUM_NOISE) X(zy_ROSE_COMP) X(zy_K_COMP) X(zy_STUDIO_COMP) X(zy_DISTORTION_add)       \
    X(zy_RC_BOOST) X(zy_AC_BOOST) X(zy_DIST_ONE) X(zy_T_SCREAMER) X(zy_BLUES_DRIVE) X(zy_MORNING_DRIVE)        \
    X(zy_EAT_DIST) X(zy_RED_DIRT) X(cruncher) X(zy_MUFF_FUZZ) X(zy_KATANA) X(zy_ST_SINGER) X(zy_RED_FUZZ)      \
    X(zy_TOUCH_WAH) X(NOB_ODR) X(zy_SCREAMER) X(CRAZY_PRO_OD) X(HORSEMAN_OD) X(FULL_OD_HP) X(FULL_OD_LP)       \
    X(zy_BRITISH_OD) X(RIV_BLUEFLOG_STACK) X(RIV_BLUEFLOG_COMBO) X(TURBO_OD) X(OD_DIST) X(efx_80_S_DIST)       \
    X(efx_90_S_HEAVY_DIST) X(OCT_BASSLINE) X(MONO_OCTAVE) X(ce_1) X(ce_2) X(st_dot_chorus) X(VIBRATOR)         \
    X(DETUNE) X(FLANGER) X(PHASER_90) X(PHASER_100) X(SCF) X(U_VIBE) X(TREMOLO) X(ROTARY) X(HARMONIST)         \
    X(SCH_1) X(zy_PAN) X(zy_ANALOG_DELAY) X(digital_delay) X(zy_MODULATION) X(zy_TAPE_ECHO) X(zy_REVERSE)     \
    X(zy_PAN_DELAY) X(zy_PHI_DELAY) X(STEREO_DELAY) X(ROOM) X(zy_HALL) X(zy_PLATE) X(zy_SPRING) X(SHIMMER)     \
    X(DAMP) X(band_eq_6) X(align_eq) X(band_eq_10) X(Mono) X(Stereo) X(clyde) X(cry_bb) X(v847) X(horse_wah)   \
    X(octave_shift) X(BRANCH) X(SERIAL) X(zy_PL) X(zy_JAZZ_CLEAN) X(zy_DELUXE_RVB) X(zy_BASSMATE) X(zy_TWEEDY) \
    X(zy_TWIN_RVB) X(zy_HIWIRE) X(zy_CALI_CRUNCH) X(zy_CLASS_A15) X(zy_CLASS_A30) X(zy_PLEXI_100W)             \
    X(zy_PLEXI_45) X(zy_BRIT_800) X(zy_X1987_50W) X(zy_SLO_100) X(zy_FIREMAN_HBE) X(zy_DUAL_RECT)              \
    X(zy_DIE_VH4) X(zy_VIB_KING) X(zy_BUDDA) X(zy_MR_Z38) X(zy_PRINCETONE) X(zy_BRIT_BLUES) X(zy_MATCH_D30)    \
    X(zy_BRIT_2000) X(zy_UBER_HIGAIN) X(zy_VIVO) X(zy_LIONSTAR) X(zy_STAGEMAN) X(zy_I_DELUXE_RVB)              \
    X(zy_I_CLASS_A30) X(zy_I_FIREMAN_HBE) X(pv_5150) X(BLUES_JR_LTD) X(SUPER_CHAM_CLN) X(SUPER_CHAM_LEAD)      \
    X(TWIN_CUSTOM15) X(HOT_ROAD_DLX_NOR) X(HOT_ROAD_DLX_DRIVE) X(MARS_JV410_CLN) X(MARS_JV410_CRUNCH)          \
    X(MATCH_DC30) X(MB_TRIPLE_RECT_RAW) X(MB_TRIPLE_RECT_VINTAGE) X(MB_TRIPLE_RECT_MODERN) X(MB_CALI_50_NOR)   \
    X(ORA_ROCK_50TH_LEAD) X(TK_FAL_RHYTHM) X(TK_FAL_LEAD) X(TK_GAL60_RHYTHM) X(TK_GAL60_LEAD) X(T_R_EXO15)     \
    X(T_R_GMASTER50_CLN) X(T_R_GMASTER50_LEAD) X(T_R_DRAGANLTD_OD) X(T_R_STUDIO_PLUS_CLN) X(CLAYMORE_MKLLL_CLN) \
    X(CLAYMORE_MKLLL_JUICY) X(CLAYMORE_MKLLL_CRUSH) X(DEEZL_VH4_HG) X(MARS_VS_8100_HG) X(MARS_ASTO_50_HG)      \
    X(MB_RA_100_HG) X(ORA_DUAL_DARK_CHA) X(ORA_DUAL_DARK_CHB) X(RANDL_SATAN_HG) X(RANDL_SATAN_HG_FAT)          \
    X(RIV_KNUCKLE_TRE_TRE) X(AGL_DB700_BASS) X(AMG_SVT_PRO_BASS) X(MB_WALK_BASS) X(XTC_RED) X(XTC_BLUE)

enum class ModelDefaultsKey {
#define ZYVO_KEY_MEMBER(k) k,
    ZYVO_QT40_DEFAULT_KEYS(ZYVO_KEY_MEMBER)
#undef ZYVO_KEY_MEMBER
};
QString modelDefaultsKeyName(ModelDefaultsKey key);

struct ModelDefaultsEntry {
    ModelDefaultsKey key;
    // Raw parameter bytes by parameter index (0 first); missing trailing values are 0.
    QList<int> values;
};

// The default table of a block type in table order (entry n belongs to model n); empty for types
// without defaults. Shared and read-only.
const QList<ModelDefaultsEntry> &qt40DefaultTable(Qt40BlockType type);
// Twelve values of 50: the defaults of a model number past the last amp the device offers.
const QList<int> &qt40AmpFallbackDefaults();

// 16 values: element 0 is a leading slot never written to the device, elements 1..15 parameter indexes
// 0..14. None for block types without defaults, a model number outside the table (logged), or an amp
// lookup without a first-family device to ask (logged).
std::optional<QList<int>> zyvoEffectDefaultValue(Qt40BlockType type, int modelNumber);

// The 18 bytes of a new block: on (kQt40BlockOnByte), code | instance << 5 (0 for bp), model, then elements 1..15 of the
// defaults. None when the defaults are missing.
std::optional<QByteArray> newQt40BlockBytes(Qt40BlockType type, int instance, int modelNumber);

} // namespace zyvo::catalog
