/*
 * Builds the bar at the bottom of the home page, where the current preset is picked, renamed and
 * given its tempo and level, and from which the More menu opens. What is typed goes into text
 * holders owned by the commands object and is committed by a coroutine when editing finishes. The
 * level slider sends its value straight to the controller. In the other direction, refresh()
 * brings the preset number and level back from the state model, with a flag that stops this from
 * being sent out again.
 */
#include "app/families/rb7k/home/rb7k_home_footer.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/rb7k/rb7k_footer_entries.h"
#include "app/control/ui_port.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/small_controls.h"
#include "app/controls/toasts.h"
#include "app/families/rb7k/home/rb7k_face_button.h"
#include "app/families/rb7k/home/rb7k_more_menu.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "app/frame/helpers.h"
#include "app/home/preset_select_dialog.h"
#include "app/families/rb7k/settings/rb7k_confirm_dialog.h"
#include "app/presets/rb7k_preset_files.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace zyvo::families::rb7k {

namespace {

// The unsaved-changes question before the preset list opens over a changed preset.
QCoro::Task<bool> askToSaveChangedRb7kPreset() {
    // Saving keeps the user's edits, so it is the answer drawn as the main one.
    co_return co_await askRb7kConfirm(QStringLiteral("Save Preset"), QStringLiteral("Save the changes to this preset?"),
                                      ConfirmMainAnswer::yes);
}

// Saves the current preset in its own place; true when the device took it.
QCoro::Task<bool> saveChangedRb7kPreset(QPointer<control::Rb7kCommands> c) {
    // Saving needs a live controller, a current chain preset and a known preset number; without
    // any one of them the answer is false and nothing is sent.
    if (!c || !c->model().currentChainPreset() || !c->model().presetNumber()) co_return false;
    // The preset's bytes and its number are read before the wait starts, so a preset change during
    // the save does not alter what is written or where.
    const bool saved = co_await presets::saveRb7kPresetToSlot(*c, c->model().currentChainPreset()->toBytes(), *c->model().presetNumber());
    co_return saved;
}

} // namespace


namespace {

// Scales design units to pixels, with 1 as the least result.
int units(double v) { return std::max(1, controls::wi(v)); }

// The tempo and name entries over the controller's texts: the commit rules (clamped tempo, the empty-name
// toast, the name to every record of the group) are the controller side's.
enum class Entry { Tempo, Name };
// Copies the entry texts and the preset number into a state record, lets the matching commit
// function work on it, and then writes the resulting text back to the entry. Callers drop the
// returned task, so errors have to be dealt with in here.
QCoro::Task<void> commitEntry(QPointer<control::Rb7kCommands> controller, Entry which) {
    if (!controller) co_return;
    auto state = std::make_shared<control::Rb7kFooterState>();
    state->controller = controller.data();
    state->currentNumber = controller->model().presetNumber();
    state->tempoText = controller->tempoEntry().text();
    state->nameText = controller->presetNameEntry().text();
    // Checked again at the time of the call, because the controller may go away while the commit
    // is waiting.
    state->refreshEditState = [controller] {
        if (controller) controller->refreshChainState();
    };
    state->showToast = [](const QString &text) { controls::showToast(text); };
    state->showLoading = [] { control::uiPort().showLoading(); };
    state->closeLoading = [] { control::uiPort().dismissLoading(); };
    state->languageKey = [] { return rb7kTextsOf().languageKey(); };
    try {
        auto committing = which == Entry::Tempo ? control::commitTempoEntry(*state) : control::commitPresetNameEntry(*state);
        co_await committing;
    } catch (const std::exception &e) {
        // Nobody awaits this coroutine's result, so a failure is logged here or it would go
        // unnoticed. The text is still written back afterwards.
        engine::zlog(QStringLiteral("preset entry error ") + QString::fromUtf8(e.what()));
    }
    // The controller may have been deleted during the wait, so the guard is tested once more
    // before its entries are used.
    if (!controller) co_return;
    // Only the committed entry is written back. The record also holds a copy of the other text,
    // but that copy dates from before the wait and would undo what has been typed there since.
    if (which == Entry::Tempo) controller->tempoEntry().setText(state->tempoText);
    else controller->presetNameEntry().setText(state->nameText);
}

QLabel *whiteLabel(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(std::max(13, controls::sp(44))));
    return l;
}

} // namespace

// Preset numbers count from 0 in the model and from 1 on screen: 0 gives "P01" and 11 gives "P12".
QString rb7kPresetTileText(int presetNumber) { return QStringLiteral("P") + frame::padTwoDigits(QString::number(presetNumber + 1)); }

Rb7kHomeFooter::Rb7kHomeFooter(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, Rb7kHomeHooks hooks, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_model(&model), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("rb7kHomeFooter"));
    const QString font = QStringLiteral(" font-size: %1px;").arg(std::max(13, controls::sp(44)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(units(60), units(24), units(60), units(24));
    row->setSpacing(0);

    // The row is filled from left to right, and only the name field has a stretch factor, so it
    // takes the width the other items leave over.
    row->addWidget(whiteLabel(QStringLiteral("Preset:"), this));
    row->addSpacing(units(31));
    m_tile = new QPushButton(this);
    m_tile->setObjectName(QStringLiteral("rb7kPresetNumber"));
    controls::ClickRegion::attach(m_tile);
    m_tile->setFixedSize(units(220), units(100));
    m_tile->setStyleSheet(QStringLiteral("QPushButton { background: black; color: #74ECED; font-weight: 900; border: none;"
                                         " border-radius: %1px;%2 }")
                              .arg(units(16))
                              .arg(font));
    row->addWidget(m_tile);
    row->addSpacing(units(10));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("rb7kPresetName"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setMinimumHeight(units(100));
    m_name->setMinimumWidth(units(300));
    // The device stores 24 character codes of printable ASCII.
    m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]{0,24}")), m_name));
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: #74ECED; border: none; border-radius: %1px;"
                                         " padding: 0 %2px;%3 }")
                              .arg(units(16))
                              .arg(units(16))
                              .arg(font));
    row->addWidget(m_name, 1);
    row->addSpacing(units(30));

    row->addWidget(whiteLabel(QStringLiteral("Bpm:"), this));
    row->addSpacing(units(10));
    m_tempo = new QLineEdit(this);
    m_tempo->setObjectName(QStringLiteral("rb7kTempoField"));
    m_tempo->setAlignment(Qt::AlignCenter);
    m_tempo->setFixedSize(units(240), units(100));
    // Digits only; a number above 240 becomes "240" while it is typed.
    m_tempo->setValidator(new controls::NumberRangeFormatter(control::kRb7kTempoMax, true, m_tempo));
    m_tempo->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: #98E8E8; font-weight: 600; border: none;"
                                          " border-radius: %1px;%2 }")
                               .arg(units(16))
                               .arg(font));
    row->addWidget(m_tempo);
    row->addSpacing(units(10));

    // The icon is a face button only for its look and its fade; a tap on it writes a debug line
    // and changes nothing in the preset.
    auto *levelIcon = new Rb7kFaceButton(QStringLiteral("assets/image/icon/icon_p_l.png"), QSize(units(46), units(46)),
                                         QSize(units(46), units(46)), [] { engine::zdebug(QStringLiteral("midiccmidicc")); },
                                         std::nullopt, this);
    levelIcon->setObjectName(QStringLiteral("rb7kPresetLevelIcon"));
    m_levelIcon = levelIcon;
    row->addWidget(levelIcon);
    row->addSpacing(units(10));
    row->addWidget(whiteLabel(QStringLiteral("P.L:"), this));
    row->addSpacing(units(10));

    m_level = new QSlider(Qt::Horizontal, this);
    m_level->setObjectName(QStringLiteral("rb7kPresetLevelSlider"));
    m_level->setRange(0, 100);
    m_level->setFixedSize(units(400), std::max(18, units(40)));
    m_level->setStyleSheet(rb7kLevelSliderStyle());
    row->addWidget(m_level);
    m_levelValue = new QLabel(this);
    m_levelValue->setObjectName(QStringLiteral("rb7kPresetLevelValue"));
    m_levelValue->setMinimumWidth(units(90));
    m_levelValue->setAlignment(Qt::AlignCenter);
    m_levelValue->setStyleSheet(QStringLiteral("color: white;") + font);
    row->addWidget(m_levelValue);
    row->addSpacing(units(100));

    auto *more = new Rb7kFaceButton(QStringLiteral("assets/image/icon/home_more_icon.png"), QSize(units(110), units(110)),
                                    QSize(units(100), units(100)), [this] { openMoreMenu(); }, std::nullopt, this);
    more->setObjectName(QStringLiteral("rb7kMoreButton"));
    more->setToolTip(rb7kTextsOf().text(QStringLiteral("More")));
    m_more = more;
    row->addWidget(more);

    // The texts live in the commands' entry holders: a rebuild never loses what is being typed.
    m_name->setText(controller.presetNameEntry().text());
    m_tempo->setText(controller.tempoEntry().text());
    // The comparison matters while typing: the edit comes back from the holder as a change, and
    // setting the same text again would move the cursor to the end.
    connect(&controller.presetNameEntry(), &control::TextHolder::changed, m_name, [this](const QString &t) {
        if (m_name->text() != t) m_name->setText(t);
    });
    connect(&controller.tempoEntry(), &control::TextHolder::changed, m_tempo, [this](const QString &t) {
        if (m_tempo->text() != t) m_tempo->setText(t);
    });
    // textEdited fires for the user's typing but not for setText(), so a text that arrives from
    // the holder is not sent back to it.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_controller) m_controller->presetNameEntry().setText(t);
    });
    connect(m_tempo, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_controller) m_controller->tempoEntry().setText(t);
    });
    // Fires on Enter and when the field loses focus, so leaving the field commits the tempo as
    // well.
    connect(m_tempo, &QLineEdit::editingFinished, this, [this] {
        // The task is dropped on purpose: a QCoro coroutine starts at once and runs on to its end
        // without its task object.
        auto committing = commitEntry(m_controller, Entry::Tempo);
        Q_UNUSED(committing);
    });
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        auto committing = commitEntry(m_controller, Entry::Name);
        Q_UNUSED(committing);
    });
    connect(m_tile, &QPushButton::clicked, this, [this] {
        if (!m_controller) return;
        // The dialog gets the two steps for a changed preset as callbacks, one that asks and one
        // that saves, so the question and the saving stay on this side.
        home::Rb7kUnsavedPresetSteps unsaved;
        unsaved.askToSave = &askToSaveChangedRb7kPreset;
        // A guarded copy for the save step, which may run long after this click and must not
        // depend on the footer still being there.
        QPointer<control::Rb7kCommands> c(m_controller);
        unsaved.saveCurrent = [c] { return saveChangedRb7kPreset(c); };
        auto opening = home::openRb7kPresetSelectDialog(*m_controller, std::move(unsaved));
        Q_UNUSED(opening);
    });
    // Every move of the slider and its release each send the level, as a whole number.
    connect(m_level, &QSlider::valueChanged, this, [this](int v) {
        // The number beside the slider follows every change, but the level is sent only when the
        // change did not come from refresh(). Without the flag, a value read from the model would
        // go straight back to the controller.
        m_levelValue->setText(QString::number(v));
        if (!m_refreshing && m_controller) m_controller->setPresetLevel(v);
    });
    connect(m_level, &QSlider::sliderReleased, this, [this] {
        if (m_controller) m_controller->setPresetLevel(m_level->value());
    });
    // Follows only the preset part of the model, so other state changes do not run refresh(). The
    // call after it fills the widgets for the first time.
    control::followRb7kParts(model, this, {.preset = true}, [this] { refresh(); });
    refresh();
}

void Rb7kHomeFooter::refresh() {
    if (!m_controller) return;
    // Without a known preset number the tile falls back to 0 and shows "P01".
    m_tile->setText(rb7kPresetTileText(m_model->presetNumber().value_or(0)));
    m_refreshing = true;
    // While the user holds the handle the model's value is not applied, or an update arriving in
    // the middle of a drag would pull the handle from under the pointer.
    if (!m_level->isSliderDown()) m_level->setValue(m_model->presetLevel());
    // Set directly because setValue() emits nothing when the value stays the same; on the first
    // refresh with a level of 0 the label would otherwise stay empty.
    m_levelValue->setText(QString::number(m_level->value()));
    m_refreshing = false;
}

MoreMenu *Rb7kHomeFooter::openMoreMenu() {
    QPointer<Rb7kHomeFooter> self(this);
    // Turns a hook, named by its member pointer, into a menu callback. A hook that is not set
    // gives an empty callback, so the menu can tell it from a working one. The footer and the hook
    // are tested again when the entry is chosen, since the menu may still be open after the footer
    // is gone.
    const auto entry = [self](std::function<void(QWidget *)> Rb7kHomeHooks::*hook) -> std::function<void()> {
        if (!self || !(self->m_hooks.*hook)) return {};
        return [self, hook] {
            if (self && self->m_hooks.*hook) (self->m_hooks.*hook)(self);
        };
    };
    MoreMenuCallbacks c;
    c.onTuner = entry(&Rb7kHomeHooks::openTuner);
    c.onLoop = entry(&Rb7kHomeHooks::openLoop);
    c.onDrum = entry(&Rb7kHomeHooks::openDrum);
    c.onSavePreset = entry(&Rb7kHomeHooks::savePreset);
    c.onSaveAs = entry(&Rb7kHomeHooks::saveAsPreset);
    c.onImport = entry(&Rb7kHomeHooks::importPresets);
    c.onExport = entry(&Rb7kHomeHooks::exportPresets);
    c.onReset = entry(&Rb7kHomeHooks::resetPresets);
    auto *menu = new MoreMenu(std::move(c), kRb7kMoreMenuTag);
    controls::AttachOptions o;
    // The menu and the dialog layer are given the same tag, so both refer to this menu by one
    // name; keep the two in step.
    o.tag = kRb7kMoreMenuTag;
    // The footer sits at the foot of the window: the menu opens above the button, where there is room for it.
    o.alignment = {0, -1};
    controls::DialogLayer::instance().showAttached(m_more, menu, o);
    return menu;
}

void Rb7kHomeFooter::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), QColor(0x26, 0x26, 0x26)); }

Rb7kHomeFooter *buildHomeFooter(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, Rb7kHomeHooks hooks, QWidget *parent) {
    return new Rb7kHomeFooter(controller, model, std::move(hooks), parent);
}

} // namespace zyvo::families::rb7k
