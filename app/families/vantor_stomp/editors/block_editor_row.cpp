/*
 * Builds the row of controls for one block and writes user changes back as single bytes of that
 * block. rebuild() clears and refills the row on notices from the controller or the catalogue
 * state: fixed layouts for rout and ir, a parameter-driven one for the rest. Values are read
 * through shownValue() or the block bytes and written through cached bindings. Knob and slider
 * moves go through writeInPlace(), whose m_building flag stops rebuild() from replacing the
 * control in use. Choices write without that flag, so a change notice redraws the row with the new
 * selection.
 */
#include "app/families/vantor_stomp/editors/block_editor_row.h"

#include "app/catalog/stomp_positions.h"
#include "app/control/block_param_binding.h"
#include "app/control/block_param_percent.h"
#include "app/control/stomp_block_params.h"
#include "app/controls/assets.h"
#include "app/controls/view_parts.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/controls/choice_popup.h"
#include "app/controls/family_controls.h"
#include "app/controls/param_attach.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_helpers.h"
#include "app/frame/service_registry.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::families::vantor_stomp {

using catalog::EffectBlockType;
using K = catalog::ParamControlKind;
using P = control::StompBlockPosition;

namespace {

const QColor kCyan(0x98, 0xE8, 0xE8);
const QColor kOrange(0xF3, 0x98, 0x00);

QString trimZeros(double v) { return control::trimmedNumber(v); }

// Plain text format keeps a name containing markup characters from being parsed as rich text. The
// font never goes below 6 pixels, however far the screen scale shrinks it.
QLabel *textLabel(const QString &text, QWidget *parent, int size = 32, int weight = 400, const QString &name = {}) {
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: white; font-size: %1px; font-weight: %2;").arg(std::max(6, controls::sp(size))).arg(weight));
    return l;
}

// A column: optional title, the control, optional caption beneath.
QWidget *column(QWidget *parent, const QString &title, QWidget *control, const QString &caption, int captionGap = 32) {
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (!title.isEmpty()) l->addWidget(textLabel(title, w, 32, 400, QStringLiteral("title")));
    control->setParent(w);
    l->addWidget(control, 0, Qt::AlignHCenter);
    if (!caption.isEmpty()) {
        l->addSpacing(controls::wi(captionGap));
        l->addWidget(textLabel(caption, w, 32, 700, QStringLiteral("caption")));
    }
    return w;
}

// A row of choice buttons (the picture choosers and selectors), the chosen one in the accent colour.
QWidget *choiceRow(QWidget *parent, const QStringList &options, int current, std::function<void(int)> onChoose,
                   const QStringList &pictures = {}, int buttonWidth = 0) {
    // Each button reports its own index, and callers store that index as the byte, so the order of
    // `options` is part of the stored format. A `current` outside the list leaves every button
    // unmarked. The colours are fixed here at build time; a tap shows in them only once the row is
    // built again.
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("choices"));
    w->setProperty("current", current);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(controls::wi(8));
    for (int i = 0; i < options.size(); ++i) {
        auto *b = new QPushButton(w);
        b->setObjectName(QStringLiteral("choice%1").arg(i));
        b->setCheckable(true);
        b->setChecked(i == current);
        b->setFocusPolicy(Qt::NoFocus);
        // A picture replaces the text when it loads. A missing entry or a pixmap that fails to
        // load falls back to the option's text, so the button is not left blank.
        const QPixmap pm = i < pictures.size() ? stompPixmap(frame::stompAssetPath(pictures[i])) : QPixmap();
        if (!pm.isNull()) b->setIcon(QIcon(pm));
        else b->setText(options[i]);
        if (buttonWidth > 0) b->setMinimumWidth(controls::wi(buttonWidth));
        b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #444; border-radius: 6px; padding: 4px 8px; color: %1; "
                                        "background: %2; font-size: %3px; }")
                             .arg(i == current ? QStringLiteral("black") : QStringLiteral("#BBBBBB"))
                             .arg(i == current ? kCyan.name() : QStringLiteral("#222222"))
                             .arg(std::max(6, controls::sp(28))));
        // The row widget is the connection's context, so the handler goes away with the row. Each
        // button holds its own copy of `onChoose` and of its index.
        QObject::connect(b, &QPushButton::clicked, w, [onChoose, i] { onChoose(i); });
        l->addWidget(b);
    }
    return w;
}

} // namespace

// The unscaled gap placed between neighbouring controls; add() scales it later. An amp with
// kManyParams or more parameters gets 30 instead of 50. For eq, and for mod in its second bank,
// the controls stand edge to edge unless the model is LO-FI. The sr block gets 7 + 90 = 97.
double blockEditorControlGap(EffectBlockType type, const QString &modelName, int paramCount, bool modSecondBank) {
    const double normal = stompSize(86, 50);
    switch (type) {
    case EffectBlockType::amp: return paramCount >= kManyParams ? 30 : 50;
    case EffectBlockType::eq: return modelName == QLatin1String("LO-FI") ? normal : 0;
    case EffectBlockType::mod:
        if (modSecondBank) return modelName == QLatin1String("LO-FI") ? normal : 0;
        return normal;
    case EffectBlockType::sr: return 7 + 90;
    default: return normal;
    }
}

// ---------------------------------------------------------------- ParamKnob

ParamKnob::ParamKnob(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setObjectName(m_config.identity.isEmpty() ? QStringLiteral("paramKnob") : m_config.identity);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_value = textLabel(valueText(), this, stompSize(46, 32), 400, QStringLiteral("value"));
    l->addWidget(m_value);
    controls::RotaryKnobConfig k;
    k.value = m_config.value;
    k.min = 0;
    k.max = 1;
    k.size = controls::w(m_config.size);
    k.valueColour = m_config.accent;
    // The dial draws no text of its own because m_value above it shows the number.
    k.labelFormatter = [](double) { return QString(); };
    // The new value must be stored before the text is refreshed, since valueText() reads
    // m_config.value and would otherwise show the previous position.
    k.onChanged = [this](double v) {
        m_config.value = v;
        m_value->setText(valueText());
        if (m_config.onChanged) m_config.onChanged(v);
    };
    k.onChangeEnd = [this](double v) {
        if (m_config.onChangeEnd) m_config.onChangeEnd(v);
    };
    m_knob = new controls::RotaryKnob(k, this);
    // The filter lets eventFilter() catch double clicks before the dial handles them.
    m_knob->installEventFilter(this);
    l->addWidget(m_knob, 0, Qt::AlignHCenter);
    if (!m_config.label.isEmpty()) {
        l->addSpacing(controls::wi(40));
        auto *label = textLabel(m_config.label, this, stompSize(46, 32), 700, QStringLiteral("label"));
        label->setWordWrap(true);
        // Caps a wrapped label at two text lines plus 2 pixels, so a long name cannot push the
        // row's height up without limit.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        l->addWidget(label);
    }
}

// Without a formatter the 0..1 value reads as a whole percent: 0.437 becomes 43.7 and is shown as
// 44.
QString ParamKnob::valueText() const {
    if (m_config.formatter) return m_config.formatter(m_config.value);
    return trimZeros(std::round(m_config.value * 100));
}

// Takes the same callback path as a drag followed by its release: the change handler first, then
// the end handler. Input outside 0..1 is clamped, so 1.3 reports 1.
void ParamKnob::turnTo(double value) {
    m_config.value = std::clamp(value, 0.0, 1.0);
    m_value->setText(valueText());
    if (m_config.onChanged) m_config.onChanged(m_config.value);
    if (m_config.onChangeEnd) m_config.onChangeEnd(m_config.value);
}

void ParamKnob::secondGesture() {
    if (m_config.onSecondGesture) m_config.onSecondGesture();
}

// A double click on the dial is consumed even when no second gesture is configured, so the dial
// does not act on it. Other events pass through.
bool ParamKnob::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_knob && event->type() == QEvent::MouseButtonDblClick) {
        secondGesture();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- ParamSwitch

ParamSwitch::ParamSwitch(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (!m_config.title.isEmpty()) l->addWidget(textLabel(m_config.title, this, 32, 400, QStringLiteral("title")));
    controls::ToggleSwitchConfig s;
    s.family = controls::FamilyKind::vk5;
    s.value = shownState();
    s.height = m_config.width / 2;
    s.thumbColor = m_config.activeColour;
    s.onChanged = [this](bool shown) {
        // Translates the visible state back to the stored one, the reverse of shownState(). With
        // `inverted` set, switching to visibly on stores and reports false.
        const bool value = m_config.inverted ? !shown : shown;
        m_config.value = value;
        if (m_config.onChanged) m_config.onChanged(value);
    };
    m_switch = new controls::ToggleSwitch(s, this);
    l->addWidget(m_switch, 0, Qt::AlignHCenter);
    if (!m_config.label.isEmpty()) l->addWidget(textLabel(m_config.label, this, 32, 700, QStringLiteral("caption")));
}

bool ParamSwitch::shownState() const { return m_config.inverted ? !m_config.value : m_config.value; }
void ParamSwitch::tap() { m_switch->tap(); }

// ---------------------------------------------------------------- BlockEditorRow

BlockEditorRow::BlockEditorRow(StompPageRefs page, EffectBlockType type, QWidget *parent)
    : QWidget(parent), m_page(page), m_type(type) {
    setObjectName(QStringLiteral("blockEditorRow"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // Both sources trigger a full rebuild, and either may be null. The first rebuild() below runs
    // without waiting for a notice, so the row has its content as soon as it is constructed.
    if (page.controller) connect(page.controller, &control::FamilyController::changed, this, &BlockEditorRow::rebuild);
    if (page.state) connect(page.state, &catalog::StompCatalogueState::changed, this, &BlockEditorRow::rebuild);
    rebuild();
}

// The bindings are also QObject children of this row. Left to the base destructor, they would be
// deleted after the member m_params was already gone, so they are deleted by hand while it still
// exists.
BlockEditorRow::~BlockEditorRow() {
    // The bindings refer to the parameter source: they go first.
    qDeleteAll(m_bindings);
    m_bindings.clear();
}

control::BlockParamBinding *BlockEditorRow::binding(int pos) { return binding(m_type, pos); }

// Creates a binding on first use and returns the same one afterwards, so bindings survive rebuilds
// and control callbacks may hold the pointer. Returns null without a controller or for a negative
// position, which callers must check.
control::BlockParamBinding *BlockEditorRow::binding(EffectBlockType type, int pos) {
    auto *c = m_page.controller;
    if (!c || pos < 0) return nullptr;
    if (!m_params) m_params = std::make_unique<control::StompBlockParams>(*c);
    // Packs type and position into one map key, unique as long as positions stay below 256. Type
    // number 3 with position 5 gives 3 * 256 + 5 = 773.
    const int key = int(type) * 256 + pos;
    // A reference to the map's slot: a missing key is inserted as null, and the assignment below
    // fills the cache directly.
    auto *&b = m_bindings[key];
    if (!b) b = new control::BlockParamBinding(*m_params, control::StompBlockParams::address(type, pos), this);
    return b;
}

// Looks in three places in order: the stored value, the byte in `defaults`, then 0 when the
// position lies outside that array. The quint8 cast keeps bytes above 127 positive, so 0xC8 reads
// as 200 and not as -56.
int BlockEditorRow::shownValue(int pos, const QByteArray &defaults) {
    auto *b = binding(pos);
    if (const auto v = b ? b->value() : std::nullopt) return *v;
    // Without a current preset the row shows the block's default bytes.
    return pos >= 0 && pos < defaults.size() ? quint8(defaults[pos]) : 0;
}

// A change notice raised during the write finds m_building set, and rebuild() returns at once.
// Without this, dragging a knob or slider would tear down the very control being dragged. Only
// notices delivered before write() returns are covered; a queued one would arrive after the flag
// is cleared.
void BlockEditorRow::writeInPlace(control::BlockParamBinding &b, int value) {
    m_building = true;
    b.write(value);
    m_building = false;
}

// Writes nothing when there is no binding or when the fraction yields no percent. Because the row
// is not rebuilt by this write, callers that move a value without the control itself moving must
// call rebuild() afterwards.
void BlockEditorRow::sendPercent(int pos, double fraction, bool inverted) {
    auto *b = binding(pos);
    const auto percent = control::percentOfFraction(fraction, inverted);
    if (b && percent) writeInPlace(*b, *percent);
}

// Writes without the m_building guard on purpose of redrawing: highlights, titles and dimming are
// computed during a build, so they follow a choice only through the rebuild that the change notice
// starts.
void BlockEditorRow::sendChoice(int pos, int value) {
    if (auto *b = binding(pos)) b->write(value);
}

// Returns the first control in row order that carries the position. The validity check matters for
// position 0, because a control without the property also converts to 0.
QWidget *BlockEditorRow::controlForByte(int pos) const {
    for (auto *w : m_controls)
        if (w->property("bytePosition").toInt() == pos && w->property("bytePosition").isValid()) return w;
    return nullptr;
}

// Handles sliders marked with a resetByte property; the row is installed as their filter in
// buildParam(). The explicit rebuild() is needed because sendPercent() suppresses the one its own
// write would cause.
bool BlockEditorRow::eventFilter(QObject *watched, QEvent *event) {
    // The level sliders' reset gesture: half way, written without inversion.
    if (event->type() == QEvent::MouseButtonDblClick && watched->property("resetByte").isValid()) {
        sendPercent(watched->property("resetByte").toInt(), 0.5, false);
        rebuild();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BlockEditorRow::clearRow() {
    // The cast relies on the constructor having installed a QHBoxLayout, as do add() and
    // rebuild(). The lists are emptied together with the layout so that controlForByte() cannot
    // return a control of an earlier build.
    auto *l = static_cast<QHBoxLayout *>(layout());
    controls::clearLayout(l, false);
    m_controls.clear();
    m_gaps.clear();
    m_powerAmp = false;
    m_userAmp = false;
}

// m_controls and m_gaps grow together, so the same index in both describes one control and the
// space before it. The recorded gap is the unscaled one, and a gap of 0 adds no spacer.
void BlockEditorRow::add(QWidget *control, double gapBefore) {
    auto *l = static_cast<QHBoxLayout *>(layout());
    if (gapBefore > 0) l->addSpacing(controls::wi(gapBefore));
    control->setParent(this);
    l->addWidget(control, 0, Qt::AlignVCenter);
    m_controls << control;
    m_gaps << gapBefore;
}

void BlockEditorRow::rebuild() {
    if (m_building) return;
    clearRow();
    auto *l = static_cast<QHBoxLayout *>(layout());
    // This stretch and its twin after the controls centre them when the row is wider than they
    // need.
    l->addStretch(1);
    if (m_type == EffectBlockType::rout) buildRouting();
    else if (m_type == EffectBlockType::ir) buildStereo();
    else if (m_page.state && m_page.controller) {
        catalog::BlockModelSet *set = m_page.state->setFor(m_type);
        // An empty array, a missing model set or no current model leaves the row with nothing but
        // its stretches.
        const QByteArray bytes = m_page.controller->presetBlockBytesOrDefault(stompBlockKey(m_type));
        const auto model = set ? catalog::currentModel(*set) : std::nullopt;
        if (set && model && !bytes.isEmpty()) {
            const int position = catalog::modelListPosition(*set, m_type);
            // Only amp positions can map to a user slot. Those take their parameters from the
            // stored amp's header, not from the catalogue model's list.
            const auto userSlot = m_type == EffectBlockType::amp ? stompUserAmpSlotOf(position) : std::nullopt;
            if (userSlot) buildUserAmp(*model, bytes, *userSlot);
            else if (!model->params.isEmpty()) buildParams(*model, bytes, position);
        }
    }
    l->addStretch(1);
    // The row keeps the width its controls need; the page scrolls it sideways instead of squeezing it.
    l->activate();
    setMinimumWidth(l->sizeHint().width());
}

// Adds controls from left to right: the mode chooser on sr, then the model's parameters in list
// order, then the power-amp section if this list position shows one.
void BlockEditorRow::buildParams(const catalog::StompEffectModel &model, const QByteArray &bytes, int position) {
    const bool second = m_type == EffectBlockType::mod && catalog::isModSecondBank(catalog::stompCatalogSource());
    const double gap = blockEditorControlGap(m_type, model.name, int(model.params.size()), second);
    if (m_type == EffectBlockType::sr) {
        const int mode = shownValue(P::srMode, bytes);
        auto *chooser = choiceRow(this, {QStringLiteral("SERIAL"), QStringLiteral("BRANCH")}, mode,
                                  [this](int i) { sendChoice(P::srMode, i); },
                                  {QStringLiteral("assets/image/srIcon/icon_serial.png"), QStringLiteral("assets/image/srIcon/icon_branch.png")});
        auto *w = column(this, {}, chooser, QStringLiteral("Mode"), 60);
        w->setProperty("bytePosition", P::srMode);
        add(w, 0);
    }
    for (int i = 0; i < model.params.size(); ++i) {
        const auto &param = model.params[i];
        QWidget *w = buildParam(param, i, int(model.params.size()), model, bytes);
        // buildParam() returns null for a kind without a control here, or for a value its control
        // cannot show. Such a parameter takes up neither space nor a gap.
        if (!w) continue;
        w->setProperty("bytePosition", stompParamByte(param));
        w->setProperty("kindNumber", stompEditorKindNumber(param.kind));
        // The gap depends on the parameter's own index, not on the loop counter, so the parameter
        // with index 0 gets none wherever it stands in the list.
        add(w, int(param.index) == 0 ? 0 : gap);
    }
    if (stompShowsPowerAmp(m_type, position)) buildPowerAmp(model, bytes);
}

QWidget *BlockEditorRow::buildParam(const catalog::StompModelParam &param, int loopIndex, int paramCount,
                                    const catalog::StompEffectModel &model, const QByteArray &bytes) {
    const int pos = stompParamByte(param);
    const int byte = shownValue(pos, bytes);
    const QString onText = param.thirdLabel.value_or(QString());
    const QString offText = param.secondLabel.value_or(QString());
    // The third label is shown for a nonzero byte, the second otherwise. If the third label is
    // empty, the second stays in place for both states.
    const QString switchTitle = (!onText.isEmpty() && byte != 0) ? onText : offText;
    switch (stompEditorKindNumber(param.kind)) {
    case 0: {
        ParamKnob::Config k;
        // The stored byte is a percent and the dial works in 0..1, so 75 puts it at 0.75.
        k.value = byte / 100.0;
        k.label = param.name;
        k.size = stompSize(300, 160);
        k.identity = QStringLiteral("knob_%1").arg(pos);
        k.onChanged = [this, pos](double v) { sendPercent(pos, v, false); };
        // Resets to half way. The dial does not follow the written value by itself, so the row is
        // rebuilt to show it.
        k.onSecondGesture = [this, pos] {
            sendPercent(pos, 0.5, false);
            rebuild();
        };
        return new ParamKnob(k, this);
    }
    case 2: {
        auto *slider = new QSlider(Qt::Vertical);
        slider->setObjectName(QStringLiteral("levelSlider"));
        slider->setRange(0, 100);
        // Top of the slider is 100 %: the slider's value is the stored percent itself.
        const bool many = paramCount >= kManyParams;
        // With kManyParams or more parameters the first slider is 140 high instead of 180; its
        // column also holds the extra range label below the slider.
        slider->setFixedHeight(controls::wi(loopIndex == 0 && many ? 140 : 180));
        // A controller exists whenever this point is reached, so the binding is null only for a
        // negative position. The slider then merely displays the byte and writes nothing.
        if (auto *b = binding(pos)) {
            controls::ParamPort port = controls::paramPortOf(*b);
            // When the binding has no stored value, the slider falls back to the byte read at
            // build time. The write below goes through writeInPlace() so that the slider survives
            // its own drag.
            port.value = [b, byte] { return b->value().value_or(byte); };
            port.write = [this, b](int v) { writeInPlace(*b, v); };
            controls::attachParam(*slider, port);
        } else {
            slider->setValue(byte);
        }
        slider->installEventFilter(this);
        slider->setProperty("resetByte", pos);
        const double shown = levelSliderShownValue(byte, param.range);
        QString top, bottom;
        // The first column shows the ends of the range, its maximum above and its minimum below,
        // in place of its current value. The plus sign is added by hand, while a negative minimum
        // brings its own sign.
        if (loopIndex == 0) {
            top = QStringLiteral("+") + trimZeros(param.range.max) + QStringLiteral("dB");
            bottom = trimZeros(param.range.min) + QStringLiteral("dB");
        }
        auto *w = column(this, top.isEmpty() ? trimZeros(shown) : top, slider, param.name, 24);
        // Index 2 is the place right under the slider: the title is item 0, the slider item 1, and
        // the caption's spacing and text come after. The title is never empty in this case, so the
        // index holds.
        if (!bottom.isEmpty()) static_cast<QVBoxLayout *>(w->layout())->insertWidget(2, textLabel(bottom, w, 28));
        w->setObjectName(model.name + QStringLiteral(" ") + QString::number(int(param.index)));
        if (m_type == EffectBlockType::sr && param.name.contains(QStringLiteral("SERIAL"))) {
            // The byte after this one decides the dimming: at 1 the column is drawn at 0.2
            // opacity. The effect changes only how it is painted, so the slider still takes input.
            const bool dim = shownValue(pos + 1, bytes) == 1;
            w->setProperty("dimmed", dim);
            auto *effect = new QGraphicsOpacityEffect(w);
            effect->setOpacity(dim ? 0.2 : 1.0);
            w->setGraphicsEffect(effect);
        }
        return w;
    }
    case 4: {
        auto *row = choiceRow(this, fourWayOptions(),
                              byte, [this, pos](int i) { sendChoice(pos, i); }, {}, 60);
        return column(this, {}, row, param.name, 32);
    }
    case 5: {
        const QStringList pics = inputSocket2Pictures();
        auto *row = choiceRow(this, {QStringLiteral("1"), QStringLiteral("2")}, byte, [this, pos](int i) { sendChoice(pos, i); }, pics);
        return column(this, QStringLiteral("INPUT"), row, {});
    }
    case 6: {
        const QStringList pics = inputSocket4Pictures();
        QStringList names;
        // The numbers are labels for buttons without a picture; the button's place is what gets
        // written. Tapping the fourth button, labelled 2, stores 3.
        for (int n : {3, 1, 4, 2, 8, 6, 7, 5}) names << QString::number(n);
        auto *row = choiceRow(this, names, byte, [this, pos](int i) { sendChoice(pos, i); }, pics);
        return column(this, QStringLiteral("INPUTS"), row, {});
    }
    case 7: {
        ParamToggle::Config s;
        // Any nonzero byte counts as set, and a change writes back exactly 1 or 0.
        s.value = byte != 0;
        s.inverted = true;
        s.title = switchTitle;
        s.label = param.name;
        s.width = stompSize(70, 50);
        s.onChanged = [this, pos](bool v) { sendChoice(pos, v ? 1 : 0); };
        return new ParamToggle(s, this);
    }
    case 8: {
        ParamSwitch::Config s;
        s.value = byte != 0;
        // Outside sr a stored 0 is shown as on and a nonzero byte as off; on sr the switch shows
        // the byte as it is.
        s.inverted = m_type != EffectBlockType::sr;
        s.title = switchTitle;
        s.label = param.name;
        s.width = stompSize(70, 50);
        s.onChanged = [this, pos](bool v) { sendChoice(pos, v ? 1 : 0); };
        return new ParamSwitch(s, this);
    }
    case 9: {
        // There are only three buttons, for 0 to 2. With a larger byte no control is built and
        // buildParams() skips the parameter.
        if (byte >= 3) return nullptr;
        const QStringList options = param.optionLabels;
        // The index is capped at the last label: with two labels and a byte of 2, the title is the
        // second label.
        const QString text = options.isEmpty() ? QString() : options.value(std::min<int>(byte, int(options.size()) - 1));
        QStringList values{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
        auto *row = choiceRow(this, values, byte, [this, pos](int i) { sendChoice(pos, i); }, {}, 50);
        return column(this, text, row, param.name);
    }
    case 10: {
        const QStringList options = param.optionLabels;
        // Clamping affects the display only. With four options and a stored 9, the last one is
        // highlighted, and the byte stays 9 until the user taps a button.
        const int clamped = options.isEmpty() ? 0 : std::clamp(byte, 0, int(options.size()) - 1);
        auto *row = choiceRow(this, options, clamped, [this, pos](int i) { sendChoice(pos, i); }, {},
                              int(stompSize(80, 50)));
        return column(this, options.isEmpty() ? QString() : options.value(clamped), row, param.name);
    }
    case 11: {
        const QStringList options = param.optionLabels;
        // A byte beyond the option list shows dashes in place of an option name.
        auto *box = new QPushButton(byte < options.size() ? options[byte] : QStringLiteral("--"));
        box->setObjectName(QStringLiteral("dropDown"));
        box->setFocusPolicy(Qt::NoFocus);
        box->setStyleSheet(QStringLiteral("QPushButton { background: #222; color: white; border-radius: 8px; padding: 6px 18px; font-size: %1px; }")
                               .arg(std::max(6, controls::sp(32))));
        QPointer<BlockEditorRow> self(this);
        QObject::connect(box, &QPushButton::clicked, this, [self, box, options, byte, pos] {
            auto future = controls::showChoicePopup(box, options, byte, {{0, 1}, 0, QStringLiteral("paramDropDown")});
            // The coroutine takes what it needs as parameters, which are copied into its frame.
            // Captures would live in the temporary lambda object and be gone by the time the popup
            // answers. The QPointer is tested after the wait because the row may have been
            // destroyed meanwhile; an invalid answer writes nothing.
            [](QPointer<BlockEditorRow> self, controls::DialogFuturePtr f, int pos) -> QCoro::Task<void> {
                auto waiting = controls::waitDialog(f);
                const QVariant v = co_await waiting;
                if (self && v.isValid()) self->sendChoice(pos, v.toInt());
            }(self, future, pos);
        });
        return column(this, {}, box, param.name, 26);
    }
    case 12: {
        auto *row = choiceRow(this, keyNames(), byte, [this, pos](int i) { sendChoice(pos, i); }, keyPictures(), 0);
        return column(this, {}, row, QStringLiteral("KEY"));
    }
    // Kind numbers without a case, such as 1 and 3, end here and get no control.
    default: return nullptr;
    }
}

void BlockEditorRow::buildPowerAmp(const catalog::StompEffectModel &model, const QByteArray &bytes) {
    // A block too short for the power-amp bytes gets no such section, and m_powerAmp stays false
    // as clearRow() left it.
    if (bytes.size() < kPowerAmpBlockBytes) return;
    m_powerAmp = true;
    // The clamped type picks both the highlighted choice and the knob labels, so a stored 7 is
    // shown as type 4. The stored byte itself is not changed.
    const int type = std::clamp(shownValue(P::ampPowerType, bytes), 0, 4);
    const QStringList names = powerAmpNames();
    const QStringList pics = powerAmpPictures();
    auto *chooser = choiceRow(this, names, type, [this](int i) { sendChoice(P::ampPowerType, i); }, pics);
    auto *w = column(this, {}, chooser, QStringLiteral("POWER AMP"), 24);
    w->setObjectName(QStringLiteral("powerAmpType"));
    w->setProperty("bytePosition", P::ampPowerType);
    add(w, 50);
    const QStringList labels = powerAmpKnobLabels(type);
    // The number of labels for the type decides how many knobs appear. They map to consecutive
    // bytes starting at ampPowerFirstKnob.
    for (int k = 0; k < labels.size(); ++k) {
        const int pos = P::ampPowerFirstKnob + k;
        // A block of exactly 16 bytes has no byte 16: its second knob stands at 0 and writes nothing.
        ParamKnob::Config c;
        c.value = shownValue(pos, bytes) / 100.0;
        c.label = labels[k];
        c.accent = kOrange;
        c.size = stompSize(300, 160);
        // The number in the identity counts from ampPowerType, not from the knob's own byte. To
        // find a knob by byte, use the bytePosition property set below.
        c.identity = labels[k] + QStringLiteral("+") + model.name + QStringLiteral("+%1").arg(P::ampPowerType + k);
        c.onChanged = [this, pos](double v) { sendPercent(pos, v, false); };
        auto *knob = new ParamKnob(c, this);
        knob->setProperty("bytePosition", pos);
        add(knob, 50);
    }
}

void BlockEditorRow::buildUserAmp(const catalog::StompEffectModel &model, const QByteArray &bytes, int slot) {
    auto *c = m_page.controller;
    // The conditional yields a temporary list whose life the const reference extends to the end of
    // the function, so it is valid without a controller too, when it is empty and the next check
    // returns.
    const auto &list = c ? c->blackBoxList0 : QList<std::shared_ptr<codec::BlackboxInfoT>>{};
    if (slot < 0 || slot >= list.size() || !list[slot]) return;
    m_userAmp = true;
    const auto &info = *list[slot];
    // These header codes determine which parameters the user amp has. The knob values still come
    // from the block's bytes, not from the stored amp entry.
    catalog::UserAmpHeaderCodes header;
    header.type = int(info.type.value());
    header.imageType = int(info.imageType.value());
    header.preAmpEQ = int(info.preAmpEQ.value());
    header.powerAmpEQ = int(info.powerAmpEQ.value());
    header.stompBoxEQ = int(info.stompBoxEQ.value());
    const QList<catalog::StompModelParam> params = catalog::userAmpModelParams(header);
    for (int i = 0; i < params.size(); ++i) {
        const int pos = stompParamByte(params[i]);
        ParamKnob::Config k;
        k.value = shownValue(pos, bytes) / 100.0;
        k.label = params[i].name;
        k.size = stompSize(150, 160);
        k.identity = model.name + QStringLiteral(" ") + QString::number(i);
        k.onChanged = [this, pos](double v) { sendPercent(pos, v, false); };
        auto *knob = new ParamKnob(k, this);
        knob->setProperty("bytePosition", pos);
        add(knob, i == 0 ? 0 : stompSize(86, 50));
    }
}

void BlockEditorRow::chooseRouting(int index) {
    // Names the rout type explicitly. Both the pictures and the text buttons come through here,
    // with 0 for serial and 1 for parallel, and the unguarded write lets the change notice refresh
    // both.
    if (auto *b = binding(EffectBlockType::rout, P::routParallel)) b->write(index);
}

void BlockEditorRow::buildRouting() {
    auto *c = m_page.controller;
    const QByteArray b = c ? c->presetBlockBytesOrDefault(QStringLiteral("rout")) : QByteArray();
    // Only a stored 1 means parallel. A block too short to hold the byte, or any other value, is
    // shown as serial.
    const bool parallel = b.size() > P::routParallel && quint8(b[P::routParallel]) == 1;
    auto *pictures = choiceRow(this, {QStringLiteral("SERIAL"), QStringLiteral("PARALLEL")}, parallel ? 1 : 0,
                               [this](int i) { chooseRouting(i); },
                               {QStringLiteral("assets/image/sout/icon_serial.png"), QStringLiteral("assets/image/sout/icon_parallel.png")});
    pictures->setObjectName(QStringLiteral("routingPictures"));
    // The text buttons below control the same byte but carry no bytePosition, so controlForByte()
    // finds this picture row.
    pictures->setProperty("bytePosition", P::routParallel);
    add(pictures, 0);
    auto *buttons = new QWidget(this);
    auto *col = new QVBoxLayout(buttons);
    const QStringList texts{QStringLiteral("SERIAL :"), QStringLiteral("PARALLEL:")};
    for (int i = 0; i < 2; ++i) {
        auto *btn = new QPushButton(texts[i], buttons);
        btn->setObjectName(i == 0 ? QStringLiteral("serialButton") : QStringLiteral("parallelButton"));
        btn->setCheckable(true);
        // For i = 0 this is true when `parallel` is false, and for i = 1 when it is true, so
        // exactly one button is checked.
        btn->setChecked((i == 1) == parallel);
        btn->setFocusPolicy(Qt::NoFocus);
        btn->setIcon(QIcon(stompPixmap(frame::stompAssetPath(i == 0 ? QStringLiteral("assets/image/sout/icon_serial_2.png")
                                                                              : QStringLiteral("assets/image/sout/icon_parallel_2.png")))));
        // The thick left border serves as the selection marker, coloured for the checked button
        // and dark for the other. It stays at least 4 pixels wide at small scales.
        btn->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; text-align: left; font-size: %1px;"
                                          " border-left: %2px solid %3; padding-left: 12px; }")
                               .arg(std::max(6, controls::sp(36)))
                               .arg(std::max(4, controls::wi(42)))
                               .arg(btn->isChecked() ? kCyan.name() : QStringLiteral("#333333")));
        connect(btn, &QPushButton::clicked, this, [this, i] { chooseRouting(i); });
        col->addWidget(btn);
        if (i == 0) col->addSpacing(controls::wi(100));
    }
    add(buttons, 60);
}

// Flips the stored byte itself and does not rely on what the toggle shows. 0 becomes 1 and any
// other value becomes 0; without a stored value nothing is written.
void BlockEditorRow::toggleIrStereo() {
    auto *b = binding(EffectBlockType::ir, P::irStereo);
    const auto now = b ? b->value() : std::nullopt;
    if (now) b->write(*now == 0 ? 1 : 0);
}

void BlockEditorRow::buildStereo() {
    auto *c = m_page.controller;
    const QByteArray b = c ? c->presetBlockBytesOrDefault(QStringLiteral("ir")) : QByteArray();
    // Without a current preset the flag is 0 even if the default bytes say otherwise, unlike
    // shownValue(), which would fall back to them.
    const int flag = c && c->currentPreset() && b.size() > P::irStereo ? quint8(b[P::irStereo]) : 0;
    auto *picture = new QLabel(this);
    picture->setPixmap(stompPixmap(frame::stompAssetPath(QStringLiteral("assets/image/ir/ir_picture.png")),
                                             QSize(controls::wi(576 * 0.6), controls::wi(1504 * 0.6))));
    add(picture, 0);
    add(textLabel(QStringLiteral("Mono"), this, 36), 40);
    ParamToggle::Config t;
    // A stored 0 sets the toggle's value to true. Its callback ignores the reported state, since
    // toggleIrStereo() works from the stored byte.
    t.value = flag == 0;
    t.width = 200;
    t.activeColour = kCyan;
    t.onChanged = [this](bool) { toggleIrStereo(); };
    auto *toggle = new ParamToggle(t, this);
    toggle->setObjectName(QStringLiteral("irStereoToggle"));
    toggle->setProperty("bytePosition", P::irStereo);
    add(toggle, 20);
    add(textLabel(QStringLiteral("Stereo"), this, 36), 20);
}

} // namespace zyvo::families::vantor_stomp
