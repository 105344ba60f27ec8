/*
 * Turns slider moves and wheel turns into changes of the current preset's level and keeps the
 * panel's text and handle in step with the model. Both inputs meet in setPatchLevel, which works
 * out a target and hands it to the throttle; applyLevel then stores it through the controller and
 * calls refresh. The model's preset signal also leads to refresh, so a level changed elsewhere
 * shows up here. Because refresh moves the slider itself, m_syncing separates those moves from the
 * player's.
 */
#include "app/families/qt_40/qt40_patch_level.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace zyvo::families::qt40 {

namespace {
constexpr int kLevelMax = 100;
} // namespace

// A given value wins over a delta: 120 is held to 100. Only the sign of the delta counts, so from
// level 50 a delta of 120 gives 49 and one of -360 gives 51; at level 0 a positive delta stays at
// 0.
std::optional<int> patchLevelTarget(int current, std::optional<int> value, std::optional<double> tm) {
    if (value) return std::clamp(*value, 0, kLevelMax);
    if (tm) return std::clamp(current + (*tm >= 0 ? -1 : 1), 0, kLevelMax);
    return std::nullopt;
}

Qt40PatchLevelPanel::Qt40PatchLevelPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("qt40PatchLevelPanel"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#qt40PatchLevelPanel { background: #1f1f1f; border-radius: 12px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);
    auto *title = controls::scaledLabel(QStringLiteral("Patch Level"), Qt::white, 34, true, this, controls::LabelColour::sheet, 10);
    title->setObjectName(QStringLiteral("patchLevelTitle"));
    column->addWidget(title);
    m_value = controls::scaledLabel(QString(), Qt::white, 30, false, this, controls::LabelColour::sheet, 10);
    m_value->setObjectName(QStringLiteral("patchLevelValue"));
    m_value->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_value);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(controls::scaledLabel(QStringLiteral("-12dB"), Qt::white, 26, false, this, controls::LabelColour::sheet, 10));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("patchLevelSlider"));
    m_slider->setRange(0, kLevelMax);
    m_slider->setMinimumWidth(240);
    m_slider->setMinimumHeight(30);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 6px; background: #3a3a3a; border-radius: 3px; }"
        "QSlider::sub-page:horizontal { background: #4fd1c5; border-radius: 3px; }"
        "QSlider::handle:horizontal { width: 22px; margin: -8px 0; border-radius: 11px; background: #a0ebe6; }"));
    // The filter sees the slider's events before the slider does, which lets the panel take over
    // its wheel handling.
    m_slider->installEventFilter(this);
    row->addWidget(m_slider, 1);
    row->addWidget(controls::scaledLabel(QStringLiteral("+12dB"), Qt::white, 26, false, this, controls::LabelColour::sheet, 10));
    column->addLayout(row);

    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        // QSlider also emits this signal when refresh calls setValue; without the flag a level
        // read from the model would be sent back as a new edit.
        if (!m_syncing) setPatchLevel(v);
    });
    // The throttle drops the edits between two sends; the value the drag ends on is applied in any case.
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        auto *p = m_model ? m_model->currentBankPreset() : nullptr;
        // Goes round the throttle, and only when the stored level still differs: if the last
        // throttled edit already brought it to 73 and the handle rests at 73, nothing more is
        // sent.
        if (p && int(p->level.value()) != m_slider->value()) applyLevel(m_slider->value());
    });
    if (m_model) connect(m_model.data(), &control::FamilyController::presetChanged, this, &Qt40PatchLevelPanel::refresh);
    // The value label starts empty, so this first call fills it; it needs both the label and the
    // slider to exist.
    refresh();
}

void Qt40PatchLevelPanel::setPatchLevel(std::optional<int> value, std::optional<double> tm) {
    auto *p = m_model ? m_model->currentBankPreset() : nullptr;
    if (!p) return;
    // The step starts from the stored level, not from an earlier target, so dropped wheel steps do
    // not add up: from 50, three quick turns of which one gets through end at 51.
    const auto level = patchLevelTarget(int(p->level.value()), value, tm);
    if (!level) return;
    // The closure holds a guarded pointer and its own copy of the level, so it does nothing if it
    // runs after the panel is gone.
    QPointer<Qt40PatchLevelPanel> self(this);
    const int l = *level;
    controls::throttledRun(m_throttle, [self, l] {
        if (self) self->applyLevel(l);
    }, true);
}

void Qt40PatchLevelPanel::applyLevel(int level) {
    // The preset is looked up again, since it may have been unloaded between the edit and this
    // call.
    auto *p = m_model ? m_model->currentBankPreset() : nullptr;
    if (!p) return;
    control::setPresetLevel(*m_controller, level);
    refresh();
}

QString Qt40PatchLevelPanel::levelText() const { return m_value->text(); }

void Qt40PatchLevelPanel::refresh() {
    const auto *p = m_model ? m_model->currentBankPreset() : nullptr;
    // Without a loaded preset the panel shows raw level 0.
    const int level = p ? int(p->level.value()) : 0;
    m_value->setText(control::presetLevelText(level));
    // While the handle is held only the text follows; moving the handle to the stored level would
    // pull it away from the pointer in mid-drag.
    if (m_slider->isSliderDown()) return;
    // setValue emits valueChanged before it returns, so setting the flag just around the call is
    // enough.
    m_syncing = true;
    m_slider->setValue(level);
    m_syncing = false;
}

void Qt40PatchLevelPanel::wheelEvent(QWheelEvent *event) {
    // The delta counts the way a scroll view does: positive when the wheel turns down (towards the user).
    setPatchLevel(std::nullopt, -double(event->angleDelta().y()));
    // An accepted wheel event does not travel on to the parent widget.
    event->accept();
}

bool Qt40PatchLevelPanel::eventFilter(QObject *watched, QEvent *event) {
    // The wheel over the slider steps the level by one, as over the rest of the panel.
    if (watched == m_slider && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        // Returning true ends the event here; otherwise the slider would add its own wheel step to
        // the panel's.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void showQt40PatchLevelDialog(control::Qt40Commands &controller) {
    auto *panel = new Qt40PatchLevelPanel(&controller, &controller.model());
    // The scaled width has a floor of 560 pixels: where 900 units scale to 450, the panel is still
    // 560 wide.
    panel->setFixedWidth(std::max(560, controls::wi(900)));
    controls::DialogOptions options;
    options.tag = kQt40PatchLevelDialogTag;
    options.keepSingle = true;
    options.closeOnMaskTap = true;
    options.maskColour = QColor(0, 0, 0, 128);
    controls::DialogLayer::instance().showCustom(panel, options);
}

} // namespace zyvo::families::qt40
