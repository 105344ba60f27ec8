/*
 * Turns the block selected in the chain into a panel of knobs, sliders and switches for its
 * parameters. The free functions at the top hold the rules for sizes, page counts, units and shown
 * values. A change of the shown block leads to refresh, which compares a shape key and lets
 * rebuild replace the whole body when the key differs; changes of value inside the same shape
 * reach the existing controls through their bindings. rebuild settles the model name and the
 * remembered page first, because the builders it then calls read both. Edits go back through
 * bindings on the shared m_params, or, for the cabinet, as a change of model.
 */
#include "app/families/qt_40/qt40_block_editor_panel.h"

#include "app/catalog/qt40_models.h"
#include "app/control/block_param_binding.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/controls/assets.h"
#include "app/controls/family_controls.h"
#include "app/controls/param_attach.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/segmented_fader.h"
#include "app/controls/timed_animation.h"
#include "app/families/qt_40/qt40_add_block_dialog.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "app/families/qt_40/qt40_panel_builders.h"
#include "app/families/qt_40/qt40_panel_controls.h"
#include "app/home/device_home_common.h"
#include "engine/timers.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zyvo::families::qt40 {

using catalog::ParamControlKind;
using catalog::Qt40BlockType;
using controls::sp;
using controls::wi;

// ---------------------------------------------------------------- rules

ControlPageGeometry controlPageGeometry(double width, double height) {
    // Works in design units, so callers divide their pixel size by the screen scale first. A width
    // of 2112 gives (2112 - 392 - 120) / 8 - 1 = 199 per control.
    ControlPageGeometry g;
    g.spacing = 56;
    // Eight controls stand in a row with seven gaps between them and 4 * 30 of margin. The final 1
    // leaves eight units of the width unused, so rounding up to whole pixels has some room.
    g.controlWidth = (width - 7 * g.spacing - 4 * 30) / 8 - 1;
    // The height left over by three control widths is shared by three gaps, up to the normal
    // spacing: with controls of 199, a height of 900 would give 101 and is held to 56, a height of
    // 600 gives 1.
    g.rowGap = std::min(g.spacing, (height - 3 * g.controlWidth) / 3);
    return g;
}

// Rounds up: a full page of kControlsPerPage gives 1, one parameter more gives 2. Zero or a
// negative count gives 0, and buildControlPages then puts in a blank page of its own.
int controlPageCount(int paramCount) { return paramCount <= 0 ? 0 : (paramCount + kControlsPerPage - 1) / kControlsPerPage; }

// The shape key, the dots and the page builder ask this same question, so a change of the rule
// reaches the three together and they stay in step.
bool hasPowerAmpPage(Qt40BlockType kind, int model) { return kind == Qt40BlockType::amp && model < kPowerAmpModelLimit; }

// An amp gets at least 1, even without parameters, and 2 as soon as it has a power-amp page. Other
// blocks get their plain page count; addPager draws no dots for 0 or 1.
int pageIndicatorCount(Qt40BlockType kind, int model, int paramCount) {
    // A user amp may have more than eight parameters; its second page gets its dots too.
    if (kind == Qt40BlockType::amp) return std::max(hasPowerAmpPage(kind, model) ? 2 : 1, controlPageCount(paramCount));
    return controlPageCount(paramCount);
}

// An empty unit makes shownValueText give the bare number. The Hall reverb is matched by name in
// any letter case; a model name left empty, as for a number past the model list, falls through to
// dB.
QString panelUnitText(Qt40BlockType kind, const QString &modelName) {
    if (kind == Qt40BlockType::vol) return QString();
    if (kind == Qt40BlockType::rvb && modelName.compare(QStringLiteral("Hall"), Qt::CaseInsensitive) == 0) return QString();
    return QStringLiteral("dB");
}

// The role decides whether buildKnob adds a time readout and which of the two times it shows. The
// names are compared exactly, case included, and REPEAT counts as a time on the ANALOG DELAY
// alone.
DelayTimeRole delayTimeRole(const QString &modelName, const QString &paramName) {
    if (modelName == QStringLiteral("ANALOG DELAY") && paramName == QStringLiteral("REPEAT")) return DelayTimeRole::main;
    if (paramName == QStringLiteral("TIME") || paramName == QStringLiteral("L.TIME") || paramName == QStringLiteral("D.TIME"))
        return DelayTimeRole::main;
    if (paramName == QStringLiteral("R.TIME")) return DelayTimeRole::right;
    return DelayTimeRole::none;
}

// The argument is the position in the power-amp selector, from EL84 at 0 to SOLID STATE at 4. The
// order of the names matters, because buildPowerAmpPage ties name i to parameter 9 + i: for kind
// 1, BIAS is 9 and LEVEL is 10. An unknown kind gets no names and so no knobs.
QStringList powerAmpSliderNames(int powerAmpKind) {
    if (powerAmpKind == 0) return {QStringLiteral("CUT"), QStringLiteral("LEVEL")};
    if (powerAmpKind >= 1 && powerAmpKind <= 3) return {QStringLiteral("BIAS"), QStringLiteral("LEVEL")};
    if (powerAmpKind == 4) return {QStringLiteral("LEVEL")};
    return {};
}

// A divisor for the width of a cell and not a page length: with four parameters each cell is a
// sixth of the row, so that a few sliders do not shrink to a twelfth. The pages themselves are
// still cut at twelve.
int verticalSlidersPerPage(int paramCount) { return paramCount < 5 ? 6 : 12; }

// Twelve parameters give 1 page, thirteen give 2. The twelve has to match the step of the page
// loop in buildVerticalPages.
int verticalSliderPageCount(int paramCount) {
    const int per = 12;
    return paramCount <= 0 ? 0 : (paramCount + per - 1) / per;
}

// Maps 0 to 100 onto the range, or onto -15 to 15 when the model gives none. Without a range 75
// shows as 75 * 30 / 100 - 15 = 7.5; with 0 to 20 a byte of 50 shows as 10. The ends are cut
// toward zero first, so a low end of -12.5 counts as -12.
double verticalSliderShownValue(int byte, std::optional<catalog::ZYVORange> range) {
    const double min = range ? std::trunc(range->min) : -15;
    const double max = range ? std::trunc(range->max) : 15;
    // Counted from the low end: subtracting the high end instead agrees only for ranges symmetric about 0
    // and shows other ranges outside themselves.
    return byte * (max - min) / 100.0 + min;
}

double sendReturnShownLevel(int byte) { return byte * 30 / 100.0 - 15; }

// Rounds to two decimals and drops trailing zeros before the unit is added: 7.5 with dB reads
// "7.5dB", and -0.004 reads "0dB".
QString shownValueText(double value, const QString &unit) {
    double rounded = std::round(value * 100) / 100;
    if (rounded == 0) rounded = 0; // no "-0"
    // The two decimals are always printed before the trim, so there is a point for the pattern to
    // stop at: "30.00" loses ".00" and stays "30". Trimming a plain "30" would leave "3".
    return QString::number(rounded, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))) + unit;
}

// ---------------------------------------------------------------- small builders

using namespace panel_builders;

// ---------------------------------------------------------------- panel

BlockEditorPanelQt40::BlockEditorPanelQt40(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent)
    : BlockEditorPanelQt40(controller, model, PanelSet::device, parent) {}

// In the device set the first build runs here, before a parent layout has given the panel its
// place. That is harmless, since the size is part of the shape key and a later resize builds
// again.
BlockEditorPanelQt40::BlockEditorPanelQt40(control::Qt40Commands &controller, const control::Qt40StateModel &model, PanelSet set,
                                           QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_set(set), m_guard(&controller), m_params(controller) {
    setObjectName(QStringLiteral("blockEditorPanel"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // Queued: a control's own edit may change the panel's shape, and the control must outlive its callback.
    panel_builders::followShownBlock(model, this, [this] { refresh(); }, Qt::QueuedConnection);
    // The home set's own state is not there yet: its constructor builds the first content.
    if (set == PanelSet::device) refresh();
}

// C++ destroys the members, m_params among them, before the QWidget base deletes the children.
// Left to that order, the bindings inside the body would outlive the source they were made on.
BlockEditorPanelQt40::~BlockEditorPanelQt40() {
    // The bound controls go before the parameter source they read.
    delete m_body;
}

// Gathers whatever decides which controls are built and how large they are. Equal keys let refresh
// keep the present controls, so a builder that starts to depend on some further state needs that
// state added here, or the panel goes on showing the old shape.
QString BlockEditorPanelQt40::shapeKey() const {
    if (!m_guard) return QString();
    const auto *item = control::selectedChainItem(m_model);
    const auto slot = control::selectedBlockSlot(m_model);
    const auto info = control::selectedBlockInfo(m_model);
    // A missing item, slot or info counts as -1, so its coming and going changes the key too.
    // Width and height go in by steps of eight pixels: 800 and 807 both give 100 and keep the
    // controls, 808 gives 101 and rebuilds them.
    QStringList key{QString::number(item ? int(item->type) : -1), QString::number(slot.value_or(-1)),
                    QString::number(info ? info->model : -1), QString::number(width() / 8), QString::number(height() / 8),
                    QString::number(control::qt40AmpListCut(m_model)), QString::number(m_model.blackBoxList0().size())};
    // The power-amp kind decides the sliders of its page.
    if (item && info && hasPowerAmpPage(item->type, info->model) && info->valueBytes.size() > 9) key << QString::number(info->valueBytes[9]);
    // The send/return mode decides the send track's colour.
    if (item && info && item->type == Qt40BlockType::sr && info->valueBytes.size() > 1) key << QString::number(info->valueBytes[1]);
    if (m_set == PanelSet::home) key << homeShapeKey();
    return key.join(QLatin1Char('/'));
}

void BlockEditorPanelQt40::refresh() {
    const QString key = shapeKey();
    // The test of m_body lets the first call build even when the key equals the empty one that
    // m_key may start with.
    if (key == m_key && m_body) return;
    m_key = key;
    // The home set's minimum may resize the panel while it builds: that build takes the new size afterwards
    // instead of replacing the controls under the one being built.
    m_building = true;
    rebuild();
    m_building = false;
    // addPager already reports the page it shows, but contents without a pager never pass there.
    // Paged contents therefore send this signal more than once per build, and a listener has to
    // bear the repeat.
    emit viewedPageChanged();
}

void BlockEditorPanelQt40::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (!m_building) {
        // Outside a build the key decides, so most small steps of a drag cost no more than a
        // comparison.
        refresh();
        return;
    }
    // m_key was taken before the build began and still holds the old size. The queued refresh
    // therefore sees a difference if the size crossed an eight-pixel step, and returns without
    // work if it did not.
    QPointer<BlockEditorPanelQt40> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self) self->refresh();
    }, Qt::QueuedConnection);
}

// Searches the visible page and no other, because each delay page carries its own button. The
// answer is null where there is no pager or the page has no such button.
PanelTapButton *BlockEditorPanelQt40::tapButton() const {
    QWidget *shown = page(currentPage());
    return shown ? shown->findChild<PanelTapButton *>() : nullptr;
}

// Without a pager, as for the cabinet switch or the send/return, the count is 0, the current page
// is 0 and page gives null. A current page of 0 is thus no proof that a page exists.
int BlockEditorPanelQt40::pageCount() const { return m_pager ? m_pager->count() : 0; }
int BlockEditorPanelQt40::currentPage() const { return m_pager ? m_pager->currentIndex() : 0; }
QWidget *BlockEditorPanelQt40::page(int index) const { return m_pager ? m_pager->widget(index) : nullptr; }

void BlockEditorPanelQt40::showPage(int page) {
    if (!m_pager || m_pager->count() == 0) return;
    // Swipes, the wheel and the remembered page may ask for a number outside the pager: with two
    // pages, 2 becomes 1 and -1 becomes 0.
    page = std::clamp(page, 0, m_pager->count() - 1);
    m_pager->setCurrentIndex(page);
    // Remembered outside the pager, which goes with the body, so that the next build can open on
    // the same page.
    m_page = page;
    if (m_dots) m_dots->setCurrent(std::min(page, m_dots->count() - 1));
    emit viewedPageChanged();
}

// Qt delivers a press here when no child control has accepted it, so dragging a control that takes
// the press does not start a swipe.
void BlockEditorPanelQt40::mousePressEvent(QMouseEvent *e) { m_pressAt = e->position().toPoint(); }

// The start point is cleared before the distance is judged, so one press turns at most one page.
// Moving left goes forward: from 500 to 380 is -120, which passes a threshold of 80 and shows the
// next page.
void BlockEditorPanelQt40::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_pressAt) return;
    const int dx = e->position().toPoint().x() - m_pressAt->x();
    m_pressAt.reset();
    // A horizontal swipe turns the page.
    if (std::abs(dx) > wi(80)) showPage(currentPage() + (dx < 0 ? 1 : -1));
}

// A purely vertical turn is ignored and so passes on to the parent, which may scroll with it. Each
// event with a horizontal part turns one page, whatever its size.
void BlockEditorPanelQt40::wheelEvent(QWheelEvent *e) {
    const int dx = e->angleDelta().x();
    if (dx == 0 || !m_pager) return e->ignore();
    showPage(currentPage() + (dx < 0 ? 1 : -1));
}

// Takes over the pages, which the builders create without a lasting parent: the stacked widget
// becomes their parent, and they go with the body at the next build.
void BlockEditorPanelQt40::addPager(QWidget *host, QList<QWidget *> pages, int indicatorCount) {
    auto *col = column(host);
    m_pager = new QStackedWidget(host);
    m_pager->setObjectName(QStringLiteral("panelPager"));
    for (QWidget *p : pages) m_pager->addWidget(p);
    col->addWidget(m_pager, 1);
    // With a single page m_dots stays null, as rebuild left it, which is why showPage tests it.
    if (indicatorCount > 1) {
        m_dots = new PageDots(indicatorCount, host);
        m_dots->setFixedHeight(std::max(10, wi(30)));
        connect(m_dots, &PageDots::chosen, this, [this](int page) { showPage(page); });
        col->addWidget(m_dots);
        col->addSpacing(wi(10));
    }
    // Comes after the pages and dots exist, since it sets both. A remembered page that the new
    // content no longer has is brought down to the last one.
    showPage(m_page);
}

void BlockEditorPanelQt40::rebuild() {
    ++m_builds;
    // The bindings are children of their cells and go with the body here. m_pager and m_dots
    // pointed into it, so they are cleared before any early return below can leave them hanging.
    delete m_body;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("blockEditorBody"));
    layout()->addWidget(m_body);
    m_pager = nullptr;
    m_dots = nullptr;
    m_content = PanelContent::empty;
    m_modelName.clear();
    // Set afresh on each build, because the slider pages further down raise it and the next block
    // may not need that height.
    if (m_set == PanelSet::home) setMinimumHeight(wi(kHomePanelMinHeight));
    // This and the other early returns leave an empty body and PanelContent::empty, which is a
    // valid state of the panel.
    if (!m_guard) return;

    const auto *item = control::selectedChainItem(m_model);
    const auto slot = control::selectedBlockSlot(m_model);
    const auto info = control::selectedBlockInfo(m_model);
    if (!item || !slot) return;
    const Qt40BlockType kind = item->type;
    // The page stays where it was while the same block and model are edited.
    const QString pagedFor = QString::number(*slot) + QLatin1Char('/') + QString::number(info ? info->model : -1);
    // Another slot or model starts on its first page: going from "3/2" to "3/5" sets the page to
    // 0. This has to happen before a builder runs, since addPager reads m_page.
    if (pagedFor != m_pagedFor) m_page = 0;
    m_pagedFor = pagedFor;

    // Handled ahead of the tests of info and value bytes below, which would return with an empty
    // body where this slot needs its button.
    if (kind == Qt40BlockType::bp) {
        m_content = PanelContent::addButton;
        auto *l = column(m_body);
        QPointer<control::Qt40Commands> controller(&m_controller);
        // The slot is copied into the callback, so a click acts on the slot the button was built
        // for. The picker is made at the click and so reads the model as it is then.
        const int place = *slot;
        l->addWidget(new PanelAddButton([controller, place] {
                         if (controller)
                             control::pickAndAddEffect(*controller, place, std::nullopt, std::nullopt, std::nullopt,
                                                       addBlockDialogPicker(controller->model()));
                     }, m_body, m_set == PanelSet::home ? 160 : 100),
                     0, Qt::AlignCenter);
        return;
    }
    const auto choices = control::modelChoicesForBlock(m_model, kind);
    if (!info || info->valueBytes.isEmpty() || !choices) return;
    int model = info->model;
    // Send/return takes the first entry of its list whatever model number the device reports.
    if (kind == Qt40BlockType::sr) {
        model = 0;
        if (!choices->isEmpty()) m_modelName = choices->first().name;
    } else if (model < choices->size()) {
        // The units, the delay roles and the stereo test read this name, so it is set before the
        // builders are called. A number beyond the list leaves it empty.
        m_modelName = (*choices)[model].name;
    }

    QList<catalog::ModelParam> params;
    // Models above the cut are user amps, whose parameters come from their own header and not from
    // the model list: with a cut of 97 they begin at 98. If the header is not there, the body
    // stays empty.
    if (kind == Qt40BlockType::amp && model >= control::qt40AmpListCut(m_model) + 1) {
        const auto *header = control::userAmpHeaderForModel(m_model, model);
        if (!header) return;
        params = control::userAmpModelParamsQt40(*header);
    } else if (model < choices->size()) {
        params = (*choices)[model].params;
    }

    if (kind == Qt40BlockType::sr) {
        m_content = PanelContent::sendReturn;
        buildSendReturn(m_body, *slot, info->valueBytes);
        return;
    }
    // Only a wah without parameters is shown as text; one with parameters goes on to the control
    // pages. A name that matches no wah model gives an empty text.
    if (kind == Qt40BlockType::wah && params.isEmpty()) {
        m_content = PanelContent::wahDescription;
        QString description;
        for (const auto &m : catalog::wahModels())
            if (m.name == m_modelName) description = m.description.value_or(QString());
        auto *l = column(m_body);
        auto *text = textLabel(description, m_body, 46);
        text->setObjectName(QStringLiteral("wahDescription"));
        text->setWordWrap(true);
        l->addWidget(text, 1);
        return;
    }
    // The home set is asked after send/return and the described wah, and before the builders
    // below. True means the body is filled; false lets the common content be built into the same
    // body.
    if (m_set == PanelSet::home && buildHomeContent(m_body, kind, *slot, model, params)) return;
    if (kind == Qt40BlockType::cab) {
        m_content = PanelContent::cabSwitch;
        buildCabSwitch(m_body, info->model);
        return;
    }
    // The first parameter decides for the whole list, since buildVerticalPages draws each one as a
    // slider without looking at its kind. Sliders of other blocks are made one by one in
    // buildParamControl.
    if ((kind == Qt40BlockType::eq || kind == Qt40BlockType::rvb) && !params.isEmpty() &&
        params.first().kind == ParamControlKind::verticalSlider) {
        m_content = PanelContent::verticalSliders;
        // On the family home page the panel grows to the slider pages' height; it is the panel's own
        // minimum and not its content's, which goes with every rebuild.
        if (m_set == PanelSet::home) setMinimumHeight(wi(kHomeSliderPagesHeight));
        buildVerticalPages(m_body, *slot, params);
        return;
    }
    m_content = PanelContent::controlPages;
    buildControlPages(m_body, *slot, model, params);
}

// ---------------------------------------------------------------- control pages

void BlockEditorPanelQt40::buildControlPages(QWidget *host, int slot, int model, const QList<catalog::ModelParam> &params) {
    const auto *item = control::selectedChainItem(m_model);
    const Qt40BlockType kind = item ? item->type : Qt40BlockType::none;
    // The lower limit keeps the divisions below from dividing by zero. At a scale of 0.5 a panel
    // 1056 pixels wide counts as 2112 units, which makes a control 199 units or 99.5 pixels wide.
    const double unitPx = std::max(0.01, controls::ScreenScaler::instance().w(1.0));
    const ControlPageGeometry g = controlPageGeometry(width() / unitPx, height() / unitPx);
    const QString unit = panelUnitText(kind, m_modelName);
    QList<QWidget *> pages;
    for (int first = 0; first < params.size(); first += kControlsPerPage) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("controlPage"));
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(wi(30), wi(40), wi(30), 0);
        row->setSpacing(wi(g.spacing));
        row->addStretch(1);
        // Top-aligned, so that knobs with a time readout under them stay level with the others.
        for (int i = first; i < std::min<int>(first + kControlsPerPage, params.size()); ++i) {
            // A kind without a control gives null and is left out, though it still counts toward
            // the page's share of parameters.
            if (QWidget *control = buildParamControl(page, slot, params[i], unit, g)) row->addWidget(control, 0, Qt::AlignTop);
        }
        // Delay times follow the tempo, so every delay page carries the tempo button.
        if (kind == Qt40BlockType::dly) {
            QPointer<control::Qt40Commands> controller(&m_controller);
            // The taps are kept in the panel and not in the button, so neither a page turn nor a
            // rebuild in the middle of tapping loses them by itself.
            auto *tap = new PanelTapButton(home::qt40Text(QStringLiteral("Tap")), [this, controller] {
                if (controller) tools::tapTempoQt40(m_taps, *controller, tools::tapClockSeconds());
            }, page);
            row->addWidget(tap, 0, Qt::AlignTop);
        }
        row->addStretch(1);
        pages << page;
    }
    // The pager needs a page to show. For an amp without parameters this one also keeps the
    // power-amp page in second place, where the second dot points.
    if (pages.isEmpty()) pages << new QWidget;
    if (hasPowerAmpPage(kind, model)) {
        const auto info = control::selectedBlockInfo(m_model);
        pages << buildPowerAmpPage(nullptr, slot, info ? info->valueBytes : QList<int>{}, g);
    }
    addPager(host, pages, pageIndicatorCount(kind, model, int(params.size())));
}

// Builds one cell for parameter n of the slot, with the knob, its name and, for a delay time, a
// readout. The side is in pixels, already scaled by the caller.
QWidget *BlockEditorPanelQt40::buildKnob(QWidget *parent, int slot, int n, const QString &name, double side, DelayTimeRole role) {
    auto *cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("knobCell"));
    cell->setProperty("paramIndex", n);
    // As a child of the cell the binding lives as long as the knob that uses it, and both are gone
    // before m_params.
    auto *binding = new control::BlockParamBinding(m_params, {slot, n}, cell);
    auto *col = column(cell, wi(8));
    controls::RotaryKnobConfig c;
    c.size = side;
    c.valueColour = controls::kFamilyAccent;
    c.labelStyle = controls::TextStyle{Qt::white, double(std::max(8, sp(30))), 700};
    // The family home page's panel is nearly black: the unlit arc takes the panel set's inactive grey.
    if (m_set == PanelSet::home) c.trackColour = QColor(0x40, 0x40, 0x40);
    auto *knob = new controls::RotaryKnob(c, cell);
    knob->setObjectName(QStringLiteral("paramKnob"));
    controls::attachParam(*knob, controls::paramPortOf(*binding));
    col->addWidget(knob, 0, Qt::AlignHCenter);
    auto *label = textLabel(name, cell, 32);
    label->setObjectName(QStringLiteral("paramName"));
    col->addWidget(label);
    if (role != DelayTimeRole::none) {
        auto *readout = textLabel(QString(), cell, 28, kCaptionGrey, false);
        readout->setObjectName(role == DelayTimeRole::main ? QStringLiteral("mainTimeText") : QStringLiteral("rightTimeText"));
        col->addWidget(readout);
        // The times follow the device's delay-time record of this delay instance; the right time only
        // means something on the stereo delay.
        const bool stereo = m_modelName == QStringLiteral("STEREO DELAY");
        QPointer<control::Qt40Commands> controller(&m_controller);
        // Reads the model anew on each call; a missing item or record empties the text instead of
        // leaving the last time standing. The stereo flag is fixed for the life of the cell, which
        // holds because another model changes the shape key and builds new cells.
        auto show = [controller, readout, role, stereo] {
            if (!controller) return;
            const auto *item = control::selectedChainItem(controller->model());
            const auto times = item ? control::delayTimesOfInstance(controller->model(), item->instance.value_or(0)) : std::nullopt;
            QString text;
            if (times && role == DelayTimeRole::main) text = QString::number(times->main) + QStringLiteral("ms");
            if (times && role == DelayTimeRole::right && stereo) text = QString::number(times->right) + QStringLiteral("ms");
            readout->setText(text);
        };
        // Filled once by hand, since the follower below acts on later changes.
        show();
        panel_builders::followShownBlock(m_model, readout, show);
    }
    return cell;
}

// Each kind follows one pattern: a cell, a binding owned by that cell, and a control that starts
// from the binding's value. The user's edits are written to the binding, and changes from the
// device come back through it to the same control.
QWidget *BlockEditorPanelQt40::buildParamControl(QWidget *parent, int slot, const catalog::ModelParam &p, const QString &unit,
                                                 const ControlPageGeometry &g) {
    const int n = int(p.index);
    const double unitPx = controls::ScreenScaler::instance().w(1.0);
    // The narrower of the column and 55 % of the panel height, held between 24 and 400 pixels: a
    // column of 99.5 in a panel 150 high gives 82.5. The lower limit covers a panel that has no
    // real height yet.
    const double side = std::clamp(std::min(g.controlWidth * unitPx, height() * 0.55), 24.0, 400.0);
    QPointer<control::Qt40Commands> controller(&m_controller);
    auto selectThenWrite = [controller](control::BlockParamBinding *binding, int value) {
        if (controller) binding->write(value);
    };
    const auto *item = control::selectedChainItem(m_model);
    // A parameter called TIME on another kind of block gets a plain knob without a readout.
    const bool delay = item && item->type == Qt40BlockType::dly;

    switch (p.kind) {
    case ParamControlKind::cricleSlider:
        return buildKnob(parent, slot, n, p.name, side, delay ? delayTimeRole(m_modelName, p.name) : DelayTimeRole::none);
    case ParamControlKind::verticalSlider: {
        // Copied because the callback outlives p, which refers to a list that is local to rebuild.
        const auto range = p.range;
        VerticalCellForm form;
        form.onControlPage = true;
        auto *cell = verticalSliderCell(parent, m_params, controller, slot, n, p.name,
                                        [range](int b) { return verticalSliderShownValue(b, range); }, unit, form, std::max(40, height() - wi(150)));
        cell->setFixedWidth(std::max(40, int(g.controlWidth * unitPx)));
        return cell;
    }
    case ParamControlKind::efxModel: {
        auto *cell = new QWidget(parent);
        cell->setObjectName(QStringLiteral("modeCell"));
        cell->setProperty("paramIndex", n);
        auto *binding = new control::BlockParamBinding(m_params, {slot, n}, cell);
        controls::ModeChoiceConfig c;
        c.index = binding->valueOrMin();
        c.width = wi(300);
        c.onChanged = [selectThenWrite, binding](int index) { selectThenWrite(binding, index); };
        auto *choice = new controls::ModeChoice(c, cell);
        choice->setObjectName(QStringLiteral("modeChoice"));
        auto *col = column(cell, wi(10));
        col->addWidget(choice, 0, Qt::AlignHCenter);
        col->addWidget(textLabel(QString(), cell, 32));
        // Queued: the choice's own tap writes, and its configuration must not be replaced inside that call.
        QObject::connect(binding, &control::BlockParamBinding::changed, choice, [choice, binding, c] {
            // Starts from the first configuration, so the width and the callback are kept and just
            // the index is replaced.
            controls::ModeChoiceConfig again = c;
            again.index = binding->valueOrMin();
            choice->setConfig(std::move(again));
        }, Qt::QueuedConnection);
        return cell;
    }
    case ParamControlKind::verticalSwitch3: {
        // The position's option above the switch, the parameter's name below.
        const QStringList options = p.optionLabels;
        auto *cell = new QWidget(parent);
        cell->setObjectName(QStringLiteral("positionCell"));
        cell->setProperty("paramIndex", n);
        auto *binding = new control::BlockParamBinding(m_params, {slot, n}, cell);
        auto *col = column(cell, wi(10));
        // At least one position, so that the clamp has a valid range even when the model lists no
        // options; the text is then empty. With three options a value of 5 is shown as position 2.
        const int count = std::max(1, int(options.size()));
        auto clamped = [count](int v) { return std::clamp(v, 0, count - 1); };
        auto *above = textLabel(options.value(clamped(binding->valueOrMin())), cell, 32, controls::kFamilyAccent);
        above->setObjectName(QStringLiteral("positionText"));
        col->addWidget(above);
        auto *sw = new PanelPositionSwitch(count, clamped(binding->valueOrMin()),
                                           [selectThenWrite, binding](int index) { selectThenWrite(binding, index); }, cell);
        col->addWidget(sw, 0, Qt::AlignHCenter);
        // The text follows the switch and not the binding, so it shows the position the switch has
        // taken after clamping.
        QObject::connect(sw, &PanelPositionSwitch::currentChanged, above, [above, options](int index) { above->setText(options.value(index)); });
        auto *name = textLabel(p.name, cell, 32);
        name->setObjectName(QStringLiteral("paramName"));
        col->addWidget(name);
        follow(binding, sw, [sw, binding, clamped] { sw->setCurrent(clamped(binding->valueOrMin())); });
        return cell;
    }
    case ParamControlKind::ampInput2:
    case ParamControlKind::ampInput4:
    case ParamControlKind::listString:
    case ParamControlKind::modKey: {
        QStringList options = p.optionLabels;
        QString caption = p.name;
        QStringList pictures;
        if (p.kind == ParamControlKind::ampInput2) {
            options = {QStringLiteral("INPUT 1"), QStringLiteral("INPUT 2")};
            pictures = {QStringLiteral("assets/image/inputSocket/input_socket2_1.png"), QStringLiteral("assets/image/inputSocket/input_socket2_2.png")};
            caption = QStringLiteral("INPUTS");
        }
        if (p.kind == ParamControlKind::ampInput4) {
            // The sockets' pictures in the order of their values.
            for (int k : {3, 1, 4, 2, 8, 6, 7, 5}) {
                // The place in this list is the parameter's value, because the tile writes its
                // index: value 0 shows INPUT 3 and value 4 shows INPUT 8. Reordering the numbers
                // would put the wrong socket beside a value.
                pictures << QStringLiteral("assets/image/inputSocket/input_socket4_%1.png").arg(k);
                options << QStringLiteral("INPUT %1").arg(k);
            }
            caption = QStringLiteral("INPUTS");
        }
        if (p.kind == ParamControlKind::modKey) {
            // The place in the list is again the value, so 3 is Eb. The names are also part of the
            // picture paths, and a change of spelling here would miss the files.
            options = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
            for (const auto &key : options) pictures << QStringLiteral("plugins/qt_40/assets/image/settings/tuner/") + key + QStringLiteral(".png");
            caption = QStringLiteral("KEY");
        }
        auto *cell = new QWidget(parent);
        cell->setObjectName(QStringLiteral("optionCell"));
        cell->setProperty("paramIndex", n);
        auto *binding = new control::BlockParamBinding(m_params, {slot, n}, cell);
        auto *col = column(cell, wi(10));
        const int current = binding->valueOrMin();
        // The input sockets are chosen without selecting the block first; every other choice selects it.
        const bool selectFirst = p.kind != ParamControlKind::ampInput2;
        auto *tile = new PanelOptionTile(options, current, [selectThenWrite, binding, selectFirst](int index) {
            if (selectFirst) selectThenWrite(binding, index);
            else binding->write(index);
        }, cell);
        tile->setPictures(pictures);
        col->addWidget(tile, 0, Qt::AlignHCenter);
        if (!caption.isEmpty()) col->addWidget(textLabel(caption, cell, 32));
        follow(binding, tile, [tile, binding] { tile->setCurrent(binding->valueOrMin()); });
        return cell;
    }
    case ParamControlKind::verticalSwitch: {
        // The holder comes first because the binding needs an owner before the switch exists: the
        // switch takes its first value and its callback from that binding. The switch itself comes
        // back through the last argument, for follow to keep up to date.
        auto *holder = new QWidget(parent);
        holder->setProperty("paramIndex", n);
        auto *binding = new control::BlockParamBinding(m_params, {slot, n}, holder);
        PanelVerticalSwitch *sw = nullptr;
        auto *cell = twoCaptionSwitch(holder, p.secondLabel.value_or(QString()), p.name, binding->valueOrMin(),
                                      [selectThenWrite, binding](int v) { selectThenWrite(binding, v); }, m_modelName, p.name, &sw);
        column(holder)->addWidget(cell);
        follow(binding, sw, [sw, binding] { sw->setValue(binding->valueOrMin()); });
        return holder;
    }
    // The caller skips a null, so a new kind shows nothing until it gets a case here.
    default:
        return nullptr;
    }
}

// Shows the power-amp selector and the knobs that belong to the chosen kind. The knobs are not
// exchanged here when the kind changes: the kind is part of the shape key, so the whole panel is
// built again.
QWidget *BlockEditorPanelQt40::buildPowerAmpPage(QWidget *parent, int slot, const QList<int> &values, const ControlPageGeometry &g) {
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("powerAmpPage"));
    auto *row = new QHBoxLayout(page);
    row->setSpacing(wi(g.spacing));
    row->addStretch(1);
    // A list too short to hold the kind is read as 0, which is EL84 with CUT and LEVEL.
    const int kindByte = values.size() > 9 ? values[9] : 0;
    auto *selector = new QWidget(page);
    auto *col = column(selector, wi(12));
    // The kind is read from byte 9 but written as parameter 8; the send/return mode is likewise
    // byte 1 and parameter 0. Mixing up the two countings would bind the neighbouring value.
    auto *binding = new control::BlockParamBinding(m_params, {slot, 8}, selector);
    const QStringList captions{QStringLiteral("EL84"), QStringLiteral("EL34"), QStringLiteral("6V6"), QStringLiteral("6L6"),
                               QStringLiteral("SOLID STATE")};
    QPointer<control::Qt40Commands> controller(&m_controller);
    auto *tile = new PanelOptionTile(captions, kindByte, [controller, binding](int index) {
        if (controller) binding->write(index);
    }, selector);
    tile->setObjectName(QStringLiteral("powerAmpSelector"));
    tile->setPictures({QStringLiteral("assets/image/model_icon/amp/more/EL84.png"), QStringLiteral("assets/image/model_icon/amp/more/EL34.png"),
                       QStringLiteral("assets/image/model_icon/amp/more/6V6.png"), QStringLiteral("assets/image/model_icon/amp/more/6L6.png"),
                       QStringLiteral("assets/image/model_icon/amp/more/solid_state.png")});
    tile->setMinimumSize(wi(260), wi(160));
    col->addWidget(tile, 0, Qt::AlignHCenter);
    col->addWidget(textLabel(QStringLiteral("POWER AMP"), selector, 32));
    follow(binding, tile, [tile, binding] { tile->setCurrent(binding->valueOrMin()); });
    row->addWidget(selector, 0, Qt::AlignVCenter);
    const double unitPx = controls::ScreenScaler::instance().w(1.0);
    const double side = std::clamp(std::min(g.controlWidth * unitPx, height() * 0.55), 24.0, 400.0);
    const QStringList names = powerAmpSliderNames(kindByte);
    // The knobs take the parameters that follow the selector's 8, in the order of the names: the
    // first is 9, the second 10.
    for (int i = 0; i < names.size(); ++i) row->addWidget(buildKnob(page, slot, 9 + i, names[i], side, DelayTimeRole::none), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return page;
}

// ---------------------------------------------------------------- EQ-style pages

void BlockEditorPanelQt40::buildVerticalPages(QWidget *host, int slot, const QList<catalog::ModelParam> &params) {
    const auto *item = control::selectedChainItem(m_model);
    const QString unit = panelUnitText(item ? item->type : Qt40BlockType::none, m_modelName);
    const int per = verticalSlidersPerPage(int(params.size()));
    // The page's height less the value text, the name and the dots. On the family home page the panel takes
    // its height from its content, so the pages have a set height there: from the panel's own height the
    // sliders would make the panel taller, and that the sliders again.
    const int pageHeight = m_set == PanelSet::home ? wi(kHomeSliderPagesHeight) - layout()->contentsMargins().top() - layout()->contentsMargins().bottom()
                                                   : height();
    // What the texts and margins leave of the page height, but at least 40, so that a panel not
    // yet laid out still gets a usable slider.
    const double faderHeight = std::max(40, pageHeight - wi(170));
    QPointer<control::Qt40Commands> controller(&m_controller);
    QList<QWidget *> pages;
    for (int first = 0; first < params.size(); first += 12) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("sliderPage"));
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(wi(40), 0, wi(40), wi(20));
        row->setSpacing(0);
        const int last = std::min<int>(first + 12, params.size());
        // With 40-pixel margins and a width of 1280, four parameters get (1280 - 80) / 6 = 200
        // each and ten get 100. A panel without a width yet would come out negative and is held at
        // 20.
        const int cellW = std::max(20, (std::max(width(), 1) - 2 * wi(40)) / per);
        for (int g = first; g < last; ++g) {
            const auto &p = params[g];
            VerticalCellForm form;
            // Both flags are counted per page. With thirteen parameters the second page has a
            // single cell, which is first and, being also the last, has no scale.
            form.first = g == first;
            form.scale = g != last - 1;
            const auto range = p.range;
            auto *cell = verticalSliderCell(page, m_params, controller, slot, int(p.index), p.name,
                                            [range](int b) { return verticalSliderShownValue(b, range); }, unit, form, faderHeight);
            cell->setFixedWidth(cellW);
            row->addWidget(cell);
        }
        // Takes up the rest of the row, so a page that is not full keeps its sliders together at
        // the left.
        row->addStretch(1);
        pages << page;
    }
    addPager(host, pages, int(pages.size()));
}

// ---------------------------------------------------------------- cabinet

void BlockEditorPanelQt40::buildCabSwitch(QWidget *host, int model) {
    // Mono and stereo are two models of the block and not a parameter, so there is no binding to
    // follow. A change from the device alters the model in the shape key, and the rebuild sets the
    // switch anew.
    auto *row = new QHBoxLayout(host);
    row->addStretch(1);
    row->addWidget(textLabel(QStringLiteral("Mono"), host, 40));
    row->addSpacing(wi(30));
    controls::ToggleSwitchConfig c;
    // The switch reads inverted: Mono (model 0) sits at its left end.
    c.value = model == 0;
    c.height = 80;
    QPointer<control::Qt40Commands> controller(&m_controller);
    // True means the left end, Mono, and selects model 0; false selects model 1.
    c.onChanged = [controller](bool left) {
        if (controller) controller->setSelectedBlockModel(left ? 0 : 1);
    };
    auto *sw = new controls::ToggleSwitch(c, host);
    sw->setObjectName(QStringLiteral("cabMonoStereo"));
    row->addWidget(sw, 0, Qt::AlignVCenter);
    row->addSpacing(wi(30));
    row->addWidget(textLabel(QStringLiteral("Stereo"), host, 40));
    row->addStretch(1);
}

// ---------------------------------------------------------------- send/return

void BlockEditorPanelQt40::buildSendReturn(QWidget *host, int slot, const QList<int> &values) {
    // Lays out the mode switch, the send and the return, which are parameters 0, 1 and 2 of the
    // slot.
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, wi(76));
    row->addStretch(1);
    const int mode = values.size() > 1 ? values[1] : 0;
    QPointer<control::Qt40Commands> controller(&m_controller);
    auto *modeHolder = new QWidget(host);
    auto *modeBinding = new control::BlockParamBinding(m_params, {slot, 0}, modeHolder);
    PanelVerticalSwitch *sw = nullptr;
    column(modeHolder)->addWidget(twoCaptionSwitch(modeHolder, QStringLiteral("BRANCH"), QStringLiteral("SERIAL"), mode,
                                                   [controller, modeBinding](int v) {
                                                       if (controller) modeBinding->write(v);
                                                   },
                                                   m_modelName, QString(), &sw));
    modeHolder->setObjectName(QStringLiteral("sendReturnMode"));
    follow(modeBinding, sw, [sw, modeBinding] { sw->setValue(modeBinding->valueOrMin()); });
    row->addWidget(modeHolder, 0, Qt::AlignVCenter);
    row->addSpacing(wi(320));

    const double h = std::max(40, height() - wi(76) - wi(130));
    VerticalCellForm sendForm;
    // Mode 0 is serial and gives the send a white track at 51 of 255, a fifth of full strength.
    // The colour is fixed for this build, which is why the mode belongs to the shape key.
    if (mode == 0) sendForm.track = QColor(255, 255, 255, 51);
    auto *send = verticalSliderCell(host, m_params, controller, slot, 1, QStringLiteral("SEND 1"), sendReturnShownLevel,
                                    QStringLiteral("dB"), sendForm, h);
    send->setObjectName(QStringLiteral("sendSlider"));
    send->setFixedWidth(wi(220));
    row->addWidget(send);
    VerticalCellForm returnForm;
    returnForm.first = false;
    returnForm.scale = false;
    auto *ret = verticalSliderCell(host, m_params, controller, slot, 2, QStringLiteral("RETURN 1"), sendReturnShownLevel,
                                   QStringLiteral("dB"), returnForm, h);
    ret->setObjectName(QStringLiteral("returnSlider"));
    ret->setFixedWidth(wi(220));
    // In serial mode the return is not in use and shows dimmed; a change of mode fades it. The mode
    // rebuilds the panel (the send track's colour follows it), so the new return starts where the one it
    // replaces was shown and fades on from there.
    const double target = mode == 0 ? 0.4 : 1.0;
    // Kept as a property of the panel, because the old return slider was deleted with the body
    // before this one was made.
    const QVariant before = property("returnShownOpacity");
    // An unset property reads as slot 0, so the validity test keeps the very first build of slot 0
    // from fading in from nothing. For another slot the slider starts at its target without a
    // fade.
    const bool sameSlot = property("returnFadeSlot").toInt() == slot && before.isValid();
    const double startAt = sameSlot ? before.toDouble() : target;
    auto *fade = new QGraphicsOpacityEffect(ret);
    fade->setOpacity(startAt);
    ret->setGraphicsEffect(fade);
    ret->setProperty("shownOpacity", startAt);
    // Written after the comparison above has read the old slot; the other way round, each slot
    // would look like the same one.
    setProperty("returnFadeSlot", slot);
    setProperty("returnShownOpacity", startAt);
    // A child of the slider, so a rebuild in mid-fade ends the animation together with the effect
    // it drives. The panel's property then still holds the last value, say 0.7, and the next
    // slider goes on from there.
    auto *dim = new controls::TimedAnimation(kReturnFadeMs, ret);
    QPointer<BlockEditorPanelQt40> self(this);
    connect(dim, &controls::TimedAnimation::valueChanged, ret, [self, ret, fade](double v) {
        fade->setOpacity(v);
        ret->setProperty("shownOpacity", v);
        if (self) self->setProperty("returnShownOpacity", v);
    });
    if (startAt != target) dim->start(startAt, target);
    follow(modeBinding, ret, [fade, dim, modeBinding] {
        // While a fade is running its end value is compared, so a repeated notice of the same mode
        // does not restart it. A change of direction starts from the present opacity: at 0.7 on
        // the way to 0.4, leaving serial mode fades from 0.7 to 1.0 without a jump.
        const double to = modeBinding->valueOrMin() == 0 ? 0.4 : 1.0;
        if (to != (dim->isRunning() ? dim->endValue() : fade->opacity())) dim->start(fade->opacity(), to);
    });
    row->addWidget(ret);
    row->addStretch(1);
}

} // namespace zyvo::families::qt40
