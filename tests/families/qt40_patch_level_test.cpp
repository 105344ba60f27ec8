// The first family's patch level panel against the virtual QT-40: what it shows and what reaches the device.
#include "app/controls/screen_scaler.h"
#include "app/controls/dialog_layer.h"
#include "app/families/qt_40/qt40_patch_level.h"
#include "app/families/qt_40/qt40_home_top_rows.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace zyvo;
using families::qt40::patchLevelTarget;
using families::qt40::Qt40PatchLevelPanel;

namespace {

// With readFirst false the controller is left without a loaded preset, which is the state the test
// without a preset needs.
struct PanelFixture : control::test::Qt40DeviceFixture {
    PanelFixture(bool readFirst = true) {
        device.setFirmware(1, 1, 1);
        if (readFirst) {
            const auto ok = readAll();
            EXPECT_TRUE(ok && *ok);
        }
        // Drops what the reading sent, so levelsSent() holds only what the test itself caused.
        device.clearRequests();
    }
    // Repeated values are kept, so a test can tell a level sent twice from one sent once.
    QList<int> levelsSent() const {
        QList<int> out;
        for (const auto &r : device.controlChanges(100)) out << r.value;
        return out;
    }
    void wheel(QWidget *w, int dy) {
        // One notch of a usual wheel is 120 in Qt, positive when turned up. sendEvent() delivers
        // at once, so the event can live on the stack.
        QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
};

} // namespace

TEST(Qt40PatchLevel, aLevelIsHeldTo0To100AndAWheelStepMovesItByOne) {
    struct Case {
        int current;
        std::optional<int> value;
        std::optional<double> tm;
        std::optional<int> expected;
    };
    // A given value is clamped: 150 becomes 100 and -5 becomes 0. Without one only the sign of the
    // step counts: below zero adds 1, zero or more takes 1 away, so 0.0 turns 48 into 47. With
    // neither there is no target.
    const Case cases[] = {
        {48, 150, {}, 100}, {48, -5, {}, 0},   {48, 60, {}, 60},    {0, {}, 120.0, 0},  {100, {}, -120.0, 100},
        {48, {}, 0.0, 47},  {48, {}, -1.0, 49}, {48, {}, {}, std::nullopt},
    };
    for (const auto &c : cases) EXPECT_EQ(patchLevelTarget(c.current, c.value, c.tm), c.expected);
}

TEST(Qt40PatchLevel, aDragSendsAtMostOneLevelPer200MsAndAlwaysItsLastValue) {
    PanelFixture f;
    // The level is put in place before the panel is built, so the panel opens on 48, which reads
    // as 0dB.
    ASSERT_TRUE(control::Qt40StateSeam::editCurrentScene(*f.controller, [](catalog::Qt40PresetRecord &p) { p.level.setValue(48); }));
    Qt40PatchLevelPanel panel(&f.controller->commands(), f.controller.get());
    panel.resize(560, 200);
    panel.show();
    EXPECT_EQ(panel.levelText(), "0dB");
    EXPECT_EQ(panel.slider()->value(), 48);

    // Marks the slider as held, which makes the value changes below a drag without any mouse
    // events.
    panel.slider()->setSliderDown(true);
    for (int v : {52, 56, 60}) {
        panel.slider()->setValue(v);
        f.vt.advanceBy(50);
    }
    // 52 went out at once; 56 and 60 came 50 and 100 ms later, inside the interval. They are
    // dropped and not sent later, since the next level to reach the device is 100.
    f.vt.advanceBy(200);
    panel.slider()->setValue(150); // held to the range by the slider and the panel alike
    f.vt.advanceBy(50);
    panel.slider()->setValue(88);
    // Only 50 ms have passed since 100 went out, yet 88 is sent: letting go does not wait for the
    // interval, so the device ends on the level shown.
    panel.slider()->setSliderDown(false);
    f.vt.advanceBy(50);
    EXPECT_EQ(f.levelsSent(), (QList<int>{52, 100, 88})) << "one per interval, and the value the drag ended on";
    EXPECT_EQ(int(f.controller->currentBankPreset()->level.value()), 88);
    EXPECT_EQ(panel.levelText(), "+10dB");
    EXPECT_EQ(f.controller->levelText().text(), "+10dB");
    testkit::saveScreenshot(&panel, QStringLiteral("qt40_patch_level"));
}

TEST(Qt40PatchLevel, theWheelStepsByOneAndStopsAtTheEnds) {
    PanelFixture f;
    ASSERT_TRUE(control::Qt40StateSeam::editCurrentScene(*f.controller, [](catalog::Qt40PresetRecord &p) { p.level.setValue(1); }));
    Qt40PatchLevelPanel panel(&f.controller->commands(), f.controller.get());
    panel.show();
    f.wheel(panel.slider(), -120); // down
    // Longer than the 200 ms interval, so the next step is not held back by the one before.
    f.vt.advanceBy(300);
    f.wheel(panel.slider(), -120);
    f.vt.advanceBy(300);
    EXPECT_EQ(int(f.controller->currentBankPreset()->level.value()), 0);
    // Changed past the panel while it is open. The next step gives 100, so it counts from the
    // controller's level and not from the 0 reached before.
    control::Qt40StateSeam::editCurrentScene(*f.controller, [](catalog::Qt40PresetRecord &p) { p.level.setValue(99); });
    f.wheel(&panel, 120); // up
    f.vt.advanceBy(300);
    f.wheel(&panel, 120);
    f.vt.advanceBy(300);
    EXPECT_EQ(int(f.controller->currentBankPreset()->level.value()), 100);
    // A step at the end of the range changes nothing but is still sent, hence each end value
    // twice.
    EXPECT_EQ(f.levelsSent(), (QList<int>{0, 0, 100, 100}));
}

TEST(Qt40PatchLevel, withoutALoadedPresetNothingIsSent) {
    PanelFixture f(false);
    Qt40PatchLevelPanel panel(&f.controller->commands(), f.controller.get());
    EXPECT_EQ(panel.slider()->value(), 0);
    // An absolute level and a wheel step both have to do nothing here, as there is no preset to
    // change.
    panel.setPatchLevel(70);
    panel.setPatchLevel(std::nullopt, 1.0);
    f.vt.advanceBy(300);
    EXPECT_TRUE(f.levelsSent().isEmpty());
}

TEST(Qt40PatchLevel, theSpeakerOfTheHomePagesLevelBoxOpensThePanelOverThePage) {
    PanelFixture f;
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1000));
    QWidget window;
    window.resize(1400, 1000);
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&window);
    auto *rows = new families::qt40::Qt40HomeTopRows(f.controller->commands(), *f.controller, &window);
    rows->setGeometry(0, 0, 1400, 300);
    window.show();
    QApplication::processEvents();
    QWidget *icon = rows->levelIcon();
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->isVisible());
    const QPoint centre = icon->rect().center();
    QTest::mouseClick(icon, Qt::LeftButton, {}, centre);
    // The press shows for its least time before the tap counts.
    f.vt.advanceBy(200);
    QApplication::processEvents();
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Custom}, families::qt40::kQt40PatchLevelDialogTag));
    const auto contents = layer.openContents(controls::DialogKind::Custom);
    ASSERT_EQ(contents.size(), 1);
    auto *panel = qobject_cast<Qt40PatchLevelPanel *>(contents[0]);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->levelText(), f.controller->levelText().text());
    // The same tap again while the panel is open must not stack a second one.
    QTest::mouseClick(icon, Qt::LeftButton, {}, centre);
    f.vt.advanceBy(200);
    QApplication::processEvents();
    EXPECT_EQ(layer.openContents(controls::DialogKind::Custom).size(), 1) << "one panel at a time";
    f.vt.advanceBy(500);
    QApplication::processEvents();
    testkit::saveScreenshot(&window, QStringLiteral("qt40_patch_level_dialog"));
    // The layer outlives this test, so the panel is closed and the host taken away before the
    // local window is destroyed.
    layer.dismiss(families::qt40::kQt40PatchLevelDialogTag, true, controls::CloseKind::All);
    QApplication::processEvents();
    EXPECT_FALSE(layer.isOpen({controls::DialogKind::Custom}, families::qt40::kQt40PatchLevelDialogTag));
    layer.setHost(nullptr);
}
