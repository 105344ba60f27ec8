/*
 * Loads, saves and removes the signed-in user, with the secret store as the main place and the
 * preferences as the old one. Loading asks the secret store first and decodes the old entry only
 * when that gave no user, so a readable secret record wins. Without a secret store saving answers
 * false, and the old entry then stays to be read again at the next load. The region settings are
 * read in the same pass and stay in the preferences.
 */
#include "app/cloud/user_record_store.h"

#include "app/cloud/json_text.h"
#include "app/cloud/xxtea.h"
#include "app/frame/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zyvo::cloud {

QString UserRecordStore::defaultLegacyCipherKey() {
    return QStringLiteral("c41a9e0d27b35f68e0c7d19a42b6f3e85d0a7c19");
}

UserRecordStore::UserRecordStore(std::shared_ptr<SecretStore> secrets, QStringList legacyOrigins)
    : m_secrets(std::move(secrets)), m_legacyOrigins(std::move(legacyOrigins)) {}

QString UserRecordStore::legacyKeyText() const {
    if (auto *prefs = frame::preferences()) {
        // An empty setting counts as unset and falls back to the default, as missing preferences
        // do.
        if (auto key = prefs->getString(QString::fromLatin1(kLegacyCipherKeySetting)); key && !key->isEmpty()) {
            return *key;
        }
    }
    return defaultLegacyCipherKey();
}

QByteArray UserRecordStore::secretEntryText(const UserRecord &record) {
    QJsonArray origins;
    for (const auto &o : record.tokenOrigins) origins.append(o);
    // The record's text is parsed back into an object so that it nests as JSON and not as a quoted
    // string.
    return encodeJsonBody({
        {QStringLiteral("record"), QJsonDocument::fromJson(userRecordToJsonText(record)).object()},
        {QStringLiteral("tokenOrigins"), origins},
    });
}

std::optional<UserRecord> UserRecordStore::fromSecretEntry(const QByteArray &text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject()) return std::nullopt;
    auto record = userRecordFromJson(doc.object().value(QStringLiteral("record")));
    if (!record) return std::nullopt;
    for (const QJsonValue &o : doc.object().value(QStringLiteral("tokenOrigins")).toArray()) {
        // Origins that are missing or not an array leave the list empty without rejecting the
        // record; entries that are empty or not text are skipped.
        if (o.isString() && !o.toString().isEmpty()) record->tokenOrigins.append(o.toString());
    }
    return record;
}

std::optional<UserRecord> UserRecordStore::decodeLegacyUserInfo(const QString &stored, const QString &keyText) {
    static const QString marker = QStringLiteral("xxtea:");
    std::optional<QString> text;
    // The marker is cut off before decryption. Text without it is parsed as it stands, and the key
    // plays no part.
    if (stored.startsWith(marker)) {
        text = xxtea::decryptFromText(stored.mid(marker.size()), keyText);
    } else {
        text = stored;
    }
    if (!text) return std::nullopt;
    const auto json = parseJsonText(text->toUtf8());
    if (!json || json->isNull()) return std::nullopt;
    return userRecordFromJson(*json);
}

QCoro::Task<UserRecordStore::Loaded> UserRecordStore::load() {
    Loaded loaded;
    auto *prefs = &frame::ensureSettingsLoaded();

    if (m_secrets) {
        auto reading = m_secrets->read(QString::fromLatin1(kSecretKey));
        if (auto entry = co_await reading) {
            loaded.user = fromSecretEntry(*entry);
        }
    }

    const QString legacyKey = QString::fromLatin1(kLegacyUserInfoKey);
    if (auto legacy = prefs->getString(legacyKey)) {
        if (!loaded.user) {
            if (auto record = decodeLegacyUserInfo(*legacy, legacyKeyText())) {
                if (record->isSignedIn()) record->tokenOrigins = m_legacyOrigins;
                // The user is set before the save, so a failed write still yields a signed-in user
                // for this run and the move is tried again at the next load.
                loaded.user = record;
                // Move it into the secret store; the old entry goes only once the new one is safe.
                if (co_await save(*record)) prefs->remove(legacyKey);
            }
        } else {
            // The secret store already gave a user, so the leftover entry is dropped without being
            // decoded. This also finishes a move that stopped between the save and the removal.
            prefs->remove(legacyKey);
        }
    }

    if (auto settings = prefs->getString(QString::fromLatin1(kUserSettingsKey))) {
        if (auto json = parseJsonText(settings->toUtf8())) loaded.region = regionSettingsFromJson(*json);
    }
    co_return loaded;
}

QCoro::Task<bool> UserRecordStore::save(UserRecord record) {
    if (!m_secrets) co_return false;
    auto bound1 = m_secrets->write(QString::fromLatin1(kSecretKey), secretEntryText(record));
    co_return co_await bound1;
}

QCoro::Task<bool> UserRecordStore::remove() {
    // The old entry has to go too, or the next load could migrate it and bring the user back.
    if (auto *prefs = frame::preferences()) prefs->remove(QString::fromLatin1(kLegacyUserInfoKey));
    if (!m_secrets) co_return true;
    auto bound2 = m_secrets->remove(QString::fromLatin1(kSecretKey));
    co_return co_await bound2;
}

} // namespace zyvo::cloud
