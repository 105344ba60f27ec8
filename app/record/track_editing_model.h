#pragma once

#include "app/frame/sensors.h"
#include "app/record/media_jobs.h"
#include "app/record/media_players.h"
#include "app/record/merge_params.h"
#include "app/record/waveform_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::record {

// What the recorder page hands to the track editing page.
struct TrackEditingArgs {
    QString sourceVideoPath;
    std::optional<QString> musicPath;
    std::optional<Micros> musicDuration;
    std::optional<frame::DeviceOrientation> recordOrientation;
    double playbackLevel = 1.0;
};

enum class VideoEditOp { rotateTo0, rotateTo90, rotateTo180, rotateTo270, hflip, vflip };
// The filter each operation stands for in the export.
QString videoEditOpFilter(VideoEditOp op);
// The edit list after one more operation (two equal flips cancel, a later rotation replaces an earlier one).
std::vector<VideoEditOp> appendEditOp(std::vector<VideoEditOp> ops, VideoEditOp op);
// 1, 2, 3, 0 quarter turns -> rotateTo90, rotateTo180, rotateTo270, rotateTo0.
VideoEditOp rotationOp(int turns);
// "transpose=1" repeated per quarter turn; none for 0.
std::optional<QString> rotationFilter(int turns);

enum class AppLifecycle { resumed, inactive, hidden, paused, detached };

// The line-up read from the two-track view.
struct CutOffset {
    std::optional<Micros> cut;
    std::optional<bool> negative;
};
// (a - b + reference) against the track length; a ratio below 0.00001 counts as no shift.
CutOffset cutOffsetFrom(double otgOffset, double musicOffset, std::optional<double> reference, double trackLengthPx,
                        Micros fullDuration);

// The screens' texts in the three forms the recording pages use.
enum class TextForm { english, simplifiedChinese, traditionalChinese };
TextForm currentTextForm();
QString recText(const QString &english, const QString &simplified, const QString &traditional);

// The file picker for a backing track: any file, in the last used folder; logs the choice.
std::optional<QString> pickAudioFilePath();

// What the editing logic asks of the screen; the page fills these with the dialog layer, tests with fakes.
struct TrackEditingUi {
    std::function<void(const QString &)> toast;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    // The yes/no question of the save flow; true only when confirmed.
    std::function<QCoro::Task<bool>(QString question, QString yes, QString no)> ask;
    // The export progress overlay: shown, updated (state 1 running, 2 saved, 3 failed; percent), hidden.
    std::function<void(QString message)> showProgress;
    std::function<void(int state, int percent)> updateProgress;
    std::function<void()> hideProgress;
    // Shows the take preview and completes when it closed.
    std::function<QCoro::Task<void>()> openPreview;
    // Asks the user for an audio file.
    std::function<std::optional<QString>()> pickAudioFile;
};

// The state and the actions of the track editing page: synthesis of the take, preview playback, the edit
// list and the save to the gallery. The page draws it and forwards its controls to it.
class TrackEditingModel : public QObject {
    Q_OBJECT
public:
    explicit TrackEditingModel(TrackEditingArgs args, TrackEditingUi ui = {}, QObject *parent = nullptr);
    ~TrackEditingModel() override;

    const TrackEditingArgs &args() const { return m_args; }
    bool hasMusic() const { return m_args.musicPath.has_value(); }
    WaveformController &controller() { return m_controller; }

    // ---- Page state ----
    int status = 0; // 0 loading, 1 ready, -1 failed
    std::optional<Micros> sourceDuration;
    Micros adjustTime = 0;
    bool adjustNegative = false;
    OtgMergeParams params;
    std::optional<OtgMergeParams> lastSynthParams;
    double playbackLevelDb = 0;
    // Files of the synthesis.
    std::optional<QString> lowWav, videoOnly, musicSourceWav, otgWav, mixWav, outputVideo;
    std::optional<QString> audioPath; // the preview audio source
    bool needsMux = false;
    bool needsNewExport = false;
    std::optional<QString> exportedFile; // editedOutputPath
    bool audioLoaded = false;
    bool replayFromStart = false;
    std::optional<Micros> audioDuration, audioPosition;
    std::optional<PlayerProcessing> lastPlayerState;
    bool playing = false;
    std::optional<Micros> position;
    std::vector<VideoEditOp> editOps;
    int rotationTurns = 0;
    bool flipHorizontal = false, flipVertical = false;
    bool videoPlaying = false;
    bool saving = false;
    bool watermarkChoice = false;
    struct ExportSnapshot {
        bool flipHorizontal = false, flipVertical = false;
        int rotationTurns = 0;
        QString editText;
        bool watermark = false;
    } exportSnapshot;
    MediaSessionPtr runningExport;
    AppLifecycle lifecycleState = AppLifecycle::resumed;
    int exportState = 0, exportPercent = 0;

    MusicPlayer *audioPlayer() const { return m_audioPlayer.get(); }
    VideoPlayer *videoPlayer() const { return m_videoPlayer.get(); }

    // ---- Track editing page ----
    QCoro::Task<void> loadTake();
    QCoro::Task<bool> preloadMusic();
    void setRecLevelDb(double v);
    void setPlaybackLevelDb(double v);
    // Runs the two jumps of "Default" (after one and two frames, here 16 ms apart).
    void resetAlignment();
    CutOffset currentCutOffset() const;
    void applyEditOp(VideoEditOp op);
    void onAppLifecycle(AppLifecycle state);
    std::optional<Micros> remainingTime() const;
    void followPlayhead(std::optional<Micros> d);
    void rewindFirstTrack();
    // The preview dialog's choices.
    void setRotationTurns(int turns);
    void setFlipHorizontal(bool on);
    void setFlipVertical(bool on);

    // ---- Take synthesis ----
    QCoro::Task<int> synthesizeTake(bool mux = true);
    QCoro::Task<bool> ensureTakeSynthesized();
    std::optional<QString> usePreviewAudio(const std::optional<QString> &path);
    QCoro::Task<void> reloadTakeVideo();
    QCoro::Task<void> togglePreview();
    QCoro::Task<bool> playPreviewAudio(bool restart, std::optional<Micros> at = std::nullopt);
    QCoro::Task<bool> loadPreviewAudio();
    QCoro::Task<void> openVideoPreview();
    void setMergeCut(std::optional<Micros> cut);
    void setMergeNegative(std::optional<bool> negative);

    // ---- Save to the gallery ----
    QCoro::Task<void> saveTakeToGallery();
    QCoro::Task<void> exportAndSaveTake();

    // A stand-in for the synthesis chain's own waits (the video player's one-second settle).
    static constexpr int kReloadSettleMs = 1000;

signals:
    void changed(); // rebuild

private:
    void rebuild() { emit changed(); }
    void onPlayerState();
    void storeCutOffset();
    void toast(const QString &text) const;
    void loading(bool on) const;
    TrackEditingArgs m_args;
    TrackEditingUi m_ui;
    WaveformController m_controller;
    std::unique_ptr<MusicPlayer> m_audioPlayer;
    std::unique_ptr<VideoPlayer> m_videoPlayer;
    bool m_pendingRestart = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zyvo::record
