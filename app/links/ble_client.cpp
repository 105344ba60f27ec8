/*
 * Brings BLE ids in their various spellings to one lower-case, dashed 128-bit form, so that ids
 * can be compared as strings.
 */
#include "app/links/ble_client.h"

#include <QRegularExpression>

namespace zyvo::links {

QString normaliseBleUuid(const QString &raw) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
    static const QRegularExpression dashed(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    const QString id = raw.trimmed().toLower();
    if (dashed.match(id).hasMatch()) return id;
    if (hex.match(id).hasMatch()) {
        // Four digits are a 16-bit id, padded to 32 bits first: "FFF0" becomes
        // "0000fff0-0000-1000-8000-00805f9b34fb".
        if (id.size() == 4) return QStringLiteral("0000") + id + QStringLiteral("-0000-1000-8000-00805f9b34fb");
        if (id.size() == 8) return id + QStringLiteral("-0000-1000-8000-00805f9b34fb");
        if (id.size() == 32) {
            return id.mid(0, 8) + '-' + id.mid(8, 4) + '-' + id.mid(12, 4) + '-' + id.mid(16, 4) + '-' + id.mid(20);
        }
    }
    throw BleError(QStringLiteral("Invalid UUID"));
}

} // namespace zyvo::links
