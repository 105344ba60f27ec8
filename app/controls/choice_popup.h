#pragma once

#include "app/controls/dialog_layer.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {

inline const QString kChoicePopupTag = QStringLiteral("choicePopup");

// The rows of a choice pop-up: one text per option, the current one in the accent colour. A tap on a row
// reports its index; the list scrolls when it is taller than the window allows.
class ChoiceListView : public QWidget {
    Q_OBJECT
public:
    // `emptyText`: the one row, not tappable, that stands in the list while it has no options yet (the
    // options are still being read); none leaves an empty list empty.
    ChoiceListView(QStringList items, int current, QWidget *parent = nullptr, QString emptyText = {});
    QStringList items() const { return m_items; }
    // Replaces the options (they arrived, or changed while the list was open); the pop-up grows with them.
    void setItems(const QStringList &items, int current);
    // The stand-in row while there are no options, else none.
    QWidget *placeholderRow() const { return m_placeholder; }
    int current() const { return m_current; }
    QWidget *row(int index) const;
    QSize sizeHint() const override;

signals:
    void chosen(int index);

protected:
    // A long list opens scrolled so that its current entry is in sight.
    void showEvent(QShowEvent *e) override;

private:
    void buildRows();
    void scrollToCurrent();

    QStringList m_items;
    int m_current;
    QString m_emptyText;
    QList<QWidget *> m_rows;
    QWidget *m_placeholder = nullptr;
    QWidget *m_scroll = nullptr;
    QWidget *m_body = nullptr;
};

struct ChoicePopupOptions {
    // (0, -1): above the control, hanging from the middle of its top edge; (0, 1): below it.
    Alignment alignment{0, -1};
    // Moves the attach point (design units; negative moves up).
    double attachShift = 0;
    QString tag = kChoicePopupTag;
    // Dims the rest of the window (black 46 %) while the list is open.
    bool dimMask = false;
    // The list as wide as its control (at least `minWidth` pixels), and no taller than `maxHeight` pixels.
    bool matchTargetWidth = false;
    int minWidth = 0;
    std::optional<int> maxHeight;
    // The stand-in row while `items` is empty (see ChoiceListView).
    QString emptyText;
};

// Shows the options attached to `target`; the future completes with the tapped row's index (an int), or
// none when the pop-up was dismissed.
DialogFuturePtr showChoicePopup(QWidget *target, const QStringList &items, int current,
                                const ChoicePopupOptions &options = {});

} // namespace zyvo::controls
