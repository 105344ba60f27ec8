#pragma once

// The first family's CTRL/EXP dialog: what each CTRL and EXP assignment of the current preset drives, and
// the attach dialog that changes one.

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/tagged_dialog.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QAbstractButton;
class QLabel;

namespace zyvo::families::qt40 {

inline const QString kCtrlExpAttachDialogTag = QStringLiteral("_CtrlExpAttachDialog");

// One assignment button: its CTRL/EXP type and kind, and the extra item it shows and writes.
struct CtrlExpSlot {
    QString label;
    int type = 0;
    int kind = 0;
    int item = 0;
};
const QList<CtrlExpSlot> &ctrlExpSlots();

// What an assignment shows: the effect (block name and signal path 1..4) or the index (from 1).
QString ctrlExpValueText(const CtrlExpSlot &slot, int value);
// The block kinds an effect assignment can name.
const QList<catalog::Qt40BlockType> &ctrlExpAssignableTypes();

// The attach dialog: block kinds and signal paths (effect kinds) or index cells (index kind), "OK" closes with
// the choice (control::ctrlExpEffectChoice / ctrlExpIndexChoice), "Cancel" with none.
class CtrlExpAttachDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    static constexpr int kIndexCount = 16;
    CtrlExpAttachDialog(int kind, int currentValue, QWidget *parent = nullptr);
    QList<QAbstractButton *> typeButtons() const { return m_types; }
    QList<QAbstractButton *> pathButtons() const { return m_paths; }
    QList<QAbstractButton *> indexButtons() const { return m_indexes; }
    QAbstractButton *okButton() const { return m_ok; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QVariant choice() const;

private:
    void restyle();
    int m_kind;
    int m_type = 0, m_path = 0, m_index = 0;
    QList<QAbstractButton *> m_types, m_paths, m_indexes;
    QAbstractButton *m_ok = nullptr;
    QAbstractButton *m_cancel = nullptr;
};

// Opens the attach dialog above the control for an assignment and writes what it answers (nothing when the
// preset has no current value or the dialog was closed).
QCoro::Task<void> chooseCtrlExpAssignment(QPointer<control::Qt40Commands> controller, QPointer<QWidget> anchor,
                                          CtrlExpSlot slot);

// The dialog body: one row per assignment with its current value and a button that opens the attach dialog.
class Qt40CtrlExpPanel : public QWidget {
    Q_OBJECT
public:
    Qt40CtrlExpPanel(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent = nullptr);
    ~Qt40CtrlExpPanel() override;
    QString valueText(int row) const;
    QAbstractButton *changeButton(int row) const { return m_buttons.value(row); }
    void refresh();

private:
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    QList<QLabel *> m_values;
    QList<QAbstractButton *> m_buttons;
};

} // namespace zyvo::families::qt40
