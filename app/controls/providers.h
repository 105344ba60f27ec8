#pragma once

#include "engine/timers.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zyvo::controls {

// Hands a page's controller objects to every view below it, looked up by type. The stack does not own
// the objects.
class ProviderStack : public QWidget {
    Q_OBJECT
public:
    template <typename A, typename B>
    ProviderStack(QWidget *child, A *first, B *second, QWidget *parent = nullptr) : ProviderStack(child, parent) {
        provide(first);
        provide(second);
    }
    template <typename A, typename B, typename C>
    ProviderStack(QWidget *child, A *first, B *second, C *third, QWidget *parent = nullptr) : ProviderStack(child, parent) {
        provide(first);
        provide(second);
        if (third) provide(third);
    }
    template <typename T>
    T *find() const {
        for (const auto &e : m_values)
            if (e.first == std::type_index(typeid(T))) return static_cast<T *>(e.second);
        return nullptr;
    }
    int count() const { return int(m_values.size()); }

private:
    ProviderStack(QWidget *child, QWidget *parent);
    template <typename T>
    void provide(T *v) {
        m_values.emplace_back(std::type_index(typeid(T)), static_cast<void *>(v));
    }
    std::vector<std::pair<std::type_index, void *>> m_values;
};

// The nearest provided object of type T above a view; nullptr when no stack provides one.
template <typename T>
T *lookupProvided(const QWidget *view) {
    for (const QWidget *w = view; w; w = w->parentWidget())
        if (auto *stack = qobject_cast<const ProviderStack *>(w))
            if (T *v = stack->find<T>()) return v;
    return nullptr;
}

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
