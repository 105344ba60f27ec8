#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QStackedWidget;

namespace zyvo::control {
class Rb7kCommands;
class Rb7kStateModel;
}

namespace zyvo::families::rb7k {

inline const QString kRb7kSettingsSideViewTag = QStringLiteral("rb7kSettingsSideView");

// The desktop form of the settings: one panel with the title "Settings", the six entries of the settings menu
// in a column on the left and the chosen entry's page on the right. Choosing an entry only switches the pane;
// the selection starts at "Global EQ" each time the view is built.
class Rb7kSettingsSideView : public QWidget {
    Q_OBJECT
public:
    // `room` is the area the panel is shown over; it takes most of it (at least the design's panel).
    Rb7kSettingsSideView(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QSize room = {}, QWidget *parent = nullptr);
    int currentIndex() const;
    void selectEntry(int index);
    int entryCount() const { return int(m_entries.size()); }
    QWidget *entry(int index) const { return m_entries.at(std::size_t(index)); }
    QWidget *currentPage() const;
    QLabel *titleLabel() const { return m_title; }
    // The panel's own size: the dialog layer places it by its hint.
    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_title = nullptr;
    QStackedWidget *m_pane = nullptr;
    std::vector<QWidget *> m_entries;
};

// Shows the view over the family's page (closed by a tap beside it or by back).
void openRb7kSettingsSideView(control::Rb7kCommands *controller);

} // namespace zyvo::families::rb7k
