/*
 * Draws a response curve on a black plot with a logarithmic frequency axis below it and a level
 * axis on its left. setConfig passes the samples and side to a curve state object, whose signals
 * trigger repaints. paintEvent takes the curve that state holds at that moment, has it drawn
 * inside plotRect, and then sets the labels in the margins around it. The label builders are free
 * functions that return texts with positions as fractions of the axis, so they need no widget.
 */
#include "app/controls/frequency_response_view.h"

#include "app/controls/screen_scaler.h"
#include "app/frame/helpers.h"

#include <QPainter>

#include <cmath>

namespace zyvo::controls {

// Divides by 1000 until the value is below 1000 and picks the suffix by the number of divisions:
// 20000 becomes 20 after one division and reads "20 K". Negative values skip the loop and get no
// suffix.
QString axisLabelText(double value) {
    int count = 0;
    while (value >= 1000) {
        value /= 1000;
        ++count;
    }
    QString t = frame::trimTrailingZeros(QString::number(value, 'f', 2));
    static const char *suffix[] = {"", " K", " M", " G", " T"};
    if (count <= 4) t += QString::fromLatin1(suffix[count]);
    return t;
}

// Positions are fractions of the width, ln(f/min) / ln(max/min): with 20 to 20000, 200 lands at
// 1/3. The result is empty when the range or width is not positive, which also keeps the
// logarithms and the division valid.
QVector<AxisLabel> buildFrequencyLabels(const ResponseAxisConfig &c, double w) {
    QVector<AxisLabel> out;
    const double mn = c.horizontal.min, mx = c.horizontal.max;
    if (mn <= 0 || mx <= mn || w <= 0) return out;
    static const QList<int> shown{20, 30, 40, 60, 100, 200, 300, 500, 1000, 2000, 3000, 5000, 10000, 20000};
    double step = 10;
    for (double f = 10; f < mx; f += step) {
        // The step grows tenfold at each decade, so f runs 10, 20 ... 90, 100, 200 ... 1000, 2000.
        // The maximum itself is excluded by the loop condition.
        if (f >= 10 * step) step *= 10;
        const double x = w / (std::log(mx) - std::log(mn)) * (std::log(f) - std::log(mn));
        QString name = axisLabelText(f).remove(' ');
        // The axis minimum is labelled even when it is not in the list of shown values, provided
        // the loop lands on it exactly. Frequencies below it give a negative x and are dropped.
        if (x == 0) out.push_back({0.0, name});
        else if (x > 0 && shown.contains(int(f))) out.push_back({x / w, name});
    }
    return out;
}

// Returns the indices to draw, assuming labels ordered left to right. Each is tested against the
// last one kept, so a dropped label takes no room. With lefts 0, 50, 80, widths of 40 and gap 5,
// index 1 is kept at first, then removed because 80 < 95, leaving 0 and 2.
QVector<int> uncrowdedLabels(const QVector<int> &lefts, const QVector<int> &widths, int gap) {
    QVector<int> kept;
    const int n = int(std::min(lefts.size(), widths.size()));
    auto crowds = [&](int i, int prev) { return lefts[i] < lefts[prev] + widths[prev] + gap; };
    for (int i = 0; i < n; ++i) {
        if (i == n - 1) {
            // The last label marks the end of the axis: it stays, and those in its way go (never the first).
            while (kept.size() > 1 && crowds(i, kept.back())) kept.pop_back();
            // Still crowded here means only the first label is left, and it wins over the last.
            if (!kept.isEmpty() && crowds(i, kept.back())) continue;
        } else if (!kept.isEmpty() && crowds(i, kept.back())) {
            continue;
        }
        kept.push_back(i);
    }
    return kept;
}

// Labels run from the top down, 10 dB per division, starting at the vertical maximum. From 10
// divisions on only odd rows are labelled, so the first entry is then row 1: with a maximum of 10
// it reads 0 and sits at 1/10 of the height.
QVector<AxisLabel> buildLevelLabels(const ResponseAxisConfig &c, double) {
    QVector<AxisLabel> out;
    const int n = c.vertical.divisions;
    if (n <= 0) return out;
    for (int j = 0; j <= n; ++j) {
        if (n >= 10 && j % 2 == 0) continue;
        out.push_back({double(j) / n, frame::trimTrailingZeros(QString::number(c.vertical.max - 10.0 * j, 'f', 2))});
    }
    return out;
}

namespace {
QVector<double> toQVector(const std::vector<double> &v) { return QVector<double>(v.begin(), v.end()); }
} // namespace

// The samples are normalised before the transform, unlike the impulse in unitImpulseSpectrum.
QVector<double> responseSpectrum(const QVector<double> &samples) {
    return toQVector(computeIrSpectrum(normaliseIrForDisplay(std::vector<double>(samples.begin(), samples.end()))));
}

// Computed on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QVector<double> &unitImpulseSpectrum() {
    static const QVector<double> s = [] {
        std::vector<double> impulse(2048, 0.0);
        impulse[0] = 1.0;
        return toQVector(computeIrSpectrum(impulse));
    }();
    return s;
}

int responseSpectrumComputations() {
    return responseCurveComputations();
}

CurveStore &irCutCurveTables() {
    return CurveStore::instance();
}

// The signals are connected before setConfig, so a curve announced during the first refresh
// already causes a repaint.
FrequencyResponseView::FrequencyResponseView(FrequencyResponseConfig config, QWidget *parent)
    : QWidget(parent), m_curve(new ResponseCurveState(config.side, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_curve, &ResponseCurveState::curveShown, this, qOverload<>(&QWidget::update));
    connect(m_curve, &ResponseCurveState::rebuild, this, qOverload<>(&QWidget::update));
    setConfig(std::move(config));
}

QSize FrequencyResponseView::sizeHint() const {
    return {wi(1400), wi(700)};
}

QVector<double> FrequencyResponseView::spectrum() const {
    return toQVector(m_curve->curve());
}

void FrequencyResponseView::setConfig(FrequencyResponseConfig config) {
    m_config = std::move(config);
    // No samples is the rest state: the unit impulse's flat spectrum, at once. Other samples wait on the
    // side's refresh timer, which every view of that side shares, so a burst of changes computes once.
    std::vector<double> samples(m_config.irSamples.begin(), m_config.irSamples.end());
    // Must be worked out before setSamples, which takes the vector by move. Empty samples reload
    // even when empty ones are already shown.
    const bool reload = samples != m_curve->shownSamples() || (samples.empty() && m_curve->shownSamples().empty());
    m_curve->setSide(m_config.side);
    m_curve->setSamples(std::move(samples));
    if (reload) m_curve->refreshResponseCurve();
    // Repaints even without a reload, since the level, cut rows or axis may have changed alone.
    update();
}

// The size is clamped at zero for a widget smaller than its margins; buildFrequencyLabels then
// returns no labels.
QRect FrequencyResponseView::plotRect() const {
    const int l = wi(52), r = wi(60), t = wi(30), b = wi(48);
    return QRect(l, t, std::max(0, width() - l - r), std::max(0, height() - t - b));
}

// Lists the labels before the crowding test, so it can hold some that paintEvent leaves out.
QStringList FrequencyResponseView::frequencyLabelTexts() const {
    QStringList out;
    for (const auto &l : buildFrequencyLabels(m_config.axisConfig, plotRect().width())) out << l.name;
    return out;
}

void FrequencyResponseView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect plot = plotRect();
    p.fillRect(plot, Qt::black);
    ResponseGraphPainter g;
    g.spectrum = spectrum();
    g.style.minFrequency = m_config.axisConfig.horizontal.min;
    g.style.maxFrequency = m_config.axisConfig.horizontal.max;
    g.style.rows = m_config.axisConfig.vertical.divisions;
    g.style.curveColour = m_config.axisConfig.curveColour;
    g.firstCurveRow = m_config.lowCutIndex;
    g.secondCurveRow = m_config.highCutIndex;
    g.level = m_config.level;
    g.noFlatLine = m_config.irSamples.isEmpty();
    // The curve is painted in plot coordinates and clipped to the plot; restoring lifts both so
    // the labels can be drawn in the margins.
    p.save();
    p.translate(plot.topLeft());
    p.setClipRect(QRect(QPoint(0, 0), plot.size()));
    g.paint(p, plot.size());
    p.restore();

    const QColor grey(150, 150, 150);
    QFont f = font();
    f.setPixelSize(sp(24));
    QFont cap = font();
    cap.setPixelSize(sp(22));
    const QFontMetrics fm(f), cm(cap);
    const auto fl = buildFrequencyLabels(m_config.axisConfig, plot.width());
    // Where each label would stand; on a narrow plot the crowded ones are left out rather than overlap.
    QVector<int> lefts, widths;
    for (int i = 0; i < fl.size(); ++i) {
        const int wdt = fm.horizontalAdvance(fl[i].name);
        // The first label carries the "(Hz)" caption, so its width and the 2 px between them count
        // in both the centring and the crowding test.
        const int capW = i == 0 ? cm.horizontalAdvance(QStringLiteral("(Hz)")) + 2 : 0;
        lefts << plot.left() + qRound(fl[i].perPos * plot.width()) - (wdt + capW) / 2;
        widths << wdt + capW;
    }
    // Index 0 is always among the kept ones, so the unit caption is never lost to crowding.
    for (int i : uncrowdedLabels(lefts, widths, std::max(2, sp(6)))) {
        QString text = fl[i].name;
        int wdt = fm.horizontalAdvance(text);
        const int capW = i == 0 ? cm.horizontalAdvance(QStringLiteral("(Hz)")) + 2 : 0;
        const int x = lefts[i];
        const int y = height() - fm.height();
        p.setFont(f);
        p.setPen(grey);
        p.drawText(QRect(x, y, wdt + 1, fm.height()), Qt::AlignLeft | Qt::AlignBottom, text);
        if (i == 0) {
            p.setFont(cap);
            p.drawText(QRect(x + wdt + 2, y, capW, fm.height()), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("(Hz)"));
        }
    }
    const auto ll = buildLevelLabels(m_config.axisConfig, plot.height());
    QFont dbCap = font();
    dbCap.setPixelSize(sp(20));
    const QFontMetrics dm(dbCap);
    for (int i = 0; i < ll.size(); ++i) {
        const QString text = ll[i].name;
        const int wdt = fm.horizontalAdvance(text);
        // The first level label is a block of two lines, the number above "(dB)", and is centred
        // on its row as a whole before being nudged up.
        int hgt = fm.height() + (i == 0 ? dm.height() : 0);
        int y = plot.top() + qRound(ll[i].perPos * plot.height()) - hgt / 2;
        if (i == 0) y -= sp(5);
        const int x = (plot.left() - wdt) / 2;
        p.setFont(f);
        p.setPen(grey);
        p.drawText(QRect(x, y, wdt + 1, fm.height()), Qt::AlignCenter, text);
        if (i == 0) {
            p.setFont(dbCap);
            const int cw = dm.horizontalAdvance(QStringLiteral("(dB)"));
            p.drawText(QRect((plot.left() - cw) / 2, y + fm.height(), cw + 1, dm.height()), Qt::AlignCenter, QStringLiteral("(dB)"));
        }
    }
}

} // namespace zyvo::controls
