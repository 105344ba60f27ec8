/*
 * Builds the table of pattern names and reads, edits and writes the controller's drum record. An
 * edit takes a copy of the stored record, changes the copy, sends it, and puts it into the
 * controller after the device accepts it, so a refused write leaves the stored record as it was.
 * The setters for the mode and for the page's values both go through writeDrumWith, while a device
 * report updates the tempo without sending the record. Coroutines that touch the controller after
 * a wait check a QPointer first, because the controller may be destroyed meanwhile.
 */
#include "app/tools/drum_machine.h"

#include "app/control/rb7k/rb7k_commands.h"

#include <algorithm>

namespace zyvo::tools {

const DrumPatternTable &drumPatternTable() {
    static const DrumPatternTable table = [] {
        DrumPatternTable t;
        // Nine categories here and Metro below make ten of ten names, which drumPatternName and
        // the page rely on when they split a number into tens and units. Adding or removing one
        // shifts the numbers of what follows.
        for (const char *name : {"Pop", "Rock", "Metal", "Disco", "Funk", "Blues", "Hip Hop", "Jazz", "Latin"}) {
            DrumPatternCategory c{QString::fromLatin1(name), {}};
            for (int i = 1; i <= 10; ++i) c.patterns << c.name + QStringLiteral(" %1").arg(i, 2, 10, QLatin1Char('0'));
            t << c;
        }
        DrumPatternCategory metro{QStringLiteral("Metro"), {}};
        for (const char *m : {"4/4", "2/4", "3/4", "5/4", "6/8", "7/8", "9/8", "10/8", "11/8", "12/8"})
            metro.patterns << QStringLiteral("Metro ") + QString::fromLatin1(m);
        t << metro;
        return t;
    }();
    return table;
}

QString drumPatternName(int number) {
    if (number < 0 || number >= 100) return {};
    // For 37 the tens pick Disco and the units pick its eighth name, "Disco 08"; 95 gives "Metro
    // 7/8".
    return drumPatternTable().at(number / 10).patterns.at(number % 10);
}

QCoro::Task<CommandResult> setDrum(control::Rb7kCommands &controller, const codec::DrumState &record) {
    auto sending = sendToolCommand(controller, QStringLiteral("setDrum"), 25, 1, record.toBytes());
    co_return co_await sending;
}

QCoro::Task<bool> getDrum(control::Rb7kCommands &controller) {
    QPointer<control::Rb7kCommands> guard(&controller);
    if (!controller.hasLink()) {
        controller.storeDrum(nullptr);
        co_return false;
    }
    auto reading = control::readDrum(controller);
    auto record = co_await reading;
    if (!guard) co_return false;
    // Noted before the move below, which leaves the local pointer empty.
    const bool read = bool(record);
    controller.storeDrum(std::move(record));
    co_return read;
}

std::unique_ptr<codec::DrumState> drumCopy(const control::Rb7kStateModel &controller) {
    if (!controller.drum()) return nullptr;
    auto copy = std::make_unique<codec::DrumState>();
    // The round trip through bytes makes an independent record, so edits to it don't reach the
    // stored one.
    copy->fromBytesPadded(controller.drum()->toBytes(), controller.drum()->byteSize());
    return copy;
}

QCoro::Task<bool> writeDrumWith(control::Rb7kCommands &controller, std::function<void(codec::DrumState &)> change,
                                bool refresh) {
    auto copy = drumCopy(controller.model());
    if (!copy) co_return false;
    if (change) change(*copy);
    QPointer<control::Rb7kCommands> guard(&controller);
    auto sending = setDrum(controller, *copy);
    const CommandResult result = co_await sending;
    if (!guard || !result.ok) co_return false;
    controller.storeDrum(std::move(copy));
    if (refresh) controller.refreshChainAndNotify();
    co_return true;
}

QCoro::Task<bool> setDrumSettings(control::Rb7kCommands &controller, std::optional<int> mode, bool refresh) {
    auto writing = writeDrumWith(
        controller, [mode](codec::DrumState &d) {
            if (mode) d.drumMode->setValue(*mode);
        }, refresh);
    co_return co_await writing;
}

QCoro::Task<bool> setDrumValues(control::Rb7kCommands &controller, DrumValues v) {
    auto writing = writeDrumWith(controller, [v](codec::DrumState &d) { applyDrumValues(d, v); }, true);
    co_return co_await writing;
}

void applyDrumValues(codec::DrumState &d, const DrumValues &v) {
    const std::pair<std::optional<int>, codec::Uint8Field *> fields[] = {
        {v.play, d.drumPlay},  {v.pattern, d.drumPattern}, {v.level, d.drumLevel},
        {v.bass, d.drumBass},  {v.middle, d.drumMiddle},   {v.treble, d.drumTreble}};
    for (const auto &[value, field] : fields) {
        // An absent value leaves its field alone. The pattern stops at 99 and the others at 100,
        // so 120 becomes 99 for the pattern and 100 for the level.
        if (value) field->setValue(std::clamp(*value, 0, field == d.drumPattern ? 99 : 100));
    }
    if (v.tempo) d.setTempo(std::clamp(*v.tempo, 40, 240));
}

std::optional<int> drumReportTempo(const QByteArray &r) {
    if (r.size() < 15) return std::nullopt;
    const int first = codec::tempoFromBytes(quint8(r[13]), quint8(r[14]));
    if (first <= 240) return first;
    if (r.size() < 16) return std::nullopt;
    const int second = codec::tempoFromBytes(quint8(r[14]), quint8(r[15]));
    if (second <= 240) return second;
    return std::nullopt;
}

std::optional<bool> onDrumReport(control::Rb7kCommands &controller, const QByteArray &report) {
    // Without a stored record the tempo is dropped, but the refresh below still runs.
    if (const auto tempo = drumReportTempo(report); tempo && controller.model().drum()) {
        auto copy = drumCopy(controller.model());
        copy->setTempo(*tempo);
        controller.storeDrum(std::move(copy));
    }
    controller.refreshChainAndNotify();
    if (report.size() != 17) return std::nullopt;
    const int open = quint8(report[7]);
    if (open == 1) return true;
    if (open == 0) return false;
    return std::nullopt;
}

DrumPage::DrumPage(control::Rb7kCommands &controller) : m_controller(&controller) {}

DrumPage::~DrumPage() { m_opener.leave(); }

void DrumPage::open() {
    QPointer<control::Rb7kCommands> c = m_controller;
    control::PageOpener::Step switchOn = [c] {
        // The record is looked at when the step runs, not when the page opens, so a drum mode that
        // is already on by then is not sent again.
        if (c && c->model().drum() && c->model().drum()->drumMode->value() == 0) setDrumSettings(*c, 1);
    };
    m_opener.openTunerPage({}, std::move(switchOn), {});
}

void DrumPage::close() {
    m_opener.leave();
    tools::disposeSecondFamilyDrumView(m_view, m_controller.data());
}

} // namespace zyvo::tools
