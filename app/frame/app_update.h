#pragma once

#include <QObject>

#include <functional>

namespace zyvo::frame {

// The app-wide update state: whether a newer release than the running app is published.
class AppUpdateState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool hasUpdate() const { return m_hasUpdate; }
    void setHasUpdate(bool on) {
        m_hasUpdate = on;
        emit changed();
    }

signals:
    void changed();

private:
    bool m_hasUpdate = false;
};

AppUpdateState &appUpdateState();
// What the update row of the settings page runs (the update check and its dialog, installed by the cloud
// code); nothing until then.
void setUpdateCheckAction(std::function<void()> action);
void runUpdateCheckAction();

} // namespace zyvo::frame
