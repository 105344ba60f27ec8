// The log-in panel's provider views: the tiles of the main view, the Apple, Google and WeChat
// confirmations, the WeChat waiting view, and the hand-over from a confirmation to its sign-in.
#include "app/cloud/views/sign_in_views.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/account_holder.h"
#include "app/cloud/account_texts.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/sign_in_actions.h"
#include "app/cloud/views/account_view_parts.h"
#include "app/cloud/views/login_dialog.h"
#include "app/cloud/views/wechat_scan_page.h"
#include "app/controls/loading_view.h"
#include "app/controls/pressable_area.h"
#include "app/controls/rounded_text_button.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zyvo::cloud {

// Sizes and offsets are fractions of the box width, measured from the box centre, so a box that is
// not square still gets a glyph sized by its width. The colour counts for apple, mail and wechat;
// google brings its own four and ignores it. The save and restore around the switch keep the pen,
// brush and antialiasing from leaking into the caller's painter, while an opacity set before the
// call stays in force for the whole glyph.
void paintProviderGlyph(QPainter &p, const QRectF &box, ProviderGlyph glyph, QColor colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = box.width();
    const QPointF c = box.center();
    switch (glyph) {
    case ProviderGlyph::google: {
        // A ring open at the right with a bar into the middle, in the four colours of the mark.
        const double w = s * 0.16;
        const QRectF ring(c.x() - s * 0.34, c.y() - s * 0.34, s * 0.68, s * 0.68);
        const QColor colours[4] = {QColor(0xEA, 0x43, 0x35), QColor(0xFB, 0xBC, 0x05), QColor(0x34, 0xA8, 0x53), kGoogleBlue};
        // Degrees, counter-clockwise from three o'clock. Each arc starts where the one before it
        // ends: 45 + 90 = 135, 135 + 70 = 205, 205 + 65 = 270. The last ends at 330, which leaves
        // 75 degrees open at the right. A changed span therefore needs the next start changed with
        // it.
        const int starts[4] = {45, 135, 205, 270};
        const int spans[4] = {90, 70, 65, 60};
        for (int i = 0; i < 4; ++i) {
            // Flat caps end an arc exactly at its angle; round or square ones would run over the
            // neighbouring colour and into the opening.
            QPen pen(colours[i], w, Qt::SolidLine, Qt::FlatCap);
            p.setPen(pen);
            // Qt counts arc angles in sixteenths of a degree.
            p.drawArc(ring, starts[i] * 16, spans[i] * 16);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(kGoogleBlue);
        // The bar ends flush with the outer edge of the ring: -0.01 + 0.35 + 0.08 = 0.42 of the
        // width, the same as the ring's radius of 0.34 plus half the pen.
        p.drawRect(QRectF(c.x() - s * 0.01, c.y() - w / 2, s * 0.35 + w / 2, w));
        break;
    }
    case ProviderGlyph::apple: {
        QPainterPath body;
        body.addEllipse(QRectF(c.x() - s * 0.34, c.y() - s * 0.2, s * 0.4, s * 0.52));
        body.addEllipse(QRectF(c.x() - s * 0.06, c.y() - s * 0.2, s * 0.4, s * 0.52));
        // The two halves overlap by 0.12 of the width. Under the default odd-even rule that
        // overlap would count as outside and leave a hole; the winding rule keeps it filled, and
        // simplified() then merges both halves into one outline before the notch and the bite are
        // cut out.
        body.setFillRule(Qt::WindingFill);
        QPainterPath top;
        top.addEllipse(QRectF(c.x() - s * 0.08, c.y() - s * 0.26, s * 0.16, s * 0.14));
        QPainterPath bite;
        bite.addEllipse(QRectF(c.x() + s * 0.2, c.y() - s * 0.12, s * 0.24, s * 0.26));
        QPainterPath shape = body.simplified().subtracted(top).subtracted(bite);
        QPainterPath leaf;
        // The leaf is built around the origin so that the rotation turns it about its own centre.
        // The transform works on points in the reverse order of the calls below: first the turn by
        // 40 degrees, then the move to its place above the body.
        leaf.addEllipse(QRectF(-s * 0.05, -s * 0.11, s * 0.1, s * 0.22));
        QTransform t;
        t.translate(c.x() + s * 0.06, c.y() - s * 0.33);
        t.rotate(40);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(shape);
        p.drawPath(t.map(leaf));
        break;
    }
    case ProviderGlyph::mail: {
        const QRectF r(c.x() - s * 0.32, c.y() - s * 0.22, s * 0.64, s * 0.44);
        // The stroke has a floor of 1.5, which takes over for boxes narrower than 25, so that a
        // small envelope keeps a visible line.
        QPen pen(colour, qMax(1.5, s * 0.06));
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        // Without this the rectangle would be filled with whatever brush the caller had left in
        // the painter.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, s * 0.04, s * 0.04);
        p.drawPolyline(QPolygonF({r.topLeft() + QPointF(s * 0.03, s * 0.03), QPointF(c.x(), c.y() + s * 0.04),
                                  r.topRight() + QPointF(-s * 0.03, s * 0.03)}));
        break;
    }
    case ProviderGlyph::wechat: {
        // Two speech bubbles, the front one overlapping the back one, with their eyes.
        p.setPen(Qt::NoPen);
        const QRectF back(c.x() - s * 0.38, c.y() - s * 0.3, s * 0.5, s * 0.42);
        const QRectF front(c.x() - s * 0.06, c.y() - s * 0.08, s * 0.44, s * 0.36);
        p.setBrush(colour);
        p.drawEllipse(back);
        // The tail has the colour of the bubble and no outline, so the two merge into one shape;
        // its tip reaches 0.06 of the width below the ellipse.
        p.drawPolygon(QPolygonF({QPointF(back.left() + s * 0.08, back.bottom() - s * 0.08),
                                 QPointF(back.left() + s * 0.04, back.bottom() + s * 0.06),
                                 QPointF(back.left() + s * 0.2, back.bottom() - s * 0.04)}));
        // The front bubble has to come after the back one to cover it. The lighter fill and the
        // white outline keep the two apart where they overlap.
        p.setBrush(colour.lighter(125));
        p.setPen(QPen(Qt::white, s * 0.03));
        p.drawEllipse(front);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The ellipses below take radii, so the back bubble's eyes are e across and those of the
        // smaller front bubble about 0.83 e.
        const double e = s * 0.06;
        p.drawEllipse(QPointF(back.left() + back.width() * 0.32, back.top() + back.height() * 0.38), e / 2, e / 2);
        p.drawEllipse(QPointF(back.left() + back.width() * 0.62, back.top() + back.height() * 0.38), e / 2, e / 2);
        p.drawEllipse(QPointF(front.left() + front.width() * 0.35, front.center().y()), e / 2.4, e / 2.4);
        p.drawEllipse(QPointF(front.left() + front.width() * 0.68, front.center().y()), e / 2.4, e / 2.4);
        break;
    }
    }
    p.restore();
}

// The size is used as it is, without scaling, so callers pass it through au() first, as
// confirmView does.
ProviderGlyphView::ProviderGlyphView(ProviderGlyph glyph, QColor colour, int size, QWidget *parent)
    : QWidget(parent), m_glyph(glyph), m_colour(colour) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProviderGlyphView::setOpacity(double opacity) {
    m_opacity = opacity;
    update();
}

void ProviderGlyphView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setOpacity(m_opacity);
    paintProviderGlyph(p, QRectF(rect()), m_glyph, m_colour);
}

namespace {

// The tile is 80 units of the app's design (the account forms' own units are 0.6 of those).
int tileSide() { return au(80 / kAccountFormScale); }

// The white round tile under a glyph.
class GlyphTile : public QWidget {
public:
    // The widget is wider than the circle: the extra au(16) stays unpainted at the right and forms
    // the gap to whatever follows in a row.
    GlyphTile(ProviderGlyph glyph, QColor colour, double glyphOpacity) : m_glyph(glyph), m_colour(colour), m_opacity(glyphOpacity) {
        setFixedSize(tileSide() + au(16), tileSide());
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(0, 0, tileSide(), tileSide());
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(tile);
        // Set only after the circle is drawn, so a pressed tile fades its glyph while the circle
        // stays fully white.
        p.setOpacity(m_opacity);
        // An inset of 15 % on each side leaves the glyph 70 % of the tile, which is 56 of its 80
        // units.
        paintProviderGlyph(p, tile.adjusted(tile.width() * 0.15, tile.height() * 0.15, -tile.width() * 0.15, -tile.height() * 0.15),
                           m_glyph, m_colour);
    }

private:
    ProviderGlyph m_glyph;
    QColor m_colour;
    double m_opacity;
};

// The top bar of a provider view: white at 10 % with the back arrow and the centred title.
QWidget *providerTopBar(const QString &title, std::function<void()> onBack) {
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("providerTopBar"));
    // The Window colour set below is painted only with this switched on; a plain child widget
    // otherwise shows its parent's background.
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255, 26));
    bar->setPalette(pal);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(au(40), au(20), au(40), au(20));
    row->addWidget(newBackArrow(std::move(onBack)));
    row->addStretch(1);
    auto *t = accountLabel(title, Qt::white, 72, true);
    t->setObjectName(QStringLiteral("providerTitle"));
    row->addWidget(t);
    row->addStretch(1);
    // This space answers the back arrow at the other end. With the two stretches alone the title
    // would be centred in what the arrow leaves free, and so sit right of the middle.
    row->addSpacing(au(90));
    return bar;
}

QLabel *explanation(const QString &text, QColor colour) {
    auto *l = accountLabel(text, colour, 48, false);
    l->setObjectName(QStringLiteral("providerExplanation"));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    // Line height 1.5.
    l->setTextFormat(Qt::RichText);
    // The label reads its text as markup, so the text is escaped first: a "<" or "&" in a
    // translation would otherwise be taken for a tag or an entity.
    l->setText(QStringLiteral("<div style=\"line-height:150%;\">") + text.toHtmlEscaped() + QStringLiteral("</div>"));
    return l;
}

// The returned layout has no parent; the caller's addLayout() takes it over. The page hooks are
// looked up in cloudUi() at the tap and not while the row is built, so a hook installed later
// still works, and an empty one makes the tap do nothing.
QLayout *legalLinks() {
    auto *row = new QHBoxLayout;
    row->setSpacing(au(20));
    row->addStretch(1);
    row->addWidget(linkTextButton(accountText("Privacy Policy"), [] {
        if (cloudUi().openPrivacyPage) cloudUi().openPrivacyPage();
    }, 40, accent::kCyan));
    row->addWidget(accountLabel(QStringLiteral("·"), accent::kHint, 40, false));
    row->addWidget(linkTextButton(accountText("Terms of Use"), [] {
        if (cloudUi().openTermsPage) cloudUi().openTermsPage();
    }, 40, accent::kCyan));
    row->addStretch(1);
    return row;
}

// What sets one confirmation view apart from another. The title and the explanation are source
// texts that confirmView passes through accountText(), so they stay untranslated here. The
// pointers refer to string literals, which outlive the struct.
struct ProviderLook {
    ProviderGlyph glyph;
    QColor glyphColour;
    const char *title;
    const char *explanation;
    QColor continueFill;
    QColor continueLabel;
    const char *objectName;
};

// The default branch serves googleConfirm and any value without a case of its own, so a new
// provider that lacks one would show Google's view. Google's black glyph colour has no effect,
// since that glyph ignores the colour it is given.
ProviderLook lookOf(LoginView which) {
    switch (which) {
    case LoginView::appleConfirm:
        return {ProviderGlyph::apple, Qt::white, "Sign in with Apple",
                "Your browser opens Apple's sign-in page. Sign in there, then come back to this window.",
                QColor(0x11, 0x11, 0x11), Qt::white, "appleConfirmView"};
    case LoginView::wechatConfirm:
        return {ProviderGlyph::wechat, kWeChatGreen, "Sign in with WeChat",
                "A window with a QR code opens. Scan it with WeChat on your phone to sign in.", kWeChatGreen, Qt::white,
                "wechatConfirmView"};
    default:
        return {ProviderGlyph::google, Qt::black, "Sign in with Google",
                "Your browser opens Google's sign-in page. Sign in there, then come back to this window.", kGoogleBlue, Qt::white,
                "googleConfirmView"};
    }
}

} // namespace

QWidget *providerGlyphTile(ProviderGlyph glyph, QColor colour, std::function<void()> onTap, const QString &objectName) {
    if (!onTap) {
        auto *tile = new GlyphTile(glyph, colour, 1.0);
        tile->setObjectName(objectName);
        return tile;
    }
    controls::PressableAreaConfig c;
    c.onTap = std::move(onTap);
    // The pressed look is a separate GlyphTile with a half-opaque glyph, not a change to the
    // existing one.
    c.pressedBuilder = [glyph, colour](bool pressed) -> QWidget * { return new GlyphTile(glyph, colour, pressed ? 0.5 : 1.0); };
    auto *area = new controls::PressableArea(c);
    area->setObjectName(objectName);
    controls::ClickRegion::attach(area);
    // Repeats the size GlyphTile gives itself; the two have to change together.
    area->setFixedSize(tileSide() + au(16), tileSide());
    return area;
}

// ---------------------------------------------------------------- the panel's provider views

CloudAccountModel *LoginPanel::model() const { return m_model ? m_model.data() : appAccountModel(); }

// The end of a successful sign-in, reached through the completion that startProviderSignIn hands
// out. With an empty tag there is no dialog to dismiss and only onSignedIn runs.
void LoginPanel::closeAfterSignIn() {
    if (!m_tag.isEmpty() && cloudUi().dismissDialog) cloudUi().dismissDialog(m_tag);
    if (onSignedIn) onSignedIn();
}

// The back arrow and the back button share toMain, while Continue passes the same LoginView on to
// startProviderSignIn, which picks the provider by it. The callbacks hold the panel through a
// QPointer, so a tap that arrives after the panel is gone does nothing.
QWidget *LoginPanel::confirmView(LoginView which) {
    const ProviderLook look = lookOf(which);
    auto *view = new QWidget;
    view->setObjectName(QString::fromLatin1(look.objectName));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, au(100));
    col->setSpacing(au(50));
    QPointer<LoginPanel> self(this);
    const auto toMain = [self] {
        if (self) self->select(LoginView::main);
    };
    col->addWidget(providerTopBar(accountText(look.title), toMain));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(au(140), 0, au(140), 0);
    body->setSpacing(au(50));
    // Apple's glyph is white and would vanish on the white tile, so it stands alone. The others
    // sit on a tile, which gets an empty tap action here and is therefore just a picture.
    if (which == LoginView::appleConfirm) {
        body->addWidget(new ProviderGlyphView(look.glyph, look.glyphColour, au(180)), 0, Qt::AlignHCenter);
    } else {
        body->addWidget(providerGlyphTile(look.glyph, look.glyphColour, {}, QStringLiteral("providerLogo")), 0, Qt::AlignHCenter);
    }
    body->addWidget(explanation(accountText(look.explanation), which == LoginView::googleConfirm ? QColor(0xDD, 0xDD, 0xDD) : accent::kHint));
    body->addLayout(legalLinks());
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(au(60));
    buttons->addStretch(1);
    auto *back = accountButton(which == LoginView::wechatConfirm ? accountText("Cancel") : accountText("Back"),
                               QColor(0x88, 0x88, 0x88, 90), Qt::white, 620, 140, 70, 52);
    back->setObjectName(QStringLiteral("providerBackButton"));
    // With the view as context object the connection ends when the view is destroyed.
    QObject::connect(back, &QAbstractButton::clicked, view, toMain);
    buttons->addWidget(back);
    auto *go = accountButton(accountText("Continue"), look.continueFill, look.continueLabel, 620, 140, 70, 52);
    go->setObjectName(QStringLiteral("providerContinueButton"));
    // Google's button alone gets its own pressed fill, the same blue at 70 % opacity.
    if (which == LoginView::googleConfirm) {
        controls::RoundedButtonStyle style;
        style.fill = kGoogleBlue;
        QColor pressed = kGoogleBlue;
        pressed.setAlphaF(0.7);
        style.activeFill = pressed;
        go->setStyleRecord(style);
    }
    QObject::connect(go, &QAbstractButton::clicked, view, [self, which] {
        if (self) self->startProviderSignIn(which);
    });
    buttons->addWidget(go);
    buttons->addStretch(1);
    body->addLayout(buttons);
    col->addLayout(body);
    return view;
}

// m_waitFailure decides between two states. While it is empty the view shows the spinner, the scan
// hint and the second line; once it holds a text, that text takes the place of the hint, and the
// spinner and the second line are hidden. The view does not follow later changes, so whoever sets
// the text calls rebuild() afterwards.
QWidget *LoginPanel::weChatScanView() {
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("wechatScanView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, au(120));
    col->setSpacing(au(50));
    QPointer<LoginPanel> self(this);
    col->addWidget(providerTopBar(accountText("Sign in with WeChat"), [self] {
        if (self) self->select(LoginView::main);
    }));
    col->addWidget(new ProviderGlyphView(ProviderGlyph::wechat, kWeChatGreen, au(160)), 0, Qt::AlignHCenter);
    auto *spinner = new controls::LoadingSpinner(Qt::white, au(120));
    spinner->setFixedSize(au(120), au(120));
    spinner->setVisible(m_waitFailure.isEmpty());
    col->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *hint = accountLabel(m_waitFailure.isEmpty() ? accountText("Scan the QR code with WeChat on your phone.") : m_waitFailure,
                              Qt::white, 52, false);
    hint->setObjectName(QStringLiteral("browserWaitText"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    col->addWidget(hint);
    auto *second = explanation(accountText("You can come back here once you are done."), accent::kHint);
    second->setVisible(m_waitFailure.isEmpty());
    col->addWidget(second);
    return view;
}

// Switches to the waiting view first and then starts the sign-in without waiting for it. Success
// comes back through the completion, which closes the dialog; the end of the run, good or bad, is
// reported to providerSignInEnded.
void LoginPanel::startProviderSignIn(LoginView which) {
    m_waitFailure.clear();
    const LoginView waiting = which == LoginView::wechatConfirm ? LoginView::wechatScan : LoginView::browserRedirect;
    // The old failure text is already cleared at this point, so a panel that stands on the waiting
    // view is rebuilt to lose it.
    if (m_view == waiting) rebuild();
    else select(waiting);
    QPointer<LoginPanel> self(this);
    // The "this->" is needed: inside its own initialiser the plain name would mean the new
    // variable, not the method.
    QPointer<CloudAccountModel> model(this->model());
    // The sign-in goes on when the user leaves the waiting view; a later success still closes the dialog.
    std::function<void()> completion = [self] {
        if (self) self->closeAfterSignIn();
    };
    // The lambda captures nothing and takes all it needs as parameters on purpose. A coroutine
    // keeps copies of its parameters in its frame, but captures live in the lambda object, which
    // is a temporary here and gone once the first co_await has returned control.
    [](LoginView which, LoginView waiting, QPointer<LoginPanel> self, QPointer<CloudAccountModel> model,
       std::function<void()> completion) -> QCoro::Task<void> {
        bool ok = false;
        if (which == LoginView::appleConfirm) {
            auto running = runAppleSignIn(model, completion);
            ok = co_await running;
        } else if (which == LoginView::googleConfirm) {
            auto running = runGoogleSignIn(model, completion);
            ok = co_await running;
        } else {
            auto running = runWeChatSignIn(model, completion, openWeChatScanPage);
            ok = co_await running;
        }
        // The panel may have been destroyed while the sign-in was running.
        if (self) self->providerSignInEnded(waiting, ok);
    }(which, waiting, self, model, completion);
}

// Shows the failure only to a user who is still waiting for it. If Apple's sign-in fails after the
// user went back to the main view, m_view is main and not browserRedirect, so nothing changes. A
// success needs no work here because the completion deals with it.
void LoginPanel::providerSignInEnded(LoginView waitingView, bool signedIn) {
    if (signedIn || m_view != waitingView) return;
    m_waitFailure = accountText("The sign-in was cancelled or did not complete. Please try again.");
    rebuild();
}

} // namespace zyvo::cloud
