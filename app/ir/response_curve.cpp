/*
 * Computes the curve of an impulse-response chart from its samples in two replaceable steps:
 * preparation, then response. refreshResponseCurve decides between the shared default curve, a
 * delayed run and an immediate one; recomputeResponseCurve does the work and emits rebuild. The
 * step functions, the default curve and the left and right timers are shared by the whole process.
 */
#include "app/ir/response_curve.h"

#include "app/ir/cab_spectrum.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace zyvo::ir {


namespace {

QCoro::Task<std::vector<double>> identity(std::vector<double> samples) { co_return samples; }

QCoro::Task<std::vector<double>> spectrumDb(std::vector<double> samples) {
    QFuture<std::vector<double>> work = QtConcurrent::run([samples] {
        std::vector<double> out;
        // The floor of 1e-9 keeps the logarithm finite: a silent bin gives 20 * -9 = -180 dB.
        for (const auto &c : ir::computeCabSpectrum(samples)) out.push_back(20.0 * std::log10(std::max(1e-9f, std::abs(c))));
        return out;
    });
    co_return co_await work;
}

CurveFunction &prepareFn() {
    static CurveFunction f = identity;
    return f;
}
CurveFunction &computeFn() {
    static CurveFunction f = spectrumDb;
    return f;
}
std::optional<std::vector<double>> &sharedDefault() {
    static std::optional<std::vector<double>> d;
    return d;
}
// One timer per side, not per chart: two charts of the same side cancel each other's pending run.
// Callers check the side first, as all but "left" maps to the right timer.
engine::TimerHandle &sideTimer(const QString &side) {
    static engine::TimerHandle left, right;
    return side == QLatin1String("left") ? left : right;
}

} // namespace

void setResponseCurveFunctions(CurveFunction prepare, CurveFunction compute) {
    prepareFn() = prepare ? std::move(prepare) : CurveFunction(identity);
    computeFn() = compute ? std::move(compute) : CurveFunction(spectrumDb);
}

void resetDefaultResponseCurveForTesting() { sharedDefault().reset(); }

QCoro::Task<std::vector<double>> defaultResponseCurve() {
    if (!sharedDefault()) {
        std::vector<double> impulse(2048, 0.0);
        impulse[0] = 1.0;
        auto curve = co_await computeFn()(impulse);
        // Another caller may have filled it during the await; the first result stays.
        if (!sharedDefault()) sharedDefault() = std::move(curve);
    }
    // Hand out a copy: co_return of an lvalue moves from it, which would empty the shared curve.
    std::vector<double> copy = *sharedDefault();
    co_return copy;
}

QCoro::Task<void> ResponseCurveState::refreshResponseCurve() {
    QPointer<ResponseCurveState> self(this);
    if (!m_default) {
        auto curve = co_await defaultResponseCurve();
        if (!self) co_return;
        m_default = std::move(curve);
    }
    if (m_samples.empty()) {
        m_shownSamples = m_samples;
        m_curve = *m_default;
        emit rebuild();
        co_return;
    }
    // A sided chart restarts its 120 ms wait with each call; a chart without a side computes at
    // once.
    if (m_side == QLatin1String("left") || m_side == QLatin1String("right")) {
        auto &timer = sideTimer(m_side);
        timer.cancel();
        timer = engine::timers().singleShot(kDebounceMs, this, [self] {
            if (self) self->recomputeResponseCurve();
        });
        co_return;
    }
    co_await recomputeResponseCurve();
}

QCoro::Task<void> ResponseCurveState::recomputeResponseCurve() {
    if (m_samples == m_shownSamples) co_return;
    QPointer<ResponseCurveState> self(this);
    // Noted before the awaits, so a call with the same samples returns early while this one runs.
    m_shownSamples = m_samples;
    std::vector<double> copy = m_samples;
    auto prepared = co_await prepareFn()(copy);
    auto curve = co_await computeFn()(prepared);
    if (!self) co_return;
    ++m_computations;
    m_curve = std::move(curve);
    co_await engine::timers().sleep(100);
    if (!self) co_return;
    // Samples set while this run was busy get a round of their own.
    if (m_samples != m_shownSamples || (m_samples.empty() && m_shownSamples.empty())) refreshResponseCurve();
    emit rebuild();
}

void ResponseCurveState::dispose() {
    if (m_side == QLatin1String("left") || m_side == QLatin1String("right")) sideTimer(m_side).cancel();
}


} // namespace zyvo::ir
