#include "app/codec/byte_utils.h"
#include "app/links/nep_frame.h"
#include "app/links/packaged_transfer.h"
#include "app/models/captures/capture_slots.h"
#include "engine/engine.h"
#include "host/core/imagelib/imagelib_plugin.h"
#include "tests/support/fake_transport.h"
#include "tests/support/nam_model_files.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

#include <cmath>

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
    links::ProtocolLink link{&queue};
    QByteArray header = QByteArray::fromHex("4358");
    QList<Package> packages;
    bool refuse = false;

    VirtualDevice() {
        link.setVidBytes(header);
        link.bindTransports(&transport);
        transport.link = &link;
        transport.responder = [this](const QByteArray &packet) -> QList<QByteArray> {
            const auto f = links::parseSysexWithHeaders(packet, header);
            if (!f) return {};
            const auto p = links::TransferPackage::decode(codec::unpack7BitBytes(f->data));
            packages.append({f->msgId, p->params.data(), p->data()});
            if (refuse) return {};
            return {links::buildNepFrame(header, links::kRequestUid, quint8(f->msgId), 3, QByteArray(1, '\0')).encode()};
        };
    }
    template <typename T>
    std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        vt.advanceBy(120000);
        return out;
    }
    QByteArray payloadWith(const QByteArray &params) const {
        QByteArray out;
        for (const auto &p : packages)
            if (p.params == params) out += p.data;
        return out;
    }
};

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

TEST(CaptureSlots, importSendsThePaddedHeaderThenBothListsAsFloats) {
    VirtualDevice device;
    CaptureInfo info = namFileCaptureInfo("/x/Lead.nam");
    info.imageType = 4;
    EXPECT_EQ(device.run(sendCaptureToSlot(device.link, info, curves(1), 2)), CaptureSlotSend::imported);
    const QByteArray headerPayload = device.payloadWith(QByteArray::fromHex("00020500"));
    ASSERT_EQ(headerPayload.size(), 128);
    EXPECT_EQ(headerPayload.left(112), info.blackboxInfoBytes());
    const QByteArray data = device.payloadWith(QByteArray::fromHex("00020104"));
    ASSERT_EQ(data.size(), 2048 * 4);
    float f0, last;
    std::memcpy(&f0, data.constData(), 4);
    std::memcpy(&last, data.constData() + data.size() - 4, 4);
    EXPECT_FLOAT_EQ(f0, 1.0f);
    EXPECT_FLOAT_EQ(last, -1024.0f);

    // A capture of type 2 always ends its data header with 2.
    info.type = 2;
    device.packages.clear();
    EXPECT_EQ(device.run(sendCaptureToSlot(device.link, info, curves(1), 2)), CaptureSlotSend::imported);
    EXPECT_EQ(device.payloadWith(QByteArray::fromHex("00020102")).size(), 2048 * 4);
}

TEST(CaptureSlots, nonFiniteValuesSendNothingAndRefusalsAreTold) {
    VirtualDevice device;
    CaptureCurves bad = curves(0);
    bad.second[100] = std::nan("");
    EXPECT_EQ(device.run(sendCaptureToSlot(device.link, namFileCaptureInfo("a.nam"), bad, 1)), CaptureSlotSend::invalidValues);
    EXPECT_TRUE(device.packages.isEmpty());
    device.refuse = true;
    EXPECT_EQ(device.run(sendCaptureToSlot(device.link, namFileCaptureInfo("a.nam"), curves(0), 1)), CaptureSlotSend::headerRefused);
}

TEST(CaptureSlots, pickerExtensionsFollowTheOptions) {
    EXPECT_EQ(captureFileExtensions(), (QStringList{"nam", "NAM", "image", "deepImage", "namb"}));
    EXPECT_EQ(captureFileExtensions(false, true), (QStringList{"nam", "NAM", "image", "namb"}));
    EXPECT_EQ(captureFileExtensions(true, true), (QStringList{"nam", "NAM"}));
}

TEST(CaptureSlots, aModelFileIsImportedIntoSlotThreeAndDeletedAgain) {
    VirtualDevice device;
    engine::Engine engine;
    auto plugin = std::make_unique<host::imagelib::ImagelibPlugin>();
    auto *native = plugin.get();
    ASSERT_TRUE(engine.registerPlugin(std::move(plugin)));
    auto &loader = CaptureLoaderClient::instance(engine);
    loader.ensureCaptureLoaderStarted();
    QTemporaryDir dir;
    const QString path = dir.filePath("Crunch.NAM");
    ASSERT_TRUE(testkit::writeJsonFile(path, testkit::linearGainModel(0.5f)));

    CaptureInfo sent;
    std::optional<CaptureImportOutcome> outcome;
    auto wrap = [](QCoro::Task<CaptureImportOutcome> t, std::optional<CaptureImportOutcome> *o) -> QCoro::Task<void> {
        *o = co_await std::move(t);
    };
    auto w = wrap(importCaptureFileToSlot(device.link, loader, path, 3, &sent), &outcome);
    for (int i = 0; i < 100 && !outcome; ++i) {
        native->bridge().utility().waitForComputation();
        QCoreApplication::sendPostedEvents();
        device.vt.advanceBy(100);
    }
    ASSERT_EQ(outcome, CaptureImportOutcome::imported);
    EXPECT_EQ(sent.type, 0);
    EXPECT_EQ(device.payloadWith(QByteArray::fromHex("00030500")).left(112), sent.blackboxInfoBytes());
    EXPECT_EQ(device.payloadWith(QByteArray::fromHex("00030100")).size(), 2048 * 4);

    device.packages.clear();
    EXPECT_EQ(device.run(sendCaptureSlotDelete(device.link, 3)), true);
    ASSERT_EQ(device.packages.size(), 1);
    EXPECT_EQ(device.packages[0].data, QByteArray::fromHex("000306"));

    EXPECT_EQ(device.run(importCaptureFileToSlot(device.link, loader, dir.filePath("x.image"), 3)),
              CaptureImportOutcome::kindNotSupported);
}
