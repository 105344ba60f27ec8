/*
 * Checks that a preset's detail model comes out of two chained downloads: a JSON description
 * fetched by its key, then the data file whose key the description names. The fixture answers both
 * keys from a fake server, load() runs the task to its end, and the list of requested keys shows
 * how far the loading got. A faulty description has to end it before the second request. Further
 * tests cover how the records compare and print, and the preset download that writes the same data
 * bytes to disk.
 */
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_actions.h"
#include "app/cloud/preset_detail_model.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;

namespace {

// Descriptions carry JSON as text inside JSON, and this makes that text. A value that is neither
// array nor object comes out as "{}", because toObject() then gives an empty object.
QString compact(const QJsonValue &v) {
    if (v.isArray()) return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// The type is a text, not a number: "0" is read back as signal and "1" as parallel. Every chain
// gets the same single effect row, 1, 2, 3.
QJsonObject chainObject(const QString &type, const QStringList &labels) {
    QJsonObject o;
    o["chainType"] = type;
    o["list"] = QJsonArray::fromStringList(labels);
    o["effectDataList"] = QJsonArray{QJsonArray{1, 2, 3}};
    return o;
}

// A complete description naming the data file "data-1": two scenes, the second without an amplifier.
QJsonObject completeDescription() {
    QJsonObject d;
    d["presetData"] = "data-1";
    // Encoded twice: the field is the text of an array, and each element is again the text of one
    // chain object. A reader has to parse the field first and then each element.
    d["chainLink"] = compact(QJsonArray{compact(chainObject("0", {"Comp 1", "Amp 2"})), compact(chainObject("1", {"Delay 1"}))});
    QJsonObject amp;
    amp["name"] = "Clean Twin";
    amp["type"] = "amp";
    amp["imagePath"] = "assets/amp.png";
    // The empty text is a valid entry that becomes an unset amp. It keeps its place in the list,
    // so the position still tells the scene.
    d["ampList"] = compact(QJsonArray{compact(amp), ""});
    d["presetName"] = "Warm";
    d["scenceNum"] = 3;
    d["version"] = "1.2.0";
    return d;
}

class PresetContentTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        server.setKeepAlive(true);
    }
    // Serves "desc-1" with the given description bytes and "data-1" with the preset data.
    void serve(const QByteArray &description, int dataStatus = 200) {
        // Captures by value because the handler runs after serve() has returned; references to its
        // parameters would dangle by then.
        server.route("GET", cloudApi("/upload/get"), [=](const testkit::FakeHttpRequest &r) {
            const QString key = r.query.queryItemValue("key", QUrl::FullyDecoded);
            if (key == "desc-1") return FakeHttpReply::bytes(description);
            // The length is given because the third byte is zero: built from the bare literal, the
            // array would end after two bytes.
            if (key == "data-1" && dataStatus == 200) return FakeHttpReply::bytes(QByteArray("\x10\x20\x00\x30", 4));
            return FakeHttpReply::status(dataStatus == 200 ? 404 : dataStatus, "missing");
        });
    }
    QStringList requestedKeys() const {
        QStringList keys;
        for (const auto &r : server.requests()) keys << r.query.queryItemValue("key", QUrl::FullyDecoded);
        return keys;
    }
    // Two optionals are folded into one here: the outer is empty if the task never finished, the
    // inner if loading gave no model. The expectation on the outer one keeps a hanging task from
    // passing as an expected "nothing".
    std::optional<PresetDetailModel> load(const QString &key) {
        auto task = getPresetModelForKey(services->files(), key);
        auto result = testkit::awaitTask(task);
        EXPECT_TRUE(result.has_value()) << "task did not finish";
        return result.value_or(std::nullopt);
    }
};

TEST_F(PresetContentTest, aCompleteDescriptionGivesTheModelWithTheDataFileAndAnEmptyAmpEntry) {
    serve(QJsonDocument(completeDescription()).toJson());
    const auto model = load("desc-1");
    ASSERT_TRUE(model);
    EXPECT_EQ(requestedKeys(), (QStringList{"desc-1", "data-1"}));
    EXPECT_EQ(model->presetData, QByteArray("\x10\x20\x00\x30", 4));
    EXPECT_EQ(model->presetName, "Warm");
    EXPECT_EQ(model->scenceNum, 3);
    EXPECT_EQ(model->version, "1.2.0");
    EXPECT_FALSE(model->flag);
    ASSERT_EQ(model->chainLink.size(), 2);
    EXPECT_EQ(model->chainLink[0].chainType, ChainLinkType::signal);
    EXPECT_EQ(model->chainLink[1].chainType, ChainLinkType::parallel);
    EXPECT_EQ(model->chainLink[0].list, (QStringList{"Comp 1", "Amp 2"}));
    EXPECT_EQ(model->chainLink[0].effectData, (QList<QList<int>>{{1, 2, 3}}));
    ASSERT_EQ(model->ampList.size(), 2);
    ASSERT_TRUE(model->ampList[0]);
    EXPECT_EQ(model->ampList[0]->name, "Clean Twin");
    EXPECT_EQ(model->ampList[0]->imagePath, "assets/amp.png");
    EXPECT_FALSE(model->ampList[1]);
    // The text leaves out the data bytes, the flag, the effect rows and the picture paths, and
    // prints an unset amp as null.
    EXPECT_EQ(model->toString(),
              "PresetDetailModel(presetName: Warm, scenceNum: 3, chainLink: [PresetChainLinkModel(chainType: "
              "PresetChainLinkType.signal, list: [Comp 1, Amp 2]), PresetChainLinkModel(chainType: "
              "PresetChainLinkType.parallel, list: [Delay 1])], ampList: [PresetAmpModel(name: Clean Twin, type: amp), "
              "null], version: 1.2.0)");
}

TEST_F(PresetContentTest, aDescriptionMissingAPieceOrOfTheWrongShapeGivesNothing) {
    struct Case {
        const char *name;
        QByteArray bytes;
        bool fetchesData;
    };
    // Both helpers start from a description that loads, so the one changed field is the sole
    // reason for a refusal.
    auto without = [](const char *key) {
        QJsonObject d = completeDescription();
        d.remove(key);
        return QJsonDocument(d).toJson();
    };
    auto with = [](const char *key, const QJsonValue &v) {
        QJsonObject d = completeDescription();
        d[key] = v;
        return QJsonDocument(d).toJson();
    };
    QJsonArray hugeAmps;
    // Each empty entry is valid alone, so with 1001 of them it is the count that gets the list
    // refused.
    for (int i = 0; i < 1001; ++i) hugeAmps.append("");
    const std::vector<Case> cases{
        {"no presetData", without("presetData"), false},
        {"no chainLink", without("chainLink"), false},
        {"no ampList", without("ampList"), false},
        {"no version", without("version"), false},
        {"presetData a number", with("presetData", 7), false},
        {"scenceNum a text", with("scenceNum", "3"), false},
        {"scenceNum a fraction", with("scenceNum", 2.5), false},
        {"chainLink not JSON", with("chainLink", "[{"), false},
        {"chainLink element not a text", with("chainLink", compact(QJsonArray{QJsonObject{}})), false},
        {"chainLink element list missing", with("chainLink", compact(QJsonArray{"{\"chainType\":\"0\"}"})), false},
        {"ampList a map", with("ampList", "{}"), false},
        {"ampList over a thousand entries", with("ampList", compact(hugeAmps)), false},
        {"a list, not a map", QByteArray("[1,2]"), false},
        {"not JSON", QByteArray("\xff\xfe garbage"), false},
        {"truncated", QJsonDocument(completeDescription()).toJson().left(40), false},
    };
    for (const auto &c : cases) {
        // The server keeps its request list across cases; without clearing, the exact comparison
        // below would also see the keys of earlier cases.
        server.clearRequests();
        serve(c.bytes);
        EXPECT_FALSE(load("desc-1")) << c.name;
        // Just the description was asked for, so the fields are checked before the data download
        // starts, not after it.
        EXPECT_EQ(requestedKeys(), QStringList{"desc-1"}) << c.name;
    }
}

TEST_F(PresetContentTest, aMissingFileGivesNothingAndAnEmptyKeyAsksNothing) {
    serve(QJsonDocument(completeDescription()).toJson(), 404);
    EXPECT_FALSE(load("desc-1"));
    EXPECT_EQ(requestedKeys(), (QStringList{"desc-1", "data-1"}));
    server.clearRequests();
    EXPECT_FALSE(load("other"));
    EXPECT_FALSE(load(""));
    // The empty key left no request behind; "other" is the single entry from the two loads.
    EXPECT_EQ(requestedKeys(), QStringList{"other"});

    auto empty = downloadObjectByKey(services->files(), "");
    const auto r = testkit::awaitTask(empty);
    ASSERT_TRUE(r);
    // An empty key and a failed download both report no success; the message tells them apart,
    // empty here and "Download failed" below.
    EXPECT_FALSE(r->success);
    EXPECT_TRUE(r->message.isEmpty());
    auto missing = downloadObjectByKey(services->files(), "other");
    const auto m = testkit::awaitTask(missing);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->success);
    EXPECT_EQ(m->message, "Download failed");
}

TEST_F(PresetContentTest, aBrokenConnectionIsLoggedAndGivesNothing) {
    testkit::LogCapture log;
    server.route("GET", cloudApi("/upload/get"), FakeHttpReply::truncated(QByteArray(2000, 'x'), 100));
    EXPECT_FALSE(load("desc-1"));
    EXPECT_TRUE(log.contains("getPresetModelForKey error "));
}

TEST(PresetContentRecords, equalityFollowsNameTypeAndLabelsNotPicturesOrEffectData) {
    PresetAmpModel a{"Twin", "amp", "a.png"};
    PresetAmpModel b{"Twin", "amp", "b.png"};
    EXPECT_EQ(a, b);
    // An unset type differs from any text and prints as null.
    b.type.reset();
    EXPECT_NE(a, b);
    EXPECT_EQ(b.toString(), "PresetAmpModel(name: Twin, type: null)");
    PresetChainLinkModel c{ChainLinkType::parallelMix, {"A"}, {{1}}};
    PresetChainLinkModel d{ChainLinkType::parallelMix, {"A"}, {{2}}};
    EXPECT_EQ(c, d);
    d.chainType.reset();
    EXPECT_NE(c, d);
    EXPECT_EQ(d.toString(), "PresetChainLinkModel(chainType: null, list: [A])");
    PresetDetailModel m1{"ab", "n", 3, {c}, {a, std::nullopt}, "1"};
    PresetDetailModel m2 = m1;
    // The flag takes no part in the comparison, while the data bytes, changed next, do.
    m2.flag = true;
    EXPECT_EQ(m1, m2);
    m2.presetData = "ac";
    EXPECT_NE(m1, m2);
    EXPECT_EQ(ZYVODownloadException("no file").toString(), "ZYVODownloadException: no file");
}

TEST_F(PresetContentTest, aDownloadTakesThePresetDataOfTheContentModel) {
    serve(QJsonDocument(completeDescription()).toJson());
    CloudLibraryController library(core());
    CloudActionHooks hooks;
    hooks.toast = [](const QString &) {};
    hooks.showLoading = [] {};
    hooks.hideLoading = [] {};
    hooks.collectionFolder = [this] { return std::optional<QString>(dir.filePath("collection")); };
    QDir().mkpath(dir.filePath("collection"));
    CloudPresetActions actions(library, hooks);
    QByteArray handled;
    auto download = actions.downloadCloudPreset("desc-1", [&](QByteArray bytes) -> QCoro::Task<void> {
        handled = bytes;
        co_return;
    });
    const auto ok = testkit::awaitTask(download);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(*ok);
    EXPECT_EQ(handled, QByteArray("\x10\x20\x00\x30", 4));
    // The file is named after the description's key, yet holds the bytes of "data-1": the
    // description itself is not what gets stored.
    QFile file(dir.filePath("collection/desc-1.zyvo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), handled);
}

} // namespace
