#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::control {

// An observable text the pages bind to (preset name, number, level, tempo, cab and IR names).
class TextHolder : public QObject {
    Q_OBJECT
public:
    explicit TextHolder(QObject *parent = nullptr) : QObject(parent) {}
    const QString &text() const { return m_text; }
    void setText(const QString &text) {
        if (text == m_text) return;
        m_text = text;
        emit changed(m_text);
    }
signals:
    void changed(const QString &text);

private:
    QString m_text;
};

// Which places of the current preset differ from the stored copy of that preset.
struct PresetModifiedRecord {
    bool place0 = false;
    bool place1 = false;
    bool place2 = false;
    bool operator==(const PresetModifiedRecord &) const = default;
};

struct LooperStatus {
    int state = 0;
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;
    bool operator==(const LooperStatus &) const = default;
};
struct LooperStatusUpdate {
    std::optional<int> state;
    std::optional<int> value1;
    std::optional<int> value2;
    std::optional<int> value3;
};

// Counters the pages key their rebuilds on: +1, and 0 once the limit is passed.
inline int nextRevision(int value, int limit) { return value + 1 > limit ? 0 : value + 1; }
constexpr int kRevisionLimit = 10000;
constexpr int kChainRevisionLimit = 99;

// A 7-bit tempo triple: BPM = high * 128 + low, with the device's option byte.
struct TempoTriple {
    int high = 0;
    int low = 0;
    int option = 0;
    int bpm() const { return high * 128 + low; }
    static TempoTriple fromBpm(int bpm, int option) { return {(bpm >> 7) & 0x7F, bpm & 0x7F, option}; }
    bool operator==(const TempoTriple &) const = default;
};

// The parts of a family's state that a page can follow on their own, so that a knob turn wakes only what
// shows that block.
enum class StatePart {
    Preset,      // which preset and scene is current, its name, level, tempo, modified mark
    Chain,       // the blocks of the current preset: order, on/off, models
    BlockParams, // one block's parameters (the slot in the family's own numbering)
    IrLists,     // factory and user IR / capture lists and their names
    Settings,    // the device's system settings
    LooperTuner, // looper and tuner state
};

// What every family controller shares: the link it sends through, the disposed flag and the
// notifications that every change ends with.
class FamilyController : public QObject {
    Q_OBJECT
public:
    explicit FamilyController(QObject *parent = nullptr) : QObject(parent) {}

    // Late-bound when the link is known; writes without a link do nothing.
    void setLink(links::ProtocolLink *link) { m_link = link; }
    // Only the side that made the controller (its commands, control/) sends on the link; a read-only part
    // sees which link it is and cannot send on it.
    links::ProtocolLink *link() { return m_link; }
    const links::ProtocolLink *link() const { return m_link; }
    // Whether a link is set, and whether it still has its device (a link whose device went reads nothing).
    bool hasLink() const { return m_link != nullptr; }
    bool hasLinkedDevice() const;

    // The family's route has closed: no notification from here on.
    void dispose() { m_disposed = true; }
    bool isDisposed() const { return m_disposed; }
    // Anything may have changed: every part's signal, then changed().
    void notifyUnlessDisposed();
    // Only this part changed (for BlockParams, only the block at `slot`; -1: every block). changed() follows,
    // for pages that show everything.
    void notifyPart(StatePart part, int slot = kAllBlocks);
    static constexpr int kAllBlocks = -1;

    const PresetModifiedRecord &presetModified() const { return m_modified; }
    const LooperStatus &looperStatus() const { return m_looper; }

    // The device's factory reset as it reported it: 1 in progress, 2 finished, anything else none. Stored by
    // the family's commands as the reports tell it.
    int factoryResetState() const { return m_factoryResetState; }
    void storeFactoryResetState(int state) { m_factoryResetState = state; }

signals:
    void changed();
    void presetChanged();
    void chainChanged();
    // `slot` is the changed block, or kAllBlocks.
    void blockParamsChanged(int slot);
    void irListsChanged();
    void settingsChanged();
    void looperTunerChanged();
    // The device reported its own factory reset (the report's data bytes); factory_reset_reports.h.
    void factoryResetReported(const QByteArray &data);

protected:
    void applyLooperUpdate(const LooperStatusUpdate &u) {
        if (u.state) m_looper.state = *u.state;
        if (u.value1) m_looper.value1 = *u.value1;
        if (u.value2) m_looper.value2 = *u.value2;
        if (u.value3) m_looper.value3 = *u.value3;
    }
    links::ProtocolLink *m_link = nullptr;
    bool m_disposed = false;
    int m_factoryResetState = 0;
    PresetModifiedRecord m_modified;
    LooperStatus m_looper;
};

// Level text of the first family: floor(raw / 4 - 12) dB, clamped to -12..12, "+" before 0 and up,
// "+0dB" shown as "0dB".
QString presetLevelText(int raw);
// A level in dB as the field shows it: "+5dB", "+0dB", "-3dB".
QString presetLevelDbText(int dB);

// The text a stored IR or cab name is shown with.
QString irSlotDisplayName(const QString &storedName);

// Names longer than their field are cut at a character boundary (UTF-8, zero-padded to the field).
QByteArray nameFieldBytes(const QString &name, int fieldSize);

// What a user is told when the device did not take a write: what failed, and what the device still holds
// ("Rename failed: the device keeps the name "Clean".").
QString writeFailedText(const QString &what, const QString &kept);
QString nameNotStoredText(const QString &keptName);

} // namespace zyvo::control
