#pragma once

#include <QObject>

#include <functional>

namespace zyvo::frame {

// The change-notifying base of the app-wide models that are not device controllers (the cloud library's
// controller, dialog states): a disposed flag, a hook for a notification that is waiting to go out, and
// the `changed` notification itself.
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    explicit ChangeNotifier(QObject *parent = nullptr) : QObject(parent) {}

    bool isDisposed() const { return m_disposed; }
    void notifyUnlessDisposed() {
        if (!m_disposed) emit changed();
    }

    // A notification scheduled for later (after the current frame, after a short wait); dropped by the
    // base disposal.
    std::function<void()> pendingNotification;

signals:
    void changed();

private:
    friend void disposeController(ChangeNotifier &notifier);
    bool m_disposed = false;
};

// The base disposal: disposed from here on, the pending notification dropped, every listener of
// `changed` gone (later notifications reach nobody).
void disposeController(ChangeNotifier &notifier);

} // namespace zyvo::frame
