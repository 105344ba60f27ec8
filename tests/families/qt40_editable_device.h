#pragma once

#include "virtual_devices/virtual_qt40.h"

namespace zyvo::testkit {

// The virtual QT-40 whose edit buffer also takes whole-preset writes (12) and reorders (13), as the device does.
class EditableQt40 : public virtual_devices::VirtualQt40 {
public:
    EditableQt40() {
        for (int command : {12, 13}) {
            onPackagedWrite(command, [this](const QByteArray &params, const QByteArray &data) {
                const int s = quint8(params[2]);
                if (s > 2 || data.isEmpty()) return false;
                editBuffer[std::size_t(s)] = data.left(343).leftJustified(343, '\0');
                return true;
            });
        }
    }
};

} // namespace zyvo::testkit
