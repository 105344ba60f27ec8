/*
 * Turns the controller's IR block into the state and actions of two shared slot panels, one for
 * the left side and one for the right. Reading goes one way: a panel's read action calls the state
 * function, which takes a fresh picture of the side from the controller and keeps nothing itself.
 * Edits go the other way, through action callbacks that hand the side and the new value to the
 * control layer. The area builder creates both panels over the same controller, so they differ
 * only in the side flag they carry.
 */
#include "app/families/vantor_stomp/home/stomp_ir_panel.h"

#include "app/control/stomp/stomp_commands.h"
#include "app/control/stomp/stomp_ir_edits.h"
#include "app/control/stomp/stomp_ir_panel_ops.h"
#include "app/control/stomp/stomp_ir_slot_host.h"
#include "app/controls/screen_scaler.h"
#include "app/families/vantor_stomp/editors/cab_mic_editor.h"
#include "app/families/vantor_stomp/home/stomp_home_page.h"
#include "app/home/ir_response_area.h"

#include <QHBoxLayout>
#include <QPointer>

#include <algorithm>

namespace zyvo::families::vantor_stomp {

using control::StompIrLayout;
using home::IrKnob;
using home::IrSelectorKind;

namespace {

const QString kEmptyName = QStringLiteral("--------");

} // namespace

// The pickup range is tested first and ignores the name, so slot 58 without a name still gets the
// pickups, while slot 10 without a name gets no selector.
IrSelectorKind stompIrSelectorKind(int slot, bool named) {
    if (slot >= 57 && slot <= 59) return IrSelectorKind::pickup;
    if (named && slot >= 0 && slot <= 46) return IrSelectorKind::microphone;
    return IrSelectorKind::none;
}

bool stompIrHasGrid(int slot, bool named) { return slot == 59 || (slot >= 0 && slot < StompIrLayout::firstUserSlot && named); }

home::IrSideState stompIrSideState(control::StompCommands &c, bool leftSide) {
    home::IrSideState s;
    s.caption = leftSide ? QStringLiteral("L-IR:") : QStringLiteral("R-IR:");
    s.left = leftSide;
    const control::StompIrPanelSide side = control::stompIrPanelSide(c, leftSide);
    int slot = side.slot;
    const int last = control::stompLastIrSlot(c.model());
    // A negative last slot means the list is empty, and the slot then stays as reported. Otherwise
    // it is capped: with a last slot of 59, a reported 70 is shown as 59. Name, selector, grid and
    // cabinet picture below all use the capped number.
    if (last >= 0) slot = std::min(slot, last);
    s.slot = slot;
    s.name = control::stompIrSlotNameOf(c.model(), slot);
    s.userSlot = side.userSlot;
    s.stereo = side.stereo;
    // A mono preset sounds only on the left side.
    s.greyed = !leftSide && (!side.blockPresent || !side.stereo);
    // The placeholder name of an empty slot counts as unnamed too, so such a slot gets neither
    // microphones nor, slot 59 apart, a grid.
    const bool named = !s.name.isEmpty() && !control::isEmptyIrSlotName(s.name);
    s.selector = s.userSlot ? IrSelectorKind::none : stompIrSelectorKind(slot, named);
    if (s.selector == IrSelectorKind::microphone) s.selectorEntries = micPicturesForCab(slot);
    else if (s.selector == IrSelectorKind::pickup) s.selectorEntries = {QStringLiteral("EG MAG"), QStringLiteral("AG MAG"), QStringLiteral("PIEZO")};
    // Keeps the index inside the entries: with the three pickups a stored 5 selects index 2. The
    // empty list is handled apart because its size minus one would give -1.
    s.selectorIndex = s.selectorEntries.isEmpty() ? 0 : std::min(side.mic, int(s.selectorEntries.size()) - 1);
    s.grid = !s.userSlot && stompIrHasGrid(slot, named);
    s.oneRowGrid = slot >= 49 && slot <= 59;
    s.position = side.position;
    s.cabinetPicture = cabBackPicture(slot);
    s.level = side.level;
    s.lowCut = side.lowCut;
    s.highCut = side.highCut;
    s.pan = side.pan;
    const bool listEmpty = control::stompLastIrSlot(c.model()) < 0;
    s.responsePlot = home::irUpperAreaShowsPlot(side.changing, side.slot, listEmpty, s.name);
    // The link test is a callable that may be unset, so it is checked before it is called.
    s.upperAreaHidden = c.isBleMidiLink && c.isBleMidiLink() && slot > 59;
    // Samples are fetched only when the plot is shown; otherwise the field keeps its default.
    if (s.responsePlot) s.samples = control::stompIrSideSamples(c, leftSide);
    return s;
}

home::IrPanelActions stompIrPanelActions(control::StompCommands &controller, bool leftSide) {
    // The callbacks hold a guarded pointer because they may outlive the controller. Once it is
    // destroyed the pointer reads null, edits do nothing and reads return an empty state.
    QPointer<control::StompCommands> c(&controller);
    home::IrPanelActions a;
    a.read = [c, leftSide] { return c ? stompIrSideState(*c, leftSide) : home::IrSideState{}; };
    a.slotNames = [c] {
        QStringList names;
        if (!c) return names;
        const int rows = control::stompLastIrSlot(c->model()) + 1;
        for (int slot = 0; slot < rows; ++slot) {
            const QString name = control::stompIrSlotNameOf(c->model(), slot);
            // Rows are numbered from one with three digits, so slot 0 reads "001". The name is
            // filled in last, so a percent mark in it is not taken for a placeholder.
            names << QStringLiteral("%1  %2").arg(slot + 1, 3, 10, QLatin1Char('0')).arg(name.isEmpty() ? kEmptyName : name);
        }
        return names;
    };
    a.chooseSlot = [c, leftSide](int slot) {
        // The slot byte must be accepted before the follow-up runs; if the write reports failure,
        // the side is left without it.
        if (!c || !c->model().ccMap()) return;
        if (!c->setIrBlockByte(StompIrLayout::at(leftSide, StompIrLayout::slot), slot)) return;
        control::afterStompIrSlotChoice(*c, leftSide, slot);
    };
    a.renameTo = [c, leftSide](const QString &text) {
        if (c) control::renameStompUserIr(*c, leftSide, text);
    };
    a.importIr = [c, leftSide] {
        if (c) control::importStompSideIr(*c, leftSide);
    };
    a.exportIr = [c, leftSide] {
        if (c) control::exportStompSideIr(*c, leftSide ? 0 : 1);
    };
    a.resetIr = [c, leftSide] {
        if (c) control::deleteStompUserIr(*c, leftSide);
    };
    a.chooseSelector = [c, leftSide](int index) {
        if (c) control::setStompIrMicChoice(*c, leftSide, index);
    };
    a.setPosition = [c, leftSide](int position) {
        if (c) control::setStompIrPanelPosition(*c, leftSide, position);
    };
    a.setKnob = [c, leftSide](IrKnob knob, int value, bool) {
        // Only the knobs numbered 0 to 3 are passed on, by their enum order, so reordering that
        // enum would send values to the wrong knob. The last argument is ignored.
        if (c && int(knob) < 4) control::setStompIrPanelKnob(*c, leftSide, int(knob), value);
    };
    return a;
}

home::IrSlotPanel *buildStompIrSlotPanel(control::StompCommands &controller, bool leftSide, QWidget *parent) {
    const home::IrPanelStyle style = home::irPanelStyleOf(home::IrPanelForm::responseArea);
    auto *panel = new home::IrSlotPanel(&controller.familyPart(), stompIrPanelActions(controller, leftSide), style, parent);
    panel->setObjectName(leftSide ? QStringLiteral("stompIrPanelLeft") : QStringLiteral("stompIrPanelRight"));
    return panel;
}

QWidget *buildStompIrArea(control::StompCommands &controller, QWidget *parent) {
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("stompIrArea"));
    // A plain child widget does not paint its window colour by itself; this makes the black show
    // through the spacing between the panels.
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, Qt::black);
    area->setPalette(pal);
    // 820 units high, or what its texts need on a narrow window.
    area->setMinimumHeight(std::max(240, controls::wi(820)));
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(std::max(2, controls::wi(4)));
    row->addWidget(buildStompIrSlotPanel(controller, true, area), 1);
    row->addWidget(buildStompIrSlotPanel(controller, false, area), 1);
    return area;
}

} // namespace zyvo::families::vantor_stomp
