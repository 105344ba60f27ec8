#include "app/cloud/cloud_device_hooks.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/preset_detail_dialog.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace zyvo;
using namespace zyvo::cloud;

namespace {

QCoro::Task<bool> answer(bool v) { co_return v; }

PresetDetailModel threeScenes() {
    PresetDetailModel m;
    m.presetName = "Warm";
    m.scenceNum = 3;
    m.ampList = {PresetAmpModel{"Clean Twin", "amp", std::nullopt}, std::nullopt};
    return m;
}

class PresetDetailDialogTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        library = std::make_unique<CloudLibraryController>(core());
        preset = std::make_shared<CloudPreset>();
        preset->id = 5;
        preset->name = "Warm";
        preset->userName = "Ada";
        preset->userId = 42;
        preset->presetFile = "desc-5";
        preset->describe = "A warm clean tone for the evening set.";
        preset->tags = "Blues|Clean|";
        preset->fwVer = 16909060;
        preset->ctime = 1767139200;
        actions.deletePreset = [this](CloudPresetPtr) {
            ++deletes;
            return answer(deleteAnswer);
        };
        actions.toggleLike = [this](CloudPresetPtr p) {
            togglePresetLikedFlag(*p);
            return answer(true);
        };
    }
    void TearDown() override {
        library.reset();
        CloudFixture::TearDown();
    }
    std::unique_ptr<PresetDetailState> loadedState(std::optional<PresetDetailModel> model, bool own = false) {
        auto state = std::make_unique<PresetDetailState>(preset, *library, own);
        state->fetchModel = [model](QString) -> QCoro::Task<std::optional<PresetDetailModel>> { co_return model; };
        return state;
    }
    void load(PresetDetailState &state) {
        auto run = state.loadPresetDetailModel();
        ASSERT_TRUE(testkit::awaitDone(run));
        QApplication::processEvents();
    }
    std::unique_ptr<CloudLibraryController> library;
    CloudPresetPtr preset;
    CloudCardActions actions;
    int deletes = 0;
    bool deleteAnswer = true;
};

TEST_F(PresetDetailDialogTest, showsTheRingWhileLoadingThenTheScenesWithTheirCaptions) {
    auto state = loadedState(threeScenes());
    CloudPresetDetailDialog dialog(*state, actions);
    EXPECT_TRUE(dialog.showsProgressRing());
    EXPECT_EQ(dialog.authorText(), "Ada");
    EXPECT_EQ(dialog.badgeText(), "v1.2.3.4");
    EXPECT_EQ(dialog.chipTexts(), (QStringList{"Blues", "Clean"}));
    load(*state);
    EXPECT_FALSE(dialog.showsProgressRing());
    EXPECT_FALSE(dialog.showsRetry());
    EXPECT_EQ(dialog.sceneCaptions(), (QStringList{"(Clean Twin)", "(EMPTY)", "(--)"}));
    EXPECT_FALSE(dialog.showsOwnerActions());
    dialog.show();
    QApplication::processEvents();
    testkit::saveScreenshot(&dialog, "cloud_preset_detail_dialog");
}

TEST_F(PresetDetailDialogTest, aFailedFetchShowsRetryWhichFetchesAgain) {
    preset->fwVer.reset();
    preset->tags = "Blues";
    int fetches = 0;
    auto state = std::make_unique<PresetDetailState>(preset, *library);
    state->fetchModel = [&](QString) -> QCoro::Task<std::optional<PresetDetailModel>> {
        ++fetches;
        co_return std::nullopt;
    };
    CloudPresetDetailDialog dialog(*state, actions);
    load(*state);
    EXPECT_TRUE(dialog.badgeText().isEmpty());
    EXPECT_TRUE(dialog.chipTexts().isEmpty());
    ASSERT_TRUE(dialog.showsRetry());
    dialog.show();
    QApplication::processEvents();
    testkit::saveScreenshot(&dialog, "cloud_preset_detail_dialog_failed");
    QWidget *retry = dialog.retryControl();
    QTest::mouseRelease(retry, Qt::LeftButton, {}, retry->rect().center());
    ASSERT_TRUE(testkit::spinUntil([&] { return fetches == 2 && !state->busy(); }));
    EXPECT_EQ(fetches, 2);
}

TEST_F(PresetDetailDialogTest, theOwnerDeletesFromTheDetailAndTheDialogAsksToClose) {
    signIn("tok-1", "ref-1", 42);
    auto state = loadedState(threeScenes(), true);
    CloudPresetDetailDialog dialog(*state, actions);
    load(*state);
    ASSERT_TRUE(dialog.showsOwnerActions());
    int closes = 0;
    QObject::connect(&dialog, &CloudPresetDetailDialog::closeRequested, [&] { ++closes; });
    deleteAnswer = false;
    QTest::mousePress(dialog.deleteControl(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(dialog.deleteControl(), Qt::LeftButton, {}, QPoint(2, 2));
    QApplication::processEvents();
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(closes, 0);
    deleteAnswer = true;
    QTest::mousePress(dialog.deleteControl(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(dialog.deleteControl(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(testkit::spinUntil([&] { return closes == 1; }));
    // Someone else's preset in the own list shows no owner actions.
    preset->userId = 7;
    dialog.rebuild();
    EXPECT_FALSE(dialog.showsOwnerActions());
}

TEST_F(PresetDetailDialogTest, aMissingSceneCountShowsOnlyTheFirstScene) {
    PresetDetailModel m = threeScenes();
    m.scenceNum = 0;
    auto state = loadedState(m);
    CloudPresetDetailDialog dialog(*state, actions);
    load(*state);
    EXPECT_EQ(dialog.sceneCaptions(), QStringList{"(Clean Twin)"});
}

} // namespace

namespace {

TEST_F(PresetDetailDialogTest, theTaggedDialogFetchesTheContentAndFinishesWhenItCloses) {
    QWidget host;
    host.resize(1090, 855);
    host.show();
    controls::DialogLayer::instance().setHost(&host);
    server.route("GET", cloudApi("/upload/get"), testkit::FakeHttpReply::status(404, "none"));
    auto shown = showPresetDetailDialog(preset, *library, false, nullptr, actions);
    auto &layer = controls::DialogLayer::instance();
    EXPECT_TRUE(layer.isOpen({controls::DialogKind::Custom}, kPresetDetailDialogTag));
    ASSERT_TRUE(testkit::spinUntil([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(server.requests()[0].query.queryItemValue("key"), "desc-5");
    EXPECT_FALSE(shown.isReady());
    layer.dismiss(kPresetDetailDialogTag);
    ASSERT_TRUE(testkit::spinUntil([&] { return shown.isReady(); }));
    layer.clearAll();
    layer.setHost(nullptr);
}

} // namespace

namespace {

TEST_F(PresetDetailDialogTest, theSendButtonShowsForTheConnectedModelAndCountsTheDownloadAfterASend) {
    preset->model = "QT40";
    setProductNameSource([](const QString &) -> std::optional<QString> { return std::nullopt; });
    setConnectedDeviceNameSource([] { return std::optional<QString>("QT40 Pro"); });
    int sends = 0, counts = 0;
    actions.sendPresetFile = [&](CloudPresetPtr, CloudDownloadTaskPtr) {
        ++sends;
        return answer(true);
    };
    actions.countDownload = [&](CloudPresetPtr) {
        ++counts;
        return answer(true);
    };
    auto state = loadedState(threeScenes());
    CloudPresetDetailDialog dialog(*state, actions);
    load(*state);
    ASSERT_TRUE(dialog.sendControl());
    QWidget *send = dialog.sendControl();
    QTest::mouseRelease(send, Qt::LeftButton, {}, send->rect().center());
    ASSERT_TRUE(testkit::spinUntil([&] { return counts == 1; }));
    EXPECT_EQ(sends, 1);
    setConnectedDeviceNameSource([] { return std::optional<QString>(); });
    dialog.rebuild();
    EXPECT_FALSE(dialog.sendControl());
    setConnectedDeviceNameSource({});
    setProductNameSource({});
}

} // namespace
