/*
 * Builds the pop-ups of the home page, from the preset and IR lists to the cabinet side selector,
 * plus a picture grid item and a placeholder panel. A show function creates a panel, hands it to
 * the shared DialogLayer through showCentred or showBelow under a tag, and returns the layer's
 * future. A tap in the panel then reaches closeWith, which dismisses a tag with an int result, so
 * the tag used for closing has to be the one used for showing. The meaning of that int differs per
 * pop-up: a list index, an IR slot, a scene, a layout answer or a side. The side selector also
 * writes to the controller itself while it is open. At start-up four of the pop-ups are registered
 * with the control code, which opens them through function objects.
 */
#include "app/families/qt_40/qt40_home_dialogs.h"
#include "app/controls/interaction_wrappers.h"

#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/control/qt40/qt40_ir_side.h"
#include "app/controls/family_controls.h"
#include "app/controls/pinned_section_header.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/scroll_helpers.h"
#include "app/families/qt_40/qt40_home_chain.h"
#include "app/families/qt_40/view_hooks.h"
#include "app/home/device_home_common.h"
#include "app/home/ir_slot_panel.h"
#include "app/controls/assets.h"
#include "app/frame/l10n.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::qt40 {

using controls::sp;
using controls::wi;

namespace {

// The first 27 entries of the preset list are user presets and the rest are factory presets. With
// three letters to a number the user entries run from U1A (index 0) to U9C (index 26), and index
// 27 is shown as F1A.
constexpr int kUserPresetCount = 27;
const QColor kCyan(116, 236, 237);
const QColor kHeadingBar(200, 245, 245);

// Panels take their size as a share of the host. While the layer has no host, 1600 x 1000 stands
// in, so the sizes derived from it stay positive.
QSize hostSize() {
    QWidget *host = controls::DialogLayer::instance().host();
    return host ? host->size() : QSize(1600, 1000);
}

// Draws the rounded background for the panels. It opens its own QPainter on the widget, so it has
// to be called from that widget's paintEvent, with no other painter active on it.
void paintCard(QWidget *w, QColor fill, double radius) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(w->rect()), radius, radius);
}

// The button belongs to parent, and the caller still has to put it in a layout and connect its
// click. Font size and paddings are given in design units and scaled here.
QPushButton *textButton(const QString &text, QWidget *parent, int fontSize = 44) {
    auto *b = new QPushButton(text, parent);
    controls::ClickRegion::attach(b);
    // Chained arg() calls fill the lowest numbered marker first, so the calls must stay in the
    // order %1 to %4: radius, font size, vertical padding, horizontal padding. The floor of 8
    // keeps text legible when the scale makes sp() very small.
    b->setStyleSheet(QStringLiteral("QPushButton{background:#2a2a2a;color:white;border:none;border-radius:%1px;"
                                    "font-size:%2px;font-weight:bold;padding:%3px %4px;}"
                                    "QPushButton:hover{background:#3a3a3a;} QPushButton:pressed{background:#444;}")
                         .arg(wi(16))
                         .arg(std::max(8, sp(fontSize)))
                         .arg(wi(18))
                         .arg(wi(40)));
    return b;
}

// Shows content as a dialog of its own rather than attached to a widget. Tapping the mask closes
// it too, so a caller has to expect the future to finish without a choice having been made.
controls::DialogFuturePtr showCentred(QWidget *content, const QString &tag) {
    controls::DialogOptions o;
    o.tag = tag;
    o.keepSingle = true;
    o.closeOnMaskTap = true;
    o.animationMs = 0;
    o.maskColour = QColor(0, 0, 0, 117);
    return controls::DialogLayer::instance().showCustom(content, o);
}

// Shows content attached to anchor. The mask is transparent unless the caller passes a colour, as
// the pick lists do with a light dimming (alpha 60) and the chain pop-ups with a stronger one
// (alpha 117).
controls::DialogFuturePtr showBelow(QWidget *anchor, QWidget *content, const QString &tag, QColor mask = Qt::transparent) {
    controls::AttachOptions o;
    o.tag = tag;
    o.alignment = {0, 1};
    o.maskColour = mask;
    return controls::DialogLayer::instance().showAttached(anchor, content, o);
}

// One exit for every choice made in these pop-ups. The centred dialogs close with
// CloseKind::Custom and the attached ones with CloseKind::Attach, so a new pop-up should follow
// the way it is shown.
void closeWith(const QString &tag, controls::CloseKind kind, const QVariant &result) {
    controls::DialogLayer::instance().dismiss(tag, false, kind, result);
}

// A picture tinted grey (the layout picker's choices that are not in use).
QPixmap greyed(const QPixmap &pm) {
    // The copy has the same pixel size and gets the same device pixel ratio before painting
    // starts. Without that step, drawing at 0,0 would scale a high-density picture wrongly.
    QPixmap out(pm.size());
    out.setDevicePixelRatio(pm.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, pm);
    // SourceIn keeps the alpha already in the picture and replaces its colour, so the fill turns
    // each drawn pixel grey and leaves transparent ones transparent. The picture must therefore be
    // drawn before the mode is set.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), QColor(110, 110, 110));
    return out;
}

} // namespace

// ---------------------------------------------------------------- row

PickRow::PickRow(Look look, QWidget *parent) : QWidget(parent), m_look(std::move(look)) {
    controls::ClickRegion::attach(this);
    setFixedHeight(std::max(16, wi(m_look.height)));
    // The tooltip carries the full text because paintEvent shortens the text when the row is too
    // narrow for it.
    setToolTip(shownText());
}

QString PickRow::shownText() const { return m_look.label.isEmpty() ? m_look.text : m_look.label + QLatin1Char(' ') + m_look.text; }

// The width must cover what paintEvent lays out. In design units and without a label, painting
// uses 30 on the left and 15 on the right, and the 80 added here leaves some slack. With a label
// the text starts about 60 plus labelWidth from the left, which the extra labelWidth + 30 accounts
// for. showQt40ModelPickList uses this width to size its panel.
QSize PickRow::sizeHint() const {
    QFont f = font();
    f.setPixelSize(std::max(8, sp(m_look.fontSize)));
    const int label = m_look.label.isEmpty() ? 0 : wi(m_look.labelWidth) + wi(30);
    return {label + QFontMetrics(f).horizontalAdvance(m_look.text) + wi(80), std::max(16, wi(m_look.height))};
}

// The highlight fill wins over the pressed fill, so pressing a row that is already highlighted
// gives no further change. Font and size have to match those in sizeHint, otherwise the measured
// width no longer fits the drawn text.
void PickRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_look.highlighted || m_pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_look.highlighted ? m_look.highlight_fill : QColor(255, 255, 255, 30));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 6, 6);
    }
    QFont f = font();
    f.setPixelSize(std::max(8, sp(m_look.fontSize)));
    p.setFont(f);
    p.setPen(m_look.highlighted ? m_look.highlight_text : m_look.text_colour);
    const int pad = wi(30);
    QRect textRect = rect().adjusted(pad, 0, -pad / 2, 0);
    // With a label the row has two columns, parted by a thin line over the middle half of the
    // height: a row 70 high gets it from 17 to 52. The text column is then moved to the right of
    // that line.
    if (!m_look.label.isEmpty()) {
        const QRect labelRect(pad, 0, wi(m_look.labelWidth), height());
        p.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft, m_look.label);
        p.save();
        p.setPen(QPen(QColor(90, 90, 90), 1));
        const int x = labelRect.right() + wi(10);
        p.drawLine(x, height() / 4, x, height() * 3 / 4);
        p.restore();
        textRect.setLeft(x + wi(20));
    }
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(f).elidedText(m_look.text, Qt::ElideRight, textRect.width()));
}

// Other buttons are ignored here, so m_pressed stands for a left press that began on this row.
void PickRow::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

// A tap needs a left press on this row and a left release inside it, so dragging off the row
// cancels it. Releasing another button in between also clears the press. The signal goes out last,
// after the state is reset, because its handler may close the panel that holds this row.
void PickRow::mouseReleaseEvent(QMouseEvent *e) {
    const bool was = m_pressed;
    m_pressed = false;
    update();
    if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped();
}

// ---------------------------------------------------------------- select panel

Qt40SelectPanel::Qt40SelectPanel(QList<Section> sections, std::optional<int> selected, double radius, QWidget *parent)
    : QWidget(parent), m_radius(radius) {
    setObjectName(QStringLiteral("qt40SelectPanel"));
    auto *outer = new QVBoxLayout(this);
    // Half the radius is enough to keep the square list inside the rounded card. With radius 20
    // the list corner sits at 10,10, about 14 from the centre of the corner arc and so well within
    // it.
    const int inset = std::max(4, int(radius / 2));
    outer->setContentsMargins(inset, inset, inset, inset);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;} QScrollArea>QWidget>QWidget{background:transparent;}"));
    // A thin grey thumb on the dark card, and the list follows a drag as on a touch screen.
    controls::StyledScrollbarConfig bar;
    bar.thumbColor = QColor(0x99, 0x99, 0x99);
    bar.idleColor = QColor(0x55, 0x55, 0x55);
    bar.thickness = std::max(4, wi(12));
    controls::installStyledScrollbar(m_scroll->verticalScrollBar(), bar);
    controls::installDesktopDragScroll(m_scroll);
    m_pins = new controls::SectionHeaderPins(m_scroll);
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (const Section &section : sections) {
        if (!section.heading.isEmpty()) {
            const QString text = section.heading;
            // Builds a new title label on each call: one goes into the list header below, and the
            // function itself is handed to m_pins for its own use. It holds a copy of the text
            // because it can be called after this loop has moved on to another section.
            const auto buildTitle = [text] {
                auto *heading = new QLabel(text);
                heading->setObjectName(QStringLiteral("selectHeading"));
                heading->setAlignment(Qt::AlignCenter);
                heading->setStyleSheet(QStringLiteral("background:rgb(%1,%2,%3);color:black;font-weight:bold;font-size:%4px;")
                                           .arg(kHeadingBar.red())
                                           .arg(kHeadingBar.green())
                                           .arg(kHeadingBar.blue())
                                           .arg(std::max(8, sp(40))));
                return heading;
            };
            auto *header = new controls::PinnedSectionHeader(std::max(16, wi(70)), buildTitle(), body);
            col->addWidget(header);
            // addSection and m_headings are fed together, and sections without a heading skip
            // both. This keeps the two in the same order, so an index from pinnedSection() has to
            // be read against headings() and not against the list of sections.
            m_pins->addSection(header, buildTitle);
            m_headings << section.heading;
        }
        // The placeholder stands in for the rows of an empty section. A section with neither rows
        // nor a placeholder adds nothing below its heading.
        if (section.rows.isEmpty() && !section.placeholder.isEmpty()) {
            auto *wait = new QLabel(section.placeholder, body);
            wait->setObjectName(QStringLiteral("selectPlaceholder"));
            wait->setAlignment(Qt::AlignCenter);
            wait->setFixedHeight(std::max(48, wi(210)));
            wait->setStyleSheet(QStringLiteral("color:#888;font-size:%1px;").arg(std::max(8, sp(40))));
            col->addWidget(wait);
        }
        for (const Row &r : section.rows) {
            PickRow::Look look;
            look.label = r.label;
            look.text = r.text;
            // An empty selected highlights no row. If two rows carried the same value, both would
            // be highlighted, while rowFor finds the first of them.
            look.highlighted = selected && *selected == r.value;
            auto *row = new PickRow(look, body);
            const int value = r.value;
            // The row reports a bare tap, and the panel turns it into the row's value. That value
            // need not be the row's position, as user IR rows carry slot numbers.
            connect(row, &PickRow::tapped, this, [this, value] { emit chosen(value); });
            col->addWidget(row);
            // m_rows and m_values grow in step, because rowFor looks up an index in one and uses
            // it in the other.
            m_rows << row;
            m_values << value;
        }
    }
    // The stretch takes up spare height, so a short list stays at the top instead of being spread
    // over the panel.
    col->addStretch(1);
    // The scroll area takes ownership of body here. The layout has to be on body before this call,
    // or its contents would not show.
    m_scroll->setWidget(body);
    outer->addWidget(m_scroll);
}

// The margin of a third of the view height keeps the row away from the edge, so its neighbours are
// in sight as well. This depends on the real height of the view, which is why callers delay it
// until the panel has been laid out. An unknown value does nothing.
void Qt40SelectPanel::scrollToValue(int value) {
    if (PickRow *row = rowFor(value)) m_scroll->ensureWidgetVisible(row, 0, m_scroll->height() / 3);
}

// Returns null when no row has this value. The row stays owned by the panel.
PickRow *Qt40SelectPanel::rowFor(int value) const {
    const int i = int(m_values.indexOf(value));
    return i >= 0 ? m_rows[i] : nullptr;
}

QStringList Qt40SelectPanel::headings() const { return m_headings; }

int Qt40SelectPanel::pinnedSection() const { return m_pins->pinnedSection(); }

void Qt40SelectPanel::paintEvent(QPaintEvent *) { paintCard(this, QColor(28, 28, 30), m_radius); }

// ---------------------------------------------------------------- preset and IR select pop-ups

QString presetSelectLabel(bool factory, int d) {
    // d counts from 0 within its own group, three letters to a number. For d = 7, 7 / 3 + 1 gives
    // 3 and 7 % 3 gives 1, so a user preset reads U3B. A negative d is not handled.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return (factory ? QStringLiteral("F") : QStringLiteral("U")) + QString::number(d / 3 + 1) + letters[d % 3];
}

QList<Qt40SelectPanel::Section> presetSelectSections(const control::Qt40StateModel &controller) {
    // The factory section is shown first although user presets come first in the list. The rows
    // keep their index in the whole list as value, so the order of the sections has no effect on
    // what a tap returns.
    Qt40SelectPanel::Section factory{QStringLiteral("Facotry Preset"), {}, {}};
    Qt40SelectPanel::Section user{QStringLiteral("User Preset"), {}, {}};
    const auto &list = controller.presetList();
    for (int n = 0; n < int(list.size()); ++n) {
        // An entry can be null, and so can its first scene. Either one, like a name that is blank
        // after trimming, ends up as "--", so each list entry still gets its row and the numbering
        // has no holes.
        const auto *copy = list[std::size_t(n)] ? list[std::size_t(n)]->scenes[0].get() : nullptr;
        QString name = copy ? codec::bytesToText(copy->name.data()).trimmed() : QString();
        if (name.isEmpty()) name = QStringLiteral("--");
        // The label restarts at 0 for factory presets while the value does not: index 31 becomes d
        // = 4, which reads F2B, and a tap on it returns 31.
        if (n < kUserPresetCount) user.rows << Qt40SelectPanel::Row{presetSelectLabel(false, n), name, n};
        else factory.rows << Qt40SelectPanel::Row{presetSelectLabel(true, n - kUserPresetCount), name, n};
    }
    return {factory, user};
}

QList<Qt40SelectPanel::Section> irSelectSections(const control::Qt40StateModel &controller) {
    // The factory section has no heading or placeholder. The user section shows its placeholder
    // for as long as the controller has no user entries.
    Qt40SelectPanel::Section factory{{}, {}, {}};
    Qt40SelectPanel::Section user{QStringLiteral("User IR"), {}, QStringLiteral("Waiting...")};
    const int factoryCount = int(controller.cabModelEntriesQt40().size());
    for (int i = 0; i < factoryCount; ++i) {
        QString name = controller.irSlotNameQt40(i);
        if (name.isEmpty()) name = QStringLiteral("--------");
        factory.rows << Qt40SelectPanel::Row{{}, QString::number(i + 1) + QStringLiteral(". ") + name, i};
    }
    const auto users = controller.userIrEntriesQt40();
    for (int i = 0; i < users.size(); ++i) {
        // Two numberings meet here. The name is looked up at factoryCount + i, straight after the
        // factory names, while the value of the row is a slot counted from kQt40FirstUserIrSlot.
        // The printed number is that slot plus one.
        const int slot = control::kQt40FirstUserIrSlot + i;
        QString name = controller.irSlotNameQt40(factoryCount + i);
        if (name.isEmpty()) name = QStringLiteral("--------");
        user.rows << Qt40SelectPanel::Row{{}, QStringLiteral("U") + QString::number(slot + 1) + QStringLiteral(". ") + name, slot};
    }
    return {factory, user};
}

namespace {
// The caller owns the new panel until it is shown. In landscape it takes a third of the host's
// width, otherwise a fixed 160 units, and 80 percent of the height in both cases: a 1600 x 1000
// host gives 533 x 800.
Qt40SelectPanel *newSelectPanel(QList<Qt40SelectPanel::Section> sections, std::optional<int> selected, const QString &tag) {
    const QSize host = hostSize();
    const bool landscape = host.width() >= host.height();
    auto *panel = new Qt40SelectPanel(std::move(sections), selected, std::max(6, wi(20)));
    panel->setFixedSize(landscape ? host.width() / 3 : wi(160), int(host.height() * 0.8));
    // The tag is captured by value, since the tap comes long after this function has returned. It
    // must be the tag the panel is then shown under.
    QObject::connect(panel, &Qt40SelectPanel::chosen, panel, [tag](int value) {
        closeWith(tag, controls::CloseKind::Custom, value);
    });
    return panel;
}

// Hands the laid-out panel's scroll step to `place`, which scrolls it once it has its size.
std::function<void(int)> scrollStepOf(Qt40SelectPanel *panel) {
    // The step runs later, when the user may already have closed the panel. The QPointer turns
    // null in that case and the step does nothing.
    QPointer<Qt40SelectPanel> guard(panel);
    return [guard](int value) {
        if (guard) guard->scrollToValue(value);
    };
}
} // namespace

// Finishes with the index of the chosen preset in the whole list, with user presets from 0 and
// factory presets from 27. The highlight compares the current preset number with those same
// indexes.
controls::DialogFuturePtr showQt40PresetSelectPopup(const control::Qt40StateModel &controller, const QString &tag) {
    auto *panel = newSelectPanel(presetSelectSections(controller), controller.presetNumber14(), tag);
    // The panel is shown before the scroll is requested, because scrolling to a row needs the size
    // that the panel gets by being shown.
    auto future = showCentred(panel, tag);
    // Opens with the current preset in sight.
    scrollPresetListAfterFrame(controller, panel, scrollStepOf(panel));
    return future;
}

// Finishes with a slot number, which for user entries starts at kQt40FirstUserIrSlot. Without a
// selected slot no row is highlighted and the list stays at its top.
controls::DialogFuturePtr showQt40IrSelectPopup(const control::Qt40StateModel &controller, std::optional<int> selectedSlot,
                                                const QString &tag) {
    auto *panel = newSelectPanel(irSelectSections(controller), selectedSlot, tag);
    auto future = showCentred(panel, tag);
    // Opens with the loaded slot in sight, once the list has its size.
    if (selectedSlot) {
        const auto scrollTo = scrollStepOf(panel);
        const int slot = *selectedSlot;
        engine::timers().singleShot(0, panel, [scrollTo, slot] { scrollTo(slot); });
    }
    return future;
}

// ---------------------------------------------------------------- pick lists

namespace {
// The drop-down panel of the pick lists: radius 16 and an opaque dark fill (at alpha 250 the chain and
// the model box showed through the list).
class DropPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { paintCard(this, QColor(38, 38, 40), std::max(4, wi(16))); }
};

// Builds a scrolling column with one row per look and calls onTap with the row's position from 0.
// Each row keeps its own copy of onTap, so the function object may be a temporary. If out is
// given, the rows are appended to it in order, but they stay owned by the column.
QScrollArea *rowColumn(QWidget *parent, const QList<PickRow::Look> &looks, std::function<void(int)> onTap, QList<PickRow *> *out) {
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;} QScrollArea>QWidget>QWidget{background:transparent;}"));
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (int i = 0; i < looks.size(); ++i) {
        auto *row = new PickRow(looks[i], body);
        QObject::connect(row, &PickRow::tapped, row, [onTap, i] { onTap(i); });
        col->addWidget(row);
        if (out) out->append(row);
    }
    col->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}
} // namespace

// Finishes with the position of the tapped name, counted from 0, although the printed numbers
// start at 1. A current outside the list, such as -1, highlights nothing and leaves the list at
// its top.
controls::DialogFuturePtr showQt40ModelPickList(QWidget *anchor, const QStringList &names, int current) {
    auto *panel = new DropPanel;
    panel->setObjectName(QStringLiteral("modelPickList"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(wi(12), wi(12), wi(12), wi(12));
    QList<PickRow::Look> looks;
    int widest = 0;
    for (int i = 0; i < names.size(); ++i) {
        PickRow::Look look;
        look.text = QString::number(i + 1) + QStringLiteral(". ") + names[i];
        look.highlighted = i == current;
        look.highlight_text = QColor(152, 232, 232);
        look.highlight_fill = QColor(255, 255, 255, 26);
        look.text_colour = Qt::white;
        looks << look;
        // A temporary row measures the text with the same font and margins as the real one, so the
        // panel can be made wide enough before any row is laid out.
        widest = std::max(widest, PickRow(look).sizeHint().width());
    }
    QList<PickRow *> rows;
    auto *scroll = rowColumn(panel, looks, [](int i) { closeWith(kModelPickListTag, controls::CloseKind::Attach, i); }, &rows);
    layout->addWidget(scroll);
    const QSize host = hostSize();
    // Each name counts for 70 units and the 24 covers the top and bottom margins of 12. In design
    // units four names need 304. One name needs 94, which is raised to the minimum of 140, and a
    // long list stops at 60 percent of the host's height and scrolls.
    const int rowsHeight = int(names.size()) * std::max(16, wi(70)) + wi(24);
    panel->setFixedSize(std::clamp(widest + wi(60), std::max(160, anchor ? anchor->width() : 0), std::max(200, host.width() / 2)),
                        std::clamp(rowsHeight, wi(140), int(host.height() * 0.6)));
    if (current >= 0 && current < rows.size()) {
        // The panel can be closed before the timer fires, so the view and the row are held through
        // QPointers and both are checked first.
        QPointer<QScrollArea> s(scroll);
        QPointer<PickRow> r(rows[current]);
        engine::timers().singleShot(0, panel, [s, r] {
            if (s && r) s->ensureWidgetVisible(r, 0, s->height() / 3);
        });
    }
    return showBelow(anchor, panel, kModelPickListTag, QColor(0, 0, 0, 60));
}

// One text per factory slot, in slot order, so a row's position is also its slot. Unlike
// irSelectSections, this puts nothing in place of an empty name and leaves the number on its own.
QStringList irPickFactoryRows(const control::Qt40StateModel &controller) {
    QStringList rows;
    const int n = int(controller.cabModelEntriesQt40().size());
    for (int i = 0; i < n; ++i) rows << QString::number(i + 1) + QStringLiteral(". ") + controller.irSlotNameQt40(i);
    return rows;
}

QStringList irPickUserRows(const control::Qt40StateModel &controller) {
    QStringList rows;
    const int factory = int(controller.cabModelEntriesQt40().size());
    const int n = int(controller.userIrEntriesQt40().size());
    // Row i takes its name from factory + i, since user names follow the factory names. The
    // printed number starts at a literal 61, so the third row (i = 2) reads U63, while
    // showQt40IrPickList works out the slot to return from kQt40FirstUserIrSlot.
    for (int i = 0; i < n; ++i)
        rows << QStringLiteral("U") + QString::number(i + 61) + QStringLiteral(". ") + controller.irSlotNameQt40(factory + i);
    return rows;
}

// Shows factory and user slots side by side and finishes with a slot number from either column.
// The right flag affects the object name and nothing else, so the caller has to remember which
// side it asked for.
controls::DialogFuturePtr showQt40IrPickList(QWidget *anchor, const control::Qt40StateModel &controller, bool right, int selectedSlot) {
    auto *panel = new DropPanel;
    panel->setObjectName(right ? QStringLiteral("irPickListRight") : QStringLiteral("irPickListLeft"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(wi(12), wi(12), wi(12), wi(12));
    layout->setSpacing(wi(12));
    // firstSlot is the slot of the column's first row. Adding the position to it lets both columns
    // be compared with the same selectedSlot, so the highlight lands in the column that holds the
    // slot.
    auto looksOf = [selectedSlot](const QStringList &texts, int firstSlot) {
        QList<PickRow::Look> looks;
        for (int i = 0; i < texts.size(); ++i) {
            PickRow::Look look;
            look.text = texts[i];
            look.highlighted = firstSlot + i == selectedSlot;
            look.text_colour = Qt::white;
            look.highlight_text = QColor(152, 232, 232);
            look.highlight_fill = QColor(255, 255, 255, 26);
            looks << look;
        }
        return looks;
    };
    QList<PickRow *> factoryRows, userRows;
    auto *factory = rowColumn(panel, looksOf(irPickFactoryRows(controller), 0), [](int i) {
        closeWith(kIrPickListTag, controls::CloseKind::Attach, i);
    }, &factoryRows);
    // i counts within this column, so the first user slot is added back: the row at position 2
    // returns kQt40FirstUserIrSlot + 2. The factory column needs no such step, as its slots start
    // at 0.
    auto *user = rowColumn(panel, looksOf(irPickUserRows(controller), control::kQt40FirstUserIrSlot), [](int i) {
        closeWith(kIrPickListTag, controls::CloseKind::Attach, control::kQt40FirstUserIrSlot + i);
    }, &userRows);
    layout->addWidget(factory, 1);
    layout->addWidget(user, 1);
    const QSize host = hostSize();
    panel->setFixedSize(std::min(host.width() * 3 / 5, wi(1300)), int(host.height() * 0.6));
    // Opens with the loaded slot in sight.
    const bool inUser = selectedSlot >= control::kQt40FirstUserIrSlot;
    // Turns the slot back into a position within its column. A negative slot, or one past the end
    // of its column, fails the range test below and the lists open at the top.
    const int at = inUser ? selectedSlot - control::kQt40FirstUserIrSlot : selectedSlot;
    const QList<PickRow *> &rows = inUser ? userRows : factoryRows;
    if (at >= 0 && at < rows.size()) {
        QPointer<QScrollArea> s(inUser ? user : factory);
        QPointer<PickRow> r(rows[at]);
        engine::timers().singleShot(0, panel, [s, r] {
            if (s && r) s->ensureWidgetVisible(r, 0, s->height() / 3);
        });
    }
    return showBelow(anchor, panel, kIrPickListTag, QColor(0, 0, 0, 60));
}

// ---------------------------------------------------------------- scene copy

Qt40SceneCopyDialog::Qt40SceneCopyDialog(int currentScene, bool thirdSceneEnabled, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sceneCopyDialog"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(wi(60), wi(50), wi(60), wi(50));
    col->setSpacing(wi(30));
    auto *title = new QLabel(home::qt40Text(QStringLiteral("Copy parameters to other Scene.")), this);
    title->setObjectName(QStringLiteral("sceneCopyTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:%1px;").arg(std::max(8, sp(48))));
    col->addWidget(title);
    auto *row = new QHBoxLayout;
    row->setSpacing(wi(30));
    for (int s = 0; s < 3; ++s) {
        // The current scene is skipped before the test for the third one. When the third scene is
        // itself the current one, there is neither a button nor a gap for it.
        if (s == currentScene) continue;
        if (s == 2 && !thirdSceneEnabled) {
            // The switched-off third scene keeps its place as a gap.
            auto *gap = new QWidget(this);
            gap->setObjectName(QStringLiteral("sceneCopyGap"));
            gap->setFixedWidth(wi(300));
            row->addWidget(gap);
            continue;
        }
        auto *b = textButton(home::qt40Text(QStringLiteral("Scene")) + QLatin1Char(' ') + QString::number(s + 1), this);
        b->setMinimumWidth(wi(300));
        // Scene buttons answer with the scene counted from 0, although the text shows it from 1:
        // "Scene 2" answers 1. With current scene 0 and the third scene off, the row is "Scene 2"
        // followed by the gap.
        connect(b, &QPushButton::clicked, this, [this, s] { emit chosen(s); });
        row->addWidget(b);
        m_buttons << b;
    }
    col->addLayout(row);
    auto *other = textButton(home::qt40Text(QStringLiteral("Copy to other preset")), this);
    // The other preset choice shares the signal with the scenes, so its constant must stay apart
    // from 0, 1 and 2.
    connect(other, &QPushButton::clicked, this, [this] { emit chosen(control::kSceneCopyDialogOtherPreset); });
    col->addWidget(other);
    m_buttons << other;
}

QStringList Qt40SceneCopyDialog::buttonTexts() const {
    QStringList out;
    // The cast relies on m_buttons holding nothing but buttons made by textButton. The gap is left
    // out of that list for this reason as well, so the texts match what can be clicked.
    for (QWidget *b : m_buttons) out << static_cast<QPushButton *>(b)->text();
    return out;
}

void Qt40SceneCopyDialog::paintEvent(QPaintEvent *) { paintCard(this, QColor(34, 34, 36), std::max(6, wi(20))); }

// The first parameter is not used, because the dialog is centred and needs no anchor. The dialog
// itself just emits chosen, and the connection made here is what closes it.
controls::DialogFuturePtr showQt40SceneCopyDialog(QWidget *, int currentScene, bool thirdSceneEnabled) {
    auto *dialog = new Qt40SceneCopyDialog(currentScene, thirdSceneEnabled);
    dialog->adjustSize();
    QObject::connect(dialog, &Qt40SceneCopyDialog::chosen, dialog, [](int v) {
        closeWith(kSceneCopyDialogTag, controls::CloseKind::Custom, v);
    });
    return showCentred(dialog, kSceneCopyDialogTag);
}

// ---------------------------------------------------------------- chain layout picker

QList<ChainLayoutChoice> chainLayoutChoices(int layoutCount) {
    // The answer is 3 minus the layout count of that choice: 0 stands for three, 1 for two and 2
    // for one. The choices are listed by picture and not by answer, so a position in this list
    // must not be taken for the answer. A count outside 1 to 3 marks none of them as current.
    return {{QStringLiteral("plugins/qt_40/assets/image/home_chain/2.png"), 0, layoutCount == 3},
            {QStringLiteral("plugins/qt_40/assets/image/home_chain/4.png"), 2, layoutCount == 1},
            {QStringLiteral("plugins/qt_40/assets/image/home_chain/3.png"), 1, layoutCount == 2}};
}

namespace {
class LayoutPickerCard : public QWidget {
public:
    explicit LayoutPickerCard(int layoutCount) {
        setObjectName(QStringLiteral("chainLayoutPicker"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(wi(20), wi(20), wi(20), wi(20));
        col->setSpacing(wi(20));
        const QSize pic(wi(320), wi(120));
        int i = 0;
        for (const ChainLayoutChoice &choice : chainLayoutChoices(layoutCount)) {
            auto *b = new QPushButton(this);
            b->setObjectName(QStringLiteral("chainLayoutChoice%1").arg(i++));
            // Stored as a property so that the state can be read from the button, whose look
            // differs just in its icon.
            b->setProperty("current", choice.current);
            controls::ClickRegion::attach(b);
            b->setFixedSize(pic);
            QPixmap pm = home::homePixmap(choice.picture, pic);
            // A picture that fails to load leaves a plain black button that can still be clicked
            // and gives its answer. Choices not in use are greyed.
            if (!pm.isNull()) {
                b->setIcon(choice.current ? pm : greyed(pm));
                b->setIconSize(pic);
            }
            b->setStyleSheet(QStringLiteral("QPushButton{background:black;border-radius:%1px;border:none;}"
                                            "QPushButton:hover{background:#222;}").arg(wi(16)));
            const int answer = choice.answer;
            connect(b, &QPushButton::clicked, this, [answer] {
                closeWith(kChainLayoutPickerTag, controls::CloseKind::Attach, answer);
            });
            col->addWidget(b);
        }
        // The picture width of 320 plus the left and right margins of 20 comes to 360, the same as
        // the minimum, so the two guard against rounding in the scaling. The width is set before
        // adjustSize, which then works out the height.
        setFixedWidth(std::max(wi(360), pic.width() + wi(40)));
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent *) override { paintCard(this, QColor(40, 40, 42), std::max(6, wi(20))); }
};

class EditDeletePair : public QWidget {
public:
    EditDeletePair() {
        setObjectName(QStringLiteral("editDeletePair"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(wi(10), wi(10), wi(10), wi(10));
        row->setSpacing(wi(10));
        // The second value is the answer given on closing: 1 for edit and 0 for delete. It also
        // serves as a truth value for the object name and the fallback text below, so other
        // numbers would upset those.
        const QList<std::pair<QString, int>> icons{{QStringLiteral("assets/image/icon/ic_edit.png"), 1},
                                                   {QStringLiteral("assets/image/icon/ic_del.png"), 0}};
        for (const auto &[icon, answer] : icons) {
            auto *b = new QPushButton(this);
            b->setObjectName(answer ? QStringLiteral("editButton") : QStringLiteral("deleteButton"));
            controls::ClickRegion::attach(b);
            const int side = wi(276);
            b->setFixedSize(side, side);
            const QPixmap pm = home::homePixmap(icon, QSize(side * 6 / 10, side * 6 / 10));
            if (!pm.isNull()) {
                b->setIcon(pm);
                // The pixmap's size is in device pixels while an icon size is in logical ones,
                // hence the division. A 330 pixel picture at ratio 2 is shown 165 wide.
                b->setIconSize(pm.size() / pm.devicePixelRatio());
            } else {
                b->setText(answer ? QStringLiteral("EDIT") : QStringLiteral("DEL"));
            }
            b->setStyleSheet(QStringLiteral("QPushButton{background:#2b2b2d;color:white;border-radius:%1px;border:none;font-weight:bold;}"
                                            "QPushButton:hover{background:#3a3a3c;}").arg(wi(20)));
            // A plain copy is captured because answer is a structured binding, which a lambda
            // cannot capture before C++20.
            const int a = answer;
            connect(b, &QPushButton::clicked, this, [a] { closeWith(control::kEffectOperationPopupTag, controls::CloseKind::Attach, a); });
            row->addWidget(b);
        }
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent *) override { paintCard(this, QColor(20, 20, 20, 235), std::max(6, wi(24))); }
};
} // namespace

controls::DialogFuturePtr showQt40ChainLayoutPicker(QWidget *context, int layoutCount) {
    // The card closes itself from its own buttons, so nothing needs connecting here. The future
    // finishes with the answer from chainLayoutChoices, not with a layout count.
    return showBelow(context, new LayoutPickerCard(layoutCount), kChainLayoutPickerTag, QColor(0, 0, 0, 117));
}

controls::DialogFuturePtr showQt40EditDeletePair(QWidget *context) {
    return showBelow(context, new EditDeletePair, control::kEffectOperationPopupTag, QColor(0, 0, 0, 117));
}

// ---------------------------------------------------------------- action menu

Qt40ActionMenu::Qt40ActionMenu(QStringList texts, std::array<bool, 3> flags, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("actionMenu"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(wi(14), wi(14), wi(14), wi(14));
    col->setSpacing(0);
    // Shows at most five rows and ignores further texts. The three flags govern the first three
    // rows, and rows 3 and 4 are enabled regardless. Flags of true, false, true with five texts
    // leave row 1 as the one that is greyed.
    for (int i = 0; i < 5 && i < texts.size(); ++i) {
        auto *b = new QPushButton(texts[i], this);
        b->setObjectName(QStringLiteral("actionMenuRow%1").arg(i));
        const bool enabled = i < 3 ? flags[std::size_t(i)] : true;
        b->setEnabled(enabled);
        controls::ClickRegion::attach(b)->setShowClickCursor(enabled);
        b->setStyleSheet(QStringLiteral("QPushButton{color:white;background:transparent;border:none;font-weight:bold;"
                                        "font-size:%1px;padding:%2px %3px;text-align:left;}"
                                        "QPushButton:disabled{color:rgba(255,255,255,102);} QPushButton:hover{background:#333;}")
                             .arg(std::max(8, sp(40)))
                             .arg(wi(22))
                             .arg(wi(40)));
        // The menu reports the row and stays open, so whoever shows it has to close it.
        connect(b, &QPushButton::clicked, this, [this, i] { emit chosen(i); });
        col->addWidget(b);
        m_rows << b;
    }
    adjustSize();
}

// An index out of range counts as disabled, so callers may ask about a row that was not created.
bool Qt40ActionMenu::rowEnabled(int i) const { return i >= 0 && i < m_rows.size() && m_rows[i]->isEnabled(); }

void Qt40ActionMenu::paintEvent(QPaintEvent *) { paintCard(this, QColor(32, 32, 32), std::max(6, wi(20))); }

// ---------------------------------------------------------------- IR side selector

bool setCabMonoStereo(control::Qt40Commands &controller, int value) { return controller.setCabStereo(value); }

Qt40CabSidePopup::Qt40CabSidePopup(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_guard(&controller) {
    // m_controller and m_model are plain references, so the popup does not keep either alive.
    // m_guard watches the controller, and each method that uses them returns early once it is
    // gone.
    setObjectName(QStringLiteral("irSideSelector"));
    setFixedWidth(std::max(120, wi(460)));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(wi(20), wi(20), wi(20), wi(20));
    col->setSpacing(wi(14));
    for (int side = 0; side < 2; ++side) {
        auto *b = new QPushButton(side ? QStringLiteral("R-IR") : QStringLiteral("L-IR"), this);
        b->setObjectName(side ? QStringLiteral("rightIrButton") : QStringLiteral("leftIrButton"));
        b->setFixedHeight(std::max(24, wi(100)));
        connect(b, &QPushButton::clicked, this, [this, side] { tapSide(side); });
        col->addWidget(b);
        m_sides[side] = b;
    }
    m_switchRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_switchRow);
    row->setContentsMargins(0, wi(10), 0, 0);
    auto label = [this](const QString &t) {
        auto *l = new QLabel(t, m_switchRow);
        l->setStyleSheet(QStringLiteral("color:white;font-size:%1px;").arg(std::max(8, sp(36))));
        return l;
    };
    row->addWidget(label(QStringLiteral("Mono")));
    row->addStretch(1);
    controls::ToggleSwitchConfig c;
    c.height = 70;
    // The new switch position is not passed on, because toggleMode works out the next mode from
    // the cabinet bytes.
    c.onChanged = [this](bool) { toggleMode(); };
    m_switch = new controls::ToggleSwitch(c, m_switchRow);
    m_switch->setObjectName(QStringLiteral("irModeSwitch"));
    row->addWidget(m_switch);
    row->addStretch(1);
    row->addWidget(label(QStringLiteral("Stereo")));
    col->addWidget(m_switchRow);
    // Buttons and switch have no state of their own before this call. It has to come after all of
    // them exist, since refresh writes to both side buttons and to the switch without checking
    // them.
    refresh();
    adjustSize();
}

// Brings the buttons and the switch in line with the model and the stored side. It changes neither
// of them, so it can be called again whenever they may have changed.
void Qt40CabSidePopup::refresh() {
    if (!m_guard) return;
    const auto bytes = m_model.cabBlockParamBytes();
    // Without a cabinet block the selector reads stereo and its switch does nothing.
    const bool mono = bytes && bytes->size() > 2 && quint8(bytes->at(2)) == 0;
    const int side = homePageValuesOf(m_controller).cabSide();
    for (int s = 0; s < 2; ++s) {
        auto *b = static_cast<QPushButton *>(m_sides[s]);
        const bool current = s == side;
        // The right side cannot be chosen in mono. In the style below the current side wins over
        // the disabled one, so a stored right side would still look selected. toggleMode avoids
        // this by storing the left side when it switches to mono.
        const bool disabled = s == 1 && mono;
        b->setEnabled(!disabled);
        controls::ClickRegion::attach(b)->setShowClickCursor(!disabled);
        b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:%1px;font-size:%2px;font-weight:bold;%3}")
                             .arg(wi(14))
                             .arg(std::max(8, sp(40)))
                             .arg(current ? QStringLiteral("color:rgb(116,236,237);background:rgba(102,102,102,128);")
                                  : disabled ? QStringLiteral("color:rgba(255,255,255,128);background:transparent;")
                                             : QStringLiteral("color:white;background:transparent;")));
    }
    // The config is built from scratch each time, so height and callback have to be repeated here.
    // Without onChanged the switch would stop working after the first refresh.
    controls::ToggleSwitchConfig c;
    c.height = 70;
    c.value = mono;
    c.onChanged = [this](bool) { toggleMode(); };
    m_switch->setConfig(c);
}

// The mode is read again at the time of the tap, as it may have changed since the buttons were
// last drawn, and a tap on the right side in mono is dropped. The side is stored before chosen
// goes out, so listeners find the new value. The signal comes last because its handler in
// showIrSideSelector closes this popup.
void Qt40CabSidePopup::tapSide(int side) {
    if (!m_guard) return;
    if (side == 1) {
        const auto bytes = m_model.cabBlockParamBytes();
        if (bytes && bytes->size() > 2 && quint8(bytes->at(2)) == 0) return;
    }
    homePageValuesOf(m_controller).storeCabSide(side);
    refresh();
    emit chosen(side);
}

// Flips between mono and stereo based on the current byte: 0 leads to 1, and any other value leads
// to 0. It does not emit chosen, so the popup stays open after a change of mode.
void Qt40CabSidePopup::toggleMode() {
    if (!m_guard) return;
    const auto bytes = m_model.cabBlockParamBytes();
    // With no mode byte there is nothing to flip. The refresh puts the switch back, as the user
    // has already moved it.
    if (!bytes || bytes->size() <= 2) {
        refresh();
        return;
    }
    const int next = quint8(bytes->at(2)) == 0 ? 1 : 0;
    setCabMonoStereo(m_controller, next);
    // Mono sounds only on the left side.
    if (next == 0) homePageValuesOf(m_controller).storeCabSide(0);
    // The refresh waits for the timer so that it runs after the switch's own callback has
    // returned, and it then reads the bytes afresh. The popup may be closed by that time, which
    // the QPointer catches.
    QPointer<Qt40CabSidePopup> self(this);
    engine::timers().singleShot(0, this, [self] {
        if (self) self->refresh();
    });
}

void Qt40CabSidePopup::paintEvent(QPaintEvent *) { paintCard(this, QColor(0x44, 0x44, 0x44, 250), std::max(6, wi(20))); }

// Finishes with 0 for left or 1 for right. Closing it in another way does not undo a change of
// mode, as that was sent at once. The model is taken from the same controller, so the popup's
// guard covers both.
controls::DialogFuturePtr showIrSideSelector(QWidget *anchor, control::Qt40Commands &controller) {
    auto *selector = new Qt40CabSidePopup(controller, controller.model());
    QObject::connect(selector, &Qt40CabSidePopup::chosen, selector, [](int side) {
        closeWith(kIrSideSelectorTag, controls::CloseKind::Attach, side);
    });
    return showBelow(anchor, selector, kIrSideSelectorTag);
}

// ---------------------------------------------------------------- registration

void registerQt40HomeDialogs() {
    // The control code opens these pop-ups through this table, so it needs no knowledge of the
    // widgets. The lambdas build nothing until they are called. The signatures are set by
    // Qt40DialogViews, which is why the preset list takes a text that it does not use.
    control::Qt40DialogViews views;
    views.presetList = [](const control::Qt40StateModel &c, const QString &, const QString &tag) {
        return showQt40PresetSelectPopup(static_cast<const control::Qt40StateModel &>(c), tag);
    };
    views.sceneCopy = [](QWidget *context, int current, bool third) { return showQt40SceneCopyDialog(context, current, third); };
    views.chainLayout = [](QWidget *context, int layoutCount) { return showQt40ChainLayoutPicker(context, layoutCount); };
    views.effectOperation = [](QWidget *context) { return showQt40EditDeletePair(context); };
    control::setQt40DialogViews(std::move(views));
}

namespace {
// The comma expression exists to run the registration while statics are being set up, normally
// before main. The registration must therefore not create widgets or count on statics of other
// source files being ready.
const bool g_dialogsRegistered = (registerQt40HomeDialogs(), true);
} // namespace

// ---------------------------------------------------------------- picture grid item

namespace {
const QColor kPictureAccent(152, 232, 232);

QFont pictureLabelFont() {
    QFont f;
    f.setPixelSize(qMax(8, controls::sp(26)));
    return f;
}
} // namespace

Qt40PictureGridItem::Qt40PictureGridItem(const QString &picture, int index, bool current, QWidget *parent)
    : QWidget(parent), m_picture(picture), m_index(index), m_current(current) {
    setObjectName(QStringLiteral("qt40PictureGridItem"));
    setCursor(Qt::PointingHandCursor);
}

QString Qt40PictureGridItem::label() const { return home::micNameOfPicture(m_picture); }

// The label uses the accent colour that paintEvent also uses for the frame, so the two marks of
// the current item stay alike.
QColor Qt40PictureGridItem::labelColour() const { return m_current ? kPictureAccent : QColor(Qt::white); }

QSize Qt40PictureGridItem::sizeHint() const {
    // The label box is as wide as the sample name, so every item of a grid is the same size.
    const QFontMetrics fm(pictureLabelFont());
    const int side = qMax(24, controls::wi(kPictureSide));
    // A name wider than the sample does not widen the item and is cut off at its edges if the
    // layout gives it no more room.
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("DYN421")) + controls::wi(20);
    // The 12 units are split around the label: paintEvent starts the text 6 below the picture,
    // which leaves 6 under it. The side and font must be worked out the same way in both methods.
    return {qMax(side, labelWidth), side + fm.height() + controls::wi(12)};
}

void Qt40PictureGridItem::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMax(24, controls::wi(kPictureSide));
    const QRect pictureBox((width() - side) / 2, 0, side, side);
    // The frame is pulled in by 1 because a pen 2 wide is drawn half on either side of its path,
    // so it would otherwise spill out of the box. It is drawn before the picture, so opaque parts
    // of the picture cover it.
    if (m_current) {
        p.setPen(QPen(kPictureAccent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(pictureBox).adjusted(1, 1, -1, -1), 8, 8);
    }
    p.drawPixmap(pictureBox, controls::assetPixmap(m_picture, pictureBox.size()));
    p.setFont(pictureLabelFont());
    p.setPen(labelColour());
    p.drawText(QRect(0, side + controls::wi(6), width(), height() - side - controls::wi(6)), Qt::AlignHCenter | Qt::AlignTop,
               label());
}

// Nothing is noted on press, so the release alone decides: it must be the left button and still
// inside the item. The index given to the constructor is sent back, which lets one handler serve a
// whole grid.
void Qt40PictureGridItem::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped(m_index);
}

// ---------------------------------------------------------------- placeholder panel

namespace {
// A circle with a wrench across it.
class BuildSymbol : public QWidget {
public:
    explicit BuildSymbol(QWidget *parent) : QWidget(parent) {
        const int side = qMax(24, controls::wi(240));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = width();
        const double pen = qMax(2.0, s * 0.05);
        p.setPen(QPen(Qt::white, pen));
        p.setBrush(Qt::NoBrush);
        // The circle is inset by half the pen so that the full stroke stays inside the widget. At
        // a side of 240 the pen is 12, and the circle starts at 6 and is 228 across.
        p.drawEllipse(QRectF(pen / 2, pen / 2, s - pen, s - pen));
        // From here on the origin is the centre of the widget. The wrench is drawn upright around
        // it and tilted by the rotation, and translating first makes it turn about the centre and
        // not about the corner.
        p.translate(s / 2, s / 2);
        p.rotate(45);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const double handle = s * 0.1;
        // The handle reaches up into the ring of the jaw so that no gap shows between them. At a
        // side of 240 it starts at -12 while the ring ends at -4.8. The hole ends higher, at about
        // -23, so the handle does not fill it.
        p.drawRoundedRect(QRectF(-handle / 2, -s * 0.05, handle, s * 0.32), handle / 2, handle / 2);
        // The jaw: a ring open at the top.
        QPainterPath jaw;
        const double r = s * 0.14;
        jaw.addEllipse(QPointF(0, -s * 0.16), r, r);
        QPainterPath cut;
        // The cut runs from just above the ring, hence the factor 1.1, down to its centre. It is
        // narrower than the hole, so taking away both leaves a ring with a slot at the top.
        cut.addRect(QRectF(-r * 0.35, -s * 0.16 - r * 1.1, r * 0.7, r * 1.1));
        QPainterPath hole;
        hole.addEllipse(QPointF(0, -s * 0.16), r * 0.45, r * 0.45);
        p.drawPath(jaw.subtracted(cut).subtracted(hole));
    }
};
} // namespace

Qt40PlaceholderPanel::Qt40PlaceholderPanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("qt40PlaceholderPanel"));
    const auto texts = frame::uniqueUiTexts();
    // The dots are added after the lookup, so the text key stays "In progress" without them.
    m_text = texts.text(QStringLiteral("In progress")) + QStringLiteral(" ...");
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    m_symbol = new BuildSymbol(this);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addSpacing(controls::wi(30));
    controls::TextStyle style;
    style.size = qMax(8, controls::sp(40));
    m_line = new controls::MarqueeText(m_text, style, this);
    column->addWidget(m_line);
}

} // namespace zyvo::families::qt40
