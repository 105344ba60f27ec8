/*
 * Opens the ZRB-7K root view on virtual time and checks when its start screen gives way to the
 * pages. Each case sets up a fake controller, which the root gets directly as its start host and
 * again through the service registry. The virtual clock is shared: advancing it moves the root's
 * wait along and also decides in the fake whether preset data has arrived, so no case needs a real
 * delay.
 */
#include "app/catalog/family_providers.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/rb7k_root.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

// Stands in for the second family's controller.
struct FakeRb7kController : catalog::Rb7kStartHost {
    int englishCalls = 0;
    bool modelReady = false;
    bool ble = false;
    qint64 presetDataAt = 0; // virtual time at which the first preset data arrives
    QCoro::Task<void> useEnglishTexts() override {
        ++englishCalls;
        co_return;
    }
    bool deviceModelReady() const override { return modelReady; }
    bool hasFirstPresetData() const override { return engine::timers().now() >= presetDataAt; }
    bool currentLinkIsBleMidi() const override { return ble; }
};

struct Case {
    const char *name;
    qint64 presetDataAt;
    bool ble;
    bool modelReady;
    qint64 pagesAt; // the start screen stays at least 1 s
};

} // namespace

TEST(Rb7kRoot, startScreenWaitsForTheFirstPresetDataAndAtLeastOneSecond) {
    // The pages open at the later of 1000 ms and the arrival of the data, so 200 gives 1000 and
    // 1500 gives 1500. Over BLE the third case adds 300 and ends at 1800. With the device model
    // ready the data time no longer counts, so 5000 still gives 1000.
    const Case cases[] = {
        {"data early, USB", 200, false, false, 1000},
        {"data late, USB", 1500, false, false, 1500},
        {"data late, BLE waits 300 ms more", 1500, true, false, 1800},
        {"device model ready: no wait", 5000, true, true, 1000},
    };
    for (const Case &c : cases) {
        testkit::ScopedVirtualTime vt;
        auto controller = std::make_shared<FakeRb7kController>();
        controller->presetDataAt = engine::timers().now() + c.presetDataAt;
        controller->ble = c.ble;
        controller->modelReady = c.modelReady;
        frame::ServiceRegistry *registry = nullptr;
        // The scaler is one shared instance, so each case puts the phone design size back first;
        // otherwise the size set by the previous case would still be there when it is checked
        // below.
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::phoneDesignSize());

        std::unique_ptr<controls::FamilyAppView> root(families::rb7k::buildRb7kRoot(
            {"ZRB-7K",
             [controller, &registry](frame::ServiceRegistry &r) {
                 registry = &r;
                 // The catalogue state is already there when the controller is provided; the theme is not.
                 EXPECT_TRUE(r.has<catalog::Rb7kCatalogueState>());
                 EXPECT_FALSE(r.has<catalog::FamilyTheme>());
                 r.provide<FakeRb7kController>(controller);
             },
             controller,
             [] { return new QLabel("ZRB-7K pages"); }}));
        root->resize(800, 600);
        root->show();
        EXPECT_EQ(controls::ScreenScaler::instance().designSize(), QSize(2180, 1710)) << c.name;
        // An ASSERT, because the pointer is used two lines on and stays null if the provide
        // callback never ran.
        ASSERT_EQ(registry, root->registry()) << c.name;
        EXPECT_EQ(frame::savedFamilyContext(frame::FamilySlot::Second), registry) << c.name;
        EXPECT_TRUE(registry->has<catalog::FamilyTheme>()) << c.name;
        if (c.presetDataAt == 1500 && c.ble) testkit::saveScreenshot(root.get(), "families_rb7k_start_screen");

        // The lower bound is exact and the upper one is loose: in the BLE case the pages must be
        // absent at 1799 ms and present at 1899 ms.
        vt.advanceBy(c.pagesAt - 1);
        EXPECT_FALSE(root->pagesShown()) << c.name;
        vt.advanceBy(100);
        QApplication::processEvents();
        EXPECT_TRUE(root->pagesShown()) << c.name;
        EXPECT_EQ(controller->englishCalls, 1) << c.name;
    }
}
