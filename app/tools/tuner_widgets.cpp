/*
 * Paints the tuner's small views from pictures fetched by path, all through one helper that fits a
 * picture into a box. Setters store what to show and ask for a repaint only when it differs from
 * what is stored, so a stream of equal readings costs no painting; the paint handlers then draw
 * purely from the stored state. The needle strip first reduces a reading to a look, and compares
 * looks rather than readings. The scale row is built once from plain labels and keeps no state.
 */
#include "app/tools/tuner_widgets.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace zyvo::tools {

namespace {
// Draws the picture as large as fits in the box with its proportions kept, centred. An empty path,
// an empty box or a picture that fails to load draws nothing, so callers need no checks of their
// own.
void drawPicture(QPainter &p, const QString &path, const QRectF &box) {
    if (path.isEmpty() || box.isEmpty()) return;
    const QPixmap pm = controls::assetPixmap(path, box.size().toSize());
    if (pm.isNull()) return;
    // Layout works in logical size, while the source rectangle below stays in the pixmap's own
    // pixels; a 200 px pixmap at ratio 2 counts as 100 here.
    const QSizeF s = QSizeF(pm.size()) / pm.devicePixelRatio();
    const QSizeF fitted = s.scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    p.drawPixmap(target, pm, QRectF(pm.rect()));
}
} // namespace

// ---------------------------------------------------------------- note display

NoteDisplay::NoteDisplay(QWidget *parent) : QWidget(parent) {}

void NoteDisplay::setContent(const QString &numberPicture, const QString &notePicture, bool noteHeard) {
    if (numberPicture == m_number && notePicture == m_note && noteHeard == m_heard) return;
    m_number = numberPicture;
    m_note = notePicture;
    m_heard = noteHeard;
    update();
}

QSize NoteDisplay::sizeHint() const { return {controls::wi(240), controls::wi(166)}; }

void NoteDisplay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The width is split into 120 units: at 240 px a unit is 2 px, the number takes 0 to 66 and
    // the note 74 to 240.
    const double unit = width() / 120.0;
    const QRectF numberBox(0, 0, 33 * unit, height());
    const QRectF noteBox(37 * unit, 0, 83 * unit, height());
    if (m_heard) {
        drawPicture(p, m_number, numberBox);
        drawPicture(p, m_note, noteBox);
        return;
    }
    // Two short white bars centred where the pictures are.
    const double barW = controls::w(30), barH = controls::w(20) / 2, gap = controls::w(6);
    const QPointF c = rect().center();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(c.x() - gap / 2 - barW, c.y() - barH / 2, barW, barH));
    p.drawRect(QRectF(c.x() + gap / 2, c.y() - barH / 2, barW, barH));
}

// ---------------------------------------------------------------- picture button

TunerImageButton::TunerImageButton(QWidget *parent) : QWidget(parent) { controls::ClickRegion::attach(this); }

void TunerImageButton::setPicture(const QString &path, double opacity) {
    if (path == m_picture && opacity == m_opacity) return;
    m_picture = path;
    m_opacity = opacity;
    update();
}

void TunerImageButton::tap() {
    // The action is optional; calling an empty std::function would throw.
    if (m_action) m_action();
}

QSize TunerImageButton::sizeHint() const { return {controls::wi(120), controls::wi(120)}; }

void TunerImageButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(m_opacity);
    drawPicture(p, m_picture, rect());
}

void TunerImageButton::mouseReleaseEvent(QMouseEvent *event) {
    // A press that is dragged off the button and released outside does not count as a tap.
    if (rect().contains(event->position().toPoint())) tap();
}

// ---------------------------------------------------------------- needle strip

NeedleLook needleLook(double v, int state) {
    NeedleLook look;
    // No note, or a value that is NaN or infinite, gives the empty look; this must come before the
    // cast to int.
    if (state == 0 || !std::isfinite(v)) return look;
    const int e = int(std::trunc(v));
    if (v != 0) {
        // Two device values share one picture: 50 and 51 both give 26, 1 gives 1 and 100 gives 51.
        // Exactly 0 shows no needle, and results outside 1 to 51 are dropped.
        const int index = int(std::floor(e / 2.0)) + 1;
        if (index >= 1 && index <= 51) look.needle = index;
    }
    // The fraction is already cut off, so 52.9 still counts as in tune while 47.9 does not.
    look.accurate = std::abs(e - 50) <= 2;
    return look;
}

NeedleStrip::NeedleStrip(QStringList needles, QString accurate, QWidget *parent)
    : QWidget(parent), m_needles(std::move(needles)), m_accurate(std::move(accurate)) {}

void NeedleStrip::setReading(double v, int state) {
    const NeedleLook look = needleLook(v, state);
    if (look.needle == m_look.needle && look.accurate == m_look.accurate) return;
    m_look = look;
    update();
}

void NeedleStrip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_needles.isEmpty()) drawPicture(p, m_needles.first(), rect());
    // List entry 0 is the base picture, so the needle index is used unshifted; the size check
    // covers a list shorter than 52.
    if (m_look.needle && *m_look.needle < m_needles.size()) drawPicture(p, m_needles.at(*m_look.needle), rect());
    if (m_look.accurate) {
        const double side = width() * 0.43465045592705165;
        // The mark scales with the width but is capped at the height, so it stays a square inside
        // a flat strip.
        const double s = std::min(side, double(height()));
        drawPicture(p, m_accurate, QRectF(rect().center() - QPointF(s / 2, s / 2), QSizeF(s, s)));
    }
}

// ---------------------------------------------------------------- scale row

QWidget *makeTunerScaleRow(const QString &vernier, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(controls::wi(20));
    auto mark = [&](double turn) {
        auto *l = new QLabel(row);
        const int side = controls::wi(36);
        // The first family's scale has no marks under its ends.
        QPixmap pm = vernier.isEmpty() ? QPixmap() : controls::assetPixmap(vernier, QSize(side, side));
        // A quarter turn is 90 degrees, clockwise for the left mark and counterclockwise for the
        // right one.
        if (!pm.isNull()) pm = pm.transformed(QTransform().rotate(turn * 360), Qt::SmoothTransformation);
        l->setPixmap(pm);
        return l;
    };
    auto text = [&](const QString &t) {
        auto *l = new QLabel(t, row);
        QFont f = l->font();
        f.setBold(true);
        // The floor of 10 px keeps the text readable at small scales.
        f.setPixelSize(std::max(10, controls::sp(36)));
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: white;"));
        return l;
    };
    lay->addWidget(mark(0.25));
    lay->addWidget(text(QStringLiteral("-50")));
    // The stretch takes the spare width, pushing each mark and number pair to its end of the row.
    lay->addStretch(1);
    lay->addWidget(text(QStringLiteral("+50")));
    lay->addWidget(mark(-0.25));
    return row;
}

} // namespace zyvo::tools
