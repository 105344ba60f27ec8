// How the background list reads of the second and third families end against their virtual devices when
// the device goes silent, the link goes, or the answers come late: every read ends, keeps what it got and
// says what it missed, with an offer to read again.
#include "app/control/list_read_end.h"
#include "tests/support/rb7k_state_seam.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "tests/support/fake_transport.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QLabel>
#include <QAbstractButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using control::ListReadEnd;
using virtual_devices::VirtualRequest;

namespace {

template <class Controller, class Device>
struct ReadRig : testkit::VirtualDeviceLink<Device> {
    Controller controller;
    QTemporaryDir cache;
    QList<ListReadEnd> ends;

    explicit ReadRig(bool recordEnds = true) {
        controller.setLink(&this->link);
        const QString folder = cache.path();
        testkit::commandsOf(controller).irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
        if (recordEnds) controller.listReadEnded = [this](const ListReadEnd &e) { ends << e; };
    }
    // Runs the initial read and lets virtual time go on until both list reads ended (or `ms` passed);
    // `during` runs every 50 ms of it.
    qint64 runRead(qint64 ms, std::function<void()> during = {}) {
        std::optional<bool> ok;
        auto wrap = [](Controller *c, std::optional<bool> *o) -> QCoro::Task<void> {
            const auto r = co_await c->runInitialRead();
            *o = r.success;
        };
        auto t = wrap(&controller, &ok);
        qint64 spent = 0;
        for (; spent < ms; spent += 50) {
            if (ok && controller.presetTaskState() > 1 && controller.irTaskState() > 1) break;
            if (during) during();
            this->vt.advanceBy(50);
        }
        return spent;
    }
    std::optional<ListReadEnd> endOf(ListReadEnd::List list) const {
        for (auto it = ends.crbegin(); it != ends.crend(); ++it)
            if (it->list == list) return *it;
        return std::nullopt;
    }
};

using StompRig = ReadRig<control::StompController, virtual_devices::VirtualVk5a>;
using Rb7kRig = ReadRig<control::Rb7kController, virtual_devices::VirtualRb7k>;

QList<int> allOf(int n) {
    QList<int> out;
    for (int i = 0; i < n; ++i) out << i;
    return out;
}

// A silent stored-preset request: the read ends failed, names every preset and offers to read again; the
// retry on a device that answers again reads the whole list.
template <class Rig>
void silentPresetRead(int total) {
    testkit::RecordingUiPort ui;
    Rig rig(false);
    rig.device.silence(11);
    rig.runRead(60 * 60 * 1000);
    EXPECT_EQ(rig.controller.presetTaskState(), ListReadEnd::kFailed);
    // What the user sees: the dialog naming the failure, with Retry.
    const auto *shown = [&]() -> const testkit::RecordingUiPort::Shown * {
        for (const auto &s : ui.shown)
            if (s.tag == control::kListReadEndDialogTag + "0") return &s;
        return nullptr;
    }();
    ASSERT_TRUE(shown);
    QWidget *content = shown->content.get();
    auto *text = content->findChild<QLabel *>("listReadText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "The presets could not be read from the device.");
    auto *retry = content->findChild<QAbstractButton *>("listReadRetry");
    ASSERT_TRUE(retry);
    rig.device.clearFaults();
    retry->click();
    for (int i = 0; i < 20000 && rig.controller.presetTaskState() == 1; ++i) rig.vt.advanceBy(50);
    EXPECT_EQ(rig.controller.presetTaskState(), ListReadEnd::kDone);
    ASSERT_EQ(rig.controller.presetList().size(), total);
    for (int n = 0; n < total; ++n) EXPECT_TRUE(rig.controller.presetList()[n]) << n;
}

} // namespace

TEST(ListReadEnd, aSilentDeviceDuringThePresetReadIsToldAndOffersToReadAgain) {
    {
        SCOPED_TRACE("ZVK-5A");
        silentPresetRead<StompRig>(54);
    }
    {
        SCOPED_TRACE("ZRB-7K");
        silentPresetRead<Rb7kRig>(99);
    }
}

TEST(ListReadEnd, aFailedPresetKeepsTheOthersAndIsNamed) {
    StompRig rig;
    rig.device.silence(21);
    // Preset 7 scene 1 never answers; its group's other presets and every later group are still read.
    rig.device.dropReplies(virtual_devices::RequestMatch{11, -1, QByteArray::fromHex("070001")}, -1);
    rig.runRead(60 * 60 * 1000);
    EXPECT_EQ(rig.controller.presetTaskState(), ListReadEnd::kPartial);
    ASSERT_EQ(rig.controller.presetList().size(), 54);
    for (int n = 0; n < 54; ++n) EXPECT_EQ(bool(rig.controller.presetList()[n]), n != 7) << n;
    const auto end = rig.endOf(ListReadEnd::List::presets);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->missing, QList<int>{7});
    EXPECT_EQ(control::listReadEndText(*end), "1 of 54 presets could not be read: 8.");
}

// The link goes while the IR lists are read: every task of the read ends (none stays "reading"), and the
// IR lists say they could not be read.
TEST(ListReadEnd, everyTaskEndsWhenTheLinkGoesDuringTheIrListRead) {
    {
        SCOPED_TRACE("ZVK-5A");
        StompRig rig;
        rig.runRead(4 * 60 * 60 * 1000, [&] {
            if (rig.device.requestsOf(VirtualRequest::Kind::framed, 9).size() >= 10) rig.transport.linked = false;
        });
        EXPECT_FALSE(rig.transport.linked);
        EXPECT_NE(rig.controller.irTaskState(), 1);
        EXPECT_NE(rig.controller.presetTaskState(), 1);
        const auto end = rig.endOf(ListReadEnd::List::irSlots);
        ASSERT_TRUE(end);
        EXPECT_NE(end->state, ListReadEnd::kDone);
    }
    {
        SCOPED_TRACE("ZRB-7K");
        Rb7kRig rig;
        rig.runRead(4 * 60 * 60 * 1000, [&] {
            if (rig.device.requests().size() >= 40) rig.transport.linked = false;
        });
        EXPECT_NE(rig.controller.irTaskState(), 1);
        EXPECT_NE(rig.controller.presetTaskState(), 1);
        ASSERT_TRUE(rig.endOf(ListReadEnd::List::irSlots));
        ASSERT_TRUE(rig.endOf(ListReadEnd::List::presets));
    }
}

// Answers 1.5 s late: the reads end within their budgets and report what they missed.
TEST(ListReadEnd, lateAnswersEndTheReadsWithinTheirBudgets) {
    StompRig rig;
    rig.device.replyDelayMs = 1500;
    const qint64 spent = rig.runRead(4 * 60 * 60 * 1000);
    EXPECT_LE(spent, control::kPresetListReadBudgetMs + control::kIrListReadBudgetMs + 60 * 1000);
    EXPECT_NE(rig.controller.presetTaskState(), 1);
    EXPECT_NE(rig.controller.irTaskState(), 1);
    EXPECT_TRUE(rig.endOf(ListReadEnd::List::presets));
    EXPECT_TRUE(rig.endOf(ListReadEnd::List::irSlots));
}

TEST(ListReadEnd, textsNameWhatIsMissing) {
    EXPECT_EQ(control::listReadEndText({ListReadEnd::List::presets, ListReadEnd::kDone, 99, {}}), "");
    EXPECT_EQ(control::listReadEndText({ListReadEnd::List::presets, ListReadEnd::kFailed, 99, allOf(99)}),
              "The presets could not be read from the device.");
    EXPECT_EQ(control::listReadEndText({ListReadEnd::List::irSlots, ListReadEnd::kPartial, 120, {0, 5}}),
              "2 of 120 IR slots could not be read: 1, 6.");
    EXPECT_EQ(control::listReadEndText({ListReadEnd::List::presets, ListReadEnd::kPartial, 99, allOf(20)}),
              "20 of 99 presets could not be read: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 and 8 more.");
    EXPECT_EQ(control::listReadState(99, {}), ListReadEnd::kDone);
    EXPECT_EQ(control::listReadState(99, {3}), ListReadEnd::kPartial);
    EXPECT_EQ(control::listReadState(3, {0, 1, 2}), ListReadEnd::kFailed);
}
