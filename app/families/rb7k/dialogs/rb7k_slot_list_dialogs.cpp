/*
 * Opens the chooser behind the model button and fills the picker sources it displays. The editor's
 * selected block decides between the IR slot list and the block's model list. Either way a source
 * is filled, kept up to date from the model, handed to a picker view and owned by it. The answer
 * comes back through the dialog's future, whose handler writes the IR slot or selects the model.
 */
#include "app/families/rb7k/dialogs/rb7k_slot_list_dialogs.h"

#include "app/control/ir_slot_entry.h"
#include "app/control/rb7k/rb7k_block_editor.h"
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/controls/pickers.h"
#include "app/controls/toasts.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"
#include "app/families/rb7k/home/rb7k_block_panel.h"

#include <QPointer>

namespace zyvo::families::rb7k {

namespace {

std::optional<QString> slotName(const std::optional<control::IrSlotListEntry> &entry) {
    if (!entry) return std::nullopt;
    return control::irSlotDisplayName(entry->storedName());
}

controls::DialogOptions listOptions(const QString &tag) {
    controls::DialogOptions o;
    o.tag = tag;
    o.keepSingle = true;
    o.closeOnMaskTap = true;
    o.maskColour = QColor(0, 0, 0, 117);
    return o;
}

// The source follows the controller for as long as the dialog lives.
template <typename Fill>
controls::PickerSource *followingSource(control::Rb7kCommands &controller, Fill fill) {
    // Has no parent yet, so the caller must give it one. It is filled before it is returned, so
    // the view is built on complete data. The fill is copied into the connection and runs long
    // after this call, so it must not capture locals by reference.
    auto *source = new controls::PickerSource;
    fill(*source);
    QObject::connect(&controller.model(), &control::FamilyController::changed, source, [source, fill] {
        fill(*source);
        source->notify();
    });
    return source;
}

} // namespace

void fillRb7kIrSlotSource(controls::PickerSource &source, const control::Rb7kStateModel &controller) {
    // Emptied first because the same source is filled again on every change; otherwise the rows
    // would pile up behind the old ones. A missing entry is still added, as an empty optional, so
    // that list positions keep matching slot numbers.
    source.factorySlots.clear();
    source.userSlots.clear();
    for (const auto &entry : controller.factoryIrEntries()) source.factorySlots << slotName(entry);
    source.firstUserSlot = control::kRb7kFirstUserIrSlot;
    for (const auto &entry : controller.userIrEntries()) source.userSlots << slotName(entry);
    const auto *preset = controller.currentChainPreset();
    source.currentSlot = preset && preset->ir.length() > control::kRb7kIrSlotByte
                             ? int(quint8(preset->ir.byteAt(control::kRb7kIrSlotByte)))
                             : 0;
}

void fillRb7kEntrySource(controls::PickerSource &source, const control::Rb7kStateModel &controller,
                         catalog::Rb7kBlockType type, std::optional<int> currentModel) {
    QStringList names;
    for (const auto &entry : rb7kModelEntries(controller, type)) names << entry.name;
    source.modelNames = names.isEmpty() ? std::nullopt : std::optional<QStringList>(names);
    // With no current model, row 0 is the one marked.
    source.selectedModelNumber = currentModel.value_or(0);
}

controls::DialogFuturePtr openRb7kModelChooser(control::Rb7kCommands &controller, control::Rb7kBlockEditor &editor,
                                               QObject *context) {
    const auto type = editor.selectedBlockType();
    QPointer<control::Rb7kCommands> guard(&controller);
    if (type == catalog::Rb7kBlockType::ir) {
        // A null future is a normal answer here and further down, so callers must test for it
        // before using it.
        if (controller.model().irTaskState() != 2) {
            controls::showToast(kRb7kIrLoadingToast);
            return nullptr;
        }
        auto *source = followingSource(controller, [guard](controls::PickerSource &s) {
            if (guard) fillRb7kIrSlotSource(s, guard->model());
        });
        auto *view = new controls::CabIrSlotPicker(source);
        source->setParent(view);
        auto future = controls::showTaggedDialog(view, listOptions(kRb7kUserIrListTag));
        QObject::connect(future.get(), &controls::DialogFuture::finished, context, [guard](const QVariant &result) {
            // A result that is not an int, such as an empty one, leaves the slot untouched.
            if (!guard || result.typeId() != QMetaType::Int) return;
            setIrBlockByteRb(*guard, result.toInt());
            guard->refreshIrNameField();
        });
        return future;
    }
    if (type == catalog::Rb7kBlockType::none || rb7kModelEntries(controller.model(), type).size() <= 1) return nullptr;
    // Taken once at opening: later refills keep marking this model, and the answer is compared
    // with it.
    const std::optional<int> current = editor.currentModel();
    auto *source = followingSource(controller, [guard, type, current](controls::PickerSource &s) {
        if (guard) fillRb7kEntrySource(s, guard->model(), type, current);
    });
    auto *view = new controls::ModelPicker(source);
    source->setParent(view);
    auto future = controls::showTaggedDialog(view, listOptions(kRb7kEntryListTag));
    // The context holds the editor: the answer is dropped with the context.
    control::Rb7kBlockEditor *target = &editor;
    QObject::connect(future.get(), &controls::DialogFuture::finished, context, [target, current](const QVariant &result) {
        // Picking the model already in use sends nothing. An empty current never equals an int, so
        // picking row 0 then still selects model 0, although that row was shown as marked.
        if (result.typeId() != QMetaType::Int || result.toInt() == current) return;
        target->selectModel(result.toInt());
    });
    return future;
}

} // namespace zyvo::families::rb7k
