/*
 * Feeds raw MIDI bytes to a ProtocolLink and checks where they end up. DispatchFixture ties a link
 * to a send queue, a recording transport and a RecordingListener; most tests build frames with
 * report() or wrapped(), or write the bytes out, pass them to onIncomingMidiMessage() and then
 * read what the listener recorded. Some also watch what sits beside that path: a waiting request
 * that claims its reply, the control and program change hooks, the model event listeners and the
 * captured log. The last test calls CompositeMessageListener directly, without a link.
 */
#include "app/links/protocol_link.h"
#include "tests/links/link_test_util.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;
using namespace zyvo::links::test;

namespace {

// Records which handler each message reached.
class RecordingListener : public DeviceMessageListener {
public:
    QStringList calls;
    // Can be shorter than calls: the handlers for m14 and presetName get no event, so an index
    // into one list need not fit the other.
    std::vector<DeviceMessageEvent> events;
    void note(const char *name, const DeviceMessageEvent *e = nullptr) {
        calls << name;
        if (e) events.push_back(*e);
    }
    void onControlChangeMessage(const DeviceMessageEvent &e) override { note("cc", &e); }
    void onProgramChangeMessage(const DeviceMessageEvent &e) override { note("pc", &e); }
    void onBpmMessage(const DeviceMessageEvent &e) override { note("bpm", &e); }
    void onPresetMessage(const DeviceMessageEvent &e) override { note("preset", &e); }
    void onMessage12(const DeviceMessageEvent &e) override { note("m12", &e); }
    void onPresetLinkMessage(const DeviceMessageEvent &e) override { note("presetLink", &e); }
    void onMessage14() override { note("m14"); }
    void onPresetNameMessage() override { note("presetName"); }
    void onSystemSetMessage(const DeviceMessageEvent &e) override { note("systemSet", &e); }
    void onDeviceStateMessage(const DeviceMessageEvent &e) override { note("deviceState", &e); }
    void onLoopMessage(const DeviceMessageEvent &e) override { note("loop", &e); }
    void onDrumMessage(const DeviceMessageEvent &e) override { note("drum", &e); }
    void onMessage91(const DeviceMessageEvent &e) override { note("m91", &e); }
    void onModuleInfoMessage(const DeviceMessageEvent &e) override { note("moduleInfo", &e); }
    void onTunerMessage(const DeviceMessageEvent &e) override { note("tuner", &e); }
    void onSpecialCommandMessage(const DeviceMessageEvent &e) override { note("special", &e); }
    void onMessage120(const DeviceMessageEvent &e) override { note("m120", &e); }
    void onMessage123(const DeviceMessageEvent &e) override { note("m123", &e); }
    void onMessage125(const DeviceMessageEvent &e) override { note("m125", &e); }
};

// The eight zero bytes used by default match the payload size wrapped() builds. A test that needs
// a payload that is too short or has certain contents passes its own.
QByteArray report(int msgId, int dir, const QByteArray &payload = QByteArray(8, '\0')) {
    return buildNepFrame(kDefaultIdentifier, 0x70, quint8(msgId), quint8(dir), payload).encode();
}

// Puts one report inside another: report 126 carries the inner message number and inner direction
// as its first two payload bytes, then six bytes of data. wrapped(12, 2) thus has the payload 0C
// 02 00 00 00 00 00 00.
QByteArray wrapped(int inner, int innerDir) {
    QByteArray p;
    p.append(char(inner));
    p.append(char(innerDir));
    p.append(QByteArray(6, '\0'));
    return report(126, 2, p);
}

struct DispatchFixture {
    testkit::ScopedVirtualTime vt;
    SendQueue queue;
    testkit::RecordingTransport transport;
    // Takes the addresses of queue and transport, so both are declared before it and outlive it.
    ProtocolLink link{&queue, &transport};
    RecordingListener listener;
    DispatchFixture() {
        // Must be the identifier report() puts in its frames, since SysEx with another one does
        // not reach the listeners.
        link.setVidBytes(kDefaultIdentifier);
        link.addMessageListener(&listener);
        transport.link = &link;
    }
};

} // namespace

TEST(IncomingDispatch, eachKindOfMessageReachesItsHandler) {
    struct Case {
        QByteArray message;
        QString handler; // empty: none
    };
    // The same number can lead to different handlers by route: 120 sent directly is presetLink but
    // wrapped is m120, and 11 is handled only when wrapped. Direction matters too: wrapped 24
    // reaches loop with direction 3 and nothing with 2, while 99 needs 2 rather than 0. The
    // two-byte B0 07 and the lone C0 lack their last data byte and are dropped.
    const std::vector<Case> cases{
        {hex("B4 07 64"), "cc"},           {hex("B0 07"), ""},                 {hex("C2 05"), "pc"},
        {hex("C0"), ""},                   {hex("90 3C 40"), ""},              {report(24, 0), "loop"},
        {report(25, 3), "drum"},           {report(91, 1), "m91"},             {report(99, 2), "moduleInfo"},
        {report(99, 0), ""},               {report(111, 0), "tuner"},          {report(117, 3), "special"},
        {report(120, 1), "presetLink"},    {report(125, 2), "m125"},           {report(11, 2), ""},
        {report(3, 1), "bpm"},             {report(20, 1), "systemSet"},       {wrapped(12, 2), "m12"},
        {wrapped(11, 0), "preset"},        {wrapped(13, 2), "presetLink"},     {wrapped(20, 0), "systemSet"},
        {wrapped(111, 2), "tuner"},        {wrapped(123, 3), "m123"},          {wrapped(24, 3), "loop"},
        {wrapped(24, 2), ""},              {wrapped(14, 3), "m14"},            {wrapped(3, 2), "bpm"},
        {wrapped(25, 2), "drum"},          {wrapped(21, 1), "deviceState"},    {wrapped(120, 2), "m120"},
        {wrapped(18, 2), "presetName"},    {wrapped(18, 0), ""},               {wrapped(77, 2), ""},
    };
    for (const auto &c : cases) {
        // A new fixture for each row keeps the calls of earlier rows out of the comparison.
        DispatchFixture f;
        f.link.onIncomingMidiMessage(c.message);
        // Comparing the whole list also catches a message that reaches a second handler besides
        // the expected one.
        const QStringList expected = c.handler.isEmpty() ? QStringList{} : QStringList{c.handler};
        EXPECT_EQ(f.listener.calls, expected) << links::hexList(c.message).toStdString();
    }
}

TEST(IncomingDispatch, unknownReportIsLoggedWithItsFrame) {
    DispatchFixture f;
    testkit::LogCapture log;
    // Report 99 has a handler for direction 2, so direction 0 makes it unknown. The logged uid 112
    // is the 0x70 that report() writes into the frame.
    f.link.onIncomingMidiMessage(report(99, 0, hex("01")));
    EXPECT_TRUE(log.lines().contains(
        "收到未知消息 99, 数据:NEPStruct(data: [01], vidBytes: 3, msgId:99, uid: 112, dir:0)"));
    EXPECT_TRUE(f.listener.calls.isEmpty());
}

TEST(IncomingDispatch, wrappedReportWithShortPayloadIsLoggedAndDropped) {
    DispatchFixture f;
    testkit::LogCapture log;
    // Two payload bytes name a valid inner message, 12 with direction 2, but the six data bytes
    // are absent, so decoding fails before any inner dispatch.
    f.link.onIncomingMidiMessage(report(126, 2, hex("0c 02")));
    EXPECT_TRUE(log.lines().contains("SyxReqCmdStruct fromBytes error [0c, 02]"));
    EXPECT_TRUE(f.listener.calls.isEmpty());
}

TEST(IncomingDispatch, bpmReportThatDoesNotDecodeStillReachesListenersWithoutRecord) {
    DispatchFixture f;
    testkit::LogCapture log;
    f.link.onIncomingMidiMessage(report(3, 2, hex("01 02")));
    // An assertion that stops the test, because the next line reads events[0].
    ASSERT_EQ(f.listener.calls, QStringList{"bpm"});
    EXPECT_FALSE(f.listener.events[0].record.has_value());
    EXPECT_TRUE(log.contains("error _handerReceivedInData kSYX_BPM "));
    DispatchFixture g;
    // The same report with a full payload: the first byte, 03, becomes the record's msgID, the
    // second is the direction, and the remaining six form the buffer.
    g.link.onIncomingMidiMessage(report(3, 2, hex("03 02 01 02 03 04 05 06")));
    ASSERT_TRUE(g.listener.events[0].record.has_value());
    EXPECT_EQ(g.listener.events[0].record->msgID, 3);
    EXPECT_EQ(g.listener.events[0].record->buffer, hex("01 02 03 04 05 06"));
}

TEST(IncomingDispatch, otherManufacturerOrTruncatedSysExNeverReachesListeners) {
    DispatchFixture f;
    // The first message differs from a loop report (0x18 is 24) just in the identifier's last
    // byte, 7B instead of 7A. The last three stop within the header or right after it. One check
    // after the loop covers all five, as none may add a call.
    for (const auto &m : {hex("F0 00 21 7B 70 18 00 00 00 00 00 00 00 00 00 F7"), hex("F0 43 58 70 18 00 F7"),
                          hex("F0 00 21 7A 70"), hex("F0"), hex("F0 00 21 7A")}) {
        f.link.onIncomingMidiMessage(m);
    }
    EXPECT_TRUE(f.listener.calls.isEmpty());
}

TEST(IncomingDispatch, repeatedHeaderPatternIsCutBeforeFraming) {
    DispatchFixture f;
    f.link.setVidBytes(kFixedTwoByteHeader);
    // The four-byte pattern 43 58 70 7E three times: parsed as a single 126 report... with dir after.
    const QByteArray m = hex("F0 43 58 70 7E 43 58 70 7E 43 58 70 7E 02 0B 00 00 00 00 00 00 00 F7");
    // Two of the three copies are removed. What is left reads as report 7E (126), direction 02,
    // with the payload 0B 00 and six zero bytes: wrapped message 11, which is preset. The
    // listener's event holds the shortened bytes, not those received.
    f.link.onIncomingMidiMessage(m);
    EXPECT_EQ(f.listener.calls, QStringList{"preset"});
    EXPECT_EQ(f.listener.events[0].message, hex("F0 43 58 70 7E 02 0B 00 00 00 00 00 00 00 F7"));
}

TEST(IncomingDispatch, claimedReplyNeverReachesListenersButUnclaimedActivityIsReported) {
    DispatchFixture f;
    int activity = 0;
    f.link.setDataActivityCallback([&](bool flag, const QByteArray &) {
        EXPECT_FALSE(flag);
        ++activity;
    });
    Outcome out;
    // Leaves a request for message 24 waiting. The first report 24 completes it at once, without
    // the clock moving, and goes no further. The identical second report finds nobody waiting, so
    // it takes the ordinary route to the loop handler and the activity callback.
    auto run = collect(f.link.sendAndWaitReply("getLoop", 24, 0), &out);
    f.link.onIncomingMidiMessage(report(24, 2, hex("01")));
    ASSERT_TRUE(out.done());
    EXPECT_TRUE(f.listener.calls.isEmpty());
    EXPECT_EQ(activity, 0);
    f.link.onIncomingMidiMessage(report(24, 2, hex("01")));
    EXPECT_EQ(f.listener.calls, QStringList{"loop"});
    EXPECT_EQ(activity, 1);
}

TEST(IncomingDispatch, modelHooksSeeControlAndProgramChanges) {
    DispatchFixture f;
    std::vector<std::pair<int, int>> ccs;
    std::vector<int> pcs;
    f.link.setControlChangeHook([&](int c, int v) { ccs.emplace_back(c, v); });
    f.link.setProgramChangeHook([&](int p) { pcs.push_back(p); });
    // The low four bits of the status byte are the channel, here 5 and then 15. The hooks are not
    // given it: B5 14 01 arrives as controller 20 (0x14) with value 1, and CF 09 as program 9.
    f.link.onIncomingMidiMessage(hex("B5 14 01"));
    f.link.onIncomingMidiMessage(hex("CF 09"));
    EXPECT_EQ(ccs, (std::vector<std::pair<int, int>>{{20, 1}}));
    EXPECT_EQ(pcs, std::vector<int>{9});
}

TEST(IncomingDispatch, wrappedReport22RunsTheRefreshThenAnnouncesChangedControlData) {
    DispatchFixture f;
    int refreshedWith = -1;
    QStringList events;
    // Finishes without suspending, so the event can be expected as soon as onIncomingMidiMessage()
    // returns. The starting value of -1 shows whether the handler ran at all.
    f.link.setWrappedReport22Handler([&](int arg) -> QCoro::Task<void> {
        refreshedWith = arg;
        co_return;
    });
    f.link.addModelEventListener([&](const QString &e, const XDeviceSendResult &) { events << e; });
    QByteArray p = hex("16 02 05 00 00 00 00 00");
    f.link.onIncomingMidiMessage(report(126, 2, p));
    // The frame is F0, three identifier bytes, 70, 7E, 02 and then the payload from index 7. Index
    // 8 is therefore the second payload byte, 02, and not the 05 after it.
    EXPECT_EQ(refreshedWith, byteAt(report(126, 2, p), 8));
    EXPECT_EQ(events, QStringList{"midiCCDataChanged"});
}

TEST(DeviceDataListener, controlChange20AnnouncesChangedDeviceData) {
    DispatchFixture f;
    DeviceDataListener data(&f.link);
    f.link.addMessageListener(&data);
    QStringList details;
    f.link.addModelEventListener([&](const QString &e, const XDeviceSendResult &p) {
        EXPECT_EQ(e, "midiDataChanged");
        details << p.detail;
    });
    // Controller 20 (0x14) announces "current" for value 0 and "reset" for value 1, on any of the
    // channels used here. Value 2, controller 21 and the message without a value byte announce
    // nothing.
    for (const auto &m : {hex("B3 14 00"), hex("B0 14 01"), hex("B0 14 02"), hex("B0 15 00"), hex("B0 14")})
        f.link.onIncomingMidiMessage(m);
    EXPECT_EQ(details, (QStringList{"current", "reset"}));
}

TEST(CompositeMessageListener, forwardsControlChangesAndSpecialCommandsToMembersInOrder) {
    CompositeMessageListener composite;
    RecordingListener a, b;
    composite.addMember(&a);
    composite.addMember(&b);
    // Adding a member twice has no effect: a still gets each forwarded message once.
    composite.addMember(&a);
    composite.onControlChangeMessage({hex("B0 01 02"), std::nullopt});
    composite.onSpecialCommandMessage({hex("F0"), std::nullopt});
    // Loop messages are not passed on, so neither member's list gains a "loop" entry.
    composite.onLoopMessage({hex("F0"), std::nullopt});
    EXPECT_EQ(a.calls, (QStringList{"cc", "special"}));
    EXPECT_EQ(b.calls, (QStringList{"cc", "special"}));
}
