// The first family's CTRL/EXP dialog and its attach dialog, against the virtual QT-40.
#include "app/controls/dialog_layer.h"
#include "app/families/qt_40/qt40_ctrl_exp.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/dialog_host.h"
#include "tests/support/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

namespace {

struct CtrlExpFixture : control::test::Qt40ReadDeviceFixture {
    testkit::DialogHostWindow host;
    // Gives the first attach dialog among the open ones, or null when none is open, which the
    // tests also use to see that it has closed.
    CtrlExpAttachDialog *attach() const {
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Attach))
            if (auto *d = qobject_cast<CtrlExpAttachDialog *>(w)) return d;
        return nullptr;
    }
    void settle(int ms = 300) {
        // Runs Qt's events after each 50 ms step, so work that one timer posts is done before the
        // next is due; 300 ms makes six rounds.
        for (int spent = 0; spent < ms; spent += 50) {
            vt.advanceBy(50);
            QApplication::processEvents();
        }
    }
};

} // namespace

TEST(Qt40CtrlExp, anAssignmentShowsItsEffectAndPathOrItsIndex) {
    const auto &slots_ = ctrlExpSlots();
    ASSERT_EQ(slots_.size(), 7);
    // Effect items pack two things into the value: 69 = 2 * 32 + 5 is kind 5 on the third path.
    // Index items show the value plus one, so 4 reads as 5. Values that match nothing read as
    // dashes.
    const struct {
        int row, value;
        QString text;
    } cases[] = {
        {5, 69, "IR  3"}, {0, 1, "GATE  1"}, {1, 4, "5"}, {0, 0, "--"}, {6, 13 + 32, "--"},
    };
    for (const auto &c : cases) EXPECT_EQ(ctrlExpValueText(slots_[c.row], c.value), c.text) << c.row << " " << c.value;
}

TEST(Qt40CtrlExp, choosingAnEffectAndPathWritesTheItemAndCancelWritesNothing) {
    CtrlExpFixture f;
    auto *panel = new Qt40CtrlExpPanel(f.controller->commands(), *f.controller, &f.host.window);
    panel->move(200, 100);
    panel->show();
    QApplication::processEvents();

    QTest::mouseClick(panel->changeButton(5), Qt::LeftButton);
    f.settle();
    auto *dialog = f.attach();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    f.settle();
    EXPECT_FALSE(f.attach());
    // Opening the attach dialog and leaving it by Cancel must send nothing at all.
    EXPECT_TRUE(f.ccs().isEmpty());

    QTest::mouseClick(panel->changeButton(5), Qt::LeftButton);
    f.settle();
    dialog = f.attach();
    ASSERT_TRUE(dialog);
    const int cab = int(ctrlExpAssignableTypes().indexOf(catalog::Qt40BlockType::cab));
    QTest::mouseClick(dialog->typeButtons()[cab], Qt::LeftButton);
    QTest::mouseClick(dialog->pathButtons()[2], Qt::LeftButton);
    EXPECT_TRUE(dialog->typeButtons()[cab]->property("chosen").toBool());
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_ctrl_exp_attach"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    f.settle();
    EXPECT_FALSE(f.attach());
    // 97 carries the panel's row plus 2 and 98 the value, so row 5 sends 7 and the third path
    // button gives 2 * 32 + 5 = 69.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{97, 7}, {98, 69}}));
    EXPECT_EQ(panel->valueText(5), "IR  3");
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_ctrl_exp_panel"));

    f.device.clearRequests();
    QTest::mouseClick(panel->changeButton(3), Qt::LeftButton);
    f.settle();
    dialog = f.attach();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->indexButtons().size(), CtrlExpAttachDialog::kIndexCount);
    QTest::mouseClick(dialog->indexButtons()[6], Qt::LeftButton);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    f.settle();
    // Row 3 is an index item: the seventh button sends 6 and the panel shows 7.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{97, 5}, {98, 6}}));
    EXPECT_EQ(panel->valueText(3), "7");

    f.device.clearRequests();
    // Deleted by hand, before the host window would do it, because the messages sent on closing
    // are what is tested next.
    delete panel;
    f.settle(100);
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{97, 10}, {98, 0}})) << "closing tells the device the editor is gone";
}
