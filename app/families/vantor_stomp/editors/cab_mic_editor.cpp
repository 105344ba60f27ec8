/*
 * Draws and edits one side of the cabinet block. Free functions turn slider positions into text
 * and cabinet numbers into pictures, names and decisions about what is shown, and the widgets are
 * built from their answers. IrCabPanel reads the side's bytes from the model once, in its
 * constructor, and builds its controls from them; later changes travel from a control through a
 * lambda into a control:: call. These lambdas hold the controller in a QPointer and do nothing
 * once it is gone. While LEVEL or a cut slider is dragged, an enlarged response plot is recomputed
 * from the model after each write.
 */
#include "app/families/vantor_stomp/editors/cab_mic_editor.h"
#include "app/controls/interaction_wrappers.h"
#include "app/control/stomp/stomp_ir_panel_ops.h"
#include "app/controls/view_parts.h"
#include "app/home/ir_response_area.h"
#include "app/home/ir_slot_panel.h"

#include "app/catalog/stomp_models.h"
#include "app/control/ir_slot_entry.h"
#include "app/control/stomp/stomp_block_params.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/control/stomp/stomp_ir_edits.h"
#include "app/control/stomp/stomp_ir_slot_host.h"
#include "app/controls/frequency_response_view.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/slider_chart_preview.h"
#include "app/families/vantor_stomp/editors/stomp_block_bytes.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/frame/service_registry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::families::vantor_stomp {

using B = control::StompIrLayout;

namespace {

const QColor kCyan(0x98, 0xE8, 0xE8);

// Rounds to ten significant digits, so that floating-point noise from std::pow cannot leave an
// entry such as 10000 a hair below its whole number. highCutLabel cuts at the decimal point and
// would then show 9999.
double tenDigits(double v) { return QString::number(v, 'g', 10).toDouble(); }

// Truncates first and clamps afterwards, so 50.9 gives 50 and 140 gives 100. The result is always
// a valid index into a 101-entry table.
int clampIndex(double v) { return std::clamp(int(v), 0, 100); }

QLabel *whiteLabel(const QString &text, QWidget *parent, int size, bool bold = false) {
    return controls::scaledLabel(text, Qt::white, size, bold, parent, controls::LabelColour::sheet, 6);
}

} // namespace

// One octave per 50 steps: index 0 is 5000, index 50 is 10000 and index 100 is 20000. The static
// table is filled on the first call, and the returned reference stays valid from then on.
const std::array<double, 101> &highCutHzTable() {
    static const std::array<double, 101> table = [] {
        std::array<double, 101> t{};
        for (int i = 0; i <= 100; ++i) t[std::size_t(i)] = tenDigits(5000.0 * std::pow(2.0, i / 50.0));
        return t;
    }();
    return table;
}

// Each step multiplies by the same factor: index 0 gives 20, index 50 about 141.42 and index 100
// gives 1000.
const std::array<double, 101> &lowCutHzTable() {
    static const std::array<double, 101> table = [] {
        std::array<double, 101> t{};
        for (int i = 0; i <= 100; ++i) t[std::size_t(i)] = tenDigits(20.0 * std::pow(50.0, i / 100.0));
        return t;
    }();
    return table;
}

QString irLevelDbLabel(double v) {
    // Maps 0..100 onto -12..+12 dB in steps of 0.24: 0 gives "-12.0", 50 gives "0.0" and 75 gives
    // "+6.0".
    const double db = v * 24.0 / 100.0 - 12.0;
    QString t = QString::number(db, 'f', 1);
    // A small negative value rounds to "-0.0", for example 49.9, which is -0.024 dB; the sign is
    // removed so that the centre has one spelling.
    if (t == QLatin1String("-0.0")) t = QStringLiteral("0.0");
    return db > 0.04 ? QStringLiteral("+") + t : t;
}

QString lowCutLabel(double v) {
    // The IR area's rule, so the one LOW CUT the page shows reads the same in both places.
    return home::irLowCutText(v);
}

QString highCutLabel(double v) {
    // The fraction is dropped and not rounded: position 1 is about 5069.8 and reads "5069". Ten
    // digits are enough to print the largest entry, 20000, without an exponent.
    const QString t = QString::number(highCutHzTable()[std::size_t(clampIndex(v))], 'g', 10);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    return dot < 0 ? t : t.left(dot);
}

// The ends are fixed texts and the steps between are odd numbers: 1 gives L97, 49 gives L1, 51
// gives R1 and 99 gives R97. The end checks come first because the formula would give L99 at 0 and
// R99 at 100. A fractional value just above 50 still reads "C".
QString micPositionLabel(double v) {
    const int n = int(v);
    if (v <= 0) return QStringLiteral("L100");
    if (v >= 100) return QStringLiteral("R100");
    if (n == 50 && v == 50) return QStringLiteral("C");
    if (v < 50) return QStringLiteral("L%1").arg(2 * (50 - n) - 1);
    if (n == 50) return QStringLiteral("C");
    return QStringLiteral("R%1").arg(2 * (n - 50) - 1);
}

QStringList micPicturesForCab(int cab) {
    // Both sets hold eight names, and their order matters: IrCabPanel writes a picture's index as
    // the side's microphone index and compares the stored byte with it. Reordering a list changes
    // which microphone a button selects.
    const bool second = catalog::stompProductKind() == catalog::StompProductKind::ZVK5M && cab >= 27 && cab <= 46;
    const QStringList names = second ? QStringList{"mic_AT2035", "mic_C414", "mic_M160", "mic_MD421", "mic_R121", "mic_SM7B", "mic_SM57", "mic_U87"}
                                     : QStringList{"mic_B52", "mic_C414", "mic_C3000", "mic_DYN421", "mic_R121", "mic_R122", "mic_S57", "mic_U87"};
    QStringList out;
    for (const QString &n : names) out << QStringLiteral("assets/image/mic/%1.png").arg(n);
    return out;
}

// Works on the part after the last "/": "assets/image/mic/mic_SM57.png" becomes "SM57". A name
// without "_" is kept whole apart from its extension.
QString micCaption(const QString &picture) {
    QString name = picture.section(QLatin1Char('/'), -1);
    const qsizetype us = name.indexOf(QLatin1Char('_'));
    if (us >= 0) name = name.mid(us + 1);
    if (name.endsWith(QLatin1String(".png"))) name.chop(4);
    return name;
}

QString cabBackPicture(int cab) {
    // Eleven names for the eleven numbers 49..59, indexed by cab - 49: 49 takes "DB810" and 59
    // takes "D45". The range test below and the length of this list must change together.
    static const QStringList names{"DB810", "SV810", "Markbass410", "TRC410", "SV410", "Bassguy410",
                                   "Eden410", "SV212", "HBIRD", "J15", "D45"};
    if (cab >= 49 && cab <= 59) return QStringLiteral("assets/image/ir/ir_back_%1.png").arg(names[cab - 49]);
    return QStringLiteral("assets/image/ir/ir_back.png");
}

bool cabIsSingleRow(int cab) { return cab >= 49 && cab <= 59; }

int latticeCellOfWord(int word, int cab) {
    // The bass cabinets keep the column alone (their word's row part is dropped).
    const int rowPart = (cab >= 50 && cab <= 60) ? 0 : (word & 3);
    // The word keeps its row in the low two bits and its column above them, while a cell counts
    // along the rows. Word 6 is column 1, row 2, and becomes cell 1 + 2 * 5 = 11.
    return word / 4 + rowPart * 5;
}

// The inverse of latticeCellOfWord where the row is kept: cell 11 is row 2, column 1, and gives 2
// + 1 * 4 = 6. A tap in a single-row lattice gives cells 0..4, so the written word has row 0, for
// example cell 3 gives 12.
int latticeWordOfCell(int cell) { return cell / 5 + (cell % 5) * 4; }

bool latticeShown(bool builtIn, int cab) { return builtIn && !control::stompCabHasNoMicPage(cab); }

bool micChoiceShown(bool builtIn, const QString &modelName, int cab) {
    // Eight dashes are the text of an entry without a name, so such a cabinet gets no microphone
    // row.
    return builtIn && modelName != QLatin1String("--------") && cab >= 27 && cab <= 46;
}

// Looks the number up in the factory list below B::firstUserSlot and in the user list from there
// on, where the first user slot is entry 0. A negative number, or one past the end of its list,
// leaves the entry unset and gives an empty string.
QString stompCabName(const control::StompStateModel &controller, int cab) {
    const auto factory = controller.cabModelEntries();
    const auto user = controller.userIrEntries();
    std::optional<control::IrSlotListEntry> entry;
    if (cab >= 0 && cab < B::firstUserSlot && cab < factory.size()) entry = factory[cab];
    else if (cab >= B::firstUserSlot && cab - B::firstUserSlot < user.size()) entry = user[cab - B::firstUserSlot];
    return entry ? control::irSlotDisplayName(entry->storedName()) : QString();
}

// ---------------------------------------------------------------- lattice

MicPositionLattice::MicPositionLattice(int currentCell, int cab, std::function<void(int)> onPosition, QWidget *parent)
    : QWidget(parent), m_cell(currentCell), m_cab(cab), m_onPosition(std::move(onPosition)) {
    setObjectName(QStringLiteral("micPositionLattice"));
    // A single row still needs much of the full height, because the cabinet's back is painted
    // above it.
    setMinimumSize(controls::wi(700), controls::wi(cabIsSingleRow(cab) ? 360 : 420));
}

QSize MicPositionLattice::sizeHint() const { return minimumSize(); }

int MicPositionLattice::selectedCell() const {
    // With one row only the column counts, so cell 11 is shown as cell 1. Adding 5 before the
    // second remainder keeps a negative cell within 0..4 as well: -1 gives 4.
    if (rows() == 1) return ((m_cell % 5) + 5) % 5;
    return m_cell;
}

// The area of the cells alone. With four rows it leaves room on the left for the widest row label;
// with one row it drops the labels and starts at 45 % of the height, below the cabinet picture.
// The font here must match the one in paintEvent, or the labels will not fit the measured width.
QRectF MicPositionLattice::gridRect() const {
    QFont f = font();
    f.setPixelSize(std::max(6, controls::sp(30)));
    f.setBold(true);
    const double labels = rows() == 1 ? 0 : QFontMetricsF(f).horizontalAdvance(QStringLiteral("CONE EDGE:")) + controls::w(24);
    const double top = rows() == 1 ? height() * 0.45 : controls::w(10);
    const double bottom = controls::w(50); // the column numbers
    return QRectF(labels, top, width() - labels - controls::w(10), height() - top - bottom);
}

// Painting and hit testing both use this geometry, so a cell reacts exactly where it is drawn. The
// gaps between cells are taken off before the width and height are divided, and one further pixel
// is held back in each direction.
QRectF MicPositionLattice::cellRect(int cell) const {
    const QRectF g = gridRect();
    const double gap = controls::w(8);
    const double cw = (g.width() - (columns() - 1) * gap - 1) / columns();
    const double ch = (g.height() - (rows() - 1) * gap - 1) / rows();
    const int r = cell / 5, c = cell % 5;
    return QRectF(g.left() + c * (cw + gap), g.top() + r * (ch + gap), cw, ch);
}

// Ignores a cell outside the visible rows, then moves the marker before reporting, so the widget
// shows the new choice whatever the callback does. The callback receives the position word, not
// the cell number.
void MicPositionLattice::tapCell(int cell) {
    if (cell < 0 || cell >= columns() * rows()) return;
    m_cell = cell;
    update();
    if (m_onPosition) m_onPosition(latticeWordOfCell(cell));
}

void MicPositionLattice::mousePressEvent(QMouseEvent *e) {
    // The first cell under the pointer wins; a press in a gap, on a row label or on the column
    // numbers changes nothing.
    for (int i = 0; i < columns() * rows(); ++i)
        if (cellRect(i).contains(e->position())) {
            tapCell(i);
            return;
        }
}

void MicPositionLattice::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(std::max(6, controls::sp(30)));
    f.setBold(true);
    p.setFont(f);
    const QRectF g = gridRect();
    if (rows() == 1) {
        // The cabinet's back above the row.
        const QRectF back(0, 0, width(), g.top() - controls::w(12));
        // Without a picture, a plain cabinet outline is drawn with one cone above each of the five
        // columns.
        const QPixmap pm = stompPixmap(frame::stompAssetPath(cabBackPicture(m_cab)), back.size().toSize());
        if (!pm.isNull()) p.drawPixmap(back.toRect(), pm);
        else {
            p.setPen(QColor(0x55, 0x55, 0x55));
            p.setBrush(QColor(0x2A, 0x2A, 0x2A));
            p.drawRoundedRect(back.adjusted(2, 2, -2, -2), controls::w(16), controls::w(16));
            for (int c = 0; c < 5; ++c) {
                const QRectF cone = cellRect(c);
                const double d = std::min(cone.width(), back.height()) * 0.7;
                p.drawEllipse(QPointF(cone.center().x(), back.center().y()), d / 2, d / 2);
            }
        }
    } else {
        // The order follows the row number in the position word: row 0 is the cone edge and row 3
        // the cap.
        const QStringList labels{QStringLiteral("CONE EDGE:"), QStringLiteral("CONE:"), QStringLiteral("CAP EDGE:"), QStringLiteral("CAP:")};
        p.setPen(Qt::white);
        for (int r = 0; r < 4; ++r) {
            const QRectF row = cellRect(r * 5);
            p.drawText(QRectF(0, row.top(), g.left() - controls::w(12), row.height()), Qt::AlignRight | Qt::AlignVCenter, labels[r]);
        }
    }
    const int selected = selectedCell();
    for (int i = 0; i < columns() * rows(); ++i) {
        const QRectF cell = cellRect(i);
        // The shorter edge of the cell sets the marker size, so marker and dots stay round when
        // the cells are stretched.
        const double side = std::min(cell.width(), cell.height());
        if (i == selected) {
            const QRectF marker(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
            const QPixmap pm = stompPixmap(frame::stompAssetPath(QStringLiteral("assets/image/icon/IR_lattice_select_2.png")), marker.size().toSize());
            if (!pm.isNull()) p.drawPixmap(marker.toRect(), pm);
            else {
                p.setPen(QPen(kCyan, std::max(1.0, controls::w(4))));
                p.setBrush(QColor(0x98, 0xE8, 0xE8, 90));
                p.drawEllipse(marker.center(), side * 0.35, side * 0.35);
            }
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 102));
            p.drawEllipse(cell.center(), std::max(2.0, side * 0.08), std::max(2.0, side * 0.08));
        }
    }
    p.setPen(Qt::white);
    for (int c = 0; c < 5; ++c) {
        // The numbers are aligned with the cells of the last row and count two inches per column,
        // from 0" to 8".
        const QRectF cell = cellRect((rows() - 1) * 5 + c);
        p.drawText(QRectF(cell.left(), g.bottom() + controls::w(6), cell.width(), controls::w(44)), Qt::AlignCenter,
                   QStringLiteral("%1\"").arg(2 * c));
    }
}

// ---------------------------------------------------------------- Export IR

ExportIrButton::ExportIrButton(std::function<void()> onPress, QWidget *parent) : QWidget(parent), m_onPress(std::move(onPress)) {
    setObjectName(QStringLiteral("exportIrButton"));
    controls::ClickRegion::attach(this);
    setFixedSize(sizeHint());
}

QSize ExportIrButton::sizeHint() const { return QSize(controls::wi(260), controls::wi(200)); }

void ExportIrButton::press() {
    if (m_onPress) m_onPress();
}

void ExportIrButton::mousePressEvent(QMouseEvent *) {
    // The base handler is not called because it would ignore the press, and the matching release
    // would then not reach this widget.
    m_opacity = 0.6;
    update();
}

void ExportIrButton::mouseReleaseEvent(QMouseEvent *e) {
    // The full opacity returns wherever the button is let go, but the action runs only for a
    // release inside the widget, so dragging off cancels it.
    m_opacity = 1.0;
    update();
    if (rect().contains(e->position().toPoint())) press();
}

void ExportIrButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const QColor ink(255, 255, 255, 153);
    p.setPen(QPen(QColor(0x66, 0x66, 0x66), std::max(1.0, controls::w(3))));
    p.setBrush(Qt::NoBrush);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.drawRoundedRect(box, controls::w(20), controls::w(20));
    const QRectF icon(box.center().x() - controls::w(36), box.top() + controls::w(28), controls::w(72), controls::w(72));
    const QPixmap pm = stompPixmap(frame::stompAssetPath(QStringLiteral("assets/image/icon/control_icon_export_1.png")), icon.size().toSize());
    if (!pm.isNull()) p.drawPixmap(icon.toRect(), pm);
    else {
        // An arrow leaving a tray.
        p.setPen(QPen(ink, std::max(1.5, controls::w(6)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double cx = icon.center().x();
        p.drawLine(QPointF(cx, icon.top()), QPointF(cx, icon.top() + icon.height() * 0.6));
        p.drawLine(QPointF(cx, icon.top()), QPointF(cx - icon.width() * 0.22, icon.top() + icon.height() * 0.22));
        p.drawLine(QPointF(cx, icon.top()), QPointF(cx + icon.width() * 0.22, icon.top() + icon.height() * 0.22));
        QPolygonF tray;
        tray << QPointF(icon.left(), icon.top() + icon.height() * 0.5) << QPointF(icon.left(), icon.bottom())
             << QPointF(icon.right(), icon.bottom()) << QPointF(icon.right(), icon.top() + icon.height() * 0.5);
        p.drawPolyline(tray);
    }
    QFont f = font();
    f.setPixelSize(std::max(6, controls::sp(34)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRectF(box.left(), icon.bottom() + controls::w(10), box.width(), controls::w(60)), Qt::AlignCenter,
               QStringLiteral("Export IR"));
}

// ---------------------------------------------------------------- side panel

namespace {

// The side's response as the cabinet sliders leave it: the slot's samples (or the factory response the
// controller holds for the side) with the side's cuts and level. The preview computes on its own: on the
// side's shared refresh timer its first load would put off the page's own plot of that side.
controls::FrequencyResponseConfig previewConfig(control::StompCommands &c, int side) {
    // Reads the model at the time of the call, so each new config reflects the bytes written so
    // far.
    const auto read = [&](int sideByte) { return control::stompIrByte(c.model(), control::stompIrPosition(side, sideByte)); };
    controls::FrequencyResponseConfig config;
    const auto samples = control::stompIrSideSamples(c, side == 0);
    config.irSamples = QVector<double>(samples.begin(), samples.end());
    config.lowCutIndex = read(B::lowCut);
    config.highCutIndex = read(B::highCut);
    config.level = read(B::level);
    config.side = QStringLiteral("preview");
    return config;
}

// The large response shown while a slider is dragged: the plot with its axis titles on a dark panel.
QWidget *responsePreviewPanel(control::StompCommands *c, int side, int width, int height,
                              QPointer<controls::FrequencyResponseView> &plot) {
    // Created without a parent, so whoever calls this must take ownership of the panel. The plot
    // inside it is handed back through the QPointer argument, which becomes null when the view is
    // destroyed.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("irResponsePreview"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one object, so the dark background and rounded corners do not spread
    // to the labels and the plot inside.
    panel->setStyleSheet(QStringLiteral("#irResponsePreview { background: #222222; border-radius: %1px; }")
                             .arg(controls::wi(24)));
    panel->setFixedSize(width, height);
    auto *col = new QVBoxLayout(panel);
    const int m = controls::wi(40);
    col->setContentsMargins(m, m, m, m);
    col->setSpacing(controls::wi(12));
    auto *title = whiteLabel(side == 0 ? QStringLiteral("L-IR  Magnitude (dB)") : QStringLiteral("R-IR  Magnitude (dB)"), panel, 30, true);
    title->setObjectName(QStringLiteral("irPreviewTitle"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    col->addWidget(title);
    // Without a controller the plot gets a default config, so the panel can still be built.
    auto *view = new controls::FrequencyResponseView(c ? previewConfig(*c, side) : controls::FrequencyResponseConfig{}, panel);
    home::loadCutCurvesFor(view);
    view->setObjectName(QStringLiteral("irPreviewPlot"));
    col->addWidget(view, 1);
    auto *freq = whiteLabel(QStringLiteral("Frequency (Hz)"), panel, 28, true);
    col->addWidget(freq);
    plot = view;
    return panel;
}

} // namespace

void attachResponsePreview(QSlider &slider, QPointer<control::StompCommands> controller, int side) {
    // The plot exists only once previewView has been called, so both hooks share this holder: one
    // fills it, the other reads it. Connect the slider's own write before calling
    // attachResponsePreview, since Qt runs slots in connection order and the plot would otherwise
    // lag one step behind.
    auto plot = std::make_shared<QPointer<controls::FrequencyResponseView>>();
    controls::SliderChartPreview::Hooks hooks;
    hooks.previewView = [controller, side, plot](int width, int height) {
        return responsePreviewPanel(controller.data(), side, width, height, *plot);
    };
    // Owned by the slider, so it and the connections that use it as their context end with the
    // slider.
    auto *preview = new controls::SliderChartPreview(true, controls::wi(kResponsePreviewHeight), hooks, &slider);
    preview->setObjectName(QStringLiteral("responsePreview"));
    // The value passed in is ignored; the whole config is read again from the model, which already
    // holds the new byte.
    preview->onChanged = [controller, side, plot](double) {
        if (controller && *plot) (*plot)->setConfig(previewConfig(*controller, side));
    };
    QSlider *s = &slider;
    QObject::connect(s, &QSlider::sliderPressed, preview, [preview, s] { preview->dragStart(s->value() / 100.0); });
    // After the slider's own write, so the plot reads the new byte.
    QObject::connect(s, &QSlider::valueChanged, preview, [preview, s](int v) {
        // Only a drag feeds the preview. A value set by code or by the keyboard changes the slider
        // without the handle being down.
        if (s->isSliderDown()) preview->change(v / 100.0);
    });
    QObject::connect(s, &QSlider::sliderReleased, preview, [preview, s] { preview->dragEnd(s->value() / 100.0); });
}

IrCabPanel::IrCabPanel(int side, control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent)
    : QWidget(parent), m_side(side == 1 ? 1 : 0), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("irCabPanel"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(controls::wi(60));
    // Without a controller the panel stays empty, and the lattice, export, reset and slider
    // accessors return null. With a controller the model must not be null, because it is
    // dereferenced from here on.
    if (!controller) return;
    auto byte = [&](int sideByte) { return control::stompIrByte(*model, control::stompIrPosition(m_side, sideByte)); };
    const bool builtIn = control::stompSlotHoldsBuiltInCab(*model, m_side);
    // With no current preset the side is treated as holding the first user slot.
    const int cabWord = model->currentPreset() ? byte(B::slot) : B::firstUserSlot;
    const int listSize = int(model->cabModelEntries().size());
    // The clamp keeps the number inside the factory list for the layout decisions, while the name
    // below uses the unclamped word. With 60 factory entries, word 63 gives cab 59 but still finds
    // its name in the user list. The lattice and microphone checks also require builtIn, so the
    // clamped number cannot open them for a user IR.
    const int cab = listSize > 0 ? std::clamp(cabWord, 0, listSize - 1) : cabWord;
    m_modelName = stompCabName(*model, cabWord);
    const int position = byte(B::position);

    auto *left = new QVBoxLayout;
    if (!builtIn) {
        // A user IR: the side's import is at hand on its page.
        auto *import = new home::IrImportButton(this);
        QPointer<control::StompCommands> c(controller);
        const bool leftSide = m_side == 0;
        connect(import, &home::IrImportButton::tapped, this, [c, leftSide] {
            if (c) control::importStompSideIr(*c, leftSide);
        });
        left->addWidget(import, 0, Qt::AlignLeft);
        // With the IR block selected this is the page's one IR control set: the user IR's reset is here too.
        m_reset = new QPushButton(QStringLiteral("Reset IR"), this);
        m_reset->setObjectName(QStringLiteral("resetIrButton"));
        m_reset->setFocusPolicy(Qt::NoFocus);
        m_reset->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #2A2A2A; border-radius: 10px; padding: 8px; font-size: %1px; }")
                                   .arg(std::max(6, controls::sp(28))));
        connect(m_reset, &QPushButton::clicked, this, [c, leftSide] {
            if (c) control::deleteStompUserIr(*c, leftSide);
        });
        left->addWidget(m_reset, 0, Qt::AlignLeft);
    }
    if (latticeShown(builtIn, cab)) {
        QPointer<control::StompCommands> c(controller);
        const int s = m_side;
        // The lattice has already moved its own marker when this runs, so only the word has to be
        // written. The InPlaceEdit object must be alive during the write, hence its place before
        // the call.
        m_lattice = new MicPositionLattice(latticeCellOfWord(position, cab), cab, [c, s](int word) {
            if (!c) return;
            InPlaceEdit edit;
            control::setStompIrMicPosition(*c, s, word);
        }, this);
        left->addWidget(m_lattice);
    }
    if (micChoiceShown(builtIn, m_modelName, cab)) {
        m_mics = new QWidget(this);
        m_mics->setObjectName(QStringLiteral("micChoice"));
        auto *row = new QHBoxLayout(m_mics);
        row->setContentsMargins(0, 0, 0, 0);
        const QStringList pics = micPicturesForCab(cab);
        const int chosen = byte(B::mic);
        m_mics->setProperty("current", chosen);
        // The highlight and the "current" property are set once from the stored byte. A click only
        // writes the new index, so the highlight follows when the panel is built again.
        for (int i = 0; i < pics.size(); ++i) {
            auto *b = new QPushButton(micCaption(pics[i]), m_mics);
            b->setObjectName(QStringLiteral("mic%1").arg(i));
            b->setFocusPolicy(Qt::NoFocus);
            b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 6px; padding: 4px; font-size: %3px; }")
                                 .arg(i == chosen ? QStringLiteral("black") : QStringLiteral("white"))
                                 .arg(i == chosen ? kCyan.name() : QStringLiteral("#2A2A2A"))
                                 .arg(std::max(6, controls::sp(26))));
            QPointer<control::StompCommands> c(controller);
            const int s = m_side;
            connect(b, &QPushButton::clicked, this, [c, s, i] {
                if (c) control::setStompIrMicIndex(*c, s, i);
            });
            row->addWidget(b);
        }
        left->addWidget(m_mics);
    }
    // The name stands in where neither control is present, as for a user IR or a factory cabinet
    // without a microphone page.
    if (!m_lattice && !m_mics) {
        auto *name = whiteLabel(m_modelName.isEmpty() ? QStringLiteral("--") : m_modelName, this, 40, true);
        name->setObjectName(QStringLiteral("cabName"));
        left->addWidget(name, 0, Qt::AlignCenter);
    }
    outer->addLayout(left, 3);

    // LEVEL, LOW CUT, HIGH CUT, PAN.
    auto *sliders = new QGridLayout;
    sliders->setHorizontalSpacing(controls::wi(24));
    sliders->setVerticalSpacing(controls::wi(10));
    const QStringList names{QStringLiteral("LEVEL"), QStringLiteral("LOW CUT"), QStringLiteral("HIGH CUT"), QStringLiteral("PAN")};
    const std::function<QString(double)> labels[4] = {irLevelDbLabel, lowCutLabel, highCutLabel, micPositionLabel};
    for (int k = 0; k < 4; ++k) {
        // The slider, its name and its label function share the index k, and the bytes are taken
        // as consecutive from B::level. The two lists and the byte layout must keep the same
        // order.
        const int sideByte = B::level + k;
        auto *name = whiteLabel(names[k], this, 30, true);
        auto *slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("irSlider%1").arg(sideByte));
        slider->setRange(0, 100);
        // Set before valueChanged is connected, so filling in the stored value does not write it
        // back. A byte above 100 is shown as 100.
        slider->setValue(std::clamp(byte(sideByte), 0, 100));
        slider->setMinimumWidth(controls::wi(520));
        styleEditorSlider(*slider);
        auto *value = whiteLabel(labels[k](slider->value()), this, 30);
        value->setObjectName(QStringLiteral("irValue%1").arg(sideByte));
        value->setMinimumWidth(controls::wi(140));
        QPointer<control::StompCommands> c(controller);
        const int s = m_side;
        const auto label = labels[k];
        connect(slider, &QSlider::valueChanged, this, [c, s, sideByte, value, label](int v) {
            // The text follows the slider even when the controller is gone; only the write is
            // skipped.
            value->setText(label(v));
            if (!c) return;
            InPlaceEdit edit;
            control::setStompIrSideParam(*c, s, sideByte, v);
        });
        // LEVEL and the two cuts shape the side's response; PAN does not.
        if (sideByte != B::pan) attachResponsePreview(*slider, c, s);
        // Each parameter takes two grid rows, the name across both columns and then slider and
        // value: k = 2 uses rows 4 and 5.
        sliders->addWidget(name, k * 2, 0, 1, 2);
        sliders->addWidget(slider, k * 2 + 1, 0);
        sliders->addWidget(value, k * 2 + 1, 1);
        m_sliders[sideByte] = slider;
        m_values[sideByte] = value;
    }
    outer->addLayout(sliders, 3);

    auto *right = new QVBoxLayout;
    auto &host = controller->irSlotHost();
    // Read once while building; the mark does not follow later edits by itself.
    const bool edited = m_side == 0 ? host.leftIrBusy() : host.rightIrBusy();
    m_edited = whiteLabel(edited ? QStringLiteral("\u25CF edited") : QString(), this, 28);
    m_edited->setObjectName(QStringLiteral("sideEditedMark"));
    // Appended to the label's sheet so that its font settings stay, while the later colour takes
    // precedence.
    m_edited->setStyleSheet(m_edited->styleSheet() + QStringLiteral("color: #F39800;"));
    right->addWidget(m_edited, 0, Qt::AlignHCenter);
    QPointer<control::StompCommands> c(controller);
    const int s = m_side;
    m_export = new ExportIrButton([c, s] {
        if (c) control::exportStompSideIr(*c, s);
    }, this);
    right->addStretch(1);
    right->addWidget(m_export, 0, Qt::AlignHCenter);
    right->addStretch(1);
    outer->addLayout(right, 1);
}

// Keyed by side byte, not by position in the grid; a byte without a slider gives null, and
// valueLabel behaves the same way.
QSlider *IrCabPanel::slider(int sideByte) const { return m_sliders.value(sideByte); }
QLabel *IrCabPanel::valueLabel(int sideByte) const { return m_values.value(sideByte); }

} // namespace zyvo::families::vantor_stomp
