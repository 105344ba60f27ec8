#include "app/control/rb7k/rb7k_controller.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/signals_told.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;

// What the reader, the device's reports and the confirmed writes store tells the pages that show it, and
// only those: no page has to ask the model to notify after it.
TEST(Rb7kStateModel, eachUpdateTellsOnlyThePartItChanged) {
    const testkit::NamedSignals<FamilyController> parts = {
        {"preset", &FamilyController::presetChanged},     {"chain", &FamilyController::chainChanged},
        {"irLists", &FamilyController::irListsChanged},   {"settings", &FamilyController::settingsChanged},
        {"looperTuner", &FamilyController::looperTunerChanged},
    };
    Rb7kController c;
    const auto header = [] { return std::make_shared<codec::BlackboxInfoT>(); };
    c.storeBlackBoxLists({header(), header()}, {});
    c.setUserIrEntries(QList<std::optional<IrSlotListEntry>>(Rb7kStateModel::kUserIrSlots));
    const QStringList irLists{"irLists"}, looper{"looperTuner"}, preset{"preset"};
    const testkit::SignalCase cases[] = {
        {"the factory IR list", [&] { c.setIrEntries(QList<std::optional<IrSlotListEntry>>(20)); }, irLists},
        {"the user IR list", [&] { c.setUserIrEntries(c.userIrEntries()); }, irLists},
        {"one user IR", [&] { c.storeUserIrEntry(0, IrSlotListEntry{}); }, irLists},
        {"the capture slots' headers", [&] { c.storeBlackBoxLists({header()}, {}); }, irLists},
        {"one capture slot's header", [&] { c.storeBlackBoxSlot(0, header()); }, irLists},
        {"a capture slot's samples", [&] { c.setBlackBoxSlotData(0, {0.5f, 0.25f}); }, irLists},
        {"the loop record", [&] { c.storeLoopRecord(std::array<int, 6>{1, 2, 3, 4, 5, 6}, 40, 1); }, looper},
        {"the loop level", [&] { c.storeLooperLevel(70); }, looper},
        {"the looper state", [&] { c.storeLooperValue(2); }, looper},
        {"the preset list read's state", [&] { c.setListTaskStates(1, c.irTaskState()); }, preset},
        {"the IR list read's state", [&] { c.setListTaskStates(c.presetTaskState(), 1); }, irLists},
        {"the preset list read's progress", [&] { c.storePresetRead(1, 9); }, preset},
        {"the settings record", [&] { c.storeSystemSettings(std::make_unique<codec::SystemSettingsRb7k>()); }, {"settings"}},
    };
    for (const auto &k : cases) EXPECT_EQ(testkit::signalsTold<FamilyController>(&c, parts, k.change), k.told) << k.what;
}
