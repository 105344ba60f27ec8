/*
 * Turns impulse samples into the spectrum values a chart shows and decides when to compute them
 * again. refreshResponseCurve() shows the default curve when there are no samples, delays the left
 * and right sides by a timer, and computes straight away for other sides. recomputeResponseCurve()
 * then runs the prepare and compute functions, both replaceable. The default curve, the side
 * timers and the total count are shared by all ResponseCurveState objects.
 */
#include "app/controls/response_curve.h"

#include <cmath>
#include <complex>

namespace zyvo::controls {

namespace {

// Must stay a power of two, since fft() halves and doubles its way through the length.
constexpr int kSpectrumSamples = 16384;
// Counts finished recomputations over all states; computing the shared default curve does not add
// to it.
int g_computations = 0;

// In-place radix-2 forward transform without scaling; the length must be a power of two. The first
// loop puts the elements in bit-reversed order, for example index 1 (001) swaps with 4 (100) when
// n is 8, and i < j makes each pair swap only once. The second loop merges blocks of 2, 4, 8 and
// so on up to n.
void fft(std::vector<std::complex<double>> &a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * M_PI / double(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wv(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wv;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wv *= wl;
            }
        }
    }
}

// A 16384-point transform takes about a millisecond: it runs on the UI loop, so a chart's curve is there
// as soon as its side's timer has fired.
QCoro::Task<std::vector<double>> normaliseStep(std::vector<double> samples) { co_return normaliseIrForDisplay(samples); }
QCoro::Task<std::vector<double>> spectrumStep(std::vector<double> samples) { co_return computeIrSpectrum(samples); }

CurveFunction &prepareFn() {
    static CurveFunction f = normaliseStep;
    return f;
}
CurveFunction &computeFn() {
    static CurveFunction f = spectrumStep;
    return f;
}
std::optional<std::vector<double>> &sharedDefault() {
    static std::optional<std::vector<double>> d;
    return d;
}
// Any name other than "left" yields the right timer, so callers check for the two valid names
// first.
engine::TimerHandle &sideTimer(const QString &side) {
    static engine::TimerHandle left, right;
    return side == QLatin1String("left") ? left : right;
}

} // namespace

std::vector<double> normaliseIrForDisplay(const std::vector<double> &samples) {
    const size_t n = std::min(samples.size(), size_t(kSpectrumSamples));
    double peak = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(samples[i]));
    // Scales the largest magnitude to 1: {0.5, -2, 1} becomes {0.25, -1, 0.5}. All-zero or empty
    // input keeps a scale of 1, which avoids a division by zero.
    const double scale = peak > 0 ? 1.0 / peak : 1.0;
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = samples[i] * scale;
    return out;
}

// Shorter input is padded with zeros and longer input cut at kSpectrumSamples. The result
// alternates real and imaginary parts of bins 0 to 8191, so it has 16384 values. The upper half is
// left out because, for real samples, it mirrors the lower one as complex conjugates.
std::vector<double> computeIrSpectrum(const std::vector<double> &samples) {
    std::vector<std::complex<double>> a(kSpectrumSamples);
    for (size_t i = 0; i < samples.size() && i < a.size(); ++i) a[i] = samples[i];
    fft(a);
    std::vector<double> out;
    out.reserve(kSpectrumSamples);
    for (int j = 0; j < kSpectrumSamples / 2; ++j) {
        out.push_back(a[j].real());
        out.push_back(a[j].imag());
    }
    return out;
}

void setResponseCurveFunctions(CurveFunction prepare, CurveFunction compute) {
    // An empty function restores the built-in step, so the stored functions can be called without
    // a check.
    prepareFn() = prepare ? std::move(prepare) : CurveFunction(normaliseStep);
    computeFn() = compute ? std::move(compute) : CurveFunction(spectrumStep);
}

bool responseCurveTimerPending(const QString &side) {
    return (side == QLatin1String("left") || side == QLatin1String("right")) && sideTimer(side).isActive();
}

int responseCurveComputations() { return g_computations; }

void resetDefaultResponseCurveForTesting() { sharedDefault().reset(); }

QCoro::Task<std::vector<double>> defaultResponseCurve() {
    if (!sharedDefault()) {
        std::vector<double> impulse(2048, 0.0);
        // A single 1 at the start has a flat spectrum: with the built-in compute step the curve is
        // 1, 0, 1, 0 and so on. Its peak is already 1, so the prepare step is skipped.
        impulse[0] = 1.0;
        auto curve = co_await computeFn()(impulse);
        // Another caller may have filled the shared curve during the await; the first result stays
        // and later ones are dropped.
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
    if (m_side == QLatin1String("left") || m_side == QLatin1String("right")) {
        auto &timer = sideTimer(m_side);
        // Each refresh restarts the wait, so a burst of changes leads to one computation. The
        // timer belongs to the side, so a refresh from another state of the same side replaces
        // this one too.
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
    // Recorded before the first await, so a second call with the same samples returns at the top
    // instead of computing them twice.
    m_shownSamples = m_samples;
    std::vector<double> copy = m_samples;
    auto prepared = co_await prepareFn()(copy);
    auto curve = co_await computeFn()(prepared);
    // One check after both awaits is enough, because nothing between them touches a member.
    if (!self) co_return;
    ++m_computations;
    ++g_computations;
    m_curve = std::move(curve);
    emit curveShown();
    co_await engine::timers().sleep(kRecheckMs);
    if (!self) co_return;
    // Samples set while the computation or the sleep was under way are picked up here by a new
    // refresh. It is not awaited, so rebuild() may be emitted before that refresh has finished.
    if (m_samples != m_shownSamples || (m_samples.empty() && m_shownSamples.empty())) refreshResponseCurve();
    emit rebuild();
}

void ResponseCurveState::dispose() {
    // Only the left and right sides have a timer; for other names there is none to cancel.
    if (m_side == QLatin1String("left") || m_side == QLatin1String("right")) sideTimer(m_side).cancel();
}

} // namespace zyvo::controls
