#pragma once

#include "app/control/family_fwd.h"

#include "engine/timers.h"

#include <QVariant>

#include <optional>

namespace zyvo::tools {

// What a tool view holds that its disposal gives back.
struct ToolViewState {
    bool disposed = false;
    engine::TimerHandle timer;
    QVariant value;
};

// The device side of a tuner view: the family's tuner switch and its live reading (tools::TunerDevice is
// the tuner module's one for each family).
class TunerPort {
public:
    virtual ~TunerPort() = default;
    virtual void setTunerEnabled(int on) = 0;
    virtual void resetTunerReading() = 0; // the four values of the reading back to 0
};

// The first family's tuner port over its controller: tools::setTunerEnabled (the on/off field of the
// controller's tuner record, sent with "setTuner"; a failure is not thrown) and the controller's live
// reading cleared.
class Qt40TunerPort : public TunerPort {
public:
    explicit Qt40TunerPort(control::Qt40Commands &controller) : m_controller(controller) {}
    void setTunerEnabled(int on) override;
    void resetTunerReading() override;

private:
    control::Qt40Commands &m_controller;
};

// Closing a tuner view of any family (its port switches that family's tuner off): disposed flag, timer,
// held value, tuner off once, reading zeroed; one variant then closes every attached dialog. A second
// call does nothing.
void disposeFirstFamilyTunerView(ToolViewState &state, TunerPort *port, bool closeAttachedDialogs = false);

// Closing a first-family looper view: timer, disposed flag, every attached dialog closed, then the loop state 0
// with field index 0 (control change 88 = 0, then 89 = 0). A second call does nothing.
void disposeFirstFamilyLooperView(ToolViewState &state, control::Qt40Commands *controller);

// Closing a second-family looper view: timer, disposed flag, then every attached dialog closed and the looper
// switched off (enable 0, the whole loop record sent with "setLoop"); `dialogsFirst` false sends before closing
// the dialogs. A second call does nothing; a missing controller or loop record sends nothing.
void disposeSecondFamilyLooperView(ToolViewState &state, control::Rb7kCommands *controller, bool dialogsFirst = true);

// Closing a third-family looper view (or its settings section): timer, disposed flag, the looper switched off
// (enable 0, the whole loop record sent with "setLoop"), then, for the page variant, every attached dialog
// closed. A second call does nothing.
void disposeThirdFamilyLooperView(ToolViewState &state, control::StompCommands *controller,
                                  bool closeAttachedDialogs = false);

// Closing the second family's drum view: every attached dialog closed, disposed flag, then the drum mode off
// ("setDrum" with drumMode 0, the controller not refreshed). A second call does nothing.
void disposeSecondFamilyDrumView(ToolViewState &state, control::Rb7kCommands *controller);

// Closing a first-family page that switched global setting 16 on: switches it off (nothing is sent when it
// is already off). A missing controller means nothing to do.
void disposeGlobalSwitchPage(control::Qt40Commands *controller);

// Closing the CTRL/EXP assignment dialog: its attached dialog "_CtrlExpAttachDialog" closes when shown,
// then preset extra item 10 goes back to 0 (control change 97 = 10, 98 = 0; nothing when it is 0 already).
void disposeCtrlExpDialog(control::Qt40Commands *controller);

} // namespace zyvo::tools
