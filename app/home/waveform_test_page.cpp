/*
 * Loads a WAV file and draws its first channel as a strip. A press on the button runs
 * loadFileData, which picks a path, reads the file into one list of samples per channel, logs a
 * summary, scales the first channel to its peak and passes it to the strip. The strip takes
 * samples from -1 to 1 and does no scaling of its own. Picking and reading go through the loader,
 * whose empty functions the page's constructor fills in.
 */
#include "app/home/waveform_test_page.h"

#include "app/controls/screen_scaler.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace zyvo::home {

// Seconds, taken from the first channel's length: 22050 samples at a rate of 44100 give 0.5. No
// channels or no positive rate give 0 instead of a division by zero.
double sampleDuration(const WaveformData &data) {
    if (data.channels.isEmpty() || data.sampleRate <= 0) return 0;
    return double(data.channels.front().size()) / double(data.sampleRate);
}

// Works in place and returns the same list. The samples 0.1, -0.5, 0.25 have the peak 0.5 and
// become 0.2, -1, 0.5. Pure silence is left as it is, since its peak of 0 cannot be divided by.
QList<double> &normaliseToPeak(QList<double> &samples) {
    if (samples.isEmpty()) return samples;
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    if (peak == 0) return samples;
    for (double &s : samples) s /= peak;
    return samples;
}

namespace {

quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

// Decodes one little-endian sample; integers are scaled to the range from -1 up to just below 1,
// floats are returned unscaled. The width is not checked here: a float that is not 32 bits is read
// as 64, and an integer of an unlisted width as 32, so readWavFile has to filter first.
double sampleAt(const char *p, int bits, bool isFloat) {
    if (isFloat) {
        if (bits == 32) {
            const quint32 raw = u32(p);
            float f;
            std::memcpy(&f, &raw, 4);
            return f;
        }
        const quint64 raw = qFromLittleEndian<quint64>(p);
        double d;
        std::memcpy(&d, &raw, 8);
        return d;
    }
    switch (bits) {
    // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives about
    // 0.99.
    case 8: return (double(quint8(p[0])) - 128.0) / 128.0;
    case 16: return double(qint16(u16(p))) / 32768.0;
    case 24: {
        // Only the top byte is read as signed, which extends the sign through the upper bits: the
        // bytes FF FF FF give -1, not 16777215.
        qint32 v = qint32(quint8(p[0])) | (qint32(quint8(p[1])) << 8) | (qint32(qint8(p[2])) << 16);
        return double(v) / 8388608.0;
    }
    default: return double(qint32(u32(p))) / 2147483648.0;
    }
}

} // namespace

// Walks the chunks after the 12-byte header, remembers the format and returns at the first data
// chunk. A file without one, or with a format not handled here, gives nullopt.
std::optional<WaveformData> readWavFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return std::nullopt;
    int channels = 0, bits = 0, rate = 0, format = 0;
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 size = u32(bytes.constData() + pos + 4);
        const qsizetype body = pos + 8;
        if (size > quint32(bytes.size() - body)) return std::nullopt; // claims more than the file holds
        if (id == "fmt ") {
            // The fields read below reach up to byte 16 of the chunk.
            if (size < 16) return std::nullopt;
            const char *f = bytes.constData() + body;
            format = u16(f);
            channels = u16(f + 2);
            rate = int(u32(f + 4));
            bits = u16(f + 14);
            if (format == 0xFFFE && size >= 26) format = u16(f + 24); // the sub-format of an extensible header
            haveFormat = true;
        } else if (id == "data") {
            // The samples cannot be decoded before the format is known, so a data chunk ahead of
            // it is refused. A rate too large for int has turned negative and is refused here as
            // well.
            if (!haveFormat || channels <= 0 || rate <= 0) return std::nullopt;
            const bool isFloat = format == 3;
            if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
                !(isFloat && (bits == 32 || bits == 64)))
                return std::nullopt;
            // Channels and bits have been checked by now, so this is not 0. With 16-bit stereo a
            // frame has 4 bytes; a chunk of 10 bytes then holds 2 frames, and the 2 bytes left
            // over are dropped.
            const int frameBytes = channels * bits / 8;
            const qsizetype frames = qsizetype(size) / frameBytes;
            WaveformData out;
            out.sampleRate = rate;
            out.channels = QList<QList<double>>(channels);
            for (auto &c : out.channels) c.reserve(frames);
            const char *d = bytes.constData() + body;
            // Splits the interleaved samples by channel: in 16-bit stereo, frame 1 of channel 1
            // starts at byte 4 + 2 = 6.
            for (qsizetype i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                    out.channels[c].append(sampleAt(d + i * frameBytes + c * bits / 8, bits, isFloat));
            return out;
        }
        // Chunks are padded to an even length and the size does not count the pad byte: a body at
        // 20 with size 5 puts the next chunk at 26.
        pos = body + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

WaveformStrip::WaveformStrip(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("waveformStrip"));
    setFixedHeight(qMax(20, controls::wi(100)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WaveformStrip::setSamples(QList<double> samples) {
    m_samples = std::move(samples);
    update();
}

QSize WaveformStrip::sizeHint() const { return {400, height()}; }

void WaveformStrip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 191, 0, 40));
    if (m_samples.isEmpty()) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, qMax(1.0, controls::ScreenScaler::instance().w(1))));
    // In a strip 100 pixels high a sample of 1 lands at y 0, 0 at 50 and -1 at 100.
    const double mid = height() / 2.0;
    const double half = height() / 2.0;
    const qsizetype n = m_samples.size();
    QPainterPath path;
    // One point per pixel column (the extremes of the samples it covers), so long files draw quickly.
    const int columns = qMax(1, width());
    for (int x = 0; x < columns; ++x) {
        const qsizetype from = n * x / columns;
        // At least one sample per column: 1000 samples over 400 columns give column 1 the samples
        // 2 to 4, while 100 samples over 400 columns repeat each one in four columns.
        const qsizetype to = qMax(from + 1, n * (x + 1) / columns);
        if (from >= n) break;
        double lo = m_samples[from], hi = lo;
        for (qsizetype i = from; i < to && i < n; ++i) {
            lo = std::min(lo, m_samples[i]);
            hi = std::max(hi, m_samples[i]);
        }
        if (x == 0) path.moveTo(x, mid - hi * half);
        else path.lineTo(x, mid - hi * half);
        // The second point turns the column into a vertical stroke from highest to lowest sample;
        // with equal extremes it would add nothing.
        if (lo != hi) path.lineTo(x, mid - lo * half);
    }
    p.drawPath(path);
}

WaveformTestPage::WaveformTestPage(Loader loader, QWidget *parent) : QWidget(parent), m_loader(std::move(loader)) {
    setObjectName(QStringLiteral("testPage"));
    setWindowTitle(title());
    // Missing functions are filled in here, so loadFileData can call both without testing them. A
    // cancelled file dialog becomes nullopt.
    if (!m_loader.pick)
        m_loader.pick = []() -> std::optional<QString> {
            const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("getFileData"), QString(),
                                                              QStringLiteral("WAV (*.wav)"));
            if (path.isEmpty()) return std::nullopt;
            return path;
        };
    if (!m_loader.read) m_loader.read = &readWavFile;
    auto *column = new QVBoxLayout(this);
    auto *button = new QPushButton(QStringLiteral("getFileData"));
    m_button = button;
    connect(button, &QPushButton::clicked, this, [this] { loadFileData(); });
    column->addWidget(button, 0, Qt::AlignLeft);
    m_strip = new WaveformStrip;
    column->addWidget(m_strip);
    column->addStretch(1);
}

// A cancelled pick or an unreadable file returns before anything is changed, so the previous
// waveform and rate stay.
void WaveformTestPage::loadFileData() {
    const auto path = m_loader.pick();
    if (!path) return;
    auto data = m_loader.read(*path);
    if (!data) {
        engine::zlog(QStringLiteral("getFileData: not a readable WAV file: ") + *path);
        return;
    }
    m_rate = data->sampleRate;
    QList<double> first = data->channels.isEmpty() ? QList<double>() : data->channels.front();
    QStringList head;
    for (qsizetype i = 0; i < qMin<qsizetype>(10, first.size()); ++i) head << QString::number(first[i]);
    engine::zdebug(QStringLiteral("duration:") + QString::number(sampleDuration(*data)) + QStringLiteral(", samplesPerSecond:") +
                 QString::number(m_rate) + QStringLiteral(" samle:") + head.join(QLatin1Char(',')));
    // Comes after the log, which is meant to show up to ten samples as read. Since first is a
    // copy, the scaling does not reach data.
    normaliseToPeak(first);
    m_strip->setSamples(std::move(first));
}

} // namespace zyvo::home
