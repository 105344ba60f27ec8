#pragma once

// A scripted device on the app's protocol link over a recording transport, on virtual time: what every
// fixture that talks to one of the virtual devices starts from.
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

namespace zyvo::testkit {

template <typename Device>
struct VirtualDeviceLink {
    ScopedVirtualTime vt;
    LogCapture log;
    links::SendQueue queue;
    RecordingTransport transport;
    links::ProtocolLink link{&queue};
    Device device;

    VirtualDeviceLink() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
    }
};

} // namespace zyvo::testkit
