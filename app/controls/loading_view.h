#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace zyvo::controls {

// What the busy spinners share: a square box in one colour that moves on a frame every 50 ms while it is
// shown and stops once it is hidden; one turn takes kTurnMs.
class SpinnerWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 1200;
    QSize sizeHint() const override;
    bool running() const { return m_running; }

protected:
    // A side of 0 or less: 120 design units.
    SpinnerWidget(QColor colour, double side, QWidget *parent);
    void showEvent(QShowEvent *) override;
    // Called when the spinner starts running, before its first frame.
    virtual void started() {}
    // Moves the picture on by one frame of frameMs.
    virtual void advance(int frameMs) = 0;
    QColor m_colour;

private:
    void tick();
    int m_side;
    bool m_running = false;
};

// A spinning arc; turns once per 1200 ms while visible.
class LoadingSpinner : public SpinnerWidget {
    Q_OBJECT
public:
    explicit LoadingSpinner(QColor colour = Qt::white, double diameter = 0, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void advance(int frameMs) override;

private:
    double m_angle = 0;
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
