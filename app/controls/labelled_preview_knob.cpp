/*
 * Combines a rotary knob with two text lines and, while the knob is turned, an overlay that dims
 * the window around it. The knob's callbacks, wired in knobConfig(), drive everything: a change
 * opens the overlay and marks the widget active, and the end of a change closes both again. Wheel
 * turning is tracked by its own flag, because an end that arrives with the flag set must not close
 * the overlay. The overlay's future also clears the active state, so closing it from outside
 * leaves the widget consistent.
 */
#include "app/controls/labelled_preview_knob.h"

#include "app/controls/screen_scaler.h"
#include "app/controls/tagged_dialog.h"
#include "app/controls/view_helpers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

namespace {

const QColor kActiveColour(0, 0, 0, 179); // black at 70 %

// The preview overlay: the window dimmed except for an opening over the knob; a tap on the dim closes.
class PreviewMask : public TaggedDialogView {
public:
    PreviewMask(QWidget *knobArea, const QVariant &option) : TaggedDialogView(QString::fromLatin1(LabelledPreviewKnob::kPreviewTag)), m_area(knobArea), m_option(option) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Both positions are taken in window coordinates and subtracted, which gives the knob area in
    // the mask's own coordinates. If the knob widget is gone the opening is empty, so the whole
    // mask is dimmed and a press anywhere closes it.
    QRect opening() const {
        if (!m_area) return {};
        return QRect(m_area->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0)), m_area->size());
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        QPainterPath path;
        // With the odd-even rule the inner rectangle counts twice and stays unpainted, which makes
        // the hole.
        path.setFillRule(Qt::OddEvenFill);
        path.addRect(rect());
        path.addRect(opening());
        p.fillPath(path, kActiveColour);
    }
    void mousePressEvent(QMouseEvent *e) override {
        if (opening().contains(e->position().toPoint())) {
            // Ignoring the press passes it on to the parent widget instead of closing the preview.
            e->ignore();
            return;
        }
        dismissDialog(tag());
    }

private:
    QPointer<QWidget> m_area;
    QVariant m_option;
};

} // namespace

LabelledPreviewKnob::LabelledPreviewKnob(LabelledPreviewKnobConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // knobConfig() reads m_config and captures this widget, so the config must be stored before
    // the knob is built.
    m_knob = new RotaryKnob(knobConfig(), this);
    col->addWidget(m_knob, 0, Qt::AlignHCenter);
    auto makeLine = [&](double size) {
        auto *l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        // Qt needs a positive pixel size, so an explicit size that rounds to 0 becomes 1.
        f.setPixelSize(qMax(1, qRound(size)));
        f.setWeight(QFont::Bold);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        col->addWidget(l);
        return l;
    };
    // The desktop sizes are 15 and 8 text units; below 10 px they could not be read in a small window.
    m_title = makeLine(m_config.titleSize.value_or(std::max(10, sp(15))));
    m_unit = makeLine(m_config.unitSize.value_or(std::max(10, sp(8))));
    col->addStretch(1);
    m_title->setText(m_config.title.value_or(QString()));
    m_title->setVisible(m_config.title.has_value());
    m_unit->setText(m_config.unit.value_or(QString()));
    m_unit->setVisible(m_config.unit.has_value());
    setFixedWidth(qRound(m_config.knobSize.value_or(w(140))));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
}

RotaryKnobConfig LabelledPreviewKnob::knobConfig() const {
    RotaryKnobConfig k;
    k.value = m_config.value;
    k.min = 0;
    k.max = 100;
    k.size = m_config.knobSize.value_or(w(140));
    k.trackColour = m_config.trackColour;
    k.trackStrokeWidth = m_config.trackStrokeWidth;
    k.valueStrokeWidth = m_config.valueStrokeWidth;
    k.labelStyle = m_config.labelStyle;
    k.labelPosition = KnobLabelPosition::center;
    k.labelFormatter = m_config.labelFormatter;
    k.startAngle = 0.75;
    k.sweepAngle = 1.5;
    k.labelGap = 6;
    k.segmented = false;
    // The callbacks live in the knob's config, so they hold a guarded pointer and do nothing once
    // this widget is destroyed. The const_cast is needed because they change state while this
    // method is const.
    QPointer<LabelledPreviewKnob> self(const_cast<LabelledPreviewKnob *>(this));
    k.onChanged = [self](double v) {
        if (!self) return;
        // The overlay opens on the first real change, not when the press begins; later changes
        // find it open and skip this.
        if (self->m_config.showPreview && !previewOpen()) self->openPreview();
        if (!self->m_active) self->setActive(true);
        if (self->m_config.onChanged) self->m_config.onChanged(v);
    };
    k.onDragEnd = [self](double v) {
        if (self && self->m_config.onDragEnd) self->m_config.onDragEnd(v);
    };
    k.onChangeStart = [self](double v) {
        if (!self) return;
        self->setActive(true);
        // A NaN start value reaches the caller as -1.
        if (self->m_config.onChangeStart) self->m_config.onChangeStart(std::isnan(v) ? -1 : v);
    };
    k.onChangeEnd = [self](double) {
        if (!self) return;
        // An end that follows a wheel step only clears the flag and keeps the overlay and the
        // active state. A drag's end falls through and closes both.
        if (self->m_wheelTurning) {
            self->m_wheelTurning = false;
            return;
        }
        self->closePreview();
        self->setActive(false);
    };
    k.onWheelStep = [self](double) {
        if (self) self->m_wheelTurning = true;
    };
    return k;
}

bool LabelledPreviewKnob::previewOpen() {
    return isCustomOrAttachedDialogOpen(QString::fromLatin1(kPreviewTag));
}

void LabelledPreviewKnob::openPreview() {
    auto *mask = new PreviewMask(this, m_config.previewOption);
    DialogOptions o;
    // Must be the tag the mask was built with, since the mask and closePreview() both dismiss by
    // it.
    o.tag = QString::fromLatin1(kPreviewTag);
    o.keepSingle = true;
    auto future = DialogLayer::instance().showCustom(mask, o);
    QPointer<LabelledPreviewKnob> self(this);
    // Also runs when the user taps the dimmed area, where no change end would reset the active
    // state.
    connect(future.get(), &DialogFuture::finished, this, [self, future](const QVariant &) {
        if (self) self->setActive(false);
    });
}

void LabelledPreviewKnob::closePreview() {
    dismissDialog(QString::fromLatin1(kPreviewTag));
}

void LabelledPreviewKnob::setActive(bool on) {
    if (m_active == on) return;
    m_active = on;
    update();
}

// The pointer leaving ends a wheel turn that is still flagged; a drag is left alone, so moving
// outside the knob does not close its preview.
void LabelledPreviewKnob::leaveEvent(QEvent *) {
    if (!m_wheelTurning) return;
    closePreview();
    m_wheelTurning = false;
    setActive(false);
}

void LabelledPreviewKnob::paintEvent(QPaintEvent *) {
    // Fills the hole with the mask's own colour, so the backdrop looks evenly dimmed while the
    // knob and labels, being child widgets, are drawn on top undimmed.
    if (m_active && m_config.showPreview) QPainter(this).fillRect(rect(), kActiveColour);
}

QString LabelledPreviewKnob::titleText() const {
    return m_title->isVisible() || m_config.title ? m_title->text() : QString();
}

QString LabelledPreviewKnob::unitText() const {
    return m_config.unit ? m_unit->text() : QString();
}

void LabelledPreviewKnob::setConfig(LabelledPreviewKnobConfig config) {
    // Compares with the last configured value, not the shown one. If the config said 40 and the
    // user turned to 55, a new config with 40 keeps 55, while one with 60 moves the knob to 60.
    // NaN always counts as a change.
    const bool valueChanged = std::isnan(config.value) || config.value != m_config.value;
    m_config = std::move(config);
    m_title->setText(m_config.title.value_or(QString()));
    m_title->setVisible(m_config.title.has_value());
    m_unit->setText(m_config.unit.value_or(QString()));
    m_unit->setVisible(m_config.unit.has_value());
    RotaryKnobConfig k = knobConfig();
    if (!valueChanged) k.value = m_knob->shownValue();
    m_knob->setConfig(k);
    update();
}

} // namespace zyvo::controls
