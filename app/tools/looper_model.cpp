/*
 * Maps looper state numbers to a display and button presses to actions, and runs a looper page's
 * session over a port that hides the differences between three device families. A press reads the
 * state from the port, looks up an action and hands it back to the port to send. Ports hold their
 * controller in a QPointer and report zero or no record once it is gone. Opening hands the read,
 * enable and rebuild steps to a PageOpener; close() takes effect once, and later presses, option
 * changes and level changes do nothing.
 */
#include "app/tools/looper_model.h"

#include "app/control/page_openers.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/frame/helpers.h"
#include "app/tools/screen_disposal.h"

#include <QPointer>
#include <algorithm>

namespace zyvo::tools {

LooperDisplay looperDisplayFor(int state) {
    LooperDisplay d;
    switch (state) {
    case 0: d = {MainPictures::Record, 1, false, 0, 0, 2, false, true}; break;
    case 1: d = {MainPictures::Record, 1, true, 0, 1, 0, false, false}; break;
    case 2: d = {MainPictures::Play, 1, true, 1, 1, 0, false, false}; break;
    case 3: d = {MainPictures::Overdub, 1, true, 1, 1, 0, false, false}; break;
    case 4: d = {MainPictures::Play, 1, false, 0, 1, 0, false, false}; break;
    case 9: d = {MainPictures::Record, 0, false, 0, 1, 0, false, false}; break;
    case 18: d = {MainPictures::Play, 1, true, 1, 1, 3, false, false}; break;
    case 34: d = {MainPictures::Play, 1, true, 1, 1, 1, true, false}; break;
    // Unlisted numbers, 5 for example, still get a complete display, with the Record pictures.
    default: d = {MainPictures::Record, 0, false, 0, 0, 0, false, false}; break;
    }
    return d;
}

std::optional<LooperAction> looperActionFor(LooperButton button, int state, LooperFamily family) {
    switch (button) {
    case LooperButton::Main:
        switch (state) {
        // Repeated Main presses from state 0 lead through 1, 2 and 3 to 18, then alternate between
        // 3 and 18. The third value depends on the family in this one case.
        case 0: return LooperAction{1, 1, family == LooperFamily::First, true};
        case 1:
        case 4: return LooperAction{1, 2, false, true};
        case 2:
        case 18:
        case 34: return LooperAction{1, 3, false, true};
        case 3: return LooperAction{1, 18, false, false};
        default: return std::nullopt;
        }
    case LooperButton::Stop:
        // Asks the display table instead of listing states again, so what is shown for Stop and
        // what a press does follow the same value.
        if (looperDisplayFor(state).stopIndex == 1) return LooperAction{2, 4, false, false};
        return std::nullopt;
    case LooperButton::Clear: return LooperAction{4, 0, false, false};
    case LooperButton::UndoRedo:
        // 18 and 34 form a pair: one press moves to the other and the next press moves back.
        if (state == 18) return LooperAction{8, 34, false, false};
        if (state == 34) return LooperAction{8, 18, false, false};
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {
QStringList pictures(LooperFamily family, std::initializer_list<const char *> names) {
    // The first family's pictures sit under a plugin folder, so rec_1 becomes
    // plugins/qt_40/assets/image/settings/loop/rec_1.png; for the others the path starts at
    // assets.
    const QString prefix = family == LooperFamily::First ? QStringLiteral("plugins/qt_40/") : QString();
    QStringList out;
    for (const char *n : names) out << prefix + QStringLiteral("assets/image/settings/loop/") + QString::fromLatin1(n) +
                                           QStringLiteral(".png");
    return out;
}
} // namespace

QStringList mainPictureList(MainPictures p, LooperFamily family) {
    switch (p) {
    case MainPictures::Record: return pictures(family, {"rec_1", "rec_2"});
    case MainPictures::Play: return pictures(family, {"play_1", "play_2"});
    case MainPictures::Overdub: return pictures(family, {"dub_1", "dub_2"});
    }
    return {};
}
QStringList stopPictureList(LooperFamily family) { return pictures(family, {"stop_1", "stop_2"}); }
QStringList clearPictureList(LooperFamily family) { return pictures(family, {"clear_1", "clear_2"}); }
QStringList undoRedoPictureList(LooperFamily family) {
    // The redo pair comes first: indexes 0 and 1 are redo, 2 and 3 undo.
    return pictures(family, {"redo_1", "redo_2", "undo_1", "undo_2"});
}

// ---------------------------------------------------------------- the families' ports

namespace {

class Qt40LooperPort final : public LooperPort {
public:
    explicit Qt40LooperPort(control::Qt40Commands &c) : m_c(&c) {}
    LooperFamily family() const override { return LooperFamily::First; }
    const control::FamilyController *controller() const override { return m_c ? &m_c->familyPart() : nullptr; }
    // A missing state number reads the same as a looper really in state 0, so Main then gives the
    // action of that state.
    int stateNumber() const override { return m_c ? m_c->model().looperStateNumber().value_or(0) : 0; }
    int level() const override { return m_c ? m_c->model().looperField2Value() : 0; }
    std::optional<LoopValues> record() const override { return m_c ? m_c->model().loopState() : std::nullopt; }
    QCoro::Task<void> readLoop() override {
        if (!m_c) co_return;
        auto reading = getLooperState(*m_c);
        co_await reading;
    }
    void sendState(const LooperAction &a) override {
        if (m_c) m_c->setLooperStateValue(a.nextState, true, a.store, a.command, a.loading);
    }
    void setOption(int field, int value) override {
        if (!m_c) return;
        // Field numbers are indexes into LoopValues. This family takes 3 (loopArnr) and 5
        // (position); other numbers send nothing.
        if (field == 3) m_c->setLooperParams(3, std::nullopt, std::nullopt, value);
        else if (field == 5) m_c->setLooperParams(5, std::nullopt, std::nullopt, std::nullopt, value);
    }
    void setLevel(int percent) override {
        if (!m_c) return;
        m_c->setLooperParams(1, std::nullopt, percent);
    }
    void enableOnOpen() override {
        // Only a looper that is off is switched on (control change 88 = 0, then 89 = 1).
        if (m_c && m_c->model().loopState() && (*m_c->model().loopState())[0] == 0) m_c->setLooperParams(0, 1);
    }
    // This makes the session create a keep-on poll, and open() then starts the poll in place of
    // calling enableOnOpen().
    bool keepsLooperOn() const override { return true; }
    void disableOnClose(bool closeAttached) override {
        tools::ToolViewState view;
        // The disposal and the direct write of enable 0 are alternatives; closing attached pop-ups
        // goes through the disposal.
        if (closeAttached) tools::disposeFirstFamilyLooperView(view, m_c.data());
        else if (m_c) m_c->setLooperParams(0, 0);
    }

private:
    QPointer<control::Qt40Commands> m_c;
};

// What the second and third families' models hold of the looper.
struct LooperCopiesShown {
    int state = 0;
    int level = 0;
    std::optional<LoopValues> record;
};
LooperCopiesShown looperCopiesOf(const control::Rb7kStateModel &c) {
    return {c.looperValue().value_or(0), c.looperLevel(), c.loopState()};
}
LooperCopiesShown looperCopiesOf(const control::StompStateModel &c) {
    return {c.looperValue().value_or(0), c.looperLevel(), c.loopState()};
}
// These overloads have to stay above SameCopiesLooperPort. Its calls depend on the template
// argument, and argument-dependent lookup searches the controllers' namespace, not this one, so an
// overload declared later would not be found.
LooperCopiesShown looperCopiesOf(const control::Rb7kCommands &c) { return looperCopiesOf(c.model()); }
LooperCopiesShown looperCopiesOf(const control::StompCommands &c) { return looperCopiesOf(c.model()); }
const control::FamilyController *familyOf(control::Rb7kCommands *c) { return c ? &c->familyPart() : nullptr; }
const control::FamilyController *familyOf(control::StompCommands *c) { return c ? &c->familyPart() : nullptr; }

template <class Controller>
class SameCopiesLooperPort : public LooperPort {
public:
    explicit SameCopiesLooperPort(Controller &c) : m_c(&c) {}
    const control::FamilyController *controller() const override { return familyOf(m_c.data()); }
    int stateNumber() const override { return m_c ? looperCopiesOf(*m_c).state : 0; }
    int level() const override { return m_c ? looperCopiesOf(*m_c).level : 0; }
    std::optional<LoopValues> record() const override { return m_c ? looperCopiesOf(*m_c).record : std::nullopt; }
    QCoro::Task<void> readLoop() override {
        if (!m_c) co_return;
        auto reading = getLooperState(*m_c);
        co_await reading;
    }

protected:
    QPointer<Controller> m_c;
};

class Rb7kLooperPort final : public SameCopiesLooperPort<control::Rb7kCommands> {
public:
    using SameCopiesLooperPort::SameCopiesLooperPort;
    LooperFamily family() const override { return LooperFamily::Second; }
    void sendState(const LooperAction &a) override {
        if (m_c) m_c->setLooperStateValueB(a.nextState, true, a.store, a.command, a.loading);
    }
    void setOption(int field, int value) override {
        if (!m_c) return;
        QPointer<control::Rb7kCommands> c = m_c;
        // The lambda captures nothing and takes the pointer and the task by value, so both live in
        // the coroutine's frame and can outlast this call and the port. The refresh doesn't depend
        // on the write's result.
        auto notifyAfter = [](QPointer<control::Rb7kCommands> c, QCoro::Task<bool> t) -> QCoro::Task<void> {
            co_await t;
            if (c) c->refreshLooperState();
        };
        // Here the options are fields 3 and 4 (loopType), where the other two families use 3 and
        // 5.
        if (field == 3) notifyAfter(c, m_c->setLooperParamsAlt(std::nullopt, value));
        else if (field == 4) notifyAfter(c, m_c->setLooperParamsAlt(std::nullopt, std::nullopt, value));
    }
    void setLevel(int percent) override {
        if (m_c) setLooperLevelRb7k(*m_c, percent);
    }
    void enableOnOpen() override {
        // The whole record goes out with enable 1, whatever the looper's state.
        if (m_c) m_c->setLooperParamsAlt(1);
    }
    void disableOnClose(bool closeAttached) override {
        tools::ToolViewState view;
        if (closeAttached) tools::disposeSecondFamilyLooperView(view, m_c.data());
        else if (m_c) m_c->setLooperParamsAlt(0);
    }
};

class StompLooperPort final : public SameCopiesLooperPort<control::StompCommands> {
public:
    using SameCopiesLooperPort::SameCopiesLooperPort;
    LooperFamily family() const override { return LooperFamily::Third; }
    void sendState(const LooperAction &a) override {
        if (m_c) m_c->setLooperStateValueAlt(a.nextState, true, a.store, a.command, a.loading);
    }
    void setOption(int field, int value) override {
        if (!m_c) return;
        LoopFieldUpdate u;
        // A field other than 3 and 5 returns early; otherwise the whole record would go out with
        // no option changed.
        if (field == 3) u.recordMode = value;
        else if (field == 5) u.position = value;
        else return;
        applyLoopFields(*m_c, u);
    }
    void setLevel(int percent) override {
        if (m_c) m_c->setLooperLevel(percent);
    }
    void enableOnOpen() override {
        // The 1 is enable. This needs a loop record on the controller: without one applyLoopFields
        // gives up and nothing is sent.
        if (m_c) applyLoopFields(*m_c, LoopFieldUpdate{1, std::nullopt, std::nullopt});
    }
    void disableOnClose(bool closeAttached) override {
        tools::ToolViewState view;
        // Unlike in the other ports, the disposal runs in both cases and gets the choice as an
        // argument.
        tools::disposeThirdFamilyLooperView(view, m_c.data(), closeAttached);
    }
};

} // namespace

std::unique_ptr<LooperPort> makeLooperPort(control::Qt40Commands &c) { return std::make_unique<Qt40LooperPort>(c); }
std::unique_ptr<LooperPort> makeLooperPort(control::Rb7kCommands &c) { return std::make_unique<Rb7kLooperPort>(c); }
std::unique_ptr<LooperPort> makeLooperPort(control::StompCommands &c) { return std::make_unique<StompLooperPort>(c); }

void setLooperLevelRb7k(control::Rb7kCommands &c, int percent) { c.setLooperLevelRb7k(percent); }

// ---------------------------------------------------------------- the session

struct LooperSession::Opener {
    control::PageOpener opener;
};

LooperSession::LooperSession(std::unique_ptr<LooperPort> port, bool closeAttachedPopups)
    : m_port(std::move(port)), m_closeAttached(closeAttachedPopups), m_opener(std::make_unique<Opener>()) {
    // The poll is given a reference to this port, so the port must outlive it. Families without a
    // poll leave m_poll null, which is why the calls on it are guarded.
    if (m_port->keepsLooperOn()) m_poll = std::make_unique<LooperKeepOnPoll>(*m_port);
}

void LooperSession::setPaused(bool paused) {
    if (m_poll) m_poll->setPaused(paused);
}

LooperSession::~LooperSession() { close(); }

QCoro::Task<void> LooperSession::open(std::function<void()> rebuild) {
    const QPointer<QObject> alive(m_waits);
    LooperPort *port = m_port.get();
    control::PageOpener::Read read = [port]() -> QCoro::Task<void> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto port) -> QCoro::Task<void> {
            auto reading = port->readLoop();
            co_await reading;
        }(port);
    };
    LooperKeepOnPoll *poll = m_poll.get();
    control::PageOpener::Step enable = [port, poll] {
        // The opener drops this step when the page closes first, and the poll lives as long as the opener.
        if (poll) poll->start();
        else port->enableOnOpen();
    };
    // This step can run late, so alive is tested first: m_closed can't be read once the session is
    // gone.
    control::PageOpener::Step rebuildIfOpen = [this, alive, rebuild] {
        if (alive && !m_closed && rebuild) rebuild();
    };
    auto opening = m_opener->opener.openTunerPage(std::move(read), std::move(enable), std::move(rebuildIfOpen));
    co_await opening;
}

void LooperSession::close() {
    if (m_closed) return;
    // Pending opening steps and the poll are stopped before the looper is disabled, since either
    // could otherwise switch it on again afterwards. The m_closed test above lets the destructor
    // call this after an explicit close without disabling twice.
    m_opener->opener.leave();
    if (m_poll) m_poll->stop();
    m_closed = true;
    m_port->disableOnClose(m_closeAttached);
}

bool LooperSession::press(LooperButton button) {
    if (m_closed) return false;
    const auto action = looperActionFor(button, stateNumber(), family());
    if (!action) return false;
    m_port->sendState(*action);
    // True means the action went to the port, not that the device carried it out.
    return true;
}

bool LooperSession::optionAtUpper(const LooperOption &option) const {
    const auto r = m_port->record();
    // Without a record, or with a field outside 0..5, the value reads as 0. An option whose
    // upperValue is 0 then counts as being at its upper position.
    const int value = r && option.field >= 0 && option.field < 6 ? (*r)[std::size_t(option.field)] : 0;
    return value == option.upperValue;
}

bool LooperSession::toggleOption(const LooperOption &option) {
    if (m_closed || !display().optionsEnabled) return false;
    const bool toUpper = !optionAtUpper(option);
    // This relies on upperValue being 0 or 1: with 1 the lower value is 0, with 0 it is 1.
    const int value = toUpper ? option.upperValue : 1 - option.upperValue;
    m_port->setOption(option.field, value);
    return true;
}

int LooperSession::setLevelFraction(double fraction) {
    const int percent = frame::fractionToPercent(fraction);
    if (!m_closed) m_port->setLevel(percent);
    // The percent is returned after closing too, although nothing is sent then.
    return percent;
}

void LooperSession::resetLevel() {
    if (!m_closed) m_port->setLevel(50);
}

QCoro::Task<void> armLooperOnOpen(LooperSession &session, std::function<void()> rebuild) {
    auto opening = session.open(std::move(rebuild));
    co_await opening;
}

QCoro::Task<void> armLooperOnOpenAlt(LooperSession &session, std::function<void()> rebuild) {
    // Not a coroutine itself: it passes on the task of armLooperOnOpen.
    return armLooperOnOpen(session, std::move(rebuild));
}

} // namespace zyvo::tools
