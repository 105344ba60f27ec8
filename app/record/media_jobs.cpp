/*
 * Runs the recorder's audio and video jobs through an outside converter, reads media facts through
 * a prober, and copies finished videos into the gallery. Pure functions build the argument lists,
 * and coroutines check the source file, choose an output path in the media folder and await the
 * run. A job answers with its output path, or with none after logging the converter's output. The
 * media folder is shared state held in one slot, so it has to be set before a job that writes a
 * file can run. The export probes the source first, because its command needs the bit rate and
 * frame rate.
 */
#include "app/record/media_jobs.h"
#include "app/frame/file_writes.h"

#include "app/frame/paths.h"
#include "engine/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <charconv>
#include <cmath>
#include <coroutine>

namespace zyvo::record {

namespace {

// Holds the one copy of the media folder. A function-local static is created on first use, so it
// does not depend on the order in which other globals are initialised.
std::optional<QString> &folderSlot() {
    static std::optional<QString> folder;
    return folder;
}

// Decodes as UTF-8 because several log texts here are not ASCII.
QString q(const char *s) { return QString::fromUtf8(s); }

bool fileExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Turns an unknown folder into an exception, so the jobs can build their output path in one
// expression. Jobs test their source file first, so a missing source gives none even while the
// folder is unknown.
QString requireFolder() {
    const auto folder = mediaFolder();
    if (!folder) throw MediaFolderUnknown();
    return *folder;
}

// Awaits the end of an asynchronous converter run, handing its session out as soon as it started.
struct AsyncRunAwaiter {
    QStringList arguments;
    std::function<void(MediaSessionPtr)> onSession;
    SessionStatisticsFn onStatistics;
    MediaSessionPtr result;
    bool await_ready() const noexcept { return false; }
    // Returns void, so the coroutine stays suspended until the completion callback resumes it. The
    // callback may keep a pointer to this awaiter because the awaiter lives in the suspended
    // coroutine's frame.
    void await_suspend(std::coroutine_handle<> handle) {
        auto *self = this;
        auto started = runMediaCommandAsync(
            arguments,
            [self, handle](const MediaSessionPtr &s) mutable {
                // The result must be stored before resuming, since await_resume reads it as soon
                // as the coroutine continues.
                self->result = s;
                handle.resume();
            },
            onStatistics);
        // Gives the caller the running session, separately from the finished one that the co_await
        // yields.
        if (onSession) onSession(started);
    }
    MediaSessionPtr await_resume() { return result; }
};

// Runs a job's command: the output path on success, else none after the job's failure line.
QCoro::Task<std::optional<QString>> runJob(QStringList args, QString output, std::function<QString(QString)> failure) {
    auto task = runMediaCommand(std::move(args));
    MediaSessionPtr session = co_await task;
    if (isSuccessfulSession(session)) {
        logMessage(q("合成成功: ") + output);
        co_return output;
    }
    logMessage(failure(sessionLogs(session)));
    co_return std::nullopt;
}

} // namespace

void initStorageFolders() {
    // A folder that is already set is left alone, so a second call does nothing. If the downloads
    // folder is empty or cannot be made, the slot stays unset and a later call tries again.
    if (!folderSlot()) {
        const QString dir = frame::AppDirectories::downloadsDir();
        if (!dir.isEmpty() && QDir().mkpath(dir)) folderSlot() = dir;
    }
}

std::optional<QString> mediaFolder() { return folderSlot(); }

void setMediaFolder(std::optional<QString> folder) { folderSlot() = std::move(folder); }

QString timeText(Micros micros) {
    // Negative times become zero and fractions of a millisecond are dropped. For example,
    // 3723004567 gives 3723004 ms, which prints as 01:02:03.004. Hours are not wrapped and may
    // grow beyond two digits.
    const qint64 ms = std::max<qint64>(0, micros / 1000);
    return QString::asprintf("%02lld:%02lld:%02lld.%03lld", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
}

QString realText(double value) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // with a point whatever the locale. It adds no terminating zero, so the length comes from
    // r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    QString text = QString::fromLatin1(buf, int(r.ptr - buf));
    // Whole numbers get ".0", so 250 becomes 250.0. Text with an exponent is left as it is, and
    // the test for "n" does the same for nan and inf.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += q(".0");
    return text;
}

QString decibelText(double db) { return QString::number(db, 'f', 2); }

// Cuts at the first dot, so "/a/take.1.mp4" gives "take", while pathExtension cuts at the last dot
// and gives "mp4". The two do not add up to the full name when it has several dots.
QString pathBaseName(const QString &path) {
    const QString last = path.section(QLatin1Char('/'), -1);
    return last.section(QLatin1Char('.'), 0, 0);
}

QString pathExtension(const QString &path) {
    const QString last = path.section(QLatin1Char('/'), -1);
    const int dot = last.lastIndexOf(QLatin1Char('.'));
    // A name without a dot has an empty extension.
    return dot < 0 ? QString() : last.mid(dot + 1);
}

void logMessage(const QString &text) { engine::zlog(text); }

// Produces 16-bit mono PCM at 8000 Hz. As in the other converter commands, -y overwrites an
// existing output instead of asking.
QStringList makeLowWavArgs(const QString &source, const QString &output) {
    return {q("-i"), mediaPathArg(source), q("-acodec"), q("pcm_s16le"), q("-ar"), q("8000"), q("-ac"), q("1"),
            q("-y"), mediaPathArg(output)};
}

QStringList videoOnlyToAudioArgs(const QString &video, std::optional<double> volumeDb, const QString &output) {
    QStringList a{q("-i"), mediaPathArg(video), q("-vn"), q("-acodec"), q("pcm_s16le"), q("-ar"), q("44100"),
                  q("-ac"), q("2")};
    // The volume filter is added only when a level was given; otherwise the audio keeps its level.
    if (volumeDb) a << q("-af") << q("volume=") + decibelText(*volumeDb) + q("dB");
    a << q("-y") << mediaPathArg(output);
    return a;
}

// Makes a stereo or silence-led piece of the music that is at most length long. The cut either
// skips that much of the music's start or, with delay, puts that much silence before it.
QStringList outWavForTimeArgs(Micros length, const QString &music, bool delay, std::optional<Micros> cut,
                              double volumeDb, const QString &output) {
    const QString db = decibelText(volumeDb);
    // Without an offset, delay makes no difference: the piece is taken from the start of the
    // music.
    if (!cut || *cut == 0) {
        return {q("-i"), mediaPathArg(music), q("-ac"), q("2"), q("-ar"), q("44100"), q("-sample_fmt"), q("s16"),
                q("-t"), timeText(length), q("-af"), q("volume=") + db + q("dB"), q("-y"), mediaPathArg(output)};
    }
    if (!delay) {
        // apad adds endless silence after the music, so the piece still reaches the full length
        // when too little music is left after the cut. The -t limit is what ends it; without it
        // the padding would never stop.
        return {q("-i"), mediaPathArg(music), q("-ss"), timeText(*cut), q("-af"), q("apad,volume=") + db + q("dB"),
                q("-t"), timeText(length), q("-ac"), q("2"), q("-ar"), q("44100"), q("-c:a"), q("pcm_s16le"),
                q("-y"), mediaPathArg(output)};
    }
    // Input 0 is generated silence as long as the cut, and concat plays the music after it. The
    // cut is first reduced to whole milliseconds, so 1500999 becomes 1500 ms and the text 1.5. The
    // -t on the output counts the silence too, so less of the music fits.
    return {q("-f"), q("lavfi"), q("-t"), realText(double(*cut / 1000) / 1000.0), q("-i"), q("anullsrc=r=44100:cl=mono"),
            q("-i"), mediaPathArg(music), q("-filter_complex"),
            q("[0:a][1:a]concat=n=2:v=0:a=1[ac];[ac]volume=") + db + q("dB[out]"), q("-map"), q("[out]"), q("-ss"),
            timeText(0), q("-t"), timeText(length), q("-y"), mediaPathArg(output)};
}

// Mixes the first stream of input 0 with the audio of input 1. asetpts makes input 0 start at time
// zero, duration=shortest ends the mix with the shorter input, and normalize=0 stops amix from
// lowering the levels of its inputs. The last filter has no output label, so the converter sends
// it to the output file without a -map.
QString mixFilterGraph() {
    return q("[0:0]volume=") + q("1.0") + q(",asetpts=PTS-STARTPTS[a0];[1:a]adelay=") + q("0") + q("|") + q("0") +
           q(",volume=") + q("1.0") + q("[a1ajust];") +
           q("[a0][a1ajust]amix=inputs=2:duration=shortest:normalize=0[a9];[a9]channelmap=channel_layout=stereo[aout];"
             "[aout]volume=1");
}

QStringList mixOtgWithMusicArgs(const QString &musicWav, const QString &otgWav, const QString &output) {
    // The order of the inputs matters: mixFilterGraph addresses otgWav as input 0 and musicWav as
    // input 1.
    return {q("-i"), mediaPathArg(otgWav), q("-i"), mediaPathArg(musicWav), q("-filter_complex"), mixFilterGraph(),
            q("-ac"), q("2"), q("-ar"), q("44100"), q("-y"), mediaPathArg(output)};
}

QStringList videoOnlyToVideoArgs(const QString &video, const QString &output) {
    // The picture is copied without re-encoding, and -an drops the sound.
    return {q("-i"), mediaPathArg(video), q("-an"), q("-c:v"), q("copy"), q("-y"), mediaPathArg(output)};
}

QStringList muxVideoWithAudioArgs(const QString &audio, const QString &videoOnly, const QString &output) {
    // The video stream is copied and only the audio is encoded. -shortest ends the file with the
    // shorter of the two inputs.
    return {q("-i"), mediaPathArg(videoOnly), q("-i"), mediaPathArg(audio), q("-c:v"), q("copy"), q("-c:a"), q("aac"),
            q("-shortest"), q("-y"), mediaPathArg(output)};
}

QStringList probeDurationArgs(const QString &path) {
    // Quiet logging and csv=p=0 leave just the bare number of seconds, which probeMediaDuration
    // parses as a whole.
    return {q("-i"), mediaPathArg(path), q("-show_entries"), q("format=duration"), q("-v"), q("quiet"), q("-of"),
            q("csv=p=0")};
}

std::optional<QString> exportFilter(bool hflip, bool vflip, const std::optional<QString> &extraFilter,
                                    const std::optional<QString> &rotationFilter) {
    std::optional<QString> filter;
    if (hflip && vflip) filter = q("hflip,vflip");
    else if (hflip) filter = q("hflip");
    else if (vflip) filter = q("vflip");
    // The rotation runs after the flips: hflip with the rotation "transpose=1" gives
    // "hflip,transpose=1".
    if (rotationFilter) filter = filter ? *filter + q(",") + *rotationFilter : *rotationFilter;
    // The extra filter is a fallback, used only when there is neither a flip nor a rotation. It is
    // never joined to them.
    if (!filter) filter = extraFilter;
    return filter;
}

// Expects info as made by videoInfoFromInformation: "bitrate" and "fps" are read without a
// fallback here. logoHeight and logoPath matter only with a watermark.
QStringList exportArgs(const QString &input, const QString &output, bool hflip, bool vflip,
                       const std::optional<QString> &extraFilter, bool watermark, double logoHeight,
                       const std::optional<QString> &rotationFilter, const QString &logoPath, const QVariantMap &info) {
    const auto filter = exportFilter(hflip, vflip, extraFilter, rotationFilter);
    const QString bitrate = info.value(q("bitrate")).toString();
    const QString fps = realText(info.value(q("fps")).toDouble());
    // Centres the logo horizontally and keeps it 50 pixels above the bottom edge.
    const QString overlay = q("overlay=(main_w-overlay_w)/2:(main_h-overlay_h-") + q("50.0") + q(")");
    const QString scale = q("scale=") + q("250.0") + q(":") + realText(logoHeight) + q("[wm];");
    QStringList a{q("-i"), mediaPathArg(input)};
    if (watermark) {
        // Flips and rotation act on the video before the logo is laid over it, so the logo itself
        // is not turned. With "hflip" and a height of 77.5 the graph begins
        // "[0:v]hflip[v];[1:v]scale=250.0:77.5[wm];[v][wm]overlay=". The filter has to be part of
        // this graph, because the converter does not accept -vf together with a complex graph for
        // the same stream.
        const QString graph = filter ? q("[0:v]") + *filter + q("[v];[1:v]") + scale + q("[v][wm]") + overlay
                                     : q("[1:v]") + scale + q("[0:v][wm]") + overlay;
        a << q("-i") << mediaPathArg(logoPath) << q("-filter_complex") << graph;
        a << q("-c:v") << q("mpeg4") << q("-b:v") << bitrate << q("-q:v") << q("2");
    } else {
        a << q("-c:v") << q("mpeg4") << q("-b:v") << bitrate << q("-q:v") << q("2");
        if (filter) a << q("-vf") << *filter;
    }
    a << q("-r") << fps << q("-c:a") << q("copy") << q("-y") << mediaPathArg(output);
    return a;
}

// Every failure, exceptions included, ends as none, so callers need not catch anything.
QCoro::Task<std::optional<Micros>> probeMediaDuration(QString path) {
    if (!fileExists(path)) co_return std::nullopt;
    try {
        auto task = runProbeCommand(probeDurationArgs(path));
        MediaSessionPtr session = co_await task;
        if (!isSuccessfulSession(session)) {
            logMessage(q("获取视频的时长失败: ") + sessionLogs(session));
            co_return std::nullopt;
        }
        const QString text = sessionLogs(session).trimmed();
        bool ok = false;
        const double seconds = text.toDouble(&ok);
        if (!ok || !std::isfinite(seconds)) co_return std::nullopt;
        logMessage(q("获取视频的时长成功: ") + text);
        // Rounds to the nearest microsecond: "12.345678" gives 12345678.
        co_return Micros(std::llround(seconds * 1000000.0));
    } catch (...) {
        co_return std::nullopt;
    }
}

// Reads a fraction such as "30000/1001", about 29.97. Text without a slash gives 30. An unreadable
// numerator counts as 30 and an unreadable denominator as 1, so "25/x" gives 25.
double frameRateFromText(const QString &avgFrameRate) {
    if (!avgFrameRate.contains(QLatin1Char('/'))) return 30;
    bool okN = false, okD = false;
    double n = avgFrameRate.section(QLatin1Char('/'), 0, 0).toDouble(&okN);
    double d = avgFrameRate.section(QLatin1Char('/'), 1).toDouble(&okD);
    if (!okN) n = 30;
    if (!okD) d = 1;
    // A "0/0" rate (some containers) would divide by zero; such a stream plays at the default rate.
    if (d == 0 || !std::isfinite(n / d) || n / d <= 0) return 30;
    return n / d;
}

QVariantMap videoInfoFromInformation(const QVariantMap &information) {
    const QVariantList streams = information.value(q("streams")).toList();
    for (const QVariant &s : streams) {
        const QVariantMap stream = s.toMap();
        if (stream.value(q("codec_type")).toString() != q("video")) continue;
        QVariantMap info;
        info[q("width")] = stream.value(q("width")).toInt();
        info[q("height")] = stream.value(q("height")).toInt();
        // The bit rate is text when the stream states one and a number otherwise. exportArgs reads
        // it with toString, so both forms work there.
        info[q("bitrate")] = stream.contains(q("bit_rate")) ? QVariant(stream.value(q("bit_rate")).toString())
                                                             : QVariant(8000000);
        info[q("codec")] = stream.value(q("codec_name")).toString();
        info[q("fps")] = frameRateFromText(stream.value(q("avg_frame_rate"), q("30/1")).toString());
        return info;
    }
    throw std::runtime_error("the file has no video stream");
}

// None means the prober had no information. A file without a video stream throws instead, and
// addWatermark catches that around its preparation.
QCoro::Task<std::optional<QVariantMap>> probeVideoInfo(QString path) {
    auto task = mediaEngine().mediaInformation(path);
    std::optional<QVariantMap> information = co_await task;
    if (!information) co_return std::nullopt;
    co_return videoInfoFromInformation(*information);
}

QCoro::Task<std::optional<QString>> makeLowWav(QString source) {
    if (!fileExists(source)) co_return std::nullopt;
    // The output is named after the source, so "take.wav" gives "take_low.wav", and converting the
    // same source again replaces it.
    const QString output = requireFolder() + q("/") + pathBaseName(source) + q("_low.wav");
    auto task = runJob(makeLowWavArgs(source, output), output, [output, source](const QString &logs) {
        return q("合成失败: ") + output + q(" ") + source + q(" \n ") + logs;
    });
    std::optional<QString> result = co_await task;
    co_return result;
}

QCoro::Task<std::optional<QString>> videoOnlyToAudio(QString video, std::optional<double> volumeDb) {
    if (!fileExists(video)) co_return std::nullopt;
    // The name is fixed, so each run overwrites the previous result. Use or copy the file before
    // starting this job again; the same holds for the other fixed names below.
    const QString output = requireFolder() + q("/zyvoExtractWav.wav");
    auto task = runJob(videoOnlyToAudioArgs(video, volumeDb, output), output,
                       [](const QString &logs) { return q("合成失败 videoOnlyToAudio: ") + logs; });
    std::optional<QString> result = co_await task;
    co_return result;
}

QCoro::Task<std::optional<QString>> outWavForTime(Micros length, QString music, bool delay, std::optional<Micros> cut,
                                                  double volumeDb) {
    if (!fileExists(music)) co_return std::nullopt;
    const QString output = requireFolder() + q("/zyvoSourceWav.wav");
    if (cut && *cut != 0 && delay) logMessage(q("volumevolume ") + decibelText(volumeDb));
    auto task = runJob(outWavForTimeArgs(length, music, delay, cut, volumeDb, output), output,
                       [output](const QString &logs) { return q("合成失败 outWavForTime: ") + output + q(" \n ") + logs; });
    std::optional<QString> result = co_await task;
    co_return result;
}

QCoro::Task<std::optional<QString>> mixOtgWithMusic(QString musicWav, QString otgWav) {
    if (!fileExists(otgWav)) co_return std::nullopt;
    // The mix takes its extension from otgWav, and with it the container format the converter
    // picks.
    const QString output = requireFolder() + q("/zyvoMixWav.") + pathExtension(otgWav);
    auto task = runJob(mixOtgWithMusicArgs(musicWav, otgWav, output), output,
                       [](const QString &logs) { return q("合成失败: ") + logs; });
    std::optional<QString> result = co_await task;
    co_return result;
}

QCoro::Task<std::optional<QString>> videoOnlyToVideo(QString video) {
    if (!fileExists(video)) co_return std::nullopt;
    // Keeps the source's extension, since the copied video stream goes into the same kind of
    // container.
    const QString output = requireFolder() + q("/zyvoSourceOnlyVideo.") + pathExtension(video);
    auto task = runJob(videoOnlyToVideoArgs(video, output), output,
                       [](const QString &logs) { return q("合成失败 videoOnlyToVideo: ") + logs; });
    std::optional<QString> result = co_await task;
    co_return result;
}

QCoro::Task<std::optional<QString>> muxVideoWithAudio(QString audio, QString videoOnly) {
    if (!fileExists(audio)) co_return std::nullopt;
    const QString output = requireFolder() + q("/zyvoOutputMov.mp4");
    auto task = runJob(muxVideoWithAudioArgs(audio, videoOnly, output), output,
                       [](const QString &logs) { return q("合成失败: ") + logs; });
    std::optional<QString> result = co_await task;
    co_return result;
}

// Writes the logo asset to a real file, because the converter takes its inputs as paths. Each call
// replaces the same file. None means the asset, the folder or the write failed.
std::optional<QString> extractLogoFile(const QString &assetKey) {
    const auto bytes = frame::loadAssetBytes(assetKey);
    if (!bytes) return std::nullopt;
    const auto folder = mediaFolder();
    if (!folder) return std::nullopt;
    const QString path = *folder + q("/tmp_cache.png");
    if (!frame::replaceFileContents(path, *bytes)) return std::nullopt;
    return path;
}

QCoro::Task<std::optional<QStringList>> buildExportCommand(QString input, QString output, bool hflip, bool vflip,
                                                           std::optional<QString> extraFilter, bool watermark,
                                                           double logoHeight, std::optional<QString> rotationFilter,
                                                           QString logoPath) {
    auto task = probeVideoInfo(input);
    std::optional<QVariantMap> info = co_await task;
    if (!info) co_return std::nullopt;
    co_return exportArgs(input, output, hflip, vflip, extraFilter, watermark, logoHeight, rotationFilter, logoPath,
                         *info);
}

// Exports the video with its filters and optional logo. Preparation comes first and its exceptions
// become a log line and none; the conversion runs after the try block, so exceptions from there
// reach the caller.
QCoro::Task<std::optional<QString>> addWatermark(QString logoAssetKey, bool hflip, bool vflip,
                                                 std::optional<QString> extraFilter, bool watermark, double logoHeight,
                                                 std::function<void(MediaSessionPtr)> onSession,
                                                 std::function<void(double seconds)> onProgress,
                                                 std::optional<QString> rotationFilter, QString videoPath) {
    std::optional<QStringList> command;
    QString output;
    try {
        // The logo is extracted even when watermark is false, so a missing asset ends the export
        // in both cases.
        const auto logo = extractLogoFile(logoAssetKey);
        if (!logo) co_return std::nullopt;
        if (!fileExists(videoPath)) co_return std::nullopt;
        output = requireFolder() + q("/") + pathBaseName(videoPath) + q("_final.mp4");
        if (QFileInfo::exists(output)) QFile::remove(output);
        auto build = buildExportCommand(videoPath, output, hflip, vflip, extraFilter, watermark, logoHeight,
                                        rotationFilter, *logo);
        command = co_await build;
    } catch (const std::exception &e) {
        logMessage(q("addWatermark error: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
    if (!command) co_return std::nullopt;
    SessionStatisticsFn stats = [onProgress](const MediaStatistics &s) {
        // Statistics count milliseconds and the callback takes seconds: 1500 is reported as 1.5.
        if (onProgress) onProgress(double(s.timeMs) / 1000.0);
    };
    // Uses the awaiter instead of runJob because the caller wants the session while it runs, along
    // with progress.
    AsyncRunAwaiter run{*command, onSession, stats, {}};
    MediaSessionPtr session = co_await run;
    if (isSuccessfulSession(session)) co_return output;
    logMessage(q("addWatermark error: ") + sessionLogs(session));
    co_return std::nullopt;
}

// ---- Gallery ----

namespace {
std::shared_ptr<GallerySaver> &saverSlot() {
    static std::shared_ptr<GallerySaver> saver;
    return saver;
}
} // namespace

QString FolderGallerySaver::folder() const {
    if (m_folder) return *m_folder;
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

QCoro::Task<bool> FolderGallerySaver::hasAccess() {
    const QString dir = folder();
    // The folder is created if missing, so this check can change the disk.
    co_return !dir.isEmpty() && QDir().mkpath(dir) && QFileInfo(dir).isWritable();
}

QCoro::Task<bool> FolderGallerySaver::requestAccess() {
    // A plain folder has nobody to ask for permission, so this repeats the check.
    auto task = hasAccess();
    const bool ok = co_await task;
    co_return ok;
}

QCoro::Task<QString> FolderGallerySaver::putVideo(QString path) {
    const QFileInfo source(path);
    if (!source.isFile()) throw Error(ErrorKind::unexpected, "the video file is missing");
    const QString dir = folder();
    if (!QDir().mkpath(dir)) throw Error(ErrorKind::accessDenied, "the gallery folder cannot be made");
    // Splits at the last dot, unlike pathBaseName: "take.1.mp4" becomes "take.1" and ".mp4", and a
    // second copy is named "take.1 (2).mp4".
    const QString base = source.completeBaseName();
    const QString ext = source.suffix().isEmpty() ? QString() : q(".") + source.suffix();
    QString target = dir + q("/") + base + ext;
    // Every take is exported under the same name: keep what the user saved before.
    for (int n = 2; QFileInfo::exists(target); ++n) target = dir + q("/") + base + QString::asprintf(" (%d)", n) + ext;
    // Checked before copying so that a full disk gets its own error kind. When the storage cannot
    // be queried the check is skipped and the copy decides.
    if (QStorageInfo(dir).isValid() && QStorageInfo(dir).bytesAvailable() < source.size()) throw Error(ErrorKind::notEnoughSpace, "not enough space");
    if (!QFile::copy(path, target)) throw Error(ErrorKind::unexpected, "the video could not be copied");
    co_return target;
}

// Makes the folder saver on first use. After setGallerySaver with null, the next call makes a new
// default. The reference does not keep the saver alive; the slot does.
GallerySaver &gallerySaver() {
    auto &slot = saverSlot();
    if (!slot) slot = std::make_shared<FolderGallerySaver>();
    return *slot;
}

void setGallerySaver(std::shared_ptr<GallerySaver> saver) { saverSlot() = std::move(saver); }

QString galleryErrorText(GallerySaver::ErrorKind kind) {
    switch (kind) {
    case GallerySaver::ErrorKind::accessDenied: return q("Permission to access the gallery is denied.");
    case GallerySaver::ErrorKind::notEnoughSpace: return q("Not enough space for storage.");
    case GallerySaver::ErrorKind::notSupportedFormat: return q("Unsupported file formats.");
    // Leaves the switch for the general text below, which also covers a value outside the enum.
    case GallerySaver::ErrorKind::unexpected: break;
    }
    return q("An unexpected error has occurred.");
}

QCoro::Task<std::optional<QString>> saveVideoToGallery(QString file) {
    try {
        auto &saver = gallerySaver();
        auto access = saver.hasAccess();
        bool ok = co_await access;
        // Permission is requested only after the first check fails. A refusal gives none without a
        // log line.
        if (!ok) {
            auto request = saver.requestAccess();
            ok = co_await request;
            if (!ok) co_return std::nullopt;
        }
        auto put = saver.putVideo(file);
        QString saved = co_await put;
        co_return saved;
    } catch (const GallerySaver::Error &e) {
        logMessage(q("Saving video to gallery failed: ") + galleryErrorText(e.kind));
    } catch (const std::exception &e) {
        logMessage(q("Saving video to gallery failed: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

} // namespace zyvo::record
