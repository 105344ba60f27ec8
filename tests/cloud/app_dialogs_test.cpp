/*
 * Tests the app's dialogs on a real dialog layer over a plain grey window: the update dialog, the
 * general modal dialog and the settings dialog, plus the rules by which a design size scope picks
 * its content. The fixture gives the layer its host and takes it away again. How dark the barrier
 * is gets measured from a grabbed pixel whose expected value follows from the grey. Version checks
 * go to the fake cloud, and a recording page builder shows what reached the update page. Builders
 * and actions are global and capture locals of a test, so they are cleared before the next test
 * runs.
 */
#include "app/cloud/app_dialogs.h"
#include "app/cloud/design_size_scope.h"
#include "app/controls/screen_scaler.h"
#include "app/cloud/app_update.h"
#include "app/cloud/app_settings_page.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;

namespace {

// A successful check with a latest version that is not matched; the caller picks the number, such
// as 99.0.0 for an update or 0.0.1 for an old one.
QJsonObject replyWithLatest(const QString &version) {
    return QJsonObject{{"success", true},
                       {"data", QJsonObject{{"matched", false}, {"latest", QJsonObject{{"version", version}}}}}};
}

// A main-window stand-in for the dialog layer over the fake cloud.
class AppDialogsTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        host = std::make_unique<QWidget>();
        // A palette, not a style sheet, so the dialogs' own looks are not overridden.
        QPalette grey = host->palette();
        // The barrier tests calculate from this 0x80, which is 128 per channel, so a change here
        // has to be made there too.
        grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        host->setPalette(grey);
        host->setAutoFillBackground(true);
        host->resize(1090, 855);
        host->show();
        controls::DialogLayer::instance().setHost(host.get());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    }
    // The builder goes first because it refers to a PageCall on the stack of the finished test.
    // The dialogs are then cleared and their events run while the host is still attached.
    void TearDown() override {
        setAppUpdatePageBuilder({});
        controls::DialogLayer::instance().clearAll();
        QApplication::processEvents();
        controls::DialogLayer::instance().setHost(nullptr);
        CloudFixture::TearDown();
    }
    // Lists dialogs of the Custom kind only.
    QList<QWidget *> openDialogs() const {
        return controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    }
    // The colour the barrier leaves on the grey window, away from the dialog, once it has faded in.
    QColor barrierPixel() {
        // Before the transition has run out the barrier is still fading and the pixel would be too
        // light.
        vt.advanceBy(kModalDialogTransitionMs);
        QApplication::processEvents();
        return host->grab().toImage().pixelColor(3, 3);
    }
    testkit::ScopedVirtualTime vt;
    // Declared after the virtual clock, so the window is destroyed while virtual time is still in
    // force.
    std::unique_ptr<QWidget> host;
};

struct PageCall {
    int calls = 0;
    QString version;
    bool first = false;
    bool second = false;
    // A start value no test passes, so an empty text handed to the builder can be told from a
    // builder that was not called.
    QString text = "unset";
};

// The builder holds a reference to the record, so the record must outlive its registration.
AppUpdatePageBuilder recordingPage(PageCall &call) {
    return [&call](const VersionCheckReply &reply, bool a, bool b, const QString &text) -> QWidget * {
        ++call.calls;
        // A reply without a latest version is recorded as an empty string.
        call.version = reply.latest ? reply.latest->version : QString();
        call.first = a;
        call.second = b;
        call.text = text;
        auto *page = new QLabel("Update available");
        page->setFixedSize(400, 200);
        return page;
    };
}

} // namespace

TEST_F(AppDialogsTest, updateButtonChecksAgainAndOpensThePageWithTheReply) {
    PageCall call;
    setAppUpdatePageBuilder(recordingPage(call));
    // Starts with no known update, so the page can open only on the strength of the check made by
    // the button.
    cloud::appUpdateState().setHasUpdate(false);
    // A route answers repeated requests, which the second tap below needs.
    server.route("GET", cloudApi("/version/check"), FakeHttpReply::json(replyWithLatest("99.0.0")));

    EXPECT_TRUE(run(openUpdateDialogFromButton(services->versions())));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.version, "99.0.0");
    EXPECT_TRUE(call.first);
    EXPECT_TRUE(call.second);
    EXPECT_EQ(call.text, QString());
    EXPECT_TRUE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kAppUpdateDialogTag));
    const QColor barrier = barrierPixel();
    // 128 * 0.54 is 69.12, so 67 to 71 pass.
    EXPECT_NEAR(barrier.red(), qRound(0x80 * 0.54), 2); // black at 46 % over the grey window
    testkit::saveScreenshot(host.get(), "cloud_app_update_dialog");

    // A second tap checks again but keeps the one dialog.
    EXPECT_TRUE(run(openUpdateDialogFromButton(services->versions())));
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(openDialogs().size(), 1);
}

// Takes away one condition at a time: first the reply has no version data though a page is
// registered, then the reply is complete but no page is.
TEST_F(AppDialogsTest, noReplyOrNoRegisteredPageOpensNothing) {
    PageCall call;
    setAppUpdatePageBuilder(recordingPage(call));
    cloud::appUpdateState().setHasUpdate(true);
    // Queued for a single request, so the second half of the test can give a different answer.
    server.enqueue("GET", cloudApi("/version/check"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    EXPECT_FALSE(run(openUpdateDialogFromButton(services->versions())));
    EXPECT_EQ(call.calls, 0);
    EXPECT_TRUE(cloud::appUpdateState().hasUpdate()); // a failed check keeps the flag
    EXPECT_TRUE(openDialogs().isEmpty());

    setAppUpdatePageBuilder({});
    server.enqueue("GET", cloudApi("/version/check"), FakeHttpReply::json(replyWithLatest("0.0.1")));
    EXPECT_FALSE(run(openUpdateDialogFromButton(services->versions())));
    EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(AppDialogsTest, modalDialogYieldsItsResultAndNothingWhenTheBarrierIsTapped) {
    auto *content = new QLabel("Modal");
    content->setFixedSize(300, 150);
    auto first = showModalDialog(content);
    vt.advanceBy(kModalDialogTransitionMs);
    // The default barrier is black with alpha 31: 128 * (1 - 31 / 255) is 112.4, so the pixel must
    // be exactly 112.
    EXPECT_EQ(barrierPixel().red(), qRound(0x80 * (1 - 31 / 255.0)));
    ASSERT_EQ(openDialogs().size(), 1);
    // The content's parent is the barrier, and (3, 3) is a corner the centred 300 by 150 label
    // does not reach.
    QTest::mouseClick(openDialogs().first()->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    auto dismissed = testkit::awaitTask(first);
    // The outer value says that the task has finished; the invalid variant inside it says that the
    // dialog closed without a result.
    ASSERT_TRUE(dismissed.has_value());
    EXPECT_FALSE(dismissed->isValid());
    EXPECT_TRUE(openDialogs().isEmpty());

    auto *second = new QLabel("Modal");
    second->setFixedSize(300, 150);
    auto withResult = showModalDialog(second, host.get(), QColor(255, 0, 0, 255));
    // Full alpha hides the grey completely, so the colour can be compared exactly.
    EXPECT_EQ(barrierPixel(), QColor(255, 0, 0));
    // A tap on the dialog itself does not dismiss it.
    QTest::mouseClick(openDialogs().first()->parentWidget(), Qt::LeftButton, {}, host->rect().center());
    EXPECT_EQ(openDialogs().size(), 1);
    // The last argument is the result, which travels through the layer to the future that
    // showModalDialog returned.
    controls::DialogLayer::instance().dismiss({}, false, controls::CloseKind::Custom, 7);
    auto closed = testkit::awaitTask(withResult);
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->toInt(), 7);
}

TEST_F(AppDialogsTest, settingsDialogShowsTheLanguageAndUpdateRowsInTheDesignScope) {
    // Starts from the phone's design size, so the check below shows that opening the dialog
    // changed it. The expected 2180 by 1710 is twice the window's 1090 by 855.
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::phoneDesignSize());
    auto task = openAppSettingsDialog();
    EXPECT_EQ(controls::ScreenScaler::instance().designSize(), QSize(2180, 1710));
    ASSERT_EQ(openDialogs().size(), 1);
    auto *scope = qobject_cast<DesignSizeScope *>(openDialogs().first());
    ASSERT_NE(scope, nullptr);
    auto *page = scope->findChild<cloud::AppSettingsPage *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->languageRow()->title(), "Language");
    EXPECT_EQ(page->updateRow()->title(), "App update");
    EXPECT_TRUE(page->isVisibleTo(host.get()));
    // The same barrier as the update dialog's, darker than the modal dialog's default.
    EXPECT_NEAR(barrierPixel().red(), qRound(0x80 * 0.54), 2);
    testkit::saveScreenshot(host.get(), "cloud_app_settings_dialog");

    // Its update row runs the registered update action.
    int opened = 0;
    // The action is global and refers to a local counter, so it is taken out again at the end of
    // the test.
    cloud::setUpdateCheckAction([&opened] { ++opened; });
    emit page->updateRow()->tapped();
    EXPECT_EQ(opened, 1);
    cloud::setUpdateCheckAction({});
}

TEST(DesignSizeScopeRules, orientationAndContentChoice) {
    // A square counts as portrait; landscape needs a width greater than the height, if only by
    // one.
    EXPECT_EQ(orientationFor(QSizeF(800, 800)), ScopeOrientation::Portrait);
    EXPECT_EQ(orientationFor(QSizeF(801, 800)), ScopeOrientation::Landscape);
    EXPECT_EQ(orientationFor(QSizeF(600, 900)), ScopeOrientation::Portrait);

    // Makes a content builder whose widget carries the given name, so the test can tell by the
    // name which builder was used.
    auto named = [](const char *name) {
        return [name](QWidget *parent) -> QWidget * {
            auto *w = new QWidget(parent);
            w->setObjectName(name);
            return w;
        };
    };
    // With both builders given, the one that takes the orientation is asked first; 1000 by 500 is
    // landscape, so it yields "wide".
    DesignSizeScope byOrientation(named("plain"),
                                  [](QWidget *parent, ScopeOrientation o) -> QWidget * {
                                      auto *w = new QWidget(parent);
                                      w->setObjectName(o == ScopeOrientation::Landscape ? "wide" : "tall");
                                      return w;
                                  },
                                  QSizeF(1000, 500));
    ASSERT_NE(byOrientation.content(), nullptr);
    EXPECT_EQ(byOrientation.content()->objectName(), "wide");

    // A null from the orientation builder means it declines, and the plain builder supplies the
    // content.
    DesignSizeScope declined(named("plain"), [](QWidget *, ScopeOrientation) -> QWidget * { return nullptr; },
                             QSizeF(500, 1000));
    ASSERT_NE(declined.content(), nullptr);
    EXPECT_EQ(declined.content()->objectName(), "plain");
    EXPECT_EQ(declined.orientation(), ScopeOrientation::Portrait);

    // Without builders the scope stays empty and must report a zero size, not an invalid one.
    DesignSizeScope empty({}, {}, QSizeF(500, 500));
    EXPECT_EQ(empty.content(), nullptr);
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
}
