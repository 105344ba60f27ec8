/*
 * Provides the panel's slider row and its labelled switches, both of which translate between a
 * stored value and what the control shows. A slider's config is first turned into a setup (range,
 * step, start position, start text), and the track then snaps handle moves to that setup, updates
 * the value text and reports through the row. In list mode the handle stands one step to the right
 * of the entry's index, and the report takes that step off again. The switches apply their
 * inversion twice, once for display and once for the report.
 */
#include "app/families/qt_40/qt40_slider_row.h"

#include "app/controls/assets.h"
#include "app/controls/family_controls.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_panel_builders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::families::qt40 {

using controls::sp;
using controls::wi;

namespace {

QLabel *rowLabel(const QString &text, QWidget *parent, int size, QColor colour = Qt::white) {
    QLabel *label = panel_builders::textLabel(text, parent, size, colour);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// An empty list counts as no list, so such a row works as a plain slider.
bool listModeOn(const PanelSliderRowConfig &c) { return c.listMode && !c.values.isEmpty(); }

} // namespace

// A plain row only gets its value limited to 0..1 and keeps the setup's default range without
// steps. In list mode entry i sits at (i + 1) / 10: with five entries and listIndex 2 the maximum
// is 0.5 and the handle starts at 0.3.
PanelSliderRowSetup panelSliderRowSetup(const PanelSliderRowConfig &c) {
    PanelSliderRowSetup s;
    s.value = std::clamp(c.value, 0.0, 1.0);
    if (!listModeOn(c)) return s;
    const int n = int(c.values.size());
    // n / 10 by way of whole hundredths, so that the top is exactly one list step past the last entry.
    s.max = std::round((n - 1) / 10.0 * 100 + 10) / 100;
    // An index past the end is held at the maximum: index 7 of five entries would be 0.8 and
    // becomes 0.5. The text below stays unset for it, which showValue relies on.
    s.value = std::clamp((c.listIndex + 1) / 10.0, s.min, s.max);
    s.step = 0.1;
    s.divisions = 20;
    if (c.listIndex >= 0 && c.listIndex < n) s.listText = c.values[c.listIndex];
    return s;
}

// A cab value is shown as a whole number cut towards zero, without scaling; the others are shown
// as a rounded percentage, so 0.456 reads "46".
QString panelSliderValueText(catalog::Qt40BlockType blockType, double value) {
    if (blockType == catalog::Qt40BlockType::cab) return QString::number(qint64(std::trunc(value)));
    return QString::number(qint64(std::round(value * 100)));
}

// Undoes the one-step offset of list mode: position 0.3 reports 0.2, which is index 2 in tenths.
// Positions 0 and 0.1 both report 0. The inner max keeps the upper bound from dropping below the
// lower one, which std::clamp does not allow.
double panelSliderListReport(double position, double max) { return std::clamp(position - 0.1, 0.0, std::max(0.0, max)); }

// Without a positive step the value is only limited to the range. Otherwise steps are counted from
// the minimum, so with minimum 0 and step 0.1 a value of 0.34 becomes 0.3. The second clamp
// catches a last step that rounds past the end.
double panelSliderSnap(double value, const PanelSliderRowSetup &s) {
    value = std::clamp(value, s.min, s.max);
    if (!s.step || *s.step <= 0) return value;
    return std::clamp(std::round((value - s.min) / *s.step) * *s.step + s.min, s.min, s.max);
}

// The track: the control library's horizontal slider, drawn in the row's colours.
class PanelSliderRow::Track : public controls::HorizontalSliderBase {
public:
    // The thumb and track sizes must be set before the minimum height, which is taken from the
    // thumb plus a small margin.
    Track(PanelSliderRow *owner, double min, double max) : HorizontalSliderBase(min, max, owner), m_owner(owner) {
        m_thumb = std::max(12, wi(48));
        m_trackHeight = std::max(4, wi(16));
        setMinimumHeight(int(m_thumb) + 4);
    }
    // Moves the handle without telling the row, so setting the start position triggers no
    // callback.
    void setShown(double v) {
        m_shown = v;
        update();
    }
    // onChangeStart runs before the first value is reported, so its receiver can still see the
    // state from before the drag.
    void press(double v) {
        if (m_owner->m_config.onChangeStart) m_owner->m_config.onChangeStart();
        m_dragging = true;
        moved(v);
    }
    void release(double v) {
        m_dragging = false;
        released(v);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override {
        if (e->button() != Qt::LeftButton) return;
        press(valueAt(e->position().x()));
    }
    // Values are compared after snapping, so a drag within one step is reported once and not for
    // every pixel. The text is updated before the callback runs.
    void moved(double v) override {
        v = panelSliderSnap(v, m_owner->m_setup);
        if (v == m_shown && m_reported) return;
        m_shown = v;
        m_reported = true;
        m_owner->showValue(v);
        m_owner->report(v);
        update();
    }
    // Clearing the flag forces a report of the final value even if it equals the last one, so
    // every release ends with a callback. The flag is set again by moved, so a following press on
    // the same value stays silent until its release.
    void released(double v) override {
        m_reported = false;
        moved(v);
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF t = trackRect();
        p.setPen(Qt::NoPen);
        p.setBrush(kSliderRowInactive);
        p.drawRoundedRect(t, t.height() / 2, t.height() / 2);
        QRectF filled = t;
        filled.setRight(thumbCentre().x());
        p.setBrush(kSliderRowActive);
        p.drawRoundedRect(filled, t.height() / 2, t.height() / 2);
        // divisions only decides whether marks are drawn; their number comes from range and step.
        // A range of 0 to 0.5 with step 0.1 gives 5 intervals and 6 marks. The count > 0 test
        // keeps the division below from meeting zero.
        if (m_owner->m_setup.divisions) {
            // The list steps as small marks on the track.
            p.setBrush(QColor(0, 0, 0, 90));
            const int count = int(std::round((m_max - m_min) / m_owner->m_setup.step.value_or(0.1)));
            for (int k = 0; k <= count && count > 0; ++k) {
                const double x = t.left() + t.width() * k / count;
                p.drawEllipse(QPointF(x, t.center().y()), t.height() / 4, t.height() / 4);
            }
        }
        paintThumb(p, Qt::white);
    }

private:
    PanelSliderRow *m_owner;
    bool m_reported = false;
};

// m_setup is computed from m_config, so it must stay declared after it in the class. The track is
// created with the setup's range and reads both members through its owner later on.
PanelSliderRow::PanelSliderRow(PanelSliderRowConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_setup(panelSliderRowSetup(m_config)) {
    setObjectName(QStringLiteral("panelSliderRow"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(wi(6));
    auto *top = new QHBoxLayout;
    m_label = rowLabel(QString(), this, 32);
    m_label->setObjectName(QStringLiteral("sliderRowLabel"));
    m_value = rowLabel(QString(), this, 30, QColor(0xBB, 0xBB, 0xBB));
    m_value->setObjectName(QStringLiteral("sliderRowValue"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(m_label, 1);
    top->addWidget(m_value);
    col->addLayout(top);
    m_track = new Track(this, m_setup.min, m_setup.max);
    m_track->setObjectName(QStringLiteral("sliderRowTrack"));
    m_track->setShown(m_setup.value);
    col->addWidget(m_track);
    // The width has to be fixed before the label is set, because the ellipsis is worked out from
    // width(). The full label remains in the tooltip and in labelText().
    setFixedWidth(std::max(60, wi(m_config.width)));
    // One line, cut with an ellipsis where the row is narrow.
    m_label->setText(m_label->fontMetrics().elidedText(m_config.label, Qt::ElideRight, std::max(20, width() / 2)));
    m_label->setToolTip(m_config.label);
    showValue(m_setup.value);
}

QString PanelSliderRow::labelText() const { return m_config.label; }
QString PanelSliderRow::valueText() const { return m_value->text(); }
double PanelSliderRow::position() const { return m_track->shownValue(); }
QWidget *PanelSliderRow::track() const { return m_track; }

QSize PanelSliderRow::sizeHint() const { return QSize(width(), m_label->sizeHint().height() + m_track->minimumHeight() + wi(6)); }

// At the start position the text prepared by the setup is used. Elsewhere the index is recovered
// from the position: 0.3 gives 3 - 1 = 2. The left end at 0 gives -1, which is no entry, so the
// number is shown there.
void PanelSliderRow::showValue(double position) {
    const bool listed = listModeOn(m_config);
    if (listed) {
        // The entry under the handle; an index outside the list shows the percentage until the handle moves.
        const int index = int(std::lround(position * 10)) - 1;
        if (position == m_setup.value && m_setup.listText) m_value->setText(*m_setup.listText);
        else if (position != m_setup.value && index >= 0 && index < m_config.values.size()) m_value->setText(m_config.values[index]);
        else m_value->setText(panelSliderValueText(m_config.blockType, position));
        return;
    }
    m_value->setText(panelSliderValueText(m_config.blockType, position));
}

// In list mode onListChanged replaces onChanged. If it is not set, onChanged receives the raw
// handle position, still one step above the index.
void PanelSliderRow::report(double position) {
    if (listModeOn(m_config) && m_config.onListChanged) {
        m_config.onListChanged(panelSliderListReport(position, m_setup.max));
        return;
    }
    if (m_config.onChanged) m_config.onChanged(position);
}

// Runs the same path as a mouse drag, including onChangeStart. A new position is reported twice,
// once by the press and once by the release.
void PanelSliderRow::dragTo(double position) {
    m_track->press(position);
    m_track->release(position);
}

// ---------------------------------------------------------------- switches

bool panelSwitchShown(bool value, bool invert) { return invert ? !value : value; }
// The counterpart of panelSwitchShown: with invert a stored true is shown as off, and turning the
// switch on reports false.
bool panelSwitchReported(bool newShown, bool invert) { return invert ? !newShown : newShown; }

PanelLabelledSwitch::PanelLabelledSwitch(PanelLabelledSwitchConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("panelLabelledSwitch"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(wi(10));
    // Called before and after the switch is added, so the same picture stands above and below it.
    // An empty name or a missing file adds nothing.
    auto addImage = [this, col] {
        const QString path = controls::resolveFamilyAsset(controls::FamilyKind::qt40, m_config.image);
        if (m_config.image.isEmpty() || !controls::assetExists(path)) return;
        auto *picture = new QLabel(this);
        picture->setPixmap(controls::assetPixmap(path, QSize(wi(m_config.width), wi(m_config.width))));
        col->addWidget(picture, 0, Qt::AlignHCenter);
    };
    if (!m_config.title.isEmpty()) {
        m_title = rowLabel(m_config.title, this, 32);
        m_title->setObjectName(QStringLiteral("switchTitle"));
        col->addWidget(m_title, 0, Qt::AlignHCenter);
    }
    addImage();
    controls::ToggleSwitchConfig c;
    c.value = panelSwitchShown(m_config.value, m_config.invert);
    c.height = m_config.width / 2;
    // Styles 2 and 6 light the on state cyan; style 4 is blue while off and cyan while on.
    if (m_config.style == 2 || m_config.style == 6) c.style = 22;
    else if (m_config.style == 4) c.style = 4;
    else c.trackColor = QColor(0x22, 0x22, 0x22);
    const bool invert = m_config.invert;
    auto onChanged = m_config.onChanged;
    // Captures copies of invert and the callback, so the handler does not reach back into this
    // widget.
    c.onChanged = [invert, onChanged](bool shown) {
        if (onChanged) onChanged(panelSwitchReported(shown, invert));
    };
    m_switch = new controls::ToggleSwitch(c, this);
    m_switch->setObjectName(QStringLiteral("panelSwitch"));
    col->addWidget(m_switch, 0, Qt::AlignHCenter);
    addImage();
    if (!m_config.caption.isEmpty()) {
        m_caption = rowLabel(m_config.caption, this, 30, QColor(0xBB, 0xBB, 0xBB));
        m_caption->setObjectName(QStringLiteral("switchCaption"));
        col->addWidget(m_caption, 0, Qt::AlignHCenter);
    }
}

bool PanelLabelledSwitch::shownOn() const { return m_switch->shownValue(); }
// The title and caption labels exist only if their texts were given; without them the getters
// return an empty string.
QString PanelLabelledSwitch::titleText() const { return m_title ? m_title->text() : QString(); }
QString PanelLabelledSwitch::captionText() const { return m_caption ? m_caption->text() : QString(); }

// The config is filled by position, so a changed field order there would alter this call. The
// three empty fields leave the bare switch, and style 2 gives it the cyan on state. The object
// name set in the body replaces the one from the base constructor.
PanelPlainSwitch::PanelPlainSwitch(bool value, bool invert, std::function<void(bool)> onChanged, double width, QWidget *parent)
    : PanelLabelledSwitch(PanelLabelledSwitchConfig{value, invert, std::move(onChanged), {}, {}, {}, 2, width}, parent) {
    setObjectName(QStringLiteral("panelPlainSwitch"));
}

} // namespace zyvo::families::qt40
