#include "app/control/preset_slot_save.h"

namespace zyvo::control {

QByteArray presetSlotHeader(int presetNumber, int scene) {
    QByteArray header;
    header.append(char(presetNumber & 0xFF));
    header.append(char((presetNumber >> 8) & 0xFF));
    header.append(char(scene));
    return header;
}

QCoro::Task<bool> savePresetCopyToSlot(links::ProtocolLink &link, QByteArray bytes, int presetNumber, int scene, int command) {
    if (presetNumber < 0 || presetNumber > 0xFFFF || scene < 0 || scene > 2 || bytes.isEmpty()) co_return false;
    links::TransferOptions options;
    options.params = presetSlotHeader(presetNumber, scene);
    auto sending = links::sendPackagedData(link, command, bytes, options);
    const bool ok = co_await sending;
    co_return ok;
}

} // namespace zyvo::control
