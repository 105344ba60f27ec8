/*
 * Builds the track editing screen and keeps its widgets in step with a TrackEditingModel, which
 * holds the take, the levels and the playback state. User input goes down as calls on the model;
 * the model answers with signals, and the refresh methods then read its state again and repaint
 * their part. The model reaches toasts, dialogs and the export overlay through the closures of
 * makeUi, so it needs no widget of its own. The constructor must create the model before it builds
 * the waveform view and makes the connections. Loading starts only some time after the page is
 * first shown.
 */
#include "app/record/track_editing_page.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/progress_views.h"
#include "app/controls/toasts.h"
#include "app/controls/view_parts.h"
#include "app/presets/file_services.h"
#include "app/record/confirm_dialog.h"
#include "app/record/record_icons.h"
#include "app/record/video_preview_dialog.h"
#include "engine/timers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace zyvo::record {

namespace {
// Shared by showProgress and hideProgress: the overlay is dismissed by this tag, so both must use
// the same one.
const QString kProgressTag = QStringLiteral("RecordExportProgress");

// Only the colours depend on the flag. The button itself stays clickable, which is why the click
// handlers of Default and Preview ask the model whether it is playing.
QString textButtonStyle(bool enabled) {
    return QStringLiteral("QPushButton{background:%1;color:%2;border-radius:18px;padding:8px 18px;font-weight:bold;}")
        .arg(enabled ? QStringLiteral("#2A2A2A") : QStringLiteral("#1A1A1A"),
             enabled ? QStringLiteral("white") : QStringLiteral("#555555"));
}

// The export overlay's content: the state, the percentage and the message.
class ExportProgressView : public QWidget {
public:
    explicit ExportProgressView(QString message, QWidget *parent = nullptr) : QWidget(parent), m_message(std::move(message)) {
        setFixedSize(300, 150);
    }
    // Stores the values and schedules a repaint; Qt merges several update() calls, so frequent
    // progress reports don't each cost a paint.
    void set(int state, int percent) {
        m_state = state;
        m_percent = percent;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawRoundedRect(rect(), 14, 14);
        const QRectF bar(24, 60, width() - 48, 10);
        p.setBrush(QColor(70, 70, 70));
        p.drawRoundedRect(bar, 5, 5);
        // State 3 turns the filled part red; the other states share the cyan fill.
        p.setBrush(m_state == 3 ? QColor(204, 19, 0) : QColor(116, 236, 237));
        // The fill scales directly with the percentage, so callers should stay within 0 to 100. At
        // the fixed width of 300 the bar is 252 wide, and 50 percent fills 126 of it.
        p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * m_percent / 100.0, bar.height()), 5, 5);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 16, width(), 36), Qt::AlignCenter, QString::number(m_percent) + QLatin1Char('%'));
        f.setPixelSize(13);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRectF(10, 86, width() - 20, 50), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    }

private:
    QString m_message;
    int m_state = 0, m_percent = 0;
};
} // namespace

namespace {
// A level as the model holds it; the thumb greys while playing locks the levels.
void showLevel(controls::BipolarGainSlider *slider, double db, bool playing) {
    // Starting from the slider's current configuration keeps its callbacks, orientation and thumb
    // size; a fresh one would lose the handlers set in the constructor.
    controls::BipolarGainSliderConfig config = slider->config();
    config.value = db;
    config.thumbColour = playing ? QColor(153, 153, 153) : QColor(Qt::white);
    slider->setConfig(std::move(config));
}
} // namespace

// Fractions are cut, not rounded, and negative times count as zero. For 83456789 µs, ms is 83456,
// which gives 1 minute, 23 seconds and 456 / 10 = 45 hundredths: "01:23.45". Minutes wrap at 60,
// so exactly one hour reads "00:00.00" again.
QString editorTimeText(std::optional<Micros> t) {
    if (!t) return QStringLiteral("00:00.00");
    const qint64 ms = std::max<qint64>(0, *t / 1000);
    return QString::asprintf("%02lld:%02lld.%02lld", (ms / 60000) % 60, (ms / 1000) % 60, (ms % 1000) / 10);
}

std::optional<AppLifecycle> lifecycleFromQt(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive: return AppLifecycle::resumed;
    // On a desktop the application is "inactive" whenever another window has the focus. That is no
    // interruption: a long export keeps running while the player looks at something else.
    case Qt::ApplicationInactive: return std::nullopt;
    case Qt::ApplicationHidden: return AppLifecycle::hidden;
    case Qt::ApplicationSuspended: return AppLifecycle::paused;
    }
    // Reached only by a value outside the four cases; it counts as the application being active.
    return AppLifecycle::resumed;
}

// Runs before m_model is assigned, because its result is an argument of the model's constructor.
// The closures may therefore capture the page but must not touch m_model until they are called
// later.
TrackEditingUi TrackEditingPage::makeUi() {
    TrackEditingUi ui;
    ui.toast = [](const QString &t) { controls::showToast(t); };
    ui.showLoading = [] { controls::showLoading(QColor(0, 0, 0, 51)); };
    ui.dismissLoading = [] { controls::dismissLoading(); };
    ui.ask = [](QString question, QString yes, QString no) -> QCoro::Task<bool> {
        auto ask = askConfirm(question, yes, no);
        const bool answer = co_await ask;
        co_return answer;
    };
    // Both progress closures share this one pointer, so an update finds the view that the latest
    // showProgress created. Being a QPointer, it turns null when the dialog layer deletes the
    // view, and updates that arrive afterwards are dropped.
    auto view = std::make_shared<QPointer<ExportProgressView>>();
    ui.showProgress = [view](QString message) {
        auto *content = new ExportProgressView(message);
        *view = content;
        controls::DialogOptions options;
        options.tag = kProgressTag;
        options.maskColour = QColor(0, 0, 0, 179);
        options.permanent = true;
        controls::DialogLayer::instance().showCustom(content, options);
    };
    ui.updateProgress = [view](int state, int percent) {
        if (*view) (*view)->set(state, percent);
    };
    ui.hideProgress = [] { controls::DialogLayer::instance().dismiss(kProgressTag, true, controls::CloseKind::Custom); };
    ui.openPreview = [this]() -> QCoro::Task<void> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](TrackEditingModel *m) -> QCoro::Task<void> {
            // The player and the recording orientation are read once, on opening. Flips, rotation
            // and the playing state go in as getters, so the dialog sees the model's current
            // values, and its changes go straight back through the setters. All these closures
            // hold the bare model pointer, so the model has to outlive the dialog.
            TakePreviewArgs a;
            a.videoPlayer = m->videoPlayer();
            a.videoPlaying = [m] { return m->videoPlaying(); };
            a.flipHorizontal = [m] { return m->flipHorizontal(); };
            a.flipVertical = [m] { return m->flipVertical(); };
            a.rotationTurns = [m] { return m->rotationTurns(); };
            a.recordOrientation = m->args().recordOrientation;
            a.onFlipHorizontal = [m](bool on) { m->setFlipHorizontal(on); };
            a.onFlipVertical = [m](bool on) { m->setFlipVertical(on); };
            a.onRotate = [m](int turns) { m->setRotationTurns(turns); };
            auto open = openVideoPreviewDialog(a);
            co_await open;
        }(m_model.get());
    };
    ui.pickAudioFile = [] { return pickAudioFilePath(); };
    return ui;
}

TrackEditingPage::TrackEditingPage(TrackEditingArgs args, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("otgEditorPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Comes before any widget is built: the waveform view takes the model's controller, and the
    // closing refresh() reads the model throughout.
    m_model = std::make_unique<TrackEditingModel>(std::move(args), makeUi());

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->setSpacing(8);
    // Title bar.
    auto *bar = new QWidget(this);
    bar->setFixedHeight(48);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    m_back = new QPushButton(bar);
    m_back->setFlat(true);
    m_back->setIcon(QIcon(recordIcon(QStringLiteral("back"), 32)));
    connect(m_back, &QPushButton::clicked, this, &TrackEditingPage::backRequested);
    auto *title = controls::styledLabel(recText(QStringLiteral("Track Editing"), QStringLiteral("轨道编辑"), QStringLiteral("軌道編輯")),
                                        Qt::white, 18, true, bar);
    title->setObjectName(QStringLiteral("pageTitle"));
    m_save = new QPushButton(bar);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setFlat(true);
    m_save->setIconSize(QSize(30, 30));
    connect(m_save, &QPushButton::clicked, this, [this] { m_model->saveTakeToGallery(); });
    barLayout->addWidget(m_back);
    barLayout->addStretch();
    barLayout->addWidget(title);
    barLayout->addStretch();
    barLayout->addWidget(m_save);
    root->addWidget(bar);

    // Starts with empty inputs; refreshTracks supplies the files and lengths once the model has
    // them.
    m_waveform = new TrackWaveformView(&m_model->controller(), {}, this);
    root->addWidget(m_waveform);

    auto *times = new QHBoxLayout;
    m_positionLabel = controls::styledLabel(QString(), QColor(0x74, 0xEC, 0xED), 30, true, this);
    m_durationLabel = controls::styledLabel(QString(), QColor(0x88, 0x88, 0x88), 16, false, this);
    times->addStretch();
    times->addWidget(m_positionLabel);
    times->addWidget(m_durationLabel, 0, Qt::AlignBottom);
    times->addStretch();
    root->addLayout(times);

    // Level panel.
    auto *levels = new QHBoxLayout;
    // Builds one captioned slider column. The caption and slider are reference parameters, so the
    // call fills the page's members, and the setter is a pointer to the model method that stores
    // this level.
    auto makeSlider = [this](QLabel *&caption, const QString &text, controls::BipolarGainSlider *&slider, auto setter) {
        auto *col = new QVBoxLayout;
        caption = controls::styledLabel(text + QLatin1Char(':'), Qt::white, 13, false, this);
        col->addWidget(caption, 0, Qt::AlignHCenter);
        auto *row = new QHBoxLayout;
        controls::BipolarGainSliderConfig config;
        config.orientation = Qt::Vertical;
        config.thumbSize = 16;
        // The levels are kept in tenths of a dB, as the mix is made.
        config.onChanged = [this, setter](double db) {
            // Two cases are ignored: a change raised while refreshLevels writes the model's own
            // value into the slider, which would otherwise be stored back, and a change during
            // playback, when the levels are locked.
            if (m_refreshing || m_model->playing()) return;
            (m_model.get()->*setter)(std::round(db * 10) / 10);
        };
        // The end of a drag runs the same handler, so the final value is stored too. The copy has
        // to be made before the configuration is moved into the slider.
        config.onChangeEnd = config.onChanged;
        slider = new controls::BipolarGainSlider(std::move(config), this);
        slider->setFixedHeight(150);
        auto *scale = new QVBoxLayout;
        for (const char *t : {"+12dB", "0dB", "-12dB"}) {
            auto *l = controls::styledLabel(QString::fromLatin1(t), QColor(0xAA, 0xAA, 0xAA), 10, false, this,
                                            controls::LabelColour::sheet);
            scale->addWidget(l);
            // Stretches go between the labels but not after the last, which spreads the three over
            // the height with +12dB at the top and -12dB at the bottom. Wrapping in QByteArray
            // compares the text rather than the pointers.
            if (QByteArray(t) != "-12dB") scale->addStretch();
        }
        row->addWidget(slider);
        row->addLayout(scale);
        col->addLayout(row);
        return col;
    };
    levels->addStretch();
    // This call and the next one assign m_recSlider and m_playbackSlider, so the object names can
    // be set only after both.
    levels->addLayout(makeSlider(m_recLabel, recText(QStringLiteral("Rec"), QStringLiteral("录音"), QStringLiteral("錄音")),
                                 m_recSlider, &TrackEditingModel::setRecLevelDb));
    levels->addSpacing(40);
    levels->addLayout(makeSlider(m_playbackLabel,
                                 recText(QStringLiteral("Playback"), QStringLiteral("回放"), QStringLiteral("回放")),
                                 m_playbackSlider, &TrackEditingModel::setPlaybackLevelDb));
    levels->addStretch();
    m_recSlider->setObjectName(QStringLiteral("recLevel"));
    m_playbackSlider->setObjectName(QStringLiteral("playbackLevel"));
    root->addLayout(levels);
    root->addStretch();

    // Bottom row.
    auto *bottom = new QHBoxLayout;
    m_default = new QPushButton(recText(QStringLiteral("Default"), QStringLiteral("默认"), QStringLiteral("預設")), this);
    m_default->setObjectName(QStringLiteral("defaultButton"));
    connect(m_default, &QPushButton::clicked, this, [this] {
        // The button is merely painted as disabled during playback, so the click is refused here.
        if (!m_model->playing()) m_model->resetAlignment();
    });
    m_play = new QPushButton(this);
    m_play->setObjectName(QStringLiteral("playButton"));
    m_play->setFixedSize(72, 72);
    m_play->setIconSize(QSize(44, 44));
    m_play->setStyleSheet(QStringLiteral("QPushButton{background:#74ECED;border-radius:36px;}"));
    connect(m_play, &QPushButton::clicked, this, [this] {
        // The lambda captures nothing and gets the model as a parameter, which the coroutine frame
        // keeps. A capture would live in the closure object, and that is gone once the click
        // handler returns, while the coroutine may still be suspended.
        auto run = [](TrackEditingModel *m) -> QCoro::Task<void> {
            // Nobody awaits the task started below, so an exception has to be caught here to be
            // reported. The handler also takes down the loading overlay, which could otherwise
            // stay up after a failed toggle.
            try {
                auto toggle = m->togglePreview();
                co_await toggle;
            } catch (const std::exception &e) {
                logMessage(QStringLiteral("togglePreview error ") + QString::fromUtf8(e.what()));
                controls::dismissLoading();
            }
        };
        run(m_model.get());
    });
    m_preview = new QPushButton(recText(QStringLiteral("Preview"), QStringLiteral("预览"), QStringLiteral("預覽")), this);
    m_preview->setObjectName(QStringLiteral("previewButton"));
    connect(m_preview, &QPushButton::clicked, this, [this] {
        if (!m_model->playing()) m_model->openVideoPreview();
    });
    bottom->addStretch();
    bottom->addWidget(m_default);
    bottom->addSpacing(28);
    bottom->addWidget(m_play);
    bottom->addSpacing(28);
    bottom->addWidget(m_preview);
    bottom->addStretch();
    root->addLayout(bottom);

    // Status layer over the page.
    m_statusLayer = new QWidget(this);
    m_statusLayer->setObjectName(QStringLiteral("statusLayer"));
    // Asks Qt to paint the background from the style sheet, which refreshStatus changes with the
    // status.
    m_statusLayer->setAttribute(Qt::WA_StyledBackground);
    auto *statusLayout = new QVBoxLayout(m_statusLayer);
    m_spinner = controls::makeLoadingSpinner({}, m_statusLayer);
    statusLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_statusText = controls::styledLabel(recText(QStringLiteral("An unknown error occurred"), QStringLiteral("发生未知错误"),
                                                 QStringLiteral("發生未知錯誤")),
                                         Qt::white, 16, false, m_statusLayer);
    statusLayout->addWidget(m_statusText, 0, Qt::AlignCenter);

    const TrackEditingModel *model = m_model.get();
    connect(model, &TrackEditingModel::statusChanged, this, &TrackEditingPage::refreshStatus);
    connect(model, &TrackEditingModel::playbackChanged, this, &TrackEditingPage::refreshPlayback);
    connect(model, &TrackEditingModel::positionChanged, this, &TrackEditingPage::refreshPosition);
    connect(model, &TrackEditingModel::tracksChanged, this, &TrackEditingPage::refreshTracks);
    connect(model, &TrackEditingModel::levelsChanged, this, &TrackEditingPage::refreshLevels);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) {
                // A state that maps to nothing, such as the focus moving to another window, never
                // reaches the model.
                if (const auto state = lifecycleFromQt(s)) m_model->onAppLifecycle(*state);
            });
    // The signals report only later changes, so the initial state has to be drawn once by hand.
    refresh();
}

// Members are destroyed after this body but before the QWidget base. Without the disconnect, a
// signal sent while the model is torn down could call a refresh method on a half-destroyed page.
TrackEditingPage::~TrackEditingPage() { disconnect(m_model.get(), nullptr, this, nullptr); }

void TrackEditingPage::showEvent(QShowEvent *) {
    // A widget gets a show event each time it becomes visible again; the flag limits loading the
    // take to the first one.
    if (m_started) return;
    m_started = true;
    // Waits kLoadDelayMs, one second, before loading. The page is passed along with the callback,
    // which uses m_model and so needs the page alive.
    engine::timers().singleShot(kLoadDelayMs, this, [this] { m_model->loadTake(); });
}

void TrackEditingPage::resizeEvent(QResizeEvent *) {
    m_statusLayer->setGeometry(rect());
    m_statusLayer->raise();
}

bool TrackEditingPage::showsPlayIcon() const {
    auto *player = m_model->audioPlayer();
    const auto state = m_model->lastPlayerState();
    // The pause picture needs all of these at once: a known state, an existing player that is
    // playing, and a state other than completed. The last test matters because a player can still
    // report playing after it has reached the end.
    return !state || !player || !player->playing() || state == PlayerProcessing::completed;
}

void TrackEditingPage::refresh() {
    refreshPlayback();
    refreshTracks();
    refreshPosition();
    refreshLevels();
    // Comes last so that the status layer is raised above everything refreshed before it.
    refreshStatus();
}

// Applies the playback lock: while the model plays, the waveform and both sliders take no input
// and the captions and buttons are dimmed. The play picture follows the audio player through
// showsPlayIcon instead of this flag.
void TrackEditingPage::refreshPlayback() {
    const bool playing = m_model->playing();
    QColor saveColour = playing ? QColor(255, 255, 255, 26) : QColor(116, 236, 237);
    m_save->setIcon(QIcon(recordIcon(QStringLiteral("assets/save_icon.png"), 48, saveColour)));
    m_play->setIcon(QIcon(recordIcon(showsPlayIcon() ? QStringLiteral("assets/play_icon.png")
                                                     : QStringLiteral("assets/pause_icon.png"),
                                     64, Qt::black)));
    for (auto *b : {m_default, m_preview}) b->setStyleSheet(textButtonStyle(!playing));
    m_waveform->setInputEnabled(!playing);
    m_recSlider->setEnabled(!playing);
    m_playbackSlider->setEnabled(!playing);
    // The thumb colour is part of the slider configuration and depends on playing, so the levels
    // are written again here.
    refreshLevels();
    const QString dim = playing ? QStringLiteral("rgba(255,255,255,102)") : QStringLiteral("white");
    m_recLabel->setStyleSheet(QStringLiteral("color:%1;font-size:13px;").arg(dim));
    m_playbackLabel->setStyleSheet(QStringLiteral("color:%1;font-size:13px;").arg(dim));
}

void TrackEditingPage::refreshTracks() {
    const auto &m = *m_model;
    // The tracks once both WAV files of the synthesis exist.
    TrackWaveformInputs in;
    if (m.otgWav() && m.musicSourceWav()) {
        in.tracks = {
            {*m.otgWav(), recText(QStringLiteral("OTG Audio"), QStringLiteral("OTG 音频"), QStringLiteral("OTG 音訊")) + ':',
             QColor(60, 220, 90)},
            {m.lowWav() ? *m.lowWav() : *m.musicSourceWav(),
             recText(QStringLiteral("Playback"), QStringLiteral("回放"), QStringLiteral("回放")) + ':', QColor(60, 220, 90)}};
    }
    // Until the audio duration is known, the source duration stands in. The second lane uses the
    // music's own duration only when there is music and its length was given; otherwise it is as
    // long as the first.
    in.firstLength = m.audioDuration() ? m.audioDuration() : m.sourceDuration();
    in.secondLength = m.hasMusic() && m.args().musicDuration ? m.args().musicDuration : in.firstLength;
    in.cut = m.adjustTime();
    in.negative = m.adjustNegative();
    auto *model = m_model.get();
    in.onChange = [model](Micros p) { model->setPosition(p); };
    static const char *key = "inputsKey";
    // Joins the two paths and both lengths, with -1 for an unknown length, as in
    // "<paths>|12000000|-1". The tracks hold either no entry or two, so reading index 1 is valid
    // whenever the list isn't empty.
    const QString inputsKey = (in.tracks.isEmpty() ? QString() : in.tracks[0].path + in.tracks[1].path) + QLatin1Char('|') +
                              QString::number(in.firstLength.value_or(-1)) + QLatin1Char('|') +
                              QString::number(in.secondLength.value_or(-1));
    // Skips inputs whose files and lengths are unchanged, since new ones can make the view read
    // both WAV files again. The first call gets through even without tracks: an unset property
    // reads as an empty string, while the key contains at least the separators. The cut and its
    // direction aren't in the key, so a change of those alone passes nothing on.
    if (m_waveform->property(key).toString() != inputsKey) {
        m_waveform->setProperty(key, inputsKey);
        m_waveform->setInputs(in);
    }
    // Shows the audio duration without the fallback used for the lanes, so it reads "00:00.00"
    // until that duration is known.
    m_durationLabel->setText(QStringLiteral(" / ") + editorTimeText(m.audioDuration()));
}

void TrackEditingPage::refreshPosition() { m_positionLabel->setText(editorTimeText(m_model->position())); }

void TrackEditingPage::refreshLevels() {
    const bool playing = m_model->playing();
    // Tells the slider handlers that the changes come from the model. It must be set before the
    // first showLevel and cleared after the last.
    m_refreshing = true;
    showLevel(m_recSlider, m_model->params().volumeOTG, playing);
    showLevel(m_playbackSlider, m_model->params().volumeMusic, playing);
    m_refreshing = false;
}

void TrackEditingPage::refreshStatus() {
    // Status 1 hides the layer and frees the page. 0 dims the page and shows the spinner, and -1
    // shows the error text on a transparent layer. While visible, the layer lies over the controls
    // and keeps clicks from reaching them.
    const int status = m_model->status();
    m_statusLayer->setVisible(status != 1);
    m_statusLayer->setStyleSheet(status == 0 ? QStringLiteral("#statusLayer{background:rgba(0,0,0,51);}")
                                             : QStringLiteral("#statusLayer{background:transparent;}"));
    m_spinner->setVisible(status == 0);
    m_statusText->setVisible(status == -1);
    m_statusLayer->setGeometry(rect());
    m_statusLayer->raise();
}

} // namespace zyvo::record
