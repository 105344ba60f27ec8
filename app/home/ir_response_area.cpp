/*
 * Draws and drives the impulse response part of a device's home page: an upper area that switches
 * between a microphone grid and a frequency plot, a row with a source selector and knobs, a
 * speaker position picker and an import button. State comes in as an IrSideState through the
 * setState methods, which rebuild or update the child widgets. User actions go out as signals: a
 * tap on the picker or a double click on a knob only reports the wanted value, and the display
 * follows when the owner sends a new state. The free functions near the top hold the rules for
 * slots, positions and reset values and touch no widget.
 */
#include "app/home/ir_response_area.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/frequency_response_view.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/home/device_home_common.h"
#include "app/ir/cab_tables.h"
#include "engine/tasks.h"
#include "engine/timers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace zyvo::home {

using controls::wi;

namespace {

// Scales design units to the current screen, but never below the given floor, so that small
// windows keep lines, gaps and fonts visible. With a floor of 70, a length that scales to 52 still
// gives 70.
int px(int units, int floor = 1) { return std::max(floor, wi(units)); }

const QColor kLabelGrey(0xBB, 0xBB, 0xBB);

// A title turned a quarter turn anticlockwise.
class TurnedTitle : public QWidget {
public:
    TurnedTitle(QString text, QWidget *parent) : QWidget(parent), m_text(std::move(text)) {
        setObjectName(QStringLiteral("irPlotMagnitudeTitle"));
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(std::max(10, controls::sp(28)));
        setFont(f);
        // Once turned, the line height of the text becomes the widget's width; the 4 extra pixels
        // keep the glyphs off the border.
        setFixedWidth(QFontMetrics(f).height() + 4);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(Qt::white);
        // With the origin moved to the bottom left corner and the axes turned by -90 degrees, x
        // runs up the widget and y runs to the right. That is why the text rectangle below takes
        // height() as its width and width() as its height.
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRectF(0, 0, height(), width()), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

struct KnobSpec {
    IrKnob which;
    const char *title;
    const char *unit; // null: none
    std::function<QString(double)> text;
};

// The knobs of a form, in the order in which they stand from left to right. The titles also become
// part of the knobs' object names. The volume text rounds down, and the added 1e-9 keeps a value
// such as 49.9999999999 from showing as 49.
QList<KnobSpec> knobSpecs(IrPanelForm form) {
    if (form == IrPanelForm::singleRow) {
        return {{IrKnob::lowCut, "High Pass", "(Hz)", irLowCutText},
                {IrKnob::highCut, "Low Pass", "(Hz)", irHighCutText},
                {IrKnob::volume, "Volume", nullptr, [](double v) { return QString::number(int(std::floor(v + 1e-9))); }}};
    }
    return {{IrKnob::level, "LEVEL", "(dB)", irLevelText},
            {IrKnob::lowCut, "LOW CUT", "(Hz)", irLowCutText},
            {IrKnob::highCut, "HIGH CUT", "(Hz)", irHighCutText},
            {IrKnob::pan, "PAN", nullptr, irPanText}};
}

// Maps a knob to its field in the state, so that building and updating the row can loop over the
// knobs. The return after the switch is reached only by a value outside the enum.
int stateValue(const IrSideState &s, IrKnob k) {
    switch (k) {
    case IrKnob::level: return s.level;
    case IrKnob::lowCut: return s.lowCut;
    case IrKnob::highCut: return s.highCut;
    case IrKnob::pan: return s.pan;
    case IrKnob::volume: return s.volume;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------- rules

bool irUpperAreaShowsPlot(bool changing, int slot, bool listEmpty, const QString &slotName) {
    if (changing || slot >= 60) return true;
    if (slot == 59) return false;
    return !listEmpty && slotName == QLatin1String("--------");
}

// Steps inwards to outwards and wraps: 2, 1, 0, then 2 again. A position outside 0 to 2 also lands
// on 2, so a bad value is left behind with one tap.
int cabPositionAfterTap(int position) { return position <= 0 || position > 2 ? 2 : position - 1; }

// The numbers match the order of the rectangles from cabPositionMarkers, as the picker uses one
// index for both. Any other number gives an empty string.
QString cabPositionName(int position) {
    switch (position) {
    case 0: return QStringLiteral("EDGE");
    case 1: return QStringLiteral("MIDDLE");
    case 2: return QStringLiteral("CENTER");
    default: return QString();
    }
}

// The first two markers are placed by their right edge, at fixed shares of the picture's width,
// and the third is centred. For a picture 540 wide starting at 0 and a side of 36, they span 38 to
// 74, 147 to 183 and 252 to 288. The shares belong to the speaker picture, so another picture
// needs other numbers.
QList<QRectF> cabPositionMarkers(const QRectF &pic, double side) {
    const double top = pic.center().y() - side / 2;
    const double edgeRight = pic.left() + 0.13703703703703704 * pic.width();
    const double middleRight = pic.left() + 0.3388888888888889 * pic.width();
    return {QRectF(edgeRight - side, top, side, side), QRectF(middleRight - side, top, side, side),
            QRectF(pic.center().x() - side / 2, top, side, side)};
}

// The value a double click puts a knob back to, or nothing if that knob has no reset in this form.
// The same knob can have a different reset value in each form, so the two tables can't be merged.
std::optional<int> irKnobResetValue(IrPanelForm form, IrKnob knob, bool leftSide, bool stereo) {
    if (form == IrPanelForm::singleRow) {
        switch (knob) {
        case IrKnob::lowCut: return 100;
        case IrKnob::highCut: return 0;
        case IrKnob::volume: return 50;
        default: return std::nullopt;
        }
    }
    if (form != IrPanelForm::responseArea) return std::nullopt;
    switch (knob) {
    case IrKnob::level: return 50;
    case IrKnob::lowCut: return 0;
    case IrKnob::highCut: return 100;
    // In stereo the two sides go to opposite ends, 0 for left and 100 for right. Otherwise the
    // left side goes to the middle, 50, and the right side has no reset.
    case IrKnob::pan:
        if (leftSide) return stereo ? 0 : 50;
        return stereo ? std::optional<int>(100) : std::nullopt;
    default: return std::nullopt;
    }
}

// ---------------------------------------------------------------- IrResponseArea

IrResponseArea::IrResponseArea(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("irResponseArea"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_slot = new CrossFadeSlot(this);
    m_slot->setFillsArea(true);
    col->addWidget(m_slot);
}

// Searched for in the slot's content on every call instead of being stored, because setState
// replaces that content. The result is null before the first setState and while the plot is shown,
// so callers must check it.
MicPositionGrid *IrResponseArea::grid() const { return m_slot->current() ? m_slot->current()->findChild<MicPositionGrid *>() : nullptr; }

controls::FrequencyResponseView *IrResponseArea::plot() const {
    return m_slot->current() ? m_slot->current()->findChild<controls::FrequencyResponseView *>() : nullptr;
}

// The caller hands the host, made without a parent, to the slot. The grid's signal is passed
// straight on as this area's own, so the owner needs no new connection after a rebuild.
QWidget *IrResponseArea::buildGrid(const IrSideState &s) {
    auto *host = new QWidget;
    auto *col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    auto *grid = new MicPositionGrid(host);
    grid->setState(s.position, s.oneRowGrid, s.cabinetPicture);
    connect(grid, &MicPositionGrid::positionChosen, this, &IrResponseArea::positionChosen);
    col->addWidget(grid);
    return host;
}

namespace {
controls::FrequencyResponseConfig plotConfig(const IrSideState &s, const QString &side) {
    controls::FrequencyResponseConfig c;
    // The samples are copied element by element into doubles, so the configuration does not depend
    // on how long the state lives.
    c.irSamples = QVector<double>(s.samples.begin(), s.samples.end());
    c.lowCutIndex = s.lowCut;
    c.highCutIndex = s.highCut;
    c.level = s.level;
    c.side = side;
    return c;
}
} // namespace

// Starts loading the cut curve tables and returns at once; the plot is repainted when they are
// there. A plot deleted in the meantime turns the QPointer null and the repaint is skipped.
void loadCutCurvesFor(controls::FrequencyResponseView *plot) {
    // Runs on a copy in its own frame: the plot may be gone when the tables arrive.
    engine::launch([](QPointer<controls::FrequencyResponseView> view) -> QCoro::Task<void> {
        auto loading = ir::loadIrCutCurveTables();
        co_await loading;
        if (view) view->update();
    }(QPointer<controls::FrequencyResponseView>(plot)));
}

QWidget *IrResponseArea::buildPlot(const IrSideState &s, const QString &side) {
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("irResponsePlotArea"));
    auto *col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, px(60), 0);
    col->setSpacing(px(6));
    auto *row = new QHBoxLayout;
    row->setSpacing(px(8));
    // Equals the right margin set above, so the turned title and the plot stand between equal
    // gaps.
    row->addSpacing(px(60));
    row->addWidget(new TurnedTitle(QStringLiteral("Magnitude (dB)"), host));
    auto *plot = new controls::FrequencyResponseView(plotConfig(s, side), host);
    plot->setObjectName(QStringLiteral("irResponsePlot"));
    loadCutCurvesFor(plot);
    plot->setMinimumHeight(px(200));
    row->addWidget(plot, 1);
    col->addLayout(row, 1);
    auto *freq = new QLabel(home::qt40Text(QStringLiteral("Frequency (Hz)")), host);
    freq->setObjectName(QStringLiteral("irPlotFrequencyTitle"));
    freq->setAlignment(Qt::AlignCenter);
    freq->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:%1px;").arg(std::max(10, controls::sp(28))));
    col->addWidget(freq);
    return host;
}

// Replaces the content only when the kind of view changes or nothing has been built yet. A new
// state of the same kind, such as a low cut going from 20 to 30 while the plot is up, only updates
// the view in place, without a cross-fade and without loading the tables again. The side matters
// only to the plot.
void IrResponseArea::setState(const IrSideState &s, const QString &side) {
    const bool plot = s.responsePlot;
    const QString key = plot ? QStringLiteral("plot") : QStringLiteral("grid");
    if (!m_built || key != m_slot->currentKey()) {
        m_slot->show(plot ? buildPlot(s, side) : buildGrid(s), key);
    } else if (plot) {
        // The local bool hides the method of the same name, hence this->.
        if (auto *view = this->plot()) view->setConfig(plotConfig(s, side));
    } else if (auto *g = grid()) {
        g->setState(s.position, s.oneRowGrid, s.cabinetPicture);
    }
    m_plotShown = plot;
    m_built = true;
}

// ---------------------------------------------------------------- CabPositionPicker

CabPositionPicker::CabPositionPicker(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cabPositionPicker"));
    controls::ClickRegion::attach(this);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
}

// Room for the picture, a gap of 20 units and one line of caption. The font and the distances must
// stay equal to those in pictureRect and at the end of paintEvent, or the caption is cut off, as
// the constructor fixes the widget at this size.
QSize CabPositionPicker::sizeHint() const {
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(11, controls::sp(32)));
    return {px(303, 120), px(180, 70) + px(20) + QFontMetrics(f).height() + 4};
}

QRectF CabPositionPicker::pictureRect() const { return QRectF(0, 0, width(), px(180, 70)); }

// Only moves the marker and emits nothing, so an owner can call it in answer to positionChosen
// without starting a loop. A position outside 0 to 2 leaves every marker unselected.
void CabPositionPicker::setPosition(int position) {
    if (position == m_position) return;
    m_position = position;
    update();
}

void CabPositionPicker::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pressed is tested before hovered, because during a press the pointer is normally over the
    // widget too. The opacity applies to everything painted below, including the caption.
    p.setOpacity(m_pressed ? 0.8 : m_hovered ? 0.5 : 1.0);
    const QRectF pic = pictureRect();
    // Our own drawing of a speaker seen from the front: the cone as rings from the edge to the dust cap,
    // cut by the picture's frame so that the edge stands at the left and the centre in the middle.
    const QPixmap picture = homePixmap(QStringLiteral("assets/image/ir/Position_back.png"), pic.size().toSize());
    if (!picture.isNull()) {
        p.drawPixmap(pic.toRect(), picture);
    } else {
        p.save();
        p.setClipRect(pic);
        p.fillRect(pic, QColor(20, 20, 20));
        const QPointF c = pic.center();
        // Slightly more than half the width, so the outer ring ends just beyond the left and right
        // border: 303 wide gives a radius of about 154.5 against 151.5. The clip cuts off the
        // rest, above and below as well.
        const double r = (c.x() - pic.left()) * 1.02;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(58, 58, 58));
        p.drawEllipse(c, r, r);
        p.setBrush(QColor(34, 34, 34));
        p.drawEllipse(c, r * 0.86, r * 0.86);
        p.setPen(QPen(QColor(70, 70, 70), 1.5));
        p.setBrush(Qt::NoBrush);
        for (double k : {0.7, 0.55, 0.4}) p.drawEllipse(c, r * k, r * k);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 80, 80));
        p.drawEllipse(c, r * 0.2, r * 0.2);
        // Ends the clip to the picture; the caption is drawn below the picture and would not
        // appear with the clip still on.
        p.restore();
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.drawRoundedRect(pic.adjusted(1, 1, -1, -1), px(12), px(12));
    }
    const double side = px(36, 12);
    const auto markers = cabPositionMarkers(pic, side);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(10, controls::sp(24)));
    for (int i = 0; i < markers.size(); ++i) {
        const bool selected = i == m_position;
        const QString path = selected ? QStringLiteral("assets/image/ir/Position_select_2.png")
                                      : QStringLiteral("assets/image/ir/Position_select_1.png");
        const QPixmap mark = homePixmap(path, markers[i].size().toSize());
        if (!mark.isNull()) {
            p.drawPixmap(markers[i].toRect(), mark);
        } else {
            p.setPen(QPen(selected ? QColor(0x74, 0xEC, 0xED) : QColor(150, 150, 150), 2));
            p.setBrush(selected ? QColor(0x74, 0xEC, 0xED, 140) : QColor(0, 0, 0, 120));
            // Drawn 2 pixels inside the marker's rectangle, so that the 2 pixel wide outline does
            // not reach past it.
            p.drawEllipse(markers[i].adjusted(2, 2, -2, -2));
        }
        if (selected) {
            p.setFont(f);
            p.setPen(kLabelGrey);
            // Centred over its marker, but kept inside the picture (EDGE stands near its left side).
            const QFontMetrics fm(f);
            const double w = fm.horizontalAdvance(cabPositionName(i)) + 4;
            // With a picture 303 wide and a marker of 36, the EDGE marker is centred near 23.5; a
            // label 80 wide would start at -16.5 and is moved to 2. The inner max keeps the upper
            // bound from falling below the lower one when the label is wider than the picture,
            // since std::clamp requires the bounds in order.
            const double x = std::clamp(markers[i].center().x() - w / 2, pic.left() + 2, std::max(pic.left() + 2, pic.right() - w - 2));
            p.drawText(QRectF(x, pic.top() + px(30) - px(4), w, fm.height() + 4), Qt::AlignCenter, cabPositionName(i));
        }
    }
    QFont cf = font();
    cf.setBold(true);
    cf.setPixelSize(std::max(11, controls::sp(32)));
    p.setFont(cf);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, pic.bottom() + px(20), width(), height() - pic.bottom() - px(20)), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Position"));
}

void CabPositionPicker::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

// A release outside the widget ends the press without choosing anything, so a press can be called
// off by dragging away. The picker keeps its old position here: it reports the next one and waits
// for setPosition.
void CabPositionPicker::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = false;
    update();
    if (rect().contains(e->position().toPoint())) emit positionChosen(cabPositionAfterTap(m_position));
}

void CabPositionPicker::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void CabPositionPicker::leaveEvent(QEvent *) {
    m_hovered = false;
    update();
}

// ---------------------------------------------------------------- IrControlsRow

IrControlsRow::IrControlsRow(IrPanelForm form, QWidget *parent) : QWidget(parent), m_form(form) {
    setObjectName(QStringLiteral("irControlsRow"));
    auto *row = new QHBoxLayout(this);
    const bool single = form == IrPanelForm::singleRow;
    // The second family's row stands inside wide margins on a wide window; a narrow one keeps the knobs whole.
    row->setContentsMargins(px(single ? 200 : 0), 0, px(single ? 200 : 40), 0);
    row->setSpacing(0);

    m_selectorColumn = new QWidget(this);
    m_selectorColumn->setObjectName(QStringLiteral("irSelectorColumn"));
    auto *selCol = new QVBoxLayout(m_selectorColumn);
    selCol->setContentsMargins(single ? 0 : px(80), 0, 0, 0);
    selCol->setSpacing(px(single ? 20 : 40));
    m_selector = new MicSelector(m_selectorColumn);
    m_selector->setStacked(true);
    connect(m_selector, &MicSelector::tapped, this, &IrControlsRow::selectorTapped);
    m_selectorCaption = new QLabel(m_selectorColumn);
    m_selectorCaption->setObjectName(QStringLiteral("irSelectorCaption"));
    m_selectorCaption->setAlignment(Qt::AlignCenter);
    m_selectorCaption->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:%1px;").arg(std::max(11, controls::sp(32))));
    if (single) {
        // The second family names the column above the box.
        selCol->addWidget(m_selectorCaption);
        selCol->addWidget(m_selector, 0, Qt::AlignHCenter);
    } else {
        selCol->addWidget(m_selector, 0, Qt::AlignHCenter);
        selCol->addWidget(m_selectorCaption);
    }
    row->addWidget(m_selectorColumn, 0, Qt::AlignVCenter);
    // Only this form has a picker. In the other one m_picker stays null, which setState checks.
    if (single) {
        row->addSpacing(px(160));
        m_picker = new CabPositionPicker(this);
        connect(m_picker, &CabPositionPicker::positionChosen, this, &IrControlsRow::positionChosen);
        row->addWidget(m_picker, 0, Qt::AlignVCenter);
    }
    // One stretch here and one after each knob column share the spare width equally around the
    // knobs.
    row->addStretch(1);
    const QString titleStyle = QStringLiteral("color:white;font-weight:bold;font-size:%1px;").arg(std::max(11, controls::sp(30)));
    const QString unitStyle = QStringLiteral("color:rgba(255,255,255,153);font-size:%1px;").arg(std::max(10, controls::sp(24)));
    for (const KnobSpec &spec : knobSpecs(form)) {
        auto *column = new QWidget(this);
        auto *kc = new QVBoxLayout(column);
        kc->setContentsMargins(0, 0, 0, 0);
        kc->setSpacing(px(8));
        auto *title = new QLabel(QString::fromLatin1(spec.title), column);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(titleStyle);
        kc->addWidget(title);
        // A copy for the callbacks below, which run long after the loop's spec is gone.
        const IrKnob which = spec.which;
        QWidget *knob = nullptr;
        const double size = std::max(48, wi(single ? 200 : 150));
        if (single) {
            controls::RotaryKnobConfig c;
            c.min = 0;
            c.max = 100;
            c.value = stateValue(m_state, which);
            c.size = size;
            c.labelFormatter = spec.text;
            // The knob works in doubles and the state in whole numbers, so the value is rounded to
            // the nearest one: 49.6 is reported as 50.
            c.onChanged = [this, which](double v) { emit knobChanged(which, int(std::lround(v))); };
            // The configuration is kept because setKnobValue changes only its value and hands the
            // whole of it back to the knob; size, text and callback have to be in it again.
            m_rotary[int(which)] = c;
            knob = new controls::RotaryKnob(c, column);
        } else {
            controls::BasicKnobConfig c;
            c.max = 100;
            c.value = stateValue(m_state, which);
            c.size = size;
            c.labelFormatter = spec.text;
            c.onChanged = [this, which](double v) { emit knobChanged(which, int(std::lround(v))); };
            m_basic[int(which)] = c;
            knob = new controls::BasicKnob(c, column);
        }
        // Spaces become underscores, so "LOW CUT" gives irKnob_LOW_CUT. A changed title therefore
        // changes the name the knob is found by.
        knob->setObjectName(QStringLiteral("irKnob_") + QString::fromLatin1(spec.title).replace(QLatin1Char(' '), QLatin1Char('_')));
        // Lets eventFilter see the knob's double clicks before the knob does.
        knob->installEventFilter(this);
        knob->setFixedSize(knob->sizeHint());
        // The wider of knob and title sets the minimum, plus some air, so that neighbouring titles
        // do not run into each other in a narrow row.
        column->setMinimumWidth(std::max(knob->width(), title->sizeHint().width()) + px(single ? 40 : 10));
        kc->addWidget(knob, 0, Qt::AlignHCenter);
        // A knob without a unit keeps an empty line, so that the titles of a row stand level.
        auto *unit = new QLabel(spec.unit ? QString::fromLatin1(spec.unit) : QStringLiteral(" "), column);
        unit->setAlignment(Qt::AlignCenter);
        unit->setStyleSheet(unitStyle);
        kc->addWidget(unit);
        m_knobs[int(which)] = knob;
        // Lists the knobs this form really has; setState and eventFilter go through it instead of
        // through the whole enum.
        m_order << which;
        row->addWidget(column, 0, Qt::AlignVCenter);
        row->addStretch(1);
    }
}

QWidget *IrControlsRow::knob(IrKnob which) const { return m_knobs[int(which)]; }

// Asks whichever of the two knob classes the form uses for its label. A knob the form lacks
// matches neither cast and gives an empty string.
QString IrControlsRow::knobText(IrKnob which) const {
    QWidget *k = knob(which);
    if (auto *b = qobject_cast<controls::BasicKnob *>(k)) return b->labelText();
    if (auto *r = qobject_cast<controls::RotaryKnob *>(k)) return r->labelText();
    return QString();
}

// Does nothing for a knob the form lacks or for a value equal to the last one set here, so a state
// that changes one knob does not configure the others again.
void IrControlsRow::setKnobValue(IrKnob which, int value) {
    QWidget *k = knob(which);
    const int i = int(which);
    if (!k || m_values[i] == value) return;
    m_values[i] = value;
    if (auto *b = qobject_cast<controls::BasicKnob *>(k)) {
        m_basic[i].value = value;
        b->setConfig(m_basic[i]);
    } else if (auto *r = qobject_cast<controls::RotaryKnob *>(k)) {
        m_rotary[i].value = value;
        r->setConfig(m_rotary[i]);
    }
}

void IrControlsRow::setState(const IrSideState &s) {
    // Stored for resetKnob, which needs the side and the stereo flag when a double click comes
    // later.
    m_state = s;
    const bool shown = s.selector != IrSelectorKind::none;
    m_selectorColumn->setVisible(shown);
    // Left alone while hidden, so the selector keeps its former entries until a state with a
    // selector arrives.
    if (shown) m_selector->setState(s.selector, s.selectorEntries, s.selectorIndex);
    // Three entries count as pickups whatever the kind says; a list of any other length is
    // captioned "Mic" unless the kind is pickup.
    m_selectorCaption->setText(s.selector == IrSelectorKind::pickup || s.selectorEntries.size() == 3 ? QStringLiteral("PickUp")
                                                                                                      : QStringLiteral("Mic"));
    if (m_picker) {
        m_picker->setVisible(shown);
        m_picker->setPosition(s.position);
    }
    // Runs even when the selector and the picker are hidden, as the knobs stay visible without
    // them.
    for (IrKnob k : m_order) setKnobValue(k, stateValue(s, k));
}

// Reports the reset value as if the user had turned the knob there, and does not move the knob
// itself. A double click on the left side's pan in stereo emits 0; where the rules give no value,
// nothing is emitted.
void IrControlsRow::resetKnob(IrKnob which) {
    const auto value = irKnobResetValue(m_form, which, m_state.left, m_state.stereo);
    if (value) emit knobChanged(which, *value);
}

// A double click on one of the row's knobs is consumed, even if that knob has no reset value, so
// the knob does not handle it as well. Everything else goes on to its target.
bool IrControlsRow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (IrKnob k : m_order) {
            if (m_knobs[int(k)] == watched) {
                resetKnob(k);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- IrImportButton

IrImportButton::IrImportButton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("irImportButton"));
    controls::ClickRegion::attach(this);
    setFixedHeight(px(150, 40));
    // Never narrower than its words: a crowded row cut "Import IR" in half.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// The words and the icon, plus 120 units: 20 for the gap between them and 50 on each side. The
// size policy makes this the minimum width, so the text and font must match those in paintEvent.
QSize IrImportButton::sizeHint() const {
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(12, controls::sp(40)));
    return {QFontMetrics(f).horizontalAdvance(QStringLiteral("Import IR")) + px(50) + px(120), px(150, 40)};
}

// Disabled outranks pressed. The state flags have to be changed before this is called, as it reads
// them to find where a fade should end.
double IrImportButton::targetOpacity() const { return m_disabled ? 0.4 : m_pressed ? 0.6 : 1.0; }

void IrImportButton::fadeTo(double target) {
    // A fade begins at the opacity on screen and not at the last target: if a press has only
    // reached 0.8, the release starts at 0.8 and heads for 1.0.
    const double from = m_opacity;
    if (std::abs(from - target) < 1e-9) return;
    auto *a = new QVariantAnimation(this);
    a->setDuration(kFadeMs);
    a->setStartValue(from);
    a->setEndValue(target);
    connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toDouble();
        update();
    });
    a->start(QAbstractAnimation::DeleteWhenStopped);
    // The change ends in app time: the button then stands at its target, animation or not.
    m_fadeEnd.cancel();
    // The animation deletes itself when it stops, so the timer holds it through a QPointer and
    // finds null if it has already finished.
    m_fadeEnd = engine::timers().singleShot(kFadeMs, this, [this, a = QPointer<QVariantAnimation>(a), target] {
        if (a) a->stop();
        m_opacity = target;
        update();
    });
}

// Changes look and cursor without disabling the widget in Qt's sense. What blocks taps is
// m_disabled, which the press and release handlers test.
void IrImportButton::setDisabledLook(bool disabled) {
    if (m_disabled == disabled) return;
    m_disabled = disabled;
    controls::ClickRegion::attach(this)->setClickCursor(disabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    fadeTo(targetOpacity());
}

void IrImportButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(59, 155, 193));
    p.drawRoundedRect(rect(), px(30), px(30));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(12, controls::sp(40)));
    const QFontMetrics fm(f);
    // At most 60 percent of the height, so the icon fits a low button: at a height of 150 it keeps
    // its 50, while a button 70 high limits it to 42.
    const double icon = std::min<double>(px(50, 16), height() * 0.6);
    const double gap = px(20);
    const double total = icon + gap + fm.horizontalAdvance(QStringLiteral("Import IR"));
    // Icon, gap and words are centred as one block. With a width of 400, an icon of 50, a gap of
    // 20 and words 200 wide, the block starts at 65 and the words at 135.
    const double x = (width() - total) / 2;
    const QPixmap picture = homePixmap(QStringLiteral("assets/image/icon/control_icon_import_1.png"), QSize(int(icon), int(icon * 49 / 50)));
    const QRectF iconRect(x, (height() - icon) / 2, icon, icon);
    if (!picture.isNull()) p.drawPixmap(iconRect.toRect(), picture);
    else paintIrIconGlyph(p, iconRect, IrIconButton::Icon::import, Qt::white);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(x + icon + gap, 0, width() - x - icon - gap, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Import IR"));
}

void IrImportButton::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton || m_disabled) return;
    m_pressed = true;
    fadeTo(targetOpacity());
}

void IrImportButton::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton || m_disabled) return;
    m_pressed = false;
    fadeTo(targetOpacity());
    // Emitted last, so the button is already out of its pressed state when a handler runs, for
    // example one that opens a dialog.
    if (rect().contains(e->position().toPoint())) emit tapped();
}

} // namespace zyvo::home
