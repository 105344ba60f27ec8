// The first family's settings reads by option and the display picture write.
#include "app/control/qt40_controller.h"

#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"

namespace zyvo::control {

std::optional<int> Qt40StateModel::globalSettingByte(GlobalSetting option, int itemIndex) const {
    if (!m_settings) return std::nullopt;
    const auto at = globalSettingOffset(option, itemIndex);
    if (!at) return std::nullopt;
    const auto *block = m_settings->fieldAs<codec::ByteBlockField>(at->first);
    // A field that is not a byte block, or a block too short to hold the mapped byte, also gives
    // none, so byteAt is reached only with an index below the block's size.
    if (!block || at->second >= block->data().size()) return std::nullopt;
    return int(block->byteAt(at->second));
}

QCoro::Task<bool> Qt40Commands::sendDisplayPicture(QByteArray frame, std::function<void(int, int)> onProgress) {
    // An empty frame gives the same false as a missing link, before any package goes out.
    if (!m_link || frame.isEmpty()) co_return false;
    links::TransferOptions o;
    o.timeout = kDisplayPictureTimeoutMs;
    o.onProgress = std::move(onProgress);
    // frame and o live in this coroutine until the co_await ends, so the caller's own buffer need
    // not outlast the transfer.
    auto sending = links::sendPackagedData(*m_link, Qt40Command::displayPicture, frame, o);
    co_return co_await sending;
}

} // namespace zyvo::control
