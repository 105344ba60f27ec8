/*
 * Checks how a device model becomes the current one, and how the block picker and its tiles
 * present what a controller has selected. The selection is driven through replaceable hooks: a
 * forced choice takes the given product, while an unforced one asks for the linked device,
 * connects it and matches its name in the registry. Virtual time stands in for the frame clock, so
 * delayed notifications can be counted exactly. The picker tests compare fixed tables and row
 * calculations, and the tile test follows a real controller's selected block.
 */
#include "app/control/device_model_selection.h"
#include "app/control/product_descriptors.h"
#include "app/control/qt40/qt40_block_catalogue.h"
#include "app/control/qt40/qt40_controller.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;

namespace {
// Fields other than the code and the two name lists keep their defaults. The result is shared, so
// a test can compare the current product with it by pointer.
links::ProductPtr product(const QString &code, const QStringList &ble, const QStringList &usb) {
    auto p = std::make_shared<links::ProductDefinition>();
    p->code = code;
    p->bleNames = ble;
    p->usbNames = usb;
    return p;
}
} // namespace

TEST(DeviceModelSelection, aForcedModelRegistersItsNamesEvenWhenAnotherWasCurrent) {
    testkit::ScopedVirtualTime vt;
    links::ProductRegistry registry;
    auto a = product("A", {"AAA"}, {"AAA-USB"});
    auto b = product("B", {"BBB"}, {});
    registry.registerProduct(a);
    registry.registerProduct(b);
    QList<QStringList> registered;
    DeviceModelSelection::Hooks hooks;
    // An options object without name patterns is recorded as an empty list, so the call still
    // counts in the comparison below.
    hooks.registerNames = [&registered](const links::LinkOptions &o) { registered << o.primaryNamePatterns.value_or(QStringList()); };
    DeviceModelSelection s(&registry, hooks);
    s.selectDeviceModel(a, true);
    // The second forced choice replaces the first without clearing it, and its names are
    // registered too. Bluetooth names come before USB names, as {"AAA", "AAA-USB"} shows.
    s.selectDeviceModel(b, true);
    EXPECT_EQ(s.currentProduct(), b);
    EXPECT_EQ(registered, (QList<QStringList>{{"AAA", "AAA-USB"}, {"BBB"}}));
    EXPECT_EQ(s.pageState(), 1);
}

TEST(DeviceModelSelection, withoutForceTheLinkedDeviceIsConnectedAndMatched) {
    testkit::ScopedVirtualTime vt;
    links::ProductRegistry registry;
    auto a = product("A", {"AAA"}, {});
    registry.registerProduct(a);
    links::XDeviceOpt linked;
    int connects = 0;
    DeviceModelSelection::Hooks hooks;
    // The hook reads linked at each call, so the same selection object first sees no device and
    // later the one assigned below.
    hooks.linkedDevice = [&linked] { return linked; };
    hooks.connect = [&connects](links::XDeviceInfo) -> QCoro::Task<bool> {
        ++connects;
        co_return true;
    };
    DeviceModelSelection s(&registry, hooks);
    s.selectDeviceModel();
    EXPECT_FALSE(s.currentProduct()); // no linked device: nothing changes
    EXPECT_EQ(s.pageState(), 0);
    links::XDeviceInfo d;
    // The name is longer than the registered "AAA" and still has to find product A.
    d.name = "AAA 1";
    d.type = links::XDeviceType::bleMidi;
    linked = d;
    s.selectDeviceModel();
    EXPECT_EQ(s.currentProduct(), a);
    EXPECT_EQ(connects, 1);
    s.clearSelectedDeviceModel();
    EXPECT_FALSE(s.currentProduct());
}

TEST(DeviceModelSelection, clearingTheModelNotifiesAfterTheNextFrame) {
    testkit::ScopedVirtualTime vt;
    links::ProductRegistry registry;
    auto a = product("A", {"AAA"}, {});
    DeviceModelSelection s(&registry);
    int notifications = 0;
    QObject::connect(&s, &DeviceModelSelection::changed, [&notifications] { ++notifications; });
    s.selectDeviceModel(a, true);
    // Starts the count afresh, so that notifications caused by the selection are not charged to
    // the clearing.
    notifications = 0;
    s.clearSelectedDeviceModel();
    EXPECT_FALSE(s.currentProduct());
    EXPECT_EQ(notifications, 0); // after the next frame
    // Moving virtual time on by 1 ms is enough to run the scheduled notification; before it the
    // product is already gone but no listener has been told.
    vt.advanceBy(1);
    EXPECT_EQ(notifications, 1);
    s.clearSelectedDeviceModel(); // nothing selected: the notification is still scheduled
    vt.advanceBy(1);
    EXPECT_EQ(notifications, 2);
}

TEST(BlockCatalogue, thirteenEntriesInPickerOrderWithTheirIcons) {
    const auto entries = qt40BlockCatalogue("AMP1", {});
    ASSERT_EQ(entries.size(), 13);
    EXPECT_EQ(entries[0].name, "AMP1");
    EXPECT_TRUE(entries[0].icon.isEmpty());
    EXPECT_EQ(entries[0].list.first().name, "BYPASS");
    EXPECT_EQ(entries[10].name, "WAH");
    EXPECT_EQ(entries[10].icon, "plugins/qt_40/assets/image/effect_icon/icon_exp_2.png");
    EXPECT_EQ(entries[12].icon2, "plugins/qt_40/assets/image/effect_icon/icon_vol.png");
    EXPECT_EQ(entries[9].list.size(), 2);
}

TEST(BlockCatalogue, labelsAndListPageSteps) {
    EXPECT_EQ(blockDisplayLabel("cab"), "IR");
    EXPECT_EQ(blockDisplayLabel("add"), "------");
    EXPECT_EQ(blockDisplayLabel("vol"), "PL");
    EXPECT_EQ(blockDisplayLabel("nr"), "GATE");
    // A name without an entry of its own comes back unchanged instead of giving an empty label.
    EXPECT_EQ(blockDisplayLabel("whatever"), "whatever");
    // With the last argument true the old selection is dropped and only 4 remains; with false, 4
    // joins the existing 1 and 2.
    EXPECT_EQ(presetMultiSelectOnOpen({1, 2}, 10, 4, true), (QList<int>{4}));
    EXPECT_EQ(presetMultiSelectOnOpen({1, 2}, 10, 4, false), (QList<int>{1, 2, 4}));
    EXPECT_FALSE(presetList14JumpRow(15));
    EXPECT_EQ(presetList14JumpRow(30), 7);
    EXPECT_EQ(rotatedNumberPosition(3), 30);
    EXPECT_EQ(rotatedNumberPosition(40), 13);
    EXPECT_EQ(irSlotPageJumpRow(65), 2);
    // Row 80 lies past a list of 60, so the result is the last zero-based row, 59.
    EXPECT_EQ(cabOrIrListRow(80, 60), 59);
}

TEST(BlockCatalogue, aTileFollowsTheSelectedBlockOnlyWhenItChanged) {
    Qt40Controller c;
    c.commands().fillDefaultPresetsQt40(); // selects chain slot 0 (a gate on the default preset)
    BlockTile tile;
    EXPECT_TRUE(followSelectedBlock(tile, c, false));
    EXPECT_EQ(tile.rebuilds, 1);
    EXPECT_FALSE(followSelectedBlock(tile, c, false));
    EXPECT_EQ(tile.rebuilds, 1);
    c.commands().selectChainItem(3, false);
    // A refused update must not mark the new block as seen. Otherwise the next call, with false,
    // would find no change and the tile would keep its old label.
    EXPECT_FALSE(followSelectedBlock(tile, c, true)); // over BLE-MIDI the tile keeps its block
    EXPECT_TRUE(followSelectedBlock(tile, c, false));
    EXPECT_EQ(tile.label, "AMP");
    EXPECT_FALSE(tile.models.isEmpty());
}
