/*
 * Lets the user frame a picture and returns the framed part as JPEG bytes. openPictureEditor()
 * shows the dialog and awaits its answer; the dialog decodes the bytes once and, some time after
 * being shown, builds the editor that holds the working picture and the crop frame. The frame is
 * kept in picture pixels and converted to widget coordinates for painting and dragging. On Done
 * the framed part is cut out, scaled down if large, flattened to RGB and compressed through
 * libjpeg. Until the editor exists, and while a capture runs, the controls do nothing.
 */
#include "app/controls/picture_crop_dialog.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/crop_painters.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/jpeg_library.h"
#include "app/frame/l10n.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <jpeglib.h>

namespace zyvo::controls {

namespace {

// The busy cover's style sheet spells the same colour as rgb(45,244,241), so change both together.
const QColor kAccent = QColor::fromRgbF(0.176f, 0.957f, 0.945f);

QString localText(const char *key) { return frame::uniqueUiTexts().text(QString::fromUtf8(key)); }

// The smallest frame the wheel leaves: a few pixels of the picture, whatever its size.
constexpr int kMinCropSide = 16;

// One ratio choice: its little preview tile over the label.
class RatioTile : public QWidget {
public:
    RatioTile(CropRatioChoice choice, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_choice(std::move(choice)), m_onTap(std::move(onTap)) {
        controls::ClickRegion::attach(this);
        setFixedSize(76, 64);
        // The name is built from the untranslated label, for example "cropRatio:4*3", so changing
        // a label also changes the name the tile is found by.
        setObjectName(QStringLiteral("cropRatio:") + m_choice.label);
    }
    void setSelected(bool s) {
        m_selected = s;
        update();
    }
    bool selected() const { return m_selected; }
    double ratio() const { return m_choice.ratio; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        AspectRatioTilePainter tile;
        // The painter gets a real proportion for fixed ratios. "Original" (0) has no fixed shape
        // here and is drawn as 1.5, and negative values are passed on as -1.
        tile.ratio = m_choice.ratio > 0 ? m_choice.ratio : m_choice.ratio == 0 ? 1.5 : -1;
        tile.selected = m_selected;
        p.save();
        // The 34 pixel preview is centred in the 76 pixel tile, so it starts at x = 21 and ends at
        // y = 38, just above the label that begins at y = 42.
        p.translate((width() - 34) / 2.0, 4);
        tile.paint(p, QSizeF(34, 34));
        p.restore();
        p.setPen(m_selected ? kAccent : QColor(Qt::white));
        QFont f = font();
        f.setPixelSize(12);
        p.setFont(f);
        p.drawText(QRect(0, 42, width(), 20), Qt::AlignCenter, m_choice.label);
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        // The tap counts on release and needs the pointer still inside the tile, so sliding off
        // before letting go cancels it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    CropRatioChoice m_choice;
    std::function<void()> m_onTap;
    bool m_selected = false;
};

QPushButton *barButton(const QString &text, const QString &name, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    controls::ClickRegion::attach(b);
    b->setMinimumHeight(40);
    return b;
}

} // namespace

// The ratio is width over height, with two special values: negative means a free frame and 0 means
// the picture's own proportion. The dialog marks the selected tile by comparing these doubles
// exactly, so a caller passing 1.33 instead of 4.0 / 3.0 gets that frame but no highlighted tile.
const QList<CropRatioChoice> &cropRatioChoices() {
    static const QList<CropRatioChoice> choices{
        {QStringLiteral("Free"), -1},       {QStringLiteral("Original"), 0}, {QStringLiteral("1*1"), 1.0},
        {QStringLiteral("4*3"), 4.0 / 3.0}, {QStringLiteral("3*4"), 0.75},   {QStringLiteral("16*9"), 16.0 / 9.0},
        {QStringLiteral("9*16"), 0.5625},
    };
    return choices;
}

// Returns the largest centred frame of the given proportion, in picture pixels. It tries the full
// width first and falls back to the full height: a 4000x3000 picture at ratio 1 first gives
// 4000x4000, which is too tall, so the result is 3000x3000 at (500, 0). An empty picture gives an
// empty rectangle.
QRect centredCropRect(QSize picture, double ratio) {
    if (picture.width() <= 0 || picture.height() <= 0) return {};
    // Written as a negated test so that NaN, as well as 0 and negative ratios, yields the whole
    // picture and cannot reach the division below.
    if (!(ratio > 0)) return QRect(QPoint(0, 0), picture);
    int w = picture.width(), h = int(std::lround(w / ratio));
    if (h > picture.height()) {
        h = picture.height();
        w = std::min(picture.width(), int(std::lround(h * ratio)));
    }
    // Rounding can bring a side to 0 with a very thin picture or an extreme ratio; at least one
    // pixel is kept so the frame stays valid.
    w = std::max(1, w);
    h = std::max(1, h);
    return QRect((picture.width() - w) / 2, (picture.height() - h) / 2, w, h);
}

// The limit applies to the shorter side once either side exceeds it, so the longer one may stay
// above it. With the limit at 2000, 6000x4000 is halved to 3000x2000, while 5000x1000 keeps its
// size because its scale of 2 is capped at 1.
QSize pictureOutputSize(QSize crop) {
    if (crop.width() <= 0 || crop.height() <= 0) return {};
    if (crop.width() <= kPictureOutputMaxSide && crop.height() <= kPictureOutputMaxSide) return crop;
    // The shorter side becomes 2000; a frame that is only long on one side is not blown up to get there.
    const double scale = std::min(1.0, double(kPictureOutputMaxSide) / std::min(crop.width(), crop.height()));
    return QSize(std::max(1, int(std::lround(crop.width() * scale))), std::max(1, int(std::lround(crop.height() * scale))));
}

namespace {

struct JpegErrors {
    // Must stay the first member: the library hands back a pointer to this manager, and
    // jpegFailed() casts it to the whole struct to reach the jump buffer.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default handler ends the process. Jumping
// back into compressRgb() turns a library error into a failed encode instead.
[[noreturn]] void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->jump, 1); }

// Only plain values live in this frame, so the jump back from the library's error handler skips no
// destructor. The buffer is the library's and is handed to the caller (nullptr on failure).
unsigned char *compressRgb(const unsigned char *pixels, int width, int height, int stride, unsigned long *size) {
    jpeg_compress_struct info;
    JpegErrors errors;
    unsigned char *out = nullptr;
    *size = 0;
    info.err = jpeg_std_error(&errors.manager);
    // Has to follow jpeg_std_error(), which fills in every handler and would overwrite this one.
    errors.manager.error_exit = jpegFailed;
    // The jump target is set before the first call on the compressor, because any library call
    // from here on may fail and land here.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(out);
        return nullptr;
    }
    jpeg_create_compress(&info);
    // With a null buffer the library allocates the output itself using malloc, which is why it is
    // released with std::free and not delete.
    jpeg_mem_dest(&info, &out, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set just above, and they reset quality and
    // sampling, so both of those are set afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // 4:4:4: colour kept at full resolution, as fine edges of a cover picture need.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are found by stride, not by width * 3, because QImage pads each line to a multiple
        // of 4 bytes: a row 5 pixels wide has 15 bytes of colour but a stride of 16. The cast only
        // satisfies the library's signature; the row is read, not written.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + std::size_t(info.next_scanline) * std::size_t(stride));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out what is still buffered and stores the final buffer address and length in out and
    // size, so neither is meaningful before this call.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return out;
}

} // namespace

// Returns an empty array for a null image, when the JPEG library is not loaded, or when
// compression fails; captureFinal() treats all of these as a failed attempt.
QByteArray encodePictureJpeg(const QImage &image) {
    if (image.isNull()) return {};
    if (QString why; !jpegLibraryLoaded(&why)) {
        engine::zlog(QStringLiteral("The picture cannot be encoded: ") + why);
        return {};
    }
    // JPEG has no transparency: what shows through becomes white, as on the page it is shown on.
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels of flat are read below.
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    unsigned long size = 0;
    unsigned char *out = compressRgb(flat.constBits(), flat.width(), flat.height(), int(flat.bytesPerLine()), &size);
    if (!out) return {};
    // QByteArray makes its own copy here, so the library's buffer can be released straight after.
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// ---------------------------------------------------------------- editor

PictureCropEditor::PictureCropEditor(QImage picture, double ratio, QWidget *parent)
    : QWidget(parent), m_original(std::move(picture)), m_picture(m_original), m_decodedSize(m_original.size()),
      m_startRatio(ratio), m_ratio(ratio) {
    setObjectName(QStringLiteral("pictureCropEditor"));
    setMinimumSize(320, 220);
    setCursor(Qt::OpenHandCursor);
    // With a free starting ratio the frame is still empty at this point, so effectiveRatio() gives
    // -1 and the frame becomes the whole picture.
    m_crop = centredCropRect(m_picture.size(), effectiveRatio());
}

// Turns the stored choice into a usable proportion. "Original" follows the picture as it is now
// turned: 4000x3000 gives 1.333, and after a quarter turn 0.75. A free frame reports the
// proportion it currently has, or -1 when there is no frame yet.
double PictureCropEditor::effectiveRatio() const {
    if (m_ratio == 0 && m_picture.height() > 0) return double(m_picture.width()) / m_picture.height();
    if (m_ratio < 0) return m_crop.height() > 0 ? double(m_crop.width()) / m_crop.height() : -1;
    return m_ratio;
}

// Where the picture appears in the widget: fitted inside a 12 pixel margin and centred. A
// 4000x3000 picture in a 424x324 widget is drawn at 400x300 from (12, 12), which makes viewScale()
// 0.1.
QRectF PictureCropEditor::shownPictureRect() const {
    if (m_picture.isNull()) return {};
    const QSizeF area = QSizeF(size()).shrunkBy(QMarginsF(12, 12, 12, 12));
    const QSizeF s = QSizeF(m_picture.size()).scaled(area, Qt::KeepAspectRatio);
    return QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

// Widget pixels per picture pixel. It is 0 without a picture, which moveBy() checks before
// dividing by it.
double PictureCropEditor::viewScale() const {
    return m_picture.width() > 0 ? shownPictureRect().width() / m_picture.width() : 0;
}

// Keeps the frame inside the picture. A frame that fits keeps its size and is pushed back in: in a
// 1000x800 picture, 400x300 at (700, -50) moves to (600, 0). One that is empty or too large is
// replaced by a centred frame.
void PictureCropEditor::setCropRect(QRect rect) {
    const QRect bounds(QPoint(0, 0), m_picture.size());
    if (rect.width() > bounds.width() || rect.height() > bounds.height() || rect.width() <= 0 || rect.height() <= 0)
        rect = centredCropRect(m_picture.size(), effectiveRatio());
    rect.moveLeft(std::clamp(rect.left(), 0, std::max(0, bounds.width() - rect.width())));
    rect.moveTop(std::clamp(rect.top(), 0, std::max(0, bounds.height() - rect.height())));
    m_crop = rect;
    update();
    emit edited();
}

void PictureCropEditor::setRatio(double ratio) {
    // Stored first because effectiveRatio() reads it below. Any earlier move or zoom of the frame
    // is dropped.
    m_ratio = ratio;
    // A free frame starts from the whole picture; a fixed one from the largest centred one.
    m_crop = ratio < 0 ? QRect(QPoint(0, 0), m_picture.size()) : centredCropRect(m_picture.size(), effectiveRatio());
    update();
    emit edited();
}

// Turns the working picture a quarter counterclockwise and centres a new frame on it. A fixed
// ratio is kept as it is, so 16*9 stays wide after the turn.
void PictureCropEditor::rotate() {
    m_picture = m_picture.transformed(QTransform().rotate(-90));
    m_turns = (m_turns + 1) % 4;
    // A free frame passes -1 explicitly, since effectiveRatio() would return the proportion of the
    // frame from before the turn rather than select the whole picture.
    m_crop = centredCropRect(m_picture.size(), m_ratio < 0 ? -1 : effectiveRatio());
    update();
    emit edited();
}

void PictureCropEditor::flip() {
    m_picture = m_picture.mirrored(true, false);
    m_flipped = !m_flipped;
    // The frame is mirrored along with the picture so it holds the same content. QRect::right() is
    // the last pixel inside, hence the extra 1: in a picture 1000 wide, a frame at 100 with width
    // 300 has right() 399 and moves to 600.
    m_crop = QRect(m_picture.width() - m_crop.right() - 1, m_crop.top(), m_crop.width(), m_crop.height());
    update();
    emit edited();
}

// Scales the frame, not the view: a factor below 1 makes the frame smaller and so brings the
// result closer.
void PictureCropEditor::zoomBy(double factor) {
    if (!(factor > 0) || m_picture.isNull()) return;
    // Taken from the frame itself rather than from m_ratio, so a free frame also keeps its shape
    // while zooming.
    const double ratio = double(m_crop.width()) / std::max(1, m_crop.height());
    int w = int(std::lround(m_crop.width() * factor));
    int h = int(std::lround(w / ratio));
    // The whole step is refused rather than cut to the limit: a 16x16 frame times 0.95 would
    // become 15x15, so it stays as it is.
    if (std::min(w, h) < kMinCropSide) return;
    if (w > m_picture.width() || h > m_picture.height()) {
        // As far out as the picture goes, at the same proportion.
        const QRect whole = centredCropRect(m_picture.size(), ratio);
        w = whole.width();
        h = whole.height();
    }
    // The centre is computed in floating point because QRect::center() rounds to whole pixels. The
    // frame grows or shrinks around it, and setCropRect() shifts it only where it would leave the
    // picture.
    const QPointF c = QRectF(m_crop).center();
    setCropRect(QRect(int(std::lround(c.x() - w / 2.0)), int(std::lround(c.y() - h / 2.0)), w, h));
}

// Moves the frame with the pointer while the picture stays put. The distance is converted to
// picture pixels: at a view scale of 0.1, a drag of 5 widget pixels moves the frame by 50.
void PictureCropEditor::moveBy(QPointF widgetDelta) {
    const double s = viewScale();
    if (s <= 0) return;
    const QPointF d = widgetDelta / s;
    setCropRect(m_crop.translated(int(std::lround(d.x())), int(std::lround(d.y()))));
}

// Goes back to the picture and ratio given at construction, dropping turns, flips and any ratio
// chosen since.
void PictureCropEditor::reset() {
    m_picture = m_original;
    m_turns = 0;
    m_flipped = false;
    m_ratio = m_startRatio;
    m_crop = centredCropRect(m_picture.size(), effectiveRatio());
    update();
    emit edited();
}

// Cuts from the full-resolution working picture, which already contains the turns and flips, so
// the display size has no effect on the result.
QImage PictureCropEditor::croppedPicture() const { return m_picture.copy(m_crop); }

void PictureCropEditor::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), Qt::black);
    const QRectF shown = shownPictureRect();
    if (shown.isEmpty()) return;
    p.drawImage(shown, m_picture);
    const double s = viewScale();
    CropOverlayPainter overlay;
    // The frame is stored in picture pixels, so it is scaled and then shifted by the position of
    // the drawn picture.
    overlay.cropRect = QRectF(shown.left() + m_crop.left() * s, shown.top() + m_crop.top() * s, m_crop.width() * s,
                              m_crop.height() * s);
    overlay.style.corner = kAccent;
    overlay.fade = 1;
    overlay.gridFactor = 1;
    // The overlay's own dimming stops at a light veil; the frame stands out more with a darker one.
    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath inside;
    inside.addRect(overlay.cropRect);
    // Subtracting the frame from the widget area darkens everything around it and leaves the
    // framed part at full brightness.
    p.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 140));
    p.setRenderHint(QPainter::Antialiasing);
    overlay.paint(p, QSizeF(size()));
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(overlay.cropRect);
}

void PictureCropEditor::mousePressEvent(QMouseEvent *e) {
    m_last = e->position();
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
}

void PictureCropEditor::mouseMoveEvent(QMouseEvent *e) {
    if (!m_dragging) return;
    const QPointF d = e->position() - m_last;
    // Advanced on each move so the next delta covers just the new distance; the frame position
    // accumulates in m_crop.
    m_last = e->position();
    moveBy(d);
}

void PictureCropEditor::mouseReleaseEvent(QMouseEvent *) {
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
}

void PictureCropEditor::wheelEvent(QWheelEvent *e) {
    // Scrolling up tightens the frame by 5 percent. The opposite step uses the reciprocal, so one
    // step each way returns to the same size apart from rounding.
    zoomBy(e->angleDelta().y() > 0 ? 0.95 : 1.0 / 0.95);
}

// ---------------------------------------------------------------- dialog

PictureCropDialog::PictureCropDialog(QByteArray pictureBytes, double ratio, QWidget *parent)
    : TaggedDialogView(kPictureCropDialogTag, parent), m_bytes(std::move(pictureBytes)), m_ratio(ratio) {
    setObjectName(QStringLiteral("PictureCropDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,28); border: none; "
                                 "border-radius: 8px; padding: 8px 20px; font-size: 15px; }"
                                 "QPushButton:hover { background: rgba(255,255,255,48); }"
                                 "QPushButton:disabled { color: rgba(255,255,255,90); }"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(24, 18, 24, 18);
    v->setSpacing(12);
    m_title = new QLabel(localText("Picture Editor"), this);
    m_title->setObjectName(QStringLiteral("pictureEditorTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 20px; background: transparent;"));
    v->addWidget(m_title);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("pictureEditorArea"));
    auto *stack = new QStackedLayout(m_area);
    // StackAll keeps the pages visible on top of each other, which lets the half-transparent busy
    // cover lie over the editor.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_wait = new QLabel(localText("Please wait..."), m_area);
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setStyleSheet(QStringLiteral("color: white; background: black;"));
    stack->addWidget(m_wait);
    m_busyCover = new QLabel(localText("Changes are being applied"), m_area);
    m_busyCover->setObjectName(QStringLiteral("pictureEditorBusy"));
    static_cast<QLabel *>(m_busyCover)->setAlignment(Qt::AlignCenter);
    m_busyCover->setStyleSheet(QStringLiteral("color: rgb(45,244,241); background: rgba(0,0,0,61); font-size: 16px;"));
    m_busyCover->hide();
    stack->addWidget(m_busyCover);
    v->addWidget(m_area, 1);

    m_ratioRow = new QWidget(this);
    m_ratioRow->setObjectName(QStringLiteral("pictureEditorRatios"));
    m_ratioRow->setStyleSheet(QStringLiteral("QWidget#pictureEditorRatios { background: transparent; }"));
    auto *ratios = new QHBoxLayout(m_ratioRow);
    ratios->setContentsMargins(0, 0, 0, 0);
    ratios->setSpacing(6);
    ratios->addStretch(1);
    for (const CropRatioChoice &choice : cropRatioChoices()) {
        const double r = choice.ratio;
        auto *tile = new RatioTile(choice, [this, r] {
            // Both cases leave the selection untouched: there is no frame to change yet, or a
            // capture is running and must not have its frame changed.
            if (!m_editor || m_busy) return;
            m_editor->setRatio(r);
            for (RatioTile *t : m_ratioRow->findChildren<RatioTile *>()) t->setSelected(t->ratio() == r);
        }, m_ratioRow);
        ratios->addWidget(tile);
    }
    ratios->addStretch(1);
    m_ratioRow->setEnabled(false);
    v->addWidget(m_ratioRow);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(16);
    m_rotate = barButton(localText("Rotate"), QStringLiteral("crop-rotate-editor-rotate-btn"), this);
    m_flip = barButton(localText("Flip"), QStringLiteral("crop-rotate-editor-flip-btn"), this);
    m_done = barButton(localText("Done"), QStringLiteral("crop-rotate-editor-reset-btn"), this);
    for (QPushButton *b : {m_rotate, m_flip, m_done}) {
        // The buttons and the ratio row stay disabled until becomeReady() has created the editor
        // they act on.
        b->setEnabled(false);
        bar->addWidget(b, 1);
    }
    connect(m_rotate, &QPushButton::clicked, this, &PictureCropDialog::rotate);
    connect(m_flip, &QPushButton::clicked, this, &PictureCropDialog::flip);
    // The returned task is dropped on purpose: a QCoro task starts running as soon as it is called
    // and does not need to be awaited here.
    connect(m_done, &QPushButton::clicked, this, [this] { finish(); });
    v->addLayout(bar);

    // The picture is decoded once, at its own scale, before the editor exists.
    m_decoded.loadFromData(m_bytes);
    // The dialog still opens for unreadable data. becomeReady() then creates no editor, so this
    // message stays and the controls remain disabled.
    if (m_decoded.isNull()) m_wait->setText(localText("The picture cannot be read"));
}

QSize PictureCropDialog::sizeHint() const { return QSize(900, 680); }

void PictureCropDialog::showEvent(QShowEvent *e) {
    TaggedDialogView::showEvent(e);
    // A dialog can be shown more than once; the flag makes the delayed start run for the first
    // show alone.
    if (m_started) return;
    m_started = true;
    QPointer<PictureCropDialog> self(this);
    engine::timers().singleShot(kPictureEditorStartDelayMs, this, [self] {
        if (self) self->becomeReady();
    });
}

void PictureCropDialog::becomeReady() {
    // A second call must not replace an editor that may already hold the user's changes.
    if (m_editor || m_decoded.isNull()) return;
    m_editor = new PictureCropEditor(m_decoded, m_ratio, m_area);
    auto *stack = static_cast<QStackedLayout *>(m_area->layout());
    stack->insertWidget(0, m_editor);
    stack->setCurrentWidget(m_editor);
    m_wait->hide();
    // Making the editor current raises it above the other pages, so the busy cover has to be
    // lifted back over it.
    m_busyCover->raise();
    // A starting ratio that is not among the choices leaves every tile unselected, though the
    // editor still uses it.
    for (RatioTile *t : m_ratioRow->findChildren<RatioTile *>()) t->setSelected(t->ratio() == m_ratio);
    m_ratioRow->setEnabled(true);
    for (QPushButton *b : {m_rotate, m_flip, m_done}) b->setEnabled(true);
    update();
}

void PictureCropDialog::rotate() {
    if (m_editor && !m_busy) m_editor->rotate();
}

void PictureCropDialog::flip() {
    if (m_editor && !m_busy) m_editor->flip();
}

// Cuts, scales and encodes the framed part. No value means this attempt failed, which finish()
// answers with a retry.
std::optional<QByteArray> PictureCropDialog::captureFinal() const {
    if (!m_editor) return std::nullopt;
    const QImage framed = m_editor->croppedPicture();
    if (framed.isNull()) return std::nullopt;
    const QSize out = pictureOutputSize(framed.size());
    // The target size already has the right proportion up to rounding, so the aspect ratio is
    // ignored to hit exactly that size.
    const QImage scaled = out == framed.size() ? framed : framed.scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes = encodePictureJpeg(scaled);
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

// Captures the picture, retrying after a pause, then closes the dialog with the bytes. m_busy is
// set before the first suspension, so a second tap on Done returns at once. The dialog may be
// destroyed during any await, so self must be checked before members are used again.
QCoro::Task<void> PictureCropDialog::finish() {
    if (!m_editor || m_busy) co_return;
    QPointer<PictureCropDialog> self(this);
    m_busy = true;
    m_busyCover->show();
    m_busyCover->raise();
    for (QPushButton *b : {m_rotate, m_flip, m_done}) b->setEnabled(false);
    std::optional<QByteArray> result;
    bool closedMeanwhile = false;
    try {
        for (int attempt = 0; attempt < kPictureCaptureAttempts; ++attempt) {
            if (attempt > 0) {
                engine::zlog(QStringLiteral("Generation failed! Retry ") + QString::number(attempt));
                co_await engine::timers().sleep(kPictureCaptureRetryDelayMs);
                // Tests self first, since after the sleep the object may be gone. A dialog that
                // was merely hidden also ends the loop, and no answer is sent for it.
                if (!self || !self->isVisible()) {
                    closedMeanwhile = true;
                    break;
                }
            }
            // When capture is set it replaces the built-in path, and its empty result is retried
            // in the same way.
            result = capture ? capture() : captureFinal();
            if (result) break;
        }
        if (!closedMeanwhile) {
            if (!result) engine::zlog(QStringLiteral("Failed to capture the final image."));
            // After the last failed attempt the dialog still closes, with an invalid QVariant that
            // openPictureEditor() turns into no picture.
            QVariant answer = result ? QVariant(*result) : QVariant();
            co_await closeDialogWithResult(QPointer<TaggedDialogView>(this), std::nullopt, answer, false);
        }
    } catch (const std::exception &e) {
        // The exception stops here, so the code below still runs and gives the user back working
        // buttons if the dialog is still there.
        engine::zlog(QStringLiteral("finishfinish error ") + QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    m_busy = false;
    m_busyCover->hide();
    for (QPushButton *b : {m_rotate, m_flip, m_done}) b->setEnabled(m_editor != nullptr);
}

void PictureCropDialog::paintEvent(QPaintEvent *) {
    // A rounded, dark, opaque panel: the page under it must not show through the editor's controls.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(22, 22, 24));
    // The half-pixel inset centres the 1 pixel outline on whole pixels, so it stays sharp and is
    // not cut off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

// Takes the bytes by value, so they do not depend on the caller's array while the coroutine is
// suspended.
QCoro::Task<std::optional<QByteArray>> openPictureEditor(QByteArray pictureBytes, double ratio) {
    auto *view = new PictureCropDialog(std::move(pictureBytes), ratio);
    view->setFixedSize(view->sizeHint());
    DialogOptions options;
    options.tag = kPictureCropDialogTag;
    options.maskColour = QColor(0, 0, 0, 140);
    options.keepSingle = true;
    auto future = showTaggedDialog(view, options);
    const QVariant answer = co_await waitDialog(future);
    // Anything but a non-empty byte array counts as no picture, which covers a failed capture as
    // well as a dialog closed without one.
    if (answer.typeId() != QMetaType::QByteArray || answer.toByteArray().isEmpty()) co_return std::nullopt;
    co_return answer.toByteArray();
}

} // namespace zyvo::controls
