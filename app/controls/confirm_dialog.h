#pragma once

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QWidget>

class QLabel;

namespace zyvo::controls {

// The app's yes/no question: a warning line over a confirm and a cancel button on an opaque panel.
class ConfirmDialog : public QWidget {
    Q_OBJECT
public:
    ConfirmDialog(const QString &message, const QString &confirmText, const QString &cancelText,
                  QWidget *parent = nullptr);
    QString message() const { return m_message; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void confirmed();
    void cancelled();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_message;
    QPushButton *m_confirm;
    QPushButton *m_cancel;
};

// Shows the dialog through the dialog layer under the tag; true only when its confirm button closed it.
QCoro::Task<bool> askConfirmDialog(ConfirmDialog *dialog, QString tag, bool closeOnMaskTap = false);

} // namespace zyvo::controls
