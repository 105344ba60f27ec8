#include "app/codec/byte_utils.h"
#include "app/control/stomp/stomp_controller.h"
#include "tests/support/signals_told.h"
#include "tests/support/stomp_state_seam.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;

namespace {

IrSlotListEntry namedEntry(int slot, const QString &name) {
    IrSlotListEntry e;
    e.slot = slot;
    e.nameBlock = name.toUtf8().leftJustified(32, '\0');
    return e;
}

// A model holding one preset (every scene a default record) and both IR lists.
struct StompModelFixture {
    StompController c;
    StompModelFixture() {
        c.setSelection(std::make_unique<StompSelection>());
        testkit::StompStateSeam::setSelectedPreset(c, 4);
        const QByteArray scene = initBlockPresetStruct()->toBytes();
        c.applyDevicePresetGroup(devicePresetGroupFromScenes(4, {scene, scene, scene}));
        QList<std::optional<IrSlotListEntry>> factory, user;
        for (int i = 0; i < 60; ++i) factory << namedEntry(i, QStringLiteral("Cab %1").arg(i));
        for (int i = 0; i < 60; ++i) user << namedEntry(60 + i, QStringLiteral("User %1").arg(i));
        c.setIrLists(factory, user);
    }
    void setIr(int byte, int value) { testkit::StompStateSeam::setBlockByte(c, "ir", byte, value); }
};

} // namespace

// The IR block's slot bytes are 2 (left) and 9 (right); 3 and 10 hold the side's microphone. The name texts
// took the microphone byte for the slot, so choosing a slot left the old cabinet's name on show.
TEST(StompStateModel, theCabinetNameTextsNameTheSlotEachSideUses) {
    struct Case {
        const char *what;
        bool left;
        int slot, mic;
        QString name;
    };
    const Case cases[] = {
        {"left factory cabinet", true, 11, 2, "Cab 11"},
        {"right factory cabinet", false, 7, 0, "Cab 7"},
        {"left user IR", true, 63, 1, "User 3"},
        {"right user IR", false, 60, 5, "User 0"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        StompModelFixture f;
        f.setIr(k.left ? 2 : 9, k.slot);
        f.setIr(k.left ? 3 : 10, k.mic);
        f.c.refreshCabIrTextField(k.left, false);
        EXPECT_EQ((k.left ? f.c.leftCabText() : f.c.rightCabText()).text().toStdString(), k.name.toStdString());
    }
}

namespace {

const testkit::NamedSignals<FamilyController> kParts = {
    {"preset", &FamilyController::presetChanged},     {"chain", &FamilyController::chainChanged},
    {"irLists", &FamilyController::irListsChanged},   {"settings", &FamilyController::settingsChanged},
    {"looperTuner", &FamilyController::looperTunerChanged},
};

std::shared_ptr<codec::BlackboxInfoT> header() { return std::make_shared<codec::BlackboxInfoT>(); }

} // namespace

// What the reader, the device's reports and the confirmed writes store tells the pages that show it, and
// only those: no page has to ask the model to notify after it.
TEST(StompStateModel, eachUpdateTellsOnlyThePartItChanged) {
    StompModelFixture f;
    StompController &c = f.c;
    c.storeBlackBoxLists({header(), header()}, {});
    testkit::StompStateSeam::setAmpModels(c, catalog::ampModelTable());
    const int userEntry = int(c.ampModels().size()) - 1;
    const QStringList irLists{"irLists"}, looper{"looperTuner"}, preset{"preset"};
    const testkit::SignalCase cases[] = {
        {"the capture slots' headers", [&] { c.storeBlackBoxLists({header()}, {}); }, irLists},
        {"one capture slot's header", [&] { c.storeBlackBoxSlot(0, header()); }, irLists},
        {"a capture slot's samples", [&] { c.setBlackBoxSlotData(0, {0.5f, 0.25f}); }, irLists},
        {"the amp models", [&] { c.storeAmpModels(catalog::ampModelTable()); }, irLists},
        {"a user amp entry's name", [&] { c.storeUserAmpEntry(userEntry, "Capture", std::nullopt); }, irLists},
        {"the IR lists", [&] { c.setIrLists(c.cabModelEntries(), c.userIrEntries()); }, irLists},
        {"the loop record", [&] { c.storeLoopRecord(std::array<int, 6>{1, 2, 3, 4, 5, 6}, 40, 1); }, looper},
        {"the loop level", [&] { c.storeLooperLevel(70); }, looper},
        {"the looper state", [&] { c.storeLooperValue(2); }, looper},
        {"the tuner fields", [&] { c.storeTunerFields(QByteArray(5, '\1')); }, looper},
        {"the preset list read's state", [&] { c.setListTaskStates(1, c.irTaskState()); }, preset},
        {"the IR list read's state", [&] { c.setListTaskStates(c.presetTaskState(), 1); }, irLists},
        {"the preset list read's progress", [&] { c.storePresetRead(1, 9); }, preset},
        {"the device's state record", [&] { c.storeDeviceState(std::make_unique<StompSelection>()); }, preset},
        {"the reported mode", [&] { c.storeModeValue(3); }, {"settings"}},
        {"the product", [&] { c.commands().storeProductKind(catalog::StompProductKind::ZVK5M); },
         {"chain", "irLists", "looperTuner", "preset", "settings"}},
        {"a preset tempo", [&] { c.storePresetTempo(TempoTriple::fromBpm(90, 0), std::nullopt); }, preset},
        {"a scene tempo", [&] { c.storePresetTempo(TempoTriple::fromBpm(140, 1), 1); }, preset},
        {"the chain order", [&] { c.storeChainOrder(QByteArray::fromHex("0302010405")); }, {"chain"}},
        {"the preset name", [&] { c.storePresetName(QByteArray("Lead").leftJustified(16, '\0')); }, preset},
        {"a block's on/off byte", [&] { c.storeBlockByte("amp", StompCcKey::blockOnOffPosition, 1); }, {"chain"}},
        {"a block's knob byte", [&] { c.storeBlockByte("amp", 4, 30); }, {}},
        {"a reported knob", [&] { c.storeBlockCc("dly", QByteArray::fromHex("2021222324"), 0x23, 9); }, {}},
    };
    // The product wakes every block; a block's own bytes wake that block alone.
    QList<int> woken;
    QObject::connect(&c, &FamilyController::blockParamsChanged, [&](int slot) { woken << slot; });
    for (const auto &k : cases) EXPECT_EQ(testkit::signalsTold<FamilyController>(&c, kParts, k.change), k.told) << k.what;
    EXPECT_EQ(woken, (QList<int>{FamilyController::kAllBlocks, int(catalog::EffectBlockType::amp), int(catalog::EffectBlockType::dly)}));
    // What they stored is what the model shows: the preset tempo in every scene copy but the second, which
    // took the scene tempo; the name,
    // the order (its field keeps its length), the block bytes of the current scene copy.
    const auto &places = c.currentGroup()->places;
    const auto bpm = [](const auto &p) { return int(p->tempoHigh.value()) << 7 | int(p->tempoLow.value()); };
    EXPECT_EQ(bpm(places[0]), 90);
    EXPECT_EQ(bpm(places[2]), 90);
    EXPECT_EQ(bpm(places[1]), 140);
    EXPECT_EQ(int(places[1]->value1.value()), 1);
    EXPECT_EQ(codec::bytesToText(places[2]->name.data()), QStringLiteral("Lead"));
    EXPECT_EQ(places[2]->chainOrder.data().left(5), QByteArray::fromHex("0302010405"));
    EXPECT_EQ(places[2]->chainOrder.data().size(), places[2]->chainOrder.length());
    EXPECT_EQ(quint8(blockGroupOf(*c.currentPreset(), "amp")->byteAt(4)), 30);
    EXPECT_EQ(quint8(blockGroupOf(*c.currentPreset(), "dly")->byteAt(3)), 9);
    EXPECT_FALSE(c.storeBlockByte("amp", blockGroupOf(*c.currentPreset(), "amp")->byteSize(), 1)) << "past the block";
    EXPECT_FALSE(c.storeBlockCc("dly", QByteArray::fromHex("20"), 0x30, 1)) << "no position holds the number";
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
}
