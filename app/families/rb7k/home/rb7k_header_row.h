#pragma once

#include "app/control/family_controller.h"
#include "app/families/rb7k/home/rb7k_home_hooks.h"
#include "engine/timers.h"

#include <QPointer>
#include <QWidget>

namespace zyvo::control {
class Rb7kStateModel;
}

namespace zyvo::families::rb7k {

// The state star of the header: a rounded star, cyan while the first of the controller's three indicator
// flags is set and black otherwise, cross-fading in 250 ms. It is redrawn only when that record changes.
class Rb7kStateStar : public QWidget {
    Q_OBJECT
public:
    explicit Rb7kStateStar(const control::FamilyController &controller, QWidget *parent = nullptr);
    bool lit() const { return m_lit; }
    // How often the star took a new record (a test counts its rebuilds).
    int rebuildCount() const { return m_rebuilds; }
    double litAmount() const { return m_amount; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void onChanged();
    void stepFade();

    QPointer<const control::FamilyController> m_controller;
    control::PresetModifiedRecord m_flags;
    bool m_lit = false;
    double m_amount = 0; // 0 black .. 1 cyan
    int m_rebuilds = 0;
    engine::TimerHandle m_fade;
};

// The rounded five-point star path inside a square.
QPainterPath roundedStarPath(const QRectF &square);

// The header row of the family's home page: a dark grey bar (0x18) 232 units high with 72 units at both ends:
// home button, family logo, "ZRB-7K" title, the state star, a spacer, the maker logo, the capture button
// (desktop only) and the settings button.
class Rb7kHeaderRow : public QWidget {
    Q_OBJECT
public:
    Rb7kHeaderRow(const control::Rb7kStateModel &controller, Rb7kHomeHooks hooks, bool desktop = true, QWidget *parent = nullptr);
    QWidget *homeButton() const { return m_home; }
    QWidget *captureButton() const { return m_capture; }
    QWidget *settingsButton() const { return m_settings; }
    QWidget *modelTitle() const { return m_title; }
    QWidget *makerLogo() const { return m_maker; }
    Rb7kStateStar *star() const { return m_star; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *m_home = nullptr, *m_capture = nullptr, *m_settings = nullptr, *m_title = nullptr, *m_maker = nullptr;
    Rb7kStateStar *m_star = nullptr;
};

Rb7kHeaderRow *buildZrb7kHeaderRow(const control::Rb7kStateModel &controller, Rb7kHomeHooks hooks, bool desktop = true,
                                   QWidget *parent = nullptr);

} // namespace zyvo::families::rb7k
