/*
 * Stores looper, tempo and capture slot values in the state model's fields. setLooperLevelRb7k
 * also sends its value and tells the pages; the other methods leave telling to their callers.
 */
#include "app/control/rb7k_commands.h"

#include "app/codec/tool_records.h"

namespace zyvo::control {

void Rb7kCommands::storeLoopRecord(std::optional<std::array<int, 6>> record, int level, std::optional<int> state) {
    m_loopState = record;
    m_looperLevel = level;
    m_looperValue = state;
}

void Rb7kCommands::setLooperLevelRb7k(int percent) {
    const std::optional<int> cc = m_ccMap ? m_ccMap->single(QStringLiteral("looperField2")) : std::nullopt;
    if (!cc) return;
    // The level also sits at index 1 of the loop record; without a record it is sent but not kept.
    if (m_loopState) {
        (*m_loopState)[1] = percent;
        m_looperLevel = percent;
    }
    sendChainCc(cc, percent);
    refreshChainAndNotify();
}

bool Rb7kCommands::storePresetTempo(int tempo, std::optional<int> option) {
    auto *p = editablePreset();
    if (!p) return false;
    p->tempoHigh.setValue(codec::tempoHighByte(tempo));
    p->tempoLow.setValue(codec::tempoLowByte(tempo));
    if (option) m_tempoOption = *option;
    return true;
}

void Rb7kCommands::storeBlackBoxSlot(int slot, std::shared_ptr<codec::BlackboxInfoT> header) {
    if (slot >= 0 && slot < m_blackBoxList0.size()) m_blackBoxList0[slot] = std::move(header);
}

void Rb7kCommands::setBlackBoxSlotData(int slot, const std::vector<float> &data) {
    if (slot < 0 || slot >= m_blackBoxList0.size() || !m_blackBoxList0[slot] || data.empty()) return;
    // Writes into the shared header, so other holders of that pointer see the samples too.
    m_blackBoxList0[slot]->blackBoxData = data;
}

} // namespace zyvo::control
