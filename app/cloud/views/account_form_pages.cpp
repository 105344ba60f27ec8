/*
 * Builds the account forms for registration and password reset, each as a full page or as a
 * dialog, plus a sign-in page around the log-in view. A look record picked by shape supplies the
 * measurements, the form's constructor stacks fields, code row and button from it, and a page or
 * dialog frame is then put around the finished form. Text typed into a field goes to the form's
 * state object, and taps hand that state with the account model to functions such as
 * submitRegistration(). When the state signals a change, refresh() copies its visibility flags
 * back to the password fields.
 */
#include "app/cloud/views/account_form_pages.h"

#include "app/cloud/account_texts.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/views/account_view_parts.h"
#include "app/cloud/views/login_dialog.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/pressable_area.h"
#include "app/controls/titled_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

// Measurements of one form shape in design units, not pixels. sendCodeButton() and accountButton()
// scale what they receive, so these values must be passed on unscaled. The looks below fill this
// struct by position: swapping two of the doubles still compiles, so a new member needs its value
// at the same place in each initializer.
struct ShapeLook {
    AccountFieldVariant variant;
    double gap;         // between inputs
    double sendWidth, sendRadius, sendIcon, sendFont;
    double buttonGap, buttonWidth, buttonHeight, buttonRadius, buttonFont;
    QMargins margins;
};

// Read by position, the page row means 160 between inputs, a send button 800 wide with radius 80,
// icon 76 and font 60, then 240 above a main button of 1980 by 300 with radius 80 and font 104.
ShapeLook registrationLook(FormShape shape) {
    if (shape == FormShape::page)
        return {AccountFieldVariant::registrationPage, 160, 800, 80, 76, 60, 240, 1980, 300, 80, 104, QMargins(220, 120, 220, 120)};
    return {AccountFieldVariant::registrationDialog, 90, 460, 20, 56, 60, 140, 700, 120, 32, 60, QMargins(120, 90, 120, 90)};
}

// The page numbers equal those of registration. The dialog differs in two places: its button is
// 600 wide instead of 700, and its bottom margin is 140 instead of 90.
ShapeLook resetLook(FormShape shape) {
    if (shape == FormShape::page)
        return {AccountFieldVariant::resetPage, 160, 800, 80, 76, 60, 240, 1980, 300, 80, 104, QMargins(220, 120, 220, 120)};
    return {AccountFieldVariant::resetDialog, 90, 460, 20, 56, 60, 140, 600, 120, 32, 60, QMargins(120, 90, 120, 140)};
}

// Each side is rounded by itself and au() returns at least 1, so a margin of 0 would come out as
// one pixel.
QMargins scaled(const QMargins &m) { return QMargins(au(m.left()), au(m.top()), au(m.right()), au(m.bottom())); }

// Forms keep their model in a QPointer, which reads as null once the model is destroyed; a tap
// then falls back to the app's model. Callers test the result before using it.
CloudAccountModel *modelOr(CloudAccountModel *m) { return m ? m : appAccountModel(); }

// The page frame around a form: the back control, the title, the dark background, the scroll.
QWidget *formPage(const QString &objectName, const QString &title, QWidget *form) {
    auto *scroll = new QScrollArea;
    // A resizable widget follows the viewport's width. As the horizontal bar is off, the form's
    // minimum width has to fit the viewport, or its right side is cut.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form and the scroll area share the page's dark background, so the white labels stay readable.
    const QColor dark(0x14, 0x14, 0x14);
    // The viewport paints a background of its own, so it needs the colour as well as the scroll
    // area and the form. Each palette starts as a copy of the widget's own, which leaves the other
    // roles as they were.
    for (QWidget *w : {static_cast<QWidget *>(scroll), scroll->viewport(), form}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, dark);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    // setWidget() hands the form over to the scroll area, which deletes it along with itself.
    scroll->setWidget(form);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: #141414; width: 8px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #555555; border-radius: 4px; min-height: 40px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    controls::TitledPageConfig c;
    c.body = scroll;
    c.title = title;
    c.showBack = true;
    c.backgroundColor = QColor(0x14, 0x14, 0x14);
    auto *page = new controls::TitledPage(c);
    page->setObjectName(objectName);
    return page;
}

// The dialog frame: the header band on the frosted panel, 2200 wide.
QWidget *formDialog(const QString &objectName, const QString &title, QWidget *form) {
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    // Zero margins and spacing let the header band reach the panel's edges, where its rounded top
    // corners fall on those of the panel. The inset of the fields comes from the form's own
    // margins.
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(accountDialogHeader(title));
    col->addWidget(form);
    // The width is in design units and accountDialogPanel() converts it. With side margins of 120
    // each, the form has 2200 - 240 = 1960 left for its fields.
    auto *panel = accountDialogPanel(inner, 2200);
    auto *holder = new QWidget;
    holder->setObjectName(objectName);
    auto *l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(panel);
    return holder;
}

// Returns the new field and button through the two reference parameters so that the form can keep
// them in its members; the row owns both. The field takes the spare width through its stretch of
// 1. It gets no label, since addCodeBlock() puts the caption above the whole row.
QWidget *codeRow(AccountFormField *&code, QWidget *&send, const ShapeLook &look, TextController &controller,
                 std::function<void()> onSend) {
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(au(40));
    AccountFieldConfig c;
    c.controller = &controller;
    c.hint = accountText("Enter the code you received");
    c.objectName = QStringLiteral("codeField");
    code = new AccountFormField(look.variant, c);
    h->addWidget(code, 1);
    send = cloud::sendCodeButton(look.sendWidth, look.sendRadius, look.sendIcon, look.sendFont, look.variant, std::move(onSend));
    h->addWidget(send, 0, Qt::AlignBottom);
    return row;
}

// The captcha's caption over the code row.
void addCodeBlock(QVBoxLayout *col, bool page, AccountFormField *&code, QWidget *&send, const ShapeLook &look,
                  TextController &controller, std::function<void()> onSend) {
    auto *block = new QVBoxLayout;
    block->setSpacing(au(28));
    block->addWidget(accountLabel(accountText("Captcha:"), Qt::white, page ? 84 : 60, true));
    block->addWidget(codeRow(code, send, look, controller, std::move(onSend)));
    col->addLayout(block);
}

// The password flag drives two settings at once: such a field starts obscured and gets the eye
// toggle. For other fields the toggle callback is empty and stays unused, because withToggle is
// false.
AccountFormField *addField(QVBoxLayout *col, AccountFieldVariant variant, TextController &controller, const char *label,
                           const QString &name, bool password, std::function<void()> toggle) {
    AccountFieldConfig c;
    c.controller = &controller;
    c.label = accountText(label);
    c.obscured = password;
    c.withToggle = password;
    c.onToggle = std::move(toggle);
    c.objectName = name;
    auto *f = new AccountFormField(variant, c);
    col->addWidget(f);
    return f;
}

} // namespace

// ---------------------------------------------------------------- registration

QString RegistrationForm::kRegisterDialogTagText() { return kRegisterDialogTag; }

// The order of the calls is the order on screen. Callbacks given to child widgets capture a
// QPointer and test it, so a call after the form is gone does nothing. The direct connections name
// this as their context instead, and Qt drops them when the form is destroyed.
RegistrationForm::RegistrationForm(FormShape shape, CloudAccountModel *model, QWidget *parent)
    : QWidget(parent), m_shape(shape), m_model(model), m_state(new RegistrationFormState(this)) {
    setObjectName(QStringLiteral("registrationForm"));
    const ShapeLook look = registrationLook(shape);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(scaled(look.margins));
    col->setSpacing(au(look.gap));
    QPointer<RegistrationForm> self(this);

    // Captures the locals col and look by reference, so this lambda must not outlive the
    // constructor.
    auto field = [&](TextController &controller, const char *label, const QString &name, bool password,
                     std::function<void()> toggle) { return addField(col, look.variant, controller, label, name, password, std::move(toggle)); };
    m_email = field(m_state->email, "Enter your registered email address:", QStringLiteral("emailField"), false, {});
    m_userName = field(m_state->userName, "User name:", QStringLiteral("userNameField"), false, {});
    m_password = field(m_state->password, "Enter your password:", QStringLiteral("passwordField"), true, [self] {
        if (self) self->m_state->togglePasswordVisible();
    });
    m_confirmation = field(m_state->confirmation, "Enter your password again:", QStringLiteral("confirmationField"), true, [self] {
        if (self) self->m_state->toggleConfirmationVisible();
    });
    // The page flag is derived from the variant and picks the caption size, 84 or 60, the same
    // sizes lookOf() gives the labels of the other fields.
    addCodeBlock(col, look.variant == AccountFieldVariant::registrationPage, m_code, m_send, look, m_state->code, [self] {
        if (self) self->tapSendCode();
    });

    // The column already puts look.gap between its items, so just the remainder is added: 240 -
    // 160 = 80 on the page, 140 - 90 = 50 in the dialog.
    col->addSpacing(au(look.buttonGap - look.gap));
    m_register = accountButton(accountText("Sign Up"), accent::kTeal, Qt::black, look.buttonWidth, look.buttonHeight,
                               look.buttonRadius, look.buttonFont);
    m_register->setObjectName(QStringLiteral("registerButton"));
    connect(m_register, &QAbstractButton::clicked, this, [this] { tapRegister(); });
    col->addWidget(m_register, 0, Qt::AlignHCenter);

    auto *linkRow = new QHBoxLayout;
    linkRow->setContentsMargins(0, au(20), 0, au(20));
    linkRow->addStretch(1);
    const double leadFont = shape == FormShape::page ? 72 : 60;
    // The qMax() below picks 72 out of 36 and 72 on the page, and 60 out of 30 and 60 in the
    // dialog, so leadFont decides the size of both parts.
    const double linkFont = shape == FormShape::page ? 36 : 30;
    linkRow->addWidget(accountLabel(accountText("Already have an account?"), accent::kHint, leadFont, false));
    linkRow->addSpacing(au(20));
    // The link's size follows the lead-in's so the row reads as one line.
    auto *link = linkTextButton(accountText("Sign in here"), [self] {
        if (self) self->tapLogIn();
    }, qMax(linkFont, leadFont), accent::kCyan, 0.4, 1.0);
    link->setObjectName(QStringLiteral("logInLink"));
    m_link = link;
    linkRow->addWidget(link);
    linkRow->addStretch(1);
    col->addLayout(linkRow);

    // An eye tap goes to the state, not to the field; the field follows through this signal. The
    // direct call after it applies the state's initial flags.
    connect(m_state, &CloudFormState::changed, this, [this] { refresh(); });
    refresh();
}

// The state is disposed here while the fields still exist; QWidget's destructor deletes the child
// widgets after this body.
RegistrationForm::~RegistrationForm() { m_state->dispose(); }

// The state stores visibility and the field stores the opposite, so the flag is inverted:
// passwordVisible true gives setObscured(false), which shows the plain text.
void RegistrationForm::refresh() {
    m_password->setObscured(!m_state->passwordVisible);
    m_confirmation->setObscured(!m_state->confirmationVisible);
}

// The model is looked up at the time of the tap, so an app model that appears after the form was
// built is still found.
void RegistrationForm::tapSendCode() {
    if (CloudAccountModel *model = modelOr(m_model)) sendRegistrationCode(*m_state, *model);
}

void RegistrationForm::tapRegister() {
    if (CloudAccountModel *model = modelOr(m_model)) submitRegistration(*m_state, *model, tag());
}

void RegistrationForm::tapLogIn() { goToLogIn(tag()); }

// ---------------------------------------------------------------- password reset

PasswordResetForm::PasswordResetForm(FormShape shape, CloudAccountModel *model, QWidget *parent)
    : QWidget(parent), m_shape(shape), m_model(model), m_state(new ResetFormState(this)) {
    setObjectName(QStringLiteral("passwordResetForm"));
    const ShapeLook look = resetLook(shape);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(scaled(look.margins));
    col->setSpacing(au(look.gap));
    QPointer<PasswordResetForm> self(this);
    auto field = [&](TextController &controller, const char *label, const QString &name, bool password,
                     std::function<void()> toggle) { return addField(col, look.variant, controller, label, name, password, std::move(toggle)); };
    m_email = field(m_state->email, "Enter your registered email address:", QStringLiteral("emailField"), false, {});
    m_password = field(m_state->password, "Enter your password:", QStringLiteral("passwordField"), true, [self] {
        if (self) self->m_state->togglePasswordVisible();
    });
    m_confirmation = field(m_state->confirmation, "Enter your password again:", QStringLiteral("confirmationField"), true, [self] {
        if (self) self->m_state->toggleConfirmationVisible();
    });
    addCodeBlock(col, look.variant == AccountFieldVariant::resetPage, m_code, m_send, look, m_state->code, [self] {
        if (self) self->tapSendCode();
    });
    col->addSpacing(au(look.buttonGap - look.gap));
    m_confirm = accountButton(accountText("Reset Password"), accent::kTeal, Qt::black, look.buttonWidth, look.buttonHeight,
                              look.buttonRadius, look.buttonFont);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { tapConfirm(); });
    col->addWidget(m_confirm, 0, Qt::AlignHCenter);

    connect(m_state, &CloudFormState::changed, this, [this] { refresh(); });
    refresh();
}

PasswordResetForm::~PasswordResetForm() { m_state->dispose(); }

QString PasswordResetForm::tag() const { return m_shape == FormShape::dialog ? kForgotPasswordDialogTag : QString(); }

void PasswordResetForm::refresh() {
    m_password->setObscured(!m_state->passwordVisible);
    m_confirmation->setObscured(!m_state->confirmationVisible);
}

void PasswordResetForm::tapSendCode() {
    // Takes the keyboard focus off the input before the code is requested. focusWidget() is null
    // when no child has been given focus, hence the test.
    if (focusWidget()) focusWidget()->clearFocus();
    if (CloudAccountModel *model = modelOr(m_model)) sendResetCode(*m_state, *model);
}

void PasswordResetForm::tapConfirm() {
    if (CloudAccountModel *model = modelOr(m_model)) submitPasswordReset(*m_state, *model, tag());
}

// ---------------------------------------------------------------- shapes

QWidget *newRegistrationPage(CloudAccountModel *model) {
    return formPage(QStringLiteral("cloudRegisterPage"), accountText("Create your account"),
                    new RegistrationForm(FormShape::page, model));
}

// The lower-case f matches the route string in account_routes.cpp. Both are plain literals, so the
// compiler won't notice if just one of them changes.
QWidget *newPasswordResetPage(CloudAccountModel *model) {
    return formPage(QStringLiteral("cloudforgetPassPage"), accountText("Reset Password"),
                    new PasswordResetForm(FormShape::page, model));
}

// The object name is not the dialog's tag: account_routes.cpp registers this builder under
// kRegisterDialogTag, the constant that the form's tag() returns in this shape.
QWidget *newRegistrationDialog(CloudAccountModel *model) {
    return formDialog(QStringLiteral("registrationDialog"), accountText("Create your account"),
                      new RegistrationForm(FormShape::dialog, model));
}

QWidget *newPasswordResetDialog(CloudAccountModel *model) {
    return formDialog(QStringLiteral("passwordResetDialog"), accountText("Reset Password"),
                      new PasswordResetForm(FormShape::dialog, model));
}

QWidget *newSignInPage(CloudAccountModel *model) {
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->addStretch(1);
    // The empty tag stands where the dialog route passes kLoginDialogTag. The equal stretches
    // above and below centre the view vertically.
    auto *dialog = new LoginDialog(QString(), model);
    col->addWidget(dialog, 0, Qt::AlignHCenter);
    col->addStretch(1);
    controls::TitledPageConfig c;
    c.body = body;
    c.title = accountText("Sign In");
    c.showBack = true;
    c.backgroundColor = QColor(0x14, 0x14, 0x14);
    auto *page = new controls::TitledPage(c);
    page->setObjectName(QStringLiteral("cloudSignInPage"));
    // The page form has no dialog to close: a sign-in takes the user back to where the page was opened.
    QPointer<controls::TitledPage> guard(page);
    // Assigned last because the callback has to reach the finished page. It holds a QPointer, so a
    // sign-in that completes after the page was closed does nothing.
    dialog->panel()->onSignedIn = [guard] {
        if (guard) guard->goBack();
    };
    return page;
}

} // namespace zyvo::cloud
