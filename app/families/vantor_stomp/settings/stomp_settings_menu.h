#pragma once

// The family's settings in one modal dialog: a "Settings" title bar, a menu of twelve entries on the left and
// the page of the selected entry beside it, the last being the factory information.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zyvo::control {
class StompCommands;
class StompStateModel;
}

namespace zyvo::families::vantor_stomp {

struct SettingsMenuEntry {
    QString icon;  // under assets/image/settings/, through stompAssetPath
    QString label;
};
// The twelve entries in menu order.
QList<SettingsMenuEntry> settingsMenuEntries();
constexpr int kSettingsMenuInitialEntry = 2; // "FS"

// The lines of the factory information: "Model:  ZVK-5A", "Version: " + the app's version label, and the
// firmware line ("Firmware: (no device)" or "Firmware: v" + the firmware text without its "V").
QString factoryModelLine();
QString factoryVersionLine();
QString factoryFirmwareLine(const std::optional<QString> &firmware);

class FactoryInfoPage : public QWidget {
    Q_OBJECT
public:
    explicit FactoryInfoPage(const control::StompStateModel *model, QWidget *parent = nullptr);
    static QString pageLabel() { return QStringLiteral("Factory:"); }
    QLabel *modelLabel() const { return m_model; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *firmwareLabel() const { return m_firmware; }

private:
    void rebuild();
    QPointer<const control::StompStateModel> m_state;
    QLabel *m_model = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_firmware = nullptr;
    std::optional<QString> m_shownFirmware;
    bool m_built = false;
};

class SettingsMenuDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kTag = "SettingsMenuDialog";
    explicit SettingsMenuDialog(control::StompCommands *controller, QWidget *parent = nullptr);
    int selectedEntry() const { return m_selected; }
    void selectEntry(int index);
    QWidget *entryRow(int index) const { return m_rows.value(index); }
    QWidget *currentPage() const { return m_page; }
    QWidget *closeButton() const { return m_close; }
    // The page of an entry as the dialog hosts it; replaceable by tests.
    static std::function<QWidget *(int index, control::StompCommands *controller)> &pageFactory();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void layoutBody();
    QPointer<control::StompCommands> m_controller;
    QWidget *m_titleBar = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_menu = nullptr;
    QWidget *m_pageArea = nullptr;
    QWidget *m_close = nullptr;
    QList<QWidget *> m_rows;
    QWidget *m_page = nullptr;
    int m_selected = kSettingsMenuInitialEntry;
};

// The page of entry i built for the dialog (the family's settings sections).
QWidget *buildSettingsMenuPage(int index, control::StompCommands *controller);
// Shows the dialog over the main window (tag "SettingsMenuDialog", one at a time).
void buildSettingsMenuDialog(control::StompCommands *controller);

} // namespace zyvo::families::vantor_stomp
