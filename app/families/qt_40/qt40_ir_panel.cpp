/*
 * Turns the controller's cabinet block into what the shared IR panel shows, and the panel's
 * gestures back into controller calls. qt40IrSideState builds a fresh snapshot of one side, with
 * the slot number deciding the selector, grid and picture. qt40IrPanelActions offers that snapshot
 * as the panel's read action and adds the lambdas that send changes to the controller. The lambdas
 * hold a guarded controller pointer and no snapshot, so a change shows when the model is read
 * again.
 */
#include "app/families/qt_40/qt40_ir_panel.h"
#include "app/families/qt_40/qt40_ir_response.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_ir_side.h"
#include "app/controls/ir_slot_dialog.h"
#include "app/home/device_home_common.h"

#include <QPointer>

#include <algorithm>

namespace zyvo::families::qt40 {

using home::IrKnob;
using home::IrSelectorKind;

namespace {

const QString kEmptyName = QStringLiteral("--------");
// User IR number i, counted from 0, stands at slot kFactorySlots + i, even when the factory list
// is shorter.
constexpr int kFactorySlots = control::kQt40FirstUserIrSlot;

} // namespace

// The order matters: side.mic is used as an index into this list, so moving an entry changes the
// picture a stored number shows.
QStringList qt40MicPictures() {
    return {QStringLiteral("assets/image/mic/mic_B52.png"),  QStringLiteral("assets/image/mic/mic_C414.png"),
            QStringLiteral("assets/image/mic/mic_C3000.png"), QStringLiteral("assets/image/mic/mic_DYN421.png"),
            QStringLiteral("assets/image/mic/mic_R121.png"),  QStringLiteral("assets/image/mic/mic_R122.png"),
            QStringLiteral("assets/image/mic/mic_S57.png"),   QStringLiteral("assets/image/mic/mic_U87.png")};
}

QStringList qt40PickupNames() { return {QStringLiteral("EG MAG"), QStringLiteral("AG MAG"), QStringLiteral("PIEZO")}; }

// The name is tested before the range, so an empty slot has no selector whatever its number. Slots
// 36..43 have a position grid but no selector: slot 40 gives none here while qt40HasMicGrid(40) is
// true.
IrSelectorKind qt40SelectorKind(int slot, bool named) {
    if (!named) return IrSelectorKind::none;
    if (slot >= 0 && slot <= 26) return IrSelectorKind::microphone;
    if (slot >= 48 && slot <= 50) return IrSelectorKind::pickup;
    return IrSelectorKind::none;
}

bool qt40HasMicGrid(int slot) { return (slot >= 0 && slot <= 26) || (slot >= 36 && slot <= 43) || (slot >= 48 && slot <= 50); }
// These are the grid slots without 0..26, and the same slots that have their own picture in
// qt40CabinetPicture; a new cabinet in these ranges needs all three kept in step.
bool qt40OneRowGrid(int slot) { return (slot >= 36 && slot <= 43) || (slot >= 48 && slot <= 50); }

QString qt40CabinetPicture(int slot) {
    static const std::pair<int, const char *> pictures[] = {
        {36, "ir_back_DB810"},    {37, "ir_back_SV810"},  {38, "ir_back_Markbass410"}, {39, "ir_back_TRC410"},
        {40, "ir_back_SV410"},    {41, "ir_back_Bassguy410"}, {42, "ir_back_Eden410"}, {43, "ir_back_SV212"},
        {48, "ir_back_HBIRD"},    {49, "ir_back_J15"},    {50, "ir_back_D45"},
    };
    for (const auto &[s, name] : pictures) {
        if (s == slot) return QStringLiteral("assets/image/ir/%1.png").arg(QString::fromLatin1(name));
    }
    return QStringLiteral("assets/image/ir/ir_back.png");
}

home::IrSideState qt40IrSideState(control::Qt40Commands &c, bool leftSide) {
    home::IrSideState s;
    s.caption = leftSide ? QStringLiteral("L-IR:") : QStringLiteral("R-IR:");
    const control::Qt40IrSide side = control::qt40IrSide(c.model(), leftSide);
    int slot = side.slot;
    // A slot beyond the list stands at the list's last place.
    const int users = int(c.model().userIrEntriesQt40().size());
    const int factory = int(c.model().cabModelEntriesQt40().size());
    // With 5 user IRs the last slot is 60 + 5 - 1 = 64, so a stored slot 70 shows as 64. With no
    // user IRs the factory list sets the end; if both lists are empty, last is -1 and the slot is
    // left as it is.
    const int last = users > 0 ? kFactorySlots + users - 1 : factory - 1;
    if (last >= 0) slot = std::min(slot, last);
    s.slot = slot;
    s.name = c.model().irSlotNameQt40(slot);
    s.userSlot = side.blockPresent && side.userSlot;
    // Without stereo only the right side is greyed; the left one stays usable as long as the block
    // is present.
    s.greyed = !side.blockPresent || (!leftSide && !side.stereo);
    const bool named = !s.name.isEmpty() && !control::isEmptyIrSlotName(s.name);
    s.selector = s.userSlot ? IrSelectorKind::none : qt40SelectorKind(slot, named);
    if (s.selector == IrSelectorKind::microphone) s.selectorEntries = qt40MicPictures();
    else if (s.selector == IrSelectorKind::pickup) s.selectorEntries = qt40PickupNames();
    // The mic number can exceed the shorter pickup list: mic 5 with three names gives min(5, 2) =
    // 2. An empty list gives 0.
    s.selectorIndex = s.selectorEntries.isEmpty() ? 0 : std::min(side.mic, int(s.selectorEntries.size()) - 1);
    s.grid = !s.userSlot && qt40HasMicGrid(slot);
    s.oneRowGrid = qt40OneRowGrid(slot);
    s.position = side.position;
    s.cabinetPicture = qt40CabinetPicture(slot);
    s.level = side.level;
    s.lowCut = side.lowCut;
    s.highCut = side.highCut;
    s.pan = side.pan;
    return s;
}

home::IrPanelActions qt40IrPanelActions(control::Qt40Commands &controller, bool leftSide) {
    // The pointer turns null when the controller is destroyed, so a panel that outlives it gets
    // empty results or no action from the lambdas.
    QPointer<control::Qt40Commands> c(&controller);
    home::IrPanelActions a;
    a.read = [c, leftSide] { return c ? qt40IrSideState(*c, leftSide) : home::IrSideState{}; };
    a.slotNames = [c] {
        QStringList names;
        if (!c) return names;
        // Row n is slot n: the factory cabinets fill rows 0..59, the user IRs follow.
        const int users = int(c->model().userIrEntriesQt40().size());
        // With 3 user IRs this gives 63 rows, keeping the row number equal to the slot number.
        const int rows = users > 0 ? kFactorySlots + users : int(c->model().cabModelEntriesQt40().size());
        for (int slot = 0; slot < rows; ++slot) {
            const QString name = c->model().irSlotNameQt40(slot);
            // Numbers count from 1 and are padded to three digits: slot 0 reads "001", slot 59
            // reads "060".
            names << QStringLiteral("%1  %2").arg(slot + 1, 3, 10, QLatin1Char('0')).arg(name.isEmpty() ? kEmptyName : name);
        }
        return names;
    };
    a.slotNamesLoadingText = home::qt40Text(QStringLiteral("Loading..."));
    a.chooseSlot = [c, leftSide](int slot) {
        if (c) c->selectCabOrIrSlot(slot, leftSide);
    };
    // The list is a dialog over the page, headed by the name of the IR the side plays now.
    a.showSlotDialog = [c, names = a.slotNames, loading = a.slotNamesLoadingText](int current) -> controls::DialogFuturePtr {
        if (!c) return {};
        const QString name = c->model().irSlotNameQt40(current);
        // names() runs when the dialog opens, so the list holds the names the model has at that
        // moment.
        return controls::showIrSlotDialog(current, name.isEmpty() ? kEmptyName : name, names(), loading);
    };
    a.showResponseList = [c, leftSide] { return c ? showQt40IrSelectList(*c, leftSide) : controls::DialogFuturePtr{}; };
    // The name shown is the device's; a typed name goes to the rename and shows once the device took it.
    a.shownName = leftSide ? &controller.model().cabNameText() : &controller.model().irNameText();
    a.renameTo = [c, leftSide](const QString &text) {
        if (c) c->onIRNameSubmitted(leftSide, text);
    };
    a.importIr = [c, leftSide] {
        if (c) c->loadIR(leftSide);
    };
    a.exportIr = [c, leftSide] {
        if (!c) return;
        // The mic number is read at the time of the export, not when the actions were built.
        c->exportIRDataActual(leftSide, control::qt40IrSide(c->model(), leftSide).mic);
    };
    a.resetIr = [c, leftSide] {
        if (c) c->delectIR(leftSide);
    };
    a.chooseSelector = [c, leftSide](int index) {
        if (c) c->setMicChoiceQt40(index, leftSide);
    };
    a.setPosition = [c, leftSide](int position) {
        if (c) c->setIrMicPosition(position, leftSide);
    };
    a.setKnob = [c, leftSide](IrKnob knob, int value, bool) {
        // The table is indexed by the knob's integer value, so its order must match IrKnob: level,
        // low cut, high cut, pan. The last argument is ignored, so each knob call is sent on
        // alike.
        static constexpr control::Qt40IrParam params[] = {control::Qt40IrParam::level, control::Qt40IrParam::lowCut,
                                                          control::Qt40IrParam::highCut, control::Qt40IrParam::pan};
        if (c) control::setQt40IrParam(*c, params[int(knob)], leftSide, value);
    };
    return a;
}

} // namespace zyvo::families::qt40
