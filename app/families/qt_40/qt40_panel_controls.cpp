/*
 * Paints the small controls of the block editor panels and turns pointer releases into choices.
 * The switches and the option tile share a pattern: a setter changes only what is shown, while a
 * tap or a picked option stores the new state first and then calls the callback handed to the
 * constructor. Values coming from the device can therefore be set without being reported back as a
 * user's choice. The option tile works in two steps, since its popup answers later through a
 * future. Painting and hit testing use the same geometry helpers, so a change to one of these
 * moves both.
 */
#include "app/families/qt_40/qt40_panel_controls.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/assets.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_controls.h"
#include "app/controls/option_picker_popups.h"
#include "app/controls/pressable_area.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/timed_animation.h"

#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace zyvo::families::qt40 {

using controls::wi;

// ---------------------------------------------------------------- page dots

PageDots::PageDots(int count, QWidget *parent) : QWidget(parent), m_count(std::max(0, count)) {
    setObjectName(QStringLiteral("pageDots"));
    controls::ClickRegion::attach(this);
}

// Moves the highlight without emitting chosen. The inner max keeps the clamp's limits in order
// when there are no dots, where m_count - 1 would be -1.
void PageDots::setCurrent(int page) {
    page = std::clamp(page, 0, std::max(0, m_count - 1));
    if (page == m_current) return;
    m_current = page;
    update();
}

// Centres the row of bars as a group. At one pixel per unit, three bars take 3 * 60 + 2 * 16 = 212
// pixels; in a width of 400 the first starts at 94 and the second at 170.
QRect PageDots::barRect(int page) const {
    const int barW = wi(60), barH = std::max(3, wi(10)), gap = wi(16);
    const int total = m_count * barW + std::max(0, m_count - 1) * gap;
    const int x0 = (width() - total) / 2;
    return QRect(x0 + page * (barW + gap), (height() - barH) / 2, barW, barH);
}

// The 76 units per page are a bar and its gap (60 + 16), so the hint has room for one gap more
// than the row needs.
QSize PageDots::sizeHint() const { return QSize(m_count * wi(76), std::max(8, wi(30))); }

void PageDots::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_count; ++i) {
        const QRectF r = barRect(i);
        p.setPen(Qt::NoPen);
        p.setBrush(i == m_current ? QColor(255, 255, 255, 102) : QColor(255, 255, 255, 31));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
}

void PageDots::mouseReleaseEvent(QMouseEvent *e) {
    for (int i = 0; i < m_count; ++i) {
        // The bars are thin, so the target is widened by 8 units on each side, half the gap, which
        // makes neighbouring targets meet, and by the widget's whole height above and below.
        if (barRect(i).adjusted(-wi(8), -height(), wi(8), height()).contains(e->position().toPoint())) {
            setCurrent(i);
            // Sent after the highlight has moved, and also when the tapped page is already the
            // current one, since setCurrent returns early without stopping this.
            emit chosen(i);
            return;
        }
    }
}

// ---------------------------------------------------------------- vertical switch

PanelVerticalSwitch::PanelVerticalSwitch(int value, bool inverted, std::function<void(int)> onChanged, QWidget *parent)
    : QWidget(parent), m_value(value ? 1 : 0), m_inverted(inverted), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("panelVerticalSwitch"));
    controls::ClickRegion::attach(this);
    // The size is worked out once, from the screen scale at construction.
    setFixedSize(sizeHint());
}

// Any value other than zero counts as 1, so the equality test compares like with like. The
// callback is not run.
void PanelVerticalSwitch::setValue(int value) {
    value = value ? 1 : 0;
    if (value == m_value) return;
    m_value = value;
    update();
}

void PanelVerticalSwitch::tap() {
    if (!isEnabled()) return;
    // The new value is stored before the callback runs, so a callback that sets the same value
    // again finds nothing to change.
    m_value = 1 - m_value;
    update();
    if (m_onChanged) m_onChanged(m_value);
}

QSize PanelVerticalSwitch::sizeHint() const { return QSize(std::max(16, wi(70)), std::max(30, wi(130))); }

void PanelVerticalSwitch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(68, 68, 68), 1));
    p.setBrush(QColor(34, 34, 34));
    p.drawRoundedRect(track, track.width() / 2, track.width() / 2);
    // The thumb keeps 3 pixels from the track's edge. In a switch of 70 by 130 the track is 68 by
    // 128 and the thumb 62 across, reaching from 4 to 66 when up and from 64 to 126 when down.
    const double d = track.width() - 6;
    const QRectF thumb(track.left() + 3, thumbUp() ? track.top() + 3 : track.bottom() - 3 - d, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? controls::kFamilyAccent : QColor(90, 90, 90));
    p.drawEllipse(thumb);
}

void PanelVerticalSwitch::mouseReleaseEvent(QMouseEvent *e) {
    // Dragging off the switch before letting go cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

// ---------------------------------------------------------------- position switch

PanelPositionSwitch::PanelPositionSwitch(int positions, int current, std::function<void(int)> onChosen, QWidget *parent)
    : QWidget(parent), m_positions(std::max(1, positions)), m_current(std::clamp(current, 0, std::max(1, positions) - 1)),
      m_onChosen(std::move(onChosen)) {
    setObjectName(QStringLiteral("panelPositionSwitch"));
    controls::ClickRegion::attach(this);
    setFixedSize(sizeHint());
}

// Emits currentChanged for a real change only, whoever caused it. The onChosen callback is left to
// choose, so code that merely shows a value does not trigger it.
void PanelPositionSwitch::setCurrent(int current) {
    current = std::clamp(current, 0, m_positions - 1);
    if (current == m_current) return;
    m_current = current;
    update();
    emit currentChanged(m_current);
}

// An index out of range is refused here, whereas setCurrent pulls it into range. The callback runs
// even if the index is already current, which is what happens with a single position.
void PanelPositionSwitch::choose(int index) {
    if (!isEnabled() || index < 0 || index >= m_positions) return;
    setCurrent(index);
    if (m_onChosen) m_onChosen(index);
}

QSize PanelPositionSwitch::sizeHint() const {
    // 80 units wide; each position a thumb's height of track.
    const int w = std::max(18, wi(80));
    // Each position adds 0.8 of the width. For a width of 80, two positions give 144 pixels and
    // three give 208.
    return QSize(w, std::max(40, int(w * (0.2 + 0.8 * m_positions))));
}

// Spreads the thumb's places evenly between the two ends. In 80 by 208 pixels with three positions
// the thumb is 70 across and the span 128, so the tops lie at 5, 69 and 133. A single position
// sits in the middle, which also avoids dividing by zero.
QRectF PanelPositionSwitch::thumbRect(int index) const {
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double d = track.width() - 8;
    const double span = track.height() - 8 - d;
    const double top = track.top() + 4 + (m_positions > 1 ? span * index / (m_positions - 1) : span / 2);
    return QRectF(track.left() + 4, top, d, d);
}

void PanelPositionSwitch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(68, 68, 68), 1));
    p.setBrush(QColor(34, 34, 34));
    p.drawRoundedRect(track, track.width() / 2, track.width() / 2);
    // A mark at every position the thumb may take.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 80, 80));
    for (int i = 0; i < m_positions; ++i) p.drawEllipse(thumbRect(i).center(), track.width() / 10, track.width() / 10);
    p.setBrush(isEnabled() ? controls::kFamilyAccent : QColor(90, 90, 90));
    // Drawn after the marks, so the thumb covers the mark of its own position.
    p.drawEllipse(thumbRect(m_current));
}

void PanelPositionSwitch::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    const QPointF at = e->position();
    // Tested before the nearest position because neighbouring places of the thumb can overlap: a
    // tap on the thumb steps on by one, and from the last position back to the first.
    if (thumbRect(m_current).contains(at)) return choose((m_current + 1) % m_positions);
    // Compares only the vertical distance to each centre. With centres at 40, 104 and 168 and the
    // thumb on the first, a tap at 150 chooses index 2. On a tie the lower index stays.
    int nearest = 0;
    for (int i = 1; i < m_positions; ++i)
        if (std::abs(thumbRect(i).center().y() - at.y()) < std::abs(thumbRect(nearest).center().y() - at.y())) nearest = i;
    choose(nearest);
}

// ---------------------------------------------------------------- option tile

PanelOptionTile::PanelOptionTile(QStringList options, int current, std::function<void(int)> onChosen, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_current(current), m_onChosen(std::move(onChosen)) {
    setObjectName(QStringLiteral("panelOptionTile"));
    controls::ClickRegion::attach(this);
    // Only a minimum, unlike the fixed size of the switches, so a layout may stretch the tile.
    setMinimumSize(sizeHint());
}

// The index is not limited to the list; one outside it is kept and shown as "--".
void PanelOptionTile::setCurrent(int current) {
    if (current == m_current) return;
    m_current = current;
    update();
}

void PanelOptionTile::setEmptyText(const QString &text) {
    m_emptyText = text;
    update();
}

QString PanelOptionTile::shownText() const {
    if (m_options.isEmpty() && !m_emptyText.isEmpty()) return m_emptyText;
    if (m_current < 0 || m_current >= m_options.size()) return QStringLiteral("--");
    return m_options[m_current];
}

QSize PanelOptionTile::sizeHint() const { return QSize(std::max(40, wi(160)), std::max(24, wi(100))); }

// Stores the settings for the next openList; a list already on screen keeps its form. The marked
// index is separate from the current one, and both are handed to the grid.
void PanelOptionTile::setColumnGrid(std::optional<int> markedIndex, std::function<QString(const QString &, int)> label) {
    m_columnGrid = true;
    m_marked = markedIndex;
    m_label = std::move(label);
}

void PanelOptionTile::openList() {
    if (m_listOpen || (m_options.isEmpty() && m_emptyText.isEmpty())) return;
    if (m_options.isEmpty()) {
        // Nothing to choose yet: a list of the one stand-in row that says the options are coming.
        controls::ChoicePopupOptions o;
        o.alignment = controls::Alignment{0, 1};
        o.tag = QStringLiteral("Qt40PanelOptions");
        o.emptyText = m_emptyText;
        auto future = controls::showChoicePopup(this, {}, -1, o);
        // Taken from the future instead of simply set to true: if the popup is already done, no
        // later finished signal would clear the flag and the tile could not be opened again.
        m_listOpen = !future->isDone();
        QPointer<PanelOptionTile> self(this);
        QObject::connect(future.get(), &controls::DialogFuture::finished, this, [self](const QVariant &) {
            if (self) self->m_listOpen = false;
        });
        return;
    }
    // Pixels per design unit, used to turn window and tile sizes back into units. The fallback of
    // 1 prevents a division by zero.
    const double unit = controls::w(1) > 0 ? controls::w(1) : 1.0;
    controls::OptionPickerParams params;
    params.options = m_options;
    params.currentIndex = m_current;
    params.tag = QStringLiteral("Qt40PanelOptions");
    controls::OptionPicker *picker = nullptr;
    controls::PickerPlacement placement = controls::PickerPlacement::below;
    if (m_columnGrid) {
        controls::OptionColumnGridParams grid;
        grid.base = params;
        QWidget *top = window();
        // The window's width in units less 120 for margins. With 1800 units left, seven columns
        // get 257 each, two would get 900 and are held to 420, and twenty would get 90 and are
        // raised to 160.
        const double room = (top ? top->width() : 1600) / unit - 120;
        // From 91 options on, the columns are one row longer, which delays the next column. The
        // division rounds up: 90 options need 7 columns of 14, and 91 to 105 still fit in 7
        // columns of 15, while 106 take 8.
        const int rows = m_options.size() >= 91 ? 15 : 14;
        const int columns = (int(m_options.size()) + rows - 1) / rows;
        // As wide as the window lets every column be, and never wider than a name needs.
        grid.base.width = std::clamp(room / std::max(1, columns), 160.0, 420.0);
        // Also in units, with 160 left free and never below 400, however low the window is.
        grid.availableHeight = std::max(400.0, (top ? top->height() : 1000) / unit - 160);
        grid.markedIndex = m_marked;
        grid.label = m_label;
        picker = new controls::OptionColumnGrid(grid);
        placement = controls::PickerPlacement::centred;
    } else {
        // As wide as the tile itself, but at least 420 units so that a narrow tile still gets a
        // usable list.
        params.width = std::max(420.0, width() / unit);
        params.rowHeight = 100;
        picker = new controls::OptionListPicker(params);
    }
    auto future = controls::showOptionPicker(this, picker, placement);
    // Without a future the flag stays false, so the next tap can try again.
    if (!future) return;
    m_listOpen = !future->isDone();
    QPointer<PanelOptionTile> self(this);
    QObject::connect(future.get(), &controls::DialogFuture::finished, this, [self](const QVariant &v) {
        if (self) self->m_listOpen = false;
        // Only a tapped option counts; a list closed beside it changes nothing.
        if (!self || v.typeId() != QMetaType::Int) return;
        const int index = v.toInt();
        // The index is checked against the list as it stands when the answer arrives. The tile
        // then shows the choice before the callback runs, and choosing the current option again
        // still reports it.
        if (index < 0 || index >= self->m_options.size()) return;
        self->setCurrent(index);
        if (self->m_onChosen) self->m_onChosen(index);
    });
}

void PanelOptionTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(17, 17, 17));
    p.drawRoundedRect(box, wi(16), wi(16));
    // The picture list is indexed like the options but may be shorter; an entry without a picture,
    // or whose asset is not there, falls through to the plain text below.
    const QString picture = m_current >= 0 && m_current < m_pictures.size() ? m_pictures[m_current] : QString();
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(8, controls::sp(34)));
    p.setFont(f);
    p.setPen(controls::kFamilyAccent);
    if (!picture.isEmpty() && controls::assetExists(picture)) {
        // The picture shows the microphone, the line under it its name (the pictures carry no name of their own).
        const double line = QFontMetricsF(f).height() + wi(6);
        // The name's line is taken off the bottom of the box first, so the picture cannot run into
        // the text.
        const QRectF pictureBox = box.adjusted(wi(8), wi(8), -wi(8), -wi(8) - line);
        const QPixmap pix = controls::assetPixmap(picture, pictureBox.size().toSize());
        p.drawPixmap(QRectF(pictureBox.center() - QPointF(pix.width() / 2.0, pix.height() / 2.0), pix.size()), pix, pix.rect());
        p.drawText(QRectF(box.left() + wi(8), box.bottom() - wi(8) - line, box.width() - wi(16), line), Qt::AlignCenter,
                   shownText());
        return;
    }
    p.drawText(box.adjusted(wi(8), 0, -wi(8), 0), Qt::AlignCenter | Qt::TextWordWrap, shownText());
}

void PanelOptionTile::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openList();
}

// ---------------------------------------------------------------- tap button

namespace {

const QColor kTapColour(0x74, 0xEC, 0xED);

// The face of the tap button in one press state; the glow is drawn as widening strokes of falling strength.
class TapFace : public QWidget {
public:
    TapFace(QString label, bool pressed) : m_label(std::move(label)), m_pressed(pressed) {
        setObjectName(pressed ? QStringLiteral("tapFacePressed") : QStringLiteral("tapFace"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double blur = controls::ScreenScaler::instance().w(m_pressed ? 10 : 5);
        // Insets the box by the glow's reach. Pressed, the blur doubles, so the box shrinks a
        // little while the glow widens.
        const QRectF box = QRectF(rect()).adjusted(blur + 1, blur + 1, -blur - 1, -blur - 1);
        const double corner = box.width() * 0.12;
        // Goes from the widest and faintest stroke to the narrowest and strongest, so the bright
        // ones end on top. With a blur of 10 the widths run from 22 down to 7 and the alpha from
        // 0.12 up to 0.48. Half of the widest stroke is blur + 1, exactly the inset, so the glow
        // ends at the widget's edge.
        for (int i = 4; i >= 1; --i) {
            QColor glow = kTapColour;
            glow.setAlphaF(0.12 * (5 - i));
            p.setPen(QPen(glow, 2 + blur * i / 2.0));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, corner, corner);
        }
        p.setPen(QPen(kTapColour, std::max(1.5, controls::ScreenScaler::instance().w(3))));
        // Filling after the glow hides the inner half of its strokes and leaves only the light
        // outside the box.
        p.setBrush(QColor(17, 17, 17));
        p.drawRoundedRect(box, corner, corner);
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(std::max(8, controls::sp(36)));
        p.setFont(f);
        p.setPen(kTapColour);
        p.drawText(box, Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    bool m_pressed;
};

} // namespace

PanelTapButton::PanelTapButton(QString label, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_label(label.toUpper()) {
    setObjectName(QStringLiteral("panelTapButton"));
    controls::PressableAreaConfig c;
    c.onTap = std::move(onTap);
    c.guardRepeatTaps = true;
    c.tapWindow = 300;
    // A copy of the label goes into the builder, so the lambda does not depend on this button.
    const QString shown = m_label;
    c.pressedBuilder = [shown](bool pressed) -> QWidget * { return new TapFace(shown, pressed); };
    m_area = new controls::PressableArea(std::move(c), this);
    setFixedSize(sizeHint());
}

// Plays a press and a release on the area itself, in that order, so a tap from code takes the same
// path as one by pointer. The cast relies on the constructor having put a PressableArea in m_area.
void PanelTapButton::tap() {
    auto *area = static_cast<controls::PressableArea *>(m_area);
    area->pointerDown();
    area->tapUp();
}

QSize PanelTapButton::sizeHint() const {
    const int side = std::max(40, wi(150));
    return QSize(side, side);
}

// No layout manages the area, so it has to be fitted to the button by hand.
void PanelTapButton::resizeEvent(QResizeEvent *) { m_area->setGeometry(rect()); }

// ---------------------------------------------------------------- add button

PanelAddButton::PanelAddButton(std::function<void()> onTap, QWidget *parent, int side)
    : QWidget(parent), m_onTap(std::move(onTap)), m_side(side), m_fade(new controls::FadingValue(this, kFadeMs, 1.0)) {
    setObjectName(QStringLiteral("panelAddButton"));
    controls::ClickRegion::attach(this);
    setFixedSize(sizeHint());
}

// Pressed outranks hovered, so pressing under the pointer brings the button from 0.5 up to 0.8.
double PanelAddButton::opacity() const { return m_pressed ? 0.8 : m_hovered ? 0.5 : 1.0; }
double PanelAddButton::shownOpacity() const { return m_fade->value(); }
// Has to be called after every change of m_pressed or m_hovered; the fade does not watch the
// flags. Painting uses the fade's running value, not the target.
void PanelAddButton::follow() { m_fade->setTarget(opacity()); }

QSize PanelAddButton::sizeHint() const { return QSize(std::max(24, wi(m_side)), std::max(24, wi(m_side))); }

void PanelAddButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(shownOpacity());
    const QString picture = controls::resolveFamilyAsset(controls::FamilyKind::qt40, QStringLiteral("plugins/qt_40/assets/image/icon/ic_add.png"));
    if (controls::assetExists(picture)) {
        p.drawPixmap(rect(), controls::assetPixmap(picture, size()));
        return;
    }
    // Without the packaged picture, a ring with a plus is drawn instead; each arm is a quarter of
    // the ring's width.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(QColor(200, 200, 200), std::max(2.0, r.width() / 20)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    const QPointF c = r.center();
    const double arm = r.width() * 0.25;
    p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
}

void PanelAddButton::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    follow();
}

void PanelAddButton::mouseReleaseEvent(QMouseEvent *e) {
    // Remembered before the flag is cleared, because a tap counts only if the press began on this
    // button. The callback comes last, when the pressed look has already been given up.
    const bool was = m_pressed;
    m_pressed = false;
    follow();
    if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
}

void PanelAddButton::enterEvent(QEnterEvent *) {
    // Kept apart from m_pressed, so once the press ends the opacity settles on the hover or the
    // resting value, depending on where the pointer is.
    m_hovered = true;
    follow();
}

void PanelAddButton::leaveEvent(QEvent *) {
    m_hovered = false;
    follow();
}

} // namespace zyvo::families::qt40
