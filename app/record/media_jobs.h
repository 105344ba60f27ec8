#pragma once

#include "app/record/media_session.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zyvo::record {

// Durations are microsecond counts.
using Micros = qint64;

// Raised by a job when the media folder is not known yet.
class MediaFolderUnknown : public std::runtime_error {
public:
    MediaFolderUnknown() : std::runtime_error("media folder unknown") {}
};

// ---- Media folder ----
// Looks the folder up once: the app's downloads folder that the start-up stored (frame::AppDirectories), made
// when missing; until then it is unknown. The app keeps no other copy of its storage folders.
void initStorageFolders();
std::optional<QString> mediaFolder();
// Tests point it elsewhere; none makes it unknown again.
void setMediaFolder(std::optional<QString> folder);

// ---- Texts of commands ----
// HH:MM:SS.mmm of the whole milliseconds.
QString timeText(Micros micros);
// Shortest decimal text with at least one digit after the point: 1.0, 250.0, 77.5, 29.97002997002997.
QString realText(double value);
// Exactly two decimals: -3.50.
QString decibelText(double db);
// The last path segment up to its first "." / after its last ".".
QString pathBaseName(const QString &path);
QString pathExtension(const QString &path);
// One log line of the recorder.
void logMessage(const QString &text);

// ---- Command argument lists (pure; file paths go in through mediaPathArg) ----
QStringList makeLowWavArgs(const QString &source, const QString &output);
QStringList videoOnlyToAudioArgs(const QString &video, std::optional<double> volumeDb, const QString &output);
QStringList outWavForTimeArgs(Micros length, const QString &music, bool delay, std::optional<Micros> cut,
                              double volumeDb, const QString &output);
QStringList mixOtgWithMusicArgs(const QString &musicWav, const QString &otgWav, const QString &output);
QString mixFilterGraph();
QStringList videoOnlyToVideoArgs(const QString &video, const QString &output);
QStringList muxVideoWithAudioArgs(const QString &audio, const QString &videoOnly, const QString &output);
QStringList probeDurationArgs(const QString &path);
// The export command from already probed video information.
QStringList exportArgs(const QString &input, const QString &output, bool hflip, bool vflip,
                       const std::optional<QString> &extraFilter, bool watermark, double logoHeight,
                       const std::optional<QString> &rotationFilter, const QString &logoPath, const QVariantMap &info);
// "hflip" / "vflip" / "hflip,vflip", then ",<rotation>", else the extra filter.
std::optional<QString> exportFilter(bool hflip, bool vflip, const std::optional<QString> &extraFilter,
                                    const std::optional<QString> &rotationFilter);

// ---- Probes ----
QCoro::Task<std::optional<Micros>> probeMediaDuration(QString path);
// {"width", "height", "bitrate", "codec", "fps"} of the first video stream; none without information;
// throws std::runtime_error when the file has no video stream.
QCoro::Task<std::optional<QVariantMap>> probeVideoInfo(QString path);
// The map from the prober's information (the pure part of probeVideoInfo).
QVariantMap videoInfoFromInformation(const QVariantMap &information);
double frameRateFromText(const QString &avgFrameRate);

// ---- Audio jobs ----
QCoro::Task<std::optional<QString>> makeLowWav(QString source);
QCoro::Task<std::optional<QString>> videoOnlyToAudio(QString video, std::optional<double> volumeDb = std::nullopt);
QCoro::Task<std::optional<QString>> outWavForTime(Micros length, QString music, bool delay, std::optional<Micros> cut,
                                                  double volumeDb);
QCoro::Task<std::optional<QString>> mixOtgWithMusic(QString musicWav, QString otgWav);

// ---- Video jobs ----
QCoro::Task<std::optional<QString>> videoOnlyToVideo(QString video);
QCoro::Task<std::optional<QString>> muxVideoWithAudio(QString audio, QString videoOnly);
std::optional<QString> extractLogoFile(const QString &assetKey);
QCoro::Task<std::optional<QStringList>> buildExportCommand(QString input, QString output, bool hflip, bool vflip,
                                                           std::optional<QString> extraFilter, bool watermark,
                                                           double logoHeight, std::optional<QString> rotationFilter,
                                                           QString logoPath);
QCoro::Task<std::optional<QString>> addWatermark(QString logoAssetKey, bool hflip, bool vflip,
                                                 std::optional<QString> extraFilter, bool watermark, double logoHeight,
                                                 std::function<void(MediaSessionPtr)> onSession,
                                                 std::function<void(double seconds)> onProgress,
                                                 std::optional<QString> rotationFilter, QString videoPath);

// ---- Gallery ----
class GallerySaver {
public:
    enum class ErrorKind { accessDenied, notEnoughSpace, notSupportedFormat, unexpected };
    struct Error : std::runtime_error {
        Error(ErrorKind k, const std::string &what) : std::runtime_error(what), kind(k) {}
        ErrorKind kind;
    };
    virtual ~GallerySaver() = default;
    virtual QCoro::Task<bool> hasAccess() = 0;
    virtual QCoro::Task<bool> requestAccess() = 0;
    // Puts the video into the gallery and answers where it went; throws Error.
    virtual QCoro::Task<QString> putVideo(QString path) = 0;
};
// The desktop gallery: the user's Videos folder; a file of the same name already there is kept and the new
// one gets a numbered name.
class FolderGallerySaver : public GallerySaver {
public:
    explicit FolderGallerySaver(std::optional<QString> folder = std::nullopt) : m_folder(std::move(folder)) {}
    QCoro::Task<bool> hasAccess() override;
    QCoro::Task<bool> requestAccess() override;
    QCoro::Task<QString> putVideo(QString path) override;
    QString folder() const;

private:
    std::optional<QString> m_folder;
};
GallerySaver &gallerySaver();
void setGallerySaver(std::shared_ptr<GallerySaver> saver);
QString galleryErrorText(GallerySaver::ErrorKind kind);
QCoro::Task<std::optional<QString>> saveVideoToGallery(QString file);

} // namespace zyvo::record
