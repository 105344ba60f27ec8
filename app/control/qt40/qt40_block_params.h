#pragma once

#include "app/catalog/catalog_records.h"
#include "app/control/block_param_binding.h"

#include <optional>

namespace zyvo::control {

class Qt40Commands;

// The first family's block parameters. The slot is the chain slot (0..15) of the current preset, the
// parameter index n the block's parameter n (block byte Qt40BlockByte::firstParam + n, control change
// Qt40Cc::blockParam(n) after the slot's selection). The catalogue parameter of the block's model with
// device index n divides its [min, max] into `partition` steps: the stored value is the step (0..partition,
// at most 127) and the text the point it stands for, or the option label of a chooser.
class Qt40BlockParams : public BlockParamSource {
public:
    explicit Qt40BlockParams(Qt40Commands &controller) : m_controller(controller) {}

    std::optional<catalog::ModelParam> catalogueParam(BlockParamAddress address) const;

    const FamilyController *controller() const override;
    std::optional<int> value(BlockParamAddress address) const override;
    BlockParamRange range(BlockParamAddress address) const override;
    QString text(BlockParamAddress address, int value) const override;
    bool write(BlockParamAddress address, int value) override;

private:
    Qt40Commands &m_controller;
};

} // namespace zyvo::control
