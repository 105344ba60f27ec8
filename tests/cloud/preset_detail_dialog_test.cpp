/*
 * Exercises the preset detail dialog and the chain view opened from its scene pictures, mostly
 * without a network. A PresetDetailState fetches the model through a replaceable function and the
 * dialog draws from that state, so the tests swap the fetch, load, and then read the dialog's
 * texts and controls. Clicks end up in the CloudCardActions callbacks, whose answers decide
 * whether the dialog closes, counts a download or stays as it is. The dialog layer, the family
 * providers and the device name sources are shared by the whole process, so tests that set them
 * put them back before they end.
 */
#include "app/cloud/cloud_device_hooks.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/family_cloud_provider.h"
#include "app/cloud/preset_detail_dialog.h"
#include "app/controls/fitting_text.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using namespace zyvo;
using namespace zyvo::cloud;

namespace {

// A coroutine that never suspends, so the task is finished as soon as it is made. The value is a
// parameter and not a capture, so it lives in the coroutine itself.
QCoro::Task<bool> answer(bool v) { co_return v; }

// An action that counts its calls and answers *reply (true when none is given).
template <typename... Args>
std::function<QCoro::Task<bool>(Args...)> counting(int &calls, const bool *reply = nullptr) {
    // The counter is held by reference and the answer through a pointer that is read on each call.
    // A test can therefore change the answer between clicks, but both variables have to outlive
    // the action.
    return [&calls, reply](Args...) {
        ++calls;
        return answer(reply ? *reply : true);
    };
}

// Announces three scenes but lists two amps: a named one and an empty one. The third scene has no
// entry at all, which covers the three captions a scene can get here.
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
        // Sizes in the controls follow the scaler, so a fixed window keeps layout, folding and
        // screenshots the same between tests.
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        // The controller is built on the fixture's core, which exists only after the base SetUp.
        library = std::make_unique<CloudLibraryController>(core());
        preset = std::make_shared<CloudPreset>();
        preset->id = 5;
        preset->name = "Warm";
        preset->userName = "Ada";
        preset->userId = 42;
        preset->presetFile = "desc-5";
        preset->describe = "A warm clean tone for the evening set.";
        // Each tag is ended by a bar, so this gives the two chips "Blues" and "Clean" and no empty
        // third one.
        preset->tags = "Blues|Clean|";
        preset->fwVer = 16909060;
        preset->ctime = 1767139200;
        // Reads deleteAnswer at the time of the call, so a test can let a first delete fail and a
        // second one succeed.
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
        // The library goes first because it was built on the core that the base fixture then takes
        // down.
        library.reset();
        CloudFixture::TearDown();
    }
    // Prepares a state but does not load it, so a test can look at the dialog before the model
    // arrives. An empty model stands for a failed fetch. The dialog refers to the state, so the
    // caller has to keep it alive longer than the dialog.
    std::unique_ptr<PresetDetailState> loadedState(std::optional<PresetDetailModel> model, bool own = false) {
        auto state = std::make_unique<PresetDetailState>(preset, *library, own);
        // The lambda is a coroutine that reads its capture. That works because the state stores
        // the function and the body finishes without suspending.
        state->fetchModel = [model](QString) -> QCoro::Task<std::optional<PresetDetailModel>> { co_return model; };
        return state;
    }
    void load(PresetDetailState &state) {
        auto run = state.loadPresetDetailModel();
        ASSERT_TRUE(testkit::awaitDone(run));
        // Lets updates that were queued by the load reach the dialog before a test reads it.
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
    // The captions follow the announced scene count, not the length of the amp list: a name, an
    // empty entry, and a missing entry shown as dashes.
    EXPECT_EQ(dialog.sceneCaptions(), (QStringList{"(Clean Twin)", "(EMPTY)", "(--)"}));
    // The preset belongs to user 42, but the state was not opened from the own list, so the owner
    // actions stay hidden.
    EXPECT_FALSE(dialog.showsOwnerActions());
    dialog.show();
    QApplication::processEvents();
    testkit::saveScreenshot(&dialog, "cloud_preset_detail_dialog");
}

TEST_F(PresetDetailDialogTest, aLongDescriptionFoldsToTwoLinesWithMoreAndLess) {
    struct Case {
        QString description;
        bool folds;
    };
    QString longText;
    // Thirty repeats are far more than two lines at the window width used below.
    for (int i = 0; i < 30; ++i) longText += QStringLiteral("Warm sparkling clean tone with a touch of spring reverb. ");
    for (const Case &k : {Case{QStringLiteral("A warm clean tone for the evening set."), false}, Case{longText.trimmed(), true}}) {
        preset->describe = k.description;
        auto state = loadedState(threeScenes());
        CloudPresetDetailDialog dialog(*state, actions);
        load(*state);
        // Folding depends on the width the text gets, so the dialog is sized, shown and laid out
        // before the fold is checked.
        dialog.resize(1090, 855);
        dialog.show();
        QApplication::processEvents();
        controls::ExpandableText *text = dialog.description();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->needsFold(), k.folds);
        if (!k.folds) {
            EXPECT_EQ(text->shownText(), k.description);
            // A text that fits has no toggle to try, so the rest applies to the long case.
            continue;
        }
        EXPECT_TRUE(text->shownText().endsWith(QStringLiteral("... more"))) << text->shownText().toStdString();
        // Measured at the current width while folded, so the height after the toggle differs
        // because of the added lines and not because of a resize.
        const int foldedHeight = text->heightForWidth(text->width());
        testkit::saveScreenshot(&dialog, "cloud_preset_detail_dialog_long_description");
        text->tapToggle();
        EXPECT_TRUE(text->isExpanded());
        EXPECT_TRUE(text->shownText().endsWith(QStringLiteral(" less")));
        EXPECT_GT(text->heightForWidth(text->width()), foldedHeight) << "the whole text takes more lines";
        text->tapToggle();
        EXPECT_FALSE(text->isExpanded());
    }
}

TEST_F(PresetDetailDialogTest, aFailedFetchShowsRetryWhichFetchesAgain) {
    preset->fwVer.reset();
    // A tag without its closing bar gives no chip, which is why chipTexts is expected to be empty
    // below. The reset firmware version likewise leaves the badge empty.
    preset->tags = "Blues";
    int fetches = 0;
    // Built by hand and not with loadedState, because this fetch also has to count its calls.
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
    // The control reacts to the release, so no press is sent. The first fetch came from load, and
    // this click starts the second.
    QTest::mouseRelease(retry, Qt::LeftButton, {}, retry->rect().center());
    // Also waits until the state is no longer busy, so the fetch does not outlive the locals it
    // captures by reference.
    ASSERT_TRUE(testkit::spinUntil([&] { return fetches == 2 && !state->busy(); }));
    EXPECT_EQ(fetches, 2);
}

TEST_F(PresetDetailDialogTest, theOwnerDeletesFromTheDetailAndTheDialogAsksToClose) {
    // The signed-in user has to be 42 to match preset->userId, since ownership is one of the
    // conditions for the owner actions.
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
    // The action ran but answered false, so the dialog must not ask to close. The same clicks with
    // a true answer then close it.
    EXPECT_EQ(closes, 0);
    deleteAnswer = true;
    QTest::mousePress(dialog.deleteControl(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(dialog.deleteControl(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(testkit::spinUntil([&] { return closes == 1; }));
    // Someone else's preset in the own list shows no owner actions.
    preset->userId = 7;
    // The preset is shared with the state, so the changed owner is seen once the view is rebuilt.
    // The own-list flag is still set, which shows that the flag alone is not enough.
    dialog.rebuild();
    EXPECT_FALSE(dialog.showsOwnerActions());
}

TEST_F(PresetDetailDialogTest, aMissingSceneCountShowsOnlyTheFirstScene) {
    PresetDetailModel m = threeScenes();
    // Zero counts as a missing number. One scene is then shown, although the amp list has two
    // entries.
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
    // The layer is a single object for the whole process and places its dialogs in this widget, so
    // it has to let go of the host before the local is destroyed.
    controls::DialogLayer::instance().setHost(&host);
    // The fetch is not replaced here, so the request really goes out to the server. Its failure
    // leaves the dialog open, because the test is about the request and the closing.
    server.route("GET", cloudApi("/upload/get"), testkit::FakeHttpReply::status(404, "none"));
    auto shown = showPresetDetailDialog(preset, *library, false, nullptr, actions);
    auto &layer = controls::DialogLayer::instance();
    EXPECT_TRUE(layer.isOpen({controls::DialogKind::Custom}, kPresetDetailDialogTag));
    ASSERT_TRUE(testkit::spinUntil([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(server.requests()[0].query.queryItemValue("key"), "desc-5");
    // The task is tied to the life of the dialog and not to the fetch, so it stays pending until
    // the dismiss below.
    EXPECT_FALSE(shown.isReady());
    layer.dismiss(kPresetDetailDialogTag);
    ASSERT_TRUE(testkit::spinUntil([&] { return shown.isReady(); }));
    // Dialogs are cleared while the host still exists, and the host is released afterwards.
    layer.clearAll();
    layer.setHost(nullptr);
}

} // namespace

namespace {

TEST_F(PresetDetailDialogTest, theSendButtonShowsForTheConnectedModelAndCountsTheDownloadAfterASend) {
    preset->model = "QT40";
    // With no product name to be found, the button has to show from comparing the model "QT40"
    // with the device name "QT40 Pro".
    setProductNameSource([](const QString &) -> std::optional<QString> { return std::nullopt; });
    setConnectedDeviceNameSource([] { return std::optional<QString>("QT40 Pro"); });
    int sends = 0, counts = 0;
    actions.sendPresetFile = counting<CloudPresetPtr, CloudDownloadTaskPtr>(sends);
    actions.countDownload = counting<CloudPresetPtr>(counts);
    auto state = loadedState(threeScenes());
    CloudPresetDetailDialog dialog(*state, actions);
    load(*state);
    ASSERT_TRUE(dialog.sendControl());
    QWidget *send = dialog.sendControl();
    QTest::mouseRelease(send, Qt::LeftButton, {}, send->rect().center());
    // Waits for the count because it follows the send. Once it has arrived, the send must already
    // have happened exactly once.
    ASSERT_TRUE(testkit::spinUntil([&] { return counts == 1; }));
    EXPECT_EQ(sends, 1);
    setConnectedDeviceNameSource([] { return std::optional<QString>(); });
    dialog.rebuild();
    EXPECT_FALSE(dialog.sendControl());
    // The sources are set for the whole process, so an empty function takes them out before the
    // next test.
    setConnectedDeviceNameSource({});
    setProductNameSource({});
}

TEST_F(PresetDetailDialogTest, loadIntoDeviceFetchesTheFileAgainCountsOnlyASuccessAndRebuildsEitherWay) {
    int plainImports = 0, freshImports = 0, counts = 0;
    bool importAnswer = false;
    actions.importPreset = counting<CloudPresetPtr, CloudDownloadTaskPtr>(plainImports);
    // Gets a pointer to importAnswer, so the one callback answers false in the first round and
    // true in the second.
    actions.importPresetFetchAgain = counting<CloudPresetPtr, CloudDownloadTaskPtr>(freshImports, &importAnswer);
    actions.countDownload = counting<CloudPresetPtr>(counts);
    auto state = loadedState(threeScenes());
    CloudPresetDetailDialog dialog(*state, actions);
    load(*state);
    for (const bool ok : {false, true}) {
        importAnswer = ok;
        // Fetched anew in each round, because the rebuild replaces the control. Inside the loop
        // the name hides the fixture's load.
        QWidget *load = dialog.loadControl();
        ASSERT_TRUE(load);
        QTest::mouseRelease(load, Qt::LeftButton, {}, load->rect().center());
        // A rebuild makes the row anew (the old one waits for deletion).
        ASSERT_TRUE(testkit::spinUntil([&] { return dialog.loadControl() != load; })) << "the view is rebuilt after the import, ok=" << ok;
    }
    EXPECT_EQ(freshImports, 2);
    EXPECT_EQ(plainImports, 0);
    // Two imports but one count: the failed round adds nothing, and in the successful round the
    // count is in by the time the rebuild is seen.
    EXPECT_EQ(counts, 1);
    testkit::saveScreenshot(&dialog, "preset_detail_dialog_after_load");
}

} // namespace

namespace {

// A family that draws its amps as plain squares and its chains as one line of labels.
class SquareAmps : public FamilyCloudProvider {
public:
    explicit SquareAmps(QString picture) : m_picture(std::move(picture)) {}
    // Gives the same picture for any amp and notes the name, so a test can see which amps were
    // asked for.
    std::optional<QString> ampPicture(const PresetAmpModel &, const QString &name) override {
        asked << name;
        return m_picture;
    }
    // Returns a label without a parent, which the chain dialog then holds as its content.
    QWidget *chainView(const PresetChainLinkModel &chain) override {
        auto *view = new QLabel(chain.list.join(QStringLiteral(" > ")));
        view->setStyleSheet(QStringLiteral("color: white; font-size: 24px;"));
        return view;
    }
    QStringList asked;

private:
    QString m_picture;
};

} // namespace

TEST_F(PresetDetailDialogTest, aScenePictureComesFromTheFamilyAndOpensItsChainUnderTheSceneTitle) {
    // Virtual time lets the test step the dialog's timers by hand before the screenshot, without
    // real waiting.
    testkit::ScopedVirtualTime vt;
    QImage square(200, 150, QImage::Format_RGB32);
    square.fill(QColor(200, 120, 40));
    const QString picture = dir.filePath("amp.png");
    ASSERT_TRUE(square.save(picture));
    auto provider = std::make_shared<SquareAmps>(picture);
    // Registered under the same code that the preset gets as its model, as that code is how the
    // family is found.
    setFamilyCloudProvider("ZQT-40", provider);
    preset->model = "ZQT-40";
    PresetDetailModel model = threeScenes();
    // Chains are listed in scene order: two entries, so scene 3 has neither an amp nor a chain.
    model.chainLink = {PresetChainLinkModel{std::nullopt, {"GATE", "AMP", "CAB"}, {}},
                       PresetChainLinkModel{std::nullopt, {"CMP", "AMP"}, {}}};
    QWidget host;
    host.setStyleSheet("background: rgb(24, 24, 24);");
    host.resize(1090, 855);
    host.show();
    controls::DialogLayer::instance().setHost(&host);
    auto state = loadedState(model);
    CloudPresetDetailDialog dialog(*state, actions);
    load(*state);
    // Only a named amp is asked for; the empty and the missing scene keep an empty box.
    EXPECT_EQ(provider->asked, QStringList{"Clean Twin"});
    auto *first = dialog.findChild<QLabel *>("scenePicture1");
    auto *third = dialog.findChild<QLabel *>("scenePicture3");
    ASSERT_TRUE(first && third);
    EXPECT_EQ(first->property("picturePath").toString(), picture);
    EXPECT_TRUE(third->pixmap().isNull());

    // Clicking the scene without a chain must open nothing. It comes first, so a dialog it opened
    // would not be mistaken for that of scene 1.
    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_TRUE(host.findChildren<SceneChainDialog *>().isEmpty());
    QTest::mouseClick(first, Qt::LeftButton);
    const auto shown = host.findChildren<SceneChainDialog *>();
    ASSERT_EQ(shown.size(), 1);
    // The title joins the preset name and the scene number, which counts from 1 like the object
    // names of the pictures.
    EXPECT_EQ(shown[0]->title(), "Warm:S1");
    EXPECT_EQ(qobject_cast<QLabel *>(shown[0]->content())->text(), "GATE > AMP > CAB");
    vt.advanceBy(400);
    // Moving the clock only makes timers due, and several rounds of events let the work they queue
    // finish before the picture is taken.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    testkit::saveScreenshot(&host, "cloud_scene_chain_preview");

    // Without a model code nothing is asked of any family.
    EXPECT_EQ(showSceneChainDialog(model.chainLink[0], std::nullopt, "x"), nullptr);
    EXPECT_EQ(ampPictureFor(model.ampList[0], std::nullopt), std::nullopt);
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
    // Removes the provider, because the registration would otherwise last beyond this test.
    setFamilyCloudProvider("ZQT-40", nullptr);
}
