#pragma once

#include "engine/channels.h"
#include "engine/plugin.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QMainWindow;

namespace zyvo::engine {

// The UI-engine layer the host starts: it owns the named method and event channels between the
// application logic and the native plugins, and the registry of those plugins.
class Engine : public QObject {
    Q_OBJECT
public:
    explicit Engine(QObject *parent = nullptr);
    ~Engine() override;

    // Get-or-create by name; both sides of a channel meet by name alone.
    MethodChannel *methodChannel(const QString &name);
    EventChannel *eventChannel(const QString &name);
    bool hasMethodChannel(const QString &name) const;
    QStringList methodChannelNames() const;
    QStringList eventChannelNames() const;

    // Takes ownership; the plugin registers its channels at once. A second plugin of one name is refused.
    bool registerPlugin(std::unique_ptr<Plugin> plugin);
    QStringList pluginNames() const;

    // The window the host opened for the application logic to fill.
    void setMainWindow(QMainWindow *window) { m_mainWindow = window; }
    QMainWindow *mainWindow() const { return m_mainWindow; }

private:
    std::map<QString, MethodChannel *> m_methodChannels;
    std::map<QString, EventChannel *> m_eventChannels;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    QMainWindow *m_mainWindow = nullptr;
};

} // namespace zyvo::engine
