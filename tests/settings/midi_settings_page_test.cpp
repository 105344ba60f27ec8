/*
 * Tests the MIDI settings page, where a channel label with a picker and two switches stand for
 * bytes 27 to 29 of the settings record. MidiRig patches those bytes, loads the record if asked,
 * and shows the page with the shared DialogLayer pointed at its window. Tests tap switches or
 * click picker cells, advance the virtual clock, and then compare the page with the device bytes
 * and the logged writes. The last test covers the routed form and its title.
 */
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_controls.h"
#include "app/settings/midi_settings_page.h"
#include "app/settings/system_settings.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;
using controls::DialogKind;
using controls::DialogLayer;

namespace {

struct MidiRig : testkit::SettingsRig<virtual_devices::VirtualVk5a, control::StompController> {
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QWidget window;
    QWidget *form = nullptr;
    MidiSettingsPage *page = nullptr;

    // group overwrites the record from byte 27 on: the channel, the IN flag, the OUT flag and one
    // more byte. With load false the controller gets no record, so the page has to fall back on
    // its defaults.
    explicit MidiRig(QByteArray group = {}, bool load = true, bool routed = false) {
        if (!group.isEmpty()) device.settings.replace(27, group.size(), group);
        if (load) {
            auto reading = controller.commands().fetchSystemSettings();
            controller.storeSettings(std::move(*testkit::awaitTask(reading)));
        }
        device.clearRequests();
        window.resize(1090, 855);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        form = routed ? newMidiSettingsRoutePage(&controller.commands()) : newMidiSettingsTab(&controller.commands());
        l->addWidget(form);
        window.show();
        DialogLayer::instance().setHost(&window);
        QCoreApplication::processEvents();
        page = form->findChild<MidiSettingsPage *>();
    }
    ~MidiRig() {
        // The layer outlives the rig, so it has to drop its popups and its pointer to this window
        // before the window is destroyed.
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    // The switches show the opposite of the setting: a shown value of false means MIDI IN is on.
    // These two helpers turn that round, so tests can speak of on and off.
    bool inOn() const { return !page->inSwitch()->shownValue(); }
    bool outOn() const { return !page->outSwitch()->shownValue(); }
    ChannelPickerPopup *picker() const {
        for (auto *w : DialogLayer::instance().openContents(DialogKind::Attach)) {
            // The layer may hold the popup itself or a widget around it, so both are tried.
            if (auto *p = qobject_cast<ChannelPickerPopup *>(w)) return p;
            if (auto *p = w->findChild<ChannelPickerPopup *>()) return p;
        }
        return nullptr;
    }
    void settle(int ms = 400) {
        vt.advanceBy(ms);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(MidiSettingsPage, ShowsTheChannelAndSwitchesOfTheRecord) {
    struct Case {
        QByteArray group;
        QString label;
        bool in, out;
    };
    // The channel byte counts from 0, so 0x00 reads "1" and 0x0f reads "16", while 0x10 = 16 is
    // OMNI. In the first case the flags 01 and 00 mean IN on and OUT off.
    for (const auto &c : {Case{QByteArray::fromHex("10010007"), "OMNI", true, false},
                          Case{QByteArray::fromHex("00000007"), "1", false, false},
                          Case{QByteArray::fromHex("0f000105"), "16", false, true}}) {
        MidiRig rig(c.group);
        EXPECT_EQ(rig.page->channelLabel()->text(), c.label);
        EXPECT_EQ(rig.inOn(), c.in) << c.label.toStdString();
        EXPECT_EQ(rig.outOn(), c.out) << c.label.toStdString();
    }
    MidiRig omni(QByteArray::fromHex("10010007"));
    MidiRig one(QByteArray::fromHex("00000007"));
    // The longer word OMNI is set in a smaller font than a channel number. Both rigs live at once
    // here, which works because neither opens a popup: the layer's host is the window of the rig
    // made last.
    EXPECT_LT(omni.page->channelLabel()->font().pixelSize(), one.page->channelLabel()->font().pixelSize());
    testkit::saveScreenshot(&omni.window, "settings_midi_tab_vk5a");
}

TEST(MidiSettingsPage, WithoutARecordTheDefaultsShowAndASwitchSendsNothing) {
    MidiRig rig({}, false);
    EXPECT_EQ(rig.page->channelLabel()->text(), "1");
    EXPECT_FALSE(rig.inOn());
    EXPECT_FALSE(rig.outOn());
    rig.page->inSwitch()->tap();
    rig.settle();
    // There is no record to change and send, but the overlay still opens and closes once.
    EXPECT_TRUE(rig.settingsWrites().isEmpty());
    EXPECT_EQ(rig.ui.loadings.count("show "), 1);
    EXPECT_EQ(rig.ui.loadings.count("close "), 1);
}

TEST(MidiSettingsPage, TurningInOnShowsItAtOnceAndWritesTheWholeRecord) {
    MidiRig rig(QByteArray::fromHex("00000007"));
    // The reply is held back for 300 ms, which leaves time to look at the page between the tap and
    // the answer.
    rig.device.delayReplies(virtual_devices::RequestMatch{20, 1}, 300);
    rig.page->inSwitch()->tap();
    // Only events are handled here and the clock stands still, so the switch has to turn on
    // without waiting for the device.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.inOn());
    EXPECT_EQ(rig.ui.loadings.count("show "), 1);
    EXPECT_EQ(rig.ui.loadings.count("close "), 0); // the reply is still on its way
    // 400 ms takes the clock past the delayed reply, and the overlay closes.
    rig.settle(400);
    EXPECT_EQ(rig.ui.loadings.count("close "), 1);
    const auto writes = rig.settingsWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].size(), 34);
    EXPECT_EQ(quint8(writes[0][28]), 1);
    EXPECT_EQ(quint8(rig.device.settings[28]), 1);
    rig.page->inSwitch()->tap();
    rig.settle();
    EXPECT_EQ(quint8(rig.device.settings[28]), 0);
}

TEST(MidiSettingsPage, ThePickerStoresTheChosenChannel) {
    struct Case {
        int cell;
        int stored;
        QString label;
    };
    // The cell's index is stored unchanged as the channel byte: cell 15 stores 15 and reads "16",
    // and cell 16 stores 16 and reads OMNI. The rig starts on channel byte 3, so each choice is a
    // real change.
    for (const auto &c : {Case{15, 15, "16"}, Case{16, 16, "OMNI"}, Case{0, 0, "1"}}) {
        MidiRig rig(QByteArray::fromHex("03010107"));
        rig.page->openChannelPicker();
        rig.settle(300);
        auto *picker = rig.picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->currentIndex(), 3);
        if (c.cell == 16) testkit::saveScreenshot(&rig.window, "settings_midi_channel_picker");
        const QPoint at = picker->cellRect(c.cell).center();
        // The click goes to the picker itself, at the centre of the cell's rectangle.
        QTest::mouseClick(picker, Qt::LeftButton, {}, at);
        rig.settle(600);
        EXPECT_EQ(quint8(rig.device.settings[27]), c.stored) << c.cell;
        EXPECT_EQ(rig.page->channelLabel()->text(), c.label);
        EXPECT_EQ(rig.picker(), nullptr);
    }
    // A result of -1 also means OMNI and becomes 16. The text "3" is refused although a QVariant
    // could convert it to a number, and an empty variant gives no channel either.
    EXPECT_EQ(channelFromPickerResult(QVariantMap{{"result", -1}}), 16);
    EXPECT_EQ(channelFromPickerResult(QVariantMap{{"result", "3"}}), std::nullopt);
    EXPECT_EQ(channelFromPickerResult(QVariant()), std::nullopt);
}

TEST(MidiSettingsPage, ADismissedPickerChangesNothing) {
    MidiRig rig(QByteArray::fromHex("03010107"));
    rig.page->openChannelPicker();
    rig.settle(300);
    ASSERT_NE(rig.picker(), nullptr);
    DialogLayer::instance().dismiss({}, false, controls::CloseKind::Attach);
    rig.settle(400);
    EXPECT_TRUE(rig.settingsWrites().isEmpty());
    // Channel byte 3 is still shown as "4".
    EXPECT_EQ(rig.page->channelLabel()->text(), "4");
}

TEST(MidiSettingsPage, TheRoutedFormIsTitledMidi) {
    MidiRig rig(QByteArray::fromHex("03010107"), true, true);
    EXPECT_EQ(rig.form->objectName(), "midiPage_vk5a");
    EXPECT_NE(rig.form->findChild<QLabel *>(), nullptr);
    bool titled = false;
    // The title is searched for among all the labels, because findChild() without a name could
    // return any one of them.
    for (auto *l : rig.form->findChildren<QLabel *>()) titled = titled || l->text() == "Midi";
    EXPECT_TRUE(titled);
    testkit::saveScreenshot(&rig.window, "settings_midi_page_vk5a");
}
