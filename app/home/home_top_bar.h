#pragma once

// The home page's top bar: home button, family logo, the title that reloads the device data, the scene
// marks, the capture-image button and the cloud button (first family), and the firmware rules of the bar.

#include "app/control/family_controller.h"
#include "app/home/device_home_common.h"

#include <QPointer>
#include <QLabel>
#include <QWidget>

#include <array>

namespace zyvo::control {
class StompCommands;
}
namespace zyvo::controls {
class TextInputBox;
}

namespace zyvo::home {

// "v1.0.5" -> 1000500: major x 1000000 + minor x 10000 + patch x 100; -1 with fewer than three parts or
// a part that is not a whole number.
int parseFirmwareNumber(const QString &version);
// The third family's tempo-field gate.
bool firmwareAtLeast105(const std::optional<QString> &version);

// A picture button whose opacity follows the pointer: 0.5 hovered, 0.8 pressed, 1 otherwise.
class TopBarIconButton : public QWidget {
    Q_OBJECT
public:
    TopBarIconButton(QString picture, QSize size, std::function<void()> onTap, QWidget *parent = nullptr);
    double currentOpacity() const;
    QString picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QString m_picture;
    std::function<void()> m_onTap;
    bool m_hovered = false, m_pressed = false;
};

// Three stars, lit in their scene's colour while that scene has unsaved changes.
class SceneMarks : public QWidget {
    Q_OBJECT
public:
    SceneMarks(std::array<QColor, 3> colours, int starSize, QWidget *parent = nullptr);
    void setFlags(const control::PresetModifiedRecord &flags, bool showThird);
    std::array<bool, 3> lit() const { return m_lit; }
    bool thirdShown() const { return m_third; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::array<QColor, 3> m_colours;
    int m_star;
    std::array<bool, 3> m_lit{false, false, false};
    bool m_third = true;
};


// The third family's top bar: home button, the logo of the connected model, scene marks in the scene
// colours, the tempo field from firmware 1.0.5, the capture button and the maker logo.
class StompTopBar : public QWidget {
    Q_OBJECT
public:
    StompTopBar(control::StompCommands &controller, HomePageHooks hooks, QWidget *parent = nullptr);
    void refresh();
    SceneMarks *sceneMarks() const { return m_marks; }
    QString logoPicture() const { return m_logoPicture; }
    int logoHeight() const { return m_logoHeight; }
    controls::TextInputBox *tempoField() const { return m_tempo; }
    QWidget *tempoGroup() const { return m_tempoGroup; }
    QWidget *homeButton() const { return m_home; }
    QWidget *captureButton() const { return m_capture; }

private:
    control::StompCommands &m_controller;
    QPointer<control::StompCommands> m_guard;
    HomePageHooks m_hooks;
    SceneMarks *m_marks = nullptr;
    QLabel *m_logo = nullptr;
    QString m_logoPicture;
    int m_logoHeight = 0;
    controls::TextInputBox *m_tempo = nullptr;
    QWidget *m_tempoGroup = nullptr;
    QWidget *m_home = nullptr, *m_capture = nullptr;
};

} // namespace zyvo::home
