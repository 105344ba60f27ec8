#pragma once

// The confirmation before an imported IR replaces one that a user slot already holds: it names the file
// and the IR it would replace, per position (left IR, right IR), and lets the user tick the positions.

#include "app/controls/tagged_dialog.h"

#include <QAbstractButton>
#include <QString>

#include <optional>

namespace zyvo::controls {

inline const QString kIrCoverDialogTag = QStringLiteral("IrCoverDialog");

struct IrCoverSettings {
    QString title;
    QString sourceName;
    bool showLeft = false;
    bool showRight = false;
    // A position's own source when the two differ (a preset that carries two IRs); none: sourceName.
    std::optional<QString> leftSourceName;
    std::optional<QString> rightSourceName;
    // The tag the dialog is shown under; none: kIrCoverDialogTag.
    std::optional<QString> tag;
    // The IR each position holds now; none reads "--".
    std::optional<QString> leftName;
    std::optional<QString> rightName;
};

// The positions ticked when "COVER" was pressed.
struct IrCoverChoice {
    bool left = false;
    bool right = false;
};

// The dialog's result map and back; a missing result is a cancel.
QVariant irCoverResult(IrCoverChoice choice);
std::optional<IrCoverChoice> irCoverChoice(const QVariant &result);

class IrCoverDialogView : public TaggedDialogView {
    Q_OBJECT
public:
    explicit IrCoverDialogView(IrCoverSettings settings, QWidget *parent = nullptr);
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *coverButton() const { return m_cover; }
    // The tick circle of a position (null when that row is not shown).
    QAbstractButton *tickButton(bool left) const { return left ? m_leftTick : m_rightTick; }
    IrCoverChoice choice() const { return m_choice; }

private:
    void showTick(QAbstractButton *tick, bool on);

    IrCoverChoice m_choice;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_cover = nullptr;
    QAbstractButton *m_leftTick = nullptr;
    QAbstractButton *m_rightTick = nullptr;
};

// Shows the dialog; it closes with irCoverResult on "COVER" and with no result on "CANCEL".
DialogFuturePtr showIrCoverDialog(IrCoverSettings settings);

} // namespace zyvo::controls
