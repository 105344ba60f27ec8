#pragma once

#include "app/families/rb7k/home/rb7k_home_hooks.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace zyvo::control {
class Rb7kCommands;
class Rb7kStateModel;
}

namespace zyvo::families::rb7k {

class MoreMenu;

// "P" and the preset number from 1 in two digits at least ("P01" for preset 0, "P100" for preset 99).
QString rb7kPresetTileText(int presetNumber);

// The footer of the family's home page, on a dark grey bar: "Preset:", the preset tile (opens the preset list),
// the name field, "Bpm:" and the tempo field, the preset-level icon, "P.L:" and the level slider, and the "more"
// button with the tool menu. It holds nothing of its own: the texts live in the controller's text holders and
// every notification redraws the tile and the slider.
class Rb7kHomeFooter : public QWidget {
    Q_OBJECT
public:
    Rb7kHomeFooter(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, Rb7kHomeHooks hooks, QWidget *parent = nullptr);
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *tempoField() const { return m_tempo; }
    QSlider *levelSlider() const { return m_level; }
    QLabel *levelValue() const { return m_levelValue; }
    QWidget *levelIcon() const { return m_levelIcon; }
    QWidget *moreButton() const { return m_more; }
    // Shows the tool menu attached to the "more" button; the menu widget while it is open.
    MoreMenu *openMoreMenu();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void refresh();

    QPointer<control::Rb7kCommands> m_controller;
    QPointer<const control::Rb7kStateModel> m_model;
    Rb7kHomeHooks m_hooks;
    QPushButton *m_tile = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_tempo = nullptr;
    QSlider *m_level = nullptr;
    QLabel *m_levelValue = nullptr;
    QWidget *m_levelIcon = nullptr;
    QWidget *m_more = nullptr;
    bool m_refreshing = false;
};

Rb7kHomeFooter *buildHomeFooter(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, Rb7kHomeHooks hooks, QWidget *parent = nullptr);

} // namespace zyvo::families::rb7k
