#pragma once

// The panel the family's pages show during a long transfer: a message, a ring with the percent, the state
// line and a note. Its four values are separate observables so a transfer can update one without the others.

#include <QObject>
#include <QWidget>

#include <optional>

class QLabel;

namespace zyvo::controls {
class ProgressState;
}

namespace zyvo::families::vantor_stomp {

class ProgressPanelModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // 1 in progress, 2 success, 3 failure, anything else preparing.
    int state() const { return m_state; }
    double percent() const { return m_percent; }
    QString message() const { return m_message; }
    std::optional<QString> note() const { return m_note; }
    void setState(int s);
    void setPercent(double p);
    void setMessage(const QString &m);
    void setNote(std::optional<QString> n);

signals:
    void changed();

private:
    int m_state = 0;
    double m_percent = 0;
    QString m_message;
    std::optional<QString> m_note;
};

// The state line in the family's English or Chinese table.
QString progressStateText(int state, bool chinese);
// The percent as shown in the ring ("42%"): whole numbers without decimals.
QString progressPercentText(double percent);

class ProgressPanel : public QWidget {
    Q_OBJECT
public:
    // `chinese` picks the state words; by default the family's text table decides.
    explicit ProgressPanel(ProgressPanelModel *model, std::optional<bool> chinese = std::nullopt, QWidget *parent = nullptr);
    QLabel *messageLabel() const { return m_message; }
    QLabel *stateLabel() const { return m_state; }
    QLabel *noteLabel() const { return m_note; }
    bool percentShown() const;
    QString percentText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();
    ProgressPanelModel *m_model = nullptr;
    bool m_chinese = false;
    QLabel *m_message = nullptr;
    QWidget *m_ring = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_balance = nullptr;
};

// The family's panel over a shared transfer's state: its mode is the panel's state, its title the message
// and its detail the note (none while empty). The panel owns the model it mirrors the state into.
ProgressPanel *stompTransferPanel(controls::ProgressState *state);
// While a family page is up the shared transfers (imports, exports, IR loads) show the family's panel;
// the last page to go gives the shared panel back.
void holdStompTransferPanel();
void releaseStompTransferPanel();

} // namespace zyvo::families::vantor_stomp
