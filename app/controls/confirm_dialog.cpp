/*
 * Builds a fixed-width yes/no panel and runs it as an awaitable question. The constructor lays out
 * the message and two buttons and forwards their clicks as the confirmed and cancelled signals;
 * askConfirmDialog turns those signals into dismissals of one tag in the dialog layer. The
 * dismissal completes the future that the coroutine waits on, so the panel itself neither stores
 * an answer nor closes itself.
 */
#include "app/controls/confirm_dialog.h"

#include "app/controls/dialog_layer.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zyvo::controls {

ConfirmDialog::ConfirmDialog(const QString &message, const QString &confirmText, const QString &cancelText,
                             QWidget *parent)
    : QWidget(parent), m_message(message) {
    setFixedWidth(340);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(14);
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("confirmMessage"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    // The label renders rich text, so the message is escaped first: in "a<b" the rest would
    // otherwise be read as the start of a tag.
    const QString escaped = m_message.toHtmlEscaped();
    text->setText(QStringLiteral("<p style=\"line-height:200%\"><span style=\"color:#FFB020\">&#9888;</span> "
                                 "<b style=\"color:#DDDDDD\">%1</b></p>")
                      .arg(escaped));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("background:transparent;"));
    layout->addWidget(text);
    m_confirm = new QPushButton(confirmText, this);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton{background:#3EE6F0;color:black;font-weight:bold;border-radius:8px;"
                                            "padding:10px;} QPushButton:pressed{background:#2AA9B0;}"));
    m_cancel = new QPushButton(cancelText, this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton{background:#333333;color:white;font-weight:bold;border-radius:8px;"
                                           "padding:10px;} QPushButton:pressed{background:#555555;}"));
    layout->addWidget(m_confirm);
    layout->addWidget(m_cancel);
    connect(m_confirm, &QPushButton::clicked, this, &ConfirmDialog::confirmed);
    connect(m_cancel, &QPushButton::clicked, this, &ConfirmDialog::cancelled);
    adjustSize();
}

void ConfirmDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Opaque: a see-through panel lets the page's lines run through the question.
    p.setBrush(QColor(0x44, 0x44, 0x44));
    p.drawRoundedRect(rect(), 16, 16);
}

// The dialog must not be touched after showCustom(), which may delete it and hand back the future
// of a dialog already open under the same tag. The handlers hold the tag by value, so they do not
// depend on this coroutine's frame.
QCoro::Task<bool> askConfirmDialog(ConfirmDialog *dialog, QString tag, bool closeOnMaskTap) {
    QObject::connect(dialog, &ConfirmDialog::confirmed,
                     [tag] { DialogLayer::instance().dismiss(tag, false, CloseKind::Custom, true); });
    QObject::connect(dialog, &ConfirmDialog::cancelled,
                     [tag] { DialogLayer::instance().dismiss(tag, false, CloseKind::Custom); });
    DialogOptions options;
    options.tag = tag;
    options.maskColour = QColor(0, 0, 0, 117);
    options.closeOnMaskTap = closeOnMaskTap;
    auto future = DialogLayer::instance().showCustom(dialog, options);
    auto wait = waitDialog(future);
    const QVariant result = co_await wait;
    // The type is tested before the value: a mask tap closes with an invalid QVariant, which has
    // to read as no.
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}

} // namespace zyvo::controls
