/*
 * Shows the frequency response of one side's IR beside two columns of factory and user IRs, in a
 * dialog that closes with the tapped slot. showQt40IrSelectList reads the side and builds the
 * view, which makes the plot input from the model and hands it to the card. If that input has no
 * samples, a coroutine asks the device for the curve and later gives the same card a new input.
 * Each row button carries its slot, and restyle derives the highlight and the header from the one
 * selected slot, so it must run after the rows exist and after each change of selection.
 */
#include "app/families/qt_40/qt40_ir_response.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/qt40/qt40_ir_side.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/home/device_home_common.h"
#include "app/home/ir_response_area.h"
#include "engine/timers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::qt40 {

using controls::wi;

namespace {
// Shift between a row of the user column and its slot: user row 4 is slot 64.
constexpr int kFactoryIrs = control::kQt40FirstUserIrSlot;
const QColor kHighlight(0xFF, 0xB3, 0x2E);
const QString kNoName = QStringLiteral("------");

// Turns an empty name and the device's empty-slot name into one empty string, so callers need a
// single test and put in their own placeholder, shorter in the header than in the rows.
QString slotName(const control::Qt40StateModel &controller, int slot) {
    const QString name = controller.irSlotNameQt40(slot);
    return name.isEmpty() || control::isEmptyIrSlotName(name) ? QString() : name;
}
} // namespace

controls::ResponseAxisConfig qt40IrPlotAxes() {
    controls::ResponseAxisConfig a;
    a.horizontal = {20.0, 22000, 28};
    a.vertical = {-60.0, 50, 11};
    a.curveColour = QColor(0x98, 0xD8, 0xF8);
    return a;
}

controls::FrequencyResponseConfig qt40IrPlotInput(control::Qt40Commands &controller, bool rightSide) {
    controls::FrequencyResponseConfig c;
    c.axisConfig = qt40IrPlotAxes();
    c.side = QStringLiteral("left");
    // qt40IrSide asks for the left side, so the flag is turned round here.
    const control::Qt40IrSide side = control::qt40IrSide(controller.model(), !rightSide);
    c.level = side.level;
    c.lowCutIndex = side.lowCut;
    c.highCutIndex = side.highCut;
    // Level and cuts are already filled in, so without a slot the plot still gets a valid input
    // with no samples. The list's constructor takes empty samples as the sign that the curve must
    // be requested.
    const std::optional<int> slot = qt40IrPlotSlot(controller, rightSide);
    if (!slot) return c;
    if (const auto *entry = controller.model().irSlotListEntry(*slot); entry && *entry)
        for (double v : (*entry)->samples) c.irSamples << v;
    return c;
}

std::optional<int> qt40IrPlotSlot(control::Qt40Commands &controller, bool rightSide) {
    const control::Qt40IrSide side = control::qt40IrSide(controller.model(), !rightSide);
    const int count = controller.model().irSlotCountQt40();
    // The count is tested before the clamp, since std::clamp needs its upper bound not below the
    // lower one, and a count of 0 would give -1.
    if (!side.blockPresent || count <= 0) return std::nullopt;
    // With 65 slots, a stored slot 70 becomes 64 and a negative one becomes 0.
    return std::clamp(side.slot, 0, count - 1);
}

namespace {
// A list opened on an IR whose curve was never read asks the device for it, then redraws after the next
// frame unless the list was closed meanwhile.
QCoro::Task<void> loadMissingCurve(QPointer<Qt40IrSelectList> list, QPointer<control::Qt40Commands> controller,
                                   int slot, bool rightSide) {
    // The controller learns which side the list shows before the curve is read.
    controller->setStoredIrSide(rightSide ? 1 : 0, false);
    // The coroutine runs straight through to its first co_await, so the controller the constructor
    // passed is still alive here. Afterwards either object may be gone, which is why both pointers
    // are tested after each wait.
    auto request = controller->requestIrCurveQt40(slot);
    const bool got = co_await request;
    if (!got || !list || !controller) co_return;
    co_await engine::timers().sleep(0);
    if (!list || !controller) co_return;
    // The input is built anew from the model, so a level, cut or slot changed during the wait is
    // shown too.
    list->card()->setInput(qt40IrPlotInput(*controller, rightSide));
}
} // namespace

// In ir mode the selection is ignored. In the side modes a negative selection or an unnamed slot
// gives the placeholder, as in "L-IR: ------" for -1.
QString qt40IrListHeader(const control::Qt40StateModel &controller, Qt40IrListMode mode, int selected) {
    if (mode == Qt40IrListMode::ir) return QStringLiteral("IR");
    const QString name = selected >= 0 ? slotName(controller, selected) : QString();
    return (mode == Qt40IrListMode::leftIr ? QStringLiteral("L-IR: ") : QStringLiteral("R-IR: ")) + (name.isEmpty() ? kNoName : name);
}

QString qt40FactoryIrRow(int row, const QString &name) { return QString::number(row + 1) + QStringLiteral(". ") + name; }
// User rows carry on the factory numbering: row 0 reads "U61. " and the name, which is slot 60
// counted from 1.
QString qt40UserIrRow(int row, const QString &name) {
    return QStringLiteral("U") + QString::number(row + kFactoryIrs + 1) + QStringLiteral(". ") + name;
}

// ---------------------------------------------------------------- card

Qt40IrResponseCard::Qt40IrResponseCard(controls::FrequencyResponseConfig input, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("qt40IrResponseCard"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(wi(16), wi(24), wi(24), wi(16));
    row->setSpacing(wi(8));
    auto *vertical = new QLabel(this);
    vertical->setObjectName(QStringLiteral("magnitudeTitle"));
    QFont f = vertical->font();
    f.setPixelSize(std::max(11, controls::sp(30)));
    f.setBold(true);
    // The vertical title is drawn a quarter turn anticlockwise into a picture the label shows.
    const QString text = QStringLiteral("Magnitude (dB)");
    const QFontMetrics fm(f);
    // Width and height change places because the text stands upright: text 120 wide and 16 high
    // needs a picture 20 wide and 124 high.
    QPixmap turned(fm.height() + 4, fm.horizontalAdvance(text) + 4);
    turned.fill(Qt::transparent);
    {
        // The inner block ends the painter before the label takes the picture.
        QPainter p(&turned);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(f);
        p.setPen(Qt::white);
        // The origin moves to the bottom left corner first; after the turn, x runs up the picture
        // and y runs to the right. The text rectangle below is therefore as wide as the picture is
        // high.
        p.translate(0, turned.height());
        p.rotate(-90);
        p.drawText(QRect(0, 0, turned.height(), turned.width()), Qt::AlignCenter, text);
    }
    vertical->setPixmap(turned);
    // The label holds only a picture, so the accessible name gives screen readers the words.
    vertical->setAccessibleName(text);
    vertical->setAlignment(Qt::AlignCenter);
    row->addWidget(vertical);
    auto *column = new QVBoxLayout;
    column->setSpacing(wi(6));
    m_plot = new controls::FrequencyResponseView(std::move(input), this);
    home::loadCutCurvesFor(m_plot);
    m_plot->setMinimumSize(std::max(220, wi(760)), std::max(160, wi(480)));
    column->addWidget(m_plot, 2);
    auto *horizontal = new QLabel(home::qt40Text(QStringLiteral("Frequency (Hz)")), this);
    horizontal->setObjectName(QStringLiteral("frequencyTitle"));
    horizontal->setFont(f);
    horizontal->setAlignment(Qt::AlignCenter);
    horizontal->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    column->addWidget(horizontal);
    row->addLayout(column, 1);
}

// Swaps the input of the existing plot, so a curve that arrives late needs no new card.
void Qt40IrResponseCard::setInput(controls::FrequencyResponseConfig input) { m_plot->setConfig(std::move(input)); }

void Qt40IrResponseCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // An alpha of 153 out of 255 lets 40% of the dialog's background show through.
    p.setBrush(QColor(0x30, 0x30, 0x30, 153));
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

// ---------------------------------------------------------------- list

Qt40IrSelectList::Qt40IrSelectList(control::Qt40Commands &controller, const control::Qt40StateModel &model, Qt40IrListMode mode, int selected, QWidget *parent)
    : TaggedDialogView(kQt40IrSelectListTag, parent), m_controller(&controller), m_model(&model), m_mode(mode), m_selected(selected) {
    setObjectName(QStringLiteral("qt40IrSelectList"));
    // A QWidget subclass does not paint its style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#qt40IrSelectList { background: #1c1c1c; border-radius: 16px; }"));
    setFixedSize(std::max(760, wi(2000)), std::max(460, wi(1180)));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(wi(30), wi(30), wi(30), wi(30));
    outer->setSpacing(wi(30));

    // The plot shows the right side in rightIr mode only, so ir mode plots the left side.
    const bool right = mode == Qt40IrListMode::rightIr;
    const controls::FrequencyResponseConfig plotInput = qt40IrPlotInput(controller, right);
    m_card = new Qt40IrResponseCard(plotInput, this);
    outer->addWidget(m_card, 5);
    // Asks the device only when there is a slot to read and the model has no samples for it. The
    // returned task is not kept; the coroutine carries guarded pointers in case the list closes
    // first.
    if (const auto slot = qt40IrPlotSlot(controller, right); slot && plotInput.irSamples.isEmpty())
        loadMissingCurve(QPointer<Qt40IrSelectList>(this), QPointer<control::Qt40Commands>(&controller), *slot, right);

    auto *listColumn = new QVBoxLayout;
    listColumn->setSpacing(wi(12));
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("irListHeader"));
    // IR names can be typed by the user, and plain text keeps a name with angle brackets from
    // being read as markup.
    m_header->setTextFormat(Qt::PlainText);
    QFont hf = m_header->font();
    hf.setPixelSize(std::max(13, controls::sp(36)));
    hf.setBold(true);
    m_header->setFont(hf);
    m_header->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    listColumn->addWidget(m_header);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(wi(16));
    // Builds one scrolling column, 0 for factory and 1 for user IRs. Buttons are appended in row
    // order, so a row's number is also its index in m_factoryRows or m_userRows, which tapRow
    // relies on.
    auto makeColumn = [&](int column, int count) {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(column == 0 ? QStringLiteral("factoryIrColumn") : QStringLiteral("userIrColumn"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral(
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
            " QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
            " QScrollBar::handle:vertical { background: rgba(255,255,255,70); border-radius: 3px; min-height: 24px; }"
            " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
        auto *body = new QWidget;
        auto *v = new QVBoxLayout(body);
        v->setContentsMargins(0, 0, wi(10), 0);
        v->setSpacing(2);
        for (int n = 0; n < count; ++n) {
            const int slot = column == 0 ? n : n + kFactoryIrs;
            const QString name = slotName(model, slot);
            auto *b = new QPushButton(column == 0 ? qt40FactoryIrRow(n, name.isEmpty() ? QStringLiteral("--------") : name)
                                                  : qt40UserIrRow(n, name.isEmpty() ? QStringLiteral("--------") : name),
                                      body);
            controls::ClickRegion::attach(b);
            // restyle compares this property with m_selected, so it must hold the slot and not the
            // row.
            b->setProperty("slot", slot);
            connect(b, &QPushButton::clicked, this, [this, column, n] { tapRow(column, n); });
            v->addWidget(b);
            (column == 0 ? m_factoryRows : m_userRows) << b;
        }
        if (count == 0) {
            // The user IRs' names are still being read: the column says so rather than stand empty.
            auto *loading = new QLabel(home::qt40Text(QStringLiteral("Loading...")), body);
            loading->setObjectName(QStringLiteral("irColumnLoading"));
            loading->setStyleSheet(QStringLiteral("color: #9a9a9a; font-style: italic; font-size: %1px; padding: 6px 10px;"
                                                  " background: transparent;")
                                       .arg(std::max(12, controls::sp(30))));
            v->addWidget(loading);
        }
        // The stretch takes the spare height, so a short list stays at the top with rows of normal
        // height.
        v->addStretch(1);
        scroll->setWidget(body);
        columns->addWidget(scroll, 1);
    };
    // At most 60 factory rows are made, since slot 60 and up belong to the user column. An empty
    // factory list gives 60 placeholder rows instead of none, so the loading label can appear only
    // in the user column.
    const int factory = std::min<int>(kFactoryIrs, int(model.cabModelEntriesQt40().size()));
    makeColumn(0, factory > 0 ? factory : kFactoryIrs);
    makeColumn(1, int(model.userIrEntriesQt40().size()));
    listColumn->addLayout(columns, 1);
    outer->addLayout(listColumn, 4);
    restyle();
    // The selected IR's row is brought into view once the list is laid out.
    QPointer<Qt40IrSelectList> self(this);
    // The timer fires after the constructor has returned; before that the rows have no final
    // positions to scroll to. It finds the row by the "highlighted" property set in restyle, then
    // climbs its parents to the nearest scroll area.
    engine::timers().singleShot(0, this, [self] {
        if (!self) return;
        for (auto *list : {&self->m_factoryRows, &self->m_userRows})
            for (auto *b : *list)
                if (b->property("highlighted").toBool())
                    for (QWidget *w = b->parentWidget(); w; w = w->parentWidget())
                        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
                            // The margin of three row heights keeps neighbouring rows in view: a
                            // row 30 pixels high asks for 90 pixels above and below.
                            scroll->ensureWidgetVisible(b, 0, b->height() * 3);
                            break;
                        }
    });
}

QString Qt40IrSelectList::headerText() const { return m_header->text(); }

void Qt40IrSelectList::restyle() {
    // The header keeps its old text once the controller is gone; the rows are restyled either way.
    if (m_controller) m_header->setText(qt40IrListHeader(*m_model, m_mode, m_selected));
    const int size = std::max(12, controls::sp(30));
    for (auto *list : {&m_factoryRows, &m_userRows}) {
        for (auto *b : *list) {
            // A selection of -1, used when the cabinet block is absent, matches no row, so nothing
            // is highlighted.
            const bool on = b->property("slot").toInt() == m_selected;
            b->setProperty("highlighted", on);
            b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; border: none; border-radius: 6px;"
                                            " font-size: %1px; font-weight: %2; color: %3; background: %4; }")
                                 .arg(size)
                                 .arg(on ? 700 : 400)
                                 .arg(on ? kHighlight.name() : QStringLiteral("#9a9a9a"))
                                 .arg(on ? QStringLiteral("rgba(128,128,128,153)") : QStringLiteral("transparent")));
        }
    }
}

void Qt40IrSelectList::tapRow(int column, int row) {
    const auto &list = column == 0 ? m_factoryRows : m_userRows;
    if (row < 0 || row >= list.size()) return;
    // Turns the row back into a slot, the reverse of the step in makeColumn: row 2 of the user
    // column selects slot 62.
    m_selected = column == 0 ? row : row + kFactoryIrs;
    restyle();
    // Closing comes last, once the header and highlight show the new choice; the slot is the
    // dialog's result, and sending it to the device is left to others.
    controls::closeDialogWithResult(QPointer<TaggedDialogView>(this), m_selected, m_selected, true);
}

// Opens the list on the side's current slot, or with no selection when the cabinet block is
// absent. The view copies the slot, so a later change on the device does not move the highlight.
controls::DialogFuturePtr showQt40IrSelectList(control::Qt40Commands &controller, bool leftSide) {
    const control::Qt40IrSide side = control::qt40IrSide(controller.model(), leftSide);
    auto *view = new Qt40IrSelectList(controller, controller.model(), leftSide ? Qt40IrListMode::leftIr : Qt40IrListMode::rightIr,
                                      side.blockPresent ? side.slot : -1);
    controls::DialogOptions options;
    options.tag = kQt40IrSelectListTag;
    options.keepSingle = true;
    options.closeOnMaskTap = true;
    options.maskColour = QColor(0, 0, 0, 117);
    return controls::showTaggedDialog(view, options);
}

} // namespace zyvo::families::qt40
