/*
 * Holds small display helpers: an opacity ramp, a text that types itself, and a margin that
 * follows a source. BusyText drives itself: step() shows one more letter and schedules the next
 * step() on the single timer that setRunning() and the destructor cancel.
 */
#include "app/controls/providers.h"

#include "engine/timers.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

// The ramp is linear between the ends: 30 gives 1, 60 gives 0.5, 90 gives 0.
double fadeOverlayOpacity(double offset) {
    return 1 - std::clamp((offset - 30) / 60, 0.0, 1.0);
}

BusyText::BusyText(QStringList items, int letterMs, QWidget *parent)
    : QWidget(parent), m_items(std::move(items)), m_letterMs(letterMs) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(QStringLiteral("color: white;"));
    l->addWidget(m_label);
    step();
}

BusyText::~BusyText() { m_timer.cancel(); }

QString BusyText::currentText() const {
    return m_label->text();
}

void BusyText::setRunning(bool on) {
    if (on == m_running) return;
    m_running = on;
    m_timer.cancel();
    if (on) step();
}

void BusyText::step() {
    if (m_items.isEmpty()) return;
    int length = int(m_items[m_index].size());
    if (m_typed >= length) {
        // The whole item has stayed its pause: the next one starts from its first letter.
        m_index = (m_index + 1) % int(m_items.size());
        m_typed = 0;
        length = int(m_items[m_index].size());
    }
    // With the single item "ab" the label shows "a", then "ab" for kPauseMs, then wraps round to
    // "a". The min() keeps an empty item at 0 letters, so it counts as whole and gets the pause.
    m_typed = std::min(m_typed + 1, length);
    m_label->setText(m_items[m_index].left(m_typed));
    QPointer<BusyText> self(this);
    m_timer = engine::timers().singleShot(m_typed >= length ? kPauseMs : m_letterMs, this, [self] {
        if (self && self->m_running) self->step();
    });
}

LiveSideMargin::LiveSideMargin(QWidget *child, SideMarginSource *source, QWidget *parent) : QWidget(parent) {
    auto *l = new QVBoxLayout(this);
    const int m = source ? source->margin() : 0;
    l->setContentsMargins(m, 0, m, 0);
    if (child) l->addWidget(child);
    // The lambda may hold the bare layout pointer because `this` owns the layout and is also the
    // connection's context.
    if (source)
        connect(source, &SideMarginSource::changed, this, [l](int margin) { l->setContentsMargins(margin, 0, margin, 0); });
}

} // namespace zyvo::controls
