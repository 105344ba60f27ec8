// Audio files the audio-file plugin reads: an IR file on import (the conversion to 48 kHz mono 24-bit and
// the IR block taken from it) and a whole-file load on the loader thread. The first byte picks the file's
// extension (the conversion wants it to name the decoder); the rest is the file.
#include "plugins/audiofile_plugin/juce_util.h"
#include "fuzz/fuzz_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

namespace {

namespace JuceUtil = zyvo::plugins::JuceUtil;

void ignoreSamples(float *, int32_t *) {}

std::wstring wide(const QString &path) { return path.toStdWString(); }

// The files of every input are written, read and removed again: in memory (tmpfs) where the system has
// it, not on the disk, whose journal would cost more than the readers themselves.
QString scratchTemplate() {
    const QDir shm(QStringLiteral("/dev/shm"));
    const QString base = shm.exists() && QFileInfo(shm.path()).isWritable() ? shm.path() : QDir::tempPath();
    return base + QStringLiteral("/zyvo-audio-fuzz-XXXXXX");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir(scratchTemplate());
    static const bool ready = [] {
        JuceUtil::setLoadAudioFileDataCallBack(&ignoreSamples);
        return dir.isValid();
    }();
    if (!ready) return 0;
    zyvo::fuzz::FuzzInput in(data, size);
    static const char *const kExtensions[] = {"wav", "aiff", "flac", "ogg", "mp3"};
    const char *extension = kExtensions[in.byte() % 5];
    const QString input = dir.filePath(QStringLiteral("input.") + QLatin1String(extension));
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(in.rest());
    }
    const QString output = dir.filePath(QStringLiteral("ir.wav"));
    const QString temp = dir.filePath(QStringLiteral("converted.wav"));
    (void)JuceUtil::convertAudioToWaveFormat(wide(input).c_str(), wide(output).c_str(), wide(temp).c_str());
    if (JuceUtil::startAudioFileLoad(wide(input).c_str()) == JuceUtil::LoadStart::Started) {
        if (!JuceUtil::waitForAudioFileLoad(20000)) __builtin_trap();
    }
    QFile::remove(output);
    QFile::remove(temp);
    return 0;
}
