/*
 * Builds the edit tab's root page and the contents of its more menu. The factory function fills
 * the hooks and adds the editor builder, the page constructor stacks top rows, chain strip and
 * block panel in one scrolling column inside a titled frame, and model signals then refresh the
 * part that shows the changed data. Taps travel the other way, through hooks, routes or tool runs.
 * Controller and model are borrowed, not owned, so callbacks that can run late test a QPointer to
 * the controller before they use it.
 */
#include "app/families/qt_40/qt40_family_home_page.h"
#include "app/controls/interaction_wrappers.h"
#include "app/home/device_home_common.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/families/qt_40/qt40_block_editor_panel.h"
#include "app/families/qt_40/qt40_home_block_editor.h"
#include "app/families/qt_40/qt40_home_chain.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "app/families/qt_40/qt40_panel_builders.h"
#include "app/families/qt_40/qt40_home_top_rows.h"
#include "app/families/qt_40/qt40_selected_block_panel.h"
#include "app/frame/route_helpers.h"
#include "app/home/app_shell_model.h"
#include "app/home/connection_overlay.h"
#include "app/home/home_tool_menu.h"
#include "engine/tasks.h"
#include "engine/timers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zyvo::families::qt40 {

using controls::wi;

namespace {

// The slot "save as" writes to: the save-as page's answer (none when it was left without a slot).
QCoro::Task<std::optional<int>> saveAsSlotFromPage(QWidget *) {
    auto opening = frame::openRoute(QStringLiteral("saveAsPresetPage_qt_40"));
    const QVariant answer = co_await opening;
    bool ok = false;
    const int slot = answer.toInt(&ok);
    // QVariant::toInt gives 0 when it fails, and 0 is an accepted slot, so the value alone cannot
    // tell an abandoned page from a choice of slot 0. An answer of 7 is returned as 7; -1, text
    // that is no number or an invalid answer all mean no slot.
    if (!answer.isValid() || !ok || slot < 0) co_return std::nullopt;
    co_return slot;
}

} // namespace

// Takes the hooks by value because the slot chooser is replaced for this menu; the caller's own
// set keeps the one it had. Entries that act on the device go through run, plain page openings go
// straight to a route.
home::MoreMenuOptions qt40FamilyMoreMenuOptions(control::Qt40Commands &controller, home::HomePageHooks hooks, QWidget *context) {
    QPointer<control::Qt40Commands> guard(&controller);
    QPointer<QWidget> where(context);
    hooks.chooseSaveSlot = &saveAsSlotFromPage;
    // Turns a tool entry into the closure the menu keeps. The closure holds copies of the hooks
    // and weak pointers, so a tap that comes after the controller is gone does nothing.
    auto run = [guard, hooks, where](home::Qt40ToolEntry entry) {
        return [guard, hooks, where, entry] {
            if (guard) home::runQt40ToolEntry(*guard, entry, hooks, where);
        };
    };
    home::MoreMenuOptions o;
    // Opening a page needs no controller, so nothing is captured or tested, and the route's answer
    // is not waited for.
    o.stompPage = [] {
        auto opening = frame::openRoute(QStringLiteral("stompPage_qt_40"));
        Q_UNUSED(opening);
    };
    o.ctrlExpPage = run(home::Qt40ToolEntry::ctrl);
    o.savePreset = run(home::Qt40ToolEntry::save);
    o.saveAsPreset = run(home::Qt40ToolEntry::saveAs);
    o.importPreset = run(home::Qt40ToolEntry::importPresets);
    o.exportPreset = [] {
        auto opening = frame::openRoute(QStringLiteral("exportPresetPage_qt_40"));
        Q_UNUSED(opening);
    };
    o.midiList = run(home::Qt40ToolEntry::midiList);
    // The looper and the tuner are pages of the family's route tree, above the tabs.
    o.looperPage = [] {
        auto opening = frame::openRoute(QStringLiteral("loopPage_qt_40"));
        Q_UNUSED(opening);
    };
    o.tuner = [] {
        auto opening = frame::openRoute(QStringLiteral("tunerPage_qt_40"));
        Q_UNUSED(opening);
    };
    // Without a hook that opens the settings, the entry stays at its default instead of getting a
    // closure with nothing to open.
    if (hooks.openSettings) o.settings = run(home::Qt40ToolEntry::settings);
    o.context = context;
    return o;
}

// The order of steps matters: the three parts must exist before the signals are connected and
// refresh() reaches them, and the frame before its title label can be watched.
Qt40FamilyHomePage::Qt40FamilyHomePage(control::Qt40Commands &controller, const control::Qt40StateModel &model,
                                       home::HomePageHooks hooks, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_guard(&controller), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("qt40FamilyHomePage"));
    auto *body = new QScrollArea;
    body->setObjectName(QStringLiteral("familyHomeBody"));
    body->setFrameShape(QFrame::NoFrame);
    body->setWidgetResizable(true);
    body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rule names the object, because an unqualified background rule would cascade to the
    // widgets inside the scroll area.
    body->setStyleSheet(QStringLiteral("QScrollArea#familyHomeBody{background:transparent;}"));
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("familyHomeColumn"));
    column->setStyleSheet(QStringLiteral("QWidget#familyHomeColumn{background:rgb(24,24,24);}"));
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, wi(40));
    col->setSpacing(0);
    m_top = new Qt40HomeTopRows(controller, model, column);
    col->addWidget(m_top);
    col->addSpacing(wi(53));
    m_chain = new Qt40HomeChainStrip(controller, model, column);
    col->addWidget(m_chain);
    col->addSpacing(wi(40));
    // Copied out of the member so that the builder lambda does not depend on this page. When no
    // editor hook is set, the first panel set's editor is used.
    const auto editor = m_hooks.parameterPanel;
    m_panel = new Qt40SelectedBlockPanel(controller, model, [editor](control::Qt40Commands &c) -> QWidget * {
        return editor ? editor(0) : new BlockEditorPanelQt40(c, c.model());
    }, column);
    // No height of its own: the editor below the header sets it by what it shows, and the page scrolls.
    col->addWidget(m_panel, 1);
    // The column was created without a parent; the scroll area takes ownership of it here.
    body->setWidget(column);

    auto *more = new controls::RoundedTextButton(QString(), nullptr);
    more->setObjectName(QStringLiteral("familyMoreButton"));
    const QPixmap icon = home::homePixmap(QStringLiteral("assets/image/icon/home_more_icon.png"), QSize(wi(90), wi(90)));
    if (!icon.isNull()) more->setIconPixmap(icon, wi(90));
    else more->setText(QStringLiteral("..."));
    // The floor of 32 pixels keeps the button tappable on a small window: where wi(160) comes to
    // 20, it is still 32 wide.
    more->setFixedSize(std::max(32, wi(160)), std::max(32, wi(140)));
    connect(more, &QAbstractButton::clicked, this, [this] { openMoreMenu(); });
    m_more = more;

    // The capture slots are reached from the title bar, beside the more button.
    auto *capture = new controls::RoundedTextButton(QString(), nullptr);
    capture->setObjectName(QStringLiteral("captureButton"));
    const QPixmap captureIcon = home::homePixmap(QStringLiteral("assets/image/icon/nam/icon_image.png"), QSize(wi(80), wi(80)));
    if (!captureIcon.isNull()) capture->setIconPixmap(captureIcon, wi(80));
    else capture->setText(home::qt40Text(QStringLiteral("IMAGE")));
    capture->setFixedSize(std::max(32, wi(140)), std::max(32, wi(140)));
    connect(capture, &QAbstractButton::clicked, this, [this] {
        if (m_guard && m_hooks.openCaptureImageDialog) m_hooks.openCaptureImageDialog(this);
    });
    m_capture = capture;
    auto *trailing = new QWidget;
    trailing->setObjectName(QStringLiteral("familyTitleActions"));
    auto *actions = new QHBoxLayout(trailing);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(wi(20));
    actions->addWidget(capture);
    actions->addWidget(more);

    controls::TitledPageConfig fc;
    fc.title = QStringLiteral("QT-40");
    fc.body = body;
    fc.showBack = true;
    fc.barColor = Qt::transparent;
    fc.backgroundColor = QColor(24, 24, 24);
    fc.trailing = trailing;
    const auto back = m_hooks.showDeviceListPage;
    fc.onBack = [back] {
        if (back) back();
    };
    m_frame = new controls::TitledPage(fc, this);
    // A tap on the title reads everything from the device again.
    if (QLabel *title = m_frame->titleLabel()) {
        title->setObjectName(QStringLiteral("familyHomeTitle"));
        controls::ClickRegion::attach(title);
        title->setToolTip(home::qt40Text(QStringLiteral("Reload device data")));
        // A label has no clicked signal, so its mouse release is picked up in eventFilter.
        title->installEventFilter(this);
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // Each part follows what it shows: the header its preset (and the stored copy its marks compare with),
    // the strip the chain, the block panel the selected block; a knob report wakes only the block panel.
    using FC = control::FamilyController;
    // The receivers are the child widgets themselves, so Qt drops these connections when the
    // widgets are destroyed.
    connect(&model, &FC::presetChanged, m_top, &Qt40HomeTopRows::refresh);
    connect(&model, &control::Qt40StateModel::presetListChanged, m_top, &Qt40HomeTopRows::refresh);
    connect(&model, &FC::presetChanged, m_chain, &Qt40HomeChainStrip::refresh);
    connect(&model, &FC::chainChanged, m_chain, &Qt40HomeChainStrip::refresh);
    panel_builders::followShownBlock(model, m_panel, [panel = m_panel] { panel->refresh(); });
    connect(&homePageValuesOf(controller), &Qt40HomePageValues::changed, m_panel, &Qt40SelectedBlockPanel::refresh);
    // The signals report later changes only; this call draws the state the model already has.
    refresh();
    home::installConnectionOverlay(this, home::HomeFamily::qt40);
    // Before any device has answered, the page shows the default preset; asked again once it is up, since
    // the device may have answered meanwhile.
    if (!model.hasDeviceState()) {
        // Both conditions are tested again when the timer fires, so default presets are not
        // written over an answer that came in between.
        engine::timers().singleShot(0, this, [this] {
            if (m_guard && !m_guard->model().hasDeviceState()) m_controller.fillDefaultPresetsQt40();
        });
    }
}

// The release position is checked because a press that began on the title may end elsewhere;
// dragging off the label cancels the reload. The event is passed on to the base class, so the
// label still receives it.
bool Qt40FamilyHomePage::eventFilter(QObject *watched, QEvent *e) {
    if (m_frame && watched == m_frame->titleLabel() && e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() == Qt::LeftButton && m_frame->titleLabel()->rect().contains(me->position().toPoint())) reloadDeviceData();
    }
    return QWidget::eventFilter(watched, e);
}

// The coroutine is handed the weak pointer, not the reference, since it can still be running after
// the controller has gone.
void Qt40FamilyHomePage::reloadDeviceData() {
    if (m_guard) engine::launch(reloadDeviceDataShown(m_guard));
}

void Qt40FamilyHomePage::refresh() {
    if (!m_guard) return;
    m_top->refresh();
    m_chain->refresh();
    m_panel->refresh();
}

// The options are built anew at each opening. The more button serves both as the menu's anchor and
// as the context of its entries.
void Qt40FamilyHomePage::openMoreMenu() {
    if (!m_guard) return;
    home::showMoreMenu(m_more, home::MoreMenuVariant::FirstFamily, qt40FamilyMoreMenuOptions(m_controller, m_hooks, m_more),
                       kFamilyMoreMenuTag);
}

// The page is returned without a parent, so the caller has to place it in a widget that will own
// it.
QWidget *buildQt40FamilyHomePage(control::Qt40Commands &controller, const control::Qt40StateModel &model) {
    home::HomePageHooks hooks = qt40HomeHooks(controller);
    // This page's editor set is the home set (its layouts, slider rows, power amp, paged EQ and IR side),
    // with the first set's forms where the home set has none of its own.
    QPointer<control::Qt40Commands> guard(&controller);
    // The hook is stored and called later, so it tests the guard at that time. With the controller
    // gone it returns an empty widget, not null, which leaves the caller something to place.
    hooks.parameterPanel = [guard](int) -> QWidget * { return guard ? new BlockEditorPanelQt40Home(*guard, guard->model()) : new QWidget; };
    return new Qt40FamilyHomePage(controller, model, std::move(hooks));
}

} // namespace zyvo::families::qt40
