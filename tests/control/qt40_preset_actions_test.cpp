// The first family's preset actions against the virtual QT-40: the level, the CTRL/EXP assignment items and
// the store into a user slot.
#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "app/control/ui_port.h"
#include "tests/control/qt40_read_fixture.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;

namespace {

struct ActionsFixture : test::Qt40ReadDeviceFixture {
    void settle() { vt.advanceBy(100); }
};

// Notes when the loading overlay opens and closes, stamped with what the test reads at that moment; the
// rest goes to the port it stands in front of.
class OverlayProbe final : public UiPort {
public:
    explicit OverlayProbe(std::function<QString()> stamp) : m_stamp(std::move(stamp)) { setUiPort(this); }
    ~OverlayProbe() override { setUiPort(&m_behind); }
    controls::DialogFuturePtr showDialog(QWidget *content, const controls::DialogOptions &o) override {
        return m_behind.showDialog(content, o);
    }
    controls::DialogFuturePtr showAttachedDialog(QWidget *target, QWidget *content, const controls::AttachOptions &o) override {
        return m_behind.showAttachedDialog(target, content, o);
    }
    bool dismissDialog(const QString &tag, controls::CloseKind kind, const QVariant &result) override {
        return m_behind.dismissDialog(tag, kind, result);
    }
    bool isDialogOpen(const QList<controls::DialogKind> &kinds, const QString &tag) const override {
        return m_behind.isDialogOpen(kinds, tag);
    }
    void showToast(const QString &text) override { m_behind.showToast(text); }
    void showLoading(const QString &) override { overlay << "show@" + m_stamp(); }
    void dismissLoading(const QString &) override { overlay << "close@" + m_stamp(); }
    QStringList overlay;

private:
    std::function<QString()> m_stamp;
    UiPort &m_behind = uiPort();
};

} // namespace

TEST(Qt40PresetActions, aLevelGoesIntoThePresetAndOutAsCc100AndNoneDoesNothing) {
    ActionsFixture f;
    setPresetLevel(f.controller->commands(), std::nullopt);
    f.settle();
    EXPECT_TRUE(f.ccs().isEmpty());
    setPresetLevel(f.controller->commands(), 72);
    f.settle();
    EXPECT_EQ(int(f.controller->currentBankPreset()->level.value()), 72);
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{100, 72}}));
    EXPECT_EQ(f.controller->levelText().text(), presetLevelText(72));
}

TEST(Qt40PresetActions, eachCtrlExpButtonWritesItsItemFromTheAttachDialogsAnswer) {
    struct Case {
        int type, kind;
        QVariant answer;
        std::optional<int> item;
        int value;
    };
    const Case cases[] = {
        {3, 1, ctrlExpEffectChoice(5, 2), 7, 69}, // block type 5 on signal path 2
        {0, 0, ctrlExpEffectChoice(1, 0), 0, 1},
        {1, 0, ctrlExpEffectChoice(31, 3), 3, 127},
        {3, 0, ctrlExpEffectChoice(4, 1), 6, 36},
        {4, 0, ctrlExpEffectChoice(2, 0), 8, 2},
        {0, 2, ctrlExpIndexChoice(12), 2, 12},
        {1, 2, ctrlExpIndexChoice(0), 5, 0},
        // Answers that fit no row, or the wrong shape for the kind, write nothing.
        {2, 0, ctrlExpEffectChoice(1, 1), std::nullopt, 0},
        {4, 1, ctrlExpEffectChoice(1, 1), std::nullopt, 0},
        {0, 2, ctrlExpEffectChoice(1, 1), std::nullopt, 0},
        {0, 0, ctrlExpIndexChoice(3), std::nullopt, 0},
        {0, 2, QVariantMap{{"index", "7"}}, std::nullopt, 0},
        {0, 0, ctrlExpEffectChoice(40, 1), std::nullopt, 0},
        {0, 0, ctrlExpEffectChoice(3, 4), std::nullopt, 0},
        {0, 0, QVariant(), std::nullopt, 0}, // the dialog closed without a choice
    };
    for (const auto &c : cases) {
        ActionsFixture f;
        f.log.clear();
        // When the overlay opens and closes, counted in control changes the device had taken by then.
        OverlayProbe probe([&f] { return QString::number(f.ccs().size()); });
        const QStringList &overlay = probe.overlay;
        const bool written = applyCtrlExpAssignment(f.controller->commands(), c.type, c.kind, c.answer);
        f.settle();
        EXPECT_EQ(written, c.item.has_value()) << c.type << "/" << c.kind;
        const bool effect = c.item && c.kind != 2;
        // The overlay opens before anything is sent and closes once the write has been handed to the link.
        EXPECT_EQ(overlay.size(), effect ? 2 : 0) << c.type << "/" << c.kind;
        if (effect && overlay.size() == 2) {
            EXPECT_EQ(overlay[0], "show@0") << c.type << "/" << c.kind;
            EXPECT_TRUE(overlay[1].startsWith("close@")) << c.type << "/" << c.kind;
        }
        EXPECT_TRUE(f.log.contains(QStringLiteral("resresresres "))) << "the answer is always logged";
        if (!c.item) {
            EXPECT_TRUE(f.ccs().isEmpty()) << c.type << "/" << c.kind;
            continue;
        }
        EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{97, *c.item}, {98, c.value}})) << c.type << "/" << c.kind;
        EXPECT_EQ(quint8(f.controller->currentBankPreset()->extraBytes.byteAt(*c.item)), c.value);
    }
}

TEST(Qt40PresetActions, aGroupStoredIntoASlotIsTheDevicesAndTheControllersCopy) {
    ActionsFixture f;
    auto *group = f.controller->currentGroup();
    ASSERT_TRUE(group);
    const auto ok = f.run(saveQt40PresetToSlot(f.controller->commands(), group, 12), 10000);
    ASSERT_TRUE(ok && *ok);
    EXPECT_EQ(f.device.presetScene(12, 2)->blocks.data(), group->scenes[2]->blocks.data());
    ASSERT_TRUE(f.controller->presetAtNumber14(12));
    EXPECT_EQ(codec::bytesToText(f.controller->presetAtNumber14(12)->scenes[0]->name.data()),
              codec::bytesToText(group->scenes[0]->name.data()));
    for (int slot : {-1, 297}) {
        const auto refused = f.run(saveQt40PresetToSlot(f.controller->commands(), group, slot), 1000);
        EXPECT_EQ(refused, std::optional<bool>(false)) << slot;
    }
    EXPECT_EQ(f.run(saveQt40PresetToSlot(f.controller->commands(), nullptr, 3), 1000), std::optional<bool>(false));
}
