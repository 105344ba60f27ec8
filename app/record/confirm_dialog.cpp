#include "app/record/confirm_dialog.h"

#include "app/controls/dialog_layer.h"
#include "app/record/record_icons.h"
#include "app/record/track_editing_model.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zyvo::record {

namespace {
const QString kTag = QStringLiteral("RecordConfirmDialog");
}

QString ConfirmDialog::defaultMessage() {
    return recText(QStringLiteral("The playback is not at the maximum, It will affect the recording experience. Tweak "
                                  "the volume to maximum?"),
                   QStringLiteral("当前播放音量未调到最大，这会影响录制体验。是否调整到最大音量？"),
                   QStringLiteral("目前播放音量未調到最大，這會影響錄製體驗。是否調整到最大音量？"));
}
QString ConfirmDialog::defaultConfirmText() {
    return recText(QStringLiteral("MAXIMUM LEVEL"), QStringLiteral("最大音量"), QStringLiteral("最大音量"));
}
QString ConfirmDialog::defaultCancelText() {
    return recText(QStringLiteral("Cancel"), QStringLiteral("取消"), QStringLiteral("取消"));
}

ConfirmDialog::ConfirmDialog(std::optional<QString> message, std::optional<QString> confirmText,
                             std::optional<QString> cancelText, QWidget *parent)
    : QWidget(parent), m_message(message.value_or(defaultMessage())) {
    setFixedWidth(340);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(14);
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("confirmMessage"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    const QString escaped = m_message.toHtmlEscaped();
    text->setText(QStringLiteral("<p style=\"line-height:200%\"><span style=\"color:#FFB020\">&#9888;</span> "
                                 "<b style=\"color:#DDDDDD\">%1</b></p>")
                      .arg(escaped));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("background:transparent;"));
    layout->addWidget(text);
    m_confirm = new QPushButton(confirmText.value_or(defaultConfirmText()), this);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton{background:#3EE6F0;color:black;font-weight:bold;border-radius:8px;"
                                            "padding:10px;} QPushButton:pressed{background:#2AA9B0;}"));
    m_cancel = new QPushButton(cancelText.value_or(defaultCancelText()), this);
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

QCoro::Task<bool> askConfirm(std::optional<QString> message, std::optional<QString> confirmText,
                             std::optional<QString> cancelText) {
    auto *dialog = new ConfirmDialog(message, confirmText, cancelText);
    QObject::connect(dialog, &ConfirmDialog::confirmed, [] {
        controls::DialogLayer::instance().dismiss(kTag, false, controls::CloseKind::Custom, true);
    });
    QObject::connect(dialog, &ConfirmDialog::cancelled,
                     [] { controls::DialogLayer::instance().dismiss(kTag, false, controls::CloseKind::Custom); });
    controls::DialogOptions options;
    options.tag = kTag;
    options.maskColour = QColor(0, 0, 0, 117);
    auto future = controls::DialogLayer::instance().showCustom(dialog, options);
    auto wait = controls::waitDialog(future);
    const QVariant result = co_await wait;
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}

BuilderDialog::BuilderDialog(std::function<QWidget *(QWidget *parent)> builder, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    if (builder) m_content = builder(this);
    if (m_content) layout->addWidget(m_content, 0, Qt::AlignHCenter);
    layout->addStretch();
}

} // namespace zyvo::record
