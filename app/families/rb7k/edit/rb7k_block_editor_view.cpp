/*
 * Builds the controls for the selected block of the current preset and swaps them when the
 * selection needs different ones. The view at the end boils the state model down to a small key of
 * block type, model number, parameter count and tube type, and replaces its content widget when
 * that key differs from the last one. In between, values reach the controls through
 * BlockParamBinding objects, each tied to one byte of a block's record and parented to the widget
 * that uses it. The panels in the middle pick which bytes get a control and page them where there
 * are too many for one view. User input goes the other way, from a control through its binding's
 * write.
 */
#include "app/families/rb7k/edit/rb7k_block_editor_view.h"
#include "app/controls/interaction_wrappers.h"
#include "app/families/rb7k/edit/rb7k_block_param_panel.h"
#include "app/families/rb7k/edit/rb7k_edit_style.h"
#include "app/families/rb7k/edit/rb7k_ir_mic_controls.h"
#include "app/families/rb7k/edit/rb7k_routing_panel.h"

#include "app/codec/fields.h"
#include "app/control/rb7k/rb7k_block_editor.h"
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/rb7k/rb7k_ir_side.h"
#include "app/control/rb7k/rb7k_ir_slot_host.h"
#include "app/control/rb7k/rb7k_wiring.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/fitting_text.h"
#include "app/controls/param_attach.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/models/popups/preset_copy_swap.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "app/controls/update_rules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::families::rb7k {

namespace {

using catalog::Rb7kBlockType;
using K = catalog::ParamControlKind;

using namespace edit_style;

} // namespace

// A name's place in this list is the number stored in the tube byte, and rb7kPowerAmpKnobs
// branches on the same numbers. Reordering or inserting a name would shift both the stored meaning
// and the knobs: 0 is EL84, 4 is SOLID STATE.
const QStringList &rb7kPowerTubeNames() {
    static const QStringList names{"EL84", "EL34", "6V6", "6L6", "SOLID STATE"};
    return names;
}

// Byte 14 changes its role with the tube: CUT for type 0, BIAS for types 1 to 3, and LEVEL for
// type 4, where byte 15 gets no knob. A tube change can therefore need other tiles, which is why
// the tube is part of the view's rebuild key.
QList<std::pair<QString, int>> rb7kPowerAmpKnobs(int tube) {
    if (tube == 0) return {{"CUT", 14}, {"LEVEL", 15}};
    if (tube >= 1 && tube <= 3) return {{"BIAS", 14}, {"LEVEL", 15}};
    if (tube == 4) return {{"LEVEL", 14}};
    return {};
}

// Positions run from 0 at the top to 1 at the bottom, so the percent is turned over: 75 becomes
// position 0.25, and 100 becomes 0, the upper bound. The bounds lose their fractions towards zero,
// so 12.5 and -12.5 count as 12 and -12.
double rb7kEqShownValue(int percent, double min, double max) {
    // The slider's top is its first bound: a stored percent sits that far up from the bottom.
    return controls::bubbleSliderValueAtPosition(1.0 - percent / 100.0, std::trunc(max), std::trunc(min));
}

// ---- knob tile ----

Rb7kParamKnobTile::Rb7kParamKnobTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                                     const std::optional<QString> &secondLabel, QColor accent, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kKnobTile_") + name);
    m_binding = new control::BlockParamBinding(source, address, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(units(6));
    column->addStretch(1);
    const int side = units(190);
    // One line at the caption's size; a name too long for it is cut with an ellipsis and reads whole under the pointer.
    const controls::TextStyle nameStyle{Qt::white, double(std::max(11, controls::sp(40))), 700};
    m_name = new controls::BoundedText(name, nameStyle, int(nameStyle.size), int(nameStyle.size), 1, std::nullopt, this);
    // The label keeps this function beyond the constructor, so the name and the style are captured
    // by value.
    m_name->setReplacement([name, nameStyle] {
        return controls::withTooltip(controls::elidedReplacement(name, nameStyle, Qt::AlignCenter, 1)(), name, nameStyle);
    });
    // The fixed width, 40 units wider than the knob, keeps a long name from stretching the tile
    // and pushing its neighbours apart.
    m_name->setFixedWidth(side + units(40));
    column->addWidget(m_name, 0, Qt::AlignHCenter);
    if (secondLabel) {
        auto *second = caption(*secondLabel, this, 34);
        second->setStyleSheet(textStyle(34, QStringLiteral("rgba(255,255,255,122)")));
        column->addWidget(second, 0, Qt::AlignHCenter);
    }
    controls::RotaryKnobConfig c;
    c.size = side;
    c.valueColour = accent;
    c.trackColour = QColor(0x30, 0x30, 0x30);
    c.labelStyle = controls::TextStyle{accent, double(std::max(11, controls::sp(40))), 700};
    m_knob = new controls::RotaryKnob(c, this);
    m_knob->setObjectName(QStringLiteral("rb7kParamKnob"));
    controls::attachParam(*m_knob, controls::paramPortOf(*m_binding));
    // The filter is what lets the tile see the knob's double click before the knob handles it.
    m_knob->installEventFilter(this);
    // A short window squeezes the editor; the knob keeps its whole face and the gaps give way instead.
    m_knob->setMinimumSize(m_knob->sizeHint());
    column->addWidget(m_knob, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Only the double click on the knob is consumed; returning true keeps it from the knob's own mouse
// handling, and other events go on as usual.
bool Rb7kParamKnobTile::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_knob && event->type() == QEvent::MouseButtonDblClick) {
        // The middle value is held to the parameter's range, so a parameter that ends at 40 gets
        // 40 and not 50.
        m_binding->write(m_binding->range().clamp(50));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- choice tile ----

Rb7kParamChoiceTile::Rb7kParamChoiceTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                                         QStringList options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("rb7kChoiceTile_") + name);
    m_binding = new control::BlockParamBinding(source, address, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(units(10));
    column->addStretch(1);
    m_box = new QPushButton(this);
    m_box->setObjectName(QStringLiteral("rb7kChoiceBox"));
    controls::ClickRegion::attach(m_box);
    m_box->setStyleSheet(boxStyle());
    m_box->setMinimumWidth(units(200));
    column->addWidget(m_box, 0, Qt::AlignHCenter);
    column->addWidget(caption(name, this), 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_box, &QPushButton::clicked, this, &Rb7kParamChoiceTile::openList);
    connect(m_binding, &control::BlockParamBinding::changed, this, &Rb7kParamChoiceTile::refresh);
    // The changed signal reports later changes only, so the first text is set by hand. This has to
    // come after the box and the binding exist, since refresh uses both.
    refresh();
}

// The stored value is used directly as an index into the options: with three options, 2 shows the
// third, while 3 or a negative value shows the dashes.
void Rb7kParamChoiceTile::refresh() {
    const int v = m_binding->valueOrMin();
    m_box->setText(v >= 0 && v < m_options.size() ? m_options[v] : QStringLiteral("--"));
}

void Rb7kParamChoiceTile::openList() {
    const int v = m_binding->valueOrMin();
    // A stored value outside the options has nothing to mark as current: the list stays shut.
    if (v < 0 || v >= m_options.size()) return;
    // The list can still be open when a rebuild deletes this tile and its binding. The guarded
    // pointer then reads as null and the late choice is dropped.
    QPointer<control::BlockParamBinding> binding(m_binding);
    models::OptionListControl control;
    control.key = objectName();
    control.value = v;
    control.options = m_options;
    // Below a box in the upper half of the screen, above one in the lower half.
    models::openOptionListPopup(m_box, control, [binding, v](const QString &, int chosen) {
        // The choice is compared with the value the list was opened on, so picking the marked
        // option again sends no write.
        if (binding && chosen != v) binding->write(chosen);
    });
}

// ---- power amp ----

Rb7kPowerAmpSection::Rb7kPowerAmpSection(control::BlockParamSource &source, int tube, QWidget *parent)
    : QWidget(parent), m_source(source) {
    setObjectName(QStringLiteral("rb7kPowerAmpSection"));
    // This binding serves the write side here. The picture shown comes from the tube passed to the
    // constructor, and a new tube type reaches the screen when the view builds a new section.
    m_binding = new control::BlockParamBinding(source, control::Rb7kBlockParams::address(Rb7kBlockType::amp, kTubeByte), this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(units(40));
    auto *column = new QVBoxLayout;
    column->addStretch(1);
    QPointer<control::BlockParamBinding> binding(m_binding);
    // The tube list is a plain option button's: it opens above the section.
    m_tube = new Rb7kPictureChoice(rb7kPowerTubePictures(), rb7kPowerTubeNames(), tube, QSize(units(240), units(240)),
                                   [binding](int chosen) {
                                       if (binding) binding->write(chosen);
                                   },
                                   true, this);
    m_tube->setObjectName(QStringLiteral("rb7kPowerTube"));
    column->addWidget(m_tube, 0, Qt::AlignHCenter);
    column->addWidget(caption(QStringLiteral("POWER AMP"), this), 0, Qt::AlignHCenter);
    column->addStretch(1);
    row->addLayout(column);
    // The loop assumes a record that reaches byte 15. The view ensures this by leaving the tube at
    // -1, and so building no section, for a record under kMinRecordSize. An unknown tube type
    // gives an empty list, leaving the tube choice on its own.
    for (const auto &[name, byte] : rb7kPowerAmpKnobs(tube)) {
        auto *tile = new Rb7kParamKnobTile(source, control::Rb7kBlockParams::address(Rb7kBlockType::amp, byte), name,
                                           std::nullopt, kOrange, this);
        m_knobs << tile;
        row->addWidget(tile);
    }
}

void Rb7kPowerAmpSection::openTubeList() { m_tube->openList(); }

// ---- EQ panel ----

Rb7kEqBlockPanel::Rb7kEqBlockPanel(control::BlockParamSource &source, const QList<catalog::Rb7kModelParam> &params, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kEqBlockPanel"));
    // The count rounds up: ten parameters make (10 + 3) / 4 = 3 pages, and none make 0.
    m_pages = rb7kEqPageCount(int(params.size()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(units(30), 0, units(30), 0);
    const auto arrow = [this](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFixedSize(units(90), units(90));
        b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: white; font-size: %1px; }"
                                        "QPushButton:disabled { color: #404040; }")
                             .arg(std::max(14, controls::sp(60))));
        return b;
    };
    m_back = arrow(QStringLiteral("\u25C0"), QStringLiteral("rb7kEqBack"));
    m_forward = arrow(QStringLiteral("\u25B6"), QStringLiteral("rb7kEqForward"));
    row->addWidget(m_back);
    row->addStretch(1);
    // The sliders of all pages are made and bound at once, and paging merely shows and hides them.
    // Both lists grow in the same step, so one index means the same band in each; showPage and
    // visibleSliders depend on that.
    for (const auto &p : params) {
        auto *band = new Rb7kParamSliderTile(source, control::Rb7kBlockParams::address(Rb7kBlockType::eq, control::rb7kParamByte(p)), p,
                                             true, this);
        row->addWidget(band);
        m_columns << band;
        m_sliders << band->slider();
    }
    row->addStretch(1);
    row->addWidget(m_forward);
    connect(m_back, &QPushButton::clicked, this, [this] { goToPage(m_page - 1); });
    connect(m_forward, &QPushButton::clicked, this, [this] { goToPage(m_page + 1); });
    // Goes last, because it touches both arrows and the columns made above.
    showPage();
}

// Picks by index and not by the widgets' visible flag, so the answer is right even before the
// panel itself is on screen. Slider 5 lies on page 5 / 4 = 1, the second one.
QList<QSlider *> Rb7kEqBlockPanel::visibleSliders() const {
    QList<QSlider *> out;
    for (int i = 0; i < m_sliders.size(); ++i)
        if (i / kRb7kEqSlidersPerPage == m_page) out << m_sliders[i];
    return out;
}

// Out-of-range pages are held to the nearest end: with three pages, 7 becomes 2 and -1 becomes 0.
// The inner max keeps the upper bound at 0 when there are no pages, because std::clamp needs its
// bounds in order.
void Rb7kEqBlockPanel::goToPage(int page) {
    const int next = std::clamp(page, 0, std::max(0, m_pages - 1));
    if (next == m_page) return;
    m_page = next;
    showPage();
}

// Five bands put 0 to 3 on the first page and band 4 alone on the second. Each arrow is disabled
// at its own end, and both are with fewer than two pages.
void Rb7kEqBlockPanel::showPage() {
    for (int i = 0; i < m_columns.size(); ++i) m_columns[i]->setVisible(i / kRb7kEqSlidersPerPage == m_page);
    m_back->setEnabled(m_pages >= 2 && m_page > 0);
    m_forward->setEnabled(m_pages >= 2 && m_page < m_pages - 1);
}

// ---- IR knobs ----

bool rb7kIrShowsMicRow(const control::Rb7kStateModel *controller, std::optional<int> slotByte) {
    const int slot = slotByte.value_or(control::kRb7kFirstUserIrSlot);
    if (slot >= control::kRb7kFirstUserIrSlot) return false;
    // Without a controller the list is empty and the checks below still work.
    const auto entries = controller ? controller->irSlotEntries() : QList<std::optional<control::IrSlotListEntry>>{};
    // Slot 7 in a list of five looks at entry 4. An empty list gives -1, raised to 0, which the
    // size test on the next line then rejects.
    const int shown = std::max(0, std::min(slot, int(entries.size()) - 1));
    // No entry at this place leaves the name empty. An empty name differs from the dashes, so the
    // microphone row is shown while the slot names are not known yet.
    const QString name = shown < entries.size() && entries[shown] ? control::irSlotDisplayName(entries[shown]->storedName()) : QString();
    return name != QStringLiteral("--------") && shown <= 49;
}

Rb7kIrBlockPanel::Rb7kIrBlockPanel(control::BlockParamSource &source, std::shared_ptr<control::Rb7kIrSlotHost> host, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kIrBlockPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(units(30), 0, units(30), 0);
    column->setSpacing(0);
    // The cast gives null when the source's controller is not a state model, and rb7kIrShowsMicRow
    // accepts that.
    const auto *model = qobject_cast<const control::Rb7kStateModel *>(source.controller());
    // Read once, when the panel is built; the layout below does not follow later slot changes by
    // itself. The two optional parts exclude each other: the microphone row needs a slot below the
    // first user slot, the file buttons one at or above it. A missing value counts as the first
    // user slot in both tests.
    const auto slot = source.value(control::Rb7kBlockParams::address(Rb7kBlockType::ir, control::kRb7kIrSlotByte));
    // A built-in cabinet has a microphone in front of it: which one and where.
    if (rb7kIrShowsMicRow(model, slot)) {
        auto *micRow = new QHBoxLayout;
        micRow->addStretch(1);
        const auto captioned = [this](const QString &text, QWidget *control) {
            auto *box = new QVBoxLayout;
            box->setSpacing(units(12));
            box->addWidget(caption(text, this), 0, Qt::AlignLeft);
            box->addWidget(control, 0, Qt::AlignLeft);
            return box;
        };
        auto *micBinding = new control::BlockParamBinding(source, control::Rb7kBlockParams::address(Rb7kBlockType::ir, control::kRb7kIrMicByte), this);
        m_mic = new Rb7kMicCarousel(micBinding, this);
        micRow->addLayout(captioned(QStringLiteral("Mic"), m_mic));
        micRow->addSpacing(units(320));
        auto *positionBinding =
            new control::BlockParamBinding(source, control::Rb7kBlockParams::address(Rb7kBlockType::ir, control::kRb7kIrPositionByte), this);
        m_position = new Rb7kMicPositionSelector(positionBinding, this);
        micRow->addLayout(captioned(QStringLiteral("Position"), m_position));
        micRow->addStretch(1);
        column->addLayout(micRow);
        // The knobs stay whole under the row in a short window: the gap gives way first.
        column->addStretch(1);
        column->addSpacing(units(40));
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(units(80));
    row->addStretch(1);
    const struct {
        const char *name;
        std::optional<QString> label;
        int byte;
    } knobs[] = {{"H.Pass", QStringLiteral("(Hz)"), control::kRb7kIrHighPassByte},
                 {"L.Pass", QStringLiteral("(Hz)"), control::kRb7kIrLowPassByte},
                 {"Volume", std::nullopt, control::kRb7kIrVolumeByte}};
    for (const auto &k : knobs) {
        auto *tile = new Rb7kParamKnobTile(source, control::Rb7kBlockParams::address(Rb7kBlockType::ir, k.byte),
                                           QString::fromLatin1(k.name), k.label, kCyan, this);
        m_knobs << tile;
        // Knobs level with each other whether or not a label sits under the name.
        row->addWidget(tile, 0, Qt::AlignBottom);
    }
    // A user slot takes an IR from a file and gives its own back as one.
    if (host && slot.value_or(control::kRb7kFirstUserIrSlot) >= control::kRb7kFirstUserIrSlot) {
        // Import and export also copy the shared host into their handlers, which keeps it alive as
        // long as the buttons. The commands are held weakly and read as null once destroyed.
        QPointer<control::Rb7kCommands> c(&host->commands());
        const QSize box(units(150), units(190));
        m_import = new Rb7kIrFileButton(rb7kTextsOf().text(QStringLiteral("Import IR")), QStringLiteral("assets/image/icon/control_icon_import_1.png"), box,
                                        [host, c] { control::importRb7kUserIr(host, c); }, this);
        m_export = new Rb7kIrFileButton(rb7kTextsOf().text(QStringLiteral("Export IR")), QStringLiteral("assets/image/icon/control_icon_export_1.png"), box,
                                        [host, c] { control::exportRb7kIr(host, c); }, this);
        // The user IR's reset, as the IR area offers it beside import and export.
        m_reset = new Rb7kIrFileButton(rb7kTextsOf().text(QStringLiteral("Reset IR")), QStringLiteral("assets/image/more_icon/control_icon_reset_1.png"), box,
                                       [c] {
                                           if (c) control::deleteRb7kUserIr(*c);
                                       }, this);
        row->addWidget(m_import, 0, Qt::AlignBottom);
        row->addWidget(m_export, 0, Qt::AlignBottom);
        row->addWidget(m_reset, 0, Qt::AlignBottom);
    }
    row->addStretch(1);
    column->addLayout(row);
}

// ---- tap tile ----

TapTempoTile::TapTempoTile(control::Rb7kCommands &controller, tools::TapTempoDetector &detector, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_detector(detector) {
    setObjectName(QStringLiteral("rb7kTapTempoTile"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    const QString text = rb7kText(rb7kTextsOf(), QStringLiteral("设速"), QStringLiteral("設速"), QStringLiteral("Tap"));
    m_button = newRb7kTapButton(text, QSize(units(170), units(170)), this);
    m_button->setObjectName(QStringLiteral("rb7kTapTempo"));
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    // The blank caption takes up a line below the button, where a choice tile has its name.
    column->addWidget(caption(QStringLiteral(" "), this), 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_controller) tools::tapTempoRb7k(m_detector, *m_controller, tools::tapClockSeconds());
    });
}

// ---- knob pages ----

EditorParamPages::EditorParamPages(control::BlockParamSource &source, Rb7kBlockType type,
                                           const QList<catalog::Rb7kModelParam> &params, const QString &modelName, QWidget *extra,
                                           std::function<QWidget *(QWidget *)> pageEnd, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kEditorParamPages"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("rb7kEditorPagesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The strip grows to the width of the viewport, so the stretches at its two ends centre the
    // pages when they fit. When they don't, the strip keeps its minimum width and scrolls.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(units(30), 0, units(30), 0);
    row->setSpacing(units(60));
    row->addStretch(1);
    const int count = rb7kKnobPageCount(int(params.size()));
    // The gap comes from the whole parameter count and not from one page's share, so a short last
    // page is spaced like the full ones.
    const int gap = rb7kRowTileGap(type, int(params.size()));
    for (int p = 0; p < count; ++p) {
        BlockParamPanelParts parts;
        parts.form = Rb7kTileForm::EditorPage;
        parts.gap = gap;
        // A factory is handed over, not a widget, because a widget can sit on one page only and
        // each page needs its own.
        parts.tail = pageEnd;
        // Twenty parameters make three pages starting at 0, 9 and 18; mid returns just the two
        // that remain for the last.
        const int first = p * kRb7kKnobsPerPage;
        auto *page = new BlockParamPanel(source, type, params.mid(first, kRb7kKnobsPerPage), modelName, parts, strip);
        page->setObjectName(QStringLiteral("rb7kEditorPage%1").arg(p));
        row->addWidget(page);
        m_pages << page;
    }
    if (extra) {
        // The extra widget arrives without a parent. From here the strip owns it and deletes it
        // along with the pages.
        extra->setParent(strip);
        row->addWidget(extra);
    }
    row->addStretch(1);
    // The scroll area takes ownership of the strip, which was made without a parent. The strip's
    // layout is already in place, as QScrollArea requires before this call.
    scroll->setWidget(strip);
    outer->addWidget(scroll);
}

// ---- the view ----

Rb7kBlockEditorView::Rb7kBlockEditorView(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, control::Rb7kBlockEditor &editor, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_model(&model), m_editor(editor), m_params(std::make_unique<control::Rb7kBlockParams>(controller)) {
    setObjectName(QStringLiteral("rb7kBlockEditorView"));
    setMinimumHeight(units(560));
    auto *column = new QVBoxLayout(this);
    // The top margin of 20 units is counted again in rebuild, where it is added to the content's
    // height for the minimum; change the two together.
    column->setContentsMargins(0, units(20), 0, 0);
    control::followRb7kParts(model, this,
                             {.preset = true, .chain = true, .shownBlock = [this]() -> std::optional<int> { return int(currentKey().type); }},
                             [this] { refresh(); });
    // No key is stored yet, so this first call builds the content whatever the selection is.
    refresh();
}

// Defined here and not in the header, because destroying the unique_ptr needs the full
// Rb7kBlockParams type, which the header only declares.
Rb7kBlockEditorView::~Rb7kBlockEditorView() = default;

Rb7kBlockEditorView::Key Rb7kBlockEditorView::currentKey() const {
    // The defaults, type none and -1 elsewhere, are returned once the commands object is gone.
    Key key;
    if (!m_controller) return key;
    key.type = m_editor.selectedBlockType();
    const auto *block = m_model->currentBlockByName(control::rb7kBlockGroupName(key.type));
    constexpr int modelByte = control::Rb7kCcKey::blockModelPosition;
    // The cast to quint8 keeps model numbers above 127 positive, so -1 can stand for a record that
    // is missing or too short to hold a model byte.
    key.model = block && block->byteSize() > modelByte ? int(quint8(block->byteAt(modelByte))) : -1;
    // A model without a parameter list leaves -1 here, which stays distinct from an empty list's
    // 0.
    if (const auto params = control::rb7kEditorParams(*m_model, key.type, key.model)) key.params = int(params->size());
    if (key.type == Rb7kBlockType::amp && block && block->byteSize() >= Rb7kPowerAmpSection::kMinRecordSize)
        key.tube = quint8(block->byteAt(Rb7kPowerAmpSection::kTubeByte));
    return key;
}

// Turning a knob usually changes a byte outside the key, so the widgets stay in place and a drag
// is not cut off. Going from tube 1 to 2 does rebuild, although the knob names are the same.
void Rb7kBlockEditorView::refresh() {
    const Key key = currentKey();
    if (m_key && *m_key == key) return;
    m_key = key;
    rebuild(key);
}

void Rb7kBlockEditorView::rebuild(const Key &key) {
    // A write from inside the old content may be what brought this rebuild: it goes once the write is done.
    if (m_content) {
        m_content->hide();
        // Detaching takes the old panel out of the layout at once, although its deletion waits for
        // the event loop, so old and new content never share the page.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = nullptr;
    if (!m_controller) return;
    QWidget *content = nullptr;
    const auto params = control::rb7kEditorParams(*m_model, key.type, key.model);
    // The parameter list and the preset's record are looked up separately. Panels for the record's
    // bytes need the record too, or their bindings would have nothing to read.
    const bool hasBlock = m_model->currentBlockByName(control::rb7kBlockGroupName(key.type)) != nullptr;
    // The IR slot box stands above on the page; routing and blocks without parameters show a filler.
    if (key.type == Rb7kBlockType::rout) {
        content = buildRoutingChoicePanel(*m_controller, this);
    } else if (key.type == Rb7kBlockType::sr) {
        // The send/return block has no model parameters: its one row is the serial or branch Mode.
        content = buildBlockParamPanel(*m_controller, *m_params, key.type, m_taps, this);
    } else if (key.type == Rb7kBlockType::ir && hasBlock) {
        // Made when an ir block is first shown and then reused by later panels.
        if (!m_irHost) m_irHost = std::make_shared<control::Rb7kIrSlotHost>(*m_controller);
        content = new Rb7kIrBlockPanel(*m_params, m_irHost, this);
    } else if (key.type != Rb7kBlockType::rout && params && !params->isEmpty() && hasBlock) {
        if (key.type == Rb7kBlockType::eq) {
            content = new Rb7kEqBlockPanel(*m_params, *params, this);
        } else {
            QString modelName;
            if (m_model->modelCatalogue())
                if (const auto *set = m_model->modelCatalogue()->setFor(key.type); set && key.model < set->models.size())
                    modelName = set->models[key.model].name;
            // The tube is 0 or more only for an amp whose record is long enough, so this one test
            // covers both the block type and the length.
            QWidget *extra = key.tube >= 0 ? new Rb7kPowerAmpSection(*m_params, key.tube) : nullptr;
            // Delay times follow the tempo, so every delay page ends with the tap tile.
            std::function<QWidget *(QWidget *)> pageEnd;
            if (key.type == Rb7kBlockType::dly) {
                QPointer<control::Rb7kCommands> controller(m_controller);
                tools::TapTempoDetector *taps = &m_taps;
                pageEnd = [controller, taps](QWidget *page) -> QWidget * {
                    // The factory returns a widget in either case: an empty one stands in for the
                    // tap tile if the commands are gone by then.
                    return controller ? new TapTempoTile(*controller, *taps, page) : new QWidget(page);
                };
            }
            content = new EditorParamPages(*m_params, key.type, *params, modelName, extra, pageEnd, this);
        }
    }
    // Reached when the block has no record or no parameters to edit. The filler keeps the content
    // pointer set, so the layout and height steps below need no special case.
    if (!content) {
        content = new QWidget(this);
        content->setObjectName(QStringLiteral("rb7kEditorFiller"));
    }
    m_content = content;
    layout()->addWidget(content);
    // A set minimum height replaces what the layout asks for: keep the page's 560 units, but never less than
    // the content needs, or a tall block (the IR block's microphone row over its knobs) is cut at the bottom.
    setMinimumHeight(std::max(units(560), content->minimumSizeHint().height() + units(20)));
}

} // namespace zyvo::families::rb7k
