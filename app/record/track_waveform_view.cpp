/*
 * Turns the WAV files of up to two lanes into peak bars and feeds them to a two-track timeline,
 * together with labels, lengths and the stored shift. New inputs always reconfigure the timeline,
 * but the files are read again only when tracks or lengths change. Each load hands its peaks over
 * and then schedules a jump that lines the lanes up through the shared controller. The jump
 * succeeds once in the view's life, so later loads leave the scroll position alone.
 */
#include "app/record/track_waveform_view.h"

#include "app/frame/paths.h"
#include "app/record/media_jobs.h"
#include "engine/timers.h"

#include <QEvent>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::record {

// The length decides the number of bars and the sample rate their width. At 48000 Hz a bar spans
// 4800 samples, and a length of 2350000 µs gives 2350 ms, or 23.5, cut to 23 bars. No length gives
// no bars.
QVector<double> computeTrackPeaks(int sampleRate, const QVector<float> &samples, qint64 sampleCount,
                                  std::optional<Micros> length) {
    const qint64 perBar = qint64(double(sampleRate) * 0.1);
    const qint64 lengthMs = length ? std::max<qint64>(0, *length / 1000) : 0;
    const qint64 bars = qint64(double(lengthMs) / 1000.0 * 10.0);
    // The smaller of the two counts keeps the index inside the samples even if the caller's count
    // is too large.
    const qint64 count = std::min<qint64>(sampleCount, samples.size());
    QVector<double> peaks(bars, 0.0);
    // A rate below 10 Hz leaves no samples per bar; the bars are still returned, all zero.
    if (perBar <= 0) return peaks;
    for (qint64 j = 0; j < bars; ++j) {
        const qint64 from = j * perBar;
        const qint64 to = std::min(count, (j + 1) * perBar);
        double peak = 0;
        for (qint64 i = from; i < to; ++i) {
            const double v = samples[i];
            // std::max would silently drop a NaN given as its second argument, so it is caught
            // here and becomes the bar's peak.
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
    setFixedHeight(kHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_timeline = new controls::TwoTrackTimeline({}, this);
    m_timeline->installEventFilter(this);
    layout->addWidget(m_timeline);
    configureWaveform();
    loadTracks();
}

void TrackWaveformView::setController(WaveformController *controller) {
    if (controller == m_controller) return;
    m_controller = controller;
    configureWaveform();
    loadTracks();
}

void TrackWaveformView::setInputs(TrackWaveformInputs inputs) {
    // Both comparisons need the old inputs, so they come before the move that overwrites them.
    const bool tracksChanged = !(inputs.tracks == m_in.tracks);
    const bool lengthsChanged = inputs.firstLength != m_in.firstLength || inputs.secondLength != m_in.secondLength;
    m_in = std::move(inputs);
    configureWaveform();
    // Bars follow the given lengths, so new lengths count them again from the files.
    if (tracksChanged || lengthsChanged) loadTracks();
}

void TrackWaveformView::setInputEnabled(bool on) { m_timeline->setEnabled(on); }

// Only watches: the press is passed on, so the timeline still handles the drag itself.
bool TrackWaveformView::eventFilter(QObject *watched, QEvent *event) {
    // A hand on the lanes stops the playhead's own scrolling.
    if (watched == m_timeline && event->type() == QEvent::MouseButtonPress && m_controller) m_controller->stopOtgScroll();
    return QWidget::eventFilter(watched, event);
}

void TrackWaveformView::configureWaveform() {
    controls::TwoTrackTimelineConfig config;
    for (const auto &t : m_in.tracks) config.tracks.append({t.label});
    config.firstLength = m_in.firstLength;
    config.secondLength = m_in.secondLength;
    config.controller = m_controller;
    config.inset = QMargins(8, 0, 8, 0);
    config.onPosition = WaveformController::positionFn(m_in.onChange);
    config.initialShift = m_in.cut;
    config.initialShiftPositive = m_in.negative.value_or(false);
    config.revision = 5;
    m_timeline->setConfig(std::move(config));
}

void TrackWaveformView::loadTracks() {
    // Numbers this load, so that a delayed jump can tell whether a newer load has replaced it.
    const quint64 gen = ++m_loadGen;
    m_loading = true;
    m_rates.clear();
    m_counts.clear();
    m_peaks.clear();
    // Sent after the old peaks are cleared and m_loading is set, so listeners find the view in its
    // loading state.
    if (m_controller) m_controller->notify();
    QVector<WavData> read;
    bool ok = true;
    try {
        for (const auto &t : m_in.tracks) {
            const auto bytes = frame::readFileBytes(t.path);
            if (!bytes) throw std::runtime_error("cannot read the track");
            WavData wav = readWav(*bytes);
            // A file without channels ends the load without an exception. As peaks are computed
            // only after all files were read, one bad file leaves both lanes empty rather than one
            // filled.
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
                // Only the first channel is drawn. Lane 0 is measured against the first length,
                // the other against the second.
                m_peaks << computeTrackPeaks(read[i].sampleRate, read[i].channels.first(), m_counts.last(),
                                             i == 0 ? m_in.firstLength : m_in.secondLength);
            }
        }
    } catch (const std::exception &e) {
        logMessage(QStringLiteral("loadWaveformTracks error ") + QString::fromUtf8(e.what()));
        m_peaks.clear();
    }
    m_loading = false;
    QVector<controls::TrackData> data;
    // Runs over m_peaks, which is empty after a failure, so leftover rates and counts aren't used
    // and the timeline is handed an empty list.
    for (int i = 0; i < m_peaks.size(); ++i) data.append({m_peaks[i], m_rates[i], m_counts[i]});
    m_timeline->setTrackData(data);
    // After the next frame, then 120 ms later, the music lane jumps to the stored line-up.
    engine::timers().singleShot(16, this, [this, gen] {
        if (gen == m_loadGen) scrollToStart();
    });
}

// Works at 30 pixels per second. With a first length of 12 s the base is 360, and a cut of 0.5 s
// shifts it by 15: to 375 if negative is true, else to 345.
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
        // Checked again because several of these timers may be pending and the controller may have
        // gone meanwhile. If it isn't attached, m_jumped stays false and a later load can try
        // again.
        if (m_jumped || !m_controller || !m_controller->isAttached()) return;
        const auto base = m_in.firstLength ? m_in.firstLength : m_in.secondLength;
        m_controller->setReferenceOffset(std::max(0.0, double(base.value_or(0)) / 1e6 * 30.0));
        m_controller->setMusicOffset(startOffset(m_in.firstLength, m_in.secondLength, m_in.cut, m_in.negative));
        m_jumped = true;
    });
}

} // namespace zyvo::record
