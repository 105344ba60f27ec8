#pragma once

#include "app/frame/network_monitor.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace zyvo::controls {

class RoundedTextButton;

// A tab page that lives on the network. While the network monitor finds none it says so, in the user's
// language, with a button that checks again; once the network is there it shows its content (none: an
// empty page in the family's colours). Never a blank page with no word.
class NetworkNeededPage : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor background = QColor(0x12, 0x12, 0x12);
        QColor text = Qt::white;
        QColor accent = QColor(0x98, 0xE8, 0xE8);
    };
    // `content` may be null; the page owns it. `monitor`: the app's unless a test gives its own.
    explicit NetworkNeededPage(QWidget *content, Look look, frame::NetworkStatusMonitor *monitor = nullptr,
                               QWidget *parent = nullptr);

    // Whether the page shows the network notice rather than its content.
    bool showsNotice() const;
    QString titleText() const;
    QString messageText() const;
    RoundedTextButton *retryButton() const { return m_retry; }
    QWidget *content() const { return m_content; }
    // A way on from the notice that the content also offers and that opens a page able to say for itself
    // what it needs (the tone-model site's entry): shown under the notice's button; the page owns it.
    void setNoticeEntry(QWidget *entry);
    QWidget *noticeEntry() const { return m_noticeEntry; }

    // No network: the link is down, or the probes found no answer. While a check runs the notice stays
    // up if it was (its button waits), so the page does not flicker.
    static bool isOffline(frame::NetworkStatus status, bool hasNetwork);

public slots:
    // Re-reads the monitor and the language.
    void refresh();

private:
    void retry();

    Look m_look;
    QPointer<frame::NetworkStatusMonitor> m_monitor;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_notice = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    RoundedTextButton *m_retry = nullptr;
    QWidget *m_noticeEntry = nullptr;
    bool m_offline = false;
    // The button says "Refreshing..." for the check it started, at most one probe's time: the monitor's own
    // retries after that run in the background and leave the button to be pressed again.
    bool m_retrying = false;
};

} // namespace zyvo::controls
