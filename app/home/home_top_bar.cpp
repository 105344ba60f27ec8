/*
 * Provides the tappable picture button of the top bars and assembles the third family's bar from
 * it: home button, family logo, an optional menu widget, the title, the capture button and the
 * maker's logo. Taps go to hooks the bar keeps, and a missing hook makes the tap do nothing.
 * Pictures that cannot be loaded are replaced by line drawings or text. Sizes are taken from the
 * screen scaler while the bar is built; refresh() later updates the family logo alone, so it has
 * to be called when the product kind changes.
 */
#include "app/home/home_top_bar.h"
#include "app/controls/interaction_wrappers.h"

#include "app/catalog/stomp_models.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/service_registry.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtMath>

namespace zyvo::home {

// ---------------------------------------------------------------- icon button

TopBarIconButton::TopBarIconButton(QString picture, QSize size, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_picture(std::move(picture)), m_onTap(std::move(onTap)) {
    setFixedSize(size);
    controls::ClickRegion::attach(this);
    setAttribute(Qt::WA_Hover);
}

double TopBarIconButton::currentOpacity() const {
    // Pressed is tested before hovered because a button held down by the mouse is normally hovered
    // too and would otherwise show 0.5.
    if (m_pressed) return 0.8;
    if (m_hovered) return 0.5;
    return 1.0;
}

void TopBarIconButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before either way of drawing, so the press and hover feedback applies to the picture and
    // to the drawn fallback alike.
    p.setOpacity(currentOpacity());
    const QPixmap pm = homePixmap(m_picture, size());
    if (!pm.isNull()) {
        p.drawPixmap((width() - pm.width()) / 2, (height() - pm.height()) / 2, pm);
        return;
    }
    // Our own drawing when the picture is not packaged: a white outline of what the button does.
    p.setPen(QPen(QColor(255, 255, 255, 204), std::max(2.0, width() / 16.0)));
    p.setBrush(Qt::NoBrush);
    const QRectF r = QRectF(rect()).adjusted(width() * 0.15, height() * 0.15, -width() * 0.15, -height() * 0.15);
    // The shape is chosen by a word in the picture's path, so renaming a picture can change its
    // fallback. "home_icon_3.png" gives the house, while "nam/icon_image.png" matches neither word
    // and gets the frame with a circle.
    if (m_picture.contains(QLatin1String("home"))) {
        QPainterPath roof;
        roof.moveTo(r.left(), r.center().y());
        roof.lineTo(r.center().x(), r.top());
        roof.lineTo(r.right(), r.center().y());
        p.drawPath(roof);
        // The walls are inset by 15 % and 70 % wide, which centres them under the roof.
        p.drawRect(QRectF(r.left() + r.width() * 0.15, r.center().y(), r.width() * 0.7, r.height() / 2));
    } else if (m_picture.contains(QLatin1String("cloud"))) {
        p.drawEllipse(QRectF(r.left(), r.center().y() - r.height() * 0.1, r.width() * 0.5, r.height() * 0.4));
        p.drawEllipse(QRectF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.2, r.width() * 0.5, r.height() * 0.5));
        p.drawEllipse(QRectF(r.left() + r.width() * 0.55, r.center().y() - r.height() * 0.05, r.width() * 0.45, r.height() * 0.35));
    } else {
        p.drawRoundedRect(r, 6, 6);
        p.drawEllipse(r.center(), r.width() / 5, r.width() / 5);
    }
}

void TopBarIconButton::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

void TopBarIconButton::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    const bool inside = rect().contains(e->position().toPoint());
    m_pressed = false;
    update();
    // Runs last, after the pressed state is cleared, because the callback may open a page or
    // dialog; no member is used after it.
    if (inside && m_onTap) m_onTap();
}

void TopBarIconButton::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void TopBarIconButton::leaveEvent(QEvent *) {
    m_hovered = false;
    // Cleared here as well, so the button does not stay drawn as pressed if no release reaches it.
    m_pressed = false;
    update();
}

// ---------------------------------------------------------------- third family bar

StompTopBar::StompTopBar(QString title, QWidget *more, HomePageHooks hooks, QWidget *parent)
    : QWidget(parent), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("appBar"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector uses the object name set above, so the tint (alpha 51 of 255, 20 %) stays on
    // the bar and is not inherited by its children. Renaming the object would lose the background.
    setStyleSheet(QStringLiteral("#appBar { background: rgba(0,0,0,51); }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(controls::wi(36), 0, controls::wi(36), 0);
    row->setSpacing(0);
    const int homeSize = std::max(16, controls::wi(60));
    m_home = new TopBarIconButton(QStringLiteral("assets/image/icon/home_icon_3.png"), QSize(homeSize, homeSize), [this] {
        if (m_hooks.showDeviceListPage) m_hooks.showDeviceListPage();
    }, this);
    m_home->setObjectName(QStringLiteral("homeButton"));
    row->addWidget(m_home);
    row->addSpacing(controls::wi(28));
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("familyLogo"));
    row->addWidget(m_logo);
    row->addSpacing(controls::wi(28));
    if (more) {
        // The bar becomes the widget's parent and so deletes it with itself.
        more->setParent(this);
        row->addWidget(more);
    }
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("homeTitle"));
    // Keeps a title containing markup characters from being read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: %1px;").arg(std::max(6, controls::sp(54))));
    // The only stretching item: it takes the spare width and pushes the capture button and maker
    // logo to the right edge. The text is centred in that remaining space, not in the bar.
    row->addWidget(m_title, 1);

    const int cap = std::max(16, controls::wi(90));
    m_capture = new TopBarIconButton(QStringLiteral("assets/image/icon/nam/icon_image.png"), QSize(cap, cap), [this] {
        if (m_hooks.openCaptureImageDialog) m_hooks.openCaptureImageDialog(this);
    }, this);
    m_capture->setObjectName(QStringLiteral("captureButton"));
    row->addWidget(m_capture);
    row->addSpacing(controls::wi(37.5));
    m_maker = new QLabel(this);
    m_maker->setObjectName(QStringLiteral("makerLogo"));
    const QPixmap makerPm = homePixmap(QStringLiteral("assets/image/icon/icon_top_zyvo_logo.png"), QSize(controls::wi(300), std::max(8, controls::wi(36))));
    if (!makerPm.isNull()) m_maker->setPixmap(makerPm);
    else {
        m_maker->setText(QStringLiteral("ZYVO"));
        m_maker->setStyleSheet(QStringLiteral("color:white;font-weight:900;font-size:%1px;").arg(std::max(8, controls::sp(36))));
    }
    row->addWidget(m_maker);
    // As tall as the design's top row, and never shorter than its title.
    setFixedHeight(std::max(controls::wi(116), m_title->sizeHint().height() + 2 * std::max(4, controls::wi(12))));
    // The menu button's own square is taller than the bar; its dots sit in the bar's height.
    if (more) more->setFixedHeight(height());
    // The logo label has been left empty until now; it must exist before this call fills it.
    refresh();
}

void StompTopBar::refresh() {
    const bool five5m = catalog::stompProductKind() == catalog::StompProductKind::ZVK5M;
    const QString picture = five5m ? QStringLiteral("assets/image/icon/korvex_stomp_logo.png") : QStringLiteral("assets/image/icon/vantor_stomp_logo.png");
    const int height = std::max(8, controls::wi(five5m ? 43 : 62));
    // Makes repeated calls cheap. The height is compared too, so the same logo is loaded again
    // when the screen scale has changed it.
    if (picture == m_logoPicture && height == m_logoHeight) return;
    m_logoPicture = picture;
    m_logoHeight = height;
    // The path is mapped only for loading; the comparison above works on the unmapped one.
    const QPixmap pm = homePixmap(frame::stompAssetPath(picture), QSize(controls::wi(600), height));
    // A QLabel shows either text or a pixmap, so each branch replaces whatever the other left from
    // an earlier call.
    if (!pm.isNull()) {
        m_logo->setText({});
        m_logo->setPixmap(pm);
    } else {
        m_logo->setText(five5m ? QStringLiteral("ZVK-5M") : QStringLiteral("ZVK-5A"));
        m_logo->setStyleSheet(QStringLiteral("color:white;font-weight:900;font-size:%1px;").arg(std::max(8, controls::sp(height * 0.8))));
    }
}

} // namespace zyvo::home
