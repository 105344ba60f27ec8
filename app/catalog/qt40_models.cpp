/*
 * Builds the first family's effect models from static rows: names, icons, parameters and the short
 * knob labels. Plain block types go through one shared builder, while amps take their parameters
 * from layouts that several amps share. The amp list is then extended with a placeholder for each
 * user amp of the connected device, whose names can be filled in from its slots. Device data comes
 * from a source kept in the service registry, and without one a default-constructed record is
 * used. Lists are built anew on each call, and a model's position in its list is the number that
 * the default tables go by.
 */
#include "app/catalog/qt40_models.h"

#include "app/codec/byte_utils.h"
#include "app/frame/service_registry.h"
#include "app/frame/version.h"
#include "app/catalog/chain_blocks.h"
#include "app/catalog/table_rows.h"

namespace zyvo::catalog {

using namespace rows;
using K = ParamControlKind;

namespace {

// One model of a block type other than amp. The last two fields have initializers, so a row may
// stop after its parameters and then has neither main knobs nor a description.
struct ModelRow {
    const char *name;
    const char *icon; // nullptr: no icon
    Params params;
    const char *knobs = nullptr;       // nullptr: no main knobs
    const char *description = nullptr; // nullptr: none
};

// Turns a table row into the catalogue's parameter object. The index is passed on as written in
// the row, not counted from its place in the list, so a layout may leave gaps.
ModelParam toParam(const ParamRow &r) {
    ModelParamOptions o;
    o.kind = r.kind;
    o.range = ZYVORange{r.min, r.max, r.partition};
    o.secondLabel = optionalText(r.second);
    o.optionLabels = splitList(r.options);
    o.flag = r.flag;
    return makeModelParam(QString::fromUtf8(r.name), r.index, o);
}

QList<ModelParam> toParams(Params ps) {
    QList<ModelParam> out;
    out.reserve(static_cast<qsizetype>(ps.size()));
    for (const auto &p : ps) out.append(toParam(p));
    return out;
}

// Shared by the block types other than amp. The array length is deduced from the table, so adding
// a row needs no other change here, but the default table of the same type goes by position and
// has to follow.
template <std::size_t N>
QList<EffectModel> build(const char *folder, const ModelRow (&table)[N]) {
    QList<EffectModel> out;
    out.reserve(N);
    for (const auto &row : table) {
        EffectModel m;
        // Without an icon name the model's icon stays as EffectModel initializes it, and the
        // folder is not used.
        if (row.icon) m.icon = iconPath(folder, row.icon);
        m.name = QString::fromUtf8(row.name);
        // Each model gets 0, so this field cannot tell models apart; the default lookup goes by
        // the position in the returned list.
        m.modelNumber = 0;
        m.params = toParams(row.params);
        m.description = optionalText(row.description);
        m.mainKnobs = optionalList(row.knobs);
        out.append(std::move(m));
    }
    return out;
}

// Joins two string literals at compile time, so the argument must itself be a literal: "mod/"
// gives "plugins/qt_40/assets/image/model_icon/mod/".
#define QT40_FOLDER(word) "plugins/qt_40/assets/image/model_icon/" word

const ModelRow kMixer[] = {
    {"MIXER", nullptr, {P(0, "A LEVEL"), P(1, "A PAN"), P(2, "B LEVEL"), P(3, "B PAN")}},
};

const ModelRow kDivider[] = {
    {"DIVIDER", nullptr,
     {P(0, "CHAIN A/B").k(K::verticalSwitch3).opt("A|B|DUAL"), P(1, "A LEVEL"), P(2, "B LEVEL")}},
};

// The two ranges do not overlap: MIN ends at 50 and MAX starts at 51, so MIN always stays below
// MAX. The defaults, 0 and 100, are the outer ends.
const ModelRow kVolume[] = {
    {"VOLUME", nullptr,
     {P(0, "MIN").k(K::verticalSlider).r(0, 50, 100), P(1, "MAX").k(K::verticalSlider).r(51, 100, 100)}},
};

// The parameter lists are empty although the default rows of this type hold 1, 50 and 50. Those
// values reach a new block without a parameter here that describes them.
const ModelRow kSendReturn[] = {
    {"S/R CH 1", nullptr, {}, "SEND"},
    {"S/R CH 2", nullptr, {}, "SEND"},
};

// These models list no parameters either, while their default rows carry 14 values each.
const ModelRow kIr[] = {
    {"IR(MONO)", nullptr, {}},
    {"IR(STEREO)", nullptr, {}},
};

// The knob labels are a list of their own, apart from the parameters. Here they leave out switches
// and selectors: S.C.F has four parameters but shows SPEED, WIDTH and INTEN., and HARMONIST shows
// BLEND alone.
const ModelRow kMod[] = {
    {"CE-1", "ce_1.png", {P(0, "INTEN."), P(1, "DEPTH"), P(2, "RATE")}, "INTEN.|DEPTH|RATE"},
    {"CE-2", "ce_2.png", {P(0, "RATE"), P(1, "DEPTH")}, "RATE|DEPTH"},
    {"ST.CHORUS", "st_chorus.png", {P(0, "INTEN."), P(1, "WIDTH"), P(2, "RATE")}, "INTEN.|WIDTH|RATE"},
    {"VIBRATOR", "vibrator.png", {P(0, "RATE"), P(1, "DEPTH")}, "RATE|DEPTH"},
    {"DETUNE", "detune.png", {P(0, "SHIFT-L"), P(1, "MIX"), P(2, "SHIFT-R")}, "SHIFT-L|MIX|SHIFT-R"},
    {"FLANGER", "flanger.png", {P(0, "LEVEL"), P(1, "RATE"), P(2, "WIDTH"), P(3, "F.BACK")},
     "LEVEL|RATE|WIDTH|F.BACK"},
    {"PHASER 90", "phase_90.png", {P(0, "SPEED")}, "SPEED"},
    {"PHASER 100", "phase_100.png", {P(0, "INTENSITY"), P(1, "SPEED")}, "INTENSITY|SPEED"},
    {"S.C.F", "s_c_f_1.png",
     {P(0, "SPEED"), P(1, "WIDTH"), P(2, "CH/FL").k(K::verticalSwitch3).opt("CHO|P./M.|FLG"), P(3, "INTEN.")},
     "SPEED|WIDTH|INTEN."},
    {"U-VIBE", "u-vibe.png",
     {P(0, "SPEED"), P(1, "VOLUME"), P(2, "INTEN."), P(3, "CH/VIB").k(K::verticalSwitch).opt("CHO|VIB")},
     "SPEED|VOLUME|INTEN."},
    {"TREMOLO", "tremolo.png", {P(0, "RATE"), P(1, "DEPTH")}, "RATE|DEPTH"},
    {"ROTARY", "rotary.png", {P(0, "BALANCE"), P(1, "SPEED")}, "BALANCE|SPEED"},
    {"HARMONIST", "harmonist.png",
     {P(0, "KEY").k(K::modKey), P(1, "MAJOR").k(K::verticalSwitch).s2("MINOR"),
      P(2, "HARMO").opt("-8TH|-6|-5|-4|-3|3|4|5|6|8TH"), P(3, "BLEND")},
     "BLEND"},
    {"SCH-1", "sch_1.png", {P(0, "RATE"), P(1, "DEPTH"), P(2, "TONE")}, "RATE|DEPTH|TONE"},
    {"PAN", "pan2.png", {P(0, "RATE"), P(1, "DEPTH"), P(2, "WAVEFORM"), P(3, "MIX")}, "RATE|DEPTH|WAVEFORM|MIX"},
};

// The first three rows pass nullptr for the knobs only to reach the description behind it. They
// have no parameters, yet their default rows still hold two zeros.
const ModelRow kWah[] = {
    {"CLYDE", "clyde.png", {}, nullptr, "60'S TRUMPET SOUND"},
    {"CRY BB", "crybaby.png", {}, nullptr, "MODERN CLASSIC US WAH"},
    {"V847", "v847.png", {}, nullptr, "60'S BRITISH CLASSIC WAH"},
    {"HORSE WAH", "horse_wah.png", {P(0, "CONTOUR"), P(1, "RANGE").opt("1|2|3|4|5|6")}},
    {"OCTAVE-SHIFT", "octave_shift.png", {P(0, "DOWN").k(K::verticalSwitch).s2("UP")}},
};

// Knob labels may be shortened: HALL's LIVELINESS appears as LIVE. in the knob list, so a label
// cannot be used to look up a parameter by name.
const ModelRow kRvb[] = {
    {"ROOM", "room.png", {P(0, "DECAY"), P(1, "TONE"), P(2, "LEVEL")}, "DECAY|TONE|LEVEL"},
    {"HALL", "hall.png",
     {P(0, "DECAY").k(K::verticalSlider), P(1, "PRE.D").k(K::verticalSlider),
      P(2, "LIVELINESS").k(K::verticalSlider), P(3, "LEVEL").k(K::verticalSlider)},
     "DECAY|PRE.D|LIVE.|LEVEL"},
    {"PLATE", "plate.png", {P(0, "DECAY"), P(1, "LEVEL")}, "DECAY|LEVEL"},
    {"SPRING", "sping.png", {P(0, "DECAY"), P(1, "LEVEL")}, "DECAY|LEVEL"},
    {"SHIMMER", "assets/image/model_icon/rvb/shimmer.png", {P(0, "MIX"), P(1, "DECAY"), P(2, "SHIM")},
     "MIX|DECAY|SHIM"},
    {"DAMP", "Damp.png", {P(0, "MIX"), P(1, "DEPTH")}, "MIX|DEPTH"},
};

// STEREO DELAY skips index 3, so its right-hand parameters start at 4. Closing the gap would move
// them to other bytes of the block. The two escaped bytes in the PHI DELAY name are the UTF-8 form
// of the Greek capital phi, which is why names are read with fromUtf8.
const ModelRow kDly[] = {
    {"ANALOG DELAY", "analog_delay.png", {P(0, "REPEAT"), P(1, "ECHO"), P(2, "INTEN.")}, "REPE.|ECHO|INTEN."},
    {"DIGI DELAY", "digital_delay.png", {P(0, "E.LEVEL"), P(1, "F.BACK"), P(2, "D.TIME")}, "LEVEL|F.BCK|D.TIM"},
    {"MODULATION", "modulation.png", {P(0, "TIME"), P(1, "LEVEL"), P(2, "MOD"), P(3, "REPEAT")},
     "TIME|LEVEL|MOD|REPE."},
    {"TAPE ECHO", "tape_echo.png", {P(0, "TIME"), P(1, "LEVEL"), P(2, "REPEAT")}, "TIME|LEVEL|REPE."},
    {"REVERSE", "reverse.png", {P(0, "TIME"), P(1, "MIX"), P(2, "F.BACK")}, "TIME|MIX|F.BACK"},
    {"PAN DELAY", "pandelay.png", {P(0, "TIME"), P(1, "REPEAT"), P(2, "D.LEVEL")}, "TIME|REPE.|D.LEVEL"},
    {"\xCE\xA6 PHI DELAY", "phi_delay.png", {P(0, "MIX"), P(1, "REPEATS"), P(2, "TIME")}, "MIX|REPE.|TIME"},
    {"STEREO DELAY", "stereo_delay.png",
     {P(0, "L.LEVEL"), P(1, "L.REPEAT"), P(2, "L.TIME"), P(4, "R.LEVEL"), P(5, "R.REPEAT"), P(6, "R.TIME")},
     "L.LEVEL|L.REPEAT|L.TIME|R.LEVEL|R.REPE.|R.TIME"},
};

// The two helpers differ only in range, -15 to 15 against -12 to 12. They keep the slider kind and
// the partition of 100 the same for the bands of one equalizer.
constexpr ParamRow eq6(double i, const char *n) { return P(i, n).k(K::verticalSlider).r(-15, 15, 100); }
constexpr ParamRow eq10(double i, const char *n) { return P(i, n).k(K::verticalSlider).r(-12, 12, 100); }

// The three default rows hold 12 values each, but only the 10-band model names all of the indexes
// 0 to 11. The 6-band model stops at 6 and ALIGN EQ at 7.
const ModelRow kEq[] = {
    {"6-band EQ", "6_band_eq.png",
     {eq6(0, "100"), eq6(1, "220"), eq6(2, "500"), eq6(3, "1.2K"), eq6(4, "2.6K"), eq6(5, "6.4K"), eq6(6, "LEVEL")},
     "LEVEL"},
    {"ALIGN EQ", "align_eq.png",
     {P(0, "HPF").opt("50|80|160"), P(1, "110"), P(2, "340"), P(3, "660"), P(4, "1300"), P(5, "2600"), P(6, "5000"),
      P(7, "VOLUME").F()},
     "LEVEL"},
    {"10-band EQ", "10_band_eq.png",
     {eq10(0, "VOL"), eq10(1, "31.25"), eq10(2, "62.5"), eq10(3, "125"), eq10(4, "250"), eq10(5, "500"),
      eq10(6, "1K"), eq10(7, "2K"), eq10(8, "4K"), eq10(9, "8K"), eq10(10, "16K"), eq10(11, "GAIN")},
     "LEVEL|GAIN"},
};

// As with the modulation models, switches and selectors stay out of the knob labels: KATANA shows
// only its volume, and TOUCH WAH shows indexes 1, 2 and 4. MONO OCTAVE gives a path that names the
// mod folder instead of a bare file name.
const ModelRow kEfx[] = {
    {"DISTORTION+", "distortion.png", {P(0, "OUTPUT"), P(1, "SENSITIVTY")}, "OUT.|SENS."},
    {"RC BOOST", "rc_boost.png", {P(0, "GAIN"), P(1, "VOL"), P(2, "BASS"), P(3, "TREBLE")}, "GAIN|VOL|BASS|TREB"},
    {"AC BOOST", "ac_boost.png", {P(0, "GAIN"), P(1, "VOL."), P(2, "BASS"), P(3, "TREBLE")}, "GAIN|VOL|BASS|TREB"},
    {"DIST ONE", "distone.png", {P(0, "LEVEL"), P(1, "TONE"), P(2, "DRIVE")}, "LEVEL|TONE|DRIVE"},
    {"T SCREAMER", "t_scream.png", {P(0, "DRIVE"), P(1, "TONE"), P(2, "LEVEL")}, "DRIVE|TONE|LEVEL"},
    {"BLUES DRV", "blues_drive.png", {P(0, "LEVEL"), P(1, "TONE"), P(2, "GAIN")}, "LEVEL|TONE|GAIN"},
    {"MORNING DRV", "morning_drive.png", {P(0, "VOLUME"), P(1, "DRIVE"), P(2, "TONE")}, "VOL|DRIVE|TONE"},
    {"EAT DIST", "eat_dist.png", {P(0, "DISTORTION"), P(1, "FILTER"), P(2, "VOLUME")}, "DIST|FILT.|VOL"},
    {"RED DIRT", "red_dist.png", {P(0, "DRIVE"), P(1, "TONE"), P(2, "LEVEL")}, "DRIVE|TONE|LEVEL"},
    {"CRUNCH", "crunch.png", {P(0, "VOLUME"), P(1, "TONE"), P(2, "GAIN")}, "VOL|TONE|GAIN"},
    {"MUFF FUZZ", "muff_fuzz.png", {P(0, "VOLUME"), P(1, "TONE"), P(2, "SUSTAIN")}, "VOL|TONE|SUST."},
    {"KATANA", "katana.png", {P(0, "BOOST").k(K::verticalSwitch), P(1, "VOLUME")}, "VOL"},
    {"RED FUZZ", "red_fuzz.png", {P(0, "GAIN"), P(1, "TONE"), P(2, "OUTPUT")}, "GAIN|TONE|OUTPUT"},
    {"ST SINGER", "st_singer.png", {P(0, "VOLUME"), P(1, "GAIN"), P(2, "FILTER")}, "VOLUME|GAIN|FILT."},
    {"TOUCH WAH", "touch_wah.png",
     {P(0, "MODE").k(K::efxModel).opt("CRY|VX|FULL|TALK"), P(1, "DECAY"), P(2, "SENS."),
      P(3, "DOWN").k(K::verticalSwitch).s2("UP"), P(4, "LEVEL")},
     "DECAY|SENS.|LEVEL"},
    {"NOB ODR", "i_nob_odr.png", {P(0, "DRIVE"), P(1, "LEVEL"), P(2, "SPECTRUM")}, "DRIVE|LEVEL|SPECTRUM"},
    {"SCREAMER", "i_t_scream.png", {P(0, "DRIVE"), P(1, "TONE"), P(2, "LEVEL")}, "DRIVE|TONE|LEVEL"},
    {"CRAZY PRO OD", "i_crazy_pro_od.png", {P(0, "VOLUME"), P(1, "DRIVE"), P(2, "BASS"), P(3, "TREBLE")},
     "VOLUME|DRIVE|BASS|TREB"},
    {"HORSEMAN OD", "i_horseman.png", {P(0, "GAIN"), P(1, "TREBLE"), P(2, "OUTPUT")}, "GAIN|TREB|OUT."},
    {"FULL-OD HP", "1_full_od_hp.png", {P(0, "VOLUME"), P(1, "DRIVE"), P(2, "TONE")}, "VOLUME|DRIVE|TONE"},
    {"FULL-OD LP", "i_full_od_lp.png", {P(0, "VOLUME"), P(1, "DRIVE"), P(2, "TONE")}, "VOLUME|DRIVE|TONE"},
    {"BRITISH OD", "i_british_od.png", {P(0, "DRIVE"), P(1, "TONE"), P(2, "VOLUME")}, "DRIVE|TONE|VOLUME"},
    {"RIV BLUEFLOG STACK", "i_riv_blueflog_stack.png", {P(0, "LEVEL"), P(1, "GAIN"), P(2, "TONE")}, "LEVEL|GAIN|TONE"},
    {"RIV BLUEFLOG COMBO", "i_riv_blueflog_combo.png", {P(0, "LEVEL"), P(1, "GAIN"), P(2, "TONE")}, "LEVEL|GAIN|TONE"},
    {"TURBO OD", "i_turbo_od.png", {P(0, "LEVEL"), P(1, "TONE"), P(2, "DRIVE")}, "LEVEL|TONE|DRIVE"},
    {"OD/DIST", "i_od_dist.png", {P(0, "LEVEL"), P(1, "TONE"), P(2, "DRIVE")}, "LEVEL|TONE|DRIVE"},
    {"80s' DIST", "80_s_dist.png", {P(0, "LEVEL"), P(1, "TONE"), P(2, "DIST")}, "LEVEL|TONE|DIST"},
    {"90s' HEAVY DIST", "i_metal_dist.png", {P(0, "LEVEL"), P(1, "BASS"), P(2, "TREBLE"), P(3, "DIST")},
     "LEVEL|BASS|TREB|DIST"},
    {"OCT BASSLINE", "oct_bassline.png", {P(0, "DRY"), P(1, "RANGE"), P(2, "SUB")}, "DRY|RANGE|SUB"},
    {"MONO OCTAVE", "plugins/qt_40/assets/image/model_icon/mod/mono_octave.png", {P(0, "SUB"), P(1, "DRY"), P(2, "UP")},
     "SUB|DRY|UP"},
};

const ModelRow kCmp[] = {
    {"ROSE COMP", "rose_comp.png", {P(0, "SUSTAIN"), P(1, "LEVEL")}, "OUT.|SENS."},
    {"K COMP", "k_comp.png", {P(0, "SUSTAIN"), P(1, "LEVEL"), P(2, "CLIPPING")}, "SUSTAIN|LEVEL|CLIPPING"},
    {"STUDIO COMP", "studio_comp.png", {P(0, "THR"), P(1, "RATIO"), P(2, "GAIN"), P(3, "RELEASE")},
     "THR|RATIO|GAIN|RELEASE"},
};

// HUM NOISE has three list selectors and no main knobs, since its row ends after the parameters.
// Its defaults are zeros.
const ModelRow kNg[] = {
    {"NOISE GATE", "noise_gate.png", {P(0, "SENS."), P(1, "DECAY")}, "SENS.|DECAY"},
    {"HUM NOISE", "hum_noise.png",
     {P(0, "FREQ").k(K::listString).opt("50HZ|60HZ"), P(1, "HARMO.").k(K::listString).opt("ODD|EVEN"),
      P(2, "MODE").k(K::listString).opt("SLIGHT|SEVERE")}},
};

// ---- amplifiers ----

constexpr ParamRow in2(double i) { return P(i, "INPUTS").k(K::ampInput2); }
// Used at index 0 in the amp sets, like the two-input form. Both kinds count as selectors when a
// default row is derived, so the input starts at 0 and not at 50.
constexpr ParamRow in4(double i) { return P(i, "INPUTS").k(K::ampInput4); }

// A parameter layout shared by several amps and named by a letter in their rows.
struct AmpSet {
    char id;
    Params params;
};

// The same control can sit at a different index in each set: GAIN is at 2 in A, at 1 in K and at 0
// in N, which has no input selector. Changing an amp's letter therefore changes which byte each of
// its knobs drives, and its default row has to be checked too.
const AmpSet kAmpSets[] = {
    {'A', {in2(0), P(1, "BRIGHT").k(K::verticalSwitch), P(2, "GAIN"), P(3, "BASS"), P(4, "MIDDLE"), P(5, "TREBLE")}},
    {'B', {in2(0), P(1, "GAIN"), P(2, "BASS"), P(3, "TREBLE")}},
    {'C', {in4(0), P(1, "NORMAL"), P(2, "BRIGHT"), P(3, "BASS"), P(4, "MIDDLE"), P(5, "TREBLE"), P(6, "PRES.")}},
    {'D', {in4(0), P(1, "INST"), P(2, "MIC"), P(3, "TONE")}},
    {'E', {in4(0), P(1, "NORMAL"), P(2, "BRIGHT"), P(3, "BASS"), P(4, "MIDDLE"), P(5, "TREBLE"), P(6, "MASTER"),
           P(7, "PRES.")}},
    {'F', {in2(0), P(1, "VOL1"), P(2, "VOL2"), P(3, "BASS"), P(4, "MIDDLE"), P(5, "TREBLE"), P(6, "MASTER"),
           P(7, "PRES.")}},
    {'G', {in2(0), P(1, "GAIN")}},
    {'H', {in2(0), P(1, "GAIN"), P(2, "MASTER"), P(3, "BASS"), P(4, "MIDDLE"), P(5, "TREBLE"), P(6, "PRES.")}},
    {'I', {P(0, "GAIN"), P(1, "MASTER"), P(2, "BASS"), P(3, "MIDDLE"), P(4, "TREBLE"), P(5, "PRES."), P(6, "DEEP")}},
    {'J', {P(0, "GAIN"), P(1, "MASTER"), P(2, "BASS"), P(3, "MIDDLE"), P(4, "TREBLE"), P(5, "PRES.")}},
    {'K', {in2(0), P(1, "GAIN"), P(2, "BASS"), P(3, "MIDDLE"), P(4, "TREBLE")}},
    {'L', {P(0, "GAIN"), P(1, "BASS"), P(2, "TREBLE")}},
    {'M', {P(0, "DRIVE"), P(1, "VOICE").k(K::verticalSwitch3).opt("THICK|NORMAL|THICKER"), P(2, "GAIN"),
           P(3, "BASS"), P(4, "MIDDLE"), P(5, "TREBLE"), P(6, "MASTER"), P(7, "PRES.")}},
    {'N', {P(0, "GAIN"), P(1, "BASS"), P(2, "MIDDLE"), P(3, "TREBLE")}},
};

// A layout chosen by a type number instead of a letter. With knobs at nullptr the amp keeps these
// parameters but shows the default knob labels.
struct TypedSet {
    int type;
    Params params;
    const char *knobs;
};

// The indexes have gaps on purpose of the layout: BASS follows VOLUME at 4, not at 2. TREBLE is at
// 6 for types 5, 73 and 83, but at 7 for type 62, where MID FREQ takes 6.
const TypedSet kTypedSets[] = {
    {5, {P(0, "GAIN"), P(1, "VOLUME"), P(4, "BASS"), P(5, "MIDDLE"), P(6, "TREBLE")}, "GAIN|VOLUME|BASS|MIDDLE|TREBLE"},
    {62, {P(0, "GAIN"), P(1, "VOLUME"), P(4, "BASS"), P(5, "MIDDLE"), P(6, "MID FREQ"), P(7, "TREBLE")},
     "GAIN|VOLUME|BASS|MIDDLE|MID FREQ|TREBLE"},
    {73, {P(0, "GAIN"), P(1, "VOLUME"), P(4, "BASS"), P(5, "MIDDLE"), P(6, "TREBLE"), P(8, "PRES."), P(9, "DEPTH")},
     "GAIN|VOLUME|BASS|MIDDLE|TREBLE|PRES.|DEPTH"},
    // Type 83 has parameters of its own but shows the default knobs.
    {83, {P(0, "GAIN"), P(1, "VOLUME"), P(4, "BASS"), P(5, "MIDDLE"), P(6, "TREBLE"), P(8, "PRES."), P(9, "DEPTH"),
          P(10, "LEVEL")},
     nullptr},
};
// Used for an amp with no type and for a type that has no entry above, such as 0. TREBLE is at 5
// here because there is no MIDDLE.
const Params kDefaultTypedParams = {P(0, "GAIN"), P(1, "VOLUME"), P(4, "BASS"), P(5, "TREBLE")};
constexpr const char *kDefaultTypedKnobs = "GAIN|VOLUME|BASS|TREBLE";

// Type 0 occurs in the rows as a real number, so "none" needs a value outside the types in use.
constexpr int kNoType = -1;
// A marker that is recognized by its address, not its text. Rows must use this constant; a literal
// with the same characters may have another address and would then be taken as a knob label.
constexpr const char *kTypedKnobs = "<typed>"; // knobs from ampKnobSet(type)

// Rows with a letter set carry type 0, which has no effect on them because their knobs are written
// out.
struct AmpRow {
    const char *name;
    const char *icon;
    char set;          // 'A'..'N', or 't' for the typed sets
    int type;          // typed sets only; kNoType for "none"
    const char *knobs; // '|' list, kTypedKnobs, or nullptr for no main knobs
};

// The position here is the amp's model number. The first 28 rows use letter sets and the other 44
// the typed ones. Some names occur twice, such as DELUXE RVB at positions 1 and 28, so a name does
// not identify an amp.
const AmpRow kAmps[] = {
    {"JAZZ CLEAN", "jazz_clean.png", 'A', 0, "GAIN|BASS|MIDDLE|TREBLE"},
    {"DELUXE RVB", "deluxe_rvb.png", 'B', 0, "GAIN|BASS|TREBLE"},
    {"BASSMATE", "bass_mate.png", 'C', 0, "NORMAL|BRIGHT|BASS|MIDDLE|TREBLE|PRES."},
    {"TWEEDY", "tweedy.png", 'D', 0, "INST|MIC|TONE"},
    {"TWIN RVB", "twin_rvb.png", 'A', 0, "GAIN|BASS|MIDDLE|TREBLE"},
    {"HIWIRE", "hiwire.png", 'E', 0, "NORMAL|BRIGHT|BASS|MIDDLE|TREBLE|MASTER|PRES."},
    {"CALI CRUNCH", "cali_crunch.png", 'F', 0, "VOL1|VOL2|BASS|MIDDLE|TREBLE|MASTER|PRES."},
    {"CLASS A15", "class_a_15.png", 'G', 0, "GAIN"},
    {"CLASS A30", "class_a_30.png", 'B', 0, "GAIN|BASS|TREBLE"},
    {"PLEXI 100W", "plexi_100.png", 'C', 0, "NORMAL|BRIGHT|BASS|MIDDLE|TREBLE|PRES."},
    {"PLEXI 45", "plexi_45.png", 'C', 0, "NORMAL|BRIGHT|BASS|MIDDLE|TREBLE|PRES."},
    {"BRIT 800", "brit_800.png", 'H', 0, "GAIN|MASTER|BASS|MIDDLE|TREBLE|PRES."},
    {"1987 x 50W", "1987_x_50w.png", 'C', 0, "NORMAL|BRIGHT|BASS|MIDDLE|TREBLE|PRES."},
    {"SLO 100", "slo_100.png", 'I', 0, "GAIN|MASTER|BASS|MIDDLE|TREBLE|PRES.|DEEP"},
    {"FIREMAN HBE", "fireman.png", 'J', 0, "GAIN|MASTER|BASS|MIDDLE|TREBLE|PRES."},
    {"DUAL RECT", "dual_rect.png", 'J', 0, "GAIN|MASTER|BASS|MIDDLE|TREBLE|PRES."},
    {"DIE VH4", "die_vh4.png", 'I', 0, "GAIN|MASTER|BASS|MIDDLE|TREBLE|PRES.|DEEP"},
    {"VIB KING", "vibro_king.png", 'K', 0, "GAIN|BASS|MIDDLE|TREBLE"},
    {"BUDDA", "budda.png", 'L', 0, "GAIN|BASS|TREBLE"},
    {"MR.Z38", "mr_z_38.png", 'B', 0, "GAIN|BASS|TREBLE"},
    {"PRINCETONE", "princetone.png", 'B', 0, "GAIN|BASS|TREBLE"},
    {"BRIT BLUES", "brit_blues.png", 'C', 0, "NORMAL|BRIGHT|BASS|MIDDLE|TREBLE|PRES."},
    {"MATCH D30", "match_d30.png", 'B', 0, "GAIN|BASS|TREBLE"},
    {"BRIT 2000", "brit_2000.png", 'I', 0, "GAIN|MASTER|BASS|MIDDLE|TREBLE|PRES.|DEEP"},
    {"UBER HIGAIN", "uber_higain.png", 'I', 0, "GAIN|MASTER|BASS|MIDDLE|TREBLE|PRES.|DEEP"},
    {"VIVO", "vivo.png", 'I', 0, "GAIN|MASTER|BASS|MIDDLE|TREBLE|PRES.|DEEP"},
    {"LIONSTAR", "lionstar.png", 'M', 0, "DRIVE|GAIN|BASS|MIDDLE|TREBLE|MASTER|PRES."},
    {"STAGEMAN", "stageman.png", 'N', 0, "GAIN|BASS|MIDDLE|TREBLE"},
    {"DELUXE RVB", "i_delxue_rvb.png", 't', kNoType, kTypedKnobs},
    {"CLASS A30", "i_class_a30.png", 't', kNoType, kTypedKnobs},
    {"FIREMAN HBE", "i_fireman_hbe_1.png", 't', 5, kTypedKnobs},
    {"PV 5150", "i_pv_5150.png", 't', 73, kTypedKnobs},
    {"BLUES JR LTD", "i_blue_jr_ltd.png", 't', 0, kTypedKnobs},
    {"SUPER CHAM CLN", "i_super_cham_cln.png", 't', 0, nullptr},
    {"SUPER CHAM LEAD", "i_super_cham_cln.png", 't', 0, kTypedKnobs},
    {"TWIN CUSTOM15\"", "i_twin_custom_15.png", 't', 0, kTypedKnobs},
    {"HOT ROAD DLX NOR", "i_hot_road_dlx_nor.png", 't', 0, kTypedKnobs},
    {"HOT ROAD DLX DRIVE", "i_hot_road_dlx_nor.png", 't', 0, kTypedKnobs},
    {"MARS JV410 CLN", "i_mars_jv410_cln.png", 't', 5, kTypedKnobs},
    {"MARS JV410 CRUNCH", "i_mars_jv410_cln.png", 't', 5, kTypedKnobs},
    {"MATCH DC30", "i_match_dc30.png", 't', 0, kTypedKnobs},
    {"MB TRIPLE RECT RAW", "i_mb_triple_rect_cln.png", 't', 5, kTypedKnobs},
    {"MB TRIPLE RECT VINTAGE", "i_mb_triple_rect_cln.png", 't', 5, kTypedKnobs},
    {"MB TRIPLE RECT MODERN", "i_mb_triple_rect_cln.png", 't', 5, kTypedKnobs},
    {"MB CALI 50 NOR", "i_mb_cali_50_nor.png", 't', 5, kTypedKnobs},
    {"ORA ROCK 50TH LEAD", "i_ora_rock_50th_cln.png", 't', 5, kTypedKnobs},
    {"TK FAL RHYTHM", "i_tk_fal_rhythm.png", 't', 0, kTypedKnobs},
    {"TK FAL LEAD", "i_tk_fal_rhythm.png", 't', 0, kTypedKnobs},
    {"TK GAL60 RHYTHM", "i_tk_gal60_rhythm.png", 't', 0, kTypedKnobs},
    {"TK GAL60 LEAD", "i_tk_gal60_rhythm.png", 't', 0, kTypedKnobs},
    {"T-R EXO15", "i_t_r_exo_15.png", 't', 0, kTypedKnobs},
    {"T-R GMASTER50 CLN", "i_t-r_gmaster50_cln.png", 't', 5, kTypedKnobs},
    {"T-R GMASTER50 LEAD", "i_t-r_gmaster50_cln.png", 't', 5, kTypedKnobs},
    {"T-R DRAGANLTD OD", "i_t_r_draganltd_od.png", 't', 5, kTypedKnobs},
    {"T-R STUDIO PLUS CLN", "i_t-r_gmaster50_cln.png", 't', 5, kTypedKnobs},
    {"CLAYMORE MKIII CLN", "i_claymore_mkiii_cln.png", 't', 5, kTypedKnobs},
    {"CLAYMORE MKIII JUICY", "i_claymore_mkiii_cln.png", 't', 5, kTypedKnobs},
    {"CLAYMORE MKIII CRUSH", "i_claymore_mkiii_cln.png", 't', 5, kTypedKnobs},
    {"DEEZL VH4 HG", "i_deezl_vh4_hg.png", 't', 5, kTypedKnobs},
    {"MARS VS 8100 HG", "i_mars_vs_8100_hg.png", 't', 5, kTypedKnobs},
    {"MARS ASTO 50 HG", "i_mars_asto_50_hg.png", 't', 5, kTypedKnobs},
    {"MB RA-100 HG", "i_mb_ra_100_hg.png", 't', 5, kTypedKnobs},
    {"ORA DUAL DARK CHA", "i_ora_dual_dark_cha.png", 't', 5, kTypedKnobs},
    {"ORA DUAL DARK CHB", "i_ora_dual_dark_cha.png", 't', 5, kTypedKnobs},
    {"RANDL SATAN HG", "i_randl_satan_hg.png", 't', 5, kTypedKnobs},
    {"RANDL SATAN HG FAT", "i_randl_satan_hg.png", 't', 5, kTypedKnobs},
    {"RIV KNUCKLE TRE&TRE", "i_riv_knuckle_tre&tre_.png", 't', 5, kTypedKnobs},
    {"AGL DB700 BASS", "i_agl_db700_bass_.png", 't', 62, kTypedKnobs},
    {"AMG SVT PRO BASS", "i_amg_svt_pro_bass.png", 't', 62, kTypedKnobs},
    {"MB WALK BASS", "i_mb_walk_bass.png", 't', 62, kTypedKnobs},
    {"XTC BLUE", "xtc_blue.png", 't', 83, kTypedKnobs},
    {"XTC RED", "xtc_red.png", 't', 83, kTypedKnobs},
};
// Ties this table to the same count as the key list of the default values, so a row added to one
// of them alone does not compile once the constant is raised.
static_assert(std::size(kAmps) == kQt40BuiltInAmpCount);

constexpr const char *kAmpIconFolder = "assets/image/model_icon/amp/";

// Returns a reference into the static table, so it can be kept without a copy. The marker 't' is
// no set of this table and is handled by the caller.
const Params &explicitAmpSet(char id) {
    for (const auto &s : kAmpSets)
        if (s.id == id) return s.params;
    return kAmpSets[0].params; // unreachable: every row names a set of the table
}

// Gives nullptr both for no type and for a type without an entry. The two callers treat these
// cases alike and use the defaults.
const TypedSet *typedSet(std::optional<int> type) {
    if (!type) return nullptr;
    for (const auto &s : kTypedSets)
        if (s.type == *type) return &s;
    return nullptr;
}


} // namespace

// These first five types pass an empty folder because their rows have no icons.
QList<EffectModel> mixerModels() { return build("", kMixer); }
QList<EffectModel> dividerModels() { return build("", kDivider); }
QList<EffectModel> volumeModels() { return build("", kVolume); }
QList<EffectModel> sendReturnModels() { return build("", kSendReturn); }
QList<EffectModel> irModels() { return build("", kIr); }
QList<EffectModel> modModels() { return build(QT40_FOLDER("mod/"), kMod); }
QList<EffectModel> wahModels() { return build(QT40_FOLDER("wah/"), kWah); }
QList<EffectModel> rvbModels() { return build(QT40_FOLDER("rvb/"), kRvb); }
QList<EffectModel> dlyModels() { return build(QT40_FOLDER("dly/"), kDly); }
QList<EffectModel> eqModels() { return build(QT40_FOLDER("eq/"), kEq); }
QList<EffectModel> efxModels() { return build(QT40_FOLDER("efx/"), kEfx); }
QList<EffectModel> cmpModels() { return build(QT40_FOLDER("cmp/"), kCmp); }
QList<EffectModel> ngModels() { return build(QT40_FOLDER("ng/"), kNg); }

// Type 62 gives six parameters at indexes 0, 1, 4, 5, 6 and 7; type 0 or none gives the four
// default ones at 0, 1, 4 and 5.
QList<ModelParam> ampParamSet(std::optional<int> type) {
    const TypedSet *s = typedSet(type);
    return toParams(s ? s->params : kDefaultTypedParams);
}

QStringList ampKnobSet(std::optional<int> type) {
    const TypedSet *s = typedSet(type);
    // Both tests are needed: type 83 has an entry but no knobs of its own, so its eight parameters
    // come with the four default labels.
    return splitList(s && s->knobs ? s->knobs : kDefaultTypedKnobs);
}

// The position argument is ignored, so the placeholders are alike until ampModelsForDevice names
// them.
EffectModel userAmpPlaceholder(int) {
    EffectModel m;
    m.name = QStringLiteral("--");
    m.params = toParams({P(0, "INPUT"), P(1, "BASS"), P(2, "MIDDLE"), P(3, "TREBLE"), P(4, "OUTPUT")});
    m.mainKnobs = splitList("INPUT|BASS|MIDDLE|TREBLE|PRES.|MASTER");
    return m;
}

namespace {
QList<EffectModel> builtInAmps() {
    QList<EffectModel> out;
    out.reserve(kQt40BuiltInAmpCount);
    for (const auto &row : kAmps) {
        EffectModel m;
        m.icon = iconPath(kAmpIconFolder, row.icon);
        m.name = QString::fromUtf8(row.name);
        // Turns the table's -1 into an empty optional, the form in which the two typed lookups
        // expect a missing type.
        const std::optional<int> type = row.type == kNoType ? std::nullopt : std::optional<int>(row.type);
        if (row.set == 't') {
            m.params = ampParamSet(type);
        } else {
            m.params = toParams(explicitAmpSet(row.set));
        }
        // Compares addresses, which works because the rows hold the constant itself. SUPER CHAM
        // CLN has nullptr here and takes the other branch, while its parameters still come from
        // the typed sets.
        if (row.knobs == kTypedKnobs)
            m.mainKnobs = ampKnobSet(type);
        else
            m.mainKnobs = optionalList(row.knobs);
        out.append(std::move(m));
    }
    return out;
}
} // namespace

// Gives the amps without their slot names. The placeholders come after the built-in amps, so
// positions 0 to 71 are the same whether or not a device is connected. A negative user amp count
// is treated as 0.
QList<EffectModel> qt40AmpModels() {
    const int placeholders = std::max(0, currentQt40DeviceInfo().userAmpCount);
    QList<EffectModel> out = builtInAmps();
    for (int k = 0; k < placeholders; ++k) out.append(userAmpPlaceholder(k));
    return out;
}

// The registry does not take ownership: the source has to stay alive until it is replaced or
// removed by a call with nullptr.
void setQt40CatalogSource(Qt40CatalogSource *source) {
    if (source) frame::appServices().provideUnowned<Qt40CatalogSource>(source);
    else frame::appServices().remove<Qt40CatalogSource>();
}
// Returns nullptr when no source is registered. The amp default lookup relies on this to refuse an
// answer without a device.
const Qt40CatalogSource *qt40CatalogSource() { return frame::appServices().find<Qt40CatalogSource>(); }
Qt40DeviceInfo currentQt40DeviceInfo() {
    const Qt40CatalogSource *source = qt40CatalogSource();
    return source ? source->qt40DeviceInfo() : Qt40DeviceInfo{};
}

// Position of the last amp that counts as built in. Firmware 1.0.5 or later with a language other
// than "zh" gives 71, the last row of kAmps; otherwise it is 69, two rows earlier. An unknown
// language counts as not Chinese, and only the exact text "zh" matches.
int lastBuiltInAmpPosition(const Qt40DeviceInfo &info) {
    const bool newFirmware = frame::versionAtLeast(info.firmwareVersion, QStringLiteral("1.0.5"));
    const bool chinese = info.deviceLanguage && *info.deviceLanguage == QLatin1String("zh");
    return newFirmware && !chinese ? 71 : 69;
}
int lastBuiltInAmpPosition() { return lastBuiltInAmpPosition(currentQt40DeviceInfo()); }

// Starts from the same list as qt40AmpModels but takes the given device data, then puts the slot
// names over the models behind the last built-in position. Only names change; parameters and knobs
// stay.
QList<EffectModel> ampModelsForDevice(const Qt40DeviceInfo &info) {
    QList<EffectModel> models = builtInAmps();
    for (int k = 0; k < std::max(0, info.userAmpCount); ++k) models.append(userAmpPlaceholder(k));
    const auto &slotNames = info.userAmpSlots;
    // Without slot data the placeholders keep the name "--".
    if (models.isEmpty() || slotNames.isEmpty()) return models;
    const int last = lastBuiltInAmpPosition(info);
    for (int j = last + 1; j < models.size(); ++j) {
        // Slot 0 belongs to the first position after the built-in amps: with last at 71, model 72
        // takes slot 0 and model 73 slot 1.
        const int k = j - last - 1;
        // There can be more models than slots; the ones left over keep the name they have.
        if (k >= slotNames.size()) continue;
        const auto &slot = slotNames[k];
        // At most the first 32 bytes of a slot are decoded as its name. An empty slot is shown as
        // "--", like a placeholder.
        models[j].name = slot ? codec::bytesToText(slot->left(32)) : QStringLiteral("--");
    }
    return models;
}
QList<EffectModel> ampModelsForDevice() { return ampModelsForDevice(currentQt40DeviceInfo()); }

// Only the amp branch depends on the connected device, so its list can change between calls. The
// div and mix types have models here but no default table.
QList<EffectModel> qt40ModelsForBlockType(Qt40BlockType type) {
    switch (type) {
    case Qt40BlockType::nr: return ngModels();
    case Qt40BlockType::cmp: return cmpModels();
    case Qt40BlockType::efx: return efxModels();
    case Qt40BlockType::amp: return ampModelsForDevice();
    case Qt40BlockType::cab: return irModels();
    case Qt40BlockType::eq: return eqModels();
    case Qt40BlockType::dly: return dlyModels();
    case Qt40BlockType::rvb: return rvbModels();
    case Qt40BlockType::sr: return sendReturnModels();
    case Qt40BlockType::wah: return wahModels();
    case Qt40BlockType::mod: return modModels();
    case Qt40BlockType::vol: return volumeModels();
    case Qt40BlockType::div: return dividerModels();
    case Qt40BlockType::mix: return mixerModels();
    // The bp type ends here with no models, although the default lookup does give it 16 zeros.
    default: return {};
    }
}

} // namespace zyvo::catalog
