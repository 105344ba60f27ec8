#pragma once

#include "app/cloud/account_forms.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace zyvo::controls {
class PressableArea;
class RoundedTextButton;
}

namespace zyvo::cloud {

class CredentialField;

enum class LoginView { main, email, appleConfirm, googleConfirm, wechatConfirm, wechatScan, browserRedirect };

// The e-mail/account form of the log-in panel.
class EmailLoginForm : public QWidget {
    Q_OBJECT
public:
    EmailLoginForm(CloudAccountModel *model, QString tag, std::function<void()> onBack, QWidget *parent = nullptr);
    ~EmailLoginForm() override;
    LoginFormState &state() { return *m_state; }
    CredentialField *accountField() const { return m_account; }
    CredentialField *passwordField() const { return m_password; }
    QWidget *agreementRow() const { return m_agreement; }
    controls::RoundedTextButton *loginButton() const { return m_login; }
    bool agreementShown() const;
    // The log-in button's and the Enter key's action.
    void submit();
    std::function<void()> onSignedIn; // the page form leaves through this

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    QPointer<CloudAccountModel> m_model;
    QString m_tag;
    LoginFormState *m_state;
    CredentialField *m_account = nullptr;
    CredentialField *m_password = nullptr;
    QWidget *m_agreement = nullptr;
    QWidget *m_check = nullptr;
    controls::RoundedTextButton *m_login = nullptr;
};

// The log-in panel: one view at a time in the frosted panel, starting on the main view.
class LoginPanel : public QWidget {
    Q_OBJECT
public:
    LoginPanel(CloudAccountModel *model, QString tag, QWidget *parent = nullptr);
    LoginView view() const { return m_view; }
    void select(LoginView view);
    QString tag() const { return m_tag; }
    QWidget *content() const { return m_content; }
    EmailLoginForm *emailForm() const;
    std::function<void()> onSignedIn;
    CloudAccountModel *model() const;
    // The panel's closing action after a provider sign-in: the dialog with its tag closes.
    void closeAfterSignIn();

private:
    void rebuild();
    QWidget *mainView();
    QWidget *waitingForBrowserView();
    // The provider views (sign_in_views.cpp).
    QWidget *confirmView(LoginView which);
    QWidget *weChatScanView();
    void startProviderSignIn(LoginView which);
    void providerSignInEnded(LoginView waitingView, bool signedIn);
    QString m_waitFailure;
    QPointer<CloudAccountModel> m_model;
    QString m_tag;
    LoginView m_view = LoginView::main;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};

// The log-in view of the route "cloudSignInPage" (no tag) and of the dialog "ZyvoCloudLogin".
class LoginDialog : public QWidget {
    Q_OBJECT
public:
    explicit LoginDialog(QString tag = {}, CloudAccountModel *model = nullptr, QWidget *parent = nullptr);
    LoginPanel *panel() const { return m_panel; }

private:
    LoginPanel *m_panel;
};

// The app's account model (nothing before the root view provides it).
CloudAccountModel *appAccountModel();

} // namespace zyvo::cloud

namespace zyvo::cloud {
// The cloud button of a device page: the tone library when its page is on the root router; until then
// the account, that is the log-in dialog while signed out.
void openCloudFromDevicePage();
} // namespace zyvo::cloud
