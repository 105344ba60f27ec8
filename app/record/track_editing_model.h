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
    int status() const { return m_status; } // 0 loading, 1 ready, -1 failed
    std::optional<Micros> sourceDuration() const { return m_sourceDuration; }
    Micros adjustTime() const { return m_adjustTime; }
    bool adjustNegative() const { return m_adjustNegative; }
    const OtgMergeParams &params() const { return m_params; }
    const std::optional<OtgMergeParams> &lastSynthParams() const { return m_lastSynthParams; }
    double playbackLevelDb() const { return m_playbackLevelDb; }
    // Files of the synthesis.
    std::optional<QString> lowWav() const { return m_lowWav; }
    std::optional<QString> videoOnly() const { return m_videoOnly; }
    std::optional<QString> musicSourceWav() const { return m_musicSourceWav; }
    std::optional<QString> otgWav() const { return m_otgWav; }
    std::optional<QString> mixWav() const { return m_mixWav; }
    std::optional<QString> outputVideo() const { return m_outputVideo; }
    std::optional<QString> audioPath() const { return m_audioPath; } // the preview audio source
    bool needsMux() const { return m_needsMux; }
    bool needsNewExport() const { return m_needsNewExport; }
    std::optional<QString> exportedFile() const { return m_exportedFile; } // editedOutputPath
    bool audioLoaded() const { return m_audioLoaded; }
    bool replayFromStart() const { return m_replayFromStart; }
    std::optional<Micros> audioDuration() const { return m_audioDuration; }
    std::optional<Micros> audioPosition() const { return m_audioPosition; }
    std::optional<PlayerProcessing> lastPlayerState() const { return m_lastPlayerState; }
    bool playing() const { return m_playing; }
    // Where the two-track view's playhead stands.
    std::optional<Micros> position() const { return m_position; }
    const std::vector<VideoEditOp> &editOps() const { return m_editOps; }
    int rotationTurns() const { return m_rotationTurns; }
    bool flipHorizontal() const { return m_flipHorizontal; }
    bool flipVertical() const { return m_flipVertical; }
    bool videoPlaying() const { return m_videoPlaying; }
    bool saving() const { return m_saving; }
    bool watermarkChoice() const { return m_watermarkChoice; }
    AppLifecycle lifecycleState() const { return m_lifecycleState; }
    int exportState() const { return m_exportState; }
    int exportPercent() const { return m_exportPercent; }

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
    // The two-track view's playhead moved (the view reports it while the user drags or the preview plays).
    void setPosition(Micros position);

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
    // The loading, ready or failed state of the take.
    void statusChanged();
    // The preview's playing state (playing, the player's last state).
    void playbackChanged();
    // The playhead and the player's position.
    void positionChanged();
    // The tracks the two-track view draws: the synthesis's audio files, the lengths and the line-up.
    void tracksChanged();
    // The recording and playback levels of the mix.
    void levelsChanged();
    // The preview dialog's part: the edit list, the turn and flips, whether the take video plays.
    void previewChanged();

private:
    // The named updates of the page state; each tells only its own signal.
    void setStatus(int status);
    void setPlaying(bool playing);
    void setLastPlayerState(std::optional<PlayerProcessing> state);
    void setAudioTimes(std::optional<Micros> duration, std::optional<Micros> position);
    void setAudioPosition(std::optional<Micros> position);
    void setAlignment(Micros adjustTime, bool adjustNegative);
    void setSourceDuration(std::optional<Micros> duration);
    void setTrackFiles(std::optional<QString> otgWav, std::optional<QString> musicSourceWav);
    void setLowWav(std::optional<QString> lowWav);
    void setVideoPlaying(bool playing);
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

    int m_status = 0;
    std::optional<Micros> m_sourceDuration;
    Micros m_adjustTime = 0;
    bool m_adjustNegative = false;
    OtgMergeParams m_params;
    std::optional<OtgMergeParams> m_lastSynthParams;
    double m_playbackLevelDb = 0;
    std::optional<QString> m_lowWav, m_videoOnly, m_musicSourceWav, m_otgWav, m_mixWav, m_outputVideo;
    std::optional<QString> m_audioPath;
    bool m_needsMux = false;
    bool m_needsNewExport = false;
    std::optional<QString> m_exportedFile;
    bool m_audioLoaded = false;
    bool m_replayFromStart = false;
    std::optional<Micros> m_audioDuration, m_audioPosition;
    std::optional<PlayerProcessing> m_lastPlayerState;
    bool m_playing = false;
    std::optional<Micros> m_position;
    std::vector<VideoEditOp> m_editOps;
    int m_rotationTurns = 0;
    bool m_flipHorizontal = false, m_flipVertical = false;
    bool m_videoPlaying = false;
    bool m_saving = false;
    bool m_watermarkChoice = false;
    // What the last export was made with, so that a second save without changes reuses it.
    struct ExportSnapshot {
        bool flipHorizontal = false, flipVertical = false;
        int rotationTurns = 0;
        QString editText;
        bool watermark = false;
    } m_exportSnapshot;
    MediaSessionPtr m_runningExport;
    AppLifecycle m_lifecycleState = AppLifecycle::resumed;
    int m_exportState = 0, m_exportPercent = 0;
};

} // namespace zyvo::record
