// The cloud service's JSON replies: the record readers behind each request (presets, backups, the user
// and region records, the category tree, the version check), fed the same parsed reply.
#include "app/cloud/category_tree.h"
#include "app/cloud/cloud_preset.h"
#include "app/cloud/json_text.h"
#include "app/cloud/user_backup.h"
#include "app/cloud/user_record.h"
#include "app/cloud/version_check.h"
#include "fuzz/fuzz_input.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace zyvo::cloud;
    const QByteArray body = zyvo::fuzz::bytesOf(data, size);
    (void)decodeBody(body, QByteArrayLiteral("application/json; charset=utf-8"));
    const auto value = parseJsonText(body);
    if (!value) return 0;
    (void)textForm(*value);
    (void)integerOf(value->toVariant());
    if (auto user = userRecordFromJson(*value)) (void)userRecordToJsonText(*user);
    if (auto region = regionSettingsFromJson(*value)) (void)regionSettingsToJsonText(*region);
    if (!value->isObject()) return 0;
    const QJsonObject object = value->toObject();
    const QVariantMap map = object.toVariantMap();
    const CloudPreset preset = cloudPresetFromJson(map);
    (void)presetTagList(preset);
    (void)userBackupFromJson(map);
    UserRecord merged;
    (void)mergeUserRecordFromMap(merged, map);
    if (auto tree = categoryTreeFromJson(object)) (void)categoryTreeToJsonText(*tree);
    if (auto reply = VersionCheckReply::fromJson(object)) {
        (void)reply->toJson();
        (void)updateAvailableFrom(reply, 10000);
    }
    return 0;
}
