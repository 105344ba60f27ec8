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
    codec::ByteBlockField &ir() { return testkit::StompStateSeam::currentPreset(c)->ir; }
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
        f.ir().setByteAt(k.left ? 2 : 9, quint8(k.slot));
        f.ir().setByteAt(k.left ? 3 : 10, quint8(k.mic));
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
    };
    for (const auto &k : cases) EXPECT_EQ(testkit::signalsTold<FamilyController>(&c, kParts, k.change), k.told) << k.what;
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
}
