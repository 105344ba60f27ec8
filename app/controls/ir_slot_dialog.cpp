/*
 * Builds a titled panel holding a close button and a scrollable list of slot names, and shows it
 * through the tagged dialog layer. A row tap travels from the list's chosen signal through
 * choose() to the dialog layer, which dismisses the dialog with the row index as its result. The
 * close button takes a separate path that carries no slot. The panel never changes the slot it was
 * opened with, so the caller learns the choice from the returned future alone.
 */
#include "app/controls/ir_slot_dialog.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/choice_popup.h"
#include "app/controls/screen_scaler.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

IrSlotDialogView::IrSlotDialogView(int slot, const QString &title, const QStringList &names, QWidget *parent,
                                   const QString &emptyText)
    : TaggedDialogView(kIrSlotDialogTag, parent), m_slot(slot) {
    // The style sheet below selects by this object name, which keeps the border and radius off the
    // child widgets; renaming one without the other loses the panel's look.
    setObjectName(QStringLiteral("irSlotDialog"));
    // The panel paints its own opaque background: the dimmed page must not show through the rows.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#irSlotDialog { background: #1e1e1e; border: 1px solid #3a3a3a; border-radius: 12px; }"));
    auto &scaler = ScreenScaler::instance();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, std::max(8, int(scaler.h(30))));
    column->setSpacing(0);

    auto *head = new QWidget(this);
    head->setObjectName(QStringLiteral("irSlotDialogHead"));
    head->setAttribute(Qt::WA_StyledBackground, true);
    head->setStyleSheet(QStringLiteral("#irSlotDialogHead { background: #2c2c2c; border-top-left-radius: 12px;"
                                       " border-top-right-radius: 12px; }"));
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(std::max(12, int(scaler.w(40))), 6, 6, 6);
    m_title = new QLabel(title, head);
    m_title->setObjectName(QStringLiteral("irSlotDialogTitle"));
    // Plain text keeps a title that contains markup characters from being rendered as rich text.
    m_title->setTextFormat(Qt::PlainText);
    QFont f = m_title->font();
    f.setPixelSize(std::max(14, scaler.sp(40)));
    f.setBold(true);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    headRow->addWidget(m_title, 1);
    auto *close = new QPushButton(QStringLiteral("\u2715"), head);
    close->setObjectName(QStringLiteral("irSlotDialogClose"));
    controls::ClickRegion::attach(close);
    close->setFlat(true);
    // Both sides scale from the width, so the button stays square, and it never shrinks below 32
    // px.
    close->setFixedSize(std::max(32, int(scaler.w(90))), std::max(32, int(scaler.w(90))));
    close->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; font-size: %1px; }"
                                        " QPushButton:hover { color: #5ee6e6; }")
                             .arg(std::max(14, scaler.sp(36))));
    headRow->addWidget(close);
    m_close = close;
    column->addWidget(head);

    m_list = new ChoiceListView(names, slot, this, emptyText);
    // Room for the title and a margin around the panel, whatever the window's height.
    const int room = scaler.windowSize().height() > 0 ? int(scaler.windowSize().height() * 0.8) : 700;
    m_list->setMaximumHeight(std::max(200, room - head->sizeHint().height()));
    column->addWidget(m_list);
    setMinimumWidth(std::max(320, int(scaler.w(900))));

    connect(m_list, &ChoiceListView::chosen, this, [this](int index) { choose(index); });
    connect(close, &QPushButton::clicked, this, [this] { closeTaggedDialog(this); });
}

// Dismisses by tag and leaves m_slot as it was, so slot() still reports the slot at opening.
void IrSlotDialogView::choose(int slot) {
    DialogLayer::instance().dismiss(tag(), false, CloseKind::Custom, slot);
}

DialogFuturePtr showIrSlotDialog(int slot, const QString &title, const QStringList &names, const QString &emptyText) {
    DialogOptions options;
    options.keepSingle = true;
    options.maskColour = QColor(0, 0, 0, 117); // black 46 %
    options.animationMs = kIrSlotDialogFadeMs;
    options.closeOnMaskTap = true;
    return showTaggedDialog(new IrSlotDialogView(slot, title, names, nullptr, emptyText), options);
}

} // namespace zyvo::controls
