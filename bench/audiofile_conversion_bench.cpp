// Conversion of user audio files to the IR import's 48 kHz mono 24-bit WAV, the whole IR import, and the
// conversion's quality. Beside the plugin: the same conversion in process with libsndfile and libsoxr HQ
// (the field's reference pipeline) and with sox as a separate process.

#include "plugins/audiofile_plugin/audio_format_helper.h"
#include "plugins/audiofile_plugin/juce_util.h"
#include "tests/plugins/audiofile_fixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <soxr.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

namespace audio = zyvo::testkit::audio;

// Stereo 44.1 kHz 16-bit files of pink noise and a sine, made once per length.
struct NoiseFiles {
    QTemporaryDir dir;
    std::map<int, QString> bySeconds;
    QString get(int seconds) {
        auto it = bySeconds.find(seconds);
        if (it != bySeconds.end()) return it->second;
        const QString path = dir.filePath(QStringLiteral("noise_%1s.wav").arg(seconds));
        QProcess sox;
        sox.start("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", QString::number(seconds),
                          "pinknoise", "sine", "440", "vol", "0.5"});
        const bool ok = sox.waitForFinished(120000) && sox.exitCode() == 0;
        return bySeconds[seconds] = ok ? path : QString();
    }
};

NoiseFiles &files() {
    static NoiseFiles f;
    return f;
}

// The reference: libsndfile reads the left channel in 2048-frame blocks, libsoxr HQ streams it to 48 kHz,
// libsndfile writes 24-bit PCM; floor(length x 48000 / rate) frames out.
bool referenceConvert(const char *in, const char *out) {
    SF_INFO info{};
    SNDFILE *src = sf_open(in, SFM_READ, &info);
    if (!src) return false;
    SF_INFO outInfo{};
    outInfo.samplerate = 48000;
    outInfo.channels = 1;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE *dst = sf_open(out, SFM_WRITE, &outInfo);
    if (!dst) {
        sf_close(src);
        return false;
    }
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t soxr = soxr_create(double(info.samplerate), 48000.0, 1, &error, &io, &q, nullptr);
    const long long total = (long long)info.frames * 48000 / info.samplerate;
    constexpr int kBlock = 2048;
    std::vector<float> interleaved(size_t(kBlock) * size_t(info.channels));
    std::vector<float> left(kBlock);
    std::vector<float> outBlock(kBlock * 2);
    long long written = 0;
    bool ended = false;
    while (written < total && !error) {
        size_t frames = 0;
        if (!ended) {
            frames = size_t(sf_readf_float(src, interleaved.data(), kBlock));
            for (size_t i = 0; i < frames; ++i) left[i] = interleaved[i * size_t(info.channels)];
            ended = frames == 0;
        }
        size_t used = 0;
        const float *input = ended ? nullptr : left.data();
        size_t offered = frames;
        do {
            size_t done = 0;
            size_t idone = 0;
            error = soxr_process(soxr, input, offered, &idone, outBlock.data(), outBlock.size(), &done);
            used += idone;
            input = ended ? nullptr : left.data() + used;
            offered = frames - used;
            const long long n = std::min<long long>((long long)done, total - written);
            if (n > 0) sf_writef_float(dst, outBlock.data(), n);
            written += n;
            if (ended && done == 0) break;
        } while (!error && (used < frames || ended) && written < total);
        if (ended) break;
    }
    soxr_delete(soxr);
    sf_close(dst);
    sf_close(src);
    return !error;
}

// A float WAV of one sine at the given rate, written exactly (no dither, no tool in between).
QString toneFile(QTemporaryDir &dir, int rate, double hz, double amplitude, double seconds) {
    const int frames = int(seconds * rate);
    QByteArray data;
    data.resize(qsizetype(frames) * 4);
    for (int n = 0; n < frames; ++n) {
        const float v = float(amplitude * std::sin(2 * M_PI * hz * double(n) / rate));
        std::memcpy(data.data() + qsizetype(n) * 4, &v, 4);
    }
    auto u32 = [](uint32_t v) {
        QByteArray r;
        for (int i = 0; i < 4; ++i) r.append(char((v >> (8 * i)) & 0xff));
        return r;
    };
    auto u16 = [](uint16_t v) { return QByteArray{1, char(v & 0xff)} + QByteArray{1, char(v >> 8)}; };
    const QByteArray fmt = "fmt " + u32(16) + u16(3) + u16(1) + u32(uint32_t(rate)) + u32(uint32_t(rate * 4)) +
                           u16(4) + u16(32);
    const QByteArray body = "WAVE" + fmt + "data" + u32(uint32_t(data.size())) + data;
    const QString path = dir.filePath(QStringLiteral("tone_%1_%2.wav").arg(rate).arg(hz));
    audio::writeFile(path, "RIFF" + u32(uint32_t(body.size())) + body);
    return path;
}

// Least-squares fit of a sine of known frequency: the fitted amplitude and the SINAD (fit power over the
// power of everything else) of the middle of the signal.
struct ToneFit {
    double amplitude = 0;
    double sinadDb = 0;
};
ToneFit fitTone(const std::vector<double> &y, double rate, double hz) {
    const size_t from = 4800, to = y.size() > 9600 ? y.size() - 4800 : from;
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t n = from; n < to; ++n) {
        const double s = std::sin(2 * M_PI * hz * double(n) / rate), c = std::cos(2 * M_PI * hz * double(n) / rate);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y[n] * s;
        yc += y[n] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double sig = 0, res = 0;
    for (size_t n = from; n < to; ++n) {
        const double f = a * std::sin(2 * M_PI * hz * double(n) / rate) + b * std::cos(2 * M_PI * hz * double(n) / rate);
        sig += f * f;
        res += (y[n] - f) * (y[n] - f);
    }
    return {std::sqrt(a * a + b * b), 10 * std::log10(sig / std::max(res, 1e-300))};
}

void convertWithPlugin(const std::wstring &in, const std::wstring &out) {
    zyvo::plugins::AudioFormatHelper().convertAudioToWaveFormat(in.c_str(), out.c_str(), 48000.0f, 1, 24);
}

} // namespace

static void BM_AudioFileConvertTenSecondStereoTo48kMono(benchmark::State &state) {
    const QString input = files().get(10);
    if (input.isEmpty()) return state.SkipWithError("sox is needed to make the input");
    const std::wstring in = input.toStdWString();
    const std::wstring out = files().dir.filePath("plugin_out.wav").toStdWString();
    for (auto _ : state) convertWithPlugin(in, out);
    state.SetLabel("plugin");
}
BENCHMARK(BM_AudioFileConvertTenSecondStereoTo48kMono)->Unit(benchmark::kMillisecond);

static void BM_AudioFileReferenceSndfileSoxrHq(benchmark::State &state) {
    const QString input = files().get(10);
    if (input.isEmpty()) return state.SkipWithError("sox is needed to make the input");
    const QByteArray in = input.toLocal8Bit();
    const QByteArray out = files().dir.filePath("reference_out.wav").toLocal8Bit();
    for (auto _ : state) {
        if (!referenceConvert(in.constData(), out.constData())) return state.SkipWithError("reference failed");
    }
    state.SetLabel("reference: libsndfile + libsoxr HQ, in process");
}
BENCHMARK(BM_AudioFileReferenceSndfileSoxrHq)->Unit(benchmark::kMillisecond);

static void BM_AudioFileSoxSameConversion(benchmark::State &state) {
    const QString input = files().get(10);
    if (input.isEmpty() || QStandardPaths::findExecutable("sox").isEmpty()) return state.SkipWithError("sox not found");
    const QString out = files().dir.filePath("sox_out.wav");
    const QString quality = state.range(0) ? "-h" : "-q";
    for (auto _ : state) {
        QProcess sox;
        sox.start("sox", {input, "-b", "24", out, "remix", "1", "rate", quality, "48000"});
        sox.waitForFinished(60000);
    }
    state.SetLabel(state.range(0) ? "sox rate -h (process start included)" : "sox rate -q (process start included)");
}
BENCHMARK(BM_AudioFileSoxSameConversion)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// The whole IR import (conversion, FFT level analysis, raw block write) from files of 1, 10 and 60 s: only
// the first 2048 output samples are used, so the time should not grow with the file.
static void BM_AudioFileImportIr(benchmark::State &state) {
    const QString input = files().get(int(state.range(0)));
    if (input.isEmpty()) return state.SkipWithError("sox is needed to make the input");
    const std::wstring in = input.toStdWString();
    const std::wstring target = files().dir.filePath("target.wav").toStdWString();
    const std::wstring tmp = files().dir.filePath("ir.tmp").toStdWString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            zyvo::plugins::JuceUtil::convertAudioToWaveFormat(in.c_str(), target.c_str(), tmp.c_str()));
    }
    state.SetLabel(QStringLiteral("%1 s stereo 44.1 kHz file").arg(state.range(0)).toStdString());
}
BENCHMARK(BM_AudioFileImportIr)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

// Quality of 44.1 kHz -> 48 kHz for a tone at the given frequency (amplitude 0.5): SINAD and the level in
// dB relative to the input's, for the plugin and for the reference.
static void BM_AudioFileConversionQuality(benchmark::State &state) {
    static QTemporaryDir dir;
    const double hz = double(state.range(0));
    const bool reference = state.range(1) != 0;
    const QString in = toneFile(dir, 44100, hz, 0.5, 1.0);
    const QString out = dir.filePath(reference ? "q_ref.wav" : "q_plugin.wav");
    for (auto _ : state) {
        if (reference) {
            referenceConvert(in.toLocal8Bit().constData(), out.toLocal8Bit().constData());
        } else {
            convertWithPlugin(in.toStdWString(), out.toStdWString());
        }
    }
    const auto wav = audio::readWav(out);
    if (!wav || wav->samples.empty()) return state.SkipWithError("no output");
    const ToneFit fit = fitTone(wav->samples[0], 48000, hz);
    state.counters["SINAD_dB"] = fit.sinadDb;
    state.counters["level_dB"] = 20 * std::log10(fit.amplitude / 0.5);
    state.counters["frames"] = double(wav->frames);
    state.SetLabel(reference ? "reference libsoxr HQ" : "plugin");
}
BENCHMARK(BM_AudioFileConversionQuality)
    ->ArgsProduct({{1000, 8000, 15000, 20000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
