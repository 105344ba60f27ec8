/*
 * Dims a page and centres an indicator and a message on it while the connection snapshot calls for
 * an overlay. A change reported through the source's follow hook leads to refresh(), which takes a
 * snapshot, compares it with the last one, and then either hides both widgets or chooses spinner
 * or icon, sets the text and calls place(). The shade and the centre column are separate children
 * of the page, and an event filter on the page keeps them fitted and on top. A tap on the column
 * goes to the retry hook if the last snapshot had failed.
 */
#include "app/home/connection_overlay.h"

#include "app/controls/loading_view.h"
#include "app/controls/screen_scaler.h"

#include <QChildEvent>

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace zyvo::home {

namespace {

const QColor kWarning(249, 168, 37);

// Draws a circle with an exclamation mark. At size 100 the circle spans 10 to 90, the stroke runs
// from y 30 to 56, and the round cap turns the point at y 70 into a dot 8 wide.
QPixmap errorIconPixmap(QColor warning, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(warning, std::max(2, size / 14)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(size * 0.1, size * 0.1, size * 0.8, size * 0.8));
    p.setPen(QPen(warning, std::max(2, size / 12), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(size / 2.0, size * 0.3), QPointF(size / 2.0, size * 0.56));
    p.drawPoint(QPointF(size / 2.0, size * 0.7));
    return pm;
}

class ShadeWidget : public QWidget {
public:
    ShadeWidget(QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour) {
        // This attribute also covers child widgets, so the centre column has to be a sibling of
        // the shade to receive taps.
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

class CentreColumn : public QWidget {
public:
    CentreColumn(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("connectionCentre"));
    }

protected:
    // Releases over the labels arrive here too, because a plain QLabel ignores them and Qt passes
    // them on to the parent.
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
    // Alpha 128 is about 50 % black for qt40; 102 is 40 % for the others.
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
    // The activity spinner, radius 20, turning while an attempt runs.
    m_activity = new controls::LoadingSpinner(Qt::white, std::max(16, controls::wi(40)), m_centre);
    m_activity->hide();
    col->addWidget(m_activity, 0, Qt::AlignHCenter);
    col->addWidget(m_indicator);
    col->addSpacing(controls::wi(30));
    col->addWidget(m_message);
    // Installed once both children exist, so adding them does not pass through eventFilter().
    page->installEventFilter(this);
    if (m_source.follow) m_source.follow(this, [this] { onSourceChanged(); });
    // Reads the first state directly, whether or not follow calls back at once.
    refresh(true);
}

bool ConnectionOverlay::isShown() const { return m_shade->isVisible(); }
QString ConnectionOverlay::message() const { return m_message->text(); }

void ConnectionOverlay::refresh(bool force) {
    ConnectionSnapshot s = m_source.snapshot ? m_source.snapshot() : ConnectionSnapshot{};
    // Applied before the comparison, so a newly reported load failure counts as a change. It also
    // sets failed, which is what lets a tap retry.
    if (m_source.loadFailureReported) {
        s.failed = true;
        s.connecting = false;
    }
    // Only the snapshot is compared; anyDeviceFound is read later and is not part of it, so a
    // change in that alone needs force.
    if (!force && m_last && *m_last == s) return;
    m_last = s;
    // Counts passes that get beyond the comparison, including those that end up hiding the
    // overlay.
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
    if (!first) warning.setAlphaF(0.4);
    // The pixmap is drawn only when the icon will be seen; while the spinner turns, the label is
    // hidden and keeps its old one.
    if (!m_spinner) m_indicator->setPixmap(errorIconPixmap(warning, std::max(24, controls::sp(100))));
    m_indicator->setVisible(!m_spinner);
    m_activity->setVisible(m_spinner);
    m_message->setText(overlayMessageText(m_family, chooseOverlayMessage(s, any)));
    m_shade->show();
    m_centre->show();
    // Comes last because the text and the visible indicator decide the size of the column being
    // centred.
    place();
}

void ConnectionOverlay::place() {
    if (!m_page) return;
    m_shade->setGeometry(m_page->rect());
    m_centre->adjustSize();
    // The column is at least as wide as the message asks for. On an 800 x 600 page a 200 x 100
    // column lands at (300, 250).
    const QSize c = m_centre->sizeHint().expandedTo(QSize(m_message->sizeHint().width(), 0));
    m_centre->setGeometry(QRect(QPoint((m_page->width() - c.width()) / 2, (m_page->height() - c.height()) / 2), c));
    // The shade is raised first and the column second; the reverse order would put the dimming
    // over the message.
    m_shade->raise();
    m_centre->raise();
}

void ConnectionOverlay::onSourceChanged() { refresh(); }

bool ConnectionOverlay::eventFilter(QObject *watched, QEvent *event) {
    // Events are skipped while the overlay is hidden, since refresh() places it again when it next
    // appears.
    if (watched == m_page && m_shade && m_shade->isVisible()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest: place(); break;
        case QEvent::ChildAdded: {
            // A region the page adds later must not cover the shade.
            auto *child = static_cast<QChildEvent *>(event)->child();
            // Only the address is compared, as a child may still be under construction when this
            // event arrives.
            if (child != m_shade && child != m_centre) {
                m_shade->raise();
                m_centre->raise();
            }
            break;
        }
        default: break;
        }
    }
    // Nothing is consumed here; the page still handles its own events.
    return QObject::eventFilter(watched, event);
}

ConnectionOverlay *installConnectionOverlay(QWidget *page, HomeFamily family) {
    // The overlay is a QObject child of the page and is deleted with it, so callers must not
    // delete it after the page. A null page gives a null result.
    return page ? new ConnectionOverlay(family, rootConnectionSource(), page) : nullptr;
}

void ConnectionOverlay::tapCentre() {
    // Judges by the stored snapshot, not a fresh one, so a tap matches what the overlay was last
    // built from.
    if (!m_last || !m_last->failed) return;
    if (m_source.retry) m_source.retry();
}

} // namespace zyvo::home
