// The first family's IR card and two-column IR list, against the virtual QT-40.
#include "app/controls/dialog_layer.h"
#include "app/families/qt_40/qt40_ir_panel.h"
#include "tests/families/qt40_ir_slot_panel_rig.h"
#include "app/control/qt40/qt40_ir_side.h"
#include "app/families/qt_40/qt40_ir_response.h"
#include "app/ir/ir_names.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/dialog_host.h"
#include "tests/support/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

namespace {

// Index of the block that the fixture turns into the cabinet block. At 18 bytes a block it starts
// at byte 4 * 18 = 72 of each scene.
constexpr int kCabBlock = 4;

// Gives a curve that can be told from the others by its base: the first samples of ramp(0.25f) are
// 0.25 and 0.25 + 1/4096. A read that returns the wrong slot therefore shows up in the comparison.
std::vector<float> ramp(float base) {
    std::vector<float> s(codec::kIrSampleCount);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = base + float(i) / 4096.0f;
    return s;
}

// The current preset carries a cabinet block on the given left and right cab (none: no cabinet block).
struct IrFixture : control::test::Qt40DeviceFixture {
    testkit::DialogHostWindow host;
    // Everything is written into the virtual device before readAll, because the controller learns
    // presets, names and curves from that read. Changes made to the device later stay unknown to
    // the controller until it asks again.
    explicit IrFixture(std::optional<std::pair<int, int>> cab = std::pair{60, 61},
                       std::function<void(virtual_devices::VirtualQt40 &)> prepare = {}) {
        device.setFirmware(1, 1, 1);
        // The stored preset and the edit buffer get the same changes in all their scenes, so the
        // outcome does not depend on which of them the controller reads.
        for (auto *scenes : {&device.presets[0], &device.editBuffer}) {
            for (auto &p : *scenes) {
                // Only the block set up here is a cabinet block.
                for (int b = 0; b < 16; ++b)
                    if ((quint8(p[b * 18 + 1]) & 0x1F) == 5) p[b * 18 + 1] = char(0);
            }
        }
        // Byte 1 of a block holds its kind in the low five bits, and 5 is the cabinet. Bytes 3 and
        // 10 are the left and right slot; 6 to 8 are level, low cut and high cut on the left, and
        // 13 to 15 the same on the right. The values differ between the sides, so mixing them up
        // is noticed.
        if (cab) {
            for (auto *scenes : {&device.presets[0], &device.editBuffer}) {
                for (auto &p : *scenes) {
                    p[kCabBlock * 18 + 1] = char(5);
                    p[kCabBlock * 18 + 3] = char(cab->first);
                    p[kCabBlock * 18 + 10] = char(cab->second);
                    p[kCabBlock * 18 + 6] = char(40);
                    p[kCabBlock * 18 + 7] = char(10);
                    p[kCabBlock * 18 + 8] = char(90);
                    p[kCabBlock * 18 + 13] = char(60);
                    p[kCabBlock * 18 + 14] = char(20);
                    p[kCabBlock * 18 + 15] = char(80);
                }
            }
        }
        device.irSlots[60].samples = ramp(0.25f);
        device.irSlots[61].samples = ramp(-0.5f);
        device.irSlots[119].samples = ramp(2.0f);
        // A name fills a field of 32 bytes, padded with zeros.
        device.irSlots[119].name = QByteArray("Last IR").leftJustified(32, '\0');
        // Runs last before the read, so it can override what was set above or install faults that
        // the read will meet. The check is needed because calling an empty std::function throws.
        if (prepare) prepare(device);
        const auto ok = readAll();
        EXPECT_TRUE(ok && *ok);
        device.clearRequests();
    }
    // Returns null when no such list is open, which the tests also use to see that it has closed.
    Qt40IrSelectList *openList() const {
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
            if (auto *l = qobject_cast<Qt40IrSelectList *>(w)) return l;
        return nullptr;
    }
};

// Widening from float to double is exact, so the curves can be compared for equality without a
// tolerance.
QVector<double> asDoubles(const std::vector<float> &v) {
    QVector<double> out;
    for (float f : v) out << double(f);
    return out;
}

// The virtual unit's view of a packaged read.
virtual_devices::RequestMatch requestOf(const ir::IrCommand &read) {
    virtual_devices::RequestMatch match;
    match.command = read.command;
    match.paramsPrefix = read.header;
    return match;
}

// Slot 62 gets a name, and the read of its curve (`samplesRead`) is never answered.
auto namedWithoutCurve(virtual_devices::RequestMatch samplesRead) {
    // Holds its own copy of the match, as it runs later, inside the fixture's constructor, when
    // the parameter it came from is gone. The fault stays in force until the test calls
    // clearFaults.
    return [samplesRead](virtual_devices::VirtualQt40 &d) {
        d.irSlots[62].name = QByteArray("No Curve").leftJustified(32, '\0');
        d.dropReplies(samplesRead, -1);
    };
}

} // namespace

// Both functions take an index within their own column, not a slot number. The user column adds
// 61, so index 59 becomes U120.
TEST(Qt40IrResponse, rowsAreNumberedFromOneAndTheUserColumnFrom61) {
    EXPECT_EQ(qt40FactoryIrRow(0, "Brit 4x12"), "1. Brit 4x12");
    EXPECT_EQ(qt40FactoryIrRow(59, "X"), "60. X");
    EXPECT_EQ(qt40UserIrRow(0, "Mine"), "U61. Mine");
    EXPECT_EQ(qt40UserIrRow(59, "Last"), "U120. Last");
}

TEST(Qt40IrResponse, thePlotTakesTheSidesIrAndItsThreeValues) {
    struct Case {
        const char *name;
        std::optional<std::pair<int, int>> cab;
        bool right;
        QVector<double> samples;
        int level, lowCut, highCut;
    };
    // Slot 200 is held to 119, the last of the 120 slots, which carries ramp(2.0f). Without a
    // cabinet block the curve is empty and the values fall back to 50, 0 and 100: level in the
    // middle and both cuts at the ends of their range.
    const Case cases[] = {
        {"left IR", std::pair{60, 61}, false, asDoubles(ramp(0.25f)), 40, 10, 90},
        {"right IR", std::pair{60, 61}, true, asDoubles(ramp(-0.5f)), 60, 20, 80},
        {"a slot past the lists is held to the last one", std::pair{200, 61}, false, asDoubles(ramp(2.0f)), 40, 10, 90},
        {"no cabinet block: no data", std::nullopt, false, {}, 50, 0, 100},
    };
    for (const auto &c : cases) {
        // A new fixture for each case, because the cabinet bytes have to be in the device before
        // the controller reads it.
        IrFixture f(c.cab);
        const auto input = qt40IrPlotInput(f.controller->commands(), c.right);
        EXPECT_EQ(input.irSamples.size(), c.samples.size()) << c.name;
        EXPECT_EQ(input.irSamples, c.samples) << c.name;
        EXPECT_EQ(input.level, c.level) << c.name;
        EXPECT_EQ(input.lowCutIndex, c.lowCut) << c.name;
        EXPECT_EQ(input.highCutIndex, c.highCut) << c.name;
        EXPECT_EQ(input.axisConfig.horizontal.divisions, 28);
        EXPECT_EQ(input.axisConfig.vertical.min, -60.0);
        EXPECT_EQ(input.axisConfig.vertical.max, 50.0);
    }
}

// The plain IR mode ignores the slot. The side modes put their prefix before the name and fall
// back to six dashes both for a user slot without a name and for -1, so callers may pass -1 when
// nothing is selected.
TEST(Qt40IrResponse, theHeaderNamesTheSelectedIrOrDashes) {
    IrFixture f;
    const QString user = f.controller->irSlotNameQt40(60);
    ASSERT_FALSE(user.isEmpty());
    EXPECT_EQ(qt40IrListHeader(*f.controller, Qt40IrListMode::ir, 60), "IR");
    EXPECT_EQ(qt40IrListHeader(*f.controller, Qt40IrListMode::leftIr, 60), "L-IR: " + user);
    EXPECT_EQ(qt40IrListHeader(*f.controller, Qt40IrListMode::rightIr, 3), "R-IR: " + f.controller->irSlotNameQt40(3));
    EXPECT_EQ(qt40IrListHeader(*f.controller, Qt40IrListMode::leftIr, 119), "L-IR: Last IR");
    EXPECT_EQ(qt40IrListHeader(*f.controller, Qt40IrListMode::leftIr, 118), "L-IR: ------") << "a user slot without a name";
    EXPECT_EQ(qt40IrListHeader(*f.controller, Qt40IrListMode::rightIr, -1), "R-IR: ------");
}

// Column 0 holds slots 0 to 59 and column 1 holds slots 60 to 119. The preset's left slot 60 is
// therefore row 0 of column 1, and a tap on row 2 of column 0 chooses slot 2.
TEST(Qt40IrResponse, theResponseButtonOpensTheCardAndListAndATapChoosesTheSlot) {
    IrFixture f;
    auto *panel = testkit::buildQt40IrSlotPanel(*f.controller, true, &f.host.window);
    panel->setGeometry(0, 0, 700, 360);
    panel->show();
    ASSERT_TRUE(panel->responseButton());
    EXPECT_TRUE(panel->responseButton()->isVisible());
    QTest::mouseClick(panel->responseButton(), Qt::LeftButton);
    for (int i = 0; i < 6; ++i) {
        f.vt.advanceBy(50);
        QApplication::processEvents();
    }
    auto *list = f.openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->headerText(), "L-IR: " + f.controller->irSlotNameQt40(60));
    ASSERT_EQ(list->rows(0).size(), 60);
    ASSERT_EQ(list->rows(1).size(), 60);
    EXPECT_TRUE(list->rows(1)[0]->property("highlighted").toBool());
    EXPECT_FALSE(list->rows(0)[0]->property("highlighted").toBool());
    EXPECT_TRUE(list->rows(1)[0]->text().startsWith("U61. "));
    EXPECT_EQ(list->card()->plot()->spectrum().isEmpty(), false);
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_ir_select_list"));

    QTest::mouseClick(list->rows(0)[2], Qt::LeftButton);
    // The highlight moves at once, while the list is still open. It closes during the 500 ms that
    // follow, so the list pointer must not be used after that loop.
    EXPECT_TRUE(list->rows(0)[2]->property("highlighted").toBool());
    for (int i = 0; i < 10; ++i) {
        f.vt.advanceBy(50);
        QApplication::processEvents();
    }
    EXPECT_FALSE(f.openList());
    EXPECT_EQ(control::qt40IrSide(*f.controller, true).slot, 2);
    bool sent = false;
    for (const auto &r : f.device.controlChanges())
        if (r.controller == control::Qt40CabByte::controlChange(control::Qt40CabByte::leftSlot) && r.value == 2) sent = true;
    EXPECT_TRUE(sent) << "the chosen slot reaches the device";
}

TEST(Qt40IrResponse, aListOpenedOnAnIrWhoseCurveWasNotReadAsksForItOnceAndDrawsIt) {
    const ir::IrCommand samplesRead = ir::irReadSamplesCommand(ir::IrFamily::Qt40, 62);
    const virtual_devices::RequestMatch match = requestOf(samplesRead);
    // The initial read gets no answer for slot 62's samples, so its entry has a name and no curve.
    IrFixture f(std::pair{62, 61}, namedWithoutCurve(match));
    // The fault has done its work during the initial read. Left in place, it would also swallow
    // the request that opening the list makes.
    f.device.clearFaults();
    ASSERT_EQ(f.controller->irSlotNameQt40(62), QStringLiteral("No Curve"));
    ASSERT_TRUE(qt40IrPlotInput(f.controller->commands(), false).irSamples.isEmpty());
    // Set after the initial read, so this curve can reach the controller only through a new
    // request.
    f.device.irSlots[62].samples = ramp(1.5f);
    f.device.clearRequests();
    auto curveReads = [&] {
        int n = 0;
        // A packaged read can take several requests at rising offsets. Counting those at offset 0
        // counts each read once, however many packages it needs.
        for (const auto &r : f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead, samplesRead.command))
            if (r.params.startsWith(samplesRead.header) && r.offset == 0) ++n;
        return n;
    };
    auto settle = [&] {
        for (int i = 0; i < 40; ++i) {
            f.vt.advanceBy(50);
            QApplication::processEvents();
        }
    };

    // The controller is told which side the list shows before the curve is asked for.
    f.controller->commands().setStoredIrSide(1);
    showQt40IrSelectList(f.controller->commands(), true);
    auto *list = f.openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(f.controller->storedIrSide(), 0);
    // Taken before the clock moves, while the plot still has no curve. The drawing after settle is
    // compared with it.
    const auto before = list->card()->plot()->spectrum();
    settle();
    EXPECT_EQ(curveReads(), 1);
    EXPECT_EQ(qt40IrPlotInput(f.controller->commands(), false).irSamples, asDoubles(ramp(1.5f)));
    EXPECT_NE(list->card()->plot()->spectrum(), before) << "the list redraws with the curve it asked for";
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_ir_select_list_curve_read"));

    // Open again: the curve is there now, nothing more is asked.
    controls::DialogLayer::instance().clearAll();
    showQt40IrSelectList(f.controller->commands(), true);
    settle();
    EXPECT_EQ(curveReads(), 1);
    // A slot without a name is never asked for.
    const int allReads = int(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead).size());
    // Slot 118 has no name, so the request ends with false and the number of packaged reads stays
    // as it was.
    EXPECT_FALSE(*control::test::runFor(f.vt, f.controller->commands().requestIrCurveQt40(118), 5000));
    EXPECT_EQ(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead).size(), allReads);
}

// The answer is held back for 400 ms and the list is closed after 50, so the request is under way
// when its list goes. The answer then arrives during the 2000 ms of the loop, and whatever handles
// it must not use the deleted list.
TEST(Qt40IrResponse, aListClosedBeforeTheCurveArrivesIsNotTouched) {
    const ir::IrCommand samplesRead = ir::irReadSamplesCommand(ir::IrFamily::Qt40, 62);
    const virtual_devices::RequestMatch match = requestOf(samplesRead);
    IrFixture f(std::pair{62, 61}, namedWithoutCurve(match));
    f.device.clearFaults();
    f.device.delayReplies(match, 400, 1);
    showQt40IrSelectList(f.controller->commands(), true);
    ASSERT_TRUE(f.openList());
    f.vt.advanceBy(50);
    controls::DialogLayer::instance().clearAll();
    // Deletions put off with deleteLater are not reliably carried out by processEvents outside a
    // running event loop. Sending them here makes sure the list is really gone before the answer
    // comes.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 40; ++i) {
        f.vt.advanceBy(50);
        QApplication::processEvents();
    }
    // The read still lands in the controller's list for the next opening.
    EXPECT_FALSE(qt40IrPlotInput(f.controller->commands(), false).irSamples.isEmpty());
}
