/*
 * Asks the user for a capture name in a modal-style dialog and hands the answer back as a dialog
 * result. The coroutine at the end shows the dialog, suspends until it closes and turns the
 * outcome into a name or nothing. Inside the dialog, each user edit is filtered through the same
 * fitting function that prepares the suggestion and the final name, so field, counter and result
 * agree. Confirming by button or Return takes one path, which keeps the dialog open while the name
 * is blank.
 */
#include "app/families/qt_40/qt40_capture_name_dialog.h"

#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/home/device_home_common.h"
#include "app/models/captures/capture_info.h"
#include "app/models/captures/capture_slot_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::qt40 {

namespace {

const QColor &kTeal = models::kCaptureTeal;
const QColor &kPink = models::kCapturePink;

// Scales design units to pixels but never returns less than the floor, so small screens keep
// usable sizes. Because the default floor is 1, px(0) would give 1; margins that must vanish are
// passed as a plain 0.
int px(int units, int floor = 1) { return std::max(floor, controls::wi(units)); }

} // namespace

Qt40CaptureNameDialog::Qt40CaptureNameDialog(const QString &suggested, std::function<void(const QString &)> toast,
                                             QWidget *parent)
    : controls::TaggedDialogView(QStringLiteral("CaptureNameDialog"), parent), m_toast(std::move(toast)) {
    setObjectName(QStringLiteral("CaptureNameDialog"));
    QVBoxLayout *col = models::buildCaptureDialogPanel(this, QSize(px(1200, 240), px(660, 150)),
                                                       home::qt40Text(QStringLiteral("Name")),
                                                       QStringLiteral("rgb(75,75,75)"), px(160, 20));
    col->addStretch(1);

    auto *fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(px(72), 0, px(72), 0);
    fieldRow->setSpacing(px(20));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("captureNameField"));
    m_field->setMaxLength(models::kCaptureNameLength);
    m_field->setPlaceholderText(home::qt40Text(QStringLiteral("Please enter a name.")));
    m_field->setFixedHeight(px(110, 24));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; border: 1px solid rgb(90,90,90); "
                                          "border-radius: %1px; padding: 0 %2px; font-size: %3px; }"
                                          "QLineEdit:focus { border: 2px solid %4; }")
                               .arg(px(12))
                               .arg(px(16))
                               .arg(std::max(10, controls::sp(36)))
                               .arg(kTeal.name()));
    // The suggestion is set before the signals are connected because the textChanged handler
    // writes to the counter label, which is created further down.
    m_field->setText(models::fitCaptureName(suggested));
    // The header takes printable ASCII only: anything else typed or pasted is dropped as it comes in.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited fires for user edits only, so the setText below cannot re-enter this handler;
        // it does emit textChanged, which updates the counter.
        const QString fitted = models::fitCaptureName(text);
        if (fitted != text) {
            // Read before setText, which moves the cursor to the end. Dropped characters are taken
            // to lie before the caret: with "abéc" and the caret at 3, removing "é" shortens 4 to
            // 3, so the caret lands at 2, still before "c".
            const int caret = m_field->cursorPosition() - int(text.size() - fitted.size());
            m_field->setText(fitted);
            m_field->setCursorPosition(std::clamp(caret, 0, int(fitted.size())));
        }
    });
    connect(m_field, &QLineEdit::textChanged, this, [this] { refreshCounter(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { confirm(); });
    fieldRow->addWidget(m_field, 1);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("captureNameCounter"));
    m_counter->setStyleSheet(QStringLiteral("color: rgb(187,187,187); font-size: %1px; background: transparent;")
                                 .arg(std::max(8, controls::sp(28))));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setMinimumWidth(px(110));
    fieldRow->addWidget(m_counter);
    col->addLayout(fieldRow);
    col->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(px(72), 0, px(72), 0);
    buttons->addStretch(1);
    m_cancel = models::captureDialogButton(home::qt40Text(QStringLiteral("Cancel")).toUpper(), QStringLiteral("cancelButton"), kTeal, this);
    m_confirm = models::captureDialogButton(home::qt40Text(QStringLiteral("OK")).toUpper(), QStringLiteral("confirmButton"), kPink, this);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { controls::closeTaggedDialog(this); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { confirm(); });
    buttons->addWidget(m_cancel);
    buttons->addSpacing(px(20));
    buttons->addWidget(m_confirm);
    buttons->addStretch(1);
    col->addLayout(buttons);
    col->addSpacing(px(50));
    // The first count has to be written by hand, since the suggestion was set before textChanged
    // was connected.
    refreshCounter();
    // With the suggestion selected, the first key typed replaces it.
    m_field->selectAll();
}

void Qt40CaptureNameDialog::showEvent(QShowEvent *event) {
    controls::TaggedDialogView::showEvent(event);
    // Typing goes straight into the name: the entry takes the keyboard as it appears.
    m_field->setFocus(Qt::PopupFocusReason);
}

void Qt40CaptureNameDialog::refreshCounter() {
    // Reads the field rather than a signal argument, so after a filtered edit the last refresh
    // shows the fitted length.
    m_counter->setText(QStringLiteral("%1/%2").arg(m_field->text().size()).arg(models::kCaptureNameLength));
}

void Qt40CaptureNameDialog::confirm() {
    // Trimming comes before the empty check, so a name of spaces is refused and " Lead " is
    // returned as "Lead".
    const QString name = models::fitCaptureName(m_field->text()).trimmed();
    if (name.isEmpty()) {
        const QString text = home::qt40Text(QStringLiteral("Name cannot be empty"));
        // A caller can supply its own way to show the message; an empty function falls back to the
        // shared toast.
        if (m_toast) m_toast(text);
        else controls::showToast(text);
        return;
    }
    controls::closeDialogWithResult(this, std::nullopt, name, false);
}

controls::DialogFuturePtr showQt40CaptureNameDialog(const QString &suggested, std::function<void(const QString &)> toast) {
    auto *dialog = new Qt40CaptureNameDialog(suggested, std::move(toast));
    controls::DialogOptions options;
    // Black at alpha 117 of 255 dims what lies behind to roughly 54% of its brightness.
    options.maskColour = QColor(0, 0, 0, 117);
    options.keepSingle = true;
    options.animationMs = 200;
    return controls::showTaggedDialog(dialog, options);
}

QCoro::Task<std::optional<QString>> askQt40CaptureName(QString suggested) {
    auto future = showQt40CaptureNameDialog(suggested);
    auto waiting = controls::waitDialog(future);
    const QVariant result = co_await waiting;
    // Only confirming yields a string, and never an empty one; a result of any other type,
    // including an invalid variant, becomes nullopt.
    if (result.typeId() != QMetaType::QString) co_return std::nullopt;
    co_return result.toString();
}

} // namespace zyvo::families::qt40
