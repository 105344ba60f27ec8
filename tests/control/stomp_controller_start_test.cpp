// The third family's controller as its home page makes it: the start state and the start order.
#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_start_read.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/virtual_timers.h"
#include "tests/support/unstarted_controller.h"

#include <gtest/gtest.h>

using namespace zyvo;

TEST(StompControllerStart, aNewControllerHoldsItsStartStateAndStandsOnItsLink) {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    links::ProtocolLink link{&queue};
    auto controller = control::newStompController(testkit::unstartedOptions<control::StompControllerOptions>(link));
    EXPECT_EQ(controller->link(), &link);
    ASSERT_EQ(controller->presetList().size(), 54);
    for (const auto &place : controller->presetList()) EXPECT_FALSE(place);
    EXPECT_EQ(controller->presetNameText().text(), "--");
    auto *state = control::stompStartState(*controller);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->tunerDisplay, frame::TunerDisplay::Tuner_Flowing_Display);
    EXPECT_EQ(state->tunerRecord, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(controller->cabNames().isEmpty());
}

TEST(StompControllerStart, theRouterAndCabinetNamesWaitForTheNextFrameAndTheHubForOneSecond) {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    links::ProtocolLink link{&queue};
    links::DeviceEventDispatcher hub;
    int managerLookups = 0;
    control::StompControllerOptions options;
    options.link = &link;
    options.hub = &hub;
    options.manager = [&managerLookups]() -> links::ConnectionManager * {
        ++managerLookups;
        return nullptr;
    };
    auto controller = control::newStompController(options);
    EXPECT_EQ(managerLookups, 0) << "not while the controller is made";
    EXPECT_TRUE(controller->cabNames().isEmpty());
    vt.advanceBy(1);
    EXPECT_EQ(managerLookups, 1);
    EXPECT_FALSE(controller->cabNames().isEmpty());
    EXPECT_TRUE(hub.eventListeners().empty());
    vt.advanceBy(1000);
    EXPECT_EQ(hub.eventListeners().size(), 1u);
    EXPECT_EQ(hub.otherMembers().size(), 1u);
    controller.reset();
    EXPECT_TRUE(hub.eventListeners().empty()) << "the controller leaves the hub when it goes";
}
