#pragma once

// Two confirmations the preset and import pages ask before they change the device: the overwrite dialog
// (which numbered items go onto which occupied ones) and the save warning (edits about to be left); and the
// question after a save into a preset slot that the device did not confirm whole.

#include "app/controls/tagged_dialog.h"

#include <QAbstractButton>
#include <QList>
#include <QString>

#include <optional>

namespace zyvo::controls {

inline const QString kOverwriteDialogTag = QStringLiteral("OverwriteDialog");
inline const QString kSaveWarningDialogTag = QStringLiteral("SaveWarningDialog");
inline const QString kSlotSaveFailedDialogTag = QStringLiteral("SlotSaveFailedDialog");
inline const QString kTextWarningDialogTag = QStringLiteral("TextWarningDialog");

// One numbered item (number 0-based); inUse marks a target that already holds something.
struct OverwriteItem {
    int number = 0;
    std::optional<QString> name;
    bool inUse = false;
};

// A source list with its target list (paired by position) and an optional heading over the column.
struct OverwriteColumn {
    std::optional<QString> heading;
    QList<OverwriteItem> sources;
    QList<OverwriteItem> targets;
};

struct OverwriteDialogSettings {
    QString title;
    QString message;
    QList<OverwriteColumn> columns; // one or two; more are not shown
};

// One row as it reads: "n.source", "->", "n.target" (numbers from 1, a missing name as empty text).
struct OverwriteRow {
    QString source;
    QString target;
    bool targetInUse = false;
};
QString overwriteItemText(const OverwriteItem &item);
QList<OverwriteRow> overwriteRows(const OverwriteColumn &column);

// Dialog width in design units: one column or two.
int overwriteDialogWidth(int columnCount);

class OverwriteDialogView : public TaggedDialogView {
    Q_OBJECT
public:
    OverwriteDialogView(OverwriteDialogSettings settings, QWidget *parent = nullptr);
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *overwriteButton() const { return m_overwrite; }

private:
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_overwrite = nullptr;
};

// Shows the dialog; it closes with true on "Overwrite" and with no result on "Cancel".
DialogFuturePtr showOverwriteDialog(OverwriteDialogSettings settings);

class SaveWarningView : public TaggedDialogView {
    Q_OBJECT
public:
    explicit SaveWarningView(QWidget *parent = nullptr);
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *saveButton() const { return m_save; }

private:
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_save = nullptr;
};

// Shows the save warning; it closes with true on "SAVE", false on "CANCEL", and with no result when dismissed.
DialogFuturePtr showSaveWarningDialog();

// What the failed-save question closes with.
enum class SlotSaveAnswer { writeAgain = 1, restoreOld = 2 };

class SlotSaveFailedView : public TaggedDialogView {
    Q_OBJECT
public:
    SlotSaveFailedView(const QString &text, bool canRestore, QWidget *parent = nullptr);
    QAbstractButton *closeButton() const { return m_close; }
    QAbstractButton *restoreButton() const { return m_restore; }
    QAbstractButton *writeAgainButton() const { return m_writeAgain; }

private:
    QAbstractButton *m_close = nullptr;
    QAbstractButton *m_restore = nullptr;
    QAbstractButton *m_writeAgain = nullptr;
};

// Says in words that a save did not land whole and offers the way back: it closes with
// SlotSaveAnswer::writeAgain on "WRITE AGAIN", restoreOld on "RESTORE OLD" (shown only where the old preset
// is known), and with no result on "CLOSE" or when dismissed.
DialogFuturePtr showSlotSaveFailedDialog(const QString &text, bool canRestore);

// A warning before something that cannot be undone: the title "Warning", a red cancel-outline mark, the
// message and the two buttons. It closes with true on confirm, false on cancel, no result when dismissed.
class TextWarningView : public TaggedDialogView {
    Q_OBJECT
public:
    TextWarningView(const QString &message, const QString &confirmText, const QString &cancelText, QWidget *parent = nullptr);
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *confirmButton() const { return m_confirm; }
    QWidget *icon() const { return m_icon; }

private:
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_confirm = nullptr;
    QWidget *m_icon = nullptr;
};
DialogFuturePtr showTextWarningDialog(const QString &message, const QString &confirmText, const QString &cancelText);

} // namespace zyvo::controls
