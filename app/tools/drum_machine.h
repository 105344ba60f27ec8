#pragma once

#include "app/codec/tool_records.h"
#include "app/control/page_openers.h"
#include "app/tools/screen_disposal.h"
#include "app/tools/tool_commands.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zyvo::control {
class Rb7kCommands;
class Rb7kStateModel;
}

namespace zyvo::tools {

// The drum machine's 100 patterns: ten categories of ten, numbered 0..99 in this order.
struct DrumPatternCategory {
    QString name;
    QStringList patterns;
};
using DrumPatternTable = QList<DrumPatternCategory>;
const DrumPatternTable &drumPatternTable();
// The name of pattern 0..99; empty outside.
QString drumPatternName(int number);

// "setDrum" (25/1) with the record's nine bytes.
QCoro::Task<CommandResult> setDrum(control::Rb7kCommands &controller, const codec::DrumState &record);
// "getDrum" (25/0) onto the second family's controller: true when a record was read (a failed read keeps no
// record).
QCoro::Task<bool> getDrum(control::Rb7kCommands &controller);

// Only while the controller holds a drum record: a copy with drumMode set when given is sent ("setDrum");
// once the device took it the controller keeps it (and is refreshed when asked). True when the device took it.
QCoro::Task<bool> setDrumSettings(control::Rb7kCommands &controller, std::optional<int> mode = std::nullopt,
                                  bool refresh = true);

// The drum page's controls: each given value goes into a copy of the record, which is then sent and kept
// once the device took it. The levels are held
// to 0..100, the pattern to 0..99 and the tempo to 40..240 (both its 7-bit bytes).
struct DrumValues {
    std::optional<int> play, pattern, level, bass, middle, treble, tempo;
};
QCoro::Task<bool> setDrumValues(control::Rb7kCommands &controller, DrumValues values);
void applyDrumValues(codec::DrumState &record, const DrumValues &values);
// A copy of the controller's drum record (none without one), and the write of an edited copy: the
// controller keeps the copy only once the device took it.
std::unique_ptr<codec::DrumState> drumCopy(const control::Rb7kStateModel &controller);
QCoro::Task<bool> writeDrumWith(control::Rb7kCommands &controller, std::function<void(codec::DrumState &)> change,
                                bool refresh = false);

// A drum report of the second family's device (the whole message, as it arrived): the tempo it carries goes
// into the controller's drum record and the controller refreshes. A 17-byte report also says whether the
// drum dialog should be open: true opens "DrumDialog", false closes it; none leaves it.
std::optional<bool> onDrumReport(control::Rb7kCommands &controller, const QByteArray &report);
// The tempo of a drum report: bytes 13..14, or bytes 14..15 when that one is above 240; none when neither
// is a tempo up to 240 (or the report is too short).
std::optional<int> drumReportTempo(const QByteArray &report);

// The drum page's life: 300 ms after opening, unless closed by then, the drum mode goes on (when it is off);
// closing closes the attached pop-ups and switches the drum mode off without refreshing.
class DrumPage {
public:
    static constexpr int kSettleMs = 300;
    explicit DrumPage(control::Rb7kCommands &controller);
    ~DrumPage();
    const DrumPatternTable &patterns() const { return drumPatternTable(); }
    bool isClosed() const { return m_opener.hasLeft(); }
    void open();
    void close();

private:
    QPointer<control::Rb7kCommands> m_controller;
    control::PageOpener m_opener;
    tools::ToolViewState m_view;
};

} // namespace zyvo::tools
