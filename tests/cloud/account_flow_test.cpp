/*
 * Drives the account model and the form functions end to end against a fake account cloud:
 * registration, log-in, token refresh, password reset and log-out. A test acts through the model
 * or a form call, then compares what the server received, what the recorded UI noted as toasts,
 * failures and dialogs, and what the core holds as the user. Delays run on virtual time, which a
 * test moves by hand, while replies need the real event loop to spin. Flows with both therefore
 * alternate between waiting for a visible effect and advancing the clock.
 */
#include "app/cloud/account_forms.h"
#include "app/cloud/account_services.h"
#include "app/cloud/slide_captcha.h"
#include "tests/cloud/account_test_support.h"
#include "tests/support/log_capture.h"

#include <QDirIterator>
#include <QFile>

using namespace zyvo;
using namespace zyvo::cloud;
using namespace zyvo::cloudtest;
using testkit::FakeHttpReply;

namespace {

const QString kEmail = QStringLiteral("ada@example.org");

const QString kPassword = QStringLiteral("s3cret-horse");

class AccountFlowTest : public CloudFixture {
protected:
    // The base set-up comes first because the model is built on its services and the fake cloud is
    // installed on its server. The UI recorder is in place before the model exists, so nothing the
    // model shows can escape it.
    void SetUp() override {
        CloudFixture::SetUp();
        cloud.install(server);
        ui.install();
        model = std::make_unique<CloudAccountModel>(*services);
        // Counts the request for a reload instead of loading anything, so a test can tell that a
        // sign-in asked for it exactly once.
        model->reloadCloudLibrary = [this] { ++libraryReloads; };
    }
    // Runs the set-up backwards. The model was built on the services, so it is destroyed before
    // the base fixture gets to tear down.
    void TearDown() override {
        model.reset();
        resetCloudUi();
        CloudFixture::TearDown();
    }

    // Runs the event loop until the predicate holds (loopback replies); virtual time stands still.
    bool until(const std::function<bool()> &pred) { return testkit::spinUntil(pred); }

    // The puzzle "dialog": the test slides to a fraction and lets go, as the view would report it.
    void slideTo(double fraction) {
        // The handler reports a refresh at 0, then the finish at the wanted fraction, and
        // completes the dialog before it returns. The caller thus receives a future that is
        // already done, with both actions delivered beforehand. The fraction is captured by value
        // because the handler runs long after slideTo has returned.
        ui.captcha = [fraction](const SlideCaptchaData &, std::function<void(double, QString)> action) {
            auto closed = std::make_shared<controls::DialogFuture>();
            action(0, "refresh");
            action(fraction, "finish");
            closed->complete(true);
            return closed;
        };
    }

    // Fills the fields so that they pass the form checks, apart from the code, which stays empty
    // by default: it is known only once the cloud has mailed it.
    void fillRegistration(RegistrationFormState &f, const QString &code = {}) {
        f.email.setText(kEmail);
        f.userName.setText("ada");
        f.password.setText(kPassword);
        f.confirmation.setText(kPassword);
        f.code.setText(code);
    }

    // Registration through the puzzle, the e-mailed code and the sign-in that follows it.
    void registerAndSignIn() {
        RegistrationFormState form;
        fillRegistration(form);
        slideTo(0.5); // 0.5 x (320 - 60) = 130: on the gap
        // This task ends when the puzzle has closed, before the start request is sent. The request
        // leaves after another 200 ms of virtual time, so the clock is moved first and the loop is
        // spun for the reply afterwards.
        auto sending = sendRegistrationCode(form, *model);
        ASSERT_TRUE(testkit::awaitDone(sending));
        vt.advanceBy(200);
        ASSERT_TRUE(until([&] { return !ui.toasts.isEmpty(); }));
        EXPECT_EQ(ui.toasts.last(), "Code sent to your inbox");

        form.code.setText(cloud.mailedCode);
        // The task is held, not awaited, because it cannot finish while virtual time stands still.
        // The second toast shows that the server has accepted the code; the 300 ms that follow let
        // the sign-in run, and only then is the result collected.
        auto submitting = submitRegistration(form, *model, kRegisterDialogTag);
        ASSERT_TRUE(until([&] { return ui.toasts.size() == 2; }));
        EXPECT_EQ(ui.toasts.last(), "Registration successful");
        EXPECT_EQ(ui.dismissed, QStringList{kRegisterDialogTag});
        EXPECT_FALSE(model->signedIn()); // the sign-in waits for the hand-over
        vt.advanceBy(300);
        auto done = testkit::awaitTask(submitting);
        ASSERT_TRUE(done.has_value());
        EXPECT_TRUE(*done);
    }

    testkit::ScopedVirtualTime vt;
    FakeAccountCloud cloud;
    RecordedUi ui;
    std::unique_ptr<CloudAccountModel> model;
    int libraryReloads = 0;
};

} // namespace

TEST_F(AccountFlowTest, registerVerifyLogInRefreshAndLogOutAgainstTheFakeCloud) {
    // The capture opens before the registration, so that the password search at the end also
    // covers the lines logged by the first requests.
    testkit::LogCapture log;
    registerAndSignIn();
    // A failed ASSERT in the helper leaves only the helper, not this test, so the sign-in is
    // checked again before the user is read.
    ASSERT_TRUE(model->signedIn());
    ASSERT_TRUE(model->userInfo());
    EXPECT_EQ(model->userInfo()->name, "ada");
    EXPECT_EQ(model->userInfo()->uCommet, ""); // null in the reply
    EXPECT_EQ(core().user().email, kEmail);
    EXPECT_EQ(core().user().token, "tok-1");
    EXPECT_EQ(libraryReloads, 1);
    const auto verify = server.requestsTo("/uc/user/register/verify");
    ASSERT_EQ(verify.size(), 1);
    EXPECT_EQ(verify[0].jsonObject().value("userName").toString(), "ada");

    // The service ends the sign-in; the next authorised request refreshes it once and goes through.
    cloud.validToken = "tok-revoked";
    const auto info = run(model->fetchUserInfo());
    ASSERT_TRUE(info);
    // tok-1 no longer matches, so one refresh brings tok-2 and the profile request succeeds with
    // it. The new token has to show up both in the core, which the requests use, and in the
    // model's user info; a mismatch would leave the two disagreeing about the session.
    EXPECT_EQ(server.countTo("/uc/user/refresh"), 1);
    EXPECT_EQ(core().user().token, "tok-2");
    EXPECT_EQ(model->userInfo()->token.value_or(""), "tok-2");
    EXPECT_EQ(model->userInfo()->name, "ada");
    EXPECT_TRUE(model->signedIn());

    // A delay inside the log-out would not run out by itself, so the clock moves before the task
    // is awaited.
    auto out = model->logOut(false);
    vt.advanceBy(300);
    const auto loggedOut = testkit::awaitTask(out);
    ASSERT_TRUE(loggedOut && loggedOut->success);
    EXPECT_FALSE(model->signedIn());
    EXPECT_FALSE(model->userInfo());
    EXPECT_TRUE(core().user().token.isEmpty());
    // The stored record has to go as well as the one in memory, since the next start would
    // otherwise sign the same user in again.
    EXPECT_FALSE(secrets->readNow(UserRecordStore::kSecretKey));
    EXPECT_FALSE(model->requireSignedIn().success);

    // Logging in again with the registered account works; the password went nowhere but the requests.
    EXPECT_TRUE(run(model->accountLogin(kEmail, kPassword)));
    EXPECT_TRUE(model->signedIn());
    for (const QString &line : log.lines()) EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
    // Searches the bytes of every file below the test's directory, whatever its name or format, so
    // a file added later is covered without changing the test.
    QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(kPassword.toUtf8())) << f.fileName().toStdString();
    }
}

TEST_F(AccountFlowTest, theLogInBodyNamesAnEmailOrAUserCode) {
    cloud.accounts[kEmail] = {kPassword, "ada", 7};
    // The results are ignored on purpose: the test is about the bodies only. Text that is an email
    // goes under "email", while "U-77" goes under both "userCode" and "name". The comparison is by
    // bytes, so the order of the keys counts too.
    run(model->accountLogin(kEmail, kPassword));
    run(model->accountLogin("U-77", kPassword));
    const auto logins = server.requestsTo("/uc/user/login");
    ASSERT_EQ(logins.size(), 2);
    EXPECT_EQ(logins[0].body, QByteArray(R"({"password":"s3cret-horse","email":"ada@example.org"})"));
    EXPECT_EQ(logins[1].body, QByteArray(R"({"password":"s3cret-horse","userCode":"U-77","name":"U-77"})"));
}

TEST_F(AccountFlowTest, failedLogInsShowTheirOwnMessageAndLeaveTheUserSignedOut) {
    cloud.accounts[kEmail] = {kPassword, "ada", 7};
    // sent tells whether the request may leave at all. The two password checks are made locally,
    // so their cases expect no log-in request; the others fail at or beyond the server.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString password;
        QString message;
        bool sent;
    };
    // What arrange changes stays in force for the cases after it, so those that alter the server
    // stand last. Placed earlier, the server error would also hit the wrong-password case.
    // "123456" has six characters, one short of the minimum of seven.
    const Case cases[] = {
        {"short password", [] {}, "123456", "Password must be at least 7 characters", false},
        {"empty password", [] {}, "", "Please enter your password", false},
        {"wrong password", [] {}, "not-the-one", "Incorrect email or password", true},
        {"server error", [this] { cloud.failWithServerError = true; }, kPassword,
         "The server ran into a problem. Please try again later.", true},
        {"no network", [this] { server.route("POST", "/uc/user/login", FakeHttpReply::drop()); }, kPassword,
         "Please check your network connection.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        ui.failures.clear();
        c.arrange();
        EXPECT_FALSE(run(model->accountLogin(kEmail, c.password)));
        EXPECT_EQ(ui.failures, QStringList{c.message});
        // A dropped connection is tried again once by the transport itself.
        EXPECT_EQ(server.countTo("/uc/user/login") > 0, c.sent);
        EXPECT_FALSE(model->signedIn());
        EXPECT_TRUE(core().user().token.isEmpty());
        // The counters add up over the cases, so they are compared with each other and not with a
        // fixed number. Equal counts mean no overlay was left standing after a failure.
        EXPECT_EQ(ui.loadingShown, ui.loadingHidden);
    }
}

TEST_F(AccountFlowTest, aLogInThatGetsNoAnswerInTimeSaysSoAndStaysSignedOut) {
    cloud.accounts[kEmail] = {kPassword, "ada", 7};
    server.route("POST", "/uc/user/login", FakeHttpReply::hang());
    auto login = model->accountLogin(kEmail, kPassword);
    // The clock may jump only once the request is at the server; otherwise the limit might run out
    // on a request that was never in flight.
    ASSERT_TRUE(server.waitForRequests(1));
    vt.advanceBy(HttpClientCore::kRequestLimitMs);
    const auto ok = testkit::awaitTask(login);
    ASSERT_TRUE(ok.has_value());
    EXPECT_FALSE(*ok);
    EXPECT_EQ(ui.failures, QStringList{"The server did not answer in time. Please try again."});
    EXPECT_FALSE(model->signedIn());
    EXPECT_EQ(ui.loadingShown, 1);
    EXPECT_EQ(ui.loadingHidden, 1);
    // The held connection is let go after the checks, so no late answer can influence them.
    server.releaseHanging();
}

TEST_F(AccountFlowTest, aTokenOnARefusedLogInIsNotKept) {
    // The reply contradicts itself: success is false, yet a token is present. The flag decides, so
    // "half" must not reach the core, and the reply's own content becomes the message shown.
    server.route("POST", "/uc/user/login",
                 FakeHttpReply::json(QJsonObject{{"success", false}, {"token", "half"}, {"content", "account locked"}}));
    EXPECT_FALSE(run(model->accountLogin(kEmail, kPassword)));
    EXPECT_EQ(ui.failures, QStringList{"account locked"});
    EXPECT_TRUE(core().user().token.isEmpty());
    EXPECT_FALSE(model->signedIn());
}

TEST_F(AccountFlowTest, theSlideIsAcceptedWithinTheToleranceAndRefusedOutsideIt) {
    struct Case {
        double fraction;
        double offset;
        QString toast;
        bool failure;
    };
    // The travel is 320 - 60 = 260 puzzle pixels; the gap is at 130 +- 4.
    const Case cases[] = {
        {0.5, 130.0, "Code sent to your inbox", false},
        {0.51, 132.6, "Code sent to your inbox", false},
        {0.4, 104.0, "Captcha check failed", true},
        {1.0, 260.0, "Captcha check failed", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fraction);
        // The recorded lists grow until they are cleared. A toast left from the case before would
        // end the wait below at once.
        ui.toasts.clear();
        ui.failures.clear();
        cloud.offsets.clear();
        server.clearRequests();
        RegistrationFormState form;
        fillRegistration(form);
        slideTo(c.fraction);
        auto sending = sendRegistrationCode(form, *model);
        ASSERT_TRUE(testkit::awaitDone(sending));
        EXPECT_EQ(server.countTo("/uc/user/register/start"), 0) << "nothing before the 200 ms";
        vt.advanceBy(200);
        // An accepted slide ends in a toast and a refused one in a failure, so the wait takes
        // whichever comes first.
        ASSERT_TRUE(until([&] { return !ui.toasts.isEmpty() || !ui.failures.isEmpty(); }));
        // Exactly one offset shows that the refresh which slideTo reports first sends nothing;
        // only the finish does.
        ASSERT_EQ(cloud.offsets.size(), 1);
        EXPECT_NEAR(cloud.offsets[0], c.offset, 1e-9);
        EXPECT_EQ(c.failure ? ui.failures : ui.toasts, QStringList{c.toast});
    }
}

TEST_F(AccountFlowTest, aPuzzleThatCannotBeFetchedEndsWithItsOwnText) {
    struct Case {
        const char *name;
        FakeHttpReply reply;
        QString message;
    };
    // An error status, missing keys and unreadable JSON share one general text. Only the dropped
    // connection names the network, as that is something the user can act on.
    const Case cases[] = {
        {"not 200", FakeHttpReply::json(QJsonObject{{"success", false}}, 500), "Captcha failed"},
        {"key missing", FakeHttpReply::json(QJsonObject{{"mBase64", "AAAA"}}), "Captcha failed"},
        {"not JSON", FakeHttpReply::text("<html>", "application/json"), "Captcha failed"},
        {"dropped", FakeHttpReply::drop(), "Please check your network connection."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.failures.clear();
        // Replaces the route for the puzzle in each case. No slideTo is needed, because the flow
        // ends before there is a puzzle to show, and no clock has to be moved either.
        server.route("POST", "/uc/captcha/slide/get", c.reply);
        ResetFormState form;
        form.email.setText(kEmail);
        form.password.setText(kPassword);
        form.confirmation.setText(kPassword);
        auto sending = sendResetCode(form, *model);
        ASSERT_TRUE(testkit::awaitDone(sending));
        EXPECT_EQ(ui.failures, QStringList{c.message});
        EXPECT_EQ(ui.loadingShown, ui.loadingHidden);
    }
}

TEST_F(AccountFlowTest, passwordResetChangesThePasswordAndOpensTheLogInDialog) {
    cloud.accounts[kEmail] = {"old-password", "ada", 7};
    ResetFormState form;
    form.email.setText(kEmail);
    form.password.setText(kPassword);
    form.confirmation.setText(kPassword);
    slideTo(0.5);
    auto sending = sendResetCode(form, *model);
    ASSERT_TRUE(testkit::awaitDone(sending));
    vt.advanceBy(200);
    ASSERT_TRUE(until([&] { return !ui.toasts.isEmpty(); }));
    EXPECT_EQ(ui.toasts.last(), "Sent successfully, please check your email");

    // A wrong code fails without closing the dialog, so the same form can be sent again with the
    // right one. The later check for a single dismissed tag proves it.
    form.code.setText("000000");
    EXPECT_FALSE(run(submitPasswordReset(form, *model, kForgotPasswordDialogTag)));
    EXPECT_EQ(ui.failures, QStringList{"Verification code is wrong"});

    form.code.setText(cloud.mailedCode);
    auto submitting = submitPasswordReset(form, *model, kForgotPasswordDialogTag);
    ASSERT_TRUE(until([&] { return ui.toasts.size() == 2; }));
    EXPECT_EQ(ui.toasts.last(), "Password reset successful");
    EXPECT_EQ(ui.dismissed, QStringList{kForgotPasswordDialogTag});
    // The dialogs change over in two steps: the reset dialog is gone as soon as the reset
    // succeeds, and the log-in dialog opens 300 ms later. Checking in between catches one that
    // opens too early.
    EXPECT_TRUE(ui.opened.isEmpty());
    vt.advanceBy(300);
    ASSERT_TRUE(testkit::awaitTask(submitting).value_or(false));
    EXPECT_EQ(ui.opened, QStringList{kLoginDialogTag});
    // The account began with "old-password", so this log-in works only if the reset really changed
    // it at the cloud.
    EXPECT_TRUE(run(model->accountLogin(kEmail, kPassword)));
}

TEST_F(AccountFlowTest, theFormChecksRunInTheirOrderBeforeAnyRequest) {
    struct Case {
        QStringList fields; // email, user, password, confirmation, code
        // An empty text here means that the check passes: the checks return an optional message,
        // and value_or turns its absence into an empty string.
        QString codeCheck;
        QString submitCheck;
    };
    const QString pw = kPassword;
    // Rows with several faults fix the order. With all fields empty the email is reported; with
    // only the email given the submit check names the password, although user name and code are
    // empty too. The check before sending a code ignores user name and code, and it reports an
    // empty password as too short. The last row has seven characters, the shortest password that
    // passes.
    const Case cases[] = {
        {{"", "", "", "", ""}, "Email is empty", "Email is empty"},
        {{kEmail, "", "", "", ""}, "Password must be at least 7 characters", "Password is empty"},
        {{kEmail, "", pw, pw, "1"}, "", "User name is empty"},
        {{"ada@example", "ada", pw, pw, "1"}, "Email format is invalid", "Email format is invalid"},
        {{kEmail, "ada", "123456", "123456", "1"}, "Password must be at least 7 characters", "Password must be at least 7 characters"},
        {{kEmail, "ada", pw, pw + "x", "1"}, "Passwords do not match", "Passwords do not match"},
        {{kEmail, "ada", pw, pw, ""}, "", "Verification code cannot be empty"},
        {{kEmail, "ada", "1234567", "1234567", "1"}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields.join('|').toStdString());
        RegistrationFormState form;
        form.email.setText(c.fields[0]);
        form.userName.setText(c.fields[1]);
        form.password.setText(c.fields[2]);
        form.confirmation.setText(c.fields[3]);
        form.code.setText(c.fields[4]);
        EXPECT_EQ(registrationCodeCheck(form).value_or(QString()), c.codeCheck);
        EXPECT_EQ(registrationSubmitCheck(form).value_or(QString()), c.submitCheck);
    }
    ResetFormState reset;
    reset.email.setText(kEmail);
    EXPECT_EQ(resetSubmitCheck(reset).value_or(QString()), "Password must be at least 7 characters");
    reset.password.setText(kPassword);
    reset.confirmation.setText(kPassword);
    EXPECT_EQ(resetSubmitCheck(reset).value_or(QString()), "Verification code cannot be empty");
    // The code field is still empty here, yet this check passes, because it runs before a code is
    // requested.
    EXPECT_FALSE(resetCodeCheck(reset));
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(AccountFlowTest, theLogInFormWantsTheAgreementFirst) {
    cloud.accounts[kEmail] = {kPassword, "ada", 7};
    LoginFormState form;
    form.account.setText(kEmail);
    form.password.setText(kPassword);
    EXPECT_FALSE(run(submitEmailLogin(form, *model, kLoginDialogTag)));
    // The refusal is a toast, not a failure, and it comes before any request. Once the agreement
    // is toggled, the same form goes through unchanged.
    EXPECT_EQ(ui.toasts, QStringList{"Please agree to the Privacy Policy first."});
    EXPECT_EQ(server.requests().size(), 0);
    form.toggleAgreement();
    EXPECT_TRUE(run(submitEmailLogin(form, *model, kLoginDialogTag)));
    EXPECT_EQ(ui.dismissed, QStringList{kLoginDialogTag});
}

TEST_F(AccountFlowTest, theSignInCheckOpensTheLogInDialogWhileSignedOut) {
    const AccountResult r = model->requireSignedInOrShowLogin();
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message.value_or(QString()), "Please log in first");
    EXPECT_EQ(ui.opened, QStringList{kLoginDialogTag});
    // While signed out the profile fetch returns nothing without asking the server, which the
    // request count of 0 confirms.
    EXPECT_FALSE(run(model->fetchUserInfo()));
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(AccountFlowTest, theLogInLinkOfARegistrationDialogHandsOverAfter300Ms) {
    auto going = goToLogIn(kRegisterDialogTag);
    EXPECT_EQ(ui.dismissed, QStringList{kRegisterDialogTag});
    // 299 ms and then 1 ms pin the delay from both sides: a shorter one fails the first check, a
    // longer one the second.
    vt.advanceBy(299);
    EXPECT_TRUE(ui.opened.isEmpty());
    vt.advanceBy(1);
    EXPECT_EQ(ui.opened, QStringList{kLoginDialogTag});
}

TEST_F(AccountFlowTest, theProfilesLogOutClosesItsDialogUnderTheOverlay) {
    cloud.accounts[kEmail] = {kPassword, "ada", 7};
    ASSERT_TRUE(run(model->accountLogin(kEmail, kPassword)));
    // The log-in has already shown and hidden the overlay, so the counters go back to 0 and the
    // counts below belong to the log-out alone.
    ui.loadingShown = ui.loadingHidden = 0;
    auto out = model->logOutAction();
    EXPECT_EQ(ui.loadingShown, 1);
    // The user is signed out at once, not after the 300 ms.
    EXPECT_FALSE(model->signedIn());
    vt.advanceBy(300);
    ASSERT_TRUE(testkit::awaitDone(out));
    EXPECT_EQ(ui.loadingHidden, 1);
    EXPECT_EQ(ui.dismissed, QStringList{QString()});
}

TEST_F(AccountFlowTest, aLogInAnswerWithATokenButNoUserLeavesTheUserSignedOut) {
    // Signing in takes two steps: the log-in reply brings the token, then the profile request
    // brings the user. Here the second fails, so the first has to be undone: the core keeps no
    // token and the secret store no record.
    server.route("POST", "/uc/user/login",
                 FakeHttpReply::json(QJsonObject{{"success", true}, {"token", "t"}, {"refreshToken", "r"}}));
    server.route("POST", "/uc/user/info/get", FakeHttpReply::json(QJsonObject{{"success", false}}));
    EXPECT_FALSE(run(model->accountLogin(kEmail, kPassword)));
    EXPECT_EQ(ui.failures, QStringList{"Sign-in failed. Please try again."});
    EXPECT_FALSE(model->signedIn());
    EXPECT_TRUE(core().user().token.isEmpty());
    EXPECT_FALSE(secrets->readNow(UserRecordStore::kSecretKey));
}
