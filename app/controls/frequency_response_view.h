#pragma once

#include "app/controls/response_curve.h"
#include "app/controls/response_graph_painter.h"
#include "app/controls/slider_chart_preview.h"
#include "engine/timers.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <map>
#include <memory>

namespace zyvo::controls {

struct AxisRange {
    double min = 0;
    double max = 0;
    int divisions = 0;
};

struct ResponseAxisConfig {
    AxisRange horizontal{20.0, 22000, 0};
    AxisRange vertical{-60.0, 50, 11};
    QColor curveColour = QColor(0x98, 0xE8, 0xE8);
    bool operator==(const ResponseAxisConfig &o) const { return curveColour == o.curveColour; }
};

struct AxisLabel {
    double perPos;
    QString name;
};

QString axisLabelText(double value);
QVector<AxisLabel> buildFrequencyLabels(const ResponseAxisConfig &config, double plotWidth);
// Which of a row of labels (given each one's left edge and width, in order) to draw so that none touches
// the one before it with less than `gap` between them: the first and the last always stay, a label that
// would crowd the last one gives way to it.
QVector<int> uncrowdedLabels(const QVector<int> &lefts, const QVector<int> &widths, int gap);
QVector<AxisLabel> buildLevelLabels(const ResponseAxisConfig &config, double plotHeight);

// Interleaved re/im spectrum (8192 bins) of the first 16384 samples after peak normalisation: what the
// chart draws (`normaliseIrForDisplay`, then `computeIrSpectrum`).
QVector<double> responseSpectrum(const QVector<double> &samples);
// The spectrum of a unit impulse, computed once per run.
const QVector<double> &unitImpulseSpectrum();
// How many spectra have been computed (for tests of the coalescing).
int responseSpectrumComputations();

// The shared low-cut and high-cut curve tables (filled by the IR subsystem from its table files).
CurveStore &irCutCurveTables();

struct FrequencyResponseConfig {
    ResponseAxisConfig axisConfig;
    QVector<double> irSamples;
    int lowCutIndex = 0;
    int highCutIndex = 0;
    int level = 50;
    QString side = QStringLiteral("left");
};

// The magnitude response of an IR over a log frequency axis, with grid, tick labels and unit captions.
// Display only.
class FrequencyResponseView : public QWidget {
    Q_OBJECT
public:
    explicit FrequencyResponseView(FrequencyResponseConfig config, QWidget *parent = nullptr);
    void setConfig(FrequencyResponseConfig config);
    QVector<double> spectrum() const;
    const FrequencyResponseConfig &config() const { return m_config; }
    QRect plotRect() const;
    QStringList frequencyLabelTexts() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    FrequencyResponseConfig m_config;
    ResponseCurveState *m_curve;
};

} // namespace zyvo::controls
