#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace zyvo::controls {

class TaggedDialogView;

// The plain panels the device flows fall back to while a family registered no designed dialog of its own.
// They are built here so the flows only ask for them and hand them to the dialog port; each reports the
// user's answer through its callback and leaves closing the dialog to the caller.

// A bare list of rows; `chosen` gets the tapped row.
QWidget *makeChoiceList(const QStringList &rows, int current, std::function<void(int)> chosen);

// A dark panel (object name `objectName`) with a centred heading over a list of rows.
QWidget *makeTitledChoicePanel(const QString &objectName, const QString &title, const QStringList &rows, int current,
                               std::function<void(int)> chosen);

// A dark panel telling `text` (label `listReadText`) above "Close" (`listReadClose`) and "Retry"
// (`listReadRetry`) buttons.
QWidget *makeRetryPanel(const QString &text, std::function<void()> close, std::function<void()> retry);

// A yes/no question panel: the question (`unsavedChangesQuestion`) over a plain and a main answer
// (`answerNo`, `answerYes`), styled as the family question panels with the main answer in `accent`.
struct YesNoPanelTexts {
    QString question;
    QString no;
    QString yes;
};
QWidget *makeYesNoPanel(const QString &objectName, const YesNoPanelTexts &texts, QColor accent,
                        std::function<void(bool)> answered);

// The control library's model picker over the given model names (none: the picker's own list).
TaggedDialogView *makeModelPickerView(const QStringList &names, std::optional<int> selectedModel, int ampListCut);

} // namespace zyvo::controls
