#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace zyvo::families::rb7k {

// One row of the settings menu as the menu lists it.
struct Rb7kSettingsEntry {
    QString label;
    QString icon;
    QString route;
    bool divider = false;
};
// The menu's three groups, top to bottom: Global EQ, Para.Follow, Tempo; USB Settings, Mic&Pod Out; Factory.
QList<QList<Rb7kSettingsEntry>> rb7kSettingsEntries();

// A menu row: the icon, the label in white and the chevron on #222222, 260 units high, with an optional
// 6-unit #333333 line along its bottom; a tap anywhere runs its action.
QWidget *settingsListRow(const QString &icon, std::function<void()> onTap, const QString &label, bool divider = false,
                         double cornerRadius = 0, QWidget *parent = nullptr);

// Pushes the named settings page unless a page of that name is open already.
void openSettingsRoute(const QString &route);

// The settings tab's root page: the product name as title, no back button, the rows in their groups.
class SettingsMenuPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsMenuPage(QWidget *parent = nullptr);
    QWidget *row(const QString &label) const;
    void tapRow(const QString &label);
    // Tests replace the push to see which route a tap asks for.
    static std::function<void(const QString &route)> &pushOverride();
};

} // namespace zyvo::families::rb7k
