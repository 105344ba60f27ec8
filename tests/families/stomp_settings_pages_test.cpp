// The third family's global EQ and level pages, progress panel, settings dialog with its factory page, and
// the control-change chart.
#include "app/catalog/stomp_models.h"
#include "app/codec/fields.h"
#include "app/control/device_version.h"
#include "app/control/family_app_objects.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/segmented_fader.h"
#include "app/families/vantor_stomp/chart/midi_chart_page.h"
#include "app/families/vantor_stomp/home/stomp_home_page.h"
#include "app/families/vantor_stomp/settings/stomp_eq_level_pages.h"
#include "app/families/vantor_stomp/settings/stomp_progress_panel.h"
#include "app/families/vantor_stomp/settings/stomp_settings_menu.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/settings/system_settings.h"
#include "app/tools/looper_page.h"
#include "app/tools/tuner_settings.h"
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
using namespace zyvo::families::vantor_stomp;
using catalog::EffectBlockType;
using controls::DialogKind;
using controls::DialogLayer;

namespace {

struct PageRig : testkit::SettingsRig<virtual_devices::VirtualVk5a, control::StompController> {
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QWidget window;
    QWidget *form = nullptr;

    PageRig(std::function<QWidget *(control::StompController *)> build, QList<std::pair<int, QByteArray>> at = {},
            bool load = true) {
        for (const auto &[offset, bytes] : at) device.settings.replace(offset, bytes.size(), bytes);
        if (load) {
            auto reading = controller.commands().fetchSystemSettings();
            controller.storeSettings(std::move(*testkit::awaitTask(reading)));
            readFirmware();
        }
        device.clearRequests();
        window.resize(1090, 855);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        if (build) {
            form = build(&controller);
            l->addWidget(form);
        }
        window.show();
        DialogLayer::instance().setHost(&window);
        QCoreApplication::processEvents();
    }
    ~PageRig() {
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    void settle(int ms = 400) {
        vt.advanceBy(ms);
        QCoreApplication::processEvents();
    }
};

} // namespace

// ---------------------------------------------------------------- percent writes

TEST(StompPercentByte, positionsBecomeWholePercentsInvertedForTheFaders) {
    struct Case {
        double position;
        bool inverted;
        int raw;
    };
    for (const auto &c : {Case{0.504, false, 50}, Case{0.504, true, 50}, Case{0.0, true, 100}, Case{1.0, true, 0},
                          Case{0.25, true, 75}, Case{1.3, false, 100}, Case{-0.4, false, 0}, Case{0.006, false, 1}})
        EXPECT_EQ(percentOfPosition(c.position, c.inverted), c.raw) << c.position << " " << c.inverted;
    EXPECT_FALSE(setPercentByte(nullptr, 0, 0.5));
    codec::ByteBlockField block(2);
    EXPECT_FALSE(setPercentByte(&block, 2, 0.5)) << "an index outside the group stores nothing";
    EXPECT_TRUE(setPercentByte(&block, 1, 0.2, false));
    EXPECT_EQ(block.byteAt(1), 20);
    for (const auto &[raw, db] : {std::pair{50, 0.0}, std::pair{0, -12.0}, std::pair{100, 12.0}, std::pair{75, 6.0}})
        EXPECT_DOUBLE_EQ(eqDbOfPercent(raw), db);
}

// ---------------------------------------------------------------- global EQ and level

TEST(StompGlobalEqPage, showsTheFourBandsAndAMoveWritesTheInvertedPercent) {
    PageRig rig([](control::StompController *c) { return newGlobalEqRoutePage(&c->commands()); }, {{0, QByteArray::fromHex("32006419")}});
    auto *panel = rig.form->findChild<GlobalEqPanel *>();
    ASSERT_TRUE(panel);
    const double expected[4] = {0, -12, 12, -6};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(panel->fader(i)->config().value, expected[i]) << i;
    QStringList names;
    for (auto *l : panel->findChildren<QLabel *>(QStringLiteral("bandName"))) names << l->text();
    EXPECT_EQ(names, (QStringList{"INPUT TRIM", "BASS", "MIDDLE", "TREBLE"}));
    EXPECT_EQ(panel->fader(0)->config().scaleModes.textMode, "onlyTopBtnText");
    EXPECT_EQ(panel->fader(3)->config().scaleModes.scaleMode, "none");
    testkit::saveScreenshot(&rig.window, "stomp_global_eq_page");

    panel->faderMoved(1, 0.0); // the very top
    panel->faderMoved(2, 1.0); // the very bottom
    panel->faderMoved(3, 0.504);
    rig.settle();
    const auto writes = rig.settingsWrites();
    ASSERT_EQ(writes.size(), 3) << "each move writes the whole record";
    EXPECT_EQ(writes.last().size(), 34);
    EXPECT_EQ(quint8(rig.device.settings[1]), 100);
    EXPECT_EQ(quint8(rig.device.settings[2]), 0);
    EXPECT_EQ(quint8(rig.device.settings[3]), 50);
    EXPECT_DOUBLE_EQ(panel->fader(2)->config().value, -12);
}

TEST(StompGlobalEqPage, aShortOrMissingGroupShowsEveryFaderAtTheBottom) {
    EXPECT_EQ(globalEqPercents(nullptr), (std::array<int, 4>{0, 0, 0, 0}));
    PageRig none([](control::StompController *c) { return newGlobalEqSection(&c->commands()); }, {}, false);
    auto *panel = none.form->findChild<GlobalEqPanel *>();
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(panel->fader(i)->config().value, -12);
    EXPECT_EQ(panel->fader(0)->config().topEndText, "+12dB") << "the section form carries end captions";
    panel->faderMoved(0, 0.0);
    none.settle();
    EXPECT_TRUE(none.settingsWrites().isEmpty());
}

TEST(StompLevelPage, showsPhonesAndOutputAndATurnWritesThePlainPercent) {
    PageRig rig([](control::StompController *c) { return newLevelRoutePage(&c->commands()); }, {{4, QByteArray::fromHex("1e4b")}});
    auto *panel = rig.form->findChild<LevelPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_DOUBLE_EQ(panel->knob(0)->config().value, 0.30);
    EXPECT_DOUBLE_EQ(panel->knob(1)->config().value, 0.75);
    QStringList captions;
    for (auto *l : panel->findChildren<QLabel *>(QStringLiteral("knobCaption"))) captions << l->text();
    EXPECT_EQ(captions, (QStringList{"PHONES", "OUTPUT LEVEL"}));
    testkit::saveScreenshot(&rig.window, "stomp_level_page");
    panel->knobTurned(1, 0.504);
    rig.settle();
    ASSERT_EQ(rig.settingsWrites().size(), 1);
    EXPECT_EQ(quint8(rig.device.settings[5]), 50);
    EXPECT_EQ(quint8(rig.device.settings[4]), 30);
}

// ---------------------------------------------------------------- progress panel

TEST(StompProgressPanel, stateWordsAndThePercentFollowTheFourValues) {
    struct Case {
        int state;
        const char *en, *zh;
        bool percent;
    };
    for (const auto &c : {Case{1, "In progress", "进行中", true}, Case{2, "Success！", "成功！", true},
                          Case{3, "Failure", "失败", false}, Case{0, "Preparing", "准备中", false},
                          Case{4, "Preparing", "准备中", false}}) {
        EXPECT_EQ(progressStateText(c.state, false), QString::fromUtf8(c.en));
        EXPECT_EQ(progressStateText(c.state, true), QString::fromUtf8(c.zh));
        ProgressPanelModel model;
        model.setState(c.state);
        model.setPercent(42.4);
        ProgressPanel panel(&model, false);
        EXPECT_EQ(panel.percentShown(), c.percent) << c.state;
        EXPECT_EQ(panel.stateLabel()->text(), QString::fromUtf8(c.en));
    }
    ProgressPanelModel model;
    QWidget host;
    host.resize(600, 500);
    host.setStyleSheet("background: #181818;");
    auto *l = new QVBoxLayout(&host);
    auto *panel = new ProgressPanel(&model, false, &host);
    l->addWidget(panel);
    host.show();
    EXPECT_FALSE(panel->messageLabel()->isVisible());
    EXPECT_FALSE(panel->noteLabel()->isVisible());
    model.setState(1);
    model.setPercent(37);
    model.setMessage("Uploading IR");
    model.setNote(QStringLiteral("Keep the device connected"));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->stateLabel()->text(), "In progress");
    EXPECT_EQ(panel->percentText(), "37%");
    EXPECT_TRUE(panel->messageLabel()->isVisible());
    EXPECT_EQ(panel->noteLabel()->text(), "Keep the device connected");
    testkit::saveScreenshot(&host, "stomp_progress_panel");
}

// ---------------------------------------------------------------- settings dialog and factory page

TEST(StompSettingsMenu, opensOnFsAndEveryEntryShowsAPage) {
    PageRig rig(nullptr);
    const auto entries = settingsMenuEntries();
    ASSERT_EQ(entries.size(), 12);
    EXPECT_EQ(entries[10].icon, "quick_bock_icon.png");
    EXPECT_EQ(entries[8].label, "PARA");
    QStringList built;
    auto saved = SettingsMenuDialog::pageFactory();
    SettingsMenuDialog::pageFactory() = [&built](int i, control::StompCommands *c) -> QWidget * {
        built << settingsMenuEntries()[i].label;
        if (i == 0 || i == 1) return new QLabel(settingsMenuEntries()[i].label); // the live tuner and looper stay off
        return buildSettingsMenuPage(i, c);
    };
    SettingsMenuDialog dialog(&rig.controller.commands(), &rig.window);
    dialog.show();
    EXPECT_EQ(dialog.selectedEntry(), 2);
    EXPECT_EQ(built, QStringList{"FS"});
    ASSERT_TRUE(dialog.currentPage());
    testkit::saveScreenshot(&dialog, "stomp_settings_menu_fs");
    for (int i = 0; i < 12; ++i) {
        QTest::mouseClick(dialog.entryRow(i), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.selectedEntry(), i);
        ASSERT_TRUE(dialog.currentPage()) << i;
        EXPECT_TRUE(dialog.currentPage()->isVisible()) << i;
        EXPECT_TRUE(dialog.entryRow(i)->property("selected").toBool());
    }
    EXPECT_EQ(built.size(), 13);
    EXPECT_TRUE(dialog.currentPage()->findChild<FactoryInfoPage *>());
    testkit::saveScreenshot(&dialog, "stomp_settings_menu_factory");
    QTest::mouseClick(dialog.entryRow(3), Qt::LeftButton);
    testkit::saveScreenshot(&dialog, "stomp_settings_menu_global_eq");
    // Twelve equal rows whatever the height.
    const int h = dialog.entryRow(0)->height();
    for (int i = 1; i < 12; ++i) EXPECT_NEAR(dialog.entryRow(i)->height(), h, 1);
    SettingsMenuDialog::pageFactory() = saved;
}

// The family's tuner and looper have no page of their own: the dialog's first two entries are they.
TEST(StompSettingsMenu, theTunerAndLoopEntriesAreTheLiveTunerAndLooperOverTheController) {
    PageRig rig(nullptr);
    auto saved = SettingsMenuDialog::pageFactory();
    SettingsMenuDialog::pageFactory() = [](int i, control::StompCommands *c) -> QWidget * { return buildSettingsMenuPage(i, c); };
    SettingsMenuDialog dialog(&rig.controller.commands(), &rig.window);
    dialog.resize(1300, 1178);
    dialog.show();
    const auto tunerShown = [](QWidget *p) { return p->findChild<tools::TunerSettingsPanel *>() || qobject_cast<tools::TunerSettingsPanel *>(p); };
    const auto looperShown = [](QWidget *p) { return p->findChild<tools::LooperSection *>() || qobject_cast<tools::LooperSection *>(p); };
    const struct {
        int entry;
        std::function<bool(QWidget *)> shows;
        const char *screenshot;
    } cases[] = {{0, tunerShown, "stomp_settings_menu_tuner"}, {1, looperShown, "stomp_settings_menu_loop"}};
    for (const auto &c : cases) {
        QTest::mouseClick(dialog.entryRow(c.entry), Qt::LeftButton);
        rig.settle(400);
        ASSERT_TRUE(dialog.currentPage()) << c.entry;
        EXPECT_TRUE(c.shows(dialog.currentPage())) << c.entry;
        testkit::saveScreenshot(&dialog, c.screenshot);
    }
    SettingsMenuDialog::pageFactory() = saved;
}

TEST(StompSettingsMenu, theHomePageSettingsEntryOpensTheDialogAndItsCloseButtonLeavesIt) {
    PageRig rig(nullptr);
    ASSERT_TRUE(stompHomeHooks().openSettingsMenu);
    auto saved = SettingsMenuDialog::pageFactory();
    SettingsMenuDialog::pageFactory() = [](int, control::StompCommands *) -> QWidget * { return new QLabel("page"); };
    stompHomeHooks().openSettingsMenu(StompPageRefs{nullptr, &rig.controller.commands()});
    QCoreApplication::processEvents();
    EXPECT_TRUE(DialogLayer::instance().isOpen({DialogKind::Custom}, QString::fromLatin1(SettingsMenuDialog::kTag)));
    SettingsMenuDialog *dialog = nullptr;
    for (auto *w : DialogLayer::instance().openContents(DialogKind::Custom))
        if (auto *d = qobject_cast<SettingsMenuDialog *>(w)) dialog = d;
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    rig.settle(600);
    EXPECT_FALSE(DialogLayer::instance().isOpen({DialogKind::Custom}, QString::fromLatin1(SettingsMenuDialog::kTag)));
    SettingsMenuDialog::pageFactory() = saved;
}

TEST(StompFactoryInfo, linesFollowTheControllersFirmware) {
    EXPECT_EQ(factoryModelLine(), "Model:  ZVK-5A");
    EXPECT_TRUE(factoryVersionLine().startsWith("Version: v"));
    EXPECT_TRUE(factoryVersionLine().contains('+'));
    EXPECT_EQ(factoryFirmwareLine(std::nullopt), "Firmware: (no device)");
    EXPECT_EQ(factoryFirmwareLine(QStringLiteral("V1.2.3")), "Firmware: v1.2.3");
    EXPECT_EQ(factoryFirmwareLine(QStringLiteral("1.2.3")), "Firmware: v1.2.3");

    PageRig none([](control::StompController *c) { return new FactoryInfoPage(c); }, {}, false);
    auto *page = static_cast<FactoryInfoPage *>(none.form);
    EXPECT_EQ(page->firmwareLabel()->text(), "Firmware: (no device)");
    EXPECT_EQ(page->modelLabel()->text(), "Model:  ZVK-5A");
    // A device read later changes the line without reopening the page.
    none.readFirmware();
    none.controller.refreshPresetState();
    EXPECT_EQ(page->firmwareLabel()->text(), "Firmware: v2.0.1");
    EXPECT_EQ(FactoryInfoPage::pageLabel(), "Factory:");
}

TEST(StompFirmwareText, theFirmwareComesFromTheVersionRecordAndTheFirstSettingsBytesAreTheEq) {
    PageRig rig([](control::StompController *c) { return newGlobalEqRoutePage(&c->commands()); });
    EXPECT_EQ(control::stompFirmwareVersion(rig.controller), "2.0.1");
    // The virtual device's flat EQ reads 0 dB on every fader, not the firmware's digits.
    auto *panel = rig.form->findChild<GlobalEqPanel *>();
    ASSERT_TRUE(panel);
    panel->faderMoved(1, 0.5);
    rig.settle();
    EXPECT_EQ(control::stompFirmwareVersion(rig.controller), "2.0.1");
    EXPECT_EQ(quint8(rig.device.settings[1]), 50);
}

// ---------------------------------------------------------------- control-change chart

TEST(StompMidiChart, cellTextsAndRanges) {
    EXPECT_EQ(ccCellText(16), "0x10=16");
    EXPECT_EQ(ccCellText(119), "0x77=119");
    EXPECT_EQ(ccCellText(10), "0x0A=10");
    EXPECT_EQ(ccCellText(0), "0x00=0");
    EXPECT_EQ(hexText(255), "FF");
    EXPECT_EQ(hexText(0), "0");
    EXPECT_EQ(modelRangeText(0), "0");
    EXPECT_EQ(modelRangeText(1), "0");
    EXPECT_EQ(modelRangeText(9), "0-8");
}

TEST(StompMidiChart, hundredTwentyRowsWithTheModelRangesOfTheCatalogue) {
    const ChartModelLists lists = [](EffectBlockType t) {
        QList<catalog::StompEffectModel> out;
        const int n = t == EffectBlockType::cmp ? 1 : t == EffectBlockType::ng ? 0 : t == EffectBlockType::amp ? 40 : 5;
        for (int i = 0; i < n; ++i) out.append(catalog::StompEffectModel{});
        return out;
    };
    const auto rows = midiChartRows(lists, false);
    ASSERT_EQ(rows.size(), 120);
    struct Case {
        int cc;
        const char *name, *range;
    };
    for (const auto &c : {Case{0, "CMP Switch", "0-1"}, Case{1, "CMP", "0"}, Case{5, "CMP Knob4", "0-100"},
                          Case{6, "EFX Swith", "0-1"}, Case{7, "EFX", "0-4"}, Case{15, "AMP", "0-39"},
                          Case{27, "AMP Knob12", "0-100"}, Case{28, "PowerAMP Type", "0-4"}, Case{46, "NG", "0"},
                          Case{52, "MOD", "0-4"}, Case{82, "IR Vocal TractL Mic Type", "0-1"}, Case{83, "L IR Type", "0-119"},
                          Case{97, "NULL", "0"}, Case{101, "S/R Knob3", "0-1"}, Case{104, "Routing", "0-1"},
                          Case{111, "Current Block", "0-9"}, Case{113, "Scene", "0-2"}, Case{114, "LoopLevel", "0-100"},
                          Case{119, "NULL", "0"}}) {
        EXPECT_EQ(rows[c.cc].name, c.name) << c.cc;
        EXPECT_EQ(rows[c.cc].range, c.range) << c.cc;
    }
    for (const auto &r : rows) EXPECT_FALSE(r.valueListButton) << "a ZVK-5A chart has no value lists";
    const auto m = midiChartRows(lists, true);
    QList<int> listed;
    for (int i = 0; i < m.size(); ++i)
        if (m[i].valueListButton) listed << i;
    EXPECT_EQ(listed, (QList<int>{7, 15, 52}));
    EXPECT_EQ(modelSelectCc(EffectBlockType::efx), 7);
    EXPECT_EQ(modelSelectCc(EffectBlockType::amp), 15);
    EXPECT_EQ(modelSelectCc(EffectBlockType::mod), 52);
}

TEST(StompMidiChart, theZvk5mValueListsFollowTheModelNumbering) {
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5M);
    const ChartModelLists lists = chartModelListsOf(nullptr);
    const int k = int(catalog::modModelTable().size());
    const int m = int(catalog::eqBandModels().size());
    const auto mod = modelValueList(EffectBlockType::mod, lists);
    ASSERT_EQ(mod.size(), k + m);
    for (int p = 0; p < k; ++p) EXPECT_EQ(mod[p], p);
    for (int j = 0; j < m; ++j) EXPECT_EQ(mod[k + j], 16 + j);
    const auto efx = modelValueList(EffectBlockType::efx, lists);
    ASSERT_FALSE(efx.isEmpty());
    EXPECT_EQ(efx[0], 15);
    const auto amp = modelValueList(EffectBlockType::amp, lists);
    const int n = int(catalog::ampModelTable().size());
    ASSERT_EQ(amp.size(), n);
    EXPECT_EQ(amp[0], 0);
    for (int p = 1; p < n; ++p) {
        int v = p + 12;
        if (v >= n - 18) v = p - n + 128;
        if (v > 16 && v < 97) v += 6;
        EXPECT_EQ(amp[p], v) << p;
    }
    EXPECT_EQ(amp[1], 13);
    EXPECT_EQ(amp[5], 23) << "17 lies in the gap and moves by six";

    PageRig rig(nullptr);
    MidiChartPage page;
    page.resize(1000, 800);
    page.show();
    ASSERT_TRUE(page.valueListButton(15));
    EXPECT_FALSE(page.valueListButton(14));
    testkit::saveScreenshot(&page, "stomp_midi_chart_zvk5m");
    QTest::mouseClick(page.valueListButton(15), Qt::LeftButton);
    QCoreApplication::processEvents();
    ModelValueListView *view = nullptr;
    for (auto *w : DialogLayer::instance().openContents(DialogKind::Custom))
        if (auto *v = qobject_cast<ModelValueListView *>(w)) view = v;
    ASSERT_TRUE(view);
    EXPECT_EQ(view->rowCount(), n);
    EXPECT_EQ(view->rowTexts(1), (QStringList{"2", catalog::ampModelTable()[1].name, "0x0F=15", "13"}));
    testkit::saveScreenshot(view, "stomp_midi_chart_amp_values");
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
}

TEST(StompMidiChart, onAZvk5aNoRowReactsAndTheLastRowHasNoBottomLine) {
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
    MidiChartPage page;
    page.resize(1000, 800);
    page.show();
    ASSERT_EQ(page.rows().size(), 120);
    for (int cc = 0; cc < 120; ++cc) EXPECT_FALSE(page.valueListButton(cc)) << cc;
    EXPECT_FALSE(page.rowWidget(119)->property("bottomLine").toBool());
    EXPECT_TRUE(page.rowWidget(118)->property("bottomLine").toBool());
    EXPECT_EQ(page.rowWidget(16)->property("cells").toStringList(), (QStringList{"17", "AMP Knob1", "0x10=16", "0-100"}));
    testkit::saveScreenshot(&page, "stomp_midi_chart_zvk5a");
}
