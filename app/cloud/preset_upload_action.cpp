/*
 * Uploads a preset to the cloud in dependent steps: the raw preset bytes go to object storage,
 * then a JSON description naming their key, then an optional picture, and last the form values
 * that refer to those keys. submitCloudPresetForm turns the form into a request, uploadCloudPreset
 * checks it and runs the steps, and values already present in the request skip the step that would
 * produce them. Storage and screen effects sit behind PresetObjectStorage and PresetUploadHooks,
 * so both can be replaced. Failures travel as result values up to the form submit, which shows
 * their text in a toast.
 */
#include "app/cloud/preset_upload_action.h"

#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_form_state.h"
#include "app/cloud/http_client_core.h"
#include "app/cloud/object_storage_upload.h"
#include "app/cloud/cloud_services.h"
#include "app/cloud/user_backups.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/frame/helpers.h"
#include "app/frame/l10n.h"
#include "app/frame/version.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <exception>

namespace zyvo::cloud {

namespace {

QString l10n(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

// The one shared storage pointer, created on first use. It is returned by reference so that the
// setter and the lazy getter below work on the same slot.
std::shared_ptr<PresetObjectStorage> &storageSlot() {
    static std::shared_ptr<PresetObjectStorage> storage;
    return storage;
}

// The app's object storage: the upload service's one road (content key, pre-request, put, registration).
class ServiceStorage : public PresetObjectStorage {
public:
    // Keeps a reference only, so the upload service must outlive this storage and a put that is
    // still running.
    explicit ServiceStorage(UploadService &uploads) : m_uploads(uploads) {}
    QCoro::Task<QVariantMap> uploadBytes(QByteArray bytes) override {
        try {
            auto uploading = m_uploads.uploadToObjectStorage(QString(), bytes);
            ReplyMap result = co_await uploading;
            // A reply without "success" converts to false and counts as a failure. The reason goes
            // into "content" because uploadBytesToStorage looks there first.
            if (!result.value(QStringLiteral("success")).toBool())
                result.insert(QStringLiteral("content"), uploadFailureText(result));
            co_return result;
        } catch (const CloudError &e) {
            // A CloudError takes the same map shape as a refused put. Other exceptions pass
            // through and are caught in uploadBytesToStorage when they derive from std::exception.
            co_return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("content"), e.message()}};
        }
    }

private:
    UploadService &m_uploads;
};

// Writes the chain type as decimal text, or as an empty string when there is none, and the effect
// data as an array of number arrays, one inner array per effect.
QString chainLinkJsonText(const PresetChainLinkModel &link) {
    QJsonObject o;
    o.insert(QStringLiteral("chainType"),
             link.chainType ? QString::number(int(*link.chainType)) : QString());
    QJsonArray labels;
    for (const QString &label : link.list) labels.append(label);
    o.insert(QStringLiteral("list"), labels);
    QJsonArray data;
    for (const QList<int> &bytes : link.effectData) {
        QJsonArray one;
        for (int b : bytes) one.append(b);
        data.append(one);
    }
    o.insert(QStringLiteral("effectDataList"), data);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString ampJsonText(const PresetAmpEntry &amp) {
    // An empty place becomes an empty text rather than being dropped, so the amps after it keep
    // their position in the list.
    if (!amp) return QString();
    QJsonObject o;
    o.insert(QStringLiteral("name"), amp->name);
    // Both keys are written even without a value: a missing type or image path goes out as JSON
    // null.
    o.insert(QStringLiteral("type"), amp->type ? QJsonValue(*amp->type) : QJsonValue());
    o.insert(QStringLiteral("imagePath"), amp->imagePath ? QJsonValue(*amp->imagePath) : QJsonValue());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The elements stay strings even when they hold JSON themselves, so their quotes are escaped and a
// reader has to parse the outer array first and then each element.
QString listOfTextsJson(const QStringList &texts) {
    QJsonArray a;
    for (const QString &t : texts) a.append(t);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

void unfocusDefault() {
    if (QWidget *w = QApplication::focusWidget()) w->clearFocus();
}

QCoro::Task<void> noticeDefault() {
    const QString text = l10n("This preset uses user IRs") + QLatin1Char('\n') +
                         l10n("User IRs are uploaded with the preset.") + QLatin1Char('\n') +
                         l10n("Please make sure you may share them.");
    const QString word = frame::capitalizeFirst(l10n("confirm"));
    // Both buttons carry the same word and the answer is dropped: this informs the user and does
    // not let them stop the upload.
    auto asking = askCloudWarning(text, word, word);
    co_await asking;
}

} // namespace

// Installing a null pointer empties the slot, and the next presetObjectStorage call then builds
// the default again.
void setPresetObjectStorage(std::shared_ptr<PresetObjectStorage> storage) { storageSlot() = std::move(storage); }
std::shared_ptr<PresetObjectStorage> storageOverUploads(UploadService &uploads) {
    return std::make_shared<ServiceStorage>(uploads);
}

std::shared_ptr<PresetObjectStorage> presetObjectStorage() {
    // The default is built on the first request, not at start-up, and kept; a storage installed
    // earlier means the cloud services are not asked here.
    if (!storageSlot()) storageSlot() = storageOverUploads(cloudServices().uploads());
    return storageSlot();
}

QString joinWithBars(const QStringList &parts) { return QStringLiteral("|") + parts.join(QLatin1Char('|')) + QStringLiteral("|"); }

// The list values are flattened to bar-separated text. The id and firmware number travel as JSON
// numbers through double, which is exact for whole numbers up to 2^53.
JsonBody presetUploadBody(const PresetUploadValues &v) {
    return JsonBody{
        {QStringLiteral("preset"), v.presetFileKey},
        {QStringLiteral("id"), QJsonValue(double(v.id))},
        {QStringLiteral("picture"), v.pictureKey},
        {QStringLiteral("product"), v.product},
        {QStringLiteral("model"), v.model},
        {QStringLiteral("fwVer"), QJsonValue(double(v.fwVer))},
        {QStringLiteral("name"), v.name},
        {QStringLiteral("types"), joinWithBars(v.types)},
        {QStringLiteral("describe"), v.describe},
        {QStringLiteral("song"), v.song},
        {QStringLiteral("band"), v.band},
        {QStringLiteral("musicians"), v.musicians},
        {QStringLiteral("ampTitle"), joinWithBars(v.ampTitle)},
        {QStringLiteral("tags"), joinWithBars(v.tags)},
        {QStringLiteral("videoLinks"), joinWithBars(v.videoLinks)},
    };
}

QString ampTitleOf(const PresetAmpEntry &amp) {
    if (!amp) return QString();
    // A type adds a bar of its own once joinWithBars packs the titles: amp "A" with type "T"
    // followed by plain "B" ends up as "|A|T|B|".
    return amp->type ? amp->name + QLatin1Char('|') + *amp->type : amp->name;
}

// Gives one title per place in ampList, with "" for the empty ones, so a title's index matches its
// amp's index.
QStringList ampTitlesOf(const PresetDetailModel &content) {
    QStringList out;
    for (const PresetAmpEntry &amp : content.ampList) out << ampTitleOf(amp);
    return out;
}

// presetDataKey must be the storage key of the raw preset file, so that file has to be uploaded
// first. chainLink and ampList are stored as strings that contain a JSON array whose elements are
// JSON texts again; writing them as plain nested arrays would change the file layout.
QByteArray presetDescriptionFile(const PresetDetailModel &content, const QString &presetDataKey) {
    QStringList chains, amps;
    for (const PresetChainLinkModel &link : content.chainLink) chains << chainLinkJsonText(link);
    for (const PresetAmpEntry &amp : content.ampList) amps << ampJsonText(amp);
    QJsonObject o;
    o.insert(QStringLiteral("presetData"), presetDataKey);
    o.insert(QStringLiteral("presetName"), content.presetName);
    // The key's spelling is part of the stored layout and has to stay as it is for files to remain
    // readable.
    o.insert(QStringLiteral("scenceNum"), QJsonValue(double(content.scenceNum)));
    o.insert(QStringLiteral("chainLink"), listOfTextsJson(chains));
    o.insert(QStringLiteral("ampList"), listOfTextsJson(amps));
    o.insert(QStringLiteral("version"), content.version);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

CloudPresetUploader::CloudPresetUploader(CloudLibraryController &library, std::shared_ptr<PresetObjectStorage> storage,
                                         PresetUploadHooks hooks)
    : m_library(&library), m_storage(std::move(storage)), m_hooks(std::move(hooks)) {
    // Hooks the caller left empty get the app's behaviour here, because later code calls most of
    // them without a check. Tests or other screens can thus replace a single hook and keep the
    // rest.
    if (!m_hooks.toast) m_hooks.toast = [](const QString &t) { controls::showToastMessage(t); };
    if (!m_hooks.showLoading) m_hooks.showLoading = [] { controls::showLoading(); };
    if (!m_hooks.closeLoading) m_hooks.closeLoading = [] { controls::dismissLoading(); };
    if (!m_hooks.showNotice) m_hooks.showNotice = [] { return noticeDefault(); };
    if (!m_hooks.unfocus) m_hooks.unfocus = [] { unfocusDefault(); };
    if (!m_hooks.closeDialog) {
        m_hooks.closeDialog = [](const QString &tag) {
            auto &layer = controls::DialogLayer::instance();
            // Answers false when no custom dialog with this tag is open, which tells
            // submitCloudPresetForm that nothing was closed.
            if (!layer.isOpen({controls::DialogKind::Custom}, tag)) return false;
            return layer.dismiss(tag, false, controls::CloseKind::Custom, true);
        };
    }
}

// Asks the server for the id under which the preset will be posted; uploadCloudPreset reads it
// from "data" and then "id" in the reply.
QCoro::Task<ApiResult<ReplyMap>> CloudPresetUploader::startPresetUpload() {
    if (!m_library) co_return ApiResult<ReplyMap>::failure(QStringLiteral("no cloud library"));
    HttpClientCore &core = m_library->core();
    auto asking = toApiResponse(core.requestAuthorized(QUrl(core.cloudApiBase() + QStringLiteral("/preset/upload/start"))));
    co_return co_await asking;
}

QCoro::Task<ApiResult<ReplyMap>> CloudPresetUploader::postPresetUpload(PresetUploadValues values) {
    if (values.presetFileKey.isEmpty()) {
        // Refused without a request, but shaped like a server reply and passed through the same
        // conversion, so the caller handles it like any other refusal.
        co_return replyToMapResult(QVariantMap{{QStringLiteral("success"), false},
                                               {QStringLiteral("content"), QStringLiteral("preset file key is empty")}});
    }
    if (!m_library) co_return ApiResult<ReplyMap>::failure(QStringLiteral("no cloud library"));
    HttpClientCore &core = m_library->core();
    auto posting = toApiResponse(
        core.requestAuthorized(QUrl(core.cloudApiBase() + QStringLiteral("/preset/upload")), presetUploadBody(values)));
    co_return co_await posting;
}

// Turns the storage's loose map into a typed result. Empty bytes and a missing storage fail before
// a put starts, and a std::exception becomes a failure with its text.
QCoro::Task<frame::OperationResult<QString>> CloudPresetUploader::uploadBytesToStorage(QByteArray bytes) {
    using Result = frame::OperationResult<QString>;
    if (bytes.isEmpty()) co_return Result::fail(QStringLiteral("nothing to upload"));
    if (!m_storage) co_return Result::fail(l10n("The cloud storage is not available"));
    try {
        auto putting = m_storage->uploadBytes(bytes);
        const QVariantMap reply = co_await putting;
        // The success flag alone is not enough: later steps refer to the file by its key, so a
        // reply with an empty key is treated as a failure.
        if (reply.value(QStringLiteral("success")).toBool() && !reply.value(QStringLiteral("key")).toString().isEmpty()) {
            Result r = Result::ok(reply.value(QStringLiteral("url")).toString());
            r.key = reply.value(QStringLiteral("key")).toString();
            r.length = qint64(bytes.size());
            co_return r;
        }
        // The reason may come under either name; "content" wins and "error" is read only when it
        // is empty.
        QString why = reply.value(QStringLiteral("content")).toString();
        if (why.isEmpty()) why = reply.value(QStringLiteral("error")).toString();
        co_return Result::fail(why);
    } catch (const std::exception &e) {
        const QString why = QString::fromUtf8(e.what());
        engine::zlog(QStringLiteral("uploadDataToQiniu error ") + why);
        co_return Result::fail(why);
    }
}

// Two puts in a fixed order, each after a pause of kStepPauseMs: the description contains the raw
// file's key, so it cannot be built until the first put has answered. A failure in either gives
// nullopt, and the storage's own reason is not passed on.
QCoro::Task<std::optional<QString>> CloudPresetUploader::uploadPresetDescription(std::optional<PresetDetailModel> content) {
    if (!content) co_return std::nullopt;
    auto pause1 = engine::timers().sleep(kStepPauseMs);
    co_await pause1;
    auto raw = uploadBytesToStorage(content->presetData);
    const auto rawResult = co_await raw;
    if (!rawResult.success || !rawResult.key) co_return std::nullopt;
    const QByteArray description = presetDescriptionFile(*content, *rawResult.key);
    auto pause2 = engine::timers().sleep(kStepPauseMs);
    co_await pause2;
    auto described = uploadBytesToStorage(description);
    const auto descriptionResult = co_await described;
    if (!descriptionResult.success || !descriptionResult.key) co_return std::nullopt;
    co_return *descriptionResult.key;
}

// Checks the request before anything is shown or sent, then runs the upload under the loading
// overlay. The first failed check decides the message, in the order device, name, category,
// description, content.
QCoro::Task<frame::OperationResult<QString>> CloudPresetUploader::uploadCloudPreset(CloudPresetUploadRequest request) {
    using Result = frame::OperationResult<QString>;
    const QString noDevice = l10n("Please connect a device first");
    std::optional<QString> product = request.product;
    // Without a product in the request, the name of the connected device's product is used; if
    // that is missing too, the upload ends with the connect-a-device text.
    if (!product && m_library && m_library->deviceContext()) {
        if (const auto detail = m_library->productDetail()) product = detail->productDisplayName;
    }
    if (!product) co_return Result::fail(noDevice);
    if (request.model.isEmpty() || request.model == QLatin1String("--")) co_return Result::fail(noDevice);
    if (request.name.isEmpty()) co_return Result::fail(l10n("Please enter a preset name"));
    if (request.types.isEmpty()) co_return Result::fail(l10n("Please choose a category"));
    if (request.describe.isEmpty()) co_return Result::fail(l10n("Please enter a description"));
    // Either source is enough: content is uploaded to obtain a file key, while a given key means
    // the files are already stored.
    if (!request.presetContent && !request.presetFileKey) co_return Result::fail(l10n("No preset was read from the device"));
    // The notice is awaited before the loading overlay goes up, so the user answers it before the
    // first upload step runs.
    if (request.presetContent && request.presetContent->flag && m_hooks.showNotice) {
        auto notice = m_hooks.showNotice();
        co_await notice;
    }

    m_hooks.showLoading();
    Result outcome;
    try {
        // The steps run in an inner coroutine so that each early co_return lands in outcome and
        // the overlay is closed in one place below. It captures nothing and takes its data as
        // parameters, which are kept in the coroutine's frame across suspensions.
        outcome = co_await [](CloudPresetUploader *self, CloudPresetUploadRequest r, QString productName) -> QCoro::Task<Result> {
            if (!r.presetFileKey) {
                auto describing = self->uploadPresetDescription(r.presetContent);
                r.presetFileKey = co_await describing;
                if (!r.presetFileKey) co_return Result::fail(l10n("The preset could not be uploaded"));
            }
            // A key that is set but empty still counts as given, so no picture is uploaded and the
            // empty key is posted. Editing uses this for a removed picture.
            if (!r.pictureKey && r.picture && !r.picture->isEmpty()) {
                auto putting = self->uploadBytesToStorage(*r.picture);
                const auto picture = co_await putting;
                if (!picture.success || !picture.key) co_return Result::fail(l10n("The picture could not be uploaded"));
                r.pictureKey = *picture.key;
            }
            // Titles given by the caller win; otherwise they come from the content, and without
            // content the list is empty.
            if (!r.ampTitles) r.ampTitles = r.presetContent ? ampTitlesOf(*r.presetContent) : QStringList{};
            if (!r.uploadId) {
                auto starting = self->startPresetUpload();
                const auto started = co_await starting;
                if (!started.success) co_return Result::fail(started.message);
                const QVariant id = started.data ? started.data->value(QStringLiteral("data")).toMap().value(QStringLiteral("id"))
                                                 : QVariant();
                bool ok = false;
                const qint64 number = id.toLongLong(&ok);
                // An id that is absent, null or not convertible to a whole number stops the upload
                // here, before the preset is posted. A numeric text such as "42" is accepted as
                // 42.
                if (!id.isValid() || id.isNull() || !ok) co_return Result::fail();
                r.uploadId = number;
            }
            PresetUploadValues values;
            values.presetFileKey = *r.presetFileKey;
            values.id = *r.uploadId;
            values.pictureKey = r.pictureKey.value_or(QString());
            values.product = productName;
            values.model = r.model;
            values.fwVer = frame::versionToNumber(r.firmwareVersion);
            values.name = r.name;
            values.types = r.types;
            values.describe = r.describe;
            values.song = r.song;
            values.band = r.band;
            values.musicians = r.musicians;
            values.ampTitle = *r.ampTitles;
            values.tags = r.tags;
            values.videoLinks = r.videoLinks;
            auto posting = self->postPresetUpload(values);
            const auto posted = co_await posting;
            if (!posted.success) co_return Result::fail(posted.message);
            // The library is checked again because it may have gone while the post was waiting.
            // The own list is reloaded before success is reported, so the caller's success toast
            // follows the refresh.
            if (self->m_library) {
                auto reloading = self->m_library->ownList().refreshPresetList(ListRefreshOptions{true});
                co_await reloading;
            }
            co_return Result::ok(values.presetFileKey);
        }(this, request, *product);
    } catch (const std::exception &e) {
        const QString why = QString::fromUtf8(e.what());
        engine::zlog(QStringLiteral("uploadPreset error ") + why);
        outcome = Result::fail(why);
    }
    // Reached after success, a returned failure and a caught std::exception alike, which pairs it
    // with showLoading above.
    m_hooks.closeLoading();
    co_return outcome;
}

// Reads what it needs from the form before the first suspension and afterwards uses only copies,
// so the form may be destroyed during the upload. The uploader itself must stay alive until the
// task ends.
QCoro::Task<bool> CloudPresetUploader::submitCloudPresetForm(CloudPresetFormState *stateIn, QString dialogTag) {
    QPointer<CloudPresetFormState> state(stateIn);
    try {
        if (!m_library || !state) co_return false;
        m_hooks.unfocus();
        m_hooks.unfocus();
        const bool edit = state->args().isEdit && state->args().presetItem;
        CloudPresetUploadRequest request;
        // Editing reuses the stored preset file and the preset's id, which makes uploadCloudPreset
        // skip the description upload and the start request. Only a new picture, if there is one,
        // goes to storage before the post.
        if (edit) {
            const CloudPreset &preset = *state->args().presetItem;
            if (!preset.presetFile || !preset.fwVer || !preset.id) co_return false;
            // Turned into text here because the request carries the version as text;
            // uploadCloudPreset converts it back to a number for the post.
            request.firmwareVersion = frame::formatVersionNumber(*preset.fwVer);
            request.presetFileKey = *preset.presetFile;
            // With newly picked bytes the key stays unset, so the picture is uploaded; without
            // them the form's current key is passed on and that upload is skipped.
            request.pictureKey = state->pictureBytes() ? std::nullopt : state->pictureKey();
            // A removed picture goes out as an empty key, not as "keep the stored one".
            if (!state->pictureBytes() && !state->pictureKey()) request.pictureKey = QString();
            // There is no content to derive titles from when editing, so the stored titles are
            // sent back; leaving them unset would post an empty list.
            request.ampTitles = preset.ampTitle.value_or(QStringList{});
            request.uploadId = *preset.id;
        } else {
            // Said, not only answered: a press before the device preset was read would otherwise look ignored.
            if (!state->uploadContent()) {
                m_hooks.toast(l10n("No preset was read from the device"));
                co_return false;
            }
            request.firmwareVersion = state->args().upFirmwareVersion;
            request.presetContent = state->uploadContent();
        }
        request.tags = state->selectedLabelTexts();
        request.videoLinks = state->videoLinks();
        request.types = state->selectedCategoryIds();
        request.name = state->nameInput().text();
        request.describe = state->describeInput().text();
        request.song = state->songInput().text();
        request.band = state->bandInput().text();
        request.musicians = state->musiciansInput().text();
        // "--" stands for no product here; leaving the field unset lets uploadCloudPreset fall
        // back to the connected device.
        if (state->args().upProduct != QLatin1String("--")) request.product = state->args().upProduct;
        request.model = state->args().upModel;
        request.picture = state->pictureBytes();

        auto uploading = uploadCloudPreset(request);
        const auto result = co_await uploading;
        if (!result.success) {
            m_hooks.toast(result.message.value_or(QString()));
            co_return false;
        }
        m_hooks.toast(l10n("Upload succeeded"));
        // Leaves the success toast kCloseAfterMs, 300 ms, before the dialog is closed.
        auto pausing = engine::timers().sleep(kCloseAfterMs);
        co_await pausing;
        m_hooks.unfocus();
        const QString tag = edit ? dialogTag : QString();
        if (!m_hooks.closeDialog(tag)) m_hooks.unfocus();
        co_return true;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("upload error ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

// The uploader lives in this coroutine's frame, so its task must be awaited here; returning the
// task directly would destroy the uploader while the upload still uses it.
QCoro::Task<bool> submitCloudPresetForm(CloudPresetFormState *state, QString dialogTag) {
    if (!state || !state->library()) co_return false;
    CloudPresetUploader uploader(*state->library(), presetObjectStorage());
    auto submitting = uploader.submitCloudPresetForm(state, dialogTag);
    co_return co_await submitting;
}

} // namespace zyvo::cloud
