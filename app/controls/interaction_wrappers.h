#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include <QScrollBar>

namespace zyvo::controls {

// Builds its child from its own measured size: the first build has none, each size change one more.
class SizeReportingBuilder : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(std::optional<QSize> size)>;
    explicit SizeReportingBuilder(Builder builder, QWidget *parent = nullptr);
    std::optional<QSize> measured() const { return m_size; }
    int buildCount() const { return m_builds; }
    QWidget *child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuild();
    Builder m_builder;
    std::optional<QSize> m_size;
    QPointer<QWidget> m_child;
    int m_builds = 0;
};

// Builds its child from an on flag and a toggle.
class ToggleBuilder : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(bool on, std::function<void()> toggle)>;
    explicit ToggleBuilder(Builder builder, QWidget *parent = nullptr);
    void setBuilder(Builder builder); // keeps `on`
    bool isOn() const { return m_on; }
    void toggle();
    QWidget *child() const { return m_child; }

private:
    void rebuild();
    Builder m_builder;
    bool m_on = false;
    QPointer<QWidget> m_child;
};

// Around a text box: while active (the mouse is over the region), a press outside it calls onTapOutside
// or takes the keyboard focus away.
class TextTapRegion : public QWidget {
    Q_OBJECT
public:
    TextTapRegion(QWidget *child, std::function<void()> onTapOutside = {}, QWidget *parent = nullptr);
    bool isActive() const { return m_active; }
    void setActive(bool on) { m_active = on; }
    // A press at a global point (the application filter calls it).
    void pressAt(const QPoint &global);

protected:
    void enterEvent(QEnterEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_child;
    std::function<void()> m_onTapOutside;
    bool m_active = false;
};

// The desktop click behaviour of a touch-first control, given to the widget itself (no wrapper): the hand
// cursor, enter, exit and hover callbacks, and a right-click action. `attach` makes it once per widget and
// hands back the same one after; it lives as long as the widget.
class ClickRegion : public QObject {
    Q_OBJECT
public:
    static ClickRegion *attach(QWidget *target);
    // The widget's click region, or none.
    static ClickRegion *of(const QWidget *target);
    QWidget *target() const { return m_target; }
    void setOnEnter(std::function<void()> fn) { m_onEnter = std::move(fn); }
    void setOnExit(std::function<void()> fn) { m_onExit = std::move(fn); }
    void setOnHover(std::function<void(QPoint)> fn);
    void setOnRightClick(std::function<void(QPoint)> fn) { m_onRightClick = std::move(fn); }
    // Without the click cursor there is no mouse region: no cursor and no hover callbacks.
    void setShowClickCursor(bool on);
    bool showsClickCursor() const { return m_showCursor; }
    void setClickCursor(const QCursor &c);
    // The secondary button alone, from a mouse, counts as a right click.
    static bool isRightClick(const QMouseEvent *e);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ClickRegion(QWidget *target);
    void applyCursor();
    QWidget *m_target;
    std::function<void()> m_onEnter;
    std::function<void()> m_onExit;
    std::function<void(QPoint)> m_onHover;
    std::function<void(QPoint)> m_onRightClick;
    bool m_showCursor = true;
    QCursor m_cursor = QCursor(Qt::PointingHandCursor);
};

// A press anywhere in the area takes the keyboard focus away from a text field inside it.
class UnfocusOnTap : public QWidget {
    Q_OBJECT
public:
    explicit UnfocusOnTap(QWidget *child, bool useTapGesture = false, QWidget *parent = nullptr);
    void skipNext() { m_skipNext = true; }
    void handleTap();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_useTap;
    bool m_skipNext = false;
};

// Reports the page a paging scroll settles on (not the end of the user's own drag).
class PageSettleListener : public QObject {
    Q_OBJECT
public:
    PageSettleListener(QScrollBar *bar, int pageExtent, std::function<void(int)> onPageSettled, QObject *parent = nullptr);
    // The end of a scroll; fromDragEnd marks the end of a user drag (which is not a settle).
    void scrollEnded(bool fromDragEnd);
    double lastReported() const { return m_last; }

private:
    QPointer<QScrollBar> m_bar;
    int m_extent;
    std::function<void(int)> m_onSettled;
    double m_last = 0;
};

struct DroppedFile {
    QString path;
    QString name;
};
using DroppedFiles = QVector<DroppedFile>;
DroppedFiles droppedFilesFromPaths(const QStringList &paths);

// A drop target for files over whatever the builder shows; the builder learns whether a drag is over it.
class FileDropZone : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(bool dragging)>;
    FileDropZone(Builder builder, std::function<void(const DroppedFiles &)> onDrop, QWidget *parent = nullptr);
    bool isDragging() const { return m_dragging; }
    void setDragging(bool on);
    void dropPaths(const QStringList &paths);

protected:
    // A drag entering, leaving and dropping.
    bool event(QEvent *) override;

private:
    void rebuild();
    Builder m_builder;
    std::function<void(const DroppedFiles &)> m_onDrop;
    bool m_dragging = false;
    QPointer<QWidget> m_child;
};

// A page with a background colour whose presses close the keyboard.
class PageFrame : public QWidget {
    Q_OBJECT
public:
    PageFrame(QColor background, QWidget *body, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_background;
};

// The rule of leaving by going back: a request onBack does not consume shows a hint; a second one within
// a second closes the application.
class BackRequestRule {
public:
    static constexpr qint64 kWindowMs = 1000;
    std::function<bool()> backCallback; // true: the page consumed the request
    std::function<void()> showHint;     // default: the exit hint as a toast
    std::function<void()> closeRequest; // default: BackHandler::quitAction()
    enum class Outcome { Consumed, Hint, Close };
    Outcome handleBack();
    std::optional<qint64> lastRequest() const { return m_last; }

private:
    std::optional<qint64> m_last;
};

// Back requests (Escape, the back mouse button) aimed at the child go through the rule above.
class BackHandler : public QWidget {
    Q_OBJECT
public:
    BackHandler(QWidget *child, std::function<bool()> onBack, QWidget *parent = nullptr);
    BackRequestRule::Outcome requestBack() { return m_rule.handleBack(); }
    BackRequestRule &logic() { return m_rule; }
    // Closes every window, so the application ends with the last.
    static std::function<void()> &quitAction();
    static QString hintText();

protected:
    void keyPressEvent(QKeyEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    BackRequestRule m_rule;
};

struct PanelStatus {
    bool show = true;
    QString text;
    int code = 0;
};

// Placeholder until a status is loaded (and at least minimumDuration passed), then picture and text.
class StatusPanel : public QWidget {
    Q_OBJECT
public:
    StatusPanel(QWidget *placeholder, int minimumDurationMs, std::function<QCoro::Task<std::optional<PanelStatus>>()> loadStatus,
                QString picture = {}, bool extraLine = false, QWidget *parent = nullptr);
    bool showsPanel() const { return m_showPanel; }
    std::optional<PanelStatus> status() const { return m_status; }
    QString shownText() const;
    std::function<void()> onExtraLine;

private:
    QCoro::Task<void> start();
    void rebuild();
    QPointer<QWidget> m_placeholder;
    int m_minimum;
    std::function<QCoro::Task<std::optional<PanelStatus>>()> m_load;
    QString m_picture;
    bool m_extraLine;
    bool m_showPanel = false;
    std::optional<PanelStatus> m_status;
    QPointer<QWidget> m_content;
};

} // namespace zyvo::controls
