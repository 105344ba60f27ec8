/*
 * Builds real preset cards and checks their texts, buttons, redraws and taps, the rule for sending
 * a preset to a device, and the fade of the icon button. The fixture makes a library controller on
 * the core and installs two name lookups that TearDown clears again; config() ties a preset to
 * that library and to the fixture's download registry. A test sets deviceName, calls signIn() or
 * changes the config before it builds a card or passes the config on with setConfig(). The counter
 * and send taps are coroutines, so their effects are read only after awaitDone().
 */
#include "app/cloud/cloud_device_hooks.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_card.h"
#include "app/controls/screen_scaler.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace zyvo;
using namespace zyvo::cloud;

namespace {

// The values are picked for the checks below: the description mixes line endings and double
// blanks, the tags hold an empty part, and the download count is a real 0, which the card must
// tell apart from no count at all.
CloudPresetPtr samplePreset() {
    auto p = std::make_shared<CloudPreset>();
    p->id = 11;
    p->name = "Crunchy Lead";
    p->userName = "Ada";
    p->userId = 42;
    // Built from local noon, so turning the seconds back into local time gives the same day,
    // 2024.3.7, in whatever zone the test runs.
    p->ctime = QDateTime(QDate(2024, 3, 7), QTime(12, 0)).toSecsSinceEpoch();
    p->describe = "Big mids,\r\n  tight low end\nfor solos";
    p->tags = "Rock||Lead|Blues";
    p->downloadCount = 0;
    p->likeCount = 5;
    p->model = "qt40";
    p->presetFile = "key-11";
    return p;
}

// Finishes without waiting for anything, so an action that returns it gives its answer as soon as
// it is awaited.
QCoro::Task<bool> answer(bool value) { co_return value; }

class CloudPresetCardTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        library = std::make_unique<CloudLibraryController>(core());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        // Ignores letter case, so the sample's "qt40" gives "QT-40"; other codes give no name.
        setProductNameSource([](const QString &code) -> std::optional<QString> {
            if (code.compare("qt40", Qt::CaseInsensitive) == 0) return QString("QT-40");
            return std::nullopt;
        });
        // Reads deviceName at the time of the call, so a test may set it after SetUp. The lambda
        // holds the fixture's address and therefore has to be taken out again in TearDown.
        setConnectedDeviceNameSource([this] { return deviceName; });
    }
    void TearDown() override {
        setProductNameSource({});
        setConnectedDeviceNameSource({});
        // The controller was built on core(), so it goes before the base fixture takes its own
        // parts down.
        library.reset();
        CloudFixture::TearDown();
    }
    // Passes plain pointers to the library and the registry: both belong to the fixture, and cards
    // made from this config must be gone before them.
    CloudPresetCardConfig config(CloudPresetPtr preset) {
        CloudPresetCardConfig c;
        c.preset = preset;
        c.library = library.get();
        c.registry = &registry;
        return c;
    }
    std::unique_ptr<CloudLibraryController> library;
    CloudDownloadRegistry registry;
    std::optional<QString> deviceName;
};

// The caller owns the host. The height of 10 is only a start; a test that needs the full height
// sets it from sizeHint() after adding its cards.
QWidget *darkHost(int width) {
    auto *host = new QWidget;
    QPalette p = host->palette();
    p.setColor(QPalette::Window, QColor(24, 24, 24));
    host->setPalette(p);
    host->setAutoFillBackground(true);
    host->resize(width, 10);
    auto *col = new QVBoxLayout(host);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    return host;
}

} // namespace

TEST(CloudPresetCardRules, sendingNeedsADeviceWhoseNameHoldsTheModelOrProductName) {
    auto product = [](const QString &code) -> std::optional<QString> {
        if (code == "Q40") return QString("QT-40");
        return std::nullopt;
    };
    CloudPreset p;
    struct Case { std::optional<QString> model; std::optional<QString> device; bool want; };
    // The lookup above knows only the exact "Q40". So "q40" has to match "my Q40 amp" by the model
    // code itself, while "Q40" reaches "zyvo qt-40 BLE" through its product name "QT-40". "ZRB"
    // has neither way in.
    const Case cases[] = {
        {QString("Q40"), std::nullopt, false},          // no device connected
        {std::nullopt, QString("ZYVO QT-40"), false},   // no model
        {QString(""), QString("ZYVO QT-40"), false},
        {QString("q40"), QString("my Q40 amp"), true},  // other letter case
        {QString("Q40"), QString("zyvo qt-40 BLE"), true}, // through the product name
        {QString("ZRB"), QString("ZYVO QT-40"), false},
    };
    for (const Case &c : cases) {
        p.model = c.model;
        EXPECT_EQ(canSendPresetToDevice(p, c.device, product), c.want) << c.model.value_or("-").toStdString();
    }
    EXPECT_EQ(presetTagColour(0), QColor("#EED9A8"));
    EXPECT_EQ(presetTagColour(1), QColor("#B5EEA8"));
    EXPECT_EQ(presetTagColour(2), QColor("#EED9A8"));
}

TEST_F(CloudPresetCardTest, showsTheRecordWithChipsCountersAndTheSendButton) {
    deviceName = "ZYVO QT-40 BLE";
    std::unique_ptr<QWidget> host(darkHost(1060));
    auto first = samplePreset();
    auto *card = new CloudPresetCard(config(first), host.get());
    host->layout()->addWidget(card);
    // Has no name, time, counts or model, to show what the card does with absent values: "--" for
    // the name, an empty date, and no counter or send button.
    auto second = std::make_shared<CloudPreset>();
    second->tags = "Clean";
    auto cfg = config(second);
    cfg.selected = true;
    auto *bare = new CloudPresetCard(cfg, host.get());
    host->layout()->addWidget(bare);
    host->resize(1060, host->sizeHint().height());
    host->show();
    QApplication::processEvents();

    EXPECT_EQ(card->nameText(), "Crunchy Lead");
    EXPECT_EQ(card->authorText(), "Ada");
    EXPECT_EQ(card->dateText(), "2024.3.7");
    // Each run of white space becomes one blank: the line break and two blanks before "tight"
    // shrink to one, as does the line break before "for".
    EXPECT_EQ(card->descriptionText(), "Big mids, tight low end for solos");
    // "Rock||Lead|Blues" splits into Rock at 0, an empty part at 1, Lead at 2 and Blues at 3. The
    // empty part gets no chip but keeps its place, so Lead takes the colour of 2 and Blues that of
    // 3.
    EXPECT_EQ(card->chipTexts(), (QStringList{"Rock", "Lead", "Blues"}));
    // The colour follows the place in the split list, the empty part included.
    EXPECT_EQ(card->chipColours(), (QList<QColor>{QColor("#EED9A8"), QColor("#EED9A8"), QColor("#B5EEA8")}));
    EXPECT_EQ(card->downloadCountText(), "0"); // a count of 0 is shown
    EXPECT_EQ(card->likeCountText(), "5");
    EXPECT_TRUE(card->showsSendButton());
    EXPECT_EQ(card->sendButtonText(), "Load into QT-40");
    EXPECT_FALSE(card->showsOwnerButtons());
    auto *name = card->findChild<QLabel *>("presetName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Crunchy Lead");
    EXPECT_TRUE(card->findChild<QWidget *>("sendButton"));
    EXPECT_TRUE(card->findChild<QWidget *>("likeCounter"));

    EXPECT_EQ(bare->nameText(), "--");
    EXPECT_EQ(bare->dateText(), "");
    EXPECT_FALSE(bare->downloadCountText());
    EXPECT_FALSE(bare->likeCountText());
    EXPECT_FALSE(bare->findChild<QWidget *>("likeCounter"));
    EXPECT_FALSE(bare->findChild<QWidget *>("sendButton"));
    EXPECT_EQ(bare->backgroundColour(), QColor(0x33, 0x33, 0x33)); // selected
    EXPECT_EQ(card->backgroundColour(), QColor(0x22, 0x22, 0x22));
    EXPECT_FALSE(testkit::saveScreenshot(host.get(), "cloud_preset_cards").isEmpty());
}

TEST_F(CloudPresetCardTest, ownerButtonsOnlyInTheOwnListForTheSignedInAuthor) {
    auto preset = samplePreset();
    auto cfg = config(preset);
    CloudPresetCard publicCard(cfg);
    signIn("tok", "ref", 42);
    CloudPresetCard publicSignedIn(cfg);
    EXPECT_FALSE(publicSignedIn.showsOwnerButtons()); // the user's preset in the public list
    cfg.ownList = true;
    CloudPresetCard own(cfg);
    EXPECT_TRUE(own.showsOwnerButtons());
    EXPECT_TRUE(own.findChild<QWidget *>("deleteButton"));
    EXPECT_TRUE(own.findChild<QWidget *>("editButton"));
    // Another user id is signed in before the next card is built; being in the own list is not
    // enough when the preset's userId is 42.
    signIn("tok", "ref", 43);
    CloudPresetCard someoneElse(cfg);
    EXPECT_FALSE(someoneElse.showsOwnerButtons());
    EXPECT_FALSE(someoneElse.findChild<QWidget *>("deleteButton"));
    // No device: no send button.
    EXPECT_FALSE(own.showsSendButton());
}

TEST_F(CloudPresetCardTest, aNewRecordIsTakenAndRedrawnOnlyWhenAFieldDiffers) {
    std::unique_ptr<QWidget> host(darkHost(1060));
    auto preset = samplePreset();
    auto *card = new CloudPresetCard(config(preset), host.get());
    host->layout()->addWidget(card);
    host->show();
    QApplication::processEvents();

    // Same field values in a different object: the card compares the contents to decide on a
    // redraw, yet swaps its pointer either way.
    auto copy = std::make_shared<CloudPreset>(*preset);
    card->setConfig(config(copy));
    EXPECT_EQ(card->redrawCount(), 0);
    EXPECT_EQ(card->preset(), copy); // the list's own object is held from now on

    auto liked = std::make_shared<CloudPreset>(*preset);
    togglePresetLikedFlag(*liked); // only the user's actions differ: still a different record here
    card->setConfig(config(liked));
    EXPECT_EQ(card->redrawCount(), 1);
    EXPECT_EQ(card->likeIcon(), "assets/cloud/praise_2.png");

    auto renamed = std::make_shared<CloudPreset>(*liked);
    renamed->name = "Renamed";
    // Hiding the host takes the card off screen. The label must still get the new name, or the
    // card would show the old one when it comes back.
    host->hide();
    card->setConfig(config(renamed));
    EXPECT_EQ(card->redrawCount(), 1); // off screen: no redraw asked
    EXPECT_EQ(card->nameText(), "Renamed");
    EXPECT_EQ(card->findChild<QLabel *>("presetName")->text(), "Renamed");
}

TEST_F(CloudPresetCardTest, countersRunTheirActionsAndFollowTheirAnswers) {
    deviceName = "QT40 USB";
    auto preset = samplePreset();
    QStringList calls;
    auto cfg = config(preset);
    // The lambdas capture these by reference, so changing them later changes the next answer
    // without a new config.
    bool importAnswer = true, likeAnswer = false;
    cfg.actions.importPreset = [&](CloudPresetPtr p, CloudDownloadTaskPtr) {
        calls << "import " + p->name.value_or("");
        return answer(importAnswer);
    };
    // Raises the count in the preset object that the card shares, which is how downloadCountText()
    // goes from "0" to "1" below.
    cfg.actions.countDownload = [&](CloudPresetPtr p) {
        calls << "count";
        p->downloadCount = p->downloadCount.value_or(0) + 1;
        return answer(true);
    };
    cfg.actions.toggleLike = [&](CloudPresetPtr) {
        calls << "like";
        return answer(likeAnswer);
    };
    cfg.actions.sendPresetFile = [&](CloudPresetPtr, CloudDownloadTaskPtr) {
        calls << "send";
        return answer(true);
    };
    std::unique_ptr<QWidget> host(darkHost(1060));
    auto *card = new CloudPresetCard(cfg, host.get());
    host->layout()->addWidget(card);
    host->show();

    auto like = card->tapLikeCounter();
    ASSERT_TRUE(testkit::awaitDone(like));
    EXPECT_EQ(card->redrawCount(), 0); // a refused like leaves the card
    likeAnswer = true;
    auto like2 = card->tapLikeCounter();
    ASSERT_TRUE(testkit::awaitDone(like2));
    EXPECT_EQ(card->redrawCount(), 1);

    auto take = card->tapDownloadCounter();
    ASSERT_TRUE(testkit::awaitDone(take));
    EXPECT_EQ(card->downloadCountText(), "1");
    importAnswer = false;
    auto take2 = card->tapDownloadCounter();
    ASSERT_TRUE(testkit::awaitDone(take2));
    auto send = card->tapSend();
    ASSERT_TRUE(testkit::awaitDone(send));
    // The first import is answered with true and is followed by "count"; the second is refused and
    // is not. Sending counts as a download too, after the file has gone out.
    EXPECT_EQ(calls, (QStringList{"like", "like", "import Crunchy Lead", "count", "import Crunchy Lead", "send", "count"}));

    int tapped = 0;
    CloudDownloadTaskPtr tappedWith;
    cfg.onTap = [&](CloudDownloadTaskPtr t) {
        ++tapped;
        tappedWith = t;
    };
    card->setConfig(cfg);
    auto task = std::make_shared<CloudDownloadTask>();
    task->fileKey = "key-11";
    task->state = CloudDownloadState::success;
    // The registry is searched by file key: "key-99" does not belong to this card, whose
    // presetFile is "key-11", so the card has no state until the matching task is added.
    auto other = std::make_shared<CloudDownloadTask>();
    other->fileKey = "key-99";
    registry.add(other);
    EXPECT_FALSE(card->downloadState());
    registry.add(task);
    EXPECT_EQ(card->downloadState(), task);
    card->tapCard();
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(tappedWith, task);
}

TEST(CardIconButtonLook, hoverAndPressFadeTheIconOver150ms) {
    testkit::ScopedVirtualTime vt;
    CardIconButton button("assets/cloud/icon_delete.png", QSize(22, 23));
    int taps = 0;
    button.onTap = [&] { ++taps; };
    button.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&button, &enter);
    // The target jumps at once while the shown opacity moves with the clock: from 1.0 to 0.8 it
    // stands at 0.9 after 75 of the 150 ms.
    EXPECT_DOUBLE_EQ(button.targetOpacity(), 0.8);
    EXPECT_DOUBLE_EQ(button.currentOpacity(), 1.0);
    vt.advanceBy(75);
    EXPECT_NEAR(button.currentOpacity(), 0.9, 1e-9);
    vt.advanceBy(75);
    EXPECT_NEAR(button.currentOpacity(), 0.8, 1e-9);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    vt.advanceBy(150);
    EXPECT_NEAR(button.currentOpacity(), 0.6, 1e-9);
    // The release lands inside the button, so it counts as one tap. The pointer is still over it,
    // so the icon goes back to the hover value 0.8 and not to 1.0.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(taps, 1);
    vt.advanceBy(150);
    EXPECT_NEAR(button.currentOpacity(), 0.8, 1e-9);
}
