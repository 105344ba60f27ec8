/*
 * Shows what the CTRL and EXP assignments of the current preset drive and lets the player change
 * them. The slot table steers it all: the panel builds a row per entry, reads that entry's extra
 * byte and turns it into text. A change button starts a coroutine that opens the attach dialog on
 * the current byte, waits for the answer and passes it to the controller. The panel does not
 * update its text itself after that; the model's presetChanged signal brings it back through
 * refresh. The panel is registered as a tool dialog body while the program starts.
 */
#include "app/families/qt_40/qt40_ctrl_exp.h"
#include "app/controls/interaction_wrappers.h"
#include "app/home/device_home_common.h"

#include "app/catalog/chain_blocks.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/service_registry.h"
#include "app/tools/screen_disposal.h"
#include "app/tools/tool_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyvo::families::qt40 {

using controls::wi;

// Each entry holds label, type, kind and extra item. Kind 2 is an index, kinds 0 and 1 are
// effects; EXP 1 uses both effect kinds for its A and B halves, kept in items 6 and 7. The
// position in the list is also the panel's row number.
const QList<CtrlExpSlot> &ctrlExpSlots() {
    static const QList<CtrlExpSlot> slots_{
        {QStringLiteral("CTRL 1"), 0, 0, 0},       {QStringLiteral("CTRL 1 index"), 0, 2, 2},
        {QStringLiteral("CTRL 2"), 1, 0, 3},       {QStringLiteral("CTRL 2 index"), 1, 2, 5},
        {QStringLiteral("EXP 1 (A)"), 3, 0, 6},    {QStringLiteral("EXP 1 (B)"), 3, 1, 7},
        {QStringLiteral("EXP 2"), 4, 0, 8},
    };
    return slots_;
}

const QList<catalog::Qt40BlockType> &ctrlExpAssignableTypes() {
    using T = catalog::Qt40BlockType;
    // The order is that of the dialog's buttons, and the dialog stores its choice as a position in
    // this list. A block kind left out here cannot be chosen and is shown as "--".
    static const QList<T> types{T::nr, T::cmp, T::efx, T::amp, T::cab, T::eq, T::mod, T::dly, T::rvb, T::wah, T::vol};
    return types;
}

// An effect byte packs the block code into bits 0 to 4 and the path, counted from 0, into bits 5
// and 6; bit 7 is ignored. For example 69 (0x45) is code 5 on path 2, shown as path 3. An index
// byte is shown one higher, so 0 reads "1".
QString ctrlExpValueText(const CtrlExpSlot &slot, int value) {
    if (slot.kind == 2) return QString::number(value + 1);
    const auto type = catalog::qt40BlockTypeForCode(value & 0x1F);
    if (type == catalog::Qt40BlockType::none || !ctrlExpAssignableTypes().contains(type)) return QStringLiteral("--");
    return catalog::qt40BlockDisplayName(type) + QStringLiteral("  ") + QString::number(((value >> 5) & 0x3) + 1);
}

// ---------------------------------------------------------------- attach dialog

namespace {
QPushButton *cell(const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    controls::ClickRegion::attach(b);
    b->setMinimumHeight(std::max(30, wi(80)));
    return b;
}
// The places are text colour, background, border colour and font pixels. Callers fill the three
// colours in one arg call, which leaves %4 for the size in the next.
const char *kCellStyle = "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 6px; padding: 4px 10px;"
                         " font-weight: 600; font-size: %4px; }";
} // namespace

// Builds either the index cells (kind 2) or the block kinds and paths (other kinds). The lists of
// the half not built stay empty, and restyle simply passes over them.
CtrlExpAttachDialog::CtrlExpAttachDialog(int kind, int currentValue, QWidget *parent)
    : TaggedDialogView(kCtrlExpAttachDialogTag, parent), m_kind(kind) {
    setObjectName(QStringLiteral("ctrlExpAttachDialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#ctrlExpAttachDialog { background: #222222; border: 1px solid #444444; border-radius: 12px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(wi(30), wi(24), wi(30), wi(24));
    column->setSpacing(wi(16));
    auto *grid = new QGridLayout;
    grid->setSpacing(wi(10));
    if (kind == 2) {
        // A byte outside the cells opens on the nearest one: 200 becomes 15, the cell labelled
        // "16".
        m_index = std::clamp(currentValue, 0, kIndexCount - 1);
        for (int i = 0; i < kIndexCount; ++i) {
            auto *b = cell(QString::number(i + 1), this);
            connect(b, &QPushButton::clicked, this, [this, i] {
                m_index = i;
                restyle();
            });
            // Eight cells to a row: i = 9, labelled "10", lands in row 1, column 1.
            grid->addWidget(b, i / 8, i % 8);
            m_indexes << b;
        }
    } else {
        const auto type = catalog::qt40BlockTypeForCode(currentValue & 0x1F);
        // indexOf gives -1 for a block that is not assignable; max turns that into 0, so the
        // dialog opens with the first kind marked and OK would return it.
        m_type = std::max(0, int(ctrlExpAssignableTypes().indexOf(type)));
        // The same bits that ctrlExpValueText reads, kept from 0 to 3 while the buttons say 1 to
        // 4.
        m_path = (currentValue >> 5) & 0x3;
        const auto &types = ctrlExpAssignableTypes();
        for (int i = 0; i < types.size(); ++i) {
            auto *b = cell(catalog::qt40BlockDisplayName(types[i]), this);
            connect(b, &QPushButton::clicked, this, [this, i] {
                m_type = i;
                restyle();
            });
            grid->addWidget(b, i / 6, i % 6);
            m_types << b;
        }
        auto *paths = new QHBoxLayout;
        auto *caption = new QLabel(home::qt40Text(QStringLiteral("Path")), this);
        caption->setStyleSheet(QStringLiteral("color: #bbbbbb; background: transparent; font-weight: 600;"));
        paths->addWidget(caption);
        for (int p = 0; p < 4; ++p) {
            auto *b = cell(QString::number(p + 1), this);
            connect(b, &QPushButton::clicked, this, [this, p] {
                m_path = p;
                restyle();
            });
            paths->addWidget(b);
            m_paths << b;
        }
        column->addLayout(grid);
        column->addLayout(paths);
        // Both layouts of this branch are already in the column, so the pointer is cleared to keep
        // the shared line below from adding the grid a second time.
        grid = nullptr;
    }
    if (grid) column->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    m_cancel = cell(QStringLiteral("Cancel"), this);
    m_ok = cell(QStringLiteral("OK"), this);
    m_cancel->setStyleSheet(QString::fromLatin1(kCellStyle).arg("#333333", "#dddddd", "#dddddd").arg(std::max(12, controls::sp(30))));
    m_ok->setStyleSheet(QString::fromLatin1(kCellStyle).arg("#fd83ac", "transparent", "#fd83ac").arg(std::max(12, controls::sp(30))));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { closeTaggedDialog(this); });
    connect(m_ok, &QAbstractButton::clicked, this, [this] {
        // choice() is read at the click, so it returns the cells marked at that moment; the
        // waiting coroutine receives it as its answer.
        controls::closeDialogWithResult(QPointer<TaggedDialogView>(this), std::nullopt, choice(), false);
    });
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_ok, 1);
    column->addLayout(buttons);
    restyle();
}

// Translates the marked positions back into device terms: m_type 3, for example, is the amp entry
// of the assignable list and goes out as that block's code. The path goes out counted from 0.
QVariant CtrlExpAttachDialog::choice() const {
    if (m_kind == 2) return control::ctrlExpIndexChoice(m_index);
    return control::ctrlExpEffectChoice(catalog::qt40BlockCode(ctrlExpAssignableTypes()[m_type]), m_path);
}

// Repaints all cells after a click, so the earlier choice loses its mark without being remembered.
// The "chosen" property carries the same state as the colours.
void CtrlExpAttachDialog::restyle() {
    const int size = std::max(12, controls::sp(28));
    auto paint = [size](const QList<QAbstractButton *> &list, int on) {
        for (int i = 0; i < list.size(); ++i) {
            const bool sel = i == on;
            list[i]->setProperty("chosen", sel);
            list[i]->setStyleSheet(QString::fromLatin1(kCellStyle)
                                       .arg(sel ? "#111111" : "#dddddd", sel ? "#6ff5f0" : "#333333", sel ? "#6ff5f0" : "#555555")
                                       .arg(size));
        }
    };
    paint(m_types, m_type);
    paint(m_paths, m_path);
    paint(m_indexes, m_index);
}

// The parameters are taken by value because they must outlive the caller's click handler while the
// coroutine is suspended. The QPointers turn null if the controller or the button is destroyed
// meanwhile.
QCoro::Task<void> chooseCtrlExpAssignment(QPointer<control::Qt40Commands> controller, QPointer<QWidget> anchor,
                                          CtrlExpSlot slot) {
    auto *preset = controller ? controller->model().currentBankPreset() : nullptr;
    if (!preset || !anchor) co_return;
    // The byte is copied out before the wait; the preset pointer is not used after it, when the
    // current preset may be another one.
    const int current = preset->extraBytes.byteAt(slot.item);
    auto *view = new CtrlExpAttachDialog(slot.kind, current);
    controls::AttachOptions options;
    options.tag = kCtrlExpAttachDialogTag;
    options.maskColour = QColor(0, 0, 0, 117);
    options.alignment = {0, -1};
    auto future = controls::DialogLayer::instance().showAttached(anchor, view, options);
    auto waiting = controls::waitDialog(future);
    const QVariant answer = co_await waiting;
    // The controller may have gone while the dialog was open, so it is tested again. The answer is
    // then passed on untested, an empty one included.
    if (!controller) co_return;
    control::applyCtrlExpAssignment(*controller, slot.type, slot.kind, answer);
}

// ---------------------------------------------------------------- panel

Qt40CtrlExpPanel::Qt40CtrlExpPanel(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_model(&model) {
    setObjectName(QStringLiteral("qt40CtrlExpPanel"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#qt40CtrlExpPanel { background: #1c1c1c; border-radius: 16px; }"));
    setMinimumWidth(std::max(480, wi(1100)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(wi(40), wi(30), wi(40), wi(30));
    column->setSpacing(wi(14));
    auto *title = new QLabel(home::qt40Text(QStringLiteral("CTRL/EXP")), this);
    title->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: 700; font-size: %1px;").arg(std::max(15, controls::sp(44))));
    column->addWidget(title);
    const int size = std::max(12, controls::sp(32));
    for (int i = 0; i < ctrlExpSlots().size(); ++i) {
        const CtrlExpSlot slot = ctrlExpSlots()[i];
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(slot.label, this);
        label->setStyleSheet(QStringLiteral("color: #bbbbbb; background: transparent; font-weight: 600; font-size: %1px;").arg(size));
        auto *value = new QLabel(this);
        value->setObjectName(QStringLiteral("ctrlExpValue%1").arg(i));
        value->setStyleSheet(QStringLiteral("color: #6ff5f0; background: transparent; font-weight: 700; font-size: %1px;").arg(size));
        auto *change = new QPushButton(home::qt40Text(QStringLiteral("Change")), this);
        controls::ClickRegion::attach(change);
        change->setStyleSheet(QString::fromLatin1(kCellStyle).arg("#dddddd", "#333333", "#555555").arg(size));
        QPointer<QWidget> anchor(change);
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle. The anchor is the button itself, held weakly.
        connect(change, &QPushButton::clicked, this, [this, anchor, slot] { chooseCtrlExpAssignment(m_controller, anchor, slot); });
        row->addWidget(label, 2);
        row->addWidget(value, 2);
        row->addWidget(change, 1);
        column->addLayout(row);
        // Values and buttons are appended in slot order, which refresh relies on when it pairs
        // them with ctrlExpSlots() by index.
        m_values << value;
        m_buttons << change;
    }
    connect(&model, &control::FamilyController::presetChanged, this, &Qt40CtrlExpPanel::refresh);
    refresh();
}

Qt40CtrlExpPanel::~Qt40CtrlExpPanel() {
    // The device learns that the editor has closed; an attach dialog still open goes with it.
    tools::disposeCtrlExpDialog(m_controller.data());
}

// A row out of range gives an empty text, because QList::value returns a null pointer for it.
QString Qt40CtrlExpPanel::valueText(int row) const { return m_values.value(row) ? m_values[row]->text() : QString(); }

// Without a model or a current preset the rows show "--" and their buttons are disabled, so the
// dialog cannot be opened with no byte to start from.
void Qt40CtrlExpPanel::refresh() {
    const auto *preset = m_model ? m_model->currentBankPreset() : nullptr;
    for (int i = 0; i < m_values.size(); ++i) {
        const auto &slot = ctrlExpSlots()[i];
        m_values[i]->setText(preset ? ctrlExpValueText(slot, preset->extraBytes.byteAt(slot.item)) : QStringLiteral("--"));
        m_buttons[i]->setEnabled(preset != nullptr);
    }
}

namespace {
// The comma expression runs the registration while globals are initialised, so setToolDialogBody
// must work before main. The body is built on request and is null when the registry has no
// controller for this family.
const bool g_ctrlExpRegistered = (tools::setToolDialogBody(QStringLiteral("CtrlExpDialog"), frame::FamilySlot::First,
                                                           [](frame::ServiceRegistry &r) -> QWidget * {
                                                               auto *controller = control::findQt40Commands(r);
                                                               return controller ? new Qt40CtrlExpPanel(*controller, controller->model()) : nullptr;
                                                           }),
                                  true);
} // namespace

} // namespace zyvo::families::qt40
