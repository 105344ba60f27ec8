/*
 * The drum machine dialog: it shows the model's drum record and sends each edit through the tools
 * layer as a set of drum values. Edits go out from the switch, the pickers, the sliders and TAP,
 * and the model's changed signal brings the state back through refresh, which rewrites every
 * control. The m_refreshing flag breaks the loop between the two, since setting a slider would
 * otherwise count as an edit. The page object is opened at the end of the constructor and closed
 * in the destructor. A static initialiser at the end registers the dialog as the second family's
 * drum body.
 */
#include "app/families/rb7k/dialogs/rb7k_drum_dialog.h"

#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/rb7k/rb7k_wiring.h"
#include "app/control/ui_port.h"
#include "app/controls/fitting_text.h"
#include "app/controls/assets.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/home/rb7k_block_panel.h"
#include "app/families/rb7k/home/rb7k_face_button.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "app/models/popups/preset_copy_swap.h"
#include "app/tools/tool_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::families::rb7k {

namespace {

// Scaled lengths never fall below one pixel.
int units(double v) { return std::max(1, controls::wi(v)); }

QString fontPx(double size) { return QStringLiteral(" font-size: %1px;").arg(std::max(11, controls::sp(size))); }

// Without a model or a drum record the first pattern, 0, stands in; stray values are held to
// 0..99.
int patternOf(const control::Rb7kStateModel *c) {
    return c && c->drum() ? std::clamp(int(c->drum()->drumPattern->value()), 0, 99) : 0;
}

constexpr const char *kSliderNames[5] = {"Bass", "Middle", "Treble", "Volume", "Tempo"};

} // namespace

// The room for a list beside its picker, never negative. At scale 1, with the picker at 300, 90
// high, on a 1000 high screen without inset, there is 1000 - 300 - 24 - 90 - 20 = 566 below and
// 300 - 24 = 276 above.
double drumListHeight(bool below, double top, double pickerHeight, double screenHeight, double bottomInset, double scale) {
    return std::max(0.0, below ? screenHeight - top - 24 * scale - pickerHeight - 20 * scale - bottomInset : top - 24 * scale);
}

QString drumCategoryText(int pattern) {
    const auto &table = tools::drumPatternTable();
    // Each category spans ten pattern numbers, so pattern 37 belongs to entry 3. The table needs
    // an entry for every tenth up to 9.
    return table.at(std::clamp(pattern, 0, 99) / 10).name;
}

QString drumPatternText(int pattern) { return tools::drumPatternName(std::clamp(pattern, 0, 99)); }

// An unknown tempo counts as 0 and so shows as the lowest one, 40.
int drumShownTempo(std::optional<int> recordTempo) { return std::clamp(recordTempo.value_or(0), 40, 240); }

Rb7kDrumDialog::Rb7kDrumDialog(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_model(&model), m_page(controller) {
    setObjectName(QStringLiteral("rb7kDrumDialog"));
    setMinimumSize(units(1500), units(620));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(units(60), units(40), units(60), units(50));
    column->setSpacing(units(40));

    // Title bar: the drum picture and "Drum"; the on/off switch at the right.
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setFixedSize(units(70), units(70));
    icon->setPixmap(controls::tintedPixmap(controls::assetPixmap(QStringLiteral("assets/image/more_icon/more_icon_drum_2.png"), icon->size()),
                                           QColor(0xBB, 0xBB, 0xBB)));
    titleRow->addWidget(icon);
    auto *title = new QLabel(rb7kTextsOf().text(QStringLiteral("Drum")), this);
    title->setObjectName(QStringLiteral("rb7kDrumTitle"));
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;") + fontPx(52));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    m_switch = new Rb7kFaceButton(QStringLiteral("assets/image/controlIcon/control_icon_bypass_1.png"), QSize(units(110), units(110)),
                                  QSize(units(90), units(90)), [this] { toggleOn(); }, std::nullopt, this);
    m_switch->setObjectName(QStringLiteral("rb7kDrumSwitch"));
    m_switch->setToolTip(rb7kTextsOf().text(QStringLiteral("Drum on/off")));
    titleRow->addWidget(m_switch);
    column->addLayout(titleRow);
    column->addStretch(1);

    // The rhythm: category (fixed width) and pattern (the rest of the row).
    auto *pickRow = new QHBoxLayout;
    pickRow->setSpacing(units(30));
    m_category = buildNameDropdownRow([this] { openPicker(false); }, 420, this);
    m_category->setObjectName(QStringLiteral("rb7kDrumCategory"));
    const int nameSize = std::max(11, controls::sp(44));
    m_category->nameLabel()->setStyle(controls::TextStyle{QColor(0x74, 0xEC, 0xED), double(nameSize), 700}, nameSize, nameSize);
    pickRow->addWidget(m_category);
    m_pattern = buildNameDropdownRow([this] { openPicker(true); }, 900, this);
    m_pattern->setObjectName(QStringLiteral("rb7kDrumPattern"));
    m_pattern->nameLabel()->setStyle(controls::TextStyle{Qt::white, double(nameSize), 700}, nameSize, nameSize);
    // Lifting the maximum width and letting the row expand allows the stretch factor to widen it
    // beyond the width it was built with.
    m_pattern->setMaximumWidth(QWIDGETSIZE_MAX);
    m_pattern->setSizePolicy(QSizePolicy::Expanding, m_pattern->sizePolicy().verticalPolicy());
    pickRow->addWidget(m_pattern, 1);
    column->addLayout(pickRow);
    column->addStretch(1);

    // Tones, volume and tempo: a labelled slider each, then TAP.
    auto *sliderRow = new QHBoxLayout;
    sliderRow->setSpacing(units(40));
    for (int i = 0; i < 5; ++i) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(units(12));
        auto *name = new QLabel(QString::fromLatin1(kSliderNames[i]), this);
        name->setStyleSheet(QStringLiteral("color: #BBBBBB; font-weight: bold;") + fontPx(36));
        cell->addWidget(name);
        auto *slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("rb7kDrumSlider%1").arg(QString::fromLatin1(kSliderNames[i])));
        // The tempo slider counts from 0 but stands for 40..240 bpm, so position 80 means 120. Its
        // handler adds the 40 and refresh takes it off again; the two must stay in step.
        slider->setRange(0, i == 4 ? 200 : 100);
        slider->setStyleSheet(rb7kLevelSliderStyle());
        slider->setMinimumWidth(units(200));
        cell->addWidget(slider);
        auto *value = new QLabel(this);
        value->setStyleSheet(QStringLiteral("color: white;") + fontPx(34));
        cell->addWidget(value, 0, Qt::AlignHCenter);
        m_sliders[std::size_t(i)] = slider;
        m_values[std::size_t(i)] = value;
        connect(slider, &QSlider::valueChanged, this, [this, i](int v) {
            // The program's own setValue calls also arrive here and must not be sent to the device
            // as edits.
            if (m_refreshing) return;
            if (i == 4) setTempo(40 + v);
            else setLevel(i, v);
        });
        sliderRow->addLayout(cell, i == 4 ? 2 : 1);
    }
    m_tap = newRb7kTapButton(QStringLiteral("TAP"), QSize(units(170), units(130)), this);
    m_tap->setObjectName(QStringLiteral("rb7kDrumTap"));
    connect(m_tap, &QPushButton::clicked, this, [this] { tap(); });
    sliderRow->addWidget(m_tap, 0, Qt::AlignBottom);
    column->addLayout(sliderRow);
    column->addStretch(1);

    connect(&model, &control::FamilyController::changed, this, &Rb7kDrumDialog::refresh);
    // Fills the controls before the page opens. It needs all five sliders and their value labels,
    // so it cannot move further up.
    refresh();
    m_page.open();
}

// Closing stops the drum: its attached lists close and the drum mode goes off.
Rb7kDrumDialog::~Rb7kDrumDialog() { m_page.close(); }

void Rb7kDrumDialog::refresh() {
    const codec::DrumState *d = m_controller ? m_model->drum() : nullptr;
    // Set before the first setValue, because valueChanged is delivered at once, inside that call.
    // An early return added between here and the reset would leave the sliders dead.
    m_refreshing = true;
    const int pattern = patternOf(m_model.data());
    m_category->setText(drumCategoryText(pattern));
    m_pattern->setText(drumPatternText(pattern));
    const bool on = d && d->drumPlay->value() == 1;
    m_switch->setOn(on);
    const QString picture = on ? QStringLiteral("assets/image/controlIcon/control_icon_bypass_2.png")
                               : QStringLiteral("assets/image/controlIcon/control_icon_bypass_1.png");
    m_switch->setPicture(picture);
    // In slider order, bass to volume. Without a drum record the entries are null and show as 0.
    const codec::Uint8Field *levels[4] = {d ? d->drumBass : nullptr, d ? d->drumMiddle : nullptr, d ? d->drumTreble : nullptr,
                                          d ? d->drumLevel : nullptr};
    for (int i = 0; i < 4; ++i) {
        const int v = levels[i] ? std::clamp(int(levels[i]->value()), 0, 100) : 0;
        m_sliders[std::size_t(i)]->setValue(v);
        m_values[std::size_t(i)]->setText(QString::number(v));
    }
    const int tempo = drumShownTempo(d ? std::optional<int>(d->tempo()) : std::nullopt);
    m_sliders[4]->setValue(tempo - 40);
    m_values[4]->setText(QString::number(tempo));
    m_refreshing = false;
}

void Rb7kDrumDialog::toggleOn() {
    if (!m_controller || !m_model->drum()) return;
    // Only an off switch (0) turns on; anything else, even a stray 2, turns off.
    tools::DrumValues v;
    v.play = m_model->drum()->drumPlay->value() == 0 ? 1 : 0;
    tools::setDrumValues(*m_controller, v);
    // Shows what the model holds right after the call; later changes come through its changed
    // signal.
    refresh();
}

void Rb7kDrumDialog::openPicker(bool patterns) {
    if (!m_controller || !m_model->drum()) return;
    Rb7kNameDropdownRow *picker = patterns ? m_pattern : m_category;
    models::OptionListControl control;
    control.key = patterns ? QStringLiteral("pattern") : QStringLiteral("category");
    // The pattern list joins the patterns of all categories in table order, while the category
    // list has one entry for each. Pattern 37 thus has its label at entry 3 in the category list.
    for (const auto &c : tools::drumPatternTable()) {
        if (patterns) control.options << c.patterns;
        else control.options << c.name;
    }
    // The category list holds tens of patterns: its value is the pattern, its label the entry at a tenth of it.
    control.tenths = !patterns;
    control.value = patternOf(m_model.data());
    // The picker and the window may be gone by the time the list closes, so the callback works
    // with guarded pointers.
    QPointer<Rb7kNameDropdownRow> row(picker);
    QPointer<QWidget> screen(window());
    // The family's option pop-up decides the side; the list is as wide as its picker and no taller than the
    // room on that side.
    models::OptionPicker list = [row, screen](QWidget *target, QStringList items, int current, bool below) -> QCoro::Task<std::optional<int>> {
        controls::ChoicePopupOptions o;
        // The vertical alignment follows the side that was decided: 1 puts the list below the
        // target, -1 above it.
        o.alignment = {0, below ? 1.0 : -1.0};
        o.tag = kRb7kDrumListTag;
        o.matchTargetWidth = true;
        o.minWidth = units(300);
        if (screen && row) {
            const double top = row->mapTo(screen, QPoint(0, 0)).y();
            // The limit uses the same side as the alignment. The floor of 132 units keeps the list
            // usable when hardly any room is left.
            o.maxHeight = std::max(units(132), int(drumListHeight(below, top, row->height(), screen->height(), 0, controls::w(1))));
        }
        if (row) row->setOpen(true);
        auto future = controls::showChoicePopup(target, items, current, o);
        const QVariant result = co_await controls::waitDialog(future);
        // The row is checked again because it may have been destroyed while the list was open.
        if (row) row->setOpen(false);
        bool ok = false;
        const int index = result.toInt(&ok);
        // Anything but a real int counts as no choice. The type is tested as well because toInt
        // would also convert other types, such as a numeric string.
        if (!result.isValid() || result.typeId() != QMetaType::Int || !ok) co_return std::nullopt;
        co_return index;
    };
    QPointer<Rb7kDrumDialog> self(this);
    // Both lists end here with a pattern number, so a category choice also goes through
    // choosePattern.
    models::openOptionListPopup(picker, control, [self](const QString &, int pattern) {
        if (self) self->choosePattern(pattern);
    }, list);
}

void Rb7kDrumDialog::choosePattern(int pattern) {
    // An out-of-range pattern is ignored, not clamped, so a bad value cannot select a rhythm
    // nobody picked.
    if (!m_controller || !m_model->drum() || pattern < 0 || pattern > 99) return;
    tools::DrumValues v;
    v.pattern = pattern;
    // The device takes a moment to load a rhythm: the overlay shows while it does.
    control::uiPort().showLoading();
    auto sending = tools::setDrumValues(*m_controller, v);
    QPointer<control::Rb7kCommands> controller = m_controller;
    // The pending send is moved into the coroutine's parameters and so outlives this method. The
    // overlay goes away when the send completes, while the refresh below does not wait for it.
    [](auto sending, QPointer<control::Rb7kCommands> controller) -> QCoro::Task<void> {
        co_await sending;
        control::uiPort().dismissLoading();
    }(std::move(sending), controller);
    refresh();
}

void Rb7kDrumDialog::setLevel(int slider, int percent) {
    // Covers sliders 0 to 3 only; the tempo at index 4 has its own range and goes through
    // setTempo.
    if (!m_controller || !m_model->drum() || slider < 0 || slider > 3) return;
    tools::DrumValues v;
    (slider == 0 ? v.bass : slider == 1 ? v.middle : slider == 2 ? v.treble : v.level) = std::clamp(percent, 0, 100);
    tools::setDrumValues(*m_controller, v);
    // The label is written directly, so the number follows the drag without waiting for the model.
    m_values[std::size_t(slider)]->setText(QString::number(std::clamp(percent, 0, 100)));
}

void Rb7kDrumDialog::setTempo(int bpm) {
    if (!m_controller || !m_model->drum()) return;
    tools::DrumValues v;
    // The slider handler already passes 40..240 here; the clamp further down affects just the
    // label.
    v.tempo = bpm;
    tools::setDrumValues(*m_controller, v);
    m_values[4]->setText(QString::number(std::clamp(bpm, 40, 240)));
}

void Rb7kDrumDialog::tap() {
    // The tap state is a member, so it carries over from one click to the next and starts afresh
    // with each new dialog.
    if (m_controller) tools::tapTempoRb7k(m_taps, *m_controller, tools::tapClockSeconds(), true);
}

void Rb7kDrumDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1));
    p.setBrush(QColor(0x1A, 0x1A, 0x1A));
    // The half-pixel inset centres the one-pixel outline on the edge pixels; without it half of
    // the line would fall outside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), units(40), units(40));
}

namespace {
// The family's drum dialog is the body of "DrumDialog" for the second family.
const bool g_drumDialogInstalled = [] {
    // Runs during static initialisation and only stores the builder. The dialog is made when the
    // builder is called, and a registry without this family's commands yields no widget.
    tools::setToolDialogBody(tools::drumDialogTag(), frame::FamilySlot::Second, [](frame::ServiceRegistry &r) -> QWidget * {
        auto *c = control::rb7kCommandsIn(r);
        return c ? new Rb7kDrumDialog(*c, c->model()) : nullptr;
    });
    return true;
}();
} // namespace

} // namespace zyvo::families::rb7k
