// Every model the three families offer has its picture among the app's assets, so no model picker or
// block panel falls back to a bare name.

#include "app/catalog/qt40_models.h"
#include "app/catalog/rb7k_models.h"
#include "app/catalog/stomp_models.h"
#include "app/controls/assets.h"
#include "tests/catalog/stomp_test_support.h"

#include <QMap>
#include <QSet>

#include <cstdio>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::catalog;
using namespace zyvo::catalog::testing;

namespace {

// picture path -> the first model that names it
using Pictures = QMap<QString, QString>;

// Files each picture under the first model that names it; later models sharing the picture change
// nothing. Some model types hold icon as a QString and others as an optional, which if constexpr
// settles at compile time. An empty or absent icon adds no entry.
template <class List>
void collect(Pictures &out, const List &models) {
    for (const auto &m : models) {
        QString icon;
        if constexpr (std::is_same_v<std::decay_t<decltype(m.icon)>, QString>) icon = m.icon;
        else icon = m.icon.value_or(QString());
        if (!icon.isEmpty() && !out.contains(icon)) out.insert(icon, m.name);
    }
}

// The lists within one braced loop must share a type, or the initializer list cannot be deduced;
// lists of another model type need a loop of their own.
Pictures allModelPictures() {
    Pictures p;
    for (const auto &list : {mixerModels(), dividerModels(), volumeModels(), modModels(), wahModels(), sendReturnModels(),
                             rvbModels(), dlyModels(), eqModels(), irModels(), efxModels(), cmpModels(), ngModels(),
                             qt40AmpModels()})
        collect(p, list);
    for (const auto &list : {rb7kGateModels(), rb7kCompressorModels(), rb7kEfxModels(), rb7kAmpModels(), rb7kEqModels(),
                             rb7kModModels(), rb7kDelayModels(), rb7kReverbModels(), rb7kSendReturnModels()})
        collect(p, list);
    for (auto kind : {StompProductKind::ZVK5A, StompProductKind::ZVK5M}) {
        // The stomp tables take no product argument: the scope selects the product and must live
        // until the lists are read. The second pass adds only pictures that are not in the map
        // yet.
        StompScope scope(kind);
        for (const auto &list : {ampModelTable(), modModelTable(), stompEfxModels(), stompCompressorModels(),
                                 stompGateModels(), stompDelayModels(), stompReverbModels(), eqBandModels(),
                                 stompSendReturnModels(), stompPlModels()})
            collect(p, list);
    }
    return p;
}

} // namespace

TEST(ModelPictures, everyModelOfEveryFamilyHasItsPicture) {
    const Pictures pictures = allModelPictures();
    // Without this floor, empty model tables would let the test pass with nothing checked.
    ASSERT_GT(pictures.size(), 100);
    QStringList missing;
    for (auto it = pictures.begin(); it != pictures.end(); ++it)
        if (!controls::assetExists(it.key())) missing << it.key() + QStringLiteral("\t") + it.value();
    // The failure text names just one picture; with the variable set, each missing path is printed
    // with a model that uses it.
    if (qEnvironmentVariableIsSet("ZYVO_LIST_MISSING_PICTURES"))
        for (const auto &m : missing) std::printf("MISSING\t%s\n", qPrintable(m));
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " pictures missing, first: " << qPrintable(missing.value(0));
}

#include "tests/support/screenshot.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

TEST(ModelPictures, aSampleOfEachKindRendersAtTheSizesThePagesUse) {
    const Pictures pictures = allModelPictures();
    // One amp, one effect of each block, one captured model.
    QStringList sample;
    QSet<QString> folders;
    for (auto it = pictures.begin(); it != pictures.end() && sample.size() < 12; ++it) {
        // The second last path part, so assets/image/mic/mic_U87.png gives mic. The map is sorted
        // by path, so a run always takes the same picture from a folder: the first.
        const QString folder = it.key().section(QLatin1Char('/'), -2, -2);
        if (folders.contains(folder)) continue;
        folders.insert(folder);
        sample << it.key();
    }
    // The microphone and power-tube choices beside the models.
    for (const char *extra : {"assets/image/mic/mic_U87.png", "assets/image/mic/mic_R121.png",
                              "assets/image/model_icon/amp/more/EL34.png", "assets/image/model_icon/amp/more/solid_state.png"})
        sample << QString::fromLatin1(extra);
    QWidget sheet;
    sheet.setStyleSheet(QStringLiteral("background:#181818;"));
    auto *grid = new QGridLayout(&sheet);
    for (int i = 0; i < sample.size(); ++i) {
        const QPixmap small = controls::assetPixmap(sample[i], QSize(120, 120));
        const QPixmap large = controls::assetPixmap(sample[i], QSize(240, 240));
        ASSERT_FALSE(small.isNull()) << qPrintable(sample[i]);
        ASSERT_FALSE(large.isNull()) << qPrintable(sample[i]);
        // Something is drawn: the picture is not one flat colour.
        const QImage img = large.toImage();
        // Compares the centre with a point near the corner, measured on the image's own size and
        // not on the 240 asked for.
        EXPECT_NE(img.pixel(img.width() / 2, img.height() / 2), img.pixel(2, 2)) << qPrintable(sample[i]);
        auto *label = new QLabel(&sheet);
        label->setPixmap(small);
        // Eight to a row, so picture 9 goes to row 1, column 1. At most 12 + 4 = 16 pictures fill
        // two rows, which fit in the sheet's height of three 130-pixel cells.
        grid->addWidget(label, i / 8, i % 8);
    }
    sheet.resize(8 * 130, 3 * 130);
    EXPECT_FALSE(testkit::saveScreenshot(&sheet, QStringLiteral("catalog_model_pictures")).isEmpty());
}
