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

namespace zyvo::ir {

using CurveFunction = std::function<QCoro::Task<std::vector<double>>(std::vector<double>)>;
// The IR code's sample preparation and response computation (defaults: the samples as they are, and the
// magnitude in dB of the cabinet spectrum, computed on a worker thread).
void setResponseCurveFunctions(CurveFunction prepare, CurveFunction compute);
// The response of a 2048-sample unit impulse, computed once per run.
QCoro::Task<std::vector<double>> defaultResponseCurve();
void resetDefaultResponseCurveForTesting();

// The state of one impulse-response chart: recomputes its curve at most once per burst of changes.
class ResponseCurveState : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 120;
    explicit ResponseCurveState(QString side, QObject *parent = nullptr) : QObject(parent), m_side(std::move(side)) {}

    void setSamples(std::vector<double> samples) { m_samples = std::move(samples); }
    const std::vector<double> &samples() const { return m_samples; }
    const std::vector<double> &curve() const { return m_curve; }
    int computations() const { return m_computations; }

    QCoro::Task<void> refreshResponseCurve();
    QCoro::Task<void> recomputeResponseCurve();
    // The view went away: the side's pending recomputation is cancelled.
    void dispose();

signals:
    void rebuild();

private:
    QString m_side;
    std::vector<double> m_samples;
    std::vector<double> m_shownSamples;
    std::vector<double> m_curve;
    std::optional<std::vector<double>> m_default;
    int m_computations = 0;
};

} // namespace zyvo::ir
