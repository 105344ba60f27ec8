/*
 * Checks that a dialog opened by a controller flow goes through the installed UI port, and what
 * the flow gets when there is none. The recording port keeps what was shown and dismissed, and the
 * test finds the widgets in the shown content by object name. The installed port is shared by the
 * whole process, so a test that changes it has to put it back.
 */
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "tests/support/recording_ui_port.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo;
using control::Qt40Controller;

TEST(UiPort, theListReadDialogOfAFlowGoesToTheInstalledPortAndClosesThroughIt) {
    testkit::RecordingUiPort port;
    Qt40Controller controller;
    Qt40Controller::ListReadReport report;
    report.list = Qt40Controller::ListReadReport::List::presets;
    report.missing = {3, 7};

    auto future = control::showListReadDialog(controller, report);

    ASSERT_EQ(port.shown.size(), 1u);
    const QString tag = control::kQt40ListReadDialogTag + QString::number(int(report.list));
    EXPECT_EQ(port.shown[0].tag, tag);
    EXPECT_FALSE(port.shown[0].attached);
    EXPECT_TRUE(port.isDialogOpen({}, tag));
    auto *text = port.shown[0].content->findChild<QLabel *>(QStringLiteral("listReadText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), Qt40Controller::listReadText(report));

    auto *close = port.shown[0].content->findChild<QAbstractButton *>(QStringLiteral("listReadClose"));
    ASSERT_NE(close, nullptr);
    // No event loop runs between the click and the checks, so the click itself must complete the
    // future and dismiss the dialog.
    close->click();
    EXPECT_TRUE(future->isDone());
    EXPECT_EQ(port.dismissed, QStringList{tag});
    EXPECT_FALSE(port.isDialogOpen({}, tag));
}

TEST(UiPort, withNoPortInstalledAFlowsDialogAnswersAsDismissed) {
    control::UiPort *installed = &control::uiPort();
    control::setUiPort(nullptr);
    Qt40Controller controller;
    auto future = control::showListReadDialog(controller, Qt40Controller::ListReadReport{});
    EXPECT_TRUE(future->isDone());
    // An invalid result is the answer for a dismissed dialog; it is there as soon as the call
    // returns, so a flow never waits on a dialog nobody can see.
    EXPECT_FALSE(future->result().isValid());
    control::setUiPort(installed);
}
