/*
 * Implements four hand-painted controls, with the easing and the per-family asset lookup they draw
 * on. Each control keeps its current value apart from its config: a user action changes the value
 * and reports it through onChanged, while setConfig adopts a differing value from the owner
 * without reporting it. The selector and the switch slide their thumbs with a shared animation
 * helper. A generation counter per widget makes a newer animation, or a newer blink run of the
 * image button, cancel the older one.
 */
#include "app/controls/family_controls.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/stepped_animation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <map>

namespace zyvo::controls {

namespace {
// Created on first use, so a resolver can be registered even during static initialisation
// elsewhere.
std::map<FamilyKind, std::function<QString(const QString &)>> &resolvers() {
    static std::map<FamilyKind, std::function<QString(const QString &)>> r;
    return r;
}

// Steps an animation of `ms` on engine timers, calling `apply` with the eased 0..1 progress.
void animate(QObject *ctx, quint64 &gen, int ms, std::function<void(double)> apply) {
    // Raising the counter makes the check of an animation already running fail, so the latest one
    // wins. genPtr points at the caller's member, which has to exist for as long as that check can
    // be called.
    const quint64 mine = ++gen;
    quint64 *genPtr = &gen;
    runSteppedAnimation(ctx, ms, 20, [genPtr, mine] { return *genPtr == mine; },
                        [apply](double t) { apply(cubicBezierEase(0.785, 0.135, 0.15, 0.86, t)); });
}
} // namespace

// Eases t along a cubic Bézier from (0,0) to (1,1) with the two given control points. x1 and x2
// have to lie in 0..1: then x(s) never decreases, which the bisection depends on.
double cubicBezierEase(double x1, double y1, double x2, double y2, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Solve x(s) = t by bisection, then return y(s).
    auto bez = [](double a, double b, double s) { return 3 * a * s * (1 - s) * (1 - s) + 3 * b * s * s * (1 - s) + s * s * s; };
    double lo = 0, hi = 1, s = t;
    // Forty halvings narrow s to less than 1e-12. With the curve used by animate and t = 0.5, the
    // first middle s = 0.5 gives x of about 0.476, so the search goes on in the upper half.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (bez(x1, x2, s) < t) lo = s;
        else hi = s;
    }
    return bez(y1, y2, s);
}

void setFamilyAssetResolver(FamilyKind family, std::function<QString(const QString &)> resolver) {
    resolvers()[family] = std::move(resolver);
}

// Without a resolver, or with an empty one, the path is returned unchanged.
QString resolveFamilyAsset(FamilyKind family, const QString &path) {
    auto it = resolvers().find(family);
    return it != resolvers().end() && it->second ? it->second(path) : path;
}

// ImageToggleButton ---------------------------------------------------------------------------------

ImageToggleButton::ImageToggleButton(ImageToggleButtonConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    // The list has to be in place before clamped runs, because clamped reads its size.
    m_images = m_config.images;
    m_blinking = m_config.blinking;
    m_index = clamped(m_config.index);
    if (m_config.width) setFixedWidth(*m_config.width);
    if (m_config.height) setFixedHeight(*m_config.height);
    if (m_blinking) startBlinking();
    else stopBlinking();
}

ImageToggleButton::~ImageToggleButton() {
    ++m_timerGen; // a pending tick never touches a removed button
}

// The empty case is split off because std::clamp is undefined when the upper bound, here -1, is
// below the lower one.
int ImageToggleButton::clamped(int i) const {
    if (m_images.isEmpty()) return 0;
    return std::clamp(i, 0, int(m_images.size()) - 1);
}

QString ImageToggleButton::currentPath() const {
    if (m_images.isEmpty()) return {};
    return resolveFamilyAsset(m_config.family, m_images[m_index]);
}

QSize ImageToggleButton::sizeHint() const {
    return {m_config.width.value_or(wi(120)), m_config.height.value_or(wi(120))};
}

// Steps to the next image and wraps, so three images run 0, 1, 2, 0. The index moves on even while
// the widget is hidden, and unlike tap this does not call onChanged.
void ImageToggleButton::advance() {
    if (m_images.isEmpty()) return;
    m_index = m_index + 1 >= m_images.size() ? 0 : m_index + 1;
    if (isVisible()) update();
}

// Takes the first step at once instead of after kBlinkMs: with two images and index 0, image 1 is
// shown straight away.
void ImageToggleButton::startBlinking() {
    const quint64 gen = ++m_timerGen;
    advance();
    m_timerRunning = true;
    tick(gen);
}

// Arms a single shot that re-arms itself while blinking goes on. Starting and stopping both raise
// m_timerGen, so a late shot from an earlier run finds a different number and ends, and two chains
// cannot advance the index side by side.
void ImageToggleButton::tick(quint64 gen) {
    QPointer<ImageToggleButton> self(this);
    engine::timers().singleShot(kBlinkMs, this, [self, gen] {
        if (!self || gen != self->m_timerGen) return;
        if (self->m_blinking) {
            self->advance();
            self->tick(gen);
        } else {
            self->m_timerRunning = false;
            self->m_index = self->clamped(self->m_config.index);
            self->update();
        }
    });
}

// Goes back to the configured index, not to the image the blinking had reached.
void ImageToggleButton::stopBlinking() {
    ++m_timerGen;
    m_timerRunning = false;
    m_index = clamped(m_config.index);
    update();
}

void ImageToggleButton::setConfig(ImageToggleButtonConfig config) {
    const ImageToggleButtonConfig old = m_config;
    m_config = std::move(config);
    if (m_config.blinking != m_blinking) {
        m_blinking = m_config.blinking;
        update();
        if (m_blinking) startBlinking();
        else stopBlinking();
    }
    if (m_config.images != m_images) {
        m_images = m_config.images;
        // Brings the kept index into the new list's range before the next paint uses it: index 4
        // with three images becomes 2.
        m_index = clamped(m_index);
        update();
    }
    // While blinking, the timer owns the index. A configured index is then just stored in m_config
    // and takes effect when stopBlinking reads it.
    if (m_config.index != m_index && !m_blinking) {
        m_index = clamped(m_config.index);
        update();
    }
}

// The index wraps as in advance, but the owner is told the new value after the state has been
// updated.
void ImageToggleButton::tap() {
    if (!m_config.tappable || m_images.isEmpty()) return;
    m_index = m_index + 1 >= m_images.size() ? 0 : m_index + 1;
    update();
    if (m_config.onChanged) m_config.onChanged(m_index);
}

void ImageToggleButton::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_config.tappable) {
        // An ignored event is offered to the parent widget, so an untappable image does not
        // swallow it.
        e->ignore();
        return;
    }
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

void ImageToggleButton::paintEvent(QPaintEvent *) {
    if (m_images.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap pm = assetPixmap(currentPath(), size());
    if (pm.isNull()) return;
    // The device-independent size keeps high-density pixmaps from being measured too large. A 200
    // x 100 image kept in proportion in a 120 x 120 widget is drawn 120 x 60, at y = 30.
    QSize s = pm.deviceIndependentSize().toSize();
    s.scale(size(), m_config.fit);
    p.drawPixmap(QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), pm);
}

// IndexSelector -------------------------------------------------------------------------------------

IndexSelector::IndexSelector(IndexSelectorConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_value = m_config.value;
    // Measured in index units, 0 to 2, but fractional, so the thumb can rest between stops while
    // dragged or animated.
    m_thumbPos = m_value;
    controls::ClickRegion::attach(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize IndexSelector::sizeHint() const {
    return {qRound(w(m_config.height) * 3), qRound(w(m_config.height))};
}

void IndexSelector::setConfig(IndexSelectorConfig config) {
    m_config = std::move(config);
    // Compared with the current value, so an owner that passes back the index just reported does
    // not restart the animation.
    if (m_config.value != m_value) {
        m_value = m_config.value;
        animateTo(m_value);
    }
}

// Position runs from 0 to 2, hence the division by 2. With a scale of 1, height 98 and width 294,
// the diameter is 96 and the travel 190: position 1 puts the left edge at 99 and the centre at
// 147, the middle of the widget.
QRectF IndexSelector::thumbRect(double position) const {
    const double th = w(m_config.height);
    const double d = w(m_config.height - 2);
    const double border = w(4);
    const double travel = width() - 2 * border - d;
    return QRectF(border + travel * position / 2, (height() - th) / 2 + (th - d) / 2, d, d);
}

// Splits the width into thirds: at width 300, x = 150 gives 1, and x = 300 gives 3, which is
// clamped to 2.
int IndexSelector::positionAt(double x) const {
    return std::clamp(static_cast<int>(x / std::max(1, width()) * 3), 0, 2);
}

void IndexSelector::animateTo(int value) {
    // Starts from where the thumb is now, so an interrupted slide or a finished drag continues
    // without a jump.
    const double from = m_thumbPos;
    QPointer<IndexSelector> self(this);
    animate(this, m_animGen, 500, [self, from, value](double e) {
        if (!self) return;
        self->m_thumbPos = from + (value - from) * e;
        self->update();
    });
}

// Reports and animates even if the position equals the old one, because a thumb dragged a little
// and let go still has to slide back to its stop.
void IndexSelector::select(int position) {
    position = std::clamp(position, 0, 2);
    m_value = position;
    if (m_config.onChanged) m_config.onChanged(position);
    animateTo(position);
    update();
}

void IndexSelector::mousePressEvent(QMouseEvent *e) {
    // A drag begins only on the thumb. A press elsewhere on the track is decided on release, by
    // position.
    m_dragging = thumbRect(m_thumbPos).contains(e->position());
    ClickRegion::attach(this)->setClickCursor(m_dragging ? Qt::ClosedHandCursor : Qt::PointingHandCursor);
}

void IndexSelector::mouseMoveEvent(QMouseEvent *e) {
    if (!m_dragging) return;
    const double d = w(m_config.height - 2);
    const double travel = std::max(1.0, width() - 2 * w(4) - d);
    // Reverses thumbRect with the cursor as the thumb's centre: at width 294 and diameter 96, x =
    // 147 gives (147 - 4 - 48) / 190 x 2 = 1.
    m_thumbPos = std::clamp((e->position().x() - w(4) - d / 2) / travel * 2, 0.0, 2.0);
    update();
}

void IndexSelector::mouseReleaseEvent(QMouseEvent *e) {
    controls::ClickRegion::attach(this);
    // A drag ends here wherever the cursor is, even outside the widget, and settles on the nearest
    // stop: 1.4 goes to 1, 1.5 to 2. Without a drag the release has to be inside.
    if (m_dragging) {
        m_dragging = false;
        select(static_cast<int>(std::lround(m_thumbPos)));
        return;
    }
    if (rect().contains(e->position().toPoint())) select(positionAt(e->position().x()));
}

void IndexSelector::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double th = w(m_config.height);
    const double border = w(4);
    // Inset by half the border because a pen straddles its outline; otherwise the outer half would
    // be cut off.
    const QRectF track(border / 2, (height() - th) / 2 + border / 2, width() - border, th - border);
    p.setPen(QPen(QColor(68, 68, 68), border));
    p.setBrush(Qt::black);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kFamilyAccent);
    p.drawEllipse(thumbRect(m_thumbPos));
}

// ToggleSwitch --------------------------------------------------------------------------------------

SwitchColours toggleSwitchColours(const ToggleSwitchConfig &c, bool on) {
    const QColor cyan(74, 250, 247), blue(66, 143, 247);
    SwitchColours out{c.thumbColor, c.trackColor, c.borderColor};
    if (c.family == FamilyKind::qt40 && (c.style == 2 || c.style == 22 || c.style == 4)) {
        out.thumb = Qt::white;
        if (c.style == 2) {
            if (!on) out.track = out.border = cyan;
        } else if (c.style == 22) {
            if (on) out.track = out.border = cyan;
        } else {
            out.track = out.border = on ? cyan : blue;
        }
    }
    // Applied last, so in the on state onColor wins over the colour chosen by the style.
    if (c.family == FamilyKind::qt40 && on && c.onColor) out.track = out.border = *c.onColor;
    return out;
}

ToggleSwitch::ToggleSwitch(ToggleSwitchConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_value = m_config.value;
    // On is 0, the left end, and off is 1, the right end. animate uses the same mapping, so the
    // two have to change together.
    m_thumbPos = m_value ? 0 : 1;
    controls::ClickRegion::attach(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    // Rounded up before doubling, so the width is exactly twice the height and no fraction of a
    // pixel is clipped.
    const int h = static_cast<int>(std::ceil(w(m_config.height)));
    return {h * 2, h};
}

void ToggleSwitch::setConfig(ToggleSwitchConfig config) {
    m_config = std::move(config);
    if (m_config.value != m_value) {
        m_value = m_config.value;
        animate();
    }
    // Repaints even without a new value, since the colours or the border may have changed.
    update();
}

void ToggleSwitch::animate() {
    const double from = m_thumbPos, to = m_value ? 0 : 1;
    QPointer<ToggleSwitch> self(this);
    // Qualified because the member function of the same name hides the helper inside this class.
    zyvo::controls::animate(this, m_animGen, 500, [self, from, to](double e) {
        if (!self) return;
        self->m_thumbPos = from + (to - from) * e;
        self->update();
    });
}

void ToggleSwitch::tap() {
    m_value = !m_value;
    if (m_config.onChanged) m_config.onChanged(m_value);
    animate();
    update();
}

void ToggleSwitch::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

void ToggleSwitch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SwitchColours c = toggleSwitchColours(m_config, m_value);
    const double h = std::min<double>(height(), std::ceil(w(m_config.height)));
    const double bw = m_config.borderWidth;
    const QRectF track(bw / 2, (height() - h) / 2 + bw / 2, width() - bw, h - bw);
    p.setPen(QPen(c.border, bw));
    p.setBrush(c.track);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // With width 80, height 40 and border 2, the diameter is 36 and the travel 40: the thumb
    // starts at x = 2 when on and at 42 when off, leaving the border free at both ends.
    const double d = h - 2 * bw;
    const double travel = width() - 2 * bw - d;
    p.setPen(Qt::NoPen);
    p.setBrush(c.thumb);
    p.drawEllipse(QRectF(bw + travel * m_thumbPos, (height() - h) / 2 + bw, d, d));
}

// ModeChoice ----------------------------------------------------------------------------------------

const QStringList &ModeChoice::options() {
    // The order defines the index given to onChanged. The bounds 0 to 3 and the four rows used
    // elsewhere in this class rely on there being four entries.
    static const QStringList o{QStringLiteral("CRY"), QStringLiteral("VX"), QStringLiteral("FULL"), QStringLiteral("TALK")};
    return o;
}

ModeChoice::ModeChoice(ModeChoiceConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_index = std::clamp(m_config.index, 0, 3);
    controls::ClickRegion::attach(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ModeChoice::setConfig(ModeChoiceConfig config) {
    m_config = std::move(config);
    if (m_config.index != m_index) {
        m_index = std::clamp(m_config.index, 0, 3);
        update();
    }
}

// A configured font size is ignored for qt40, as is a configured inset in the next method.
int ModeChoice::fontPixelSize() const {
    if (m_config.family != FamilyKind::qt40 && m_config.fontSize) return qRound(*m_config.fontSize);
    return sp(26);
}

QMargins ModeChoice::inset() const {
    if (m_config.family != FamilyKind::qt40 && m_config.optionInset) return *m_config.optionInset;
    // The marker distance plus 10 for the dot, so the marker still fits beside a text that fills
    // the row. A change to markerDistance has to be repeated here.
    const int side = wi(10) + (m_config.family == FamilyKind::qt40 ? wi(40) : wi(20));
    return QMargins(side, wi(8), side, wi(8));
}

int ModeChoice::markerDistance() const {
    return m_config.family == FamilyKind::qt40 ? wi(40) : wi(20);
}

// Size hint, hit areas and painting all take their rows from here, so a font or inset change moves
// them together.
int ModeChoice::rowHeight() const {
    QFont f = font();
    f.setPixelSize(fontPixelSize());
    const QMargins m = inset();
    return QFontMetrics(f).height() + m.top() + m.bottom();
}

QSize ModeChoice::sizeHint() const {
    return {qRound(m_config.width), rowHeight() * 4 + 2 * wi(16)};
}

// Starts below the same 16-unit padding that sizeHint adds at top and bottom.
QRect ModeChoice::optionRect(int index) const {
    return QRect(0, wi(16) + index * rowHeight(), width(), rowHeight());
}

// Choosing the current option again does nothing and does not call onChanged, unlike
// IndexSelector::select.
void ModeChoice::choose(int index) {
    if (index < 0 || index > 3 || index == m_index) return;
    m_index = index;
    if (m_config.onChanged) m_config.onChanged(index);
    update();
}

void ModeChoice::mouseReleaseEvent(QMouseEvent *e) {
    // Rows adjoin without overlapping, so at most one matches; a release on the padding above or
    // below chooses nothing.
    for (int i = 0; i < 4; ++i)
        if (optionRect(i).contains(e->position().toPoint())) return choose(i);
}

void ModeChoice::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), w(20), w(20));
    p.fillPath(box, m_config.background);
    QFont f = font();
    f.setPixelSize(fontPixelSize());
    p.setFont(f);
    const QFontMetrics fm(f);
    for (int i = 0; i < 4; ++i) {
        const QRect r = optionRect(i).marginsRemoved(inset());
        const bool sel = i == m_index;
        p.setPen(sel ? kFamilyAccent : QColor(187, 187, 187));
        p.drawText(r, Qt::AlignCenter, options()[i]);
        if (sel) {
            const int textW = fm.horizontalAdvance(options()[i]);
            const double dot = w(10);
            // The text is centred, so its left edge lies half its width left of the centre. With a
            // text 60 wide, distance 20 and dot 10, the dot's centre is 30 + 20 + 5 = 55 left of
            // it.
            const double x = r.center().x() - textW / 2.0 - markerDistance() - dot / 2;
            p.setPen(Qt::NoPen);
            p.setBrush(kFamilyAccent);
            p.drawEllipse(QPointF(x, r.center().y() + 1), dot / 2, dot / 2);
        }
    }
}

} // namespace zyvo::controls
