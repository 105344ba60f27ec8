#pragma once

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/timers.h"

namespace zyvo::controls {

enum class DialogKind { Custom, Attach, Loading, Notify, Toast };
// Smart closes the topmost dialog (toasts excepted); the other kinds close the topmost of that kind,
// All closes every dialog that matches.
enum class CloseKind { Smart, Custom, Attach, Loading, Toast, All };
enum class BackBehaviour { Normal, Blocked };
enum class ToastMode { Queued, Replace, RefreshInPlace };

// Placement on the layer: -1 left/top edge, 0 centre, 1 right/bottom edge.
struct Alignment {
    double x = 0;
    double y = 0;
    bool operator==(const Alignment &o) const { return x == o.x && y == o.y; }
};

// Completed once with the value the dialog closed with; a second completion is ignored.
class DialogFuture : public QObject {
    Q_OBJECT
public:
    bool isDone() const { return m_done; }
    QVariant result() const { return m_result; }
    void complete(const QVariant &result);
signals:
    void finished(const QVariant &result);

private:
    bool m_done = false;
    QVariant m_result;
};
using DialogFuturePtr = std::shared_ptr<DialogFuture>;

// co_await waitDialog(future): the value the dialog closed with.
QCoro::Task<QVariant> waitDialog(DialogFuturePtr future);

struct DialogOptions {
    QString tag;
    QColor maskColour = Qt::transparent;
    bool keepSingle = false; // a second show under an open tag returns the open dialog
    bool permanent = false;  // closed only by a forced close
    int animationMs = 200;
    BackBehaviour back = BackBehaviour::Normal;
    Alignment alignment{0, 0};
    bool closeOnMaskTap = false;
};

struct AttachOptions {
    QString tag;
    QColor maskColour = Qt::transparent;
    Alignment alignment{0, 1}; // (0, 1) below the target, (0, -1) above
    int animationMs = 200;
    // Target rect (layer coordinates) -> the point the pop-up hangs from; default the middle of the
    // target's bottom (below) or top (above) edge.
    std::function<QPointF(const QRectF &)> attachPoint;
    // Target rect -> a shape cut out of the mask over the target.
    std::function<QPainterPath(const QRectF &)> highlight;
    bool closeOnMaskTap = true;
};

struct ToastRequest {
    std::function<QWidget *(QWidget *parent)> build; // the toast's content, laid out by the layer
    Alignment alignment{0, 0};
    ToastMode mode = ToastMode::Queued;
    int displayMs = 3000;
    int fadeMs = 200;
    bool sideMargins = true; // a fifth of the width left and right
};

struct LoadingSettings {
    Alignment alignment{0, 0};
    int fadeMs = 200;
    int minimumDisplayMs = 0;
    BackBehaviour back = BackBehaviour::Normal;
};

class OverlayWidget;

// The overlay stack over the main window: tagged custom dialogs, attached pop-ups, one loading
// overlay and a toast queue. All of it lives on the UI thread; timers go through engine::timers().
class DialogLayer : public QObject {
    Q_OBJECT
public:
    static DialogLayer &instance();

    // The widget the overlays cover (the main window's central area).
    void setHost(QWidget *host);
    QWidget *host() const;

    // Takes ownership of content.
    DialogFuturePtr showCustom(QWidget *content, const DialogOptions &options);
    DialogFuturePtr showAttached(QWidget *target, QWidget *content, const AttachOptions &options);

    // One loading overlay at a time; a second show replaces the first's content.
    void showLoadingOverlay(QWidget *content, QColor mask, BackBehaviour back);
    // Honours the minimum display time of the loading settings.
    void closeLoadingOverlay();
    bool isLoadingShown() const;
    LoadingSettings &loadingSettings() { return m_loadingSettings; }

    void showToast(const ToastRequest &request);
    QWidget *currentToast() const;
    int queuedToastCount() const { return int(m_toastQueue.size()); }

    // Without a tag: whether a dialog of one of the kinds is open; with a tag: whether any open dialog
    // (of those kinds, all kinds when empty) carries it.
    bool isOpen(const QList<DialogKind> &kinds, const QString &tag = {}) const;
    int openCount(DialogKind kind) const;
    // Closes by kind, optionally only dialogs with the tag; permanent dialogs only with force. Returns
    // whether something closed.
    bool dismiss(const QString &tag = {}, bool force = false, CloseKind kind = CloseKind::Smart,
                 const QVariant &result = {});
    // A back press: closes the topmost dialog unless its back behaviour is blocked; true when consumed.
    bool handleBack();
    // The open dialog widgets (content) of a kind, bottom to top.
    QList<QWidget *> openContents(DialogKind kind) const;
    // Closes everything at once (tests and shutdown).
    void clearAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DialogLayer() = default;
    struct Entry {
        DialogKind kind;
        QString tag;
        bool permanent = false;
        BackBehaviour back = BackBehaviour::Normal;
        QPointer<OverlayWidget> overlay;
        DialogFuturePtr future;
    };
    struct ToastEntry {
        ToastRequest request;
        QPointer<OverlayWidget> overlay;
        engine::TimerHandle timer;
    };
    QWidget *resolveHost() const;
    OverlayWidget *makeOverlay(QColor mask);
    void closeEntry(std::size_t index, const QVariant &result);
    void presentToast(const ToastRequest &request);
    void removeCurrentToast();
    void onToastTimeout();
    void doCloseLoading();
    void relayout();

    QPointer<QWidget> m_host;
    std::vector<Entry> m_entries;
    std::deque<ToastRequest> m_toastQueue;
    std::optional<ToastEntry> m_toast;
    LoadingSettings m_loadingSettings;
    qint64 m_loadingShownAt = 0;
    quint64 m_loadingGeneration = 0;
    engine::TimerHandle m_loadingCloseTimer;
};

// A full-size child of the host: paints the mask, holds one content widget placed by a layout rule.
class OverlayWidget : public QWidget {
    Q_OBJECT
public:
    OverlayWidget(QWidget *host, QColor mask);
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    void setPlacement(std::function<QRect(QSize hostSize, QSize contentSize)> placement);
    void setHighlight(QPainterPath path) { m_highlight = std::move(path); update(); }
    void setMaskTap(std::function<void()> fn) { m_maskTap = std::move(fn); }
    void setMaskColour(QColor c) { m_mask = c; update(); }
    void fadeIn(int ms);
    double opacity() const { return m_opacity; }
    void relayout();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QColor m_mask;
    QPointer<QWidget> m_content;
    std::function<QRect(QSize, QSize)> m_placement;
    QPainterPath m_highlight;
    std::function<void()> m_maskTap;
    double m_opacity = 1;
};

// Where content of `contentSize` goes on a layer of `hostSize` for an alignment.
QRect alignedRect(QSize hostSize, QSize contentSize, Alignment a);

} // namespace zyvo::controls
