/*
 * Answers the bringToFront call by showing, raising and activating a window. registerWith() stores
 * the engine and installs a handler that captures this, so the plugin must outlive the last call
 * on the channel.
 */
#include "plugins/cloud_plugin/cloud_plugin.h"

#include "engine/engine.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace zyvo::plugins {

QString CloudPluginPlugin::pluginName() const {
    return QString::fromLatin1(kChannel);
}

void CloudPluginPlugin::registerWith(engine::Engine &engine) {
    m_engine = &engine;
    engine.methodChannel(pluginName())
        ->setMethodCallHandler([this](const engine::MethodCall &call, engine::MethodResultPtr result) {
            handle(call, std::move(result));
        });
}

void CloudPluginPlugin::handle(const engine::MethodCall &call, engine::MethodResultPtr result) {
    if (call.method == QLatin1String("bringToFront")) {
        bringApplicationToFront(m_engine);
        result->success(true);
    } else {
        result->notImplemented();
    }
}

void bringApplicationToFront(engine::Engine *engine) {
    QWidget *window = engine ? engine->mainWindow() : nullptr;
    if (!window) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                window = w;
                break;
            }
        }
    }
    if (!window) return;
    // show() would leave a minimised window minimised, and showNormal() would undo the maximising
    // of a maximised one, so each is kept for its own case.
    if (window->isMinimized()) window->showNormal();
    else window->show();
    window->raise();
    window->activateWindow();
}

std::unique_ptr<engine::Plugin> createCloudPlugin() {
    return std::make_unique<CloudPluginPlugin>();
}

} // namespace zyvo::plugins
