#pragma once

#include "app/controls/tagged_dialog.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace zyvo::controls {

// Closes the top route of the app's router when a route can be
// closed; a router on its first route stays as it is.
void popRouteIfPossible(QWidget *context = nullptr, const QVariant &result = {});

// The body of the option-list pop-up: one row per option (the owner builds it; the row of the current
// value is marked selected), in a rounded, blurred, dark box that scrolls when it is taller than allowed.
struct OptionListConfig {
    QStringList options;
    QString current;
    // The selected row when the owner knows its index; otherwise the row whose option equals `current`.
    std::optional<int> selectedIndex;
    std::function<QWidget *(const QString &option, int index, bool selected)> rowBuilder; // default: a text row
    int rowHeight = 60;
    int width = 300;
    std::optional<int> maxHeight;
    bool textButtonRows = false;  // rows as text buttons with a black 12 % hover, else plain tap areas
    std::optional<QColor> fill;   // default dark grey (0.267) at 60 %
    std::optional<double> radius; // the box's corners; default the frosted panel's
    QMargins margin;
    std::function<void(int index)> onSelect;
};
// After its first layout the list scrolls so that the selected row is the fourth from the top, within the
// scroll range; a selection that is not in the list leaves it at its start.
int optionListScrollOffset(int rowHeight, int selected, int maxScroll);

class OptionListPopup : public QWidget {
    Q_OBJECT
public:
    explicit OptionListPopup(OptionListConfig config, QWidget *parent = nullptr);
    QWidget *row(int index) const { return index >= 0 && index < m_rows.size() ? m_rows[index] : nullptr; }
    int rowCount() const { return int(m_rows.size()); }
    int rowHeight() const { return m_config.rowHeight; }
    int selectedIndex() const { return m_selected; }
    QScrollArea *scrollArea() const { return m_scroll; }
    void select(int index);

protected:
    void showEvent(QShowEvent *) override;

private:
    OptionListConfig m_config;
    QList<QWidget *> m_rows;
    QScrollArea *m_scroll = nullptr;
    int m_selected = -1;
    bool m_scrolled = false;
};

// The list selection pop-ups of the device pages: entries in a rounded dark box (60 % of 27 % white),
// the current entry in the accent cyan; a tap marks the entry and closes the pop-up with its index.
enum class ListSelectionForm { secondFamily, thirdFamily };
struct ListSelectionArgs {
    QStringList entries;
    QString current;
    int width = 300;
    int entryHeight = 60;
    ListSelectionForm form = ListSelectionForm::thirdFamily;
    // Second family only: the alignment to its anchor and the entries' font size (default 30).
    Alignment alignment{0, 1};
    std::optional<double> fontSize;
    // The box never grows beyond this (the list scrolls inside); default all entries.
    std::optional<int> maxHeight;
    QString tag;
};
class ListSelectionPopup : public TaggedDialogView {
    Q_OBJECT
public:
    static QColor accent() { return QColor::fromRgbF(0.44f, 0.96f, 0.94f); }
    explicit ListSelectionPopup(ListSelectionArgs args, QWidget *parent = nullptr);

    const ListSelectionArgs &args() const { return m_args; }
    QString current() const { return m_current; }
    QWidget *entry(int index) const { return index >= 0 && index < m_entries.size() ? m_entries[index] : nullptr; }
    bool isMarked(int index) const;
    double entryFontSize() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    // A tap: marks the entry, then closes with its index (through the view's before-close check, 250 ms).
    void tapEntry(int index);

private:
    void refresh();
    ListSelectionArgs m_args;
    QString m_current;
    QList<QWidget *> m_entries;
    QScrollArea *m_scroll = nullptr;
};

// Shows the pop-up attached to its tile; the future completes with the chosen index (an int) or none.
DialogFuturePtr showListSelectionPopup(QWidget *tile, ListSelectionArgs args);

} // namespace zyvo::controls
