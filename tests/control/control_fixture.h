#pragma once

#include "app/links/nep_frame.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <optional>

namespace zyvo::control::test {

inline QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Runs a task on virtual time for ms and hands back its result (none when it did not finish).
template <typename T>
std::optional<T> runFor(testkit::ScopedVirtualTime &vt, QCoro::Task<T> task, int ms) {
    std::optional<T> out;
    auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
    auto w = wrap(std::move(task), &out);
    vt.advanceBy(ms);
    return out;
}
// The same for a task without result: true when it finished.
inline bool runVoidFor(testkit::ScopedVirtualTime &vt, QCoro::Task<void> task, int ms) {
    bool done = false;
    auto wrap = [](QCoro::Task<void> t, bool *d) -> QCoro::Task<void> {
        co_await std::move(t);
        *d = true;
    };
    auto w = wrap(std::move(task), &done);
    vt.advanceBy(ms);
    return done;
}

// A link over a recording transport on virtual time; `answers` scripts command replies by command code.
struct LinkFixture {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    QByteArray header = hex("00217a");
    std::map<int, std::function<std::optional<QByteArray>(const links::NEPStruct &request)>> answers;
    QList<links::NEPStruct> framesSeen;

    LinkFixture() {
        link.setVidBytes(header);
        link.bindTransports(&transport);
        transport.link = &link;
        transport.responder = [this](const QByteArray &packet) -> QList<QByteArray> {
            const auto f = links::parseSysexWithHeaders(packet, header);
            if (!f) return {};
            framesSeen.append(*f);
            const auto it = answers.find(f->msgId);
            if (it == answers.end()) return {};
            const auto payload = it->second(*f);
            if (!payload) return {};
            return {links::buildNepFrame(header, links::kRequestUid, f->msgId, 2, *payload).encode()};
        };
    }
    // The control and program changes written, in order (SysEx left out).
    QList<QByteArray> shortMessages() const {
        QList<QByteArray> out;
        for (const auto &p : transport.written) {
            if (!p.isEmpty() && quint8(p[0]) != 0xF0) out << p;
        }
        return out;
    }
    template <typename T>
    std::optional<T> run(QCoro::Task<T> task, int ms = 30000) {
        return runFor(vt, std::move(task), ms);
    }
    bool runVoid(QCoro::Task<void> task, int ms = 30000) { return runVoidFor(vt, std::move(task), ms); }
};

} // namespace zyvo::control::test
