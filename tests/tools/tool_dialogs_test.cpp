// The tool dialogs: opened and closed by the device's reports, one dialog per tag.
#include "app/tools/tool_dialogs.h"

#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

// Feeds switch reports to the tool dialogs and watches whether a dialog opens, stays or closes.
// The rig gives the shared dialog layer a host and registers a registry and a body builder for the
// second family, with builds counting how often the builder runs. Each report takes effect through
// timers and Qt events, so settle has to run before the result is read. Virtual time is the first
// member, so it outlives the host widget.
struct DialogRig {
    testkit::ScopedVirtualTime vt;
    QWidget host;
    frame::ServiceRegistry registry;
    int builds = 0;
    DialogRig() {
        host.resize(800, 600);
        host.show();
        controls::DialogLayer::instance().setHost(&host);
        tools::setToolDialogRegistry(frame::FamilySlot::Second, &registry);
        tools::setToolDialogBody(tools::loopDialogTag(), frame::FamilySlot::Second, [this](frame::ServiceRegistry &) -> QWidget * {
            ++builds;
            return new QLabel(QStringLiteral("loop"));
        });
    }
    // The layer, registry and body are reached through process-wide functions and refer to members
    // of this rig. Dialogs are cleared while the host still exists, and the builder is removed
    // because it captured this.
    ~DialogRig() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        tools::setToolDialogRegistry(frame::FamilySlot::Second, nullptr);
        tools::setToolDialogBody(tools::loopDialogTag(), frame::FamilySlot::Second, {});
    }
    void settle() {
        vt.advanceBy(500);
        QCoreApplication::processEvents();
    }
};

// A report whose byte 7 is the tool's on/off value.
QByteArray report(int value) { return QByteArray::fromHex("f000217a18020000") .left(7) + char(value) + QByteArray::fromHex("f7"); }

} // namespace

TEST(ToolDialogs, theReportsSwitchByteOpensClosesOrDoesNothing) {
    DialogRig rig;
    const QString tag = tools::loopDialogTag();
    tools::applyToolSwitchReport(tag, frame::FamilySlot::Second, report(2));
    rig.settle();
    EXPECT_FALSE(tools::isToolDialogOpen(tag));

    tools::applyToolSwitchReport(tag, frame::FamilySlot::Second, report(1));
    rig.settle();
    EXPECT_TRUE(tools::isToolDialogOpen(tag));

    // Open already: a second "on" builds and shows nothing more.
    tools::applyToolSwitchReport(tag, frame::FamilySlot::Second, report(1));
    rig.settle();
    EXPECT_EQ(rig.builds, 1);
    EXPECT_EQ(controls::DialogLayer::instance().openCount(controls::DialogKind::Custom), 1);

    // 2 is no toggle: it left the closed dialog closed above and leaves the open one open here.
    tools::applyToolSwitchReport(tag, frame::FamilySlot::Second, report(2));
    rig.settle();
    EXPECT_TRUE(tools::isToolDialogOpen(tag));

    tools::applyToolSwitchReport(tag, frame::FamilySlot::Second, report(0));
    rig.settle();
    EXPECT_FALSE(tools::isToolDialogOpen(tag));
}

TEST(ToolDialogs, aShortReportOrAFamilyWithoutRegistryShowsNothing) {
    DialogRig rig;
    // These seven bytes end at index 6, so there is no byte 7 to read; report() makes nine bytes
    // with the value at index 7.
    EXPECT_EQ(tools::reportSwitchByte(QByteArray::fromHex("f000217a1802f7")), std::nullopt);
    EXPECT_EQ(tools::reportSwitchByte(report(1)), 1);
    tools::applyToolSwitchReport(tools::loopDialogTag(), frame::FamilySlot::Second, QByteArray::fromHex("f000217a1802f7"));
    // The rig registers the second family alone, so the first has nothing to build from and gets
    // null.
    EXPECT_EQ(tools::openToolDialog(tools::loopDialogTag(), frame::FamilySlot::First), nullptr);
    rig.settle();
    EXPECT_FALSE(tools::isToolDialogOpen(tools::loopDialogTag()));
    EXPECT_EQ(rig.builds, 0);
}
