// The third family's user-amp upload from its bundle records, through the controller, against the virtual
// ZVK-5A on virtual time.

#include "app/catalog/stomp_models.h"
#include "app/codec/byte_utils.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "app/presets/stomp_user_amps.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;
using virtual_devices::VirtualRequest;

namespace {

// An index past the end reads as 0 instead of touching memory outside the array, and the unsigned
// cast keeps bytes from 0x80 up from turning negative.
int byteOf(const QByteArray &bytes, int i) { return i < bytes.size() ? quint8(bytes[i]) : 0; }

// Command 88 writes: [0, slot, 5, 0] a header (kept as the slot's header), [0, slot, 1, x] data.
class UserAmpDevice : public virtual_devices::VirtualVk5a {
public:
    UserAmpDevice() {
        onPackagedWrite(88, [this](const QByteArray &params, const QByteArray &data) {
            const int slot = byteOf(params, 1);
            if (byteOf(params, 2) == 5) {
                // The slot is logged before the refusal check, so a refused header still shows up
                // in headers although none of its bytes are kept.
                headers << slot;
                if (refuseHeaderOfSlot == slot) return false;
                // At most 128 bytes of the header go into the black box. A slot beyond its list is
                // skipped here, while the raw bytes are still recorded on the next line.
                if (slot < int(blackbox[0].size())) blackbox[0][std::size_t(slot)] = data.left(128);
                headerBytes[slot] = data;
            } else if (byteOf(params, 2) == 1) {
                // Weights can arrive in several writes, so they are joined in order of arrival;
                // lastByte is overwritten and ends up holding the value of the final write.
                dataBytes[slot] += data;
                lastByte[slot] = byteOf(params, 3);
            }
            return true;
        });
    }
    int refuseHeaderOfSlot = -1;
    QList<int> headers;
    std::map<int, QByteArray> headerBytes, dataBytes;
    std::map<int, int> lastByte;
};

// Members are built top to bottom and destroyed in reverse, so virtual time exists before anything
// that may start a timer, and the queue outlives the link that points to it.
struct Rig {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    UserAmpDevice device;
    control::StompController controller;

    Rig() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        controller.setLink(&link);
        auto names = controller.runBlackBoxInit();
        // A minute of virtual time lets the initial read fill the black box list. The outcome
        // isn't checked here, so tests that index the list assert its size first.
        vt.advanceBy(60000);
        testkit::StompStateSeam::setAmpModels(controller, catalog::ampModelTable());
    }
    // Drives a task by pumping the event loop and virtual time in turn, while the wrapper
    // coroutine stores the result in out. The limit is 1200 steps of 100 ms, or 120 virtual
    // seconds; an empty optional then means the task did not finish, which differs from a task
    // that answered false.
    template <typename T> std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        for (int i = 0; i < 1200 && !out; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            vt.advanceBy(100);
        }
        return out;
    }
    // The user slots are the tail of the model table, so slot 0 lies kStompUserAmpSlots entries
    // before its end.
    int ampEntry(int slot) const { return int(controller.ampModels().size()) - catalog::kStompUserAmpSlots + slot; }
};

std::unique_ptr<codec::BlackboxData> userAmp(const QString &name, int slot, int type, int imageType, qint64 count,
                                             float base) {
    auto amp = newStompUserAmp();
    QByteArray n = name.toUtf8();
    // The name field is filled to 32 bytes with zeros; the upload must give the name back without
    // that padding.
    n.resize(32, '\0');
    amp->info.name.setData(n);
    amp->info.type.setValue(type);
    amp->info.imageType.setValue(imageType);
    setStompUserAmpSlot(*amp, slot);
    setStompUserAmpWeightCount(*amp, count);
    auto *body = dynamic_cast<codec::BlackboxModelBody *>(&amp->body());
    // The whole weight list is filled, whatever count says, so a test can tell whether an upload
    // stops at the count. Values rise by one from base: base 10 gives 10, 11, 12, which exposes
    // lost, swapped or misplaced floats.
    std::vector<float> w(std::size_t(body->weights->count()), 0.0f);
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = base + float(i);
    body->weights->setList(w);
    return amp;
}

std::vector<float> floatsOf(const QByteArray &bytes) {
    std::vector<float> out;
    // A tail shorter than four bytes is dropped.
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) out.push_back(qFromLittleEndian<float>(bytes.constData() + i));
    return out;
}

} // namespace

TEST(StompUserAmpRecord, mapsSlotHeaderPartLastMarkNameAndWeightsFromTheRecord) {
    auto amp = userAmp("Bright Lead", 7, 2, 1, 5, 0.5f);
    const UserAmpUpload up = stompUserAmpUpload(*amp);
    EXPECT_EQ(up.slot, 7);
    EXPECT_EQ(up.headerBytes.size(), codec::BlackboxInfoT::kSize);
    EXPECT_EQ(up.headerBytes.left(11), QByteArray("Bright Lead"));
    // The part is the image type, 1, even though the type is 2; the type shows in isLast instead,
    // which is false for the type 1 record below.
    EXPECT_EQ(up.part, 1);
    EXPECT_TRUE(up.isLast);
    EXPECT_EQ(up.name, "Bright Lead");
    EXPECT_EQ(up.weightCount, 5);
    // The upload carries the full list of 112640 weights next to the count of 5, so cutting to the
    // count is left to the sending step.
    EXPECT_EQ(up.weights.size(), std::size_t(112640));
    EXPECT_FALSE(stompUserAmpUpload(*userAmp("x", 0, 1, 0, 0, 0)).isLast);

    // A record of the first family's layout is no third-family record.
    codec::BlackboxData other(std::make_unique<codec::BlackboxModelBodyQt40>());
    EXPECT_THROW(stompUserAmpUpload(other), codec::CodecTypeError);
}

TEST(StompUserAmpUpload, sendsEachRecordToItsSlotAndStoresHeaderNameAndWeightsOnTheController) {
    Rig rig;
    ASSERT_GE(rig.controller.blackBoxList0().size(), 3);
    auto a = userAmp("Crunch A", 1, 2, 1, 5, 10.0f);   // odd count: the extra float goes to the second half
    auto b = userAmp("Clean B", 2, 1, 3, 4, 100.0f);
    ASSERT_EQ(rig.run(sendStompUserAmpsToDevice(rig.controller.commands(), {a.get(), b.get()})), std::optional(true));

    EXPECT_EQ(rig.device.headers, (QList<int>{1, 2}));
    EXPECT_EQ(rig.device.headerBytes[1].size(), 128);
    EXPECT_EQ(rig.device.headerBytes[1].left(8), QByteArray("Crunch A"));
    // Part byte: 2 for a header of type 2, else the header's image type.
    EXPECT_EQ(rig.device.lastByte[1], 2);
    EXPECT_EQ(rig.device.lastByte[2], 3);
    EXPECT_EQ(floatsOf(rig.device.dataBytes[1]), (std::vector<float>{10, 11, 12, 13, 14}));
    EXPECT_EQ(floatsOf(rig.device.dataBytes[2]), (std::vector<float>{100, 101, 102, 103}));

    ASSERT_TRUE(rig.controller.blackBoxList0()[1] && rig.controller.blackBoxList0()[2]);
    EXPECT_EQ(rig.controller.blackBoxList0()[1]->slotName(), "Crunch A");
    EXPECT_EQ(rig.controller.blackBoxList0()[2]->slotName(), "Clean B");
    ASSERT_TRUE(rig.controller.blackBoxList0()[1]->blackBoxData);
    // The controller's copy is cut to the weight count as well: five floats, not the full list.
    EXPECT_EQ(*rig.controller.blackBoxList0()[1]->blackBoxData, (std::vector<float>{10, 11, 12, 13, 14}));
    EXPECT_EQ(rig.controller.ampModels()[rig.ampEntry(1)].name, "Crunch A");
    EXPECT_EQ(rig.controller.ampModels()[rig.ampEntry(2)].name, "Clean B");
}

TEST(StompUserAmpUpload, aFailureOnTheSecondRecordKeepsTheFirstSendsNothingForTheThirdAndToasts) {
    Rig rig;
    ASSERT_GE(rig.controller.blackBoxList0().size(), 3);
    // Read before the upload, because the refused slot must still show this name afterwards.
    const QString before = rig.controller.blackBoxList0()[1]->slotName();
    auto a = userAmp("One", 0, 1, 0, 2, 1.0f);
    auto b = userAmp("Two", 1, 1, 0, 2, 1.0f);
    auto c = userAmp("Three", 2, 1, 0, 2, 1.0f);
    rig.device.refuseHeaderOfSlot = 1;
    // The uploads and the sink are built by hand here so that the toast callback can be replaced
    // before sending.
    std::vector<UserAmpUpload> ups{stompUserAmpUpload(*a), stompUserAmpUpload(*b), stompUserAmpUpload(*c)};
    QStringList toasts;
    UserAmpUploadSink sink = stompUserAmpSink(rig.controller.commands(), true);
    sink.toast = [&toasts](const QString &t) { toasts << t; };
    ASSERT_EQ(rig.run(sendStompUserAmpsToDevice(rig.link, std::move(ups), std::move(sink))), std::optional(false));

    EXPECT_EQ(rig.device.headers, (QList<int>{0, 1}));
    // The device creates a map entry on the first data write to a slot, so a count of 0 proves
    // that no weights reached slot 1 or 2.
    EXPECT_EQ(rig.device.dataBytes.count(1) + rig.device.dataBytes.count(2), 0u);
    EXPECT_EQ(rig.controller.blackBoxList0()[0]->slotName(), "One");
    EXPECT_EQ(rig.controller.blackBoxList0()[1]->slotName(), before);
    EXPECT_EQ(toasts, QStringList{QString::fromUtf8("请稍后再试")});
}

TEST(StompUserAmpUpload, aRecordOfAnotherLayoutOrNoLinkSendsNothing) {
    Rig rig;
    auto a = userAmp("One", 0, 1, 0, 2, 1.0f);
    codec::BlackboxData other(std::make_unique<codec::BlackboxModelBodyQt40>());
    // The first record is valid, yet no header reaches the device: the layouts are checked before
    // anything is sent.
    EXPECT_EQ(rig.run(sendStompUserAmpsToDevice(rig.controller.commands(), {a.get(), &other})), std::optional(false));
    EXPECT_TRUE(rig.device.headers.isEmpty());

    // This controller has no link set, so the call answers false; the rig only supplies the time
    // to run it.
    control::StompController unlinked;
    EXPECT_EQ(rig.run(sendStompUserAmpsToDevice(unlinked.commands(), {a.get()})), std::optional(false));
}
