#pragma once

// The first family's settings in one dialog: a title bar, the strip of setting entries on the left and the
// selected entry's page on the right. The expression entry is there from firmware "1.1.1" on.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QStackedWidget;

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

namespace zyvo::families::qt40 {

// One entry of the dialog's strip.
struct Qt40SettingsDialogEntry {
    QString icon;     // under plugins/qt_40/assets/image/settings/setting_ic/
    QString labelKey; // the family text table's entry
    QString page;     // the page it shows (a route name, or "expPage_qt_40")
};
// The entries in order for a firmware (none counts as below "1.1.1").
std::vector<Qt40SettingsDialogEntry> qt40SettingsDialogEntries(bool firmware111);
// The label size of the strip: smaller for Russian.
int qt40SettingsDialogLabelSize(const QString &languageCode);

class Qt40SettingsDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kTag = "Qt40SettingsDialog";
    Qt40SettingsDialog(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);
    int entryCount() const { return int(m_entries.size()); }
    QStringList entryPages() const;
    QWidget *entryButton(int i) const { return m_buttons[std::size_t(i)]; }
    int currentEntry() const { return m_current; }
    QWidget *currentPage() const;
    void select(int i);
    // Rebuilds the strip and pages when the firmware gate changed.
    void refresh();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void build();
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    std::vector<Qt40SettingsDialogEntry> m_entries;
    std::vector<QWidget *> m_buttons;
    QWidget *m_strip = nullptr;
    QStackedWidget *m_pages = nullptr;
    int m_current = 0;
    int m_shownCount = -1;
};

// Opens the dialog over the main window (one at a time).
void openQt40SettingsDialog(control::Qt40Commands *controller);

} // namespace zyvo::families::qt40
