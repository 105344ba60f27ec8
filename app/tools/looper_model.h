#pragma once

#include "app/control/family_fwd.h"
#include "app/tools/looper_commands.h"
#include "app/tools/looper_poll.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::tools {

enum class LooperFamily { First, Second, Third };
enum class LooperButton { Main, Stop, Clear, UndoRedo };
enum class MainPictures { Record, Play, Overdub };

// What the page shows for a looper state number.
struct LooperDisplay {
    MainPictures main = MainPictures::Record;
    int mainIndex = 0;
    bool mainBlinks = false;
    int stopIndex = 0;
    int clearIndex = 0;
    int undoRedoIndex = 0; // into redo_1, redo_2, undo_1, undo_2
    bool redoCaption = false;
    bool optionsEnabled = false; // only the empty looper (state 0) takes option changes
    bool operator==(const LooperDisplay &) const = default;
};
LooperDisplay looperDisplayFor(int state);

// What a press sends in a state: the looper command value, the state the page expects next, whether that
// state is kept at once and whether the loading overlay covers the send. None: the button does nothing.
struct LooperAction {
    int command = 0;
    int nextState = 0;
    bool store = false;
    bool loading = false;
    bool operator==(const LooperAction &) const = default;
};
std::optional<LooperAction> looperActionFor(LooperButton button, int state, LooperFamily family);

// The picture lists of the buttons (the first family's carry its package prefix).
QStringList mainPictureList(MainPictures pictures, LooperFamily family);
QStringList stopPictureList(LooperFamily family);
QStringList clearPictureList(LooperFamily family);
QStringList undoRedoPictureList(LooperFamily family);

// One of the two option switches: the loop record field it shows, the labels at its ends and the value the
// upper end stands for.
struct LooperOption {
    QString caption;
    QString upperLabel;
    QString lowerLabel;
    int field = 3; // 3 loopArnr, 4 loopType, 5 position
    int upperValue = 0;
};

// The family's looper: the controller's looper state, level and loop record, and its looper operations.
class LooperPort {
public:
    virtual ~LooperPort() = default;
    virtual LooperFamily family() const = 0;
    // Notifies on every change the controller reports; null when the controller is gone.
    virtual const control::FamilyController *controller() const = 0;
    virtual int stateNumber() const = 0;
    virtual int level() const = 0;
    virtual std::optional<LoopValues> record() const = 0;
    // The family's getLoop wrapper.
    virtual QCoro::Task<void> readLoop() = 0;
    virtual void sendState(const LooperAction &action) = 0;
    virtual void setOption(int field, int value) = 0;
    virtual void setLevel(int percent) = 0;
    // The looper switched on 300 ms after opening.
    virtual void enableOnOpen() = 0;
    // Whether the page keeps the looper on while it is open (looks again every 300 ms) rather than
    // switching it on once.
    virtual bool keepsLooperOn() const { return false; }
    // Closing: the looper off, and the pop-ups attached by the dialog layer closed when asked.
    virtual void disableOnClose(bool closeAttachedPopups) = 0;
};

std::unique_ptr<LooperPort> makeLooperPort(control::Qt40Commands &controller);
std::unique_ptr<LooperPort> makeLooperPort(control::Rb7kCommands &controller);
std::unique_ptr<LooperPort> makeLooperPort(control::StompCommands &controller);

// The second family's level write: stored as the loop record's loopVol (when there is a record) and sent on
// the loop-volume control change; nothing at all without that control change number.
void setLooperLevelRb7k(control::Rb7kCommands &controller, int percent);

// A looper page's life: reads the loop record when it opens, rebuilds, and 300 ms later — unless closed by
// then — switches the looper on; closing switches it off. Presses, option changes and level changes go to
// the family's operations.
class LooperSession {
public:
    static constexpr int kSettleMs = 300;
    // closeAttachedPopups: the looper pages close the dialog layer's attached pop-ups on closing (the
    // settings section does not).
    explicit LooperSession(std::unique_ptr<LooperPort> port, bool closeAttachedPopups = true);
    ~LooperSession();
    LooperSession(const LooperSession &) = delete;
    LooperSession &operator=(const LooperSession &) = delete;

    LooperPort &port() const { return *m_port; }
    LooperFamily family() const { return m_port->family(); }
    // The read, then the settle timer; `rebuild` runs once the read is done while the session is open.
    QCoro::Task<void> open(std::function<void()> rebuild = {});
    void close();
    bool isClosed() const { return m_closed; }
    // The first family's keep-on poll (null for the others); a paused page sends nothing on its looks.
    LooperKeepOnPoll *poll() const { return m_poll.get(); }
    void setPaused(bool paused);

    int stateNumber() const { return m_port->stateNumber(); }
    LooperDisplay display() const { return looperDisplayFor(stateNumber()); }
    // Whether the press did anything.
    bool press(LooperButton button);
    // The switch's current end: true for the upper one.
    bool optionAtUpper(const LooperOption &option) const;
    // Flips an option to its other end; only in state 0.
    bool toggleOption(const LooperOption &option);
    // A slider position 0..1 as the whole percentage, sent.
    int setLevelFraction(double fraction);
    // The second family's reset: the level 50.
    void resetLevel();

private:
    std::unique_ptr<LooperPort> m_port;
    bool m_closeAttached;
    bool m_closed = false;
    struct Opener;
    std::unique_ptr<Opener> m_opener;
    std::unique_ptr<LooperKeepOnPoll> m_poll;
    engine::WaitContext m_waits;
};

// The looper pages' start: the first family's page waits for its loop read, sets the 300 ms timer and
// rebuilds; when the timer fires (unless the page was stopped) an idle looper (enable 0) is switched on with
// control change 88 = 0, then 89 = 1, and from then on the keep-on poll looks again every 300 ms. The second family's does the same but sends the whole record with
// enable 1 ("setLoop") whatever the looper's state. Both are the session's open for their family.
QCoro::Task<void> armLooperOnOpen(LooperSession &firstFamilySession, std::function<void()> rebuild = {});
QCoro::Task<void> armLooperOnOpenAlt(LooperSession &secondFamilySession, std::function<void()> rebuild = {});

} // namespace zyvo::tools
