#pragma once

#include <QColor>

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

} // namespace zyvo::controls
