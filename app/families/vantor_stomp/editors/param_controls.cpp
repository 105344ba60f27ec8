/*
 * Wraps the shared rotary knob and toggle switch with captions and value text for an effect's
 * parameters. Each wrapper keeps the current value in its own copy of the config, updates it when
 * the inner control reports a change, and then passes the value to the caller's callback.
 * ParamKnob works on 0..1 and also turns a double-click into a second gesture; ParamSwitch can
 * show the opposite of the value it stores.
 */
#include "app/families/vantor_stomp/editors/param_controls.h"

#include "app/control/stomp/stomp_block_params.h"
#include "app/controls/family_controls.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::families::vantor_stomp {

namespace {

QString trimZeros(double v) { return control::trimmedNumber(v); }

QLabel *textLabel(const QString &text, QWidget *parent, int size = 32, int weight = 400, const QString &name = {}) {
    auto *l = new QLabel(text, parent);
    // Plain text keeps Qt from reading a caption with angle brackets as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: white; font-size: %1px; font-weight: %2;").arg(std::max(6, controls::sp(size))).arg(weight));
    return l;
}

} // namespace

// ---------------------------------------------------------------- ParamKnob

ParamKnob::ParamKnob(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setObjectName(m_config.identity.isEmpty() ? QStringLiteral("paramKnob") : m_config.identity);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // Created before the knob, because the knob's onChanged lambda writes into this label.
    m_value = textLabel(valueText(), this, stompSize(46, 32), 400, QStringLiteral("value"));
    l->addWidget(m_value);
    controls::RotaryKnobConfig k;
    k.value = m_config.value;
    k.min = 0;
    k.max = 1;
    k.size = controls::w(m_config.size);
    k.valueColour = m_config.accent;
    // The knob's own text is left blank, since the value is shown in the label above it.
    k.labelFormatter = [](double) { return QString(); };
    k.onChanged = [this](double v) {
        m_config.value = v;
        m_value->setText(valueText());
        if (m_config.onChanged) m_config.onChanged(v);
    };
    k.onChangeEnd = [this](double v) {
        if (m_config.onChangeEnd) m_config.onChangeEnd(v);
    };
    m_knob = new controls::RotaryKnob(k, this);
    m_knob->installEventFilter(this);
    l->addWidget(m_knob, 0, Qt::AlignHCenter);
    if (!m_config.label.isEmpty()) {
        l->addSpacing(controls::wi(40));
        auto *label = textLabel(m_config.label, this, stompSize(46, 32), 700, QStringLiteral("label"));
        label->setWordWrap(true);
        // Caps a wrapped caption at two lines, so a long name cannot stretch the row of knobs.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        l->addWidget(label);
    }
}

// A caller's formatter gets the raw 0..1 value. Without one the value reads as a whole percentage:
// 0.375 becomes 37.5 and is shown as 38.
QString ParamKnob::valueText() const {
    if (m_config.formatter) return m_config.formatter(m_config.value);
    return trimZeros(std::round(m_config.value * 100));
}

// Acts like a complete turn: the value is limited to 0..1, the text is refreshed, and then
// onChanged and onChangeEnd run in that order.
void ParamKnob::turnTo(double value) {
    m_config.value = std::clamp(value, 0.0, 1.0);
    m_value->setText(valueText());
    if (m_config.onChanged) m_config.onChanged(m_config.value);
    if (m_config.onChangeEnd) m_config.onChangeEnd(m_config.value);
}

void ParamKnob::secondGesture() {
    if (m_config.onSecondGesture) m_config.onSecondGesture();
}

bool ParamKnob::eventFilter(QObject *watched, QEvent *event) {
    // Returning true keeps the double-click from the knob. The first press and release of the pair
    // still reach it, as do other events.
    if (watched == m_knob && event->type() == QEvent::MouseButtonDblClick) {
        secondGesture();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- ParamSwitch

ParamSwitch::ParamSwitch(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (!m_config.title.isEmpty()) l->addWidget(textLabel(m_config.title, this, 32, 400, QStringLiteral("title")));
    controls::ToggleSwitchConfig s;
    s.family = controls::FamilyKind::vk5;
    s.value = shownState();
    s.height = m_config.width / 2;
    s.thumbColor = m_config.activeColour;
    s.onChanged = [this](bool shown) {
        // Undoes the inversion made by shownState: with inverted set, switching the control on
        // stores and reports false. Both places must use the same rule, or the switch would start
        // in the wrong position.
        const bool value = m_config.inverted ? !shown : shown;
        m_config.value = value;
        if (m_config.onChanged) m_config.onChanged(value);
    };
    m_switch = new controls::ToggleSwitch(s, this);
    l->addWidget(m_switch, 0, Qt::AlignHCenter);
    if (!m_config.label.isEmpty()) l->addWidget(textLabel(m_config.label, this, 32, 700, QStringLiteral("caption")));
}

bool ParamSwitch::shownState() const { return m_config.inverted ? !m_config.value : m_config.value; }
void ParamSwitch::tap() { m_switch->tap(); }

} // namespace zyvo::families::vantor_stomp
