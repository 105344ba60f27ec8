/*
 * Small objects and functions that turn controller signals, timers and widget events into view
 * updates through callbacks. The byte watcher and the level pair listen to the controller's
 * changed signal, compare what they read with what they hold and act on a difference. The two
 * cyclers run on single-shot timers that each tick arms again, and they cancel them on
 * destruction. The scroll helpers postpone their work with a zero-delay timer, and the popup
 * holder waits for its view's show event.
 */
#include "app/families/qt_40/view_hooks.h"

#include "app/codec/device_records.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_state_model.h"
#include "app/controls/stepped_percent_slider.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace zyvo::families::qt40 {

double steppedSliderValue(double value, int steps) {
    if (steps < 1) return value;
    // With 10 steps, 0.37 becomes 3.7, rounds to 4 and comes out as 0.4.
    return std::round(value * steps) / steps;
}

SteppedSliderHook::SteppedSliderHook(controls::PositionNotifier *source, int steps, std::function<void(double)> onChange,
                                     QObject *parent)
    : QObject(parent) {
    // Without a source or a callback the object stays inert. The lambda below owns copies of both
    // values it uses, so nothing has to be stored in members.
    if (!source || !onChange) return;
    connect(source, &controls::PositionNotifier::changed, this,
            [steps, onChange](double v) { onChange(steppedSliderValue(v, steps)); });
}

StructByteWatcher::StructByteWatcher(const control::Qt40StateModel *controller, std::function<void()> redraw, Source source,
                                     int byteIndex, QObject *parent)
    : QObject(parent), m_controller(controller), m_redraw(std::move(redraw)), m_source(std::move(source)),
      m_index(byteIndex) {
    // The starting byte is recorded without a redraw, so the counter covers later changes only.
    m_kept = read();
    if (controller) connect(controller, &control::FamilyController::changed, this, &StructByteWatcher::onControllerChanged);
}

// A given source wins over the settings record even when it returns no bytes. An index outside the
// bytes yields no value, and moving between a value and none counts as a change too.
std::optional<int> StructByteWatcher::read() const {
    QByteArray bytes;
    if (m_source) bytes = m_source();
    else if (m_controller && m_controller->settings()) bytes = m_controller->settings()->toBytes();
    if (m_index < 0 || m_index >= bytes.size()) return std::nullopt;
    // The unsigned cast keeps high bytes positive: 0xC8 reads as 200, not -56.
    return int(quint8(bytes.at(m_index)));
}

void StructByteWatcher::onControllerChanged() {
    const auto now = read();
    if (now == m_kept) return;
    m_kept = now;
    ++m_redraws;
    if (m_redraw) m_redraw();
}

LevelPairHook::LevelPairHook(const control::Qt40StateModel *controller, Slider first, Slider second, bool clamped,
                             Source source, QObject *parent)
    : QObject(parent), m_controller(controller), m_a(std::move(first)), m_b(std::move(second)), m_clamped(clamped),
      m_source(std::move(source)) {
    const QByteArray b = bytes();
    // Both bytes must be present, so at least four are needed; otherwise the sliders keep their
    // own start values.
    if (b.size() > 3) {
        m_first = int(quint8(b.at(2)));
        m_second = int(quint8(b.at(3)));
        if (m_a.set) m_a.set(shown(*m_first / 10.0));
        if (m_b.set) m_b.set(shown(*m_second * 0.25));
    }
    if (controller) connect(controller, &control::FamilyController::changed, this, &LevelPairHook::onControllerChanged);
}

QByteArray LevelPairHook::bytes() const {
    if (m_source) return m_source();
    if (m_controller && m_controller->settings()) return m_controller->settings()->toBytes();
    return {};
}

double LevelPairHook::shown(double v) const { return m_clamped ? std::clamp(v, 0.0, 1.0) : v; }

void LevelPairHook::onControllerChanged() {
    const QByteArray b = bytes();
    if (b.size() <= 3) return;
    const int first = int(quint8(b.at(2)));
    const int second = int(quint8(b.at(3)));
    // The first byte is recorded even during a drag, because the test below compares the slider's
    // own value and not this one. A byte of 7 gives 0.7.
    m_first = first;
    const double firstValue = shown(first / 10.0);
    const bool firstDragging = m_a.dragging && m_a.dragging();
    if (m_a.value && m_a.set && m_a.value() != firstValue && !firstDragging) {
        m_a.set(firstValue);
        if (m_a.clearChanged) m_a.clearChanged();
    }
    const bool secondDragging = m_b.dragging && m_b.dragging();
    // The second byte is recorded only when it is applied. A change held back by a drag therefore
    // still differs at the next changed signal and is applied then. A byte of 3 gives 0.75.
    if (m_second != second && !secondDragging) {
        m_second = second;
        if (m_b.set) m_b.set(shown(second * 0.25));
        if (m_b.clearChanged) m_b.clearChanged();
    }
}

AutoCyclingSelector::AutoCyclingSelector(int optionCount, QObject *parent)
    : QObject(parent), m_count(std::max(0, optionCount)) {}

AutoCyclingSelector::~AutoCyclingSelector() { m_timer.cancel(); }

void AutoCyclingSelector::update(bool autoFlag, int givenIndex) {
    if (autoFlag) {
        m_auto = true;
        // Repeated updates with the flag on leave a running step alone; restarting it each time
        // could postpone the advance for ever.
        if (!m_timer.isActive()) m_timer = engine::timers().singleShot(kStepMs, this, [this] { tick(); });
        return;
    }
    m_auto = false;
    m_timer.cancel();
    // The count is tested first because clamping to an upper bound of -1 would be invalid. With
    // four options a given 9 is held at 3.
    const int held = m_count > 0 ? std::clamp(givenIndex, 0, m_count - 1) : 0;
    if (held != m_index) {
        m_index = held;
        emit indexChanged(m_index);
    }
}

void AutoCyclingSelector::tick() {
    // A tick after the flag went off neither advances nor arms the next one, which ends the chain.
    if (!m_auto) return;
    m_index = m_count > 0 ? (m_index + 1) % m_count : 0;
    emit indexChanged(m_index);
    m_timer = engine::timers().singleShot(kStepMs, this, [this] { tick(); });
}

std::optional<int> presetListScrollTarget(const control::Qt40StateModel &controller) { return controller.presetNumber14(); }

void scrollPresetListAfterFrame(const control::Qt40StateModel &controller, QObject *list, std::function<void(int)> scrollTo) {
    const auto target = presetListScrollTarget(controller);
    if (!target || !scrollTo) return;
    // The row is copied now, so the delayed step does not touch the controller.
    const int row = *target;
    // The list has its size only once it has been laid out.
    engine::timers().singleShot(0, list, [scrollTo, row] { scrollTo(row); });
}

double tempoStripOffset(int tempo, double maxScroll, double scale) {
    // Tempo 5 gives 132 x 2 + 48 x 4 = 456 units; tempo 1 gives -264, which is held to 0. The
    // inner max keeps the clamp's bounds in order when maxScroll is negative.
    const double units = 132.0 * (tempo - 3) + 48.0 * std::max(tempo - 1, 0);
    return std::clamp(units * scale, 0.0, std::max(0.0, maxScroll));
}

void scrollTempoStripAfterFrame(QObject *strip, std::function<std::optional<int>()> tempo,
                                std::function<double()> maxScroll, std::function<void(double)> scrollTo, double scale) {
    if (!tempo || !scrollTo) return;
    // Unlike the preset row, the tempo and the scroll limit are read inside the delayed step, once
    // layout can have settled them. Without a limit callback the offset is 0.
    engine::timers().singleShot(0, strip, [tempo, maxScroll, scrollTo, scale] {
        const auto t = tempo();
        if (!t) return;
        scrollTo(tempoStripOffset(*t, maxScroll ? maxScroll() : 0.0, scale));
    });
}

PictureCycler::PictureCycler(int intervalSeconds, std::function<void()> redraw, QObject *parent)
    : QObject(parent), m_interval(intervalSeconds), m_redraw(std::move(redraw)), m_lastStep(engine::timers().now()) {
    m_timer = engine::timers().singleShot(kTickMs, this, [this] { tick(); });
}

PictureCycler::~PictureCycler() { m_timer.cancel(); }

void PictureCycler::tick() {
    const qint64 now = engine::timers().now();
    // Integer division drops the part second: with an interval of 2, 1990 ms counts as 1 and
    // waits, 2000 ms steps.
    if ((now - m_lastStep) / 1000 >= m_interval) {
        m_lastStep = now;
        m_frame = (m_frame + 1) % 4;
        if (m_redraw) m_redraw();
    }
    m_timer = engine::timers().singleShot(kTickMs, this, [this] { tick(); });
}

BlockSwitchHook::BlockSwitchHook(control::Qt40Commands *controller, std::optional<int> slot)
    : m_controller(controller), m_slot(slot) {}

void BlockSwitchHook::setFlag(bool on) {
    // Only the change from off to on sends a command; repeated on and any off just update the
    // flag.
    const bool turnedOn = on && !m_flag;
    m_flag = on;
    if (turnedOn && m_controller) m_controller->setBlockEnabled(1, m_slot);
}

PopupHolder::PopupHolder(QWidget *view, Builder builder) : QObject(view), m_view(view), m_builder(std::move(builder)) {
    if (!view) return;
    // The window is watched for resizes and the view for being shown. A view that is already
    // visible may send no further show event, hence the direct call below.
    view->window()->installEventFilter(this);
    view->installEventFilter(this);
    if (view->isVisible()) create();
}

PopupHolder::~PopupHolder() {
    // The entry is a child of the window, not of this holder, so it has to be deleted here. The
    // guarded pointer is null if the window deleted it first.
    if (m_entry) delete m_entry.data();
}

void PopupHolder::create() {
    if (m_entry || !m_view || !m_builder) return;
    QWidget *window = m_view->window();
    auto *entry = new QWidget(window);
    entry->setObjectName(QStringLiteral("popupHolderEntry"));
    entry->setAttribute(Qt::WA_TranslucentBackground);
    entry->setAttribute(Qt::WA_NoSystemBackground);
    entry->setGeometry(window->rect());
    if (QWidget *popup = m_builder(entry)) {
        // Reparenting a widget hides it, so show must come after this.
        if (popup->parentWidget() != entry) popup->setParent(entry);
        popup->show();
    }
    entry->show();
    entry->raise();
    m_entry = entry;
}

bool PopupHolder::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_view && event->type() == QEvent::Show) create();
    if (m_view && watched == m_view->window() && event->type() == QEvent::Resize && m_entry)
        m_entry->setGeometry(m_view->window()->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace zyvo::families::qt40
