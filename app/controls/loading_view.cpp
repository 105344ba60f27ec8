/*
 * Draws a turning arc and a centred column that puts it above an optional message and button.
 * showEvent() starts a chain of single-shot timers in which tick() advances and repaints the
 * picture, then arms the next frame. The chain ends at the first frame that finds the widget
 * hidden, and the next show starts it again.
 */
#include "app/controls/loading_view.h"

#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "engine/timers.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zyvo::controls {

// A positive side is taken as pixels already scaled by the caller; only the fallback goes through
// w() here.
SpinnerWidget::SpinnerWidget(QColor colour, double side, QWidget *parent)
    : QWidget(parent), m_colour(colour), m_side(qRound(side > 0 ? side : w(120))) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize SpinnerWidget::sizeHint() const { return {qMax(8, m_side), qMax(8, m_side)}; }

void SpinnerWidget::showEvent(QShowEvent *) {
    // Hiding and showing again within one frame leaves the old timer pending, so a second chain
    // here would double the speed.
    if (m_running) return;
    m_running = true;
    started();
    tick();
}

void SpinnerWidget::tick() {
    constexpr int kFrameMs = 50;
    QPointer<SpinnerWidget> self(this);
    engine::timers().singleShot(kFrameMs, this, [self] {
        if (!self) return;
        if (!self->isVisible()) {
            self->m_running = false;
            return;
        }
        self->advance(kFrameMs);
        self->update();
        self->tick();
    });
}

LoadingSpinner::LoadingSpinner(QColor colour, double diameter, QWidget *parent) : SpinnerWidget(colour, diameter, parent) {}

// One 50 ms frame adds 360 * 50 / 1200 = 15 degrees, so 24 frames make a turn; fmod keeps the
// angle below 360.
void LoadingSpinner::advance(int frameMs) { m_angle = std::fmod(m_angle + 360.0 * frameMs / kTurnMs, 360.0); }

void LoadingSpinner::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double pen = qMax(2.0, width() / 14.0);
    // The stroke straddles the ellipse's edge, so without this inset the widget would clip its
    // outer half.
    const QRectF r = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor faint = m_colour;
    faint.setAlphaF(0.2);
    p.setPen(QPen(faint, pen));
    p.drawEllipse(r);
    p.setPen(QPen(m_colour, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise; the minus sign makes the 100
    // degree arc turn clockwise.
    p.drawArc(r, qRound(-m_angle * 16), 100 * 16);
}

QString LoadingView::defaultButtonLabel() {
    return QStringLiteral("Cancel");
}

LoadingView::LoadingView(LoadingViewConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // This stretch and the equal one at the end centre the column vertically.
    col->addStretch();
    auto *spinner = new LoadingSpinner(m_config.spinnerColour, w(m_config.spinnerSize), this);
    col->addWidget(spinner, 0, Qt::AlignHCenter);
    if (!m_config.message.isEmpty()) {
        col->addSpacing(wi(10));
        m_message = new QLabel(m_config.message, this);
        m_message->setTextFormat(Qt::PlainText);
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
        m_message->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(sp(42)));
        col->addWidget(m_message, 0, Qt::AlignHCenter);
    }
    if (m_config.showButton) {
        col->addSpacing(wi(10));
        RoundedButtonStyle style;
        auto *btn = new RoundedTextButton(m_config.buttonLabel.isEmpty() ? defaultButtonLabel() : m_config.buttonLabel, this);
        btn->setLabelStyle(TextStyle{Qt::white, double(sp(40)), 400});
        btn->setPadding(QMargins(wi(20), wi(20), wi(20), wi(20)));
        btn->setPressedOpacity(0.6, 0.4);
        auto action = m_config.onButton;
        connect(btn, &QAbstractButton::clicked, this, [action] {
            if (action) action();
        });
        m_button = btn;
        col->addWidget(btn, 0, Qt::AlignHCenter);
    }
    col->addStretch();
}

QString LoadingView::messageText() const {
    // The label exists only when the configured message was not empty.
    return m_message ? m_message->text() : QString();
}

} // namespace zyvo::controls
