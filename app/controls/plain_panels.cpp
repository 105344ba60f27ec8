/*
 * Builds ready-made dialog contents and returns them without showing or closing anything. The
 * titled, retry and yes/no panels share one dark frame, while the bare list and the model picker
 * are library views handed out directly. A tapped row or button goes straight to the callback
 * passed in. The returned widget has no parent yet, so whoever takes it must give it one or delete
 * it.
 */
#include "app/controls/plain_panels.h"
#include "app/frame/l10n.h"

#include "app/controls/choice_popup.h"
#include "app/controls/pickers.h"
#include "app/controls/question_panel_style.h"
#include "app/controls/rounded_text_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyvo::controls {

namespace {

QWidget *darkPanel(const QString &name, const QString &labelStyle) {
    auto *panel = new QWidget;
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    // One arg call fills both places, so a percent sign in the label style is not expanded again.
    // The background is tied to the object name, which must therefore work as a style sheet id;
    // the QLabel rule reaches every label inside the panel.
    panel->setStyleSheet(QStringLiteral("#%1 { background: #202226; border-radius: 8px; }"
                                        "QLabel { %2 }")
                             .arg(name, labelStyle));
    return panel;
}

} // namespace

QWidget *makeChoiceList(const QStringList &rows, int current, std::function<void(int)> chosen) {
    auto *list = new ChoiceListView(rows, current);
    // The list is its own context object, so the connection and the callback moved into it go when
    // the list is destroyed.
    QObject::connect(list, &ChoiceListView::chosen, list, std::move(chosen));
    return list;
}

QWidget *makeTitledChoicePanel(const QString &objectName, const QString &title, const QStringList &rows, int current,
                               std::function<void(int)> chosen) {
    auto *panel = darkPanel(objectName, QStringLiteral("color: white;"));
    auto *layout = new QVBoxLayout(panel);
    auto *heading = new QLabel(title, panel);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto *list = new ChoiceListView(rows, current, panel);
    layout->addWidget(list);
    QObject::connect(list, &ChoiceListView::chosen, panel, std::move(chosen));
    return panel;
}

QWidget *makeRetryPanel(const QString &text, std::function<void()> close, std::function<void()> retry) {
    auto *panel = darkPanel(QStringLiteral("qt40ListReadPanel"), QStringLiteral("color: white; background: transparent;"));
    panel->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    auto *label = new QLabel(text, panel);
    label->setObjectName(QStringLiteral("listReadText"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto *buttons = new QHBoxLayout;
    auto *retryButton = new RoundedTextButton(frame::uniqueUiTexts().text(QStringLiteral("Retry")), panel);
    retryButton->setObjectName(QStringLiteral("listReadRetry"));
    auto *closeButton = new RoundedTextButton(frame::uniqueUiTexts().text(QStringLiteral("Close")), panel);
    closeButton->setObjectName(QStringLiteral("listReadClose"));
    // The row follows the order of adding, not of creation: Close comes first, then Retry.
    buttons->addWidget(closeButton);
    buttons->addWidget(retryButton);
    layout->addLayout(buttons);
    QObject::connect(closeButton, &QAbstractButton::clicked, panel, std::move(close));
    QObject::connect(retryButton, &QAbstractButton::clicked, panel, std::move(retry));
    return panel;
}

QWidget *makeYesNoPanel(const QString &objectName, const YesNoPanelTexts &texts, QColor accent,
                        std::function<void(bool)> answered) {
    auto *panel = darkPanel(objectName, QStringLiteral("color: white;"));
    auto *layout = new QVBoxLayout(panel);
    auto *question = new QLabel(texts.question, panel);
    question->setObjectName(QStringLiteral("unsavedChangesQuestion"));
    question->setAlignment(Qt::AlignCenter);
    layout->addWidget(question);
    const auto [no, yes] = addQuestionAnswers(panel, layout, texts.no, texts.yes);
    styleQuestionPanel({panel, question, nullptr, no, yes}, accent);
    // Both buttons need the callback, so each lambda keeps its own copy.
    QObject::connect(no, &QPushButton::clicked, panel, [answered] { answered(false); });
    QObject::connect(yes, &QPushButton::clicked, panel, [answered] { answered(true); });
    return panel;
}

TaggedDialogView *makeModelPickerView(const QStringList &names, std::optional<int> selectedModel, int ampListCut) {
    auto *source = new PickerSource;
    // An empty list must not overwrite the names the source starts with.
    if (!names.isEmpty()) source->modelNames = names;
    source->selectedModelNumber = selectedModel;
    source->ampListCut = ampListCut;
    auto *view = new ModelPicker(source);
    // The picker needs the source in its constructor, before it can be the parent; parenting it
    // afterwards makes the source die with the view.
    source->setParent(view);
    return view;
}

} // namespace zyvo::controls
