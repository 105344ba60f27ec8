/*
 * Shows the progress of a preset transfer: a state object holds state, percentage, headline and
 * step, and the view fills its labels from it. Each setter emits changed() only for a new value,
 * and the view answers by reading all four values again in refresh(). A registration during static
 * initialization gives the transfers an opener, which fills a fresh state, opens the dialog on it
 * and returns a function for later values. That function owns the state, while the view watches it
 * through a guarded pointer.
 */
#include "app/families/qt_40/qt40_load_progress_view.h"

#include "app/controls/loading_view.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_parts.h"
#include "app/home/device_home_common.h"
#include "app/presets/load_progress_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace zyvo::families::qt40 {

using controls::sp;
using controls::wi;

void PresetLoadProgressState::setState(int s) {
    // An equal value returns before the signal, so a flow may report the same state repeatedly
    // without making the view refresh its labels. The other setters keep the same rule.
    if (s == m_state) return;
    m_state = s;
    emit changed();
}
void PresetLoadProgressState::setPercent(int p) {
    if (p == m_percent) return;
    m_percent = p;
    emit changed();
}
void PresetLoadProgressState::setHeadline(const QString &h) {
    if (h == m_headline) return;
    m_headline = h;
    emit changed();
}
void PresetLoadProgressState::setStepText(std::optional<QString> t) {
    // Compares the optionals, so no step and an empty step are different values: the first hides
    // the step label, the second leaves it visible without text.
    if (t == m_step) return;
    m_step = std::move(t);
    emit changed();
}

QString presetLoadStateWord(int state) {
    switch (state) {
    case 1: return home::qt40Text(QStringLiteral("Loading..."));
    case 2: return home::qt40Text(QStringLiteral("Done")) + QStringLiteral("！");
    case 3: return home::qt40Text(QStringLiteral("Failed"));
    default: return home::qt40Text(QStringLiteral("Waiting"));
    }
}

namespace {
QLabel *label(QWidget *parent, int size, const QColor &colour) {
    return controls::centred(controls::scaledLabel(QString(), colour, size, false, parent, controls::LabelColour::sheet, 8), true);
}
} // namespace

PresetLoadProgressView::PresetLoadProgressView(PresetLoadProgressState *state, QWidget *parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("presetLoadProgressView"));
    // Drawn over the dialog's dark barrier, nothing of the view paints a background of its own.
    setStyleSheet(QStringLiteral("background:transparent;"));
    // The view fills the dialog and centres its column itself, so a step text that appears later
    // gets room instead of squeezing the animation.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const QColor grey(0xF1, 0xF1, 0xF1);
    auto *col = new QVBoxLayout(this);
    col->setSpacing(0);
    col->addStretch(1);
    m_headline = label(this, 50, QColor(0x9E, 0xED, 0xEA));
    col->addWidget(m_headline);
    auto *stack = new QWidget(this);
    auto *grid = new QGridLayout(stack);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new controls::LoadingSpinner(Qt::white, controls::ScreenScaler::instance().w(360), stack);
    // Spinner and percentage share grid cell 0, 0, which lays the number over the middle of the
    // animation. The label is created after the spinner in the same parent and so stacks above it.
    grid->addWidget(spinner, 0, 0, Qt::AlignCenter);
    m_percent = label(stack, 38, grey);
    grid->addWidget(m_percent, 0, 0, Qt::AlignCenter);
    col->addWidget(stack, 0, Qt::AlignHCenter);
    col->addSpacing(wi(40));
    m_word = label(this, 46, grey);
    col->addWidget(m_word);
    QColor dim = grey;
    dim.setAlphaF(0.8);
    m_step = label(this, 40, dim);
    col->addWidget(m_step);
    // The headline's transparent twin keeps the column balanced under the shown headline.
    m_twin = label(this, 50, Qt::transparent);
    col->addWidget(m_twin);
    col->addStretch(1);
    // Connected once the labels exist, since refresh() writes to them. The direct call that
    // follows is needed because a state filled before the view was made sends no further signal
    // for those values.
    if (m_state) connect(m_state, &PresetLoadProgressState::changed, this, [this] { refresh(); });
    refresh();
}

void PresetLoadProgressView::refresh() {
    // A null or already deleted state reads as state 0 without headline or step, which leaves the
    // waiting word under the animation.
    const int state = m_state ? m_state->state() : 0;
    const QString headline = m_state ? m_state->headline() : QString();
    const auto step = m_state ? m_state->stepText() : std::nullopt;
    m_headline->setText(headline);
    m_headline->setVisible(!headline.isEmpty());
    m_twin->setText(headline);
    m_twin->setVisible(!headline.isEmpty());
    m_percent->setText(presetLoadShowsPercent(state) && m_state ? QString::number(m_state->percent()) + QStringLiteral("%") : QString());
    m_percent->setVisible(presetLoadShowsPercent(state));
    m_word->setText(presetLoadStateWord(state));
    m_step->setText(step.value_or(QString()));
    m_step->setVisible(step.has_value());
}

// While the view itself is not on screen, the label's visibility says nothing useful, so its text
// is returned as it is; refresh() has already emptied it for states without a percentage. State 1
// at 40 gives "40%", state 3 an empty string.
QString PresetLoadProgressView::percentText() const { return m_percent->isVisibleTo(this) || !isVisible() ? m_percent->text() : QString(); }
QString PresetLoadProgressView::stateText() const { return m_word->text(); }
QString PresetLoadProgressView::stepText() const { return m_step->text(); }
QString PresetLoadProgressView::headlineText() const { return m_headline->text(); }
bool PresetLoadProgressView::showsHeadlineTwin() const { return !m_twin->text().isEmpty(); }

namespace {

// Values go in one at a time, so one update can cause up to four refreshes, and the view mixes new
// and old values until the last setter has run.
void applyValues(PresetLoadProgressState &state, const presets::LoadProgressValues &v) {
    state.setState(v.state);
    state.setPercent(v.percent);
    state.setHeadline(v.headline);
    state.setStepText(v.stepText);
}

// The preset files' transfers show their progress in this view.
const bool g_openerRegistered = (presets::setLoadProgressOpener([](const presets::LoadProgressValues &first) {
                                     // Kept by the flow's update for as long as the flow runs; the view only
                                     // watches it.
                                     std::shared_ptr<PresetLoadProgressState> state(
                                         new PresetLoadProgressState, [](PresetLoadProgressState *s) { s->deleteLater(); });
                                     applyValues(*state, first);
                                     showPresetLoadProgress(state.get());
                                     // The captured pointer keeps the state alive while a copy of
                                     // this function exists. After the last copy goes,
                                     // deleteLater() removes the state and the view's pointer
                                     // turns null, but no signal follows, so the labels keep their
                                     // last values.
                                     return presets::LoadProgressUpdate(
                                         [state](const presets::LoadProgressValues &v) { applyValues(*state, v); });
                                 }),
                                 true);

} // namespace

controls::DialogFuturePtr showPresetLoadProgress(PresetLoadProgressState *state) {
    controls::DialogOptions o;
    o.tag = kPresetLoadProgressTag;
    o.maskColour = QColor(0, 0, 0, 179);
    o.keepSingle = true;
    return controls::DialogLayer::instance().showCustom(new PresetLoadProgressView(state), o);
}

} // namespace zyvo::families::qt40
