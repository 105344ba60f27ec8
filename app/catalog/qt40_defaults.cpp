/*
 * Holds the factory parameter values of the first family's models and packs them into the bytes of
 * a new block. Static rows are copied once into lists per block type, and a model number is a
 * position in such a list. Amp rows that are not spelled out are derived from the model
 * catalogue's parameter lists. A lookup picks the row, puts an extra slot in front and pads it to
 * 16 values; the block builder writes values 1 to 15 behind three header bytes. Amp lookups need a
 * registered catalogue source, because device data decides where the built-in amps end.
 */
#include "app/catalog/qt40_defaults.h"

#include "app/catalog/qt40_models.h"
#include "app/catalog/qt40_preset_record.h"
#include "engine/logger.h"

#include <QByteArray>

#include <stdexcept>

namespace zyvo::catalog {

using Key = ModelDefaultsKey;

namespace {

// The initializer_list does not own its numbers. Their storage lives as long as the
// namespace-scope tables below, and toEntries and buildAmpTable copy them into a QList before they
// leave this namespace.
struct Row {
    Key key;
    std::initializer_list<int> values;
};

// Lookup in this table and the ones down to kVol goes by position, not by key: row 0 answers model
// number 0. Inserting or moving a row shifts the defaults of the models behind it.
const Row kGate[] = {{Key::zy_NOISE_GATE, {30, 41, 0, 0}}, {Key::zy_HUM_NOISE, {0, 0, 0, 0}}};

const Row kCmp[] = {
    {Key::zy_ROSE_COMP, {35, 53, 69, 0}}, {Key::zy_K_COMP, {35, 66, 69, 0}}, {Key::zy_STUDIO_COMP, {63, 63, 35, 34}}};

const Row kEfx[] = {
    {Key::zy_DISTORTION_add, {90, 50}},  {Key::zy_RC_BOOST, {4, 48, 36, 57}},   {Key::zy_AC_BOOST, {59, 30, 34, 59}},
    {Key::zy_DIST_ONE, {39, 45, 63}},    {Key::zy_T_SCREAMER, {60, 62, 44}},    {Key::zy_BLUES_DRIVE, {33, 39, 66}},
    {Key::zy_MORNING_DRIVE, {60, 66, 60}}, {Key::zy_EAT_DIST, {61, 62, 56}},    {Key::zy_RED_DIRT, {66, 55, 45}},
    {Key::cruncher, {11, 79, 56}},       {Key::zy_MUFF_FUZZ, {40, 39, 55}},     {Key::zy_KATANA, {0, 31}},
    {Key::zy_ST_SINGER, {33, 39, 66}},   {Key::zy_RED_FUZZ, {33, 39, 66}},      {Key::zy_TOUCH_WAH, {0, 39, 66, 0, 50}},
    {Key::NOB_ODR, {33, 39, 66}},        {Key::zy_SCREAMER, {33, 39, 66}},      {Key::CRAZY_PRO_OD, {33, 39, 66, 50}},
    {Key::HORSEMAN_OD, {33, 39, 66}},    {Key::FULL_OD_HP, {33, 39, 66}},       {Key::FULL_OD_LP, {33, 39, 66}},
    {Key::zy_BRITISH_OD, {33, 39, 66}},  {Key::RIV_BLUEFLOG_STACK, {33, 39, 66}}, {Key::RIV_BLUEFLOG_COMBO, {33, 39, 66}},
    {Key::TURBO_OD, {33, 39, 66}},       {Key::OD_DIST, {33, 39, 66}},          {Key::efx_80_S_DIST, {33, 39, 66}},
    {Key::efx_90_S_HEAVY_DIST, {33, 39, 66, 50}}, {Key::OCT_BASSLINE, {33, 39, 66, 50}}, {Key::MONO_OCTAVE, {50, 50, 50}},
};

// A row may hold more values than the model lists as parameters. PHASER_90 gives 68 and 6 while
// its model names index 0 alone, so the 6 still reaches the block byte of index 1.
const Row kMod[] = {
    {Key::ce_1, {50, 50, 20, 6}},      {Key::ce_2, {69, 41, 6}},          {Key::st_dot_chorus, {71, 50, 72, 6}},
    {Key::VIBRATOR, {25, 50, 6}},      {Key::DETUNE, {20, 72, 80}},       {Key::FLANGER, {50, 50, 50, 50, 6}},
    {Key::PHASER_90, {68, 6}},         {Key::PHASER_100, {61, 30, 6}},    {Key::SCF, {58, 46, 0, 58, 6}},
    {Key::U_VIBE, {66, 78, 40, 0, 6}}, {Key::TREMOLO, {65, 18, 6}},       {Key::ROTARY, {32, 62, 6}},
    {Key::HARMONIST, {0, 0, 0, 100}},  {Key::SCH_1, {61, 30, 50, 6}},     {Key::zy_PAN, {4, 61, 30, 50, 6}},
    {Key::MONO_OCTAVE, {50, 50, 50}},
};

// STEREO_DELAY fills indexes 0 to 7, but its model lists no parameter at 3 or 7; the two 6s there
// keep the right-hand values at 4, 5 and 6 in place.
const Row kDly[] = {
    {Key::zy_ANALOG_DELAY, {50, 32, 36, 6}}, {Key::digital_delay, {33, 36, 68, 6}},
    {Key::zy_MODULATION, {48, 28, 59, 25, 6}}, {Key::zy_TAPE_ECHO, {100, 37, 49, 6}},
    {Key::zy_REVERSE, {39, 36, 45, 6}},      {Key::zy_PAN_DELAY, {47, 51, 44, 6}},
    {Key::zy_PHI_DELAY, {33, 36, 68, 6}},    {Key::STEREO_DELAY, {24, 100, 70, 6, 75, 90, 38, 6}},
};

const Row kRvb[] = {
    {Key::ROOM, {71, 69, 38, 0}}, {Key::zy_HALL, {77, 59, 85, 45}}, {Key::zy_PLATE, {36, 42}},
    {Key::zy_SPRING, {35, 27}},   {Key::SHIMMER, {46, 41, 13}},     {Key::DAMP, {71, 69}},
};

const Row kEq[] = {
    {Key::band_eq_6, {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
    {Key::align_eq, {1, 61, 35, 64, 44, 57, 56, 56, 0, 0, 0, 0}},
    {Key::band_eq_10, {54, 43, 53, 54, 39, 52, 41, 66, 47, 48, 47, 58}},
};

// With 14 values these are the longest rows. A block has room for 15 values, so a row can grow by
// one more before newQt40BlockBytes leaves its tail out.
const Row kIr[] = {
    {Key::Mono, {0, 0, 0, 50, 0, 100, 50, 0, 0, 0, 50, 0, 100, 50}},
    {Key::Stereo, {0, 0, 0, 50, 0, 100, 0, 0, 0, 0, 50, 0, 100, 100}},
};

const Row kWah[] = {
    {Key::clyde, {0, 0}}, {Key::cry_bb, {0, 0}}, {Key::v847, {0, 0}}, {Key::horse_wah, {33, 3}}, {Key::octave_shift, {1, 0}},
};

const Row kSr[] = {{Key::BRANCH, {1, 50, 50}}, {Key::SERIAL, {1, 50, 50}}};

const Row kVol[] = {{Key::zy_PL, {0, 100}}};

// Amplifier voicings known row by row. The other rows are filled from the model's own parameter list
// (see ampRowFromParams).
const Row kAmpKnown[] = {
    {Key::zy_JAZZ_CLEAN, {0, 0, 44, 30, 43, 52, 50, 50, 4, 50, 50, 50}},
    {Key::zy_DELUXE_RVB, {0, 38, 25, 50, 60, 50, 50, 50, 2, 50, 50, 50}},
    {Key::zy_PLEXI_100W, {4, 69, 45, 35, 50, 35, 30, 50, 1, 50, 52, 50}},
    {Key::zy_LIONSTAR, {66, 2, 59, 30, 45, 33, 56, 40, 2, 50, 50, 50}},
    {Key::zy_STAGEMAN, {55, 35, 35, 56, 61, 61, 50, 50, 4, 50, 50, 50}},
    {Key::zy_I_DELUXE_RVB, {32, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
    {Key::pv_5150, {47, 46, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
    {Key::T_R_DRAGANLTD_OD, {44, 63, 50, 50, 31, 61, 64, 50, 50, 50, 50, 50}},
    {Key::XTC_BLUE, {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
};

// Entry n names the default row of amp model n. buildAmpTable reads this array side by side with
// the amp model list.
constexpr Key kAmpKeys[] = {
    Key::zy_JAZZ_CLEAN, Key::zy_DELUXE_RVB, Key::zy_BASSMATE, Key::zy_TWEEDY, Key::zy_TWIN_RVB, Key::zy_HIWIRE,
    Key::zy_CALI_CRUNCH, Key::zy_CLASS_A15, Key::zy_CLASS_A30, Key::zy_PLEXI_100W, Key::zy_PLEXI_45, Key::zy_BRIT_800,
    Key::zy_X1987_50W, Key::zy_SLO_100, Key::zy_FIREMAN_HBE, Key::zy_DUAL_RECT, Key::zy_DIE_VH4, Key::zy_VIB_KING,
    Key::zy_BUDDA, Key::zy_MR_Z38, Key::zy_PRINCETONE, Key::zy_BRIT_BLUES, Key::zy_MATCH_D30, Key::zy_BRIT_2000,
    Key::zy_UBER_HIGAIN, Key::zy_VIVO, Key::zy_LIONSTAR, Key::zy_STAGEMAN, Key::zy_I_DELUXE_RVB, Key::zy_I_CLASS_A30,
    Key::zy_I_FIREMAN_HBE, Key::pv_5150, Key::BLUES_JR_LTD, Key::SUPER_CHAM_CLN, Key::SUPER_CHAM_LEAD,
    Key::TWIN_CUSTOM15, Key::HOT_ROAD_DLX_NOR, Key::HOT_ROAD_DLX_DRIVE, Key::MARS_JV410_CLN, Key::MARS_JV410_CRUNCH,
    Key::MATCH_DC30, Key::MB_TRIPLE_RECT_RAW, Key::MB_TRIPLE_RECT_VINTAGE, Key::MB_TRIPLE_RECT_MODERN,
    Key::MB_CALI_50_NOR, Key::ORA_ROCK_50TH_LEAD, Key::TK_FAL_RHYTHM, Key::TK_FAL_LEAD, Key::TK_GAL60_RHYTHM,
    Key::TK_GAL60_LEAD, Key::T_R_EXO15, Key::T_R_GMASTER50_CLN, Key::T_R_GMASTER50_LEAD, Key::T_R_DRAGANLTD_OD,
    Key::T_R_STUDIO_PLUS_CLN, Key::CLAYMORE_MKLLL_CLN, Key::CLAYMORE_MKLLL_JUICY, Key::CLAYMORE_MKLLL_CRUSH,
    Key::DEEZL_VH4_HG, Key::MARS_VS_8100_HG, Key::MARS_ASTO_50_HG, Key::MB_RA_100_HG, Key::ORA_DUAL_DARK_CHA,
    Key::ORA_DUAL_DARK_CHB, Key::RANDL_SATAN_HG, Key::RANDL_SATAN_HG_FAT, Key::RIV_KNUCKLE_TRE_TRE,
    Key::AGL_DB700_BASS, Key::AMG_SVT_PRO_BASS, Key::MB_WALK_BASS, Key::XTC_RED, Key::XTC_BLUE,
};
// Checks the count only, not the order: a key put in the wrong place still compiles.
static_assert(std::size(kAmpKeys) == kQt40BuiltInAmpCount);

// Tells a position from an amount. A new selector kind used in an amp's parameter list has to be
// added here, or its derived default becomes 50 instead of 0.
bool isSelector(ParamControlKind k) {
    return k == ParamControlKind::ampInput2 || k == ParamControlKind::ampInput4 ||
           k == ParamControlKind::verticalSwitch || k == ParamControlKind::verticalSwitch3;
}

// A row the table does not spell out: knobs (and hidden values) at 50, the middle of their 0..100 range,
// selectors and switches at their first position.
QList<int> ampRowFromParams(const EffectModel &model) {
    // The parentheses matter: braces would make a list of the two numbers 12 and 50.
    QList<int> values(12, 50);
    for (const auto &p : model.params) {
        const int i = static_cast<int>(p.index);
        // The bounds test keeps an index above 11 from writing past the twelve values. TWIN RVB
        // has its input selector at 0 and a switch at 1, so its row becomes 0, 0, then ten times
        // 50.
        if (i >= 0 && i < values.size() && isSelector(p.kind)) values[i] = 0;
    }
    return values;
}

template <std::size_t N>
QList<ModelDefaultsEntry> toEntries(const Row (&rows)[N]) {
    QList<ModelDefaultsEntry> out;
    for (const auto &r : rows) out.append({r.key, QList<int>(r.values)});
    return out;
}

QList<ModelDefaultsEntry> buildAmpTable() {
    // The model list may end with user amps. Cutting it to the built-in count keeps the table
    // independent of the connected device, which matters because it is built once and then kept.
    const QList<EffectModel> amps = qt40AmpModels().mid(0, kQt40BuiltInAmpCount);
    QList<ModelDefaultsEntry> out;
    for (int n = 0; n < kQt40BuiltInAmpCount; ++n) {
        const Key key = kAmpKeys[n];
        QList<int> values;
        bool known = false;
        // Known rows are matched by key, so their order in kAmpKnown is free. A key without a
        // match gets a row derived from the parameters of the model at the same position.
        for (const auto &r : kAmpKnown)
            if (r.key == key) {
                values = QList<int>(r.values);
                known = true;
            }
        if (!known) values = ampRowFromParams(amps[n]);
        out.append({key, values});
    }
    return out;
}

// Expanded from the same key list as the enum, so a key's numeric value is also its index here.
// Giving an enumerator an explicit value would break that.
QString keyNames[] = {
#define ZYVO_KEY_NAME(k) QStringLiteral(#k),
    ZYVO_QT40_DEFAULT_KEYS(ZYVO_KEY_NAME)
#undef ZYVO_KEY_NAME
};

} // namespace

QString modelDefaultsKeyName(ModelDefaultsKey key) { return keyNames[static_cast<int>(key)]; }

const QList<ModelDefaultsEntry> &qt40DefaultTable(Qt40BlockType type) {
    // The first call builds the tables of all types, whichever type it asks for. They are static,
    // so the returned references stay valid for the rest of the program.
    static const QList<ModelDefaultsEntry> gate = toEntries(kGate), cmp = toEntries(kCmp), efx = toEntries(kEfx),
                                           mod = toEntries(kMod), dly = toEntries(kDly), rvb = toEntries(kRvb),
                                           eq = toEntries(kEq), ir = toEntries(kIr), wah = toEntries(kWah),
                                           sr = toEntries(kSr), vol = toEntries(kVol), none;
    static const QList<ModelDefaultsEntry> amp = buildAmpTable();
    switch (type) {
    case Qt40BlockType::nr: return gate;
    case Qt40BlockType::cmp: return cmp;
    case Qt40BlockType::efx: return efx;
    case Qt40BlockType::amp: return amp;
    case Qt40BlockType::cab: return ir;
    case Qt40BlockType::eq: return eq;
    case Qt40BlockType::dly: return dly;
    case Qt40BlockType::rvb: return rvb;
    case Qt40BlockType::sr: return sr;
    case Qt40BlockType::wah: return wah;
    case Qt40BlockType::mod: return mod;
    case Qt40BlockType::vol: return vol;
    default: return none;
    }
}

const QList<int> &qt40AmpFallbackDefaults() {
    static const QList<int> fallback(12, 50);
    return fallback;
}

std::optional<QList<int>> zyvoEffectDefaultValue(Qt40BlockType type, int modelNumber) {
    try {
        QList<int> values;
        switch (type) {
        // A bp block has 16 zeros whatever the model number, and needs neither a table nor a
        // device.
        case Qt40BlockType::bp:
            values = QList<int>(16, 0);
            break;
        case Qt40BlockType::nr: case Qt40BlockType::cmp: case Qt40BlockType::efx: case Qt40BlockType::cab:
        case Qt40BlockType::eq: case Qt40BlockType::dly: case Qt40BlockType::rvb: case Qt40BlockType::sr:
        case Qt40BlockType::wah: case Qt40BlockType::mod: case Qt40BlockType::vol:
        case Qt40BlockType::amp: {
            const QList<ModelDefaultsEntry> *table = &qt40DefaultTable(type);
            const QList<int> *row = nullptr;
            if (type == Qt40BlockType::amp) {
                if (!qt40CatalogSource()) throw std::runtime_error("no first-family device controller");
                // This test must come before the range check, since user amps have numbers past
                // the table. With a last built-in position of 69, number 70 already gets the
                // fallback although the table has a row 70.
                if (modelNumber > lastBuiltInAmpPosition()) row = &qt40AmpFallbackDefaults();
            }
            if (!row) {
                // The exception is caught at the end of this function, so a bad number is logged
                // and the caller gets an empty optional.
                if (modelNumber < 0 || modelNumber >= table->size())
                    throw std::out_of_range("model number " + std::to_string(modelNumber) + " outside 0.." +
                                            std::to_string(table->size() - 1));
                row = &(*table)[modelNumber].values;
            }
            // ROSE_COMP, cmp model 0, becomes 0, 35, 53, 69, 0 and then zeros up to 16 values.
            values.append(0); // leading slot
            values.append(*row);
            break;
        }
        default:
            // Types without a table, such as div and mix, come back empty without a log line.
            return std::nullopt;
        }
        while (values.size() < 16) values.append(0);
        return values;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("zyvoEffectDefaultValue error: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<QByteArray> newQt40BlockBytes(Qt40BlockType type, int instance, int modelNumber) {
    const auto defaults = zyvoEffectDefaultValue(type, modelNumber);
    if (!defaults) return std::nullopt;
    QByteArray bytes(18, '\0');
    bytes[0] = static_cast<char>(kQt40BlockOnByte);
    // The low five bits carry the code and the next two the instance, so instances wrap after 3:
    // code 3 with instance 2 gives 0x43, and instance 5 is stored as 1.
    bytes[1] = type == Qt40BlockType::bp ? 0 : static_cast<char>((qt40BlockCode(type) & 0x1F) | ((instance & 0x3) << 5));
    bytes[2] = static_cast<char>(modelNumber);
    // Starting at 1 skips the leading slot. Element 1 lands in byte 3 and element 15 in byte 17,
    // the last one.
    for (int i = 1; i <= 15 && i < defaults->size(); ++i) bytes[2 + i] = static_cast<char>((*defaults)[i]);
    return bytes;
}

} // namespace zyvo::catalog
