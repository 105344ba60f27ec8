/*
 * Shows the found devices as square tiles in a scrolling grid and sends clicks on them to the link
 * page model. A change in the model's devices or in the screen scale rebuilds all tiles; a resize
 * only places the existing ones again. Each tile holds its own device entry, paints itself from
 * it, and tells a click on its disconnect button from a click on the rest. The button's pressed
 * and hovered flags set the target of a fade, and painting uses the fade's current value.
 */
#include "app/home/found_device_grid.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/home/app_shell_model.h"
#include "engine/tasks.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace zyvo::home {

namespace {
const QColor kConnectedBorder(0x74, 0xEC, 0xED);
const QColor kIdleBorder(0x66, 0x66, 0x66);

// A null model means the app-wide one, so the grid can be built without naming a model.
control::LinkPageModel *modelOrApp(control::LinkPageModel *model) {
    return model ? model : &control::linkPageModel();
}
} // namespace

// ---------------------------------------------------------------- tile

FoundDeviceTile::FoundDeviceTile(control::FoundDevice device, control::LinkPageModel *model, QWidget *parent)
    : QWidget(parent), m_device(std::move(device)), m_model(model) {
    setObjectName(QStringLiteral("foundDevice_") + m_device.name);
    setAccessibleName(m_device.name);
    // Without tracking, Qt sends move events only while a button is held, and the hover state of
    // the disconnect button would not follow the pointer.
    setMouseTracking(true);
    if (showsContent()) controls::ClickRegion::attach(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The starting value 1.0 equals disconnectOpacity with neither flag set, so a new tile begins
    // at its resting state.
    m_fade = new controls::FadingValue(this, kFadeMs, 1.0);
}

QString FoundDeviceTile::linkIcon() const {
    if (!showsContent()) return {};
    return m_device.bluetooth ? QStringLiteral("assets/image/icon/bluetooth_icon.png")
                              : QStringLiteral("assets/image/icon/ic_usb.png");
}

// No value means that no gauge is drawn: the tile shows no content or the device reports no
// signal. gaugeWedge passes this on to paintEvent.
std::optional<int> FoundDeviceTile::gaugeLevel() const {
    if (!showsContent() || !m_device.signal) return std::nullopt;
    return control::signalGaugeLevel(*m_device.signal);
}

std::optional<controls::SignalWedgePainter> FoundDeviceTile::gaugeWedge() const {
    const auto level = gaugeLevel();
    if (!level) return std::nullopt;
    controls::SignalWedgePainter wedge;
    wedge.fill = controls::SignalWedgePainter::fractionForStrength(*level);
    return wedge;
}

QColor FoundDeviceTile::borderColour() const { return m_device.connected ? kConnectedBorder : kIdleBorder; }

// Painting and all mouse handlers use this one rectangle, so the clickable area matches the
// picture. For a width of 300, a side of 40 and an inset of 8, it starts at x = 252.
QRect FoundDeviceTile::disconnectRect() const {
    const int side = qMax(16, controls::wi(kDisconnectSide));
    const int inset = qMax(2, controls::wi(8));
    return {width() - side - inset, inset, side, side};
}

double FoundDeviceTile::disconnectOpacity() const {
    // Pressed is tested first because the pointer is normally over the button during a press, so
    // both flags are set.
    if (m_buttonPressed) return kPressedOpacity;
    if (m_buttonHovered) return kHoveredOpacity;
    return 1.0;
}

double FoundDeviceTile::shownDisconnectOpacity() const { return m_fade->value(); }

void FoundDeviceTile::setButtonState(bool pressed, bool hovered) {
    m_buttonPressed = pressed;
    m_buttonHovered = hovered;
    // The flags must be stored before this call, since disconnectOpacity computes the target from
    // them.
    m_fade->setTarget(disconnectOpacity());
}

QSize FoundDeviceTile::sizeHint() const {
    const int side = qMax(48, controls::wi(FoundDeviceGrid::kMaxCell));
    return {side, side};
}

void FoundDeviceTile::paintEvent(QPaintEvent *) {
    if (!showsContent()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double half = kBorderWidth / 2;
    // A pen is centred on its path, so the outline is moved in by half the border width; otherwise
    // its outer half would be cut off at the widget's edge.
    const QRectF outer = QRectF(rect()).adjusted(half, half, -half, -half);
    const double radius = qMax(4.0, controls::w(16));
    QPainterPath clip;
    clip.addRoundedRect(outer, radius, radius);
    p.save();
    // The clip keeps the logo inside the rounded corners. It is lifted by restore before the
    // border is drawn, so the full border width lies over the logo's edge.
    p.setClipPath(clip);
    p.fillPath(clip, QColor(0x20, 0x20, 0x20));
    const QRectF inner = outer.adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
    const QPixmap logo = controls::assetPixmap(m_device.logo, inner.size().toSize());
    if (!logo.isNull()) {
        // The target rectangle uses device-independent units and the source rectangle real pixels.
        // On a screen with ratio 2, a 200 pixel logo is drawn 100 units wide without losing
        // detail.
        const QSizeF shown = logo.deviceIndependentSize();
        p.drawPixmap(QRectF(inner.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), logo,
                     QRectF(QPointF(0, 0), logo.size()));
    } else {
        QFont f = font();
        // Without a logo the device name takes its place, sized to the tile: an inner height of
        // 160 gives 20 pixels, with a floor of 10.
        f.setPixelSize(qMax(10, int(inner.height() / 8)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0xDD, 0xDD, 0xDD));
        p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, m_device.name);
    }
    p.restore();
    p.setPen(QPen(borderColour(), kBorderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer, radius, radius);

    const int mark = qMax(12, controls::wi(40));
    const int inset = qMax(2, controls::wi(10));
    p.drawPixmap(QRect(inset, inset, mark, mark), controls::assetPixmap(linkIcon(), QSize(mark, mark)));

    if (const auto wedge = gaugeWedge()) {
        const QSizeF box(qMax(14.0, controls::w(44)), qMax(8.0, controls::w(36)));
        p.save();
        // The wedge is painted from the origin, so the origin is moved to place its box in the
        // lower right corner; save and restore limit the shift to this block.
        p.translate(width() - inset - box.width(), height() - inset - box.height());
        wedge->paint(p, box);
        p.restore();
    }

    if (showsDisconnect()) {
        const QRect r = disconnectRect();
        // Uses the fading value, not the target, so the button changes gradually. The opacity is
        // set back for anything painted later.
        p.setOpacity(shownDisconnectOpacity());
        p.drawPixmap(r, controls::assetPixmap(QStringLiteral("assets/image/icon/disconnect.png"), r.size()));
        p.setOpacity(1.0);
    }
}

void FoundDeviceTile::mousePressEvent(QMouseEvent *event) {
    if (showsDisconnect() && disconnectRect().contains(event->position().toPoint())) setButtonState(true, m_buttonHovered);
}

void FoundDeviceTile::mouseMoveEvent(QMouseEvent *event) {
    const bool over = showsDisconnect() && disconnectRect().contains(event->position().toPoint());
    // Acts only when the pointer crosses the button's edge, so moves within one area do not set
    // the fade target again.
    if (over != m_buttonHovered) setButtonState(m_buttonPressed, over);
}

void FoundDeviceTile::leaveEvent(QEvent *) { setButtonState(false, false); }

void FoundDeviceTile::mouseReleaseEvent(QMouseEvent *event) {
    // Read before the next line clears the flag; the disconnect test below depends on it.
    const bool wasPressed = m_buttonPressed;
    setButtonState(false, m_buttonHovered);
    if (event->button() != Qt::LeftButton || !showsContent() || !m_model) return;
    const QPoint at = event->position().toPoint();
    // Releasing outside the tile cancels the click.
    if (!rect().contains(at)) return;
    if (showsDisconnect() && disconnectRect().contains(at)) {
        // Disconnecting needs both press and release on the button. A release there without such a
        // press does nothing, and in either case the return keeps it from counting as a tap on the
        // device.
        if (wasPressed) engine::launch(m_model->disconnectFoundDevice(m_device));
        return;
    }
    // A connected device's product may be current already behind the device list: its page comes back.
    if (m_device.connected) appShellModel().showProductPage();
    engine::launch(m_model->tapFoundDevice(m_device));
}

// ---------------------------------------------------------------- grid

FoundDeviceGrid::FoundDeviceGrid(control::LinkPageModel *model, QWidget *parent)
    : QScrollArea(parent), m_model(modelOrApp(model)) {
    setObjectName(QStringLiteral("foundDeviceGrid"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always present keeps the viewport width the same whether or not the rows
    // overflow. place derives the column count from that width, so the layout does not jump when
    // the bar would appear.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: #2a2a2a; width: 6px; border: none; }"
        "QScrollBar::handle:vertical { background: #74ECED; min-height: 24px; border-radius: 3px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    setStyleSheet(QStringLiteral("#foundDeviceGrid, #foundDeviceBody { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("foundDeviceBody"));
    m_body->setAutoFillBackground(false);
    m_grid = new QGridLayout(m_body);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setWidget(m_body);
    if (m_model) connect(m_model, &control::LinkPageModel::devicesChanged, this, &FoundDeviceGrid::rebuild);
    connect(&controls::ScreenScaler::instance(), &controls::ScreenScaler::changed, this, &FoundDeviceGrid::rebuild);
    rebuild();
}

// Finds the smallest column count whose cells do not exceed maxCell. Width 1000, maxCell 300 and
// spacing 20 give 1020 / 320 = 3.19, rounded up to 4, with cells of (1000 - 60) / 4 = 235; three
// columns would need 320. The result is at least 1, so place can divide by it.
int FoundDeviceGrid::columnsFor(double width, double maxCell, double spacing) {
    if (width <= 0 || maxCell <= 0) return 1;
    return qMax(1, int(std::ceil((width + spacing) / (maxCell + spacing))));
}

void FoundDeviceGrid::rebuild() {
    for (auto *t : m_tiles) {
        m_grid->removeWidget(t);
        // Deletion waits for the event loop, because a rebuild may be caused by a click that one
        // of these tiles is still handling.
        t->deleteLater();
    }
    m_tiles.clear();
    if (!m_model) return;
    for (const auto &d : control::orderFoundDevices(m_model->foundDevices()))
        m_tiles << new FoundDeviceTile(d, m_model, m_body);
    // New tiles are only children of the body so far; place puts them into the grid and shows
    // them.
    place();
}

void FoundDeviceGrid::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    place();
}

// Works out the column count and cell side from the viewport width, then puts every tile back in
// list order. It can run any number of times on the same tiles.
void FoundDeviceGrid::place() {
    const int pad = controls::wi(kSidePadding);
    const int gap = controls::wi(kSpacing);
    m_grid->setContentsMargins(pad, 0, pad, 0);
    m_grid->setSpacing(gap);
    const int available = viewport()->width() - 2 * pad;
    m_columns = columnsFor(available, controls::w(kMaxCell), gap);
    // Integer division rounds down, so a row never exceeds the available width. The floor of 1
    // covers a viewport narrower than its padding, where the available width is negative.
    const int side = qMax(1, (available - (m_columns - 1) * gap) / m_columns);
    for (int i = 0; i < m_tiles.size(); ++i) {
        auto *t = m_tiles[i];
        // The tile leaves its old cell first, so that it is not listed in the layout twice when
        // the column count changes.
        m_grid->removeWidget(t);
        t->setFixedSize(side, side);
        // Fills row by row: with 4 columns, tile 5 goes to row 1, column 1, both counted from 0.
        m_grid->addWidget(t, i / m_columns, i % m_columns);
        // Qt keeps a child hidden if it is created after its parent became visible, so new tiles
        // need an explicit show.
        t->show();
    }
}

} // namespace zyvo::home
