/*
 * Holds the built-in models of two products as constant tables and turns them into the lists the
 * catalogue works with. Compact rows pass through toParam and toModel, while amps take their knobs
 * from a lettered set through ampSet and appendAmps. The product chosen with setStompProductKind
 * decides which amp and efx rows are taken, so it has to be set before a list is built. Row order
 * matters as much as content, because modelListPosition turns a device's model number into an
 * index of these lists.
 */
#include "app/catalog/stomp_models.h"

#include "app/catalog/table_rows.h"

namespace zyvo::catalog {

using namespace rows;
using K = ParamControlKind;

namespace {

// Read at call time by the amp and efx tables and, through isVk5aProduct, by modelListPosition. A
// switch between building a list and looking up a position in it makes the two disagree: efx
// number 3 is position 3 for ZVK5A, but under ZVK5M it becomes 3 - 15 and is clamped to 0.
StompProductKind g_productKind = StompProductKind::ZVK5A;

// The flag ends up true or unset, never false. StompModelParam compares member by member, so a
// record with an explicit false would not equal one built here, although assignable() answers the
// same for both.
StompModelParam toParam(const ParamRow &r) {
    StompParamOptions o;
    o.kind = r.kind;
    o.range = ZYVORange{r.min, r.max, r.partition};
    o.secondLabel = optionalText(r.second);
    o.thirdLabel = optionalText(r.third);
    o.optionLabels = splitList(r.options);
    o.furtherLabels = optionalList(r.further);
    if (r.flag) o.flag = true;
    // The row packs three states into one number: a negative value leaves the option unset, 1
    // means true and another non-negative value means false.
    if (r.secondFlag >= 0) o.secondFlag = r.secondFlag == 1;
    return initStompModelParam(QString::fromUtf8(r.name), r.index, o);
}

// Keeps the row order, which is not the same thing as the parameter index: the third row of amp
// set 'S' is BASS, with index 4.
QList<StompModelParam> toParams(Params ps) {
    QList<StompModelParam> out;
    for (const auto &p : ps) out.append(toParam(p));
    return out;
}

// A row may stop after params, which leaves minFirmware null. The efx rows from MONO OCTAVE on are
// the ones that fill it in.
struct ModelRow {
    const char *name;
    const char *icon;
    Params params;
    const char *minFirmware = nullptr;
};

// modelNumber and contentKind keep their defaults, since a table entry is found by its place in
// the list and not by a number stored in it.
StompEffectModel toModel(const char *folder, const ModelRow &row) {
    StompEffectModel m;
    m.icon = iconPath(folder, row.icon);
    m.name = QString::fromUtf8(row.name);
    m.minFirmware = optionalText(row.minFirmware);
    m.params = toParams(row.params);
    return m;
}

// Takes the half-open range from..to, so 15, 16 yields the single row at 15. N is deduced from the
// array, and the test against it clips a range that would run past the table.
template <std::size_t N>
void append(QList<StompEffectModel> &out, const char *folder, const ModelRow (&rows)[N], std::size_t from = 0,
            std::size_t to = N) {
    for (std::size_t i = from; i < to && i < N; ++i) out.append(toModel(folder, rows[i]));
}

// ---- amplifiers ----

constexpr ParamRow in2(double i, const char *n = "INPUT") { return P(i, n).k(K::ampInput2).r(0, 1, 1); }
constexpr ParamRow in4(double i) { return P(i, "INPUTS").k(K::ampInput4).r(0, 3, 4); }
constexpr ParamRow F(double i, const char *n) { return P(i, n).F(); }

// A knob layout shared by several amps, so a change to one set reaches each amp that names it. Set
// 'J', for example, serves SLO 100, DIE VH4, BRIT 2000, UBER HIGAIN and VIVO.
struct AmpSet {
    char id;
    Params params;
};

// Ids are case-sensitive: 's' is the layout of the user slots and unrelated to 'S'. Parameter
// indexes may have gaps: 'S', 'T' and 'U' jump from 1 to 4, and 'S' and 'T' also from 6 to 8.
// userAmpModelParams hands out the same numbers for matching layouts, so renumbering one side
// alone makes them differ. Set 'G' spells out its first row because it pairs the two-input control
// with the numbers of in4.
const AmpSet kAmpSets[] = {
    {'A', {in2(0), P(1, "BRIGHT").k(K::verticalSwitch).r(0, 1, 1), F(2, "GAIN"), F(3, "BASS"), F(4, "MIDDLE"),
           F(5, "TREBLE")}},
    {'B', {in2(0), F(1, "GAIN"), F(2, "BASS"), F(3, "TREBLE")}},
    {'C', {in4(0), F(1, "NORMAL"), F(2, "BRIGHT"), F(3, "BASS"), F(4, "MIDDLE"), F(5, "TREBLE"), F(6, "PRES.")}},
    {'D', {in4(0), F(1, "INST"), F(2, "MIC"), F(3, "TONE")}},
    {'E', {in2(0), P(1, "BRIGHT").k(K::verticalSwitch), F(2, "GAIN"), F(3, "BASS"), F(4, "MIDDLE"), F(5, "TREBLE")}},
    {'F', {in4(0), F(1, "NORMAL"), F(2, "BRIGHT"), F(3, "BASS"), F(4, "MIDDLE"), F(5, "TREBLE"), F(6, "MASTER"),
           F(7, "PRES.")}},
    {'G', {P(0, "INPUTS").k(K::ampInput2).r(0, 3, 4), F(1, "VOL1"), F(2, "VOL2"), F(3, "BASS"), F(4, "MIDDLE"),
           F(5, "TREBLE"), F(6, "MASTER"), F(7, "PRES.")}},
    {'H', {in2(0), F(1, "GAIN")}},
    {'I', {in2(0), F(1, "GAIN"), F(2, "MASTER"), F(3, "BASS"), F(4, "MIDDLE"), F(5, "TREBLE"), F(6, "PRES.")}},
    {'J', {F(0, "GAIN"), F(1, "MASTER"), F(2, "BASS"), F(3, "MIDDLE"), F(4, "TREBLE"), F(5, "PRES."), F(6, "DEEP")}},
    {'K', {F(0, "GAIN"), F(1, "MASTER"), F(2, "BASS"), F(3, "MIDDLE"), F(4, "TREBLE"), F(5, "PRES.")}},
    {'L', {in2(0), F(1, "GAIN"), F(2, "BASS"), F(3, "MIDDLE"), F(4, "TREBLE")}},
    {'M', {F(0, "GAIN"), F(1, "BASS"), F(2, "TREBLE")}},
    {'N', {F(0, "DRIVE"),
           P(1, "VOICE").k(K::horiSwitch3).r(0, 1, 1).opt("THICK|NORMAL|THICKER").fur("THICK|NORMAL|THICKER"),
           F(2, "GAIN"), F(3, "BASS"), F(4, "MIDDLE"), F(5, "TREBLE"), F(6, "MASTER"), F(7, "PRES.")}},
    {'O', {F(0, "GAIN"), F(1, "BASS"), F(2, "MIDDLE"), F(3, "TREBLE")}},
    {'P', {F(0, "GAIN"), F(1, "BASS"), F(2, "TREBLE"), F(3, "MASTER")}},
    {'Q', {F(0, "GAIN"), F(1, "BASS"), F(2, "TREBLE"), P(3, "CUT"), F(4, "MASTER")}},
    {'R', {F(0, "GAIN"), F(1, "BASS"), F(2, "MIDDLE"), F(3, "TREBLE"), F(4, "PRES."), F(5, "MASTER")}},
    {'S', {F(0, "GAIN"), F(1, "VOLUME"), F(4, "BASS"), F(5, "MIDDLE"), F(6, "TREBLE"), F(8, "PRES."), P(9, "DEPTH"),
           F(10, "LEVEL")}},
    {'T', {F(0, "GAIN"), F(1, "VOLUME"), F(4, "BASS"), F(5, "MIDDLE"), F(6, "TREBLE"), F(8, "PRES."), F(9, "LEVEL")}},
    {'U', {F(0, "GAIN"), F(1, "VOLUME"), F(4, "BASS"), F(5, "MIDDLE"), F(6, "TREBLE")}},
    {'s', {P(0, "GAIN"), P(1, "BASS"), P(2, "MIDDLE"), P(3, "TREBLE"), P(4, "FRES."), P(5, "MASTER")}},
};

// The reference points into the static table, so it stays valid after the call. An id without a
// set yields set 'A' instead of an error, which means a mistyped letter in an amp row shows up as
// the wrong knobs and nothing else.
const Params &ampSet(char id) {
    for (const auto &s : kAmpSets)
        if (s.id == id) return s.params;
    return kAmpSets[0].params;
}

// Unlike ModelRow, this names its parameters by set letter and has no place for a minimum
// firmware.
struct AmpRow {
    const char *name;
    const char *icon; // under assets/image/model_icon/amp/ unless a path with a folder is given
    char set;
};

constexpr const char *kAmpFolder = "assets/image/model_icon/amp/";

// Built in on both products, first group.
const AmpRow kAmpBothHead[] = {{"JAZZ CLEAN", "jazz_clean.png", 'A'}};
// ZVK-5A only, device numbers 1..12.
const AmpRow kAmp5aFirst[] = {
    {"DELUXE RVB", "deluxe_rvb.png", 'B'}, {"BASSMATE", "bass_mate.png", 'C'},   {"TWEEDY", "tweedy.png", 'D'},
    {"TWIN RVB", "twin_rvb.png", 'E'},     {"HIWIRE", "hiwire.png", 'F'},        {"CALI CRUNCH", "cali_crunch.png", 'G'},
    {"CLASS A15", "class_a_15.png", 'H'},  {"CLASS A30", "class_a_30.png", 'B'}, {"PLEXI 100W", "plexi_100.png", 'C'},
    {"PLEXI 45", "plexi_45.png", 'C'},     {"BRIT 800", "brit_800.png", 'I'},    {"1987 x 50W", "1987_x_50w.png", 'C'},
};
// Device numbers 13..16. On the ZVK-5A these are also the list positions. On the ZVK-5M the 12
// amps before them are absent, so number 13, SLO 100, sits at position 1.
const AmpRow kAmpBothMid[] = {
    {"SLO 100", "slo_100.png", 'J'}, {"FIREMAN", "fireman.png", 'K'},
    {"DUAL RECT", "dual_rect.png", 'K'}, {"DIE VH4", "die_vh4.png", 'J'},
};
// ZVK-5A only, device numbers 17..22.
const AmpRow kAmp5aSecond[] = {
    {"VIB KING", "vibro_king.png", 'L'}, {"BUDDA", "budda.png", 'M'},          {"MR.Z38", "mr_z_38.png", 'B'},
    {"PRINCETONE", "princetone.png", 'B'}, {"BRIT BLUES", "brit_blues.png", 'C'}, {"MATCH D30", "match_d30.png", 'B'},
};
// Device numbers 23..36. On the ZVK-5M both 5A groups are absent, 12 + 6 = 18 rows, so number 23,
// BRIT 2000, lands at position 5 and number 36 at position 18.
const AmpRow kAmpBothTail[] = {
    {"BRIT 2000", "brit_2000.png", 'J'},
    {"UBER HIGAIN", "uber_higain.png", 'J'},
    {"VIVO", "vivo.png", 'J'},
    {"LIONSTAR", "lionstar.png", 'N'},
    {"STAGEMAN", "stageman.png", 'O'},
    {"I DELUXE RVB", "assets/image/imageBox/i_deluxe_rvb.png", 'P'},
    {"I CLASS A30", "assets/image/imageBox/i_class_a_30.png", 'Q'},
    {"I FIREMAN", "assets/image/imageBox/i_fireman.png", 'R'},
    {"I XTC CLEAN", "i_xtc_clean.png", 'S'},
    {"I XTC BLUE", "i_xtc_blue.png", 'S'},
    {"I XTC RED", "i_xtc_red.png", 'S'},
    {"I CAE 3+CLEAN", "i_cae_3.png", 'T'},
    {"I CAE 3+CRUNCH", "i_cae_3.png", 'T'},
    {"I CAE 3+LEAD", "i_cae_3.png", 'T'},
};
// ZVK-5M only, device numbers 37..65.
const AmpRow kAmp5mOnly[] = {
    {"The Sniper", "Sniper50HI_HI.png", 'U'},
    {"Promenteus", "PROM_1.png", 'U'},
    {"Brit 59SOAD", "Brit59SOAD_2.png", 'U'},
    {"Brit 800LMC", "Brit800LC_M1.png", 'U'},
    {"Brit WarLord", "BritWarLord.png", 'U'},
    {"Brit Fortress", "BritFortSatN2.png", 'U'},
    {"Flashrot", "Flashrot_flat.png", 'U'},
    {"Insanity", "LineVetta_Insane.png", 'U'},
    {"The Replica CH1", "The_Replica.png", 'U'},
    {"The Replica CH2", "The_Replica.png", 'U'},
    {"Brit Maple", "BritFortModrN4.png", 'U'},
    {"Cali Crunch", "FortKaliPA_Sat_6L6.png", 'U'},
    {"The Stealth", "50516L6_CH3_P_Up.png", 'U'},
    {"The Heresy", "WarDimHed.png", 'U'},
    {"Brit Swede", "Herm59_3.png", 'U'},
    {"Herman Tread", "BogieDualHerm_CH3_M_MM_B.png", 'U'},
    {"Brit 4Red", "BritJ410_OD2_Red.png", 'U'},
    {"Citrus Dark", "Ornage_DD100_CHB_S50.png", 'U'},
    {"Cali Protomech", "Bogie_2CPP_CH2_B_D.png", 'U'},
    {"Angel Aggro", "AngelXtremeCH2Br.png", 'U'},
    {"K-Monster", "RandKH103_CH3_VH_B_HI.png", 'U'},
    {"Pivy EL34", "Pivy6534_CH2_GEQ.png", 'U'},
    {"Pivy 6L6", "Pivy6550_HG_CH2_GEQ.png", 'U'},
    {"New Factory", "MT100_Yellow_GEQ_V2.png", 'U'},
    {"Gas V2H", "GasV2H_CH2_M2.png", 'U'},
    {"LA Uber", "BognaUber_CH2_C_MMT_100_F_BST.png", 'U'},
    {"Barber ES", "BarberES_OD_F0_GEQ_V3.png", 'U'},
    {"Super Clean", "LineVetta_Insane.png", 'U'},
    {"Triple Tread", "BogieTriRec_CH3_Mdn.png", 'U'},
};
// The numbers 37..65 are 29 values, and firstUserAmpPosition counts the same 29 within its 48.
// Adding or dropping a row stops the build here until both are adjusted; the shared amp tables
// have no such check.
static_assert(std::size(kAmp5mOnly) == 29);

// Amp counterpart of append. minFirmware stays unset, so availableModels does not drop a built-in
// amp because of the device's firmware.
template <std::size_t N>
void appendAmps(QList<StompEffectModel> &out, const AmpRow (&rows)[N]) {
    for (const auto &r : rows) {
        StompEffectModel m;
        m.icon = iconPath(kAmpFolder, r.icon);
        m.name = QString::fromUtf8(r.name);
        m.params = toParams(ampSet(r.set));
        out.append(std::move(m));
    }
}

// ---- modulation ----

const ModelRow kMod[] = {
    {"CE-1", "ce_1.png", {F(0, "INTEN."), F(1, "DEPTH"), F(2, "RATE")}},
    {"CE-2", "ce_2.png", {F(0, "RATE"), F(1, "DEPTH")}},
    {"ST.CHORUS", "st_chorus.png", {F(0, "INTEN."), F(1, "WIDTH"), F(2, "RATE")}},
    {"VIBRATOR", "vibrator.png", {F(0, "RATE"), F(1, "DEPTH")}},
    {"FLANGER", "flanger.png", {F(0, "LEVEL"), F(1, "RATE"), F(2, "WIDTH"), F(3, "F.BACK")}},
    {"PHASE 90", "phase_90.png", {F(0, "SPEED")}},
    {"PHASE 100", "phase_100.png", {F(0, "INTEN."), F(1, "SPEED")}},
    {"S.C.F", "s_c_f_1.png",
     {F(0, "SPEED"), F(1, "WIDTH"), P(2, "CH/FL").k(K::verticalSwitch3).opt("CHO|P.M.|FLG"), F(3, "INTEN.")}},
    {"U-VIBE", "u-vibe.png",
     {F(0, "SPEED"), F(1, "VOLUME"), F(2, "INTEN."), P(3, "CH/VIB").k(K::verticalSwitch).s2("CHO").s3("VIB")}},
    {"TREMOLO", "tremolo.png", {F(0, "RATE"), F(1, "DEPTH")}},
    {"ROTARY", "rotary.png", {F(0, "BALANCE"), F(1, "SPEED")}},
    {"HARMONIST", "harmonist.png",
     {P(0, "KEY").k(K::modKey), P(1, "MAJOR").k(K::verticalSwitch).s2("MINOR"),
      P(2, "HARMO").k(K::listString).opt("-8TH|-6TH|-5TH|-4TH|-3TH|3TH|4TH|5TH|6TH|8TH"), F(3, "TONE")}},
    {"SCH-1", "sch_1.png", {F(0, "RATE"), F(1, "DEPTH"), F(2, "TONE")}},
};

// ---- effect tables ----

const ModelRow kEfx[] = {
    {"DIST+", "Dist.png", {F(0, "OUT."), F(1, "SENS.")}},
    {"RC BST", "RC_bst.png", {F(0, "GAIN"), F(1, "VOL."), F(2, "BASS"), F(3, "TREB")}},
    {"AC BST", "AC_bst.png", {F(0, "GAIN"), F(1, "VOL."), F(2, "BASS"), F(3, "TREB")}},
    {"DIST UNO", "DistUno.png", {F(0, "LEVEL"), F(1, "TONE"), F(2, "DRIVE")}},
    {"T SCREAMER", "t_screamer.png", {F(0, "DRIVE"), F(1, "TONE"), F(2, "LEVEL")}},
    {"BLUES DRIVE", "Blues_Drive.png", {F(0, "LEVEL"), F(1, "TONE"), F(2, "GAIN")}},
    {"MORNING DRIVE", "morning_drive.png", {F(0, "VOL."), F(1, "DRIVE"), F(2, "TONE")}},
    {"MODERN DIST", "modern_dist.png", {F(0, "DIST."), F(1, "FILT."), F(2, "VOL.")}},
    {"RED DIST", "red_dist.png", {F(0, "DRIVE"), F(1, "TONE"), F(2, "LEVEL")}},
    {"CRUNCH", "Crunch.png", {F(0, "VOL."), F(1, "TONE"), F(2, "GAIN")}},
    {"MUF DIST", "muf_dist.png", {F(0, "VOL."), F(1, "TONE"), F(2, "SUST.")}},
    {"KATANA", "katana.png", {P(0, "BOOST").k(K::horiSwitch).s2("OFF").s3("ON").opt("OFF|ON"), F(1, "VOL.")}},
    {"RED FUZZ", "red_fuzz.png", {F(0, "GAIN"), F(1, "TONE"), F(2, "OUT.")}},
    {"ST SINGER", "st_singer.png", {F(0, "VOL."), F(1, "GAIN"), F(2, "FILT.")}},
    {"TOUCH WAH", "touch_wah.png",
     {P(0, "MODE").k(K::efxModel), F(1, "DECAY"), F(2, "SENS."), P(3, "DOWN").k(K::verticalSwitch).s2("UP"),
      F(4, "LEVEL")}},
    {"MONO OCTAVE", "MONO_OCTAVE.png",
     {F(0, "DRY"), F(1, "WET"), P(2, "SUB/UP").k(K::verticalSwitch).s2("SUB").s3("UP")}, "v2.0.1"},
    {"BULLSEYE OD", "BullseyeOD.png", {F(0, "GAIN"), F(1, "LEVEL"), F(2, "TONE")}, "v2.0.1"},
    {"BOGIE SLAM", "Bogie_Slam.png", {F(0, "GAIN"), F(1, "LEVEL"), F(2, "TONE")}, "v2.0.1"},
    {"DCP", "DCP.png", {F(0, "GAIN"), F(1, "LEVEL"), F(2, "TONE")}, "v2.0.1"},
    {"GREEN 14", "Green_14.png", {F(0, "GAIN"), F(1, "LEVEL"), F(2, "TONE")}, "v2.0.1"},
    {"FORT GREEN", "Fort_Green.png", {F(0, "GAIN"), F(1, "LEVEL"), F(2, "TONE")}, "v2.0.1"},
    {"FORT 808", "Fort_808.png", {F(0, "GAIN"), F(1, "LEVEL"), F(2, "TONE")}, "v2.0.1"},
    {"KALI DIST", "Kali_Dist.png", {F(0, "GAIN"), F(1, "LEVEL"), F(2, "BASS"), F(3, "TREBLE")}, "v2.0.1"},
    {"CAMO BOOST", "Camo_Boost.png", {F(0, "GAIN"), F(1, "LEVEL"), F(2, "BASS"), F(3, "TREBLE")}, "v2.0.1"},
    {"MUDKILLA", "Mudkilla.png", {F(0, "GAIN"), F(1, "LEVEL"), F(2, "TONE")}, "v2.0.1"},
};

// Row order is the device's numbering: modelListPosition has no case for cmp and passes the number
// through, so 1 means K COMP. Inserting a row in the middle would shift the models after it. The
// same holds for the delay, reverb and eq tables.
const ModelRow kCmp[] = {
    {"RED COMP", "red_comp.png", {F(0, "OUT."), F(1, "SENS.")}},
    {"K COMP", "k_comp.png", {F(0, "SUSTAIN"), F(1, "LEVEL"), F(2, "CLIPPING")}},
    {"STUDIO COMP", "studio_comp.png", {F(0, "THRE."), F(1, "RATIO"), P(2, "GAIN"), F(3, "RELEASE")}},
};

// The icon carries its whole path because stompGateModels passes an empty folder. kSendReturn and
// kPl are written the same way.
const ModelRow kGate[] = {
    {"NOISE GATE", "assets/image/model_icon/ng/noise_gate.png", {F(0, "THRE."), F(1, "DECAY")}},
};

// Closes each row of kDelay. The index is an argument because MODULATE has four knobs before it
// and needs 4, while the other delays need 3.
constexpr ParamRow subD(double i) { return P(i, "SUB D.").k(K::dlyMusicImageBox).r(0, 6, 1); }

// Knob order differs from model to model, so an index has no meaning without its model: TIME is
// index 0 for TAPE ECHO but 2 for PHI DELAY.
const ModelRow kDelay[] = {
    {"ANALOG DELAY", "analog_delay.png", {P(0, "RATE"), P(1, "ECHO"), P(2, "INTEN."), subD(3)}},
    {"DIGI DELAY", "digi_delay.png", {P(0, "LEVEL"), P(1, "F.BCK"), P(2, "D.TIM"), subD(3)}},
    {"MODULATE", "modulate.png", {P(0, "TIME"), P(1, "LEVEL"), P(2, "MOD"), P(3, "REPE."), subD(4)}},
    {"TAPE ECHO", "tape_echo.png", {P(0, "TIME"), P(1, "LEVEL"), P(2, "REPE."), subD(3)}},
    {"REVERSE", "reverse.png", {P(0, "TIME"), P(1, "MIX"), P(2, "F.BCK"), subD(3)}},
    {"PAN", "pan.png", {P(0, "TIME"), P(1, "REPE."), P(2, "LEVEL"), subD(3)}},
    {"\xCE\xA6 PHI DELAY", "phi_delay.png", {P(0, "MIX"), P(1, "REPE."), P(2, "TIME"), subD(3)}},
};

// LEVEL shows why a knob must be looked up per model: it is index 2 in ROOM, 3 in HALL and 1 in
// PLATE, and SHIMMER has none.
const ModelRow kReverb[] = {
    {"ROOM", "room.png", {P(0, "DECAY"), P(1, "TONE"), P(2, "LEVEL")}},
    {"HALL", "hall.png", {P(0, "DECAY"), P(1, "PRE.D"), P(2, "LIVE."), P(3, "LEVEL")}},
    {"PLATE", "plate.png", {P(0, "DECAY"), P(1, "LEVEL")}},
    {"SPRING", "spring.png", {P(0, "DECAY"), P(1, "LEVEL")}},
    {"SHIMMER", "shimmer.png", {P(0, "MIX"), P(1, "DECAY"), P(2, "SHIM")}},
    {"ZY SHIM", "ZY_SHIM.png", {P(0, "MIX"), P(1, "DEPTH"), P(2, "SHIM")}},
};

// Serves the 6-band model, including its LEVEL row; the 10-band and 5-band models use b12 with its
// narrower span of 12 either way.
constexpr ParamRow b15(double i, const char *n) { return P(i, n).k(K::verticalSlider).r(-15, 15, 100); }
constexpr ParamRow b12(double i, const char *n) { return P(i, n).k(K::verticalSlider).r(-12, 12, 100); }

// An index is not simply the band number. The 10-band row puts VOL at 0, so its first band is
// index 1 and GAIN is 11. The 6-band and 5-band rows start with a band at 0 and end with LEVEL, at
// 6 and 5.
const ModelRow kEq[] = {
    {"6-BAND EQ", "6_band_eq.png",
     {b15(0, "100"), b15(1, "220"), b15(2, "500"), b15(3, "1.2K"), b15(4, "2.6K"), b15(5, "6.4K"), b15(6, "LEVEL").F()}},
    {"10-BAND EQ", "10_band_EQ.png",
     {b12(0, "VOL").F(), b12(1, "31.25"), b12(2, "62.5"), b12(3, "125"), b12(4, "250"), b12(5, "500"), b12(6, "1K"),
      b12(7, "2K"), b12(8, "4K"), b12(9, "8K"), b12(10, "16K"), b12(11, "GAIN").F()}},
    {"5-BAND EQ", "5_band_EQ.png",
     {b12(0, "80"), b12(1, "240"), b12(2, "750"), b12(3, "2.2K"), b12(4, "6.6K"), b12(5, "LEVEL").F()}},
    {"LO-FI", "Lo_Fi.png", {F(0, "DRIVE"), P(1, "LO CUT"), P(2, "HI CUT"), F(3, "LEVEL")}},
};

const ModelRow kSendReturn[] = {
    {"SEND/RETURN", "assets/image/model_icon/sr/send_return.png",
     {P(0, "SEND").k(K::verticalSlider).r(-15, 15, 100), P(1, "RETURN").k(K::verticalSlider).r(-15, 15, 100).sf(false),
      P(2, "SERIAL").k(K::verticalSwitch).r(0, 1, 100).s2("BRANCH")}},
};

const ModelRow kPl[] = {
    {"P.L", "assets/image/model_icon/sr/send_return.png", {F(0, "PRE"), F(1, "POST")}},
};

} // namespace

StompProductKind stompProductKind() { return g_productKind; }
void setStompProductKind(StompProductKind kind) { g_productKind = kind; }
bool isVk5aProduct() { return g_productKind == StompProductKind::ZVK5A; }

// An absent range becomes a default-constructed ZYVORange. The optional fields are passed on as
// they are, so a flag that was not given stays unset and assignable() reports false.
StompModelParam initStompModelParam(const QString &name, double index, const StompParamOptions &o) {
    StompModelParam p;
    p.kind = o.kind;
    p.range = o.range.value_or(ZYVORange{});
    p.secondFlag = o.secondFlag;
    p.name = name;
    p.secondLabel = o.secondLabel;
    p.thirdLabel = o.thirdLabel;
    p.furtherLabels = o.furtherLabels;
    p.index = index;
    p.optionLabels = o.optionLabels;
    p.extraFlag = false;
    p.flag = o.flag;
    return p;
}

// The slot number has no influence: an empty slot looks the same wherever it stands, and
// contentKind stays unset until something is loaded.
StompEffectModel userAmpSlotModel(int) {
    StompEffectModel m;
    m.name = QStringLiteral("--");
    m.icon = QStringLiteral("assets/image/imageBox/nam_loader.png");
    m.params = toParams(ampSet('s'));
    return m;
}

// The order of the groups fixes the positions. ZVK-5A: 0, 1..12, 13..16, 17..22, 23..36, then user
// slots 37..66, so built-in positions equal device numbers. ZVK-5M: 0, 1..4, 5..18, 19..47, then
// user slots 48..77, which is why modelListPosition has to shift its numbers.
QList<StompEffectModel> ampModelTable() {
    const bool is5a = isVk5aProduct();
    QList<StompEffectModel> out;
    appendAmps(out, kAmpBothHead);
    if (is5a) appendAmps(out, kAmp5aFirst);
    appendAmps(out, kAmpBothMid);
    if (is5a) appendAmps(out, kAmp5aSecond);
    appendAmps(out, kAmpBothTail);
    if (!is5a) appendAmps(out, kAmp5mOnly);
    // The user slots come last, so slot k sits at firstUserAmpPosition() + k: slot 2 is position
    // 39 on the ZVK-5A and 50 on the ZVK-5M.
    for (int k = 0; k < kStompUserAmpSlots; ++k) out.append(userAmpSlotModel(k));
    return out;
}

// The sums are 1 + 12 + 4 + 6 + 14 = 37 and 1 + 4 + 14 + 29 = 48. A row added to an amp table must
// be added here too, or user slots resolve to the wrong entries.
int firstUserAmpPosition() {
    // The built-in count only depends on the product; no need to build the entries.
    const int builtIn = isVk5aProduct() ? 37 : 48;
    return builtIn;
}

// Has 13 entries. availableModels repeats that count as a constant to split the two mod banks, so
// both must change together.
QList<StompEffectModel> modModelTable() {
    QList<StompEffectModel> out;
    append(out, "assets/image/model_icon/mod/", kMod);
    return out;
}

// Gives 16 models on the ZVK-5A (rows 0..15) and 10 on the ZVK-5M (rows 15..24). Row 15, MONO
// OCTAVE, belongs to both: it is last in the first list and first in the second.
QList<StompEffectModel> stompEfxModels() {
    QList<StompEffectModel> out;
    constexpr const char *folder = "assets/image/model_icon/efx/";
    if (isVk5aProduct()) append(out, folder, kEfx, 0, 15);
    append(out, folder, kEfx, 15, 16);
    // 25 is the present length of kEfx, so a row appended to that table stays out of the list
    // until this bound is raised.
    if (!isVk5aProduct()) append(out, folder, kEfx, 16, 25);
    return out;
}

QList<StompEffectModel> stompCompressorModels() {
    QList<StompEffectModel> out;
    append(out, "assets/image/model_icon/cmp/", kCmp);
    return out;
}

QList<StompEffectModel> stompGateModels() {
    QList<StompEffectModel> out;
    append(out, "", kGate);
    return out;
}

QList<StompEffectModel> stompDelayModels() {
    QList<StompEffectModel> out;
    append(out, "assets/image/model_icon/dly/", kDelay);
    return out;
}

QList<StompEffectModel> stompReverbModels() {
    QList<StompEffectModel> out;
    append(out, "assets/image/model_icon/rvb/", kReverb);
    return out;
}

QList<StompEffectModel> eqBandModels() {
    QList<StompEffectModel> out;
    append(out, "assets/image/model_icon/eq/", kEq);
    return out;
}

QList<StompEffectModel> stompSendReturnModels() {
    QList<StompEffectModel> out;
    append(out, "", kSendReturn);
    return out;
}

QList<StompEffectModel> stompPlModels() {
    QList<StompEffectModel> out;
    append(out, "", kPl);
    return out;
}

} // namespace zyvo::catalog
