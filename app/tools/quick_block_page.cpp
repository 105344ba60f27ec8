/*
 * Shows the four slots as picture cells and lets a tap on one open a grid of choices above it. A
 * pick travels as a map through the dialog layer into the popup's future, from there to the cell's
 * callback, and then to the page, which hands it to the settings write. The cell does not change
 * its own value on a pick. New values come back through the model's settings notification, which
 * makes the page read the record again and pass the values to the cells. Layout is computed in
 * design units and turned into pixels at the last step.
 */
#include "app/tools/quick_block_page.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/device_model_selection.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/styles.h"
#include "app/controls/tagged_dialog.h"
#include "app/controls/titled_page.h"
#include "app/controls/view_helpers.h"
#include "app/frame/service_registry.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zyvo::tools {

namespace {
using controls::wi;
// Three rows of four columns give 12 places, enough for the eleven choices with the last place
// left empty. A longer list needs another row here, or its choices fall below the picker's fixed
// height.
constexpr int kPickerRows = 3;
// The picker's width beyond its grid: side padding of 30 each, a 1 px border and 40 of inner room.
constexpr double kPickerExtraWidth = 2 * 30 + 1 + 40;

// The family router opens this page under its settings tab; the page registers itself with the router's

bool currentProductIsZvk5m() {
    // A selection service that was not created yet, or one without a current product, counts as
    // "not this product", so the page falls back to the general background.
    const auto *selection = frame::appServices().findCreated<control::DeviceModelSelection>();
    const auto product = selection ? selection->currentProduct() : nullptr;
    return product && product->code == QLatin1String("ZVK-5M");
}

QRect scaled(const QRectF &design) {
    return QRect(wi(design.x()), wi(design.y()), wi(design.width()), wi(design.height()));
}
} // namespace

double quickBlockCellSide() {
    return controls::pickAdaptiveSize(260, 200, 146);
}

// Width: 4 * 146 + 3 * 50 = 734, plus 101 of extra width, gives 835. Height: 3 * 146 + 2 * 50 =
// 538, with no vertical padding, so the first and last rows touch the edges.
QSizeF quickBlockPickerSize() {
    const double gridW = kQuickBlockPickerColumns * kQuickBlockPickerCell + (kQuickBlockPickerColumns - 1) * kQuickBlockGap;
    const double gridH = kPickerRows * kQuickBlockPickerCell + (kPickerRows - 1) * kQuickBlockGap;
    return {gridW + kPickerExtraWidth, gridH};
}

// Fills row by row. The left margin is (835 - 734) / 2 = 50.5, so index 5 is column 1, row 1 and
// sits at x = 50.5 + 196 = 246.5, y = 196. The index is not checked against the number of choices.
QRectF quickBlockChoiceRect(int index) {
    const double gridW = kQuickBlockPickerColumns * kQuickBlockPickerCell + (kQuickBlockPickerColumns - 1) * kQuickBlockGap;
    const double left = (quickBlockPickerSize().width() - gridW) / 2;
    const int column = index % kQuickBlockPickerColumns, row = index / kQuickBlockPickerColumns;
    return {left + column * (kQuickBlockPickerCell + kQuickBlockGap), row * (kQuickBlockPickerCell + kQuickBlockGap),
            kQuickBlockPickerCell, kQuickBlockPickerCell};
}

QString quickBlockBackPicture(bool zvk5m) {
    return frame::stompAssetPath(zvk5m ? QStringLiteral("plugins/vantor_stomp/assets/image/icon/ZVK_5M_back_picture.png")
                                       : QStringLiteral("plugins/vantor_stomp/assets/image/icon/back_picture.png"));
}

// ---- picker ----

QuickBlockPicker::QuickBlockPicker(QList<QuickBlockChoice> choices, int selected, double horizontalSpacing,
                                   double verticalSpacing, QString caption, std::function<void(const QVariantMap &)> onPick,
                                   QWidget *parent)
    : QWidget(parent), m_choices(std::move(choices)), m_selected(selected), m_hSpacing(horizontalSpacing),
      m_vSpacing(verticalSpacing), m_caption(std::move(caption)), m_onPick(std::move(onPick)) {
    // Overwrites whatever marks the list came with. A selected value that is not in the list
    // leaves no choice ringed.
    for (auto &choice : m_choices) choice.marked = choice.value == m_selected;
    setFixedSize(sizeHint());
    controls::ClickRegion::attach(this);
}

QSize QuickBlockPicker::sizeHint() const {
    const QSizeF s = quickBlockPickerSize();
    return {wi(s.width()), wi(s.height())};
}

// Painting and hit testing both use this rectangle, so what is drawn and what reacts to a tap stay
// in step.
QRect QuickBlockPicker::choiceRectPx(int index) const {
    QRectF r = quickBlockChoiceRect(index);
    // The grid follows the spacing it was given (the page gives 50 both ways, as the layout assumes).
    const int column = index % kQuickBlockPickerColumns, row = index / kQuickBlockPickerColumns;
    // The base rectangle already contains the default gap, so just the difference is added per
    // column: with a spacing of 60, column 2 moves 2 * 10 = 20 units further right, and with 50
    // nothing moves.
    r.moveLeft(r.left() + column * (m_hSpacing - kQuickBlockGap));
    r.moveTop(r.top() + row * (m_vSpacing - kQuickBlockGap));
    return scaled(r);
}

// Reports the choice's value, not its position in the grid. An index outside the list or a missing
// callback is ignored.
void QuickBlockPicker::pick(int index) {
    if (index < 0 || index >= m_choices.size() || !m_onPick) return;
    m_onPick(QVariantMap{{QStringLiteral("result"), m_choices[index].value}});
}

void QuickBlockPicker::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The half-pixel inset puts the 1 px outline on pixel centres, so it is drawn sharp and is not
    // cut off at the widget's edge.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), controls::w(24), controls::w(24));
    p.fillPath(panel, QColor(30, 30, 30)); // opaque: the chain under it must not show through
    p.setPen(QPen(controls::theme::kGrid, 1));
    p.drawPath(panel);
    for (int i = 0; i < m_choices.size(); ++i) {
        const QRect r = choiceRectPx(i);
        p.drawPixmap(r, controls::assetPixmap(frame::stompAssetPath(m_choices[i].picture), r.size()));
        if (m_choices[i].marked) {
            // Drawn inside the choice: the grid's rows touch the picker's top and bottom edges.
            const double pen = std::max(2.0, controls::w(8));
            p.setPen(QPen(controls::theme::kAccent, pen));
            p.setBrush(Qt::NoBrush);
            // A pen is centred on its path, so insetting by half its width keeps the whole ring
            // inside the picture: a 2 px pen moves the path in by 1 px.
            p.drawRoundedRect(QRectF(r).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), controls::w(22), controls::w(22));
        }
    }
    // Drawn after the choices, so the caption lies over the bottom row where the two meet.
    if (!m_caption.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(0, 0, 0, -wi(8)), Qt::AlignHCenter | Qt::AlignBottom, m_caption);
    }
}

// A release in a gap or in the empty twelfth place matches no rectangle and leaves the picker
// open.
void QuickBlockPicker::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    for (int i = 0; i < m_choices.size(); ++i)
        if (choiceRectPx(i).contains(e->position().toPoint())) {
            pick(i);
            return;
        }
}

// ---- cell ----

QuickBlockCell::QuickBlockCell(int slot, int value, QList<QuickBlockChoice> choices, QWidget *parent)
    : QWidget(parent), m_slot(slot), m_value(value), m_choices(std::move(choices)) {
    const int side = wi(quickBlockCellSide());
    setFixedSize(side, side);
    controls::ClickRegion::attach(this);
    setObjectName(QStringLiteral("quickBlockCell%1").arg(slot));
}

// Looks the value up in the cell's own list at every paint, so changing the value and repainting
// is enough to change the picture.
QString QuickBlockCell::picture() const {
    for (const auto &choice : m_choices)
        if (choice.value == m_value) return choice.picture;
    return quickBlockPicture(0); // a value outside the list shows an empty slot
}

// Does not call `onPick`, so a refresh from the settings record can't turn into another write. An
// unchanged value skips the repaint, which matters because each notification passes through here
// for every slot.
void QuickBlockCell::setValue(int value) {
    if (value == m_value) return;
    m_value = value;
    update();
}

controls::DialogFuturePtr QuickBlockCell::openPicker() {
    controls::AttachedPopupOptions options;
    options.alignment = controls::Alignment{0, -1};
    options.tag = kQuickBlockPickerTag;
    // The builder gets a copy of the value, so it does not need the cell itself.
    const int selected = m_value;
    auto future = controls::showAttachedPopup(
        this,
        [selected](const controls::PopupTargetInfo &) -> QWidget * {
            return new QuickBlockPicker(quickBlockChoices(), selected, kQuickBlockGap, kQuickBlockGap, QString(),
                                        [](const QVariantMap &result) {
                                            // Closing by tag with the map as result is what
                                            // completes the future below; the picker itself knows
                                            // nothing of the dialog layer.
                                            controls::DialogLayer::instance().dismiss(kQuickBlockPickerTag, false,
                                                                                      controls::CloseKind::Attach, result);
                                        });
        },
        [](const QRectF &target) { return QPointF(target.center().x(), target.top()); }, options);
    QPointer<QuickBlockCell> self(this);
    QObject::connect(future.get(), &controls::DialogFuture::finished, this, [self](const QVariant &result) {
        const QVariant picked = result.toMap().value(QStringLiteral("result"));
        // A popup closed without a pick yields no "result" entry, and the lookup then gives an
        // invalid variant whose type is not Int.
        if (!self || picked.typeId() != QMetaType::Int) return; // closed without a pick, or not a value
        if (self->onPick) self->onPick(self->m_slot, picked.toInt());
    });
    return future;
}

void QuickBlockCell::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.drawPixmap(rect(), controls::assetPixmap(frame::stompAssetPath(picture()), size()));
}

// The release must still be inside the cell, so dragging off it before letting go cancels the tap.
void QuickBlockCell::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openPicker();
}

// ---- page ----

QuickBlockPage::QuickBlockPage(control::StompCommands *controller, const control::StompStateModel *model,
                               QuickBlockPageHooks hooks, QWidget *parent)
    : QWidget(parent), m_controller(controller ? controller : control::appStompCommands()),
      m_model(controller ? model : control::modelOf(m_controller.data())), m_hooks(std::move(hooks)) {
    // The model initializer above reads `m_controller`, so that member must stay declared before
    // `m_model`. A model passed without a controller is ignored, and the looked-up controller's
    // model is used. The product hook, when set, wins over the service lookup.
    const bool zvk5m = m_hooks.isZvk5m ? m_hooks.isZvk5m() : currentProductIsZvk5m();
    m_backPicture = quickBlockBackPicture(zvk5m);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // Equal stretches on both sides of the row, and above and below it, keep the four cells
    // centred.
    row->addStretch(1);
    const auto values = slotValues();
    for (int slot = 0; slot < kQuickBlockSlotCount; ++slot) {
        if (slot > 0) row->addSpacing(wi(kQuickBlockGap));
        auto *cell = new QuickBlockCell(slot, values[std::size_t(slot)], quickBlockChoices(), body);
        // The cell passes its own slot number back, so one handler serves the four cells.
        cell->onPick = [this](int s, int v) { onCellPick(s, v); };
        m_cells[std::size_t(slot)] = cell;
        row->addWidget(cell);
    }
    row->addStretch(1);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    controls::TitledPageConfig config;
    config.body = body;
    config.title = QStringLiteral("Quick Block");
    config.showBack = true;
    config.backgroundImage = m_backPicture;
    m_frame = new controls::TitledPage(config, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_frame);

    // Without commands the page stays as built, with four empty slots. With them, `this` as the
    // receiver ends the connection when the page is destroyed.
    if (m_controller) connect(m_model.data(), &control::FamilyController::settingsChanged, this, &QuickBlockPage::refresh);
}

// No controller or no settings record gives an empty block, which reads as four zeros, the
// empty-slot value.
std::array<int, kQuickBlockSlotCount> QuickBlockPage::slotValues() const {
    return quickBlockSlotValues(quickBlockBlock(m_controller ? m_model->systemSettings() : nullptr));
}

void QuickBlockPage::refresh() {
    const auto values = slotValues();
    for (int slot = 0; slot < kQuickBlockSlotCount; ++slot) m_cells[std::size_t(slot)]->setValue(values[std::size_t(slot)]);
}

// Looks the registered commands up again when the page has none, so a pick can still be sent if
// they were registered after the page opened.
void QuickBlockPage::onCellPick(int slot, int value) {
    control::StompCommands *controller = m_controller ? m_controller.data() : control::appStompCommands();
    if (!controller) return;
    // The returned task is not awaited; the cell keeps its old picture until the settings
    // notification arrives.
    setQuickBlockSlot(*controller, slot, value);
}

} // namespace zyvo::tools
