/*
 * Paints and drives the app's top bar, its language drop-down and the account badge as hand-drawn
 * widgets. A tap on the language button measures where it sits in the popup host, picks the side
 * with languageListPlacement and shows a LanguageList; a picked row starts the locale change and
 * dismisses the popup, whose future then turns the caret back. The button and the list share the
 * order of frame::supportedAppLocales(), so a row number means the same language in both. The
 * badge has one refresh() that rereads the account, the texts and the sizes, and it starts a
 * picture download when the picture's address has changed. Scale and locale changes reach the
 * widgets through signals connected in their constructors.
 */
#include "app/cloud/views/app_title_bar.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/account_holder.h"
#include "app/cloud/app_settings_page.h"
#include "app/cloud/app_update.h"
#include "app/cloud/cloud_endpoints.h"
#include "app/cloud/cloud_entry.h"
#include "app/cloud/http_client_core.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/styles.h"
#include "app/controls/tagged_dialog.h"
#include "app/controls/timed_animation.h"
#include "app/controls/view_helpers.h"
#include "app/frame/l10n.h"
#include "app/frame/service_registry.h"
#include "engine/tasks.h"
#include "engine/timers.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace zyvo::cloud {

using frame::AppLocale;

namespace {
// Fire and forget: the menu does not wait for the locale change it started.

int unit(double v, int least = 1) { return qMax(least, controls::wi(v)); }
} // namespace

LanguageListPlacement languageListPlacement(double buttonTop, double buttonHeight, double screenHeight, double gap,
                                            double margin, double belowShift, double aboveShift) {
    Q_UNUSED(buttonHeight);
    LanguageListPlacement p;
    // With the default distances and a screen 1000 high, a button at 100 opens below with a shift
    // of 24 and a limit of 1000 - 100 - 24 - 20 = 856; one at 700 opens above with a shift of -20
    // and a limit of 700 - 24 = 676. A top at exactly half the screen counts as above.
    p.below = buttonTop < screenHeight / 2;
    if (p.below) {
        p.shift = belowShift;
        p.maxHeight = std::max(0.0, screenHeight - buttonTop - gap) - margin;
    } else {
        p.shift = -aboveShift;
        p.maxHeight = std::max(0.0, buttonTop - gap);
    }
    // The margin is taken off after the first clamp, so the limit below can still be negative: a
    // screen of 30 with the button at 0 gives 6 - 20 = -14, which becomes 0 here.
    p.maxHeight = std::max(0.0, p.maxHeight);
    return p;
}

AppLocale shownLanguageLocale() {
    const auto &chosen = frame::appLocaleHolder().locale();
    return chosen ? *chosen : frame::currentAppLocale();
}

int languageListPosition(const AppLocale &locale) {
    const auto all = frame::supportedAppLocales();
    for (int i = 0; i < all.size(); ++i) {
        // The table's locales carry no country: a chosen "pt_BR" is still "Português".
        const AppLocale &l = all[i];
        // The script has to match as well, so that two entries of one language written in
        // different scripts stay apart. The first match wins.
        if (l.canonicalLanguage() == locale.canonicalLanguage() && l.scriptCode == locale.scriptCode) return i;
    }
    return 0;
}

// ---------------------------------------------------------------- button

LanguageMenuButton::LanguageMenuButton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("languageMenuButton"));
    controls::ClickRegion::attach(this);
    setAttribute(Qt::WA_Hover);
    // A new locale needs no more than a repaint, because the button's width does not depend on the
    // name; a new scale changes sizeHint() and so has to reach the layout.
    connect(&frame::appLocaleHolder(), &frame::LocaleHolder::changed, this, [this] { update(); });
    connect(&controls::ScreenScaler::instance(), &controls::ScreenScaler::changed, this, [this] { updateGeometry(); });
}

QString LanguageMenuButton::shownName() const { return localeDisplayName(shownLanguageLocale()); }

// The three parts are rounded one by one, as paintEvent does, so the boxes add up to the full
// width. The smallest button is 60 + 1 + 16 = 77 by 24 pixels.
QSize LanguageMenuButton::sizeHint() const {
    return {unit(kNameWidth, 60) + unit(kGap) + unit(kCaretWidth, 16), unit(64, 24)};
}

void LanguageMenuButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_pressed ? 0.6 : (m_hovered ? 0.8 : 1.0));
    const int nameW = unit(kNameWidth, 60);
    const int gap = unit(kGap);
    const double r = qMax(4.0, controls::w(12));
    const QRectF nameBox(0, 0, nameW, height());
    // The caret box takes whatever width the name and the gap leave, so a widget laid out wider
    // than its hint grows here and not in the name box.
    const QRectF caretBox(nameW + gap, 0, width() - nameW - gap, height());
    const QColor fill(255, 255, 255, 51);
    auto box = [&](const QRectF &b, bool roundLeft) {
        QPainterPath path;
        path.addRoundedRect(b, r, r);
        // Square off the inner side so the two boxes read as one control.
        QPainterPath square;
        // The plain rectangle covers the inner half: for a name box 100 wide it starts at x = 50,
        // which leaves the left corners round. Both shapes are united into one path because the
        // fill is translucent; filled separately, their overlap would come out brighter.
        square.addRect(roundLeft ? b.adjusted(b.width() / 2, 0, 0, 0) : b.adjusted(0, 0, -b.width() / 2, 0));
        p.fillPath(path.united(square), fill);
    };
    box(nameBox, true);
    box(caretBox, false);
    QFont f = font();
    f.setBold(true);
    const QString name = shownName();
    int size = qMax(8, controls::sp(30));
    f.setPixelSize(size);
    // Shrunk to fit the name box.
    while (size > 8 && QFontMetrics(f).horizontalAdvance(name) > nameBox.width() - 2 * unit(10)) {
        f.setPixelSize(--size);
    }
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(nameBox, Qt::AlignCenter, name);
    const QSizeF caret(unit(24, 8), unit(14, 5));
    p.save();
    // The origin moves to the middle of the caret box first, so the turn runs around the caret's
    // own centre; the pixmap is then placed at minus half its size.
    p.translate(caretBox.center());
    p.rotate(caretTurn() * 360);
    p.drawPixmap(QRectF(-caret.width() / 2, -caret.height() / 2, caret.width(), caret.height()),
                 controls::assetPixmap(QStringLiteral("assets/image/icon/vernier.png"), caret.toSize()),
                 QRectF());
    p.restore();
}

void LanguageMenuButton::mousePressEvent(QMouseEvent *) {
    m_pressed = true;
    update();
}

void LanguageMenuButton::mouseReleaseEvent(QMouseEvent *event) {
    m_pressed = false;
    update();
    // Only a left release inside the button opens the list, so a press can be called off by
    // dragging away before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) openMenu();
}

void LanguageMenuButton::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void LanguageMenuButton::leaveEvent(QEvent *) {
    m_hovered = false;
    m_pressed = false;
    update();
}

void LanguageMenuButton::setOpen(bool open) {
    // A repeated call with the same state neither restarts the turn nor emits openChanged again.
    if (m_open == open) return;
    m_open = open;
    // The turn starts from the angle shown now, so closing the list halfway through the opening
    // turn does not make the caret jump.
    m_turnFrom = m_turn;
    m_turnStart = engine::timers().now();
    stepCaret();
    emit openChanged(open);
}

void LanguageMenuButton::stepCaret() {
    const double target = m_open ? 0.5 : 0.0;
    const double t = std::clamp(double(engine::timers().now() - m_turnStart) / kCaretTurnMs, 0.0, 1.0);
    // Ease in and out.
    const double eased = t * t * (3 - 2 * t);
    m_turn = m_turnFrom + (target - m_turnFrom) * eased;
    update();
    // Each step books the next one about 16 ms later until t reaches 1; at that point eased is
    // exactly 1 and the caret rests on its target.
    if (t < 1.0) engine::timers().singleShot(16, this, [this] { stepCaret(); });
}

void LanguageMenuButton::openMenu() {
    auto &layer = controls::DialogLayer::instance();
    QWidget *host = layer.host();
    // These checks come before setOpen(true), so a tap that cannot show a list leaves the button's
    // state alone. The tag check keeps a second list from opening over the first.
    if (!host || !isVisible() || width() <= 0) return;
    if (controls::isCustomOrAttachedDialogOpen(kPopupTag)) return;
    const QPoint topLeft = mapTo(host->window(), QPoint(0, 0));
    const QPoint inHost = host->mapFrom(host->window(), topLeft);
    // The distances are passed in scaled pixels to match the measured positions; the declared
    // defaults are plain design units.
    const auto placement = languageListPlacement(inHost.y(), height(), host->height(), controls::w(24), controls::w(20),
                                                 controls::w(24), controls::w(20));
    controls::AttachedPopupOptions options;
    options.tag = kPopupTag;
    options.alignment = controls::Alignment{0, placement.below ? 1.0 : -1.0};
    // The lambdas below capture these locals by value, so they do not depend on this call still
    // running when the popup layer uses them.
    const int listWidth = width();
    const int maxHeight = int(placement.maxHeight);
    const int selected = languageListPosition(shownLanguageLocale());
    const bool below = placement.below;
    const double shift = placement.shift;
    // Marked open before the popup is shown, so that a future which is already done can still set
    // it back to closed.
    setOpen(true);
    auto future = controls::showAttachedPopup(
        this,
        [selected, listWidth, maxHeight, below](const controls::PopupTargetInfo &) -> QWidget * {
            // A list above the button is aligned to the bottom: it starts scrolled to its end,
            // with the last rows next to the button.
            return new LanguageList(selected, listWidth, maxHeight, !below);
        },
        [below, shift](const QRectF &r) { return QPointF(r.center().x(), (below ? r.bottom() : r.top()) + shift); },
        options);
    QPointer<LanguageMenuButton> self(this);
    if (future) {
        // A future that is already done may have sent its finished signal before anyone could
        // connect, so this case closes the state directly.
        if (future->isDone()) setOpen(false);
        else
            connect(future.get(), &controls::DialogFuture::finished, this, [self] {
                // The popup can outlive the button, hence the guarded pointer.
                if (self) self->setOpen(false);
            });
    }
}

// ---------------------------------------------------------------- list

LanguageList::LanguageList(int selected, int width, int maxHeight, bool alignBottom, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_alignBottom(alignBottom) {
    setObjectName(QStringLiteral("languageList"));
    controls::ClickRegion::attach(this);
    // The list is as high as its rows unless the limit is lower; then the rest is reached by
    // scrolling. The floor of 1 keeps the size valid when the limit is 0.
    setFixedSize(qMax(1, width), qMax(1, std::min(maxHeight, contentHeight())));
    // Needs the fixed size set just above, as height() is read here. With rows adding up to 800
    // pixels in a list 500 high, the scroll starts at 300.
    if (m_alignBottom) m_scroll = std::max(0, contentHeight() - height());
}

QStringList LanguageList::rowNames() const {
    QStringList names;
    for (const auto &l : frame::supportedAppLocales()) names << localeDisplayName(l);
    return names;
}

int LanguageList::contentHeight() const { return int(frame::supportedAppLocales().size()) * unit(LanguageMenuButton::kRowHeight, 20); }

// In widget coordinates, so rows scrolled past the top have a negative y. With rows of 80 and a
// scroll of 100, row 3 starts at 240 - 100 = 140.
QRect LanguageList::rowRect(int row) const {
    const int h = unit(LanguageMenuButton::kRowHeight, 20);
    return {0, row * h - m_scroll, width(), h};
}

void LanguageList::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = qMax(4.0, controls::w(12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x2A, 0x2A));
    p.drawRoundedRect(QRectF(rect()), r, r);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(qMax(8, controls::sp(28)));
    p.setFont(f);
    const QStringList names = rowNames();
    for (int i = 0; i < names.size(); ++i) {
        const QRect row = rowRect(i);
        if (!row.intersects(rect())) continue;
        p.setPen(i == m_selected ? controls::theme::kAccent : QColor(Qt::white));
        p.drawText(row, Qt::AlignCenter, names[i]);
    }
}

void LanguageList::wheelEvent(QWheelEvent *event) {
    const int most = std::max(0, contentHeight() - height());
    // A usual wheel notch reports 120, which moves the list by 60 pixels; turning the wheel up
    // lowers the scroll. When all rows fit, the upper bound is 0 and the list stays put.
    m_scroll = std::clamp(m_scroll - event->angleDelta().y() / 2, 0, most);
    update();
}

void LanguageList::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const int h = unit(LanguageMenuButton::kRowHeight, 20);
    // The reverse of rowRect(): with rows of 80 and a scroll of 100, a release at y = 140 gives
    // 240 / 80 = row 3. Both must use the same row height, or taps would pick a neighbour of the
    // row shown.
    const int row = (event->position().toPoint().y() + m_scroll) / h;
    if (row >= 0 && row < frame::supportedAppLocales().size()) choose(row);
}

void LanguageList::choose(int row) {
    const auto all = frame::supportedAppLocales();
    // choose() is public and can be called without the bounds check of the mouse handler, so it
    // checks the index itself.
    if (row < 0 || row >= all.size()) return;
    // Picking the chosen language changes nothing (changeLocale leaves an unchanged locale alone).
    engine::launch(frame::changeLocale(frame::appLocaleHolder(), all[row]));
    // The tag must be the one openMenu() used. The dismissal finishes the popup's future, which
    // sets the button back to closed.
    controls::DialogLayer::instance().dismiss(LanguageMenuButton::kPopupTag, false, controls::CloseKind::Attach, row);
}

// ---------------------------------------------------------------- title bar

AppTitleBar::AppTitleBar(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appTitleBar"));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("appTitleIcon"));
    row->addWidget(m_icon);
    row->addStretch(1);
    m_update = new AppUpdateButton(this);
    row->addWidget(m_update, 0, Qt::AlignVCenter);
    row->addSpacing(unit(24));
    m_language = new LanguageMenuButton(this);
    row->addWidget(m_language, 0, Qt::AlignVCenter);
    // The first sizes come from the direct call below; later ones from the scaler's signal.
    connect(&controls::ScreenScaler::instance(), &controls::ScreenScaler::changed, this, &AppTitleBar::relayout);
    relayout();
}

void AppTitleBar::relayout() {
    setFixedHeight(unit(kHeight, 40));
    layout()->setContentsMargins(unit(32), 0, unit(32), 0);
    const int icon = unit(32, 16);
    m_icon->setFixedSize(icon, icon);
    // The picture is asked for again at the new size, so a scale change does not leave an old
    // pixmap in a resized label.
    m_icon->setPixmap(controls::assetPixmap(QStringLiteral("assets/image/icon/zyvo_audio.png"), QSize(icon, icon)));
    // sizeHint() depends on the scale, so the fixed size has to be taken from it again on each
    // relayout.
    m_language->setFixedSize(m_language->sizeHint());
}

void AppTitleBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x0E, 0x0E, 0x0E));
}

// ---------------------------------------------------------------- account badge

double cloudButtonOpacity(bool pressed, bool hovered) {
    // Pressed is tested first because a pressed button is normally hovered too; that pair gives
    // 0.8, not 0.5.
    if (pressed) return 0.8;
    if (hovered) return 0.5;
    return 1.0;
}

namespace {

// The round avatar of the badge. It knows nothing of the account: loadPicture() sets the picture
// from outside and calls update().
class BadgeAvatar : public QWidget {
public:
    explicit BadgeAvatar(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("accountBadgeAvatar"));
        controls::ClickRegion::attach(this);
    }
    std::function<void()> onTap;
    QPixmap picture; // the user's picture once loaded; the placeholder until then

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawn one pixel in from the edge, since the 1.5-pixel border reaches 0.75 pixels outside
        // the circle and would be cut off at the widget's sides.
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath clip;
        clip.addEllipse(circle);
        p.save();
        p.setClipPath(clip);
        if (!picture.isNull()) p.drawPixmap(circle.toRect(), picture);
        else p.drawPixmap(circle.toRect(), controls::assetPixmap(QStringLiteral("assets/login/head_portrait.png"), circle.size().toSize()));
        // The clip has to go before the border is drawn, or the outer half of the line would be
        // lost.
        p.restore();
        p.setPen(QPen(QColor(255, 255, 255, 204), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && onTap) onTap();
    }
};

class CloudButton : public QWidget {
public:
    explicit CloudButton(QWidget *parent) : QWidget(parent), m_fade(new controls::FadingValue(this, kCloudButtonFadeMs)) {
        setObjectName(QStringLiteral("accountBadgeCloud"));
        controls::ClickRegion::attach(this);
        setAttribute(Qt::WA_Hover);
    }
    std::function<void()> onTap;
    double shownOpacity() const { return m_fade->value(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(m_fade->value());
        const int side = std::min(width(), height());
        // The largest centred square: in a widget of 90 by 120 the side is 90 and the picture
        // starts at y = 15.
        const QRect r((width() - side) / 2, (height() - side) / 2, side, side);
        p.drawPixmap(r, controls::assetPixmap(QStringLiteral("assets/image/cloud/icon_cloud_1.png"), r.size()));
    }
    void enterEvent(QEnterEvent *) override { setState(m_pressed, true); }
    // Leaving clears the pressed state as well, so the button fades back to full opacity.
    void leaveEvent(QEvent *) override { setState(false, false); }
    void mousePressEvent(QMouseEvent *) override { setState(true, m_hovered); }
    void mouseReleaseEvent(QMouseEvent *event) override {
        setState(false, m_hovered);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
    }

private:
    // Mouse handlers change both flags through here, so the fade's target cannot fall out of step
    // with them.
    void setState(bool pressed, bool hovered) {
        m_pressed = pressed;
        m_hovered = hovered;
        m_fade->setTarget(cloudButtonOpacity(pressed, hovered));
    }
    controls::FadingValue *m_fade;
    bool m_pressed = false;
    bool m_hovered = false;
};

// QLabel has no click signal, so this adds a left-release callback and leaves the label's drawing
// as it is.
class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && onTap) onTap();
    }
};

} // namespace

AccountBadge::AccountBadge(CloudAccountModel *model, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("accountBadge"));
    // The registry may have no model either. The badge then stays in its signed-out look, and each
    // use of m_model has to allow for null; the guarded pointer also turns null if the model is
    // destroyed first.
    m_model = model ? model : frame::appServices().find<CloudAccountModel>();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(unit(46));
    auto *avatar = new BadgeAvatar(this);
    avatar->onTap = [this] { profile(); };
    // Kept as a plain QWidget pointer because the class is local to this file. The static_casts
    // further down rely on m_avatar and m_cloud holding exactly these types.
    m_avatar = avatar;
    row->addWidget(avatar);
    row->addSpacing(unit(30));
    auto *name = new ClickableLabel(this);
    name->setObjectName(QStringLiteral("accountBadgeName"));
    // A name is shown as typed; without this, QLabel would render a name that looks like markup as
    // rich text.
    name->setTextFormat(Qt::PlainText);
    controls::ClickRegion::attach(name);
    name->onTap = [this] { profile(); };
    m_name = name;
    row->addWidget(name);
    row->addStretch(1);
    auto *cloud = new CloudButton(this);
    cloud->onTap = [this] {
        // The library opens here without a device page behind it: a shared preset then goes to the open
        // family that plays its model.
        if (openLibrary) openLibrary();
        else cloudLibraryEntry().openCloudPage(false);
    };
    m_cloud = cloud;
    row->addWidget(cloud);
    row->addSpacing(unit(30));
    if (m_model) connect(m_model, &CloudAccountModel::changed, this, &AccountBadge::refresh);
    connect(&frame::appLocaleHolder(), &frame::LocaleHolder::changed, this, &AccountBadge::refresh);
    connect(&controls::ScreenScaler::instance(), &controls::ScreenScaler::changed, this, &AccountBadge::refresh);
    // Gives the parts their first sizes and texts; the signals above bring later changes.
    refresh();
}

void AccountBadge::profile() {
    if (openProfile) openProfile();
    else if (m_model) m_model->openEditUserDialog();
}

// Read from the property, since the label's own text may be shortened with an ellipsis.
QString AccountBadge::nameText() const { return m_name->property("fullText").toString(); }

double AccountBadge::cloudButtonShownOpacity() const { return static_cast<CloudButton *>(m_cloud)->shownOpacity(); }

bool AccountBadge::showsUserPicture() const { return !static_cast<BadgeAvatar *>(m_avatar)->picture.isNull(); }

void AccountBadge::loadPicture(const QString &key) {
    auto *avatar = static_cast<BadgeAvatar *>(m_avatar);
    // No model or an empty key gives no address, which takes the same path as an address that is
    // not accepted: back to the placeholder.
    const std::optional<QString> address =
        m_model && !key.isEmpty() ? pictureUrl(m_model->core().cloudApiBase(), key) : std::nullopt;
    if (!address || !isAcceptableCloudAddress(*address)) {
        // Clearing the address also disowns a download still under way, because its reply no
        // longer finds the address it was started for.
        m_pictureAddress.clear();
        avatar->picture = QPixmap();
        avatar->update();
        return;
    }
    // refresh() also runs on locale and scale changes, so the same address must not start another
    // download.
    if (*address == m_pictureAddress) return;
    m_pictureAddress = *address;
    // The old picture goes before the new one is requested, so one user's picture is not shown
    // beside another user's name while loading.
    avatar->picture = QPixmap();
    QNetworkAccessManager *nam = m_model->core().transport();
    if (!nam) {
        // Used when the core has no transport. It is created once, kept for later pictures and
        // deleted with the badge as its parent.
        if (!m_ownNetwork) m_ownNetwork = new QNetworkAccessManager(this);
        nam = m_ownNetwork;
    }
    QNetworkRequest request{QUrl(*address)};
    // In milliseconds: a transfer that stalls for 15 seconds is aborted and ends in the finished
    // handler with an error, which leaves the placeholder.
    request.setTransferTimeout(15000);
    QNetworkReply *reply = nam->get(request);
    QPointer<AccountBadge> self(this);
    const QString wanted = *address;
    connect(reply, &QNetworkReply::finished, this, [self, reply, wanted] {
        // Scheduled before the checks, so the reply is also freed when the handler returns early.
        reply->deleteLater();
        // Drops late answers: if the account changes from A to B while A's picture is loading,
        // m_pictureAddress already holds B's address and A's bytes are ignored.
        if (!self || self->m_pictureAddress != wanted) return;
        // A picture of at most 4 MB; anything else keeps the placeholder.
        const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->read(4 * 1024 * 1024) : QByteArray();
        QPixmap pix;
        // Bytes that do not decode as an image change nothing, and pictureLoaded is not emitted.
        if (!bytes.isEmpty() && pix.loadFromData(bytes)) {
            auto *a = static_cast<BadgeAvatar *>(self->m_avatar);
            a->picture = pix.scaled(a->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            a->update();
            emit self->pictureLoaded();
        }
    });
}

void AccountBadge::refresh() {
    setFixedHeight(unit(120, 40));
    // Set before loadPicture() is called below, because the finished picture is scaled to the
    // avatar's size.
    m_avatar->setFixedSize(unit(70, 24), unit(70, 24));
    m_cloud->setFixedSize(unit(90, 24), unit(120, 32));
    // The conditional yields a temporary optional; binding it to a const reference keeps it alive
    // to the end of the method.
    const auto &info = m_model ? m_model->userInfo() : std::nullopt;
    // A user with an empty name gets the signed-out text too, so the label is not blank.
    const QString text = info && !info->name.isEmpty() ? info->name : frame::l10nOf().text(QStringLiteral("Not logged in"));
    QFont f = m_name->font();
    f.setPixelSize(qMax(8, controls::sp(30)));
    m_name->setFont(f);
    m_name->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 102);"));
    // The full name is kept here for nameText(), as the next lines may shorten the visible text.
    m_name->setProperty("fullText", text);
    const int most = unit(400, 40);
    m_name->setMaximumWidth(most);
    // Measured with the font just set on the label and cut at the label's maximum width, so the
    // ellipsis falls where the space ends.
    m_name->setText(QFontMetrics(f).elidedText(text, Qt::ElideRight, most));
    // A user without an avatar passes an empty key, which clears any earlier picture.
    loadPicture(info && info->avatar ? *info->avatar : QString());
    m_avatar->update();
}

} // namespace zyvo::cloud
