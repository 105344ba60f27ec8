/*
 * Drives the editing of one recorded take: it lines up music and take, builds the mixed sound,
 * plays it, muxes it with the picture and exports the result to the gallery. loadTake() comes
 * first and prepares the sound; preview and saving later compare the current merge parameters with
 * those of the last synthesis and rebuild only when they differ. Slow steps are coroutines that
 * store their results in members, and setters emit signals so the page can follow. The free
 * functions at the top hold the filter, offset and language rules.
 */
#include "app/record/track_editing_model.h"

#include "app/frame/changed_value.h"
#include "app/frame/l10n.h"
#include "app/presets/file_services.h"
#include "engine/logger.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace zyvo::record {

namespace {

// The literals hold Chinese text in UTF-8, so they must be decoded as such.
QString q(const char *s) { return QString::fromUtf8(s); }

// Keeps the given number of significant digits: 123.456789 with 6 digits has magnitude 3 and scale
// 1000, giving 123.457. Zero and non-finite values return early because their logarithm is of no
// use here.
double roundSignificant(double v, int digits) {
    if (v == 0 || !std::isfinite(v)) return v;
    const double magnitude = std::ceil(std::log10(std::fabs(v)));
    const double scale = std::pow(10.0, digits - magnitude);
    return std::round(v * scale) / scale;
}

bool isRotation(VideoEditOp op) {
    return op == VideoEditOp::rotateTo90 || op == VideoEditOp::rotateTo180 || op == VideoEditOp::rotateTo270;
}

bool isFlip(VideoEditOp op) { return op == VideoEditOp::hflip || op == VideoEditOp::vflip; }

// A playback level of 0 (the slider's left end) would make minus infinity decibels; the engine gets a level
// far below hearing instead.
double levelToDb(double level) { return level > 0 ? 20.0 * std::log10(level) : -100.0; }

QString resourceLoadingText() {
    return recText(q("Resource loading. Please try again later!"), q("资源加载中，请稍后再试！"),
                   q("資源載入中，請稍後再試！"));
}

QString savingFailedText() { return recText(q("Saving failed!"), q("保存失败！"), q("儲存失敗！")); }

} // namespace

QString videoEditOpFilter(VideoEditOp op) {
    switch (op) {
    case VideoEditOp::rotateTo0: return q("null"); // the pass-through filter
    // ffmpeg's transpose=1 is a quarter turn clockwise, so larger turns repeat it.
    case VideoEditOp::rotateTo90: return q("transpose=1");
    case VideoEditOp::rotateTo180: return q("transpose=1,transpose=1");
    case VideoEditOp::rotateTo270: return q("transpose=1,transpose=1,transpose=1");
    case VideoEditOp::hflip: return q("hflip");
    case VideoEditOp::vflip: return q("vflip");
    }
    return {};
}

// Keeps the filter list short by merging the new op with the last one. A repeated flip cancels
// out: [hflip] plus hflip gives an empty list. A larger rotation replaces a smaller one: [90] plus
// 180 gives [180]. Only the last entry is looked at, because ops apply in order and a flip between
// two rotations changes the picture.
std::vector<VideoEditOp> appendEditOp(std::vector<VideoEditOp> ops, VideoEditOp op) {
    if (ops.empty()) {
        ops.push_back(op);
        return ops;
    }
    const VideoEditOp last = ops.back();
    if (isFlip(op) && op == last) {
        ops.pop_back();
        return ops;
    }
    // Turning back to 0 removes a rotation at the end of the list and otherwise adds nothing:
    // [hflip, 270] becomes [hflip].
    if (op == VideoEditOp::rotateTo0) {
        if (isRotation(last)) ops.pop_back();
        return ops;
    }
    if ((op == VideoEditOp::rotateTo180 && last == VideoEditOp::rotateTo90) ||
        (op == VideoEditOp::rotateTo270 && (last == VideoEditOp::rotateTo90 || last == VideoEditOp::rotateTo180)))
        ops.pop_back();
    ops.push_back(op);
    return ops;
}

VideoEditOp rotationOp(int turns) {
    // The double modulo brings negative counts into 0 to 3, as C++ keeps the sign of a remainder:
    // -1 becomes 3 and 5 becomes 1.
    switch (((turns % 4) + 4) % 4) {
    case 1: return VideoEditOp::rotateTo90;
    case 2: return VideoEditOp::rotateTo180;
    case 3: return VideoEditOp::rotateTo270;
    default: return VideoEditOp::rotateTo0;
    }
}

// Expects turns already brought into 0 to 3; 0 and any other number give no filter, unlike
// videoEditOpFilter(), which gives a pass-through one.
std::optional<QString> rotationFilter(int turns) {
    switch (turns) {
    case 1: return q("transpose=1");
    case 2: return q("transpose=1,transpose=1");
    case 3: return q("transpose=1,transpose=1,transpose=1");
    default: return std::nullopt;
    }
}

CutOffset cutOffsetFrom(double otgOffset, double musicOffset, std::optional<double> reference, double trackLengthPx,
                        Micros fullDuration) {
    // Without a reference or a positive track length there is no scale from pixels to time, so the
    // result carries no cut.
    if (!reference || !(trackLengthPx > 0)) return {};
    const double a = roundSignificant(otgOffset, 6);
    const double b = roundSignificant(musicOffset, 6);
    // Measures how far the tracks stand from their neutral position. With offsets 0 and 50,
    // reference 100, a track of 1000 px and 60 s, d is 50 and t is 0.05: a cut of 3000000 µs, not
    // negative. A music offset of 150 gives the same cut with the negative flag set.
    const double d = (a - b) + *reference;
    double t = roundSignificant(d / trackLengthPx, 10);
    // Treats tiny rounding remains as exact alignment, so they can't flip the direction flag.
    if (std::fabs(t) < 0.00001) t = 0;
    return CutOffset{Micros(std::llround(double(fullDuration) * std::fabs(t))), t < 0};
}

TextForm currentTextForm() {
    const frame::AppLocale locale = frame::currentAppLocale();
    if (locale.canonicalLanguage() != q("zh")) return TextForm::english;
    // A script code decides before the country does: zh with Hans and TW is simplified, while zh
    // with TW and no script is traditional.
    if (locale.scriptCode.compare(q("Hant"), Qt::CaseInsensitive) == 0) return TextForm::traditionalChinese;
    const QString country = locale.canonicalCountry().toUpper();
    if (locale.scriptCode.isEmpty() && (country == q("TW") || country == q("HK") || country == q("MO")))
        return TextForm::traditionalChinese;
    return TextForm::simplifiedChinese;
}

QString recText(const QString &english, const QString &simplified, const QString &traditional) {
    switch (currentTextForm()) {
    case TextForm::simplifiedChinese: return simplified;
    case TextForm::traditionalChinese: return traditional;
    case TextForm::english: break;
    }
    return english;
}

// Gives none both when nothing was picked and when picking threw; the log tells the two apart.
std::optional<QString> pickAudioFilePath() {
    try {
        auto picked = presets::pickFileInLastFolder(q("Audio"));
        if (picked) logMessage(q("Selected Audio file path: ") + *picked);
        return picked;
    } catch (const std::exception &e) {
        logMessage(q("Error pickAudioFilePath ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// The factory may give no player. The methods that use the player check for that, and the model
// then works without preview sound.
TrackEditingModel::TrackEditingModel(TrackEditingArgs args, TrackEditingUi ui, QObject *parent)
    : QObject(parent), m_args(std::move(args)), m_ui(std::move(ui)), m_audioPlayer(musicPlayerFactory()()) {
    m_playbackLevelDb = levelToDb(m_args.playbackLevel);
    if (m_audioPlayer) {
        connect(m_audioPlayer.get(), &MusicPlayer::positionChanged, this, [this](qint64 us) { setAudioPosition(us); });
        connect(m_audioPlayer.get(), &MusicPlayer::stateChanged, this, [this] { onPlayerState(); });
        connect(m_audioPlayer.get(), &MusicPlayer::playingChanged, this, [this](bool on) { setPlaying(on); });
    }
}

// Callbacks and waiting coroutines hold their own reference to the alive flag. They can read it
// after this object is gone and must check it before touching a member.
TrackEditingModel::~TrackEditingModel() {
    *m_alive = false;
    m_controller.dispose();
    if (m_runningExport) m_runningExport->cancel();
}

void TrackEditingModel::toast(const QString &text) const {
    if (m_ui.toast) m_ui.toast(text);
}

void TrackEditingModel::loading(bool on) const {
    if (on && m_ui.showLoading) m_ui.showLoading();
    if (!on && m_ui.dismissLoading) m_ui.dismissLoading();
}

// Changes the parameter and the stored preference together, so that the next take starts with this
// line-up.
void TrackEditingModel::setMergeCut(std::optional<Micros> cut) {
    m_params.mergeCutDiffDuration = cut;
    saveMergeTime(cut);
}

void TrackEditingModel::setMergeNegative(std::optional<bool> negative) {
    m_params.isNegativeMergeCutDiffDuration = negative;
    saveMergeSign(negative);
}

// Status is 0 while loading, 1 when the take is ready and -1 on failure. The order matters: the
// duration is needed to limit the stored line-up, and the line-up is needed before the synthesis.
QCoro::Task<void> TrackEditingModel::loadTake() {
    setStatus(0);
    try {
        if (!m_sourceDuration) {
            auto probe = probeMediaDuration(m_args.sourceVideoPath);
            setSourceDuration(co_await probe);
        }
        Micros adjust = 0;
        if (hasMusic()) {
            // With music and no stored line-up the cut starts at 100 ms. It is then limited to the
            // take's length, so a 60 ms take gets 60 ms.
            adjust = loadMergeTime().value_or(100000);
            if (m_sourceDuration) adjust = std::min(adjust, *m_sourceDuration);
        }
        setAlignment(adjust, loadMergeSign().value_or(false));
        if (!m_sourceDuration) {
            setStatus(-1);
        } else {
            setMergeCut(m_adjustTime);
            setMergeNegative(m_adjustNegative);
            if (!mergeParamsEqual(m_lastSynthParams, m_params)) m_lastSynthParams = copyMergeParams(m_params);
            // Picture and sound are not muxed yet when there is music; that work waits until a
            // video preview or a save needs it.
            auto synth = synthesizeTake(false);
            const int r = co_await synth;
            if (r < 0) {
                setStatus(-1);
            } else if (!usePreviewAudio(m_mixWav)) {
                setStatus(-1);
            } else {
                // The result is not checked: a player that failed to load leaves m_audioLoaded
                // false, and the first playback tries again.
                auto preload = preloadMusic();
                co_await preload;
                setStatus(1);
            }
        }
    } catch (const std::exception &e) {
        // An unknown media folder: the page shows its error instead of losing the failure.
        logMessage(q("loadTake error ") + QString::fromUtf8(e.what()));
        setStatus(-1);
    }
}

QCoro::Task<bool> TrackEditingModel::preloadMusic() {
    if (!m_audioPath || !m_audioPlayer) co_return false;
    try {
        auto set = m_audioPlayer->setFilePath(*m_audioPath);
        std::optional<Micros> d = co_await set;
        // Prefers the duration returned by the load and falls back to what the player reports.
        setAudioTimes(d ? d : m_audioPlayer->duration(), m_audioPlayer->position());
        // Called directly so that a player already in the ready state is noticed without waiting
        // for a state signal.
        onPlayerState();
        co_return true;
    } catch (const std::exception &e) {
        logMessage(q("preloadMusic error ") + QString::fromUtf8(e.what()));
        m_audioLoaded = false;
        co_return false;
    }
}

void TrackEditingModel::onPlayerState() {
    if (!m_audioPlayer) return;
    const PlayerProcessing state = m_audioPlayer->processing();
    setLastPlayerState(state);
    // The duration may become known after loading, so it is picked up on any state change.
    if (m_audioPlayer->duration() && m_audioPlayer->duration() != m_audioDuration)
        setAudioTimes(m_audioPlayer->duration(), m_audioPosition);
    switch (state) {
    case PlayerProcessing::ready:
        m_audioLoaded = true;
        setAudioTimes(m_audioPlayer->duration(), m_audioPlayer->position());
        break;
    case PlayerProcessing::loading: m_audioLoaded = false; break;
    case PlayerProcessing::completed:
        m_replayFromStart = true;
        // The end of the sound clears the page's playing flag here; the player is left in its
        // completed state, which togglePreview() looks for.
        setPlaying(false);
        break;
    default: break;
    }
}

void TrackEditingModel::setRecLevelDb(double v) {
    if (frame::assignIfChanged(m_params.volumeOTG, v)) emit levelsChanged();
}

void TrackEditingModel::setPlaybackLevelDb(double v) {
    if (frame::assignIfChanged(m_params.volumeMusic, v)) emit levelsChanged();
}

void TrackEditingModel::resetAlignment() {
    // The tracks can't be moved while playing, and without a reference there is no neutral
    // position to return to.
    if (m_playing || !m_controller.referenceOffset()) return;
    engine::timers().singleShot(16, this, [this] {
        m_controller.setOtgOffset(0);
        engine::timers().singleShot(16, this, [this] {
            // Music at the reference with the take at 0 is the position for which cutOffsetFrom()
            // gives a cut of 0. The reference is read again because time has passed since the
            // check above.
            if (auto ref = m_controller.referenceOffset()) m_controller.setMusicOffset(*ref);
        });
    });
}

CutOffset TrackEditingModel::currentCutOffset() const {
    const auto length = m_controller.trackLengthPixels();
    // Both the length in pixels and the duration of the first track are needed; an empty result
    // means no reading.
    if (!length || !m_controller.firstLength()) return {};
    return cutOffsetFrom(m_controller.otgOffset(), m_controller.musicOffset(), m_controller.referenceOffset(), *length,
                         *m_controller.firstLength());
}

void TrackEditingModel::storeCutOffset() {
    const CutOffset c = currentCutOffset();
    // Before the two-track view has laid out there is no reading; the line-up loaded for the take stays.
    if (!c.cut) return;
    setMergeCut(c.cut);
    m_params.isNegativeMergeCutDiffDuration = c.negative;
    saveMergeSign(c.negative.value_or(false));
}

void TrackEditingModel::applyEditOp(VideoEditOp op) {
    // An export made with the earlier edits must not be reused.
    m_exportedFile.reset();
    m_editOps = appendEditOp(std::move(m_editOps), op);
    emit previewChanged();
}

void TrackEditingModel::setRotationTurns(int turns) {
    // Kept in 0 to 3, which rotationFilter() depends on.
    m_rotationTurns = ((turns % 4) + 4) % 4;
    applyEditOp(rotationOp(m_rotationTurns));
}

// The op acts as a toggle in the list, so call this only when the switch really changes: a second
// call with the same value would take the flip out again. The same holds for the vertical flip.
void TrackEditingModel::setFlipHorizontal(bool on) {
    m_flipHorizontal = on;
    applyEditOp(VideoEditOp::hflip);
}

void TrackEditingModel::setFlipVertical(bool on) {
    m_flipVertical = on;
    applyEditOp(VideoEditOp::vflip);
}

void TrackEditingModel::onAppLifecycle(AppLifecycle state) {
    m_lifecycleState = state;
    switch (state) {
    case AppLifecycle::inactive:
        // A cancelled export ends without a return code and so doesn't count as successful.
        if (m_runningExport) m_runningExport->cancel();
        break;
    // Clears the flag only; the players themselves are paused in the paused state below.
    case AppLifecycle::hidden: setPlaying(false); break;
    case AppLifecycle::paused: {
        if (m_audioPlayer) {
            // The pause is started and not awaited, since this method is no coroutine.
            auto pause = m_audioPlayer->pause();
            Q_UNUSED(pause);
        }
        m_controller.stopOtgScroll();
        setPlaying(false);
        if (m_videoPlayer) {
            auto pause = m_videoPlayer->pause();
            Q_UNUSED(pause);
        }
        break;
    }
    default: break;
    }
}

std::optional<Micros> TrackEditingModel::remainingTime() const {
    // A position beyond the duration, possible while a new file loads, gives none and not a
    // negative time.
    if (!m_audioDuration || !m_audioPosition || *m_audioDuration < *m_audioPosition) return std::nullopt;
    return *m_audioDuration - *m_audioPosition;
}

void TrackEditingModel::followPlayhead(std::optional<Micros> d) {
    // The controller gets milliseconds: 12500000 µs left means a scroll lasting 12500.
    if (d && m_controller.isAttached()) m_controller.scrollOtgToEnd(*d / 1000);
}

void TrackEditingModel::rewindFirstTrack() { m_controller.setOtgOffset(0); }

// Builds the take's files step by step and gives 1 on success and -1 on failure. With music the
// steps are low WAV, duration, picture, aligned music, take sound, mix and, if asked, the mux. A
// failed step skips the ones after it, as each needs earlier results. Without music the take's
// sound is the mix, and the mux is done whatever the argument says.
QCoro::Task<int> TrackEditingModel::synthesizeTake(bool mux) {
    // Set before any work, so an early failure can't leave an old mux or export counted as
    // current.
    m_needsMux = true;
    m_needsNewExport = true;
    m_exportedFile.reset();
    int result = -1;
    try {
        if (hasMusic()) {
            const QString music = *m_args.musicPath;
            bool failed = false;
            // The low WAV depends only on the music file, so it is made once and kept for later
            // syntheses.
            if (!m_lowWav) {
                auto low = makeLowWav(music);
                setLowWav(co_await low);
                failed = !m_lowWav;
            }
            if (!failed) {
                m_outputVideo.reset();
                if (!m_sourceDuration) {
                    auto probe = probeMediaDuration(m_args.sourceVideoPath);
                    setSourceDuration(co_await probe);
                }
                failed = !m_sourceDuration;
            }
            if (!failed) {
                auto v = videoOnlyToVideo(m_args.sourceVideoPath);
                m_videoOnly = co_await v;
                failed = !m_videoOnly;
            }
            if (!failed) {
                // Delay means silence before the music. It needs a direction flag that is present
                // and false; an absent flag gives no delay.
                const bool delay = m_params.isNegativeMergeCutDiffDuration.has_value() && !*m_params.isNegativeMergeCutDiffDuration;
                // Decibels add up: a playback level of 0.5 is about -6 dB, so with a music change
                // of +3 dB the total is about -3 dB.
                const double volume = m_params.volumeMusic + m_playbackLevelDb;
                auto w = outWavForTime(*m_sourceDuration, music, delay, m_params.mergeCutDiffDuration, volume);
                // Passes the present take sound along unchanged, because the setter takes both
                // files at once. The take sound follows in the next step.
                setTrackFiles(m_otgWav, co_await w);
                failed = !m_musicSourceWav;
            }
            if (!failed) {
                auto a = videoOnlyToAudio(m_args.sourceVideoPath, m_params.volumeOTG);
                setTrackFiles(co_await a, m_musicSourceWav);
                failed = !m_otgWav;
            }
            if (!failed) {
                auto m = mixOtgWithMusic(*m_musicSourceWav, *m_otgWav);
                m_mixWav = co_await m;
                failed = !m_mixWav;
            }
            if (!failed && mux) {
                auto x = muxVideoWithAudio(*m_mixWav, *m_videoOnly);
                std::optional<QString> out = co_await x;
                if (!out) {
                    failed = true;
                } else {
                    m_outputVideo = out;
                    auto reload = reloadTakeVideo();
                    co_await reload;
                    // Cleared after the video has been reloaded, so ensureTakeSynthesized()
                    // repeats the mux if either step was cut short by an exception.
                    m_needsMux = false;
                }
            }
            result = failed ? -1 : 1;
        } else {
            m_outputVideo.reset();
            bool failed = false;
            auto a = videoOnlyToAudio(m_args.sourceVideoPath, std::nullopt);
            const std::optional<QString> otg = co_await a;
            setTrackFiles(otg, otg ? otg : m_musicSourceWav);
            failed = !m_otgWav;
            if (!failed) {
                m_mixWav = m_otgWav;
                auto v = videoOnlyToVideo(m_args.sourceVideoPath);
                m_videoOnly = co_await v;
                failed = !m_videoOnly;
            }
            if (!failed) {
                auto x = muxVideoWithAudio(*m_mixWav, *m_videoOnly);
                std::optional<QString> out = co_await x;
                failed = !out;
                if (out) {
                    m_outputVideo = out;
                    auto reload = reloadTakeVideo();
                    co_await reload;
                    m_needsMux = false;
                }
            }
            result = failed ? -1 : 1;
        }
    } catch (...) {
        // The attempted parameters are recorded on an exception too, before it goes on to the
        // caller.
        m_lastSynthParams = copyMergeParams(m_params);
        throw;
    }
    m_lastSynthParams = copyMergeParams(m_params);
    co_return result;
}

// Makes sure that a muxed video for the current line-up and levels exists. Missing files cause a
// full synthesis, unchanged parameters need at most the mux, and changed ones rebuild everything.
// Exceptions become false, so callers check just one result.
QCoro::Task<bool> TrackEditingModel::ensureTakeSynthesized() {
    try {
        if (!m_mixWav || !m_videoOnly) {
            auto synth = synthesizeTake(true);
            const int r = co_await synth;
            co_return r >= 0;
        }
        // Reads the tracks' present position into the parameters; the comparison below would
        // otherwise miss a drag.
        storeCutOffset();
        if (mergeParamsEqual(m_lastSynthParams, m_params)) {
            if (m_needsMux) {
                auto x = muxVideoWithAudio(*m_mixWav, *m_videoOnly);
                std::optional<QString> out = co_await x;
                if (!out) co_return false;
                m_outputVideo = out;
                auto reload = reloadTakeVideo();
                co_await reload;
                m_needsMux = false;
            }
            co_return true;
        }
        m_lastSynthParams = copyMergeParams(m_params);
        auto synth = synthesizeTake(true);
        const int r = co_await synth;
        co_return r >= 0;
    } catch (const std::exception &e) {
        logMessage(q("ensureTakeSynthesized error ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

std::optional<QString> TrackEditingModel::usePreviewAudio(const std::optional<QString> &path) {
    // The path alone proves nothing, so the file must exist before it becomes the preview sound.
    if (!path || !QFileInfo(*path).isFile()) return std::nullopt;
    m_audioPath = path;
    return path;
}

QCoro::Task<void> TrackEditingModel::reloadTakeVideo() {
    if (m_videoPlayer) {
        // Cuts the old player's signals first, so none of them reaches the model while the player
        // goes away.
        disconnect(m_videoPlayer.get(), nullptr, this, nullptr);
        m_videoPlayer.reset();
        setVideoPlaying(false);
        // Gives the old player time to let go before a new one opens the output.
        co_await engine::timers().sleep(kReloadSettleMs);
    }
    if (m_outputVideo) {
        m_videoPlayer = videoPlayerFactory()(*m_outputVideo);
        if (m_videoPlayer) {
            connect(m_videoPlayer.get(), &VideoPlayer::changed, this, [this] {
                if (m_videoPlayer) setVideoPlaying(m_videoPlayer->playing());
            });
            auto init = m_videoPlayer->initialise();
            co_await init;
        }
        emit previewChanged();
    }
}

// Acts as the play and pause button. It first brings the mix up to date with the tracks' position,
// then chooses one of three actions: start over after the end, pause while playing, or resume from
// the current position.
QCoro::Task<void> TrackEditingModel::togglePreview() {
    storeCutOffset();
    if (!mergeParamsEqual(m_lastSynthParams, m_params)) {
        m_lastSynthParams = copyMergeParams(m_params);
        // The mix is about to be rewritten, so the player must load it again before playing.
        m_audioLoaded = false;
        loading(true);
        auto synth = synthesizeTake(false);
        int r = -1;
        try {
            r = co_await synth;
        } catch (...) {
            loading(false);
            throw;
        }
        loading(false);
        if (r < 0) {
            toast(recText(q("Synthesis failed!"), q("合成失败！"), q("合成失敗！")));
            // Forgets the failed parameters; otherwise the next press would find them equal and
            // skip the new attempt.
            m_lastSynthParams.reset();
            co_return;
        }
    }
    if (!m_mixWav) co_return;
    if (!usePreviewAudio(m_mixWav)) {
        toast(recText(q("Please synthesize the video first."), q("请先合成视频。"), q("請先合成影片。")));
        co_return;
    }
    // Asks the player itself, as the m_playing flag is also cleared by lifecycle changes.
    const bool playerPlaying = m_audioPlayer && m_audioPlayer->playing();
    const bool completed = m_lastPlayerState == PlayerProcessing::completed;
    // A completed player whose position lies before the end was moved back since; it skips this
    // branch and resumes from that position in the last one.
    if (completed && (!m_audioDuration || !m_audioPosition || *m_audioPosition >= *m_audioDuration)) {
        if (!m_audioPath) co_return;
        auto play = playPreviewAudio(true);
        const bool ok = co_await play;
        if (ok) {
            rewindFirstTrack();
            followPlayhead(remainingTime());
        } else {
            toast(resourceLoadingText());
            loading(false);
        }
    } else if (playerPlaying && !completed) {
        m_controller.stopOtgScroll();
        if (!m_audioPath) co_return;
        // No restart is asked for, so a running player takes the pause path, after a seek that
        // pins the shown position.
        auto play = playPreviewAudio(false, m_audioPosition);
        const bool ok = co_await play;
        if (!ok) toast(resourceLoadingText());
    } else if (m_audioPath) {
        auto play = playPreviewAudio(true, m_audioPosition);
        const bool ok = co_await play;
        if (ok) followPlayhead(remainingTime());
        else toast(resourceLoadingText());
    }
}

// Plays or pauses. With restart it plays, from the given position or else from 0; without it a
// running player is paused and a stopped one is started.
QCoro::Task<bool> TrackEditingModel::playPreviewAudio(bool restart, std::optional<Micros> at) {
    if (!m_audioPlayer) co_return false;
    if (!m_audioLoaded) {
        auto load = loadPreviewAudio();
        const bool ok = co_await load;
        if (!ok) co_return false;
    }
    // Copied into the coroutine, so the flag can still be read if the model is destroyed during a
    // sleep.
    auto alive = m_alive;
    // Waits for the ready state in steps of 160 ms, at most 19 of them or 3040 ms, and then goes
    // on even if the player is still not ready.
    for (int waited = 0; !m_audioLoaded && waited < 3000; waited += 160) {
        co_await engine::timers().sleep(160);
        if (!*alive) co_return false;
    }
    // Remembered in a member, and cleared once playback starts.
    if (restart) m_pendingRestart = true;
    m_audioPlayer->setVolume(1.0);
    if (m_pendingRestart && !at) {
        m_audioPlayer->seek(0);
        setAudioPosition(0);
    }
    if (at) {
        m_audioPlayer->seek(*at);
        setAudioPosition(at);
    }
    if (!m_audioPlayer->playing() || restart) {
        setPlaying(true);
        m_pendingRestart = false;
        m_audioPlayer->play();
    } else {
        auto pause = m_audioPlayer->pause();
        co_await pause;
    }
    co_return true;
}

QCoro::Task<bool> TrackEditingModel::loadPreviewAudio() {
    if (!m_audioPath) {
        // Without a sound file the user is asked for one; a missing dialog callback counts as
        // nothing picked.
        std::optional<QString> picked = m_ui.pickAudioFile ? m_ui.pickAudioFile() : std::nullopt;
        if (!picked) co_return false;
        m_audioPath = picked;
    }
    m_audioLoaded = false;
    auto preload = preloadMusic();
    const bool ok = co_await preload;
    if (!ok) m_audioLoaded = false;
    co_return ok;
}

QCoro::Task<void> TrackEditingModel::openVideoPreview() {
    // Does nothing while the sound preview plays, so the two can't be heard at once.
    if (m_playing) co_return;
    loading(true);
    auto ensure = ensureTakeSynthesized();
    const bool ok = co_await ensure;
    loading(false);
    if (!ok || !m_videoPlayer || !m_ui.openPreview) co_return;
    auto preview = m_ui.openPreview();
    co_await preview;
    // Checked again because the player may have been replaced or dropped while the preview was
    // open. It is left paused at the start for the next opening.
    if (m_videoPlayer) {
        auto pause = m_videoPlayer->pause();
        co_await pause;
        auto seek = m_videoPlayer->seekTo(0);
        co_await seek;
    }
}

// Runs one save at a time: m_saving is set before the first suspension and cleared on every way
// out, also on an exception, or saving would stay blocked.
QCoro::Task<void> TrackEditingModel::saveTakeToGallery() {
    if (m_saving || m_playing) co_return;
    m_saving = true;
    try {
        loading(true);
        auto ensure = ensureTakeSynthesized();
        const bool ok = co_await ensure;
        loading(false);
        co_await engine::timers().sleep(300);
        // Checked after the long synthesis, during which the user may have left the app. This
        // comes before the result, so the user is asked to return even if the synthesis failed.
        if (m_lifecycleState != AppLifecycle::resumed) {
            toast(recText(q("Please return to the app to save the video."), q("请返回 App 保存视频。"),
                          q("請返回 App 儲存影片。")));
            m_saving = false;
            co_return;
        }
        if (!ok) {
            m_saving = false;
            co_return;
        }
        // Without a question callback the video is saved without a watermark.
        bool answer = false;
        if (m_ui.ask) {
            auto question = m_ui.ask(recText(q("Add overlay for the video?"), q("是否为视频添加水印？"),
                                             q("是否為影片加入浮水印？")),
                                     recText(q("YES"), q("确定"), q("確定")), recText(q("NO"), q("取消"), q("取消")));
            answer = co_await question;
        }
        m_watermarkChoice = answer;
        co_await engine::timers().sleep(300);
        auto save = exportAndSaveTake();
        co_await save;
        m_saving = false;
    } catch (...) {
        m_saving = false;
        throw;
    }
}

// Reuses or makes the export and then stores it in the gallery. The state goes from 0 to 1 while a
// new export is made, then to 2 when saved or 3 on failure. A reused export goes from 0 straight
// to 2 or 3.
QCoro::Task<void> TrackEditingModel::exportAndSaveTake() {
    m_exportState = 0;
    m_exportPercent = 0;
    if (m_ui.showProgress)
        m_ui.showProgress(recText(q("Please don't quit the APP."), q("请不要退出 APP。"), q("請不要退出 APP。")));
    auto setState = [this](int state) {
        m_exportState = state;
        if (m_ui.updateProgress) m_ui.updateProgress(m_exportState, m_exportPercent);
    };
    auto finish = [this] {
        m_runningExport.reset();
        if (m_ui.hideProgress) m_ui.hideProgress();
    };
    try {
        if (m_outputVideo) {
            QStringList texts;
            for (VideoEditOp op : m_editOps) texts << videoEditOpFilter(op);
            const QString editText = texts.join(q(","));
            std::optional<QString> exported;
            // The last export serves again only if its file still exists, no synthesis came after
            // it, and flips, rotation, watermark and filter text are all unchanged.
            const bool reuse = m_flipHorizontal == m_exportSnapshot.flipHorizontal &&
                               m_flipVertical == m_exportSnapshot.flipVertical &&
                               m_rotationTurns == m_exportSnapshot.rotationTurns && m_exportedFile &&
                               QFileInfo(*m_exportedFile).isFile() && !m_needsNewExport &&
                               m_watermarkChoice == m_exportSnapshot.watermark && editText == m_exportSnapshot.editText;
            if (reuse) {
                exported = m_exportedFile;
            } else {
                const auto rotation = rotationFilter(m_rotationTurns);
                const std::optional<QString> extra = editText.isEmpty() ? std::nullopt : std::optional<QString>(editText);
                setState(1);
                m_exportSnapshot.watermark = m_watermarkChoice;
                if (!m_watermarkChoice && !extra) {
                    // With nothing to draw or filter the muxed video is already the result, which
                    // spares a new encoding.
                    exported = m_outputVideo;
                } else {
                    const qint64 wholeSeconds = m_sourceDuration ? *m_sourceDuration / 1000000 : 0;
                    auto alive = m_alive;
                    auto onProgress = [this, alive, wholeSeconds, setState](double seconds) {
                        if (!*alive) return;
                        // A take shorter than a second counts as one second long.
                        const double pct = seconds / double(std::max<qint64>(1, wholeSeconds)) * 100.0;
                        m_exportPercent = int(std::clamp(pct, 0.0, 100.0));
                        setState(m_exportState);
                    };
                    auto onSession = [this, alive](MediaSessionPtr s) {
                        // Kept so that the destructor and the inactive state can cancel the
                        // running export.
                        if (*alive) m_runningExport = std::move(s);
                    };
                    auto job = addWatermark(q("assets/record/zyvo_logo.png"), m_flipHorizontal, m_flipVertical, extra,
                                            m_watermarkChoice, 77.5, onSession, onProgress, rotation, *m_outputVideo);
                    exported = co_await job;
                }
                m_exportedFile = exported;
            }
            if (!exported) {
                setState(3);
                toast(savingFailedText());
            } else {
                m_exportSnapshot.editText = editText;
                m_exportSnapshot.rotationTurns = m_rotationTurns;
                m_exportSnapshot.flipHorizontal = m_flipHorizontal;
                m_exportSnapshot.flipVertical = m_flipVertical;
                // Cleared before the gallery step, so a failed save can be tried again without a
                // new export.
                m_needsNewExport = false;
                auto save = saveVideoToGallery(*exported);
                std::optional<QString> saved = co_await save;
                if (saved) {
                    setState(2);
                    toast(recText(q("Saved successfully!"), q("保存成功！"), q("儲存成功！")));
                } else {
                    setState(3);
                    toast(savingFailedText());
                }
            }
        }
    } catch (...) {
        // Closes the progress display and drops the session on failure too; otherwise the display
        // would stay open.
        finish();
        throw;
    }
    finish();
}

void TrackEditingModel::setPosition(Micros position) {
    if (frame::assignIfChanged(m_position, position)) emit positionChanged();
}

void TrackEditingModel::setStatus(int status) {
    m_status = status;
    // Emits even when the value is the same, unlike the setters below.
    emit statusChanged();
}

void TrackEditingModel::setPlaying(bool playing) {
    if (frame::assignIfChanged(m_playing, playing)) emit playbackChanged();
}

void TrackEditingModel::setLastPlayerState(std::optional<PlayerProcessing> state) {
    if (frame::assignIfChanged(m_lastPlayerState, state)) emit playbackChanged();
}

void TrackEditingModel::setAudioTimes(std::optional<Micros> duration, std::optional<Micros> position) {
    // The position goes first, so a listener to its signal still sees the old duration.
    setAudioPosition(position);
    if (frame::assignIfChanged(m_audioDuration, duration)) emit tracksChanged();
}

void TrackEditingModel::setAudioPosition(std::optional<Micros> position) {
    if (frame::assignIfChanged(m_audioPosition, position)) emit positionChanged();
}

void TrackEditingModel::setAlignment(Micros adjustTime, bool adjustNegative) {
    const bool moved = frame::assignIfChanged(m_adjustTime, adjustTime);
    // The assignment stands left of "||" so that it runs even when the time has moved; the other
    // order would skip it. Both values are in place before the one signal goes out.
    if (frame::assignIfChanged(m_adjustNegative, adjustNegative) || moved) emit tracksChanged();
}

void TrackEditingModel::setSourceDuration(std::optional<Micros> duration) {
    if (frame::assignIfChanged(m_sourceDuration, duration)) emit tracksChanged();
}

void TrackEditingModel::setTrackFiles(std::optional<QString> otgWav, std::optional<QString> musicSourceWav) {
    const bool moved = frame::assignIfChanged(m_otgWav, std::move(otgWav));
    // Same order as in setAlignment(): both files are assigned, then at most one signal follows.
    if (frame::assignIfChanged(m_musicSourceWav, std::move(musicSourceWav)) || moved) emit tracksChanged();
}

void TrackEditingModel::setLowWav(std::optional<QString> lowWav) {
    if (frame::assignIfChanged(m_lowWav, lowWav)) emit tracksChanged();
}

void TrackEditingModel::setVideoPlaying(bool playing) {
    if (frame::assignIfChanged(m_videoPlaying, playing)) emit previewChanged();
}

} // namespace zyvo::record
