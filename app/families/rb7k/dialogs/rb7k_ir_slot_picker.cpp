/*
 * Builds the grid dialog that picks an IR slot, together with the row and header texts it shows.
 * The opener reads the current slot from the preset's ir record, and the view then lays out its
 * rows from the model's factory and user lists, doing so again when the model parts it follows
 * change. A tap marks the row and closes the dialog with its slot number. Storing and sending that
 * number is left to the before-close callback the opener installs, so the view itself never writes
 * to the device.
 */
#include "app/families/rb7k/dialogs/rb7k_ir_slot_picker.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/ir_slot_entry.h"
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::rb7k {

namespace {

constexpr int kRowsPerColumn = 19;
const QString kNoEntry = QStringLiteral("--------");

// Scaled length held to at least 1 pixel, so a thin line such as the 2-unit border does not vanish
// at a small scale.
int units(double v) { return std::max(1, controls::wi(v)); }

QString entryName(const std::optional<control::IrSlotListEntry> &entry) {
    return entry ? control::irSlotDisplayName(entry->storedName()) : kNoEntry;
}

QList<std::optional<control::IrSlotListEntry>> userEntries(const control::Rb7kStateModel &controller) {
    return controller.userIrEntries();
}

// Reads the slot byte as 0..255. Without a preset, or with an ir record too short to hold the
// byte, the answer is 0, which marks the first factory row.
int currentSlotOf(const control::Rb7kStateModel &controller) {
    const auto *preset = controller.currentChainPreset();
    return preset && preset->ir.length() > control::kRb7kIrSlotByte ? quint8(preset->ir.byteAt(control::kRb7kIrSlotByte)) : 0;
}

} // namespace

QList<Rb7kIrSlotRow> rb7kIrSlotRows(const control::Rb7kStateModel &controller) {
    QList<Rb7kIrSlotRow> rows;
    const auto factory = controller.factoryIrEntries();
    for (int i = 0; i < factory.size(); ++i) {
        const int own = factory[i] ? factory[i]->slot : 0;
        // The position i is the slot the row answers, while the printed number comes from the
        // entry: one whose own slot is 4 reads "5. ". The name is joined on after arg() has run,
        // so a "%1" inside a stored name stays as it is.
        rows << Rb7kIrSlotRow{i, QStringLiteral("%1. ").arg(own + 1) + entryName(factory[i]), false};
    }
    const auto user = userEntries(controller);
    for (int j = 0; j < user.size(); ++j)
        rows << Rb7kIrSlotRow{control::kRb7kFirstUserIrSlot + j, QStringLiteral("U%1. ").arg(j + 51) + entryName(user[j]), j == 0};
    return rows;
}

// The list sizes are tested as well as the slot, since a list may be shorter than the slot range.
// With the first user slot at 50, slot 53 looks up user entry 3. A negative slot matches neither
// branch and keeps the dashes.
QString rb7kIrSlotHeader(const control::Rb7kStateModel &controller, int slot) {
    QString name = kNoEntry;
    if (slot >= 0 && slot < control::kRb7kFirstUserIrSlot) {
        const auto factory = controller.factoryIrEntries();
        if (slot < factory.size() && factory[slot]) name = entryName(factory[slot]);
    } else if (slot >= control::kRb7kFirstUserIrSlot) {
        const auto user = userEntries(controller);
        const int j = slot - control::kRb7kFirstUserIrSlot;
        if (j < user.size() && user[j]) name = entryName(user[j]);
    }
    return QStringLiteral("L-IR: ") + name;
}

// Integer division: 19 rows give 1, 20 give 2, 100 give 6, and a negative count is taken as 0 and
// gives 1. rebuild() places its cells without this figure.
int rb7kIrSlotGridColumns(int rowCount) { return std::max(0, rowCount) / 20 + 1; }

IrSlotPicker::IrSlotPicker(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, int currentSlot, QWidget *parent)
    : controls::TaggedDialogView(kRb7kIrSlotPickerTag, parent), m_controller(controller), m_model(model), m_current(currentSlot) {
    setObjectName(QStringLiteral("rb7kIrSlotPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, units(20));
    column->setSpacing(0);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("rb7kIrSlotHeader"));
    m_header->setFixedHeight(units(196));
    m_header->setContentsMargins(units(60), 0, units(60), 0);
    m_header->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: %1px; background: rgba(153,153,153,20);"
                                           " border-top-left-radius: %2px; border-top-right-radius: %2px;")
                                .arg(std::max(12, controls::sp(40)))
                                .arg(units(32)));
    column->addWidget(m_header);
    m_grid = new QWidget(this);
    new QGridLayout(m_grid);
    column->addWidget(m_grid);
    rebuild();
    // A followed change redraws names and rows around the same m_current, which only tapRow()
    // moves after construction.
    control::followRb7kParts(model, this,
                             {.preset = true, .irLists = true, .shownBlock = [] { return int(catalog::Rb7kBlockType::ir); }},
                             [this] { rebuild(); });
}

QString IrSlotPicker::headerText() const { return m_header->text(); }

// Null when no row carries the slot. The pointer holds only until the next rebuild(), which
// replaces the buttons.
QWidget *IrSlotPicker::rowFor(int slot) const {
    for (auto *row : m_rows)
        if (row->property("slot").toInt() == slot) return row;
    return nullptr;
}

QStringList IrSlotPicker::rowTexts() const {
    QStringList out;
    // The cast holds because rebuild() puts nothing but QPushButtons into m_rows.
    for (auto *row : m_rows) out << static_cast<QPushButton *>(row)->text();
    return out;
}

void IrSlotPicker::tapRow(int slot) {
    m_current = slot;
    rebuild();
    controls::closeDialogWithResult(this, slot, slot);
}

void IrSlotPicker::rebuild() {
    m_header->setText(rb7kIrSlotHeader(m_model, m_current));
    // Deletion has to be deferred: after a tap this runs inside the clicked signal of one of these
    // very buttons, and deleting it at once would destroy the sender. Clearing m_rows right away
    // keeps the outgoing buttons out of rowFor() and rowTexts().
    for (auto *row : m_rows) row->deleteLater();
    m_rows.clear();
    auto *grid = static_cast<QGridLayout *>(m_grid->layout());
    grid->setContentsMargins(units(30), units(20), units(30), 0);
    grid->setHorizontalSpacing(units(20));
    grid->setVerticalSpacing(0);
    const auto rows = rb7kIrSlotRows(m_model);
    // Rows flow top to bottom in columns of 19. Where the grid's column count (rows ÷ 20 + 1) is one short
    // (39 rows and the like), the last rows still get a column of their own, so every slot can be reached.
    const int columnWidth = units(2180 / 6.0);
    for (int i = 0; i < rows.size(); ++i) {
        const auto &r = rows[i];
        auto *b = new QPushButton(r.text, m_grid);
        b->setProperty("slot", r.slot);
        controls::ClickRegion::attach(b);
        b->setFixedSize(columnWidth, units(60));
        const bool current = r.slot == m_current;
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: %1px; font-size: %2px; color: %3; background: %4;"
                                        " border: none; %5 }")
                             .arg(units(16))
                             .arg(std::max(10, controls::sp(28)))
                             .arg(current ? QStringLiteral("#FFD906") : QStringLiteral("#999999"))
                             .arg(current ? QStringLiteral("rgba(102,102,102,153)") : QStringLiteral("transparent"))
                             .arg(r.firstUser ? QStringLiteral("border-top: %1px solid #FFD906;").arg(std::max(1, units(2))) : QString()));
        // Copied out because r refers into the local list, which is gone by the time the button is
        // clicked.
        const int slot = r.slot;
        connect(b, &QPushButton::clicked, this, [this, slot] { tapRow(slot); });
        grid->addWidget(b, i % kRowsPerColumn, i / kRowsPerColumn);
        m_rows << b;
    }
    // No column exceeds 19 rows, so the height is the same for any row count: 20 row heights plus
    // the top margin.
    m_grid->setFixedHeight(units(60) * (kRowsPerColumn + 1) + units(20));
}

// The radius equals that of the header strip's top corners, so the strip does not stick out of the
// panel.
void IrSlotPicker::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x2A, 0x2A));
    p.drawRoundedRect(QRectF(rect()), units(32), units(32));
}

controls::DialogFuturePtr openRb7kIrSlotPicker(control::Rb7kCommands &controller) {
    auto *view = new IrSlotPicker(controller, controller.model(), currentSlotOf(controller.model()));
    QPointer<control::Rb7kCommands> guard(&controller);
    // The before-close check sets the slot the row names, then lets the dialog close.
    view->setBeforeClose([guard](std::optional<int> index, const QVariantMap &) -> std::optional<bool> {
        // The controller may be gone before the dialog closes, and a close may bring no index; in
        // both cases nothing is written and the dialog still closes. The name is refreshed after
        // the write because it belongs to the slot just stored.
        if (guard && index) {
            setIrBlockByteRb(*guard, *index);
            guard->refreshIrNameField();
        }
        return true;
    });
    controls::DialogOptions o;
    o.tag = kRb7kIrSlotPickerTag;
    o.keepSingle = true;
    o.closeOnMaskTap = true;
    o.maskColour = QColor(0, 0, 0, 117);
    return controls::showTaggedDialog(view, o);
}

} // namespace zyvo::families::rb7k
