// The third family's "Tuner:" settings section and the option selector's rules.
#include "app/controls/dialog_layer.h"
#include "app/tools/tuner_meter.h"
#include "app/tools/tuner_settings.h"
#include "app/tools/tuner_widgets.h"

#include "engine/tasks.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "tests/tools/tuner_rigs.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::tools::test;

namespace {
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
void pump() { QCoreApplication::processEvents(); }

struct PanelRig : StompTunerRig {
    QWidget host;
    tools::TunerSettingsPanel *panel = nullptr;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    explicit PanelRig(const char *tuner = "0000000000", int readDelayMs = 0) {
        deviceTuner() = hex(tuner);
        if (readDelayMs > 0) device.delayReplies(virtual_devices::RequestMatch{111, 0}, readDelayMs);
        host.resize(800, 1400);
        host.show();
        controls::DialogLayer::instance().setHost(&host);
        panel = new tools::TunerSettingsPanel(tuner_(), QColor(111, 245, 240), &host);
        panel->setGeometry(0, 0, 800, 1400);
        panel->show();
    }
    std::unique_ptr<tools::TunerDevice> tuner_() { return tuner(); }
    ~PanelRig() {
        controls::DialogLayer::instance().clearAll();
        delete panel;
        controls::DialogLayer::instance().setHost(nullptr);
    }
};
} // namespace

TEST(TunerSettingsPanel, coveredUntilTheReadEndsThenSwitchesTheTunerOnWithoutOverlay) {
    PanelRig rig("0001040000", 200);
    pump();
    EXPECT_FALSE(rig.panel->isLoaded());
    EXPECT_TRUE(rig.panel->veil()->isVisible());
    rig.vt.advanceBy(250);
    pump();
    EXPECT_TRUE(rig.panel->isLoaded());
    EXPECT_FALSE(rig.panel->veil()->isVisible());
    EXPECT_EQ(rig.panel->modeSelector()->shownText(), QStringLiteral("Guitar Standard"));
    rig.vt.advanceBy(400);
    const auto traffic = tunerTraffic(rig);
    ASSERT_EQ(traffic.size(), 2);
    EXPECT_EQ(traffic[1], (std::pair<int, QByteArray>{1, hex("0101040000")}));
    EXPECT_EQ(rig.ui.loadings.count("show "), 0);
}

TEST(TunerSettingsPanel, closedBeforeTheSettleTimeNeverSwitchesOn) {
    PanelRig rig;
    rig.vt.advanceBy(100);
    rig.panel->dispose();
    rig.vt.advanceBy(1000);
    const auto traffic = tunerTraffic(rig);
    ASSERT_EQ(traffic.size(), 2);
    EXPECT_EQ(traffic[1].second.at(0), 0);
}

TEST(TunerSettingsPanel, flatButtonByModeAndItsThreeTaps) {
    PanelRig rig;
    rig.vt.advanceBy(400);
    pump();
    EXPECT_TRUE(rig.panel->flatButton()->picture().isEmpty()); // Chromatic: an empty place
    rig.panel->modeSelector()->tap();
    pump();
    // The mode list is open above its box; choosing "Bass" sends it with the loading overlay.
    ASSERT_TRUE(rig.panel->modeSelector()->listOpen());
    auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Attach);
    ASSERT_EQ(contents.size(), 1);
    auto *list = qobject_cast<controls::OptionListPopup *>(contents[0]);
    ASSERT_NE(list, nullptr);
    list->select(3);
    pump();
    rig.vt.advanceBy(300);
    pump();
    EXPECT_EQ(rig.controller->tunerFields().at(1), 3);
    EXPECT_EQ(rig.ui.loadings.count("show "), 1);
    EXPECT_EQ(rig.panel->modeSelector()->shownText(), QStringLiteral("Bass"));
    EXPECT_TRUE(rig.panel->flatButton()->picture().endsWith(QStringLiteral("/flat.png")));
    EXPECT_DOUBLE_EQ(rig.panel->flatButton()->opacity(), 0.4);
    rig.device.clearRequests();
    for (int i = 0; i < 3; ++i) {
        rig.panel->flatButton()->tap();
        rig.vt.advanceBy(100);
    }
    QList<int> sent;
    for (const auto &r : rig.tunerRequests()) sent << quint8(r.payload.at(4));
    EXPECT_EQ(sent, (QList<int>{1, 2, 0}));
}

TEST(TunerSettingsPanel, bassStringsPitchListAndTheDimmedDisplay) {
    PanelRig rig("00030a0000");
    rig.vt.advanceBy(400);
    pump();
    tools::setTunerReading(rig.controller->commands(), {1, 5, 5, 12});
    EXPECT_TRUE(rig.panel->noteDisplay()->numberPicture().endsWith(QStringLiteral("/Tuner_Number_L.png")));
    EXPECT_EQ(rig.panel->meter()->picture(), tools::MeterPicture::sharp);
    tools::setTunerReading(rig.controller->commands(), {1, 5, 6, 12});
    EXPECT_TRUE(rig.panel->noteDisplay()->numberPicture().isEmpty());
    EXPECT_EQ(rig.panel->referenceSelector()->shownText(), QStringLiteral("440Hz"));
    EXPECT_EQ(rig.panel->displaySelector()->shownText(), QStringLiteral("Flowing Display"));
    rig.panel->displaySelector()->tap();
    pump();
    EXPECT_FALSE(rig.panel->displaySelector()->listOpen());
    pump();
    testkit::saveScreenshot(rig.panel, QStringLiteral("tuner_settings_section"));
    // The pitch list opens with "440Hz" as its fourth visible row.
    rig.panel->referenceSelector()->tap();
    pump();
    auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Attach);
    ASSERT_EQ(contents.size(), 1);
    auto *list = qobject_cast<controls::OptionListPopup *>(contents[0]);
    ASSERT_NE(list, nullptr);
    const int maxScroll = list->rowHeight() * 21 - list->height();
    EXPECT_EQ(list->scrollArea()->verticalScrollBar()->value(), std::min(7 * list->rowHeight(), std::max(0, maxScroll)));
    // Opened in the dialog layer, the list is the tuner's solid dark box: the section behind never shows
    // through it (the scroll area once filled the rows' column with the window colour over the box).
    rig.vt.advanceBy(400);
    pump();
    const QImage shot = rig.host.grab().toImage();
    testkit::saveScreenshot(&rig.host, QStringLiteral("tuner_settings_pitch_list_open"));
    const QRect box(list->mapTo(&rig.host, QPoint(0, 0)), list->size());
    ASSERT_FALSE(box.isEmpty());
    const double dpr = shot.devicePixelRatio();
    for (const QPoint at : {box.topLeft() + QPoint(box.width() / 10, box.height() / 2), box.center() + QPoint(box.width() / 3, 4),
                            QPoint(box.center().x(), box.top() + list->rowHeight() / 2 + 14)}) {
        const QColor c = shot.pixelColor(QPoint(int(at.x() * dpr), int(at.y() * dpr)));
        EXPECT_EQ(c, QColor(0x1b, 0x1b, 0x1b)) << at.x() << "," << at.y();
    }
    // Dismissed without a choice: nothing is sent.
    rig.device.clearRequests();
    controls::DialogLayer::instance().dismiss(tools::kTunerOptionListTag, false, controls::CloseKind::Attach);
    pump();
    rig.vt.advanceBy(200);
    EXPECT_TRUE(rig.tunerRequests().isEmpty());
}

TEST(TunerOptionSelector, theSecondFamilysRulesOpenOnlyInRangeAndReportOnlyChanges) {
    QWidget host;
    host.resize(800, 800);
    host.show();
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&host);
    QList<int> picked;
    tools::TunerOptionSelector::Config c;
    c.options = tools::tunerModeOptions();
    c.label = QStringLiteral("Tuning Mode:");
    c.onChange = [&](int i) { picked << i; };
    c.onlyWithinRange = true;
    c.onlyChanges = true;
    c.current = 7; // outside the options: no list
    auto *selector = new tools::TunerOptionSelector(c, &host);
    selector->setGeometry(0, 600, 800, 80);
    selector->show();
    selector->tap();
    QCoreApplication::processEvents();
    EXPECT_FALSE(selector->listOpen());
    EXPECT_TRUE(selector->shownText().isEmpty());

    selector->setCurrent(1);
    selector->tap();
    QCoreApplication::processEvents();
    ASSERT_TRUE(selector->listOpen());
    layer.dismiss(tools::kTunerOptionListTag, false, controls::CloseKind::Attach, 1); // the same index
    QCoreApplication::processEvents();
    selector->tap();
    QCoreApplication::processEvents();
    layer.dismiss(tools::kTunerOptionListTag, false, controls::CloseKind::Attach, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(picked, QList<int>{2});
    layer.clearAll();
    delete selector;
    layer.setHost(nullptr);
}

// "Chromatic" and "430Hz" were drawn almost black on the black box: the text takes the accent in full.
TEST(TunerOptionSelector, theShownOptionIsDrawnInTheAccentOnItsBlackBox) {
    QWidget host;
    host.resize(800, 200);
    host.show();
    tools::TunerOptionSelector::Config c;
    c.options = tools::tunerModeOptions();
    c.label = QStringLiteral("Tuning Mode:");
    c.accent = QColor(111, 245, 240);
    c.current = 0;
    auto *selector = new tools::TunerOptionSelector(c, &host);
    selector->setGeometry(0, 0, 800, 80);
    selector->show();
    QCoreApplication::processEvents();
    const QImage shot = selector->grab().toImage();
    int bright = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = shot.width() / 2; x < shot.width(); ++x) {
            const QColor px = shot.pixelColor(x, y);
            if (px.green() > 180 && px.blue() > 180 && px.red() < 160) ++bright;
        }
    EXPECT_GT(bright, 20) << "the accent-coloured text shows";
    testkit::saveScreenshot(selector, "tools_tuner_option_selector");
    delete selector;
}

TEST(TunerSettingsWrites, aSecondZvkTunerChangeBeforeTheFirstAnswerKeepsTheFirstAndTheModelWaitsForTheDevice) {
    for (const int delay : {0, 30, 100, 400}) {
        for (const int gap : {0, 10, 50, 150}) {
            SCOPED_TRACE(testing::Message() << "answers " << delay << " ms late, changes " << gap << " ms apart");
            StompTunerRig rig;
            testkit::RecordingUiPort ui;
            rig.device.delayReplies(virtual_devices::RequestMatch{111, 1}, delay);
            auto &commands = rig.controller->commands();
            engine::launch(commands.applyTunerSettings(1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
            if (delay > 0) {
                EXPECT_EQ(rig.controller->tunerFields()[0], 0) << "not before the device answered";
            }
            rig.vt.advanceBy(gap);
            engine::launch(commands.applyTunerSettings(std::nullopt, 3, std::nullopt, std::nullopt, std::nullopt, false));
            rig.vt.advanceBy(delay + 2000);
            EXPECT_EQ(rig.deviceTuner().left(2), hex("0103"));
            EXPECT_EQ(rig.controller->tunerFields().left(2), hex("0103"));
            EXPECT_TRUE(ui.toasts.isEmpty());
        }
    }
}
