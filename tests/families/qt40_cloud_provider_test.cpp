/*
 * Checks what the cloud pages get from this family's provider: a picture for a preset's amp and a
 * small view of its chain. Registration has to come first, because the later lookups find the
 * provider by the product's code.
 */
#include "app/catalog/qt40_models.h"
#include "app/cloud/family_cloud_provider.h"
#include "app/control/product_descriptors.h"
#include "app/families/qt_40/qt40_cloud_provider.h"

#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace zyvo;

TEST(Qt40CloudProvider, showsTheAmpPictureOfAScenesAmpAndItsChainWithoutEmptyPlaces) {
    families::qt40::registerQt40CloudProvider();
    const QString code = control::qt40Descriptor().definition->code;
    ASSERT_TRUE(cloud::familyCloudProvider(code));
    const auto amps = catalog::qt40AmpModels();
    ASSERT_FALSE(amps.isEmpty());
    const catalog::EffectModel &first = amps.front();
    // By the stored picture, or by the built-in model's name when the description carries none.
    const auto byName = cloud::ampPictureFor(cloud::PresetAmpModel{first.name, std::nullopt, std::nullopt}, code);
    // With both optional values empty, the name is all there is to go by. An unknown name, or no
    // amp at all, gives no picture.
    ASSERT_TRUE(byName);
    EXPECT_TRUE(byName->startsWith(":/"));
    EXPECT_FALSE(QPixmap(*byName).isNull()) << byName->toStdString(); // the detail dialog loads it as it is
    EXPECT_FALSE(cloud::ampPictureFor(cloud::PresetAmpModel{"No such amp", std::nullopt, std::nullopt}, code));
    EXPECT_FALSE(cloud::ampPictureFor(std::nullopt, code));

    cloud::PresetChainLinkModel chain;
    chain.chainType = frame::PresetChainLinkType::parallel;
    chain.list = {"NR1", "AMP1", "empty1", "CAB2", "NONE1"};
    // The view comes back as a plain pointer without a parent, so the test takes ownership. Of the
    // five entries, empty1 and NONE1 get no tile.
    std::unique_ptr<QWidget> view(cloud::familyCloudProvider(code)->chainView(chain));
    ASSERT_TRUE(view);
    QStringList tiles;
    for (auto *tile : view->findChildren<QLabel *>("chainTile")) tiles << tile->text();
    EXPECT_EQ(tiles, (QStringList{"NR1", "AMP1", "CAB2"}));
    EXPECT_EQ(view->findChild<QLabel *>("chainLayout")->text(), "Parallel");
}
