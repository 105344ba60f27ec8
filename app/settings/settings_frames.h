#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zyvo::settings {

// The section frame of the settings dialogs and tab views: a title line ("Display:") and the body under
// it, on the dialog's dark panel.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    // A filling body (a list) takes the section's free height; otherwise the free room stays below it.
    SettingsSection(const QString &title, QWidget *body, QWidget *parent = nullptr, bool fillingBody = false);
    QLabel *titleLabel() const { return m_title; }
    QWidget *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_title = nullptr;
    QWidget *m_body = nullptr;
};

// Side padding of the sections: 40 scaled units on a compact window (longer side at most 720 and shorter
// side at most 475 logical pixels), else 80.
int sectionSidePadding(const QWidget *window);

} // namespace zyvo::settings
