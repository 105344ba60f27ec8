#pragma once

#include "app/controls/dialog_layer.h"
#include "app/controls/tagged_dialog.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace zyvo::controls {
class RoundedTextButton;
}

namespace zyvo::families::qt40 {

// The name a captured model takes into its slot, asked once the file has loaded: one line of at most the
// header's 32 name codes, offered with the file's name. OK closes with the name; an empty one is refused
// with a toast and the entry stays open; CANCEL closes with nothing.
class Qt40CaptureNameDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    explicit Qt40CaptureNameDialog(const QString &suggested, std::function<void(const QString &)> toast = {},
                                   QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QLabel *counter() const { return m_counter; }
    controls::RoundedTextButton *cancelButton() const { return m_cancel; }
    controls::RoundedTextButton *confirmButton() const { return m_confirm; }
    // What OK does: the name closes the dialog, an empty one shows the toast.
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshCounter();
    std::function<void(const QString &)> m_toast;
    QLineEdit *m_field = nullptr;
    QLabel *m_counter = nullptr;
    controls::RoundedTextButton *m_cancel = nullptr, *m_confirm = nullptr;
};

// Opens the entry on the dialog layer; the future completes with the name (a text) or with nothing.
controls::DialogFuturePtr showQt40CaptureNameDialog(const QString &suggested,
                                                    std::function<void(const QString &)> toast = {});

// The entry opened and waited for: the confirmed name, or none when it was cancelled.
QCoro::Task<std::optional<QString>> askQt40CaptureName(QString suggested);

} // namespace zyvo::families::qt40
