/*
 * Supplies the widgets that the account pages and dialogs are assembled from: labelled inputs,
 * links, toggles, buttons, the dialog header and the panel. Measurements arrive in design units
 * and pass through au() or afont() on their way to pixels. A field gets its proportions from
 * lookOf(), and accountInput() builds the text box and sends edits to a TextController. Pressable
 * pieces draw no state themselves: a builder callback returns a new face widget for the pressed or
 * hovered state it is given.
 */
#include "app/cloud/views/account_view_parts.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/account_texts.h"
#include "app/controls/assets.h"
#include "app/controls/frosted_panel.h"
#include "app/controls/pressable_area.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/controls/view_parts.h"
#include "app/frame/paths.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zyvo::cloud {

// Rounds to whole pixels and returns at least 1, so au(0) is 1 and a thin line or gap can't
// vanish. Because of the rounding, au(a) + au(b) may differ from au(a + b): lengths scaling to
// 10.4 and 5.4 give 10 + 5 = 15 separately but 16 together. Sizes that must agree have to be
// computed the same way.
int au(double n) { return qMax(1, qRound(controls::w(n * kAccountFormScale))); }
// Fonts go through controls::sp() instead of controls::w() and have their own floor,
// kMinimumFontPixels, so text stays legible however small the scale gets.
int afont(double n) { return qMax(kMinimumFontPixels, controls::sp(n * kAccountFormScale)); }

QLabel *accountLabel(const QString &text, const QColor &colour, double fontSize, bool bold, QWidget *parent) {
    return controls::styledLabel(text, colour, afont(fontSize), bold, parent);
}

namespace {

// Replaces the alpha instead of multiplying it, so a colour that was already translucent loses its
// former value. The colour is taken by copy and a is a fraction from 0 to 1.
QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// The drawn text of a link: opacity and underline follow the pointer.
class LinkFace : public QLabel {
public:
    LinkFace(const QString &text, QColor colour, double fontSize, double opacity, bool underline)
        : QLabel(text) {
        // Plain text keeps QLabel from reading a translated string that contains tag-like
        // characters as rich text.
        setTextFormat(Qt::PlainText);
        QFont f = font();
        f.setPixelSize(afont(fontSize));
        f.setUnderline(underline);
        setFont(f);
        QPalette p = palette();
        // The opacity is baked into the text colour, so one LinkFace shows one state;
        // linkTextButton() builds another for the next state.
        p.setColor(QPalette::WindowText, withAlpha(colour, opacity));
        setPalette(p);
    }
};

// A crossed-out eye, the same in both states of the field.
class EyeGlyph : public QWidget {
public:
    // The size is in pixels already, scaled by the caller, with a floor of 18. visibilityToggle()
    // repeats that floor when it sizes its area, so the two must change together.
    EyeGlyph(double size, double opacity) : m_opacity(opacity) { setFixedSize(qMax(18, qRound(size)), qMax(18, qRound(size))); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_opacity);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        // The stroke grows with the glyph. At the smallest size of 18 the inset rectangle is 16
        // wide and 16 / 12 = 1.33 is raised to 1.5.
        QPen pen(Qt::white, qMax(1.5, r.width() / 12));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        QPainterPath eye;
        eye.moveTo(r.left(), r.center().y());
        // A quadratic curve rises just halfway to its control point. In a rectangle 16 high the
        // control point lies 0.8 below the top and the corners at 8, so the upper lid peaks at (8
        // + 0.8) / 2 = 4.4; the lower lid mirrors it.
        eye.quadTo(r.center().x(), r.top() + r.height() * 0.05, r.right(), r.center().y());
        eye.quadTo(r.center().x(), r.bottom() - r.height() * 0.05, r.left(), r.center().y());
        p.drawPath(eye);
        p.drawEllipse(r.center(), r.width() / 7, r.width() / 7);
        p.drawLine(QPointF(r.left() + r.width() * 0.12, r.bottom() - r.height() * 0.1),
                   QPointF(r.right() - r.width() * 0.12, r.top() + r.height() * 0.1));
    }

private:
    double m_opacity;
};

class ProviderTile : public QWidget {
public:
    ProviderTile(QString glyph, QColor colour, double opacity) : m_glyph(std::move(glyph)), m_colour(colour), m_opacity(opacity) {
        // The widget is au(16) wider than the disc. That strip stays blank at the right and
        // separates neighbouring tiles.
        setFixedSize(au(80) + au(16), au(80));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(0, 0, au(80), au(80));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Radii of half the side turn the square into a circle.
        p.drawRoundedRect(tile, tile.width() / 2, tile.height() / 2);
        QFont f = font();
        f.setPixelSize(afont(44));
        f.setBold(true);
        p.setFont(f);
        // Set after the disc is painted, so a press fades the glyph while the white disc stays
        // solid.
        p.setOpacity(m_opacity);
        p.setPen(m_colour);
        p.drawText(tile, Qt::AlignCenter, m_glyph);
    }

private:
    QString m_glyph;
    QColor m_colour;
    double m_opacity;
};

// Proportions of an input in design units, filled by position like ShapeLook.
struct VariantLook {
    double labelGap, font;
    QMargins padding;
    double radius, toggleIcon, togglePadding;
};

// The two page variants differ just in the gap under the label, 28 for the reset and 56 for the
// registration; the two dialog variants share one row.
VariantLook lookOf(AccountFieldVariant v) {
    switch (v) {
    case AccountFieldVariant::resetPage: return {28, 84, QMargins(140, 110, 140, 110), 80, 46, 30};
    case AccountFieldVariant::registrationPage: return {56, 84, QMargins(140, 110, 140, 110), 80, 46, 30};
    case AccountFieldVariant::resetDialog:
    case AccountFieldVariant::registrationDialog: return {28, 60, QMargins(48, 48, 48, 48), 20, 36, 20};
    }
    // Reached when v holds none of the listed enumerators. The switch has no default, so a
    // compiler that checks enum switches can report a newly added variant.
    return {28, 60, QMargins(48, 48, 48, 48), 20, 36, 20};
}

// Shared by AccountFormField and CredentialField. Takes an optional controller and an optional
// suffix widget, either of which may be null.
controls::TextInputBox *accountInput(const VariantLook &look, TextController *controller, const QString &hint, bool obscured,
                                     bool enabled, QWidget *suffix) {
    controls::TextInputBoxConfig c;
    c.hintText = hint;
    c.obscure = obscured;
    c.enabled = enabled;
    c.textStyle = controls::TextStyle{accent::kInputCyan, double(afont(look.font)), 400};
    c.hintStyle = controls::TextStyle{accent::kHint, double(afont(look.font)), 400};
    c.background = withAlpha(QColor(0x66, 0x66, 0x66), 0.4);
    c.cornerRadius = au(look.radius);
    c.focusedBorder = controls::InputBorder{accent::kInputCyan, 2};
    c.unfocusedBorder = controls::InputBorder{withAlpha(QColor(0x66, 0x66, 0x66), 0.1), 2};
    // The design's paddings are tall; part of the vertical one keeps the field a single, roomy line.
    c.contentInsets = QMargins(au(look.padding.left()), au(look.padding.top() / 2.5),
                               suffix ? 0 : au(look.padding.right()), au(look.padding.bottom() / 2.5));
    if (controller) {
        // The controller's text is read once to fill the box; from then on this wiring carries
        // edits from the box to the controller. The QPointer lets the controller be destroyed
        // before the box, after which edits are dropped.
        c.initialText = controller->text();
        QPointer<TextController> target(controller);
        c.onChanged = [target](const QString &t) {
            if (target) target->setText(t);
        };
    }
    c.suffix = suffix;
    return new controls::TextInputBox(c);
}

class BackArrow : public QWidget {
public:
    explicit BackArrow(std::function<void()> onTap) : m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("backArrow"));
        setFixedSize(au(90), au(90));
        controls::ClickRegion::attach(this);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::white, qMax(2, au(8)));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        // Leaves 30% free at each side and 20% above and below, so a 50 pixel widget gets an arrow
        // 20 wide and 30 high.
        const QRectF r = QRectF(rect()).adjusted(width() * 0.3, height() * 0.2, -width() * 0.3, -height() * 0.2);
        p.drawPolyline(QPolygonF({QPointF(r.right(), r.top()), QPointF(r.left(), r.center().y()), QPointF(r.right(), r.bottom())}));
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        // Qt delivers the release to the widget that was pressed even when the pointer has left
        // it, so the position test lets the user cancel by dragging away.
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

QWidget *newBackArrow(std::function<void()> onTap) { return new BackArrow(std::move(onTap)); }

controls::PressableArea *linkTextButton(const QString &text, std::function<void()> onTap, double fontSize, QColor colour,
                                        double pressedOpacity, double hoverOpacity) {
    controls::PressableAreaConfig c;
    c.onTap = std::move(onTap);
    // Pressed wins over hovered. With the values of the sign-in link, 0.4 and 1.0, a press fades
    // the text while hovering just adds the underline.
    c.stateBuilder = [text, fontSize, colour, pressedOpacity, hoverOpacity](bool pressed, bool hovered) -> QWidget * {
        return new LinkFace(text, colour, fontSize, pressed ? pressedOpacity : (hovered ? hoverOpacity : 1.0), hovered);
    };
    auto *area = new controls::PressableArea(c);
    area->setObjectName(QStringLiteral("link:") + text);
    // The area is measured before any face exists, so this font must use the same afont() size as
    // LinkFace. The fixed size, with a few spare pixels, keeps the link from moving when the faces
    // change.
    QFont f;
    f.setPixelSize(afont(fontSize));
    const QFontMetrics m(f);
    area->setFixedSize(m.horizontalAdvance(text) + 4, m.height() + 2);
    return area;
}

QWidget *providerIconButton(const QString &glyph, QColor glyphColour, std::function<void()> onTap) {
    // Without a callback there is nothing to press, so the bare tile is returned with no pressable
    // area around it.
    if (!onTap) return new ProviderTile(glyph, glyphColour, 1.0);
    controls::PressableAreaConfig c;
    c.onTap = std::move(onTap);
    c.pressedBuilder = [glyph, glyphColour](bool pressed) -> QWidget * {
        return new ProviderTile(glyph, glyphColour, pressed ? 0.5 : 1.0);
    };
    auto *area = new controls::PressableArea(c);
    // Must equal the fixed size that ProviderTile gives itself, sum of two rounded parts included.
    area->setFixedSize(au(80) + au(16), au(80));
    return area;
}

controls::PressableArea *visibilityToggle(double iconSize, double sidePadding, std::function<void()> onToggle) {
    controls::PressableAreaConfig c;
    // An empty callback is replaced by one that does nothing, so the area has something it can
    // call.
    c.onTap = onToggle ? std::move(onToggle) : std::function<void()>([] {});
    c.pressedBuilder = [iconSize, sidePadding](bool pressed) -> QWidget * {
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(au(sidePadding), 0, au(sidePadding), 0);
        // The eye brightens from 0.4 to 1.0 while pressed, the reverse of the links, which fade.
        row->addWidget(new EyeGlyph(au(iconSize), pressed ? 1.0 : 0.4), 0, Qt::AlignCenter);
        box->setAttribute(Qt::WA_TranslucentBackground);
        return box;
    };
    auto *area = new controls::PressableArea(c);
    area->setObjectName(QStringLiteral("visibilityToggle"));
    // Width is the glyph plus the padding on both sides, with the same floor of 18 as EyeGlyph;
    // the height adds au(20) of room around it.
    area->setFixedSize(qMax(18, au(iconSize)) + 2 * au(sidePadding), qMax(18, au(iconSize)) + au(20));
    return area;
}

// The toggle has to exist before the input, which takes it as its suffix. With an empty label no
// label widget is made, and the input is the sole item in the column.
AccountFormField::AccountFormField(AccountFieldVariant variant, AccountFieldConfig config, QWidget *parent) : QWidget(parent) {
    const VariantLook look = lookOf(variant);
    if (!config.objectName.isEmpty()) setObjectName(config.objectName);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(au(look.labelGap));
    if (!config.label.isEmpty()) {
        m_label = accountLabel(config.label, Qt::white, look.font, true, this);
        col->addWidget(m_label);
    }
    QWidget *toggle = config.withToggle ? visibilityToggle(look.toggleIcon, look.togglePadding, config.onToggle) : nullptr;
    m_input = accountInput(look, config.controller, config.hint, config.obscured, config.enabled, toggle);
    col->addWidget(m_input);
}

// Read back from the line edit's echo mode, so there is no second flag to keep in step. Without a
// line edit the answer is false.
bool AccountFormField::obscured() const { return m_input->lineEdit() && m_input->lineEdit()->echoMode() == QLineEdit::Password; }

void AccountFormField::setObscured(bool on) {
    if (m_input->lineEdit()) m_input->lineEdit()->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

CredentialField::CredentialField(TextController &controller, const QString &hint, bool password, bool obscured,
                                 std::function<void()> onToggle, QWidget *parent)
    : QWidget(parent) {
    // The dialog row of lookOf() with a label gap of 0, since this field has no label; a change to
    // one doesn't reach the other.
    const VariantLook look{0, 60, QMargins(48, 48, 48, 48), 20, 36, 20};
    QWidget *toggle = password ? visibilityToggle(look.toggleIcon, look.togglePadding, std::move(onToggle)) : nullptr;
    // For a field that is no password, obscured is ignored and the text shows plainly.
    m_input = accountInput(look, &controller, hint, password && obscured, true, toggle);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_input);
    if (m_input->lineEdit()) {
        // onSubmitted is looked up on each press of Return, so the owner may assign it after
        // construction or leave it empty.
        connect(m_input->lineEdit(), &QLineEdit::returnPressed, this, [this] {
            if (onSubmitted) onSubmitted();
        });
    }
}

bool CredentialField::obscured() const { return m_input->lineEdit() && m_input->lineEdit()->echoMode() == QLineEdit::Password; }

void CredentialField::setObscured(bool on) {
    if (m_input->lineEdit()) m_input->lineEdit()->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

namespace {

class HeaderBand : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double r = au(32);
        QPainterPath band;
        // The shape reaches r below the widget, so its lower curves lie outside the clip and just
        // the top corners look round: with height 100 and r 16 the path is 116 high and its bottom
        // rounding begins at 100.
        band.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
        p.setClipRect(rect());
        p.fillPath(band, withAlpha(Qt::white, 0.1));
    }
};

class PanelFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The radius of 32 also appears in HeaderBand and in the frosted panel; all have to agree
        // or the corners show a second edge.
        box.addRoundedRect(QRectF(rect()), au(32), au(32));
        p.fillPath(box, accent::kPanel);
    }
};

} // namespace

// The stretches at both ends centre icon and title as one group. The gap is added together with
// the icon, so a title alone sits exactly in the middle.
QWidget *accountDialogHeader(const QString &title, QWidget *icon, QWidget *parent) {
    auto *band = new HeaderBand(parent);
    band->setObjectName(QStringLiteral("dialogHeader"));
    band->setFixedHeight(au(196));
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(au(40), 0, au(40), 0);
    row->addStretch(1);
    if (icon) {
        row->addWidget(icon);
        row->addSpacing(au(36));
    }
    auto *t = accountLabel(title, Qt::white, 72, true, band);
    t->setObjectName(QStringLiteral("dialogTitle"));
    row->addWidget(t);
    row->addStretch(1);
    return band;
}

QWidget *accountDialogPanel(QWidget *content, double formWidth) {
    // The frosted panel blurs what lies behind it; the frame under the content keeps the texts readable
    // over any page.
    auto *frame = new PanelFrame;
    auto *l = new QVBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content);
    // formWidth is in design units and is converted here. The panel's fill is transparent because
    // PanelFrame paints the colour.
    auto *panel = new controls::FrostedPanel(frame, double(au(32)), au(formWidth));
    panel->setFill(Qt::transparent);
    return panel;
}

controls::RoundedTextButton *accountButton(const QString &label, QColor fill, QColor labelColour, double width, double height,
                                           double radius, double fontSize) {
    auto *b = new controls::RoundedTextButton(label);
    controls::RoundedButtonStyle style;
    style.fill = fill;
    // lighter(115) scales the brightness by 1.15, so the active state follows the fill by itself,
    // except for black, which stays black.
    style.activeFill = fill.lighter(115);
    b->setStyleRecord(style);
    b->setLabelStyle(controls::TextStyle{labelColour, double(afont(fontSize)), 700});
    b->setCornerRadius(au(radius));
    b->setFixedButtonHeight(au(height));
    b->setFixedWidth(au(width));
    return b;
}

// Unlike most measurements here, width is in pixels already. An invalid tint keeps the picture's
// own colours, and a null pixmap is returned before a painter is opened on it.
QPixmap accountIcon(const QString &path, int width, QColor tint) {
    QPixmap pm = controls::assetPixmap(frame::cloudPackageAssetPath(path), QSize(width, width));
    if (pm.isNull() || !tint.isValid()) return pm;
    QPainter p(&pm);
    // SourceIn keeps the alpha of the picture and takes the colour of the fill, so the icon's
    // shape and its soft edges survive the tint.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), tint);
    return pm;
}

QWidget *sendCodeButton(double width, double radius, double iconWidth, double fontSize, AccountFieldVariant variant,
                        std::function<void()> onTap, QWidget *parent) {
    // The disabled input under the button gives it the rounded input background.
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("sendCodeHolder"));
    auto *stack = new QGridLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    AccountFieldConfig under;
    under.enabled = false;
    under.hint = QString();
    auto *background = new AccountFormField(variant, under, holder);
    stack->addWidget(background, 0, 0);

    auto *button = new controls::RoundedTextButton();
    button->setObjectName(QStringLiteral("sendCodeButton"));
    controls::RoundedButtonStyle style;
    style.borderColour = accent::kPink;
    style.borderWidth = 2;
    style.fill = Qt::transparent;
    style.activeFill = withAlpha(accent::kPink, 0.15);
    button->setStyleRecord(style);
    button->setCornerRadius(au(radius));
    auto *face = new QWidget;
    auto *row = new QHBoxLayout(face);
    row->setContentsMargins(au(20), 0, au(20), 0);
    row->setSpacing(au(16));
    row->addStretch(1);
    auto *icon = new QLabel;
    icon->setPixmap(accountIcon(QStringLiteral("plugins/zyvo_cloud/assets/login/icon_verify_big.png"), au(iconWidth), accent::kPink));
    row->addWidget(icon);
    auto *text = accountLabel(accountText("SEND CODE").toUpper(), accent::kPink, fontSize, true);
    // The button draws its child over its own palette; the colour is the label's own.
    text->setStyleSheet(QStringLiteral("color: #FD83AC; background: transparent;"));
    row->addWidget(text);
    row->addStretch(1);
    button->setChild(face);
    // The label is never cut: a language with a longer text gets a wider button.
    const int needed = face->sizeHint().width() + au(2 * radius);
    const int buttonWidth = qMax(au(width), needed);
    button->setFixedWidth(buttonWidth);
    background->setFixedWidth(buttonWidth);
    QObject::connect(button, &QAbstractButton::clicked, button, [onTap] {
        if (onTap) onTap();
    });
    // Both widgets share grid cell 0,0. The button joins the holder after the background, so it is
    // stacked on top and receives the clicks.
    stack->addWidget(button, 0, 0);
    // The taller of the two hints sets both heights, so the button's border lies exactly on the
    // edge of the input beneath it.
    const int height = qMax(button->sizeHint().height(), background->input()->sizeHint().height());
    background->input()->setFixedHeight(height);
    button->setFixedHeight(height);
    return holder;
}

} // namespace zyvo::cloud
