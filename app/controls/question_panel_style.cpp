/*
 * Gives a question panel made of plain widgets its look and builds its row of two answers. Sizes
 * come from the screen scaler with lower bounds, so that a small window still gets legible text
 * and buttons that can be hit. Parts left null are skipped, and without a panel nothing is styled.
 */
#include "app/controls/question_panel_style.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/screen_scaler.h"

#include <QLabel>
#include <QBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace zyvo::controls {

void styleQuestionPanel(const QuestionPanelParts &parts, QColor accent) {
    if (!parts.panel) return;
    const int unit = std::max(1, wi(10));
    parts.panel->setMinimumWidth(std::max(320, wi(1000)));
    // The style selects the panel by its object name, so the name must be set before this call.
    // The selector keeps the background and rounded corners off the child widgets.
    const QString name = parts.panel->objectName();
    parts.panel->setStyleSheet(
        QStringLiteral("#%1 { background: #202226; border-radius: %2px; } QLabel { color: white; background: transparent; }")
            .arg(name)
            .arg(2 * unit));
    if (auto *layout = parts.panel->layout()) {
        layout->setContentsMargins(6 * unit, 6 * unit, 6 * unit, 6 * unit);
        layout->setSpacing(4 * unit);
    }
    if (parts.title)
        parts.title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: %1px;").arg(std::max(14, sp(52))));
    if (parts.message)
        parts.message->setStyleSheet(QStringLiteral("color: #BBBBBB; font-size: %1px;").arg(std::max(12, sp(40))));
    // Only %1 to %4 are filled here. %5 and %6 stay open for the background and text colours that
    // the loop below sets per button.
    const QString button = QStringLiteral("QPushButton { border: none; border-radius: %1px; font-weight: 700; font-size: %2px;"
                                          " min-height: %3px; min-width: %4px; background: %5; color: %6; }")
                               .arg(2 * unit)
                               .arg(std::max(12, sp(44)))
                               .arg(std::max(32, wi(110)))
                               .arg(std::max(100, wi(320)));
    for (QPushButton *b : {parts.plainAnswer, parts.mainAnswer}) {
        if (!b) continue;
        const bool main = b == parts.mainAnswer;
        b->setStyleSheet(button.arg(main ? accent.name() : QStringLiteral("#3A3C40"), main ? QStringLiteral("black") : QStringLiteral("white")));
        controls::ClickRegion::attach(b);
    }
}

// Both buttons are children of `panel` and the row goes to `layout`, so the returned pointers are
// borrowed. `layout` must not be null.
QuestionAnswers addQuestionAnswers(QWidget *panel, QBoxLayout *layout, const QString &plain, const QString &main) {
    auto *buttons = new QHBoxLayout;
    QuestionAnswers a;
    a.plain = new QPushButton(plain, panel);
    a.plain->setObjectName(QStringLiteral("answerNo"));
    a.main = new QPushButton(main, panel);
    a.main->setObjectName(QStringLiteral("answerYes"));
    buttons->addWidget(a.plain);
    buttons->addWidget(a.main);
    layout->addLayout(buttons);
    return a;
}

} // namespace zyvo::controls
