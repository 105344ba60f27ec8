// The third family's user-preset copy or swap against the virtual ZVK-5A, and the second family's option
// pop-ups with a scripted picker; on virtual time.

#include "app/codec/byte_utils.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "app/models/popups/preset_copy_swap.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;

namespace {

class SwappingVk5a : public virtual_devices::VirtualVk5a {
public:
    SwappingVk5a() {
        onFramed(6, 1, [this](const virtual_devices::VirtualRequest &r) -> std::optional<QByteArray> {
            swaps << r.payload;
            if (refuse) return std::nullopt;
            return QByteArray(1, '\0');
        });
        // Preset copies: [number low, number high, scene] then the scene's bytes.
        onPackagedWrite(12, [this](const QByteArray &params, const QByteArray &) {
            copies << params.left(3);
            return true;
        });
    }
    QList<QByteArray> copies;
    bool refuse = false;
    QList<QByteArray> swaps;
};

struct SwapRig {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    SwappingVk5a device;
    control::StompController controller;
    SwapRig() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        controller.setLink(&link);
        for (int n = 0; n < 6; ++n) {
            auto g = control::initDevicePresetGroup(n);
            for (auto &place : g->places) place = control::initBlockPresetStruct();
            QByteArray name = QString("Preset %1").arg(n).toLatin1();
            name.resize(16, '\0');
            g->places[0]->name.setData(name);
            testkit::StompStateSeam::setStoredPreset(controller, int(controller.presetList().size()), g);
        }
    }
    template <typename T> std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        for (int i = 0; i < 600 && !out; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            vt.advanceBy(100);
        }
        return out;
    }
    QString nameAt(int index) const { return codec::bytesToText(controller.presetList()[index]->places[0]->name.data()); }
};

} // namespace

TEST(PresetCopySwap, labelsNameTheBankTheLetterAndTheFirstPreset) {
    auto g = control::initDevicePresetGroup(0);
    g->places[0] = control::initBlockPresetStruct();
    QByteArray name("Clean");
    name.resize(16, '\0');
    g->places[0]->name.setData(name);
    EXPECT_EQ(userPresetLabel(*g), "U1A - Clean");
    auto four = control::initDevicePresetGroup(4);
    EXPECT_EQ(userPresetLabel(*four), "U2B - ------");
    EXPECT_TRUE(userPresetLabel(*control::initDevicePresetGroup(2)).startsWith("U1C"));
    EXPECT_TRUE(userPresetLabel(*control::initDevicePresetGroup(5)).startsWith("U2C"));
}

TEST(PresetCopySwap, swappingSendsBothNumbersAndLeavesTheListAsTheDeviceHoldsItWhenItRefuses) {
    SwapRig rig;
    auto result = rig.run(swapUserPresets(rig.controller.commands(), 2, 5));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok);
    ASSERT_EQ(rig.device.swaps.size(), 1);
    EXPECT_EQ(rig.device.swaps[0].left(2), QByteArray::fromHex("0205"));
    EXPECT_EQ(rig.nameAt(2), "Preset 5");
    EXPECT_EQ(rig.nameAt(5), "Preset 2");
    EXPECT_EQ(rig.controller.presetList()[2]->number, 2);
    EXPECT_EQ(rig.controller.presetList()[5]->number, 5);

    rig.device.refuse = true;
    auto refused = rig.run(swapUserPresets(rig.controller.commands(), 0, 1));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(rig.nameAt(0), "Preset 0"); // the device did not swap them
    EXPECT_EQ(rig.nameAt(1), "Preset 1");
    EXPECT_GE(rig.device.swaps.size(), 2);

    auto missing = rig.run(swapUserPresets(rig.controller.commands(), 0, 40));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->ok);
}

TEST(PresetCopySwap, theDialogActsOnItsChoiceAroundTheLoadingOverlay) {
    SwapRig rig;
    int shown = 0, closed = 0;
    std::optional<QString> answer;
    QStringList labels;
    CopySwapUi ui;
    ui.choose = [&](QWidget *, QString s, QString d) -> QCoro::Task<std::optional<QString>> {
        labels = {s, d};
        co_return answer;
    };
    ui.showLoading = [&] { ++shown; };
    ui.closeLoading = [&] { ++closed; };
    auto src = rig.controller.presetList()[2], dst = rig.controller.presetList()[5];
    auto none = rig.run([&]() -> QCoro::Task<bool> {
        co_await presetCopySwapDialog(&rig.controller.commands(), nullptr, dst, src, ui);
        co_return true;
    }());
    EXPECT_TRUE(none) << "the dialog's flow ends";
    EXPECT_EQ(labels, (QStringList{"U1C - Preset 2", "U2C - Preset 5"}));
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(rig.device.swaps.isEmpty());

    answer = QString("Swap");
    auto swapped = rig.run([&]() -> QCoro::Task<bool> {
        co_await presetCopySwapDialog(&rig.controller.commands(), nullptr, dst, src, ui);
        co_return true;
    }());
    EXPECT_TRUE(swapped);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rig.device.swaps.size(), 1);
    answer = QString("copy");
    auto copied = rig.run([&]() -> QCoro::Task<bool> {
        co_await presetCopySwapDialog(&rig.controller.commands(), nullptr, rig.controller.presetList()[1], rig.controller.presetList()[0], ui);
        co_return true;
    }());
    EXPECT_TRUE(copied);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(rig.device.copies, (QList<QByteArray>{QByteArray::fromHex("010000"), QByteArray::fromHex("010001"), QByteArray::fromHex("010002")}));
    EXPECT_EQ(rig.nameAt(1), "Preset 0");
    EXPECT_EQ(rig.controller.presetList()[1]->number, 1);
    auto nothing = rig.run([&]() -> QCoro::Task<bool> {
        co_await presetCopySwapDialog(&rig.controller.commands(), nullptr, nullptr, src, ui);
        co_return true;
    }());
    EXPECT_TRUE(nothing);
    EXPECT_EQ(shown, 2);
}

TEST(OptionPopups, tenthsShowTheirOptionAndReportTheChoiceTimesTenOnlyWhenChosen) {
    testkit::ScopedVirtualTime vt;
    OptionListControl c{"reverbType", 30, {"Room", "Hall", "Plate", "Spring", "Cave", "Shimmer", "Echo", "Chamber"}, true};
    EXPECT_EQ(optionControlLabel(c), "Spring");
    EXPECT_EQ(optionControlLabel(OptionListControl{"k", 99, {"a"}, false}), "");
    std::optional<int> scripted = 7;
    int current = -1;
    OptionPicker picker = [&](QWidget *, QStringList, int cur, bool) -> QCoro::Task<std::optional<int>> {
        current = cur;
        co_return scripted;
    };
    QList<QPair<QString, int>> changes;
    auto a = openOptionListPopup(nullptr, c, [&](const QString &k, int v) { changes << qMakePair(k, v); }, picker);
    EXPECT_EQ(current, 3);
    EXPECT_EQ(changes, (QList<QPair<QString, int>>{{"reverbType", 70}}));
    scripted.reset();
    auto b = openOptionListPopup(nullptr, c, [&](const QString &k, int v) { changes << qMakePair(k, v); }, picker);
    EXPECT_EQ(changes.size(), 1);
    QList<int> chosen;
    scripted = 2;
    auto d = openOptionButtonPopup(nullptr, {"x", "y", "z"}, 0, [&](int i) { chosen << i; }, picker);
    EXPECT_EQ(chosen, (QList<int>{2}));
    EXPECT_TRUE(optionPopupOpensBelow(100, 1080));
    EXPECT_FALSE(optionPopupOpensBelow(700, 1080));
}
