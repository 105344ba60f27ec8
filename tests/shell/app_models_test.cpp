/*
 * Registers the application-wide models in a fresh service registry and checks their order, their
 * first values and that registering them again leaves the existing objects alone.
 */
#include "app/shell/app_models.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::shell;

TEST(AppWideModels, areOfferedInTheirOrderWithTheirFirstValues) {
    EXPECT_EQ(appWideModelNames(), (QStringList{"RootLayoutModel", "DeviceLinkModel", "CloudAccountModel", "LanguageModel",
                                                "AppUpdateModel"}));
    frame::ServiceRegistry registry;
    provideAppWideModels(registry);
    ASSERT_TRUE(registry.has<RootLayoutModel>());
    ASSERT_TRUE(registry.has<DeviceLinkModel>());
    const auto &layout = registry.lookup<RootLayoutModel>();
    EXPECT_EQ(layout.background, QColor(9, 7, 7));
    EXPECT_DOUBLE_EQ(layout.sideOffset, 0.0);
    EXPECT_EQ(layout.homePageIndex, 0);
    EXPECT_FALSE(layout.firstFlag || layout.secondFlag);
    EXPECT_TRUE(layout.item.isEmpty() && layout.items.isEmpty());
    auto &link = registry.lookup<DeviceLinkModel>();
    EXPECT_TRUE(link.bleDevices.isEmpty() && link.usbDevices.isEmpty() && link.otherDevices.isEmpty());
    // The model points at the one shared product registry and does not hold a list of its own.
    EXPECT_EQ(link.registry, &links::ProductRegistry::shared());
    EXPECT_TRUE(link.deviceFilters.isEmpty());
    EXPECT_FALSE(link.scanningFlag);
    EXPECT_FALSE(link.marker.on);
    // Exactly one flag starts set; the test does not say which.
    EXPECT_EQ(std::count(std::begin(link.flags), std::end(link.flags), true), 1);
    EXPECT_EQ(link.counter, 0);
    // Offering them again keeps the ones there are.
    RootLayoutModel *first = &registry.lookup<RootLayoutModel>();
    provideAppWideModels(registry);
    // The addresses are compared, not the values: references obtained before the second call must
    // still refer to the registered model.
    EXPECT_EQ(&registry.lookup<RootLayoutModel>(), first);
}
