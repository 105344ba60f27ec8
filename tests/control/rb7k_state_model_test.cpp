/*
 * Calls the store methods of a controller that has no link and checks which change signals each
 * one fires. One controller goes through the whole table, so a case works on what the earlier ones
 * left behind. After the table the per-block signal is checked by itself, and the end state is
 * read back through the getters. Moving or changing a case can therefore alter the values expected
 * at the end.
 */
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/signals_told.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;

// What the reader, the device's reports and the confirmed writes store tells the pages that show it, and
// only those: no page has to ask the model to notify after it.
TEST(Rb7kStateModel, eachUpdateTellsOnlyThePartItChanged) {
    // blockParamsChanged is not among these, so storing a block's byte counts as telling none of
    // them; that signal is checked after the table.
    const testkit::NamedSignals<FamilyController> parts = {
        {"preset", &FamilyController::presetChanged},     {"chain", &FamilyController::chainChanged},
        {"irLists", &FamilyController::irListsChanged},   {"settings", &FamilyController::settingsChanged},
        {"looperTuner", &FamilyController::looperTunerChanged},
    };
    Rb7kController c;
    const auto header = [] { return std::make_shared<codec::BlackboxInfoT>(); };
    // Capture slots, a user IR list and a current preset are put in first, so that the cases which
    // change a single item have something to change.
    c.storeBlackBoxLists({header(), header()}, {});
    c.setUserIrEntries(QList<std::optional<IrSlotListEntry>>(Rb7kStateModel::kUserIrSlots));
    c.setCurrentGroup(chainPresetGroupFromBytes(0, QByteArray(ChainPresetRecord::kSize, '\0')));
    // none is an empty list: the update has to stay silent.
    const QStringList irLists{"irLists"}, looper{"looperTuner"}, preset{"preset"}, settings{"settings"}, none;
    // The order matters in two places. The settings record comes before the cases that edit it,
    // and the extras come after the tempo of 140, which is 1 * 128 + 12; setting both tempo parts
    // to 1 then turns it into 129.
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
        {"the settings record", [&] { c.storeSystemSettings(std::make_unique<codec::SystemSettingsRb7k>()); }, settings},
        {"a single setting", [&] { c.storeSettingsValue(Rb7kSettingsField::tempoMode, 1); }, settings},
        {"a settings block's byte", [&] { c.storeSettingsByte(Rb7kSettingsField::usb, 1, 60); }, settings},
        {"a byte outside a settings block", [&] { c.storeSettingsByte(Rb7kSettingsField::usb, 99, 60); }, none},
        {"the preset's tempo", [&] { c.storePresetTempo(140); }, preset},
        {"the preset's name", [&] { c.storePresetName(0, QByteArray(24, 'A')); }, preset},
        {"the preset's level", [&] { c.storePresetValue(80); }, preset},
        {"the preset's extra fields", [&] { c.storePresetExtras({1, 2}, 1); }, preset},
        {"no extra field", [&] { c.storePresetExtras({}, 1); }, none},
        {"the chain order", [&] { c.storeChainOrder(QByteArray::fromHex("0302")); }, {"chain"}},
        {"a block switched on", [&] { c.storeBlockOn(QStringLiteral("amp"), true); }, {"chain"}},
        {"a block's byte", [&] { c.storeBlockByte(QStringLiteral("amp"), 2, 9); }, none},
        {"a byte outside the block", [&] { c.storeBlockByte(QStringLiteral("amp"), 10, 9); }, none},
    };
    for (const auto &k : cases) EXPECT_EQ(testkit::signalsTold<FamilyController>(&c, parts, k.change), k.told) << k.what;

    // A block's byte wakes only what shows that block.
    QList<int> blocksTold;
    // Connected after the table has run, so the bytes stored there are not counted.
    QObject::connect(&c, &FamilyController::blockParamsChanged, [&](int slot) { blocksTold << slot; });
    c.storeBlockByte(QStringLiteral("amp"), 2, 9);
    // Position 10 lies outside the block, so nothing is told and the list below holds one slot,
    // not two.
    c.storeBlockByte(QStringLiteral("amp"), 10, 9);
    EXPECT_EQ(blocksTold, QList<int>{rb7kBlockSlotOf(QStringLiteral("amp"))});
    // What each update stored is what the getters read.
    const auto *p = c.currentChainPreset();
    // The shift binds tighter than the or: 1 << 7 is 128, and the low part adds 1.
    EXPECT_EQ(int(p->tempoHigh.value()) << 7 | int(p->tempoLow.value()), 129); // extras 1 and 2 set to 1
    EXPECT_EQ(c.tempoText().text(), QStringLiteral("129"));
    EXPECT_EQ(c.presetLevel(), 80);
    EXPECT_EQ(c.presetNameText().text(), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAA"));
    // Two bytes were stored; they replace the first two of twelve, and the rest keep the zeros of
    // the starting preset.
    EXPECT_EQ(p->chainOrder.data(), QByteArray::fromHex("030200000000000000000000"));
    EXPECT_EQ(quint8(p->amp.byteAt(Rb7kCcKey::blockOnOffPosition)), 1);
    EXPECT_EQ(quint8(p->amp.byteAt(2)), 9);
    // The expected record is a fresh one with just the two valid edits, so the comparison also
    // shows that the write at byte 99 left no trace.
    EXPECT_EQ(c.systemSettings()->toBytes(), [] {
        codec::SystemSettingsRb7k expected;
        dynamic_cast<codec::IntField *>(expected.field(Rb7kSettingsField::tempoMode))->setValue(1);
        dynamic_cast<codec::ByteBlockField *>(expected.field(Rb7kSettingsField::usb))->setByteAt(1, 60);
        return expected.toBytes();
    }());
}
