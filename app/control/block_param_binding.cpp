#include "app/control/block_param_binding.h"

#include "app/control/family_controller.h"

namespace zyvo::control {

BlockParamBinding::BlockParamBinding(BlockParamSource &source, BlockParamAddress address, QObject *parent)
    : QObject(parent), m_source(source), m_address(address) {
    // Only this block's parameters, and the preset or chain that decide what the block holds.
    if (auto *c = source.controller()) {
        connect(c, &FamilyController::blockParamsChanged, this, [this](int slot) {
            if (slot == FamilyController::kAllBlocks || slot == m_address.slot) emit changed();
        });
        connect(c, &FamilyController::presetChanged, this, &BlockParamBinding::changed);
        connect(c, &FamilyController::chainChanged, this, &BlockParamBinding::changed);
    }
}

std::optional<int> BlockParamBinding::value() const { return m_source.value(m_address); }

BlockParamRange BlockParamBinding::range() const { return m_source.range(m_address); }

QString BlockParamBinding::text() const {
    const auto v = value();
    return v ? m_source.text(m_address, *v) : QString();
}

QString BlockParamBinding::textOf(int value) const { return m_source.text(m_address, value); }

bool BlockParamBinding::write(int value) { return m_source.write(m_address, range().clamp(value)); }

} // namespace zyvo::control
