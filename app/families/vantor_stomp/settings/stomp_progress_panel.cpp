/*
 * Displays the progress of a long transfer from a small observable model. The setters of
 * ProgressPanelModel emit one common signal, on which the panel refreshes its labels and has the
 * ring repainted. stompTransferPanel connects this to a shared ProgressState by copying its values
 * into a model that the new panel owns. A counted hold and release decide how long the shared
 * transfers use this panel.
 */
#include "app/families/vantor_stomp/settings/stomp_progress_panel.h"

#include "app/controls/progress_views.h"
#include "app/controls/screen_scaler.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::families::vantor_stomp {

// An unchanged value emits nothing, as in the other setters, so mirroring all four values after
// each update costs a refresh only for those that differ.
void ProgressPanelModel::setState(int s) {
    if (s == m_state) return;
    m_state = s;
    emit changed();
}
void ProgressPanelModel::setPercent(double p) {
    if (p == m_percent) return;
    m_percent = p;
    emit changed();
}
void ProgressPanelModel::setMessage(const QString &m) {
    if (m == m_message) return;
    m_message = m;
    emit changed();
}
void ProgressPanelModel::setNote(std::optional<QString> n) {
    // No note and an empty note compare as different: with an empty one the label stays visible
    // without text, with none it is hidden.
    if (n == m_note) return;
    m_note = std::move(n);
    emit changed();
}

QString progressStateText(int state, bool chinese) {
    switch (state) {
    case 1: return chinese ? QStringLiteral("进行中") : QStringLiteral("In progress");
    // The full-width exclamation mark is added in both languages, outside the choice between them.
    case 2: return (chinese ? QStringLiteral("成功") : QStringLiteral("Success")) + QStringLiteral("！");
    case 3: return chinese ? QStringLiteral("失败") : QStringLiteral("Failure");
    default: return chinese ? QStringLiteral("准备中") : QStringLiteral("Preparing");
    }
}

// Rounds to the nearest whole number, so 41.6 reads "42%"; NaN and infinity read "0%".
QString progressPercentText(double percent) {
    if (!std::isfinite(percent)) percent = 0;
    return QString::number(std::lround(percent)) + QStringLiteral("%");
}

namespace {
// The ring with the percent in its centre, painted by the ring itself so no background of the page hides it.
class RingView : public QWidget {
public:
    // Reads the model and the panel again at each paint and keeps no values, so update() is enough
    // to refresh it.
    RingView(ProgressPanel *panel, ProgressPanelModel *model) : QWidget(panel), m_panel(panel), m_model(model) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double stroke = std::max(2.0, controls::w(10));
        // A pen is centred on its path, so half the stroke falls outside the rectangle. The inset
        // of a full stroke keeps the ring from being cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 60), stroke));
        p.drawEllipse(r);
        const int state = m_model ? m_model->state() : 0;
        // Held within 0..1 so that the arc never exceeds one full turn.
        const double fraction = m_model ? std::clamp(m_model->percent() / 100.0, 0.0, 1.0) : 0.0;
        p.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree from three o'clock, and negative spans run
        // clockwise. The arc therefore starts at the top, and 25 % gives a span of -1440, a
        // quarter turn. Success draws the full ring whatever the percent; other states show just
        // the faint track.
        if (state == 1) p.drawArc(r, 90 * 16, -int(fraction * 360 * 16));
        else if (state == 2) p.drawEllipse(r);
        if (m_panel->percentShown()) {
            QFont f = font();
            f.setPixelSize(std::max(8, controls::sp(38)));
            p.setFont(f);
            p.setPen(QColor(0xFFF1F1F1u));
            p.drawText(r, Qt::AlignCenter, m_panel->percentText());
        }
    }

private:
    ProgressPanel *m_panel;
    ProgressPanelModel *m_model;
};

QLabel *line(double size, const QString &colour, QWidget *parent) {
    auto *l = new QLabel(parent);
    // Plain text keeps markup characters in a message or note from being interpreted as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(std::max(8, controls::sp(size)));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return l;
}
} // namespace

ProgressPanel::ProgressPanel(ProgressPanelModel *model, std::optional<bool> chinese, QWidget *parent)
    : QWidget(parent), m_model(model), m_chinese(chinese ? *chinese : isChineseTexts(vk5aTextsOf())) {
    setObjectName(QStringLiteral("ProgressPanel"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(controls::wi(20));
    m_message = line(50, QStringLiteral("#9EEDEA"), this);
    m_message->setObjectName(QStringLiteral("progressMessage"));
    v->addWidget(m_message);
    m_ring = new RingView(this, m_model);
    m_ring->setFixedSize(std::max(48, controls::wi(180)), std::max(48, controls::wi(180)));
    v->addWidget(m_ring, 0, Qt::AlignHCenter);
    v->addSpacing(controls::wi(40));
    m_state = line(46, QStringLiteral("#F1F1F1"), this);
    m_state->setObjectName(QStringLiteral("progressState"));
    v->addWidget(m_state);
    m_note = line(40, QStringLiteral("rgba(241, 241, 241, 204)"), this);
    m_note->setObjectName(QStringLiteral("progressNote"));
    v->addWidget(m_note);
    // The message again, invisible, so the ring stays in the middle of the block.
    m_balance = line(50, QStringLiteral("transparent"), this);
    m_balance->setObjectName(QStringLiteral("progressBalance"));
    v->addWidget(m_balance);
    // Fills the labels from the model's current values, since changed is emitted only on the next
    // difference.
    rebuild();
    if (m_model) connect(m_model, &ProgressPanelModel::changed, this, &ProgressPanel::rebuild);
}

bool ProgressPanel::percentShown() const { return m_model && (m_model->state() == 1 || m_model->state() == 2); }

QString ProgressPanel::percentText() const { return m_model ? progressPercentText(m_model->percent()) : QString(); }

// The width is fixed in design units because the labels wrap; the height still comes from the
// layout.
QSize ProgressPanel::sizeHint() const { return {controls::wi(900), QWidget::sizeHint().height()}; }


void ProgressPanel::rebuild() {
    const QString message = m_model ? m_model->message() : QString();
    m_message->setVisible(!message.isEmpty());
    m_message->setText(message);
    // Must follow the message in both text and visibility, as the two labels only balance when
    // they take up the same height.
    m_balance->setVisible(!message.isEmpty());
    m_balance->setText(message);
    m_state->setText(progressStateText(m_model ? m_model->state() : 0, m_chinese));
    const auto note = m_model ? m_model->note() : std::nullopt;
    m_note->setVisible(note.has_value());
    m_note->setText(note.value_or(QString()));
    // The ring has no setter to call; it picks up the new state and percent in its next paint.
    m_ring->update();
}

void ProgressPanel::paintEvent(QPaintEvent *) {}

ProgressPanel *stompTransferPanel(controls::ProgressState *state) {
    auto *model = new ProgressPanelModel;
    // The state is held through a QPointer, so once it is deleted the panel keeps the last values
    // shown.
    const auto mirror = [model, state = QPointer<controls::ProgressState>(state)] {
        if (!state) return;
        model->setState(state->mode());
        model->setPercent(state->percent().toDouble());
        model->setMessage(state->title());
        const QString detail = state->detail();
        // An empty detail becomes no note, which hides the note line and frees its space.
        model->setNote(detail.isEmpty() ? std::nullopt : std::optional<QString>(detail));
    };
    // Runs before the panel is built, so the panel's first refresh already shows the transfer's
    // present state.
    mirror();
    auto *panel = new ProgressPanel(model);
    // The panel's constructor needs the model, so the model is created first without a parent and
    // handed over here.
    model->setParent(panel);
    // With the model as context, the connection ends when the panel deletes it.
    if (state) QObject::connect(state, &controls::ProgressState::changed, model, mirror);
    return panel;
}

namespace {
// The number of holds not yet released; the family's builder is installed while it is above 0.
int g_panelHolders = 0;
} // namespace

// Needs one matching releaseStompTransferPanel per call. With two pages open the count is 2, and
// closing one leaves the family's panel in place.
void holdStompTransferPanel() {
    if (g_panelHolders++ == 0)
        controls::setProgressPanelBuilder([](controls::ProgressState *state) -> QWidget * { return stompTransferPanel(state); });
}

void releaseStompTransferPanel() {
    // The first test keeps a surplus release from taking the count below 0, which would stop the
    // next hold from installing the builder.
    if (g_panelHolders > 0 && --g_panelHolders == 0) controls::setProgressPanelBuilder({});
}

} // namespace zyvo::families::vantor_stomp
