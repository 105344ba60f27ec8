// The tone detail page and its model rows: grouping by kind, the file-type and training rules, the page
// following the page state through loading, models, failure and retry, and the rows' actions in both
// layouts; over the loopback fake server on virtual time, with screenshots.

#include "app/controls/dialog_layer.h"
#include "app/controls/fitting_text.h"
#include "app/controls/screen_scaler.h"
#include "app/models/site/site_addresses.h"
#include "app/models/site_pages/model_groups.h"
#include "app/models/site_pages/model_rows.h"
#include "app/models/site_pages/tone_detail_page.h"
#include "tests/models/tone_site_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;
using namespace zyvo::models::site;
using testkit::FakeHttpReply;

namespace {

ToneModel model(qint64 id, std::optional<QString> arch, QString url = "https://site/f/m.nam", std::optional<QDateTime> created = {},
                std::optional<QString> size = {}) {
    ToneModel m;
    m.id = id;
    m.name = QString("Model %1").arg(id);
    m.architecture = arch;
    m.modelUrl = url;
    m.createdAt = created;
    m.size = size;
    return m;
}

QDateTime year(int y) { return QDateTime(QDate(y, 6, 1), QTime(10, 0), Qt::UTC); }

QStringList labels(const QList<ModelGroup> &groups) {
    QStringList out;
    for (const auto &g : groups) out << g.label;
    return out;
}

} // namespace

TEST(ToneModelGroups, fixedKindsComeFirstOldestFirstAndTheRestKeepTheSitesOrder) {
    ToneSummary tone;
    tone.models = {model(1, "1", "https://s/a.nam", year(2023)), model(2, "2"), model(3, std::nullopt, "https://s/cab/IR.WAV"),
                   model(4, std::nullopt, "https://s/x.nam", {}, "nano"), model(5, "1", "https://s/b.nam", year(2021))};
    auto groups = groupModelsByKind(tone);
    EXPECT_EQ(labels(groups), (QStringList{"A2", "A1", "IR", "nano"}));
    EXPECT_EQ(groups[1].models[0].id, 5);
    EXPECT_EQ(groups[1].models[1].id, 1);

    ToneSummary other;
    other.models = {model(7, std::nullopt, "https://s/q"), model(8, "1", "https://s/1.nam", year(2020)),
                    model(9, std::nullopt, "https://s/r"), model(10, "1", "https://s/2.nam"),
                    model(11, std::nullopt, "https://s/t", {}, " feather "), model(12, "custom")};
    groups = groupModelsByKind(other);
    EXPECT_EQ(labels(groups), (QStringList{"A1", "Custom", "Model", "feather"}));
    EXPECT_EQ(groups[0].models[0].id, 10); // undated before dated
    EXPECT_EQ(groups[2].models[0].id, 7);
    EXPECT_EQ(groups[2].models[1].id, 9);
    EXPECT_TRUE(groupModelsByKind(ToneSummary{}).isEmpty());
}

TEST(ToneModelGroups, fileTypesAndImpulseResponsesFollowTheAddressPath) {
    struct Case {
        const char *url;
        bool ir;
        const char *type;
    };
    const QList<Case> cases = {
        {"https://s/y/file.tar.gz.backup", false, ".backup"},
        {"https://s/y/file", false, ".nam"},
        {"https://s/y/room.ir", true, ".ir"},
        {"https://s/y/ROOM.WAV", true, ".wav"},
        {"https://s/y/file.abcdefghi", false, ".nam"}, // ten characters with the dot: no suffix
        {"https://s/y/file.abcdefgh", false, ".abcdefgh"},
        {"https://s/y/cab", false, ".nam"},
        {"http://[::1:bad", false, ".nam"}, // does not parse: no path
        {"https://s/y/.ir?x=1.wav", true, ".ir"},
        {"https://s/r", false, ".nam"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const ToneModel m = model(1, std::nullopt, c.url);
        EXPECT_EQ(isImpulseResponseModel(m), c.ir);
        EXPECT_EQ(modelFileType(m, isImpulseResponseModel(m)), c.type);
    }
    EXPECT_EQ(modelFileType(model(1, std::nullopt, "https://s/y/noext"), true), ".wav");
    EXPECT_EQ(modelKindLabel(model(1, std::nullopt, "https://s/y/r")), "Model");
}

TEST(ToneModelTraining, epochsEsrAndDetailsFollowTheirRules) {
    ModelTraining t;
    EXPECT_FALSE(hasTrainingDetails(std::nullopt));
    EXPECT_FALSE(hasTrainingDetails(t));
    t.epochs = 40;
    t.maxEpochs = 0;
    EXPECT_TRUE(hasTrainingDetails(t));
    EXPECT_FALSE(epochProgress(t));
    EXPECT_EQ(epochText(t), "40/0");
    t.maxEpochs = 100;
    EXPECT_DOUBLE_EQ(*epochProgress(t), 0.4);
    t.epochs = 120;
    EXPECT_DOUBLE_EQ(*epochProgress(t), 1.0);
    t.maxEpochs.reset();
    EXPECT_EQ(epochText(t), "120");
    t.epochs = -5;
    t.maxEpochs = 10;
    EXPECT_DOUBLE_EQ(*epochProgress(t), 0.0);

    ModelTraining typeOnly;
    typeOnly.type = "standard";
    typeOnly.hasLogs = true;
    EXPECT_TRUE(hasTrainingDetails(typeOnly));
    EXPECT_TRUE(esrPills(typeOnly, "Logs").isEmpty());

    ModelTraining esr;
    esr.esr = 0.0123456;
    for (int i = 0; i < 6; ++i) esr.esrs.append(EsrPoint{0.01 * (i + 1), i == 0 ? std::optional<double>(3) : std::nullopt});
    esr.type = "lite";
    esr.hasLogs = true;
    const auto pills = esrPills(esr, "Logs");
    QStringList texts;
    for (const auto &p : pills) texts << p.text;
    EXPECT_EQ(texts, (QStringList{"0.0123", "0.0100 @ 3.0", "0.0200", "0.0300", "0.0400", "lite", "Logs"}));
    EXPECT_TRUE(pills[0].highlighted);
    EXPECT_EQ(fixedNumber(std::nan(""), 4), "NaN");
    EXPECT_EQ(formatDateTime(std::nullopt), "—");
    const QDateTime local(QDate(2024, 3, 5), QTime(7, 4));
    EXPECT_EQ(formatDateTime(local), "2024-03-05 07:04");
}

namespace {

class ToneDetail : public ToneSiteFixture {
protected:
    ToneDetail() : ToneSiteFixture(QSize(1280, 900), "#host { background: #202020; }") {}
    void SetUp() override {
        ToneSiteFixture::SetUp();
        actions.download = [this](const ToneModel &m) { downloads << m.modelKey(); };
        actions.loadToDevice = [this](const ToneModel &m) { loads << m.modelKey(); };
    }
    void TearDown() override {
        setDeviceReadinessCheck({});
        ToneSiteFixture::TearDown();
    }
    ToneDetailDialog *openDialog() const {
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
            if (auto *d = qobject_cast<ToneDetailDialog *>(w)) return d;
        return nullptr;
    }
    static QJsonObject fullTone() {
        QJsonArray models;
        models.append(QJsonObject{{"id", 21}, {"name", "Plexi A2 bright"}, {"architecture", "2"}, {"input_level", -12.34},
                                  {"model_url", "https://site/f/plexi.nam"}, {"created_at", "2024-01-02T10:00:00Z"},
                                  {"training", QJsonObject{{"status", "Training succeeded"}, {"is_success", true}, {"epochs", 100},
                                                           {"max_epochs", 100}, {"esr", 0.0123}, {"type", "standard"}}}});
        models.append(QJsonObject{{"id", 22}, {"name", "Plexi A1 2023"}, {"architecture", "1"}, {"created_at", "2023-03-01T10:00:00Z"}});
        models.append(QJsonObject{{"id", 23}, {"name", "Plexi A1 2021"}, {"architecture", "1"}, {"created_at", "2021-03-01T10:00:00Z"}});
        models.append(QJsonObject{{"id", 24}, {"name", "Cab IR"}, {"model_url", "https://site/f/cab.WAV"}});
        return QJsonObject{{"id", 9}, {"title", "Plexi Super Lead 1968"}, {"description", "A loud amp.\nRecorded with care.\n\nEnjoy."},
                           {"gear", "amp"}, {"license", "CC-BY"}, {"a2_models_count", 1}, {"irs_count", 3}, {"models_count", 4},
                           {"downloads_count", 1500}, {"favorites_count", 12}, {"tags", QJsonArray{"crunch", "plexi"}},
                           {"makes", QJsonArray{QJsonObject{{"id", 1}, {"name", "Marsh"}}}}, {"models", models}};
    }
    ModelRowActions actions;
    QStringList downloads, loads;
};

} // namespace

TEST_F(ToneDetail, theWidePageLoadsTheModelsShowsTheirGroupsAndClearsTheSelectionOnClose) {
    server.route("POST", "/rest/v1/rpc/get_tone_with_models", FakeHttpReply::json(fullTone()).after(100));
    ToneSummary tone = ToneSummary::fromJson(Json::parse(R"({"id": 9, "title": "Plexi Super Lead 1968", "models_count": 4,
        "a2_models_count": 0, "irs_count": 3, "gear": "amp"})"));
    auto run = openToneDetail(*state, tone, ToneDetailDialog::Layout::wide, actions);
    ToneDetailDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tag(), "Tone3000Detail");
    EXPECT_EQ(dialog->modelsSectionKind(), "loading");
    EXPECT_FALSE(dialog->chipLabels().contains("0 × A2"));
    EXPECT_TRUE(dialog->chipLabels().contains("3 × IR"));
    ASSERT_TRUE(spinUntil([&] { return dialog->modelsSectionKind() == "groups"; }));
    EXPECT_EQ(dialog->headerTitle(), "Plexi Super Lead 1968");
    EXPECT_EQ(dialog->groupHeadings(), (QStringList{"A2 models", "A1 models", "IR models"}));
    EXPECT_TRUE(dialog->chipLabels().contains("1 × A2"));
    EXPECT_TRUE(dialog->chipLabels().contains("CC-BY"));
    QStringList names;
    for (ModelRow *r : dialog->rows()) names << r->model().name;
    EXPECT_EQ(names, (QStringList{"Plexi A2 bright", "Plexi A1 2021", "Plexi A1 2023", "Cab IR"}));
    ModelRow *first = dialog->rows().first();
    EXPECT_EQ(first->chipTexts().mid(0, 2), (QStringList{".nam", "Input -12.3"}));
    ASSERT_TRUE(first->hasExpandButton());
    EXPECT_FALSE(dialog->rows()[1]->hasExpandButton());

    first->pressExpand();
    ASSERT_TRUE(first->trainingCard());
    EXPECT_EQ(first->trainingCard()->status(), TrainingDetailsCard::Status::succeeded);
    EXPECT_EQ(first->trainingCard()->epochsText(), "100/100");
    EXPECT_EQ(first->trainingCard()->pillTexts(), (QStringList{"0.0123", "standard"}));
    first->setPointerOver(true);
    settle();
    testkit::saveScreenshot(host.get(), "models_tone_detail_wide");
    first->pressDownload();
    first->pressLoad();
    EXPECT_EQ(downloads, (QStringList{"id:21"}));
    EXPECT_EQ(loads, (QStringList{"id:21"}));
    first->pressExpand();
    EXPECT_FALSE(first->trainingCard());

    dialog->close();
    ASSERT_TRUE(spinUntil([&] { return run.isReady(); }));
    EXPECT_FALSE(state->selectedTone());
    EXPECT_TRUE(state->expandedModelKeys().isEmpty());
}

TEST_F(ToneDetail, aFailedFetchShowsTheBannerInsteadOfTheEmptyViewAndItsRetryFetchesAgain) {
    server.route("POST", "/rest/v1/rpc/get_tone_with_models", FakeHttpReply::json(QJsonObject{{"message", "nope"}}, 429));
    ToneSummary tone;
    tone.id = 9;
    tone.title = "Shown while failing";
    tone.description = QString("A long description that goes on. ").repeated(30);
    tone.modelsCount = 2;
    auto run = openToneDetail(*state, tone, ToneDetailDialog::Layout::wide, actions);
    ToneDetailDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(spinUntil([&] { return !state->detailLoading(); }));
    settle(50);
    ASSERT_TRUE(dialog->errorBanner());
    EXPECT_EQ(dialog->errorBanner()->message(), "Too many requests (429). Try again later.");
    EXPECT_EQ(dialog->modelsSectionKind(), "none");
    EXPECT_EQ(dialog->headerTitle(), "Shown while failing");
    ASSERT_TRUE(dialog->description());
    EXPECT_TRUE(dialog->description()->showsLink());
    EXPECT_EQ(dialog->description()->linkText(), "Show more");
    dialog->description()->tapToggle();
    settle(250);
    EXPECT_TRUE(dialog->description()->isExpanded());
    EXPECT_EQ(dialog->description()->linkText(), "Show less"); // the wide page keeps its link
    testkit::saveScreenshot(host.get(), "models_tone_detail_failed");

    server.route("POST", "/rest/v1/rpc/get_tone_with_models", FakeHttpReply::json(QJsonObject{{"id", 9}, {"title", "Shown while failing"}}));
    const int before = server.countTo("/rest/v1/rpc/get_tone_with_models");
    auto retry = state->loadSelectedToneDetails();
    ASSERT_TRUE(spinUntil([&] { return retry.isReady(); }));
    EXPECT_EQ(server.countTo("/rest/v1/rpc/get_tone_with_models"), before + 1);
    EXPECT_FALSE(dialog->errorBanner());
    EXPECT_EQ(dialog->modelsSectionKind(), "empty");
    dialog->close();
    ASSERT_TRUE(spinUntil([&] { return run.isReady(); }));
}

TEST_F(ToneDetail, wideRowActionsShowForThePointerOrATaskButTakeTapsOnlyUnderThePointer) {
    ToneSummary tone;
    tone.id = 3;
    tone.models = {model(31, "2")};
    auto sel = state->selectTone(tone);
    ModelRow row(*state, tone.models[0], ModelRowLayout::wide, actions);
    EXPECT_FALSE(row.actionsVisible());
    EXPECT_FALSE(row.actionsTakeTaps());
    row.pressDownload();
    EXPECT_TRUE(downloads.isEmpty());

    auto task = std::make_shared<DownloadTask>();
    state->storeDownloadTask("id:31", task);
    EXPECT_TRUE(row.actionsVisible());
    EXPECT_FALSE(row.actionsTakeTaps());
    EXPECT_FALSE(row.showsLoadButton());
    row.setPointerOver(true);
    EXPECT_TRUE(row.actionsTakeTaps());
    EXPECT_TRUE(row.showsLoadButton());
    row.pressDownload();
    EXPECT_EQ(downloads, (QStringList{"id:31"}));
}

TEST_F(ToneDetail, narrowRowsCancelARunningDownloadAndOfferLoadingOnlyToAReadyDevice) {
    bool ready = false;
    setDeviceReadinessCheck([&] { return ready; });
    ToneSummary tone;
    tone.id = 4;
    tone.title = "Narrow";
    tone.models = {model(41, "2"), model(42, "1")};
    auto run = openToneDetail(*state, tone, ToneDetailDialog::Layout::narrow, actions);
    ToneDetailDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tag(), "Tone3000DetailMobile");
    ASSERT_EQ(dialog->rows().size(), 2);
    ModelRow *row = dialog->rows()[0];
    EXPECT_TRUE(row->actionsVisible());
    EXPECT_FALSE(row->showsLoadButton()); // no device
    ready = true;
    row->setPointerOver(true); // a touch redraws the row's actions
    EXPECT_TRUE(row->showsLoadButton());

    int cancels = 0;
    auto task = std::make_shared<DownloadTask>();
    task->status = DownloadStatus::queued;
    task->cancel = [&] { ++cancels; };
    state->storeDownloadTask("id:41", task);
    EXPECT_TRUE(row->showsCancelButton());
    EXPECT_FALSE(row->showsLoadButton());
    settle(200);
    testkit::saveScreenshot(host.get(), "models_tone_detail_narrow");
    row->pressCancel();
    EXPECT_EQ(cancels, 1);
    task->status = DownloadStatus::success;
    row->pressCancel();
    cancelModelDownload(*state, tone.models[0]);
    EXPECT_EQ(cancels, 1);
    dialog->close();
    ASSERT_TRUE(spinUntil([&] { return run.isReady(); }));
}

TEST_F(ToneDetail, untrustedDetailRepliesStillBuildAPage) {
    QJsonArray models;
    models.append(QJsonObject{{"id", "x"}, {"name", 5}, {"architecture", QJsonArray{}}, {"model_url", "::not a url::"},
                              {"input_level", "loud"}, {"training", QJsonObject{{"epochs", -40}, {"max_epochs", 1e18}, {"esr", "NaN"},
                                                                                {"esrs", QJsonArray{1, "two", QJsonObject{}}}}}});
    models.append(QJsonObject{{"id", 2}, {"name", QString(5000, 'n')}, {"size", "   "}, {"model_url", "https://s/x.WAV"}});
    server.route("POST", "/rest/v1/rpc/get_tone_with_models",
                 FakeHttpReply::json(QJsonObject{{"id", 9}, {"title", QJsonArray{}}, {"a2_models_count", -3}, {"irs_count", "many"},
                                                 {"downloads_count", -1}, {"favorites_count", 1e300}, {"models", models},
                                                 {"tags", "crunch"}, {"user", 7}}));
    ToneSummary tone;
    tone.id = 9;
    tone.modelsCount = 1;
    auto run = openToneDetail(*state, tone, ToneDetailDialog::Layout::wide, actions);
    ToneDetailDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(spinUntil([&] { return !state->detailLoading(); }));
    settle(50);
    EXPECT_FALSE(dialog->chipLabels().join(",").contains("× A2"));
    ASSERT_EQ(dialog->rows().size(), 2);
    for (ModelRow *row : dialog->rows()) {
        row->pressExpand();
        EXPECT_FALSE(row->chipTexts().isEmpty());
    }
    settle(300);
    testkit::saveScreenshot(host.get(), "models_tone_detail_untrusted");

    // A model entry that is not an object fails the fetch: the tone stays, the banner says why.
    models.append("not a model");
    server.route("POST", "/rest/v1/rpc/get_tone_with_models", FakeHttpReply::json(QJsonObject{{"id", 9}, {"models", models}}));
    auto retry = state->loadSelectedToneDetails();
    ASSERT_TRUE(spinUntil([&] { return retry.isReady(); }));
    ASSERT_TRUE(dialog->errorBanner());
    EXPECT_TRUE(dialog->errorBanner()->message().startsWith("Failed to load: "));
    EXPECT_EQ(dialog->rows().size(), 2);
    dialog->close();
    ASSERT_TRUE(spinUntil([&] { return run.isReady(); }));
}
