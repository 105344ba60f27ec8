/*
 * Supplies the widgets and small helpers that settings pages are put together from. Values from
 * the device enter through qt40SettingByte, setValue and setOn, while the user's changes leave
 * through the callbacks held in each widget's config; no widget here sends anything itself, and
 * sendQt40Setting is there for callbacks to call. The fader keeps a value and a knob position that
 * must change together, with the position running opposite to the value. The two switch widgets
 * keep no copy of their state and ask the inner ToggleSwitch, which may be replaced by a new
 * object while the widget is not visible.
 */
#include "app/settings/qt40_setting_controls.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/family_controls.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/frame/l10n.h"
#include "app/frame/service_registry.h"
#include "app/settings/settings_frames.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::settings {

// A missing model and a byte not yet held both read as 0, so a caller cannot tell either from a
// stored 0.
int qt40SettingByte(const control::Qt40StateModel *controller, Qt40Setting option, int index) {
    if (!controller) return 0;
    return controller->globalSettingByte(option, index).value_or(0);
}

// Both calls carry the value and differ only in the last argument; their order matters, as the
// selection has to come before the value. Note that sendGlobalSettingsCc takes the index first and
// the group second, the reverse of this function. Without a controller nothing is sent.
void sendQt40Setting(control::Qt40Commands *controller, Qt40Setting option, int index, int value) {
    if (!controller) return;
    controller->sendGlobalSettingsCc(index, option, value, true);
    controller->sendGlobalSettingsCc(index, option, value);
}

// With no text service registered the key itself is shown, so the controls can still be built and
// labelled.
QString qt40SettingText(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

QString labelTextTransform(const QString &text) { return text.toUpper(); }

// For a track from y 50 with height 200, y 100 gives 0.25; points above give 0 and points below
// give 1. The height test keeps the division from running on an empty track.
double faderPositionAt(double y, const QRectF &track) {
    if (track.height() <= 0) return 0;
    return std::clamp((y - track.top()) / track.height(), 0.0, 1.0);
}

// ---------------------------------------------------------------- fader

namespace {
// trackRect and paintEvent both lay out by this height, so a change here moves the texts and the
// track together.
int textRowHeight() { return std::max(18, controls::sp(30)); }
QFont smallFont(const QWidget *w, int size) {
    QFont f = w->font();
    f.setPixelSize(std::max(10, controls::sp(size)));
    return f;
}
} // namespace

// The body reads m_config because the parameter has been moved from. The config needs min no
// greater than max, which std::clamp requires.
SettingsFader::SettingsFader(SettingsFaderConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_throttle.intervalMs = m_config.throttleMs;
    m_value = std::clamp(m_config.value, m_config.min, m_config.max);
    m_position = positionOf(m_value);
    controls::ClickRegion::attach(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

// The largest value sits at the top: in a range of 0 to 100, 75 gives (100 - 75) / 100 = 0.25. An
// empty range puts the knob at the bottom instead of dividing by zero.
double SettingsFader::positionOf(double value) const {
    const double span = m_config.max - m_config.min;
    return span > 0 ? std::clamp((m_config.max - value) / span, 0.0, 1.0) : 1.0;
}

// A value that arrives during a drag is dropped, not kept for later, so the knob does not jump
// under the user's hand. No callback runs here, which keeps a device value from being sent back as
// if the user had set it.
void SettingsFader::setValue(double value) {
    if (m_dragging) return;
    m_value = std::clamp(value, m_config.min, m_config.max);
    m_position = positionOf(m_value);
    update();
}

QString SettingsFader::shownText() const { return m_config.valueText ? m_config.valueText(m_value) : QString(); }

QSize SettingsFader::sizeHint() const { return {std::max(70, controls::wi(150)), std::max(240, controls::wi(700))}; }
QSize SettingsFader::minimumSizeHint() const { return {60, 200}; }

namespace {
double knobWidth(const QWidget *w) { return std::min(w->width() * 0.7, 56.0); }
double knobHeight(const QWidget *w) { return std::max(18.0, knobWidth(w) * 0.5); }
} // namespace

QRectF SettingsFader::trackRect() const {
    // Rows from the top: value text, top label, track (the knob's half height clear at both ends), bottom
    // label, name.
    const int row = textRowHeight();
    const double half = knobHeight(this) / 2;
    // Above the track lie one row of value text, a tenth of a row of gap and one row for the top
    // label; below it one row for the bottom label, the same gap and 1.2 rows for the name. With
    // rows of 30, a half knob of 14 and a height of 400, the track runs from 77 to 317. paintEvent
    // places its texts by the same figures, so both must change together.
    const double top = row * 2.1 + half, bottom = height() - row * 2.3 - half;
    const double cx = width() / 2.0;
    return QRectF(cx - 3, top, 6, std::max(10.0, bottom - top));
}

// The inverse of positionOf: 0.25 in a range of 0 to 100 gives 75. It also starts the drag state,
// so a caller that moves the fader itself must finish with release(), or setValue stays blocked.
void SettingsFader::dragTo(double positionFromTop) {
    m_dragging = true;
    m_position = std::clamp(positionFromTop, 0.0, 1.0);
    m_value = m_config.max - m_position * (m_config.max - m_config.min);
    update();
    // The callback gets copies, so it reports the value and position of this move and not whatever
    // the members hold when it runs.
    const double v = m_value, p = m_position;
    controls::throttledRun(m_throttle, [this, v, p] {
        if (m_config.onMoved) m_config.onMoved(v, p);
    }, true);
}

// Reports the final value outside the throttle, so the end position arrives even if the last move
// was held back. Without a drag it does nothing. The drag flag falls before the callback, so a
// setValue made inside it takes effect, and clearing the last run time lets the next drag report
// its first move at once.
void SettingsFader::release() {
    if (!m_dragging) return;
    m_dragging = false;
    m_throttle.lastRunTime.reset();
    if (m_config.onReleased) m_config.onReleased(m_value, m_position);
    update();
}

// A press moves the knob straight to the pointer, so a plain click already counts as a short drag
// and reports both a move and a release.
void SettingsFader::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) dragTo(faderPositionAt(e->position().y(), trackRect()));
}
void SettingsFader::mouseMoveEvent(QMouseEvent *e) {
    if (m_dragging) dragTo(faderPositionAt(e->position().y(), trackRect()));
}
void SettingsFader::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) release();
}

void SettingsFader::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const int row = textRowHeight();
    // Value text over the track, the name under it.
    p.setPen(QColor(0x74, 0xEC, 0xED));
    p.setFont(smallFont(this, 28));
    p.drawText(QRectF(0, 0, width(), row), Qt::AlignCenter, shownText());
    p.setPen(Qt::white);
    p.setFont(smallFont(this, 30));
    p.drawText(QRectF(0, height() - row * 1.2, width(), row * 1.2), Qt::AlignCenter, m_config.name);
    // Scale ticks on both sides of the track.
    p.setPen(QPen(QColor(90, 90, 90), 1));
    const int divisions = std::max(1, m_config.divisions);
    // Both ends get a tick, so 6 divisions draw 7 ticks on each side. The lower bound of 1 set
    // above keeps the division valid.
    for (int i = 0; i <= divisions; ++i) {
        const double y = track.top() + track.height() * i / divisions;
        p.drawLine(QPointF(track.left() - 14, y), QPointF(track.left() - 6, y));
        p.drawLine(QPointF(track.right() + 6, y), QPointF(track.right() + 14, y));
    }
    p.setPen(QColor(0xBB, 0xBB, 0xBB));
    p.setFont(smallFont(this, 22));
    const double half = knobHeight(this) / 2;
    if (!m_config.topLabel.isEmpty())
        p.drawText(QRectF(0, track.top() - half - row, width(), row), Qt::AlignCenter, m_config.topLabel);
    if (!m_config.bottomLabel.isEmpty())
        p.drawText(QRectF(0, track.bottom() + half, width(), row), Qt::AlignCenter, m_config.bottomLabel);
    // Track: dark with the part under the knob lit.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 50, 50));
    p.drawRoundedRect(track, 3, 3);
    // The lit part runs from the knob down to the end and so grows with the value: at position
    // 0.25 on a track from 77 to 317 the knob is at 137 and 180 pixels are lit. The knob is
    // painted last to cover the edge between the two.
    const double knobY = track.top() + track.height() * m_position;
    p.setBrush(QColor(0x74, 0xEC, 0xED));
    p.drawRoundedRect(QRectF(track.left(), knobY, track.width(), track.bottom() - knobY), 3, 3);
    // The knob: a ridged cap.
    const double kw = knobWidth(this), kh = knobHeight(this);
    const QRectF knob(width() / 2.0 - kw / 2, knobY - kh / 2, kw, kh);
    QLinearGradient g(knob.topLeft(), knob.bottomLeft());
    g.setColorAt(0, QColor(235, 235, 235));
    g.setColorAt(1, QColor(150, 150, 150));
    p.setBrush(g);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawRoundedRect(knob, 4, 4);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.drawLine(QPointF(knob.left() + 4, knob.center().y()), QPointF(knob.right() - 4, knob.center().y()));
}

// ---------------------------------------------------------------- on/off button

controls::RoundedTextButton *newOnOffButton(const QString &text, QWidget *parent) {
    // Only the shape is set here; the colours and the state come from showOnOff, which a caller
    // should run before the button is seen.
    auto *b = new controls::RoundedTextButton(text, parent);
    b->setCornerRadius(controls::wi(12));
    b->setPadding(QMargins(controls::wi(24), controls::wi(8), controls::wi(24), controls::wi(8)));
    b->setFixedButtonHeight(std::max(26, controls::wi(64)));
    return b;
}

void showOnOff(controls::RoundedTextButton *button, const QString &text, bool on, OnOffLook look) {
    if (!button) return;
    button->setText(text);
    controls::RoundedButtonStyle s;
    controls::TextStyle label{Qt::white, double(std::max(12, controls::sp(26))), 600};
    if (look == OnOffLook::cyan) {
        s.fill = on ? QColor(116, 236, 237) : QColor(51, 51, 51);
        label.colour = on ? QColor(20, 20, 20) : QColor(153, 153, 153);
    } else {
        s.fill = on ? QColor(218, 0, 0) : QColor(187, 187, 187);
        s.borderColour = on ? QColor(218, 0, 0, 153) : QColor(187, 187, 187);
        label.colour = on ? QColor(Qt::white) : QColor(68, 68, 68);
    }
    // The active fill equals the normal one, so the only fill change is the one between on and
    // off.
    s.activeFill = s.fill;
    button->setStyleRecord(s);
    button->setLabelStyle(label);
    // Keeps the state on the button itself, where it can be read back without comparing colours.
    button->setProperty("lit", on);
}

// ---------------------------------------------------------------- switches

namespace {
QLabel *greyText(const QString &text, QWidget *parent, int size = 26) {
    auto *l = new QLabel(text, parent);
    // Plain text keeps a translated string with angle brackets from being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: #BBBBBB; background: transparent;"));
    QFont f = l->font();
    f.setPixelSize(std::max(11, controls::sp(size)));
    l->setFont(f);
    return l;
}
QLabel *pictureLabel(const QString &asset, int height, QWidget *parent) {
    auto *l = new QLabel(parent);
    const QPixmap pm(frame::withAssetRoot(asset));
    // A picture that fails to load leaves an empty label, and the row is still built.
    if (!pm.isNull()) l->setPixmap(pm.scaledToHeight(height, Qt::SmoothTransformation));
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}
// Style 22 lights the track only when on (an on/off switch); style 4 colours both ends (a choice of two).
controls::ToggleSwitchConfig switchConfig(bool value, std::function<void(bool)> onChanged, int style = 22) {
    controls::ToggleSwitchConfig c;
    c.value = value;
    c.onChanged = std::move(onChanged);
    c.style = style;
    return c;
}
} // namespace

LabelledSwitch::LabelledSwitch(const QString &heading, const QString &onText, const QString &offText,
                               std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)) {
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(controls::wi(16));
    m_heading = new QLabel(heading, this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: 600;"));
    QFont f = m_heading->font();
    f.setPixelSize(std::max(12, controls::sp(30)));
    m_heading->setFont(f);
    v->addWidget(m_heading);
    auto *row = new QHBoxLayout;
    row->setSpacing(controls::wi(20));
    row->addStretch(1);
    row->addWidget(greyText(onText, this));
    auto cb = [this](bool on) {
        if (m_onChanged) m_onChanged(on);
    };
    // The switch starts off; the owner is expected to bring in the real state with setOn.
    m_switch = new controls::ToggleSwitch(switchConfig(false, cb), this);
    row->addWidget(m_switch);
    row->addWidget(greyText(offText, this));
    row->addStretch(1);
    v->addLayout(row);
}

namespace {
// Before a switch is first shown it takes its value without sliding there: a fresh switch in its place.
controls::ToggleSwitch *placeSwitch(controls::ToggleSwitch *old, controls::ToggleSwitchConfig config) {
    auto *parent = old->parentWidget();
    auto *fresh = new controls::ToggleSwitch(std::move(config), parent);
    if (parent && parent->layout()) {
        // The search goes down into nested layouts because LabelledSwitch keeps its switch in an
        // inner row, while SettingsSwitchRow has it in the top layout. The new switch is inserted
        // at the old one's index, which pushes the old one a place further until it is deleted.
        std::function<bool(QLayout *)> swap = [&](QLayout *l) -> bool {
            for (int i = 0; i < l->count(); ++i) {
                QLayoutItem *item = l->itemAt(i);
                if (item->widget() == old) {
                    if (auto *box = qobject_cast<QBoxLayout *>(l)) {
                        box->insertWidget(i, fresh);
                        return true;
                    }
                }
                if (item->layout() && swap(item->layout())) return true;
            }
            return false;
        };
        swap(parent->layout());
    }
    fresh->setObjectName(old->objectName());
    // Deleting the old widget also takes it out of its layout. Every pointer to it is dead from
    // here on, so the caller must store the returned switch, and a pointer taken earlier from
    // toggle() must be fetched again.
    delete old;
    return fresh;
}
} // namespace

void LabelledSwitch::setOn(bool on) {
    // An unchanged value returns early, so repeated refreshes neither rebuild the switch nor
    // restart its movement.
    if (m_switch->shownValue() == on) return;
    auto config = switchConfig(on, [this](bool v) {
        if (m_onChanged) m_onChanged(v);
    });
    // isVisible() is also false while a parent is hidden, for example on a tab that is not
    // current, so the switch is replaced then too.
    if (!isVisible()) m_switch = placeSwitch(m_switch, std::move(config));
    else m_switch->setConfig(std::move(config));
}

bool LabelledSwitch::isOn() const { return m_switch->shownValue(); }

SettingsSwitchRow::SettingsSwitchRow(SettingsSwitchRowConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    setAttribute(Qt::WA_StyledBackground, false);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(controls::wi(20), controls::wi(20), controls::wi(30), controls::wi(20));
    h->setSpacing(0);
    m_caption = new QLabel(m_config.caption, this);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont f = m_caption->font();
    f.setPixelSize(std::max(12, controls::sp(30)));
    m_caption->setFont(f);
    m_caption->setMinimumWidth(controls::wi(260));
    h->addWidget(m_caption);
    h->addStretch(1);
    // Only the fallback words are upper-cased; texts given in the config appear exactly as passed.
    const QString left = m_config.leftText.isEmpty() ? labelTextTransform(qt40SettingText(QStringLiteral("ON"))) : m_config.leftText;
    const QString right = m_config.rightText.isEmpty() ? labelTextTransform(qt40SettingText(QStringLiteral("OFF"))) : m_config.rightText;
    m_left = greyText(left, this);
    h->addWidget(m_left);
    const int pic = std::max(20, controls::wi(50));
    if (!m_config.leftPicture.isEmpty()) {
        h->addSpacing(controls::wi(20));
        h->addWidget(pictureLabel(m_config.leftPicture, pic, this));
    }
    h->addSpacing(controls::wi(24));
    auto cb = [this](bool v) {
        if (m_config.onChanged) m_config.onChanged(v);
    };
    // Style 4 must be passed here and again in setValue, because switchConfig defaults to 22 and
    // the row would otherwise change its look at the first update.
    m_switch = new controls::ToggleSwitch(switchConfig(m_config.value, cb, 4), this);
    h->addWidget(m_switch);
    h->addSpacing(controls::wi(24));
    if (!m_config.rightPicture.isEmpty()) {
        h->addWidget(pictureLabel(m_config.rightPicture, pic, this));
        h->addSpacing(controls::wi(20));
    }
    m_right = greyText(right, this);
    h->addWidget(m_right);
}

void SettingsSwitchRow::setValue(bool value) {
    if (m_switch->shownValue() == value) return;
    auto config = switchConfig(value, [this](bool v) {
        if (m_config.onChanged) m_config.onChanged(v);
    }, 4);
    if (!isVisible()) m_switch = placeSwitch(m_switch, std::move(config));
    else m_switch->setConfig(std::move(config));
}

// Read from the switch, since m_config.value holds only the starting value and is not updated
// later.
bool SettingsSwitchRow::value() const { return m_switch->shownValue(); }
QString SettingsSwitchRow::caption() const { return m_caption->text(); }
QString SettingsSwitchRow::leftText() const { return m_left->text(); }
QString SettingsSwitchRow::rightText() const { return m_right->text(); }

void SettingsSwitchRow::paintEvent(QPaintEvent *) {
    if (!m_config.separator) return;
    QPainter p(this);
    // A line one pixel high along the bottom edge, at alpha 51 of 255, which is 20 percent.
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xBB, 0xBB, 0xBB, 51));
}

// ---------------------------------------------------------------- frames

QWidget *newQt40SettingsPage(const QString &title, QWidget *body, const QString &objectName, QWidget *parent) {
    // The box adds the page margins around the body and has no parent until the titled page
    // receives it. The body must not be null, as it is moved into the box straight away.
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(controls::wi(72), controls::wi(60), controls::wi(72), controls::wi(40));
    body->setParent(box);
    v->addWidget(body, 1);
    controls::TitledPageConfig c;
    c.title = title;
    c.body = box;
    c.showBack = true;
    c.backgroundImage = QStringLiteral("plugins/qt_40/assets/image/icon/back_picture.png");
    auto *page = new controls::TitledPage(c, parent);
    page->setObjectName(objectName);
    return page;
}

QWidget *newQt40SettingsTab(const QString &title, QWidget *body, const QString &objectName, QWidget *parent) {
    // The body goes to the section directly, without the margins that the page form adds.
    auto *w = new SettingsSection(title + QLatin1Char(':'), body, parent, true);
    w->setObjectName(objectName);
    return w;
}

} // namespace zyvo::settings
