#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace zyvo::home {

// The content record of the USB switch prompt, shown under its tag.
struct UsbSwitchPrompt {
    static constexpr const char *kTag = "UsbSwitchConnectDialog";
    // Set by the device-list watcher: further devices of the current product are present while one is linked.
    bool flag = false;
    std::optional<QString> message;
    QString tag = QString::fromLatin1(kTag);
};

// The prompt's view: the message (or the text for its occasion) and a button that closes it.
class UsbSwitchPromptView : public QWidget {
    Q_OBJECT
public:
    explicit UsbSwitchPromptView(UsbSwitchPrompt prompt, QWidget *parent = nullptr);
    const UsbSwitchPrompt &prompt() const { return m_prompt; }
    QString text() const;

private:
    UsbSwitchPrompt m_prompt;
    QString m_text;
};

// Asks the user to move the link to USB: shown through the dialog layer under "UsbSwitchConnectDialog" (one at a
// time); returns without waiting for it to close. Callers: the settings pages' device-list watcher (flag set),
// the cloud tone library over a Bluetooth link, the importers when data is too large for Bluetooth (message).
void showUsbSwitchPrompt(bool flag = false, std::optional<QString> message = std::nullopt);

} // namespace zyvo::home
