#pragma once

// The first family's preset bar: preset label and number, scene buttons, scene copy, the preset name,
// the level and tempo boxes (by firmware) and the tool menu.

#include "app/controls/send_throttle.h"
#include "app/home/device_home_common.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zyvo::control {
class Qt40Controller;
}
namespace zyvo::controls {
class TextInputBox;
}

namespace zyvo::home {
class Qt40ToolMenuButton;
}

namespace zyvo::families::qt40 {

// The box that turns mouse-wheel steps into a callback (up +1, down -1).
class WheelBox : public QWidget {
    Q_OBJECT
public:
    explicit WheelBox(std::function<void(int)> onStep, QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *e) override;
    void paintEvent(QPaintEvent *) override;

private:
    std::function<void(int)> m_onStep;
};

class Qt40PresetBar : public QWidget {
    Q_OBJECT
public:
    Qt40PresetBar(control::Qt40Controller &controller, home::HomePageHooks hooks, QWidget *parent = nullptr);
    // Takes what the controller holds now; fields being edited keep their text.
    void refresh();

    QString numberText() const;
    QWidget *numberBox() const { return m_numberBox; }
    QPushButton *sceneButton(int n) const { return m_scenes[n]; }
    QWidget *copyButton() const { return m_copy; }
    controls::TextInputBox *nameField() const { return m_name; }
    controls::TextInputBox *levelField() const { return m_level; }
    controls::TextInputBox *tempoField() const { return m_tempo; }
    QWidget *levelBox() const { return m_levelBox; }
    QWidget *tempoBox() const { return m_tempoBox; }
    home::Qt40ToolMenuButton *toolMenuButton() const { return m_menu; }
    // The current scene's button is filled with the scene's colour.
    static QColor sceneColour(int n);

    void stepTempo(int delta);

private:
    void submitName(const QString &entry);
    void submitLevel(const QString &entry);
    void submitTempo(const QString &entry);
    control::Qt40Controller &m_controller;
    QPointer<control::Qt40Controller> m_guard;
    QLabel *m_numberLabel = nullptr;
    QWidget *m_numberBox = nullptr;
    QPushButton *m_scenes[3] = {nullptr, nullptr, nullptr};
    QWidget *m_copy = nullptr;
    controls::TextInputBox *m_name = nullptr;
    controls::TextInputBox *m_level = nullptr;
    controls::TextInputBox *m_tempo = nullptr;
    QWidget *m_levelBox = nullptr;
    QWidget *m_tempoBox = nullptr;
    home::Qt40ToolMenuButton *m_menu = nullptr;
    controls::SendThrottle m_levelThrottle, m_tempoThrottle;
};

} // namespace zyvo::families::qt40
