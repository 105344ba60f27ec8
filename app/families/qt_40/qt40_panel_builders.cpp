/*
 * Builds the captions, columns, switch cell and slider cell that block editor panels are put
 * together from, and wires them to the device model. In a slider cell a BlockParamBinding stands
 * between one block parameter and the fader: the fader reads and writes through a port made from
 * the binding, and the binding's change signal refreshes the value text. The widgets built here
 * are children of the cell that is returned, so removing the cell takes them with it. Sizes are
 * given in design units and scaled at build time, except the slider's height, which is in pixels.
 */
#include "app/families/qt_40/qt40_panel_builders.h"

#include "app/control/qt40/qt40_block_params.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/controls/assets.h"
#include "app/controls/family_controls.h"
#include "app/controls/param_attach.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/segmented_fader.h"
#include "app/families/qt_40/qt40_block_editor_panel.h"
#include "app/families/qt_40/qt40_panel_controls.h"
#include "app/frame/helpers.h"
#include "engine/timers.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::qt40::panel_builders {

using controls::sp;
using controls::wi;

void followShownBlock(const control::Qt40StateModel &model, QObject *context, std::function<void()> fn, Qt::ConnectionType type) {
    using FC = control::FamilyController;
    QObject::connect(&model, &FC::presetChanged, context, fn, type);
    QObject::connect(&model, &FC::chainChanged, context, fn, type);
    QObject::connect(&model, &FC::irListsChanged, context, fn, type);
    // The model sends the signal, so it is there while the call runs.
    const control::Qt40StateModel *sender = &model;
    // The selection is looked up when the signal arrives, not when the connection is made, so it
    // follows later changes of block. With slot 3 selected, a change in slot 5 is dropped, while
    // one in slot 3 or for kAllBlocks calls fn.
    QObject::connect(&model, &FC::blockParamsChanged, context, [sender, fn](int slot) {
        if (slot == FC::kAllBlocks || control::selectedBlockSlot(*sender) == slot) fn();
    }, type);
}

QLabel *textLabel(const QString &text, QWidget *parent, int size, QColor colour, bool bold) {
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    // The floor of 8 keeps the text readable on a small window and the pixel size above zero,
    // which QFont requires.
    f.setPixelSize(std::max(8, sp(size)));
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QVBoxLayout *column(QWidget *w, int spacing) {
    // Constructing the layout on w also installs it there, so w must not have a layout yet.
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}


// The switch with a caption above and below it (the send/return mode and the switch parameters).
QWidget *twoCaptionSwitch(QWidget *parent, QString top, QString bottom, int value, std::function<void(int)> onChanged,
                          const QString &modelName, const QString &name, PanelVerticalSwitch **out) {
    auto *cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("twoCaptionSwitch"));
    auto *col = column(cell, wi(12));
    // For this model the caller's captions give way to ON and OFF, and the parameter's name gets a
    // line of its own at the bottom.
    const bool katana = modelName == QStringLiteral("KATANA");
    if (katana) top = QStringLiteral("ON"), bottom = QStringLiteral("OFF");
    col->addWidget(textLabel(top, cell, 36));
    // The second argument is the switch's inverted flag, which is set for all models but TOUCH
    // WAH.
    auto *sw = new PanelVerticalSwitch(value, modelName != QStringLiteral("TOUCH WAH"), std::move(onChanged), cell);
    col->addWidget(sw, 0, Qt::AlignHCenter);
    col->addWidget(textLabel(bottom, cell, 36, kCaptionGrey));
    if (katana && !name.isEmpty()) col->addWidget(textLabel(name, cell, 36, kCaptionGrey));
    if (out) *out = sw;
    return cell;
}

QWidget *verticalSliderCell(QWidget *parent, control::Qt40BlockParams &params, QPointer<control::Qt40Commands> controller,
                            int slot, int n, const QString &name, std::function<double(int)> shown, const QString &unit,
                            const VerticalCellForm &form, double height) {
    auto *cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("verticalSliderCell"));
    // The cell is passed as the binding's parent because the lambdas below keep the bare binding
    // pointer for as long as the fader and the value text can call them.
    auto *binding = new control::BlockParamBinding(params, {slot, n}, cell);
    auto *col = column(cell, wi(6));
    QLabel *valueText = nullptr;
    if (form.first) {
        valueText = textLabel(QString(), cell, 30, QColor(255, 255, 255, 102));
        valueText->setObjectName(QStringLiteral("sliderValueText"));
        col->addWidget(valueText);
    } else {
        // Stands in for the value line that the first form has, so that the fader does not start
        // at the cell's top edge.
        col->addSpacing(QFontMetrics(cell->font()).height());
    }
    controls::VerticalFaderConfig c;
    c.variant = controls::FaderVariant::configurable;
    // The shared handle stands in while the family's own handle is not packaged.
    const QString familyHandle = controls::resolveFamilyAsset(controls::FamilyKind::qt40, QStringLiteral("plugins/qt_40/assets/image/icon/eq_slider.png"));
    c.thumbImage = !form.first && controls::assetExists(familyHandle) ? familyHandle : QStringLiteral("assets/image/icon/eq_slider.png");
    // A picture named by the form wins over both handles above, but only if the asset exists;
    // otherwise the choice already made stays.
    if (!form.thumbImage.isEmpty()) {
        const QString own = controls::resolveFamilyAsset(controls::FamilyKind::qt40, form.thumbImage);
        if (controls::assetExists(own)) c.thumbImage = own;
    }
    c.trackColour = form.track.value_or(QColor(255, 255, 255, 102));
    c.trackFillColour = Qt::transparent;
    c.tickColour = QColor(255, 255, 255, 70);
    c.scaleModes.textMode = QStringLiteral("none");
    c.scaleModes.scaleMode = form.scale ? QStringLiteral("onlyScale") : QStringLiteral("none");
    c.unitText = unit;
    c.sendIntervalMs = 200;
    // Where the panel is low the handle shrinks so that at least as much track as handle stays visible.
    const double handlePx = controls::ScreenScaler::instance().w(152);
    // With a handle of 152 pixels, a height of 335 or more gives the full size (k = 1). A height
    // of 200 gives 200 / 334.4, about 0.6, so a handle of 91 pixels. At 100 the ratio would be
    // 0.3, and the lower limit of 0.4 holds the handle at 61 pixels. The inner max avoids a
    // division by zero.
    const double k = std::clamp(height / (2.2 * std::max(1.0, handlePx)), 0.4, 1.0);
    c.thumbSize = QSizeF(96 * k, 152 * k);
    auto *fader = new controls::VerticalFader(c, cell);
    fader->setObjectName(QStringLiteral("verticalSlider"));
    fader->setMinimumHeight(std::max(40, int(height)));
    if (form.invertedBytes) {
        // Position 100 (the top) is byte 0.
        controls::ParamPort port = controls::paramPortOf(*binding);
        // Reading and writing must mirror in the same way, or the handle would jump after a drag:
        // byte 30 shows at position 70, and position 70 writes byte 30. The clamp keeps a byte
        // above 100 from giving a negative position.
        port.value = [binding] { return 100 - std::clamp(binding->valueOrMin(), 0, 100); };
        port.minimum = [] { return 0; };
        port.maximum = [] { return 100; };
        port.write = [binding](int position) { binding->write(100 - std::clamp(position, 0, 100)); };
        controls::attachParam(*fader, std::move(port));
    } else {
        // The writes select the block themselves (Qt40Commands::setBlockParam).
        controls::attachParam(*fader, controls::paramPortOf(*binding));
    }
    col->addWidget(fader, 1);
    auto *nameLabel = textLabel(name, cell, 36);
    nameLabel->setObjectName(QStringLiteral("paramName"));
    col->addWidget(nameLabel);
    if (valueText) {
        // The text is made from the parameter's own value, not from the fader's position, so an
        // inverted cell shows the byte's meaning and not the mirrored number. The first call fills
        // the label, which was created empty; later ones come with the binding's changes and end
        // with the label.
        auto show = [valueText, binding, shown, unit] { valueText->setText(shownValueText(shown(binding->valueOrMin()), unit)); };
        show();
        follow(binding, valueText, show);
    }
    cell->setProperty("paramIndex", n);
    return cell;
}


} // namespace zyvo::families::qt40::panel_builders
