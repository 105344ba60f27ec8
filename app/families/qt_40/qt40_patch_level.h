#pragma once

// The current preset's output level ("Patch Level") as a slider from -12 dB to +12 dB. Slider drags and wheel
// steps pass through the control library's send throttle, so a drag sends a bounded stream of level changes;
// the value a drag ends on is always applied.

#include "app/controls/send_throttle.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QSlider;

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

namespace zyvo::families::qt40 {

// The level a patch-level edit asks for: the given value, or one step from the current level (a wheel
// delta of 0 or more lowers it, a negative one raises it), held to 0..100. None without either.
std::optional<int> patchLevelTarget(int current, std::optional<int> value, std::optional<double> tm);

class Qt40PatchLevelPanel : public QWidget {
    Q_OBJECT
public:
    Qt40PatchLevelPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);

    // A new raw level (value) or a wheel delta (tm), through the throttle; nothing without a loaded preset.
    void setPatchLevel(std::optional<int> value, std::optional<double> tm = std::nullopt);
    QString levelText() const;
    QSlider *slider() const { return m_slider; }
    void refresh();

protected:
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Stores the level, shows it and sends it.
    void applyLevel(int level);

    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    controls::SendThrottle m_throttle;
    QLabel *m_value = nullptr;
    QSlider *m_slider = nullptr;
    bool m_syncing = false;
};

inline const QString kQt40PatchLevelDialogTag = QStringLiteral("Qt40PatchLevelDialog");
// The panel in a dialog over the page (a tap outside closes it).
void showQt40PatchLevelDialog(control::Qt40Commands &controller);

} // namespace zyvo::families::qt40
