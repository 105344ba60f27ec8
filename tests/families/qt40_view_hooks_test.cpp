// The preset list's start step, on virtual time.
#include "app/codec/device_records.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40_controller.h"
#include "app/families/qt_40/view_hooks.h"

#include "tests/tools/tuner_rigs.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

TEST(Qt40ViewHooks, thePresetListScrollsToTheFourteenBitPresetAfterTheNextFrame) {
    testkit::ScopedVirtualTime vt;
    control::Qt40Controller controller;
    QObject list;
    std::optional<int> row;
    scrollPresetListAfterFrame(controller, &list, [&](int r) { row = r; });
    vt.advanceBy(10);
    EXPECT_FALSE(row) << "no device state, no current preset";
    auto state = std::make_unique<control::Qt40DeviceState>();
    state->setPresetNumber14(130); // high 1, low 2
    control::Qt40StateSeam::setDeviceState(controller, std::move(state));
    scrollPresetListAfterFrame(controller, &list, [&](int r) { row = r; });
    EXPECT_FALSE(row);
    vt.advanceBy(1);
    EXPECT_EQ(row, std::optional<int>(130));
}
