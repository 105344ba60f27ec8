#pragma once

#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zyvo::control {

// The first family's device state as the device reports it (command 21): block slot, preset number in
// two 7-bit halves, scene.
class Qt40DeviceState : public codec::StructNode {
public:
    Qt40DeviceState() {
        addFields({&blockSlot, &presetLow, &presetHigh, &scene});
        computeLayout();
    }
    codec::Uint8Field blockSlot{0};
    codec::Uint8Field presetLow{0};
    codec::Uint8Field presetHigh{0};
    codec::Uint8Field scene{0};
    int presetNumber14() const { return int(presetHigh.value() & 0x7F) << 7 | int(presetLow.value() & 0x7F); }
    void setPresetNumber14(int n) {
        presetLow.setValue(n & 0x7F);
        presetHigh.setValue((n >> 7) & 0x7F);
    }
    QString typeName() const override { return QStringLiteral("Qt40DeviceState"); }
};

struct BlackBoxGenRecord {
    QByteArray header;
    QByteArray block24;
    QByteArray block8;
    int tail = 0;
    int count0() const { return block8.size() > 0 ? quint8(block8[0]) : 0; }
    int count1() const { return block8.size() > 1 ? quint8(block8[1]) : 0; }
};

// How a background list read ended, with what it could not read (preset numbers or IR slots).
struct Qt40ListReadReport {
    enum class List { blackBox, presets, irSlots };
    List list = List::presets;
    int state = 2;
    QList<int> missing;
};

// Where a running preset list read must stop: a time and a count of scene records asked for.
struct Qt40ListBudget {
    qint64 endsAt = 0;
    qint64 readsEnd = 0;
};

} // namespace zyvo::control
