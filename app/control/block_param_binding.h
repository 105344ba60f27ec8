#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace zyvo::control {

class FamilyController;

// A block parameter as a page names it: the block's slot and the parameter's index in it. What slot and
// index count is the family's own (see its BlockParamSource); a page never turns them into an address.
struct BlockParamAddress {
    int slot = 0;
    int param = 0;
    bool operator==(const BlockParamAddress &) const = default;
};

// The values the parameter may be stored with (both ends included).
struct BlockParamRange {
    int min = 0;
    int max = 127;
    bool operator==(const BlockParamRange &) const = default;
    int clamp(int value) const { return value < min ? min : value > max ? max : value; }
};

// A family's view of its block parameters: the controller's current preset holds the value, the
// catalogue gives its range and text, and a write goes through the controller (store, send on the
// family's numbers, notify).
class BlockParamSource {
public:
    virtual ~BlockParamSource() = default;
    // The controller whose changed() tells that a value may have changed.
    virtual const FamilyController *controller() const = 0;
    // None when the current preset has no such block or parameter.
    virtual std::optional<int> value(BlockParamAddress address) const = 0;
    virtual BlockParamRange range(BlockParamAddress address) const = 0;
    // The text a user sees for a value of the parameter.
    virtual QString text(BlockParamAddress address, int value) const = 0;
    // Stores the value in the current preset, sends it and notifies; false when nothing was stored.
    virtual bool write(BlockParamAddress address, int value) = 0;
};

// Calls `onChange` (while `receiver` lives) when the block at `slot` may show something else: its own
// parameters, the preset or the chain changed.
void followBlockChanges(const FamilyController &c, int slot, QObject *receiver, std::function<void()> onChange);

// One parameter bound for a control: the knobs, sliders and faders read it and write through it, and
// follow their block's change notification (and the preset's and chain's) to show what the device reports.
class BlockParamBinding : public QObject {
    Q_OBJECT
public:
    BlockParamBinding(BlockParamSource &source, BlockParamAddress address, QObject *parent = nullptr);

    BlockParamAddress address() const { return m_address; }
    std::optional<int> value() const;
    // The value, or the range's low end while the preset has none.
    int valueOrMin() const { return value().value_or(range().min); }
    BlockParamRange range() const;
    // The text of the current value (empty while there is none) and of any value.
    QString text() const;
    QString textOf(int value) const;
    // Writes the value, limited to the range. False when nothing was stored.
    bool write(int value);

signals:
    void changed();

private:
    BlockParamSource &m_source;
    BlockParamAddress m_address;
};

} // namespace zyvo::control
