#pragma once

#include <QByteArray>
#include <QVariantMap>

namespace zyvo::codec {

// A device request's outcome as its callers keep it: ok when the reply carried bytes, the reply map as it
// came (it says why when not ok) and those bytes.
struct DeviceReplyResult {
    bool ok = false;
    QVariantMap result;
    QByteArray data;
};

} // namespace zyvo::codec
