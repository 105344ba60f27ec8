#include "app/controls/screen_plumbing.h"

#include "app/frame/preferences.h"
#include "app/frame/sensors.h"

#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

double segmentSliderThumbTop(double availableHeight, double thumbHeight, double position) {
    return (availableHeight - thumbHeight) * std::clamp(position, 0.0, 1.0);
}

KeepAliveView::KeepAliveView(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) layout->addWidget(m_child);
}

void startScreenSetUp() {
    auto prepare = []() -> QCoro::Task<void> {
        // enableKeepAwake logs its own failure and never throws.
        auto awake = frame::enableKeepAwake();
        co_await awake;
        frame::ensureSettingsLoaded();
    };
    prepare();
}

} // namespace zyvo::controls
