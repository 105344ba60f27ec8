// The single-scene controller's knob writes, looper setter and the device's own control changes.
#include "app/control/rb7k_controller.h"
#include "app/control/rb7k_start_host.h"

#include "app/links/device_model_requests.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

#include <cmath>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

namespace {
int blockTypeNumber(const QString &name) {
    static const QStringList names{"ng", "cmp", "efx", "amp", "ir", "eq", "mod", "dly"};
    const int i = int(names.indexOf(name));
    if (i >= 0) return i;
    return name == QLatin1String("rvb") ? 16 : -1;
}
} // namespace

codec::ByteBlockField *Rb7kController::currentBlockByName(const QString &name) const {
    auto *p = currentChainPreset();
    return p ? p->blockForType(blockTypeNumber(name)) : nullptr;
}

bool Rb7kController::sendKnobValue(int paramIndex, const QString &blockName, double position, bool rounding,
                                   std::optional<int> cc) {
    if (!cc && ccMap) {
        const auto list = ccMap->block(blockName);
        if (list && paramIndex >= 0 && paramIndex < list->size()) cc = quint8(list->at(paramIndex));
    }
    const double clamped = std::clamp(position, 0.0, 1.0);
    const int value = rounding ? links::sliderToPercentByte(clamped) : int(std::floor(clamped * 100.0));
    if (auto *block = currentBlockByName(blockName); block && paramIndex >= 0 && paramIndex < block->byteSize()) {
        block->setByteAt(paramIndex, quint8(value));
        refreshChainAndNotify();
    }
    if (!cc) return false;
    sendChainCc(cc, value);
    return true;
}

QCoro::Task<bool> Rb7kController::setLooperParamsAlt(std::optional<int> f1, std::optional<int> f4, std::optional<int> f5,
                                                     bool send) {
    if (!loopState) co_return false;
    auto &r = *loopState;
    r[2] = looperValue.value_or(0);
    r[1] = looperLevel;
    if (f1) r[0] = *f1;
    if (!f4 && !f5) {
        if (!m_link) co_return false;
        QByteArray payload;
        for (int v : r) payload.append(char(v & 0x7F));
        links::RequestOptions o;
        o.payload = payload;
        o.failAsError = false;
        const QString name = QStringLiteral("setLoop");
        auto request = m_link->sendAndWaitReply(name, 24, 1, o);
        const QVariantMap reply = co_await request;
        co_return reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
    }
    std::optional<int> cc;
    int value = 0;
    if (f5) {
        r[4] = *f5;
        value = *f5;
        if (ccMap) cc = ccMap->single(QStringLiteral("looperField5"));
    }
    if (f4) {
        r[3] = *f4;
        value = *f4;
        if (ccMap) cc = ccMap->single(QStringLiteral("looperField4"));
    }
    if (send) sendChainCc(cc, value);
    co_return true;
}

namespace {
// Fields of the second family's settings record: the global EQ (5 bytes), the USB levels and the Mic&Pod
// levels (4 bytes each).
constexpr int kGlobalEqBlockField = 2;
constexpr int kUsbBlockField = 6;
constexpr int kMicPodBlockField = 7;
} // namespace

QCoro::Task<bool> Rb7kController::applyChainControlChange(QByteArray message) {
    std::weak_ptr<bool> alive = m_alive;
    if (message.size() < 3 || !ccMap) co_return false;
    const int cc = quint8(message[1]);
    const int value = quint8(message[2]);
    bool matched = false;
    if (ccMap->single(QStringLiteral("looperField2")) == cc && loopState) {
        (*loopState)[1] = value;
        looperLevel = value;
        matched = true;
    }
    if (ccMap->single(QStringLiteral("looper")) == cc) {
        setLooperStateValueB(value, false, true);
        matched = true;
    }
    if (ccMap->single(QStringLiteral("looperField5")) == cc) {
        auto applying = setLooperParamsAlt(std::nullopt, std::nullopt, value, false);
        co_await applying;
        if (alive.expired()) co_return false;
        matched = true;
    }
    if (ccMap->single(QStringLiteral("looperField4")) == cc) {
        auto applying = setLooperParamsAlt(std::nullopt, value, std::nullopt, false);
        co_await applying;
        if (alive.expired()) co_return false;
        matched = true;
    }
    if (ccMap->single(QStringLiteral("blockSelect")) == cc) {
        setBlockValueAndSend(value, false);
        refreshChainState();
        matched = true;
    }
    if (ccMap->single(QStringLiteral("presetValue")) == cc) {
        setPresetByteAndSend(value, false);
        matched = true;
    }
    // Settings the device changed itself: byte j of the settings block the list stands for.
    if (systemSettings) {
        const std::pair<QString, int> triples[] = {{kSettingsTripleA, kUsbBlockField}, {kSettingsTripleB, kMicPodBlockField},
                                                   {kSettingsTripleC, kGlobalEqBlockField}};
        bool settingsChanged = false;
        for (const auto &[name, fieldIndex] : triples) {
            const auto list = ccMap->block(name);
            auto *block = dynamic_cast<codec::ByteBlockField *>(systemSettings->field(fieldIndex));
            if (!list || !block) continue;
            for (int j = 0; j < 3 && j < list->size() && j < block->byteSize(); ++j) {
                if (quint8(list->at(j)) != cc) continue;
                block->setByteAt(j, quint8(value));
                settingsChanged = true;
            }
        }
        if (settingsChanged) {
            refreshChainAndNotify();
            matched = true;
        }
    }
    auto *start = rb7kStartState(*this);
    if (const auto quad = ccMap->block(kTunerQuad); quad && start) {
        bool tuned = false;
        // State, note, string number, then the deviation in cents (the device sends it offset by 50).
        for (int j = 0; j < 4 && j < quad->size(); ++j) {
            if (quint8(quad->at(j)) != cc) continue;
            start->tunerRecord[std::size_t(j)] = j == 3 ? value - 50 : value;
            tuned = true;
        }
        if (tuned) {
            bumpLooperRevisionRb7k();
            matched = true;
        }
    }
    // The block whose parameter row holds the number takes the value at that parameter.
    if (const auto name = blockTypeOfCcRb7k(cc)) {
        const auto list = ccMap->block(*name);
        auto *block = currentBlockByName(*name);
        if (list && block) {
            for (int j = 0; j < list->size() && j < block->byteSize(); ++j) {
                if (quint8(list->at(j)) == cc) block->setByteAt(j, quint8(value));
            }
            refreshChainAndNotify();
            matched = true;
        }
    }
    co_return matched;
}

} // namespace zyvo::control
