#pragma once

#include "app/families/vantor_stomp/editors/cab_mic_editor.h"

#include "engine/timers.h"

#include <QPushButton>

namespace zyvo::families::vantor_stomp {

// The pickup list of the acoustic-guitar cabinets 57..59.
QStringList pickupNames();
// Which chooser the input panel shows for a cabinet: none, the microphones (0..46) or the pickups (57..59),
// only for a built-in cabinet with a name.
enum class InputChooser { None, Mics, Pickups };
InputChooser inputChooserFor(bool builtIn, const QString &name, int cab);

// A button that repeats its action every 300 ms while held (virtual time in tests).
class RepeatButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kRepeatMs = 300;
    RepeatButton(const QString &text, std::function<void()> action, QWidget *parent = nullptr);
    ~RepeatButton() override;
    void hold();
    void release();

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void schedule();
    std::function<void()> m_action;
    engine::TimerHandle m_timer;
    bool m_held = false;
};

// The cabinet input panel of the selected side: the microphone or pickup chooser, the microphone position
// selector and four vertical sliders "LEVEL" "(dB)", "LOW CUT", "HIGH CUT", "PAN"; for a user IR two repeat
// buttons step through the user IR slots.
class CabInputPanel : public QWidget {
    Q_OBJECT
public:
    CabInputPanel(int side, control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent = nullptr);
    InputChooser chooser() const { return m_chooser; }
    QString chooserTitle() const { return m_chooserTitle; }
    QStringList chooserCaptions() const { return m_captions; }
    MicPositionLattice *positionSelector() const { return m_positions; }
    QSlider *slider(int sideByte) const;
    RepeatButton *nextButton() const { return m_next; }
    void choose(int index);

private:
    int m_side;
    control::StompCommands *m_controller;
    const control::StompStateModel *m_model;
    InputChooser m_chooser = InputChooser::None;
    QWidget *m_chooserView = nullptr;
    QString m_chooserTitle;
    QStringList m_captions;
    MicPositionLattice *m_positions = nullptr;
    QMap<int, QSlider *> m_sliders;
    RepeatButton *m_prev = nullptr;
    RepeatButton *m_next = nullptr;
};

} // namespace zyvo::families::vantor_stomp
