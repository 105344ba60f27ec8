/*
 * Builds the USB prompt and shows it through the dialog layer. One tag ties the parts together: it
 * names the view, scopes its style sheet, identifies the dialog and is what the OK button
 * dismisses. The cloud code reaches the prompt through a callback registered during static
 * initialisation.
 */
#include "app/home/usb_switch_prompt.h"

#include "app/cloud/cloud_dialogs.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyvo::home {

namespace {
// An explicit message wins over the flag, and an empty one counts as none, so the prompt does not
// come up blank.
QString occasionText(const UsbSwitchPrompt &p) {
    if (p.message && !p.message->isEmpty()) return *p.message;
    if (p.flag) return QStringLiteral("More than one device of this product is connected. Use the USB cable to choose the one to edit.");
    return QStringLiteral("This works over USB only. Connect the device with a USB cable.");
}
} // namespace

// m_text is computed from m_prompt, not from the moved-from parameter, so m_prompt has to stay
// declared before m_text.
UsbSwitchPromptView::UsbSwitchPromptView(UsbSwitchPrompt prompt, QWidget *parent)
    : QWidget(parent), m_prompt(std::move(prompt)), m_text(occasionText(m_prompt)) {
    setObjectName(m_prompt.tag);
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#%1 { background: #222222; border-radius: 12px; } QLabel { color: white; background: transparent; }"
                                 "QPushButton { color: black; background: #74ECED; border-radius: 8px; padding: 6px 24px; }")
                      .arg(m_prompt.tag));
    setFixedWidth(qMax(240, controls::wi(800)));
    auto *column = new QVBoxLayout(this);
    // With wi(40) at 30 the margins are 30 and the spacing 15.
    const int pad = qMax(8, controls::wi(40));
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(pad / 2);
    auto *title = new QLabel(QStringLiteral("USB"));
    QFont f = title->font();
    f.setBold(true);
    f.setPixelSize(qMax(12, controls::sp(34)));
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *text = new QLabel(m_text);
    text->setObjectName(QStringLiteral("usbSwitchText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *close = new QPushButton(frame::uniqueUiTexts().text(QStringLiteral("OK")));
    close->setObjectName(QStringLiteral("usbSwitchClose"));
    // The handler holds its own copy of the tag and does not touch the view while that is being
    // dismissed.
    const QString tag = m_prompt.tag;
    connect(close, &QPushButton::clicked, this, [tag] { controls::DialogLayer::instance().dismiss(tag); });
    column->addWidget(close, 0, Qt::AlignCenter);
}

QString UsbSwitchPromptView::text() const { return m_text; }

void showUsbSwitchPrompt(bool flag, std::optional<QString> message) {
    UsbSwitchPrompt prompt;
    prompt.flag = flag;
    prompt.message = std::move(message);
    controls::DialogOptions options;
    // Must be the view's own tag, otherwise OK would dismiss a different one.
    options.tag = prompt.tag;
    options.keepSingle = true;
    options.maskColour = QColor(0, 0, 0, 117);
    controls::DialogLayer::instance().showCustom(new UsbSwitchPromptView(prompt), options);
}

namespace {
// The cloud library asks for the prompt by its tag; it cannot include the home page.
const bool registered = [] {
    // The flag is passed as false, so a call without a message shows the text about USB only.
    cloud::setUsbSwitchPresenter([](std::optional<QString> message) { showUsbSwitchPrompt(false, std::move(message)); });
    return true;
}();
} // namespace

} // namespace zyvo::home
