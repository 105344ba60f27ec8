#pragma once

// Builders shared by the first family's two block editor panel sets: captions, columns, the two-caption
// switch and the vertical slider cell bound to a block parameter.

#include "app/control/block_param_binding.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace zyvo::control {
class Qt40BlockParams;
class Qt40Commands;
class Qt40StateModel;
} // namespace zyvo::control

namespace zyvo::families::qt40 {

class PanelVerticalSwitch;

namespace panel_builders {

inline const QColor kCaptionGrey(187, 187, 187);

QLabel *textLabel(const QString &text, QWidget *parent, int size, QColor colour = Qt::white, bool bold = true);
QVBoxLayout *column(QWidget *w, int spacing = 0);

// Calls fn whenever the binding tells of a change, for as long as `context` lives.
template <class Fn>
void follow(control::BlockParamBinding *binding, QObject *context, Fn fn) {
    QObject::connect(binding, &control::BlockParamBinding::changed, context, fn);
}

// Calls fn whenever what the selected block shows may have changed, for as long as `context` lives: the
// preset, the chain (which block is selected, its model), the IR and capture lists (the cabinet's names, a
// user amp's header) and the selected block's own parameters; not another block's parameters.
void followShownBlock(const control::Qt40StateModel &model, QObject *context, std::function<void()> fn,
                         Qt::ConnectionType type = Qt::AutoConnection);

// The switch with a caption above and below it (the send/return mode and the switch parameters).
QWidget *twoCaptionSwitch(QWidget *parent, QString top, QString bottom, int value, std::function<void(int)> onChanged,
                          const QString &modelName, const QString &name, PanelVerticalSwitch **out = nullptr);

// The vertical slider cell. The first-cell form shows the value above the handle; the other-cell form
// draws the scale except on the last cell of its page.
struct VerticalCellForm {
    bool first = true;
    bool scale = true;
    bool onControlPage = false;
    std::optional<QColor> track;
    // The handle at the top stands for byte 0: a position p (0..100 from the bottom) is written as 100 - p,
    // the block is selected when a drag starts, and the end of a drag sends no selection.
    bool invertedBytes = false;
    // Overrides the handle picture (a family asset path).
    QString thumbImage;
};

QWidget *verticalSliderCell(QWidget *parent, control::Qt40BlockParams &params, QPointer<control::Qt40Commands> controller,
                            int slot, int n, const QString &name, std::function<double(int)> shown, const QString &unit,
                            const VerticalCellForm &form, double height);

} // namespace panel_builders
} // namespace zyvo::families::qt40
