/*
 * Builds the small widgets the site pages are put together from: pills, buttons, cards, banners
 * and message panels, either painted directly or assembled from labels and icon views. The
 * clickable ones derive from HoverFillWidget, which turns pointer events into hovered and pressed
 * flags, asks the subclass for a matching colour through targetFill() and blends the shown fill
 * towards it. A press and release inside the widget ends in tapped(), where the subclass runs its
 * stored callback. Pills and buttons measure their text once in the constructor and fix their size
 * from it, so font, padding and scale must be the same when they are painted.
 */
#include "app/models/site_pages/site_controls.h"
#include "app/controls/fitting_text.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/loading_view.h"
#include "app/controls/stepped_animation.h"
#include "app/frame/l10n.h"
#include "app/models/site_pages/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace zyvo::models::site {

QString siteText(const QString &key) { return frame::l10nOf().text(key); }
QString siteText(const QString &key, const QString &argument) { return frame::l10nOf().text(key, argument); }

namespace {

// Blends the four channels separately, alpha included, with t = 0 giving a and t = 1 giving b.
// Qt::transparent is black with alpha 0, so halfway from it to white with alpha 26 the result is a
// mid grey with alpha of about 13.
QColor mix(const QColor &a, const QColor &b, double t) {
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    QColor c;
    c.setRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())), float(lerp(a.blueF(), b.blueF())),
              float(lerp(a.alphaF(), b.alphaF())));
    return c;
}

// Width of a pill holding an optional icon and one line of text.
QSize pillSize(const QString &text, const QFont &font, bool withIcon, double scale, double padX = 20, double padY = 8) {
    // Adds up the same parts that paintPill() lays out: padding, a square icon as high as the
    // font, a gap, the text. Passing a different padX to the two functions would shorten the text
    // or leave uneven ends.
    const QFontMetrics fm(font);
    const int icon = withIcon ? fm.height() : 0;
    const int gap = withIcon ? len(8, scale) : 0;
    return {len(padX, scale) * 2 + icon + gap + fm.horizontalAdvance(text), fm.height() + len(padY, scale) * 2};
}

// Expects a widget already sized by pillSize() with the same font, scale and padX. In a narrower
// widget the text ends in an ellipsis.
void paintPill(QWidget *w, const QString &text, const QFont &font, SiteIcon icon, QColor fill, QColor border,
               QColor fg, double scale, double padX = 20) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    // A one pixel pen is centred on its path, so the half pixel inset keeps the outline inside the
    // widget and on whole pixels.
    const QRectF r = QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A border with alpha 0 means no outline at all, which is how TagPill asks for a plain pill.
    p.setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QFontMetrics fm(font);
    double x = len(padX, scale);
    if (icon != SiteIcon::none) {
        const double s = fm.height();
        paintSiteIcon(p, icon, QRectF(x, (w->height() - s) / 2, s, s), fg);
        x += s + len(8, scale);
    }
    p.setFont(font);
    p.setPen(fg);
    // The extra pixel keeps rounding from eliding text that just fits. With 20 px padding, no icon
    // and text 100 px wide the pill is 140 wide, x is 20 and the box is 140 - 20 - 20 + 1 = 101.
    const QRectF textBox(x, 0, w->width() - x - len(padX, scale) + 1, w->height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(text, Qt::ElideRight, int(textBox.width())));
}

} // namespace

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent) {
    auto *l = new QLabel(parent);
    // QLabel guesses the format from the content by default, so a text holding tags would be
    // rendered as rich text without this.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// ---- HoverFillWidget ----

HoverFillWidget::HoverFillWidget(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

void HoverFillWidget::setHovered(bool on) {
    // Setting the same state again must not restart the animation.
    if (on == m_hovered) return;
    m_hovered = on;
    refreshLook();
}

// Moves from the colour now on screen, not from the previous target, so a pointer that leaves
// halfway through the fade turns it round without a jump. Before the first paint m_fill is
// invalid; both ends are then the target and the colour is set at once.
void HoverFillWidget::refreshLook(bool animate) {
    const QColor from = m_fill.isValid() ? m_fill : targetFill();
    const QColor to = targetFill();
    // Each call retires the fade before it, also when this call doesn't animate. If entering
    // starts run 1 and leaving starts run 2, the check held by run 1 compares 1 with 2 and turns
    // false, so two runs don't fight over m_fill.
    const quint64 generation = ++m_lookGeneration;
    if (!animate || from == to) {
        m_fill = to;
        update();
        return;
    }
    // The widget can be deleted while a fade is running, so the callbacks hold a guarded pointer
    // and test it first.
    QPointer<HoverFillWidget> self(this);
    controls::runSteppedAnimation(
        this, kLookAnimationMs, 7, [self, generation] { return self && self->m_lookGeneration == generation; },
        [self, from, to](double t) {
            if (!self) return;
            self->m_fill = mix(from, to, t);
            self->update();
        });
}

void HoverFillWidget::paintEvent(QPaintEvent *) {
    // Filled in here and not in the constructor because targetFill() is pure virtual and can't be
    // called before the subclass exists.
    if (!m_fill.isValid()) m_fill = targetFill();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor border = borderColour();
    p.setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(m_fill);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, radius(), radius());
}

void HoverFillWidget::enterEvent(QEnterEvent *) {
    // An inert widget, such as a button without a callback, doesn't light up under the pointer.
    // setHovered() itself makes no such check.
    if (reactsToPointer()) setHovered(true);
}

void HoverFillWidget::leaveEvent(QEvent *) {
    // Cleared before setHovered() so that the new target colour is worked out without the press. A
    // release that arrives after this taps nothing.
    m_pressed = false;
    setHovered(false);
}

void HoverFillWidget::mousePressEvent(QMouseEvent *e) {
    // Returning without ignoring the event leaves it accepted, so a right click or a click on an
    // inert widget doesn't travel on to the parent.
    if (e->button() != Qt::LeftButton || !reactsToPointer()) return;
    m_pressed = true;
    refreshLook();
}

void HoverFillWidget::mouseReleaseEvent(QMouseEvent *e) {
    // Remembered because the flag has to be down before refreshLook() asks for the released
    // colour.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    refreshLook();
    // Dragging off the widget before letting go cancels the tap. tapped() comes last, so the
    // callback finds the button already released and no member is used after it returns.
    if (wasPressed && rect().contains(e->position().toPoint())) tapped();
}

// ---- StateMessageView ----

StateMessageView::StateMessageView(StateMessageConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    const double s = m_config.scale;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(len(40, s), len(40, s), len(40, s), len(40, s));
    col->setSpacing(len(18, s));
    // This stretch and the one at the end share the spare height, which keeps the content centred
    // vertically.
    col->addStretch(1);
    // Busy takes precedence: the configured icon isn't used while the spinner is shown.
    if (m_config.busy) {
        auto *spinner = new controls::LoadingSpinner(kAccent, len(72, s), this);
        spinner->setFixedSize(len(72, s), len(72, s));
        col->addWidget(spinner, 0, Qt::AlignHCenter);
    } else {
        auto *frame = new QWidget(this);
        frame->setFixedSize(len(96, s), len(96, s));
        frame->setStyleSheet(QStringLiteral("background: #222; border: 1px solid #333; border-radius: %1px;").arg(len(22, s)));
        auto *lay = new QVBoxLayout(frame);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(new SiteIconView(m_config.icon, len(48, s), kSecondary, frame), 0, Qt::AlignCenter);
        col->addWidget(frame, 0, Qt::AlignHCenter);
    }
    auto *title = plainLabel(m_config.title, siteFont(34, s, 600), Qt::white, this);
    title->setAlignment(Qt::AlignHCenter);
    col->addWidget(title);
    auto *message = plainLabel(m_config.message, siteFont(26, s), kSecondary, this);
    message->setAlignment(Qt::AlignHCenter);
    message->setWordWrap(true);
    col->addWidget(message);
    // An empty std::function counts as no action even when a label is given. m_button then stays
    // null, and hasActionButton() reports that.
    if (m_config.actionLabel && m_config.action) {
        auto *button = new SiteButton(*m_config.actionLabel, m_config.action, SiteIcon::none, true, s, this);
        m_button = button;
        col->addWidget(button, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
}

// ---- ErrorBanner ----

ErrorBanner::ErrorBanner(QString message, std::function<void()> retry, double scale, QWidget *parent)
    : QWidget(parent), m_message(std::move(message)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(len(24, scale), len(16, scale), len(16, scale), len(16, scale));
    row->setSpacing(len(16, scale));
    row->addWidget(new SiteIconView(SiteIcon::warning, len(36, scale), kWarning, this));
    // Reads the member because the message parameter has been moved from by now.
    auto *text = plainLabel(m_message, siteFont(26, scale), kWarning, this);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    // Has no constructor, so its fields are filled in right after creation. That must happen
    // before it is painted, since radius() and paintEvent() read s, which has no default value.
    struct RetryText : HoverFillWidget {
        QString label;
        std::function<void()> fn;
        double s;
        QColor targetFill() const override { return isHovered() ? withAlpha(kWarning, 0.14) : QColor(Qt::transparent); }
        double radius() const override { return len(12, s); }
        void tapped() override {
            if (fn) fn();
        }
        // Without a retry callback the text stays visible but neither lights up nor takes a press.
        bool reactsToPointer() const override { return bool(fn); }
        void paintEvent(QPaintEvent *e) override {
            HoverFillWidget::paintEvent(e);
            QPainter p(this);
            p.setFont(siteFont(26, s, 600));
            p.setPen(kWarning);
            p.drawText(rect(), Qt::AlignCenter, label);
        }
    };
    auto *retryText = new RetryText;
    retryText->setParent(this);
    retryText->label = siteText(QStringLiteral("Try again"));
    retryText->fn = std::move(retry);
    retryText->s = scale;
    // Has to be the font that RetryText paints with, or the fixed size won't fit the label.
    const QFontMetrics fm(siteFont(26, scale, 600));
    retryText->setFixedSize(fm.horizontalAdvance(retryText->label) + len(32, scale), fm.height() + len(16, scale));
    controls::ClickRegion::attach(retryText);
    m_retry = retryText;
    row->addWidget(retryText);
}

void ErrorBanner::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlpha(kWarning, 0.45), 1));
    p.setBrush(withAlpha(kWarning, 0.12));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// ---- CountPill ----

CountPill::CountPill(QString text, double scale, QWidget *parent) : QWidget(parent), m_text(std::move(text)) {
    auto *l = plainLabel(m_text, siteFont(22, scale, 600), QColor(0xCC, 0xCC, 0xCC), this);
    l->setAlignment(Qt::AlignCenter);
    const QSize size = pillSize(m_text, l->font(), false, scale, 16, 6);
    setFixedSize(size);
    // rect() has its final size only after setFixedSize(), so the label is placed afterwards.
    l->setGeometry(rect());
    // The rule has no selector and so reaches the label inside too, which covers the whole pill
    // and gets the same background and corners.
    setStyleSheet(QStringLiteral("background: #2C2C2C; border-radius: %1px;").arg(size.height() / 2));
    // A QWidget subclass with its own meta-object doesn't draw a style sheet background unless
    // this is set.
    setAttribute(Qt::WA_StyledBackground);
}

// ---- SectionCard ----

SectionCard::SectionCard(QString title, QWidget *child, QWidget *badge, double scale, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(len(28, scale), len(24, scale), len(28, scale), len(24, scale));
    col->setSpacing(len(18, scale));
    auto *header = new QHBoxLayout;
    header->setSpacing(len(14, scale));
    header->addWidget(new SiteIconView(SiteIcon::layers, len(34, scale), kAccent, this));
    header->addWidget(plainLabel(m_title, siteFont(30, scale, 600), Qt::white, this), 1);
    // Badge and child may both be null. Those given are reparented, so the card owns them and
    // deletes them with itself.
    if (badge) {
        badge->setParent(this);
        header->addWidget(badge);
    }
    col->addLayout(header);
    if (child) {
        child->setParent(this);
        col->addWidget(child);
    }
}

void SectionCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBorder, 1));
    p.setBrush(kCard);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// ---- InfoChip / TagPill ----

InfoChip::InfoChip(QString label, SiteIcon icon, bool highlighted, double scale, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_icon(icon), m_highlighted(highlighted) {
    // The font goes in first because the size below is measured with font(), and paintEvent()
    // paints with it as well.
    setFont(siteFont(24, scale, 600));
    setFixedSize(pillSize(m_label, font(), m_icon != SiteIcon::none, scale));
    // Kept as a dynamic property for paintEvent(), which must read the same name. A missing
    // property would read as 0.
    setProperty("scale", scale);
}

void InfoChip::paintEvent(QPaintEvent *) {
    const double scale = property("scale").toDouble();
    if (m_highlighted)
        paintPill(this, m_label, font(), m_icon, withAlpha(kAccent, 0.14), withAlpha(kAccent, 0.4), kAccent, scale);
    else
        paintPill(this, m_label, font(), m_icon, kChip, kBorder, kSecondary, scale);
}

TagPill::TagPill(QString text, bool highlighted, double scale, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_highlighted(highlighted) {
    setFont(siteFont(22, scale, 500));
    // The 14 is repeated in both paintPill() calls below and has to change together with them.
    setFixedSize(pillSize(m_text, font(), false, scale, 14, 5));
    setProperty("scale", scale);
}

void TagPill::paintEvent(QPaintEvent *) {
    const double scale = property("scale").toDouble();
    if (m_highlighted)
        paintPill(this, m_text, font(), SiteIcon::none, withAlpha(kAccent, 0.14), Qt::transparent, kAccent, scale, 14);
    else
        paintPill(this, m_text, font(), SiteIcon::none, kChip, Qt::transparent, kSecondary, scale, 14);
}

// ---- MetaRow ----

MetaRow::MetaRow(SiteIcon icon, QString label, QString value, double scale, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_value(std::move(value)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(len(10, scale));
    row->addWidget(new SiteIconView(icon, len(30, scale), kSecondary, this));
    // The value stands before its label on screen, the reverse of the parameter order.
    row->addWidget(plainLabel(m_value, siteFont(26, scale, 600), Qt::white, this));
    row->addWidget(plainLabel(m_label, siteFont(26, scale), kSecondary, this));
}

// ---- ChipSection ----

ChipSection::ChipSection(QString title, QStringList items, QString prefix, SiteIcon icon, double scale, QWidget *parent)
    : QWidget(parent), m_items(std::move(items)), m_prefix(std::move(prefix)) {
    // An empty list leaves before a layout is made. The size hints below test the same condition,
    // so a parent layout gets zero from them.
    if (m_items.isEmpty()) {
        setFixedSize(0, 0);
        hide();
        return;
    }
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(len(14, scale));
    col->addWidget(plainLabel(title, siteFont(24, scale, 600), kSecondary, this));
    auto *wrap = new QWidget(this);
    auto *flow = new FlowLayout(len(12, scale), len(12, scale), wrap);
    const QFont font = siteFont(22, scale, 500);
    const int maxPill = len(520, scale);
    for (const QString &item : m_items) {
        auto *pill = new InfoChip(m_prefix + item, icon, false, scale, wrap);
        pill->setFont(font);
        // InfoChip has already sized itself for its own larger and bolder font, so the size is
        // measured again with the font set here. With a limit of 520 px a pill needing 700 is held
        // at 520, and paintPill() elides the text to the room left.
        QSize s = pillSize(m_prefix + item, font, icon != SiteIcon::none, scale);
        pill->setFixedSize(std::min(s.width(), maxPill), s.height()); // long items end in an ellipsis
        flow->addWidget(pill);
    }
    col->addWidget(wrap);
}

QStringList ChipSection::pillTexts() const {
    // Gives the full texts, including those that are elided on screen.
    QStringList out;
    for (const QString &i : m_items) out.append(m_prefix + i);
    return out;
}

// A widget without a layout would answer with the invalid size (-1, -1), so the empty section
// states zero itself.
QSize ChipSection::sizeHint() const { return m_items.isEmpty() ? QSize(0, 0) : QWidget::sizeHint(); }
QSize ChipSection::minimumSizeHint() const { return m_items.isEmpty() ? QSize(0, 0) : QWidget::minimumSizeHint(); }

// ---- SiteButton ----

SiteButton::SiteButton(QString label, std::function<void()> onPressed, SiteIcon icon, bool primary, double scale, QWidget *parent)
    : HoverFillWidget(parent), m_label(std::move(label)), m_onPressed(std::move(onPressed)), m_primary(primary) {
    const QFont font = siteFont(26, scale, 600);
    setFont(font);
    const QFontMetrics fm(font);
    const int iconSize = icon != SiteIcon::none ? fm.height() : 0;
    // Repeats the margins and spacing given to the row below. The gap is counted only with an
    // icon, as the row adds spacing only between two items.
    setFixedSize(len(32, scale) * 2 + iconSize + (iconSize ? len(10, scale) : 0) + fm.horizontalAdvance(m_label),
                 fm.height() + len(20, scale) * 2);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(len(32, scale), 0, len(32, scale), 0);
    row->setSpacing(len(10, scale));
    const QColor fg = primary ? QColor(0x10, 0x10, 0x10) : QColor(Qt::white);
    if (icon != SiteIcon::none) row->addWidget(new SiteIconView(icon, iconSize, fg, this));
    auto *text = plainLabel(m_label, font, fg, this);
    // Mouse events pass through the label to the button, which is the one keeping track of the
    // press.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text);
    if (m_onPressed) controls::ClickRegion::attach(this);
    // radius() reads this when painting, so it can be set at the end of the constructor.
    setProperty("scale", scale);
}

QColor SiteButton::targetFill() const {
    const bool lit = isHovered() || isPressedDown();
    // lighter(112) multiplies the colour's HSV value by 1.12, so the hover shade follows kAccent
    // if that changes.
    if (m_primary) return lit ? kAccent.lighter(112) : kAccent;
    return lit ? QColor(0x33, 0x33, 0x33) : QColor(0x24, 0x24, 0x24);
}

QColor SiteButton::borderColour() const { return m_primary ? QColor(Qt::transparent) : kBorder; }
double SiteButton::radius() const { return len(14, property("scale").toDouble()); }

void SiteButton::tapped() {
    // press() comes straight here without asking reactsToPointer(), and calling an empty
    // std::function would throw.
    if (m_onPressed) m_onPressed();
}

// ---- SiteIconButton ----

SiteIconButton::SiteIconButton(SiteIcon icon, std::function<void()> onPressed, QString tooltip, double size, double scale,
                               QWidget *parent)
    : HoverFillWidget(parent), m_icon(icon), m_onPressed(std::move(onPressed)), m_scale(scale) {
    const int side = len(size, scale);
    setFixedSize(side, side);
    setToolTip(tooltip);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The icon takes 55 percent of the side, rounded down: a side of 48 gives int(26.4) = 26.
    lay->addWidget(new SiteIconView(icon, int(side * 0.55), Qt::white, this), 0, Qt::AlignCenter);
    if (m_onPressed) controls::ClickRegion::attach(this);
}

QColor SiteIconButton::targetFill() const {
    return (isHovered() || isPressedDown()) ? QColor(0x33, 0x33, 0x33) : QColor(0x22, 0x22, 0x22);
}
double SiteIconButton::radius() const { return len(12, m_scale); }

void SiteIconButton::tapped() {
    if (m_onPressed) m_onPressed();
}

// ---- PageNumberButton ----

PageNumberButton::PageNumberButton(std::optional<QString> label, SiteIcon icon, bool enabled, bool selected,
                                   std::function<void()> onTap, double size, QWidget *parent)
    : HoverFillWidget(parent), m_label(std::move(label)), m_icon(icon), m_enabled(enabled), m_selected(selected),
      m_onTap(std::move(onTap)) {
    const int side = len(size);
    setFixedSize(side, side);
    // Set before the label is made, which copies font(). The type grows with the square: a size of
    // 50 asks for 19.
    setFont(siteFont(size * 0.38, 1.0, 600));
    if (m_enabled) controls::ClickRegion::attach(this);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    if (m_icon != SiteIcon::none) {
        // The colour is taken once, from flags set in the initialiser list. A button whose state
        // changes has to be built anew.
        lay->addWidget(new SiteIconView(m_icon, int(side * 0.5), textColour(), this), 0, Qt::AlignCenter);
    } else {
        auto *text = plainLabel(m_label.value_or(QString()), font(), textColour(), this);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        lay->addWidget(text, 0, Qt::AlignCenter);
    }
}

QColor PageNumberButton::textColour() const {
    // Selected is tested before enabled, so the current page keeps its dark text on the accent
    // fill while the pager is disabled.
    if (m_selected) return QColor(0x10, 0x10, 0x10);
    return m_enabled ? QColor(Qt::white) : kMuted;
}

QColor PageNumberButton::targetFill() const {
    // The selected square doesn't change under the pointer, though it still accepts taps when
    // enabled.
    if (m_selected) return kAccent;
    if (m_enabled && (isHovered() || isPressedDown())) return QColor(255, 255, 255, 26);
    return Qt::transparent;
}

double PageNumberButton::radius() const { return height() * 0.22; }

void PageNumberButton::tapped() {
    // tap() reaches this without the pointer checks, so the enabled flag is tested again here.
    if (m_enabled && m_onTap) m_onTap();
}

} // namespace zyvo::models::site
