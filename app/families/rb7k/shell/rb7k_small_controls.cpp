#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/assets.h"
#include "app/controls/family_controls.h"
#include "app/controls/fitting_text.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"

#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::rb7k {

namespace {
const QString kModule = QStringLiteral("ZRB7KL10n");
}

frame::L10nTexts rb7kTextsOf(const std::optional<frame::L10nTexts> &supplied) {
    if (supplied) return *supplied;
    if (auto found = frame::lookupL10n()) return *found;
    return frame::L10nModule::named(kModule)->english();
}

QString rb7kText(const frame::L10nTexts &texts, const QString &hans, const std::optional<QString> &hant,
                 const QString &english) {
    if (texts.isSimplifiedChinese()) return hans;
    if (texts.isTraditionalChinese()) return hant.value_or(english);
    return english;
}

// ---- picture cycle ----

PictureCycleState::PictureCycleState(QStringList pictures, int index, bool autoCycle, std::function<void(int)> onChange,
                                     QObject *parent)
    : QObject(parent), m_pictures(std::move(pictures)), m_given(index), m_onChange(std::move(onChange)) {
    m_index = clamped(index);
    m_auto = autoCycle;
    if (m_auto) startCycle();
}

PictureCycleState::~PictureCycleState() { m_timer.cancel(); }

int PictureCycleState::clamped(int index) const { return m_pictures.isEmpty() ? 0 : std::clamp(index, 0, int(m_pictures.size()) - 1); }

void PictureCycleState::startCycle() {
    m_timer.cancel();
    advance();
    m_timer = engine::timers().singleShot(kCycleMs, this, [this] { tick(); });
}

void PictureCycleState::stopCycle() {
    m_timer.cancel();
    const int index = clamped(m_given);
    if (index != m_index) {
        m_index = index;
        emit indexChanged(m_index);
    }
}

void PictureCycleState::advance() {
    if (m_pictures.isEmpty()) return;
    m_index = m_index + 1 >= m_pictures.size() ? 0 : m_index + 1;
    emit indexChanged(m_index);
}

void PictureCycleState::tick() {
    if (!m_auto) {
        stopCycle();
        return;
    }
    advance();
    m_timer = engine::timers().singleShot(kCycleMs, this, [this] { tick(); });
}

void PictureCycleState::update(QStringList pictures, int index, bool autoCycle) {
    m_pictures = std::move(pictures);
    m_given = index;
    if (autoCycle != m_auto) {
        m_auto = autoCycle;
        if (m_auto) startCycle();
        else stopCycle();
        return;
    }
    if (!m_auto && clamped(index) != m_index) {
        m_index = clamped(index);
        emit indexChanged(m_index);
    }
}

QPushButton *newRb7kTapButton(const QString &text, QSize size, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    controls::ClickRegion::attach(b);
    b->setFixedSize(size);
    b->setStyleSheet(QStringLiteral("QPushButton { background: #102424; color: #74ECED; font-weight: bold; font-size: %1px;"
                                    " border: %2px solid #74ECED; border-radius: %3px; }"
                                    "QPushButton:pressed { background: #1E4A4A; border: %4px solid #98E8E8; }")
                         .arg(std::max(12, controls::sp(44)))
                         .arg(std::max(2, controls::wi(6)))
                         .arg(std::max(4, controls::wi(24)))
                         .arg(std::max(3, controls::wi(10))));
    return b;
}

PictureCycleSwitch::PictureCycleSwitch(PictureCycleState *state, QSize box, QWidget *parent) : QWidget(parent), m_state(state) {
    setFixedSize(box.expandedTo(QSize(8, 8)));
    controls::ClickRegion::attach(this);
    if (state) {
        if (!state->parent()) state->setParent(this);
        connect(state, &PictureCycleState::indexChanged, this, qOverload<>(&QWidget::update));
    }
}

void PictureCycleSwitch::paintEvent(QPaintEvent *) {
    if (!m_state || m_state->pictures().isEmpty()) return;
    QPainter p(this);
    const QPixmap pm = controls::assetPixmap(m_state->pictures().value(m_state->index()), size());
    if (pm.isNull()) return;
    const QSizeF s = pm.deviceIndependentSize();
    p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), pm);
}

void PictureCycleSwitch::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && m_state && rect().contains(e->position().toPoint())) m_state->tap();
}

void PictureCycleState::tap() {
    if (m_pictures.isEmpty()) return;
    m_index = m_index + 1 >= m_pictures.size() ? 0 : m_index + 1;
    emit indexChanged(m_index);
    if (m_onChange) m_onChange(m_index);
}

// ---- switches ----

ParamRowSwitch::ParamRowSwitch(const QString &title, const QString &caption, int value, std::function<void(int)> onChanged,
                               QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    if (!title.isEmpty()) column->addWidget(label(title));
    controls::ToggleSwitchConfig c;
    c.family = controls::FamilyKind::rb7k;
    c.value = value != 1;
    c.onChanged = [onChanged = std::move(onChanged)](bool position) {
        if (onChanged) onChanged(position ? 0 : 1);
    };
    m_toggle = new controls::ToggleSwitch(std::move(c), this);
    column->addWidget(m_toggle, 0, Qt::AlignHCenter);
    column->addWidget(label(caption));
}

// ---- layout scaler ----

Rb7kLayoutScaler &rb7kLayoutScaler() {
    static Rb7kLayoutScaler scaler;
    return scaler;
}

void setUpRb7kLayoutScaler(QSizeF window, double pixelRatio, bool desktop, bool smallerSide) {
    auto &s = rb7kLayoutScaler();
    s.screenWidth = smallerSide ? std::min(window.width(), window.height()) : window.width();
    s.screenHeight = window.height();
    s.pixelRatio = pixelRatio;
    s.designWidth = desktop ? 2180 : 1242;
}

double scaleByLayoutRatio(double v) {
    const auto &s = rb7kLayoutScaler();
    if (s.pixelRatio == 0 || s.designWidth == 0) return v;
    return v * s.screenWidth / s.designWidth;
}

QString rb7kLevelSliderStyle() {
    const int handle = std::max(14, controls::wi(40)), groove = std::max(4, controls::wi(12));
    return QStringLiteral("QSlider::groove:horizontal { height: %1px; background: black; border-radius: %2px; }"
                          "QSlider::sub-page:horizontal { background: #9FEEEB; border-radius: %2px; }"
                          "QSlider::handle:horizontal { background: white; width: %3px; margin: -%4px 0; border-radius: %5px; }")
        .arg(groove)
        .arg(groove / 2)
        .arg(handle)
        .arg((handle - groove) / 2)
        .arg(handle / 2);
}

QLabel *centredFullWidthText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

// ---- knob ----

FamilyKnob::FamilyKnob(FamilyKnobConfig config, QWidget *parent) : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(controls::wi(20));
    controls::RotaryKnobConfig k;
    k.value = config.value;
    k.onChanged = config.onChanged;
    k.onChangeStart = config.onChangeStart;
    k.onChangeEnd = config.onChangeEnd;
    k.min = config.minimum;
    k.max = config.maximum;
    // Layout units once the scaler is set up; the screen scaler's design units before that.
    k.size = std::max(24.0, rb7kLayoutScaler().pixelRatio != 0 ? scaleByLayoutRatio(config.size) : controls::w(config.size));
    k.valueColour = config.activeColour;
    k.trackColour = config.inactiveColour;
    k.labelStyle = controls::TextStyle{config.valueTextColour, double(std::max(10, controls::sp(36))), 400};
    m_knob = new controls::RotaryKnob(std::move(k), this);
    column->addWidget(m_knob, 0, Qt::AlignHCenter);
    if (!config.caption.isEmpty()) {
        // At most two lines: what does not fit ends with an ellipsis and reads whole under the pointer.
        const controls::TextStyle style{Qt::white, double(QFontInfo(font()).pixelSize()), 700};
        const Qt::Alignment align = Qt::AlignHCenter | Qt::AlignTop;
        controls::FitTextConfig fit;
        fit.text = config.caption;
        fit.style = style;
        fit.align = align;
        fit.withTooltip = true;
        fit.replacement = controls::elidedReplacement(config.caption, style, align, 2);
        m_caption = new controls::FitText(std::move(fit), this);
        m_caption->setObjectName(QStringLiteral("rb7kKnobCaption"));
        m_caption->setFixedWidth(std::max(20, m_knob->sizeHint().width()));
        column->addWidget(m_caption, 0, Qt::AlignHCenter);
    }
}

} // namespace zyvo::families::rb7k
