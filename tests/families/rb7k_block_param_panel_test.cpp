// The ZRB-7K's one-row block parameter panel: which tile each control kind gets, the pictures of the picture
// choices, the send/return Mode and the option pop-ups' side by where the control stands on the screen.
#include "app/controls/assets.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/families/rb7k/edit/rb7k_block_editor_view.h"
#include "app/families/rb7k/edit/rb7k_block_param_panel.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::rb7k;
using catalog::ParamControlKind;
using catalog::Rb7kBlockType;

namespace {

// A block record of plain bytes that keeps what is written.
struct ByteSource : control::BlockParamSource {
    // A parameter's byte offset indexes straight into this record. Tests seed it directly, which
    // leaves writes empty, so only what a control sends shows up there.
    QByteArray bytes = QByteArray(20, '\0');
    QList<std::pair<int, int>> writes;
    control::FamilyController *controller() const override { return nullptr; }
    // The cast to quint8 reads a byte as 0..255 even where char is signed. An offset past the end
    // gives nullopt instead of a value.
    std::optional<int> value(control::BlockParamAddress a) const override {
        return a.param < bytes.size() ? std::optional<int>(quint8(bytes[a.param])) : std::nullopt;
    }
    // Raw values run 0..100 for every address. The -12..12 that param() sets is the displayed
    // scale, so the two must not be mixed up.
    control::BlockParamRange range(control::BlockParamAddress) const override { return {0, 100}; }
    QString text(control::BlockParamAddress, int v) const override { return QString::number(v); }
    // The offset must lie inside the twenty bytes, as nothing here checks it. The value is stored
    // before it is logged, so a control that reads back after writing sees the new value.
    bool write(control::BlockParamAddress a, int v) override {
        bytes[a.param] = char(v);
        writes << std::pair{a.param, v};
        return true;
    }
};

// Builds a catalog entry with the fields the tiles need. With this range a raw 75 reads as -12 +
// 24 * 75 / 100 = 6. The second and third labels stay unset; a test that shows a switch's captions
// fills them in itself.
catalog::Rb7kModelParam param(ParamControlKind kind, const char *name, double index = 0) {
    catalog::Rb7kModelParam p;
    p.kind = kind;
    p.name = QString::fromLatin1(name);
    p.index = index;
    p.range = {-12, 12, 100};
    return p;
}

// The dialog layer over a window as tall as the screen, so a control can stand in either half of it.
struct LayerHost {
    // Declared before the window, so virtual time is in force when the window is built and ends
    // only after the window is gone.
    testkit::ScopedVirtualTime vt;
    QWidget window;
    LayerHost() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        window.setGeometry(screen);
        window.setStyleSheet(QStringLiteral("background: #0D0D0D;"));
        window.show();
        controls::DialogLayer::instance().setHost(&window);
    }
    // The dialog layer is one instance shared by all tests. This body runs while window still
    // exists, so open pop-ups are cleared first and the layer is then detached; otherwise the next
    // test would find a pointer to a dead window.
    ~LayerHost() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    // Passes 600 ms of virtual time in 30 steps of 20 ms. Events are processed after each step, so
    // a timer started by one step's events can still fire in a later step; a single jump would
    // miss such chains.
    void settle() {
        for (int i = 0; i < 30; ++i) {
            vt.advanceBy(20);
            QCoreApplication::processEvents();
        }
    }
    // Returns the last entry in the layer's list of attached pop-ups, or null when none is open.
    // Call settle() after opening or closing one, before asking here.
    QWidget *popup() const {
        const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Attach);
        return open.isEmpty() ? nullptr : open.last();
    }
};

} // namespace

TEST(Rb7kBlockParamPanel, eachControlKindGetsItsTileAndEveryPictureIsOneOfOurs) {
    struct Case {
        ParamControlKind kind;
        QString model;
        QString tileClass; // empty: no tile
        QString caption;   // the picture choice's caption
        // Empty means the names are not compared, not that there are none. The TWEEDY row uses
        // this and checks only its top picture.
        QStringList pictures;
        // Empty skips the check; it does not claim that the tile has no top picture.
        QString topPicture;
    } cases[] = {
        {ParamControlKind::cricleSlider, {}, "zyvo::families::rb7k::Rb7kParamKnobTile", {}, {}, {}},
        {ParamControlKind::verticalSlider, {}, "zyvo::families::rb7k::Rb7kParamSliderTile", {}, {}, {}},
        {ParamControlKind::efxModel, {}, "zyvo::families::rb7k::Rb7kModeChoiceTile", {}, {}, {}},
        {ParamControlKind::ampInput2, {}, "zyvo::families::rb7k::Rb7kPictureChoiceTile", "INPUT",
         {"input_socket2_1", "input_socket2_2"}, "input_socket2_text_1"},
        {ParamControlKind::ampInput4, "DELUXE RVB", "zyvo::families::rb7k::Rb7kPictureChoiceTile", "INPUTS",
         {"input_socket4_3", "input_socket4_1", "input_socket4_4", "input_socket4_2", "input_socket4_8", "input_socket4_6",
          "input_socket4_7", "input_socket4_5"},
         "input_socket4_text"},
        {ParamControlKind::ampInput4, "TWEEDY", "zyvo::families::rb7k::Rb7kPictureChoiceTile", "INPUTS", {}, "input_socket4_text_2"},
        {ParamControlKind::modKey, {}, "zyvo::families::rb7k::Rb7kPictureChoiceTile", "KEY",
         {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"}, {}},
        {ParamControlKind::horiSwitch, {}, "zyvo::families::rb7k::Rb7kParamRowSwitchTile", {}, {}, {}},
        {ParamControlKind::verticalSwitch, {}, "zyvo::families::rb7k::Rb7kParamVerticalSwitchTile", {}, {}, {}},
        {ParamControlKind::verticalSwitch3, {}, "zyvo::families::rb7k::Rb7kIndexSelectorTile", {}, {}, {}},
        {ParamControlKind::horiSwitch3, {}, "zyvo::families::rb7k::Rb7kIndexSelectorTile", {}, {}, {}},
        {ParamControlKind::listString, {}, "zyvo::families::rb7k::Rb7kParamChoiceTile", {}, {}, {}},
        {ParamControlKind::dlyMusicImageBox, {}, {}, {}, {}, {}},
    };
    // Cuts after the last slash and then at the first dot, so "a/b/input_socket2_1.png" gives
    // "input_socket2_1". The table can then list names without folder or extension.
    const auto baseName = [](const QString &path) { return path.section('/', -1).section('.', 0, 0); };
    for (const auto &c : cases) {
        ByteSource source;
        QWidget host;
        QWidget *tile = paramTileForKind(source, Rb7kBlockType::amp, param(c.kind, "P"), c.model, Rb7kTileForm::Row, &host);
        const QString label = catalog::paramControlKindName(c.kind) + " " + c.model;
        // A kind without a tile must give null, and the loop has to move on here because the
        // checks below dereference the tile.
        if (c.tileClass.isEmpty()) {
            EXPECT_EQ(tile, nullptr) << label.toStdString();
            continue;
        }
        ASSERT_TRUE(tile) << label.toStdString();
        // The class name is compared in full, namespace included. A subclass would fail here
        // although the qobject_casts below would accept it.
        EXPECT_EQ(QString::fromLatin1(tile->metaObject()->className()), c.tileClass) << label.toStdString();
        if (auto *pictureTile = qobject_cast<Rb7kPictureChoiceTile *>(tile)) {
            EXPECT_EQ(pictureTile->objectName(), "rb7kPictureTile_" + c.caption);
            QStringList names;
            // Every picture has to exist as an asset, including those of cases that list no
            // expected names.
            for (const auto &p : pictureTile->choice()->pictures()) {
                names << baseName(p);
                EXPECT_TRUE(controls::assetExists(p)) << p.toStdString();
            }
            if (!c.pictures.isEmpty()) { EXPECT_EQ(names, c.pictures) << label.toStdString(); }
            if (!c.topPicture.isEmpty()) {
                ASSERT_TRUE(pictureTile->topPicture());
                // The path is read back from the widget's "picture" property, so the test compares
                // file names and not pixels.
                const QString top = pictureTile->topPicture()->property("picture").toString();
                EXPECT_EQ(baseName(top), c.topPicture);
                EXPECT_TRUE(controls::assetExists(top)) << top.toStdString();
            }
        }
        if (auto *modes = qobject_cast<Rb7kModeChoiceTile *>(tile)) {
            QStringList texts;
            for (auto *b : modes->buttons()) texts << b->text();
            EXPECT_EQ(texts, (QStringList{"CRY", "VX", "FULL", "TALK"}));
        }
    }
    // These lists are checked directly, since no case above names their pictures.
    for (const auto &p : rb7kPowerTubePictures() + rb7kSendReturnModePictures()) EXPECT_TRUE(controls::assetExists(p)) << p.toStdString();
}

// Runs the same slider in both tile forms. On the row a change is written to the source; on the
// editor page the slider shows the value but neither takes the mouse nor writes.
TEST(Rb7kBlockParamPanel, theEqSliderMovesOnTheRowAndOnlyFollowsOnTheEditorPage) {
    for (const auto form : {Rb7kTileForm::Row, Rb7kTileForm::EditorPage}) {
        ByteSource source;
        // The parameter has index 0 but lives at byte 2, so a tile's byte is its index plus 2. The
        // seed must differ from the slider's minimum, or setValue below would change nothing and
        // emit no signal.
        source.bytes[2] = 75;
        QWidget host;
        auto *tile = qobject_cast<Rb7kParamSliderTile *>(
            paramTileForKind(source, Rb7kBlockType::eq, param(ParamControlKind::verticalSlider, "1K"), {}, form, &host));
        ASSERT_TRUE(tile);
        // 75 of -12..+12 dB.
        EXPECT_EQ(tile->valueLabel()->text(), "6dB");
        const bool row = form == Rb7kTileForm::Row;
        EXPECT_EQ(tile->slider()->testAttribute(Qt::WA_TransparentForMouseEvents), !row);
        // Setting the value from code bypasses the mouse attribute, so this shows that the editor
        // form has no write behind the slider at all, not just that clicks pass through it.
        tile->slider()->setValue(tile->slider()->minimum());
        EXPECT_EQ(source.writes.isEmpty(), !row);
        if (row) {
            // A double click returns the slider to the middle: raw 50 is -12 + 24 * 50 / 100 = 0
            // dB. Only the last write is compared because setValue above has already logged one.
            QTest::mouseDClick(tile->slider(), Qt::LeftButton);
            EXPECT_EQ(source.writes.last(), (std::pair{2, 50}));
        }
    }
}

TEST(Rb7kBlockParamPanel, theRowPutsTheSendReturnModeFirstAndTheGapsFollowTheBlock) {
    // For the amp the step lies between seven and eight tiles: eight get the narrower gap of 30,
    // seven get 50.
    EXPECT_EQ(rb7kRowTileGap(Rb7kBlockType::amp, 8), 30);
    EXPECT_EQ(rb7kRowTileGap(Rb7kBlockType::amp, 7), 50);
    EXPECT_EQ(rb7kRowTileGap(Rb7kBlockType::sr, 0), 97);
    EXPECT_EQ(rb7kRowTileGap(Rb7kBlockType::dly, 3), 60);

    LayerHost host;
    ByteSource source;
    // Starting at 1 makes the choice show the branch picture, and makes picking entry 0 a real
    // change.
    source.bytes[kRb7kSendReturnModeByte] = 1;
    BlockParamPanelParts parts;
    parts.sendReturnMode = 1;
    parts.gap = rb7kRowTileGap(Rb7kBlockType::sr, 0);
    auto *panel = new BlockParamPanel(source, Rb7kBlockType::sr, {}, {}, parts, &host.window);
    panel->setGeometry(0, 100, 1000, 400);
    panel->show();
    host.settle();
    ASSERT_TRUE(panel->modeTile());
    // The parameter list is empty, so the one tile counted here is the mode tile itself.
    ASSERT_EQ(panel->tiles().size(), 1);
    EXPECT_EQ(panel->modeTile()->choice()->shownPicture(), "assets/image/srIcon/icon_branch.png");
    testkit::saveScreenshot(panel, "families_rb7k_param_panel_send_return");
    // Choosing serial writes byte 3.
    panel->modeTile()->choice()->openList();
    host.settle();
    ASSERT_TRUE(host.popup());
    // Entries are named by their position in the list, and that position is the value written:
    // entry 0 is serial and writes 0, entry 1 is branch.
    auto *serial = host.popup()->findChild<QPushButton *>("rb7kPictureListEntry0");
    ASSERT_TRUE(serial);
    QTest::mouseClick(serial, Qt::LeftButton);
    host.settle();
    // Comparing the whole list proves that showing the panel and opening the list wrote nothing,
    // and that the click wrote once.
    EXPECT_EQ(source.writes, (QList<std::pair<int, int>>{{kRb7kSendReturnModeByte, 0}}));
    EXPECT_EQ(panel->modeTile()->choice()->shownPicture(), "assets/image/srIcon/icon_serial.png");
}

// The side follows the control's top edge against half the screen height. On a screen 1080 high
// the list controls stand at 20, 340, 550 and 820, so the first two open below and the others
// above. The plain button at 500 is in the upper half too, yet opens above.
TEST(Rb7kOptionPopups, aListOpensBelowAControlInTheUpperHalfAboveOneInTheLowerAndAPlainButtonAbove) {
    LayerHost host;
    const int screenHeight = host.window.screen()->geometry().height();
    struct Case {
        const char *what;
        int top;   // where the control stands in the window
        bool below;
    } cases[] = {
        {"list at the top", 20, true},
        {"list just above the middle", screenHeight / 2 - 200, true},
        {"list just below the middle", screenHeight / 2 + 10, false},
        {"list at the bottom", screenHeight - 260, false},
        {"plain button in the upper half", screenHeight / 2 - 40, false},
    };
    for (const auto &c : cases) {
        // The kind of control is taken from the label's first word, so rewording a label in the
        // table changes what is tested.
        const bool plain = QString::fromLatin1(c.what).startsWith("plain");
        // No list position is -1, so any callback at all would show.
        int chosen = -1;
        auto *choice = new Rb7kPictureChoice(plain ? rb7kSendReturnModePictures() : rb7kKeyPictures(), plain ? QStringList{} : rb7kKeyNames(),
                                             0, QSize(120, 120), [&](int i) { chosen = i; }, plain, &host.window);
        choice->move(200, c.top);
        choice->show();
        // The control needs its final place before the list opens, because the side is chosen from
        // that place.
        host.settle();
        choice->openList();
        host.settle();
        QWidget *popup = host.popup();
        ASSERT_TRUE(popup) << c.what;
        // Global coordinates make the pop-up and the control comparable whatever their parents
        // are.
        const int popupTop = popup->mapToGlobal(QPoint(0, 0)).y();
        const int popupBottom = popupTop + popup->height();
        const int controlTop = choice->mapToGlobal(QPoint(0, 0)).y();
        // Two pixels of overlap are allowed on either side. A control whose bottom edge is at 140
        // accepts a list that starts at 138 or lower down.
        if (c.below) EXPECT_GE(popupTop, controlTop + choice->height() - 2) << c.what;
        else EXPECT_LE(popupBottom, controlTop + 2) << c.what;
        if (c.top == 20 && !plain) testkit::saveScreenshot(&host.window, "families_rb7k_key_picture_list");
        // Closed without a choice: nothing is chosen.
        controls::DialogLayer::instance().dismiss(controls::kChoicePopupTag, false, controls::CloseKind::Attach);
        host.settle();
        EXPECT_EQ(chosen, -1) << c.what;
        // The callback holds a reference to this round's chosen, so the control must go before the
        // round ends. It also clears the window for the next case.
        delete choice;
    }
}

// Seven tiles of different kinds share one record, which shows that each reads its own byte and
// that a value outside a choice's list is shown and not replaced.
TEST(Rb7kBlockParamPanel, aRowOfEveryKindAsAUserSeesIt) {
    LayerHost host;
    ByteSource source;
    // The bytes repeat 0, 1, 2. With a tile's byte at index plus 2, IN4 reads byte 3 = 0, MODE
    // byte 5 = 2, BOOST byte 6 = 0, 1K byte 7 = 1 and GAIN byte 8 = 2.
    for (int i = 0; i < source.bytes.size(); ++i) source.bytes[i] = char(i % 3);
    QList<catalog::Rb7kModelParam> params{param(ParamControlKind::ampInput2, "IN2", 0), param(ParamControlKind::ampInput4, "IN4", 1),
                                          param(ParamControlKind::modKey, "KEY", 2),    param(ParamControlKind::efxModel, "MODE", 3),
                                          param(ParamControlKind::horiSwitch, "BOOST", 4), param(ParamControlKind::verticalSlider, "1K", 5),
                                          param(ParamControlKind::cricleSlider, "GAIN", 6)};
    // Position 4 is BOOST, the row switch; these are its two captions. Reordering the list above
    // means changing this index as well.
    params[4].secondLabel = QStringLiteral("OFF");
    params[4].thirdLabel = QStringLiteral("ON");
    BlockParamPanelParts parts;
    parts.gap = rb7kRowTileGap(Rb7kBlockType::amp, int(params.size()));
    QWidget frame;
    frame.setStyleSheet(QStringLiteral("background: #050505;"));
    frame.resize(1500, 420);
    auto *panel = new BlockParamPanel(source, Rb7kBlockType::amp, params, QStringLiteral("DELUXE RVB"), parts, &frame);
    panel->setGeometry(frame.rect());
    frame.show();
    host.settle();
    // Has to stop the test on a mismatch, since the tiles are indexed by position below.
    ASSERT_EQ(panel->tiles().size(), params.size());
    // Byte 2 (IN2) holds 2: outside the two sockets, the choice shows "--"; byte 4 (KEY) holds 1: C#.
    auto *in2 = qobject_cast<Rb7kPictureChoiceTile *>(panel->tiles()[0]);
    ASSERT_TRUE(in2);
    EXPECT_EQ(in2->choice()->shownPicture(), QString());
    auto *key = qobject_cast<Rb7kPictureChoiceTile *>(panel->tiles()[2]);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->choice()->text(), "C#");
    testkit::saveScreenshot(&frame, "families_rb7k_param_panel_row");
}
