#include "app/record/track_waveform_view.h"

#include "app/controls/audio_painters.h"
#include "app/frame/paths.h"
#include "app/record/media_jobs.h"
#include "engine/timers.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zyvo::record {

QVector<double> computeTrackPeaks(int sampleRate, const QVector<float> &samples, qint64 sampleCount,
                                  std::optional<Micros> length) {
    const qint64 perBar = qint64(double(sampleRate) * 0.1);
    const qint64 lengthMs = length ? std::max<qint64>(0, *length / 1000) : 0;
    const qint64 bars = qint64(double(lengthMs) / 1000.0 * 10.0);
    const qint64 count = std::min<qint64>(sampleCount, samples.size());
    QVector<double> peaks(bars, 0.0);
    if (perBar <= 0) return peaks;
    for (qint64 j = 0; j < bars; ++j) {
        const qint64 from = j * perBar;
        const qint64 to = std::min(count, (j + 1) * perBar);
        double peak = 0;
        for (qint64 i = from; i < to; ++i) {
            const double v = samples[i];
            if (std::isnan(v)) {
                peak = v;
                break;
            }
            peak = std::max(peak, std::fabs(v));
        }
        peaks[j] = peak;
    }
    return peaks;
}

TrackWaveformView::TrackWaveformView(WaveformController *controller, TrackWaveformInputs inputs, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_in(std::move(inputs)) {
    setMinimumHeight(kHeight);
    setMaximumHeight(kHeight);
    if (m_controller) connect(m_controller, &WaveformController::changed, this, qOverload<>(&QWidget::update));
    configureWaveform();
    loadTracks();
}

void TrackWaveformView::setController(WaveformController *controller) {
    if (controller == m_controller) return;
    if (m_controller) disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller) connect(m_controller, &WaveformController::changed, this, qOverload<>(&QWidget::update));
    configureWaveform();
    loadTracks();
}

void TrackWaveformView::setInputs(TrackWaveformInputs inputs) {
    const bool tracksChanged = !(inputs.tracks == m_in.tracks);
    const bool lengthsChanged = inputs.firstLength != m_in.firstLength || inputs.secondLength != m_in.secondLength;
    m_in = std::move(inputs);
    configureWaveform();
    if (tracksChanged) loadTracks();
    else if (lengthsChanged) {
        // Bars follow the given lengths, so they are counted again from the kept samples: simplest is a reload.
        loadTracks();
    }
    update();
}

void TrackWaveformView::configureWaveform() {
    if (m_controller) m_controller->configure(m_in.firstLength, m_in.secondLength, m_in.onChange);
    attachRanges();
}

double TrackWaveformView::trackWidth(int index) const {
    const auto len = index == 0 ? m_in.firstLength : m_in.secondLength;
    return len ? std::max(0.0, double(*len) / 1e6 * WaveformController::kPixelsPerSecond) : 0.0;
}

void TrackWaveformView::attachRanges() {
    if (!m_controller || m_in.tracks.size() < 2) return;
    const double first = trackWidth(0);
    m_controller->attach(first, first + trackWidth(1));
}

void TrackWaveformView::loadTracks() {
    const quint64 gen = ++m_loadGen;
    m_loading = true;
    m_rates.clear();
    m_counts.clear();
    m_peaks.clear();
    if (m_controller) m_controller->notify();
    QVector<WavData> read;
    bool ok = true;
    try {
        for (const auto &t : m_in.tracks) {
            const auto bytes = frame::readFileBytes(t.path);
            if (!bytes) throw std::runtime_error("cannot read the track");
            WavData wav = readWav(*bytes);
            if (wav.channels.isEmpty()) {
                ok = false;
                break;
            }
            read.append(std::move(wav));
        }
        if (ok) {
            for (int i = 0; i < read.size(); ++i) {
                m_rates << read[i].sampleRate;
                m_counts << read[i].channels.first().size();
                m_peaks << computeTrackPeaks(read[i].sampleRate, read[i].channels.first(), m_counts.last(),
                                             i == 0 ? m_in.firstLength : m_in.secondLength);
            }
        }
    } catch (const std::exception &e) {
        logMessage(QStringLiteral("loadWaveformTracks error ") + QString::fromUtf8(e.what()));
        m_peaks.clear();
    }
    m_loading = false;
    attachRanges();
    // After the next frame, then 120 ms later, the music lane jumps to the stored line-up.
    engine::timers().singleShot(16, this, [this, gen] {
        if (gen == m_loadGen) scrollToStart();
    });
    update();
}

double TrackWaveformView::startOffset(std::optional<Micros> first, std::optional<Micros> second,
                                      std::optional<Micros> cut, std::optional<bool> negative) {
    const auto base = first ? first : second;
    const double basePx = std::max(0.0, double(base.value_or(0)) / 1e6 * 30.0);
    const double shift = double(cut.value_or(0)) / 1e6 * 30.0;
    return negative.value_or(false) ? basePx + shift : basePx - shift;
}

void TrackWaveformView::scrollToStart() {
    if (m_jumped) return;
    engine::timers().singleShot(120, this, [this] {
        if (m_jumped || !m_controller || !m_controller->isAttached()) return;
        const auto base = m_in.firstLength ? m_in.firstLength : m_in.secondLength;
        m_controller->setReferenceOffset(std::max(0.0, double(base.value_or(0)) / 1e6 * 30.0));
        m_controller->setMusicOffset(startOffset(m_in.firstLength, m_in.secondLength, m_in.cut, m_in.negative));
        m_jumped = true;
    });
}

void TrackWaveformView::resizeEvent(QResizeEvent *) { update(); }

void TrackWaveformView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(18, 18, 18));
    QFont labelFont = font();
    labelFont.setPixelSize(10);
    const int labelWidth = int(QFontMetrics(labelFont).horizontalAdvance(QStringLiteral("00")) + 21) + 2;
    const int laneTop[2] = {40, 170};
    const int laneHeight = 110;
    const double cx = width() / 2.0;
    const double base = m_controller && m_controller->referenceOffset() ? *m_controller->referenceOffset() : 0.0;
    // The ruler scrolls with the take's lane; its ticks start at the take's first second under the playhead.
    const double otg = m_controller ? m_controller->otgOffset() : 0;
    controls::TimeRulerPainter ruler;
    ruler.tickCount = int(std::ceil(trackWidth(0) / WaveformController::kPixelsPerSecond)) + 1;
    ruler.tickSpacing = WaveformController::kPixelsPerSecond;
    p.save();
    p.setClipRect(QRectF(labelWidth, 0, width() - labelWidth, laneTop[0]));
    p.translate(cx - otg, 8);
    ruler.paint(p, QSizeF(trackWidth(0), laneTop[0] - 8));
    p.restore();
    for (int lane = 0; lane < 2 && lane < m_in.tracks.size(); ++lane) {
        const QRectF box(labelWidth, laneTop[lane], width() - labelWidth, laneHeight);
        const QColor laneColour(30, 30, 30);
        p.fillRect(box, laneColour);
        if (lane < m_peaks.size()) {
            const double offset = !m_controller ? 0
                                  : lane == 0   ? m_controller->otgOffset()
                                                : m_controller->musicOffset() - base;
            controls::LevelBarsPainter bars;
            bars.levels = m_peaks[lane];
            bars.barColour = m_in.tracks[lane].colour;
            bars.background = laneColour;
            p.save();
            p.setClipRect(box);
            p.translate(cx - offset, box.top());
            bars.paint(p, QSizeF(bars.levels.size() * 3.0, laneHeight));
            p.restore();
        }
        p.setPen(Qt::white);
        p.setFont(labelFont);
        p.drawText(QRectF(2, laneTop[lane], labelWidth + 60, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   m_in.tracks[lane].label);
    }
    // The playhead.
    p.setPen(QPen(QColor(116, 236, 237), 2));
    p.drawLine(QPointF(cx, 22), QPointF(cx, height() - 8));
    if (m_loading || m_in.tracks.isEmpty()) {
        p.setPen(QColor(150, 150, 150));
        p.drawText(rect(), Qt::AlignCenter, m_in.tracks.isEmpty() ? QString() : QStringLiteral("…"));
    }
}

void TrackWaveformView::mousePressEvent(QMouseEvent *e) {
    if (!m_inputEnabled || !m_controller) return;
    m_dragLane = e->position().y() < 165 ? 0 : 1;
    m_dragX = e->position().x();
    m_controller->stopOtgScroll();
}

void TrackWaveformView::mouseMoveEvent(QMouseEvent *e) {
    if (!m_inputEnabled || !m_controller || m_dragLane < 0) return;
    const double dx = e->position().x() - m_dragX;
    m_dragX = e->position().x();
    // Dragging the content right scrolls back.
    if (m_dragLane == 0) m_controller->setOtgOffset(m_controller->otgOffset() - dx);
    else m_controller->setMusicOffset(m_controller->musicOffset() - dx);
}

void TrackWaveformView::mouseReleaseEvent(QMouseEvent *) { m_dragLane = -1; }

} // namespace zyvo::record
