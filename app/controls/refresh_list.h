#pragma once

#include "app/controls/styles.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QScrollArea;
class QStackedLayout;

namespace zyvo::controls {

enum class ListLoadState {
    refreshingFirst,
    refreshing,
    refreshSuccess,
    refreshError,
    refreshFirstNoData,
    refreshingErrorNodata,
    loading,
    loadSuccess,
    loadError,
};

enum class RefreshListShows { loadingView, emptyView, errorView, content };
RefreshListShows refreshListShows(ListLoadState state);

struct EmptyViewConfig {
    QString text = QStringLiteral("No data");
    QString errorText = QStringLiteral("Load failed, tap to retry");
    TextStyle textStyle{QColor(153, 153, 153), 16, 400};
    std::function<void()> onTap;
    QMargins margin;
};

// A list with pull-to-refresh at the top and load-more at the bottom, or its loading or empty view.
// Pulling past the top edge by the extent runs onRefresh; reaching the bottom runs onLoad.
class RefreshList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExtent = 70;
    RefreshList(QWidget *content, std::function<QCoro::Task<void>()> onRefresh, std::function<QCoro::Task<void>()> onLoad,
                EmptyViewConfig empty = {}, QWidget *parent = nullptr);
    void setState(ListLoadState state);
    // The error view's words (the config's errorText until set).
    void setErrorText(const QString &text);
    ListLoadState state() const { return m_state; }
    RefreshListShows shows() const { return refreshListShows(m_state); }
    QWidget *currentView() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    // The gestures: a pull at the top by `distance` pixels released; the list scrolled to its end.
    void pullReleased(int distance);
    void reachedEnd();
    bool isBusy() const { return m_busy; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> fn, bool top);
    QWidget *makeEmpty(bool error);
    QStackedLayout *m_stack;
    QScrollArea *m_scroll;
    QWidget *m_loading;
    QWidget *m_empty;
    QWidget *m_error;
    std::function<QCoro::Task<void>()> m_onRefresh, m_onLoad;
    EmptyViewConfig m_emptyConfig;
    ListLoadState m_state = ListLoadState::refreshSuccess;
    QString m_indicator;
    bool m_busy = false;
    int m_pull = 0;
    QPoint m_pressAt;
    bool m_pressed = false;
};

} // namespace zyvo::controls
