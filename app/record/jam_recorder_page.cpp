/*
 * Builds the jam recorder's screen from hand-placed widgets and keeps it in step with the model
 * that the page owns. Control runs in a loop: a click or slider move calls the model, the model
 * signals what changed, and the matching refresh method reads the state back and redraws that
 * part. The recorder's state lives in the model; the widgets show copies of it. The constructor
 * depends on its order: the model first, then the widgets, then the signal connections, then one
 * full refresh. Showing, hiding, suspending and tilting the device are passed to the model in the
 * same way as clicks.
 */
#include "app/record/jam_recorder_page.h"

#include "app/controls/hover_text.h"
#include "app/controls/timeline_views.h"
#include "app/controls/toasts.h"
#include "app/record/confirm_dialog.h"
#include "app/record/record_icons.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zyvo::record {

namespace {
QString q(const char *s) { return QString::fromUtf8(s); }
const QColor kRedOrange(255, 69, 0);

// The camera's picture stands here; without a camera it is a dark field.
class CameraPlaceholder : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(24, 26, 32));
        g.setColorAt(1, QColor(8, 8, 10));
        p.fillRect(rect(), g);
    }
};

// QSlider holds integers, so levels are counted in thousandths: a maximum of 1000 stands for level
// 1.0 and 500 for 0.5, and the handlers divide by 1000.0. The parent widget owns the slider.
QSlider *levelSlider(QWidget *parent, int maximum) {
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setRange(0, maximum);
    s->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{height:4px;background:#444;border-radius:2px;}"
        "QSlider::sub-page:horizontal{background:#74ECED;border-radius:2px;}"
        "QSlider::handle:horizontal{background:white;width:16px;height:16px;margin:-6px 0;border-radius:8px;}"));
    return s;
}
} // namespace

// The button is 12 pixels larger than its picture, 6 on each side, to leave room while the picture
// turns; a 34 pixel icon gives a 46 pixel button.
TurningIconButton::TurningIconButton(QString asset, int iconSize, QWidget *parent)
    : QPushButton(parent), m_asset(std::move(asset)), m_iconSize(iconSize) {
    setFlat(true);
    setFixedSize(iconSize + 12, iconSize + 12);
    setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
}

// A call without pressedAsset also drops a pressed picture set earlier; paintEvent then tints the
// normal one instead.
void TurningIconButton::setAsset(const QString &asset, std::optional<QString> pressedAsset) {
    m_asset = asset;
    m_pressed = std::move(pressedAsset);
    update();
}

void TurningIconButton::turnTo(double turns, int ms) {
    // A refresh may repeat the same target, and that must not restart the turn: the call is
    // ignored while a turn towards the target runs or once it is reached.
    if (turns == m_target && (m_step.isActive() || m_turns == turns)) return;
    m_step.cancel();
    // Starting from the angle now on screen, not from the old target, keeps the picture from
    // jumping when a turn is interrupted.
    m_from = m_turns;
    m_target = turns;
    m_start = engine::timers().now();
    // At least 1, because the step divides by it.
    m_ms = std::max(1, ms);
    // The step holds itself only weakly; the pending timer holds it strongly, so the step is freed once the
    // turn ends or its timer is dropped (a step holding itself would never be freed).
    auto step = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakStep = step;
    *step = [this, weakStep] {
        // Progress comes from the clock and not from counting steps, so late timers do not stretch
        // the turn. From 0 to 0.25 in 300 ms, the step at 150 ms has f = 0.5 and m_turns = 0.125,
        // which is 45 degrees. The clamp stops a late last step from overshooting. The path is
        // plain interpolation, so 0 to 0.75 passes through 0.5 and does not take the shorter way
        // back.
        const double f = std::clamp(double(engine::timers().now() - m_start) / m_ms, 0.0, 1.0);
        m_turns = m_from + (m_target - m_from) * f;
        update();
        if (f >= 1.0) return;
        // The lock succeeds while the step runs, because its caller holds it: the local in turnTo
        // for the first call, the timer's callback for later ones.
        if (auto next = weakStep.lock()) m_step = engine::timers().singleShot(16, this, [next] { (*next)(); });
    };
    (*step)();
}

void TurningIconButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.4);
    const QString asset = isDown() && m_pressed ? *m_pressed : m_asset;
    // A held button without a pressed picture shows the normal one in light grey instead of white.
    const QPixmap pm = recordIcon(asset, m_iconSize, isDown() && !m_pressed ? QColor(200, 200, 200) : Qt::white);
    // The origin moves to the button's centre before the rotation; in the other order the icon
    // would swing around the top left corner. A turn of 0.25 is 90 degrees clockwise.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(360.0 * m_turns);
    p.drawPixmap(QPointF(-m_iconSize / 2.0, -m_iconSize / 2.0), pm);
}

RecordButton::RecordButton(QWidget *parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("recordButton"));
    setFixedSize(76, 76);
    setFlat(true);
    setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
}

void RecordButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    // The 4 pixel pen straddles the radius, so the ring covers 32 to 36 and fits the button's half
    // width of 38. The idle disc of radius 27 leaves a gap of 5 inside it.
    p.drawEllipse(c, 34, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(kRedOrange);
    if (m_recording) p.drawRoundedRect(QRectF(c.x() - 14, c.y() - 14, 28, 28), 6, 6);
    else p.drawEllipse(c, 27, 27);
}

JamRecorderPage::JamRecorderPage(frame::SystemVolumeService *volume, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("jamRecorderPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // These callbacks let the model act on the screen without knowing the widgets. pushEditor
    // keeps a bare pointer to the page, which relies on the page owning the model.
    JamRecorderUi ui;
    ui.toast = [](const QString &t) { controls::showToast(t); };
    ui.showLoading = [] { controls::showLoading(); };
    ui.dismissLoading = [] { controls::dismissLoading(); };
    ui.pushEditor = [this](TrackEditingArgs a) { emit editorRequested(a); };
    ui.pickAudioFile = [] { return pickAudioFilePath(); };
    // This lambda is a coroutine and must stay free of captures: they would live in the lambda
    // object, which may be gone by the time the answer resumes the coroutine.
    ui.askMaximumVolume = []() -> QCoro::Task<bool> {
        auto ask = askConfirm();
        const bool yes = co_await ask;
        co_return yes;
    };
    m_model = std::make_unique<JamRecorderModel>(ui, volume, std::make_shared<LocalAudioSession>());

    // The preview steers the camera inside the model, so the model has to exist by now. Qt stacks
    // later siblings above earlier ones; creating the preview first puts the bar, the hint and the
    // panel over the picture.
    m_preview = new controls::CameraPreviewView(m_model->cameraControl(), new CameraPlaceholder, {}, this);
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setFlat(true);
    m_back->setIcon(QIcon(recordIcon(QStringLiteral("back"), 32)));
    m_back->setIconSize(QSize(28, 28));
    connect(m_back, &QPushButton::clicked, this, &JamRecorderPage::backRequested);

    m_musicBar = new QPushButton(this);
    m_musicBar->setObjectName(QStringLiteral("musicBar"));
    m_musicBar->setStyleSheet(QStringLiteral("QPushButton{background:rgba(0,0,0,120);border-radius:18px;}"));
    m_musicIcon = new TurningIconButton(QStringLiteral("assets/select_music_icon.png"), 22, m_musicBar);
    // Mouse events pass through the icon, so a press on it counts as a press on the bar.
    m_musicIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    controls::TextStyle titleStyle;
    titleStyle.size = 15;
    titleStyle.weight = 600;
    m_title = new controls::HoverMarqueeText(QString(), titleStyle, m_musicBar);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The returned task is dropped here and in the later handlers that call coroutines. A QCoro
    // task starts at once and runs on without its Task object, so the click does not wait for the
    // result.
    connect(m_musicBar, &QPushButton::clicked, this, [this] { m_model->onMusicBar(); });

    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(QStringLiteral("elapsed"));
    m_elapsed->setAlignment(Qt::AlignCenter);
    m_elapsed->setStyleSheet(QStringLiteral("color:white;font-size:30px;font-weight:bold;background:transparent;"));
    m_usbHint = new QLabel(recText(q("Please connect to your ZYVO device with a USB cable."), q("请通过USB接入相关ZYVO设备"),
                                   q("請將你的ZYVO設備連上USB線")),
                           this);
    m_usbHint->setObjectName(QStringLiteral("usbHint"));
    m_usbHint->setAlignment(Qt::AlignCenter);
    m_usbHint->setWordWrap(true);
    // The hint lies over the preview and lets mouse presses through to it.
    m_usbHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_usbHint->setStyleSheet(QStringLiteral("color:rgb(255,69,0);font-size:13px;background:transparent;"));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("controlPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps this background and its rounded corners off the labels and sliders
    // inside the panel.
    m_panel->setStyleSheet(QStringLiteral("#controlPanel{background:rgba(12,12,12,235);border-top-left-radius:18px;"
                                          "border-top-right-radius:18px;}"));
    m_recLabel = new QLabel(recText(q("Rec Level"), q("录音音量"), q("錄音音量")) + ':', m_panel);
    m_playbackLabel = new QLabel(recText(q("Playback Level"), q("回放音量"), q("回放音量")) + ':', m_panel);
    for (auto *l : {m_recLabel, m_playbackLabel}) l->setStyleSheet(QStringLiteral("color:white;font-size:13px;"));
    m_recSlider = levelSlider(m_panel, 1000);
    m_recSlider->setObjectName(QStringLiteral("recLevel"));
    m_playbackSlider = levelSlider(m_panel, 500);
    m_playbackSlider->setObjectName(QStringLiteral("playbackLevel"));
    connect(m_recSlider, &QSlider::valueChanged, this, [this](int v) {
        // setValue in refreshLevels fires valueChanged too, and the flag stops that echo. A volume
        // of 0.3336 is shown as 334 and would otherwise be written back as 0.334.
        if (!m_refreshing) m_model->setRecLevel(v / 1000.0);
    });
    connect(m_playbackSlider, &QSlider::valueChanged, this, [this](int v) {
        // The slider is disabled during a take, but code can still set a disabled slider, so
        // recording is tested here as well.
        if (!m_refreshing && !m_model->camera().recording()) m_model->setPlaybackLevel(v / 1000.0);
    });

    m_play = new TurningIconButton(QStringLiteral("assets/play_icon.png"), 34, m_panel);
    m_play->setObjectName(QStringLiteral("playButton"));
    m_play->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_play, &QPushButton::clicked, this, [this] {
        // The button can look enabled while the preview is inactive or not ready, since only
        // recording disables it; such clicks end here.
        if (!m_model->controlsMayAct()) return;
        m_model->playMusic(false);
    });
    // The secondary press (right click) plays the track again from its start.
    connect(m_play, &QWidget::customContextMenuRequested, this, [this] {
        if (!m_model->controlsMayAct()) return;
        m_model->playMusic(true);
    });
    m_addRemove = new TurningIconButton(QStringLiteral("assets/add_music_icon.png"), 34, m_panel);
    m_addRemove->setObjectName(QStringLiteral("addRemoveButton"));
    connect(m_addRemove, &QPushButton::clicked, this, [this] { m_model->onAddRemoveMusic(); });
    m_addRemoveLabel = new QLabel(m_panel);
    m_addRemoveLabel->setAlignment(Qt::AlignCenter);
    m_addRemoveLabel->setStyleSheet(QStringLiteral("color:white;font-size:11px;"));
    m_record = new RecordButton(m_panel);
    connect(m_record, &QPushButton::clicked, this, [this] { m_model->onRecordButton(); });
    m_switch = new TurningIconButton(QStringLiteral("assets/switch2_1.png"), 34, m_panel);
    m_switch->setObjectName(QStringLiteral("switchButton"));
    m_switch->setAsset(QStringLiteral("assets/switch2_1.png"), QStringLiteral("assets/switch2_2.png"));
    connect(m_switch, &QPushButton::clicked, this, [this] { m_model->switchCamera(); });

    // musicPositionChanged is left unconnected: nothing on this page shows the position, so a
    // playing track does not cause constant redraws.
    const JamRecorderModel *model = m_model.get();
    connect(model, &JamRecorderModel::musicChanged, this, &JamRecorderPage::refreshMusic);
    connect(model, &JamRecorderModel::levelsChanged, this, &JamRecorderPage::refreshLevels);
    connect(model, &JamRecorderModel::recordingChanged, this, &JamRecorderPage::refreshRecording);
    connect(model, &JamRecorderModel::elapsedChanged, this, &JamRecorderPage::refreshElapsed);
    connect(model, &JamRecorderModel::orientationChanged, this, &JamRecorderPage::refreshOrientation);
    connect(model, &JamRecorderModel::activityChanged, this, &JamRecorderPage::refreshActivity);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // The inactive and hidden states are ignored, so a mere loss of focus pauses nothing. The
        // model can therefore get resumed with no paused before it.
        switch (s) {
        case Qt::ApplicationSuspended: m_model->onAppLifecycle(AppLifecycle::paused); break;
        case Qt::ApplicationActive: m_model->onAppLifecycle(AppLifecycle::resumed); break;
        default: break;
        }
    });
    // Signals report changes only, so the starting state is drawn once here, after the last widget
    // has been created.
    refresh();
}

// The body runs while the model still exists. The sensor goes first because its handler uses the
// model. The model's signals are cut next: m_model is destroyed right after the body, and a signal
// sent during that would run a refresh on a page already half gone.
JamRecorderPage::~JamRecorderPage() {
    if (m_accelerometer) m_accelerometer->unsubscribe();
    disconnect(m_model.get(), nullptr, this, nullptr);
}

void JamRecorderPage::setUsbConnected(bool on) {
    m_usbConnected = on;
    m_usbHint->setVisible(!m_usbConnected);
}

void JamRecorderPage::setAccelerometer(std::shared_ptr<frame::AccelerometerSource> source) {
    // The old source is released before it is replaced, so that two sources do not feed the model
    // at once. Passing null just detaches.
    if (m_accelerometer) m_accelerometer->unsubscribe();
    m_accelerometer = std::move(source);
    if (!m_accelerometer) return;
    try {
        // The source is shared and may outlive the page, hence the QPointer in the handler. If
        // subscribing throws, the page carries on without this source's samples, but the source
        // stays stored and unsubscribe is still called on it later.
        QPointer<JamRecorderPage> self(this);
        m_accelerometer->subscribe(200, [self](double x, double y, double z) {
            if (self) self->m_model->onAccelerometer(x, y, z);
        });
    } catch (const std::exception &e) {
        logMessage(q("AppSensorsMixin error: ") + QString::fromUtf8(e.what()));
    }
}

// A missing path means no track is chosen. With a path, an empty title is treated like an absent
// one.
QString JamRecorderPage::musicTitleText() const {
    if (!m_model->musicPath()) return recText(q("Select Music"), q("选择音乐"), q("選擇音樂"));
    const auto title = m_model->musicTitle();
    if (!title || title->isEmpty()) return recText(q("Unknown Music"), q("未知音乐"), q("未知音樂"));
    return *title;
}

// The first show starts the model and skips onPageVisible, because m_everShown is still false at
// that test; setting the flag any earlier would run both. Later shows, including a window restored
// by the system, go to onPageVisible.
void JamRecorderPage::showEvent(QShowEvent *) {
    if (!m_started) {
        m_started = true;
        m_model->start();
    }
    // Shown again (the editor on top was closed): activate after 300 ms.
    if (m_everShown) m_model->onPageVisible();
    m_everShown = true;
}

void JamRecorderPage::hideEvent(QHideEvent *) {
    if (m_everShown) m_model->onPageHidden();
}

// Qt delivers a resize event before the first show, so the constructor needs no layout call.
void JamRecorderPage::resizeEvent(QResizeEvent *) { layoutPanel(); }

void JamRecorderPage::layoutPanel() {
    const int w = width(), h = height();
    m_preview->setGeometry(rect());
    // The picture inside the preview is stretched by hand to fill it; only the first direct child
    // found is treated this way.
    if (auto *child = m_preview->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) child->setGeometry(m_preview->rect());
    m_back->setGeometry(6, 8, 40, 40);
    m_musicBar->setGeometry(56, 10, w - 112, 36);
    m_musicIcon->move(8, (36 - m_musicIcon->height()) / 2);
    // The title starts at x = 46 and ends 12 pixels before the bar's right edge: on a page 400
    // wide the bar is 288 and the title 230.
    m_title->setGeometry(8 + m_musicIcon->width() + 4, 0, m_musicBar->width() - m_musicIcon->width() - 24, 36);
    m_usbHint->setGeometry(20, 50, w - 40, 36);
    m_elapsed->setGeometry(0, 88, w, 44);
    const int panelH = 250;
    m_panel->setGeometry(0, h - panelH, w, panelH);
    m_recLabel->setGeometry(20, 14, w - 40, 18);
    m_recSlider->setGeometry(20, 36, w - 40, 22);
    m_playbackLabel->setGeometry(20, 66, w - 40, 18);
    m_playbackSlider->setGeometry(20, 88, w - 40, 22);
    const int rowY = 140;
    // Four equal columns, each control centred in its own, in the panel's coordinates. At width
    // 400 a column is 100, so the 46 pixel play button lands at x = 27 and the 76 pixel record
    // button at 212.
    const int col = w / 4;
    m_play->move(col / 2 - m_play->width() / 2, rowY + 12);
    m_addRemove->move(col + col / 2 - m_addRemove->width() / 2, rowY + 12);
    m_addRemoveLabel->setGeometry(col, rowY + 12 + m_addRemove->height(), col, 16);
    m_record->move(2 * col + col / 2 - m_record->width() / 2, rowY + 4);
    m_switch->move(3 * col + col / 2 - m_switch->width() / 2, rowY + 12);
}

void JamRecorderPage::refresh() {
    refreshMusic();
    refreshLevels();
    refreshRecording();
    refreshOrientation();
    refreshActivity();
    m_usbHint->setVisible(!m_usbConnected);
}

void JamRecorderPage::refreshMusic() {
    const auto &m = *m_model;
    m_title->setText(musicTitleText());
    // A track that has run out shows the play icon even if the playing flag is still set. With no
    // player state yet the comparison is true, and the flag alone decides.
    const bool showPause = m.musicPlaying() && m.lastPlayerState() != PlayerProcessing::completed;
    m_play->setAsset(showPause ? QStringLiteral("assets/pause_icon.png") : QStringLiteral("assets/play_icon.png"));
    m_addRemove->setAsset(m.musicPath() ? QStringLiteral("assets/remove_icon.png")
                                        : QStringLiteral("assets/add_music_icon.png"));
    m_addRemoveLabel->setText(m.musicPath() ? recText(q("Remove"), q("移除"), q("移除"))
                                            : recText(q("Add Music"), q("添加音乐"), q("新增音樂")));
}

void JamRecorderPage::refreshLevels() {
    const auto &m = *m_model;
    // Both setValue calls must stay between the two assignments of this flag. Returning early
    // would leave it set, and the sliders would no longer reach the model.
    m_refreshing = true;
    const auto volume = m.outputVolume();
    // With no known output volume there is no level to show, so the label and slider are hidden.
    m_recLabel->setVisible(volume.has_value());
    m_recSlider->setVisible(volume.has_value());
    if (volume) m_recSlider->setValue(int(std::lround(std::clamp(*volume, 0.0, 1.0) * 1000)));
    // The slider ends at 0.5, so a higher level sits at its end: the model's initial 1.0 shows as
    // 500, and the model keeps 1.0 because the echo is blocked.
    m_playbackSlider->setValue(int(std::lround(std::clamp(m.playbackLevel(), 0.0, 0.5) * 1000)));
    m_refreshing = false;
}

// The record button is left enabled, as it is also the control that ends a take.
void JamRecorderPage::refreshRecording() {
    const bool recording = m_model->camera().recording();
    m_elapsed->setVisible(recording);
    refreshElapsed();
    m_recSlider->setEnabled(!recording);
    m_playbackSlider->setEnabled(!recording);
    m_play->setEnabled(!recording);
    m_addRemove->setEnabled(!recording);
    m_switch->setEnabled(!recording);
    m_record->setRecording(recording);
    // The style sheet fixes the label colour, so the labels are dimmed by hand: alpha 102 of 255
    // is 0.4, the opacity disabled icon buttons are painted with.
    for (auto *l : {m_recLabel, m_playbackLabel})
        l->setStyleSheet(recording ? QStringLiteral("color:rgba(255,255,255,102);font-size:13px;")
                                   : QStringLiteral("color:white;font-size:13px;"));
}

void JamRecorderPage::refreshElapsed() { m_elapsed->setText(elapsedText(m_model->elapsed())); }

void JamRecorderPage::refreshOrientation() {
    const auto o = m_model->orientation();
    // An unknown orientation counts as portrait. The label does not turn with its icon, so it is
    // hidden in landscape.
    const bool portrait = !o || *o == frame::DeviceOrientation::portraitUp || *o == frame::DeviceOrientation::portraitDown;
    m_addRemoveLabel->setVisible(portrait);
    const double turns = orientationTurns(o);
    m_play->turnTo(turns, 300);
    m_addRemove->turnTo(turns, 300);
    m_switch->turnTo(turns, 300);
    m_musicIcon->turnTo(turns, 160);
}

// Only previewActive is visible on the page; the ready flag has no look of its own and is read
// through controlsMayAct when play is pressed.
void JamRecorderPage::refreshActivity() { m_preview->setVisible(m_model->previewActive()); }

} // namespace zyvo::record
