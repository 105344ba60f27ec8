#pragma once

#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::controls {

using CurveFunction = std::function<QCoro::Task<std::vector<double>>(std::vector<double>)>;
// The sample preparation and response computation of the IR charts (defaults: `normaliseIrForDisplay`
// and `computeIrSpectrum`).
void setResponseCurveFunctions(CurveFunction prepare, CurveFunction compute);
// The response of a 2048-sample unit impulse, computed once per run.
QCoro::Task<std::vector<double>> defaultResponseCurve();
void resetDefaultResponseCurveForTesting();
// Whether the side's shared recomputation timer ("left" or "right") is pending.
bool responseCurveTimerPending(const QString &side);
// How many curves the charts have computed in this run (the default curve not counted).
int responseCurveComputations();

// The peak-normalised first 16384 samples, as the chart draws them.
std::vector<double> normaliseIrForDisplay(const std::vector<double> &samples);
// Interleaved re/im spectrum (8192 bins) of the first 16384 samples.
std::vector<double> computeIrSpectrum(const std::vector<double> &samples);

// The state of one impulse-response chart: recomputes its curve at most once per burst of changes.
class ResponseCurveState : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 120;
    static constexpr int kRecheckMs = 100;
    explicit ResponseCurveState(QString side, QObject *parent = nullptr) : QObject(parent), m_side(std::move(side)) {}

    void setSide(QString side) { m_side = std::move(side); }
    void setSamples(std::vector<double> samples) { m_samples = std::move(samples); }
    const std::vector<double> &samples() const { return m_samples; }
    const std::vector<double> &shownSamples() const { return m_shownSamples; }
    const std::vector<double> &curve() const { return m_curve; }
    int computations() const { return m_computations; }

    QCoro::Task<void> refreshResponseCurve();
    QCoro::Task<void> recomputeResponseCurve();
    // The view went away: the side's pending recomputation is cancelled.
    void dispose();

signals:
    // A computed curve is in place (the rebuild follows after the re-check).
    void curveShown();
    void rebuild();

private:
    QString m_side;
    std::vector<double> m_samples;
    std::vector<double> m_shownSamples;
    std::vector<double> m_curve;
    std::optional<std::vector<double>> m_default;
    int m_computations = 0;
};

} // namespace zyvo::controls
