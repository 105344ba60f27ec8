#pragma once

#include "app/families/vantor_stomp/editors/stomp_block_bytes.h"
#include "app/families/vantor_stomp/home/chain_grid.h"

#include <QWidget>

#include <QMap>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QSlider;

namespace zyvo::control {
class BlockParamBinding;
class StompBlockParams;
} // namespace zyvo::control

namespace zyvo::controls {
class RotaryKnob;
class ToggleSwitch;
} // namespace zyvo::controls

namespace zyvo::families::vantor_stomp {

// The horizontal gap before every control but the one on byte index 0.
double blockEditorControlGap(catalog::EffectBlockType type, const QString &modelName, int paramCount, bool modSecondBank);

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

// The one-row editor of the selected block on the home page: one control per parameter of the block's
// current model, each sending its change at once. Rebuilds whenever the controller or the page state
// notifies; its block type is its identity.
class BlockEditorRow : public QWidget {
    Q_OBJECT
public:
    BlockEditorRow(StompPageRefs page, catalog::EffectBlockType type, QWidget *parent = nullptr);
    ~BlockEditorRow() override;
    catalog::EffectBlockType blockType() const { return m_type; }
    // The controls of the last build, in row order (the object name tells each control's byte).
    QList<QWidget *> controlsInRow() const { return m_controls; }
    QWidget *controlForByte(int bytePosition) const;
    bool isEmptyRow() const { return m_controls.isEmpty(); }
    bool showsPowerAmp() const { return m_powerAmp; }
    bool showsUserAmpRow() const { return m_userAmp; }
    QList<double> gaps() const { return m_gaps; }

    // The routing and stereo rows' actions.
    void chooseRouting(int index);
    void toggleIrStereo();

public slots:
    void rebuild();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearRow();
    void add(QWidget *control, double gapBefore);
    void buildParams(const catalog::StompEffectModel &model, const QByteArray &bytes, int position);
    QWidget *buildParam(const catalog::StompModelParam &param, int loopIndex, int paramCount,
                        const catalog::StompEffectModel &model, const QByteArray &bytes);
    void buildPowerAmp(const catalog::StompEffectModel &model, const QByteArray &bytes);
    void buildUserAmp(const catalog::StompEffectModel &model, const QByteArray &bytes, int slot);
    void buildRouting();
    void buildStereo();
    // The controller's binding of a parameter (byte position) of this row's block, or of another block.
    control::BlockParamBinding *binding(int bytePosition);
    control::BlockParamBinding *binding(catalog::EffectBlockType type, int bytePosition);
    void sendPercent(int bytePosition, double fraction, bool inverted);
    void sendChoice(int bytePosition, int value);
    // The value a control shows: the bound parameter's, or the default bytes' while there is no preset.
    int shownValue(int bytePosition, const QByteArray &defaults);
    // A write whose refresh rebuilds nothing while the control is in use.
    void writeInPlace(control::BlockParamBinding &binding, int value);

    StompPageRefs m_page;
    catalog::EffectBlockType m_type;
    std::unique_ptr<control::StompBlockParams> m_params;
    QMap<int, control::BlockParamBinding *> m_bindings; // children, by type and position
    QList<QWidget *> m_controls;
    QList<double> m_gaps;
    bool m_powerAmp = false;
    bool m_userAmp = false;
    bool m_building = false;
};

} // namespace zyvo::families::vantor_stomp
