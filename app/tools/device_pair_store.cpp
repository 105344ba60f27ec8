#include "app/tools/device_pair_store.h"

#include "app/frame/preferences.h"
#include "engine/logger.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace zyvo::tools {

std::optional<frame::SavedDevices> getEdrum() {
    auto *store = frame::preferences();
    if (!store) return std::nullopt;
    const auto text = store->getString(QString::fromLatin1(frame::kSavedDevicesKey));
    if (!text) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        engine::zlog(QStringLiteral("getEdrum error: ") + error.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        engine::zlog(QStringLiteral("getEdrum error: the stored value is not a map"));
        return std::nullopt;
    }
    return frame::readSavedDevices(doc.object().toVariantMap());
}

} // namespace zyvo::tools
