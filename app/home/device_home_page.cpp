/*
 * Builds the scrolling home page and lays a connection overlay over it. Controller signals lead to
 * Qt40DeviceHomePage::refresh, which updates the bars, the chain strip and the IR caption, then
 * asks the overlay to read the connection again. The overlay compares the new snapshot with the
 * last one and redraws its indicator and message only on a difference. The page has no layout of
 * its own, so its resize handler sizes the scroll area and places the overlay by hand.
 */
#include "app/home/device_home_page.h"

#include "app/control/controller_teardown.h"
#include "app/control/qt40_controller.h"
#include "app/controls/screen_scaler.h"
#include "app/home/chain_strip_qt40.h"
#include "app/home/home_top_bar.h"
#include "app/home/preset_bar_qt40.h"
#include "app/links/connection_manager.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zyvo::home {

namespace {

const QColor kPageColour(24, 24, 24);
const QColor kWarning(249, 168, 37);

// The scaled height is kept at 1 pixel or more, so the separator does not vanish on small screens.
QWidget *blackGap(int height, QWidget *parent) {
    auto *g = new QWidget(parent);
    g->setFixedHeight(std::max(1, controls::wi(height)));
    g->setAutoFillBackground(true);
    QPalette pal = g->palette();
    pal.setColor(QPalette::Window, Qt::black);
    g->setPalette(pal);
    return g;
}

// Draws on a transparent square and derives every measure from size, so the picture scales as a
// whole. Pen widths have a floor of 2: the spinner at size 40 gets 40 / 12 = 3 pixels, at size 20
// it gets 2.
QPixmap indicatorPixmap(bool spinner, QColor warning, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (spinner) {
        p.setPen(QPen(Qt::white, std::max(2, size / 12), Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This arc starts at the top and covers 270 degrees, leaving the upper right quarter open.
        p.drawArc(QRectF(size * 0.2, size * 0.2, size * 0.6, size * 0.6), 90 * 16, 270 * 16);
    } else {
        p.setPen(QPen(warning, std::max(2, size / 14)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(size * 0.1, size * 0.1, size * 0.8, size * 0.8));
        p.setPen(QPen(warning, std::max(2, size / 12), Qt::SolidLine, Qt::RoundCap));
        // The stroke and the point below it form the exclamation mark; the round cap turns the
        // point into a dot.
        p.drawLine(QPointF(size / 2.0, size * 0.3), QPointF(size / 2.0, size * 0.56));
        p.drawPoint(QPointF(size / 2.0, size * 0.7));
    }
    return pm;
}

// Paints one translucent colour. The mouse attribute makes Qt pass clicks to the widgets
// underneath, so the page stays usable while shaded.
class ShadeWidget : public QWidget {
public:
    ShadeWidget(QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("connectionShade"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

// Calls its callback when the left button is released over the column; other buttons and an empty
// callback do nothing.
class CentreColumn : public QWidget {
public:
    CentreColumn(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("connectionCentre"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() == Qt::LeftButton && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// ---------------------------------------------------------------- overlay

ConnectionOverlay::ConnectionOverlay(HomeFamily family, HomeConnectionSource source, QWidget *page)
    : QObject(page), m_family(family), m_source(std::move(source)), m_page(page) {
    const bool first = family == HomeFamily::qt40;
    // Shade and centre column are children of the page, not of this object, so they can cover it
    // and are deleted with it. The alpha is 128 of 255 for qt40, about half, and 102, or 40
    // percent, for the other families.
    m_shade = new ShadeWidget(QColor(0, 0, 0, first ? 128 : 102), page);
    m_centre = new CentreColumn([this] { tapCentre(); }, page);
    auto *col = new QVBoxLayout(m_centre);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_indicator = new QLabel(m_centre);
    m_indicator->setAlignment(Qt::AlignCenter);
    m_message = new QLabel(m_centre);
    m_message->setObjectName(QStringLiteral("connectionMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_centre->setStyleSheet(QStringLiteral("background:transparent;"));
    m_message->setStyleSheet(QStringLiteral("color:%1;font-size:%2px;background:transparent;")
                                 .arg(first ? QStringLiteral("white") : QStringLiteral("rgba(255,255,255,102)"))
                                 .arg(std::max(8, controls::sp(30))));
    col->addWidget(m_indicator);
    col->addSpacing(controls::wi(30));
    col->addWidget(m_message);
    if (m_source.notifier) {
        connect(m_source.notifier, SIGNAL(changed()), this, SLOT(onSourceChanged()));
        QObject::connect(m_source.notifier, &QObject::destroyed, this, [this] { m_source.notifier = nullptr; });
    }
    refresh(true);
}

// isVisible also depends on the parents, so this is false while the page itself is not shown, even
// if the state calls for the overlay.
bool ConnectionOverlay::isShown() const { return m_shade->isVisible(); }
QString ConnectionOverlay::message() const { return m_message->text(); }

// Reads the state, applies the load failure flag, and either hides both widgets or rebuilds the
// indicator and text. A source without a snapshot callback counts as all flags false.
void ConnectionOverlay::refresh(bool force) {
    ConnectionSnapshot s = m_source.snapshot ? m_source.snapshot() : ConnectionSnapshot{};
    // The override comes before the comparison, so setting the flag counts as a change of state
    // and leads to a rebuild.
    if (m_source.loadFailureReported) {
        s.failed = true;
        s.connecting = false;
    }
    // Skips the pixmap and layout work for an unchanged state. This matters because the page calls
    // refresh on every controller change.
    if (!force && m_last && *m_last == s) return;
    m_last = s;
    ++m_rebuilds;
    if (overlayHidden(s)) {
        m_shade->hide();
        m_centre->hide();
        return;
    }
    const bool any = m_source.anyDeviceFound ? m_source.anyDeviceFound() : false;
    m_spinner = overlayShowsSpinner(s, any);
    const bool first = m_family == HomeFamily::qt40;
    QColor warning = kWarning;
    // An alpha of 0.4 matches the 102 of 255 used for the message colour in these families.
    if (!first) warning.setAlphaF(0.4);
    // Spinner and error icon have different design sizes, and neither goes below 24 pixels.
    m_indicator->setPixmap(indicatorPixmap(m_spinner, warning, std::max(24, m_spinner ? controls::wi(40) : controls::sp(100))));
    m_message->setText(overlayMessageText(m_family, chooseOverlayMessage(s, any)));
    m_shade->show();
    m_centre->show();
    // Placing comes last because the column's size depends on the pixmap and text just set.
    place();
}

// Covers the page with the shade and centres the column at its preferred size. On a 1000 by 600
// page, a 200 by 100 column starts at (400, 250). It must run again whenever the page size or the
// message changes.
void ConnectionOverlay::place() {
    if (!m_page) return;
    m_shade->setGeometry(m_page->rect());
    m_centre->adjustSize();
    const QSize c = m_centre->sizeHint().expandedTo(QSize(m_message->sizeHint().width(), 0));
    m_centre->setGeometry(QRect(QPoint((m_page->width() - c.width()) / 2, (m_page->height() - c.height()) / 2), c));
    // The shade is raised first and the column second, so the message lies above the shade and
    // both lie above the page content.
    m_shade->raise();
    m_centre->raise();
}

void ConnectionOverlay::onSourceChanged() { refresh(); }

void ConnectionOverlay::tapCentre() {
    // Judges by the last state taken over by refresh. Taps before a failure, such as during an
    // attempt, are ignored, so they cannot start a second one.
    if (!m_last || !m_last->failed) return;
    if (m_source.retry) m_source.retry();
}

// ---------------------------------------------------------------- page

Qt40DeviceHomePage::Qt40DeviceHomePage(control::Qt40Controller &controller, HomeConnectionSource connection,
                                       HomePageHooks hooks, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_guard(&controller) {
    setObjectName(QStringLiteral("deviceHomePage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPageColour);
    setPalette(pal);
    // The controller can open its dialogs from the page's place.
    controller.setProperty("homePageContext", QVariant::fromValue<QObject *>(this));

    // The scroll area gets its geometry in resizeEvent. The overlay's widgets are its siblings, so
    // they stay in place while the content scrolls.
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto *content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("homeColumn"));
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(blackGap(4, content));
    m_topBar = new Qt40TopBar(controller, hooks, content);
    col->addWidget(m_topBar);
    col->addWidget(blackGap(4, content));
    m_presetBar = new Qt40PresetBar(controller, hooks, content);
    col->addWidget(m_presetBar);
    col->addWidget(blackGap(4, content));
    m_chain = new Qt40ChainStrip(controller, hooks, content);
    col->addWidget(m_chain);
    col->addWidget(blackGap(4, content));

    // IR area: the caption box, then the two sides.
    col->addWidget(blackGap(4, content));
    m_irCaption = new QLabel(content);
    m_irCaption->setObjectName(QStringLiteral("irCaption"));
    m_irCaption->setFixedSize(std::max(40, controls::wi(320)), std::max(12, controls::wi(62)));
    m_irCaption->setAlignment(Qt::AlignCenter);
    m_irCaption->setStyleSheet(QStringLiteral("background:rgba(59,155,193,204);color:rgb(24,24,24);font-weight:bold;"
                                              "font-size:%1px;border-bottom-right-radius:%2px;")
                                   .arg(std::max(12, controls::sp(40)))
                                   .arg(controls::wi(16)));
    col->addWidget(m_irCaption);
    auto *irRow = new QWidget(content);
    irRow->setObjectName(QStringLiteral("irRow"));
    irRow->setFixedHeight(std::max(40, controls::wi(580)));
    auto *irLayout = new QHBoxLayout(irRow);
    irLayout->setContentsMargins(0, 0, 0, 0);
    irLayout->setSpacing(std::max(1, controls::wi(4)));
    for (bool left : {true, false}) {
        // The hook may be absent or may return null; both cases give an empty named panel. The
        // layout takes the panel in as a child of the row, and equal stretch gives each side the
        // same share of the width.
        QWidget *panel = hooks.irSlotPanel ? hooks.irSlotPanel(left) : nullptr;
        if (!panel) {
            panel = new QWidget;
            panel->setObjectName(left ? QStringLiteral("irPanelLeft") : QStringLiteral("irPanelRight"));
        }
        irLayout->addWidget(panel, 1);
    }
    col->addWidget(irRow);
    // Takes up spare height when the window is taller than the column, so the regions keep their
    // heights and stay at the top.
    col->addStretch(1);
    m_scroll->setWidget(content);

    m_overlay = new ConnectionOverlay(HomeFamily::qt40, std::move(connection), this);
    // The signals are connected after all regions and the overlay exist, because refresh uses each
    // of those pointers without a test.
    connect(&controller, &control::FamilyController::changed, this, &Qt40DeviceHomePage::refresh);
    connect(&controller, &control::Qt40Controller::presetListChanged, this, &Qt40DeviceHomePage::refresh);
    refresh();
}

void Qt40DeviceHomePage::refresh() {
    // The controller is held by reference, which cannot show that it is gone. The QPointer turns
    // null when it is destroyed, and refresh then leaves the widgets as they are.
    if (!m_guard) return;
    m_topBar->refresh();
    m_presetBar->refresh();
    m_chain->refresh();
    const QString caption = m_controller.cabNameText.text().trimmed();
    const QString shown = caption.isEmpty() ? QStringLiteral("--") : caption;
    // Measuring and restyling happen only for a new text, since setting a style sheet makes Qt
    // work out the label's style again.
    if (m_irCaption->text() != shown) {
        m_irCaption->setText(shown);
        // The caption shrinks to fit its box, down to 12.
        QFont f = m_irCaption->font();
        f.setBold(true);
        // The font object serves only for measuring; the size found goes into the style sheet,
        // which decides what is drawn. With 8 pixels held back, a 320 pixel box takes text up to
        // 312 pixels wide, and a wider one loses one pixel of font size per step.
        int size = std::max(12, controls::sp(40));
        f.setPixelSize(size);
        while (size > 12 && QFontMetrics(f).horizontalAdvance(shown) > m_irCaption->width() - 8) f.setPixelSize(--size);
        m_irCaption->setStyleSheet(QStringLiteral("background:rgba(59,155,193,204);color:rgb(24,24,24);font-weight:bold;"
                                                  "font-size:%1px;border-bottom-right-radius:%2px;")
                                       .arg(size)
                                       .arg(controls::wi(16)));
    }
    // Runs even if the regions did not change, so a controller signal is also a chance to notice a
    // new connection state.
    m_overlay->refresh();
}

void Qt40DeviceHomePage::resizeEvent(QResizeEvent *e) {
    m_scroll->setGeometry(rect());
    m_overlay->place();
    QWidget::resizeEvent(e);
}

// The page is created without a parent, so the caller has to place it in a widget tree or delete
// it. When there is no connection manager, the fixed snapshot reads ready and linked and keeps the
// overlay hidden.
QWidget *buildQt40DeviceHomePage(control::Qt40Controller &controller, HomePageHooks hooks) {
    HomeConnectionSource source;
    if (auto *manager = control::appTeardownPeers().manager) source = connectionSourceOf(*manager);
    else source.snapshot = [] { return ConnectionSnapshot{true, true, false, false}; };
    return new Qt40DeviceHomePage(controller, std::move(source), std::move(hooks));
}

} // namespace zyvo::home
