/*
 * Holds the QT40 effect tables, the amp list and the default values of new blocks to exact
 * expected data. The small tables come straight from their functions, while the amp list and the
 * amp defaults also depend on a catalogue source that is set globally. Tests that need a device
 * fill a fake one and install it for one scope; the built-in amp list and missing-default tests
 * count on no source being installed. Many checks reach a model by position, so a row added
 * mid-table shifts them.
 */
#include "app/catalog/qt40_defaults.h"
#include "app/catalog/qt40_models.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

using namespace zyvo::catalog;

namespace {
QStringList names(const QList<EffectModel> &models) {
    QStringList out;
    for (const auto &m : models) out << m.name;
    return out;
}
QStringList paramNames(const EffectModel &m) {
    QStringList out;
    for (const auto &p : m.params) out << p.name;
    return out;
}
// fromUtf8 matters for the delay list, where the bytes CE A6 are one character. Text without a bar
// gives a list of one, so single-model tables such as MIXER use the same form. No expected name
// may contain a bar itself.
QStringList split(const char *s) { return QString::fromUtf8(s).split(QLatin1Char('|')); }

// The data sits in a public member and is handed out by value, so a test can change it after
// installing the source and the next catalogue call sees the change.
class FakeQt40 : public Qt40CatalogSource {
public:
    Qt40DeviceInfo info;
    Qt40DeviceInfo qt40DeviceInfo() const override { return info; }
};

// Clears the source on scope exit, also when an ASSERT returns early. Declare it after the fake:
// locals are destroyed in reverse order, so the pointer is dropped before the fake is. It sets
// null and does not restore an earlier source, so scopes must not be nested.
struct SourceScope {
    explicit SourceScope(Qt40CatalogSource *s) { setQt40CatalogSource(s); }
    ~SourceScope() { setQt40CatalogSource(nullptr); }
};
} // namespace

TEST(Qt40Tables, SmallTablesHoldTheirModelsInDeviceOrder) {
    const struct {
        QList<EffectModel> models;
        const char *names;
    } tables[] = {
        {mixerModels(), "MIXER"},
        {dividerModels(), "DIVIDER"},
        {volumeModels(), "VOLUME"},
        {sendReturnModels(), "S/R CH 1|S/R CH 2"},
        {irModels(), "IR(MONO)|IR(STEREO)"},
        {modModels(), "CE-1|CE-2|ST.CHORUS|VIBRATOR|DETUNE|FLANGER|PHASER 90|PHASER 100|S.C.F|U-VIBE|TREMOLO|ROTARY|"
                      "HARMONIST|SCH-1|PAN"},
        {wahModels(), "CLYDE|CRY BB|V847|HORSE WAH|OCTAVE-SHIFT"},
        {rvbModels(), "ROOM|HALL|PLATE|SPRING|SHIMMER|DAMP"},
        {dlyModels(), "ANALOG DELAY|DIGI DELAY|MODULATION|TAPE ECHO|REVERSE|PAN DELAY|\xCE\xA6 PHI DELAY|STEREO DELAY"},
        {eqModels(), "6-band EQ|ALIGN EQ|10-band EQ"},
        {efxModels(), "DISTORTION+|RC BOOST|AC BOOST|DIST ONE|T SCREAMER|BLUES DRV|MORNING DRV|EAT DIST|RED DIRT|"
                      "CRUNCH|MUFF FUZZ|KATANA|RED FUZZ|ST SINGER|TOUCH WAH|NOB ODR|SCREAMER|CRAZY PRO OD|"
                      "HORSEMAN OD|FULL-OD HP|FULL-OD LP|BRITISH OD|RIV BLUEFLOG STACK|RIV BLUEFLOG COMBO|TURBO OD|"
                      "OD/DIST|80s' DIST|90s' HEAVY DIST|OCT BASSLINE|MONO OCTAVE"},
        {cmpModels(), "ROSE COMP|K COMP|STUDIO COMP"},
        {ngModels(), "NOISE GATE|HUM NOISE"},
    };
    // Whole lists are compared, so a missing, extra or swapped name fails as well as a misspelt
    // one. modelNumber is 0 throughout these tables and cannot tell two models apart, hence the
    // name in the failure text.
    for (const auto &t : tables) {
        EXPECT_EQ(names(t.models), split(t.names));
        for (const auto &m : t.models) EXPECT_EQ(m.modelNumber, 0) << m.name.toStdString();
    }
}

// The odd spellings are the expected data, such as sping.png and SENSITIVTY: correcting one in a
// table fails here.
TEST(Qt40Tables, IconsLabelsAndMisspellingsAreKept) {
    const auto rvb = rvbModels();
    EXPECT_EQ(*rvb[3].icon, QStringLiteral("plugins/qt_40/assets/image/model_icon/rvb/sping.png"));
    EXPECT_EQ(*rvb[4].icon, QStringLiteral("assets/image/model_icon/rvb/shimmer.png"));
    EXPECT_EQ(*rvb[5].icon, QStringLiteral("plugins/qt_40/assets/image/model_icon/rvb/Damp.png"));
    EXPECT_EQ(paramNames(rvb[1]), split("DECAY|PRE.D|LIVELINESS|LEVEL"));
    // Knob labels are stored apart from the parameter names and may be shortened: LIVELINESS
    // becomes LIVE. here.
    EXPECT_EQ(*rvb[1].mainKnobs, split("DECAY|PRE.D|LIVE.|LEVEL"));
    for (const auto &p : rvb[1].params) EXPECT_EQ(p.kind, ParamControlKind::verticalSlider);

    const auto efx = efxModels();
    EXPECT_EQ(efx[0].params[1].name, QStringLiteral("SENSITIVTY"));
    EXPECT_EQ(efx[2].params[1].name, QStringLiteral("VOL."));
    EXPECT_EQ(efx[1].params[1].name, QStringLiteral("VOL"));
    EXPECT_EQ(*efx[19].icon, QStringLiteral("plugins/qt_40/assets/image/model_icon/efx/1_full_od_hp.png"));
    EXPECT_EQ(*efx[29].icon, QStringLiteral("plugins/qt_40/assets/image/model_icon/mod/mono_octave.png"));
    EXPECT_EQ(efx[11].params[0].kind, ParamControlKind::verticalSwitch);
    EXPECT_FALSE(efx[11].params[0].secondLabel.has_value());
    EXPECT_TRUE(efx[11].params[0].optionLabels.isEmpty());
    EXPECT_EQ(efx[14].params[0].kind, ParamControlKind::efxModel);
    EXPECT_EQ(efx[14].params[0].optionLabels, split("CRY|VX|FULL|TALK"));
    EXPECT_EQ(*efx[14].params[3].secondLabel, QStringLiteral("UP"));

    const auto cmp = cmpModels();
    EXPECT_EQ(paramNames(cmp[0]), split("SUSTAIN|LEVEL"));
    EXPECT_EQ(*cmp[0].mainKnobs, split("OUT.|SENS."));
    const auto ng = ngModels();
    EXPECT_FALSE(ng[1].mainKnobs.has_value());
    EXPECT_EQ(ng[1].params[2].optionLabels, split("SLIGHT|SEVERE"));
    EXPECT_EQ(ng[1].params[0].kind, ParamControlKind::listString);

    const auto dly = dlyModels();
    EXPECT_EQ(*dly[1].mainKnobs, split("LEVEL|F.BCK|D.TIM"));
    // A parameter's index is stored data, not its place in the list: the fourth entry here has
    // index 4, because 3 is skipped.
    QList<double> stereoIdx;
    for (const auto &p : dly[7].params) stereoIdx << p.index;
    EXPECT_EQ(stereoIdx, (QList<double>{0, 1, 2, 4, 5, 6}));

    const auto eq = eqModels();
    EXPECT_EQ(eq[0].params[3].range, (ZYVORange{-15, 15, 100}));
    EXPECT_EQ(eq[2].params[11].range, (ZYVORange{-12, 12, 100}));
    EXPECT_EQ(eq[1].params[0].optionLabels, split("50|80|160"));
    EXPECT_TRUE(eq[1].params[7].flag);
    EXPECT_EQ(eq[1].params[7].name, QStringLiteral("VOLUME"));
    EXPECT_EQ(*eq[1].mainKnobs, split("LEVEL"));
    EXPECT_EQ(eq[1].params[7].range, ZYVORange{});

    const auto vol = volumeModels();
    // The two ranges meet without overlapping: 50 belongs to the first parameter and 51 to the
    // second.
    EXPECT_EQ(vol[0].params[0].range, (ZYVORange{0, 50, 100}));
    EXPECT_EQ(vol[0].params[1].range, (ZYVORange{51, 100, 100}));
    EXPECT_FALSE(vol[0].icon.has_value());
    EXPECT_FALSE(vol[0].mainKnobs.has_value());

    const auto mod = modModels();
    EXPECT_EQ(mod[12].params[2].optionLabels, split("-8TH|-6|-5|-4|-3|3|4|5|6|8TH"));
    EXPECT_EQ(*mod[12].params[1].secondLabel, QStringLiteral("MINOR"));
    EXPECT_EQ(mod[12].params[0].kind, ParamControlKind::modKey);
    EXPECT_EQ(*mod[14].icon, QStringLiteral("plugins/qt_40/assets/image/model_icon/mod/pan2.png"));
    EXPECT_EQ(mod[8].params[2].optionLabels, split("CHO|P./M.|FLG"));

    const auto wah = wahModels();
    EXPECT_EQ(*wah[0].description, QStringLiteral("60'S TRUMPET SOUND"));
    EXPECT_TRUE(wah[0].params.isEmpty());
    EXPECT_FALSE(wah[3].description.has_value());
    EXPECT_EQ(wah[3].params[1].optionLabels, split("1|2|3|4|5|6"));
    const auto sr = sendReturnModels();
    EXPECT_EQ(*sr[1].mainKnobs, split("SEND"));
    EXPECT_TRUE(sr[1].params.isEmpty());
}

// Changes are made at two depths, the name and a range inside the parameter list, since a check of
// the name alone would miss nested data shared between calls.
TEST(Qt40Tables, EveryCallBuildsNewRecords) {
    auto first = efxModels();
    first[0].name = QStringLiteral("CHANGED");
    first[0].params[0].range.max = 1;
    const auto second = efxModels();
    EXPECT_EQ(second[0].name, QStringLiteral("DISTORTION+"));
    EXPECT_EQ(second[0].params[0].range.max, 100);
}

// Needs no source installed: a device with user amps would lengthen the list past 72. The size is
// asserted first because positions up to 71 are read below.
TEST(Qt40Amps, BuiltInTableHasSeventyTwoModelsWithSharedSets) {
    const auto amps = qt40AmpModels();
    ASSERT_EQ(amps.size(), 72);
    EXPECT_EQ(amps[0].name, QStringLiteral("JAZZ CLEAN"));
    EXPECT_EQ(*amps[0].icon, QStringLiteral("assets/image/model_icon/amp/jazz_clean.png"));
    EXPECT_EQ(paramNames(amps[0]), split("INPUTS|BRIGHT|GAIN|BASS|MIDDLE|TREBLE"));
    EXPECT_EQ(amps[0].params[0].kind, ParamControlKind::ampInput2);
    EXPECT_EQ(amps[2].params[0].kind, ParamControlKind::ampInput4);
    EXPECT_EQ(amps[26].params[1].optionLabels, split("THICK|NORMAL|THICKER"));
    EXPECT_EQ(amps[35].name, QStringLiteral("TWIN CUSTOM15\""));
    EXPECT_EQ(*amps[28].icon, QStringLiteral("assets/image/model_icon/amp/i_delxue_rvb.png"));
    EXPECT_EQ(amps[66].name, QStringLiteral("RIV KNUCKLE TRE&TRE"));
    EXPECT_EQ(amps[71].name, QStringLiteral("XTC RED"));
    // Typed sets skip indexes 2 and 3.
    QList<double> idx;
    for (const auto &p : amps[31].params) idx << p.index;
    // Index 7 is missing too, so seven parameters run up to index 9.
    EXPECT_EQ(idx, (QList<double>{0, 1, 4, 5, 6, 8, 9}));
    EXPECT_FALSE(amps[33].mainKnobs.has_value());
    EXPECT_EQ(*amps[34].mainKnobs, split("GAIN|VOLUME|BASS|TREBLE"));
    EXPECT_EQ(*amps[34].icon, *amps[33].icon);
    EXPECT_EQ(amps[70].params.size(), 8);
    EXPECT_EQ(*amps[70].mainKnobs, split("GAIN|VOLUME|BASS|TREBLE"));
    EXPECT_EQ(ampParamSet(0), ampParamSet(std::nullopt));
    EXPECT_EQ(ampKnobSet(62), split("GAIN|VOLUME|BASS|MIDDLE|MID FREQ|TREBLE"));
    // A lookup by name finds the first of a repeated name.
    const auto firstDeluxe = std::find_if(amps.begin(), amps.end(), [](const EffectModel &m) {
        return m.name == QLatin1String("DELUXE RVB");
    });
    EXPECT_EQ(firstDeluxe - amps.begin(), 1);
}

// Three user amps give 72 + 3 = 75 entries, with the placeholders at 72 to 74. The count is read
// when the list is built, so the source must be in place before the call.
TEST(Qt40Amps, PlaceholdersFollowTheDeviceUserAmpCount) {
    FakeQt40 dev;
    dev.info.userAmpCount = 3;
    SourceScope scope(&dev);
    const auto amps = qt40AmpModels();
    ASSERT_EQ(amps.size(), 75);
    EXPECT_EQ(amps[72].name, QStringLiteral("--"));
    EXPECT_FALSE(amps[72].icon.has_value());
    EXPECT_EQ(paramNames(amps[74]), split("INPUT|BASS|MIDDLE|TREBLE|OUTPUT"));
    EXPECT_EQ(*amps[74].mainKnobs, split("INPUT|BASS|MIDDLE|TREBLE|PRES.|MASTER"));
}

// User amps are written into the list starting one past the last built-in the device has, while
// the length stays 72 + 4 = 76 for both cuts. With last 69, slot 0 lands on 70 and slot 3 on 73;
// with last 71, slot 0 lands on 72 and slot 2 on 74.
TEST(Qt40Amps, DeviceListIsCutByFirmwareAndLanguage) {
    // Thirty-two bytes with a zero inside the text and 28 after it. The expected AB C shows the
    // inner zero turned into a space and the trailing ones dropped.
    QByteArray inner(32, '\0');
    inner[0] = 'A';
    inner[1] = 'B';
    inner[2] = '\0';
    inner[3] = 'C';
    // 1.0.4 gives 69 with or without a language, and so does unknown firmware. With 1.0.5 the
    // language decides: zh gives 69, while en or no language gives 71.
    const struct {
        std::optional<QString> firmware;
        std::optional<QString> language;
        int last;
    } cases[] = {
        {QStringLiteral("1.0.4"), QStringLiteral("en"), 69},
        {QStringLiteral("1.0.4"), std::nullopt, 69},
        {QStringLiteral("1.0.5"), QStringLiteral("zh"), 69},
        {QStringLiteral("1.0.5"), QStringLiteral("en"), 71},
        {QStringLiteral("1.0.5"), std::nullopt, 71},
        {std::nullopt, QStringLiteral("en"), 69},
    };
    for (const auto &c : cases) {
        Qt40DeviceInfo info;
        info.firmwareVersion = c.firmware;
        info.deviceLanguage = c.language;
        info.userAmpCount = 4;
        info.userAmpSlots = {QByteArray("CAPTURE ONE"), std::nullopt, inner, QByteArray("FOUR")};
        EXPECT_EQ(lastBuiltInAmpPosition(info), c.last);
        const auto amps = ampModelsForDevice(info);
        ASSERT_EQ(amps.size(), 76);
        if (c.last == 69) {
            EXPECT_EQ(amps[69].name, QStringLiteral("MB WALK BASS"));
            EXPECT_EQ(amps[70].name, QStringLiteral("CAPTURE ONE"));
            // An empty slot still takes its place: it overwrites XTC RED with the placeholder
            // name.
            EXPECT_EQ(amps[71].name, QStringLiteral("--"));
            // The slot replaces the name but not the icon, which is still that of the built-in XTC
            // BLUE it covers.
            EXPECT_EQ(*amps[70].icon, QStringLiteral("assets/image/model_icon/amp/xtc_blue.png"));
            EXPECT_EQ(amps[72].name, QStringLiteral("AB C"));
            EXPECT_EQ(amps[73].name, QStringLiteral("FOUR"));
            EXPECT_EQ(amps[74].name, QStringLiteral("--")); // no slot 4: keeps its table name
        } else {
            EXPECT_EQ(amps[70].name, QStringLiteral("XTC BLUE"));
            EXPECT_EQ(amps[71].name, QStringLiteral("XTC RED"));
            EXPECT_EQ(amps[72].name, QStringLiteral("CAPTURE ONE"));
            EXPECT_EQ(amps[74].name, QStringLiteral("AB C"));
        }
    }
}

// Firmware 1.0.4 would end the built-ins at 69, but with no slots to write nothing is overwritten:
// XTC BLUE stays at 70 and the list has 72 + 2 = 74 entries.
TEST(Qt40Amps, AnEmptySlotListKeepsTheListAsBuilt) {
    Qt40DeviceInfo info;
    info.firmwareVersion = QStringLiteral("1.0.4");
    info.userAmpCount = 2;
    const auto amps = ampModelsForDevice(info);
    ASSERT_EQ(amps.size(), 74);
    EXPECT_EQ(amps[70].name, QStringLiteral("XTC BLUE"));
    EXPECT_EQ(amps[73].name, QStringLiteral("--"));
}

TEST(Qt40Defaults, TablesHaveTheirEntryCounts) {
    const struct {
        Qt40BlockType type;
        int entries;
    } cases[] = {{Qt40BlockType::nr, 2}, {Qt40BlockType::cmp, 3}, {Qt40BlockType::efx, 30}, {Qt40BlockType::amp, 72},
                 {Qt40BlockType::cab, 2}, {Qt40BlockType::eq, 3},  {Qt40BlockType::dly, 8}, {Qt40BlockType::rvb, 6},
                 {Qt40BlockType::sr, 2},  {Qt40BlockType::wah, 5}, {Qt40BlockType::mod, 16}, {Qt40BlockType::vol, 1},
                 {Qt40BlockType::mix, 0}};
    for (const auto &c : cases) EXPECT_EQ(qt40DefaultTable(c.type).size(), c.entries);
    EXPECT_EQ(qt40DefaultTable(Qt40BlockType::efx)[29].key, ModelDefaultsKey::MONO_OCTAVE);
    EXPECT_EQ(qt40DefaultTable(Qt40BlockType::mod)[15].key, ModelDefaultsKey::MONO_OCTAVE);
    // The name list has XTC BLUE at 70 and XTC RED at 71, so defaults cannot be paired with names
    // by position here.
    EXPECT_EQ(qt40DefaultTable(Qt40BlockType::amp)[70].key, ModelDefaultsKey::XTC_RED);
    EXPECT_EQ(modelDefaultsKeyName(ModelDefaultsKey::CLAYMORE_MKLLL_CLN), QStringLiteral("CLAYMORE_MKLLL_CLN"));
}

TEST(Qt40Defaults, NewBlocksCarryTheirModelDefaults) {
    FakeQt40 dev;
    SourceScope scope(&dev);
    // A block that cannot be built becomes an empty list, which fails the comparison. The cast
    // keeps bytes above 127 from turning negative where char is signed.
    auto bytesOf = [](Qt40BlockType t, int model) {
        QList<int> out;
        const auto b = newQt40BlockBytes(t, 0, model);
        if (b)
            for (char c : *b) out << static_cast<unsigned char>(c);
        return out;
    };
    const QList<int> zeros3(3, 0);
    // amp, model 0: bytes 3..14 are the JAZZ CLEAN voicing, 15..17 zero.
    EXPECT_EQ(bytesOf(Qt40BlockType::amp, 0),
              (QList<int>{2, 4, 0, 0, 0, 44, 30, 43, 52, 50, 50, 4, 50, 50, 50, 0, 0, 0}));
    // amp, model 70 while the device's last amp is 69: fallback of fifty.
    dev.info.firmwareVersion = QStringLiteral("1.0.4");
    // With 1.0.4 the last built-in is 69, so 70 lies past it and its twelve values are all 50
    // instead of a table entry.
    EXPECT_EQ(bytesOf(Qt40BlockType::amp, 70).mid(3, 12), QList<int>(12, 50));
    dev.info.firmwareVersion = QStringLiteral("1.0.5");
    dev.info.deviceLanguage = QStringLiteral("en");
    // 1.0.5 in English moves the last built-in to 71, so model 70 now lies inside the range and
    // the fallback no longer applies.
    EXPECT_EQ(zyvoEffectDefaultValue(Qt40BlockType::amp, 70)->size(), 16);
    EXPECT_EQ(bytesOf(Qt40BlockType::amp, 9).mid(3, 12), (QList<int>{4, 69, 45, 35, 50, 35, 30, 50, 1, 50, 52, 50}));
    // wah octave_shift: 1 then fourteen zeros.
    QList<int> wah = {1};
    wah.append(QList<int>(14, 0));
    EXPECT_EQ(bytesOf(Qt40BlockType::wah, 4).mid(3), wah);
    // Model 14 starts with the values of model 13 moved one byte on, with a 4 in front.
    EXPECT_EQ(bytesOf(Qt40BlockType::mod, 14).mid(3, 5), (QList<int>{4, 61, 30, 50, 6}));
    EXPECT_EQ(bytesOf(Qt40BlockType::mod, 13).mid(3, 5), (QList<int>{61, 30, 50, 6, 0}));
    // bp: byte 1 is 0 and sixteen zero defaults.
    EXPECT_EQ(*zyvoEffectDefaultValue(Qt40BlockType::bp, 0), QList<int>(16, 0));
    EXPECT_EQ(bytesOf(Qt40BlockType::bp, 0)[1], 0);
    // the block byte carries the instance number in bits 5 and 6
    EXPECT_EQ(static_cast<unsigned char>((*newQt40BlockBytes(Qt40BlockType::dly, 1, 0))[1]), 7 | (1 << 5));
    EXPECT_EQ(bytesOf(Qt40BlockType::vol, 0).mid(3, 3), (QList<int>{0, 100, 0}));
}

TEST(Qt40Defaults, MissingDefaultsGiveNothing) {
    zyvo::testkit::LogCapture log;
    // The reverb table has six entries, 0 to 5, so 6 is the first position past the end. This miss
    // is logged.
    EXPECT_FALSE(zyvoEffectDefaultValue(Qt40BlockType::rvb, 6).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("zyvoEffectDefaultValue error: ")));
    // The line count is kept to show that mix, whose table is empty, and none give nothing without
    // adding to the log.
    const int before = log.lines().size();
    EXPECT_FALSE(zyvoEffectDefaultValue(Qt40BlockType::mix, 0).has_value());
    EXPECT_FALSE(zyvoEffectDefaultValue(Qt40BlockType::none, 0).has_value());
    EXPECT_EQ(log.lines().size(), before);
    EXPECT_FALSE(zyvoEffectDefaultValue(Qt40BlockType::efx, -1).has_value());
    // Without a first-family device there is no amp list cut to ask.
    EXPECT_FALSE(zyvoEffectDefaultValue(Qt40BlockType::amp, 0).has_value());
    EXPECT_FALSE(newQt40BlockBytes(Qt40BlockType::rvb, 0, 6).has_value());
}
