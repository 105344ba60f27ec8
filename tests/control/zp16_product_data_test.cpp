// The ZP-16 product-data controller: property tree, struct model, default data and the automatic send.
#include "app/codec/named_struct.h"
#include "app/control/zp16_product_data.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zyvo;
using control::Zp16ProductDataController;

namespace {

// Builds one row of the property list; n0 to n3 are the levels that make up its path, such as
// pad.bank.knob.cc. Keys in extra are inserted last, so they replace a default with the same key.
QVariantMap entry(const char *n0, const char *n1, const char *n2, const char *n3, QVariantMap extra = {}) {
    QVariantMap m{{"data", "tmpPreset.global.bpm"}, {"n0", n0}, {"n1", n1}, {"n2", n2}, {"n3", n3}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) m.insert(it.key(), it.value());
    return m;
}

QByteArray jsonList(const QVariantList &list) { return QJsonDocument::fromVariant(list).toJson(); }

// A controller with its assets, device link and send replaced by fakes, all running on virtual
// time. Each send adds one entry to sends and one to sendTimes, so the two lists share their
// indexes.
struct Zp16Rig {
    // Declared first, so the virtual timers are in place before the controller is built and are
    // still there when it is destroyed.
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    Zp16ProductDataController controller;
    QList<QByteArray> sends;
    QList<qint64> sendTimes;
    bool answer = true;
    int replyDelayMs = 100;

    Zp16Rig() {
        const QByteArray list = jsonList({entry("pad", "bank", "knob", "cc"), entry("pad", "bank", "_property_", "color")});
        QJsonArray bytes;
        // The values run 0 to 6 over and over, so the bytes of a filled preset can be told from
        // zeros: byte 1 is 1.
        for (int i = 0; i < 64; ++i) bytes.append(i % 7);
        const QByteArray defaults = QJsonDocument(bytes).toJson();
        controller.readAsset = [list, defaults](const QString &asset) {
            return asset == control::kZp16PropertyListAsset ? list : defaults;
        };
        controller.linkHasDevice = [] { return true; };
        // The preset and the time are recorded before the sleep, so sendTimes holds when a send
        // began. The answer is read after the sleep, so a test can still change the result of a
        // send in flight.
        controller.sendCurrentPreset = [this](QByteArray preset) -> QCoro::Task<bool> {
            sends << preset;
            sendTimes << vt.now();
            co_await engine::timers().sleep(replyDelayMs);
            co_return answer;
        };
    }
    // Writes only the edited copy, tmpPreset, and asks for a send; curPreset is left for the
    // controller to update.
    void edit(int bpm) {
        controller.model().setStructItemValue("tmpPreset.global.bpm", bpm);
        controller.scheduleAutoSend();
    }
};

} // namespace

TEST(Zp16PropertyTree, groupsEntriesByNameLevelsAndKeepsPropertiesApart) {
    testkit::LogCapture log;
    const QVariantList list{entry("pad", "bank", "knob", "cc", {{"value", "5"}}),
                            entry("pad", "bank", "knob", "ch"),
                            entry("pad", "bank", "_property_", "color"),
                            entry("pad", "bank", "_property_", "color"), // second one loses
                            entry("pad", "bank", "fader", ""),
                            entry("pad", "bank", "hidden", "x", {{"enabled", false}}),
                            entry("joy", "axis", "up", "cc"),
                            entry("pad", "bank", "broken", "y", {{"enabled", "yes"}})}; // malformed
    auto tree = control::buildPropertyTree(list);
    ASSERT_EQ(tree->root.children.size(), 2);
    auto *bank = tree->node("pad.bank");
    ASSERT_TRUE(bank);
    QStringList children;
    for (auto *c : bank->children) children << c->name;
    // The "_property_" level is not listed among the children. Its entries go to the properties of
    // the bank, yet can still be looked up by their full path.
    EXPECT_EQ(children, (QStringList{"knob", "fader"}));
    ASSERT_EQ(bank->properties.size(), 1);
    EXPECT_EQ(bank->properties[0]->path, "pad.bank._property_.color");
    EXPECT_TRUE(tree->node("pad.bank._property_.color"));
    EXPECT_EQ(tree->node("pad.bank.knob")->children.size(), 2);
    EXPECT_EQ(tree->node("pad.bank.knob.cc")->parentPath, "pad.bank.knob");
    EXPECT_FALSE(tree->node("pad.bank.hidden.x"));
    EXPECT_FALSE(tree->node("pad.bank.broken"));
    EXPECT_EQ(tree->node("pad.bank.knob.cc")->value, QVariant("5"));
    // The whole list leaves a single such log line, so the duplicate, the disabled and the
    // malformed entry are not each reported.
    EXPECT_EQ(log.lines().filter("initProductData ").size(), 1);
}

TEST(Zp16ProductData, loadsOnceAndFillsThePresetsFromTheDefaultData) {
    Zp16Rig rig;
    ASSERT_TRUE(rig.controller.loadProductData());
    ASSERT_TRUE(rig.controller.propertyTree());
    auto *tmp = rig.controller.model().structByKey("tmpPreset");
    auto *cur = rig.controller.model().structByKey("curPreset");
    ASSERT_TRUE(tmp && cur);
    // Both copies start from the same default bytes, so a fresh load leaves no difference to send.
    EXPECT_EQ(tmp->toBytes(), cur->toBytes());
    EXPECT_EQ(quint8(tmp->toBytes()[1]), 1);
    // The key has to be spelled just as the model spells it, "flashPonit", or the lookup finds
    // nothing.
    auto *flash = rig.controller.model().structByKey("flashPonit");
    ASSERT_TRUE(flash);
    auto *users = dynamic_cast<codec::NamedStruct *>(flash->childByKey("pstUser"));
    ASSERT_TRUE(users);
    EXPECT_EQ(users->countChildren(), 16);
    // Index 15 is the last of the 16 user presets, so the default data reaches the end of the
    // list.
    EXPECT_EQ(users->childByKey(15)->toBytes(), tmp->toBytes());
    // Already loaded: the assets are not read again.
    rig.controller.readAsset = [](const QString &) { return QByteArray(); };
    // An empty asset makes a first load fail, as the next test shows, so true here means the
    // loaded data was kept.
    EXPECT_TRUE(rig.controller.loadProductData());
}

TEST(Zp16ProductData, aMissingPropertyListLoadsNothing) {
    Zp16Rig rig;
    rig.controller.readAsset = [](const QString &) { return QByteArray(); };
    EXPECT_FALSE(rig.controller.loadProductData());
    EXPECT_FALSE(rig.controller.loaded);
    EXPECT_FALSE(rig.controller.propertyTree());
}

TEST(Zp16AutoSend, editsWithin500msGoOutAsOneSend) {
    Zp16Rig rig;
    ASSERT_TRUE(rig.controller.loadProductData());
    rig.edit(120);
    rig.vt.advanceBy(300);
    rig.edit(121);
    // The edit at 300 ms started the 500 ms wait afresh, so at 799 ms nothing has gone out, and
    // the next millisecond brings the send at 800.
    rig.vt.advanceBy(499);
    EXPECT_TRUE(rig.sends.isEmpty());
    rig.vt.advanceBy(1);
    ASSERT_EQ(rig.sends.size(), 1);
    EXPECT_EQ(rig.sendTimes[0], 800);
    // The reply is still 100 ms away at this point, so curPreset takes the edited values when the
    // send starts and not when it is confirmed.
    EXPECT_EQ(rig.controller.model().getStructItemValue("curPreset.global.bpm"), QVariant(121));
    rig.vt.advanceBy(2000);
    // Nothing changed since: no second send.
    rig.controller.scheduleAutoSend();
    // Longer than the 500 ms wait, so a send that was due would have shown.
    rig.vt.advanceBy(1000);
    EXPECT_EQ(rig.sends.size(), 1);
}

TEST(Zp16AutoSend, anEditDuringASendIsSentAfterTheFirstSucceeds) {
    Zp16Rig rig;
    ASSERT_TRUE(rig.controller.loadProductData());
    // Stretches the first send from 500 to 800 ms, which leaves room for an edit at 600 while it
    // is in flight.
    rig.replyDelayMs = 300;
    rig.edit(100);
    rig.vt.advanceBy(600); // send in flight since 500
    rig.controller.model().setStructItemValue("tmpPreset.global.bpm", 140); // no schedule: the page's edit lands mid-send
    rig.vt.advanceBy(200); // first send confirmed at 800, second scheduled 500 ms later
    ASSERT_EQ(rig.sends.size(), 1);
    rig.vt.advanceBy(600);
    // The confirmation at 800 ms found tmpPreset at 140 while 100 had been sent, and scheduled the
    // next send itself: 800 + 500 = 1300.
    ASSERT_EQ(rig.sends.size(), 2);
    EXPECT_EQ(rig.sendTimes[1], 1300);
}

TEST(Zp16AutoSend, aFailedSendIsRetriedAfterThreeSecondsAndNothingGoesOutOffThePosition) {
    Zp16Rig rig;
    ASSERT_TRUE(rig.controller.loadProductData());
    rig.answer = false;
    rig.edit(90);
    rig.vt.advanceBy(600);
    ASSERT_EQ(rig.sends.size(), 1);
    // The send began at 500 ms and its refusal came at 600, so the three seconds count from the
    // failure and not from the edit.
    EXPECT_TRUE(rig.controller.retryPending());
    rig.answer = true;
    rig.vt.advanceBy(2999);
    EXPECT_EQ(rig.sends.size(), 1);
    // The retry goes out at 3600 ms and is answered at 3700. Running on to 3799 lets it finish, so
    // no send is in flight during the checks below.
    rig.vt.advanceBy(200);
    ASSERT_EQ(rig.sends.size(), 2);
    EXPECT_EQ(rig.sends[1], rig.sends[0]);
    EXPECT_EQ(rig.sendTimes[1], 600 + 3000);

    // A user preset selected, or a busy controller: no automatic send.
    rig.controller.selectedPosition = 3;
    rig.edit(91);
    rig.vt.advanceBy(1000);
    EXPECT_EQ(rig.sends.size(), 2);
    rig.controller.selectedPosition = 127;
    // The position was moved off the user preset first, so the busy count alone has to hold back
    // this edit.
    rig.controller.busyCount = 1;
    rig.edit(92);
    rig.vt.advanceBy(1000);
    EXPECT_EQ(rig.sends.size(), 2);
}
