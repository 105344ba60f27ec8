#pragma once

#include "app/controls/loading_view.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace zyvo::controls {

// The values a running transfer updates; the panel redraws on any change.
class ProgressState : public QObject {
    Q_OBJECT
public:
    int mode() const { return m_mode; }
    QString percent() const { return m_percent; }
    QString title() const { return m_title; }
    QString detail() const { return m_detail; }
    void setMode(int m) { if (m != m_mode) { m_mode = m; emit changed(); } }
    void setPercent(const QString &p) { if (p != m_percent) { m_percent = p; emit changed(); } }
    void setPercent(int p) { setPercent(QString::number(p)); }
    void setTitle(const QString &t) { if (t != m_title) { m_title = t; emit changed(); } }
    void setDetail(const QString &d) { if (d != m_detail) { m_detail = d; emit changed(); } }
signals:
    void changed();

private:
    int m_mode = 0;
    QString m_percent;
    QString m_title;
    QString m_detail;
};

// Status texts of the four modes (localised by the app's tables when they exist).
struct ProgressTexts {
    QString inProgress = QStringLiteral("Transferring, please wait");
    QString mode1 = QStringLiteral("Writing to the device");
    QString mode2 = QStringLiteral("Transfer complete");
    QString mode3 = QStringLiteral("Transfer failed");
};

// The content of the overlay of a long transfer: spinner with the percentage, status and detail lines.
class ProgressPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressPanel(ProgressState *state, ProgressTexts texts = {}, QWidget *parent = nullptr);
    QString statusText() const;
    QString percentText() const; // empty when not shown
    QString titleText() const;
    QString detailText() const;
    bool showsBottomSpacer() const;

private:
    void rebuild();
    QPointer<ProgressState> m_state;
    ProgressTexts m_texts;
    QLabel *m_title = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_detail = nullptr;
    QLabel *m_spacer = nullptr;
};

// The panel a long transfer shows in the loading overlay. A family whose transfers have a panel of their own
// registers its builder while its pages are up (an empty builder gives the shared panel back); the panel
// takes ownership of the state, so an overlay closed by someone else takes the state with it.
using ProgressPanelBuilder = std::function<QWidget *(ProgressState *state)>;
void setProgressPanelBuilder(ProgressPanelBuilder builder);
QWidget *makeProgressPanel(ProgressState *state);

// The spinner with an optional caption and cancel button, used alone as a busy overlay.
struct SpinnerConfig {
    QColor color = Qt::white;
    double size = 240; // design units
    QString caption;
    bool cancellable = false;
    std::function<void()> onCancel;
    QString cancelText = QStringLiteral("Cancel");
};
QWidget *makeLoadingSpinner(const SpinnerConfig &config, QWidget *parent = nullptr);

} // namespace zyvo::controls
