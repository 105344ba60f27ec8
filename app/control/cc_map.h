#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace zyvo::control {

// The second and third families' control-change map read from the device: per block type a byte list
// whose byte i is the control number of parameter i, and single numbers for the preset level, scene,
// looper, switch and block selection.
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
