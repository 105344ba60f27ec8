#pragma once

#include <QWidget>

#include <functional>

namespace zyvo::families::rb7k {

// Where the home page's buttons lead outside the page itself. Each hook gets a widget of the page to find its
// hosts from; a hook that is not set leaves its button without an action.
struct Rb7kHomeHooks {
    std::function<void(QWidget *)> leaveDevicePage;
    std::function<void(QWidget *)> openCaptureDialog;
    std::function<void(QWidget *)> openSettings;
    std::function<void(QWidget *)> openTuner;
    std::function<void(QWidget *)> openLoop;
    std::function<void(QWidget *)> openDrum;
    std::function<void(QWidget *)> savePreset;
    std::function<void(QWidget *)> saveAsPreset;
    std::function<void(QWidget *)> importPresets;
    std::function<void(QWidget *)> exportPresets;
    std::function<void(QWidget *)> resetPresets;
};

} // namespace zyvo::families::rb7k
