#include "app/catalog/stomp_models.h"
#include "app/control/stomp_controller.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/home/home_top_bar.h"
#include "tests/control/control_fixture.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/screenshot.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;
using Kind = zyvo::virtual_devices::VirtualRequest::Kind;

namespace {

struct StompBarFixture {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualVk5a device;
    control::StompController c;
    QWidget window;

    explicit StompBarFixture(std::optional<std::array<int, 3>> firmware) {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        c.setLink(&link);
        c.setSelection(std::make_unique<control::StompSelection>());
        c.selection()->presetNumber.setValue(4);
        c.applyDevicePresetGroup(control::devicePresetGroupFromScenes(4, {device.presets[4][0], device.presets[4][1], device.presets[4][2]}));
        testkit::StompStateSeam::tempoMode(c) = 0;
        if (firmware)
            testkit::StompStateSeam::firmwareText(c) = QStringLiteral("%1.%2.%3").arg((*firmware)[0]).arg((*firmware)[1]).arg((*firmware)[2]);
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 200));
        window.resize(1400, 120);
    }
    ~StompBarFixture() { catalog::setStompProductKind(catalog::StompProductKind::ZVK5A); }
};

} // namespace

TEST(StompTopBar, theTempoFieldFollowsTheFirmwareGate) {
    struct Case {
        std::optional<std::array<int, 3>> firmware;
        bool shown;
    };
    const Case cases[] = {{std::array<int, 3>{1, 0, 5}, true}, {std::array<int, 3>{1, 0, 4}, false}, {std::nullopt, false},
                          {std::array<int, 3>{1, 1, 0}, true}};
    for (const auto &c : cases) {
        StompBarFixture f(c.firmware);
        auto *bar = new StompTopBar(f.c, {}, &f.window);
        bar->setGeometry(f.window.rect());
        EXPECT_EQ(bar->tempoGroup()->isVisibleTo(bar), c.shown);
    }
}

TEST(StompTopBar, theLogoFollowsTheConnectedModel) {
    StompBarFixture f(std::array<int, 3>{1, 0, 5});
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5M);
    auto *bar = new StompTopBar(f.c, {}, &f.window);
    EXPECT_EQ(bar->logoPicture(), QStringLiteral("assets/image/icon/korvex_stomp_logo.png"));
    EXPECT_EQ(bar->logoHeight(), controls::wi(43));
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
    bar->refresh();
    EXPECT_EQ(bar->logoPicture(), QStringLiteral("assets/image/icon/vantor_stomp_logo.png"));
    EXPECT_EQ(bar->logoHeight(), controls::wi(62));
    EXPECT_TRUE(bar->sceneMarks()->thirdShown());
}

TEST(StompTopBar, typingAndSubmittingTheTempo) {
    StompBarFixture f(std::array<int, 3>{1, 0, 5});
    auto *bar = new StompTopBar(f.c, {}, &f.window);
    bar->setGeometry(f.window.rect());
    f.window.show();
    QApplication::processEvents();
    auto *edit = bar->tempoField()->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("300"));
    EXPECT_EQ(edit->text(), QStringLiteral("240"));
    QTest::keyClicks(edit, QStringLiteral("a"));
    EXPECT_EQ(edit->text(), QStringLiteral("240"));
    testkit::saveScreenshot(&f.window, QStringLiteral("stomp_top_bar"));
    f.device.clearRequests();
    QTest::keyClick(edit, Qt::Key_Return);
    f.vt.advanceBy(5000);
    const auto writes = f.device.requestsOf(Kind::framed, 3);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].payload, QByteArray::fromHex("017000")); // 240, tempo mode 0
    EXPECT_EQ(f.c.tempoText().text(), QStringLiteral("240"));
}
