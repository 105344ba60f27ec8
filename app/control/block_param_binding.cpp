/*
 * Ties one block parameter to a control without storing its value: reads, texts and writes go to
 * the source with the stored address. A change in the controller comes back through
 * followBlockChanges as changed(), after which the control reads again.
 */
#include "app/control/block_param_binding.h"

#include "app/control/family_controller.h"

namespace zyvo::control {

BlockParamBinding::BlockParamBinding(BlockParamSource &source, BlockParamAddress address, QObject *parent)
    : QObject(parent), m_source(source), m_address(address) {
    // The binding is the receiver, so the connections end with it; a source without a controller
    // gets none.
    if (auto *c = source.controller()) followBlockChanges(*c, m_address.slot, this, [this] { emit changed(); });
}

void followBlockChanges(const FamilyController &c, int slot, QObject *receiver, std::function<void()> onChange) {
    // Only this block's parameters, and the preset or chain that decide what the block holds.
    QObject::connect(&c, &FamilyController::blockParamsChanged, receiver, [slot, onChange](int changed) {
        if (changed == FamilyController::kAllBlocks || changed == slot) onChange();
    });
    QObject::connect(&c, &FamilyController::presetChanged, receiver, onChange);
    QObject::connect(&c, &FamilyController::chainChanged, receiver, onChange);
}

std::optional<int> BlockParamBinding::value() const { return m_source.value(m_address); }

BlockParamRange BlockParamBinding::range() const { return m_source.range(m_address); }

QString BlockParamBinding::text() const {
    const auto v = value();
    return v ? m_source.text(m_address, *v) : QString();
}

QString BlockParamBinding::textOf(int value) const { return m_source.text(m_address, value); }

// With a range of 0..127, 130 is written as 127.
bool BlockParamBinding::write(int value) { return m_source.write(m_address, range().clamp(value)); }

} // namespace zyvo::control
