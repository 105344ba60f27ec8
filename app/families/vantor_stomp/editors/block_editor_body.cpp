/*
 * Builds the editing controls for one effect block and keeps them in step with the device model
 * and the catalogue. Changes reported by either lead to rebuild(), which drops the current content
 * and lets build() choose a new body from the block type, the editor page and the parameter kinds.
 * The controls read and write single bytes of the block through cached bindings, one per type and
 * byte. A write made under an InPlaceEdit keeps the control in place while it is being moved; a
 * plain writeChoice() lets the change report redraw the body. Pickers run as coroutines that check
 * that the body still exists before they write.
 */
#include "app/families/vantor_stomp/editors/block_editor_body.h"

#include "app/catalog/stomp_positions.h"
#include "app/control/block_param_binding.h"
#include "app/control/block_param_percent.h"
#include "app/control/stomp/stomp_block_params.h"
#include "app/control/stomp/stomp_ir_edits.h"
#include "app/controls/param_attach.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_parts.h"
#include "app/families/vantor_stomp/dialogs/option_pickers.h"
#include "app/families/vantor_stomp/editors/cab_input_panel.h"
#include "app/families/vantor_stomp/editors/cab_mic_editor.h"
#include "app/families/vantor_stomp/home/stomp_home_page.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/frame/service_registry.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::families::vantor_stomp {

using catalog::EffectBlockType;
using K = catalog::ParamControlKind;

namespace {

// Fill of the chosen button in a choice row; its text turns black to stay readable on it.
const QColor kCyan(0x98, 0xE8, 0xE8);
// Accent of the power amp knobs. The picture button beside them repeats this colour as the literal
// #F39800 in its stylesheet, so the two have to change together.
const QColor kOrange(0xF3, 0x98, 0x00);

// The object name is more than decoration: newSendReturnPanel() finds the dB label inside a
// finished slider by the name "value".
QLabel *label(const QString &text, QWidget *parent, int size = 30, bool bold = false, const QString &name = {}) {
    auto *l = controls::centred(controls::scaledLabel(text, Qt::white, size, bold, parent, controls::LabelColour::sheet, 6));
    l->setObjectName(name);
    return l;
}

// The picture takes the place of the text when it loads; without a path or with a picture that
// fails to load, the text is shown. The colours are fixed from `chosen` at build time and the
// stylesheet has no checked rule, so a click alone does not recolour the button: that takes a
// rebuild.
QPushButton *choiceButton(const QString &text, bool chosen, QWidget *parent, const QString &picture = {}, int minWidth = 0) {
    auto *b = new QPushButton(parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable(true);
    b->setChecked(chosen);
    const QPixmap pm = picture.isEmpty() ? QPixmap() : stompPixmap(frame::stompAssetPath(picture));
    if (!pm.isNull()) b->setIcon(QIcon(pm));
    else b->setText(text);
    if (minWidth > 0) b->setMinimumWidth(controls::wi(minWidth));
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #444; border-radius: 6px; padding: 4px 10px; color: %1; "
                                    "background: %2; font-size: %3px; }")
                         .arg(chosen ? QStringLiteral("black") : QStringLiteral("#BBBBBB"))
                         .arg(chosen ? kCyan.name() : QStringLiteral("#222222"))
                         .arg(std::max(6, controls::sp(28))));
    return b;
}

// A column: optional title, the control, optional caption beneath.
QWidget *column(QWidget *parent, const QString &title, QWidget *control, const QString &caption) {
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(controls::wi(8));
    if (!title.isEmpty()) l->addWidget(label(title, w, 28, false, QStringLiteral("title")));
    // The control may arrive under another parent or under none. From here it belongs to the
    // column and is destroyed with it.
    control->setParent(w);
    l->addWidget(control, 0, Qt::AlignHCenter);
    if (!caption.isEmpty()) l->addWidget(label(caption, w, 28, true, QStringLiteral("caption")));
    return w;
}

// A row of buttons that reports the index of the tapped one, which the callers store as the byte's
// value. A `current` outside the options leaves every button unchosen. onChoose is called without
// a check, so it must not be empty.
QWidget *choiceRow(QWidget *parent, const QStringList &options, int current, std::function<void(int)> onChoose,
                   const QStringList &pictures = {}, int minWidth = 0) {
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("choices"));
    w->setProperty("current", current);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(controls::wi(8));
    for (int i = 0; i < options.size(); ++i) {
        // value(i) yields an empty path past the end of the list, so a missing or shorter picture
        // list makes the remaining buttons fall back to their text.
        auto *b = choiceButton(options[i], i == current, w, pictures.value(i), minWidth);
        b->setObjectName(QStringLiteral("choice%1").arg(i));
        QObject::connect(b, &QPushButton::clicked, w, [onChoose, i] { onChoose(i); });
        l->addWidget(b);
    }
    return w;
}

} // namespace

// ---------------------------------------------------------------- bindings

StompBlockBindings::StompBlockBindings(control::StompCommands *controller, QObject *owner)
    : m_controller(controller), m_owner(owner) {}

// The bindings were built on *m_params, so they are deleted here in the destructor body, before
// the members and with them m_params are destroyed.
StompBlockBindings::~StompBlockBindings() {
    qDeleteAll(m_bindings);
    m_bindings.clear();
}

// Creates the binding on first use and hands out the same one afterwards, also across rebuilds of
// the body. Callers such as levelSlider() may therefore keep the raw pointer in their lambdas.
// Without a controller or with a negative byte the answer is null, which each caller has to
// handle.
control::BlockParamBinding *StompBlockBindings::binding(EffectBlockType type, int byte) {
    if (!m_controller || byte < 0) return nullptr;
    if (!m_params) m_params = std::make_unique<control::StompBlockParams>(*m_controller);
    // The key packs type and byte into one number: type 2 with byte 5 gives 2 * 256 + 5 = 517. It
    // stays unique as long as byte is below 256. The reference to the map's slot makes the
    // assignment below store the new binding.
    auto *&b = m_bindings[int(type) * 256 + byte];
    if (!b) b = new control::BlockParamBinding(*m_params, control::StompBlockParams::address(type, byte), m_owner);
    return b;
}

// The binding's own value wins; the block bytes in `defaults` are used when there is no binding or
// it has no value yet. The cast to quint8 keeps high bytes positive, so 0xC8 reads as 200 and not
// as -56. A byte outside the array reads as 0.
int StompBlockBindings::value(EffectBlockType type, int byte, const QByteArray &defaults) {
    auto *b = binding(type, byte);
    if (const auto v = b ? b->value() : std::nullopt) return *v;
    return byte >= 0 && byte < defaults.size() ? quint8(defaults[byte]) : 0;
}

// For knobs that are being turned: the InPlaceEdit lives until the function returns, so a
// rebuild() triggered by the write returns at once and the knob stays under the pointer. Nothing
// is written when there is no binding or the fraction yields no percent.
void StompBlockBindings::writePercent(EffectBlockType type, int byte, double fraction, bool inverted) {
    auto *b = binding(type, byte);
    const auto percent = control::percentOfFraction(fraction, inverted);
    if (!b || !percent) return;
    InPlaceEdit edit;
    b->write(*percent);
}

// Takes no InPlaceEdit on purpose of the redraw: the change report of this write rebuilds the
// body, and that is how a choice row or a switch title shows the new state. A caller whose control
// must survive the write has to hold an InPlaceEdit itself, as the option knob does.
void StompBlockBindings::writeChoice(EffectBlockType type, int byte, int value) {
    if (auto *b = binding(type, byte)) b->write(value);
}

// ---------------------------------------------------------------- layout rules

KnobPageLayout knobPageLayout(double w, int paramCount) {
    // Works in unscaled layout units. For w = 2000 the column is (2000 - 200 - 120) / 3 - 1 = 559
    // wide and the pitch is (2000 - 1677) / 3, about 107.7. With seven or more parameters the
    // pitch drops by 100 to about 7.7.
    KnobPageLayout l;
    l.columnWidth = (w - 2 * 100 - 4 * 30) / 3 - 1;
    l.columnPitch = (w - 3 * l.columnWidth) / 3 - (paramCount >= 7 ? 100 : 0);
    return l;
}

// Rounds up: 10 items at 9 a page give (10 + 8) / 9 = 2 pages, 9 items give 1. No items, or a page
// size of zero or less, give 0 pages instead of a division by zero.
int pageCountOf(int items, int perPage) { return perPage <= 0 || items <= 0 ? 0 : (items + perPage - 1) / perPage; }

// ---------------------------------------------------------------- routing selector, tab header

RoutingSelector::RoutingSelector(bool parallel, std::function<void(int)> onChoose, QWidget *parent)
    : QWidget(parent), m_parallel(parallel) {
    // Row 0 is serial and row 1 parallel, and that index is what onChoose receives and the body
    // stores in the routing byte. The highlight is drawn once from `parallel`; after a tap it
    // moves when the body is rebuilt with the new value.
    setObjectName(QStringLiteral("routingSelector"));
    auto *col = new QVBoxLayout(this);
    col->setSpacing(controls::wi(40));
    const QStringList texts{QStringLiteral("SERIAL :"), QStringLiteral("PARALLEL:")};
    const QStringList pictures{QStringLiteral("assets/image/sout/icon_serial.png"), QStringLiteral("assets/image/sout/icon_parallel.png")};
    const QStringList selectedPictures{QStringLiteral("assets/image/sout/icon_serial_2.png"),
                                       QStringLiteral("assets/image/sout/icon_parallel_2.png")};
    for (int i = 0; i < 2; ++i) {
        // True for exactly one row: with parallel false, row 0 compares false with false and is
        // selected, while row 1 compares true with false and is not.
        const bool selected = (i == 1) == parallel;
        auto *b = new QPushButton(texts[i], this);
        b->setObjectName(i == 0 ? QStringLiteral("serialRow") : QStringLiteral("parallelRow"));
        b->setCheckable(true);
        b->setChecked(selected);
        b->setFocusPolicy(Qt::NoFocus);
        // Records which picture was asked for, even when it cannot be loaded and the row shows its
        // text alone.
        b->setProperty("picture", selected ? selectedPictures[i] : pictures[i]);
        const QPixmap pm = stompPixmap(frame::stompAssetPath(selected ? selectedPictures[i] : pictures[i]));
        if (!pm.isNull()) b->setIcon(QIcon(pm));
        b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #151515; text-align: left; padding: 12px 24px;"
                                        " border: 2px solid %1; border-radius: 10px; font-size: %2px; }")
                             .arg(selected ? QStringLiteral("white") : QStringLiteral("#333333"))
                             .arg(std::max(6, controls::sp(40))));
        b->setMinimumWidth(controls::wi(520));
        connect(b, &QPushButton::clicked, this, [onChoose, i] {
            if (onChoose) onChoose(i);
        });
        col->addWidget(b);
        m_rows[i] = b;
    }
}

QPushButton *newBlockTabHeader(const QString &name, std::function<void()> onTap, QWidget *parent) {
    auto *b = new QPushButton(name, parent);
    b->setObjectName(QStringLiteral("blockTabHeader"));
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { color: #74ECED; background: #1E1E1E; border-radius: 12px; padding: 8px 28px;"
                                    " font-weight: 700; font-size: %1px; }")
                         .arg(std::max(6, controls::sp(36))));
    // The button itself is the context, so the connection ends with it. An empty onTap makes the
    // header a plain name that ignores taps.
    QObject::connect(b, &QPushButton::clicked, b, [onTap] {
        if (onTap) onTap();
    });
    return b;
}

// ---------------------------------------------------------------- paged controls

PagedControls::PagedControls(QList<QWidget *> pages, std::function<void()> onPageChanged, QWidget *parent)
    : QWidget(parent), m_onPageChanged(std::move(onPageChanged)) {
    setObjectName(QStringLiteral("pagedControls"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Both arrows share the right-pointing picture, turned by 180 degrees for the left one. When
    // the picture cannot be loaded, a triangle character stands in, and its colour then comes from
    // updateArrows().
    auto arrow = [this](bool right) {
        auto *b = new QPushButton(this);
        b->setObjectName(right ? QStringLiteral("rightArrow") : QStringLiteral("leftArrow"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(controls::wi(80), controls::wi(160));
        QPixmap pm = stompPixmap(frame::stompAssetPath(QStringLiteral("assets/image/icon/eq_right_2.png")));
        if (!pm.isNull()) {
            if (!right) pm = pm.transformed(QTransform().rotate(180));
            b->setIcon(QIcon(pm));
        } else {
            b->setText(right ? QStringLiteral("\u25B6") : QStringLiteral("\u25C0"));
        }
        return b;
    };
    m_left = arrow(false);
    m_right = arrow(true);
    m_stack = new QStackedWidget(this);
    // The stack takes the pages over as its children, and the first one added becomes the current
    // page, so a new pager starts at page 0.
    for (auto *p : pages) m_stack->addWidget(p);
    row->addWidget(m_left, 0, Qt::AlignVCenter);
    row->addWidget(m_stack, 1);
    row->addWidget(m_right, 0, Qt::AlignVCenter);
    connect(m_left, &QPushButton::clicked, this, [this] { goTo(currentPage() - 1); });
    connect(m_right, &QPushButton::clicked, this, [this] { goTo(currentPage() + 1); });
    // Has to come last, as it reads both arrows and the stack.
    updateArrows();
}

int PagedControls::pageCount() const { return m_stack->count(); }
int PagedControls::currentPage() const { return m_stack->currentIndex(); }
// With a single page, or with none, where the current index is -1, both arrows are inactive.
bool PagedControls::leftActive() const { return pageCount() >= 2 && currentPage() > 0; }
bool PagedControls::rightActive() const { return pageCount() >= 2 && currentPage() < pageCount() - 1; }

// Out-of-range pages are clamped, so page 5 of a three-page stack lands on index 2. Asking for the
// page already shown does nothing, not even the callback. `notify` is false when rebuild()
// restores a page, since that is no page change by the user.
void PagedControls::goTo(int page, bool notify) {
    if (pageCount() == 0) return;
    page = std::clamp(page, 0, pageCount() - 1);
    if (page == currentPage()) return;
    m_stack->setCurrentIndex(page);
    updateArrows();
    if (notify && m_onPageChanged) m_onPageChanged();
}

// The colour is written into the stylesheet for the state at hand rather than through a disabled
// rule, so this must run after each page change or the arrows keep their old look.
void PagedControls::updateArrows() {
    for (auto *b : {m_left, m_right}) {
        const bool active = b == m_left ? leftActive() : rightActive();
        b->setEnabled(active);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-size: %2px; }")
                             .arg(active ? QStringLiteral("white") : QStringLiteral("#3A3A3A"))
                             .arg(std::max(6, controls::sp(48))));
    }
}

// ---------------------------------------------------------------- body

BlockEditorBody::BlockEditorBody(StompPageRefs page, EffectBlockType type, int editorPage, QWidget *parent)
    : QWidget(parent), m_page(page), m_type(type), m_editorPage(editorPage), m_bindings(page.controller, this) {
    setObjectName(QStringLiteral("blockEditorBody"));
    // rebuild() reaches this layout through layout(), so it must exist before the first build at
    // the end of the constructor.
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (page.controller) {
        const control::StompStateModel &model = page.controller->model();
        control::followBlockChanges(model, int(type), this, [this] { rebuild(); });
        // The IR block's editor names the slots from the IR lists, the amp's the capture slots from theirs.
        if (type == EffectBlockType::ir || type == EffectBlockType::amp) connect(&model, &control::FamilyController::irListsChanged, this, &BlockEditorBody::rebuild);
    }
    // The catalogue state supplies the model set and its parameters, so a change there can call
    // for different controls and not just new values.
    if (page.state) connect(page.state, &catalog::StompCatalogueState::changed, this, &BlockEditorBody::rebuild);
    rebuild();
}

BlockEditorBody::~BlockEditorBody() = default;

// Null for a byte the current build has no control for. The pointer is good until the next
// rebuild, which empties the map and discards the control.
QWidget *BlockEditorBody::controlForByte(int byte) const { return m_byByte.value(byte); }

// Enters a control under the byte it edits, both in the map and as a property on the widget. If
// two controls of a build share a byte, the later one is the one found.
void BlockEditorBody::remember(QWidget *control, int byte) {
    control->setProperty("bytePosition", byte);
    m_byByte[byte] = control;
}

void BlockEditorBody::rebuild() {
    // A write of the control in use must not replace it under the pointer.
    if (InPlaceEdit::active()) return;
    // Read before m_pages is cleared below. The number is kept when the old body had no pager, so
    // a detour through an empty body does not lose the page.
    if (m_pages) m_savedPage = m_pages->currentPage();
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        // Out of the tree at once (lookups see the new build only), gone once the event that caused the
        // rebuild (perhaps a tap inside it) is over.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // Everything that refers to the old content is cleared before build(), because build() fills
    // the maps anew and sets m_pages just for the bodies that have a pager.
    m_content = nullptr;
    m_pages = nullptr;
    m_byByte.clear();
    m_params.clear();
    m_content = build();
    m_content->setParent(this);
    layout()->addWidget(m_content);
    // setParent() leaves a widget hidden, so the new content has to be shown explicitly when the
    // body is already on screen.
    m_content->show();
    // goTo() clamps, so a model with fewer pages is no problem: saved page 2 with two pages left
    // ends on index 1.
    if (m_pages && m_savedPage > 0) m_pages->goTo(m_savedPage, false);
}

// Returns a new widget for rebuild() to adopt and sets m_kind to match. The order of the cases
// matters: routing and IR are answered first because they need no catalogue model, the power amp
// page comes before the check for empty parameters, and the knob pages take whatever is left.
QWidget *BlockEditorBody::build() {
    auto *c = m_page.controller;
    auto empty = [this] {
        m_kind = EditorBodyKind::Empty;
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("emptyBody"));
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return w;
    };
    if (!c || !m_page.state) return empty();

    if (m_type == EffectBlockType::rout) {
        m_kind = EditorBodyKind::Routing;
        const QByteArray b = c->model().presetBlockBytesOrDefault(QStringLiteral("rout"));
        // Exactly 1 means parallel; any other stored value shows as serial.
        const bool parallel = m_bindings.value(EffectBlockType::rout, kRoutingByte, b) == 1;
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        // The picture row and the selector beside it edit the same byte. The selector is the one
        // entered under that byte, so controlForByte() finds it and not this row.
        auto *pictures = choiceRow(box, {QStringLiteral("SERIAL"), QStringLiteral("PARALLEL")}, parallel ? 1 : 0,
                                   [this](int i) { m_bindings.writeChoice(EffectBlockType::rout, kRoutingByte, i); },
                                   {QStringLiteral("assets/image/sout/icon_serial.png"), QStringLiteral("assets/image/sout/icon_parallel.png")}, 200);
        row->addStretch(1);
        row->addWidget(pictures);
        row->addSpacing(controls::wi(80));
        auto *selector = new RoutingSelector(parallel, [this](int i) { m_bindings.writeChoice(EffectBlockType::rout, kRoutingByte, i); }, box);
        selector->setProperty("serialFlag", !parallel);
        row->addWidget(selector);
        row->addStretch(1);
        remember(selector, kRoutingByte);
        return box;
    }
    if (m_type == EffectBlockType::ir) {
        const int side = c->model().irSide();
        // The second editor page of a built-in cabinet is its input panel.
        c->setIrInputPanel(m_editorPage == 1);
        // The model is asked what it now holds instead of relying on the page number, so the panel
        // shown agrees with the model's state.
        if (c->model().irInputPanel()) {
            m_kind = EditorBodyKind::CabInput;
            return new CabInputPanel(side, c, control::modelOf(c));
        }
        m_kind = EditorBodyKind::CabMic;
        return new IrCabPanel(side, c, control::modelOf(c));
    }

    catalog::BlockModelSet *set = m_page.state->setFor(m_type);
    const QByteArray bytes = c->model().presetBlockBytesOrDefault(stompBlockKey(m_type));
    auto model = set ? catalog::currentModelEntryStomp(*set) : std::nullopt;
    // No model set, no current model or no block bytes leave nothing to edit. The catalogue and
    // block change connections bring the body back once there is something to show.
    if (!set || !model || bytes.isEmpty()) return empty();
    const int position = catalog::modelListPosition(*set, m_type);
    QList<catalog::StompModelParam> params = model->params;
    if (m_type == EffectBlockType::amp) {
        // A user amp takes its parameters from the header codes of its capture instead of the
        // catalogue entry. A slot beyond the list or without an entry gives an empty body until
        // irListsChanged, connected for amps in the constructor, triggers the next build. `params`
        // is a copy, so the catalogue's model stays as it was.
        if (const auto slot = stompUserAmpSlotOf(position)) {
            const auto &list = c->model().blackBoxList0();
            if (*slot >= list.size() || !list[*slot]) return empty();
            const auto &info = *list[*slot];
            catalog::UserAmpHeaderCodes header;
            header.type = int(info.type.value());
            header.imageType = int(info.imageType.value());
            header.preAmpEQ = int(info.preAmpEQ.value());
            header.powerAmpEQ = int(info.powerAmpEQ.value());
            header.stompBoxEQ = int(info.stompBoxEQ.value());
            params = catalog::userAmpModelParams(header);
        }
    }
    // The amp's second editor page is its power amp.
    if (m_editorPage == 1 && stompShowsPowerAmp(m_type, position)) {
        m_kind = EditorBodyKind::PowerAmp;
        return newPowerAmpPanel(*model, bytes);
    }
    if (params.isEmpty()) return empty();
    // Must be filled before the panels are built: levelSlider() takes its dB range from this map,
    // and openOptionList() looks its options up here when tapped.
    for (const auto &p : params) m_params[stompParamByte(p)] = p;
    // The kind of the first parameter decides for the whole block; if it is a vertical slider, all
    // parameters become sliders.
    if ((m_type == EffectBlockType::eq || m_type == EffectBlockType::mod) && params.first().kind == K::verticalSlider) {
        m_kind = EditorBodyKind::Sliders;
        catalog::StompEffectModel m = *model;
        m.params = params;
        return newEqSliderPanel(m, bytes);
    }
    // This panel works on fixed bytes and not on the parameter list, yet it is reached only when
    // the model has parameters, as the check above comes first.
    if (m_type == EffectBlockType::sr) {
        m_kind = EditorBodyKind::SendReturn;
        return newSendReturnPanel(*model, bytes);
    }
    m_kind = EditorBodyKind::Knobs;
    // Converts screen pixels back to the unscaled units of knobPageLayout(), because the sizes
    // pass through wi() again later: 1000 pixels at a scale of 0.5 count as 2000. The floor of
    // 0.01 avoids a division by zero, and 2000 serves when there is no width.
    const double available = width() > 0 ? width() / std::max(0.01, controls::ScreenScaler::instance().scaleWidth()) : 2000;
    return buildKnobPages(*model, params, bytes, available);
}

QWidget *BlockEditorBody::buildKnobPages(const catalog::StompEffectModel &model, const QList<catalog::StompModelParam> &params,
                                         const QByteArray &bytes, double width) {
    const KnobPageLayout layout = knobPageLayout(width, int(params.size()));
    const int pages = pageCountOf(int(params.size()), kKnobsPerPage);
    QList<QWidget *> pageWidgets;
    for (int p = 0; p < pages; ++p) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("knobPage%1").arg(p));
        auto *grid = new QGridLayout(page);
        // A third of the pitch, but at least 20. At width 2000 that is about 36 for up to six
        // parameters; from seven on the pitch of 7.7 would give under 3, so 20 applies.
        grid->setHorizontalSpacing(controls::wi(std::max(20.0, layout.columnPitch / 3)));
        grid->setVerticalSpacing(controls::wi(20));
        // Up to nine cells a page, five to a line.
        for (int j = 0; j < kKnobsPerPage && p * kKnobsPerPage + j < params.size(); ++j) {
            const auto &param = params[p * kKnobsPerPage + j];
            QWidget *cell = buildCell(param, model, bytes, j == 0);
            // A kind that buildCell() has no control for yields null. Its place stays unused and
            // later cells do not move up, since row and column come from j alone: j = 7 stands in
            // row 1, column 2.
            if (!cell) continue;
            cell->setMinimumWidth(controls::wi(std::min(layout.columnWidth, 300.0)));
            grid->addWidget(cell, j / 5, j % 5, Qt::AlignCenter);
        }
        pageWidgets << page;
    }
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    // The header names the model; a tap offers the block's other models.
    QPointer<BlockEditorBody> self(this);
    auto *header = newBlockTabHeader(model.name, [self] {
        if (!self || !self->m_page.state) return;
        // The set is looked up again at the tap, so the list offers the models as they are then.
        // With fewer than two names there is nothing to choose and no dialog opens.
        catalog::BlockModelSet *set = self->m_page.state->setFor(self->m_type);
        if (!set) return;
        QStringList names;
        for (const auto &m : catalog::availableModels(*set)) names << m.name;
        if (names.size() < 2) return;
        ListPickerConfig config;
        config.kind = ListPickerKind::A;
        config.options = names;
        config.currentPosition = catalog::modelListPosition(*set, self->m_type);
        config.rowWidth = 700;
        config.rowHeight = 110;
        auto future = showStompListPicker(config);
        // The body and the future are passed as parameters and not captured: parameters are copied
        // into the coroutine's frame, while the captures of this temporary lambda would be gone
        // once it suspends. The body may be destroyed while the dialog is open, hence the QPointer
        // check after the wait. An invalid answer means nothing was chosen.
        [](QPointer<BlockEditorBody> self, controls::DialogFuturePtr f) -> QCoro::Task<void> {
            auto waiting = controls::waitDialog(f);
            const QVariant v = co_await waiting;
            if (!self || !v.isValid()) co_return;
            selectBlockModel(self->m_page, v.toInt());
        }(self, future);
    }, box);
    col->addWidget(header, 0, Qt::AlignLeft);
    // Kept in m_pages so that the next rebuild can read the page and return to it.
    m_pages = new PagedControls(pageWidgets, [] {}, box);
    col->addWidget(m_pages);
    return box;
}

// Turns one parameter into a control: the kind number picks the widget, the byte says what it
// reads and writes. The value is read once, at build time; later changes show through a rebuild or
// through the control's own updates. Callbacks capture the byte and not the parameter, which
// belongs to a list that is gone after the build.
QWidget *BlockEditorBody::buildCell(const catalog::StompModelParam &param, const catalog::StompEffectModel &model,
                                    const QByteArray &bytes, bool firstOfPage) {
    const int byte = stompParamByte(param);
    const int value = m_bindings.value(m_type, byte, bytes);
    // The second label has two roles: for a level slider it is joined to the name as part of the
    // caption, for a switch it is the text of the off state.
    const QString cellLabel = param.secondLabel && !param.secondLabel->isEmpty() && stompEditorKindNumber(param.kind) == 2
                                  ? param.name + QStringLiteral(" ") + *param.secondLabel
                                  : param.name;
    const QString onText = param.thirdLabel.value_or(QString());
    const QString offText = param.secondLabel.value_or(QString());
    // The on text needs both a nonzero value and a text of its own; a switch without one shows the
    // off text in both states.
    const QString switchTitle = (!onText.isEmpty() && value != 0) ? onText : offText;
    const EffectBlockType type = m_type;
    QWidget *cell = nullptr;
    switch (stompEditorKindNumber(param.kind)) {
    case 0: {
        ParamKnob::Config k;
        k.label = param.name;
        k.size = stompSize(200, 160);
        k.identity = QStringLiteral("knob_%1").arg(byte);
        if (!param.optionLabels.isEmpty()) {
            // Option mode: the knob steps through the options.
            const int n = int(param.optionLabels.size());
            // Spreads the options evenly over the knob's travel and rounds back on the way out:
            // with 5 options, value 2 stands at 2 / 4 = 0.5, and a turn to 0.6 gives lround(2.4) =
            // 2 again. A single option stands at 0, which avoids dividing by zero.
            k.value = n > 1 ? std::clamp(value, 0, n - 1) / double(n - 1) : 0;
            // The formatter outlives this call, so it needs its own copy of the parameter.
            const auto p = param;
            k.formatter = [p, n](double v) { return optionKnobText(p, int(std::lround(v * (n - 1)))).value_or(QString()); };
            k.onChanged = [this, byte, n](double v) {
                // writeChoice() does not hold back the redraw itself, and here the knob is still
                // being turned.
                InPlaceEdit edit;
                m_bindings.writeChoice(m_type, byte, std::clamp(int(std::lround(v * (n - 1))), 0, n - 1));
            };
        } else {
            k.value = value / 100.0;
            k.formatter = [type](double v) { return knobPercentText(type, v); };
            k.onChanged = [this, byte](double v) { m_bindings.writePercent(m_type, byte, v, false); };
            // Puts the value at half. The write is made under an InPlaceEdit and so causes no
            // redraw; the explicit rebuild() afterwards, when that guard is gone, moves the knob
            // to its new place.
            k.onSecondGesture = [this, byte] {
                m_bindings.writePercent(m_type, byte, 0.5, false);
                rebuild();
            };
        }
        cell = new ParamKnob(k, this);
        break;
    }
    case 2: {
        QString top, bottom;
        // The first slider of a page carries the scale texts for the whole page. A maximum of 12
        // becomes "+12dB"; the minimum brings its own minus sign.
        if (firstOfPage) {
            top = QStringLiteral("+") + control::trimmedNumber(param.range.max) + QStringLiteral("dB");
            bottom = control::trimmedNumber(param.range.min) + QStringLiteral("dB");
        }
        cell = levelSlider(byte, value, cellLabel, top, bottom, model.name + QStringLiteral(" ") + QString::number(int(param.index)));
        break;
    }
    case 4:
        cell = column(this, {}, choiceRow(this, fourWayOptions(), value, [this, byte](int i) { m_bindings.writeChoice(m_type, byte, i); }, {}, 60),
                      param.name);
        break;
    case 5:
        cell = column(this, QStringLiteral("INPUTS"),
                      choiceRow(this, {QStringLiteral("1"), QStringLiteral("2")}, value,
                                [this, byte](int i) { m_bindings.writeChoice(m_type, byte, i); }, inputSocket2Pictures()),
                      {});
        break;
    case 6: {
        QStringList names;
        // The labels are in the order of the buttons, and the position is what gets stored: "4" is
        // the third button, so tapping it writes 2, and a stored 2 marks "4".
        for (int n : {3, 1, 4, 2, 8, 6, 7, 5}) names << QString::number(n);
        cell = column(this, QStringLiteral("INPUTS"),
                      choiceRow(this, names, value, [this, byte](int i) { m_bindings.writeChoice(m_type, byte, i); }, inputSocket4Pictures()),
                      {});
        break;
    }
    case 7:
    case 8: {
        ParamSwitch::Config s;
        // Any nonzero byte counts as on, while a change writes just 1 or 0.
        s.value = value != 0;
        s.inverted = stompEditorKindNumber(param.kind) == 7 || m_type != EffectBlockType::sr;
        s.title = switchTitle;
        s.label = param.name;
        s.width = stompSize(70, 50);
        s.onChanged = [this, byte](bool v) { m_bindings.writeChoice(m_type, byte, v ? 1 : 0); };
        cell = new ParamSwitch(s, this);
        break;
    }
    case 9:
    case 10: {
        const QStringList options = param.optionLabels.isEmpty() ? QStringList{"0", "1", "2"} : param.optionLabels;
        // Limits the display alone; the stored byte stays as it is. With three options a stored 7
        // shows the last one as chosen until the user picks another.
        const int clamped = std::clamp(value, 0, int(options.size()) - 1);
        cell = column(this, options.value(clamped),
                      choiceRow(this, options, clamped, [this, byte](int i) { m_bindings.writeChoice(m_type, byte, i); }, {}, 50),
                      param.name);
        break;
    }
    case 11: {
        const QStringList options = param.optionLabels;
        // A stored number past the end of the options shows as "--" and is not clamped, so it
        // cannot be mistaken for the last option.
        auto *box = new QPushButton(value < options.size() ? options[value] : QStringLiteral("--"));
        box->setObjectName(QStringLiteral("optionList"));
        box->setFocusPolicy(Qt::NoFocus);
        box->setStyleSheet(QStringLiteral("QPushButton { background: #222; color: white; border-radius: 8px; padding: 6px 18px; font-size: %1px; }")
                               .arg(std::max(6, controls::sp(30))));
        connect(box, &QPushButton::clicked, this, [this, byte] { openOptionList(byte); });
        cell = column(this, {}, box, param.name);
        break;
    }
    case 12: {
        // There are twelve keys, so higher values show as the last one. openKeyGrid() clamps in
        // the same way to open on the key shown here.
        const int note = std::clamp(value, 0, 11);
        auto *box = new QPushButton(keyNames().value(note));
        box->setObjectName(QStringLiteral("keyPicker"));
        box->setFocusPolicy(Qt::NoFocus);
        box->setStyleSheet(QStringLiteral("QPushButton { background: #222; color: #98E8E8; border-radius: 8px; padding: 6px 30px; font-size: %1px; }")
                               .arg(std::max(6, controls::sp(40))));
        connect(box, &QPushButton::clicked, this, [this, byte] { openKeyGrid(byte); });
        cell = column(this, {}, box, QStringLiteral("KEY"));
        break;
    }
    default: return nullptr;
    }
    remember(cell, byte);
    cell->setProperty("kindNumber", stompEditorKindNumber(param.kind));
    return cell;
}

// Builds one slider with its dB reading, scale texts and caption. The byte's range must already be
// in m_params. shownPercent gives the first dB text and stands in while the binding has no value.
QWidget *BlockEditorBody::levelSlider(int byte, int shownPercent, const QString &text, const QString &top, const QString &bottom,
                                      const QString &identity) {
    auto *slider = new QSlider(Qt::Vertical);
    slider->setObjectName(QStringLiteral("levelSlider"));
    // A QSlider's default maximum is 99, so the range is set before any value arrives; otherwise
    // 100 could not be shown.
    slider->setRange(0, 100);
    slider->setFixedHeight(controls::wi(300));
    styleEditorSlider(*slider);
    // The slider's value is the stored percent (top is 100).
    if (auto *b = m_bindings.binding(m_type, byte)) {
        controls::ParamPort port = controls::paramPortOf(*b);
        port.value = [b, shownPercent] { return b->value().value_or(shownPercent); };
        // Dragging writes again and again, and the InPlaceEdit keeps each of these writes from
        // replacing the slider in the middle of the drag.
        port.write = [b](int v) {
            InPlaceEdit edit;
            b->write(v);
        };
        controls::attachParam(*slider, port);
    } else {
        // Without a binding the slider still shows the value, but moving it writes nothing.
        slider->setValue(shownPercent);
    }
    const auto param = m_params.value(byte);
    auto *value = label(control::trimmedNumber(levelSliderShownValue(shownPercent, param.range)) + QStringLiteral("dB"), nullptr, 28, false,
                        QStringLiteral("value"));
    // As the slider's own writes cause no rebuild, the dB text has to follow the slider directly.
    // The label is the context, so the connection ends with it, and the parameter is copied for
    // the same lifetime.
    connect(slider, &QSlider::valueChanged, value, [value, param](int v) {
        value->setText(control::trimmedNumber(levelSliderShownValue(v, param.range)) + QStringLiteral("dB"));
    });
    auto *w = new QWidget(this);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    // The scale texts keep their lines on every slider, so the sliders of a page stand level.
    auto *topText = label(top, w, 24, false, QStringLiteral("scaleTop"));
    topText->setFixedHeight(controls::wi(44));
    l->addWidget(topText);
    value->setParent(w);
    l->addWidget(value);
    slider->setParent(w);
    l->addWidget(slider, 0, Qt::AlignHCenter);
    auto *bottomText = label(bottom, w, 24, false, QStringLiteral("scaleBottom"));
    bottomText->setFixedHeight(controls::wi(44));
    l->addWidget(bottomText);
    l->addWidget(label(text, w, 26, true, QStringLiteral("caption")));
    w->setObjectName(identity);
    return w;
}

QWidget *BlockEditorBody::newPowerAmpPanel(const catalog::StompEffectModel &model, const QByteArray &bytes) {
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("powerAmpPanel"));
    // A block too short to hold the power amp bytes gets the bare panel, without picture or knobs.
    if (bytes.size() < kPowerAmpBlockBytes) return box;
    auto *row = new QHBoxLayout(box);
    // The pictures and names are indexed directly with this number, so it has to be held within 0
    // to 4.
    const int tube = std::clamp(m_bindings.value(m_type, kPowerAmpTypeByte, bytes), 0, 4);
    const QStringList names = powerAmpNames();
    auto *picture = new QPushButton(box);
    picture->setObjectName(QStringLiteral("powerAmpPicture"));
    picture->setFocusPolicy(Qt::NoFocus);
    picture->setFixedSize(controls::wi(300), controls::wi(300));
    const QPixmap pm = stompPixmap(frame::stompAssetPath(powerAmpPictures()[tube]), picture->size());
    if (!pm.isNull()) {
        picture->setIcon(QIcon(pm));
        picture->setIconSize(picture->size());
    } else {
        // Without a picture the name is set with one word to a line, to suit the square button.
        picture->setText(QString(names[tube]).replace(QLatin1Char(' '), QLatin1Char('\n')));
    }
    picture->setStyleSheet(QStringLiteral("QPushButton { background: #1E1E1E; color: #F39800; border: 2px solid #F39800; border-radius: 16px;"
                                          " font-weight: 700; font-size: %1px; }")
                               .arg(std::max(6, controls::sp(38))));
    connect(picture, &QPushButton::clicked, this, [this] { openPowerAmpPictures(); });
    auto *chooser = column(box, {}, picture, names[tube]);
    auto *title = label(QStringLiteral("POWER AMP"), chooser, 30, true, QStringLiteral("powerAmpTitle"));
    // Added after column() has placed picture and caption, so the title stands beneath both.
    chooser->layout()->addWidget(title);
    remember(chooser, kPowerAmpTypeByte);
    row->addStretch(1);
    row->addWidget(chooser);
    // The tube type decides how many knobs there are and what they are called, and the knobs take
    // consecutive bytes. Picking another type goes through writeChoice(), whose redraw replaces
    // them.
    const QStringList labels = powerAmpKnobLabels(tube);
    for (int k = 0; k < labels.size(); ++k) {
        const int byte = kPowerAmpFirstKnobByte + k;
        // A block of exactly 16 bytes has no byte 16: its second knob stands at 0 and writes nothing.
        ParamKnob::Config c;
        c.value = m_bindings.value(m_type, byte, bytes) / 100.0;
        c.label = labels[k];
        c.accent = kOrange;
        c.size = stompSize(260, 160);
        c.identity = labels[k] + QStringLiteral("+") + model.name + QStringLiteral("+%1").arg(kPowerAmpTypeByte + k);
        c.onChanged = [this, byte](double v) { m_bindings.writePercent(m_type, byte, v, false); };
        auto *knob = new ParamKnob(c, box);
        remember(knob, byte);
        row->addSpacing(controls::wi(80));
        row->addWidget(knob);
    }
    row->addStretch(1);
    return box;
}

QWidget *BlockEditorBody::newSendReturnPanel(const catalog::StompEffectModel &model, const QByteArray &bytes) {
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("sendReturnPanel"));
    auto *row = new QHBoxLayout(box);
    // 0 is serial and 1 is branch, in the order of the two buttons below, whose index is written
    // as it is.
    const int mode = m_bindings.value(m_type, kSrModeByte, bytes);
    auto *modeRow = new QWidget(box);
    auto *ml = new QHBoxLayout(modeRow);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(label(QStringLiteral("SERIAL"), modeRow, 28));
    ml->addWidget(choiceRow(modeRow, {QStringLiteral("S"), QStringLiteral("B")}, mode,
                            [this](int i) { m_bindings.writeChoice(m_type, kSrModeByte, i); }, sendReturnModePictures(), 80));
    ml->addWidget(label(QStringLiteral("BRANCH"), modeRow, 28));
    auto *modeCol = column(box, {}, modeRow, QStringLiteral("Mode"));
    remember(modeCol, kSrModeByte);
    row->addStretch(1);
    row->addWidget(modeCol);
    const bool branch = mode == 1;
    const struct {
        int byte;
        const char *name;
        const char *suffix;
    } sliders[2] = {{kSrSendByte, "SEND", " 1"}, {kSrReturnByte, "RETURN", " 2"}};
    for (const auto &s : sliders) {
        // levelSlider() looks its range up by byte, so a parameter with the fixed range of -15 to
        // 15 dB is entered here first, replacing any entry build() made for that byte.
        catalog::StompModelParam p;
        p.range = {-15, 15, 30};
        m_params[s.byte] = p;
        const int value = m_bindings.value(m_type, s.byte, bytes);
        auto *w = levelSlider(s.byte, value, QString::fromLatin1(s.name), QStringLiteral("+15dB"), QStringLiteral("-15dB"),
                              model.name + QString::fromLatin1(s.suffix));
        // The shown dB of these two: byte x 30 / 100 - 15.
        if (auto *v = w->findChild<QLabel *>(QStringLiteral("value"))) v->setText(control::trimmedNumber(sendReturnDb(value)) + QStringLiteral("dB"));
        // levelSlider() has already connected its own text update to this slider. Slots run in the
        // order they were connected, so this later one has the last word and the label shows this
        // panel's formula: 50 gives 0 dB, 75 gives 7.5 dB.
        if (auto *slider = w->findChild<QSlider *>()) {
            auto *v = w->findChild<QLabel *>(QStringLiteral("value"));
            connect(slider, &QSlider::valueChanged, v, [v](int x) { v->setText(control::trimmedNumber(sendReturnDb(x)) + QStringLiteral("dB")); });
        }
        if (branch) {
            auto *effect = new QGraphicsOpacityEffect(w);
            // In branch mode the return is dimmed and the send carries a light veil.
            effect->setOpacity(s.byte == kSrReturnByte ? 0.4 : 0.8);
            w->setGraphicsEffect(effect);
        }
        // Dimming is a matter of looks: the return slider is not disabled and still writes its
        // byte in branch mode.
        w->setProperty("dimmed", branch && s.byte == kSrReturnByte);
        remember(w, s.byte);
        row->addSpacing(controls::wi(120));
        row->addWidget(w);
    }
    row->addStretch(1);
    return box;
}

// Lays the parameters out as rows of sliders, kSlidersPerPage to a page. Here j counts within the
// page and places the scale texts and lines, while n counts through all parameters.
QWidget *BlockEditorBody::newEqSliderPanel(const catalog::StompEffectModel &model, const QByteArray &bytes) {
    const int count = int(model.params.size());
    const int pages = pageCountOf(count, kSlidersPerPage);
    QList<QWidget *> pageWidgets;
    for (int p = 0; p < pages; ++p) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("sliderPage%1").arg(p));
        auto *row = new QHBoxLayout(page);
        row->addStretch(1);
        for (int j = 0; j < kSlidersPerPage && p * kSlidersPerPage + j < count; ++j) {
            const int n = p * kSlidersPerPage + j;
            const auto &param = model.params[n];
            const int byte = stompParamByte(param);
            QString top, bottom;
            if (j == 0) {
                top = QStringLiteral("+") + control::trimmedNumber(param.range.max) + QStringLiteral("dB");
                bottom = control::trimmedNumber(param.range.min) + QStringLiteral("dB");
            }
            const QString name = param.name + (param.secondLabel && !param.secondLabel->isEmpty() ? QStringLiteral(" ") + *param.secondLabel : QString());
            // The slider's object name ends in its overall number, with an extra " 1" for the
            // first of each page: the first page starts with "0 1" and goes on with "1", "2".
            auto *w = levelSlider(byte, m_bindings.value(m_type, byte, bytes), name, top, bottom,
                                  model.name + QStringLiteral(" ") + QString::number(n) + (j == 0 ? QStringLiteral(" 1") : QString()));
            remember(w, byte);
            row->addWidget(w);
            // A scale line only where another slider follows on this page.
            if (j < kSlidersPerPage - 1 && n < count - 1) {
                auto *line = new QWidget(page);
                line->setObjectName(QStringLiteral("scaleLine"));
                line->setFixedSize(std::max(1, controls::wi(2)), controls::wi(300));
                line->setStyleSheet(QStringLiteral("background: #333333;"));
                row->addSpacing(controls::wi(40));
                row->addWidget(line);
                row->addSpacing(controls::wi(40));
            }
        }
        row->addStretch(1);
        pageWidgets << page;
    }
    // A page change shows the page in place; nothing the device holds changed, so nothing else redraws.
    m_pages = new PagedControls(pageWidgets, {});
    // The pager is the whole content here, so m_content and m_pages name the same widget after the
    // rebuild.
    return m_pages;
}

void BlockEditorBody::openOptionList(int byte) {
    const auto param = m_params.value(byte);
    if (param.optionLabels.isEmpty()) return;
    // The bytes are read again at the tap, because the block may have changed since the button was
    // built.
    const QByteArray bytes = m_page.controller ? m_page.controller->model().presetBlockBytesOrDefault(stompBlockKey(m_type)) : QByteArray();
    const int value = m_bindings.value(m_type, byte, bytes);
    ListPickerConfig config;
    config.kind = ListPickerKind::A;
    config.options = param.optionLabels;
    config.currentValue = param.optionLabels.value(value);
    // A stored number past the options has no row, so no position is passed instead of a wrong
    // one.
    config.currentPosition = value < param.optionLabels.size() ? std::optional<int>(value) : std::nullopt;
    config.rowWidth = 600;
    config.rowHeight = 100;
    auto future = showStompListPicker(config);
    [](QPointer<BlockEditorBody> self, controls::DialogFuturePtr f, int byte) -> QCoro::Task<void> {
        auto waiting = controls::waitDialog(f);
        const QVariant v = co_await waiting;
        // The picked row's index is the value to store. The write is not held back, so the redraw
        // gives the button its new text.
        if (self && v.isValid()) self->m_bindings.writeChoice(self->m_type, byte, v.toInt());
    }(QPointer<BlockEditorBody>(this), future, byte);
}

void BlockEditorBody::openKeyGrid(int byte) {
    const QByteArray bytes = m_page.controller ? m_page.controller->model().presetBlockBytesOrDefault(stompBlockKey(m_type)) : QByteArray();
    // Held to the twelve keys, so the name passed as the current one exists in the grid.
    const int value = std::clamp(m_bindings.value(m_type, byte, bytes), 0, 11);
    auto future = showStompTextGridPicker(keyNames(), keyNames().value(value), 1500);
    [](QPointer<BlockEditorBody> self, controls::DialogFuturePtr f, int byte) -> QCoro::Task<void> {
        auto waiting = controls::waitDialog(f);
        const QVariant v = co_await waiting;
        if (self && v.isValid()) self->m_bindings.writeChoice(self->m_type, byte, v.toInt());
    }(QPointer<BlockEditorBody>(this), future, byte);
}

void BlockEditorBody::openPowerAmpPictures() {
    const QByteArray bytes = m_page.controller ? m_page.controller->model().presetBlockBytesOrDefault(stompBlockKey(m_type)) : QByteArray();
    PictureGridConfig config;
    config.member = 1;
    const QStringList names = powerAmpNames();
    const QStringList pictures = powerAmpPictures();
    // The entries stand in the order of the stored type numbers, so the picked index can be
    // written unchanged. A picture without a name gets an empty one.
    for (int i = 0; i < pictures.size(); ++i) config.entries << PictureEntry{pictures[i], false, names.value(i)};
    config.currentPosition = std::clamp(m_bindings.value(m_type, kPowerAmpTypeByte, bytes), 0, 4);
    config.width = 1900;
    auto future = showStompPictureGridPicker(config);
    [](QPointer<BlockEditorBody> self, controls::DialogFuturePtr f) -> QCoro::Task<void> {
        auto waiting = controls::waitDialog(f);
        const QVariant v = co_await waiting;
        if (self && v.isValid()) self->m_bindings.writeChoice(self->m_type, kPowerAmpTypeByte, v.toInt());
    }(QPointer<BlockEditorBody>(this), future);
}

QWidget *buildBlockEditorBody(StompPageRefs page, EffectBlockType type, int editorPage) {
    // Made without a parent, so the caller has to place it in a widget tree or delete it.
    return new BlockEditorBody(page, type, editorPage);
}

namespace {
// The home page shows this family's editor body and opens the IR side dialog from its IR switch.
const bool g_editorHooks = [] {
    // Runs while the program's static objects are initialised; the constant exists to make that
    // happen. A hook that is already set is left alone, so whichever is installed first stays.
    auto &hooks = stompHomeHooks();
    if (!hooks.editorBuilder) hooks.editorBuilder = buildBlockEditorBody;
    if (!hooks.openIrSideDialog) hooks.openIrSideDialog = [](QWidget *anchor, StompPageRefs page) { openIrSideDialog(anchor, page); };
    return true;
}();
} // namespace

} // namespace zyvo::families::vantor_stomp
