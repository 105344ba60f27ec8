/*
 * Draws the home set's editor for the selected chain block: rows of knobs with an optional
 * power-amp section, a paged equaliser, or the cabinet's IR side. buildHomeContent chooses among
 * them by block kind and returns false when the first set's form is to be used. User input goes
 * out through parameter bindings or guarded controller calls. Changes come back through refresh
 * functions, which set values in place and rebuild a widget only where its set of controls has
 * changed. The layout, page and IR-offer arithmetic is kept in free functions without state, which
 * the widgets apply.
 */
#include "app/families/qt_40/qt40_home_block_editor.h"
#include "app/controls/interaction_wrappers.h"

#include "app/catalog/qt40_models.h"
#include "app/control/block_param_binding.h"
#include "app/control/qt40/qt40_block_params.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_ir_side.h"
#include "app/controls/assets.h"
#include "app/controls/family_controls.h"
#include "app/controls/gain_sliders.h"
#include "app/controls/pressable_area.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/stepped_animation.h"
#include "app/controls/text_input_box.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "app/families/qt_40/qt40_ir_panel.h"
#include "app/families/qt_40/qt40_mic_lattice.h"
#include "app/families/qt_40/qt40_panel_builders.h"
#include "app/families/qt_40/qt40_panel_controls.h"
#include "app/families/qt_40/qt40_slider_row.h"
#include "app/frame/helpers.h"
#include "app/home/device_home_common.h"
#include "app/home/ir_slot_panel.h"
#include "engine/tasks.h"

#include <QEasingCurve>
#include <QGraphicsColorizeEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::families::qt40 {

using catalog::ParamControlKind;
using catalog::Qt40BlockType;
using controls::sp;
using controls::wi;
using namespace panel_builders;

namespace {
// Compared letter for letter with a slot's name in irSideOffer: a factory slot with this name gets
// no microphone or pickup choice.
const QString kEmptySlotName = QStringLiteral("--------");
const QColor kDimmed(0x40, 0x40, 0x40);
// The last model byte treated as a factory cabinet; from the next one on, a side offers the name
// field and the transfer buttons instead.
constexpr int kFactorySlotLimit = control::kQt40FirstUserIrSlot - 1; // 59

// Pixels per design unit. Panel sizes are divided by this, so the floor of 0.01 keeps a scaler
// that reports 0 from causing a division by zero.
double unitPx() { return std::max(0.01, controls::ScreenScaler::instance().w(1.0)); }

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
} // namespace

// ---------------------------------------------------------------- layout numbers

HomePanelLayout homePanelLayout(double width, double height, int paramCount, const QString &modelName) {
    HomePanelLayout l;
    // Rounds up to whole rows: with nine controls to a row, 9 parameters give (9 + 8) / 9 = 1 row
    // and 10 give 2. No parameters give no row, so users of this number that divide by it must
    // raise it to 1 first.
    l.rows = paramCount <= 0 ? 0 : (paramCount + l.perRow - 1) / l.perRow;
    // Only the reverb spelt exactly "HALL" spreads over four columns.
    l.columns = modelName == QStringLiteral("HALL") ? 4 : 3;
    const int c = l.columns;
    // What is left after c - 1 knobs and c + 1 gaps is shared by the columns, less one unit. If
    // the knob were 100 and the gap 20, a width of 1000 in three columns would give (1000 - 200 -
    // 80) / 3 - 1 = 239.
    l.itemWidth = (width - l.knob * (c - 1) - l.gap * (c + 1)) / c - 1;
    // The height left after one item width per column is shared out, but an item gets no higher
    // than a knob. With the 239 above and a height of 900 this is (900 - 717) / 3 = 61, if the
    // knob is 100.
    l.itemHeight = std::min(l.knob, (height - l.itemWidth * c) / c);
    return l;
}

// ---------------------------------------------------------------- power amplifier

QStringList powerTubeNames() {
    // The position in this list is the value stored in the block: 0 is EL84 and 4 is SOLID STATE.
    // The picture list below has to keep the same order, and reordering either would change what a
    // stored value shows.
    return {QStringLiteral("EL84"), QStringLiteral("EL34"), QStringLiteral("6V6"), QStringLiteral("6L6"), QStringLiteral("SOLID STATE")};
}

QStringList powerTubePictures() {
    return {QStringLiteral("assets/image/model_icon/amp/more/EL84.png"), QStringLiteral("assets/image/model_icon/amp/more/EL34.png"),
            QStringLiteral("assets/image/model_icon/amp/more/6V6.png"), QStringLiteral("assets/image/model_icon/amp/more/6L6.png"),
            QStringLiteral("assets/image/model_icon/amp/more/solid_state.png")};
}

// Parameter 8 of the block holds the tube, and the sliders take the parameters from 9 on. The tube
// decides how many sliders there are and what they are called. The parameter store is kept by
// reference and must outlive this widget.
Qt40PowerAmpSection::Qt40PowerAmpSection(control::Qt40BlockParams &params, int slot, QWidget *parent)
    : QWidget(parent), m_params(params), m_slot(slot) {
    setObjectName(QStringLiteral("powerAmpSection"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(wi(60), 0, wi(60), 0);
    row->setSpacing(wi(80));
    auto *selector = new QWidget(this);
    auto *col = column(selector, wi(12));
    auto *tube = new control::BlockParamBinding(m_params, {slot, 8}, selector);
    // The tube choice sends only its parameter: the controller selects the block again where it must.
    m_tubes = new PanelOptionTile(powerTubeNames(), tube->valueOrMin(), [tube](int index) { tube->write(index); }, selector);
    m_tubes->setObjectName(QStringLiteral("powerTubeSelector"));
    m_tubes->setPictures(powerTubePictures());
    m_tubes->setMinimumSize(wi(300), wi(180));
    col->addWidget(m_tubes, 0, Qt::AlignHCenter);
    col->addWidget(textLabel(QStringLiteral("POWER AMP"), selector, 32));
    row->addWidget(selector, 0, Qt::AlignVCenter);
    m_sliderColumn = new QWidget(this);
    column(m_sliderColumn, wi(40));
    row->addWidget(m_sliderColumn, 1, Qt::AlignVCenter);
    // Sliders are rebuilt only when the tube differs from the one they were made for. A repeated
    // report of the same tube therefore leaves a slider that is being dragged alone.
    follow(tube, this, [this, tube] {
        m_tubes->setCurrent(tube->valueOrMin());
        if (tube->valueOrMin() != m_tube) rebuildSliders();
    });
    m_tube = tube->valueOrMin();
    rebuildSliders();
}

QList<PanelSliderRow *> Qt40PowerAmpSection::sliders() const { return m_sliderColumn->findChildren<PanelSliderRow *>(); }

void Qt40PowerAmpSection::rebuildSliders() {
    control::BlockParamBinding tube(m_params, {m_slot, 8});
    m_tube = tube.valueOrMin();
    // deleteLater keeps the old rows alive until control returns to the event loop, so a rebuild
    // reached from one of their own signals does not destroy the sender midway. Direct children
    // are enough, as the widgets inside a row go with it.
    for (QWidget *old : m_sliderColumn->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
    // The slider names of each tube, parameter 9 first (the first panel set's table).
    const QStringList names = powerAmpSliderNames(m_tube);
    for (int i = 0; i < names.size(); ++i) {
        // The name's place gives the parameter: the third name, at i = 2, stands for parameter 11.
        const int n = 9 + i;
        auto *binding = new control::BlockParamBinding(m_params, {m_slot, n});
        PanelSliderRowConfig c;
        c.label = names[i];
        // The block stores percentages while the slider works on a fraction: a stored 45 is shown
        // at 0.45, and onChanged converts back before it writes.
        c.value = binding->valueOrMin() / 100.0;
        c.width = 700;
        c.onChanged = [binding](double v) { binding->write(frame::fractionToPercent(v)); };
        auto *slider = new PanelSliderRow(c, m_sliderColumn);
        slider->setObjectName(QStringLiteral("powerAmpSlider%1").arg(n));
        slider->setProperty("paramIndex", n);
        // The slider's callback holds the binding as a raw pointer. Making the slider its parent
        // gives both the same lifetime, and a rebuild then frees the binding as well.
        binding->setParent(slider);
        m_sliderColumn->layout()->addWidget(slider);
    }
}

// ---------------------------------------------------------------- paged EQ

int eqPageCount(int paramCount) { return paramCount <= 0 ? 0 : (paramCount + kEqBandsPerPage - 1) / kEqBandsPerPage; }

// Gives 0 for a page that does not exist. With four bands to a page, 10 bands make three pages:
// pages 0 and 1 hold four each, and page 2 holds min(4, 10 - 8) = 2.
int eqBandsOnPage(int paramCount, int page) {
    if (page < 0 || page >= eqPageCount(paramCount)) return 0;
    return std::min(kEqBandsPerPage, paramCount - page * kEqBandsPerPage);
}

// With three pages the right arrow is on at pages 0 and 1 and off at 2, and the left one is on at
// 1 and 2. With a single page, or none, both stay off.
bool eqRightArrowEnabled(int pages, int current) { return pages >= 2 && current != pages - 1; }
bool eqLeftArrowEnabled(int pages, int current) { return pages > 1 && current != 0; }

// Turns a band's stored byte into the value shown. The byte runs downwards, so for a range of -15
// to 15, which is also the default, 0 shows 15, 25 shows 7.5, 50 shows 0 and 100 shows -15. Bytes
// outside 0 to 100 are clamped first.
double eqBandShownValue(int byte, std::optional<catalog::ZYVORange> range) {
    const double max = range ? range->max : 15;
    const double min = range ? range->min : -15;
    // From the top of the range down: for ranges not centred on 0 this stays inside the range where the
    // negative-bound form would leave it.
    return max - std::clamp(byte, 0, 100) * (max - min) / 100.0;
}

EqPageArrow::EqPageArrow(bool right, QWidget *parent) : QWidget(parent), m_right(right) {
    setObjectName(right ? QStringLiteral("eqRightArrow") : QStringLiteral("eqLeftArrow"));
    controls::ClickRegion::attach(this);
    setFixedSize(sizeHint());
}

QSize EqPageArrow::sizeHint() const { return QSize(std::max(16, wi(54)), std::max(16, wi(54))); }

// The click cursor is switched along with the colour, so an arrow without a page behind it does
// not look tappable.
void EqPageArrow::setOn(bool on) {
    if (on == m_on) return;
    m_on = on;
    controls::ClickRegion::attach(this)->setShowClickCursor(on);
    update();
}

void EqPageArrow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = m_on ? QColor(Qt::white) : kDimmed;
    const QString path = controls::resolveFamilyAsset(controls::FamilyKind::qt40, QStringLiteral("plugins/qt_40/assets/image/eq/eq_right_2.png"));
    // There is one picture, and it points right. For the left arrow the origin moves to the bottom
    // right corner and the axes turn by 180 degrees, which fills the same rectangle the other way
    // round. The chevron drawn further down is turned by the same transform.
    if (!m_right) {
        p.translate(width(), height());
        p.rotate(180);
    }
    if (controls::assetExists(path)) {
        QPixmap pm = controls::assetPixmap(path, size());
        if (!m_on) {
            QPainter tint(&pm);
            // SourceIn keeps the picture's transparency and replaces its colours, so the arrow's
            // shape goes grey and its surroundings stay clear. QPixmap shares its data implicitly,
            // so painting here detaches this copy and does not alter another holder's picture.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(pm.rect(), kDimmed);
        }
        p.drawPixmap(rect(), pm);
        return;
    }
    // Our chevron stands in for the arrow picture.
    const QRectF r = QRectF(rect()).adjusted(width() * 0.3, height() * 0.2, -width() * 0.3, -height() * 0.2);
    p.setPen(QPen(colour, std::max(2.0, width() / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()});
}

// An arrow that is off swallows the release, and letting go outside the arrow cancels the tap.
void EqPageArrow::mouseReleaseEvent(QMouseEvent *e) {
    if (m_on && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped();
}

// Builds the pages up front as children of the viewport, without a layout around them, so that
// placePages can slide them. The start page lets a rebuilt editor come back to the page that was
// in view.
Qt40PagedEq::Qt40PagedEq(control::Qt40BlockParams &params, QPointer<control::Qt40Commands> controller, int slot,
                         QList<catalog::ModelParam> bands, double height, int startPage, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pagedEq"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(wi(20));
    m_left = new EqPageArrow(false, this);
    m_right = new EqPageArrow(true, this);
    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("eqViewport"));
    row->addWidget(m_left, 0, Qt::AlignVCenter);
    row->addWidget(m_viewport, 1);
    row->addWidget(m_right, 0, Qt::AlignVCenter);
    const int count = int(bands.size());
    // What the value text above and the band name below leave of the area.
    const double faderHeight = std::max(40.0, height - wi(280));
    for (int p = 0; p < eqPageCount(count); ++p) {
        auto *page = new QWidget(m_viewport);
        page->setObjectName(QStringLiteral("eqPage"));
        auto *cols = new QHBoxLayout(page);
        cols->setContentsMargins(0, 0, 0, 0);
        cols->setSpacing(0);
        for (int k = 0; k < kEqBandsPerPage; ++k) {
            const int i = p * kEqBandsPerPage + k;
            // A stretch takes the room of each missing band, so the bands of a short last page
            // keep their quarter of the width. With five bands, the second page has one cell and
            // three stretches.
            if (i >= count) {
                cols->addStretch(1);
                continue;
            }
            const auto &band = bands[i];
            VerticalCellForm form;
            form.first = k == 0;
            // Scale marks beside every band but a page's fourth and the last one.
            form.scale = k != kEqBandsPerPage - 1 && i != count - 1;
            // Agrees with eqBandShownValue, where byte 0 is the top of the range; changing only
            // one of the two would make handle and number disagree.
            form.invertedBytes = true;
            form.thumbImage = QStringLiteral("plugins/qt_40/assets/image/eq/eq_slider.png");
            // Copied because the formatter lives on in the cell, while band refers into a
            // parameter list that ends with this constructor.
            const auto range = band.range;
            auto *cell = verticalSliderCell(page, params, controller, slot, int(band.index), band.name,
                                            [range](int b) { return eqBandShownValue(b, range); }, QStringLiteral("dB"), form,
                                            faderHeight);
            cols->addWidget(cell, 1);
        }
        m_pages << page;
    }
    // The remembered page may lie beyond a shorter equaliser: page 3 asked of two pages becomes 1.
    // The inner maximum keeps the upper bound from dropping below the lower one when there are no
    // bands, which std::clamp does not allow.
    m_current = std::clamp(startPage, 0, std::max(0, int(m_pages.size()) - 1));
    // The picture starts on the page itself, so the first showing does not slide.
    m_offset = m_current;
    connect(m_left, &EqPageArrow::tapped, this, [this] { step(-1); });
    connect(m_right, &EqPageArrow::tapped, this, [this] { step(1); });
    m_left->setOn(eqLeftArrowEnabled(pageCount(), m_current));
    m_right->setOn(eqRightArrowEnabled(pageCount(), m_current));
}

void Qt40PagedEq::step(int delta) {
    // At either end the clamp gives the current page again, and the step stops before it reports
    // or animates anything.
    const int target = std::clamp(m_current + delta, 0, std::max(0, pageCount() - 1));
    if (target == m_current) return;
    m_current = target;
    m_left->setOn(eqLeftArrowEnabled(pageCount(), m_current));
    m_right->setOn(eqRightArrowEnabled(pageCount(), m_current));
    if (onPageChanged) onPageChanged(m_current);
    // The page index is the new one at once; only the picture slides there, eased, on the app's timers.
    const double from = m_offset;
    // A new number makes the running slide's condition false, so two animations do not move the
    // pages at once. The new slide starts from the offset the old one had reached: a tap at 0.6 on
    // the way to page 1 runs on from 0.6 to 2.
    const quint64 generation = ++m_slide;
    QPointer<Qt40PagedEq> self(this);
    controls::runSteppedAnimation(this, kPageEaseMs, 18, [self, generation] { return self && self->m_slide == generation; },
                                  [self, from, target](double t) {
                                      if (!self) return;
                                      // The easing is slow at both ends. A quarter of the way
                                      // through the curve gives 0.0625, so a slide from page 0 to
                                      // page 1 then stands at 0.0625, and at half time it stands
                                      // at 0.5.
                                      self->m_offset = from + (target - from) * QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
                                      self->placePages();
                                  });
}

// The pages have no layout to follow the viewport, so a new size has to place them again.
void Qt40PagedEq::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    placePages();
}

void Qt40PagedEq::placePages() {
    const QSize s = m_viewport->size();
    for (int i = 0; i < m_pages.size(); ++i) {
        // Page i stands (i - offset) viewport widths to the right. At offset 0.25 and a width of
        // 400, page 0 is at -100 and page 1 at 300.
        m_pages[i]->setGeometry(int(std::lround((i - m_offset) * s.width())), 0, s.width(), s.height());
        // Pages a full width or more away are hidden. At rest one page shows, during a step
        // between neighbours two.
        m_pages[i]->setVisible(std::abs(i - m_offset) < 1.0);
    }
}

// ---------------------------------------------------------------- IR side

IrSideOffer irSideOffer(int modelByte, int listLength, const QString &name) {
    IrSideOffer o;
    // A byte past the end of the list is shown as the last entry. With an empty list the index is
    // -1, which lies in none of the ranges below, so neither lattice, picker nor pickups are
    // offered.
    o.listIndex = std::min(modelByte, listLength - 1);
    const int i = o.listIndex;
    // Tested on the raw byte, not on the clamped index. Byte 65 with a list of 60 is shown as
    // entry 59 yet still counts as a user IR.
    const bool factory = modelByte <= kFactorySlotLimit;
    // Byte 10 gets lattice and microphone picker if its slot has a name, byte 40 a lattice without
    // a picker, byte 49 a lattice with the pickup choice, and byte 30 neither.
    o.lattice = factory && (inRange(i, 0, 26) || inRange(i, 36, 43) || inRange(i, 48, 50));
    o.picker = factory && name != kEmptySlotName && (inRange(i, 0, 26) || inRange(i, 48, 50));
    o.pickups = inRange(i, 48, 50);
    o.transferButtons = modelByte > kFactorySlotLimit;
    return o;
}

// Translates the stored position into a lattice cell. Positions run down columns of four, cells
// run along rows of five: position 6 is column 1, row 2, so cell 1 + 5 * 2 = 11. In a one-row
// lattice the row is dropped and position 6 is cell 1.
int irSideLatticeCell(int position, int listIndex) {
    const bool oneRow = inRange(listIndex, 36, 43) || inRange(listIndex, 48, 50);
    // A byte beyond the lattice's 20 positions stands at the last one rather than at no cell.
    position = std::clamp(position, 0, 19);
    return position / 4 + 5 * (oneRow ? 0 : position % 4);
}

QString irTransferButtonLabel(Qt40IrTransferButton::Kind kind) {
    switch (kind) {
    case Qt40IrTransferButton::Kind::importIr: return home::qt40Text(QStringLiteral("Import IR"));
    case Qt40IrTransferButton::Kind::exportIr: return home::qt40Text(QStringLiteral("Export IR"));
    case Qt40IrTransferButton::Kind::deleteIr: return home::qt40Text(QStringLiteral("Delete IR"));
    }
    return {};
}

namespace {

// The face of a transfer button: icon above the bold label, in the kind's colours.
class TransferFace : public QWidget {
public:
    TransferFace(Qt40IrTransferButton::Kind kind, double opacity, QWidget *parent) : QWidget(parent), m_kind(kind), m_opacity(opacity) {
        // The face only paints; without this attribute it would take the mouse events meant for
        // the pressable area it covers.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_opacity);
        const bool import = m_kind == Qt40IrTransferButton::Kind::importIr;
        // The half-pixel inset centres the one-pixel outline on the pixels, so the edge is not cut
        // off at the widget's border.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(import ? QPen(Qt::NoPen) : QPen(QColor(0x66, 0x66, 0x66), 1));
        p.setBrush(import ? QColor(0x3B, 0x9B, 0xC1) : QColor(Qt::black));
        p.drawRoundedRect(box, wi(30), wi(30));
        const QColor ink = import ? QColor(Qt::black) : QColor(0x99, 0x99, 0x99);
        const QRectF icon(box.center().x() - wi(25), box.top() + box.height() * 0.22, wi(50), wi(49));
        const QString path = controls::resolveFamilyAsset(
            controls::FamilyKind::qt40, import ? QStringLiteral("plugins/qt_40/assets/image/icon/control_icon_import_1.png")
                                               : QStringLiteral("plugins/qt_40/assets/image/icon/control_icon_export_1.png"));
        // Has to be tested first, because for the delete kind the path above names the export
        // picture.
        if (m_kind == Qt40IrTransferButton::Kind::deleteIr) {
            home::paintIrIconGlyph(p, icon, home::IrIconButton::Icon::reset, ink);
        } else if (controls::assetExists(path)) {
            QPixmap pm = controls::assetPixmap(path, icon.size().toSize());
            QPainter tint(&pm);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(pm.rect(), ink);
            // Painting on the pixmap must be finished before the pixmap is drawn with the other
            // painter.
            tint.end();
            p.drawPixmap(icon.toRect(), pm);
        } else {
            // A tray with an arrow into it (import) or out of it (export).
            p.setPen(QPen(ink, std::max(2, wi(5)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            const double x = icon.center().x();
            p.drawPolyline(QPolygonF{QPointF(icon.left(), icon.center().y()), icon.bottomLeft(), icon.bottomRight(),
                                     QPointF(icon.right(), icon.center().y())});
            // The shaft ends 30 % of the icon's height above the tray: for a height of 50 starting
            // at 0 it runs from 0 to 35. The arrowhead sits at the lower end for import and at the
            // upper end for export.
            const double top = icon.top(), low = icon.bottom() - icon.height() * 0.3;
            p.drawLine(QPointF(x, top), QPointF(x, low));
            const double a = icon.width() * 0.22;
            if (import) p.drawPolyline(QPolygonF{QPointF(x - a, low - a), QPointF(x, low), QPointF(x + a, low - a)});
            else p.drawPolyline(QPolygonF{QPointF(x - a, top + a), QPointF(x, top), QPointF(x + a, top + a)});
        }
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(std::max(8, sp(36)));
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRectF(box.left(), icon.bottom() + wi(8), box.width(), box.bottom() - icon.bottom() - wi(8)),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, irTransferButtonLabel(m_kind));
    }

private:
    Qt40IrTransferButton::Kind m_kind;
    double m_opacity;
};

} // namespace

Qt40IrTransferButton::Qt40IrTransferButton(Kind kind, std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_kind(kind) {
    setObjectName(kind == Kind::importIr ? QStringLiteral("irImportButton")
                  : kind == Kind::exportIr ? QStringLiteral("irExportButton")
                                           : QStringLiteral("irDeleteButton"));
    // Wide enough for the label on one line: at the default window size the design's 150 units wrapped
    // "Import IR" and cut its second line off.
    QFont labelFont = font();
    labelFont.setBold(true);
    // Has to be the same size and weight as in TransferFace::paintEvent, since the width measured
    // here is what the label is later drawn into.
    labelFont.setPixelSize(std::max(8, sp(36)));
    const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(irTransferButtonLabel(kind)) + 2 * std::max(4, wi(14));
    // The largest of the three wins: a label that needs 170 pixels widens the button to 170 where
    // wi(150) comes to only 120.
    setFixedWidth(std::max({60, wi(150), labelWidth}));
    setMinimumHeight(std::max(60, wi(190)));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    controls::PressableAreaConfig c;
    c.onTap = std::move(onTap);
    c.guardRepeatTaps = true;
    c.tapWindow = 300;
    // Pressed at 60 %, hovered at 40 %, else fully opaque.
    c.stateBuilder = [kind](bool pressed, bool hovered) -> QWidget * {
        return new TransferFace(kind, pressed ? 0.6 : hovered ? 0.4 : 1.0, nullptr);
    };
    m_area = new controls::PressableArea(c, this);
    l->addWidget(m_area);
}

QString Qt40IrTransferButton::label() const { return irTransferButtonLabel(m_kind); }

// Goes through the area's own press and release, so a tap made from code takes the same path as
// one made with the pointer.
void Qt40IrTransferButton::tap() {
    m_area->pointerDown();
    m_area->tapUp();
}

namespace {

// The side's list of IR models: the factory cabinets, then the user IRs behind slot 60.
int irSideListLength(const control::Qt40StateModel &c) {
    const int users = int(c.userIrEntriesQt40().size());
    // User IRs start at slot 60 however many factory cabinets were reported, so 40 of them make a
    // list of 100. Without any, the length is that of the cabinet list, which is 0 while that list
    // is empty.
    return users > 0 ? control::kQt40FirstUserIrSlot + users : int(c.cabModelEntriesQt40().size());
}

// Returns the title label and hands the value label back through the pointer. The row holding both
// is not put into a layout here; the caller reaches it as the value label's parent and has to add
// it.
QLabel *captionPair(QWidget *parent, const QString &title, const QString &unit, QLabel **value) {
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *name = textLabel(unit.isEmpty() ? title : title + QLatin1Char(' ') + unit, row, 30);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->addWidget(name, 1);
    *value = textLabel(QString(), row, 30, kCaptionGrey);
    (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(*value);
    return name;
}

} // namespace

// Shows one side of the cabinet block, fixed by secondSide when the panel is made. refresh()
// decides between a rebuild and a plain update of the values.
Qt40IrSidePanel::Qt40IrSidePanel(control::Qt40Commands &controller, const control::Qt40StateModel &model, bool secondSide,
                                 QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_guard(&controller), m_second(secondSide) {
    setObjectName(secondSide ? QStringLiteral("irSidePanelSecond") : QStringLiteral("irSidePanelFirst"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // Queued, because rebuild() deletes the body at once: a control in it that caused the change
    // must be able to finish its own handler first.
    panel_builders::followShownBlock(model, this, [this] { refresh(); }, Qt::QueuedConnection);
    refresh();
}

QList<Qt40IrTransferButton *> Qt40IrSidePanel::transferButtons() const { return findChildren<Qt40IrTransferButton *>(); }

// Joins everything that decides which controls exist or what the lists offer. Level, cuts, pan,
// microphone and position are left out on purpose, since a rebuild during a drag would delete the
// slider in use.
QString Qt40IrSidePanel::shapeKey() const {
    if (!m_guard) return QString();
    const control::Qt40IrSide side = control::qt40IrSide(m_model, !m_second);
    const int length = irSideListLength(m_model);
    const IrSideOffer offer = irSideOffer(side.slot, length, m_model.irSlotNameQt40(std::min(side.slot, length - 1)));
    // For a present mono block at slot 12 of 60, with lattice and picker, the key begins
    // 1/0/12/60/1/1 and ends in the slot's name. A renamed or newly reported slot therefore
    // changes the key as well.
    return QStringList{QString::number(side.blockPresent), QString::number(side.stereo), QString::number(side.slot),
                       QString::number(length), QString::number(offer.lattice), QString::number(offer.picker),
                       m_model.irSlotNameQt40(offer.listIndex)}
        .join(QLatin1Char('/'));
}

void Qt40IrSidePanel::refresh() {
    const QString key = shapeKey();
    // The test for a missing body forces the first build, even if the key should equal the one a
    // new panel starts with.
    if (key != m_key || !m_body) {
        m_key = key;
        // The names arrive while the slot list is open: it opens again with them instead of staying on the
        // stand-in row of a box that is about to go.
        const bool listWasOpen = m_slotTile && m_slotTile->isListOpen();
        // Closed before the rebuild, while the tile it was opened from still exists.
        if (listWasOpen) controls::DialogLayer::instance().dismiss(QStringLiteral("Qt40PanelOptions"), true, controls::CloseKind::All);
        rebuild();
        if (listWasOpen && m_slotTile) {
            // Once the new box is shown (the layout shows it on a queued call) and laid out, so that the list
            // hangs under it and not under the place it had before.
            QPointer<PanelOptionTile> tile(m_slotTile);
            QMetaObject::invokeMethod(m_slotTile, [tile] {
                if (!tile) return;
                // Walking up from the tile and prepending puts the outermost layout first. They
                // are activated in that order because an inner layout can only settle once its
                // parent has given it its final size.
                QList<QLayout *> layouts;
                for (QWidget *w = tile; w; w = w->parentWidget())
                    if (w->layout()) layouts.prepend(w->layout());
                for (QLayout *l : layouts) l->activate();
                tile->openList();
            }, Qt::QueuedConnection);
        }
    }
    // Runs after a rebuild too: the sliders and the PAN knob are created without their values and
    // get them here.
    showValues();
}

void Qt40IrSidePanel::rebuild() {
    // Takes the controls inside the body along, so the pointers to them are cleared right after
    // it. showValues and refresh test those pointers and would otherwise reach deleted widgets.
    delete m_body;
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    m_lattice = nullptr;
    m_picker = nullptr;
    m_slotTile = nullptr;
    m_nameField = nullptr;
    m_pan = nullptr;
    std::fill(std::begin(m_sliders), std::end(m_sliders), nullptr);
    std::fill(std::begin(m_valueLabels), std::end(m_valueLabels), nullptr);
    // Leaves an empty body. With no sliders, showValues returns at its first test.
    if (!m_guard) return;
    const bool first = !m_second;
    const control::Qt40IrSide side = control::qt40IrSide(m_model, first);
    const int length = irSideListLength(m_model);
    // Must be worked out before the build functions below, which read the offer and the name from
    // the members instead of taking them as arguments.
    m_offer = irSideOffer(side.slot, length, m_model.irSlotNameQt40(std::min(side.slot, length - 1)));
    m_name = m_offer.listIndex >= 0 ? m_model.irSlotNameQt40(m_offer.listIndex) : QString();
    QPointer<control::Qt40Commands> c(&m_controller);

    auto *col = column(m_body, wi(30));
    buildSideRow(side, first);
    col->addWidget(m_sideChooser);
    // Without a cabinet block only the side row is shown, and the sliders, knob and lattice stay
    // null.
    if (!side.blockPresent) {
        col->addStretch(1);
        return;
    }

    // The lattice and the picker (or the IR buttons) in a row, the level sliders and the PAN knob under them.
    auto *top = new QHBoxLayout;
    top->setSpacing(wi(60));
    col->addLayout(top, 3);
    if (m_offer.lattice) {
        // The lattice gets its cell when it is made. If the device later reports another position,
        // showValues has it rebuilt.
        const int cell = irSideLatticeCell(side.position, m_offer.listIndex);
        m_lattice = new Qt40MicLattice(m_offer.listIndex, cell, [c, first](int position) {
            if (c) c->setIrMicPosition(position, first);
        }, m_body);
        m_lattice->setMinimumWidth(m_lattice->shape().rows == 1 ? wi(500) : wi(760));
        top->addWidget(m_lattice, 5);
    }
    // Picker and user IR cell cannot appear together: the first needs a byte of at most 59, the
    // second one above it.
    if (m_offer.picker) top->addWidget(buildPickerCell(side, first), 0, Qt::AlignTop);
    if (m_offer.transferButtons) top->addWidget(buildUserIrCell(first), 0, Qt::AlignTop);
    buildLevelsAndPan(col, top, first);
}

// The side row: mono or stereo, which IR of a stereo block is edited, and the side's IR.
void Qt40IrSidePanel::buildSideRow(const control::Qt40IrSide &side, bool first) {
    QPointer<control::Qt40Commands> c(&m_controller);
    m_sideChooser = new QWidget(m_body);
    m_sideChooser->setObjectName(QStringLiteral("irSideChooser"));
    auto *sideRow = new QHBoxLayout(m_sideChooser);
    sideRow->setContentsMargins(0, 0, 0, 0);
    sideRow->setSpacing(wi(24));
    PanelLabelledSwitchConfig stereo;
    stereo.value = side.stereo;
    stereo.caption = QStringLiteral("STEREO");
    stereo.width = 120;
    stereo.onChanged = [c](bool on) {
        // Mono and stereo are the two models of the block, so the switch selects model 0 or 1
        // instead of writing a parameter.
        if (c) c->setSelectedBlockModel(on ? 1 : 0);
    };
    auto *stereoSwitch = new PanelLabelledSwitch(stereo, m_sideChooser);
    stereoSwitch->setObjectName(QStringLiteral("irStereoSwitch"));
    sideRow->addWidget(stereoSwitch, 0, Qt::AlignVCenter);
    for (int s = 0; s < 2; ++s) {
        auto *b = new QPushButton(s == 0 ? QStringLiteral("L-IR") : QStringLiteral("R-IR"), m_sideChooser);
        b->setObjectName(s == 0 ? QStringLiteral("irSideFirst") : QStringLiteral("irSideSecond"));
        b->setCheckable(true);
        b->setChecked((s == 1) == m_second);
        // The right side can be chosen only while the block is stereo; the left one is there in
        // both cases.
        b->setEnabled(s == 0 || side.stereo);
        controls::ClickRegion::attach(b);
        b->setFixedSize(wi(200), wi(90));
        b->setStyleSheet(QStringLiteral("QPushButton{background:#303030;color:#BBBBBB;border:none;border-radius:%1px;font-weight:bold;font-size:%2px}"
                                        "QPushButton:checked{background:#74ECED;color:black}QPushButton:disabled{color:#555555}")
                             .arg(wi(16))
                             .arg(std::max(8, sp(32))));
        connect(b, &QPushButton::clicked, this, [c, s] {
            if (c) c->setStoredIrSide(s);
        });
        sideRow->addWidget(b, 0, Qt::AlignVCenter);
    }
    sideRow->addSpacing(wi(30));
    // The side's IR: every factory cabinet and user IR by its number and name.
    const QStringList names = qt40IrPanelActions(m_controller, first).slotNames();
    // Without a block -1 is passed, so that no entry stands as the current one.
    m_slotTile = new PanelOptionTile(names, side.blockPresent ? m_offer.listIndex : -1, [c, first](int slot) {
        if (c) c->selectCabOrIrSlot(slot, first);
    }, m_sideChooser);
    m_slotTile->setObjectName(QStringLiteral("irSlotTile"));
    // Until the device has told the IR names there is nothing to list: the box says that they are coming.
    m_slotTile->setEmptyText(home::qt40Text(QStringLiteral("Loading...")));
    // Over a hundred slots: the whole list in columns, the first user IR marked where the factory ones end.
    const bool userRows = !m_model.userIrEntriesQt40().isEmpty() && names.size() > control::kQt40FirstUserIrSlot;
    // The mark is set only if the names really reach past slot 60; with factory cabinets alone the
    // grid has no dividing point.
    m_slotTile->setColumnGrid(userRows ? std::optional<int>(control::kQt40FirstUserIrSlot) : std::nullopt);
    m_slotTile->setMinimumSize(wi(480), wi(90));
    sideRow->addWidget(m_slotTile, 1);
}

// The microphone (or pickup) choice beside the lattice.
QWidget *Qt40IrSidePanel::buildPickerCell(const control::Qt40IrSide &side, bool first) {
    QPointer<control::Qt40Commands> c(&m_controller);
    auto *pickerCell = new QWidget(m_body);
    auto *pc = column(pickerCell, wi(12));
    QStringList entries, pictures;
    if (m_offer.pickups) {
        entries = qt40PickupNames();
    } else {
        pictures = qt40MicPictures();
        // The names are derived from the picture list, so names, pictures and the stored choice
        // share one index.
        for (const QString &p : pictures) entries << home::micNameOfPicture(p);
    }
    // A stored choice past the end shows the last entry: 9 in a list of eight becomes 7.
    m_picker = new PanelOptionTile(entries, std::clamp(side.mic, 0, int(entries.size()) - 1), [c, first](int index) {
        if (c) c->setMicChoiceQt40(index, first);
    }, pickerCell);
    m_picker->setObjectName(m_offer.pickups ? QStringLiteral("pickupPicker") : QStringLiteral("micPicker"));
    m_picker->setPictures(pictures);
    m_picker->setMinimumSize(wi(m_offer.pickups ? 360 : 360), wi(m_offer.pickups ? 110 : 220));
    pc->addWidget(m_picker, 0, Qt::AlignHCenter);
    pc->addWidget(textLabel(m_offer.pickups ? QStringLiteral("PICKUP") : QStringLiteral("Mic"), pickerCell, 32));
    pc->addStretch(1);
    return pickerCell;
}

// A user IR: its name (typed to rename the slot on the device) over import, export and delete.
QWidget *Qt40IrSidePanel::buildUserIrCell(bool first) {
    QPointer<control::Qt40Commands> c(&m_controller);
    auto *userCell = new QWidget(m_body);
    userCell->setObjectName(QStringLiteral("userIrCell"));
    auto *uc = column(userCell, wi(24));
    // The two sides keep their names in separate holders; the right one has to be picked here,
    // because the field is filled from it now and follows it later.
    const control::TextHolder *holder = first ? &m_model.cabNameText() : &m_model.irNameText();
    controls::TextInputBoxConfig nc;
    nc.bordered = false;
    nc.background = QColor(0x30, 0x30, 0x30);
    nc.textAlign = Qt::AlignCenter;
    nc.textStyle = controls::TextStyle{controls::kFamilyAccent, double(std::max(8, sp(36))), 700};
    nc.contentInsets = QMargins(wi(16), wi(10), wi(16), wi(10));
    nc.initialText = holder->text();
    QPointer<const control::TextHolder> heldName(holder);
    // Enter and the focus leaving afterwards send the name once.
    auto lastSent = std::make_shared<QString>();
    // The rename callback is needed to create the field, so it cannot hold the field yet. This
    // shared place is filled after construction, and the QPointer in it turns null when the field
    // is deleted.
    auto shown = std::make_shared<QPointer<controls::TextInputBox>>();
    auto rename = [c, first, heldName, lastSent, shown](const QString &text) {
        if (!c || !heldName) return;
        // Stops a name just sent and a name the slot already has. After Enter on "Room", the focus
        // leaving calls this again with "Room", finds it in lastSent and sends nothing.
        if (text == *lastSent || text == c->model().irSlotNameQt40(control::qt40IrSide(c->model(), first).slot)) return;
        *lastSent = text;
        // Once the device has answered, the field shows the name the slot has, also while it keeps the
        // focus: the old one after a refusal.
        engine::launch([](QPointer<control::Qt40Commands> c, bool first, QString text, QPointer<const control::TextHolder> held,
                          std::shared_ptr<QPointer<controls::TextInputBox>> shown) -> QCoro::Task<void> {
            // Everything the coroutine uses comes in as parameters, which are copied into its
            // frame. Captures would belong to the temporary lambda and be gone once the coroutine
            // has been suspended.
            auto renaming = c->onIRNameSubmitted(first, text);
            co_await renaming;
            // Field and holder are tested again, because the panel may have been rebuilt while the
            // device was answering.
            if (held && *shown && (*shown)->text() != held->text()) (*shown)->setText(held->text());
        }(c, first, text, heldName, shown));
    };
    nc.onSubmitted = rename;
    // Leaving the field renames as Enter does.
    nc.onFocusChange = [shown, rename, lastSent](bool focused) {
        // Coming back to the field may be to try the same name again.
        if (focused) lastSent->clear();
        else if (*shown) rename((*shown)->text());
    };
    m_nameField = new controls::TextInputBox(nc, userCell);
    *shown = m_nameField;
    m_nameField->setObjectName(QStringLiteral("irNameField"));
    m_nameField->setToolTip(home::qt40Text(QStringLiteral("Type a new name and press Enter to rename this IR on the device")));
    QPointer<controls::TextInputBox> field(m_nameField);
    if (QLineEdit *edit = m_nameField->lineEdit()) {
        // textEdited reports typing and not setText, so putting the filtered text back does not
        // call this handler again.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
            const QString kept = home::filterIrNameText(t);
            if (kept == t) return;
            edit->setText(kept);
            edit->setCursorPosition(int(kept.size()));
        });
    }
    // A name reported by the device is not put into a field that has the focus, as that would
    // overwrite what is being typed.
    QObject::connect(holder, &control::TextHolder::changed, m_nameField, [field](const QString &t) {
        if (field && !field->editorHasFocus() && field->text() != t) field->setText(t);
    });
    m_nameField->setMinimumSize(wi(520), std::max(24, wi(90)));
    auto *nameCaption = textLabel(QStringLiteral("IR NAME"), userCell, 28, kCaptionGrey);
    nameCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    uc->setSpacing(wi(12));
    uc->addWidget(nameCaption);
    uc->addWidget(m_nameField);
    uc->addSpacing(wi(12));
    auto *buttons = new QWidget(userCell);
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(wi(40));
    bl->addWidget(new Qt40IrTransferButton(Qt40IrTransferButton::Kind::importIr, [c, first] {
        if (c) c->loadIR(first);
    }, buttons));
    bl->addWidget(new Qt40IrTransferButton(Qt40IrTransferButton::Kind::exportIr, [c, first] {
        // The microphone choice picks a factory cabinet's response; a user IR takes its own samples.
        if (c) c->exportIRDataActual(first, control::qt40IrSide(c->model(), first).mic);
    }, buttons));
    // Delete empties the slot on the device; an empty slot has nothing to delete.
    auto *remove = new Qt40IrTransferButton(Qt40IrTransferButton::Kind::deleteIr, [c, first] {
        if (c) engine::launch(c->delectIR(first));
    }, buttons);
    // The button's state is fixed here. It stays right after a delete or a rename because the
    // slot's name is part of the shape key, so a new name builds this cell again.
    if (control::isEmptyIrSlotName(m_name)) {
        remove->setEnabled(false);
        // The face paints its own colours and does not look at the enabled state, so the dimming
        // has to come from an effect. The button takes ownership of it.
        auto *dim = new QGraphicsOpacityEffect(remove);
        dim->setOpacity(0.35);
        remove->setGraphicsEffect(dim);
    }
    bl->addWidget(remove);
    bl->addStretch(1);
    uc->addWidget(buttons);
    return userCell;
}

// LEVEL, LOW CUT and HIGH CUT as level sliders, then the PAN knob, under the top row.
void Qt40IrSidePanel::buildLevelsAndPan(QVBoxLayout *col, QHBoxLayout *top, bool first) {
    QPointer<control::Qt40Commands> c(&m_controller);
    auto *levels = new QWidget(m_body);
    levels->setObjectName(QStringLiteral("irLevels"));
    auto *lc = column(levels, wi(18));
    // The row number is also the index into the slider, label, value and text arrays, so
    // showValues has to keep the same order of level, low cut and high cut.
    static const struct {
        const char *title;
        const char *unit;
        control::Qt40IrParam param;
    } rows[] = {{"LEVEL", "(dB)", control::Qt40IrParam::level},
                {"LOW CUT", "", control::Qt40IrParam::lowCut},
                {"HIGH CUT", "", control::Qt40IrParam::highCut}};
    for (int k = 0; k < 3; ++k) {
        captionPair(levels, QString::fromLatin1(rows[k].title), QString::fromLatin1(rows[k].unit), &m_valueLabels[k]);
        // The parent of the value label is the caption row that captionPair made.
        lc->addWidget(m_valueLabels[k]->parentWidget());
        controls::PercentSliderConfig sc;
        sc.expand = true;
        sc.inactiveColour = kDimmed;
        const control::Qt40IrParam param = rows[k].param;
        // Both the drag and its end write, as whole percentages.
        auto write = [c, param, first](double v) {
            // The slider runs from 0 to 100 and fractionToPercent takes a fraction, hence the
            // division: 40 goes in as 0.4 and is written as 40.
            if (c) control::setQt40IrParam(*c, param, first, frame::fractionToPercent(v / 100.0));
        };
        sc.onChanged = write;
        sc.onChangeEnd = write;
        m_sliders[k] = new controls::PercentSlider(sc, levels);
        m_sliders[k]->setObjectName(QStringLiteral("irSlider%1").arg(k));
        m_sliders[k]->setMinimumWidth(wi(400));
        lc->addWidget(m_sliders[k]);
    }
    lc->addStretch(1);
    auto *panCell = new QWidget(m_body);
    auto *pcol = column(panCell, wi(8));
    controls::RotaryKnobConfig kc;
    kc.min = 0;
    kc.max = 100;
    kc.size = std::max(40, wi(220));
    kc.valueColour = controls::kFamilyAccent;
    kc.trackColour = kDimmed;
    kc.labelFormatter = [](double v) { return home::irPanText(v); };
    auto panWrite = [c, first](double v) {
        // The knob has the same 0 to 100 scale as the sliders and is written in the same way; only
        // its label turns the number into a pan text.
        if (c) control::setQt40IrParam(*c, control::Qt40IrParam::pan, first, frame::fractionToPercent(v / 100.0));
    };
    kc.onChanged = panWrite;
    kc.onChangeEnd = panWrite;
    m_pan = new controls::RotaryKnob(kc, panCell);
    m_pan->setObjectName(QStringLiteral("irPanKnob"));
    pcol->addWidget(m_pan, 0, Qt::AlignHCenter);
    auto *panTitle = textLabel(QStringLiteral("PAN"), panCell, 32);
    panTitle->setWordWrap(true);
    panTitle->setMaximumHeight(panTitle->fontMetrics().height() * 2 + 2);
    pcol->addWidget(panTitle);
    pcol->addStretch(1);
    top->addStretch(1);
    auto *lower = new QHBoxLayout;
    lower->setSpacing(wi(60));
    lower->addWidget(levels, 1);
    lower->addWidget(panCell, 0, Qt::AlignTop);
    col->addLayout(lower, 2);
}

// Puts the side's current values into the existing controls. It does nothing while there are no
// sliders, which is the case without a controller or a cabinet block.
void Qt40IrSidePanel::showValues() {
    if (!m_guard || !m_sliders[0]) return;
    const control::Qt40IrSide side = control::qt40IrSide(m_model, !m_second);
    const int values[4] = {side.level, side.lowCut, side.highCut, side.pan};
    using Text = QString (*)(double);
    static const Text texts[3] = {home::irLevelText, home::irLowCutText, home::irHighCutText};
    for (int k = 0; k < 3; ++k) {
        // A complete configuration is given each time, write callbacks included, so that a slider
        // whose value is set from the device can still be dragged afterwards.
        controls::PercentSliderConfig sc;
        sc.expand = true;
        sc.inactiveColour = kDimmed;
        sc.value = values[k];
        const control::Qt40IrParam param = k == 0 ? control::Qt40IrParam::level : k == 1 ? control::Qt40IrParam::lowCut : control::Qt40IrParam::highCut;
        QPointer<control::Qt40Commands> c(&m_controller);
        const bool first = !m_second;
        auto write = [c, param, first](double v) {
            if (c) control::setQt40IrParam(*c, param, first, frame::fractionToPercent(v / 100.0));
        };
        sc.onChanged = write;
        sc.onChangeEnd = write;
        QPointer<QLabel> label = m_valueLabels[k];
        const Text text = texts[k];
        // The value text follows the handle while it moves.
        sc.valueText = [label, text](int shown) -> QWidget * {
            if (label) label->setText(text(shown));
            // The builder is used for its effect on the caption's label; no value widget is wanted
            // on the slider itself.
            return nullptr;
        };
        m_sliders[k]->setConfig(sc);
        m_valueLabels[k]->setText(texts[k](values[k]));
    }
    // The knob is left alone while it already rounds to the stored value. Dragged to 42.3 with 42
    // stored, it does not jump back to 42. Its present configuration is reused so that the
    // callbacks stay in place.
    if (m_pan && std::lround(m_pan->shownValue()) != values[3]) {
        controls::RotaryKnobConfig kc = m_pan->config();
        kc.value = values[3];
        m_pan->setConfig(kc);
    }
    if (m_lattice) {
        const int cell = irSideLatticeCell(side.position, m_offer.listIndex);
        // The position is not part of the shape key, so clearing the key is what makes refresh()
        // rebuild. The new lattice is made with the reported cell, and that refresh() calls this
        // function again for the remaining values, hence the return.
        if (cell != m_lattice->selectedCell()) {
            m_key.clear();
            refresh();
            return;
        }
    }
    if (m_picker) m_picker->setCurrent(std::clamp(side.mic, 0, int(m_picker->options().size()) - 1));
}

// ---------------------------------------------------------------- the panel set

BlockEditorPanelQt40Home::BlockEditorPanelQt40Home(control::Qt40Commands &controller, const control::Qt40StateModel &model,
                                                   QWidget *parent)
    : BlockEditorPanelQt40(controller, model, PanelSet::home, parent) {
    setObjectName(QStringLiteral("blockEditorPanelHome"));
    layout()->setContentsMargins(wi(60), wi(40), wi(60), wi(40));
    // Called here because buildHomeContent writes to members of this class, and those exist only
    // once the base class has been constructed.
    refresh();
}

Qt40PagedEq *BlockEditorPanelQt40Home::pagedEq() const { return findChild<Qt40PagedEq *>(); }
Qt40IrSidePanel *BlockEditorPanelQt40Home::irSidePanel() const { return findChild<Qt40IrSidePanel *>(); }
Qt40PowerAmpSection *BlockEditorPanelQt40Home::powerAmpSection() const { return findChild<Qt40PowerAmpSection *>(); }

void BlockEditorPanelQt40Home::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x05, 0x05, 0x05));
    // Limited to half the height, so a low panel ends in half circles: at a height of 100 a wanted
    // radius of 80 becomes 50.
    const double radius = std::min<double>(wi(80), height() / 2.0);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
}

// Gives the part of the shape that belongs to this panel set. A Qt40IrSidePanel keeps the side it
// was made for, so editing the other side needs a new key, such as side1 instead of side0.
QString BlockEditorPanelQt40::homeShapeKey() const {
    if (!m_guard) return QString();
    const auto *item = control::selectedChainItem(m_model);
    if (!item) return QString();
    // The cabinet panel follows the edited side; the side panel follows its own values.
    if (item->type == Qt40BlockType::cab) return QStringLiteral("side%1").arg(control::cabBlockStoredValue(m_model));
    return QString();
}

// Returns true when it has filled the host and false when the first set's form is to be used. The
// cast is unchecked, so this may run only on a BlockEditorPanelQt40Home.
bool BlockEditorPanelQt40::buildHomeContent(QWidget *host, Qt40BlockType kind, int slot, int model, const QList<catalog::ModelParam> &params) {
    auto *home = static_cast<BlockEditorPanelQt40Home *>(this);
    const double unit = unitPx();
    const QRect inner = contentsRect();
    // Pixels are turned back into design units first: 960 pixels at half a pixel per unit are 1920
    // units.
    home->m_layout = homePanelLayout(inner.width() / unit, inner.height() / unit, int(params.size()), m_modelName);
    if (kind == Qt40BlockType::cab) {
        m_content = PanelContent::irSide;
        // The side takes the height its controls need and the page scrolls as a whole: a box scrolling
        // inside the scrolling page would show a sliver of it.
        auto *side = new Qt40IrSidePanel(m_controller, m_model, control::cabBlockStoredValue(m_model) != 0, host);
        // The side row, the lattice or the IR buttons, the sliders and PAN.
        side->setMinimumHeight(std::max(200, wi(kHomeIrSideHeight)));
        const QMargins margins = layout()->contentsMargins();
        // Raises the panel itself along with its content: a side of 600 between margins of 40
        // needs 680. Without this the panel could be squeezed below what the side needs.
        setMinimumHeight(side->minimumHeight() + margins.top() + margins.bottom());
        side->setAutoFillBackground(false);
        column(host)->addWidget(side);
        return true;
    }
    // The reverbs drawn as sliders have no form of this set's own: they keep the sliders of the first set.
    if (kind == Qt40BlockType::rvb && !params.isEmpty() && params.first().kind == ParamControlKind::verticalSlider) return false;
    if (kind == Qt40BlockType::eq && !params.isEmpty() && params.first().kind == ParamControlKind::verticalSlider) {
        m_content = PanelContent::pagedEq;
        // The area is as high as the panel is wide, at most.
        const double areaHeight = std::min(inner.width(), inner.height());
        const QString pagedFor = m_pagedFor;
        // A rebuild for the same equaliser goes back to the page that was in view; for another one
        // it begins at page 0.
        if (home->m_eqFor != pagedFor) home->m_eqPage = 0;
        home->m_eqFor = pagedFor;
        auto *eq = new Qt40PagedEq(m_params, m_guard, slot, params, areaHeight, home->m_eqPage, host);
        QPointer<BlockEditorPanelQt40Home> self(home);
        eq->onPageChanged = [self](int page) {
            if (!self) return;
            self->m_eqPage = page;
            emit self->viewedPageChanged();
        };
        eq->setMaximumHeight(int(areaHeight));
        column(host)->addWidget(eq, 1);
        return true;
    }
    m_content = PanelContent::knobRows;
    buildKnobRows(host, slot, model, params);
    return true;
}

// Lays the parameters out in centred rows inside a scroll area. It relies on m_layout, which
// buildHomeContent sets just before the call.
void BlockEditorPanelQt40::buildKnobRows(QWidget *host, int slot, int model, const QList<catalog::ModelParam> &params) {
    const auto *item = control::selectedChainItem(m_model);
    const Qt40BlockType kind = item ? item->type : Qt40BlockType::none;
    const HomePanelLayout numbers = static_cast<BlockEditorPanelQt40Home *>(this)->m_layout;
    const double unit = unitPx();
    const QRect inner = contentsRect();
    const double w = inner.width() / unit;
    const double h = inner.height() / unit;
    const bool powerAmp = hasPowerAmpPage(kind, model);
    // The knob's room in a row of nine; the rows share the height left over by the power-amp section.
    const int rows = std::max(1, numbers.rows);
    // With a power-amp section the knobs share 45 % of the height: 900 units in two rows give 405
    // / 2 = 202.5 each. The row count was raised to at least 1, so a block without parameters does
    // not divide by zero.
    const double rowHeight = (powerAmp ? h * 0.45 : h) / rows;
    ControlPageGeometry g;
    g.spacing = numbers.gap;
    // The smaller of two limits. The 60 stands for the list's two side margins. With nine to a row
    // and a gap of 20, a width of 1500 allows (1500 - 60 - 160) / 9 - 1, about 141, while a row
    // height of 202.5 allows about 111, so 111 is used.
    g.controlWidth = std::min((w - 60 - (numbers.perRow - 1) * numbers.gap) / numbers.perRow - 1, rowHeight * 0.55);
    g.rowGap = numbers.gap;
    const QString unitText = QStringLiteral("dB");

    auto *scroll = new QScrollArea(host);
    scroll->setObjectName(QStringLiteral("knobRowList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("knobRows"));
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(wi(30), 0, wi(30), 0);
    col->setSpacing(wi(numbers.gap));
    QPointer<control::Qt40Commands> controller(&m_controller);
    // Each pass fills one row; with nine to a row, 11 parameters make rows of 0 to 8 and 9 to 10.
    for (int first = 0; first < params.size(); first += numbers.perRow) {
        auto *rowWidget = new QWidget(list);
        rowWidget->setObjectName(QStringLiteral("knobRow"));
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        // Delay rows add their gaps by hand after each control, which also puts one in front of
        // the tempo button. The layout's own spacing is off there, or the gaps would be doubled.
        row->setSpacing(kind == Qt40BlockType::dly ? 0 : wi(numbers.gap));
        row->addStretch(1);
        for (int i = first; i < std::min<int>(first + numbers.perRow, params.size()); ++i) {
            // A parameter for which no control is built leaves no empty cell in the row.
            if (QWidget *control = buildParamControl(rowWidget, slot, params[i], unitText, g)) row->addWidget(control, 0, Qt::AlignTop);
            if (kind == Qt40BlockType::dly) row->addSpacing(wi(numbers.gap));
        }
        // Each delay row carries the tempo button.
        if (kind == Qt40BlockType::dly) {
            // The tap times are kept in the panel, not in the button, so with several delay rows
            // the taps on their buttons count as one series.
            auto *tap = new PanelTapButton(home::qt40Text(QStringLiteral("Tap")), [this, controller] {
                if (controller) tools::tapTempoQt40(m_taps, *controller, tools::tapClockSeconds());
            }, rowWidget);
            row->addWidget(tap, 0, Qt::AlignTop);
        }
        row->addStretch(1);
        col->addWidget(rowWidget);
    }
    if (powerAmp) {
        auto *section = new Qt40PowerAmpSection(m_params, slot, list);
        section->setMinimumHeight(std::max(wi(320), int(inner.height() * 0.5)));
        col->addWidget(section);
    }
    col->addStretch(1);
    scroll->setWidget(list);
    // The panel's black shows through the list (setWidget turns the content's filling on).
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    column(host)->addWidget(scroll);
    reportScrolledPages(scroll);
}

void BlockEditorPanelQt40::reportScrolledPages(QScrollArea *scroll) {
    // The mark by which viewedPage tells this scroll area from others in the body.
    scroll->setProperty("viewedPages", true);
    auto *bar = scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &BlockEditorPanelQt40::viewedPageChanged);
    // The range is set only once the content has been laid out, and it can change again with the
    // panel's size. Either can move the page in view without the bar's value changing.
    connect(bar, &QScrollBar::rangeChanged, this, &BlockEditorPanelQt40::viewedPageChanged);
}

// Says which of the given number of pages is in view, counted from 0. The paged equaliser knows
// its page, a pager has its own, and a scrolled column is converted from the position of its bar.
// Fewer than two pages, or no body, give 0.
int BlockEditorPanelQt40::viewedPage(int pages) const {
    if (pages < 2 || !m_body) return 0;
    int page = 0;
    if (m_content == PanelContent::pagedEq) {
        if (const auto *eq = m_body->findChild<Qt40PagedEq *>()) page = eq->currentPage();
    } else if (m_pager) {
        page = currentPage();
    } else {
        for (const QScrollArea *scroll : m_body->findChildren<QScrollArea *>()) {
            if (!scroll->property("viewedPages").toBool()) continue;
            // The scrolled share is spread over the pages and rounded to the nearest: with three
            // pages and a bar from 0 to 400, 80 gives 0.4 and so page 0, and 120 gives 0.6 and so
            // page 1. A bar with no range leaves page 0.
            const QScrollBar *bar = scroll->verticalScrollBar();
            // The page whose share of the column is in view: the top while unscrolled, the last at the end.
            if (bar->maximum() > bar->minimum())
                page = int(std::lround(double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum()) * (pages - 1)));
            break;
        }
    }
    // The caller's page count need not match that of the widget asked, so the result is kept
    // within the caller's range.
    return std::clamp(page, 0, pages - 1);
}

} // namespace zyvo::families::qt40
