// The reset a virtual device reports on its own reaches the family's dialog through its controller.
#include "app/control/factory_reset_reports.h"
#include "app/controls/dialog_layer.h"
#include "app/settings/factory_reset.h"
#include "tests/support/screenshot.h"
#include "tests/tools/tuner_rigs.h"

#include <gtest/gtest.h>

using namespace zyvo;
using controls::DialogLayer;

namespace {

struct DialogHost {
    QWidget window;
    DialogHost() {
        window.resize(1090, 855);
        window.show();
        DialogLayer::instance().setHost(&window);
        QCoreApplication::processEvents();
    }
    ~DialogHost() {
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
};

// A report of request 117 as the device sends it: the slot-command frame for the first and third family.
QByteArray slotFrame(int module, int status) { return QByteArray::fromHex("5b") + char(module) + char(status) + QByteArray(3, '\0'); }

// The report's payload is the eight-byte command record: 117, its direction, then the six data bytes.
template <typename Rig> void deliver(Rig &rig, const QByteArray &data) {
    rig.device.sendUnsolicited(rig.device.frame(117, 1, QByteArray::fromHex("7501") + data.leftJustified(6, '\0')));
    rig.vt.advanceBy(400);
    QCoreApplication::processEvents();
}

} // namespace

TEST(FactoryResetReports, whichReportsAreAReset) {
    using frame::FamilySlot;
    struct Case {
        FamilySlot family;
        QByteArray data;
        std::optional<int> status;
    } cases[] = {
        {FamilySlot::First, slotFrame(101, 0), 0},
        {FamilySlot::First, slotFrame(101, 2), 2},
        {FamilySlot::Third, QByteArray::fromHex("5a650200"), 2},
        // The slot commands' own steps (10 and up) and other values are no reset.
        {FamilySlot::First, slotFrame(100, 10), std::nullopt},
        {FamilySlot::First, slotFrame(101, 1), std::nullopt},
        // Without the link marker, or too short, it is not a slot-command frame.
        {FamilySlot::First, QByteArray::fromHex("006500"), std::nullopt},
        {FamilySlot::Third, QByteArray::fromHex("5b65"), std::nullopt},
        // The second family puts the status first.
        {FamilySlot::Second, QByteArray::fromHex("000000"), 0},
        {FamilySlot::Second, QByteArray::fromHex("02"), 2},
        {FamilySlot::Second, QByteArray::fromHex("5b6500"), std::nullopt},
        {FamilySlot::Second, QByteArray(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(control::factoryResetStatusOf(c.family, c.data), c.status) << c.data.toHex().constData();
}

TEST(FactoryResetReports, theVirtualQt40sResetOpensTheDialogShowsItsEndAndASlotStepDoesNot) {
    tools::test::Qt40TunerRig rig;
    DialogHost host;
    rig.controller->attachToLink(&rig.link);
    settings::followFactoryResetReports(rig.controller->commands());
    settings::followFactoryResetReports(rig.controller->commands()); // a rebuilt view: still one path

    deliver(rig, slotFrame(100, 10));
    EXPECT_FALSE(settings::isFactoryResetDialogOpen());

    deliver(rig, slotFrame(101, 0));
    EXPECT_TRUE(settings::isFactoryResetDialogOpen());
    EXPECT_EQ(rig.controller->factoryResetState(), settings::factoryResetRunning);

    deliver(rig, slotFrame(101, 2));
    EXPECT_EQ(rig.controller->factoryResetState(), settings::factoryResetDone);
    EXPECT_TRUE(settings::isFactoryResetDialogOpen());
    testkit::saveScreenshot(&host.window, "factory_reset_from_virtual_qt40");
}

TEST(FactoryResetReports, theSecondFamilyReadsTheStatusFirstAndTheThirdOpensNoDialog) {
    {
        tools::test::Rb7kTunerRig rig;
        DialogHost host;
        settings::followFactoryResetReports(rig.controller->commands());
        deliver(rig, QByteArray(6, '\0'));
        EXPECT_TRUE(settings::isFactoryResetDialogOpen());
        EXPECT_EQ(rig.controller->factoryResetState(), settings::factoryResetRunning);
    }
    {
        tools::test::StompTunerRig rig;
        DialogHost host;
        settings::followFactoryResetReports(rig.controller->commands());
        deliver(rig, slotFrame(101, 0));
        EXPECT_FALSE(settings::isFactoryResetDialogOpen());
        EXPECT_EQ(rig.controller->factoryResetState(), settings::factoryResetRunning);
        deliver(rig, slotFrame(101, 2));
        EXPECT_EQ(rig.controller->factoryResetState(), settings::factoryResetDone);
    }
}
