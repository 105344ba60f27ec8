/*
 * Lets the user play a take and choose how it is mirrored and turned. The flip and turn values are
 * not kept here: each button reads the current value through a reader in the arguments, hands the
 * next one to a callback and repaints, and painting reads the value back. The player's change
 * signal repaints the picture and restarts the fade of the play mark. The opening coroutine builds
 * the widget inside the dialog layer and ends once the layer reports that dialog as closed.
 */
#include "app/record/video_preview_dialog.h"

#include "app/controls/builder_dialog.h"

#include "app/controls/dialog_layer.h"
#include "app/record/media_jobs.h"
#include "app/record/record_icons.h"
#include "engine/timers.h"

#include <QMouseEvent>
#include <QPainter>

namespace zyvo::record {

// A ratio of 1 stands in for a missing player, one that is not initialised and an empty size, so
// callers can divide by the result without checking it.
double previewAspectRatio(const VideoPlayer *player) {
    if (!player || !player->isInitialised()) return 1.0;
    const QSize s = player->size();
    if (s.width() <= 0 || s.height() <= 0) return 1.0;
    const double r = double(s.width()) / double(s.height());
    return r > 0 ? r : 1.0;
}

namespace {
QPushButton *iconButton(const QString &asset, QWidget *parent, const char *name) {
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon(recordIcon(asset, 64)));
    b->setIconSize(QSize(40, 40));
    b->setFixedSize(56, 56);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{background:rgba(255,255,255,30);border-radius:28px;}"));
    return b;
}
// An unknown orientation counts as portrait here and as landscape in isLandscape, so both mirror
// buttons appear. A known one yields just one of them, and the other pointer stays null.
bool isPortrait(std::optional<frame::DeviceOrientation> o) {
    return !o || *o == frame::DeviceOrientation::portraitUp || *o == frame::DeviceOrientation::portraitDown;
}
bool isLandscape(std::optional<frame::DeviceOrientation> o) {
    return !o || *o == frame::DeviceOrientation::landscapeLeft || *o == frame::DeviceOrientation::landscapeRight;
}
} // namespace

VideoPreviewDialog::VideoPreviewDialog(TakePreviewArgs args, QWidget *parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QString::fromLatin1(kTag));
    if (isPortrait(m_args.recordOrientation)) {
        m_hButton = iconButton(QStringLiteral("assets/icon_reflection_1.png"), this, "horizontalMirror");
        connect(m_hButton, &QPushButton::clicked, this, &VideoPreviewDialog::flipHorizontal);
    }
    if (isLandscape(m_args.recordOrientation)) {
        m_vButton = iconButton(QStringLiteral("assets/icon_reflection_2.png"), this, "verticalMirror");
        connect(m_vButton, &QPushButton::clicked, this, &VideoPreviewDialog::flipVertical);
    }
    m_rotateButton = iconButton(QStringLiteral("assets/icon_rotate.png"), this, "rotate");
    connect(m_rotateButton, &QPushButton::clicked, this, &VideoPreviewDialog::rotate);
    m_closeButton = iconButton(QStringLiteral("close"), this, "close");
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{background:transparent;}"));
    connect(m_closeButton, &QPushButton::clicked, this, &VideoPreviewDialog::close);
    // The player is held by plain pointer and not owned, so it has to outlive this widget. Passing
    // this as the context ends the connection when the widget is destroyed.
    if (m_args.videoPlayer) {
        connect(m_args.videoPlayer, &VideoPlayer::changed, this, [this] {
            fadeMark();
            update();
        });
    }
    // Has to come after the close button is created, because layoutButtons moves that button
    // without a null check.
    layoutButtons();
}

void VideoPreviewDialog::resizeEvent(QResizeEvent *) { layoutButtons(); }

// Centres the buttons that exist as one row. With three buttons the row is 3 * 56 + 2 * 24 = 216
// wide, so in a 390 wide window they start at x = 87, 167 and 247.
void VideoPreviewDialog::layoutButtons() {
    QList<QPushButton *> row;
    for (auto *b : {m_hButton, m_vButton, m_rotateButton})
        if (b) row << b;
    const int gap = 24;
    const int total = int(row.size()) * 56 + (int(row.size()) - 1) * gap;
    int x = (width() - total) / 2;
    for (auto *b : row) {
        b->move(x, height() - 56 - 28);
        x += 56 + gap;
    }
    m_closeButton->move(width() - 56 - 12, 12);
}

QRectF VideoPreviewDialog::videoRect() const {
    const int turns = m_args.rotationTurns ? m_args.rotationTurns() : 0;
    // Expects turns that are not negative, which rotate() keeps to by handing out 0 to 3. Only 1
    // and 3 put the picture on its side.
    const bool quarter = turns % 2 == 1;
    // The side margin grows with the window: 300 at a width of 1200, but 50 at 600, where the
    // smaller factor applies. A picture on its side may use the full width.
    const double margin = quarter ? 0 : (width() > 900 ? 300 : 100) * width() / 1200.0;
    // Leaves 80 free above and 120 below, where the button row needs 84. The lower bound of 10
    // keeps the area positive in a very small window.
    const QRectF area(margin, 80, std::max(10.0, width() - 2 * margin), std::max(10.0, height() - 200.0));
    const double ratio = previewAspectRatio(m_args.videoPlayer);
    // The turned picture must fit: a quarter turn swaps its sides.
    const double shownRatio = quarter ? 1.0 / ratio : ratio;
    // Fits by width first and falls back to height. In a 1200 x 800 window a 16:9 take gets an
    // area of 600 x 600 and is shown at 600 x 337.5. After a quarter turn the area is 1200 x 600,
    // the height limits, and the shown size is 337.5 x 600.
    double w = area.width(), h = w / shownRatio;
    if (h > area.height()) {
        h = area.height();
        w = h * shownRatio;
    }
    // Swaps the sides back, since the result describes the picture before paintEvent turns it: the
    // 337.5 x 600 of a quarter turn is returned as 600 x 337.5 around the same centre.
    const double vw = quarter ? h : w, vh = quarter ? w : h;
    return QRectF(area.center().x() - vw / 2, area.center().y() - vh / 2, vw, vh);
}

void VideoPreviewDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), Qt::black);
    const QRectF r = videoRect();
    const bool h = m_args.flipHorizontal && m_args.flipHorizontal();
    const bool v = m_args.flipVertical && m_args.flipVertical();
    const int turns = m_args.rotationTurns ? m_args.rotationTurns() : 0;
    p.save();
    // The painter applies these to a point in reverse order: mirror, turn, then move to the
    // centre. The mirror therefore follows the picture's own axes, and after a quarter turn a
    // horizontal flip looks vertical on screen.
    p.translate(r.center());
    p.rotate(90.0 * turns);
    p.scale(h ? -1 : 1, v ? -1 : 1);
    // Centred on the origin, so that turning and mirroring pivot on the middle of the picture.
    const QRectF local(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    const QImage frame = m_args.videoPlayer ? m_args.videoPlayer->currentFrame() : QImage();
    if (frame.isNull()) {
        // No picture yet: a dark card with an arrow that shows the orientation the choices give.
        p.fillRect(local, QColor(40, 40, 48));
        p.setPen(QPen(QColor(116, 236, 237), 4));
        p.drawLine(QPointF(local.left() + 20, local.bottom() - 20), QPointF(local.left() + 20, local.top() + 20));
        p.drawLine(QPointF(local.left() + 20, local.top() + 20), QPointF(local.left() + 60, local.top() + 20));
    } else {
        p.drawImage(local, frame);
    }
    // Undone before the mark is drawn, which keeps the mark upright and unmirrored whatever the
    // choices are.
    p.restore();
    // The play / pause mark.
    const bool playing = m_args.videoPlaying && m_args.videoPlaying();
    // Only the pause mark fades. While the take is not playing the mark is drawn in full, whatever
    // value a fade left behind.
    const double opacity = playing ? m_markOpacity : 1.0;
    if (opacity > 0) {
        p.setOpacity(opacity);
        const QPointF c = r.center();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 31));
        p.drawEllipse(c, 42, 42);
        if (playing) {
            p.setPen(QPen(Qt::white, 3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 35, 35);
            p.drawLine(QPointF(c.x() - 8, c.y() - 14), QPointF(c.x() - 8, c.y() + 14));
            p.drawLine(QPointF(c.x() + 8, c.y() - 14), QPointF(c.x() + 8, c.y() + 14));
        } else {
            p.setBrush(Qt::white);
            p.drawEllipse(c, 35, 35);
            p.setBrush(Qt::black);
            QPolygonF tri;
            tri << QPointF(c.x() - 10, c.y() - 16) << QPointF(c.x() + 16, c.y()) << QPointF(c.x() - 10, c.y() + 16);
            p.drawPolygon(tri);
        }
        p.setOpacity(1);
    }
}

void VideoPreviewDialog::fadeMark() {
    const bool playing = m_args.videoPlaying && m_args.videoPlaying();
    // Every call makes the steps of earlier calls stale: they compare their number with the newest
    // one and return. Without this a fade begun before a pause would go on changing the opacity.
    const quint64 gen = ++m_fadeGen;
    if (!playing) {
        m_markOpacity = 1.0;
        return;
    }
    // Fades out within 200 ms once playing.
    for (int step = 1; step <= 5; ++step) {
        // The steps run at 40, 80, 120, 160 and 200 ms and set 0.8, 0.6, 0.4, 0.2 and 0. Until the
        // first one runs, the old opacity stays.
        engine::timers().singleShot(40 * step, this, [this, gen, step] {
            if (gen != m_fadeGen) return;
            m_markOpacity = 1.0 - step / 5.0;
            update();
        });
    }
}

void VideoPreviewDialog::mouseReleaseEvent(QMouseEvent *e) {
    const QRectF r = videoRect();
    // 42 is the radius of the outer circle in paintEvent, so the two have to change together. A
    // release elsewhere on the widget starts the take again.
    if (QLineF(e->position(), r.center()).length() <= 42) playButtonCallback();
    else replay();
}

void VideoPreviewDialog::playButtonCallback() {
    try {
        auto *player = m_args.videoPlayer;
        // Caught below, so a missing player is logged and the mark is still refreshed.
        if (!player) throw std::runtime_error("no video player");
        if (m_args.videoPlaying && m_args.videoPlaying()) {
            auto pause = player->pause();
            Q_UNUSED(pause);
        } else {
            // A take that stands at its end is sent back to the start first. Neither this seek nor
            // the pause above is awaited.
            if (player->position() == player->duration()) {
                auto seek = player->seekTo(0);
                Q_UNUSED(seek);
            }
            player->setVolume(1.0);
            player->play();
            player->setLooping(true);
        }
    } catch (const std::exception &e) {
        logMessage(QStringLiteral("playButtonCallback error ") + QString::fromUtf8(e.what()));
    }
    fadeMark();
    update();
}

void VideoPreviewDialog::replay() {
    auto *player = m_args.videoPlayer;
    if (!player) return;
    // The seek is awaited, so play() is called only after it has finished. The player is passed as
    // an argument, which the coroutine copies into its own frame; a capture would be lost with the
    // lambda when replay() returns.
    auto run = [](VideoPlayer *pl) -> QCoro::Task<void> {
        auto seek = pl->seekTo(0);
        co_await seek;
        pl->play();
    };
    run(player);
}

void VideoPreviewDialog::rotate() {
    const int turns = m_args.rotationTurns ? m_args.rotationTurns() : 0;
    // Wraps after the fourth press: 0, 1, 2, 3, 0.
    const int next = (turns + 1) % 4;
    if (m_args.onRotate) m_args.onRotate(next);
    update();
}

void VideoPreviewDialog::flipHorizontal() {
    // A missing reader counts as not flipped, so the next value is then true.
    const bool next = !(m_args.flipHorizontal && m_args.flipHorizontal());
    if (m_args.onFlipHorizontal) m_args.onFlipHorizontal(next);
    update();
}

void VideoPreviewDialog::flipVertical() {
    const bool next = !(m_args.flipVertical && m_args.flipVertical());
    if (m_args.onFlipVertical) m_args.onFlipVertical(next);
    update();
}

// Hides QWidget::close and only forwards to onClose; with no callback set, the widget stays open.
void VideoPreviewDialog::close() {
    if (onClose) onClose();
}

// The arguments are taken by value because the coroutine can outlive the caller's own copy.
QCoro::Task<void> openVideoPreviewDialog(TakePreviewArgs args) {
    auto *host = controls::DialogLayer::instance().host();
    const QSize size = host ? host->size() : QSize(390, 760);
    // The preview fills the window: the builder host centres a view of the window's own size.
    auto *dialog = new controls::BuilderDialog([args = std::move(args), size](QWidget *parent) mutable -> QWidget * {
        // The move empties the captured arguments, so this builder can serve one build only.
        auto *preview = new VideoPreviewDialog(std::move(args), parent);
        // Dismissal goes by tag, so this has to be the same tag that the options carry below.
        preview->onClose = [] { controls::DialogLayer::instance().dismiss(QString::fromLatin1(VideoPreviewDialog::kTag)); };
        preview->setFixedSize(size);
        return preview;
    });
    dialog->resize(size);
    controls::DialogOptions options;
    options.tag = QString::fromLatin1(VideoPreviewDialog::kTag);
    options.maskColour = QColor(0, 0, 0, 117);
    auto future = controls::DialogLayer::instance().showCustom(dialog, options);
    auto wait = controls::waitDialog(future);
    co_await wait;
}

} // namespace zyvo::record
