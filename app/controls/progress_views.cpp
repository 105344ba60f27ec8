/*
 * Builds what the user sees while a long operation runs: a panel that mirrors a ProgressState, and
 * a plain spinner with an optional caption and cancel button. The panel keeps no progress values
 * of its own. A change signal from the state runs rebuild(), which refills the labels, and the
 * text getters read those labels back. makeProgressPanel() chooses between a registered builder
 * and the shared panel, then ties the state's lifetime to the panel it returns.
 */
#include "app/controls/progress_views.h"

#include "app/controls/pressable_area.h"
#include "app/controls/screen_scaler.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace zyvo::controls {

namespace {
// `css` must end with a semicolon, because the background rule is appended straight after it.
// Plain text format keeps a title or detail that contains markup from being rendered as such.
QLabel *line(QWidget *parent, const QString &css) {
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(css + QStringLiteral(" background: transparent;"));
    return l;
}
} // namespace

ProgressPanel::ProgressPanel(ProgressState *state, ProgressTexts texts, QWidget *parent)
    : QWidget(parent), m_state(state), m_texts(std::move(texts)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto *col = new QVBoxLayout(this);
    col->setSpacing(0);
    col->addStretch(1);
    m_title = line(this, QStringLiteral("color: rgb(158,237,234); font-size: %1px;").arg(sp(50)));
    col->addWidget(m_title);
    auto *stack = new QWidget(this);
    auto *grid = new QGridLayout(stack);
    grid->setContentsMargins(0, 0, 0, 0);
    // Spinner and percentage share one grid cell. The label is created after the spinner, so it is
    // stacked above it and the number stays readable in the middle.
    grid->addWidget(new LoadingSpinner(Qt::white, w(360), stack), 0, 0, Qt::AlignCenter);
    m_percent = line(stack, QStringLiteral("color: rgb(241,241,241); font-size: %1px;").arg(sp(38)));
    grid->addWidget(m_percent, 0, 0, Qt::AlignCenter);
    col->addWidget(stack, 0, Qt::AlignHCenter);
    col->addSpacing(wi(40));
    m_status = line(this, QStringLiteral("color: rgb(241,241,241); font-size: %1px;").arg(sp(46)));
    col->addWidget(m_status);
    m_detail = line(this, QStringLiteral("color: rgba(241,241,241,204); font-size: %1px;").arg(sp(40)));
    col->addWidget(m_detail);
    // A transparent copy of the title in the same font size takes the height below that the title
    // takes above. Between the two equal stretches, the spinner and its lines therefore do not
    // shift when a title appears.
    m_spacer = line(this, QStringLiteral("color: transparent; font-size: %1px;").arg(sp(50)));
    col->addWidget(m_spacer);
    col->addStretch(1);
    if (state) connect(state, &ProgressState::changed, this, &ProgressPanel::rebuild);
    // The first fill has to come after all the labels exist, since rebuild() writes to them
    // without null checks.
    rebuild();
}

void ProgressPanel::rebuild() {
    // m_state is a QPointer, so a state that was never given or is already destroyed reads as null
    // here. That case falls back to mode 0: the in-progress text, with title, percentage and
    // detail hidden.
    const int mode = m_state ? m_state->mode() : 0;
    const QString title = m_state ? m_state->title() : QString();
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_spacer->setText(title);
    m_spacer->setVisible(!title.isEmpty());
    // Modes 1 and 2 show the number: a percent of "42" in mode 1 becomes "42%". In the other modes
    // the label is emptied and hidden.
    const bool pct = (mode == 1 || mode == 2) && m_state;
    m_percent->setText(pct ? m_state->percent() + QStringLiteral("%") : QString());
    m_percent->setVisible(pct);
    switch (mode) {
    case 1: m_status->setText(m_texts.mode1); break;
    case 2: m_status->setText(m_texts.mode2 + QStringLiteral("！")); break;
    case 3: m_status->setText(m_texts.mode3); break;
    default: m_status->setText(m_texts.inProgress); break;
    }
    const QString detail = m_state ? m_state->detail() : QString();
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
}

QString ProgressPanel::statusText() const {
    return m_status->text();
}
QString ProgressPanel::percentText() const {
    // isVisibleTo(this) asks whether the label would show once the panel does, so the getters also
    // work before the panel is on screen, where isVisible() would be false.
    return m_percent->isVisibleTo(this) ? m_percent->text() : QString();
}
QString ProgressPanel::titleText() const {
    return m_title->isVisibleTo(this) ? m_title->text() : QString();
}
QString ProgressPanel::detailText() const {
    return m_detail->isVisibleTo(this) ? m_detail->text() : QString();
}
bool ProgressPanel::showsBottomSpacer() const {
    return m_spacer->isVisibleTo(this);
}

namespace {
ProgressPanelBuilder &progressPanelBuilder() {
    static ProgressPanelBuilder builder;
    return builder;
}
} // namespace

void setProgressPanelBuilder(ProgressPanelBuilder builder) { progressPanelBuilder() = std::move(builder); }

QWidget *makeProgressPanel(ProgressState *state) {
    const auto &build = progressPanelBuilder();
    // A builder may decline by returning null; the shared panel then takes its place, so the
    // caller gets a panel either way.
    QWidget *panel = build ? build(state) : nullptr;
    if (!panel) panel = new ProgressPanel(state);
    // From here on the state is deleted with the panel, so whoever still updates it needs a
    // guarded pointer.
    if (state) state->setParent(panel);
    return panel;
}

QWidget *makeLoadingSpinner(const SpinnerConfig &c, QWidget *parent) {
    auto *box = new QWidget(parent);
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto *col = new QVBoxLayout(box);
    col->addStretch(1);
    col->addWidget(new LoadingSpinner(c.color, w(c.size), box), 0, Qt::AlignHCenter);
    if (!c.caption.isEmpty()) {
        col->addSpacing(wi(20));
        col->addWidget(line(box, QStringLiteral("color: white; font-size: %1px;").arg(sp(42))));
        // The caption label was added last, so it sits at count() - 1, and the cast holds because
        // line() makes a QLabel.
        static_cast<QLabel *>(col->itemAt(col->count() - 1)->widget())->setText(c.caption);
    }
    if (c.cancellable) {
        col->addSpacing(wi(10));
        PressableAreaConfig pc;
        // The callback and the text are copied into the lambdas, because `c` is only a reference
        // and a tap comes long after this function has returned.
        const auto onCancel = c.onCancel;
        pc.onTap = [onCancel] {
            if (onCancel) onCancel();
        };
        const QString text = c.cancelText;
        pc.stateBuilder = [text](bool pressed, bool hovered) {
            auto *l = new QLabel(text);
            // Pressed wins over hovered. The opacity becomes an alpha out of 255: 153 when
            // pressed, 102 when hovered, 255 at rest.
            const double op = pressed ? 0.6 : (hovered ? 0.4 : 1.0);
            l->setStyleSheet(QStringLiteral("color: rgba(255,255,255,%1); font-size: %2px; padding: %3px; background: transparent;")
                                 .arg(qRound(op * 255))
                                 .arg(sp(40))
                                 .arg(wi(40)));
            return l;
        };
        auto *btn = new PressableArea(pc, box);
        btn->setObjectName(QStringLiteral("spinnerCancel"));
        col->addWidget(btn, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
    return box;
}

} // namespace zyvo::controls
