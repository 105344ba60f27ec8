/*
 * Drives the log-in, registration, password reset and slide puzzle views with simulated clicks and
 * keys, and checks their state, their messages and their layout. Most tests put a view on a
 * backdrop, let events and virtual time run, and save a screenshot on the way. Messages and dialog
 * calls land in the fixture's recorder, so form checks can be proved to stop before a request is
 * sent. The tests that need the real dialog layer reset the recorder first and give the layer a
 * host window, which they detach again before it goes out of scope. The walk over the root routes
 * is shared by a plain test and by one that repeats it per language and looks for texts no table
 * holds.
 */
#include "app/cloud/views/account_form_pages.h"
#include "app/cloud/views/account_view_parts.h"
#include "app/cloud/views/login_dialog.h"
#include "app/cloud/views/slide_captcha_puzzle.h"
#include "app/controls/pressable_area.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/frame/root_routes.h"
#include "app/frame/router.h"
#include "app/frame/service_registry.h"
#include "app/controls/dialog_layer.h"
#include "tests/cloud/account_test_support.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace zyvo;
using namespace zyvo::cloud;
using namespace zyvo::cloudtest;

namespace {

class AccountViewsTest : public AccountViewFixture {
protected:
    // A member of the fixture, so that the parameterised suite derived from it can run the same
    // walk.
    void openTheThreeRootRoutes(const QString &language);
    // A tap on a tap target: press, release, then the 80 ms of the pressed look.
    void tap(QWidget *w) {
        // A failed ASSERT returns from this helper only, so the calling test goes on after a null
        // target.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        // The 100 ms cover the 80 ms of the pressed look. Tests that measure time between taps
        // have to count them.
        vt.advanceBy(100);
        settle();
    }
    // Every visible label of the view lies inside the view and its text fits its width.
    void expectNothingClipped(QWidget *view) {
        for (QLabel *l : view->findChildren<QLabel *>()) {
            // A label that wraps may need less width than its size hint asks for, so the width
            // check would say nothing about it.
            if (!l->isVisibleTo(view) || l->text().isEmpty() || l->wordWrap()) continue;
            // The label may sit several parents deep, so its corner is mapped into the view's
            // coordinates before the two rectangles are compared.
            const QRect inView(l->mapTo(view, QPoint(0, 0)), l->size());
            EXPECT_TRUE(view->rect().contains(inView)) << l->text().toStdString();
            // One pixel of rounding is allowed: with a hint of 100 a width of 99 passes and 98
            // fails.
            EXPECT_GE(l->width() + 1, l->sizeHint().width()) << l->text().toStdString();
        }
    }
};

// The same pictures and sizes as the fake cloud's captcha reply, built directly so the puzzle can
// be shown without a request. The tile can travel 320 - 60 = 260 pixels.
SlideCaptchaData puzzleData() {
    SlideCaptchaData d;
    d.slideMainImageBytes = FakeAccountCloud::png({320, 160}, QColor(60, 110, 160));
    d.slideTileImageBytes = FakeAccountCloud::png({60, 60}, QColor(240, 200, 80));
    d.slideY = 50;
    d.captchSize = QSizeF(320, 160);
    d.tileSize = QSizeF(60, 60);
    return d;
}

} // namespace

TEST_F(AccountViewsTest, theLogInPanelStartsOnItsMainViewAndLeadsToTheEmailForm) {
    // Made with new because the backdrop's layout takes it over and deletes it.
    auto *dialog = new LoginDialog(kLoginDialogTag, model.get());
    Backdrop backdrop(dialog);
    backdrop.show();
    settle();
    EXPECT_EQ(dialog->panel()->view(), LoginView::main);
    EXPECT_FALSE(testkit::saveScreenshot(&backdrop, "cloud_login_main").isEmpty());
    expectNothingClipped(&backdrop);

    // The controls are found by object name, so renaming one in the view breaks this lookup and
    // not the build.
    tap(dialog->panel()->findChild<controls::PressableArea *>("emailTile"));
    ASSERT_EQ(dialog->panel()->view(), LoginView::email);
    EmailLoginForm *form = dialog->panel()->emailForm();
    ASSERT_NE(form, nullptr);
    settle();
    EXPECT_FALSE(testkit::saveScreenshot(&backdrop, "cloud_login_email").isEmpty());
    expectNothingClipped(&backdrop);

    // The password shows dots until the eye is tapped; a second tap within 300 ms changes nothing.
    QTest::keyClicks(form->accountField()->input()->lineEdit(), "ada@example.org");
    QTest::keyClicks(form->passwordField()->input()->lineEdit(), "s3cret-horse");
    // Typing went to the line edits, so this proves that the inputs and the form's state are
    // connected.
    EXPECT_EQ(form->state().account.text(), "ada@example.org");
    EXPECT_EQ(form->state().password.text(), "s3cret-horse");
    EXPECT_TRUE(form->passwordField()->obscured());
    auto *eye = form->passwordField()->findChild<controls::PressableArea *>("visibilityToggle");
    tap(eye);
    EXPECT_FALSE(form->passwordField()->obscured());
    // The first tap moved the clock on by 100 ms, so this click still falls within the 300 ms in
    // which the toggle ignores a repeat.
    QTest::mouseClick(eye, Qt::LeftButton, {}, eye->rect().center());
    vt.advanceBy(100);
    EXPECT_FALSE(form->passwordField()->obscured());
    // Together with the two steps of 100 ms this puts the next tap 500 ms after the first click,
    // well past the lock.
    vt.advanceBy(300);
    tap(eye);
    EXPECT_TRUE(form->passwordField()->obscured());

    // Enter with the agreement unticked asks for it and sends nothing.
    QTest::keyClick(form->passwordField()->input()->lineEdit(), Qt::Key_Return);
    settle();
    // The reminder comes as a plain toast, while the checks of the registration and reset forms
    // arrive in the failures list.
    EXPECT_EQ(ui.toasts, QStringList{"Please agree to the Privacy Policy first."});
    EXPECT_EQ(server.requests().size(), 0);
    // The click goes to the left end of the row and not to its centre, where tap() would put it.
    QTest::mouseClick(form->agreementRow(), Qt::LeftButton, {}, QPoint(2, form->agreementRow()->height() / 2));
    settle();
    // The state and the drawn tick are checked apart, since a change of state alone would not show
    // that the view followed it.
    EXPECT_TRUE(form->state().agreementAccepted);
    EXPECT_TRUE(form->agreementShown());
    EXPECT_FALSE(testkit::saveScreenshot(&backdrop, "cloud_login_email_filled").isEmpty());

    // Back to the main view; a new dialog starts there again with empty inputs.
    tap(form->findChild<QWidget *>("backArrow"));
    EXPECT_EQ(dialog->panel()->view(), LoginView::main);
    LoginDialog again(kLoginDialogTag, model.get());
    EXPECT_EQ(again.panel()->view(), LoginView::main);
}

// Fills the form's state directly and never shows the dialog, so this covers the path from the
// button through the model to the server and back, not the typing.
TEST_F(AccountViewsTest, theLogInButtonSignsInAndClosesItsDialog) {
    FakeAccountCloud cloud;
    cloud.install(server);
    // The fields are password, user name and uid, in that order.
    cloud.accounts["ada@example.org"] = {"s3cret-horse", "ada", 7};
    LoginDialog dialog(kLoginDialogTag, model.get());
    // Goes straight to the e-mail view, which has to be selected before its form is used.
    dialog.panel()->select(LoginView::email);
    EmailLoginForm *form = dialog.panel()->emailForm();
    form->state().account.setText("ada@example.org");
    form->state().password.setText("s3cret-horse");
    form->state().toggleAgreement();
    QTest::mouseClick(form->loginButton(), Qt::LeftButton);
    // The reply comes over a loopback connection, so the result is not there when the click
    // returns and the test has to spin until it is.
    ASSERT_TRUE(testkit::spinUntil([&] { return model->signedIn(); }));
    // Waited for separately, because the dismissal need not happen in the same step as the
    // sign-in. The recorder only notes the tag, so the dialog object itself stays valid here.
    ASSERT_TRUE(testkit::spinUntil([&] { return !ui.dismissed.isEmpty(); }));
    EXPECT_EQ(ui.dismissed, QStringList{kLoginDialogTag});
}

TEST_F(AccountViewsTest, theBrowserWaitViewIsReadable) {
    auto *dialog = new LoginDialog(kLoginDialogTag, model.get());
    Backdrop backdrop(dialog);
    // Selected before the backdrop is shown, so no tile has to be tapped and the wait view is the
    // first one drawn.
    dialog->panel()->select(LoginView::browserRedirect);
    backdrop.show();
    settle();
    EXPECT_NE(dialog->panel()->findChild<QWidget *>("browserWaitView"), nullptr);
    EXPECT_FALSE(testkit::saveScreenshot(&backdrop, "cloud_login_browser_wait").isEmpty());
    tap(dialog->panel()->findChild<QWidget *>("backArrow"));
    EXPECT_EQ(dialog->panel()->view(), LoginView::main);
}

// Uses one puzzle for three rounds: a release at the start, a drag to the middle and a refresh.
// The drag methods are called directly with x positions, so no mouse events are involved.
TEST_F(AccountViewsTest, thePuzzleFinishesOnASlideAndShakesOnAReleaseAtTheStart) {
    QList<QPair<double, QString>> actions;
    int closes = 0;
    auto *puzzle = new SlideCaptchaPuzzle(puzzleData(), [&](double v, QString a) { actions.append({v, a}); });
    // Counts the closes without closing anything, so the puzzle can still be used after it has
    // reported "finish".
    puzzle->onClose = [&](bool) { ++closes; };
    Backdrop backdrop(puzzle);
    backdrop.show();
    settle();
    EXPECT_FALSE(testkit::saveScreenshot(&backdrop, "cloud_captcha_puzzle").isEmpty());
    expectNothingClipped(&backdrop);

    // A release at the start: the picture shakes, the slider resets, the puzzle stays.
    puzzle->dragStart(500);
    // This is 20 pixels to the left of where the drag began, so the slider has not left its start
    // when it is released.
    puzzle->dragUpdate(480);
    puzzle->dragEnd();
    EXPECT_EQ(closes, 0);
    // The shake is caught in motion after 50 ms and must be over at 250 ms in total.
    vt.advanceBy(50);
    EXPECT_NE(puzzle->shakeOffset(), 0);
    vt.advanceBy(200);
    EXPECT_EQ(puzzle->shakeOffset(), 0);
    EXPECT_EQ(actions.last().second, "refresh");

    // A drag halfway: the piece follows; the release reports "finish" with the fraction and closes.
    actions.clear();
    puzzle->dragStart(500);
    // The slider's value is the distance dragged divided by the thumb's travel, so half the travel
    // gives 0.5 wherever the drag began.
    puzzle->dragUpdate(500 + puzzle->thumbTravelPixels() / 2);
    EXPECT_NEAR(puzzle->slider().value(), 0.5, 1e-9);
    settle();
    EXPECT_FALSE(testkit::saveScreenshot(&backdrop, "cloud_captcha_puzzle_half").isEmpty());
    puzzle->dragEnd();
    // Cleared before the drag, so the list holds just this round's two reports.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].second, "refresh"); // the drag start resets
    EXPECT_EQ(actions[1].second, "finish");
    // Half of the 260 pixels the tile can travel is 130, which is also where the fake cloud's gap
    // lies.
    EXPECT_NEAR(captchaOffset(actions[1].first, puzzle->data()), 130.0, 1e-9);
    EXPECT_EQ(closes, 1);

    // The refresh control resets the slider and keeps the pictures.
    puzzle->dragStart(0);
    // Brings the slider to its far end without releasing it, so the refresh below has a value to
    // reset and no "finish" is reported.
    puzzle->dragUpdate(puzzle->thumbTravelPixels());
    tap(puzzle->refreshControl());
    vt.advanceBy(250);
    EXPECT_EQ(puzzle->slider().value(), 0);
    // The pictures are drawn anew for the comparison; equal input gives equal bytes, so a
    // difference would mean the refresh had replaced them.
    EXPECT_EQ(puzzle->data().slideMainImageBytes, puzzleData().slideMainImageBytes);
}

// Runs the same form in both its shapes. The checks go one step further with each tap: first the
// empty e-mail, then the empty password, then the password's length.
TEST_F(AccountViewsTest, theRegistrationShapesShowEveryFieldAndRunTheirChecks) {
    for (FormShape shape : {FormShape::page, FormShape::dialog}) {
        const bool page = shape == FormShape::page;
        SCOPED_TRACE(page ? "page" : "dialog");
        QWidget *view = page ? newRegistrationPage(model.get()) : newRegistrationDialog(model.get());
        // Owns the view, so it has to be kept for the whole round; the form and its fields go with
        // it.
        const ShownForm held = showForm(view, page);
        QWidget *shown = held.shown;
        settle();
        auto *form = view->findChild<RegistrationForm *>();
        ASSERT_NE(form, nullptr);
        // The tag names the dialog to close, so the page, which is no dialog, has an empty one.
        EXPECT_EQ(form->tag(), page ? QString() : kRegisterDialogTag);
        for (auto *f : {form->emailField(), form->userNameField(), form->passwordField(), form->confirmationField()})
            EXPECT_TRUE(f->label() && !f->label()->text().isEmpty());
        EXPECT_TRUE(form->passwordField()->obscured());
        EXPECT_TRUE(form->confirmationField()->obscured());
        EXPECT_FALSE(testkit::saveScreenshot(shown, page ? "cloud_register_page" : "cloud_register_dialog").isEmpty());
        if (page) {
            // The rest of the page is one scroll away.
            auto *scroll = view->findChild<QScrollArea *>("formScroll");
            ASSERT_NE(scroll, nullptr);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            settle();
            EXPECT_FALSE(testkit::saveScreenshot(shown, "cloud_register_page_bottom").isEmpty());
        }
        // The page is left out because its lower part is scrolled out of view, where labels would
        // count as clipped.
        if (!page) expectNothingClipped(shown);

        // The recorder lives through both rounds, so the messages of the page must go before the
        // dialog's list is compared as a whole.
        ui.failures.clear();
        QTest::mouseClick(form->registerButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(ui.failures, QStringList{"Email is empty"});
        QTest::keyClicks(form->emailField()->input()->lineEdit(), "ada@example.org");
        QTest::mouseClick(form->registerButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(ui.failures.last(), "Password is empty");
        // The password is still empty, yet the message differs from the register button's: sending
        // the code checks the length and does not report an empty field.
        form->tapSendCode();
        settle();
        EXPECT_EQ(ui.failures.last(), "Password must be at least 7 characters");
        // The count covers both shapes, since the server is the same for the whole test.
        EXPECT_EQ(server.requests().size(), 0);
    }
}

// Follows the registration test, but with a mismatch between the two passwords as the failing
// check and with the inputs set through the form's state.
TEST_F(AccountViewsTest, thePasswordResetShapesShowEveryFieldAndRunTheirChecks) {
    for (FormShape shape : {FormShape::page, FormShape::dialog}) {
        const bool page = shape == FormShape::page;
        SCOPED_TRACE(page ? "page" : "dialog");
        QWidget *view = page ? newPasswordResetPage(model.get()) : newPasswordResetDialog(model.get());
        const ShownForm held = showForm(view, page);
        QWidget *shown = held.shown;
        settle();
        auto *form = view->findChild<PasswordResetForm *>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->tag(), page ? QString() : kForgotPasswordDialogTag);
        EXPECT_FALSE(testkit::saveScreenshot(shown, page ? "cloud_reset_page" : "cloud_reset_dialog").isEmpty());
        if (page) {
            auto *scroll = view->findChild<QScrollArea *>("formScroll");
            ASSERT_NE(scroll, nullptr);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            settle();
            EXPECT_FALSE(testkit::saveScreenshot(shown, "cloud_reset_page_bottom").isEmpty());
        }
        if (!page) expectNothingClipped(shown);

        ui.failures.clear();
        form->state().email.setText("ada@example.org");
        form->state().password.setText("s3cret-horse");
        // One letter short of the password. Both texts are longer than the 7 characters asked for
        // elsewhere, so the mismatch is what gets reported.
        form->state().confirmation.setText("s3cret-hors");
        form->tapSendCode();
        settle();
        EXPECT_EQ(ui.failures, QStringList{"Passwords do not match"});
        // No code has been entered at this point, and the mismatch is still what the user hears
        // about.
        form->tapConfirm();
        settle();
        EXPECT_EQ(ui.failures.last(), "Passwords do not match");
        auto *eye = form->passwordField()->findChild<controls::PressableArea *>("visibilityToggle");
        tap(eye);
        // Each password field has its own eye, so showing one must leave the other hidden.
        EXPECT_FALSE(form->passwordField()->obscured());
        EXPECT_TRUE(form->confirmationField()->obscured());
        EXPECT_EQ(server.requests().size(), 0);
    }
}

// The walk over the account pages' root routes; `language` names the screenshots of a run in another language.
void AccountViewsTest::openTheThreeRootRoutes(const QString &language) {
    // A router of its own per walk, starting at the index route, to which each pop below returns.
    frame::Router router(frame::rootRouteTable(), "/index");
    router.view()->resize(1090, 855);
    // The route to push, the object name its page must carry, and the name of the screenshot.
    struct Case {
        const char *route;
        const char *page;
        const char *shot;
    };
    const Case cases[] = {
        {"cloudSignInPage", "cloudSignInPage", "cloud_route_sign_in"},
        {"cloudRegisterPage", "cloudRegisterPage", "cloud_route_register"},
        {"cloudforgetPassPage", "cloudforgetPassPage", "cloud_route_forget_pass"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        router.pushNamed(c.route);
        // Lets the route's transition run out on virtual time before the current widget is read;
        // the pop below waits in the same way.
        vt.advanceBy(500);
        settle();
        auto *stack = qobject_cast<QStackedWidget *>(router.view());
        QWidget *current = stack ? stack->currentWidget() : nullptr;
        ASSERT_NE(current, nullptr);
        // A route may show the page itself or wrap it in another widget, so both the current
        // widget and its children are searched.
        QWidget *page = current->objectName() == c.page ? current : current->findChild<QWidget *>(c.page);
        ASSERT_NE(page, nullptr);
        router.view()->show();
        settle();
        // The suffix keeps the pictures of one language from overwriting those of another; a run
        // without a language uses the plain name.
        const QString shot = language.isEmpty() ? QString::fromLatin1(c.shot) : QString::fromLatin1(c.shot) + '_' + language;
        EXPECT_FALSE(testkit::saveScreenshot(router.view(), shot).isEmpty());
        router.pop();
        vt.advanceBy(500);
        settle();
    }
    // The same forms also open as dialogs, by tag. The language walk opens them that way and
    // depends on these builders.
    EXPECT_TRUE(hasCloudDialogBuilder(kLoginDialogTag));
    EXPECT_TRUE(hasCloudDialogBuilder(kRegisterDialogTag));
    EXPECT_TRUE(hasCloudDialogBuilder(kForgotPasswordDialogTag));
}

TEST_F(AccountViewsTest, theThreeRootRoutesOpenTheAccountPages) { openTheThreeRootRoutes({}); }

// The same walk in the other languages, and the log-in panel's views: every text is in the tables.
class AccountTextsInTables : public AccountViewsTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(AccountTextsInTables, theAccountRouteWalkAndTheLogInPanelLookUpNoTextThatNoTableHolds) {
    // Created before any text is looked up and kept until the end, so that it covers the route
    // walk as well as the dialogs.
    testkit::LanguageWalk walk(GetParam());
    openTheThreeRootRoutes(GetParam());
    // Set-up installed the recorder, which would only note dialog calls; from here on the real
    // dialog layer is wanted.
    resetCloudUi();
    QWidget host;
    host.resize(1090, 855);
    controls::DialogLayer::instance().setHost(&host);
    host.show();
    ASSERT_TRUE(openCloudDialog(kLoginDialogTag));
    // Gives the dialog time to open, so its texts have been asked for before it is cleared away.
    vt.advanceBy(400);
    settle();
    for (const QString &tag : {kRegisterDialogTag, kForgotPasswordDialogTag}) {
        // Clears the previous dialog first, so just one is open at a time.
        controls::DialogLayer::instance().clearAll();
        ASSERT_TRUE(openCloudDialog(tag));
        vt.advanceBy(400);
        settle();
    }
    controls::DialogLayer::instance().clearAll();
    // The host is a local widget, so the layer must let go of it before this function ends, and
    // the dialogs on it are cleared before that.
    controls::DialogLayer::instance().setHost(nullptr);
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// The language becomes part of the test's name. GoogleTest takes only letters, digits and
// underscores there and no duplicates, so a new entry in the list has to keep to that.
INSTANTIATE_TEST_SUITE_P(Languages, AccountTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });

TEST_F(AccountViewsTest, theDevicePagesCloudButtonOpensTheLogInDialogWhileSignedOut) {
    // The registry keeps a pointer it does not own, so the entry is removed below, before
    // tear-down destroys the model.
    frame::appServices().provideUnowned<CloudAccountModel>(model.get());
    openCloudFromDevicePage();
    EXPECT_EQ(ui.opened, QStringList{kLoginDialogTag});
    frame::appServices().remove<CloudAccountModel>();
}

TEST_F(AccountViewsTest, theLogInDialogOpensOnceByItsTagOverTheApp) {
    // The dialog has to open for real here, not merely be noted by the recorder.
    resetCloudUi();
    QWidget host;
    host.resize(1090, 855);
    controls::DialogLayer::instance().setHost(&host);
    host.show();
    auto first = openCloudDialog(kLoginDialogTag);
    auto second = openCloudDialog(kLoginDialogTag);
    ASSERT_TRUE(first);
    // The second call hands back the future of the dialog already open, so both callers wait for
    // the same result.
    EXPECT_EQ(first, second);
    const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_EQ(open.size(), 1);
    // The layer holds the dialog itself as its content, not a wrapper around it.
    EXPECT_NE(qobject_cast<LoginDialog *>(open[0]), nullptr);
    vt.advanceBy(400);
    settle();
    EXPECT_FALSE(testkit::saveScreenshot(&host, "cloud_login_dialog_over_app").isEmpty());
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}
