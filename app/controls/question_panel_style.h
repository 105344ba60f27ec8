#pragma once

#include <QColor>
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace zyvo::controls {

// The look of a yes/no question panel built from plain widgets: the family dialogs' width, lettering and
// button heights, the main answer in the accent colour. Without it such a panel is a few dozen pixels of
// default widgets, easy to miss over a page. `message` may be null.
struct QuestionPanelParts {
    QWidget *panel = nullptr;
    QLabel *title = nullptr;
    QLabel *message = nullptr;
    QPushButton *plainAnswer = nullptr;
    QPushButton *mainAnswer = nullptr;
};
void styleQuestionPanel(const QuestionPanelParts &parts, QColor accent);

// The answer row under a question: the plain answer ("answerNo") left of the main one ("answerYes"), added
// to `layout`; answers {plain, main}.
struct QuestionAnswers {
    QPushButton *plain = nullptr;
    QPushButton *main = nullptr;
};
QuestionAnswers addQuestionAnswers(QWidget *panel, QBoxLayout *layout, const QString &plain, const QString &main);

} // namespace zyvo::controls
