#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace zyvo::control {

// The second and third families' control-change map read from the device: per block type a byte list
// whose byte i is the control number of parameter i, and single numbers for the preset level, scene,
// looper, switch and block selection.
//
// The second family (ZRB-7K) does not send its map; the controller builds it from the parameter index map
// (codec::ParamIndexMapRb7k, every byte its own position), so a position is the control number. Our layout
// of that record's 23 fields (rb7kCcMapFrom):
//
//   field  bytes  positions  map entry (key)                 what a reported change sets (nothing is sent)
//   1-9    72     0..71      blocks "ng" "cmp" "efx" "amp"   parameter j of that block of the current preset
//                            "ir" "eq" "mod" "dly" "rvb"
//                            ("ir" 30..37 is also the        ir-block byte j; then the IR name and both
//                             list "presetItemBytes")        cabinet curves
//   10     1      72         single "presetValue"            the preset's extra switch (preset byte 72)
//   11     1      73         single "blockSelect"            the selected block value
//   12     1      74         single "switch"                 the switch toggle's number (nothing to apply)
//   13     1      75         single "looper"                 the looper state
//   14     1      76         single "looperField2"           loop-state field 2 (the loop level)
//   15     1      77         single "looperField5"           loop-state field 5 (sync)
//   16     1      78         single "looperField4"           loop-state field 4 (record mode)
//   17     8      79..81     list "settingsTripleC"          global EQ block (settings field 3), byte j
//                 82..85     list "tunerQuad"                tuner state, note, string, cents + 50
//                 86         -                               unused
//   18-19  2      87, 88     -                               unused
//   20     3      89..91     list "settingsTripleA"          USB block (settings field 7), byte j
//   21     4      92..95     list "singleSettings"           settings single bytes: fields 1, 4, 5, 9
//   22     3      96..98     list "presetExtras"             preset extra fields 1..3 (preset bytes 73..75)
//   23     3      99..101    list "settingsTripleB"          Mic&Pod block (settings field 8), byte j
//
// The four tail blocks take the first four kinds of reported change in the order the handler applies them,
// each in a block of its own width; the first four single numbers stay where the earlier map had them, the
// other looper numbers follow in the handler's order.
struct CcMap {
    QMap<QString, QByteArray> blocks; // keyed by block name ("ng", "amp", ...)
    QMap<QString, int> singles;       // "level", "scene", "looper", "switch", "blockSelect", "presetValue"

    std::optional<QByteArray> block(const QString &name) const {
        const auto it = blocks.constFind(name);
        return it == blocks.constEnd() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    std::optional<int> single(const QString &name) const {
        const auto it = singles.constFind(name);
        return it == singles.constEnd() ? std::nullopt : std::optional<int>(*it);
    }
    // The first block, in the given order, whose list holds the control number.
    std::optional<QString> blockOfCc(int cc, const QStringList &order) const {
        for (const QString &name : order) {
            const auto b = block(name);
            if (b && b->contains(char(cc))) return name;
        }
        return std::nullopt;
    }
};

} // namespace zyvo::control
