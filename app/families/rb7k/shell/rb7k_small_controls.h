#pragma once

#include "app/frame/l10n.h"
#include "engine/timers.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace zyvo::controls {
class FitText;
class RotaryKnob;
class ToggleSwitch;
}

namespace zyvo::families::rb7k {

// The family's text table: the one given, else the family's localisation for the current locale, else a new
// English table. Never none.
frame::L10nTexts rb7kTextsOf(const std::optional<frame::L10nTexts> &supplied = std::nullopt);
// A text the family's pages write inline in three languages: simplified Chinese shows `hans`, traditional Chinese
// `hant` (the English text when there is no traditional form), every other language `english`. A text with one
// Chinese form passes it as both.
QString rb7kText(const frame::L10nTexts &texts, const QString &hans, const std::optional<QString> &hant,
                 const QString &english);

// The state of the picture cycle switch: the index of the picture shown. With auto-cycle on it advances at once
// and then every 800 ms (after the last picture back to the first) without calling the change callback; off,
// it shows the given index clamped to the pictures.
class PictureCycleState : public QObject {
    Q_OBJECT
public:
    static constexpr int kCycleMs = 800;
    PictureCycleState(QStringList pictures, int index, bool autoCycle, std::function<void(int)> onChange = {},
                      QObject *parent = nullptr);
    ~PictureCycleState() override;

    int index() const { return m_index; }
    const QStringList &pictures() const { return m_pictures; }
    bool autoCycle() const { return m_auto; }
    // The owner rebuilt it: a changed auto-cycle flag starts or stops the cycle, new pictures replace the old,
    // a new index is taken only while auto-cycle is off.
    void update(QStringList pictures, int index, bool autoCycle);
    // A tap: the next picture (the first after the last), reported to the change callback.
    void tap();

signals:
    void indexChanged(int index);

private:
    int clamped(int index) const;
    void startCycle();
    void stopCycle();
    void advance();
    void tick();

    QStringList m_pictures;
    int m_given = 0;
    int m_index = 0;
    bool m_auto = false;
    std::function<void(int)> m_onChange;
    engine::TimerHandle m_timer;
};

// The picture cycle switch's view: the picture at the state's index, fitted into its box; a tap (unless
// disabled) moves the state on, which redraws it and reports the new index.
class PictureCycleSwitch : public QWidget {
    Q_OBJECT
public:
    PictureCycleSwitch(PictureCycleState *state, QSize box, QWidget *parent = nullptr);
    PictureCycleState *state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    PictureCycleState *m_state;
};

// The family's tap button (the delay tile's and the drum's): a square accent mark with its caption whose
// glow grows while pressed.
QPushButton *newRb7kTapButton(const QString &text, QSize size, QWidget *parent = nullptr);

// The parameter row switch: an optional title above (white, bold), a two-position switch that is on when
// the value is not 1, and a caption below; a change reports the inverse of the new position.
class ParamRowSwitch : public QWidget {
    Q_OBJECT
public:
    ParamRowSwitch(const QString &title, const QString &caption, int value, std::function<void(int)> onChanged,
                   QWidget *parent = nullptr);
    controls::ToggleSwitch *toggle() const { return m_toggle; }

private:
    controls::ToggleSwitch *m_toggle = nullptr;
};

// The layout scaler of the family's side pages: screen size, pixel ratio and design width (0, 0, 0 and 360 until
// the app root sets it from the window: design width 2180 on desktop, 1242 otherwise).
struct Rb7kLayoutScaler {
    double screenWidth = 0;
    double screenHeight = 0;
    double pixelRatio = 0;
    double designWidth = 360;
};
Rb7kLayoutScaler &rb7kLayoutScaler();
// Sets the scaler from the window; the width is the smaller side when `smallerSide` is asked for.
void setUpRb7kLayoutScaler(QSizeF window, double pixelRatio, bool desktop, bool smallerSide = false);
// v x screen width / design width once the scaler is set up (its pixel ratio is not 0), else v unchanged.
double scaleByLayoutRatio(double v);

// The look of the family's horizontal level sliders: a black groove, the part up to the handle in light cyan,
// a round white handle; sized in design units.
QString rb7kLevelSliderStyle();

// A text centred in a box of unbounded width.
QLabel *centredFullWidthText(const QString &text, QWidget *parent = nullptr);

// The family's knob: a value on 0..1 (or the given range), 300 layout units, cyan on dark grey, its value
// written inside and an optional caption under it (20 units below, white, bold, at most two lines, cut with an
// ellipsis).
struct FamilyKnobConfig {
    double value = 0;
    std::function<void(double)> onChanged;
    std::function<void(double)> onChangeStart;
    std::function<void(double)> onChangeEnd;
    double minimum = 0;
    double maximum = 1;
    double size = 300;
    QColor activeColour = QColor(0x74, 0xEC, 0xED);
    QColor inactiveColour = QColor(0x40, 0x40, 0x40);
    QColor valueTextColour = Qt::white;
    QString caption;
};
class FamilyKnob : public QWidget {
    Q_OBJECT
public:
    explicit FamilyKnob(FamilyKnobConfig config, QWidget *parent = nullptr);
    controls::RotaryKnob *knob() const { return m_knob; }
    controls::FitText *caption() const { return m_caption; }

private:
    controls::RotaryKnob *m_knob = nullptr;
    controls::FitText *m_caption = nullptr;
};

} // namespace zyvo::families::rb7k
