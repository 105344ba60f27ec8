// Sharing a preset of the QT-40: the device preset reader, the own labels, the form's state and the upload
// to the cloud (object storage stands in as an in-memory store; the service is the loopback fake).

#include "app/catalog/qt40_preset_record.h"
#include "tests/support/loopback_loop.h"
#include "tests/support/qt40_state_seam.h"
#include "app/cloud/cloud_labels.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_form_state.h"
#include "app/cloud/cloud_services.h"
#include "app/cloud/object_storage_upload.h"
#include "app/cloud/preset_upload_action.h"
#include "app/cloud/upload_content_reader.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/frame/paths.h"
#include "app/frame/version.h"
#include "app/frame/preferences.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/signals_told.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::cloud;
using testkit::FakeHttpReply;

namespace {

// Lays blocks into a zeroed area of fixed size, each at slot * kQt40BlockSize. The replaced length
// equals the length of the new bytes, so the area keeps its size, and slots not named stay zero.
QByteArray blockArea(const QList<std::pair<int, QByteArray>> &blocks) {
    QByteArray area(catalog::kQt40BlockAreaSize, '\0');
    for (const auto &[slot, bytes] : blocks) area.replace(slot * catalog::kQt40BlockSize, bytes.size(), bytes);
    return area;
}

// Byte 1 packs the block type into its low half and the path into its high half: 0x25 reads as
// CAB2, while plain 4 reads as AMP1. For amps, byte 2 is the model number, so block(4, 98) is an
// amp with model 98.
QByteArray block(int byte1, int byte2 = 0) {
    QByteArray b(catalog::kQt40BlockSize, '\0');
    b[0] = char(2);
    b[1] = char(byte1);
    b[2] = char(byte2);
    return b;
}

// The name field is filled up to 32 bytes with zero bytes, so the name passed in must not be
// longer than that. Type 0 is the kind the tests below expect to read back as NAM.
std::shared_ptr<codec::BlackboxInfoT> captureSlot(const QByteArray &name, int type) {
    auto slot = std::make_shared<codec::BlackboxInfoT>();
    QByteArray n = name;
    n.append(QByteArray(32 - n.size(), '\0'));
    slot->name.setData(n);
    slot->type.setValue(quint64(type));
    return slot;
}

// Object storage in memory: every put answers a new key, and the bytes stay behind under it.
class MemoryStorage : public PresetObjectStorage {
public:
    QCoro::Task<QVariantMap> uploadBytes(QByteArray bytes) override {
        // Noted before the refusal check, so a refused put counts in puts as well. With refuseFrom
        // = 2 the third put makes the size 3, which is greater than 2, and is refused; keys start
        // at obj1 for the first put.
        puts << bytes;
        if (refuseFrom >= 0 && puts.size() > refuseFrom)
            co_return QVariantMap{{"success", false}, {"content", "storage refused"}};
        const QString key = QStringLiteral("obj%1").arg(puts.size());
        objects.insert(key, bytes);
        co_return QVariantMap{{"success", true}, {"key", key}, {"url", "http://files.example/" + key}};
    }
    QList<QByteArray> puts;
    QMap<QString, QByteArray> objects;
    int refuseFrom = -1; // the n-th put and later are refused (n counted from 0)
};

} // namespace

// ---------------------------------------------------------------- small rules

TEST(CloudUploadRules, capitalizeWordsTrimsSplitsAndCapitalisesEachWord) {
    // Tabs and line breaks split words just as spaces do, runs of them count once, and letters
    // after the first are lowered, so WORLD becomes World. Blank input gives an empty string.
    const QList<std::pair<QString, QString>> cases{
        {"", ""}, {"confirm", "Confirm"}, {"  hello   WORLD ", "Hello World"}, {"a\tb\nc", "A B C"}, {"   ", ""}};
    for (const auto &[in, out] : cases) EXPECT_EQ(capitalizeWords(in), out) << in.toStdString();
}

TEST(CloudUploadRules, theUploadBodyHasItsFifteenKeysInOrderAndWrapsEveryList) {
    PresetUploadValues v;
    v.presetFileKey = "desc";
    v.id = 7;
    // A version becomes base-256 digits with an empty lowest place: 1.2.3 gives 16777216 + 131072
    // + 768 = 16909056. A version with just two parts gives -1, as the last check shows.
    v.fwVer = frame::versionToNumber("v1.2.3");
    v.types = {"3"};
    v.tags = {};
    // A list is joined with bars and wrapped in one more bar at each end. The empty title leaves
    // two bars side by side and keeps its place, while a title with a kind brings a bar of its
    // own, so splitting the text on bars does not give the titles back one to one.
    v.ampTitle = {"Plexi", "", "Cap|NAM"};
    const JsonBody body = presetUploadBody(v);
    QStringList keys;
    for (const auto &e : body) keys << e.first;
    EXPECT_EQ(keys, (QStringList{"preset", "id", "picture", "product", "model", "fwVer", "name", "types", "describe",
                                 "song", "band", "musicians", "ampTitle", "tags", "videoLinks"}));
    QMap<QString, QJsonValue> m;
    for (const auto &e : body) m.insert(e.first, e.second);
    EXPECT_EQ(m["types"].toString(), "|3|");
    EXPECT_EQ(m["tags"].toString(), "||");
    EXPECT_EQ(m["ampTitle"].toString(), "|Plexi||Cap|NAM|");
    EXPECT_EQ(qint64(m["fwVer"].toDouble()), 1LL * 256 * 256 * 256 + 2LL * 256 * 256 + 3LL * 256);
    EXPECT_EQ(m["id"].toInt(), 7);
    EXPECT_EQ(frame::versionToNumber("v1.2"), -1);
}

TEST(CloudUploadRules, ampTitlesNameUserAmpsWithTheirKindAndLeaveEmptyPlacesEmpty) {
    // A scene without an amp still yields a title, an empty one, so the titles stay lined up with
    // the scenes they belong to.
    EXPECT_EQ(ampTitleOf(std::nullopt), "");
    EXPECT_EQ(ampTitleOf(PresetAmpModel{"Plexi", std::nullopt, std::nullopt}), "Plexi");
    EXPECT_EQ(ampTitleOf(PresetAmpModel{"My Cap", QString("NAM"), std::nullopt}), "My Cap|NAM");
}

TEST(CloudUploadRules, theDescriptionFileReadsBackAsTheSameContent) {
    PresetDetailModel content;
    content.presetData = "raw";
    content.presetName = "Lead";
    content.scenceNum = 3;
    content.version = "3";
    // The three scenes differ on purpose: the middle one is parallel and the last has no amp. A
    // reader that mixes up scenes or drops the empty amp place then fails the comparison.
    for (int s = 0; s < 3; ++s) {
        PresetChainLinkModel link;
        link.chainType = s == 1 ? std::optional(ChainLinkType::parallel) : std::optional(ChainLinkType::signal);
        for (int i = 0; i < 16; ++i) {
            link.list << QStringLiteral("AMP%1").arg(s + 1);
            link.effectData << QList<int>(18, i);
        }
        content.chainLink << link;
        content.ampList << (s == 2 ? PresetAmpEntry() : PresetAmpEntry(PresetAmpModel{"Plexi", std::nullopt, QString("a.png")}));
    }
    // The description holds the key of the raw preset file, not its bytes. Reading it back
    // therefore takes two steps: get the key, fetch the bytes, and hand them in beside the
    // description, as done here with "raw".
    const QByteArray file = presetDescriptionFile(content, "rawKey");
    EXPECT_EQ(presetDataKeyOf(file), std::optional<QString>("rawKey"));
    const auto back = presetDetailFromDescription(file, "raw");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, content);
    // Compared by itself too, so the check of the block values does not depend on what the model's
    // own comparison covers.
    EXPECT_EQ(back->chainLink[0].effectData, content.chainLink[0].effectData);
}

// ---------------------------------------------------------------- the device preset reader

TEST(CloudUploadReader, sceneSlotsGetLabelPlusPathAndTheFirstAmpBlockNamesTheAmp) {
    control::Qt40Controller controller;
    // The cut is a position in the amp choices. The model at that position still counts as built
    // in, so this test sits right on the border, and the size check above all makes sure that
    // models->at(cut) exists.
    const int cut = control::qt40AmpListCut(controller);
    const auto models = control::modelChoicesForBlock(controller, catalog::Qt40BlockType::amp);
    ASSERT_TRUE(models && models->size() > cut);
    // 0x25: cab (code 5) on path 2. The amp at the cut position is still a built-in model.
    const auto scene = uploadSceneFromBlocks(controller, blockArea({{0, block(0x25)}, {3, block(4, cut)}, {5, block(4, 1)}}), 1);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->chain.list.size(), 16);
    EXPECT_EQ(scene->chain.list[0], "CAB2");
    EXPECT_EQ(scene->chain.list[3], "AMP1");
    EXPECT_EQ(scene->chain.chainType, std::optional(ChainLinkType::parallel));
    EXPECT_EQ(scene->chain.effectData[3].size(), 18);
    // The block's bytes come through as 18 numbers in their order, so index 2 is the model byte
    // that block() wrote.
    EXPECT_EQ(scene->chain.effectData[3][2], cut);
    ASSERT_TRUE(scene->amp);
    // Slots 3 and 5 both hold an amp. The lower slot wins, so the name is that of the model at the
    // cut and not that of model 1.
    EXPECT_EQ(scene->amp->name, models->at(cut).name);
    EXPECT_FALSE(scene->amp->type);

    // A layout mode the chain types do not know leaves the type unset; no amp block gives an empty place.
    const auto plain = uploadSceneFromBlocks(controller, blockArea({}), 7);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->chain.chainType);
    EXPECT_FALSE(plain->amp);
}

TEST(CloudUploadReader, userAmpsNeedTheDevicesCaptureSlots) {
    control::Qt40Controller controller;
    // No capture slots reported: a user amp cannot be named, so the preset is not shareable.
    EXPECT_FALSE(uploadSceneFromBlocks(controller, blockArea({{2, block(4, 98)}}), 0));
    // Without reported slots the name is missing altogether, which is not the same as the "--"
    // given below for a slot that is absent from a reported list.
    EXPECT_FALSE(ampNameForModel(controller, 98));

    // The list holds one slot, and model 98 reads from it. Model 99 would need a second slot,
    // which is why it serves further down as the one the device does not have.
    control::Qt40StateSeam::setUserAmpHeaders(controller, {captureSlot("My Cap", 0)});
    std::optional<QString> icon;
    EXPECT_EQ(ampNameForModel(controller, 98, [&icon](const std::optional<QString> &p) { icon = p; }), "My Cap");
    EXPECT_TRUE(icon);
    EXPECT_EQ(ampTypeForModel(controller, 98), frame::blackboxKindText(frame::BlackboxInfoEnum::NAM));
    // A slot the device does not have reads as "--" without a type.
    EXPECT_EQ(ampNameForModel(controller, 99), "--");
    EXPECT_FALSE(ampTypeForModel(controller, 99));
    const auto scene = uploadSceneFromBlocks(controller, blockArea({{2, block(4, 98)}}), 0);
    ASSERT_TRUE(scene && scene->amp);
    EXPECT_EQ(ampTitleOf(scene->amp), "My Cap|NAM");
}

namespace {

// Starts from a virtual QT-40 whose preset 5 is named and selected before readAll(), so the
// controller's own copy already holds both. Changes made on the device after that do not count as
// read, which is why later tests write into the controller's copy.
struct ReaderFixture : control::test::Qt40DeviceFixture {
    QTemporaryDir cache;
    ReaderFixture() {
        device.setPresetName(5, "Warm Lead");
        device.selectPreset(5);
        EXPECT_EQ(readAll(), std::optional<bool>(true));
    }
    // Hooks for a run without any progress display. The folder path is captured by value, so
    // copies of the hooks do not refer back to this function, but the directory itself lasts only
    // as long as the fixture.
    UploadReaderHooks hooks() {
        UploadReaderHooks h;
        h.showProgress = false;
        const QString folder = cache.path();
        h.cacheFolder = [folder] { return folder; };
        return h;
    }
    std::optional<PresetDetailModel> read(QVariantMap options, UploadReaderHooks h) {
        // Two kinds of missing are folded into one here: the outer optional is empty when the task
        // did not end, the inner one when the reader gave no content. The expectation below
        // reports the first, so a caller can take an empty result as the reader's answer.
        auto r = run(readDevicePresetForUpload(&controller->commands(), options, std::move(h)));
        EXPECT_TRUE(r.has_value()) << "reader did not finish";
        return r.value_or(std::nullopt);
    }
};

} // namespace

TEST(CloudUploadReader, readsTheCurrentPresetOfTheVirtualQt40InBothModes) {
    ReaderFixture f;
    ASSERT_EQ(f.controller->presetNumber14(), std::optional(5));
    // No options means the full read of the current preset: one chain link and one amp place for
    // each of the three scenes, and a bundle file as presetData.
    const auto full = f.read({}, f.hooks());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->presetName, "Warm Lead");
    EXPECT_EQ(full->scenceNum, 3);
    ASSERT_EQ(full->chainLink.size(), 3);
    ASSERT_EQ(full->ampList.size(), 3);
    for (const auto &link : full->chainLink) {
        EXPECT_EQ(link.list.size(), 16);
        EXPECT_EQ(link.effectData.size(), 16);
    }
    EXPECT_FALSE(full->presetData.isEmpty());
    EXPECT_FALSE(full->flag);
    // The bundle file was only the way to the bytes.
    EXPECT_TRUE(QDir(f.cache.path()).entryList(QDir::Files).isEmpty());

    // The probe goes the shorter way: chain and name must agree with the full read, but presetData
    // holds the encoded record. Code that needs the bytes to share must therefore not take them
    // from a probe.
    const auto probe = f.read({{kProbeLengthOption, true}}, f.hooks());
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->chainLink, full->chainLink);
    EXPECT_EQ(probe->presetName, full->presetName);
    EXPECT_FALSE(probe->presetData.isEmpty());
    EXPECT_NE(probe->presetData, full->presetData); // the encoded record, not the bundle file
}

TEST(CloudUploadReader, aPickedPresetIsReadAndACancelledOrEmptyPickGivesNothing) {
    ReaderFixture f;
    f.device.setPresetName(9, "Picked");
    // The picked preset's name comes from the controller's copy of the device's presets.
    auto *scene = f.controller->presetList()[9]->scenes[0].get();
    QByteArray name("Picked");
    // The scene name is a field of 24 bytes, filled up with zero bytes behind the text.
    name.append(QByteArray(24 - name.size(), '\0'));
    scene->name.setData(name);
    // Just one shape of answer counts: a map whose indexList holds an index. An empty list, a null
    // answer and a bare list without the map are each read as no pick.
    const QList<std::pair<QVariant, std::optional<QString>>> cases{
        {QVariantMap{{"indexList", QVariantList{9}}}, QString("Picked")},
        {QVariantMap{{"indexList", QVariantList{}}}, std::nullopt},
        {QVariant(), std::nullopt},
        {QVariant(QVariantList{9}), std::nullopt},
    };
    for (const auto &[answer, expected] : cases) {
        UploadReaderHooks h = f.hooks();
        QString asked;
        // The answer is copied into the hook, while asked is held by reference. That is sound here
        // because f.read() runs the reader to its end before asked leaves the loop body.
        h.selectPreset = [answer, &asked](control::Qt40Commands *, QString confirm) -> QCoro::Task<QVariant> {
            asked = confirm;
            co_return answer;
        };
        const auto content = f.read({{kSelectPresetOption, true}, {kProbeLengthOption, true}}, h);
        EXPECT_EQ(asked, "Confirm");
        EXPECT_EQ(content ? std::optional(content->presetName) : std::nullopt, expected);
    }
}

TEST(CloudUploadReader, withoutAPickOfItsOwnTheReaderAsksTheAppsPresetPicker) {
    ReaderFixture f;
    auto *scene = f.controller->presetList()[9]->scenes[0].get();
    QByteArray name("From The App");
    name.append(QByteArray(24 - name.size(), '\0'));
    scene->name.setData(name);
    QString asked;
    // This picker is shared by the whole process, not tied to the fixture, and it refers to the
    // local asked. It has to be taken out again before the test ends, or a later pick would write
    // into a variable that is gone.
    setUploadPresetPicker([&asked](control::Qt40Commands *, QString confirm) -> QCoro::Task<QVariant> {
        asked = confirm;
        co_return QVariantMap{{"indexList", QVariantList{9}}};
    });
    EXPECT_TRUE(hasUploadPresetPicker());
    const auto content = f.read({{kSelectPresetOption, true}, {kProbeLengthOption, true}}, f.hooks());
    setUploadPresetPicker({});
    EXPECT_EQ(asked, uploadPickConfirmText());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->presetName, "From The App");
    // Without any picker a pick gives nothing, and says nothing.
    QStringList problems;
    UploadReaderHooks h = f.hooks();
    h.onProblem = [&problems](const QString &why) { problems << why; };
    EXPECT_FALSE(f.read({{kSelectPresetOption, true}}, h));
    // Giving up a pick is the user's choice and no error, so the reader returns nothing and leaves
    // the problem hook alone.
    EXPECT_TRUE(problems.isEmpty());
}

TEST(CloudUploadReader, aPresetThatCannotBeSharedSaysWhy) {
    ReaderFixture f;
    // The current preset's amp is the first captured amp.
    for (const auto &scene : f.controller->presetList()[5]->scenes)
        if (scene) scene->blocks.setData(blockArea({{2, block(4, 98)}}));
    struct Case {
        const char *what;
        bool slotReported;
        QVariantMap options;
        QString expected;
    };
    const QList<Case> cases{
        {"no capture slots reported", false, {}, "captured amp that the device has not reported"},
        {"model data not readable", true, {}, "model data of the captured amp \"Studio Cap\" could not be read"},
    };
    for (const Case &c : cases) {
        // Clears the slots at the start of each round, so a case that expects no reported slots
        // does not inherit those of another round.
        control::Qt40StateSeam::setUserAmpHeaders(*f.controller, {});
        if (c.slotReported) control::Qt40StateSeam::setUserAmpHeaders(*f.controller, {captureSlot("Studio Cap", 0)});
        QStringList problems;
        UploadReaderHooks h = f.hooks();
        h.onProblem = [&problems](const QString &why) { problems << why; };
        // An empty answer stands for model data that could not be read. In the first case the
        // missing slots already stop the reader with their own message.
        h.downloadAmp = [](int) -> QCoro::Task<std::optional<std::vector<float>>> { co_return std::nullopt; };
        EXPECT_FALSE(f.read(c.options, h)) << c.what;
        // One reason per failed read: the message is meant for the user, so a single cause must
        // not be reported twice.
        ASSERT_EQ(problems.size(), 1) << c.what;
        EXPECT_TRUE(problems[0].contains(c.expected)) << problems[0].toStdString();
    }
    // Read from the device, the captured amp's model data makes the preset shareable.
    control::Qt40StateSeam::setUserAmpHeaders(*f.controller, {captureSlot("Studio Cap", 0)});
    UploadReaderHooks h = f.hooks();
    int downloads = 0;
    h.downloadAmp = [&downloads](int model) -> QCoro::Task<std::optional<std::vector<float>>> {
        ++downloads;
        EXPECT_EQ(model, 98);
        co_return std::vector<float>(1000, 0.25f);
    };
    const auto content = f.read({}, h);
    ASSERT_TRUE(content);
    // The loop at the top gave model 98 to each scene that exists, yet its data is fetched a
    // single time and shared between them.
    EXPECT_EQ(downloads, 1);
    ASSERT_TRUE(content->ampList[0]);
    EXPECT_EQ(content->ampList[0]->name, "Studio Cap");

    // A preset the device has not sent yet.
    control::Qt40StateSeam::storePreset(*f.controller, 5, nullptr);
    QStringList problems;
    UploadReaderHooks late = f.hooks();
    late.onProblem = [&problems](const QString &why) { problems << why; };
    // Preset 5 is still the selected one, but the controller's copy was emptied just above. The
    // reader reports this instead of waiting for the device to send it.
    EXPECT_FALSE(f.read({}, late));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("has not been read from the device yet"));
}

TEST(CloudUploadReader, noDeviceContextOrAnotherFamilyGivesNoContent) {
    QTemporaryDir dir;
    // The preferences are installed for the whole process and write into this test's temporary
    // directory, so they are put in place before the services and removed by hand at the end.
    frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
    testkit::FakeHttpServer server;
    QNetworkAccessManager nam;
    CloudServices::Options options;
    options.endpoints = CloudEndpoints::forGateway(server.baseUrl());
    options.transport = &nam;
    options.secrets = std::make_shared<FileSecretStore>(dir.filePath("secure"));
    CloudServices services(options);
    CloudLibraryController library(services.core());
    // The library has no device context, so the task must end by itself with no content. The outer
    // optional says that it ended, the inner one that nothing was read.
    auto none = testkit::awaitTask(readUploadPresetContent(&library, true));
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    // A null library is an accepted argument and gives the same empty answer.
    auto nothing = testkit::awaitTask(readUploadPresetContent(nullptr, true));
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(*nothing);
    frame::installPreferences(nullptr);
}

// ---------------------------------------------------------------- own labels and the form's start

namespace {

class FormStateTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        library = std::make_unique<CloudLibraryController>(core());
        // Puts the category tree in place without a request, so a form can match a preset's type
        // ids to their groups as soon as it is built.
        library->storeCategoryTree(cloudtest::sampleCategoryTree());
    }
    void TearDown() override {
        library.reset();
        CloudFixture::TearDown();
    }
    std::unique_ptr<CloudLibraryController> library;
};

// Makes the arguments for editing a shared preset. The firmware version given here, 1.1.1, differs
// on purpose from what an edited preset may have stored, so a test can see which of the two is
// sent.
CloudPresetFormArgs editArgs(CloudPreset preset) {
    CloudPresetFormArgs args;
    args.presetItem = std::make_shared<CloudPreset>(std::move(preset));
    args.isEdit = true;
    args.upModel = "Q40";
    args.upProduct = "QT-40";
    args.upFirmwareVersion = "1.1.1";
    return args;
}

} // namespace

TEST_F(FormStateTest, storedLabelsReadBackAndALabelWithoutIdGetsAFreshOneEachRead) {
    EXPECT_TRUE(readOwnLabels().isEmpty());
    frame::ensureSettingsLoaded().setStringList(kOwnLabelsKey, {R"({"label":"Warm","id":"a-1"})", R"({"label":"Fat"})",
                                                               "not json", R"({"label":"Null","id":null})"});
    const auto first = readOwnLabels();
    // Four entries were stored and three come back: text that is not JSON is dropped, while a
    // missing id and a null id both get a new one.
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0], (LabelItemModel{"Warm", QString("a-1")}));
    // 36 is the length of a UUID written with its hyphens, and the character at index 14 is its
    // version digit.
    EXPECT_EQ(labelIdText(first[1]).size(), 36);
    EXPECT_EQ(labelIdText(first[1]).at(14), QChar('1')); // a time-based UUID
    EXPECT_EQ(labelIdText(first[2]).size(), 36);
    const auto second = readOwnLabels();
    EXPECT_NE(labelIdText(first[1]), labelIdText(second[1]));
    EXPECT_EQ(labelIdText(first[0]), labelIdText(second[0]));
    // Saved once, the ids stay.
    ASSERT_TRUE(saveOwnLabels(second));
    EXPECT_EQ(readOwnLabels(), second);
    EXPECT_NE(newLabelId(), newLabelId());
}

TEST_F(FormStateTest, editingFillsTheFieldsMatchesTheTagsAndMapsTheTypes) {
    frame::ensureSettingsLoaded().setStringList(kOwnLabelsKey, {R"({"label":"Warm","id":"own-1"})"});
    CloudPreset preset;
    preset.id = 12;
    preset.name = "Shared";
    preset.describe = "A clean tone";
    preset.song = "Song";
    preset.videoLinks = "http://a||http://b|";
    // Holds the awkward cases in one text: an empty piece, a tag that already exists as an own
    // label, a new one, and a repeat. Warm must end up selected once, with the id of the stored
    // label.
    preset.tags = "|Warm||Brand new|Warm|";
    preset.types = "|3|21|99|";
    preset.picture = "pic-key";
    CloudPresetFormState state(editArgs(preset), library.get());
    EXPECT_EQ(state.describeInput().text(), "A clean tone");
    EXPECT_EQ(state.describeLength().value(), 12);
    EXPECT_EQ(state.songLength().value(), 4);
    // Two links are stored but the form has one field for them; the last link that is not empty
    // fills it.
    EXPECT_EQ(state.videoLinkInput().text(), "http://b");
    // "Warm" is the stored own label (no copy); "Brand new" became a new own label, selected, not saved yet.
    ASSERT_EQ(state.ownLabels().size(), 2);
    EXPECT_EQ(state.ownLabels()[0].id, QVariant("own-1"));
    EXPECT_EQ(state.ownLabels()[1].label, "Brand new");
    EXPECT_EQ(state.selectedLabelTexts(), (QStringList{"Warm", "Brand new"}));
    // Just the one label from the start is in the settings: building the form adds the new label
    // to its own state without saving it, unlike addOwnLabel, which saves at once.
    EXPECT_EQ(readOwnLabels().size(), 1);
    EXPECT_EQ(state.pictureKey(), std::optional<QString>("pic-key"));
    QStringList ids = state.selectedCategoryIds();
    // Sorted so the check does not depend on the order of selection. The ids are compared as text,
    // which puts 21 before 3.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"21", "3"})); // 99 is in no group
    // The name comes after the first frame.
    EXPECT_TRUE(state.nameInput().text().isEmpty());
    auto naming = state.fillFormName();
    // An edit has its name in the preset already, so the task is finished on return and no event
    // loop is needed.
    ASSERT_TRUE(naming.isReady());
    EXPECT_EQ(state.nameInput().text(), "Shared");
}

// Each change of the form tells only its own part, so the form redraws only that part.
TEST_F(FormStateTest, eachChangeTellsOnlyItsOwnPart) {
    CloudPresetFormState state(CloudPresetFormArgs{}, library.get());
    const testkit::NamedSignals<CloudPresetFormState> named = {
        {"content", &CloudPresetFormState::contentChanged},       {"labels", &CloudPresetFormState::labelsChanged},
        {"categories", &CloudPresetFormState::categoriesChanged}, {"picture", &CloudPresetFormState::pictureChanged},
    };
    // The cases share one state and build on each other: a picture is chosen before it is removed,
    // and the tapped label is the one added a line earlier. Changing their order would change what
    // they test.
    const std::vector<testkit::SignalCase> cases = {
        {"a picture", [&] { state.choosePicture("jpeg"); }, {"picture"}},
        {"the picture goes", [&] { state.removePicture(); }, {"picture"}},
        {"an own label", [&] { state.addOwnLabel("Warm"); }, {"labels"}},
        {"a label tapped", [&] { state.toggleLabel(state.ownLabels().front()); }, {"labels"}},
        {"the categories", [&] { state.selectCategoryIds({"3"}); }, {"categories"}},
        {"no categories", [&] { state.applyCategoryAnswer(QVariantMap{}); }, {"categories"}},
        {"a read preset", [&] { state.storeUploadContent(PresetDetailModel{}); }, {"content"}},
        {"typing", [&] { state.setSong("Song"); }, {}},
    };
    // Each change is watched on all four signals, so a signal too many fails just like a missing
    // one. Typing a song is expected to raise none of them.
    for (const auto &c : cases) EXPECT_EQ(testkit::signalsTold(&state, named, c.change), c.told) << c.what;
}

TEST_F(FormStateTest, ownLabelsStopAtSixAndRemovingOneOffersTheAddAgain) {
    CloudPresetFormState state(CloudPresetFormArgs{}, library.get());
    EXPECT_EQ(state.modelDisplayText(), "--");
    // An empty text is turned down before it can take one of the six places.
    EXPECT_FALSE(state.addOwnLabel(""));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(state.addOwnLabel(QStringLiteral("L%1").arg(i)));
    EXPECT_FALSE(state.canAddOwnLabel());
    EXPECT_FALSE(state.addOwnLabel("seventh"));
    EXPECT_EQ(readOwnLabels().size(), 6);
    state.toggleLabel(state.ownLabels()[2]);
    EXPECT_TRUE(state.isSelected(state.ownLabels()[2]));
    // A copy is needed: the label leaves the list on the next line, and the check after that still
    // asks whether it is selected.
    const LabelItemModel gone = state.ownLabels()[2];
    EXPECT_TRUE(state.removeOwnLabel(gone));
    // Removing a label also drops it from the selection, so a deleted tag cannot be sent along
    // with an upload.
    EXPECT_FALSE(state.isSelected(gone));
    EXPECT_TRUE(state.canAddOwnLabel());
    EXPECT_EQ(readOwnLabels().size(), 5);
}

TEST_F(FormStateTest, theCategoryChoosersAnswerReplacesClearsOrKeepsTheSelection) {
    CloudPresetFormState state(CloudPresetFormArgs{}, library.get());
    state.applyCategoryAnswer(QVariantMap{{"ids", QStringList{"4"}}});
    EXPECT_EQ(state.selectedCategoryIds(), QStringList{"4"});
    // A null answer and a plain string are no maps and leave the selection as it is. A map is
    // taken as an answer even when it is empty, and then clears the selection.
    state.applyCategoryAnswer(QVariant());
    EXPECT_EQ(state.selectedCategoryIds(), QStringList{"4"});
    state.applyCategoryAnswer(QVariant("ids"));
    EXPECT_EQ(state.selectedCategoryIds(), QStringList{"4"});
    state.applyCategoryAnswer(QVariantMap{{"ids", QStringList{}}});
    EXPECT_TRUE(state.selectedCategoryIds().isEmpty());
    // Selects something first, because clearing an empty selection would prove nothing.
    state.applyCategoryAnswer(QVariantMap{{"ids", QStringList{"3"}}});
    state.applyCategoryAnswer(QVariantMap{});
    EXPECT_TRUE(state.selectedCategoryIds().isEmpty());
    // The description is cut at 200 characters.
    state.setDescribe(QString(201, 'x'));
    EXPECT_EQ(state.describeLength().value(), 200);
}

// ---------------------------------------------------------------- the upload

namespace {

// Joins the fake service and the in-memory storage into one round trip: what is posted to the
// upload address is kept in published, comes back as the user's list, and its files are served
// from storage by key.
class UploadTest : public FormStateTest {
protected:
    void SetUp() override {
        FormStateTest::SetUp();
        storage = std::make_shared<MemoryStorage>();
        signIn();
        server.route("GET", cloudApi("/preset/upload/start"),
                     FakeHttpReply::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"id", 77}}}}));
        server.route("POST", cloudApi("/preset/upload"), [this](const testkit::FakeHttpRequest &r) {
            // The refusal is looked up at the time of the request, so a test can set it after
            // SetUp, right before it submits.
            if (!refusal.isEmpty()) return FakeHttpReply::json(QJsonObject{{"success", false}, {"content", refusal}});
            QJsonObject shared = r.jsonObject();
            shared.insert("presetFile", shared.value("preset"));
            shared.insert("userId", 42);
            // Turns the posted form of the titles into the listed form by cutting the outer bars:
            // |Plexi| becomes Plexi. The inner bars stay.
            shared.insert("ampTitle", shared.value("ampTitle").toString().mid(1).chopped(1));
            published.append(shared);
            return FakeHttpReply::json(QJsonObject{{"success", true}});
        });
        server.route("POST", cloudApi("/preset/get/user"), [this](const testkit::FakeHttpRequest &) {
            return FakeHttpReply::json(QJsonObject{{"success", true}, {"list", published}, {"isEnd", true}});
        });
        server.route("GET", cloudApi("/upload/get"), [this](const testkit::FakeHttpRequest &r) {
            const QString key = r.query.queryItemValue("key");
            // A key that was not stored gives a 404, so a wrong key in a description shows up as a
            // failed read and not as empty bytes.
            if (!storage->objects.contains(key)) return FakeHttpReply::status(404);
            return FakeHttpReply::bytes(storage->objects.value(key));
        });
    }
    // The hooks replace the user interface with counters and lists. The notice ends at once, so a
    // submit that shows it goes on without anyone to close it.
    PresetUploadHooks hooks() {
        PresetUploadHooks h;
        h.toast = [this](const QString &t) { toasts << t; };
        h.showLoading = [this] { ++loadingShown; };
        h.closeLoading = [this] { ++loadingClosed; };
        h.showNotice = [this]() -> QCoro::Task<void> {
            ++notices;
            co_return;
        };
        h.closeDialog = [this](const QString &tag) {
            closedTags << tag;
            return true;
        };
        h.unfocus = [] {};
        return h;
    }
    // Runs the event loop on virtual time until the task ends.
    template <typename T>
    std::optional<T> finish(QCoro::Task<T> task, testkit::ScopedVirtualTime *clock = nullptr) {
        // A test that brings a second virtual clock has to pass it in, because waits run on the
        // clock in force; turning the other one would leave the task asleep. An empty result means
        // that the task did not end.
        testkit::ScopedVirtualTime &time = clock ? *clock : vt;
        return testkit::finishOnLoopback(server, &nam, time.timers, std::move(task));
    }
    PresetDetailModel sampleContent() {
        PresetDetailModel content;
        content.presetData = QByteArray(4096, 'p');
        // The name, the three scenes and their amps are the same shape a real read gives, so the
        // uploader can be tested without a virtual device.
        content.presetName = "Warm Lead";
        content.scenceNum = 3;
        content.version = "3";
        for (int s = 0; s < 3; ++s) {
            PresetChainLinkModel link;
            link.chainType = ChainLinkType::signal;
            for (int i = 0; i < 16; ++i) {
                link.list << "AMP1";
                link.effectData << QList<int>(18, s);
            }
            content.chainLink << link;
            content.ampList << PresetAmpEntry(PresetAmpModel{"Plexi", std::nullopt, std::nullopt});
        }
        return content;
    }
    CloudPresetFormArgs newArgs() {
        CloudPresetFormArgs args;
        args.upProduct = "QT-40";
        args.upModel = "Q40";
        args.upFirmwareVersion = "1.1.1";
        return args;
    }
    // Sets what a new upload needs besides the preset content. A new label is added unselected at
    // the end of the list, so it takes the toggle to become a tag.
    void fill(CloudPresetFormState &state) {
        state.setName("Warm Lead");
        state.setDescribe("Round and warm");
        state.selectCategoryIds({"3"});
        // A failed assertion leaves just this helper, not the calling test, and works here because
        // the function returns void.
        ASSERT_TRUE(state.addOwnLabel("Warm"));
        state.toggleLabel(state.ownLabels().back());
    }

    testkit::ScopedVirtualTime vt;
    std::shared_ptr<MemoryStorage> storage;
    QJsonArray published;
    QString refusal;
    QStringList toasts, closedTags;
    int loadingShown = 0, loadingClosed = 0, notices = 0;
};

} // namespace

TEST_F(UploadTest, aPresetReadFromTheVirtualQt40IsSharedAndShowsInMyPresetsWithItsScenes) {
    // The device fixture's virtual clock is the one in force from here on.
    ReaderFixture device;
    library->setDeviceContext(device.controller.get());
    CloudPresetFormState state(newArgs(), library.get());
    // The form reads the device preset after its first frame.
    UploadReaderHooks readerHooks = device.hooks();
    auto *lib = library.get();
    // The device content comes in through this function, so the form itself needs no device. It
    // captures the library as a raw pointer and the hooks by value, and leaves the problem
    // reporter unused.
    state.setReadContent([lib, readerHooks](CloudPresetFormState::ProblemReporter) { return readUploadPresetContent(lib, false, readerHooks); });
    auto naming = state.fillFormName();
    // Moves the clock by one second at a time, so each wait of the device read can be followed by
    // the next. The limit of 600 steps turns a read that hangs into a failed assertion.
    for (int i = 0; i < 600 && !naming.isReady(); ++i) device.vt.advanceBy(1000);
    ASSERT_TRUE(naming.isReady());
    ASSERT_TRUE(state.uploadContent());
    EXPECT_EQ(state.nameInput().text(), "Warm Lead");
    fill(state);

    CloudPresetUploader uploader(*library, storage, hooks());
    const auto done = finish(uploader.submitCloudPresetForm(&state, kCloudUploadTag), &device.vt);
    ASSERT_EQ(done, std::optional(true)) << toasts.join(" / ").toStdString();
    // The order of the puts matters: the description names the preset file by its key, so the
    // preset file goes first as obj1 and the description follows as obj2. The request body then
    // carries obj2.
    EXPECT_EQ(storage->puts.size(), 2); // the preset file and its description; no picture
    EXPECT_EQ(storage->puts[0], state.uploadContent()->presetData);
    EXPECT_EQ(loadingShown, 1);
    EXPECT_EQ(loadingClosed, 1);
    EXPECT_EQ(closedTags, QStringList{QString()});
    const auto posts = server.requestsTo(cloudApi("/preset/upload"));
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject body = posts[0].jsonObject();
    EXPECT_EQ(body["id"].toInt(), 77);
    EXPECT_EQ(body["preset"].toString(), "obj2");
    EXPECT_EQ(body["picture"].toString(), "");
    EXPECT_EQ(body["product"].toString(), "QT-40");
    EXPECT_EQ(body["model"].toString(), "Q40");
    EXPECT_EQ(qint64(body["fwVer"].toDouble()), frame::versionToNumber("1.1.1"));
    EXPECT_EQ(body["types"].toString(), "|3|");
    EXPECT_EQ(body["tags"].toString(), "|Warm|");
    EXPECT_EQ(body["videoLinks"].toString(), "||");
    EXPECT_EQ(body["name"].toString(), "Warm Lead");

    // "My presets" now lists it, and its description gives back the three scenes.
    ASSERT_EQ(library->ownList().items.size(), 1);
    const CloudPresetPtr mine = library->ownList().items.front();
    EXPECT_EQ(mine->name, std::optional<QString>("Warm Lead"));
    // Follows the keys back: obj2 gives the description, whose data key leads to obj1 and the raw
    // bytes. That ties the upload format and the download reader together in one check.
    const auto model = finish(getPresetModelForKey(services->files(), mine->presetFile.value_or(QString())), &device.vt);
    ASSERT_TRUE(model && *model);
    EXPECT_EQ((*model)->chainLink, state.uploadContent()->chainLink);
    EXPECT_EQ((*model)->presetData, state.uploadContent()->presetData);
    EXPECT_EQ((*model)->scenceNum, 3);
}

TEST_F(UploadTest, aRefusedUploadSaysWhyKeepsTheFormAndAddsNothingToMyPresets) {
    CloudPresetFormState state(newArgs(), library.get());
    state.storeUploadContent(sampleContent());
    fill(state);
    refusal = "This preset name is taken";
    CloudPresetUploader uploader(*library, storage, hooks());
    EXPECT_EQ(finish(uploader.submitCloudPresetForm(&state, kCloudUploadTag)), std::optional(false));
    EXPECT_EQ(toasts, QStringList{"This preset name is taken"});
    EXPECT_TRUE(closedTags.isEmpty());
    // Compared with each other and not with a number: whatever was opened has to be closed on the
    // failing path too, or the form would stay covered.
    EXPECT_EQ(loadingClosed, loadingShown);
    EXPECT_EQ(state.nameInput().text(), "Warm Lead");
    EXPECT_EQ(state.selectedCategoryIds(), QStringList{"3"});
    // A refused upload must not reload the own list, and the form keeps its values so the user can
    // change the name and try again.
    EXPECT_EQ(server.countTo(cloudApi("/preset/get/user")), 0);
    EXPECT_TRUE(library->ownList().items.isEmpty());
}

TEST_F(UploadTest, missingValuesFailInOrderBeforeAnythingIsUploaded) {
    struct Case {
        const char *what;
        std::function<void(CloudPresetUploadRequest &)> change;
    };
    const QList<Case> cases{
        {"no product", [](CloudPresetUploadRequest &r) { r.product.reset(); }},
        {"model --", [](CloudPresetUploadRequest &r) { r.model = "--"; }},
        {"empty name", [](CloudPresetUploadRequest &r) { r.name.clear(); }},
        {"no category", [](CloudPresetUploadRequest &r) { r.types.clear(); }},
        {"no description", [](CloudPresetUploadRequest &r) { r.describe.clear(); }},
        {"no content", [](CloudPresetUploadRequest &r) { r.presetContent.reset(); }},
    };
    QStringList messages;
    for (const Case &c : cases) {
        // Each round starts from a complete request and breaks one value, so the failure can come
        // from nothing else.
        CloudPresetUploadRequest r;
        r.product = "QT-40";
        r.model = "Q40";
        r.name = "n";
        r.types = {"3"};
        r.describe = "d";
        r.presetContent = sampleContent();
        c.change(r);
        CloudPresetUploader uploader(*library, storage, hooks());
        const auto result = finish(uploader.uploadCloudPreset(r));
        ASSERT_TRUE(result) << c.what;
        EXPECT_FALSE(result->success) << c.what;
        EXPECT_FALSE(result->message.value_or("").isEmpty()) << c.what;
        messages << result->message.value_or("");
    }
    // A missing product and the placeholder model "--" are the same case for the user. The other
    // four get texts of their own, which makes five different messages from index 1 on.
    EXPECT_EQ(messages[0], messages[1]); // both say "no device"
    EXPECT_EQ(QSet<QString>(messages.begin() + 1, messages.end()).size(), 5);
    EXPECT_TRUE(storage->puts.isEmpty());
    EXPECT_EQ(loadingShown, 0);
    // The checks run before the loading display, the storage and the service are touched, so a
    // failed check leaves nothing behind to clean up.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UploadTest, aFailedPictureUploadStopsBeforeTheUploadIdAndANoticeShowsForUserIrs) {
    CloudPresetFormState state(newArgs(), library.get());
    PresetDetailModel withUserIrs = sampleContent();
    // The flag marks content that needs a notice before it is shared; the submit shows it once and
    // then goes on.
    withUserIrs.flag = true;
    state.storeUploadContent(withUserIrs);
    fill(state);
    state.choosePicture("jpeg bytes");
    storage->refuseFrom = 2; // the preset file and its description go in, the picture is refused
    CloudPresetUploader uploader(*library, storage, hooks());
    EXPECT_EQ(finish(uploader.submitCloudPresetForm(&state)), std::optional(false));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(storage->puts.size(), 3);
    // The upload id is asked for after the files are stored. With the third put refused, the
    // service is not told about this upload at all.
    EXPECT_EQ(server.countTo(cloudApi("/preset/upload/start")), 0);
    EXPECT_EQ(server.countTo(cloudApi("/preset/upload")), 0);
    ASSERT_EQ(toasts.size(), 1);
}

TEST_F(UploadTest, editingKeepsTheStoredFilesOrSendsAnEmptyPictureOnceItWasRemoved) {
    CloudPreset preset;
    preset.id = 12;
    preset.name = "Shared";
    preset.describe = "Old words";
    preset.presetFile = "stored-desc";
    // Version 1.0.7 is stored with the preset, while editArgs names 1.1.1. The body must carry the
    // stored one, as the preset file behind it has not changed.
    preset.fwVer = frame::versionToNumber("1.0.7");
    preset.picture = "stored-pic";
    preset.types = "|4|";
    preset.ampTitle = QStringList{"Plexi"};
    // Two rounds over the same preset: first the picture is left alone and its stored key is sent
    // again, then it is removed and an empty text goes out instead.
    for (bool removePicture : {false, true}) {
        CloudPresetFormState state(editArgs(preset), library.get());
        auto naming = state.fillFormName();
        ASSERT_TRUE(naming.isReady());
        if (removePicture) state.removePicture();
        CloudPresetUploader uploader(*library, storage, hooks());
        // The list of closed dialogs belongs to the fixture and would otherwise still hold the
        // entry of the first round.
        closedTags.clear();
        ASSERT_EQ(finish(uploader.submitCloudPresetForm(&state, kCloudUploadTag)), std::optional(true))
            << toasts.join(" / ").toStdString();
        // No device content was read for the edit, so nothing is stored anew; the body points to
        // the files already there.
        EXPECT_TRUE(storage->puts.isEmpty());
        EXPECT_EQ(closedTags, QStringList{kCloudUploadTag});
        const QJsonObject body = server.requestsTo(cloudApi("/preset/upload")).last().jsonObject();
        EXPECT_EQ(body["id"].toInt(), 12);
        EXPECT_EQ(body["preset"].toString(), "stored-desc");
        EXPECT_EQ(body["picture"].toString(), removePicture ? "" : "stored-pic");
        EXPECT_EQ(body["ampTitle"].toString(), "|Plexi|");
        EXPECT_EQ(qint64(body["fwVer"].toDouble()), frame::versionToNumber("1.0.7"));
    }
    // An edit keeps the preset's own id 12, so no new upload id is requested in either round.
    EXPECT_EQ(server.countTo(cloudApi("/preset/upload/start")), 0);

    // An edit of a preset that lacks its stored file key is refused without a request.
    preset.presetFile.reset();
    CloudPresetFormState broken(editArgs(preset), library.get());
    CloudPresetUploader uploader(*library, storage, hooks());
    // Drops the requests of the two rounds above, so the empty list below speaks for this last
    // submit alone.
    server.clearRequests();
    EXPECT_EQ(finish(uploader.submitCloudPresetForm(&broken)), std::optional(false));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UploadTest, anEmptyDescriptionKeyIsRefusedWithoutARequest) {
    CloudPresetUploader uploader(*library, storage, hooks());
    // Default values have no preset file key. A post without it would publish an entry whose
    // content cannot be found, so it is stopped before the request.
    const auto result = finish(uploader.postPresetUpload(PresetUploadValues{}));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->message, "preset file key is empty");
    EXPECT_TRUE(server.requests().isEmpty());
    // Empty bytes are refused before the storage sees them, so no key is created for an empty
    // object.
    const auto empty = finish(uploader.uploadBytesToStorage(QByteArray()));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->success);
    EXPECT_TRUE(storage->puts.isEmpty());
}

TEST_F(UploadTest, theAppsStorageGoesThroughTheUploadServiceAndReportsWhyAPutFailed) {
    // Points the store at the loopback server. The put then runs in three steps: one call to get
    // the token, the store itself, and one call to report the result.
    ASSERT_TRUE(services->uploads().uploader().client().setUploadHost(server.baseUrl() + "/store"));
    server.route("POST", cloudApi("/qiniu/upload/pre"),
                 FakeHttpReply::json(QJsonObject{{"success", true}, {"fileExists", false}, {"domain1", "https://cdn.example"},
                                                 {"uploadRoot", "user/42/"}, {"key", "obj-1"}, {"token", "up-token"},
                                                 {"global", true}}));
    server.route("POST", "/store/", FakeHttpReply::json(QJsonObject{{"key", "user/42/obj-1"}, {"hash", "h1"}}));
    server.route("POST", cloudApi("/qiniu/upload/post"),
                 FakeHttpReply::json(QJsonObject{{"success", true}, {"url", "https://cdn.example/user/42/obj-1"}}));
    CloudPresetUploader uploader(*library, storageOverUploads(services->uploads()), hooks());
    const auto stored = finish(uploader.uploadBytesToStorage("preset bytes"));
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->success) << stored->message.value_or("").toStdString();
    // The key in the result is computed from the bytes, and the value is the address that the last
    // of the three calls returned.
    EXPECT_EQ(stored->key, objectContentKey("preset bytes"));
    EXPECT_EQ(stored->value, "https://cdn.example/user/42/obj-1");

    // A refused token ends the put; the reason reaches the caller instead of an exception.
    server.route("POST", "/store/", FakeHttpReply::json(QJsonObject{{"error", "expired token"}}, 401));
    // Other bytes than before, because the key depends on the content. The store now answers 401,
    // while the other two routes still answer as they did.
    const auto refused = finish(uploader.uploadBytesToStorage("other bytes"));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->success);
    EXPECT_FALSE(refused->message.value_or("").isEmpty());
}

TEST_F(UploadTest, aNewUploadBeforeTheDevicePresetWasReadSaysSoAndSendsNothing) {
    CloudPresetFormState state(newArgs(), library.get());
    // Fills in everything except the content of the preset, so the missing device read is the one
    // thing that can stop this submit.
    fill(state);
    CloudPresetUploader uploader(*library, storage, hooks());
    EXPECT_EQ(finish(uploader.submitCloudPresetForm(&state)), std::optional(false));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_FALSE(toasts.front().isEmpty());
    EXPECT_TRUE(storage->puts.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}
