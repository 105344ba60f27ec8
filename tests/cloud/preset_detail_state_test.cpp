/*
 * Checks what a preset's detail state derives from its loaded model (scene columns, amp captions,
 * chains) and directly from the preset (tag chips, firmware badge). The first test keeps the
 * default fetch and goes through the fake server; stateWith() puts a ready result in its place and
 * returns a state that has finished loading. Tests of tags and badge never load, since those
 * values come from the shared preset object.
 */
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/preset_detail_state.h"
#include "tests/cloud/cloud_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;

namespace {

PresetDetailModel modelWith(qint64 scenes, QList<PresetAmpEntry> amps, QList<PresetChainLinkModel> chains = {}) {
    PresetDetailModel m;
    m.presetName = "Warm";
    m.scenceNum = scenes;
    m.ampList = std::move(amps);
    m.chainLink = std::move(chains);
    return m;
}

class PresetDetailStateTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        library = std::make_unique<CloudLibraryController>(core());
        preset = std::make_shared<CloudPreset>();
        preset->presetFile = "desc-1";
    }
    // The library was built on the base fixture's core, so it goes before the base is torn down.
    void TearDown() override {
        library.reset();
        CloudFixture::TearDown();
    }
    // Passing no model plays a failed fetch. The replacement has to be set before the load starts,
    // and the load is awaited, so callers can read results at once.
    std::unique_ptr<PresetDetailState> stateWith(std::optional<PresetDetailModel> model) {
        auto state = std::make_unique<PresetDetailState>(preset, *library, true);
        state->fetchModel = [this, model](QString key) -> QCoro::Task<std::optional<PresetDetailModel>> {
            fetched << key;
            co_return model;
        };
        auto load = state->loadPresetDetailModel();
        EXPECT_TRUE(testkit::awaitDone(load));
        return state;
    }
    std::unique_ptr<CloudLibraryController> library;
    CloudPresetPtr preset;
    QStringList fetched;
};

TEST_F(PresetDetailStateTest, busyFromTheStartUntilTheFetchEndsAndAFailedFetchOffersRetry) {
    PresetDetailState state(preset, *library);
    EXPECT_TRUE(state.busy());
    EXPECT_FALSE(state.loadFailed());
    // The default fetch reads the description file from the server: missing here.
    server.route("GET", cloudApi("/upload/get"), FakeHttpReply::status(404, "none"));
    int notices = 0;
    // Connected before the load begins, so that no notice of it is missed in the count of two.
    QObject::connect(&state, &PresetDetailState::changed, [&] { ++notices; });
    auto load = state.loadPresetDetailModel();
    ASSERT_TRUE(testkit::awaitDone(load));
    EXPECT_FALSE(state.busy());
    EXPECT_TRUE(state.loadFailed());
    EXPECT_EQ(notices, 2);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].query.queryItemValue("key"), "desc-1");
    // Retry fetches again.
    auto retry = state.loadPresetDetailModel();
    ASSERT_TRUE(testkit::awaitDone(retry));
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(PresetDetailStateTest, sceneColumnsFollowTheSceneCountWithScene1Always) {
    struct Case {
        std::optional<qint64> scenes;
        int columns;
    };
    // The count is held between 1 and 3: 9 gives 3, -4 gives 1, and a failed fetch still gives one
    // column. The -99 just labels the missing count in a failure message.
    for (const Case &c : {Case{std::nullopt, 1}, Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{9, 3}, Case{-4, 1}}) {
        auto state = stateWith(c.scenes ? std::optional<PresetDetailModel>(modelWith(*c.scenes, {})) : std::nullopt);
        EXPECT_EQ(state->sceneColumnCount(), c.columns) << c.scenes.value_or(-99);
    }
}

TEST_F(PresetDetailStateTest, ampCaptionsAndChainsNameEmptyAndMissingScenes) {
    PresetChainLinkModel chain{ChainLinkType::signal, {"Comp 1"}, {}};
    // Scenes count from 1, list entries from 0. Scene 2 has an entry that is unset, "(EMPTY)";
    // scene 3 lies past the two entries, "(--)". ampEntry() gives nothing for both, so the caption
    // alone separates them.
    auto state = stateWith(modelWith(3, {PresetAmpModel{"Twin", "amp", std::nullopt}, std::nullopt}, {chain}));
    EXPECT_EQ(state->ampCaption(1), "(Twin)");
    EXPECT_EQ(state->ampCaption(2), "(EMPTY)");
    EXPECT_EQ(state->ampCaption(3), "(--)");
    EXPECT_FALSE(state->ampEntry(2));
    EXPECT_FALSE(state->ampEntry(3));
    EXPECT_EQ(state->chainLink(1), chain);
    EXPECT_FALSE(state->chainLink(2));
    EXPECT_EQ(state->chainTitle(2), "Warm:S2");
    EXPECT_EQ(fetched, QStringList{"desc-1"});
}

TEST_F(PresetDetailStateTest, tagChipsNeedTwoPartsAndTheBadgeNeedsAFirmwareNumber) {
    struct Case {
        std::optional<QString> tags;
        bool row;
        QList<QPair<int, QString>> chips;
    };
    // Text is split at the bars and a chip keeps the index of its part: "|Blues|" gives "",
    // "Blues", "", so the chip has index 1. Blanks stay, as in " Jazz".
    const std::vector<Case> cases{
        {QString("|Blues|"), true, {{1, "Blues"}}},
        {QString("Blues"), false, {}},
        {std::nullopt, false, {}},
        {QString("Rock| Jazz"), true, {{0, "Rock"}, {1, " Jazz"}}},
    };
    for (const auto &c : cases) {
        preset->tags = c.tags;
        PresetDetailState state(preset, *library);
        EXPECT_EQ(state.showsTagRow(), c.row) << c.tags.value_or("none").toStdString();
        EXPECT_EQ(state.tagChips(), c.chips) << c.tags.value_or("none").toStdString();
    }
    PresetDetailState state(preset, *library);
    EXPECT_FALSE(state.firmwareBadgeText());
    // One byte per part, highest first: 16909060 is 0x01020304, hence v1.2.3.4. The state was
    // built before this assignment, so it reads the preset on each call.
    preset->fwVer = 16909060;
    EXPECT_EQ(state.firmwareBadgeText(), QString("v1.2.3.4"));
}

} // namespace
