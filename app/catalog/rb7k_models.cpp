/*
 * Turns constant tables into the model lists of the second family and stores them in a catalogue.
 * A row passes through build, which completes the icon path, and toParams, which converts the
 * row's controls one by one. Amps take a path of their own, because they share one control set and
 * are followed by user slots. Row order becomes list order, so inserting or moving a row shifts
 * the position of the models after it. fillRb7kCatalogue runs all the builders, and setFor then
 * picks the stored set for a block type.
 */
#include "app/catalog/rb7k_models.h"

#include "app/catalog/table_rows.h"

namespace zyvo::catalog {

using namespace rows;
using K = ParamControlKind;

namespace {

// Copies one table row into an owned parameter. The row holds plain C strings, so the texts become
// Qt strings here and the result no longer depends on the table.
Rb7kModelParam toParam(const ParamRow &r) {
    Rb7kModelParam p;
    p.kind = r.kind;
    p.range = ZYVORange{r.min, r.max, r.partition};
    p.name = QString::fromUtf8(r.name);
    // A row such as P(0, "THRE.") gives no extra labels, so these go through optionalText, while
    // the name, which each row has, is converted directly.
    p.secondLabel = optionalText(r.second);
    p.thirdLabel = optionalText(r.third);
    p.index = r.index;
    p.optionLabels = splitList(r.options);
    p.positionLabel = optionalText(r.position);
    return p;
}

QList<Rb7kModelParam> toParams(Params ps) {
    QList<Rb7kModelParam> out;
    for (const auto &p : ps) out.append(toParam(p));
    return out;
}

// One model as written in the tables. The params are listed in index order from 0, and the icon is
// a file name that build joins to a folder.
struct ModelRow {
    const char *name;
    const char *icon;
    Params params;
    // Rows may leave this out and get true; DETUNE in kMod is the one row that sets it to false.
    bool flag = true;
};

// N is deduced from the array, so a new row is picked up without a count to maintain. The folder
// is passed per table, which means all rows of a table must keep their icons in the same place.
template <std::size_t N>
QList<Rb7kEffectModel> build(const char *folder, const ModelRow (&rows)[N]) {
    QList<Rb7kEffectModel> out;
    for (const auto &r : rows) {
        Rb7kEffectModel m;
        m.icon = iconPath(folder, r.icon);
        m.name = QString::fromUtf8(r.name);
        m.params = toParams(r.params);
        m.flag = r.flag;
        out.append(std::move(m));
    }
    return out;
}

// Unlike the other tables, this row spells out the whole asset path of its icon, so it must stay
// paired with the folder argument used in rb7kGateModels.
const ModelRow kGate[] = {{"NG", "assets/image/model_icon/ng/ng.png", {P(0, "THRE."), P(1, "DECAY")}}};

const ModelRow kCmp[] = {
    {"RED COMP", "red_comp.png", {P(0, "OUT."), P(1, "SENS.")}},
    {"ROSE COMP", "rose_comp.png", {P(0, "SUST."), P(1, "LEVEL")}},
    {"STUDIO COMP", "studio_comp.png", {P(0, "THRE."), P(1, "RATIO"), P(2, "GAIN"), P(3, "RELE.")}},
};

// The same label can sit at a different index from model to model: GAIN is 0 on RC BST but 2 on
// BLUES DRIVE. Code that addresses a control has to go by the model's own index, not by its label.
// BOOST on KATANA is the one switch here, with range 0 to 1 and the labels OFF and ON.
const ModelRow kEfx[] = {
    {"DIST+", "Dist.png", {P(0, "OUT."), P(1, "DIST")}},
    {"RC BST", "RC_bst.png", {P(0, "GAIN"), P(1, "VOL."), P(2, "BASS"), P(3, "TREBLE")}},
    {"AC BST", "AC_bst.png", {P(0, "GAIN"), P(1, "VOL."), P(2, "BASS"), P(3, "TREBLE")}},
    {"DIST UNO", "DistUno.png", {P(0, "GAIN"), P(1, "TONE"), P(2, "VOL.")}},
    {"T SCREAMER", "t_screamer.png", {P(0, "DRIVE"), P(1, "TONE"), P(2, "LEVEL")}},
    {"BLUES DRIVE", "Blues_Drive.png", {P(0, "LEVEL"), P(1, "TONE"), P(2, "GAIN")}},
    {"MORNING DRIVE", "morning_drive.png", {P(0, "VOL."), P(1, "DRIVE"), P(2, "TONE")}},
    {"MODERN DIST", "modern_dist.png", {P(0, "DIST."), P(1, "FILT."), P(2, "VOL.")}},
    {"RED DIST", "red_dist.png", {P(0, "DRIVE"), P(1, "TONE"), P(2, "LEVEL")}},
    {"CRUNCH", "Crunch.png", {P(0, "VOL."), P(1, "TONE"), P(2, "GAIN")}},
    {"MUF DIST", "muf_dist.png", {P(0, "VOL."), P(1, "TONE"), P(2, "SUST.")}},
    {"KATANA", "katana.png", {P(0, "BOOST").k(K::horiSwitch).r(0, 1, 1).s2("OFF").s3("ON"), P(1, "VOL.")}},
    {"RED FUZZ", "red_fuzz.png", {P(0, "GAIN"), P(1, "TONE"), P(2, "OUT.")}},
    {"ST SINGER", "st_singer.png", {P(0, "VOL."), P(1, "GAIN"), P(2, "FILT.")}},
};

// Most controls keep the defaults of P, and the chained calls change only what differs. Option
// labels are one string joined by a bar: CH/FL on CHORUS+ lists three to suit its three-way
// switch, and HARM on HARMONY lists ten, from -8TH to 8TH. The order of the labels is the order of
// the choices, so adding one in the middle shifts those after it.
const ModelRow kMod[] = {
    {"CHORUS-1", "ce_1.png", {P(0, "INTEN."), P(1, "DEPTH"), P(2, "RATE")}},
    {"CHORUS-2", "ce_2.png", {P(0, "RATE"), P(1, "DEPTH")}},
    {"STEREO CHORUS", "st_chorus.png", {P(0, "INTEN."), P(1, "WIDTH"), P(2, "RATE")}},
    {"VIBRATOR", "vibrator.png", {P(0, "RATE"), P(1, "DEPTH")}},
    {"DETUNE", "detune.png", {P(0, "SHI.L"), P(1, "MIX"), P(2, "SHI.R")}, false},
    {"FLANGER", "flanger.png", {P(0, "LEVEL"), P(1, "RATE"), P(2, "WIDTH"), P(3, "F.BACK")}},
    {"PHASER 90", "phase_90.png", {P(0, "SPEED")}},
    {"PHASER 100", "phase_100.png", {P(0, "INTEN."), P(1, "SPEED")}},
    {"CHORUS+", "s_c_f_1.png", {P(0, "SPEED"), P(1, "WIDTH"), P(2, "CH/FL").k(K::verticalSwitch3).opt("CHO|P./M.|FLG")}},
    {"UNI VIBE", "u-vibe.png",
     {P(0, "SPEED"), P(1, "VOL."), P(2, "INTEN."), P(3, "CH/VIB").k(K::verticalSwitch).s2("CHO").pos("VIB")}},
    {"TREMOLO", "tremolo.png", {P(0, "RATE"), P(1, "DEPTH")}},
    {"CHORUS-3", "sch_1.png", {P(0, "RATE"), P(1, "DEPTH"), P(2, "TONE")}},
    {"HARMONY", "harmonist.png",
     {P(0, "KEY").k(K::modKey), P(1, "MOD").k(K::verticalSwitch).s2("MAJOR").pos("MINOR"),
      P(2, "HARM").k(K::listString).opt("-8TH|-6|-5|-4|-3|3|4|5|6|8TH"), P(3, "BLEND")}},
};

// Shorthand for an equalizer slider symmetric around 0. The two helpers differ only in their
// limits, -10 to 10 here and -12 to 12 in b12.
constexpr ParamRow b10(double i, const char *n) { return P(i, n).k(K::verticalSlider).r(-10, 10, 100); }
constexpr ParamRow b12(double i, const char *n) { return P(i, n).k(K::verticalSlider).r(-12, 12, 100); }

// The 10-band model has twelve sliders: GAIN at index 0 and VOL at 11 enclose the bands, so its
// band n, counted from 1, is index n. The 6-band model has no such outer sliders and its first
// band is index 0.
const ModelRow kEq[] = {
    {"6-BAND EQ", "6_band_eq.png",
     {b10(0, "100"), b10(1, "220"), b10(2, "500"), b10(3, "1.2K"), b10(4, "2.6K"), b10(5, "6.4K")}},
    {"10-BAND EQ", "10_band_EQ.png",
     {b12(0, "GAIN"), b12(1, "31.25"), b12(2, "62.5"), b12(3, "125"), b12(4, "250"), b12(5, "500"), b12(6, "1K"),
      b12(7, "2K"), b12(8, "4K"), b12(9, "8K"), b12(10, "16K"), b12(11, "VOL")}},
};

// MOD takes index 2 on MOD DELAY and pushes LEVEL to 3, while PHYSICAL DELAY has MIX at 2 where
// the remaining models have LEVEL.
const ModelRow kDelay[] = {
    {"ANALOG DELAY", "analog_delay.png", {P(0, "TIME"), P(1, "F.BACK"), P(2, "LEVEL")}},
    {"DIGITAL DELAY", "digi_delay.png", {P(0, "TIME"), P(1, "F.BACK"), P(2, "LEVEL")}},
    {"MOD DELAY", "modulate.png", {P(0, "TIME"), P(1, "F.BACK"), P(2, "MOD"), P(3, "LEVEL")}},
    {"TAPE DELAY", "tape_echo.png", {P(0, "TIME"), P(1, "F.BACK"), P(2, "LEVEL")}},
    {"REVERSE DELAY", "reverse.png", {P(0, "TIME"), P(1, "F.BACK"), P(2, "LEVEL")}},
    {"PAN DELAY", "pan.png", {P(0, "TIME"), P(1, "F.BACK"), P(2, "LEVEL")}},
    {"PHYSICAL DELAY", "phi_delay.png", {P(0, "TIME"), P(1, "F.BACK"), P(2, "MIX")}},
};

const ModelRow kReverb[] = {
    {"ROOM", "room.png", {P(0, "DECAY"), P(1, "TONE"), P(2, "LEVEL")}},
    {"HALL", "hall.png", {P(0, "DECAY"), P(1, "TONE"), P(2, "PRE.D"), P(3, "LEVEL")}},
    {"PLATE", "plate.png", {P(0, "DECAY"), P(1, "LEVEL")}},
    {"SPRING", "spring.png", {P(0, "DECAY"), P(1, "LEVEL")}},
    {"DAMP", "Damp.png", {P(0, "MIX"), P(1, "DEPTH")}},
    {"SHIMMER", "shimmer.png", {P(0, "MIX"), P(1, "DECAY"), P(2, "SHIM")}},
};

// Amps need only a name and an icon, since rb7kAmpModels gives each of them the same controls.
// Several rows share an icon file, so an icon does not identify an amp.
const struct {
    const char *name;
    const char *icon;
} kAmps[] = {
    {"DELUXE RVB", "deluxe_rvb.png"},   {"CLASS A30", "class_a_30.png"},    {"PLEXI 100W", "plexi_100.png"},
    {"DUAL RECT", "dual_rect.png"},     {"TWIN RVB", "twin_rvb.png"},       {"CHAMP", "Tweed_5F1.png"},
    {"BASSMATE", "bass_mate.png"},      {"PRINCETONE", "princetone.png"},   {"TWEEDY", "tweedy.png"},
    {"BDOTONE", "Bdotone_CL.png"},      {"BRIT 800", "brit_800.png"},       {"PLEXI 45", "plexi_45.png"},
    {"JAZZ CLEAN", "jazz_clean.png"},   {"CALI MKIV", "Bdotone_CL.png"},    {"CALI MKV", "Bdotone_CL.png"},
    {"LIONSTAR", "lionstar.png"},       {"CORNFED M50", "Cornfed_M50.png"}, {"ODS-100", "Bdotone_CL.png"},
    {"SPAWN QROD", "Spawn_Qrod.png"},   {"SLO 100", "slo_100.png"},         {"FIREMAN HBE", "Fryman_HB.png"},
    {"FIREMAN DS", "Fryman_DS.png"},    {"VIVO", "vivo.png"},               {"VIVO III", "VIVO_III.png"},
    {"T-R STUDIO", "T_R_STUDIO.png"},   {"ENGLE BRUTAL", "Engle_Brutal.png"}, {"ARCHEIN 100", "ARCHEIN_100.png"},
    {"BRIT 2550", "slo_100.png"},       {"CAR RUMBLE", "CAR_RUMBLE.png"},   {"ROCKRVB 50", "ROCKRVB_50.png"},
    {"DB13 FTB", "DB13_FTB.png"},       {"UBER BLUE", "UBER_BLUE.png"},     {"BAD KITTY 30", "BAD_KITTY_30.png"},
    {"MR.Z R66", "MR_Z_R66.png"},       {"UBER SHIVER", "UBER_SHIVER.png"}, {"BROCK 30", "BROCK_30.png"},
    {"SUPER 1964", "SUPER_1964.png"},   {"CALI J2C", "MES_J2C.png"},        {"CALI BLUE", "MES_BLUE.png"},
    {"WRECKER EXP", "WRECKER_EXP.png"}, {"CALI TC", "CALI_TC.png"},         {"COMET 60", "COMET_60.png"},
    {"ODS-50", "ODS_50.png"},           {"B.MASTER", "B_MASTER.png"},       {"AD200 BASS", "AD200_Bass.png"},
    {"AMG SV BASS", "Amg_SV_Bass.png"}, {"AMG PORT BASS", "Amg_Port_Bass.png"}, {"FR BASS", "FR_Bass.png"},
    {"CALI 400 BASS", "CALI_400_Bass.png"}, {"AGL DP751", "Agula_DP751.png"},
};
// Stops the build when the table and the declared count drift apart; the first user slot sits
// right after the last row, so its position depends on this number.
static_assert(std::size(kAmps) == kRb7kBuiltInAmpCount);

// If this list is handed to buildRb7kCabNameStructs, the position becomes the cabinet id, so CLASS
// 212 gets 1. Names there must fit in 32 characters or the building throws.
const char *const kCabNames[] = {
    "DELUXE 112",   "CLASS 212",    "BRIT G12M 412", "CALI OS 412",  "TWIN 212",     "CHAMP 110",    "BASSMATE 410",
    "PRINCE 112",   "TWEEDY 210",   "BDOTONE 212",   "BRIT SILVER 212", "BRIT V30 412", "JAZZ 212",  "CALI TRAD 412",
    "CALI V30 212", "CALI EV 112",  "CORNFED 212",   "ODS 212",      "SPAWN 412",    "SLO 412",      "FIREMAN 412",
    "FIREMAN 212",  "VIVO 412",     "VIVO III 412",  "T-R 212",      "ENGLE 412",    "ARCHEIN 412",  "BRIT 212M",
    "CAR 112",      "ORG 412",      "FTB 212",       "UBER 412",     "KITTY 112",    "MR.Z 212",     "UBER 212",
    "BROCK 212",    "SUPER 112",    "CALI J212",     "CALI B112",    "WRECKER 212",  "CALI R412",    "COMET 212",
    "OD S112",      "B.MASTER 212", "ORG BASS 115",  "AMG SV 810",   "AMG SV 410",   "FR 115",       "CALI BASS 412",
    "AGL DP 810",
};
static_assert(std::size(kCabNames) == 50);

} // namespace

QList<Rb7kEffectModel> rb7kGateModels() { return build("", kGate); }
QList<Rb7kEffectModel> rb7kCompressorModels() { return build("assets/image/model_icon/cmp/", kCmp); }
QList<Rb7kEffectModel> rb7kEfxModels() { return build("assets/image/model_icon/efx/", kEfx); }
QList<Rb7kEffectModel> rb7kModModels() { return build("assets/image/model_icon/mod/", kMod); }
QList<Rb7kEffectModel> rb7kEqModels() { return build("assets/image/model_icon/eq/", kEq); }
QList<Rb7kEffectModel> rb7kDelayModels() { return build("assets/image/model_icon/dly/", kDelay); }
QList<Rb7kEffectModel> rb7kReverbModels() { return build("assets/image/model_icon/rvb/", kReverb); }

// The single entry is made by hand because it has no controls to convert; its params are left as
// they are on a new model.
QList<Rb7kEffectModel> rb7kSendReturnModels() {
    Rb7kEffectModel m;
    m.icon = QStringLiteral("assets/image/model_icon/sr/send_return.png");
    m.name = QStringLiteral("SEND/RETURN");
    return {m};
}

QList<Rb7kModelParam> rb7kAmpParams() {
    return toParams({P(0, "GAIN"), P(1, "BASS"), P(2, "MIDDLE"), P(3, "TREBLE"), P(4, "PRES."), P(5, "MASTER")});
}

// A user slot has five controls against six on a built-in amp, and index 4 is OUTPUT here but
// PRES. there. No icon is set, and the name is a placeholder.
Rb7kEffectModel rb7kUserAmpSlot() {
    Rb7kEffectModel m;
    m.name = QStringLiteral("--");
    m.params = toParams({P(0, "GAIN"), P(1, "BASS"), P(2, "MIDDLE"), P(3, "TREBLE"), P(4, "OUTPUT")});
    return m;
}

QList<Rb7kEffectModel> rb7kAmpModels() {
    QList<Rb7kEffectModel> out;
    for (const auto &a : kAmps) {
        Rb7kEffectModel m;
        m.icon = QStringLiteral("assets/image/model_icon/amp/") + QString::fromLatin1(a.icon);
        m.name = QString::fromLatin1(a.name);
        m.params = rb7kAmpParams();
        out.append(std::move(m));
    }
    // User slot k ends up at position kRb7kBuiltInAmpCount + k, so the built-in amps have to be
    // appended first.
    for (int k = 0; k < kRb7kUserAmpSlots; ++k) out.append(rb7kUserAmpSlot());
    return out;
}

QStringList rb7kCabNames() {
    QStringList out;
    for (const char *n : kCabNames) out << QString::fromLatin1(n);
    return out;
}

// Returns a pointer into this catalogue, valid only as long as the catalogue lives and not to be
// deleted.
Rb7kBlockModelSet *Rb7kCatalogue::setFor(Rb7kBlockType type) {
    switch (type) {
    case Rb7kBlockType::ng: return &ng;
    case Rb7kBlockType::cmp: return &cmp;
    case Rb7kBlockType::efx: return &efx;
    case Rb7kBlockType::amp: return &amp;
    case Rb7kBlockType::eq: return &eq;
    case Rb7kBlockType::mod: return &mod;
    case Rb7kBlockType::sr: return &sr;
    case Rb7kBlockType::dly: return &dly;
    case Rb7kBlockType::rvb: return &rvb;
    // Any other type gives nullptr, so callers must check the result. The default also keeps the
    // compiler from warning about an enumerator without a case.
    default: return nullptr;
    }
}

// Assigns the lists rather than appending, so a second call does not double the entries. It covers
// the same nine sets as setFor; a new block type needs a line in both.
void fillRb7kCatalogue(Rb7kCatalogue &c) {
    c.ng.models = rb7kGateModels();
    c.cmp.models = rb7kCompressorModels();
    c.efx.models = rb7kEfxModels();
    c.amp.models = rb7kAmpModels();
    c.eq.models = rb7kEqModels();
    c.mod.models = rb7kModModels();
    c.sr.models = rb7kSendReturnModels();
    c.dly.models = rb7kDelayModels();
    c.rvb.models = rb7kReverbModels();
}

} // namespace zyvo::catalog
