/*
 * Builds the row of editing controls for one block and keeps each control in step with the value
 * stored behind it. buildBlockParamPanel reads the block's record, picks the parameter list and
 * hands it to BlockParamPanel, which asks paramTileForKind for one tile per parameter and lays the
 * tiles side by side. The tiles share a BlockParamSource, and each one reaches its own byte
 * through a BlockParamBinding. User input is written to the binding, and the tile is drawn from
 * what the binding then reports, so outside changes arriving through the changed signal take the
 * same path. Picture choices add a detour: a pop-up list whose result is the tapped index.
 */
#include "app/families/rb7k/edit/rb7k_block_param_panel.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/rb7k/rb7k_block_params.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/controls/assets.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/param_attach.h"
#include "app/controls/tagged_dialog.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"
#include "app/families/rb7k/edit/rb7k_block_editor_view.h"
#include "app/families/rb7k/edit/rb7k_edit_style.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "app/models/popups/preset_copy_swap.h"
#include "app/tools/looper_page.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::families::rb7k {

using catalog::Rb7kBlockType;
using K = catalog::ParamControlKind;
using namespace edit_style;

namespace {

// Style sheets take this colour through name() and paintEvent draws with it directly. The checked
// marks of Rb7kIndexSelectorTile spell the same colour as the literal #98E8E8, so a change here
// has to be repeated there to keep both alike.
const QColor kAccent(0x98, 0xE8, 0xE8);

// The list of a picture choice: every entry's picture in a cell, the current one framed in the accent
// colour, the entry's name under it when there are names.
class PictureListView : public QWidget {
public:
    // An entry is known by its position in `pictures`; that index goes to onTap. `names` may be
    // empty or shorter, in which case the entries past its end show a picture alone. A `current`
    // of -1 matches no entry, so no cell gets the accent frame.
    PictureListView(const QStringList &pictures, const QStringList &names, int current, std::function<void(int)> onTap)
        : m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("rb7kPictureList"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#rb7kPictureList { background: #161616; border: 1px solid #333333; border-radius: %1px; }")
                          .arg(units(24)));
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(units(20), units(20), units(20), units(20));
        grid->setSpacing(units(16));
        // Up to eight pictures go four to a row, more go six to a row: the twelve keys fill two
        // rows of six, the eight socket pictures two rows of four.
        const int columns = pictures.size() > 8 ? 6 : 4;
        // Cells as wide as the longest name ("SOLID STATE") needs.
        QFont nameFont = font();
        nameFont.setBold(true);
        nameFont.setPixelSize(std::max(11, controls::sp(30)));
        int nameWidth = 0;
        for (const auto &n : names) nameWidth = std::max(nameWidth, QFontMetrics(nameFont).horizontalAdvance(n));
        // One size serves all cells so the grid stays even. The width grows with the longest name,
        // and the extra height with names is for the text line: picture 120 plus margins 16 fit in
        // 150, while 190 leaves 50 for spacing and name.
        const QSize cell(std::max(units(170), nameWidth + units(40)), units(names.isEmpty() ? 150 : 190));
        for (int i = 0; i < pictures.size(); ++i) {
            auto *b = new QPushButton(this);
            b->setObjectName(QStringLiteral("rb7kPictureListEntry%1").arg(i));
            controls::ClickRegion::attach(b);
            b->setFixedSize(cell);
            b->setStyleSheet(QStringLiteral("QPushButton { background: #050505; border: %1px solid %2; border-radius: %3px; }"
                                            "QPushButton:hover { background: #1E2A2A; }")
                                 .arg(std::max(1, units(i == current ? 5 : 2)))
                                 .arg(i == current ? kAccent.name() : QStringLiteral("#333333"))
                                 .arg(units(16)));
            auto *v = new QVBoxLayout(b);
            v->setContentsMargins(units(8), units(8), units(8), units(8));
            v->setSpacing(units(4));
            auto *pic = new QLabel(b);
            pic->setAlignment(Qt::AlignCenter);
            // The labels cover most of the button. Being transparent to the mouse, they let
            // presses and hovering reach the button beneath, which carries the click handler and
            // the hover colour.
            pic->setAttribute(Qt::WA_TransparentForMouseEvents);
            const QSize picSize(cell.width() - units(16), units(120));
            pic->setPixmap(controls::assetPixmap(pictures[i], picSize));
            v->addWidget(pic, 1);
            if (i < names.size()) {
                auto *name = new QLabel(names[i], b);
                name->setAlignment(Qt::AlignCenter);
                name->setAttribute(Qt::WA_TransparentForMouseEvents);
                name->setStyleSheet(textStyle(30, kAccent.name()));
                v->addWidget(name);
            }
            connect(b, &QPushButton::clicked, this, [this, i] {
                if (m_onTap) m_onTap(i);
            });
            // Row and column follow from the index: with six columns, entry 7 lands in row 1,
            // column 1.
            grid->addWidget(b, i / columns, i % columns);
        }
    }

private:
    // Gets the index of the tapped entry. The view does not close itself; in picturePicker this
    // callback dismisses the pop-up.
    std::function<void(int)> m_onTap;
};

// The picture choices' pop-up through the family's option pop-ups: the entries come as picture paths.
models::OptionPicker picturePicker(QStringList names) {
    // The returned coroutine shows the list, waits until it closes and yields the tapped index, or
    // nullopt when it closed without one. `below` picks the anchor: the middle of the target's
    // bottom edge when true, of its top edge when false.
    return [names](QWidget *target, QStringList pictures, int current, bool below) -> QCoro::Task<std::optional<int>> {
        controls::AttachedPopupOptions popup;
        popup.alignment = below ? controls::Alignment{0, 1} : controls::Alignment{0, -1};
        popup.tag = controls::kChoicePopupTag;
        auto future = controls::showAttachedPopup(
            target,
            [pictures, names, current](const controls::PopupTargetInfo &) -> QWidget * {
                return new PictureListView(pictures, names, current, [](int index) {
                    // The index travels as the dismissal's result and comes out of waitDialog
                    // further down, so the list needs no other way to report the choice.
                    controls::DialogLayer::instance().dismiss(controls::kChoicePopupTag, false, controls::CloseKind::Attach, index);
                });
            },
            [below](const QRectF &r) { return QPointF(r.center().x(), below ? r.bottom() : r.top()); }, popup);
        const QVariant result = co_await controls::waitDialog(future);
        // Index 0 is a real choice, and toInt also gives 0 for a value it can't convert. The
        // validity and `ok` tests are what tell the first entry from a list closed without a
        // choice.
        bool ok = false;
        const int index = result.toInt(&ok);
        if (!result.isValid() || !ok) co_return std::nullopt;
        co_return index;
    };
}

// The value of a binding as an index into `count` entries, none outside them.
int storedIndex(const control::BlockParamBinding &binding, int count) {
    // Returns -1 for a missing or out-of-range value instead of moving it to the nearest entry, so
    // a choice shows nothing selected rather than a wrong entry. With count 5, a stored 4 gives 4,
    // while 5 or no value gives -1.
    const auto v = binding.value();
    return v && *v >= 0 && *v < count ? *v : -1;
}

} // namespace

// ---- the pictures ----

const QStringList &rb7kKeyNames() {
    // The position is the stored value of a modKey parameter, so 3 means Eb. Reordering the list
    // would change the meaning of stored values. The static list is built once, which makes
    // returning a reference valid.
    static const QStringList names{"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    return names;
}

// Derived from the names so that picture i and name i belong to the same key; each picture file
// carries the key's name.
QStringList rb7kKeyPictures() {
    QStringList out;
    for (const auto &n : rb7kKeyNames()) out << QStringLiteral("assets/image/settings/tuner/%1.png").arg(n);
    return out;
}

// The position in the returned list is the stored value. Any count other than 2 gets the
// eight-picture list.
QStringList rb7kInputSocketPictures(int sockets) {
    const QString folder = QStringLiteral("assets/image/inputSocket/");
    if (sockets == 2) return {folder + "input_socket2_1.png", folder + "input_socket2_2.png"};
    QStringList out;
    // The file numbers do not follow the stored values, so this order is the mapping: value 0
    // shows input_socket4_3.png, value 1 shows input_socket4_1.png and value 7 shows
    // input_socket4_5.png. Sorting the numbers would show the wrong socket.
    for (int n : {3, 1, 4, 2, 8, 6, 7, 5}) out << folder + QStringLiteral("input_socket4_%1.png").arg(n);
    return out;
}

// Picks the label picture placed above the sockets. The model name matters for the four-socket
// form alone, and the match is exact and case-sensitive; an empty or unknown name gets the common
// picture.
QString rb7kInputSocketLabels(int sockets, const QString &modelName) {
    if (sockets == 2) return QStringLiteral("assets/image/inputSocket/input_socket2_text_1.png");
    return modelName == QLatin1String("TWEEDY") ? QStringLiteral("assets/image/inputSocket/input_socket4_text_2.png")
                                                : QStringLiteral("assets/image/inputSocket/input_socket4_text.png");
}

QStringList rb7kPowerTubePictures() {
    QStringList out;
    for (const char *n : {"EL84", "EL34", "6V6", "6L6", "solid_state"})
        out << QStringLiteral("assets/image/model_icon/amp/more/%1.png").arg(QLatin1String(n));
    return out;
}

QStringList rb7kSendReturnModePictures() {
    // The order is the stored mode: 0 is the serial picture, 1 the branch picture.
    return {QStringLiteral("assets/image/srIcon/icon_serial.png"), QStringLiteral("assets/image/srIcon/icon_branch.png")};
}

// ---- picture choice ----

Rb7kPictureChoice::Rb7kPictureChoice(QStringList pictures, QStringList names, int selected, QSize box,
                                     std::function<void(int)> onChosen, bool plainButton, QWidget *parent)
    : QPushButton(parent), m_pictures(std::move(pictures)), m_names(std::move(names)), m_onChosen(std::move(onChosen)),
      m_plain(plainButton) {
    setObjectName(QStringLiteral("rb7kPictureChoice"));
    controls::ClickRegion::attach(this);
    setFixedSize(box);
    // Goes through setSelected so that a bad starting index is turned into -1 too. It tests
    // against m_pictures, which the initialiser list has filled by now.
    setSelected(selected);
    connect(this, &QPushButton::clicked, this, &Rb7kPictureChoice::openList);
}

QString Rb7kPictureChoice::shownPicture() const {
    // An empty path stands for "nothing selected" and makes paintEvent draw "--" in place of a
    // picture.
    return m_selected >= 0 && m_selected < m_pictures.size() ? m_pictures[m_selected] : QString();
}

// Changes what is shown and does not call m_onChosen, so owners can call it from a change
// notification without causing another write. With 12 pictures, index 12 or -5 becomes -1 and the
// text "--"; a valid index without a name leaves the text empty.
void Rb7kPictureChoice::setSelected(int index) {
    m_selected = index >= 0 && index < m_pictures.size() ? index : -1;
    // The name is what a screen reader (and a test) reads; the picture is what is drawn.
    setText(m_selected >= 0 && m_selected < m_names.size() ? m_names[m_selected] : (m_selected < 0 ? QStringLiteral("--") : QString()));
    setToolTip(text());
    update();
}

// Opens the list and leaves m_selected alone. A tapped index goes to m_onChosen, and the owner
// then calls setSelected with what it wants shown.
void Rb7kPictureChoice::openList() {
    if (m_pictures.isEmpty()) return;
    // The pop-up answers later, when this button may already have been deleted along with its
    // panel. The guarded pointer turns such a late answer into a no-op.
    QPointer<Rb7kPictureChoice> self(this);
    auto chosen = [self](int index) {
        if (self && self->m_onChosen) self->m_onChosen(index);
    };
    // Both branches use the same pictures, picker and callback; m_plain decides which of the two
    // option pop-up helpers opens the list.
    if (m_plain) {
        models::openOptionButtonPopup(this, m_pictures, m_selected, chosen, picturePicker(m_names));
        return;
    }
    models::OptionListControl control;
    control.key = objectName();
    control.value = m_selected;
    control.options = m_pictures;
    // The list helper also reports a key. One button has one choice here, so the key is dropped
    // and the index alone is passed on.
    models::openOptionListPopup(
        this, control, [chosen](const QString &, int index) { chosen(index); }, picturePicker(m_names));
}

// Replaces the painting of QPushButton entirely, so the text set in setSelected does not appear on
// screen. The pressed look has to be made here from isDown() as well.
void Rb7kPictureChoice::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is stroked half outside the line it follows, so the frame is drawn one pixel in to
    // give the outline room within the widget.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = units(20);
    p.setPen(QPen(isDown() ? kAccent : QColor(0x44, 0x44, 0x44), std::max(1, units(3))));
    p.setBrush(isDown() ? QColor(0x1E, 0x2A, 0x2A) : QColor(0x05, 0x05, 0x05));
    p.drawRoundedRect(frame, radius, radius);
    const QString picture = shownPicture();
    // The marker of a list: a small accent caret in the lower right corner.
    const double caret = units(22);
    if (picture.isEmpty()) {
        p.setPen(kAccent);
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(std::max(11, controls::sp(38)));
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("--"));
    } else {
        // The right margin is wider by half the caret, which moves the picture away from the
        // marker in the corner. Taking units() as one pixel, a box 230 wide leaves 230 - 14 - 25 =
        // 191 for the picture.
        const QRect inner = rect().adjusted(units(14), units(14), -units(14) - int(caret / 2), -units(14));
        const QPixmap pix = controls::assetPixmap(picture, inner.size());
        // Fits the picture into the free area without distorting it and then centres it: a 100 x
        // 50 pixmap in a 180 x 180 area is drawn at 180 x 90.
        const QSize shown = pix.size().scaled(inner.size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRect(inner.center() - QPoint(shown.width() / 2, shown.height() / 2), shown), pix);
    }
    QPainterPath tri;
    // The triangle has its right angle at this point and runs `caret` to the left and `caret`
    // upwards, so it points into the lower right corner.
    const QPointF corner(width() - units(14), height() - units(14));
    tri.moveTo(corner);
    tri.lineTo(corner - QPointF(caret, 0));
    tri.lineTo(corner - QPointF(0, caret));
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPath(tri);
}

// Joins a Rb7kPictureChoice to one stored parameter. The button knows nothing of the binding: a
// choice comes back through the callback, is written, and the button is then set from the stored
// value.
Rb7kPictureChoiceTile::Rb7kPictureChoiceTile(control::BlockParamSource &source, control::BlockParamAddress address,
                                             const QString &captionText, QStringList pictures, QStringList names, QSize box,
                                             const QString &topPicture, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kPictureTile_") + captionText);
    // The tile is the binding's parent, so the binding lives as long as the tile. The other tiles
    // do the same, which is why their handlers connected to `this` may use m_binding directly.
    m_binding = new control::BlockParamBinding(source, address, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(units(10));
    // This stretch and its partner at the end of the column keep the content vertically centred
    // when the row is taller than the tile.
    column->addStretch(1);
    if (!topPicture.isEmpty()) {
        m_top = new QLabel(this);
        m_top->setObjectName(QStringLiteral("rb7kPictureTileLabels"));
        // The label holds pixels and not where they came from; the property keeps the path
        // readable on the widget.
        m_top->setProperty("picture", topPicture);
        m_top->setPixmap(controls::assetPixmapForWidth(topPicture, box.width()));
        column->addWidget(m_top, 0, Qt::AlignHCenter);
    }
    // Taken before `pictures` is moved into the button below. The size of a moved-from list could
    // not be relied on, and both handlers need the count for their range check.
    const int count = int(pictures.size());
    // The callback can run from a pop-up that outlives the tile, hence the guarded pointer in
    // place of a plain `this`.
    QPointer<Rb7kPictureChoiceTile> self(this);
    m_choice = new Rb7kPictureChoice(std::move(pictures), std::move(names), storedIndex(*m_binding, count), box,
                                     [self, count](int index) {
                                         if (!self) return;
                                         self->m_binding->write(index);
                                         // Shown from what was stored, whether or not a notification follows.
                                         self->m_choice->setSelected(storedIndex(*self->m_binding, count));
                                     },
                                     false, this);
    column->addWidget(m_choice, 0, Qt::AlignHCenter);
    column->addWidget(caption(captionText, this), 0, Qt::AlignHCenter);
    setMinimumWidth(box.width());
    column->addStretch(1);
    // Covers changes made elsewhere. setSelected writes nothing back, so a notification can't
    // start a loop.
    connect(m_binding, &control::BlockParamBinding::changed, this,
            [this, count] { m_choice->setSelected(storedIndex(*m_binding, count)); });
}

// ---- mode choice ----

Rb7kModeChoiceTile::Rb7kModeChoiceTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                                       QStringList modes, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kModeTile_") + name);
    m_binding = new control::BlockParamBinding(source, address, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(units(10));
    column->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setSpacing(units(8));
    // The position of a mode in `modes` is the value written for it, so the caller's order defines
    // the meaning of the stored number.
    for (int i = 0; i < modes.size(); ++i) {
        auto *b = new QPushButton(modes[i], this);
        b->setObjectName(QStringLiteral("rb7kMode_") + modes[i]);
        b->setCheckable(true);
        controls::ClickRegion::attach(b);
        b->setStyleSheet(boxStyle() + QStringLiteral("QPushButton { color: #BBBBBB; } QPushButton:checked { color: #74ECED; border-color: #74ECED; }"));
        // Every button gets the width that "FULL" needs plus padding, so short words such as "VX"
        // do not make narrower buttons.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("FULL")) + units(60));
        // A checkable button flips its own state on a click, and these buttons are in no exclusive
        // group. refresh() undoes that from the stored value: tapping the mode already chosen
        // would otherwise leave it unchecked, and tapping another would leave two checked.
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_binding->write(i);
            refresh();
        });
        row->addWidget(b);
        m_buttons << b;
    }
    column->addLayout(row);
    column->addWidget(caption(name, this), 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_binding, &control::BlockParamBinding::changed, this, &Rb7kModeChoiceTile::refresh);
    refresh();
}

// Checks the button whose index equals the stored value. A value outside the buttons becomes -1 in
// storedIndex, which matches none and leaves all of them unchecked.
void Rb7kModeChoiceTile::refresh() {
    const int v = storedIndex(*m_binding, int(m_buttons.size()));
    for (int i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setChecked(i == v);
}

// ---- upright switch ----

Rb7kParamVerticalSwitchTile::Rb7kParamVerticalSwitchTile(control::BlockParamSource &source, control::BlockParamAddress address,
                                                         const QString &name, QString upper, QString lower, QStringList options,
                                                         bool oneWord, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_oneWord(oneWord) {
    setObjectName(QStringLiteral("rb7kVerticalSwitchTile_") + name);
    m_binding = new control::BlockParamBinding(source, address, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(units(6));
    column->addStretch(1);
    m_top = caption(QString(), this, 34);
    m_top->setObjectName(QStringLiteral("rb7kVerticalSwitchTop"));
    m_top->setStyleSheet(textStyle(34, kCyan.name()));
    column->addWidget(m_top, 0, Qt::AlignHCenter);
    tools::LooperOption look;
    // In the one-word form the two side labels stay empty, because refresh() puts the word for the
    // current position above the switch.
    if (!m_oneWord) {
        look.upperLabel = std::move(upper);
        look.lowerLabel = std::move(lower);
    }
    m_switch = new tools::LabelledVerticalSwitch(look, this);
    m_switch->setObjectName(QStringLiteral("rb7kVerticalSwitch"));
    controls::ClickRegion::attach(m_switch);
    // Toggles from the position on screen, not from the raw value. With three options and a stored
    // 2 the switch stands low, so a tap writes 0; from the upper position a tap writes 1.
    m_switch->onTap = [this] {
        m_binding->write(shownPosition() == 0 ? 1 : 0);
        refresh();
    };
    column->addWidget(m_switch, 0, Qt::AlignHCenter);
    column->addWidget(caption(name, this, 40), 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_binding, &control::BlockParamBinding::changed, this, &Rb7kParamVerticalSwitchTile::refresh);
    refresh();
}

// Reduces the stored value to the two positions of the switch, 0 for upper and 1 for lower. The
// value is first limited to the option list, or to 0..1 without options, then to 0..1: a stored 2
// among three options gives 1.
int Rb7kParamVerticalSwitchTile::shownPosition() const {
    const int v = m_binding->valueOrMin();
    const int last = m_options.isEmpty() ? 1 : int(m_options.size()) - 1;
    return std::clamp(std::clamp(v, 0, last), 0, 1);
}

void Rb7kParamVerticalSwitchTile::refresh() {
    const int position = shownPosition();
    m_switch->setUpper(position == 0);
    QString top;
    // The one-word form names the position, while the other form names the stored value. With
    // three options and a stored 2, the switch stands low but the text is the third option, not
    // the second.
    if (m_oneWord) top = position == 0 ? QStringLiteral("VIB") : QStringLiteral("CHO");
    else if (!m_options.isEmpty()) top = m_options[std::clamp(m_binding->valueOrMin(), 0, int(m_options.size()) - 1)];
    m_top->setText(top);
    // Without options there is no text, and hiding the label keeps an empty line from taking up
    // height in the column.
    m_top->setVisible(!top.isEmpty());
}

// ---- index selector ----

Rb7kIndexSelectorTile::Rb7kIndexSelectorTile(control::BlockParamSource &source, control::BlockParamAddress address,
                                             const QString &name, QStringList options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("rb7kIndexTile_") + name);
    m_binding = new control::BlockParamBinding(source, address, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(units(14));
    column->addStretch(1);
    column->addWidget(caption(name, this, 40), 0, Qt::AlignHCenter);
    auto *track = new QWidget(this);
    track->setObjectName(QStringLiteral("rb7kIndexTrack"));
    track->setAttribute(Qt::WA_StyledBackground);
    track->setStyleSheet(QStringLiteral("#rb7kIndexTrack { background: #222222; border: 1px solid #444444; border-radius: %1px; }")
                             .arg(units(30)));
    auto *row = new QHBoxLayout(track);
    row->setContentsMargins(units(12), units(8), units(12), units(8));
    row->setSpacing(units(12));
    // One round mark per option, so m_marks and m_options have the same length and order;
    // refresh() uses one index for both. The radius of 22 is half the side of 44, which makes the
    // marks circles.
    for (int i = 0; i < m_options.size(); ++i) {
        auto *mark = new QPushButton(track);
        mark->setObjectName(QStringLiteral("rb7kIndexMark%1").arg(i));
        mark->setCheckable(true);
        controls::ClickRegion::attach(mark);
        mark->setToolTip(m_options[i]);
        mark->setFixedSize(units(44), units(44));
        mark->setStyleSheet(QStringLiteral("QPushButton { background: #444444; border: none; border-radius: %1px; }"
                                           "QPushButton:checked { background: #98E8E8; }")
                                .arg(units(22)));
        // The click has already flipped the mark's own checked state, so refresh() must follow the
        // write to leave exactly the mark of the stored index checked.
        connect(mark, &QPushButton::clicked, this, [this, i] {
            m_binding->write(i);
            refresh();
        });
        row->addWidget(mark);
        m_marks << mark;
    }
    column->addWidget(track, 0, Qt::AlignHCenter);
    m_text = caption(QString(), this, 34);
    m_text->setObjectName(QStringLiteral("rb7kIndexText"));
    m_text->setStyleSheet(textStyle(34, kCyan.name()));
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_binding, &control::BlockParamBinding::changed, this, &Rb7kIndexSelectorTile::refresh);
    refresh();
}

// Limits the value to the list, unlike storedIndex, so some mark is lit whenever there are
// options: a stored 7 among three options shows the third. -1 means the list is empty.
int Rb7kIndexSelectorTile::shownIndex() const {
    if (m_options.isEmpty()) return -1;
    return std::clamp(m_binding->valueOrMin(), 0, int(m_options.size()) - 1);
}

void Rb7kIndexSelectorTile::refresh() {
    const int shown = shownIndex();
    for (int i = 0; i < m_marks.size(); ++i) m_marks[i]->setChecked(i == shown);
    m_text->setText(shown >= 0 ? m_options[shown] : QString());
}

// ---- horizontal switch ----

Rb7kParamRowSwitchTile::Rb7kParamRowSwitchTile(control::BlockParamSource &source, control::BlockParamAddress address,
                                               const QString &name, QString offCaption, std::optional<QString> onCaption,
                                               QWidget *parent)
    : QWidget(parent), m_name(name), m_off(std::move(offCaption)), m_on(std::move(onCaption)) {
    setObjectName(QStringLiteral("rb7kRowSwitchTile_") + name);
    m_binding = new control::BlockParamBinding(source, address, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(m_binding, &control::BlockParamBinding::changed, this, &Rb7kParamRowSwitchTile::rebuild);
    rebuild();
}

// Without a second caption the first one is used for both states. Otherwise any value other than 0
// counts as on.
QString Rb7kParamRowSwitchTile::captionText() const {
    return m_on && m_binding->valueOrMin() != 0 ? *m_on : m_off;
}

void Rb7kParamRowSwitchTile::rebuild() {
    // The switch carries its caption: a new value gets a new switch (the old one may be the sender).
    if (m_switch) {
        // deleteLater() takes effect when control returns to the event loop. Hiding the old switch
        // at once keeps the two from being visible together, and a hidden widget takes no room in
        // the layout.
        m_switch->hide();
        m_switch->deleteLater();
    }
    // The callback belongs to the switch, and an old switch lingers until its deferred deletion.
    // The guarded pointer makes a late call harmless if the binding has gone first.
    QPointer<control::BlockParamBinding> binding(m_binding);
    m_switch = new ParamRowSwitch(m_name, captionText(), m_binding->valueOrMin(), [binding](int value) {
        if (binding) binding->write(value);
    }, this);
    m_switch->setObjectName(QStringLiteral("rb7kRowSwitch"));
    // Its title and caption in the size of the other tiles' names.
    const auto labels = m_switch->findChildren<QLabel *>();
    // The first label found is treated as the title, in white and larger; those after it get the
    // smaller cyan style of a caption. This depends on the order in which ParamRowSwitch creates
    // its labels.
    for (int i = 0; i < labels.size(); ++i) labels[i]->setStyleSheet(textStyle(i == 0 ? 40 : 34, i == 0 ? QStringLiteral("white") : kCyan.name()));
    // The cast holds because the constructor installs a QVBoxLayout before it first calls
    // rebuild(). Another layout type there would need a change here.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_switch, 0, Qt::AlignCenter);
}

// ---- EQ band slider ----

Rb7kParamSliderTile::Rb7kParamSliderTile(control::BlockParamSource &source, control::BlockParamAddress address,
                                         const catalog::Rb7kModelParam &p, bool interactive, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kEqBand_") + p.name);
    m_binding = new control::BlockParamBinding(source, address, this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(units(30), 0, units(30), 0);
    m_value = caption(QString(), this, 36);
    m_value->setObjectName(QStringLiteral("rb7kEqValue"));
    // A fixed minimum keeps the tile from changing width, and its neighbours from moving, as the
    // text goes from "0dB" to "-12dB".
    m_value->setMinimumWidth(units(160));
    v->addWidget(m_value, 0, Qt::AlignHCenter);
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("rb7kEqSlider"));
    m_slider->setFixedSize(units(80), units(300));
    m_slider->setStyleSheet(QStringLiteral("QSlider::groove:vertical { background: #f0f0f0; width: 4px; }"
                                           "QSlider::handle:vertical { background: #74ECED; height: %1px; margin: 0 -%2px; border-radius: 4px; }")
                                .arg(units(50))
                                .arg(units(30)));
    const double lo = p.range.min, hi = p.range.max;
    auto *binding = m_binding;
    auto *value = m_value;
    // Turns the stored value into decibels with the parameter's own limits and rounds to whole
    // numbers, halves away from zero: -2.5 reads "-3dB". It reads the binding, not the slider, so
    // it serves both forms of the tile.
    const auto show = [value, binding, lo, hi] {
        value->setText(QStringLiteral("%1dB").arg(std::lround(rb7kEqShownValue(binding->valueOrMin(), lo, hi))));
    };
    if (interactive) {
        // In the interactive form the link between slider and binding is left to attachParam. The
        // text is connected after it, and slots of one signal run in the order they were
        // connected.
        controls::attachParam(*m_slider, controls::paramPortOf(*m_binding));
        m_slider->installEventFilter(this);
        connect(m_slider, &QSlider::valueChanged, m_value, show);
    } else {
        // Display only: it shows the stored value and takes no input.
        m_slider->setRange(0, 100);
        m_slider->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_slider->setFocusPolicy(Qt::NoFocus);
        const auto follow = [slider = m_slider, binding] { slider->setValue(binding->valueOrMin()); };
        connect(m_binding, &control::BlockParamBinding::changed, m_slider, follow);
        follow();
    }
    // Needed in both forms: the text must also follow changes that do not come from moving the
    // slider.
    connect(m_binding, &control::BlockParamBinding::changed, m_value, show);
    show();
    v->addWidget(m_slider, 0, Qt::AlignHCenter);
    v->addWidget(caption(p.name, this, 36), 0, Qt::AlignHCenter);
}

// Double-clicking the slider resets the band to 50, limited to the range of the binding. Returning
// true stops the event here, so the slider does not also take it as a press and move. The filter
// is installed for the interactive form alone.
bool Rb7kParamSliderTile::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_slider && event->type() == QEvent::MouseButtonDblClick) {
        m_binding->write(m_binding->range().clamp(50));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- tiles by kind ----

QWidget *paramTileForKind(control::BlockParamSource &source, Rb7kBlockType type, const catalog::Rb7kModelParam &param,
                          const QString &modelName, Rb7kTileForm form, QWidget *parent) {
    // The address combines the block type with the parameter's byte, so each tile made here reads
    // and writes just that parameter.
    const auto address = control::Rb7kBlockParams::address(type, control::rb7kParamByte(param));
    // Worked out ahead of the switch for the two socket kinds; the other cases ignore it. Four
    // sockets get a nearly square box, two sockets a wide, low one.
    const QSize socketBox = param.kind == K::ampInput4 ? QSize(units(230), units(215)) : QSize(units(250), units(135));
    switch (param.kind) {
    case K::cricleSlider: return new Rb7kParamKnobTile(source, address, param.name, param.secondLabel, kCyan, parent);
    // The slider takes input in the Row form; in any other form it merely displays the stored
    // value.
    case K::verticalSlider: return new Rb7kParamSliderTile(source, address, param, form == Rb7kTileForm::Row, parent);
    // The list order fixes the stored values: CRY is 0, VX 1, FULL 2 and TALK 3.
    case K::efxModel: return new Rb7kModeChoiceTile(source, address, param.name, {"CRY", "VX", "FULL", "TALK"}, parent);
    case K::ampInput2:
        return new Rb7kPictureChoiceTile(source, address, QStringLiteral("INPUT"), rb7kInputSocketPictures(2), {}, socketBox,
                                         rb7kInputSocketLabels(2, modelName), parent);
    case K::ampInput4:
        return new Rb7kPictureChoiceTile(source, address, QStringLiteral("INPUTS"), rb7kInputSocketPictures(4), {}, socketBox,
                                         rb7kInputSocketLabels(4, modelName), parent);
    case K::modKey:
        return new Rb7kPictureChoiceTile(source, address, QStringLiteral("KEY"), rb7kKeyPictures(), rb7kKeyNames(),
                                         QSize(units(190), units(190)), {}, parent);
    // The second label is the caption for off, or for both states when there is no third label.
    // "OFF" stands in when the parameter brings no caption.
    case K::horiSwitch:
        return new Rb7kParamRowSwitchTile(source, address, param.name, param.secondLabel.value_or(QStringLiteral("OFF")),
                                          param.thirdLabel, parent);
    // An exact match on the model name selects the one-word form, which shows VIB or CHO and
    // ignores the side labels and options passed along with it.
    case K::verticalSwitch:
        return new Rb7kParamVerticalSwitchTile(source, address, param.name, param.secondLabel.value_or(QString()),
                                               param.positionLabel.value_or(QString()), param.optionLabels,
                                               modelName == QLatin1String("UNI VIBE"), parent);
    case K::verticalSwitch3:
    case K::horiSwitch3: return new Rb7kIndexSelectorTile(source, address, param.name, param.optionLabels, parent);
    case K::listString: return new Rb7kParamChoiceTile(source, address, param.name, param.optionLabels, parent);
    // A kind without a tile gives null, and the panel skips it without leaving a gap. Callers have
    // to test the result.
    default: return nullptr;
    }
}

int rb7kRowTileGap(Rb7kBlockType type, int paramCount) {
    // A crowded amp row is packed tighter: seven parameters keep a gap of 50, eight drop to 30.
    if (type == Rb7kBlockType::amp) return paramCount > 7 ? 30 : 50;
    if (type == Rb7kBlockType::sr) return 97;
    // EQ tiles bring their own side margins, so they stand edge to edge.
    if (type == Rb7kBlockType::eq) return 0;
    return 60;
}

// ---- the panel ----

BlockParamPanel::BlockParamPanel(control::BlockParamSource &source, Rb7kBlockType type, const QList<catalog::Rb7kModelParam> &params,
                                 const QString &modelName, BlockParamPanelParts parts, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kBlockParamPanel"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // The gap goes in front of every tile except the first, so three tiles get two gaps and the
    // row has none at its ends. m_tiles must be appended last, since its being empty is what marks
    // the first tile.
    const auto place = [&](QWidget *tile) {
        if (!m_tiles.isEmpty() && type != Rb7kBlockType::eq) row->addSpacing(units(parts.gap));
        row->addWidget(tile);
        m_tiles << tile;
    };
    // The entry in `parts` decides whether the Mode tile exists; the picture it shows comes from
    // the tile's own binding. Placing it here puts it ahead of the parameters.
    if (parts.sendReturnMode) {
        m_mode = new Rb7kPictureChoiceTile(source, control::Rb7kBlockParams::address(type, kRb7kSendReturnModeByte),
                                           QStringLiteral("Mode"), rb7kSendReturnModePictures(), {}, QSize(units(420), units(190)), {},
                                           this);
        place(m_mode);
    }
    for (const auto &p : params)
        if (auto *tile = paramTileForKind(source, type, p, modelName, parts.form, this)) place(tile);
    // The optional sections are factories, so they can be created with the panel as parent. Either
    // may return null, which leaves the section out. The order of these calls is the order on
    // screen: parameters, power amp, tail.
    if (parts.powerAmp)
        if (auto *section = parts.powerAmp(this)) place(section);
    if (parts.tail)
        if (auto *tail = parts.tail(this)) place(tail);
    row->addStretch(1);
}

// Every path returns a widget, so the caller needs no null test: a plain picture for an ir block,
// an empty widget of size zero when there is nothing to edit, otherwise the panel.
QWidget *buildBlockParamPanel(control::Rb7kCommands &controller, control::BlockParamSource &source, Rb7kBlockType type,
                              tools::TapTempoDetector &taps, QWidget *parent) {
    // Handled before the record is looked up, since the picture depends on no stored value.
    if (type == Rb7kBlockType::ir) {
        auto *picture = new QLabel(parent);
        picture->setObjectName(QStringLiteral("rb7kIrPicture"));
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(controls::assetPixmapForWidth(QStringLiteral("assets/image/ir/ir_picture.png"), units(900)));
        return picture;
    }
    auto *record = blockStructForType(controller.model(), type);
    constexpr int modelByte = control::Rb7kCcKey::blockModelPosition;
    // The length test keeps a short record from being read past its end; -1 then stands for "no
    // model". quint8 keeps high bytes positive: 0xC8 becomes 200, where a signed byte would read
    // -56.
    const int model = record && record->length() > modelByte ? int(quint8(record->byteAt(modelByte))) : -1;
    const auto params = control::rb7kEditorParams(controller.model(), type, model);
    const bool sendReturn = type == Rb7kBlockType::sr;
    // The send/return block has no parameter list of its own: its record alone gives it the Mode choice.
    if (!record || (!sendReturn && (!params || params->isEmpty()))) {
        // A zero-size widget takes the panel's place, so the caller can lay it out like any other
        // result without space being used.
        auto *empty = new QWidget(parent);
        empty->setObjectName(QStringLiteral("rb7kEmptyParamPanel"));
        empty->setFixedSize(0, 0);
        return empty;
    }
    // A send/return block can get here without a list; an empty one lets the rest run unchanged
    // and yields no parameter tiles.
    const QList<catalog::Rb7kModelParam> list = params.value_or(QList<catalog::Rb7kModelParam>{});
    QString modelName;
    // The name stays empty without a catalogue, without a set for this type, or with an index
    // outside the models, including -1. The later comparisons with "TWEEDY" and "UNI VIBE" then
    // fail and the common form is used.
    if (controller.model().modelCatalogue())
        if (const auto *set = controller.model().modelCatalogue()->setFor(type); set && model >= 0 && model < set->models.size())
            modelName = set->models[model].name;
    BlockParamPanelParts parts;
    parts.gap = rb7kRowTileGap(type, int(list.size()));
    if (sendReturn) parts.sendReturnMode = record->length() > kRb7kSendReturnModeByte ? int(quint8(record->byteAt(kRb7kSendReturnModeByte))) : 0;
    // The length is tested before the tube byte is read. An amp whose record is shorter keeps its
    // parameter tiles and goes without the power amp section.
    if (type == Rb7kBlockType::amp && record->length() >= Rb7kPowerAmpSection::kMinRecordSize) {
        const int tube = quint8(record->byteAt(Rb7kPowerAmpSection::kTubeByte));
        // `source` is captured by reference, which works because the panel's constructor calls the
        // factory straight away. Keeping the factory for later would require the source to outlive
        // it.
        parts.powerAmp = [&source, tube](QWidget *p) -> QWidget * { return new Rb7kPowerAmpSection(source, tube, p); };
    }
    if (type == Rb7kBlockType::dly) {
        // The controller is held through a guarded pointer and the factory gives null once it is
        // gone, in which case the panel adds no tap tile. The detector is a plain pointer, so the
        // caller must keep it alive.
        QPointer<control::Rb7kCommands> guard(&controller);
        tools::TapTempoDetector *detector = &taps;
        parts.tail = [guard, detector](QWidget *p) -> QWidget * { return guard ? new TapTempoTile(*guard, *detector, p) : nullptr; };
    }
    return new BlockParamPanel(source, type, list, modelName, parts, parent);
}

} // namespace zyvo::families::rb7k
