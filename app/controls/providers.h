#pragma once

#include "app/frame/router.h"
#include "engine/timers.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <type_traits>

namespace zyvo::controls {

// The objects a route builder hands the page it builds, which the page takes in its constructor: the page's
// controller first, then the app-wide state, then (optional) the family theme. The stack does not own them.
// A lookup by type gives the one of that type, or null for a type the stack does not hold.
template <class Controller, class AppState, class Theme>
struct ProviderStack {
    Controller *controller = nullptr;
    AppState *appState = nullptr;
    Theme *theme = nullptr;

    template <class T>
    T *find() const {
        if constexpr (std::is_same_v<T, Controller>) return controller;
        else if constexpr (std::is_same_v<T, AppState>) return appState;
        else if constexpr (std::is_same_v<T, Theme>) return theme;
        else return nullptr;
    }
    int count() const { return int(controller != nullptr) + int(appState != nullptr) + int(theme != nullptr); }
};

// What a page of a family's tab router is built with: its route, its parameters and the objects it reads
// from the family's registry (absent when that registry lacks them). The tab and settings pages get the app
// state, the pages over the tab bar the family theme.
template <class AppState, class Theme, class Controller>
struct FamilyPageContext : ProviderStack<Controller, AppState, Theme> {
    frame::RouteState route;
    QVariantMap parameters;

    // Reads the objects without subscribing to them; a null registry leaves them absent.
    template <class Registry>
    void readFrom(Registry *registry, bool overTabs) {
        if (!registry) return;
        this->controller = registry->template find<Controller>();
        if (overTabs) this->theme = registry->template find<Theme>();
        else this->appState = registry->template find<AppState>();
    }
};

// Opacity of the fading overlay of scrolling pages: full up to 30, gone from 90.
double fadeOverlayOpacity(double offset);

// Items of a busy notice typed out letter by letter, one after another: each whole item stays 500 ms
// before the next (the same one again when there is one) starts typing.
class BusyText : public QWidget {
    Q_OBJECT
public:
    explicit BusyText(QStringList items, int letterMs = kPauseMs, QWidget *parent = nullptr);
    ~BusyText() override;
    QString currentText() const;
    QLabel *label() const { return m_label; }
    // Stopped, the text stays as it is; started again, the typing goes on from there.
    void setRunning(bool on);
    static constexpr int kPauseMs = 500;

private:
    void step();
    QStringList m_items;
    int m_letterMs;
    int m_index = 0;
    int m_typed = 0;
    bool m_running = true;
    QLabel *m_label;
    engine::TimerHandle m_timer;
};

// A side margin that follows an app-wide setting.
class SideMarginSource : public QObject {
    Q_OBJECT
public:
    int margin() const { return m_margin; }
    void setMargin(int m) { if (m != m_margin) { m_margin = m; emit changed(m); } }
signals:
    void changed(int margin);

private:
    int m_margin = 0;
};

class LiveSideMargin : public QWidget {
    Q_OBJECT
public:
    LiveSideMargin(QWidget *child, SideMarginSource *source, QWidget *parent = nullptr);
};

} // namespace zyvo::controls
