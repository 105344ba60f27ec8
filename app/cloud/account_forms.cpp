/*
 * Validates the registration and password-reset forms and runs the requests behind the buttons of
 * all the account forms. The code and verification actions first run their check, which returns
 * the first refusal text or nothing, and show a refusal as a toast before anything is sent. They
 * then copy the texts out of the form and call the model's AuthService, through the slide captcha
 * when a code is asked for. Outcomes go to the optional hooks of cloudUi(), so each hook is tested
 * before its call. After a verified registration the new user is logged in; after a verified reset
 * the log-in dialog opens instead.
 */
#include "app/cloud/account_forms.h"

#include "app/cloud/account_services.h"
#include "app/cloud/account_texts.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/email_check.h"
#include "app/cloud/slide_captcha.h"
#include "engine/timers.h"

#include <QPointer>

#include <exception>

namespace zyvo::cloud {

namespace {

// The refusal texts below spell out the number 7, so a change here needs a change of those texts
// as well.
constexpr int kMinimumPasswordLength = 7;

// Counts UTF-16 units, not visible characters: 6 units are too short, 7 pass, and an empty text is
// too short too.
bool tooShort(const TextController &c) { return c.text().size() < kMinimumPasswordLength; }

// Without an installed toastMessage hook the failure stays silent.
void failureToast(const QString &text) {
    auto &ui = cloudUi();
    if (ui.toastMessage) ui.toastMessage(text);
}

} // namespace

// The flag also silences notify() for listeners connected later; the null receiver and method make
// disconnect match every connection of the signal.
void CloudFormState::dispose() {
    m_disposed = true;
    disconnect(this, &CloudFormState::changed, nullptr, nullptr);
}

// The controllers go first and the base last, so the listeners of changed stay connected until the
// fields are disposed.
void LoginFormState::dispose() {
    account.dispose();
    password.dispose();
    CloudFormState::dispose();
}

void RegistrationFormState::dispose() {
    // A text field added to this form must be added to this list too, or it is never disposed.
    for (TextController *c : {&email, &userName, &password, &confirmation, &code}) c->dispose();
    CloudFormState::dispose();
}

void ResetFormState::dispose() {
    for (TextController *c : {&email, &password, &confirmation, &code}) c->dispose();
    CloudFormState::dispose();
}

// Leaves out the user name and the code, because this check runs before the code has been
// requested.
std::optional<QString> registrationCodeCheck(const RegistrationFormState &f) {
    if (f.email.text().isEmpty()) return accountText("Email is empty");
    if (!isValidEmail(f.email.text())) return accountText("Email format is invalid");
    // Lengths come before the comparison: with 3 characters in one field and 8 in the other, the
    // user reads about the length, not the mismatch.
    if (tooShort(f.password) || tooShort(f.confirmation)) return accountText("Password must be at least 7 characters");
    if (f.confirmation.text() != f.password.text()) return accountText("Passwords do not match");
    return std::nullopt;
}

// Reports empty fields before malformed ones: a malformed e-mail together with an empty code gives
// the text about the code.
std::optional<QString> registrationSubmitCheck(const RegistrationFormState &f) {
    if (f.email.text().isEmpty()) return accountText("Email is empty");
    if (f.password.text().isEmpty() || f.confirmation.text().isEmpty()) return accountText("Password is empty");
    if (f.code.text().isEmpty()) return accountText("Verification code cannot be empty");
    if (f.userName.text().isEmpty()) return accountText("User name is empty");
    if (!isValidEmail(f.email.text())) return accountText("Email format is invalid");
    if (tooShort(f.password) || tooShort(f.confirmation)) return accountText("Password must be at least 7 characters");
    if (f.confirmation.text() != f.password.text()) return accountText("Passwords do not match");
    return std::nullopt;
}

// The new password is checked already here, although only the e-mail is sent at this step, so an
// unacceptable one is refused before the captcha opens.
std::optional<QString> resetCodeCheck(const ResetFormState &f) {
    if (f.email.text().isEmpty()) return accountText("Email is empty");
    if (!isValidEmail(f.email.text())) return accountText("Email format is invalid");
    if (tooShort(f.password) || tooShort(f.confirmation)) return accountText("Password must be at least 7 characters");
    if (f.confirmation.text() != f.password.text()) return accountText("Passwords do not match");
    return std::nullopt;
}

// The order differs from registrationSubmitCheck: a short password is reported ahead of a
// malformed e-mail, and a missing code comes last.
std::optional<QString> resetSubmitCheck(const ResetFormState &f) {
    if (f.email.text().isEmpty()) return accountText("Email is empty");
    if (tooShort(f.password)) return accountText("Password must be at least 7 characters");
    if (!isValidEmail(f.email.text())) return accountText("Email format is invalid");
    if (tooShort(f.password) || tooShort(f.confirmation)) return accountText("Password must be at least 7 characters");
    if (f.confirmation.text() != f.password.text()) return accountText("Passwords do not match");
    if (f.code.text().isEmpty()) return accountText("Verification code cannot be empty");
    return std::nullopt;
}

QCoro::Task<void> sendRegistrationCode(RegistrationFormState &form, CloudAccountModel &model) {
    if (auto refused = registrationCodeCheck(form)) {
        failureToast(*refused);
        co_return;
    }
    // Copies taken now keep the request to the texts that were checked, even if the form is edited
    // or closed while the puzzle is open.
    const QString email = form.email.text();
    const QString password = form.password.text();
    AuthService *auth = &model.auth();
    QPointer<CloudAccountModel> guard(&model);
    // The start request runs after the puzzle closed; it reaches the service only while the model lives.
    CaptchaStartRequest start = [auth, guard, email, password](double offset) -> QCoro::Task<ApiResult<ReplyMap>> {
        // The outer lambda is no coroutine, so an inner one builds the failed task; it captures
        // nothing, so nothing dangles when that temporary lambda ends.
        if (!guard) return []() -> QCoro::Task<ApiResult<ReplyMap>> { co_return ApiResult<ReplyMap>::failure(QString()); }();
        return auth->startRegistration(email, password, offset);
    };
    auto step = requestCodeWithCaptcha(model.core(), start);
    const auto result = co_await step;
    if (!result.success) failureToast(result.message.value_or(accountText("Failed to send the code")));
}

// Returns true once the service has accepted the registration, even when the log-in that follows
// fails or the model is gone by then.
QCoro::Task<bool> submitRegistration(RegistrationFormState &form, CloudAccountModel &model, QString tag) {
    if (auto refused = registrationSubmitCheck(form)) {
        failureToast(*refused);
        co_return false;
    }
    const QString email = form.email.text();
    const QString password = form.password.text();
    const QString code = form.code.text();
    const QString userName = form.userName.text();
    QPointer<CloudAccountModel> guard(&model);
    auto &ui = cloudUi();
    if (ui.showLoading) ui.showLoading();
    ApiResult<ReplyMap> result;
    // An exception becomes a failed result, so the overlay is taken down and the failure shown on
    // one common path.
    try {
        auto verifying = model.auth().verifyRegistration(email, password, code, userName);
        result = co_await verifying;
    } catch (const std::exception &e) {
        result = ApiResult<ReplyMap>::failure(QString::fromUtf8(e.what()));
    }
    if (ui.dismissLoading) ui.dismissLoading();
    if (!result.success) {
        failureToast(accountFailureText(result, "Registration failed"));
        co_return false;
    }
    if (ui.dismissDialog) ui.dismissDialog(tag);
    if (ui.toast) ui.toast(accountText("Registration successful"));
    co_await engine::timers().sleep(kDialogHandOverMs);
    // The model may have been destroyed during the pause; the account exists by then, so the
    // result is still true.
    if (!guard) co_return true;
    // The result can be dropped because accountLogin shows its own failure message.
    auto login = guard->accountLogin(email, password);
    co_await login;
    co_return true;
}

QCoro::Task<void> sendResetCode(ResetFormState &form, CloudAccountModel &model) {
    if (auto refused = resetCodeCheck(form)) {
        failureToast(*refused);
        co_return;
    }
    const QString email = form.email.text();
    AuthService *auth = &model.auth();
    QPointer<CloudAccountModel> guard(&model);
    CaptchaStartRequest start = [auth, guard, email](double offset) -> QCoro::Task<ApiResult<ReplyMap>> {
        if (!guard) return []() -> QCoro::Task<ApiResult<ReplyMap>> { co_return ApiResult<ReplyMap>::failure(QString()); }();
        return auth->startPasswordReset(email, offset);
    };
    auto step = requestCodeWithCaptcha(model.core(), start);
    const auto result = co_await step;
    if (!result.success) failureToast(result.message.value_or(accountText("Failed to send the code")));
}

// Needs no guard on the model, which is not touched again after the verification was awaited.
QCoro::Task<bool> submitPasswordReset(ResetFormState &form, CloudAccountModel &model, QString tag) {
    if (auto refused = resetSubmitCheck(form)) {
        failureToast(*refused);
        co_return false;
    }
    const QString email = form.email.text();
    const QString password = form.password.text();
    const QString code = form.code.text();
    auto &ui = cloudUi();
    if (ui.showLoading) ui.showLoading();
    ApiResult<ReplyMap> result;
    try {
        auto verifying = model.auth().verifyPasswordReset(email, password, code);
        result = co_await verifying;
    } catch (const std::exception &e) {
        result = ApiResult<ReplyMap>::failure(QString::fromUtf8(e.what()));
    }
    if (ui.dismissLoading) ui.dismissLoading();
    if (!result.success) {
        failureToast(accountFailureText(result, "Failed to reset the password"));
        co_return false;
    }
    if (ui.dismissDialog) ui.dismissDialog(tag);
    if (ui.toast) ui.toast(accountText("Password reset successful"));
    co_await engine::timers().sleep(kDialogHandOverMs);
    if (ui.openDialog) ui.openDialog(kLoginDialogTag);
    co_return true;
}

// Only the agreement is tested here; empty or short texts are refused by validateAndLogin, and
// accountLogin shows the message.
QCoro::Task<bool> submitEmailLogin(LoginFormState &form, CloudAccountModel &model, QString tag) {
    if (!form.agreementAccepted) {
        auto &ui = cloudUi();
        if (ui.toast) ui.toast(accountText("Please agree to the Privacy Policy first."));
        co_return false;
    }
    auto login = model.accountLogin(form.account.text(), form.password.text());
    const bool ok = co_await login;
    // logOutAction uses an empty tag to close the top dialog, so the page form's empty tag is kept
    // from dismissDialog here.
    if (ok && !tag.isEmpty()) {
        auto &ui = cloudUi();
        if (ui.dismissDialog) ui.dismissDialog(tag);
    }
    co_return ok;
}

// The tag is taken by value, so the coroutine owns its text for the whole switch even if the
// caller's string is gone.
QCoro::Task<void> goToLogIn(QString tag) { co_await switchCloudDialog(tag, kLoginDialogTag); }

QCoro::Task<void> openRegisterDialog(QString fromTag) { co_await switchCloudDialog(fromTag, kRegisterDialogTag); }

QCoro::Task<void> openForgotPasswordDialog(QString fromTag) {
    co_await switchCloudDialog(fromTag, kForgotPasswordDialogTag);
}

} // namespace zyvo::cloud
