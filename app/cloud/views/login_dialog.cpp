/*
 * Leads the user from the device page to the cloud library and, when nobody is signed in, through
 * the sign-in dialog. The dialog wraps a panel that holds one view at a time: the choice of
 * method, the e-mail form, a confirmation, a code to scan or the wait for the browser. Changing
 * the view throws the old widgets away and builds new ones, then asks the surrounding overlay to
 * lay itself out again. The e-mail form keeps its data in a state object whose change signal
 * updates the widgets. A successful sign-in travels outward through the `onSignedIn` callbacks of
 * form and panel.
 */
#include "app/cloud/views/login_dialog.h"

#include "app/cloud/account_texts.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/views/account_view_parts.h"
#include "app/cloud/views/sign_in_views.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/loading_view.h"
#include "app/controls/pressable_area.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/text_input_box.h"
#include "app/cloud/cloud_entry.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"
#include "app/frame/service_registry.h"
#include "engine/logger.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zyvo::cloud {

// Looked up on every call and not cached; callers have to cope with null when no model is
// registered.
CloudAccountModel *appAccountModel() { return frame::appServices().find<CloudAccountModel>(); }

// Tries the ways in order. A registered route opens the cloud page with no sign-in check at this
// point; without a route the user must be signed in, and the check itself brings up the login when
// that fails. Then the page opens as a dialog if a builder exists, and otherwise only a log line
// is written.
void openCloudFromDevicePage() {
    frame::Router *router = frame::rootRouter();
    if (router && router->hasRoute(kCloudPageRoute)) {
        cloudLibraryEntry().openCloudPage();
        return;
    }
    CloudAccountModel *model = appAccountModel();
    if (!model || !model->requireSignedInOrShowLogin().success) return;
    // Signed in: the library's panel opens over the device page.
    if (hasCloudDialogBuilder(kCloudPageRoute)) {
        cloudLibraryEntry().openCloudPage();
        return;
    }
    engine::zlog(QStringLiteral("openCloudPage: no route ") + kCloudPageRoute);
}

namespace {

// The agreement's check box: it shows the flag and leaves the taps to its row.
class CheckMark : public QWidget {
public:
    explicit CheckMark(bool on) : m_on(on) {
        setObjectName(QStringLiteral("agreementCheck"));
        setFixedSize(au(48), au(48));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOn(bool on) {
        m_on = on;
        update();
    }
    bool on() const { return m_on; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 2 leaves room for the outline, half of which is drawn outside the rectangle
        // and would be cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(m_on ? accent::kTeal : QColor(0xBB, 0xBB, 0xBB), 2));
        p.setBrush(m_on ? accent::kTeal : Qt::transparent);
        p.drawRoundedRect(r, r.width() / 5, r.width() / 5);
        if (m_on) {
            QPen pen(Qt::black, qMax(2.0, r.width() / 8));
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            // The tick is given in fractions of the box and scales with it. For a widget of 48
            // pixels, `r` runs from 2 to 46, and the line goes from (11.7, 24) down to (20.9, 35)
            // and up to (37.2, 13) with a pen 5.5 wide.
            p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.22, r.center().y()),
                                      QPointF(r.left() + r.width() * 0.43, r.bottom() - r.height() * 0.25),
                                      QPointF(r.right() - r.width() * 0.2, r.top() + r.height() * 0.25)}));
        }
    }

private:
    bool m_on;
};

// A row whose taps outside its links flip the agreement.
class TapRow : public QWidget {
public:
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        // The release has to happen inside the row, so pressing and then dragging away leaves the
        // agreement as it was.
        if (rect().contains(e->position().toPoint()) && onTap) onTap();
    }
};

// Made without a parent; the layout it is added to hands it to the widget that owns the layout.
QWidget *iconLabel(const QString &path, int size) {
    auto *l = new QLabel;
    l->setPixmap(accountIcon(path, size));
    l->setFixedSize(size, size);
    return l;
}

} // namespace

// ---------------------------------------------------------------- e-mail form

EmailLoginForm::EmailLoginForm(CloudAccountModel *model, QString tag, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent), m_model(model), m_tag(std::move(tag)), m_state(new LoginFormState(this)) {
    setObjectName(QStringLiteral("emailLoginForm"));
    setFocusPolicy(Qt::StrongFocus);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(au(120), au(60), au(120), au(100));
    col->setSpacing(au(50));

    auto *top = new QHBoxLayout;
    top->addWidget(newBackArrow(std::move(onBack)));
    top->addStretch(1);
    auto *title = accountLabel(accountText("Sign In"), Qt::white, 96, true);
    title->setObjectName(QStringLiteral("loginTitle"));
    top->addWidget(title);
    top->addStretch(1);
    top->addSpacing(au(90));
    col->addLayout(top);

    // The callbacks below are stored in other widgets and hold this guarded pointer, which turns
    // null when the form is destroyed, so a late call does nothing.
    QPointer<EmailLoginForm> self(this);
    // Enter in either input reaches the form's key handling, which submits once.
    auto addCredential = [&](const QString &icon, CredentialField *field) {
        auto *row = new QHBoxLayout;
        row->setSpacing(au(30));
        row->addWidget(iconLabel(icon, au(70)));
        row->addWidget(field, 1);
        col->addLayout(row);
    };
    m_account = new CredentialField(m_state->account, accountText("Email or user code"), false, false, {});
    m_account->setObjectName(QStringLiteral("accountField"));
    addCredential(QStringLiteral("plugins/zyvo_cloud/assets/login/icon_account.png"), m_account);
    // The callback changes the state only. The field itself switches between hidden and readable
    // text in `refresh()`, which runs when the state reports the change.
    m_password = new CredentialField(m_state->password, accountText("Password"), true, true, [self] {
        if (self) self->m_state->togglePasswordVisible();
    });
    m_password->setObjectName(QStringLiteral("passwordField"));
    addCredential(QStringLiteral("plugins/zyvo_cloud/assets/login/icon_password.png"), m_password);

    // The agreement: taps on the two link texts open their pages, a tap anywhere else flips the flag.
    auto *agreement = new TapRow;
    agreement->setObjectName(QStringLiteral("agreementRow"));
    agreement->onTap = [self] {
        if (self) self->m_state->toggleAgreement();
    };
    auto *arow = new QHBoxLayout(agreement);
    arow->setContentsMargins(0, 0, 0, 0);
    arow->setSpacing(au(12));
    arow->addStretch(1);
    m_check = new CheckMark(false);
    arow->addWidget(m_check);
    arow->addSpacing(au(8));
    auto *prefix = accountLabel(accountText("I have read and agree to the"), accent::kHint, 40, false);
    // Labels ignore the mouse so that a tap on the words reaches the row and flips the flag, as a
    // tap on the check box does.
    prefix->setAttribute(Qt::WA_TransparentForMouseEvents);
    arow->addWidget(prefix);
    arow->addWidget(linkTextButton(accountText("Privacy Policy"), [] {
        // The opener is looked up at the moment of the tap, so it may be installed after the form
        // was built. While there is none, the link does nothing.
        if (cloudUi().openPrivacyPage) cloudUi().openPrivacyPage();
    }, 40));
    auto *conj = accountLabel(accountText("and"), accent::kHint, 40, false);
    conj->setAttribute(Qt::WA_TransparentForMouseEvents);
    arow->addWidget(conj);
    arow->addWidget(linkTextButton(accountText("Terms of Use"), [] {
        if (cloudUi().openTermsPage) cloudUi().openTermsPage();
    }, 40));
    arow->addStretch(1);
    m_agreement = agreement;
    col->addWidget(agreement);

    auto *links = new QHBoxLayout;
    // The link callbacks get their own copy of the tag and so need neither the form nor a guard.
    const QString formTag = m_tag;
    links->addWidget(linkTextButton(accountText("Sign Up"), [formTag] { openRegisterDialog(formTag); }, 48, accent::kCyan, 0.4, 1.0));
    links->addStretch(1);
    links->addWidget(linkTextButton(accountText("Forgot password?"), [formTag] { openForgotPasswordDialog(formTag); }, 48,
                                    accent::kCyan, 0.4, 1.0));
    col->addLayout(links);

    m_login = accountButton(accountText("Sign In"), accent::kTeal, Qt::black, 1400, 150, 32, 60);
    m_login->setObjectName(QStringLiteral("loginButton"));
    connect(m_login, &QAbstractButton::clicked, this, [this] { submit(); });
    col->addWidget(m_login, 0, Qt::AlignHCenter);

    // Connected first and then called once by hand, so the widgets match the state's initial
    // values before any change is reported.
    connect(m_state, &CloudFormState::changed, this, [this] { refresh(); });
    refresh();
}

// The state is a child of the form and is deleted by Qt only after this body has run, so it still
// exists when `dispose()` is called.
EmailLoginForm::~EmailLoginForm() { m_state->dispose(); }

// Reads the box as drawn and not the state behind it, so it tells what the user sees.
bool EmailLoginForm::agreementShown() const { return static_cast<CheckMark *>(m_check)->on(); }

void EmailLoginForm::refresh() {
    static_cast<CheckMark *>(m_check)->setOn(m_state->agreementAccepted);
    m_password->setObscured(!m_state->passwordVisible);
}

// Reached from the button and from Enter alike. The model given at construction is preferred; if
// it was null or has been destroyed, the app's registered one is used, and with neither the call
// ends silently.
void EmailLoginForm::submit() {
    CloudAccountModel *model = m_model ? m_model.data() : appAccountModel();
    if (!model) return;
    QPointer<EmailLoginForm> self(this);
    // The lambda captures nothing on purpose: its parameters are copied into the coroutine and
    // last until it ends, whereas captures would live in the temporary lambda and be gone after
    // the first suspension.
    [](LoginFormState *state, CloudAccountModel *model, QString tag, QPointer<EmailLoginForm> self) -> QCoro::Task<void> {
        auto login = submitEmailLogin(*state, *model, tag);
        const bool ok = co_await login;
        // The dialog may have been closed while the request ran, so the form is tested again after
        // the wait. A failed sign-in does not call `onSignedIn`.
        if (ok && self && self->onSignedIn) self->onSignedIn();
    }(m_state, model, m_tag, self);
}

// Key events that a focused child does not accept travel up to this widget. Accepting Enter stops
// it here, so no parent acts on it as well; all other keys take the default path.
void EmailLoginForm::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        submit();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- panel

LoginPanel::LoginPanel(CloudAccountModel *model, QString tag, QWidget *parent)
    : QWidget(parent), m_model(model), m_tag(std::move(tag)) {
    setObjectName(QStringLiteral("loginPanel"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The first view is built inside the constructor, before the owner can set `onSignedIn`;
    // `rebuild()` therefore reads that callback only when a sign-in succeeds.
    rebuild();
}

// Selecting the current view does nothing, which keeps text already typed in the e-mail form. A
// real change discards it, since each view is built from scratch.
void LoginPanel::select(LoginView view) {
    if (view == m_view) return;
    m_view = view;
    rebuild();
}

// The form sits inside the panel made by `accountDialogPanel()`, so it is searched for among the
// descendants. In every other view the result is null.
EmailLoginForm *LoginPanel::emailForm() const { return m_content ? m_content->findChild<EmailLoginForm *>() : nullptr; }

QWidget *LoginPanel::mainView() {
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("loginMainView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(au(140), au(100), au(140), au(120));
    col->setSpacing(au(40));
    auto *title = accountLabel(accountText("Sign In"), Qt::white, 96, true);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    auto *subtitle = accountLabel(accountText("Please select login method"), accent::kHint, 48, false);
    subtitle->setAlignment(Qt::AlignCenter);
    col->addWidget(subtitle);
    col->addSpacing(au(40));
    QPointer<LoginPanel> self(this);
    auto *tiles = new QHBoxLayout;
    tiles->addStretch(1);
    // Makes one callback per tile. The target view is copied into it, because `v` ends with this
    // call while the tile keeps the callback.
    const auto pick = [self](LoginView v) {
        return [self, v] {
            if (self) self->select(v);
        };
    };
    tiles->addWidget(providerGlyphTile(ProviderGlyph::apple, Qt::black, pick(LoginView::appleConfirm), QStringLiteral("appleTile")));
    tiles->addSpacing(au(60));
    tiles->addWidget(providerGlyphTile(ProviderGlyph::google, Qt::black, pick(LoginView::googleConfirm), QStringLiteral("googleTile")));
    tiles->addSpacing(au(60));
    tiles->addWidget(providerGlyphTile(ProviderGlyph::wechat, kWeChatGreen, pick(LoginView::wechatConfirm), QStringLiteral("wechatTile")));
    tiles->addSpacing(au(60));
    tiles->addWidget(providerGlyphTile(ProviderGlyph::mail, Qt::black, pick(LoginView::email), QStringLiteral("emailTile")));
    tiles->addStretch(1);
    col->addLayout(tiles);
    return view;
}

// `m_waitFailure` is read only while the view is built: empty gives the spinner, the instruction
// and the hint, anything else takes the place of the instruction and hides the other two. A
// failure that arrives while this view is open appears after the next `rebuild()`; `select()` with
// the same view would not cause one.
QWidget *LoginPanel::waitingForBrowserView() {
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("browserWaitView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(au(100), au(60), au(100), au(120));
    col->setSpacing(au(50));
    auto *top = new QHBoxLayout;
    QPointer<LoginPanel> self(this);
    top->addWidget(newBackArrow([self] {
        if (self) self->select(LoginView::main);
    }));
    top->addStretch(1);
    top->addWidget(accountLabel(accountText("Continue in your browser"), Qt::white, 72, true));
    top->addStretch(1);
    top->addSpacing(au(90));
    col->addLayout(top);
    auto *spinner = new controls::LoadingSpinner(Qt::white, au(120));
    spinner->setFixedSize(au(120), au(120));
    col->addWidget(spinner, 0, Qt::AlignHCenter);
    // A sign-in that ended without a user says so here instead of waiting on.
    spinner->setVisible(m_waitFailure.isEmpty());
    auto *text = accountLabel(m_waitFailure.isEmpty() ? accountText("Finish signing in on the page that opened in your browser.")
                                                      : m_waitFailure,
                              Qt::white, 52, false);
    text->setObjectName(QStringLiteral("browserWaitText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    col->addWidget(text);
    auto *hint = accountLabel(accountText("You can come back here once you are done."), accent::kHint, 40, false);
    hint->setVisible(m_waitFailure.isEmpty());
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    col->addWidget(hint);
    return view;
}

// Replaces the content according to `m_view`, in the order remove, build, insert, resize. It may
// also be called without a change of view to show new data in the same one.
void LoginPanel::rebuild() {
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        // The call often comes from a button inside the content being replaced, so that content
        // must outlive the click. It is taken out of the layout and hidden at once, which keeps
        // old and new from showing together, and deleted when control is back in the event loop.
        m_content->deleteLater();
        m_content = nullptr;
    }
    QWidget *inner = nullptr;
    double width = 1800;
    QPointer<LoginPanel> self(this);
    switch (m_view) {
    case LoginView::email: {
        auto *form = new EmailLoginForm(m_model, m_tag, [self] {
            if (self) self->select(LoginView::main);
        });
        // Forwards to whatever callback the panel holds at that moment, so one that is set or
        // changed after the form was built is still used.
        form->onSignedIn = [self] {
            if (self && self->onSignedIn) self->onSignedIn();
        };
        inner = form;
        // The e-mail form gets a wider panel, 2200 against 1800 units, for its input rows.
        width = 2200;
        break;
    }
    case LoginView::browserRedirect: inner = waitingForBrowserView(); break;
    case LoginView::appleConfirm:
    case LoginView::googleConfirm:
    case LoginView::wechatConfirm: inner = confirmView(m_view); break;
    case LoginView::wechatScan: inner = weChatScanView(); break;
    default: inner = mainView(); break;
    }
    m_content = accountDialogPanel(inner, width);
    m_layout->addWidget(m_content);
    adjustSize();
    // Shown by the dialog layer, the dialog takes the new view's size: the layer places its content by the
    // size hint only when it is shown or the window changes.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *overlay = qobject_cast<controls::OverlayWidget *>(w)) {
            // Once the new view's layout has settled.
            QPointer<controls::OverlayWidget> target(overlay);
            // Queued, so it runs after the current handler returns; the guarded pointer covers an
            // overlay that is closed before then.
            QMetaObject::invokeMethod(
                overlay, [target] {
                    if (target) target->relayout();
                },
                Qt::QueuedConnection);
            break;
        }
    }
}

// ---------------------------------------------------------------- dialog

LoginDialog::LoginDialog(QString tag, CloudAccountModel *model, QWidget *parent)
    : QWidget(parent), m_panel(new LoginPanel(model, std::move(tag), this)) {
    setObjectName(QStringLiteral("loginDialog"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_panel);
}

} // namespace zyvo::cloud
