#pragma once

// The IR slot dialog: a titled panel in the middle of the window over the slot list, fading in, that
// closes with the chosen slot number (none when dismissed).

#include "app/controls/tagged_dialog.h"

#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;

namespace zyvo::controls {

class ChoiceListView;

inline const QString kIrSlotDialogTag = QStringLiteral("IrSlotDialog");
inline constexpr int kIrSlotDialogFadeMs = 200;

class IrSlotDialogView : public TaggedDialogView {
    Q_OBJECT
public:
    // names: row n is slot n; slot: the current one, shown in the accent colour and scrolled into view;
    // emptyText: the row that stands in the list while the device has not told the names yet.
    IrSlotDialogView(int slot, const QString &title, const QStringList &names, QWidget *parent = nullptr,
                     const QString &emptyText = {});
    int slot() const { return m_slot; }
    QLabel *title() const { return m_title; }
    ChoiceListView *list() const { return m_list; }
    QAbstractButton *closeButton() const { return m_close; }
    // What a tap on the row does: closes the dialog with that slot.
    void choose(int slot);

private:
    int m_slot;
    QLabel *m_title = nullptr;
    ChoiceListView *m_list = nullptr;
    QAbstractButton *m_close = nullptr;
};

// Shows the dialog (one at a time) and completes with the chosen slot as an int, or none.
DialogFuturePtr showIrSlotDialog(int slot, const QString &title, const QStringList &names, const QString &emptyText = {});

} // namespace zyvo::controls
