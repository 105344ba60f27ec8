// Conversion of a 10 s 44.1 kHz stereo WAV to the IR import's 48 kHz mono 24-bit WAV: the plugin's
// converter, and sox doing the same conversion (left channel, 48 kHz, 24 bits) for comparison.

#include "plugins/audiofile_plugin/audio_format_helper.h"
#include "plugins/audiofile_plugin/juce_util.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct TenSecondFile {
    QTemporaryDir dir;
    QString input;
    bool ok = false;
    TenSecondFile() {
        input = dir.filePath("ten_seconds.wav");
        QProcess sox;
        sox.start("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", input, "synth", "10", "pinknoise", "sine",
                          "440", "vol", "0.5"});
        ok = sox.waitForFinished(60000) && sox.exitCode() == 0;
    }
};

TenSecondFile &fixture() {
    static TenSecondFile f;
    return f;
}

} // namespace

static void BM_AudioFileConvertTenSecondStereoTo48kMono(benchmark::State &state) {
    auto &f = fixture();
    if (!f.ok) return state.SkipWithError("sox is needed to make the input");
    const std::wstring in = f.input.toStdWString();
    const std::wstring out = f.dir.filePath("plugin_out.wav").toStdWString();
    for (auto _ : state) {
        zyvo::plugins::AudioFormatHelper().convertAudioToWaveFormat(in.c_str(), out.c_str(), 48000.0f, 1, 24);
    }
    state.SetLabel("JUCE resampler");
}
BENCHMARK(BM_AudioFileConvertTenSecondStereoTo48kMono)->Unit(benchmark::kMillisecond);

static void BM_AudioFileSoxSameConversion(benchmark::State &state) {
    auto &f = fixture();
    if (!f.ok || QStandardPaths::findExecutable("sox").isEmpty()) return state.SkipWithError("sox not found");
    const QString out = f.dir.filePath("sox_out.wav");
    const QString quality = state.range(0) ? "-h" : "-q";
    for (auto _ : state) {
        QProcess sox;
        sox.start("sox", {f.input, "-b", "24", out, "remix", "1", "rate", quality, "48000"});
        sox.waitForFinished(60000);
    }
    state.SetLabel(state.range(0) ? "sox rate -h (process start included)" : "sox rate -q (process start included)");
}
BENCHMARK(BM_AudioFileSoxSameConversion)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// The whole IR import: conversion, FFT level analysis and the raw block write.
static void BM_AudioFileImportIrFromTenSecondFile(benchmark::State &state) {
    auto &f = fixture();
    if (!f.ok) return state.SkipWithError("sox is needed to make the input");
    const std::wstring in = f.input.toStdWString();
    const std::wstring target = f.dir.filePath("target.wav").toStdWString();
    const std::wstring tmp = f.dir.filePath("ir.tmp").toStdWString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            zyvo::plugins::JuceUtil::convertAudioToWaveFormat(in.c_str(), target.c_str(), tmp.c_str()));
    }
}
BENCHMARK(BM_AudioFileImportIrFromTenSecondFile)->Unit(benchmark::kMillisecond);
