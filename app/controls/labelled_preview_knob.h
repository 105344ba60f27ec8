/*
 * Declares a titled 0 to 100 knob and the settings it is built from. The widget keeps its own copy
 * of the settings and derives the inner knob's configuration from it, both at construction and on
 * each setConfig(). Caller callbacks are optional and run after the widget has updated its own
 * active and preview state.
 */
#pragma once

#include "app/controls/dialog_layer.h"
#include "app/controls/rotary_knob.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zyvo::controls {

struct LabelledPreviewKnobConfig {
    std::optional<QString> title;
    std::optional<QString> unit;
    std::function<QString(double)> labelFormatter;
    std::function<void(double)> onChanged;
    std::function<void(double)> onDragEnd;
    // Receives -1 when the knob reports NaN.
    std::function<void(double)> onChangeStart;
    double value = 0;
    bool showPreview = false;
    std::optional<QColor> trackColour;
    std::optional<double> trackStrokeWidth;
    std::optional<double> valueStrokeWidth;
    // An unset size is scaled to the screen with a floor of 10 px; a given size is used without
    // that floor.
    std::optional<double> titleSize;
    std::optional<double> unitSize;
    QVariant previewOption;
    std::optional<double> knobSize;
    std::optional<TextStyle> labelStyle;
};

// A 0..100 knob with a title and unit under it; while turned it can dim the whole window except itself
// (the "ChartsPreviewDialog" overlay) so the page's response display stays in view.
class LabelledPreviewKnob : public QWidget {
    Q_OBJECT
public:
    // Shared by all instances, so previewOpen() is also true while another knob's preview is up.
    static constexpr const char *kPreviewTag = "ChartsPreviewDialog";
    explicit LabelledPreviewKnob(LabelledPreviewKnobConfig config, QWidget *parent = nullptr);
    void setConfig(LabelledPreviewKnobConfig config);
    bool isActive() const { return m_active; }
    bool isWheelTurning() const { return m_wheelTurning; }
    RotaryKnob *knob() const { return m_knob; }
    QString titleText() const;
    QString unitText() const;
    static bool previewOpen();

protected:
    void leaveEvent(QEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    RotaryKnobConfig knobConfig() const;
    void openPreview();
    void closePreview();
    void setActive(bool on);
    LabelledPreviewKnobConfig m_config;
    RotaryKnob *m_knob = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_unit = nullptr;
    bool m_active = false;
    // Set by a wheel step; cleared by the next change end or when the pointer leaves.
    bool m_wheelTurning = false;
};

} // namespace zyvo::controls
