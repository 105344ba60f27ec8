#pragma once

#include "app/record/waveform_controller.h"
#include "app/record/wav_reader.h"

#include <QColor>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <optional>

namespace zyvo::record {

// One lane of the two-track view: its WAV file, label and colour.
struct WaveformTrack {
    QString path;
    QString label;
    QColor colour;
    bool operator==(const WaveformTrack &o) const { return path == o.path && label == o.label && colour == o.colour; }
};

// One peak per 100 ms of the given length (not of the file); bars past the samples are 0.
QVector<double> computeTrackPeaks(int sampleRate, const QVector<float> &samples, qint64 sampleCount,
                                  std::optional<Micros> length);

struct TrackWaveformInputs {
    QVector<WaveformTrack> tracks;
    std::optional<Micros> firstLength;
    std::optional<Micros> secondLength;
    std::optional<Micros> cut;
    std::optional<bool> negative;
    WaveformController::ChangeFn onChange;
};

// The take's track above the music track on the library's two-track timeline: this view reads the WAV
// files into peaks and makes the first-display jump. Dragging the upper lane moves both tracks (and the
// playhead position); dragging the lower lane slides the music alone.
class TrackWaveformView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = controls::TwoTrackTimeline::kHeight;
    TrackWaveformView(WaveformController *controller, TrackWaveformInputs inputs, QWidget *parent = nullptr);
    void setInputs(TrackWaveformInputs inputs);
    void setController(WaveformController *controller);
    void setInputEnabled(bool on);
    controls::TwoTrackTimeline *timeline() const { return m_timeline; }

    bool isLoading() const { return m_loading; }
    bool hasJumped() const { return m_jumped; }
    const QVector<QVector<double>> &peaks() const { return m_peaks; }
    // The music lane's first-display scroll target: first length × 30 ± cut × 30.
    static double startOffset(std::optional<Micros> first, std::optional<Micros> second, std::optional<Micros> cut,
                              std::optional<bool> negative);
    QSize sizeHint() const override { return {360, kHeight}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void configureWaveform();
    void loadTracks();
    void scrollToStart();
    QPointer<WaveformController> m_controller;
    controls::TwoTrackTimeline *m_timeline = nullptr;
    TrackWaveformInputs m_in;
    QVector<int> m_rates;
    QVector<qint64> m_counts;
    QVector<QVector<double>> m_peaks;
    bool m_loading = false;
    bool m_jumped = false;
    quint64 m_loadGen = 0;
};

} // namespace zyvo::record
