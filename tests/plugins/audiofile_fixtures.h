#pragma once

// Real audio files made for the audio-file plugin's tests (sox, or written here byte by byte), and a WAV
// reader of the tests' own so that results are checked without the plugin's decoder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace zyvo::testkit::audio {

// Runs a tool with an argument list (never a shell); true on exit code 0.
inline bool runTool(const QString &program, const QStringList &args, QString *output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000)) return false;
    if (output) *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline bool haveSox() {
    return !QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty();
}

// sox -n -r RATE -c CH -b BITS out synth SECONDS sine F1 [sine F2] vol V
inline bool soxSines(const QString &out, int rate, int channels, int bits, double seconds,
                     const QStringList &synth, double volume, const QStringList &extra = {}) {
    QStringList args{"-n", "-r", QString::number(rate), "-c", QString::number(channels)};
    if (bits > 0) args << "-b" << QString::number(bits);
    args << extra << out << "synth" << QString::number(seconds, 'f', 6) << synth << "vol"
         << QString::number(volume, 'f', 6);
    return runTool(QStringLiteral("sox"), args);
}

struct Wav {
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int64_t frames = 0;
    std::vector<std::vector<double>> samples; // [channel][frame], -1..1
};

inline uint32_t le(const QByteArray &b, qsizetype at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}

// Integer-PCM and float WAV only; enough for what the plugin writes and the fixtures here.
inline std::optional<Wav> readWav(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray b = f.readAll();
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE") return std::nullopt;
    Wav w;
    qsizetype at = 12;
    QByteArray data;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const uint32_t size = le(b, at + 4, 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            w.formatTag = int(le(b, body, 2));
            w.channels = int(le(b, body + 2, 2));
            w.sampleRate = int(le(b, body + 4, 4));
            w.bitsPerSample = int(le(b, body + 14, 2));
            if (w.formatTag == 0xFFFE && size >= 26) w.formatTag = int(le(b, body + 24, 2));
        } else if (id == "data") {
            data = b.mid(body, size);
        }
        at = body + size + (size & 1);
    }
    if (w.channels <= 0 || w.bitsPerSample <= 0) return std::nullopt;
    const int bytes = w.bitsPerSample / 8;
    w.frames = data.size() / (bytes * w.channels);
    w.samples.assign(size_t(w.channels), std::vector<double>(size_t(w.frames)));
    for (int64_t i = 0; i < w.frames; ++i) {
        for (int c = 0; c < w.channels; ++c) {
            const qsizetype p = qsizetype((i * w.channels + c) * bytes);
            double v = 0;
            if (w.formatTag == 3 && bytes == 4) {
                const uint32_t u = le(data, p, 4);
                float fv;
                std::memcpy(&fv, &u, 4);
                v = fv;
            } else if (bytes == 1) {
                v = (int(uint8_t(data[p])) - 128) / 128.0;
            } else {
                uint32_t u = le(data, p, bytes);
                const int shift = 32 - 8 * bytes;
                const int32_t s = int32_t(u << shift) >> shift;
                v = double(s) / double(1u << (8 * bytes - 1));
            }
            w.samples[size_t(c)][size_t(i)] = v;
        }
    }
    return w;
}

// A WAV whose format chunk has an absurd bits-per-sample field (45328) with a byte rate that makes JUCE
// derive 0 bits from it, and whose data chunk claims 2.26 GB while the file holds 64 bytes: a file a
// fuzzer found.
inline QByteArray makeZeroBitWav() {
    auto u16 = [](uint16_t v) { return QByteArray(1, char(v & 0xff)) + char(v >> 8); };
    auto u32 = [&](uint32_t v) { return u16(uint16_t(v & 0xffff)) + u16(uint16_t(v >> 16)); };
    QByteArray out("RIFF");
    out += u32(36 + 8 + 64) + "WAVEfmt " + u32(16);
    out += u16(1) + u16(63) + u32(47991) + u32(192000) + u16(4) + u16(45328);
    out += "data" + u32(0x87000100u) + QByteArray(64, '\x11');
    return out;
}

// A FLAC file with its stream info's total sample count replaced (36 bits after rate, channels and bits).
inline QByteArray withFlacTotalSamples(QByteArray flac, uint64_t total) {
    constexpr int kFields = 8 + 10; // "fLaC", block header, block sizes and frame sizes
    if (flac.size() < kFields + 8 || !flac.startsWith("fLaC")) return {};
    uint64_t x = 0;
    for (int i = 0; i < 8; ++i) x = (x << 8) | uint8_t(flac[kFields + i]);
    x = (x & ~((uint64_t(1) << 36) - 1)) | (total & ((uint64_t(1) << 36) - 1));
    for (int i = 7; i >= 0; --i, x >>= 8) flac[kFields + i] = char(x & 0xff);
    return flac;
}

// A canonical 44-byte-header integer-PCM WAV with the given frames (mono) and optional chunks placed
// before the data chunk.
inline QByteArray makeMonoWav(int rate, int bits, const std::vector<double> &frames,
                              const QByteArray &extraChunks = {}) {
    const int bytes = bits / 8;
    QByteArray data;
    for (double v : frames) {
        const double scale = double(1u << (bits - 1));
        int64_t s = int64_t(std::llround(v * scale));
        s = std::clamp<int64_t>(s, -int64_t(scale), int64_t(scale) - 1);
        for (int i = 0; i < bytes; ++i) data.append(char((uint64_t(s) >> (8 * i)) & 0xff));
    }
    auto u32 = [](uint32_t v) {
        QByteArray r;
        for (int i = 0; i < 4; ++i) r.append(char((v >> (8 * i)) & 0xff));
        return r;
    };
    auto u16 = [](uint16_t v) {
        QByteArray r;
        r.append(char(v & 0xff));
        r.append(char(v >> 8));
        return r;
    };
    QByteArray fmt = "fmt " + u32(16) + u16(1) + u16(1) + u32(uint32_t(rate)) + u32(uint32_t(rate * bytes)) +
                     u16(uint16_t(bytes)) + u16(uint16_t(bits));
    QByteArray body = "WAVE" + fmt + extraChunks + "data" + u32(uint32_t(data.size())) + data;
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

// A mono IEEE-float WAV (32 or 64 bits a sample) with the given frames.
inline QByteArray makeMonoFloatWav(int rate, int bits, const std::vector<double> &frames) {
    auto le = [](uint64_t v, int bytes) {
        QByteArray r;
        for (int i = 0; i < bytes; ++i) r.append(char((v >> (8 * i)) & 0xff));
        return r;
    };
    const int bytes = bits / 8;
    QByteArray data;
    for (double v : frames) {
        if (bits == 64) {
            uint64_t u;
            std::memcpy(&u, &v, 8);
            data += le(u, 8);
        } else {
            const float f = float(v);
            uint32_t u;
            std::memcpy(&u, &f, 4);
            data += le(u, 4);
        }
    }
    const QByteArray fmt = "fmt " + le(16, 4) + le(3, 2) + le(1, 2) + le(uint32_t(rate), 4) +
                           le(uint32_t(rate * bytes), 4) + le(uint32_t(bytes), 2) + le(uint32_t(bits), 2);
    const QByteArray body = "WAVE" + fmt + "data" + le(uint32_t(data.size()), 4) + data;
    return "RIFF" + le(uint32_t(body.size()), 4) + body;
}

// A WAV with one 32-bit little-endian header field replaced (4: the RIFF size; 40: a canonical file's
// data size).
inline QByteArray withWavField(QByteArray wav, int offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) wav[offset + i] = char((value >> (8 * i)) & 0xff);
    return wav;
}

// An AIFF chunk: big-endian length, the body padded to an even size.
inline QByteArray aiffChunk(const char *id, const QByteArray &body) {
    QByteArray out(id, 4);
    for (int i = 3; i >= 0; --i) out.append(char((uint32_t(body.size()) >> (8 * i)) & 0xff));
    out += body;
    if (body.size() & 1) out.append('\0');
    return out;
}

// A 16-bit mono AIFF of 48 kHz with the given frames, and optional chunks placed before the sample data.
inline QByteArray makeMonoAiff(const std::vector<double> &frames, const QByteArray &extraChunks = {}) {
    auto be = [](uint32_t v, int bytes) {
        QByteArray r;
        for (int i = bytes - 1; i >= 0; --i) r.append(char((v >> (8 * i)) & 0xff));
        return r;
    };
    // 48000 as an 80-bit extended float: exponent 16383 + 15, mantissa 48000 << 48.
    const QByteArray rate = be(0x400e, 2) + be(0xbb800000u, 4) + be(0, 4);
    const QByteArray comm = be(1, 2) + be(uint32_t(frames.size()), 4) + be(16, 2) + rate;
    QByteArray samples = be(0, 4) + be(0, 4); // offset, block size
    for (double v : frames) samples += be(uint16_t(int16_t(std::clamp(std::lround(v * 32768), -32768L, 32767L))), 2);
    const QByteArray body = "AIFF" + aiffChunk("COMM", comm) + extraChunks + aiffChunk("SSND", samples);
    return "FORM" + be(uint32_t(body.size()), 4) + body;
}

// A 32-bit float mono AIFC of 48 kHz ("fl32", big-endian samples).
inline QByteArray makeMonoFloatAifc(const std::vector<double> &frames) {
    auto be = [](uint32_t v, int bytes) {
        QByteArray r;
        for (int i = bytes - 1; i >= 0; --i) r.append(char((v >> (8 * i)) & 0xff));
        return r;
    };
    const QByteArray rate = be(0x400e, 2) + be(0xbb800000u, 4) + be(0, 4);
    // The compression name is an empty pascal string, padded to an even size.
    const QByteArray comm = be(1, 2) + be(uint32_t(frames.size()), 4) + be(32, 2) + rate + "fl32" + QByteArray(2, '\0');
    QByteArray samples = be(0, 4) + be(0, 4);
    for (double v : frames) {
        const float f = float(v);
        uint32_t u;
        std::memcpy(&u, &f, 4);
        samples += be(u, 4);
    }
    const QByteArray body =
        "AIFC" + aiffChunk("FVER", be(0xa2805140u, 4)) + aiffChunk("COMM", comm) + aiffChunk("SSND", samples);
    return "FORM" + be(uint32_t(body.size()), 4) + body;
}

// A comment chunk holding one comment, or one that claims `claimed` comments (it holds only the one).
inline QByteArray aiffComments(uint16_t claimed = 1) {
    const QByteArray text("made here");
    QByteArray body;
    body.append(char(claimed >> 8)).append(char(claimed & 0xff));
    body += QByteArray::fromHex("00000000") + QByteArray::fromHex("0000"); // time stamp, marker
    body.append(char(0)).append(char(text.size()));
    body += text;
    if (text.size() & 1) body.append('\0');
    return aiffChunk("COMT", body);
}

// A marker chunk holding one marker, or one that claims `claimed` markers.
inline QByteArray aiffMarkers(uint16_t claimed = 1) {
    QByteArray body;
    body.append(char(claimed >> 8)).append(char(claimed & 0xff));
    body += QByteArray::fromHex("0001") + QByteArray::fromHex("00000010"); // id, position
    body += QByteArray::fromHex("0661747461636b00"); // "attack" as a pascal string padded to even
    return aiffChunk("MARK", body);
}

inline bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The raw IR block file: 2048 little-endian floats.
inline std::vector<float> readIrBlock(const QString &path) {
    const QByteArray b = readFile(path);
    std::vector<float> v(size_t(b.size() / 4));
    // An empty file leaves v without storage: memcpy must not see its null pointer.
    if (!v.empty()) std::memcpy(v.data(), b.constData(), v.size() * 4);
    return v;
}

// Magnitude of one frequency in a signal (Goertzel), normalised so a full sine of amplitude A gives A.
inline double toneAmplitude(const std::vector<double> &x, double rate, double hz) {
    const double w = 2 * M_PI * hz / rate;
    double re = 0, im = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        re += x[n] * std::cos(w * double(n));
        im -= x[n] * std::sin(w * double(n));
    }
    return 2 * std::sqrt(re * re + im * im) / double(x.size());
}

inline double rms(const std::vector<double> &x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    double s = 0;
    for (size_t i = from; i < to; ++i) s += x[i] * x[i];
    return to > from ? std::sqrt(s / double(to - from)) : 0.0;
}

// The import's normalisation gain computed the slow way: a direct DFT of the zero-padded block over the
// band's bins.
inline double expectedIrGain(const std::vector<double> &timeOrder) {
    double mx = -1, mn = 1e300;
    for (int k = 136; k <= 1023; ++k) {
        double re = 0, im = 0;
        for (size_t n = 0; n < timeOrder.size() && n < 2048; ++n) {
            const double a = -2 * M_PI * double(k) * double(n) / 16384.0;
            re += timeOrder[n] * std::cos(a);
            im += timeOrder[n] * std::sin(a);
        }
        const double p = re * re + im * im;
        mx = std::max(mx, p);
        mn = std::min(mn, p);
    }
    return std::pow(10.0, -0.5 * (std::log10(std::sqrt(mx)) + std::log10(std::sqrt(mn))));
}

// A 1 kHz sine at full scale, 0.1 s, written as a 24-bit mono file at `path`: the loudest IR a player can
// hand an import. The path, or an empty one when the file could not be written.
inline QString fullScaleSine(const QString &path) {
    std::vector<double> frames(4800);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = std::sin(2 * M_PI * 1000.0 * double(i) / 48000.0);
    return writeFile(path, makeMonoWav(48000, 24, frames)) ? path : QString();
}

// Samples of a written 24-bit file that sit on the clip points; -1 when it holds none.
inline int fullScaleSamples(const QString &path) {
    const auto wav = readWav(path);
    if (!wav || wav->samples.empty()) return -1;
    int n = 0;
    for (double v : wav->samples[0]) n += std::abs(v) >= 8388607.0 / 8388608.0 ? 1 : 0;
    return n;
}

} // namespace zyvo::testkit::audio
