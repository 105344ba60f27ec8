#pragma once

#include <QWidget>

#include <functional>

namespace zyvo::families::vantor_stomp {

// One entry of the settings index: its text, the route it opens and whether a divider runs below it.
struct StompSettingsEntry {
    QString text;
    QString route;
    bool divider = false;
};
// The three blocks of entries in display order (the third holds "Other" alone).
QList<QList<StompSettingsEntry>> stompSettingsEntries();

// The family's settings tab ("mini_e"): the device's settings pages as tappable rows; a tap pushes the
// entry's route unless a page of that name is already open.
class StompSettingsIndexPage : public QWidget {
    Q_OBJECT
public:
    explicit StompSettingsIndexPage(QWidget *parent = nullptr);
    QWidget *entryRow(const QString &text) const;
    // What a tap on an entry does; the push defaults to pushRouteUnlessOpen.
    void tapEntry(const QString &text);
    static std::function<void(const QString &route)> &pushOverride();
};

} // namespace zyvo::families::vantor_stomp
