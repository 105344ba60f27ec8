#pragma once

#include <QPointer>
#include <QWidget>

namespace zyvo::controls {

// A settings section that opens and closes with a 200 ms ease-in-out animation of its height.
class CollapsibleSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 200;
    CollapsibleSection(QWidget *content, bool open, QWidget *parent = nullptr);
    // A changed flag runs the animation forward (opening) or backward (closing); the same flag does
    // nothing, so the animation never restarts on a rebuild.
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    double openAmount() const { return m_amount; }
    int animationRuns() const { return m_runs; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void apply();
    QPointer<QWidget> m_content;
    bool m_open;
    double m_amount;
    quint64 m_gen = 0;
    int m_runs = 0;
};

// Stands in for a platform view this platform does not have: black until 500 ms after its first frame was
// drawn, then the text "no impl nativeview". A new controller is always taken.
class NativeViewPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit NativeViewPlaceholder(QObject *controller = nullptr, QWidget *parent = nullptr);
    void setController(QObject *controller);
    QObject *controller() const { return m_controller; }
    bool showsText() const { return m_showText; }
    int redraws() const { return m_redraws; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPointer<QObject> m_controller;
    bool m_showText = false;
    bool m_timerStarted = false;
    int m_redraws = 0;
};

} // namespace zyvo::controls
