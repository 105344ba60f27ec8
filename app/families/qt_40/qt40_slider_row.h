#pragma once

// Small controls of the family home page's block editors: the labelled horizontal slider row (a plain
// 0..1 value or one entry of a value list) and the two switches with an invert flag.

#include "app/catalog/chain_blocks.h"
#include "app/controls/gain_sliders.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zyvo::controls {
class ToggleSwitch;
}

namespace zyvo::families::qt40 {

inline const QColor kSliderRowActive(0x74, 0xEC, 0xED);
inline const QColor kSliderRowInactive(0x40, 0x40, 0x40);

struct PanelSliderRowConfig {
    std::function<void(double)> onChanged;
    QString label;
    double value = 0; // 0..1
    double width = 600; // design units
    bool listMode = false;
    QStringList values;
    int listIndex = 0;
    std::function<void(double)> onListChanged;
    catalog::Qt40BlockType blockType = catalog::Qt40BlockType::none;
    std::function<void()> onChangeStart;
};

// What the slider of a row is set up with.
struct PanelSliderRowSetup {
    double min = 0, max = 1, value = 0;
    std::optional<double> step;
    std::optional<int> divisions;
    // The list entry shown instead of the percentage (list mode with the index inside the list).
    std::optional<QString> listText;
    bool operator==(const PanelSliderRowSetup &) const = default;
};
PanelSliderRowSetup panelSliderRowSetup(const PanelSliderRowConfig &config);
// The value text: the cabinet shows the whole part of the value, every other block the value as a whole
// percentage.
QString panelSliderValueText(catalog::Qt40BlockType blockType, double value);
// The list position a list-mode slider reports: entry k sits at (k + 1) / 10, so the report is the
// position less 0.1, kept inside 0..max.
double panelSliderListReport(double position, double max);
// The slider position of x on a track, stepped when the row has a step.
double panelSliderSnap(double value, const PanelSliderRowSetup &setup);

class PanelSliderRow : public QWidget {
    Q_OBJECT
public:
    explicit PanelSliderRow(PanelSliderRowConfig config, QWidget *parent = nullptr);
    const PanelSliderRowSetup &setup() const { return m_setup; }
    QString labelText() const;
    QString valueText() const;
    double position() const;
    QWidget *track() const;
    // A drag as the mouse makes it: press at a position, move, release there.
    void dragTo(double position);
    QSize sizeHint() const override;

private:
    class Track;
    friend class Track;
    void report(double position);
    void showValue(double position);
    PanelSliderRowConfig m_config;
    PanelSliderRowSetup m_setup;
    QLabel *m_label = nullptr;
    QLabel *m_value = nullptr;
    Track *m_track = nullptr;
};

// The state a switch shows and the value a toggle reports, with the invert flag.
bool panelSwitchShown(bool value, bool invert);
bool panelSwitchReported(bool newShown, bool invert);

struct PanelLabelledSwitchConfig {
    bool value = false;
    bool invert = false;
    std::function<void(bool)> onChanged;
    QString title;   // above the switch, none when empty
    QString caption; // below the switch, none when empty
    QString image;   // drawn above and below the switch when packaged
    int style = 2;   // 2, 4 or 6
    double width = 70;
};

class PanelLabelledSwitch : public QWidget {
    Q_OBJECT
public:
    explicit PanelLabelledSwitch(PanelLabelledSwitchConfig config, QWidget *parent = nullptr);
    controls::ToggleSwitch *toggle() const { return m_switch; }
    bool shownOn() const;
    QString titleText() const;
    QString captionText() const;

private:
    PanelLabelledSwitchConfig m_config;
    controls::ToggleSwitch *m_switch = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_caption = nullptr;
};

// The switch alone, style 2.
class PanelPlainSwitch : public PanelLabelledSwitch {
    Q_OBJECT
public:
    PanelPlainSwitch(bool value, bool invert, std::function<void(bool)> onChanged, double width = 70, QWidget *parent = nullptr);
};

} // namespace zyvo::families::qt40
