#pragma once

#include "app/control/qt40/qt40_controller.h"

#include <QString>

namespace zyvo::control::test {

// A default QT-40 preset group at slot n whose scenes all carry the name.
inline Qt40PresetGroupPtr namedGroup(int n, const QString &name) {
    auto group = newDefaultPresetGroupQt40();
    group->index = n;
    for (auto &scene : group->scenes)
        if (scene) scene->name.setData(name.toUtf8().leftJustified(24, '\0'));
    return group;
}

} // namespace zyvo::control::test
