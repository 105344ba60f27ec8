#pragma once

#include "app/tools/looper_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <array>
#include <memory>

class QLabel;
class QSlider;

namespace zyvo::controls {
class ImageToggleButton;
}

namespace zyvo::tools {

// The texts, pictures and looks that differ between the families' looper pages.
struct LooperPageStyle {
    QString route;         // "loopPage_qt_40", "loopPage_rb7k"; none for the third family's section
    QString title;
    QString backPicture;
    QString mainCaption;
    QString stopCaption, clearCaption, undoCaption, redoCaption;
    QString levelCaption;
    std::array<LooperOption, 2> options;
    double disabledOpacity = 0.6;
    int disabledAnimationMs = 300;
    bool levelNumber = false; // the level shown as a whole number beside the slider
    bool levelReset = false;  // a double click on the slider sends the level 50 (second family)
    QString prompt;           // a grey line over the buttons (none: no line)
    bool spaceKey = false;    // while shown, Space does what the main button does (second family)
};
LooperPageStyle looperPageStyle(LooperFamily family);

// A switch standing upright between two labels (an optional caption above): the thumb sits at the upper or
// the lower end. While disabled it is drawn dimmed (faded over the given time) and takes no input.
class LabelledVerticalSwitch : public QWidget {
public:
    LabelledVerticalSwitch(const LooperOption &option, QWidget *parent = nullptr)
        : QWidget(parent), m_option(option) {
        setMinimumSize(140, 220);
    }
    ~LabelledVerticalSwitch() override { ++m_fadeGen; }
    bool atUpper() const { return m_upper; }
    bool usable() const { return m_usable; }
    double shownOpacity() const { return m_opacity; }
    const LooperOption &option() const { return m_option; }
    std::function<void()> onTap;

    void setUpper(bool upper) {
        if (upper == m_upper) return;
        m_upper = upper;
        update();
    }
    void setUsable(bool usable, double dimmed, int ms) {
        if (usable == m_usable && m_target == (usable ? 1.0 : dimmed)) return;
        m_usable = usable;
        m_target = usable ? 1.0 : dimmed;
        fade(ms);
    }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void fade(int ms);
    LooperOption m_option;
    bool m_upper = true;
    bool m_usable = true;
    double m_opacity = 1.0;
    double m_target = 1.0;
    quint64 m_fadeGen = 0;
};


// The looper's controls over a session: the four picture buttons with their captions, the two option
// switches and the level slider. Rebuilt from the controller on every change it reports.
class LooperControls : public QWidget {
    Q_OBJECT
public:
    LooperControls(LooperSession &session, LooperPageStyle style, QWidget *parent = nullptr);
    ~LooperControls() override;

    controls::ImageToggleButton *button(LooperButton b) const;
    QLabel *undoRedoCaption() const { return m_undoRedoCaption; }
    QLabel *prompt() const { return m_prompt; }
    LabelledVerticalSwitch *optionSwitch(int i) const { return m_switches[std::size_t(i)]; }
    QSlider *levelSlider() const { return m_slider; }
    QLabel *levelNumber() const { return m_levelNumber; }
    // The page's tap handlers (also what a click on a button does).
    void tapButton(LooperButton b);
    // The Space key: the main button's step for the state shown; false when the state has none.
    bool pressSpace();
    void tapOption(int i);
    void moveLevel(double fraction);

public slots:
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LooperSession &m_session;
    LooperPageStyle m_style;
    std::array<controls::ImageToggleButton *, 4> m_buttons{};
    QLabel *m_undoRedoCaption = nullptr;
    QLabel *m_prompt = nullptr;
    std::array<LabelledVerticalSwitch *, 2> m_switches{};
    QSlider *m_slider = nullptr;
    QLabel *m_levelNumber = nullptr;
    bool m_settingSlider = false;
};

// A looper page (or the body of "LoopDialog"): title bar with the family's back picture over the looper
// controls. Opening reads the loop record and switches the looper on 300 ms later; closing (or destroying the
// page) switches it off and closes the attached pop-ups.
class LooperPage : public QWidget {
    Q_OBJECT
public:
    LooperPage(std::unique_ptr<LooperPort> port, LooperPageStyle style, QWidget *parent = nullptr);
    ~LooperPage() override;
    LooperSession &session() const { return *m_session; }
    LooperControls *controls() const { return m_controls; }
    void close();

protected:
    // A page covered by another page (or hidden with its window) keeps its poll but sends nothing.
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    std::unique_ptr<LooperSession> m_session;
    LooperControls *m_controls = nullptr;
    bool m_spaceKey = false;
};

// The third family's "Loop:" settings section: the same controls without page frame; it closes no pop-ups.
class LooperSection : public QWidget {
    Q_OBJECT
public:
    explicit LooperSection(control::StompCommands &controller, QWidget *parent = nullptr);
    ~LooperSection() override;
    LooperSession &session() const { return *m_session; }
    LooperControls *controls() const { return m_controls; }
    void close();

private:
    std::unique_ptr<LooperSession> m_session;
    LooperControls *m_controls = nullptr;
};

// The "LoopDialog" bodies of the first two families: a looper page over the controller found in the family's
// registry. Installed when the library loads; a test may install them again.
void installLooperDialogBodies();

} // namespace zyvo::tools
