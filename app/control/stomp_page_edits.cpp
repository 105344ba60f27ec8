// The edits the third family's home page starts on its chain, its blocks and its scenes.
#include "app/control/stomp_controller.h"

#include "app/control/controller_requests.h"
#include "app/control/device_requests.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

// The three steps are independent: without a CC map nothing is sent but the selection still moves,
// and an empty key keeps the block type as it was.
void StompCommands::selectBlockSlot(int code, const QString &blockKey) {
    if (m_ccMap) sendStateCc(m_ccMap->single(StompCcKey::blockSelect), code);
    if (m_selection) m_selection->blockSlot.setValue(code);
    if (!blockKey.isEmpty()) m_selectedBlockType = blockKey;
}

// Changes the current scene's copy only, and returns false with nothing sent or written when the
// block or its CC number is not there.
bool StompCommands::toggleBlockOnOff(const QString &blockKey) {
    auto *p = currentPreset();
    auto *block = p ? blockGroupOf(*p, blockKey) : nullptr;
    const auto list = m_ccMap ? m_ccMap->block(blockKey) : std::nullopt;
    const int position = StompCcKey::blockOnOffPosition;
    // The same position indexes the block's bytes and its CC list, so both lengths are checked
    // before either is read.
    if (!block || block->byteSize() <= position || !list || list->size() <= position) return false;
    // Only 1 counts as on; any other byte value is switched to 1.
    const int value = quint8(block->byteAt(position)) == 1 ? 0 : 1;
    sendStateCc(quint8(list->at(position)), value, 10);
    block->setByteAt(position, quint8(value));
    return true;
}

// Unlike toggleBlockOnOff, a missing CC number does not stop this one: sendParamCc gets an empty
// cc, together with the block and the position, and the byte is not written here.
void StompCommands::toggleRoutParallel() {
    const QString key = QStringLiteral("rout");
    auto *p = currentPreset();
    auto *rout = p ? blockGroupOf(*p, key) : nullptr;
    const int position = StompBlockPosition::routParallel;
    if (!rout || rout->byteSize() <= position) return;
    std::optional<int> cc;
    if (m_ccMap)
        if (const auto list = m_ccMap->block(key); list && list->size() > position) cc = quint8(list->at(position));
    sendParamCc(quint8(rout->byteAt(position)) == 1 ? 0 : 1, {position, nullptr, cc, rout});
}

QCoro::Task<std::optional<QByteArray>> StompCommands::sendPresetLink(QByteArray linkList) {
    std::optional<QByteArray> none;
    if (!m_link) co_return none;
    QPointer<QObject> alive(this);
    auto request = requestCurrentPresetLink(*m_link, linkList);
    const QVariantMap reply = co_await request;
    if (!alive) co_return none;
    // Tested again because the link can go away during the await; the scene copies then stay as
    // they were.
    if (m_link) {
        if (m_group) {
            // With a field of 12 bytes, a list of 9 gets three zeros and a list of 14 is cut to
            // 12.
            for (auto &place : m_group->places) {
                if (!place) continue;
                // The field keeps its length; the link bytes fill it from the start.
                place->chainOrder.setData(linkList.leftJustified(place->chainOrder.length(), '\0', true));
            }
        }
        refreshPresetState();
    }
    if (!isByteData(reply)) co_return none;
    co_return reply.value(QStringLiteral("data")).toByteArray();
}

// Writes the byte into each scene copy that exists, not just the current one. The CC list and the
// block have their own lengths, so the position is checked against each. The result tells only
// whether a CC number was found; the copies are changed either way.
bool StompCommands::setIrBlockByte(int position, int value) {
    std::optional<int> cc;
    if (m_ccMap)
        if (const auto map = m_ccMap->block(QStringLiteral("ir")); map && position >= 0 && position < map->size())
            cc = quint8(map->at(position));
    if (m_group) {
        for (auto &place : m_group->places)
            if (place && position >= 0 && position < place->ir.byteSize()) place->ir.setByteAt(position, quint8(value));
    }
    sendStateCc(cc, value);
    return cc.has_value();
}

void StompCommands::selectScene(int scene) {
    if (scene < 0 || scene > 2) return;
    if (m_ccMap) sendStateCc(m_ccMap->single(StompCcKey::scene), scene);
    // The chain is rebuilt from the current preset, so the scene has to be switched first; in the
    // other order the page would get the previous scene's blocks.
    selectStateScene(scene);
    syncChainWithAppState();
    refreshPresetState();
}

} // namespace zyvo::control
