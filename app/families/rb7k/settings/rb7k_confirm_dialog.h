#pragma once

#include "app/controls/tagged_dialog.h"

#include <QCoro/QCoroTask>

class QLabel;

namespace zyvo::controls {
class RoundedTextButton;
}

namespace zyvo::families::rb7k {

inline const QString kRb7kConfirmDialogTag = QStringLiteral("rb7kConfirmDialog");

// The family's YES/NO question: the title, the message and two buttons one under the other. "NO" closes it
// without a result; "YES" closes it with true, 250 ms after the tap (a second tap adds nothing). The main
// answer is drawn first, in the accent colour: NO where YES would destroy something (a factory reset),
// YES where it keeps the user's work (saving changes).
enum class ConfirmMainAnswer { no, yes };
class ConfirmDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    ConfirmDialog(const QString &title, const QString &message, QWidget *parent = nullptr,
                  ConfirmMainAnswer main = ConfirmMainAnswer::no);
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    controls::RoundedTextButton *yesButton() const { return m_yes; }
    controls::RoundedTextButton *noButton() const { return m_no; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    controls::RoundedTextButton *m_yes = nullptr;
    controls::RoundedTextButton *m_no = nullptr;
    bool m_answered = false;
};

// Shows the question and completes with true only when YES closed it.
QCoro::Task<bool> askRb7kConfirm(QString title, QString message, ConfirmMainAnswer main = ConfirmMainAnswer::no);

} // namespace zyvo::families::rb7k
