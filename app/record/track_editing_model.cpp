#include "app/record/track_editing_model.h"

#include "app/frame/l10n.h"
#include "app/presets/file_services.h"
#include "engine/logger.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace zyvo::record {

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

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
    case VideoEditOp::rotateTo90: return q("transpose=1");
    case VideoEditOp::rotateTo180: return q("transpose=1,transpose=1");
    case VideoEditOp::rotateTo270: return q("transpose=1,transpose=1,transpose=1");
    case VideoEditOp::hflip: return q("hflip");
    case VideoEditOp::vflip: return q("vflip");
    }
    return {};
}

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
    switch (((turns % 4) + 4) % 4) {
    case 1: return VideoEditOp::rotateTo90;
    case 2: return VideoEditOp::rotateTo180;
    case 3: return VideoEditOp::rotateTo270;
    default: return VideoEditOp::rotateTo0;
    }
}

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
    if (!reference || !(trackLengthPx > 0)) return {};
    const double a = roundSignificant(otgOffset, 6);
    const double b = roundSignificant(musicOffset, 6);
    const double d = (a - b) + *reference;
    double t = roundSignificant(d / trackLengthPx, 10);
    if (std::fabs(t) < 0.00001) t = 0;
    return CutOffset{Micros(std::llround(double(fullDuration) * std::fabs(t))), t < 0};
}

TextForm currentTextForm() {
    const frame::AppLocale locale = frame::currentAppLocale();
    if (locale.canonicalLanguage() != q("zh")) return TextForm::english;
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

TrackEditingModel::TrackEditingModel(TrackEditingArgs args, TrackEditingUi ui, QObject *parent)
    : QObject(parent), m_args(std::move(args)), m_ui(std::move(ui)), m_audioPlayer(musicPlayerFactory()()) {
    playbackLevelDb = levelToDb(m_args.playbackLevel);
    if (m_audioPlayer) {
        connect(m_audioPlayer.get(), &MusicPlayer::positionChanged, this, [this](qint64 us) {
            audioPosition = us;
            rebuild();
        });
        connect(m_audioPlayer.get(), &MusicPlayer::stateChanged, this, [this] { onPlayerState(); });
        connect(m_audioPlayer.get(), &MusicPlayer::playingChanged, this, [this](bool on) {
            playing = on;
            rebuild();
        });
    }
}

TrackEditingModel::~TrackEditingModel() {
    *m_alive = false;
    m_controller.dispose();
    if (runningExport) runningExport->cancel();
}

void TrackEditingModel::toast(const QString &text) const {
    if (m_ui.toast) m_ui.toast(text);
}

void TrackEditingModel::loading(bool on) const {
    if (on && m_ui.showLoading) m_ui.showLoading();
    if (!on && m_ui.dismissLoading) m_ui.dismissLoading();
}

void TrackEditingModel::setMergeCut(std::optional<Micros> cut) {
    params.mergeCutDiffDuration = cut;
    saveMergeTime(cut);
}

void TrackEditingModel::setMergeNegative(std::optional<bool> negative) {
    params.isNegativeMergeCutDiffDuration = negative;
    saveMergeSign(negative);
}

QCoro::Task<void> TrackEditingModel::loadTake() {
    status = 0;
    rebuild();
    try {
        if (!sourceDuration) {
            auto probe = probeMediaDuration(m_args.sourceVideoPath);
            sourceDuration = co_await probe;
        }
        if (!hasMusic()) {
            adjustTime = 0;
        } else {
            adjustTime = loadMergeTime().value_or(100000);
            if (sourceDuration) adjustTime = std::min(adjustTime, *sourceDuration);
        }
        adjustNegative = loadMergeSign().value_or(false);
        if (!sourceDuration) {
            status = -1;
        } else {
            setMergeCut(adjustTime);
            setMergeNegative(adjustNegative);
            if (!mergeParamsEqual(lastSynthParams, params)) lastSynthParams = copyMergeParams(params);
            auto synth = synthesizeTake(false);
            const int r = co_await synth;
            if (r < 0) {
                status = -1;
            } else if (!usePreviewAudio(mixWav)) {
                status = -1;
            } else {
                auto preload = preloadMusic();
                co_await preload;
                status = 1;
            }
        }
    } catch (const std::exception &e) {
        // An unknown media folder: the page shows its error instead of losing the failure.
        logMessage(q("loadTake error ") + QString::fromUtf8(e.what()));
        status = -1;
    }
    rebuild();
}

QCoro::Task<bool> TrackEditingModel::preloadMusic() {
    if (!audioPath || !m_audioPlayer) co_return false;
    try {
        auto set = m_audioPlayer->setFilePath(*audioPath);
        std::optional<Micros> d = co_await set;
        audioDuration = d ? d : m_audioPlayer->duration();
        audioPosition = m_audioPlayer->position();
        onPlayerState();
        co_return true;
    } catch (const std::exception &e) {
        logMessage(q("preloadMusic error ") + QString::fromUtf8(e.what()));
        audioLoaded = false;
        co_return false;
    }
}

void TrackEditingModel::onPlayerState() {
    if (!m_audioPlayer) return;
    const PlayerProcessing state = m_audioPlayer->processing();
    if (lastPlayerState != state) lastPlayerState = state;
    if (m_audioPlayer->duration() && m_audioPlayer->duration() != audioDuration) audioDuration = m_audioPlayer->duration();
    switch (state) {
    case PlayerProcessing::ready:
        audioLoaded = true;
        audioDuration = m_audioPlayer->duration();
        audioPosition = m_audioPlayer->position();
        break;
    case PlayerProcessing::loading: audioLoaded = false; break;
    case PlayerProcessing::completed:
        replayFromStart = true;
        playing = false;
        break;
    default: break;
    }
    rebuild();
}

void TrackEditingModel::setRecLevelDb(double v) {
    params.volumeOTG = v;
    rebuild();
}

void TrackEditingModel::setPlaybackLevelDb(double v) {
    params.volumeMusic = v;
    rebuild();
}

void TrackEditingModel::resetAlignment() {
    if (playing || !m_controller.referenceOffset()) return;
    engine::timers().singleShot(16, this, [this] {
        m_controller.setOtgOffset(0);
        engine::timers().singleShot(16, this, [this] {
            if (auto ref = m_controller.referenceOffset()) m_controller.setMusicOffset(*ref);
        });
    });
}

CutOffset TrackEditingModel::currentCutOffset() const {
    const auto length = m_controller.trackLengthPixels();
    if (!length || !m_controller.firstLength()) return {};
    return cutOffsetFrom(m_controller.otgOffset(), m_controller.musicOffset(), m_controller.referenceOffset(), *length,
                         *m_controller.firstLength());
}

void TrackEditingModel::storeCutOffset() {
    const CutOffset c = currentCutOffset();
    // Before the two-track view has laid out there is no reading; the line-up loaded for the take stays.
    if (!c.cut) return;
    setMergeCut(c.cut);
    params.isNegativeMergeCutDiffDuration = c.negative;
    saveMergeSign(c.negative.value_or(false));
}

void TrackEditingModel::applyEditOp(VideoEditOp op) {
    exportedFile.reset();
    editOps = appendEditOp(std::move(editOps), op);
    rebuild();
}

void TrackEditingModel::setRotationTurns(int turns) {
    rotationTurns = ((turns % 4) + 4) % 4;
    applyEditOp(rotationOp(rotationTurns));
}

void TrackEditingModel::setFlipHorizontal(bool on) {
    flipHorizontal = on;
    applyEditOp(VideoEditOp::hflip);
}

void TrackEditingModel::setFlipVertical(bool on) {
    flipVertical = on;
    applyEditOp(VideoEditOp::vflip);
}

void TrackEditingModel::onAppLifecycle(AppLifecycle state) {
    lifecycleState = state;
    switch (state) {
    case AppLifecycle::inactive:
        if (runningExport) runningExport->cancel();
        break;
    case AppLifecycle::hidden: playing = false; break;
    case AppLifecycle::paused: {
        if (m_audioPlayer) {
            auto pause = m_audioPlayer->pause();
            Q_UNUSED(pause);
        }
        m_controller.stopOtgScroll();
        playing = false;
        if (m_videoPlayer) {
            auto pause = m_videoPlayer->pause();
            Q_UNUSED(pause);
        }
        break;
    }
    default: break;
    }
    rebuild();
}

std::optional<Micros> TrackEditingModel::remainingTime() const {
    if (!audioDuration || !audioPosition || *audioDuration < *audioPosition) return std::nullopt;
    return *audioDuration - *audioPosition;
}

void TrackEditingModel::followPlayhead(std::optional<Micros> d) {
    if (d && m_controller.isAttached()) m_controller.scrollOtgToEnd(*d / 1000);
}

void TrackEditingModel::rewindFirstTrack() { m_controller.setOtgOffset(0); }

QCoro::Task<int> TrackEditingModel::synthesizeTake(bool mux) {
    needsMux = true;
    needsNewExport = true;
    exportedFile.reset();
    int result = -1;
    try {
        if (hasMusic()) {
            const QString music = *m_args.musicPath;
            bool failed = false;
            if (!lowWav) {
                auto low = makeLowWav(music);
                lowWav = co_await low;
                failed = !lowWav;
            }
            if (!failed) {
                outputVideo.reset();
                rebuild();
                if (!sourceDuration) {
                    auto probe = probeMediaDuration(m_args.sourceVideoPath);
                    sourceDuration = co_await probe;
                }
                failed = !sourceDuration;
            }
            if (!failed) {
                auto v = videoOnlyToVideo(m_args.sourceVideoPath);
                videoOnly = co_await v;
                failed = !videoOnly;
            }
            if (!failed) {
                const bool delay = params.isNegativeMergeCutDiffDuration.has_value() && !*params.isNegativeMergeCutDiffDuration;
                const double volume = params.volumeMusic + playbackLevelDb;
                auto w = outWavForTime(*sourceDuration, music, delay, params.mergeCutDiffDuration, volume);
                musicSourceWav = co_await w;
                failed = !musicSourceWav;
            }
            if (!failed) {
                auto a = videoOnlyToAudio(m_args.sourceVideoPath, params.volumeOTG);
                otgWav = co_await a;
                failed = !otgWav;
            }
            if (!failed) {
                auto m = mixOtgWithMusic(*musicSourceWav, *otgWav);
                mixWav = co_await m;
                failed = !mixWav;
            }
            if (!failed && mux) {
                auto x = muxVideoWithAudio(*mixWav, *videoOnly);
                std::optional<QString> out = co_await x;
                if (!out) {
                    failed = true;
                } else {
                    outputVideo = out;
                    auto reload = reloadTakeVideo();
                    co_await reload;
                    needsMux = false;
                }
            }
            rebuild();
            result = failed ? -1 : 1;
        } else {
            outputVideo.reset();
            bool failed = false;
            auto a = videoOnlyToAudio(m_args.sourceVideoPath, std::nullopt);
            otgWav = co_await a;
            failed = !otgWav;
            if (!failed) {
                mixWav = otgWav;
                musicSourceWav = otgWav;
                auto v = videoOnlyToVideo(m_args.sourceVideoPath);
                videoOnly = co_await v;
                failed = !videoOnly;
            }
            if (!failed) {
                auto x = muxVideoWithAudio(*mixWav, *videoOnly);
                std::optional<QString> out = co_await x;
                failed = !out;
                if (out) {
                    outputVideo = out;
                    auto reload = reloadTakeVideo();
                    co_await reload;
                    needsMux = false;
                }
            }
            if (failed) rebuild();
            result = failed ? -1 : 1;
        }
    } catch (...) {
        lastSynthParams = copyMergeParams(params);
        throw;
    }
    lastSynthParams = copyMergeParams(params);
    co_return result;
}

QCoro::Task<bool> TrackEditingModel::ensureTakeSynthesized() {
    try {
        if (!mixWav || !videoOnly) {
            auto synth = synthesizeTake(true);
            const int r = co_await synth;
            co_return r >= 0;
        }
        storeCutOffset();
        if (mergeParamsEqual(lastSynthParams, params)) {
            if (needsMux) {
                auto x = muxVideoWithAudio(*mixWav, *videoOnly);
                std::optional<QString> out = co_await x;
                if (!out) {
                    rebuild();
                    co_return false;
                }
                outputVideo = out;
                auto reload = reloadTakeVideo();
                co_await reload;
                needsMux = false;
            }
            co_return true;
        }
        lastSynthParams = copyMergeParams(params);
        auto synth = synthesizeTake(true);
        const int r = co_await synth;
        co_return r >= 0;
    } catch (const std::exception &e) {
        logMessage(q("ensureTakeSynthesized error ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

std::optional<QString> TrackEditingModel::usePreviewAudio(const std::optional<QString> &path) {
    if (!path || !QFileInfo(*path).isFile()) return std::nullopt;
    audioPath = path;
    rebuild();
    return path;
}

QCoro::Task<void> TrackEditingModel::reloadTakeVideo() {
    if (m_videoPlayer) {
        disconnect(m_videoPlayer.get(), nullptr, this, nullptr);
        m_videoPlayer.reset();
        videoPlaying = false;
        co_await engine::timers().sleep(kReloadSettleMs);
    }
    if (outputVideo) {
        m_videoPlayer = videoPlayerFactory()(*outputVideo);
        if (m_videoPlayer) {
            connect(m_videoPlayer.get(), &VideoPlayer::changed, this, [this] {
                if (m_videoPlayer && videoPlaying != m_videoPlayer->playing()) {
                    videoPlaying = m_videoPlayer->playing();
                    rebuild();
                }
            });
            auto init = m_videoPlayer->initialise();
            co_await init;
        }
        rebuild();
    }
}

QCoro::Task<void> TrackEditingModel::togglePreview() {
    storeCutOffset();
    if (!mergeParamsEqual(lastSynthParams, params)) {
        lastSynthParams = copyMergeParams(params);
        audioLoaded = false;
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
            lastSynthParams.reset();
            co_return;
        }
    }
    if (!mixWav) co_return;
    if (!usePreviewAudio(mixWav)) {
        toast(recText(q("Please synthesize the video first."), q("请先合成视频。"), q("請先合成影片。")));
        co_return;
    }
    const bool playerPlaying = m_audioPlayer && m_audioPlayer->playing();
    const bool completed = lastPlayerState == PlayerProcessing::completed;
    if (completed && (!audioDuration || !audioPosition || *audioPosition >= *audioDuration)) {
        if (!audioPath) co_return;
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
        if (!audioPath) co_return;
        auto play = playPreviewAudio(false, audioPosition);
        const bool ok = co_await play;
        if (!ok) toast(resourceLoadingText());
    } else if (audioPath) {
        auto play = playPreviewAudio(true, audioPosition);
        const bool ok = co_await play;
        if (ok) followPlayhead(remainingTime());
        else toast(resourceLoadingText());
    }
}

QCoro::Task<bool> TrackEditingModel::playPreviewAudio(bool restart, std::optional<Micros> at) {
    if (!m_audioPlayer) co_return false;
    if (!audioLoaded) {
        auto load = loadPreviewAudio();
        const bool ok = co_await load;
        if (!ok) co_return false;
    }
    auto alive = m_alive;
    for (int waited = 0; !audioLoaded && waited < 3000; waited += 160) {
        co_await engine::timers().sleep(160);
        if (!*alive) co_return false;
    }
    if (restart) m_pendingRestart = true;
    m_audioPlayer->setVolume(1.0);
    if (m_pendingRestart && !at) {
        m_audioPlayer->seek(0);
        audioPosition = 0;
    }
    if (at) {
        m_audioPlayer->seek(*at);
        audioPosition = at;
    }
    if (!m_audioPlayer->playing() || restart) {
        playing = true;
        m_pendingRestart = false;
        m_audioPlayer->play();
    } else {
        auto pause = m_audioPlayer->pause();
        co_await pause;
    }
    rebuild();
    co_return true;
}

QCoro::Task<bool> TrackEditingModel::loadPreviewAudio() {
    if (!audioPath) {
        std::optional<QString> picked = m_ui.pickAudioFile ? m_ui.pickAudioFile() : std::nullopt;
        if (!picked) co_return false;
        audioPath = picked;
    }
    audioLoaded = false;
    auto preload = preloadMusic();
    const bool ok = co_await preload;
    if (!ok) audioLoaded = false;
    co_return ok;
}

QCoro::Task<void> TrackEditingModel::openVideoPreview() {
    if (playing) co_return;
    loading(true);
    auto ensure = ensureTakeSynthesized();
    const bool ok = co_await ensure;
    loading(false);
    if (!ok || !m_videoPlayer || !m_ui.openPreview) co_return;
    auto preview = m_ui.openPreview();
    co_await preview;
    if (m_videoPlayer) {
        auto pause = m_videoPlayer->pause();
        co_await pause;
        auto seek = m_videoPlayer->seekTo(0);
        co_await seek;
    }
}

QCoro::Task<void> TrackEditingModel::saveTakeToGallery() {
    if (saving || playing) co_return;
    saving = true;
    try {
        loading(true);
        auto ensure = ensureTakeSynthesized();
        const bool ok = co_await ensure;
        loading(false);
        co_await engine::timers().sleep(300);
        if (lifecycleState != AppLifecycle::resumed) {
            toast(recText(q("Please return to the app to save the video."), q("请返回 App 保存视频。"),
                          q("請返回 App 儲存影片。")));
            saving = false;
            co_return;
        }
        if (!ok) {
            saving = false;
            co_return;
        }
        bool answer = false;
        if (m_ui.ask) {
            auto question = m_ui.ask(recText(q("Add overlay for the video?"), q("是否为视频添加水印？"),
                                             q("是否為影片加入浮水印？")),
                                     recText(q("YES"), q("确定"), q("確定")), recText(q("NO"), q("取消"), q("取消")));
            answer = co_await question;
        }
        watermarkChoice = answer;
        co_await engine::timers().sleep(300);
        auto save = exportAndSaveTake();
        co_await save;
        saving = false;
    } catch (...) {
        saving = false;
        throw;
    }
}

QCoro::Task<void> TrackEditingModel::exportAndSaveTake() {
    exportState = 0;
    exportPercent = 0;
    if (m_ui.showProgress)
        m_ui.showProgress(recText(q("Please don't quit the APP."), q("请不要退出 APP。"), q("請不要退出 APP。")));
    auto setState = [this](int state) {
        exportState = state;
        if (m_ui.updateProgress) m_ui.updateProgress(exportState, exportPercent);
    };
    auto finish = [this] {
        runningExport.reset();
        if (m_ui.hideProgress) m_ui.hideProgress();
    };
    try {
        if (outputVideo) {
            QStringList texts;
            for (VideoEditOp op : editOps) texts << videoEditOpFilter(op);
            const QString editText = texts.join(q(","));
            std::optional<QString> exported;
            const bool reuse = flipHorizontal == exportSnapshot.flipHorizontal &&
                               flipVertical == exportSnapshot.flipVertical &&
                               rotationTurns == exportSnapshot.rotationTurns && exportedFile &&
                               QFileInfo(*exportedFile).isFile() && !needsNewExport &&
                               watermarkChoice == exportSnapshot.watermark && editText == exportSnapshot.editText;
            if (reuse) {
                exported = exportedFile;
            } else {
                const auto rotation = rotationFilter(rotationTurns);
                const std::optional<QString> extra = editText.isEmpty() ? std::nullopt : std::optional<QString>(editText);
                setState(1);
                exportSnapshot.watermark = watermarkChoice;
                if (!watermarkChoice && !extra) {
                    exported = outputVideo;
                } else {
                    const qint64 wholeSeconds = sourceDuration ? *sourceDuration / 1000000 : 0;
                    auto alive = m_alive;
                    auto onProgress = [this, alive, wholeSeconds, setState](double seconds) {
                        if (!*alive) return;
                        // A take shorter than a second counts as one second long.
                        const double pct = seconds / double(std::max<qint64>(1, wholeSeconds)) * 100.0;
                        exportPercent = int(std::clamp(pct, 0.0, 100.0));
                        setState(exportState);
                    };
                    auto onSession = [this, alive](MediaSessionPtr s) {
                        if (*alive) runningExport = std::move(s);
                    };
                    auto job = addWatermark(q("assets/record/zyvo_logo.png"), flipHorizontal, flipVertical, extra,
                                            watermarkChoice, 77.5, onSession, onProgress, rotation, *outputVideo);
                    exported = co_await job;
                }
                exportedFile = exported;
            }
            if (!exported) {
                setState(3);
                toast(savingFailedText());
            } else {
                exportSnapshot.editText = editText;
                exportSnapshot.rotationTurns = rotationTurns;
                exportSnapshot.flipHorizontal = flipHorizontal;
                exportSnapshot.flipVertical = flipVertical;
                needsNewExport = false;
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
        finish();
        throw;
    }
    finish();
}

} // namespace zyvo::record
