/*
 * Shows a slide captcha as a dialog: a picture with a loose piece, and a track whose thumb moves
 * that piece. The track turns mouse events into dragStart, dragUpdate and dragEnd on the puzzle,
 * which keeps the position in m_slider as a share of the full travel. Picture and thumb are both
 * painted from that one value and from the geometry derived from m_data, so they cannot drift
 * apart. A finished drag hands its value to the action and closes the dialog; any other end shakes
 * the picture and slides the thumb back. The slide and the shake are separate timer chains with a
 * handle each, so they can run side by side.
 */
#include "app/cloud/views/slide_captcha_puzzle.h"

#include "app/cloud/account_texts.h"
#include "app/cloud/app_dialogs.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/views/account_view_parts.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/pressable_area.h"
#include "app/controls/screen_scaler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {
constexpr int kFrameMs = 16;
constexpr int kSlideMs = 200;
constexpr int kShakeMs = 200;
} // namespace

// The background picture with the loose piece on it; the whole area follows the shake.
class CaptchaPictureArea : public QWidget {
public:
    explicit CaptchaPictureArea(SlideCaptchaPuzzle *puzzle) : m_puzzle(puzzle) { setObjectName(QStringLiteral("captchaPicture")); }
    void follow() {
        const CaptchaGeometry g = m_puzzle->geometry();
        // The lower bound keeps the area open when the data gives a small picture height or none.
        setFixedHeight(qMax(au(200), au(g.pictureHeight)));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const CaptchaGeometry g = m_puzzle->geometry();
        // Geometry is in the picture's own units, and this factor turns them into pixels: a
        // picture 300 units wide in a widget of 600 pixels gives 2, so a piece at 40 is drawn at
        // 80. The bound of 1 avoids a division by zero when the width is 0.
        const double scale = width() / qMax(1.0, g.pictureWidth);
        // Moved before the clip is set, so the rounded corners shake along with the picture.
        p.translate(m_puzzle->m_shake, 0);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, width(), height()), au(16), au(16));
        p.setClipPath(clip);
        p.fillRect(rect(), QColor(0x33, 0x33, 0x33));
        if (!m_puzzle->m_main.isNull()) {
            // The height follows from the picture's own proportions, and whatever is taller than
            // the widget is cut off by the clip. A picture that did not load leaves the dark fill
            // visible.
            const double h = width() * m_puzzle->m_main.height() / double(qMax(1, m_puzzle->m_main.width()));
            p.drawPixmap(QRectF(0, 0, width(), h), m_puzzle->m_main, QRectF(m_puzzle->m_main.rect()));
        }
        if (!m_puzzle->m_tile.isNull()) {
            const double pw = g.pieceWidth * scale;
            const double ph = pw * m_puzzle->m_tile.height() / double(qMax(1, m_puzzle->m_tile.width()));
            const double v = m_puzzle->m_slider.value();
            p.drawPixmap(QRectF(g.pieceLeft(v) * scale, g.pieceTop * scale, pw, ph), m_puzzle->m_tile,
                         QRectF(m_puzzle->m_tile.rect()));
        }
    }

private:
    SlideCaptchaPuzzle *m_puzzle;
};

// The track with its bar and the thumb; the thumb takes the drags.
class CaptchaSliderTrack : public QWidget {
public:
    explicit CaptchaSliderTrack(SlideCaptchaPuzzle *puzzle) : m_puzzle(puzzle) {
        setObjectName(QStringLiteral("captchaSlider"));
        setFixedHeight(au(60));
        setCursor(Qt::OpenHandCursor);
    }
    // Painting and hit testing share this rectangle, so the thumb is grabbed exactly where it is
    // seen. The minimum width keeps it large enough to grab on a narrow track.
    QRectF thumbRect() const {
        const CaptchaGeometry g = m_puzzle->geometry();
        const double s = width() / qMax(1.0, g.trackLength);
        return QRectF(g.thumbLeft(m_puzzle->m_slider.value()) * s, 0, qMax(double(au(40)), g.thumbWidth * s), height());
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor bar = accent::kCyan;
        bar.setAlphaF(0.5f);
        const double bh = au(40);
        p.setPen(Qt::NoPen);
        p.setBrush(bar);
        p.drawRoundedRect(QRectF(0, (height() - bh) / 2, width(), bh), bh / 2, bh / 2);
        p.setBrush(Qt::white);
        p.drawRoundedRect(thumbRect(), au(25), au(25));
        // Three grip lines show that the thumb slides.
        const QRectF t = thumbRect();
        p.setPen(QPen(QColor(0x88, 0x88, 0x88), qMax(1, au(4))));
        for (int i = -1; i <= 1; ++i) {
            const double x = t.center().x() + i * au(14);
            p.drawLine(QPointF(x, t.top() + t.height() * 0.3), QPointF(x, t.bottom() - t.height() * 0.3));
        }
    }
    void mousePressEvent(QMouseEvent *e) override {
        // A press beside the thumb starts nothing, so the thumb cannot be made to jump by clicking
        // on the track.
        if (!thumbRect().contains(e->position())) return;
        m_dragging = true;
        // Screen coordinates are used for the whole drag, and Qt keeps sending moves to the
        // pressed widget even when the pointer leaves it.
        m_puzzle->dragStart(e->globalPosition().x());
    }
    void mouseMoveEvent(QMouseEvent *e) override {
        if (m_dragging) m_puzzle->dragUpdate(e->globalPosition().x());
    }
    void mouseReleaseEvent(QMouseEvent *) override {
        if (!m_dragging) return;
        // Cleared before the call, because dragEnd() may close the dialog this track belongs to.
        m_dragging = false;
        m_puzzle->dragEnd();
    }

private:
    SlideCaptchaPuzzle *m_puzzle;
    bool m_dragging = false;
};

SlideCaptchaPuzzle::SlideCaptchaPuzzle(SlideCaptchaData data, Action onCaptchaAction, QWidget *parent)
    : QWidget(parent), m_data(std::move(data)), m_action(std::move(onCaptchaAction)) {
    setObjectName(QStringLiteral("slideCaptchaPuzzle"));
    // Empty or unreadable bytes leave a null pixmap, which the picture area skips when painting.
    if (!m_data.slideMainImageBytes.isEmpty()) m_main.loadFromData(m_data.slideMainImageBytes);
    if (!m_data.slideTileImageBytes.isEmpty()) m_tile.loadFromData(m_data.slideTileImageBytes);
    // The default way to close; dragEnd() passes true as the result.
    onClose = [](bool result) { controls::DialogLayer::instance().dismiss({}, false, controls::CloseKind::Smart, result); };

    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, au(80));
    col->setSpacing(0);
    auto *icon = new QLabel;
    icon->setPixmap(accountIcon(QStringLiteral("plugins/zyvo_cloud/assets/login/icon_verify_big.png"), au(100)));
    col->addWidget(accountDialogHeader(accountText("Please complete the security check"), icon));

    auto *refreshRow = new QHBoxLayout;
    refreshRow->setContentsMargins(au(120), au(40), au(120), au(40));
    refreshRow->addStretch(1);
    controls::PressableAreaConfig rc;
    QPointer<SlideCaptchaPuzzle> self(this);
    rc.onTap = [self] {
        if (self) self->reset();
    };
    // Builds a face for each state: pressing fades text and icon to 40 % together, and hovering
    // underlines the text.
    rc.stateBuilder = [](bool pressed, bool hovered) -> QWidget * {
        auto *face = new QWidget;
        auto *row = new QHBoxLayout(face);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(au(10));
        QColor c = accent::kCyan;
        if (pressed) c.setAlphaF(0.4f);
        auto *text = accountLabel(accountText("Refresh"), c, 30, true);
        QFont f = text->font();
        f.setUnderline(hovered);
        text->setFont(f);
        row->addWidget(text);
        auto *pic = new QLabel;
        pic->setPixmap(accountIcon(QStringLiteral("plugins/zyvo_cloud/assets/login/icon_refresh.png"), au(50), c));
        row->addWidget(pic);
        return face;
    };
    auto *refresh = new controls::PressableArea(rc);
    refresh->setObjectName(QStringLiteral("captchaRefresh"));
    {
        QFont f;
        f.setPixelSize(afont(30));
        f.setBold(true);
        // The width is worked out from the label's size and weight, the gap and the icon used in
        // the face above, plus a few spare pixels. A change to the face has to be repeated here or
        // the text may be cut off.
        refresh->setFixedSize(QFontMetrics(f).horizontalAdvance(accountText("Refresh")) + au(10) + au(50) + 8,
                              qMax(au(50), QFontMetrics(f).height()) + 4);
    }
    m_refresh = refresh;
    refreshRow->addWidget(refresh);
    col->addLayout(refreshRow);

    m_picture = new CaptchaPictureArea(this);
    auto *pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(au(CaptchaGeometry::kPictureMargin), 0, au(CaptchaGeometry::kPictureMargin), 0);
    pictureRow->addWidget(m_picture);
    col->addLayout(pictureRow);

    m_track = new CaptchaSliderTrack(this);
    auto *trackRow = new QHBoxLayout;
    trackRow->setContentsMargins(au(CaptchaGeometry::kTrackInset), au(36), au(CaptchaGeometry::kTrackInset), au(36));
    trackRow->addWidget(m_track);
    col->addLayout(trackRow);

    auto *hint = accountLabel(QStringLiteral("Swipe right to complete the puzzle verification."), accent::kHint, 60, false);
    hint->setObjectName(QStringLiteral("captchaHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    col->addWidget(hint);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(accountDialogPanel(inner, CaptchaGeometry::kPanelWidth));
    // Needs m_picture and m_track in place, and gives the picture its first height.
    refreshGeometry();
}

CaptchaGeometry SlideCaptchaPuzzle::geometry() const { return captchaGeometry(m_data); }

// Turns the thumb's travel from track units into pixels for the drag. With a track of 500 units, a
// travel of 400 and a widget of 1000 pixels the result is 400 * 1000 / 500 = 800. A track no wider
// than one pixel has no usable size yet, so its design length is used instead.
double SlideCaptchaPuzzle::thumbTravelPixels() const {
    const CaptchaGeometry g = geometry();
    const double trackPx = m_track && m_track->width() > 1 ? m_track->width() : au(g.trackLength);
    return g.thumbTravel() * trackPx / qMax(1.0, g.trackLength);
}

void SlideCaptchaPuzzle::refreshGeometry() {
    if (m_picture) m_picture->follow();
    if (m_track) m_track->update();
}

// Starting a drag also reports "refresh" with the value 0 and begins to slide a leftover position
// back; the first dragUpdate() stops that slide.
void SlideCaptchaPuzzle::dragStart(double globalX) {
    m_anim.cancel();
    m_slider.dragStart(globalX);
    reset();
}

void SlideCaptchaPuzzle::dragUpdate(double globalX) {
    // A slide still running would keep subtracting from the value the drag sets.
    m_anim.cancel();
    m_slider.dragUpdate(globalX, thumbTravelPixels());
    refreshGeometry();
}

void SlideCaptchaPuzzle::dragEnd() {
    if (m_slider.dragEnd() == SlideCaptchaSlider::End::finish) {
        // The action gets the value before the dialog closes, and nothing of the puzzle is touched
        // after onClose. The true says only that the drag was finished; where it ended is told by
        // the value alone.
        if (m_action) m_action(m_slider.value(), QStringLiteral("finish"));
        if (onClose) onClose(true);
        return;
    }
    shake();
    reset();
}

void SlideCaptchaPuzzle::reset() {
    if (m_action) m_action(0, QStringLiteral("refresh"));
    animateTo0();
}

// Takes one step per timer tick and schedules itself again until the value is 0 or less. A step is
// 16 / 200 = 0.08, so a thumb at 0.5 needs 7 steps, about 112 ms. Cancelling first means that a
// second call replaces the running chain and does not double its speed.
void SlideCaptchaPuzzle::animateTo0() {
    m_anim.cancel();
    if (m_slider.value() <= 0) {
        refreshGeometry();
        return;
    }
    // A full travel takes 200 ms; a shorter one its share of that.
    const double step = double(kFrameMs) / kSlideMs;
    QPointer<SlideCaptchaPuzzle> self(this);
    m_anim = engine::timers().singleShot(kFrameMs, this, [self, step] {
        if (!self) return;
        self->m_slider.setValue(self->m_slider.value() - step);
        self->animateTo0();
    });
    refreshGeometry();
}

void SlideCaptchaPuzzle::shake() {
    m_shakeAnim.cancel();
    m_shakeStart = engine::timers().now();
    shakeFrame();
}

// The offset depends on the time elapsed and not on the number of frames, so late ticks do not
// lengthen the shake: 50 ms after the start t is 0.25. At the end the offset becomes 0 and is
// painted once more before the chain stops, or the picture would stay displaced.
void SlideCaptchaPuzzle::shakeFrame() {
    const double t = double(engine::timers().now() - m_shakeStart) / kShakeMs;
    m_shake = t < 1 ? captchaShakeOffset(t) : 0;
    if (m_picture) m_picture->update();
    if (t >= 1) return;
    QPointer<SlideCaptchaPuzzle> self(this);
    m_shakeAnim = engine::timers().singleShot(kFrameMs, this, [self] {
        if (self) self->shakeFrame();
    });
}

// Registers the puzzle as the presenter for captchas. Each request gets a new puzzle, and the
// caller receives the future of its dialog.
void installCaptchaPresenter() {
    setCaptchaPresenter([](const SlideCaptchaData &data, std::function<void(double, QString)> action) -> controls::DialogFuturePtr {
        auto *puzzle = new SlideCaptchaPuzzle(data, std::move(action));
        return showAppDialog(puzzle);
    });
}

} // namespace zyvo::cloud
