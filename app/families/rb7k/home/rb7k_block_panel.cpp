/*
 * Shows the selected block on the home page: model picture, type label and name box, or for the ir
 * block a row with its slot box. The panel's refresh() takes the block type and model number from
 * the block editor, builds the entry list from the catalogue and hands it to the carousel and the
 * name box; the panel does not follow the model itself, while the IR row registers for changes. A
 * picked model goes back through the block editor, a typed slot name through the commands' name
 * entry. The carousel and the arrow animate by 16 ms single-shot timers, cancelled before a new
 * run starts.
 */
#include "app/families/rb7k/home/rb7k_block_panel.h"
#include "app/controls/fitting_text.h"
#include "app/controls/interaction_wrappers.h"

#include "app/catalog/rb7k_models.h"
#include "app/control/rb7k/rb7k_block_editor.h"
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/controls/assets.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/pickers.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/dialogs/rb7k_ir_slot_picker.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::rb7k {

namespace {

// Scales a design size to the screen but returns at least 1, so a fixed size or margin cannot
// shrink to nothing. Margins meant to be zero are therefore passed as a plain 0, not through here.
int units(double v) { return std::max(1, controls::wi(v)); }
const QColor kCyan(0x98, 0xE8, 0xE8);

// `deep` changes only the file prefix, so a picture added to one set needs a twin with the same
// ending in the other.
QString imagePicture(frame::ZYVOIMAGETYPEEnum type, bool deep) {
    const QString folder = QStringLiteral("assets/image/icon/nam/");
    const QString prefix = deep ? QStringLiteral("icon_deep_image_") : QStringLiteral("icon_image_");
    switch (type) {
    case frame::ZYVOIMAGETYPEEnum::IMAGE_TYPE_PreAmp_PowerAmp: return folder + prefix + QStringLiteral("pre_power_amp.png");
    case frame::ZYVOIMAGETYPEEnum::IMAGE_TYPE_StompBox: return folder + prefix + QStringLiteral("stomp_box.png");
    default: return folder + prefix + QStringLiteral("preamp.png");
    }
}

} // namespace

QString rb7kModelPicture(std::optional<frame::BlackboxInfoEnum> kind, frame::ZYVOIMAGETYPEEnum imageType,
                         const std::optional<QString> &icon) {
    using K = frame::BlackboxInfoEnum;
    // A kind takes precedence over the model's own icon. A kind without a case here leaves the
    // switch and ends at the icon, just as if none had been given.
    if (kind) {
        switch (*kind) {
        case K::NAM:
        case K::NAMB: return QStringLiteral("assets/image/icon/nam/icon_nam_loader.png");
        case K::CAPT:
        case K::Image: return imagePicture(imageType, false);
        case K::MLCAPT:
        case K::DeepImage: return imagePicture(imageType, true);
        default: break;
        }
    }
    return icon.value_or(QString());
}

// The rows keep the catalogue's order and none is skipped, so a row's index is the model number;
// the carousel, the name box and the picker all depend on that. Without a catalogue or a set for
// the type the list is empty, and the panel then shows no picture and opens no pop-up.
QList<Rb7kModelEntryView> rb7kModelEntries(const control::Rb7kStateModel &controller, catalog::Rb7kBlockType type) {
    QList<Rb7kModelEntryView> out;
    if (!controller.modelCatalogue()) return out;
    const auto *set = controller.modelCatalogue()->setFor(type);
    if (!set) return out;
    for (int i = 0; i < set->models.size(); ++i) {
        const auto &m = set->models[i];
        std::optional<frame::BlackboxInfoEnum> kind;
        auto imageType = frame::ZYVOIMAGETYPEEnum::none;
        if (type == catalog::Rb7kBlockType::amp) {
            // The search runs through all slots without stopping, so if two name the same model
            // the later one decides. A slot of kind NONE is passed over, which leaves the entry
            // its catalogue icon.
            for (const auto &slot : controller.captureSlotNames()) {
                if (slot.modelIndex == i && slot.kind != frame::BlackboxInfoEnum::NONE) {
                    kind = slot.kind;
                    imageType = slot.imageType;
                }
            }
        }
        out << Rb7kModelEntryView{m.name, rb7kModelPicture(kind, imageType, m.icon)};
    }
    return out;
}

// ---- carousel ----

Rb7kModelCarousel::Rb7kModelCarousel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kModelCarousel"));
    setFixedSize(units(240), units(240));
}

// Takes the new list at once and starts a fade only when the shown index changes. The outgoing
// picture is looked up by its old index in the new list, so after a change of block type it may be
// another entry, or none if the new list is shorter.
void Rb7kModelCarousel::setEntries(QList<Rb7kModelEntryView> entries, int current) {
    m_entries = std::move(entries);
    // A model number the list does not hold shows no picture rather than another model's.
    const int next = current >= 0 && current < m_entries.size() ? current : -1;
    // With the index unchanged, only the entries are replaced and a fade already under way goes on
    // from where it is.
    if (next == m_current) {
        update();
        return;
    }
    m_previous = m_current;
    m_current = next;
    // With nothing shown before, there is nothing to fade from and the new picture appears at full
    // strength. Going from a picture to -1 does fade, down to an empty square.
    m_fade = m_previous < 0 ? 1 : 0;
    m_startedAt = engine::timers().now();
    // The pending tick belongs to the previous fade; left running, it would start a second chain
    // of ticks beside the one step() begins below.
    m_timer.cancel();
    if (m_fade < 1) step();
    update();
}

void Rb7kModelCarousel::step() {
    // Progress comes from the elapsed time, not from counting ticks, so late timers make the fade
    // coarser but not longer. 100 ms after the start it is 100 / 250 = 0.4, and the old picture is
    // drawn at 0.6.
    m_fade = std::clamp(double(engine::timers().now() - m_startedAt) / kFadeMs, 0.0, 1.0);
    update();
    if (m_fade < 1) m_timer = engine::timers().singleShot(16, this, [this] { step(); });
}

void Rb7kModelCarousel::drawEntry(QPainter &p, int index, double opacity) {
    // Covers the index -1 for no picture, an old index beyond a shorter list, and the outgoing
    // entry once its opacity has reached 0.
    if (index < 0 || index >= m_entries.size() || opacity <= 0) return;
    p.setOpacity(opacity);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QPixmap pm = m_entries[index].picture.isEmpty() ? QPixmap() : controls::assetPixmap(m_entries[index].picture, box.size().toSize());
    if (!pm.isNull()) {
        // Centred by the size in logical pixels; the raw pixel size would place it off centre on a
        // high-density screen.
        const QSizeF s = pm.deviceIndependentSize();
        p.drawPixmap(QPointF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2), pm);
        return;
    }
    // Our stand-in picture: the model's name on a dark tile with the family's accent ring.
    p.setPen(QPen(kCyan, std::max(2.0, width() / 60.0)));
    p.setBrush(QColor(0x10, 0x14, 0x14));
    p.drawRoundedRect(box, box.width() / 8, box.width() / 8);
    p.setPen(Qt::white);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(10, int(box.height() / 7)));
    p.setFont(f);
    p.drawText(box.adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, m_entries[index].name);
}

void Rb7kModelCarousel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawEntry(p, m_previous, 1 - m_fade);
    drawEntry(p, m_current, m_fade);
}

// ---- name box ----

Rb7kNameDropdownRow::Rb7kNameDropdownRow(std::function<void()> onTap, double width, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("rb7kNameBox"));
    setFixedSize(units(width), units(90));
    controls::ClickRegion::attach(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(units(20), 0, units(16), 0);
    const QString font = QStringLiteral(" font-size: %1px;").arg(std::max(12, controls::sp(40)));
    // One line at its size; a name too long for the box is cut with an ellipsis and reads whole under the pointer.
    const controls::TextStyle nameStyle{Qt::white, double(std::max(12, controls::sp(40))), 700};
    // The same number goes in as both sizes.
    m_label = new controls::BoundedText(QString(), nameStyle, int(nameStyle.size), int(nameStyle.size), 1, std::nullopt, this);
    m_label->setObjectName(QStringLiteral("rb7kNameBoxText"));
    m_label->setReplacement([label = m_label] {
        const controls::TextStyle style = label->style();
        return controls::withTooltip(controls::elidedReplacement(label->text(), style, Qt::AlignCenter, 1)(), label->text(), style);
    });
    // The label and the arrow are watched from here, which lets eventFilter() handle their taps
    // and paint the arrow without a subclass for either.
    m_label->installEventFilter(this);
    row->addWidget(m_label, 1);
    m_field = new QLineEdit(this);
    m_field->setAlignment(Qt::AlignCenter);
    // Limits typing to at most 24 printable ASCII characters. QLineEdit does not apply a validator
    // to text put in by setText(), so a name coming from the device is shown as it is.
    m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]{0,24}")), m_field));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: white; font-weight: bold;") + font +
                           QStringLiteral(" }"));
    m_field->hide();
    row->addWidget(m_field, 1);
    m_arrow = new QWidget(this);
    m_arrow->setObjectName(QStringLiteral("rb7kNameBoxArrow"));
    m_arrow->setFixedSize(units(36), units(36));
    m_arrow->installEventFilter(this);
    row->addWidget(m_arrow);
    setText(QString());
}

// An empty text becomes the dashes, so shownText() returns the dashes too and cannot be tested for
// emptiness.
void Rb7kNameDropdownRow::setText(const QString &text) { m_label->setText(text.isEmpty() ? QStringLiteral("--------") : text); }

QString Rb7kNameDropdownRow::shownText() const { return m_label->text(); }

// Only swaps which of the two widgets is visible; the label and the field each keep their own
// text, so whoever turns editing on must also fill the field.
void Rb7kNameDropdownRow::setEditing(bool editing) {
    m_editing = editing;
    m_label->setVisible(!editing);
    m_field->setVisible(editing);
    // While a name is typed, a press beside the field must not look like it opens the list.
    controls::ClickRegion::attach(this)->setClickCursor(editing ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
}

void Rb7kNameDropdownRow::setOpen(bool open) {
    // A repeated call with the same state must not disturb a turn that is still running.
    if (open == m_open) return;
    m_open = open;
    m_timer.cancel();
    stepTurn();
}

// Moves the arrow one tick towards its target: 16 / 250 = 0.064 of the way, so a full turn takes
// 16 ticks, the last one clamped. Since it starts from the present angle, closing the list halfway
// turns the arrow back from there without a jump.
void Rb7kNameDropdownRow::stepTurn() {
    const double step = 16.0 / kTurnMs;
    m_turn = std::clamp(m_turn + (m_open ? step : -step), 0.0, 1.0);
    m_arrow->update();
    if ((m_open && m_turn < 1) || (!m_open && m_turn > 0)) m_timer = engine::timers().singleShot(16, this, [this] { stepTurn(); });
}

bool Rb7kNameDropdownRow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_arrow && event->type() == QEvent::Paint) {
        QPainter p(m_arrow);
        p.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the arrow's centre first, so that the rotation turns the picture in
        // place; at m_turn 0.5 it stands at 90 degrees.
        p.translate(m_arrow->width() / 2.0, m_arrow->height() / 2.0);
        p.rotate(180 * m_turn);
        const QSize size(units(28), units(36) * 28 / 36);
        const QPixmap pm = controls::tintedPixmap(controls::assetPixmap(QStringLiteral("assets/image/icon/vernier.png"), size),
                                                  QColor(0xCC, 0xCC, 0xCC));
        if (!pm.isNull()) {
            const QSizeF s = pm.deviceIndependentSize();
            p.drawPixmap(QPointF(-s.width() / 2, -s.height() / 2), pm);
        }
        // Ends the paint event here, so the plain widget's own painting does not follow.
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // In editing mode the label no longer opens the list, which leaves the arrow as the only
        // way to another slot.
        if (watched == m_arrow || (watched == m_label && !m_editing)) {
            if (m_onTap) m_onTap();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Rb7kNameDropdownRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.5));
    p.setBrush(QColor(0, 0, 0));
    // The inset of 1 keeps the outer half of the 1.5 wide outline (0.75) inside the widget, where
    // it would otherwise be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), height() / 4.0, height() / 4.0);
}

Rb7kNameDropdownRow *buildNameDropdownRow(std::function<void()> onTap, double width, QWidget *parent) {
    return new Rb7kNameDropdownRow(std::move(onTap), width, parent);
}

// ---- panel ----

Rb7kSelectedBlockPanel::Rb7kSelectedBlockPanel(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, control::Rb7kBlockEditor &editor, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_model(&model), m_editor(editor) {
    // The controller and the model are held through QPointer, but the editor is a plain reference
    // and must outlive the panel.
    setObjectName(QStringLiteral("rb7kSelectedBlockPanel"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(units(30), 0, 0, 0);
    row->setSpacing(0);
    m_carousel = new Rb7kModelCarousel(this);
    row->addWidget(m_carousel);
    // A blank square of the carousel's size takes its place when there are no pictures to show, so
    // the label and the name box do not jump to the left.
    m_emptyCarousel = new QWidget(this);
    m_emptyCarousel->setFixedSize(units(240), units(240));
    row->addWidget(m_emptyCarousel);
    row->addSpacing(units(40));
    auto *column = new QVBoxLayout;
    column->setSpacing(units(5));
    column->addStretch(1);
    m_type = new QLabel(this);
    m_type->setObjectName(QStringLiteral("rb7kBlockTypeLabel"));
    m_type->setStyleSheet(QStringLiteral("color: rgba(255,255,255,102); font-weight: bold; font-size: %1px;")
                              .arg(std::max(12, controls::sp(40))));
    column->addWidget(m_type);
    m_name = buildNameDropdownRow([this] { buildModelPickerPopup(); }, 340 * 1.6, this);
    column->addWidget(m_name);
    column->addStretch(1);
    row->addLayout(column);
    row->addStretch(1);
    refresh();
}

void Rb7kSelectedBlockPanel::refresh() {
    if (!m_controller) return;
    const auto type = m_editor.selectedBlockType();
    const bool ir = type == catalog::Rb7kBlockType::ir;
    const bool none = type == catalog::Rb7kBlockType::none;
    // The IR block's row stands where this panel would.
    setVisible(!ir);
    // The height is fixed again on each refresh, because the ir block sets it to 0 and any other
    // block has to bring it back.
    setFixedHeight(ir ? 0 : units(260));
    const bool routing = type == catalog::Rb7kBlockType::rout;
    const auto entries = rb7kModelEntries(*m_model, type);
    const int current = m_editor.currentModel().value_or(0);
    // A single model offers nothing to switch between, so pictures need at least two entries. With
    // fewer, the carousel is hidden and keeps its last list until pictures are shown again.
    const bool pictures = !routing && !ir && entries.size() >= 2;
    m_carousel->setVisible(pictures);
    m_emptyCarousel->setVisible(!pictures && !routing);
    if (pictures) m_carousel->setEntries(entries, current);
    m_type->setVisible(!routing && !none);
    m_name->setVisible(!routing && !none);
    m_type->setText(catalog::rb7kBlockLabel(type).toUpper() + QStringLiteral(":"));
    // A model number outside the list gives an empty text, which the name box turns into dashes.
    m_name->setText(current >= 0 && current < entries.size() ? entries[current].name : QString());
}

void Rb7kSelectedBlockPanel::buildModelPickerPopup() {
    if (!m_controller) return;
    const auto type = m_editor.selectedBlockType();
    const auto entries = rb7kModelEntries(*m_model, type);
    if (entries.isEmpty()) return;
    // The model list picker numbers its rows ("1. " and the name).
    QStringList names;
    for (int i = 0; i < entries.size(); ++i) names << controls::picker::numberedRow(i + 1, entries[i].name);
    // The model number at opening time is kept for the callback, which compares the choice with
    // it. An unset model counts as row 0, so picking the first row then sends nothing.
    const int current = m_editor.currentModel().value_or(0);
    controls::ChoicePopupOptions o;
    o.alignment = {0, 1};
    o.tag = QStringLiteral("effectModel");
    m_name->setOpen(true);
    auto future = controls::showChoicePopup(m_name, names, current, o);
    // The pop-up can close after the panel is gone, so the callback checks this pointer before it
    // touches a member.
    QPointer<Rb7kSelectedBlockPanel> self(this);
    const auto onClosed = [self, current](const QVariant &result) {
        if (!self) return;
        self->m_name->setOpen(false);
        // Dismissed: nothing chosen. The same model again: nothing to send.
        if (result.typeId() != QMetaType::Int || result.toInt() == current) return;
        self->m_editor.selectModel(result.toInt());
    };
    // A future that is already done will not signal again, so its result is handled directly;
    // otherwise the arrow would stay turned.
    if (future->isDone()) onClosed(future->result());
    else connect(future.get(), &controls::DialogFuture::finished, this, onClosed);
}

Rb7kSelectedBlockPanel *buildSelectedBlockPanel(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, control::Rb7kBlockEditor &editor, QWidget *parent) {
    return new Rb7kSelectedBlockPanel(controller, model, editor, parent);
}

// ---- IR row ----

std::optional<QString> rb7kIrSlotName(const control::Rb7kStateModel &controller) {
    // Gives none when there is no preset, the block is too short for the slot byte or the index
    // lies past its list. Refresh() shows that and an empty entry alike, as dashes.
    const auto *preset = controller.currentChainPreset();
    if (!preset || preset->ir.length() <= control::kRb7kIrSlotByte) return std::nullopt;
    const int slot = quint8(preset->ir.byteAt(control::kRb7kIrSlotByte));
    // Both lists are addressed by one byte: numbers from kRb7kFirstUserIrSlot up belong to the
    // user list and are counted from there, so kRb7kFirstUserIrSlot + 2 is user entry 2.
    const bool user = slot >= control::kRb7kFirstUserIrSlot;
    const auto entries = user ? controller.userIrEntries() : controller.irSlotEntries();
    const int index = user ? slot - control::kRb7kFirstUserIrSlot : slot;
    if (index >= entries.size()) return std::nullopt;
    return entries[index] ? control::irSlotDisplayName(entries[index]->storedName()) : QString();
}

Rb7kIrRow::Rb7kIrRow(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_model(&model) {
    setObjectName(QStringLiteral("rb7kIrRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(units(160), units(10), units(160), units(10));
    const QString font = QStringLiteral(" font-size: %1px;").arg(std::max(12, controls::sp(40)));
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("IR:"), this);
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,102); font-weight: bold;") + font);
    top->addWidget(label);
    top->addSpacing(units(20));
    m_slot = buildNameDropdownRow([this] { openSlotList(); }, 340 * 1.6, this);
    m_slot->setObjectName(QStringLiteral("rb7kIrSlotBox"));
    top->addWidget(m_slot);
    top->addStretch(1);
    column->addLayout(top);
    // A user slot's name is typed into the box: the field follows the commands' IR name entry (the slot's
    // name unless something is being typed), and submitting it (or leaving it) renames the slot on the device.
    QLineEdit *field = m_slot->field();
    field->setText(controller.irNameEntry().text());
    // The field and the name entry feed each other. The comparison stops the echo of a keystroke
    // from resetting the text, which would send the cursor to the end; textEdited, unlike
    // textChanged, stays silent on setText(), so no loop arises.
    connect(&controller.irNameEntry(), &control::TextHolder::changed, field, [field](const QString &t) {
        if (field->text() != t) field->setText(t);
    });
    connect(field, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_controller) m_controller->irNameEntry().setText(t);
    });
    connect(field, &QLineEdit::editingFinished, this, [this] {
        // Without the editing check, a field that is not in use could submit a name while a slot
        // outside the user list is selected.
        if (m_controller && m_slot->isEditing()) m_controller->onIRNameSubmitted();
    });
    control::followRb7kParts(model, this,
                             {.preset = true, .chain = true, .irLists = true, .shownBlock = [] { return int(catalog::Rb7kBlockType::ir); }},
                             [this] { refresh(); });
    refresh();
}

void Rb7kIrRow::openSlotList() {
    if (!m_controller) return;
    // The slot dialog writes the chosen slot into the ir block itself (its before-close check).
    auto future = openRb7kIrSlotPicker(*m_controller);
    // Without a dialog nothing would ever close, so the arrow is turned only after this check.
    if (!future) return;
    m_slot->setOpen(true);
    QPointer<Rb7kIrRow> self(this);
    const auto onClosed = [self](const QVariant &) {
        if (self) self->m_slot->setOpen(false);
    };
    if (future->isDone()) onClosed(future->result());
    else connect(future.get(), &controls::DialogFuture::finished, this, onClosed);
}

void Rb7kIrRow::refresh() {
    if (!m_controller) return;
    m_slot->setText(rb7kIrSlotName(*m_model).value_or(QString()));
    const auto *preset = m_model->currentChainPreset();
    const int slot = preset && preset->ir.length() > control::kRb7kIrSlotByte ? quint8(preset->ir.byteAt(control::kRb7kIrSlotByte)) : 0;
    // The name can be edited only if the slot is a user slot and its number lies inside the user
    // list; a number past the end shows dashes in the plain label.
    const bool user = slot >= control::kRb7kFirstUserIrSlot &&
                      slot - control::kRb7kFirstUserIrSlot < m_model->userIrEntries().size();
    // Switches only on a real change, so a refresh that arrives while a name is being typed leaves
    // the box alone.
    if (m_slot->isEditing() != user) m_slot->setEditing(user);
}

} // namespace zyvo::families::rb7k
