#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::home {

// A WAV file's samples by channel (-1..1) and its sample rate.
struct WaveformData {
    QList<QList<double>> channels;
    int sampleRate = 0;
};

// Seconds of the first channel: samples / rate; 0 without a channel (or without a rate).
double sampleDuration(const WaveformData &data);
// Divides every sample by the largest absolute value, in place, so the peak becomes 1 (or -1); a silent or empty
// list is left as it is. Returns the same list.
QList<double> &normaliseToPeak(QList<double> &samples);

// Reads a RIFF/WAVE file: PCM of 8, 16, 24 or 32 bits, or 32/64-bit floats; none for anything else, for a
// truncated file or for a chunk that claims more bytes than the file has.
std::optional<WaveformData> readWavFile(const QString &path);

// The waveform strip: the samples as a black line 1 unit wide over a faint amber background, 100 units high.
class WaveformStrip : public QWidget {
    Q_OBJECT
public:
    explicit WaveformStrip(QWidget *parent = nullptr);
    void setSamples(QList<double> samples);
    const QList<double> &samples() const { return m_samples; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<double> m_samples;
};

// The developer test page of the first family ("test_qt_40", titled "testPage"): a "getFileData" button that lets
// the user pick one WAV file and draws its first channel, normalised to its peak, in the strip beneath.
class WaveformTestPage : public QWidget {
    Q_OBJECT
public:
    struct Loader {
        std::function<std::optional<QString>()> pick;                    // default: a WAV file picker
        std::function<std::optional<WaveformData>(const QString &)> read; // default: readWavFile
    };
    explicit WaveformTestPage(Loader loader = {}, QWidget *parent = nullptr);

    QString title() const { return QStringLiteral("testPage"); }
    QWidget *button() const { return m_button; }
    WaveformStrip *strip() const { return m_strip; }
    int sampleRate() const { return m_rate; }

    // The button's file-data load.
    void loadFileData();

private:
    Loader m_loader;
    QWidget *m_button = nullptr;
    WaveformStrip *m_strip = nullptr;
    int m_rate = 0;
};

} // namespace zyvo::home
