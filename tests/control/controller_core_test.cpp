/*
 * Drives the controllers of the device families, the product descriptors and the manifest reader
 * without hardware, and checks the resulting state and the exact MIDI bytes. A typical test puts
 * state in place through a seam class, acts through commands() and then reads the controller's
 * texts, tiles or counters. Tests that look at traffic call setLink() with a LinkFixture first and
 * advance its virtual time before reading what was written, since messages pass through a queue.
 * The product registry and the app's product model are shared by the whole process, so a test that
 * changes the model has to set it back.
 */
#include "app/catalog/qt40_models.h"
#include "app/control/family_controller.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/progress_texts.h"
#include "app/control/product_descriptors.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/links/product_registry.h"
#include "tests/control/control_fixture.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/recording_ui_port.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using zyvo::control::test::hex;
using zyvo::control::test::LinkFixture;

namespace {

// A scene copy whose block n carries the given first two bytes.
std::unique_ptr<catalog::Qt40PresetRecord> presetWithBlocks(std::initializer_list<std::tuple<int, int, int, int>> blocks,
                                                             int layoutMode = 0) {
    auto p = catalog::initPresetStruct288();
    p->layoutMode.setValue(layoutMode);
    // Three bytes are set for each listed block: byte 0 is the on state (2 is on, 1 is off), byte
    // 1 packs type and instance, and byte 2 is the model. Blocks not listed keep what
    // initPresetStruct288() gave them.
    for (auto [n, on, byte1, model] : blocks) {
        setBlockByte(*p, n, 0, on);
        setBlockByte(*p, n, 1, byte1);
        setBlockByte(*p, n, 2, model);
    }
    return p;
}

// Builds a group whose three scenes start out equal. They are parsed from bytes into separate
// records, so a test can change one scene without touching the other two or the scene passed in.
Qt40PresetGroupPtr groupOf(const catalog::Qt40PresetRecord &scene, int number = 0) {
    const QByteArray b = scene.toBytes();
    return presetGroupFromScenes(number, {b, b, b});
}

} // namespace

// ---------------------------------------------------------------- descriptors and manifests

TEST(ProductDescriptors, shippedDescriptorsCarryTheMakersIdentifiersAndNamePatterns) {
    struct Case {
        // A function pointer and not a reference, so a descriptor is first asked for when the loop
        // reaches its row.
        ProductDescriptor &(*descriptor)();
        QString name, code, prefix;
        QStringList bleNames;
    };
    const Case cases[] = {
        {&qt40Descriptor, "QT-40", "ZQT-40", "pVelqor", {"QT-40", ".*QT-40.*"}},
        {&vk5aDescriptor, "VELQOR", "ZVK-5A", "pVelqor", {".*ZYVO ZVK-5A.*"}},
        {&rb7kDescriptor, "TARNEL", "ZRB-7K", "pTarnel", {".*ZRB-7K.*", ".*ZYVO TARNEL.*"}},
        {&vk5mDescriptor, "VELQOR", "ZVK-5M", "pVelqor", {".*ZYVO ZVK-5M.*", ".*ZVK-5M.*"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const auto &p = *c.descriptor().definition;
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.code, c.code);
        EXPECT_EQ(p.midiId, hex("00217a"));
        EXPECT_EQ(p.midiExID, 48);
        EXPECT_EQ(p.protocolVersion, 2);
        EXPECT_EQ(p.type, 106);
        EXPECT_EQ(productCategory(p), frame::ZyvoProductType::multiEffectsEffects);
        EXPECT_EQ(p.bleNames, c.bleNames);
        // The USB patterns are expected to equal the Bluetooth ones for each of the four products.
        EXPECT_EQ(p.usbNames, c.bleNames);
        EXPECT_EQ(p.showKey, c.prefix + "_show");
        ASSERT_EQ(control::productPages(p).versions.size(), 1u);
    }
    EXPECT_EQ(qt40Descriptor().definition->cloudSecret, QString("ZQT-40"));
    EXPECT_EQ(rb7kDescriptor().definition->cloudSecret, QString("ZRB-7K"));
    // The value is optional, and absent is different from an empty text: this product must carry
    // none.
    EXPECT_FALSE(vk5aDescriptor().definition->cloudSecret.has_value());
    EXPECT_TRUE(qt40Descriptor().definition->familyViews);

    // Built once: asking again appends nothing.
    const auto before = links::ProductRegistry::shared().products().size();
    // The loop above has already built all four descriptors, so the size taken before these calls
    // includes them. A second registration would make the size grow.
    qt40Descriptor();
    vk5mDescriptor();
    EXPECT_EQ(links::ProductRegistry::shared().products().size(), before);
    EXPECT_EQ(links::ProductRegistry::shared().matchProductByName("QT-40", 1)->product, qt40Descriptor().definition);
    // "My ZVK-5M" lacks the word ZYVO, so it matches through the looser second pattern of that
    // product and not through the first.
    EXPECT_EQ(links::ProductRegistry::shared().matchProductByName("My ZVK-5M", 1)->product, vk5mDescriptor().definition);
}

TEST(ProductDescriptors, aNearEmptyManifestTakesEveryDefault) {
    control::ProductPageBuilder builder = [] { return new QWidget; };
    // The version entry needs a page builder even in the smallest manifest; an entry without one
    // is refused, as the next test shows.
    QVariantMap entry{{"homePage", QVariant::fromValue(builder)}};
    const auto p = readProductManifest({{"version", QVariantList{entry}}, {"type", 106}});
    EXPECT_EQ(p.code, "");
    EXPECT_EQ(p.midiId, hex("00217a"));
    EXPECT_EQ(p.midiExID, 0);
    EXPECT_EQ(p.protocolVersion, 0);
    EXPECT_TRUE(p.bleNames.isEmpty());
    EXPECT_TRUE(p.usbNames.isEmpty());
    // The key is a prefix plus "_show", and a missing prefix appears in it as the word null.
    EXPECT_EQ(p.showKey, "null_show");
    ASSERT_TRUE(control::productPages(p).homePage);
    std::unique_ptr<QWidget> placeholder(control::productPages(p).homePage());
    // The builder above makes a widget without an object name, so this name proves that the
    // product's own page came from the default and not from the version entry.
    EXPECT_EQ(placeholder->objectName(), "productPlaceholder");
    EXPECT_EQ(categoryOfCode(106), frame::ZyvoProductType::multiEffectsEffects);
    // A type code that is not known falls back to amplifiers instead of failing.
    EXPECT_EQ(categoryOfCode(4242), frame::ZyvoProductType::amplifiers);
}

TEST(ProductDescriptors, manifestsWithValuesOfTheWrongKindAreRefused) {
    control::ProductPageBuilder builder = [] { return new QWidget; };
    const QVariantMap entry{{"homePage", QVariant::fromValue(builder)}};
    const QVariantList versions{entry};
    // From the third case on the version list is valid, so the exception can only come from the
    // one bad value beside it. Values are not converted: the text "48" is refused where an integer
    // is expected.
    const QVariantMap cases[] = {
        {{"type", 106}},                                            // no version list
        {{"version", QVariantList{QVariantMap{{"start", 0}}}}},     // entry without a page builder
        {{"version", versions}, {"name", 12}},                      // name not a text
        {{"version", versions}, {"bleNames", "QT-40"}},             // a text instead of a list
        {{"version", versions}, {"midiExID", "48"}},                // a text instead of an integer
        {{"version", versions}, {"homePage", 3}},                   // product page not a builder
    };
    for (const auto &m : cases) EXPECT_THROW(readProductManifest(m), ManifestTypeError);
}

TEST(ProductDescriptors, theProductPageIsBuiltOnceForAVersionEntryAndEveryTimeWithoutOne) {
    int built = 0;
    control::ProductPageBuilder builder = [&built] {
        ++built;
        return new QWidget;
    };
    auto withEntry = readProductManifest({{"version", QVariantList{QVariantMap{{"homePage", QVariant::fromValue(builder)}}}},
                                          {"code", "X"}});
    // With a version entry the built page is remembered, so the second call hands back the same
    // widget and the builder has run once.
    QWidget *a = productHomePage(&withEntry);
    QWidget *b = productHomePage(&withEntry);
    EXPECT_EQ(a, b);
    EXPECT_EQ(built, 1);
    // The builder sets no such property, so productHomePage() must have attached the product's
    // code to the widget.
    EXPECT_EQ(a->property("productCode").toString(), "X");
    // a and b are the same widget, so one delete covers both; deleting b as well would free it
    // twice.
    delete a;

    // With an empty version list the product's own builder is used and nothing is remembered. Each
    // call returns a new widget that the caller has to delete, and the count goes from 1 to 3.
    auto noEntry = readProductManifest({{"version", QVariantList{}}, {"homePage", QVariant::fromValue(builder)}});
    delete productHomePage(&noEntry);
    delete productHomePage(&noEntry);
    EXPECT_EQ(built, 3);
}

TEST(PresetFileDescriptors, firstFamilyRecordKeepsItsKeyOrderAndCounts) {
    // Both conditions must hold: without the flag, or without a firmware version, there is no
    // record.
    EXPECT_FALSE(qt40PresetFileInfo(false, QString("1.1.1")));
    EXPECT_FALSE(qt40PresetFileInfo(true, std::nullopt));
    const auto info = qt40PresetFileInfo(true, QString("1.1.1"));
    ASSERT_TRUE(info);
    const QString text = presetFileInfoToJsonText(*info);
    // The text is compared character by character because the key order matters here, and a
    // QJsonObject would sort its keys. The spellings "productFiremwareVersion" and "presetSence"
    // belong to the format, so tidying them would change the files written.
    EXPECT_EQ(text, "{\"productType\":\"Multi Effects\",\"productModel\":\"ZQT-40\",\"productFiremwareVersion\":\"1.1.1\","
                    "\"presetSuffix\":\"qt40Preset\",\"allPresetSuffix\":\"qt40AllPreset\",\"productDisplayName\":\"QT-40\","
                    "\"userPresetTotal\":297,\"factoryPresetTotal\":null,\"presetSence\":3}");
    EXPECT_FALSE(QJsonDocument::fromJson(text.toUtf8()).isNull());
    // The map form: the same nine keys, the unset total as a null value.
    const QVariantMap map = presetFileInfoToJson(*info);
    EXPECT_EQ(map.size(), 9);
    EXPECT_EQ(map.value("productFiremwareVersion"), QVariant(QString("1.1.1")));
    EXPECT_EQ(map.value("userPresetTotal"), QVariant(297));
    // value() also gives a null QVariant for a missing key, so contains() is needed to tell an
    // unset total from an absent one.
    EXPECT_TRUE(map.contains("factoryPresetTotal"));
    EXPECT_TRUE(map.value("factoryPresetTotal").isNull());
    EXPECT_EQ(map.value("presetSence"), QVariant(3));
    // Texts are escaped as JSON strings.
    PresetFileInfo quoted = *info;
    // Holds a quote and a backslash. Left unescaped, the quote would end the JSON string early and
    // the parse below would fail.
    quoted.productDisplayName = "QT \"40\"\\";
    const auto doc = QJsonDocument::fromJson(presetFileInfoToJsonText(quoted).toUtf8());
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.object().value("productDisplayName").toString(), "QT \"40\"\\");
}

TEST(ModelSetUp, thirdFamilySuffixesAndPatternsFollowTheModel) {
    // The model is process-wide, so the test clears it first and does not rely on what ran before.
    // Without a model the 5A suffixes apply.
    setAppProductModel(std::nullopt);
    EXPECT_EQ(vk5PresetSuffix(), "ampvk5aPreset");
    EXPECT_EQ(vk5AllPresetSuffix(), "ampvk5aAllPreset");
    setAppProductModel(frame::ProductEnum::ZVK_5M);
    EXPECT_EQ(vk5PresetSuffix(), "ampvk5mPreset");
    EXPECT_EQ(vk5AllPresetSuffix(), "ampvk5mAllPreset");
    // Cleared again so that later tests do not inherit the 5M model. The pattern lookups below
    // take the model as an argument instead.
    setAppProductModel(std::nullopt);
    EXPECT_EQ(modelNamePatterns(frame::ProductEnum::ZVK_5M), (QStringList{".*ZYVO ZVK-5M.*", ".*ZVK-5M.*"}));
    EXPECT_EQ(modelNamePatterns(frame::ProductEnum::ZVK_5A), (QStringList{".*ZYVO ZVK-5A.*"}));
    EXPECT_EQ(modelNamePatterns(std::nullopt), (QStringList{".*ZYVO ZVK-5A.*"}));
}

// ---------------------------------------------------------------- state and texts

TEST(ControllerState, levelTextsRoundDownAndClamp) {
    // The texts fit raw / 4 - 12 in whole numbers, capped at +12. For example 49 / 4 is 12 and
    // gives 0dB, 52 gives +1dB, and 100 would give 13 and is cut to +12. Zero carries no sign.
    const std::pair<int, const char *> cases[] = {{0, "-12dB"}, {48, "0dB"}, {49, "0dB"}, {100, "+12dB"}, {255, "+12dB"}, {52, "+1dB"}, {44, "-1dB"}};
    for (auto [raw, text] : cases) EXPECT_EQ(presetLevelText(raw), text) << raw;
}

TEST(ControllerState, countersWrapAndTheFourteenBitNumberJoinsItsHalves) {
    // 10000 is itself a valid value, reached from 9999, and the step after it returns to 0. The
    // chain counter is shorter and wraps after 99.
    EXPECT_EQ(nextRevision(10000, kRevisionLimit), 0);
    EXPECT_EQ(nextRevision(9999, kRevisionLimit), 10000);
    EXPECT_EQ(nextRevision(99, kChainRevisionLimit), 0);
    Qt40DeviceState s;
    s.presetLow.setValue(0x7F);
    s.presetHigh.setValue(0x7F);
    // Each half holds seven bits: 0x7F * 128 + 0x7F = 16256 + 127 = 16383, the largest number the
    // pair can express.
    EXPECT_EQ(s.presetNumber14(), 16383);
}

TEST(ControllerState, withoutAGroupThereIsNoCurrentPresetAndTheNameIsADash) {
    Qt40Controller c;
    EXPECT_EQ(c.currentBankPreset(), nullptr);
    // Applying no group is allowed and refreshes the name text to the dash.
    control::Qt40StateSeam::applyPresetGroup(c, nullptr);
    EXPECT_EQ(c.presetNameText().text(), "--");
    // A default record has no place marked as modified.
    EXPECT_EQ(c.presetModified(), PresetModifiedRecord{});

    // A group with only place 0: scene 1 has no preset.
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
    // The scene is chosen before the group arrives. The group then exists but has nothing at place
    // 1, so callers of currentBankPreset() must expect null even with a group loaded.
    control::Qt40StateSeam::setScene(c, 1);
    auto scene = catalog::initPresetStruct288();
    control::Qt40StateSeam::applyPresetGroup(c, presetGroupFromScenes(0, {scene->toBytes(), std::nullopt, std::nullopt}));
    EXPECT_EQ(c.currentBankPreset(), nullptr);
}

TEST(ControllerState, theModifiedRecordComparesEachPlaceWithTheStoredPreset) {
    Qt40Controller c;
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
    control::Qt40StateSeam::setPresetNumber(c, 5);
    auto scene = catalog::initPresetStruct288();
    // groupOf() is called separately for the stored and the applied group. If both shared one
    // group, an edit would change the two sides together and never show as a difference.
    control::Qt40StateSeam::storePreset(c, 5, groupOf(*scene, 5));
    control::Qt40StateSeam::applyPresetGroup(c, groupOf(*scene, 5));
    control::Qt40StateSeam::notify(c);
    EXPECT_EQ(c.presetModified(), PresetModifiedRecord{});
    // Changes scene 2 of the applied copy alone. The stored copy keeps the old level, so just the
    // third place of the record turns true after notify().
    c.currentGroup()->scenes[2]->level.setValue(9);
    control::Qt40StateSeam::notify(c);
    EXPECT_EQ(c.presetModified(), (PresetModifiedRecord{false, false, true}));
}

TEST(ControllerState, levelAndTempoTextsFollowTheFirmware) {
    Qt40Controller c;
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
    auto scene = catalog::initPresetStruct288();
    scene->level.setValue(100);
    scene->tempoHigh.setValue(1);
    // The tempo is split into seven-bit halves: 1 * 128 + 72 = 200.
    scene->tempoLow.setValue(72);
    // With this firmware both texts stay empty although the scene holds a level and a tempo.
    control::Qt40StateSeam::setFirmwareVersion(c, "1.0.4");
    control::Qt40StateSeam::applyPresetGroup(c, groupOf(*scene));
    EXPECT_EQ(c.levelText().text(), "");
    EXPECT_EQ(c.tempoText().text(), "");
    control::Qt40StateSeam::setFirmwareVersion(c, "1.1.1");
    // The group is applied again because the first time it was applied under the older version.
    control::Qt40StateSeam::applyPresetGroup(c, groupOf(*scene));
    EXPECT_EQ(c.levelText().text(), "+12dB");
    EXPECT_EQ(c.tempoText().text(), "200");
}

TEST(ControllerState, namesAreCutAtACharacterBoundary) {
    // The length is given explicitly since the expected bytes contain zeros, where a plain C
    // string would end.
    EXPECT_EQ(nameFieldBytes("Clean", 8), QByteArray("Clean\0\0\0", 8));
    // "é" is two bytes: the fourth one does not fit into five bytes after "abc".
    const QByteArray cut = nameFieldBytes(QString::fromUtf8("abcéé"), 6);
    // The text needs 3 + 2 + 2 = 7 bytes and the field has six. The second "é" is dropped whole
    // and a zero fills the last byte, so the field never ends in half a character.
    EXPECT_EQ(cut, QByteArray("abc\xC3\xA9\0", 6));
    EXPECT_EQ(QString::fromUtf8(cut.left(5)), QString::fromUtf8("abcé"));
}

// ---------------------------------------------------------------- effect chain

TEST(EffectChain, tilesAreDecodedFromTheBlockBytes) {
    Qt40Controller c;
    // Byte 1 keeps the type in its low five bits and the instance in the upper three. 0x65 is 3 *
    // 32 + 5, so type 5 (cab) and instance 3; 0x04, 0x01 and 0x1E have instance 0 and types 4, 1
    // and 30.
    auto p = presetWithBlocks({{3, 2, 0x65, 7}, {0, 1, 0x04, 1}, {1, 2, 0x01, 0}, {2, 2, 0x1E, 0}});
    control::Qt40StateSeam::buildChainFromPreset(c, p.get(), true);
    ASSERT_EQ(c.chain().size(), 16);
    const auto &cab = c.chain()[3];
    EXPECT_EQ(cab.type, catalog::Qt40BlockType::cab);
    EXPECT_EQ(cab.instance, 3);
    // Names count instances from 1, so instance 3 reads IR4 and instance 0 below reads AMP1.
    EXPECT_EQ(cab.name, QString("IR4"));
    EXPECT_EQ(cab.key, QString("53 3"));
    EXPECT_TRUE(cab.on);
    EXPECT_EQ(cab.row, 0);
    EXPECT_EQ(cab.column, 3);
    EXPECT_FALSE(cab.models.isEmpty());
    EXPECT_EQ(c.chain()[0].name, QString("AMP1"));
    EXPECT_FALSE(c.chain()[0].on); // byte 0 = 1 is off
    EXPECT_EQ(c.chain()[1].name, QString("GATE1"));
    // Code 30 has no member: type none, no icons, no models.
    EXPECT_EQ(c.chain()[2].type, catalog::Qt40BlockType::none);
    EXPECT_FALSE(c.chain()[2].iconOn.has_value());
    EXPECT_TRUE(c.chain()[2].models.isEmpty());
    // The sixteen tiles form two rows of eight: place 9 is row 1, column 9 - 8 = 1.
    EXPECT_EQ(c.chain()[9].row, 1);
    EXPECT_EQ(c.chain()[9].column, 1);
    EXPECT_EQ(c.chainRevision(), 1);
    // Layout mode 0 in the preset appears as layout value 3; the two numbers are not the same
    // scale, as mode 2 giving 1 shows in the next test.
    EXPECT_EQ(c.layoutValue(), 3);
    EXPECT_TRUE(c.chain()[7].spacer);
    EXPECT_TRUE(c.chain()[8].spacer);
}

TEST(EffectChain, layoutModesSetSplitAndMixTiles) {
    Qt40Controller c;
    // Type 13 is the split and 14 the mix. 14 | 0x20 adds instance 1, which makes the label MIX2,
    // while the split with instance 0 is DIV1.
    auto p = presetWithBlocks({{4, 2, 13, 0}, {12, 2, 14 | 0x20, 0}}, 2);
    control::Qt40StateSeam::buildChainFromPreset(c, p.get(), true);
    EXPECT_EQ(c.layoutValue(), 1);
    EXPECT_EQ(c.splitLabel(), "DIV1");
    EXPECT_EQ(c.mixLabel(), "MIX2");
    EXPECT_EQ(c.chain()[4].iconOn, QString("plugins/qt_40/assets/image/effect/ic_div_b_1.png"));
    EXPECT_EQ(c.chain()[12].iconOff, QString("plugins/qt_40/assets/image/effect/ic_div_a_3.png"));
    EXPECT_EQ(c.chain()[4].orientation, QString("horizontal"));
    EXPECT_EQ(c.selectedTileIndex(), 4);
    EXPECT_TRUE(c.chain()[15].spacer);
    EXPECT_EQ(c.chain()[0].iconOn, catalog::qt40AddTileIcon()); // bp tile
}

// A rebuild keeps a block's model lists (user amp names filled in) with the block: the same block rebuilt keeps
// them, and a place that now holds another block (after a reorder) takes that block's lists, not the lists of
// the block that stood there.
TEST(EffectChain, aRebuildKeepsModelListsOnlyWithoutDefaultModels) {
    Qt40Controller c;
    auto p = presetWithBlocks({{0, 2, 0x04, 0}});
    control::Qt40StateSeam::buildChainFromPreset(c, p.get(), true);
    const auto models = c.chain()[0].models;
    ASSERT_FALSE(models.isEmpty());
    // The last argument tells whether the default model lists are to be loaded; with false the
    // block's present lists are kept.
    control::Qt40StateSeam::buildChainFromPreset(c, p.get(), false);
    EXPECT_EQ(c.chain()[0].models, models) << "the same block keeps its lists";
    // 0x07 is type 7 with instance 0. The type at place 0 changes, so the amp's lists must not be
    // carried over even though the place is the same.
    auto q = presetWithBlocks({{0, 2, 0x07, 0}}); // now a delay at that place
    control::Qt40StateSeam::buildChainFromPreset(c, q.get(), false);
    EXPECT_EQ(c.chain()[0].type, catalog::Qt40BlockType::dly);
    EXPECT_EQ(c.chain()[0].models, catalog::qt40ModelsForBlockType(catalog::Qt40BlockType::dly));
    control::Qt40StateSeam::buildChainFromPreset(c, q.get(), true);
    EXPECT_NE(c.chain()[0].models, models);
}

TEST(EffectChain, cabNamesComeFromTheCabOnTheCachedPath) {
    Qt40Controller c;
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
    QList<std::optional<IrSlotListEntry>> cabs, irs;
    for (int i = 0; i < 3; ++i) {
        IrSlotListEntry e;
        e.slot = i;
        e.nameBlock = nameFieldBytes(QString("CAB %1").arg(i), 32);
        cabs << e;
    }
    // The stored name "OD S112" is shown as "ODS 112" further down, so the text goes through a
    // correction and is not a plain copy.
    IrSlotListEntry od;
    od.nameBlock = nameFieldBytes("OD S112", 32);
    cabs << od;
    for (int i = 0; i < 5; ++i) {
        IrSlotListEntry e;
        e.nameBlock = nameFieldBytes(QString("USER %1").arg(i), 32);
        irs << e;
    }
    control::Qt40StateSeam::setIrLists(c, cabs, irs);
    // Two cab blocks: 0x05 is instance 0 at place 2, and 0x25 is instance 1 at place 6.
    auto p = presetWithBlocks({{2, 2, 0x05, 0}, {6, 2, 0x25, 0}});
    // Byte 3 is the index into the cab list: 1 picks "CAB 1" for the first block, and 3 picks the
    // entry appended after the loop for the second.
    setBlockByte(*p, 2, 3, 1);
    setBlockByte(*p, 6, 3, 3);
    setBlockByte(*p, 6, 10, 4); // within the IR list but beyond the cab list
    control::Qt40StateSeam::applyPresetGroup(c, groupOf(*p));
    // Two cab blocks, cached path 0: the one on path 0.
    EXPECT_EQ(c.cabNameText().text(), "CAB 1");
    c.commands().selectChainItem(6, false); // path 1 becomes the cached path
    EXPECT_EQ(c.cabNameText().text(), "ODS 112");
    EXPECT_EQ(c.irNameText().text(), "");

    // Without a cab block both names must be emptied; otherwise the names of the preset before
    // would stay on display.
    auto none = presetWithBlocks({});
    control::Qt40StateSeam::applyPresetGroup(c, groupOf(*none));
    EXPECT_EQ(c.cabNameText().text(), "");
    EXPECT_EQ(c.irNameText().text(), "");
}

// ---------------------------------------------------------------- control changes

TEST(ControlChanges, firstFamilyItemsGoOnChannelFifteenMaskedToSevenBits) {
    LinkFixture f;
    Qt40Controller c;
    c.setLink(&f.link);
    c.commands().selectBlockSlot(5);
    ASSERT_FALSE(f.queue.items().isEmpty());
    // Checked before time advances, while the message still waits in the queue. The item name
    // holds the channel and the control number: 15 and 64, which is 0x40.
    EXPECT_EQ(f.queue.items().last()->name, "cc_15_64");
    // Both values exceed seven bits and are masked: 0x80 becomes 0 and 130 becomes 2, so BF 00 02
    // goes out. Unmasked data bytes would be read as MIDI status bytes.
    c.commands().sendControlChange(0x80, 130);
    c.commands().sendControlChange(std::nullopt, 1); // no control number: nothing
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{hex("BF4005"), hex("BF0002")}));
    ASSERT_TRUE(c.lastBlockSelection());
    EXPECT_EQ(c.lastBlockSelection()->second, 5);
}

TEST(ControlChanges, globalSwitchAndPresetExtrasSendPairsOnlyWhenTheValueChanges) {
    LinkFixture f;
    Qt40Controller c;
    c.setLink(&f.link);
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
    auto p = catalog::initPresetStruct288();
    control::Qt40StateSeam::applyPresetGroup(c, groupOf(*p));
    // The switch goes out as a pair, control 0x5F and then 0x60 with the new value. The second
    // identical call sends nothing.
    c.commands().setGlobalSwitch(true);
    c.commands().setGlobalSwitch(true);
    c.commands().setPresetExtraParam(10, 7);
    c.commands().setPresetExtraParam(10, 7);
    // Unlike parameter 10, parameter 3 is sent again when the value is unchanged. Control 0x61
    // carries the parameter number and 0x62 its value, so the two calls here add four messages and
    // the total is eight.
    c.commands().setPresetExtraParam(3, 9);
    c.commands().setPresetExtraParam(3, 9);
    f.vt.advanceBy(2000);
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{hex("BF5F10"), hex("BF6001"), hex("BF610A"), hex("BF6207"), hex("BF6103"),
                                                   hex("BF6209"), hex("BF6103"), hex("BF6209")}));
    EXPECT_EQ(c.currentBankPreset()->extraBytes.byteAt(3), 9);
}

TEST(ControlChanges, thirdFamilyChannelComesFromItsSettings) {
    LinkFixture f;
    StompController c;
    c.setLink(&f.link);
    // No settings have been read yet, so the message goes out on channel 0 with status B0.
    c.commands().sendStateCc(20, 1);
    // The channel byte is an index: 5 is MIDI channel 6, status nibble 5, for control and program changes alike.
    testkit::StompStateSeam::setMidiBytes(c, hex("050000"));
    c.commands().sendStateCc(20, 2);
    c.commands().sendProgramChange(9);
    testkit::StompStateSeam::setMidiBytes(c, hex("0500")); // fewer than three entries: channel 0
    c.commands().sendStateCc(21, 3);
    // The first byte 0x10 is 16, one past the last channel index. It must not reach the status
    // nibble, so channel 0 is used.
    testkit::StompStateSeam::setMidiBytes(c, hex("100101")); // OMNI takes any channel
    c.commands().sendStateCc(22, 4);
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.shortMessages(),
              (QList<QByteArray>{hex("B01401"), hex("B51402"), hex("C509"), hex("B01503"), hex("B01604")}));
}

TEST(ControlChanges, thirdFamilyParameterWritesUseTheCcMap) {
    LinkFixture f;
    StompController c;
    c.setLink(&f.link);
    c.setSelection(std::make_unique<StompSelection>());
    // One scene of 142 zero bytes is enough here; the other two places stay empty.
    c.applyDevicePresetGroup(devicePresetGroupFromScenes(0, {QByteArray(142, '\0'), std::nullopt, std::nullopt}));
    // This pointer looks into the current preset, so the later checks see each write through it as
    // long as no other group is applied.
    const auto *amp = blockGroupOf(*c.currentPreset(), "amp");
    EXPECT_FALSE(c.commands().sendParamCc(40, {2, nullptr, std::nullopt, "amp"})); // no CC map yet, but stored
    EXPECT_EQ(amp->byteAt(2), 40);
    CcMap map;
    // The list position is the byte's position in the block: position 2 goes out as control 0x12
    // and position 3 as 0x13. Five numbers cover positions 0 to 4.
    map.blocks["amp"] = hex("1011121314");
    map.blocks["ng"] = hex("2021");
    testkit::StompStateSeam::setCcMap(c, map);
    EXPECT_TRUE(c.commands().sendParamCc(41, {2, nullptr, std::nullopt, "amp"}));
    // The block bindings' write: the named block's byte, sent on that block's own number; that block alone
    // is told. A position past the CC list is stored, not sent; no block, or a position outside it, nothing.
    QList<int> woken;
    QObject::connect(&c, &FamilyController::blockParamsChanged, [&](int s) { woken << s; });
    const int slot = int(catalog::EffectBlockType::amp);
    // Value 40 is 0x28, so this gives B0 13 28, the second and last message expected at the end.
    EXPECT_TRUE(c.commands().setBlockParam("amp", slot, 3, 40));
    EXPECT_EQ(amp->byteAt(3), 40);
    EXPECT_EQ(woken, QList<int>{slot});
    // Position 6 has no control number. The result is still true because the value was stored, so
    // true does not mean that something was sent.
    EXPECT_TRUE(c.commands().setBlockParam("amp", slot, 6, 50));
    EXPECT_EQ(amp->byteAt(6), 50);
    EXPECT_FALSE(c.commands().setBlockParam("none", slot, 1, 50));
    // byteSize() is the first position past the end of the block, and the -1 below lies just
    // before its start.
    EXPECT_FALSE(c.commands().setBlockParam("amp", slot, amp->byteSize(), 50));
    EXPECT_FALSE(c.commands().setBlockParam("amp", slot, -1, 50));
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{hex("B01229"), hex("B01328")}));
}

TEST(ControlChanges, secondFamilyProgramChangeGoesOutOnChannelZero) {
    LinkFixture f;
    Rb7kController c;
    c.setLink(&f.link);
    // Masked to seven bits, 130 becomes 2. A program change has a status byte and one data byte,
    // hence C0 02.
    c.commands().sendProgramChangeRb7k(130);
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{hex("C002")}));
}

// ---------------------------------------------------------------- scenes and tempo

TEST(ScenesAndTempo, selectingTheCurrentSceneDoesNothing) {
    LinkFixture f;
    Qt40Controller c;
    c.setLink(&f.link);
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
    auto p = catalog::initPresetStruct288();
    control::Qt40StateSeam::applyPresetGroup(c, groupOf(*p));
    // A new controller stands on scene 0. An unchanged chain revision shows that selecting it
    // again did not rebuild the tiles.
    const int revision = c.chainRevision();
    c.commands().selectScene(0);
    EXPECT_EQ(c.chainRevision(), revision);
    c.commands().selectScene(2);
    f.vt.advanceBy(1000);
    // Control 0x5D carries the scene number.
    EXPECT_EQ(f.shortMessages().last(), hex("BF5D02"));
    EXPECT_EQ(c.deviceState()->scene.value(), 2);
}

TEST(ScenesAndTempo, preset7At120BpmSendsItsPayloadAndWritesAllScenes) {
    LinkFixture f;
    // Scripts the device's answer to command 3. Without this entry the fixture stays silent and
    // the request would time out, as in the next test.
    f.answers[3] = [](const links::NEPStruct &) { return std::optional<QByteArray>(hex("00")); };
    Qt40Controller c;
    c.setLink(&f.link);
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
    control::Qt40StateSeam::setPresetNumber(c, 7);
    auto p = catalog::initPresetStruct288();
    control::Qt40StateSeam::applyPresetGroup(c, groupOf(*p, 7));
    Qt40Commands::BpmOptions o;
    o.value = 120;
    const auto ok = f.run(c.commands().setPresetBpm(3, o));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(*ok);
    ASSERT_EQ(f.framesSeen.size(), 1);
    EXPECT_EQ(f.framesSeen[0].msgId, 3);
    EXPECT_EQ(f.framesSeen[0].dir, 1);
    // The last three bytes are the tempo: high half 0, low half 0x78 = 120, and option 3.
    EXPECT_EQ(f.framesSeen[0].data, hex("020000780" "3"));
    // The tempo is written to the three scenes of the group, not just to the current one.
    for (const auto &scene : c.currentGroup()->scenes) {
        EXPECT_EQ(catalog::presetTempo(*scene), 120);
        EXPECT_EQ(scene->tempoOption.value(), 3);
    }
    // From 128 BPM on the high half is needed: 200 = 1 * 128 + 72.
    EXPECT_EQ(TempoTriple::fromBpm(200, 3), (TempoTriple{1, 72, 3}));
}

TEST(ScenesAndTempo, aRefusedTempoStoresNothing) {
    LinkFixture f; // no answer: the request times out
    Qt40Controller c;
    c.setLink(&f.link);
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
    auto p = catalog::initPresetStruct288();
    control::Qt40StateSeam::applyPresetGroup(c, groupOf(*p));
    Qt40Commands::BpmOptions o;
    o.value = 150;
    // Comparing with false also requires that the task ended within the virtual 30 seconds. A task
    // that still hangs would give an empty optional, which is not equal to false.
    EXPECT_EQ(f.run(c.commands().setPresetBpm(3, o)), false);
    EXPECT_EQ(catalog::presetTempo(*c.currentBankPreset()), 0);
}

TEST(ScenesAndTempo, getBpmRepliesShorterThanTwelveBytesAreIgnored) {
    // 11 is the longest reply that is too short and 12 the shortest that is accepted.
    for (int size : {11, 12}) {
        SCOPED_TRACE(size);
        LinkFixture f;
        QByteArray reply(size, '\0');
        // Byte i holds i + 1, so each expected number tells which position it was read from.
        for (int i = 0; i < size; ++i) reply[i] = char(i + 1);
        f.answers[3] = [reply](const links::NEPStruct &) { return std::optional<QByteArray>(reply); };
        Qt40Controller c;
        c.setLink(&f.link);
        control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
        const auto triples = f.run(c.commands().readSceneTempos(300));
        ASSERT_TRUE(triples);
        ASSERT_EQ(f.framesSeen.size(), 1);
        // The preset number travels with its low half first: 300 = 2 * 128 + 44, so 0x2C and then
        // 0x02.
        EXPECT_EQ(f.framesSeen[0].data, hex("2c0200"));
        if (size == 11) {
            EXPECT_FALSE(*triples);
        } else {
            ASSERT_TRUE(*triples);
            // In the reply the option comes first: bytes 1, 2, 3 mean option 1, high 2, low 3. The
            // third scene starts at offset 6 and reads 7, 8, 9 in the same way.
            EXPECT_EQ((**triples)[0], (TempoTriple{2, 3, 1}));
            EXPECT_EQ((**triples)[2], (TempoTriple{8, 9, 7}));
        }
    }
}

TEST(ScenesAndTempo, firmwareBelow105NeverAsksForSceneTempos) {
    LinkFixture f;
    Qt40Controller c;
    c.setLink(&f.link);
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
    control::Qt40StateSeam::setFirmwareVersion(c, "1.0.4");
    EXPECT_EQ(f.run(c.commands().loadPresetSceneExtras(3)), false);
    // False alone could also come from a timeout. No frame seen proves that the version check
    // stops the request before it is sent.
    EXPECT_TRUE(f.framesSeen.isEmpty());
}

TEST(ScenesAndTempo, aTempoPendingPresetKeepsItsSceneTempos) {
    Qt40Controller c;
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<Qt40DeviceState>());
    control::Qt40StateSeam::setPresetNumber(c, 4);
    auto p = catalog::initPresetStruct288();
    control::Qt40StateSeam::applyPresetGroup(c, groupOf(*p, 4));
    // Marks the current preset, number 4, as pending. Its stored tempos are then protected from
    // incoming values.
    control::Qt40StateSeam::setTempoPending(c, {4});
    Qt40Commands::BpmOptions o;
    o.send = false;
    o.triple = TempoTriple{0, 90, 3};
    // Supplies the virtual clock for run(); the controller is not linked to it, and with send off
    // no link is needed.
    LinkFixture f;
    // The call reports success although it stores nothing: the tempo stays 0 and does not become
    // 90.
    EXPECT_EQ(f.run(c.commands().setPresetBpm(3, o)), true);
    EXPECT_EQ(catalog::presetTempo(*c.currentBankPreset()), 0);
}

TEST(ScenesAndTempo, deviceStateTempoModesChooseTheScenesWritten) {
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        LinkFixture f;
        StompController c;
        c.setSelection(std::make_unique<StompSelection>());
        testkit::StompStateSeam::setSelectedScene(c, 1);
        // The three places are filled with zero bytes, so the counting loop may dereference each
        // one, and a low tempo byte of 120 can only come from the call under test.
        c.applyDevicePresetGroup(
            devicePresetGroupFromScenes(0, {QByteArray(142, '\0'), QByteArray(142, '\0'), QByteArray(142, '\0')}));
        const auto ok = f.run(c.commands().setStateTempo(120, false, TempoTriple{0, 120, 1}, mode));
        EXPECT_EQ(ok, true);
        int written = 0;
        for (const auto &place : c.currentGroup()->places) written += place->tempoLow.value() == 120 ? 1 : 0;
        // Mode 1 writes the selected scene alone and mode 3 writes none; modes 0 and 2 write all
        // three.
        EXPECT_EQ(written, mode == 1 ? 1 : mode == 3 ? 0 : 3);
    }
}

// ---------------------------------------------------------------- defaults, user amps, texts

TEST(DefaultPresets, theDefaultListHas297PlacesAndOnlyTheFirstIsFilled) {
    Qt40Controller c;
    c.commands().fillDefaultPresetsQt40();
    ASSERT_EQ(c.presetList().size(), 297u);
    EXPECT_TRUE(c.presetList()[0]);
    for (std::size_t i = 1; i < c.presetList().size(); ++i) EXPECT_FALSE(c.presetList()[i]);
    EXPECT_EQ(c.presetNameText().text(), "--"); // the default group is not applied through the name path
    ASSERT_TRUE(c.currentBankPreset());
    EXPECT_EQ(codec::bytesToText(c.currentBankPreset()->name.data()), "JC DVERB");
    EXPECT_EQ(catalog::presetTempo(*c.currentBankPreset()), 120);
    EXPECT_EQ(c.chain().size(), 16);
    EXPECT_EQ(c.chain()[3].type, catalog::Qt40BlockType::amp);

    // Presets already read are not overwritten.
    Qt40Controller loaded;
    control::Qt40StateSeam::setDeviceState(loaded, std::make_unique<Qt40DeviceState>());
    auto p = catalog::initPresetStruct288();
    p->name.setData(nameFieldBytes("MINE", 24));
    // Place 0 is filled before the defaults are requested, which is the place the default preset
    // would otherwise take.
    control::Qt40StateSeam::storePreset(loaded, 0, groupOf(*p));
    loaded.commands().fillDefaultPresetsQt40();
    EXPECT_EQ(codec::bytesToText(loaded.presetAtNumber14(0)->scenes[0]->name.data()), "MINE");
    // Filling is skipped as a whole: besides keeping the stored name, it must not make a default
    // group the current one.
    EXPECT_EQ(loaded.currentGroup(), nullptr);
}

TEST(DefaultPresets, userAmpEntriesLieAtTheEndOfTheAmpTable) {
    Qt40Controller c;
    codec::BlackboxInfoT slot;
    slot.name.setData(nameFieldBytes("My Capture", 32));
    slot.type.setValue(1);
    c.commands().renameUserAmpSlot(0, slot);
    // The user entries are the last 30 of the table, so entry n lies at size - 30 + n. Entry 0 is
    // at size - 30 and entry 29 is the last one.
    const int size = int(c.ampEntries().size());
    EXPECT_EQ(c.ampEntries()[size - 30].name, "My Capture");
    EXPECT_EQ(c.ampEntryKinds().value(size - 30), 1);
    c.commands().renameUserAmpSlot(29, slot);
    EXPECT_EQ(c.ampEntries().last().name, "My Capture");
    // Entry 30 would land at index size, one past the end. The kinds map, keyed by table index,
    // keeps its two entries from the calls above.
    c.commands().renameUserAmpSlot(30, slot); // outside the 30 user entries: nothing
    EXPECT_EQ(c.ampEntryKinds().size(), 2);
}

TEST(ProgressTexts, percentagesAreClampedWholeNumbers) {
    // 5 of 4 would be 125% and is capped at 100, and 1 of 3 below is cut to 33.
    EXPECT_EQ(uploadProgressText(UploadKind::CaptureImage, "Slot 1", 5, 4), "Image: Slot 1 / (100%)");
    EXPECT_EQ(uploadProgressText(UploadKind::RightIr, "Cab", 0, 4), "R-IR: Cab / (0%)");
    EXPECT_EQ(uploadProgressText(UploadKind::LeftIr, "Cab", 1, 3), "L-IR: Cab / (33%)");
}

TEST(Notifications, aDisposedControllerStopsNotifying) {
    Qt40Controller c;
    QSignalSpy spy(&c, &FamilyController::changed);
    control::Qt40StateSeam::bumpPageRevision(c);
    EXPECT_EQ(spy.count(), 1);
    // The object still exists after dispose(), and state changes on it must remain possible; they
    // just no longer emit changed, so the count stays at 1.
    c.dispose();
    control::Qt40StateSeam::bumpPageRevision(c);
    EXPECT_EQ(spy.count(), 1);
}
