#include "engine/timers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace zyvo::engine {

void TimerHandle::cancel() {
    if (m_alive) *m_alive = false;
    // Later, not now: the cancel may come from inside the timer's own time-out.
    if (QObject *timer = m_timer.data()) timer->deleteLater();
    m_timer.clear();
}

struct QtTimers::Impl {
    QElapsedTimer clock;
};

QtTimers::QtTimers() : d(std::make_shared<Impl>()) {
    d->clock.start();
}

qint64 QtTimers::now() const {
    return d->clock.elapsed();
}

TimerHandle QtTimers::singleShot(qint64 ms, QObject *context, std::function<void()> fn) {
    auto alive = std::make_shared<bool>(true);
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    // Owned by the context when there is one (it goes with it), else by the application, so no timer
    // outlives the run.
    QObject *owner = context ? context : QCoreApplication::instance();
    auto *timer = new QTimer(owner && owner->thread() == QThread::currentThread() ? owner : nullptr);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, alive, guard, hasContext, fn = std::move(fn)]() {
        timer->deleteLater();
        if (!*alive) return;
        *alive = false;
        if (hasContext && guard.isNull()) return;
        fn();
    });
    timer->start(int(std::max<qint64>(0, ms)));
    return TimerHandle(alive, timer);
}

namespace {
Timers *g_override = nullptr;

Timers &defaultTimers() {
    static QtTimers instance;
    return instance;
}
} // namespace

Timers &timers() {
    return g_override ? *g_override : defaultTimers();
}

void setTimers(Timers *timers) {
    g_override = timers;
}

} // namespace zyvo::engine
