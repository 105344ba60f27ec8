/*
 * Checks three separate pieces: the RB7K model catalogue, the lookup of cabinet slices in a binary
 * asset, and the JSON text forms of shared presets. A slice read finds a slice from cabinet and
 * variant and copies it out of a file that the caller's cache keeps in memory. The preset tests
 * write records to text and read them back, where a chain or amp inside a list is itself stored as
 * a JSON string.
 */
#include "app/catalog/cab_slices.h"
#include "app/catalog/rb7k_models.h"
#include "app/catalog/shared_preset_records.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace zyvo::catalog;

namespace {
QStringList names(const QList<Rb7kEffectModel> &ms) {
    QStringList out;
    for (const auto &m : ms) out << m.name;
    return out;
}
QStringList split(const char *s) { return QString::fromUtf8(s).split(QLatin1Char('|')); }
} // namespace

TEST(Rb7kCatalogue, AmpListHasFiftyBuiltInsAndTwentySlots) {
    const auto amps = rb7kAmpModels();
    ASSERT_EQ(amps.size(), 70);
    EXPECT_EQ(amps[0].name, QStringLiteral("DELUXE RVB"));
    EXPECT_EQ(amps[49].name, QStringLiteral("AGL DP751"));
    EXPECT_EQ(*amps[49].icon, QStringLiteral("assets/image/model_icon/amp/Agula_DP751.png"));
    EXPECT_EQ(*amps[13].icon, *amps[9].icon);
    EXPECT_EQ(amps[0].params.size(), 6);
    EXPECT_EQ(amps[0].params[5].name, QStringLiteral("MASTER"));
    // Places 50 to 69 are the slots: no icon and five parameters ending in OUTPUT, where the first
    // built-in has six ending in MASTER. The parameter count is asserted before params[4] is read.
    for (int i = 50; i < 70; ++i) {
        EXPECT_EQ(amps[i].name, QStringLiteral("--"));
        EXPECT_FALSE(amps[i].icon.has_value());
        ASSERT_EQ(amps[i].params.size(), 5);
        EXPECT_EQ(amps[i].params[4].name, QStringLiteral("OUTPUT"));
    }
}

TEST(Rb7kCatalogue, TablesAndFlags) {
    Rb7kCatalogue c;
    fillRb7kCatalogue(c);
    EXPECT_EQ(names(c.ng.models), split("NG"));
    EXPECT_EQ(names(c.cmp.models), split("RED COMP|ROSE COMP|STUDIO COMP"));
    EXPECT_EQ(c.efx.models.size(), 14);
    EXPECT_EQ(c.amp.models.size(), 70);
    EXPECT_EQ(names(c.eq.models), split("6-BAND EQ|10-BAND EQ"));
    EXPECT_EQ(c.mod.models.size(), 13);
    EXPECT_EQ(names(c.dly.models), split("ANALOG DELAY|DIGITAL DELAY|MOD DELAY|TAPE DELAY|REVERSE DELAY|PAN DELAY|"
                                         "PHYSICAL DELAY"));
    EXPECT_EQ(names(c.rvb.models), split("ROOM|HALL|PLATE|SPRING|DAMP|SHIMMER"));
    ASSERT_EQ(c.sr.models.size(), 1);
    EXPECT_TRUE(c.sr.models[0].params.isEmpty());
    // A block type without a model set gives a null pointer, so callers of setFor must check it.
    EXPECT_EQ(c.setFor(Rb7kBlockType::xDrum), nullptr);
    // The name check inside the loop would also pass if no model were unflagged; the count proves
    // there is exactly one.
    int unflagged = 0;
    for (auto *set : {&c.ng, &c.cmp, &c.efx, &c.amp, &c.eq, &c.mod, &c.sr, &c.dly, &c.rvb})
        for (const auto &m : set->models)
            if (!m.flag) {
                ++unflagged;
                EXPECT_EQ(m.name, QStringLiteral("DETUNE"));
            }
    EXPECT_EQ(unflagged, 1);
    const auto &eq = c.eq.models;
    EXPECT_EQ(eq[0].params.size(), 6);
    EXPECT_EQ(eq[0].params[0].range, (ZYVORange{-10, 10, 100}));
    EXPECT_EQ(eq[1].params.first().name, QStringLiteral("GAIN"));
    EXPECT_EQ(eq[1].params.last().name, QStringLiteral("VOL"));
    const auto katana = c.efx.models[11].params[0];
    EXPECT_EQ(katana.kind, ParamControlKind::horiSwitch);
    EXPECT_EQ(katana.range, (ZYVORange{0, 1, 1}));
    EXPECT_EQ(*katana.thirdLabel, QStringLiteral("ON"));
    EXPECT_EQ(*c.mod.models[9].params[3].positionLabel, QStringLiteral("VIB"));
    EXPECT_EQ(*c.mod.models[12].params[1].secondLabel, QStringLiteral("MAJOR"));
    const auto cabs = rb7kCabNames();
    ASSERT_EQ(cabs.size(), 50);
    EXPECT_EQ(cabs[0], QStringLiteral("DELUXE 112"));
    EXPECT_EQ(cabs[49], QStringLiteral("AGL DP 810"));
}

TEST(CabSlices, SliceIndexFollowsCabinetVariantAndModel) {
    // The plain rule is cabinet * 8 + variant, with variants 0 to 7: 10 * 8 + 3 = 83. Some
    // cabinets are redirected by device kind: 28 gives 235 on VELQOR for variant 0 and 5 alike,
    // but 233 on Other, and 61 on ZVK5M shares slice 376 with 47. A negative cabinet or variant, a
    // variant of 8, or variant 3 of VELQOR cabinet 49 gives no slice.
    const struct {
        CabModelKind kind;
        int cabinet, variant;
        std::optional<int> slice;
    } cases[] = {
        {CabModelKind::ZVK5M, 10, 3, 83},   {CabModelKind::VELQOR, 28, 0, 235}, {CabModelKind::VELQOR, 28, 5, 235},
        {CabModelKind::VELQOR, 49, 1, 228}, {CabModelKind::ZVK5M, 58, 2, 391},  {CabModelKind::ZVK5M, 47, 0, 376},
        {CabModelKind::ZVK5M, 61, 0, 376},  {CabModelKind::ZVK5M, 50, 0, 379},  {CabModelKind::ZVK5M, 60, 1, 396},
        {CabModelKind::VELQOR, 33, 0, 233}, {CabModelKind::VELQOR, 45, 0, 233}, {CabModelKind::VELQOR, 40, 0, 220},
        {CabModelKind::VELQOR, 60, 0, 257}, {CabModelKind::QT40, 26, 7, 215},   {CabModelKind::Other, 28, 0, 233},
        {CabModelKind::Other, 40, 0, 220},  {CabModelKind::VELQOR, -1, 0, std::nullopt},
        {CabModelKind::VELQOR, 3, 8, std::nullopt}, {CabModelKind::VELQOR, 49, 3, std::nullopt},
        {CabModelKind::ZVK5M, 57, -1, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cabSliceIndex(c.cabinet, c.variant, c.kind), c.slice) << c.cabinet << "/" << c.variant;
    // Without a kind argument the plain rule holds here: 5 * 8 + 2 = 42.
    EXPECT_EQ(cabSliceIndex(5, 2), 42);
}

TEST(CabSlices, ReadsCopyTheSliceAndStayInsideTheAsset) {
    CabFileCache cache;
    const auto s = readCabSlice(cache, defaultCabAssetPath(), 28, 0);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->size(), kCabSliceBytes);
    EXPECT_EQ(*readCabSlice(cache, defaultCabAssetPath(), 33, 0), *readCabSlice(cache, defaultCabAssetPath(), 45, 0));
    EXPECT_NE(*readCabSlice(cache, defaultCabAssetPath(), 0, 0), *readCabSlice(cache, defaultCabAssetPath(), 0, 1));
    // Slice 0's first sample is the direct impulse 1.0f.
    const QByteArray first = readCabSlice(cache, defaultCabAssetPath(), 0, 0)->left(4);
    // 1.0f is 0x3f800000, stored low byte first. The length is given because the text starts with
    // zero bytes, where a plain C string would end.
    EXPECT_EQ(first, QByteArray("\x00\x00\x80\x3f", 4));
    // A cabinet past the asset's end is refused, not read past the end.
    EXPECT_FALSE(readCabSlice(cache, defaultCabAssetPath(), 500, 0).has_value());

    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.bin"));
    QFile f(small);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two slices' worth of bytes: slice 1 is the last whole one and slice 2 would start exactly at
    // the end of the file.
    f.write(QByteArray(kCabSliceBytes * 2, '\x01'));
    f.close();
    // A new path resets the cache.
    EXPECT_TRUE(readCabSlice(cache, small, 0, 1).has_value());
    EXPECT_EQ(cache.path, small);
    EXPECT_EQ(cache.bytes->size(), kCabSliceBytes * 2);
    EXPECT_FALSE(readCabSlice(cache, small, 0, 2).has_value());
    EXPECT_FALSE(readCabSlice(cache, dir.filePath(QStringLiteral("missing.bin")), 0, 0).has_value());
    // A failed open also drops the bytes of the earlier file, so they cannot be handed out under
    // the new path.
    EXPECT_FALSE(cache.bytes.has_value());
}

TEST(SharedPresetRecords, ChainRoundTripKeepsKeyOrder) {
    SceneChain c;
    c.routing = ChainRoutingKind::parallelMix;
    c.slotLabels = split("GATE1|AMP1");
    c.blockData = {{2, 4, 0, 50}, {1, 1}};
    const QString text = chainToJsonText(c);
    // The whole text is compared, so key order, the lack of spaces and the routing code written as
    // a string are part of the format.
    EXPECT_EQ(text, QStringLiteral(R"({"chainType":"2","list":["GATE1","AMP1"],"effectDataList":[[2,4,0,50],[1,1]]})"));
    EXPECT_EQ(*sceneChainFromJsonText(text), c);
    const auto j = nlohmann::ordered_json::parse(text.toStdString());
    EXPECT_EQ(j.begin().key(), "chainType");
}

TEST(SharedPresetRecords, ChainEdgeCases) {
    // An unset routing does not survive a round trip: it is written as the string "null", which
    // reads back as unknown. A JSON null, by contrast, reads as unset.
    SceneChain none;
    const QString text = chainToJsonText(none);
    EXPECT_EQ(text, QStringLiteral(R"({"chainType":"null","list":[],"effectDataList":[]})"));
    EXPECT_EQ(sceneChainFromJsonText(text)->routing, ChainRoutingKind::unknown);
    const auto reals = sceneChainFromJsonText(QStringLiteral(R"({"chainType":null,"list":["A"],"effectDataList":[[12.0,3]]})"));
    ASSERT_TRUE(reals.has_value());
    EXPECT_FALSE(reals->routing.has_value());
    EXPECT_EQ(reals->blockData, (QList<QList<int>>{{12, 3}}));
    // An effectDataList that is not a list counts as empty, although a list holding a non-list
    // entry is refused in the malformed cases below.
    const auto noData = sceneChainFromJsonText(QStringLiteral(R"({"chainType":"0","list":[],"effectDataList":5})"));
    ASSERT_TRUE(noData.has_value());
    EXPECT_TRUE(noData->blockData.isEmpty());
    EXPECT_EQ(noData->routing, ChainRoutingKind::signal);
    EXPECT_EQ(chainRoutingKindFromText(QStringLiteral("7")), ChainRoutingKind::unknown);
    EXPECT_EQ(chainRoutingKindCode(ChainRoutingKind::unknown), -1);
    EXPECT_EQ(chainRoutingKindFromText(QStringLiteral("-1")), ChainRoutingKind::unknown);
    EXPECT_EQ(chainRoutingKindForDevice(1), ChainRoutingKind::parallel);
    // The two lookups differ on codes they do not know: text gives the unknown kind, a device
    // number gives no value.
    EXPECT_FALSE(chainRoutingKindForDevice(3).has_value());
}

TEST(SharedPresetRecords, MalformedRecordsAreFormatErrors) {
    const char *bad[] = {
        R"({"chainType":3,"list":[]})",
        R"({"chainType":"1","list":"x"})",
        R"({"chainType":"1"})",
        R"({"chainType":"1","list":[1]})",
        R"({"chainType":"1","list":[],"effectDataList":[3]})",
        R"([1,2])",
        R"({"chainType":)",
    };
    // The error text is new on each pass, so a message left by an earlier case cannot hide a
    // missing one.
    for (const char *b : bad) {
        QString error;
        EXPECT_FALSE(sceneChainFromJsonText(QString::fromUtf8(b), &error).has_value()) << b;
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(sceneAmpInfoFromJsonText(QStringLiteral(R"({"name":5})")).has_value());
    EXPECT_FALSE(sceneAmpInfoFromJsonText(QStringLiteral(R"({"name":"A","type":3})")).has_value());
}

TEST(SharedPresetRecords, AmpInfoAndDoubleEncodedLists) {
    SceneAmpInfo slot{QStringLiteral("MY CAPTURE"), QStringLiteral("NAM"), std::nullopt};
    EXPECT_EQ(chainItemToJsonText(slot), QStringLiteral(R"({"name":"MY CAPTURE","type":"NAM","imagePath":null})"));
    EXPECT_EQ(*sceneAmpInfoFromJsonText(chainItemToJsonText(slot)), slot);
    EXPECT_FALSE(sceneAmpInfoFromJsonText(QString()).has_value());

    SceneAmpInfo builtIn{QStringLiteral("JAZZ CLEAN"), std::nullopt, QStringLiteral("assets/image/model_icon/amp/jazz_clean.png")};
    const QList<std::optional<SceneAmpInfo>> amps{builtIn, std::nullopt, slot};
    const QString ampText = ampListToJsonText(amps);
    const auto back = ampListFromJsonText(ampText);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, amps);
    // The entries of the outer array are strings holding JSON text, and an unset amp is an empty
    // string, which keeps later amps at their positions.
    EXPECT_EQ(nlohmann::json::parse(ampText.toStdString())[1], "");

    SceneChain a;
    a.routing = ChainRoutingKind::signal;
    a.slotLabels = split("AMP1");
    a.blockData = {{2, 4}};
    const QList<SceneChain> chains{a, SceneChain{}, a};
    const auto chainsBack = chainLinkFromJsonText(chainLinkToJsonText(chains));
    ASSERT_TRUE(chainsBack.has_value());
    EXPECT_EQ(chainsBack->size(), 3);
    EXPECT_EQ((*chainsBack)[0], a);
    // The unset routing comes back as unknown, so this chain is not compared as a whole like the
    // first one.
    EXPECT_EQ((*chainsBack)[1].routing, ChainRoutingKind::unknown);
    // An entry must be a string; a bare number fails the whole list.
    EXPECT_FALSE(chainLinkFromJsonText(QStringLiteral("[3]")).has_value());
}
