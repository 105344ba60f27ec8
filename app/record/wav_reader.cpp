/*
 * Turns the bytes of a WAV file into one list of float samples per channel and offers two helpers
 * for such lists. Reading first walks all chunks and notes the format and where the sound data
 * lies, then checks what it found, and only then decodes. Because the checks wait until the walk
 * is over, the two chunks may come in either order.
 */
#include "app/record/wav_reader.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace zyvo::record {

namespace {
quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }
} // namespace

WavData readWav(const QByteArray &bytes) {
    const char *d = bytes.constData();
    const qint64 n = bytes.size();
    // The length is tested first, since the comparisons read up to byte 12.
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        throw std::runtime_error("not a WAV file");
    int format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    const char *data = nullptr;
    qint64 dataSize = 0;
    qint64 pos = 12;
    while (pos + 8 <= n) {
        const quint32 size = u32(d + pos + 4);
        const char *body = d + pos + 8;
        const qint64 available = n - (pos + 8);
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            // The fields read below lie in the first 16 bytes, so a shorter or cut-off chunk is
            // refused before they are touched.
            if (size < 16 || size > available) throw std::runtime_error("broken format chunk");
            format = u16(body);
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
            if (format == 0xFFFE && size >= 40) format = u16(body + 24); // the sub-format's first two bytes
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            data = body;
            // A streamed file may leave the size unset or too large: read what is there.
            dataSize = std::min<qint64>(size, available);
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14. The sum is
        // made in 64 bits, so a huge size ends the loop and cannot wrap round.
        pos += 8 + qint64(size) + (size & 1);
    }
    if (!data || channels <= 0 || channels > 64 || rate == 0 || rate > 1000000) throw std::runtime_error("no audio data");
    const bool isFloat = format == 3;
    if (!(format == 1 || isFloat)) throw std::runtime_error("unsupported sample format");
    if (isFloat ? (bits != 32 && bits != 64) : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        throw std::runtime_error("unsupported sample size");
    // Not zero, because the accepted sizes were checked above; the division below relies on it.
    const int step = bits / 8;
    // Drops an incomplete last frame: 4003 bytes of 16-bit stereo give 1000 frames of 4 bytes.
    const qint64 frames = dataSize / (qint64(step) * channels);
    WavData out;
    out.sampleRate = int(rate);
    out.channels.resize(channels);
    for (auto &c : out.channels) c.resize(frames);
    for (qint64 f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            // The channels are interleaved. In 16-bit stereo, frame 2 of channel 1 starts at byte
            // (2 * 2 + 1) * 2 = 10.
            const char *p = data + (f * channels + c) * step;
            float v = 0;
            // Float samples are taken as stored, with no scaling or clamping.
            if (isFloat) {
                if (bits == 32) {
                    float x;
                    std::memcpy(&x, p, 4);
                    v = x;
                } else {
                    double x;
                    std::memcpy(&x, p, 8);
                    v = float(x);
                }
            } else if (bits == 8) {
                // 8-bit samples are unsigned with their middle at 128: 0 becomes -1 and 128
                // becomes 0.
                v = (float(quint8(*p)) - 128.0f) / 128.0f;
            } else if (bits == 16) {
                v = float(qint16(u16(p))) / 32768.0f;
            } else if (bits == 24) {
                // Only the top byte is read as signed, which carries the sign into the full 32
                // bits: the bytes 00 00 80 give -8388608, hence -1.
                qint32 x = qint32(quint8(p[0])) | (qint32(quint8(p[1])) << 8) | (qint32(qint8(p[2])) << 16);
                v = float(x) / 8388608.0f;
            } else {
                v = float(double(qint32(u32(p))) / 2147483648.0);
            }
            out.channels[c][f] = v;
        }
    }
    return out;
}

double wavDuration(const WavData &wav) {
    if (wav.channels.isEmpty() || wav.sampleRate <= 0) return 0;
    return double(wav.channels.first().size()) / wav.sampleRate;
}

void wavPeakNormalise(QVector<float> &samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // Dividing by an infinite peak would turn the finite samples into 0, so such a list stays as
    // it is.
    if (peak == 0 || !std::isfinite(peak)) return;
    for (float &s : samples) s /= peak;
}

} // namespace zyvo::record
