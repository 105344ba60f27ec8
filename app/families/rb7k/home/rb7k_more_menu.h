#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

namespace zyvo::families::rb7k {

// One callback per entry of the family's "more" menu; an entry whose callback is missing is either left out
// (tuner, drum, loop, reset) or only closes the menu (the four preset entries, always shown).
struct MoreMenuCallbacks {
    std::function<void()> onSavePreset;
    std::function<void()> onSaveAs;
    std::function<void()> onImport;
    std::function<void()> onExport;
    std::function<void()> onTuner;
    std::function<void()> onLoop;
    std::function<void()> onDrum;
    std::function<void()> onReset;
};

// The family's "more" menu: a column of rounded rows (icon and text in light grey) on a frosted dark panel.
// A tap closes the menu first (its dialog tag, no result) and then runs the entry's callback, so a callback that
// opens another dialog opens it once the menu is gone.
class MoreMenu : public QWidget {
    Q_OBJECT
public:
    explicit MoreMenu(MoreMenuCallbacks callbacks, QString dialogTag = {}, QWidget *parent = nullptr);
    // The texts of the rows shown, top to bottom.
    QStringList rowTexts() const;
    // The row of a text (none when not shown).
    QWidget *row(const QString &text) const;
    QString dialogTag() const { return m_tag; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    MoreMenuCallbacks m_callbacks;
    QString m_tag;
    QList<QWidget *> m_rows;
};

// The menu's rows as the table orders them: text, icon asset and icon size (design units), given which
// optional callbacks exist.
struct MoreMenuRow {
    QString text;
    QString icon;
    int iconSize = 42;
};
QList<MoreMenuRow> moreMenuRows(const MoreMenuCallbacks &callbacks);

// The dialog tag the home page's menu is shown and closed under.
inline const QString kRb7kMoreMenuTag = QStringLiteral("Rb7kMoreMenu");

} // namespace zyvo::families::rb7k
