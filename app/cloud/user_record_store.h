#pragma once

#include "app/cloud/secret_store.h"
#include "app/cloud/user_record.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace zyvo::cloud {

// Keeps the signed-in user across runs. The record, token pair included, lives in the secret store
// (system keyring, or the user-only file). Older versions kept it in the preferences under "userInfo",
// enciphered with XXTEA behind "xxtea:" (or as plain JSON before that): such an entry is read once,
// moved into the secret store and removed from the preferences.
class UserRecordStore {
public:
    static constexpr const char *kSecretKey = "cloud.userRecord";
    static constexpr const char *kLegacyUserInfoKey = "userInfo";
    static constexpr const char *kUserSettingsKey = "userSettings";
    // The preference that holds the key text of the old enciphered form (read only to migrate).
    static constexpr const char *kLegacyCipherKeySetting = "cloudLegacyUserInfoKey";
    static QString defaultLegacyCipherKey();

    // legacyOrigins: the gateway origins a migrated token counts as issued by (old versions only ever
    // signed in against the production gateway).
    UserRecordStore(std::shared_ptr<SecretStore> secrets, QStringList legacyOrigins);

    struct Loaded {
        std::optional<UserRecord> user;          // nothing: no stored user (signed out)
        std::optional<RegionSettings> region;    // read and set aside
    };
    // Reads the stored user (migrating an old preferences entry) and the region settings.
    QCoro::Task<Loaded> load();
    QCoro::Task<bool> save(UserRecord record);
    // Removes the stored user from the secret store and any old preferences entry.
    QCoro::Task<bool> remove();

    // The secret entry's text: {"record": <the twelve keys>, "tokenOrigins": [...]}.
    static QByteArray secretEntryText(const UserRecord &record);
    static std::optional<UserRecord> fromSecretEntry(const QByteArray &text);

    // Decodes an old "userInfo" preferences text (either form) with the given key text.
    static std::optional<UserRecord> decodeLegacyUserInfo(const QString &stored, const QString &keyText);

private:
    QString legacyKeyText() const;
    std::shared_ptr<SecretStore> m_secrets;
    QStringList m_legacyOrigins;
};

} // namespace zyvo::cloud
