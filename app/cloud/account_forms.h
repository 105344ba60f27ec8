#pragma once

#include "app/cloud/account_holder.h"
#include "app/cloud/cloud_text_models.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

namespace zyvo::cloud {

// The base of the account forms' states: a disposed flag and the change signal; disposing drops the
// listeners, so notifications after it reach nobody.
class CloudFormState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isDisposed() const { return m_disposed; }
    virtual void dispose();
    void notify() {
        if (!m_disposed) emit changed();
    }
signals:
    void changed();

private:
    bool m_disposed = false;
};

// The e-mail and password log-in form.
class LoginFormState : public CloudFormState {
    Q_OBJECT
public:
    using CloudFormState::CloudFormState;
    TextController account;
    TextController password;
    bool passwordVisible = false;
    bool agreementAccepted = false;
    void togglePasswordVisible() { passwordVisible = !passwordVisible; notify(); }
    void toggleAgreement() { agreementAccepted = !agreementAccepted; notify(); }
    void dispose() override;
};

// The registration form: e-mail, user name, password, confirmation, verification code.
class RegistrationFormState : public CloudFormState {
    Q_OBJECT
public:
    using CloudFormState::CloudFormState;
    TextController email;
    TextController userName;
    TextController password;
    TextController confirmation;
    TextController code;
    bool passwordVisible = false;
    bool confirmationVisible = false;
    void togglePasswordVisible() { passwordVisible = !passwordVisible; notify(); }
    void toggleConfirmationVisible() { confirmationVisible = !confirmationVisible; notify(); }
    void dispose() override;
};

// The password-reset form: e-mail, new password, confirmation, verification code.
class ResetFormState : public CloudFormState {
    Q_OBJECT
public:
    using CloudFormState::CloudFormState;
    TextController email;
    TextController password;
    TextController confirmation;
    TextController code;
    bool passwordVisible = false;
    bool confirmationVisible = false;
    void togglePasswordVisible() { passwordVisible = !passwordVisible; notify(); }
    void toggleConfirmationVisible() { confirmationVisible = !confirmationVisible; notify(); }
    void dispose() override;
};

// The first failed check of the forms, in their order; nothing when all pass. Texts are taken as typed.
std::optional<QString> registrationCodeCheck(const RegistrationFormState &form);
std::optional<QString> registrationSubmitCheck(const RegistrationFormState &form);
std::optional<QString> resetCodeCheck(const ResetFormState &form);
std::optional<QString> resetSubmitCheck(const ResetFormState &form);

// The form actions. `tag` is the form's dialog tag (empty for the page form). Every failure ends in a
// failure toast; the forms keep their texts.
QCoro::Task<void> sendRegistrationCode(RegistrationFormState &form, CloudAccountModel &model);
QCoro::Task<bool> submitRegistration(RegistrationFormState &form, CloudAccountModel &model, QString tag);
QCoro::Task<void> sendResetCode(ResetFormState &form, CloudAccountModel &model);
QCoro::Task<bool> submitPasswordReset(ResetFormState &form, CloudAccountModel &model, QString tag);
// The agreement first, then the model's log-in; a success closes the dialog with the tag (the page form,
// without one, closes nothing: its page leaves on its own).
QCoro::Task<bool> submitEmailLogin(LoginFormState &form, CloudAccountModel &model, QString tag);
// Closes the form's dialog, waits 300 ms and opens the log-in dialog (unless one is open).
QCoro::Task<void> goToLogIn(QString tag);
// The log-in dialog's links: close it and, 300 ms later, open the registration or reset dialog.
QCoro::Task<void> openRegisterDialog(QString fromTag);
QCoro::Task<void> openForgotPasswordDialog(QString fromTag);

} // namespace zyvo::cloud
