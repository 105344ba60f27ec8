/*
 * Pins the contents of the built-in model tables for both products, and the steps that turn a
 * device's model number into a list position, a filtered model list and a name. The tables and
 * lookups read the global product kind and source, so tests that depend on them install a
 * StompScope first and switch the product inside it where needed. User amp knobs depend only on
 * the header codes passed in.
 */
#include "app/catalog/stomp_catalogue_state.h"
#include "app/catalog/stomp_positions.h"
#include "tests/catalog/stomp_test_support.h"

#include <gtest/gtest.h>

using namespace zyvo::catalog;
using namespace zyvo::catalog::testing;

namespace {
// Decoding as UTF-8 matters for the delay list, where one name starts with a Greek letter written
// as two bytes.
QStringList split(const char *s) { return QString::fromUtf8(s).split(QLatin1Char('|')); }
// Names keep their parameter order, so a comparison also checks the order of the knobs.
QStringList paramNames(const StompEffectModel &m) {
    QStringList out;
    for (const auto &p : m.params) out << p.name;
    return out;
}
} // namespace

TEST(StompAmps, Zvk5aListHasThirtySevenBuiltInsAndThirtySlots) {
    StompScope scope(StompProductKind::ZVK5A);
    const auto amps = ampModelTable();
    ASSERT_EQ(amps.size(), 67);
    // The first user position equals the number of built-in amps: 37 + 30 slots = 67 entries.
    EXPECT_EQ(firstUserAmpPosition(), 37);
    EXPECT_EQ(amps[36].name, QStringLiteral("I CAE 3+LEAD"));
    EXPECT_EQ(amps[12].name, QStringLiteral("1987 x 50W"));
    EXPECT_EQ(amps[17].name, QStringLiteral("VIB KING"));
    for (int i = 37; i < 67; ++i) {
        EXPECT_EQ(amps[i].name, QStringLiteral("--"));
        EXPECT_EQ(amps[i].icon, QStringLiteral("assets/image/imageBox/nam_loader.png"));
    }
    EXPECT_EQ(paramNames(amps[40]), split("GAIN|BASS|MIDDLE|TREBLE|FRES.|MASTER"));
    // CALI CRUNCH has a two-input control over the four-input range.
    EXPECT_EQ(amps[6].params[0].kind, ParamControlKind::ampInput2);
    EXPECT_EQ(amps[6].params[0].range, (ZYVORange{0, 3, 4}));
    EXPECT_EQ(amps[4].params[1].range, ZYVORange{});
    // The partition is stored separately and cannot be worked out from the limits: {0, 3, 4}, {0,
    // 1, 1} and {0, 1, 100} all occur in these tables.
    EXPECT_EQ(amps[0].params[1].range, (ZYVORange{0, 1, 1}));
    EXPECT_EQ(amps[28].icon, QStringLiteral("assets/image/imageBox/i_deluxe_rvb.png"));
    EXPECT_EQ(amps[31].icon, QStringLiteral("assets/image/model_icon/amp/i_xtc_clean.png"));
    EXPECT_FALSE(amps[31].params[6].assignable()); // DEPTH of set S
    EXPECT_TRUE(amps[31].params[7].assignable());
    // The flag is optional and can be unset, so it needs a test before it is read.
    EXPECT_FALSE(amps[29].params[3].flag.has_value()); // CUT
    EXPECT_EQ(*amps[26].params[1].furtherLabels, split("THICK|NORMAL|THICKER"));
    EXPECT_EQ(amps[26].params[1].kind, ParamControlKind::horiSwitch3);
}

TEST(StompAmps, Zvk5mListHasFortyEightBuiltInsAndThirtySlots) {
    StompScope scope(StompProductKind::ZVK5M);
    const auto amps = ampModelTable();
    ASSERT_EQ(amps.size(), 78);
    // 48 built-in amps and 30 slots give 78 entries, with the user slots at positions 48 to 77.
    EXPECT_EQ(firstUserAmpPosition(), 48);
    EXPECT_EQ(amps[1].name, QStringLiteral("SLO 100"));
    EXPECT_EQ(amps[19].name, QStringLiteral("The Sniper"));
    EXPECT_EQ(amps[30].name, QStringLiteral("Cali Crunch"));
    EXPECT_EQ(amps[47].name, QStringLiteral("Triple Tread"));
    EXPECT_EQ(amps[47].icon, QStringLiteral("assets/image/model_icon/amp/BogieTriRec_CH3_Mdn.png"));
    for (int i = 48; i < 78; ++i) EXPECT_EQ(amps[i].name, QStringLiteral("--"));
}

TEST(StompAmps, ListsFollowTheProductAndAreFreshCopies) {
    StompScope scope(StompProductKind::ZVK5A);
    auto before = ampModelTable();
    // The edit stays in this list. A later call for the same product returns the placeholder name
    // again.
    before[40].name = QStringLiteral("MY CAPTURE");
    setStompProductKind(StompProductKind::ZVK5M);
    EXPECT_EQ(ampModelTable().size(), 78);
    // A list already fetched does not follow a product switch; only a new call does.
    EXPECT_EQ(before.size(), 67);
    setStompProductKind(StompProductKind::ZVK5A);
    EXPECT_EQ(ampModelTable()[40].name, QStringLiteral("--"));
}

TEST(StompTables, EffectTablesPerProduct) {
    StompScope scope(StompProductKind::ZVK5A);
    auto efx = stompEfxModels();
    ASSERT_EQ(efx.size(), 16);
    EXPECT_EQ(efx.last().name, QStringLiteral("MONO OCTAVE"));
    // The table writes versions with a leading v, while a device may report them without one, as
    // the firmware cases further down do.
    EXPECT_EQ(*efx.last().minFirmware, QStringLiteral("v2.0.1"));
    EXPECT_FALSE(efx[0].minFirmware.has_value());
    EXPECT_EQ(efx[11].params[0].optionLabels, split("OFF|ON"));
    EXPECT_EQ(*efx[11].params[0].thirdLabel, QStringLiteral("ON"));
    setStompProductKind(StompProductKind::ZVK5M);
    efx = stompEfxModels();
    // MONO OCTAVE is last in the other product's list and first here, so a position means
    // something only together with its product.
    EXPECT_EQ(modelNames(efx), split("MONO OCTAVE|BULLSEYE OD|BOGIE SLAM|DCP|GREEN 14|FORT GREEN|FORT 808|KALI DIST|"
                                     "CAMO BOOST|MUDKILLA"));
    EXPECT_EQ(modelNames(modModelTable()), split("CE-1|CE-2|ST.CHORUS|VIBRATOR|FLANGER|PHASE 90|PHASE 100|S.C.F|"
                                                 "U-VIBE|TREMOLO|ROTARY|HARMONIST|SCH-1"));
    EXPECT_EQ(modelNames(stompCompressorModels()), split("RED COMP|K COMP|STUDIO COMP"));
    EXPECT_FALSE(stompCompressorModels()[2].params[2].flag.has_value());
    EXPECT_EQ(modelNames(stompGateModels()), split("NOISE GATE"));
    // The letter Φ is given as its two UTF-8 bytes. The space after the second escape also ends
    // it, since a hex escape takes in every hex digit that follows.
    EXPECT_EQ(modelNames(stompDelayModels()),
              split("ANALOG DELAY|DIGI DELAY|MODULATE|TAPE ECHO|REVERSE|PAN|\xCE\xA6 PHI DELAY"));
    // The subdivision control has to be the last parameter of every delay model.
    for (const auto &m : stompDelayModels()) {
        EXPECT_EQ(m.params.last().name, QStringLiteral("SUB D."));
        EXPECT_EQ(m.params.last().kind, ParamControlKind::dlyMusicImageBox);
        EXPECT_EQ(m.params.last().range, (ZYVORange{0, 6, 1}));
    }
    EXPECT_EQ(modelNames(stompReverbModels()), split("ROOM|HALL|PLATE|SPRING|SHIMMER|ZY SHIM"));
    const auto eq = eqBandModels();
    EXPECT_EQ(modelNames(eq), split("6-BAND EQ|10-BAND EQ|5-BAND EQ|LO-FI"));
    EXPECT_EQ(eq[0].params[0].range, (ZYVORange{-15, 15, 100}));
    EXPECT_EQ(eq[2].params[5].range, (ZYVORange{-12, 12, 100}));
    EXPECT_EQ(eq[3].params[1].range, ZYVORange{});
    const auto sr = stompSendReturnModels();
    // Compared with an optional holding false, because unset and false are different states here.
    // The first parameter has the flag unset.
    EXPECT_EQ(sr[0].params[1].secondFlag, std::optional<bool>(false));
    EXPECT_FALSE(sr[0].params[0].secondFlag.has_value());
    EXPECT_EQ(sr[0].params[2].range, (ZYVORange{0, 1, 100}));
    const auto harm = modModelTable()[11];
    EXPECT_EQ(harm.params[2].optionLabels, split("-8TH|-6TH|-5TH|-4TH|-3TH|3TH|4TH|5TH|6TH|8TH"));
}

TEST(StompPositions, DeviceNumbersMapToListPositions) {
    // Numbers have gaps that positions close. On the ZVK5M, amps 13 to 16 lose 12 (16 becomes 4),
    // 23 to 65 lose 18 (65 becomes 47) and user slots from 98 lose 50 (127 becomes 77). On the
    // ZVK5A the user slots lose 61, so 98 becomes 37. Effects there start at 15, so 24 becomes 9.
    // A number below the range, such as 10 or -3, gives 0.
    const struct {
        StompProductKind kind;
        EffectBlockType type;
        int number;
        int position;
    } cases[] = {
        {StompProductKind::ZVK5M, EffectBlockType::amp, 0, 0},   {StompProductKind::ZVK5M, EffectBlockType::amp, 13, 1},
        {StompProductKind::ZVK5M, EffectBlockType::amp, 16, 4},  {StompProductKind::ZVK5M, EffectBlockType::amp, 23, 5},
        {StompProductKind::ZVK5M, EffectBlockType::amp, 36, 18}, {StompProductKind::ZVK5M, EffectBlockType::amp, 37, 19},
        {StompProductKind::ZVK5M, EffectBlockType::amp, 65, 47}, {StompProductKind::ZVK5M, EffectBlockType::amp, 98, 48},
        {StompProductKind::ZVK5M, EffectBlockType::amp, 127, 77}, {StompProductKind::ZVK5A, EffectBlockType::amp, 36, 36},
        {StompProductKind::ZVK5A, EffectBlockType::amp, 98, 37}, {StompProductKind::ZVK5A, EffectBlockType::amp, 127, 66},
        {StompProductKind::ZVK5M, EffectBlockType::efx, 15, 0},  {StompProductKind::ZVK5M, EffectBlockType::efx, 24, 9},
        {StompProductKind::ZVK5M, EffectBlockType::efx, 10, 0},  {StompProductKind::ZVK5A, EffectBlockType::efx, 10, 10},
        {StompProductKind::ZVK5A, EffectBlockType::dly, -3, 0},
    };
    for (const auto &c : cases) {
        StompScope scope(c.kind);
        // The model list is left empty, so the position must come from the number, the block type
        // and the product alone.
        BlockModelSet set{c.number, {}, c.type};
        EXPECT_EQ(modelListPosition(set), c.position) << c.number;
    }
}

TEST(StompPositions, ModSecondBankOnTheZvk5m) {
    FakeStompSource dev;
    StompScope scope(StompProductKind::ZVK5M, &dev);
    StompCatalogueState state;
    fillStompCatalogue(state);
    // This is a copy, so the model number set below does not reach the state.
    BlockModelSet mod = *state.setFor(EffectBlockType::mod);
    ASSERT_EQ(mod.models.size(), 17);
    mod.modelNumber = 17;
    // Without both block byte lists the mod block is in its first bank, and the position is 17.
    EXPECT_FALSE(isModSecondBank(&dev));
    EXPECT_EQ(modelListPosition(mod), 17);
    // The third byte, 0x11, is 17, the same number as in the set. With both byte lists present the
    // second bank applies, and 17 becomes position 1 there, where 10-BAND EQ stands.
    dev.storedMod = QByteArray::fromHex("01001105");
    dev.currentMod = QByteArray::fromHex("01001105");
    EXPECT_TRUE(isModSecondBank(&dev));
    EXPECT_EQ(modelListPosition(mod), 1);
    EXPECT_EQ(modelNames(availableModels(mod)), split("6-BAND EQ|10-BAND EQ|5-BAND EQ|LO-FI"));
    EXPECT_EQ(*currentModelEntry(mod), QStringLiteral("10-BAND EQ"));
    // Only the stored bytes change, and their third byte is now 10. That is enough to return to
    // the first bank, with its 13 modulation models.
    dev.storedMod = QByteArray::fromHex("01000a05");
    EXPECT_EQ(availableModels(mod).size(), 13);
    // Having no source differs from a source that reports no firmware: here the list is empty,
    // whereas an unknown version filters nothing out.
    setStompCatalogSource(nullptr);
    EXPECT_TRUE(availableModels(mod).isEmpty());
    EXPECT_FALSE(currentModelEntry(mod).has_value());
}

TEST(StompPositions, FirmwareFilterDropsNewerModels) {
    FakeStompSource dev;
    StompScope scope(StompProductKind::ZVK5M, &dev);
    BlockModelSet efx{0, stompEfxModels(), EffectBlockType::efx};
    // All ten models need v2.0.1, so a list is either complete or empty. The leading v and a
    // fourth number part are accepted, an unset version turns the filter off, and text that is no
    // version drops every model with a minimum.
    const struct {
        std::optional<QString> firmware;
        int count;
    } cases[] = {{QStringLiteral("2.0.0"), 0}, {QStringLiteral("2.0.1"), 10}, {QStringLiteral("2.0.1.0"), 10},
                 {QStringLiteral("v2.1.0"), 10}, {std::nullopt, 10}, {QStringLiteral("garbage"), 0}};
    for (const auto &c : cases) {
        dev.firmware = c.firmware;
        // The set stays the same through the loop. The version is read from the source on each
        // call, so changing the field is enough.
        EXPECT_EQ(availableModels(efx).size(), c.count) << c.firmware.value_or(QStringLiteral("none")).toStdString();
    }
    setStompProductKind(StompProductKind::ZVK5A);
    BlockModelSet efx5a{0, stompEfxModels(), EffectBlockType::efx};
    dev.firmware = QStringLiteral("2.0.0");
    // Only MONO OCTAVE, the last of the 16, has a minimum above 2.0.0.
    EXPECT_EQ(availableModels(efx5a).size(), 15);
    // A device-reported number past the available list names no model.
    efx5a.modelNumber = 15;
    // The filtered list ends at position 14, so 15 must give an empty result instead of reading
    // past the end.
    EXPECT_FALSE(currentModelEntry(efx5a).has_value());
    efx5a.modelNumber = 3;
    EXPECT_EQ(*currentModelEntry(efx5a), QStringLiteral("DIST UNO"));
}

TEST(StompPositions, UserModelKnobsFollowTheHeaderCodes) {
    // The index is printed beside the name because the gaps between indexes are part of the
    // result.
    auto knobs = [](UserAmpHeaderCodes h) {
        QStringList out;
        for (const auto &p : userAmpModelParams(h)) out << QStringLiteral("%1:%2").arg(p.index).arg(p.name);
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(knobs({0, 0, 0, 0, 0}), QStringLiteral("0:INPUT 1:BASS 2:MIDDLE 3:TREBLE 4:OUTPUT"));
    // With first code 3 the other four codes do not matter, and the knobs are the same as for all
    // zeros.
    EXPECT_EQ(knobs({3, 5, 5, 5, 5}), QStringLiteral("0:INPUT 1:BASS 2:MIDDLE 3:TREBLE 4:OUTPUT"));
    EXPECT_EQ(knobs({1, 0, 0, 0, 0}), QStringLiteral("0:GAIN 1:BASS 2:MIDDLE 3:TREBLE 4:MASTER"));
    EXPECT_EQ(knobs({2, 0, 2, 1, 0}),
              QStringLiteral("0:GAIN 1:VOLUME 4:BASS 5:MIDDLE 6:TREBLE 8:PRESENCE 9:DEPTH 10:LEVEL"));
    // Index 5 is TREBLE here but MIDDLE in the layout above, so an index names a knob only
    // together with its header codes.
    EXPECT_EQ(knobs({2, 0, 0, 4, 0}), QStringLiteral("0:GAIN 1:VOLUME 4:BASS 5:TREBLE 8:CUT 9:LEVEL"));
    EXPECT_EQ(knobs({2, 1, 3, 1, 0}), QStringLiteral("0:GAIN 1:VOLUME 4:BASS 5:MIDDLE 6:TREBLE"));
    EXPECT_EQ(knobs({2, 2, 0, 0, 2}), QStringLiteral("0:GAIN 1:VOLUME 2:BASS 3:TREBLE"));
    // Only the last code differs from the line above: 2 gives separate BASS and TREBLE knobs, 1 a
    // single TONE.
    EXPECT_EQ(knobs({2, 2, 0, 0, 1}), QStringLiteral("0:GAIN 1:VOLUME 2:TONE"));
    // A second code outside 0 to 2 gives no knobs at all when the first code is 2.
    EXPECT_EQ(knobs({2, 3, 2, 1, 1}), QString());
    EXPECT_EQ(knobs({2, -1, 2, 1, 1}), QString());
}
