#pragma once

#include "app/cloud/account_forms.h"

#include <QPointer>
#include <QWidget>

namespace zyvo::controls {
class RoundedTextButton;
}

namespace zyvo::cloud {

class AccountFormField;

enum class FormShape { page, dialog };

// The registration form in its page or dialog shape. The page form has no dialog tag; the dialog's is
// "ZyvoCloudRegister".
class RegistrationForm : public QWidget {
    Q_OBJECT
public:
    RegistrationForm(FormShape shape, CloudAccountModel *model, QWidget *parent = nullptr);
    ~RegistrationForm() override;
    RegistrationFormState &state() { return *m_state; }
    QString tag() const { return m_shape == FormShape::dialog ? kRegisterDialogTagText() : QString(); }
    AccountFormField *emailField() const { return m_email; }
    AccountFormField *userNameField() const { return m_userName; }
    AccountFormField *passwordField() const { return m_password; }
    AccountFormField *confirmationField() const { return m_confirmation; }
    AccountFormField *codeField() const { return m_code; }
    QWidget *sendCodeButton() const { return m_send; }
    controls::RoundedTextButton *registerButton() const { return m_register; }
    void tapSendCode();
    void tapRegister();
    void tapLogIn();
    static QString kRegisterDialogTagText();

private:
    void refresh();
    FormShape m_shape;
    QPointer<CloudAccountModel> m_model;
    RegistrationFormState *m_state;
    AccountFormField *m_email = nullptr, *m_userName = nullptr, *m_password = nullptr, *m_confirmation = nullptr,
                     *m_code = nullptr;
    QWidget *m_send = nullptr;
    controls::RoundedTextButton *m_register = nullptr;
    QWidget *m_link = nullptr;
};

// The password-reset form in its page or dialog shape ("ZyvoCloudForgotPassword").
class PasswordResetForm : public QWidget {
    Q_OBJECT
public:
    PasswordResetForm(FormShape shape, CloudAccountModel *model, QWidget *parent = nullptr);
    ~PasswordResetForm() override;
    ResetFormState &state() { return *m_state; }
    QString tag() const;
    AccountFormField *emailField() const { return m_email; }
    AccountFormField *passwordField() const { return m_password; }
    AccountFormField *confirmationField() const { return m_confirmation; }
    AccountFormField *codeField() const { return m_code; }
    QWidget *sendCodeButton() const { return m_send; }
    controls::RoundedTextButton *confirmButton() const { return m_confirm; }
    void tapSendCode();
    void tapConfirm();

private:
    void refresh();
    FormShape m_shape;
    QPointer<CloudAccountModel> m_model;
    ResetFormState *m_state;
    AccountFormField *m_email = nullptr, *m_password = nullptr, *m_confirmation = nullptr, *m_code = nullptr;
    QWidget *m_send = nullptr;
    controls::RoundedTextButton *m_confirm = nullptr;
};

// The page shapes inside the app's page frame (back control, title, dark background, vertical scroll).
QWidget *newRegistrationPage(CloudAccountModel *model = nullptr);
QWidget *newPasswordResetPage(CloudAccountModel *model = nullptr);
// The dialog shapes under the header band ("ZyvoCloudRegister", "ZyvoCloudForgotPassword").
QWidget *newRegistrationDialog(CloudAccountModel *model = nullptr);
QWidget *newPasswordResetDialog(CloudAccountModel *model = nullptr);
// The page of "cloudSignInPage": the log-in view without a tag; a sign-in leaves the page.
QWidget *newSignInPage(CloudAccountModel *model = nullptr);

} // namespace zyvo::cloud
