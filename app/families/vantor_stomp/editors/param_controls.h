#pragma once

// The labelled controls the family's block editors are made of.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace zyvo::controls {
class RotaryKnob;
class ToggleSwitch;
} // namespace zyvo::controls

namespace zyvo::families::vantor_stomp {

// A labelled knob: the value text above (value x 100 rounded, or the formatter's text, trailing zeros
// dropped), the knob, the label beneath (bold, two lines at most). A double click is the reset gesture.
class ParamKnob : public QWidget {
    Q_OBJECT
public:
    struct Config {
        double value = 0; // 0..1
        QString label;
        double size = 300;
        QColor accent = QColor(0x98, 0xE8, 0xE8);
        QString identity;
        std::function<QString(double)> formatter;
        std::function<void(double)> onChanged;
        std::function<void(double)> onChangeEnd;
        std::function<void()> onSecondGesture;
    };
    explicit ParamKnob(Config config, QWidget *parent = nullptr);
    QString valueText() const;
    QString label() const { return m_config.label; }
    double value() const { return m_config.value; }
    controls::RotaryKnob *knob() const { return m_knob; }
    // What a turn to a position and the reset gesture do.
    void turnTo(double value);
    void secondGesture();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Config m_config;
    QLabel *m_value = nullptr;
    controls::RotaryKnob *m_knob = nullptr;
};

// An on/off switch with an optional title above and label beneath. Shown state = value, negated when
// inverted; a change reports the new state, negated again when inverted.
class ParamSwitch : public QWidget {
    Q_OBJECT
public:
    struct Config {
        bool value = false;
        bool inverted = false;
        QString title;
        QString label;
        double width = 70;
        QColor activeColour = QColor(0x98, 0xE8, 0xE8);
        std::function<void(bool)> onChanged;
    };
    explicit ParamSwitch(Config config, QWidget *parent = nullptr);
    bool shownState() const;
    QString title() const { return m_config.title; }
    QString label() const { return m_config.label; }
    void tap();

private:
    Config m_config;
    controls::ToggleSwitch *m_switch = nullptr;
};
// The same switch with a track colour and a size of its own.
class ParamToggle : public ParamSwitch {
    Q_OBJECT
public:
    using ParamSwitch::ParamSwitch;
};

} // namespace zyvo::families::vantor_stomp
