/*
 * Checks the capture slot helpers against a simulated device, plus two plain functions for finite
 * curves and file extensions. A sent packet goes through the recording transport to the device's
 * responder, which decodes it, stores command, params and data, and normally returns an
 * acknowledgement frame. Tests start a task through run(), which moves virtual time forward, and
 * then read the stored packages.
 */
#include "app/codec/byte_utils.h"
#include "app/links/nep_frame.h"
#include "app/links/packaged_transfer.h"
#include "app/models/captures/capture_slots.h"
#include "tests/support/fake_transport.h"

#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zyvo;
using namespace zyvo::models;

namespace {

struct Package {
    int command;
    QByteArray params;
    QByteArray data;
};

// A device on the virtual link that acknowledges every package (unless told to refuse) and keeps them.
struct VirtualDevice {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    // The link is built from the queue and later bound to the transport, so both are declared
    // before it and outlive it.
    links::ProtocolLink link{&queue};
    QByteArray header = QByteArray::fromHex("4358");
    QList<Package> packages;
    bool refuse = false;

    VirtualDevice() {
        link.setVidBytes(header);
        link.bindTransports(&transport);
        transport.link = &link;
        // A packet that does not parse under this header gets no reply and is not recorded.
        transport.responder = [this](const QByteArray &packet) -> QList<QByteArray> {
            const auto f = links::parseSysexWithHeaders(packet, header);
            if (!f) return {};
            const auto p = links::TransferPackage::decode(codec::unpack7BitBytes(f->data));
            packages.append({f->msgId, p->params.data(), p->data()});
            // The package is already stored here, so a refused command still shows up in packages.
            // Refusing means staying silent, which leaves the sender to give up by itself.
            if (refuse) return {};
            return {links::buildNepFrame(header, links::kRequestUid, quint8(f->msgId), 3, QByteArray(1, '\0')).encode()};
        };
    }
    // Returns an empty optional if the task has not finished within 120000 ms of virtual time.
    // Comparing the result with true or false therefore also catches a task that hangs.
    template <typename T>
    std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        // The task is passed as a parameter rather than captured, so the coroutine's own frame
        // keeps it alive.
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        vt.advanceBy(120000);
        return out;
    }
    // Joins the data of the packages with exactly these params, in the order they arrived.
    QByteArray payloadWith(const QByteArray &params) const {
        QByteArray out;
        for (const auto &p : packages)
            if (p.params == params) out += p.data;
        return out;
    }
};

// Makes 1024 points per curve, the second mirroring the first: base 10 gives 10, 11, 12 and -10,
// -11, -12.
CaptureCurves curves(double base) {
    CaptureCurves c;
    for (int i = 0; i < 1024; ++i) {
        c.first << base + i;
        c.second << -base - i;
    }
    c.factor = 1.0;
    return c;
}

} // namespace

TEST(CaptureSlots, deletingSlotThreeSendsZeroThreeSixUnderCommand88) {
    VirtualDevice device;
    EXPECT_EQ(device.run(sendCaptureSlotDelete(device.link, 3)), true);
    ASSERT_EQ(device.packages.size(), 1);
    EXPECT_EQ(device.packages[0].command, 88);
    EXPECT_EQ(device.packages[0].data, QByteArray::fromHex("000306"));

    device.refuse = true;
    EXPECT_EQ(device.run(sendCaptureSlotDelete(device.link, 4)), false);
    EXPECT_EQ(device.run(sendCaptureSlotDelete(device.link, 300)), false);
}

TEST(CaptureSlots, onlyAllFiniteCurvesCountAsFinite) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const struct {
        QVector<double> first, second;
        bool finite;
    } cases[] = {{curves(0).first, curves(0).second, true}, {{}, {}, true}, {{1.0, nan}, {2.0}, false},
                 {{1.0}, {-inf}, false}, {{inf}, {}, false}};
    // Two empty curves count as finite, and one bad value in either curve is enough to fail.
    for (const auto &c : cases) EXPECT_EQ(curvesAreFinite(c.first, c.second), c.finite);
}

TEST(CaptureSlots, pickerExtensionsFollowTheOptions) {
    EXPECT_EQ(captureFileExtensions(), (QStringList{"nam", "NAM", "image", "deepImage", "namb"}));
    // The second option drops deepImage alone; the first, tested below, leaves just the two
    // spellings of nam.
    EXPECT_EQ(captureFileExtensions(false, true), (QStringList{"nam", "NAM", "image", "namb"}));
    EXPECT_EQ(captureFileExtensions(true, true), (QStringList{"nam", "NAM"}));
}
