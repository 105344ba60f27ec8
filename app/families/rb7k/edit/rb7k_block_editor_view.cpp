#include "app/families/rb7k/edit/rb7k_block_editor_view.h"
#include "app/families/rb7k/edit/rb7k_ir_mic_controls.h"
#include "app/families/rb7k/edit/rb7k_routing_panel.h"

#include "app/codec/fields.h"
#include "app/control/rb7k_block_editor.h"
#include "app/control/rb7k_block_params.h"
#include "app/control/rb7k_controller.h"
#include "app/control/rb7k_ir_slot_host.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/param_attach.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::families::rb7k {

namespace {

using catalog::Rb7kBlockType;
using K = catalog::ParamControlKind;

int units(double v) { return std::max(1, controls::wi(v)); }
const QColor kCyan(0x74, 0xEC, 0xED);
const QColor kOrange(241, 154, 52);

QString textStyle(double size, const QString &colour = QStringLiteral("white"), bool bold = true) {
    return QStringLiteral("color: %1; font-size: %2px;%3")
        .arg(colour)
        .arg(std::max(11, controls::sp(size)))
        .arg(bold ? QStringLiteral(" font-weight: bold;") : QString());
}

QString boxStyle() {
    return QStringLiteral("QPushButton { background: black; color: #74ECED; font-weight: bold; border: 1px solid #444444;"
                          " border-radius: %1px; padding: 4px 10px; font-size: %2px; }"
                          "QPushButton:pressed { background: #222222; }")
        .arg(std::max(4, controls::wi(20)))
        .arg(std::max(11, controls::sp(38)));
}

QLabel *caption(const QString &text, QWidget *parent, double size = 38) {
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(textStyle(size));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Opens a choice list under (or over) a box and hands a chosen index to `onChosen`.
void openChoices(QWidget *box, const QStringList &items, int current, bool below, QObject *context,
                 std::function<void(int)> onChosen) {
    if (items.isEmpty()) return;
    controls::ChoicePopupOptions o;
    o.alignment = {0, below ? 1 : -1};
    auto future = controls::showChoicePopup(box, items, current, o);
    QPointer<QObject> alive(context);
    auto onClosed = [alive, onChosen](const QVariant &result) {
        if (!alive || result.typeId() != QMetaType::Int) return;
        onChosen(result.toInt());
    };
    if (future->isDone()) onClosed(future->result());
    else QObject::connect(future.get(), &controls::DialogFuture::finished, context, onClosed);
}

const QStringList kNotes{"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

QStringList optionsOfKind(const catalog::Rb7kModelParam &p) {
    if (!p.optionLabels.isEmpty()) return p.optionLabels;
    switch (p.kind) {
    case K::efxModel: return {"CRY", "VX", "FULL", "TALK"};
    case K::modKey: return kNotes;
    case K::ampInput2: return {"1", "2"};
    case K::ampInput4: return {"1", "2", "3", "4", "5", "6", "7", "8"};
    default: return {};
    }
}

} // namespace

const QStringList &rb7kPowerTubeNames() {
    static const QStringList names{"EL84", "EL34", "6V6", "6L6", "SOLID STATE"};
    return names;
}

QList<std::pair<QString, int>> rb7kPowerAmpKnobs(int tube) {
    if (tube == 0) return {{"CUT", 14}, {"LEVEL", 15}};
    if (tube >= 1 && tube <= 3) return {{"BIAS", 14}, {"LEVEL", 15}};
    if (tube == 4) return {{"LEVEL", 14}};
    return {};
}

double rb7kEqShownValue(int percent, double min, double max) {
    const double lo = std::trunc(min), hi = std::trunc(max);
    if (lo < 0 || hi < 0) return percent * (hi - lo) / 100.0 - hi;
    return percent * (hi - lo) / 100.0 + lo;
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
    m_name = caption(QString(), this, 40);
    m_name->setFixedWidth(side + units(40));
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, m_name->width()));
    m_name->setToolTip(name);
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
    m_knob->installEventFilter(this);
    // A short window squeezes the editor; the knob keeps its whole face and the gaps give way instead.
    m_knob->setMinimumSize(m_knob->sizeHint());
    column->addWidget(m_knob, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

bool Rb7kParamKnobTile::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_knob && event->type() == QEvent::MouseButtonDblClick) {
        m_binding->write(m_binding->range().clamp(50));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- choice tile ----

Rb7kParamChoiceTile::Rb7kParamChoiceTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                                         QStringList options, bool below, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_below(below) {
    setObjectName(QStringLiteral("rb7kChoiceTile_") + name);
    m_binding = new control::BlockParamBinding(source, address, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(units(10));
    column->addStretch(1);
    m_box = new QPushButton(this);
    m_box->setObjectName(QStringLiteral("rb7kChoiceBox"));
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->setStyleSheet(boxStyle());
    m_box->setMinimumWidth(units(200));
    column->addWidget(m_box, 0, Qt::AlignHCenter);
    column->addWidget(caption(name, this), 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_box, &QPushButton::clicked, this, &Rb7kParamChoiceTile::openList);
    connect(m_binding, &control::BlockParamBinding::changed, this, &Rb7kParamChoiceTile::refresh);
    refresh();
}

void Rb7kParamChoiceTile::refresh() {
    const int v = m_binding->valueOrMin();
    m_box->setText(v >= 0 && v < m_options.size() ? m_options[v] : QStringLiteral("--"));
}

void Rb7kParamChoiceTile::openList() {
    const int v = m_binding->valueOrMin();
    // A stored value outside the options has nothing to mark as current: the list stays shut.
    if (v < 0 || v >= m_options.size()) return;
    QPointer<control::BlockParamBinding> binding(m_binding);
    openChoices(m_box, m_options, v, m_below, this, [binding, v](int chosen) {
        if (binding && chosen != v) binding->write(chosen);
    });
}

// ---- switch tile ----

Rb7kParamSwitchTile::Rb7kParamSwitchTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                                         QString offCaption, QString onCaption, QWidget *parent)
    : QWidget(parent), m_off(std::move(offCaption)), m_on(std::move(onCaption)) {
    setObjectName(QStringLiteral("rb7kSwitchTile_") + name);
    m_binding = new control::BlockParamBinding(source, address, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(units(10));
    column->addStretch(1);
    column->addWidget(caption(name, this), 0, Qt::AlignHCenter);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("rb7kSwitchButton"));
    m_button->setCheckable(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(boxStyle() + QStringLiteral("QPushButton:checked { background: #1E4A4A; color: white; }"));
    m_button->setMinimumWidth(units(200));
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, [this](bool on) { m_binding->write(on ? 1 : 0); });
    connect(m_binding, &control::BlockParamBinding::changed, this, &Rb7kParamSwitchTile::refresh);
    refresh();
}

void Rb7kParamSwitchTile::refresh() {
    const bool on = m_binding->valueOrMin() != 0;
    const QSignalBlocker quiet(m_button);
    m_button->setChecked(on);
    m_button->setText(on ? m_on : m_off);
}

QWidget *buildRb7kParamTile(control::BlockParamSource &source, Rb7kBlockType type, const catalog::Rb7kModelParam &param,
                            const QString &modelName, QWidget *parent) {
    const auto address = control::Rb7kBlockParams::address(type, control::rb7kParamByte(param));
    switch (param.kind) {
    case K::cricleSlider: return new Rb7kParamKnobTile(source, address, param.name, param.secondLabel, kCyan, parent);
    case K::horiSwitch: {
        const QString off = param.secondLabel.value_or(QStringLiteral("OFF"));
        return new Rb7kParamSwitchTile(source, address, param.name, off, param.thirdLabel.value_or(off), parent);
    }
    case K::verticalSwitch: {
        QString off = param.secondLabel.value_or(QStringLiteral("0"));
        QString on = param.positionLabel.value_or(QStringLiteral("1"));
        if (modelName == QLatin1String("UNI VIBE")) {
            off = QStringLiteral("VIB");
            on = QStringLiteral("CHO");
        }
        return new Rb7kParamSwitchTile(source, address, param.name, off, on, parent);
    }
    case K::verticalSwitch3:
    case K::horiSwitch3:
    case K::efxModel:
    case K::ampInput2:
    case K::ampInput4:
    case K::modKey:
    case K::listString: {
        const bool below = param.kind == K::listString && param.name.contains(QLatin1String("HARM"));
        return new Rb7kParamChoiceTile(source, address, param.name, optionsOfKind(param), below, parent);
    }
    case K::verticalSlider: return new Rb7kParamKnobTile(source, address, param.name, param.secondLabel, kCyan, parent);
    default: return nullptr;
    }
}

// ---- power amp ----

Rb7kPowerAmpSection::Rb7kPowerAmpSection(control::BlockParamSource &source, int tube, QWidget *parent)
    : QWidget(parent), m_source(source) {
    setObjectName(QStringLiteral("rb7kPowerAmpSection"));
    m_binding = new control::BlockParamBinding(source, control::Rb7kBlockParams::address(Rb7kBlockType::amp, kTubeByte), this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(units(40));
    auto *column = new QVBoxLayout;
    column->addStretch(1);
    m_tube = new QPushButton(this);
    m_tube->setObjectName(QStringLiteral("rb7kPowerTube"));
    m_tube->setCursor(Qt::PointingHandCursor);
    m_tube->setStyleSheet(boxStyle());
    m_tube->setMinimumWidth(units(260));
    const auto &names = rb7kPowerTubeNames();
    m_tube->setText(tube >= 0 && tube < names.size() ? names[tube] : QStringLiteral("--"));
    column->addWidget(m_tube, 0, Qt::AlignHCenter);
    column->addWidget(caption(QStringLiteral("POWER AMP"), this), 0, Qt::AlignHCenter);
    column->addStretch(1);
    row->addLayout(column);
    for (const auto &[name, byte] : rb7kPowerAmpKnobs(tube)) {
        auto *tile = new Rb7kParamKnobTile(source, control::Rb7kBlockParams::address(Rb7kBlockType::amp, byte), name,
                                           std::nullopt, kOrange, this);
        m_knobs << tile;
        row->addWidget(tile);
    }
    connect(m_tube, &QPushButton::clicked, this, &Rb7kPowerAmpSection::openTubeList);
}

void Rb7kPowerAmpSection::openTubeList() {
    QPointer<control::BlockParamBinding> binding(m_binding);
    openChoices(m_tube, rb7kPowerTubeNames(), m_binding->value().value_or(-1), false, this, [binding](int chosen) {
        if (binding) binding->write(chosen);
    });
}

// ---- EQ panel ----

Rb7kEqBlockPanel::Rb7kEqBlockPanel(control::BlockParamSource &source, const QList<catalog::Rb7kModelParam> &params, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kEqBlockPanel"));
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
    for (const auto &p : params) {
        auto *binding = new control::BlockParamBinding(source, control::Rb7kBlockParams::address(Rb7kBlockType::eq, control::rb7kParamByte(p)), this);
        auto *col = new QWidget(this);
        col->setObjectName(QStringLiteral("rb7kEqBand_") + p.name);
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(units(30), 0, units(30), 0);
        auto *value = caption(QString(), col, 36);
        value->setObjectName(QStringLiteral("rb7kEqValue"));
        value->setMinimumWidth(units(160));
        v->addWidget(value, 0, Qt::AlignHCenter);
        auto *slider = new QSlider(Qt::Vertical, col);
        slider->setObjectName(QStringLiteral("rb7kEqSlider"));
        slider->setFixedSize(units(80), units(300));
        slider->setStyleSheet(QStringLiteral("QSlider::groove:vertical { background: #f0f0f0; width: 4px; }"
                                             "QSlider::handle:vertical { background: #74ECED; height: %1px; margin: 0 -%2px; border-radius: 4px; }")
                                  .arg(units(50))
                                  .arg(units(30)));
        controls::attachParam(*slider, controls::paramPortOf(*binding));
        const double lo = p.range.min, hi = p.range.max;
        const auto show = [value, binding, lo, hi] {
            value->setText(QStringLiteral("%1dB").arg(std::lround(rb7kEqShownValue(binding->valueOrMin(), lo, hi))));
        };
        connect(slider, &QSlider::valueChanged, value, show);
        connect(binding, &control::BlockParamBinding::changed, value, show);
        show();
        v->addWidget(slider, 0, Qt::AlignHCenter);
        v->addWidget(caption(p.name, col, 36), 0, Qt::AlignHCenter);
        row->addWidget(col);
        m_columns << col;
        m_sliders << slider;
    }
    row->addStretch(1);
    row->addWidget(m_forward);
    connect(m_back, &QPushButton::clicked, this, [this] { goToPage(m_page - 1); });
    connect(m_forward, &QPushButton::clicked, this, [this] { goToPage(m_page + 1); });
    showPage();
}

QList<QSlider *> Rb7kEqBlockPanel::visibleSliders() const {
    QList<QSlider *> out;
    for (int i = 0; i < m_sliders.size(); ++i)
        if (i / kRb7kEqSlidersPerPage == m_page) out << m_sliders[i];
    return out;
}

void Rb7kEqBlockPanel::goToPage(int page) {
    const int next = std::clamp(page, 0, std::max(0, m_pages - 1));
    if (next == m_page) return;
    m_page = next;
    showPage();
}

void Rb7kEqBlockPanel::showPage() {
    for (int i = 0; i < m_columns.size(); ++i) m_columns[i]->setVisible(i / kRb7kEqSlidersPerPage == m_page);
    m_back->setEnabled(m_pages >= 2 && m_page > 0);
    m_forward->setEnabled(m_pages >= 2 && m_page < m_pages - 1);
}

// ---- IR knobs ----

bool rb7kIrShowsMicRow(const control::Rb7kController *controller, std::optional<int> slotByte) {
    const int slot = slotByte.value_or(control::kRb7kFirstUserIrSlot);
    if (slot >= control::kRb7kFirstUserIrSlot) return false;
    const auto entries = controller ? controller->irSlotEntries() : QList<std::optional<control::IrSlotListEntry>>{};
    const int shown = std::max(0, std::min(slot, int(entries.size()) - 1));
    const QString name = shown < entries.size() && entries[shown] ? control::irSlotDisplayName(entries[shown]->storedName()) : QString();
    return name != QStringLiteral("--------") && shown <= 49;
}

Rb7kIrBlockPanel::Rb7kIrBlockPanel(control::BlockParamSource &source, std::shared_ptr<control::Rb7kIrSlotHost> host, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kIrBlockPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(units(30), 0, units(30), 0);
    column->setSpacing(0);
    const auto *controller = qobject_cast<const control::Rb7kController *>(source.controller());
    const auto slot = source.value(control::Rb7kBlockParams::address(Rb7kBlockType::ir, control::kRb7kIrSlotByte));
    // A built-in cabinet has a microphone in front of it: which one and where.
    if (rb7kIrShowsMicRow(controller, slot)) {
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
        QPointer<control::Rb7kController> c(const_cast<control::Rb7kController *>(controller));
        const QSize box(units(150), units(190));
        m_import = new Rb7kIrFileButton(QStringLiteral("Import IR"), QStringLiteral("assets/image/icon/control_icon_import_1.png"), box,
                                        [host, c] { control::importRb7kUserIr(host, c); }, this);
        m_export = new Rb7kIrFileButton(QStringLiteral("Export IR"), QStringLiteral("assets/image/icon/control_icon_export_1.png"), box,
                                        [host, c] { control::exportRb7kIr(host, c); }, this);
        row->addWidget(m_import, 0, Qt::AlignBottom);
        row->addWidget(m_export, 0, Qt::AlignBottom);
    }
    row->addStretch(1);
    column->addLayout(row);
}

// ---- tap tile ----

TapTempoTile::TapTempoTile(control::Rb7kController &controller, tools::TapTempoDetector &detector, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_detector(detector) {
    setObjectName(QStringLiteral("rb7kTapTempoTile"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    const QString text = rb7kText(rb7kTextsOf(), QStringLiteral("设速"), QStringLiteral("設速"), QStringLiteral("Tap"));
    m_button = newRb7kTapButton(text, QSize(units(170), units(170)), this);
    m_button->setObjectName(QStringLiteral("rb7kTapTempo"));
    column->addWidget(m_button, 0, Qt::AlignHCenter);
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
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(units(30), 0, units(30), 0);
    row->setSpacing(units(60));
    row->addStretch(1);
    const int count = rb7kKnobPageCount(int(params.size()));
    const int gap = type == Rb7kBlockType::amp ? (params.size() > 7 ? 30 : 50) : 60;
    for (int p = 0; p < count; ++p) {
        auto *page = new QWidget(strip);
        page->setObjectName(QStringLiteral("rb7kEditorPage%1").arg(p));
        auto *line = new QHBoxLayout(page);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(units(gap));
        for (int i = p * kRb7kKnobsPerPage; i < std::min(int(params.size()), (p + 1) * kRb7kKnobsPerPage); ++i)
            if (auto *tile = buildRb7kParamTile(source, type, params[i], modelName, page)) line->addWidget(tile);
        if (pageEnd) line->addWidget(pageEnd(page));
        row->addWidget(page);
        m_pages << page;
    }
    if (extra) {
        extra->setParent(strip);
        row->addWidget(extra);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    outer->addWidget(scroll);
}

// ---- the view ----

Rb7kBlockEditorView::Rb7kBlockEditorView(control::Rb7kController &controller, control::Rb7kBlockEditor &editor, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_editor(editor), m_params(std::make_unique<control::Rb7kBlockParams>(controller)) {
    setObjectName(QStringLiteral("rb7kBlockEditorView"));
    setMinimumHeight(units(560));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, units(20), 0, 0);
    connect(&controller, &control::FamilyController::changed, this, &Rb7kBlockEditorView::refresh);
    refresh();
}

Rb7kBlockEditorView::~Rb7kBlockEditorView() = default;

Rb7kBlockEditorView::Key Rb7kBlockEditorView::currentKey() const {
    Key key;
    if (!m_controller) return key;
    key.type = m_editor.selectedBlockType();
    const auto *block = m_controller->currentBlockByName(control::rb7kBlockGroupName(key.type));
    key.model = block && block->byteSize() >= 2 ? int(quint8(block->byteAt(1))) : -1;
    if (const auto params = control::rb7kEditorParams(*m_controller, key.type, key.model)) key.params = int(params->size());
    if (key.type == Rb7kBlockType::amp && block && block->byteSize() >= Rb7kPowerAmpSection::kMinRecordSize)
        key.tube = quint8(block->byteAt(Rb7kPowerAmpSection::kTubeByte));
    return key;
}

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
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = nullptr;
    if (!m_controller) return;
    QWidget *content = nullptr;
    const auto params = control::rb7kEditorParams(*m_controller, key.type, key.model);
    const bool hasBlock = m_controller->currentBlockByName(control::rb7kBlockGroupName(key.type)) != nullptr;
    // The IR slot box stands above on the page; routing and blocks without parameters show a filler.
    if (key.type == Rb7kBlockType::rout) {
        content = buildRoutingChoicePanel(*m_controller, this);
    } else if (key.type == Rb7kBlockType::ir && hasBlock) {
        if (!m_irHost) m_irHost = std::make_shared<control::Rb7kIrSlotHost>(*m_controller);
        content = new Rb7kIrBlockPanel(*m_params, m_irHost, this);
    } else if (key.type != Rb7kBlockType::rout && params && !params->isEmpty() && hasBlock) {
        if (key.type == Rb7kBlockType::eq) {
            content = new Rb7kEqBlockPanel(*m_params, *params, this);
        } else {
            QString modelName;
            if (m_controller->modelCatalogue)
                if (const auto *set = m_controller->modelCatalogue->setFor(key.type); set && key.model < set->models.size())
                    modelName = set->models[key.model].name;
            QWidget *extra = key.tube >= 0 ? new Rb7kPowerAmpSection(*m_params, key.tube) : nullptr;
            // Delay times follow the tempo, so every delay page ends with the tap tile.
            std::function<QWidget *(QWidget *)> pageEnd;
            if (key.type == Rb7kBlockType::dly) {
                QPointer<control::Rb7kController> controller(m_controller);
                tools::TapTempoDetector *taps = &m_taps;
                pageEnd = [controller, taps](QWidget *page) -> QWidget * {
                    return controller ? new TapTempoTile(*controller, *taps, page) : new QWidget(page);
                };
            }
            content = new EditorParamPages(*m_params, key.type, *params, modelName, extra, pageEnd, this);
        }
    }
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
