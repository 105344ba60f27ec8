#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace zyvo::controls {

// A spinning arc; turns once per 1200 ms while visible.
class LoadingSpinner : public QWidget {
    Q_OBJECT
public:
    explicit LoadingSpinner(QColor colour = Qt::white, double diameter = 0, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    static constexpr int kTurnMs = 1200;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void tick();
    QColor m_colour;
    double m_diameter;
    double m_angle = 0;
    bool m_running = false;
};

struct LoadingViewConfig {
    QColor spinnerColour = Qt::white;
    double spinnerSize = 120; // design units
    QString message;
    bool showButton = false;
    std::function<void()> onButton;
    QString buttonLabel; // empty: the default label
};

// Spinner, optional message and optional button, centred as one column.
class LoadingView : public QWidget {
    Q_OBJECT
public:
    explicit LoadingView(LoadingViewConfig config = {}, QWidget *parent = nullptr);
    const LoadingViewConfig &config() const { return m_config; }
    QString messageText() const;
    QWidget *button() const { return m_button; }
    static QString defaultButtonLabel();

private:
    LoadingViewConfig m_config;
    QLabel *m_message = nullptr;
    QWidget *m_button = nullptr;
};

} // namespace zyvo::controls
