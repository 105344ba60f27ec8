#include "app/tools/tuner_state.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/rb7k/rb7k_wiring.h"
#include "app/control/rb7k/rb7k_start_read.h"
#include "app/control/ui_port.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/control/stomp/stomp_start_read.h"
#include "app/controls/toasts.h"
#include "app/tools/tool_dialogs.h"
#include "engine/tasks.h"

namespace zyvo::tools {

namespace {

// What a controller keeps for its tuner beyond its own fields: the second family's record, whether the
// first family's record came from a successful read, and the live reading of a controller without a start
// state. A child of the controller, made on first use.
class TunerHolder : public QObject {
public:
    explicit TunerHolder(QObject *parent) : QObject(parent) {}
    std::unique_ptr<codec::TunerState> record;
    bool firstFamilyHeld = true;
    std::array<int, 4> reading{0, 0, 0, 0};
};

TunerHolder *findHolder(const QObject &controller) {
    for (QObject *child : controller.children()) {
        if (auto *h = dynamic_cast<TunerHolder *>(child)) return h;
    }
    return nullptr;
}

TunerHolder &holder(const QObject &controller) {
    if (TunerHolder *h = findHolder(controller)) return *h;
    return *new TunerHolder(const_cast<QObject *>(&controller));
}

std::array<int, 4> &readingArray(const control::Rb7kStateModel &c) {
    if (auto *s = control::rb7kStartState(c)) return s->tunerRecord;
    return holder(c).reading;
}
std::array<int, 4> &readingArray(const control::StompStateModel &c) {
    if (auto *s = control::stompStartState(c)) return s->tunerRecord;
    return holder(c).reading;
}
std::array<int, 4> &readingArray(const control::Qt40StateModel &c) { return holder(c).reading; }

TunerReading fromArray(const std::array<int, 4> &a) { return {a[0], a[1], a[2], a[3]}; }
void intoArray(std::array<int, 4> &a, const TunerReading &r) { a = {r.state, r.note, r.stringNumber, r.cents}; }

TunerValues valuesOf(const QByteArray &five) {
    TunerValues v;
    if (five.size() < 5) return v;
    v.held = true;
    v.status = quint8(five[0]);
    v.tunerMode = quint8(five[1]);
    v.tunerPitch = quint8(five[2]);
    v.tunerMute = quint8(five[3]);
    v.xmode = quint8(five[4]);
    return v;
}

std::unique_ptr<codec::TunerState> recordOf(const std::array<int, 5> &fields) {
    auto t = std::make_unique<codec::TunerState>();
    t->status->setValue(fields[0]);
    t->tunerMode->setValue(fields[1]);
    t->tunerPitch->setValue(fields[2]);
    t->tunerMute->setValue(fields[3]);
    t->xmode->setValue(fields[4]);
    return t;
}

} // namespace

// ---------------------------------------------------------------- first family

bool holdsTunerRecord(const control::Qt40StateModel &controller) { return holder(controller).firstFamilyHeld; }

QCoro::Task<void> readTuner(control::Qt40Commands &controller) {
    QPointer<control::Qt40Commands> c(&controller);
    auto reading = getTuner(controller);
    std::unique_ptr<codec::TunerState> state = co_await reading;
    if (!c) co_return;
    holder(c->model()).firstFamilyHeld = bool(state);
    if (state) {
        c->storeTunerRecord({int(state->status->value()), int(state->tunerMode->value()), int(state->tunerPitch->value()),
                             int(state->tunerMute->value()), int(state->xmode->value())});
    }
}

QCoro::Task<CommandResult> setTunerEnabled(control::Qt40Commands &controller, int value) {
    QPointer<control::Qt40Commands> c(&controller);
    if (!controller.model().hasLink() || !controller.model().isLinkConnected()) co_return CommandResult{};
    CommandResult result;
    if (holder(controller.model()).firstFamilyHeld) {
        // The record keeps what the device holds until it takes the new switch.
        std::array<int, 5> asked = controller.model().tunerRecord();
        asked[0] = value;
        const auto record = recordOf(asked);
        auto sending = setTuner(controller, record.get());
        result = co_await sending;
        if (!c) co_return result;
        // Only the switch is the write's: a field the device reported meanwhile stays.
        if (result.ok) {
            std::array<int, 5> held = c->model().tunerRecord();
            held[0] = value;
            c->storeTunerRecord(held);
        }
    }
    c->refreshLooperState();
    co_return result;
}

// ---------------------------------------------------------------- second family

codec::TunerState *tunerState(const control::Rb7kStateModel &controller) { return holder(controller).record.get(); }

QCoro::Task<void> readTuner(control::Rb7kCommands &controller) {
    QPointer<control::Rb7kCommands> c(&controller);
    auto reading = getTuner(controller);
    std::unique_ptr<codec::TunerState> state = co_await reading;
    if (!c) co_return;
    holder(c->model()).record = std::move(state);
}

QCoro::Task<CommandResult> updateTunerSettings(control::Rb7kCommands &controller, TunerUpdate update,
                                               bool showLoading) {
    QPointer<control::Rb7kCommands> c(&controller);
    if (!controller.hasLink()) co_return CommandResult{};
    if (showLoading) control::uiPort().showLoading();
    codec::TunerState *record = tunerState(controller.model());
    if (record) {
        if (update.status) record->status->setValue(*update.status);
        if (update.tunerMode) record->tunerMode->setValue(*update.tunerMode);
        if (update.tunerPitch) record->tunerPitch->setValue(*update.tunerPitch);
        if (update.tunerMute) record->tunerMute->setValue(*update.tunerMute);
    }
    auto sending = setTuner(controller, record);
    CommandResult result = co_await sending;
    if (showLoading) control::uiPort().dismissLoading();
    if (!c) co_return result;
    c->bumpLooperRevisionRb7k();
    co_return result;
}

// ---------------------------------------------------------------- values and readings

TunerValues tunerValues(const control::Qt40StateModel &c) {
    if (!holdsTunerRecord(c)) return {};
    const auto &f = c.tunerRecord();
    return {true, f[0], f[1], f[2], f[3], f[4]};
}
TunerValues tunerValues(const control::Rb7kStateModel &c) {
    const codec::TunerState *t = tunerState(c);
    return t ? valuesOf(t->toBytes()) : TunerValues{};
}
TunerValues tunerValues(const control::StompStateModel &c) { return valuesOf(c.tunerFields()); }

TunerReading tunerReading(const control::Qt40StateModel &c) { return fromArray(readingArray(c)); }
TunerReading tunerReading(const control::Rb7kStateModel &c) { return fromArray(readingArray(c)); }
TunerReading tunerReading(const control::StompStateModel &c) { return fromArray(readingArray(c)); }

void setTunerReading(control::Qt40Commands &c, TunerReading r) {
    intoArray(readingArray(c.model()), r);
    c.refreshLooperState();
}
void setTunerReading(control::Rb7kCommands &c, TunerReading r) {
    intoArray(readingArray(c.model()), r);
    c.refreshLooperState();
}
void setTunerReading(control::StompCommands &c, TunerReading r) {
    intoArray(readingArray(c.model()), r);
    c.refreshLooperState();
}
void clearTunerReading(control::Qt40Commands &c) { intoArray(readingArray(c.model()), {}); }
void clearTunerReading(control::Rb7kCommands &c) { intoArray(readingArray(c.model()), {}); }
void clearTunerReading(control::StompCommands &c) { intoArray(readingArray(c.model()), {}); }

// ---------------------------------------------------------------- reports

control::DeviceReportSubscription::Handler TunerReportListener::reportHandler(frame::FamilySlot family) {
    return [family](const control::DeviceReport &report) {
        if (report.kind == control::DeviceReportKind::tuner) applyToolSwitchReport(tunerDialogTag(), family, report.message);
    };
}

void TunerReportListener::detach() { m_reports.detach(); }

// ---------------------------------------------------------------- the pages' face

namespace {


class Qt40Tuner final : public TunerDevice {
public:
    explicit Qt40Tuner(control::Qt40Commands &c) : m_c(&c) {}
    frame::FamilySlot family() const override { return frame::FamilySlot::First; }
    const control::FamilyController *controller() const override { return m_c ? &m_c->familyPart() : nullptr; }
    TunerValues values() const override { return m_c ? tunerValues(m_c->model()) : TunerValues{}; }
    TunerReading reading() const override { return m_c ? tunerReading(m_c->model()) : TunerReading{}; }
    QCoro::Task<void> read() override {
        if (!m_c) co_return;
        auto reading = readTuner(*m_c);
        co_await reading;
    }
    void setTunerEnabled(int on) override {
        if (m_c) engine::launch(tools::setTunerEnabled(*m_c, on));
    }
    void resetTunerReading() override {
        if (m_c) clearTunerReading(*m_c);
    }
    void changeSetting(TunerField field, int value) override {
        if (!m_c) return;
        control::Qt40Commands::TunerFields f;
        switch (field) {
        case TunerField::status: f.f1 = value; break;
        case TunerField::tunerMode: f.f2 = value; break;
        case TunerField::tunerPitch: f.f3 = value; break;
        case TunerField::tunerMute: f.f4 = value; break;
        case TunerField::xmode: f.f5 = value; break;
        }
        engine::launch(m_c->setTunerParams2(f));
    }

private:
    QPointer<control::Qt40Commands> m_c;
};

class Rb7kTuner final : public TunerDevice {
public:
    explicit Rb7kTuner(control::Rb7kCommands &c) : m_c(&c) {}
    frame::FamilySlot family() const override { return frame::FamilySlot::Second; }
    const control::FamilyController *controller() const override { return m_c ? &m_c->familyPart() : nullptr; }
    TunerValues values() const override { return m_c ? tunerValues(m_c->model()) : TunerValues{}; }
    TunerReading reading() const override { return m_c ? tunerReading(m_c->model()) : TunerReading{}; }
    QCoro::Task<void> read() override {
        if (!m_c) co_return;
        auto reading = readTuner(*m_c);
        co_await reading;
    }
    void setTunerEnabled(int on) override {
        TunerUpdate u;
        u.status = on;
        if (m_c) engine::launch(updateTunerSettings(*m_c, u, false));
    }
    void resetTunerReading() override {
        if (m_c) clearTunerReading(*m_c);
    }
    void changeSetting(TunerField field, int value) override {
        if (!m_c) return;
        TunerUpdate u;
        switch (field) {
        case TunerField::status: u.status = value; break;
        case TunerField::tunerMode: u.tunerMode = value; break;
        case TunerField::tunerPitch: u.tunerPitch = value; break;
        case TunerField::tunerMute: u.tunerMute = value; break;
        case TunerField::xmode: return; // this family has no flat tuning
        }
        engine::launch(updateTunerSettings(*m_c, u));
    }

private:
    QPointer<control::Rb7kCommands> m_c;
};

class StompTuner final : public TunerDevice {
public:
    explicit StompTuner(control::StompCommands &c) : m_c(&c) {}
    frame::FamilySlot family() const override { return frame::FamilySlot::Third; }
    const control::FamilyController *controller() const override { return m_c ? &m_c->familyPart() : nullptr; }
    TunerValues values() const override { return m_c ? tunerValues(m_c->model()) : TunerValues{}; }
    TunerReading reading() const override { return m_c ? tunerReading(m_c->model()) : TunerReading{}; }
    QCoro::Task<void> read() override {
        if (!m_c) co_return;
        auto reading = m_c->getTunerState();
        co_await reading;
    }
    void setTunerEnabled(int on) override {
        if (m_c) engine::launch(m_c->applyTunerSettings(on, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
    }
    void resetTunerReading() override {
        if (m_c) clearTunerReading(*m_c);
    }
    void changeSetting(TunerField field, int value) override {
        if (!m_c) return;
        std::optional<int> v[5];
        v[int(field)] = value;
        engine::launch(m_c->applyTunerSettings(v[0], v[1], v[2], v[3], v[4], true));
    }

private:
    QPointer<control::StompCommands> m_c;
};

} // namespace

std::unique_ptr<TunerDevice> tunerDevice(control::Qt40Commands &c) { return std::make_unique<Qt40Tuner>(c); }
std::unique_ptr<TunerDevice> tunerDevice(control::Rb7kCommands &c) { return std::make_unique<Rb7kTuner>(c); }
std::unique_ptr<TunerDevice> tunerDevice(control::StompCommands &c) { return std::make_unique<StompTuner>(c); }

std::unique_ptr<TunerDevice> tunerDeviceFrom(frame::FamilySlot family, frame::ServiceRegistry &registry) {
    switch (family) {
    case frame::FamilySlot::First:
        if (auto *c = control::findQt40Commands(registry)) return tunerDevice(*c);
        break;
    case frame::FamilySlot::Second:
        if (auto *c = control::rb7kCommandsIn(registry)) return tunerDevice(*c);
        break;
    case frame::FamilySlot::Third:
        if (auto *c = control::findStompCommands(registry)) return tunerDevice(*c);
        break;
    }
    return nullptr;
}

} // namespace zyvo::tools
