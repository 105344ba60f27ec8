/*
 * Builds the home page of the stomp editor and keeps it in step with the device model. The
 * constructor lays out a fixed top bar over one scrolling column with the preset header, scene
 * buttons, effect chain, selected block's panel and IR area, then connects the change signals of
 * the model, its two text holders and the catalogue state to a single full refresh. User input
 * goes the other way: taps and finished edits call the controller, and the widgets are repainted
 * from what the model then holds. Popups and dialogs are awaited in coroutines that hold guarded
 * pointers, because the page or controller may be gone when the answer arrives. Hooks can replace
 * parts such as the block editor, export and scene copying. The fitting code shares the window
 * height between chain and panel, and the last statement registers the page for the family's page
 * host.
 */
#include "app/families/vantor_stomp/home/stomp_home_page.h"
#include "app/controls/interaction_wrappers.h"
#include "app/families/vantor_stomp/home/stomp_ir_panel.h"
#include "app/families/vantor_stomp/dialogs/stomp_image_slot_dialog.h"

#include "app/catalog/stomp_positions.h"
#include "app/codec/byte_utils.h"
#include "app/control/stomp/stomp_block_params.h"
#include "app/control/stomp/stomp_dialogs.h"
#include "app/control/stomp/stomp_ir_edits.h"
#include "app/control/stomp/stomp_ir_panel_ops.h"
#include "app/control/stomp/stomp_preset_save.h"
#include "app/control/ui_port.h"
#include "app/controls/assets.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/families/vantor_stomp/dialogs/stomp_preset_dialogs.h"
#include "app/families/vantor_stomp/editors/block_editor_body.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/stomp_root.h"
#include "app/frame/route_helpers.h"
#include "app/home/app_shell_model.h"
#include "app/home/connection_overlay.h"
#include "app/home/footswitch_display.h"
#include "app/home/home_tool_menu.h"
#include "app/home/home_top_bar.h"
#include "app/families/vantor_stomp/chart/midi_chart_page.h"
#include "app/settings/footswitch_data.h"
#include "app/home/ir_slot_panel.h"
#include "app/presets/import_choices.h"
#include "app/frame/service_registry.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

namespace zyvo::families::vantor_stomp {

using catalog::EffectBlockType;

namespace {
// The smallest chain tile (design units) the page shrinks to before it lets the page scroll instead.
constexpr double kMinChainTileSide = 120;
// The gap over the chain, and how far it may close on a short window.
constexpr double kChainGap = 108;
// Both gap limits are design units. fitChainToHeight scales them with controls::w before it
// compares them with real pixels.
constexpr double kMinChainGap = 24;

// Slots 0 to 26 are user presets and 27 upwards are factory presets. stompSlotLabel uses this
// boundary to pick both the letter and the restart of the numbering.
constexpr int kUserPresetCount = 27;

// Scales the design size for the screen but never goes below 6 px, so text on a very small window
// stays a valid size. The result ends in a semicolon, so callers can append it to other
// declarations.
QString sizedStyle(int designPx, int weight, const QString &colour) {
    return QStringLiteral("font-size: %1px; font-weight: %2; color: %3;")
        .arg(std::max(6, controls::sp(designPx)))
        .arg(weight)
        .arg(colour);
}

// A lamp of an edited scene: lit in its scene's colour, else white at 20 %; a change fades over 250 ms.
class SceneLamp : public QWidget {
public:
    // The object name counts scenes from 0, while the accessible name and the painted text count
    // from 1: scene 0 is "sceneLamp0" and "S1".
    SceneLamp(int scene, QWidget *parent) : QWidget(parent), m_scene(scene) {
        setObjectName(QStringLiteral("sceneLamp%1").arg(scene));
        setFixedSize(controls::wi(90), controls::wi(90));
        setAccessibleName(QStringLiteral("S%1").arg(scene + 1));
        m_colour = QColor(255, 255, 255, 51);
    }
    // The page calls this on each refresh, so an unchanged state returns early and leaves a
    // running fade alone. m_started lets the very first call through even when it asks for the
    // unlit state the lamp already has.
    void setLit(bool lit) {
        if (lit == m_lit && m_started) return;
        m_started = true;
        m_lit = lit;
        const QColor target = lit ? stompSceneColour(m_scene) : QColor(255, 255, 255, 51);
        // The fade starts from the colour shown now, not from the old end colour, so a lamp
        // switched back halfway through a fade turns round without a jump.
        const QColor start = m_colour;
        // Each change takes a new generation number. Steps still pending from an earlier fade find
        // that their number is out of date and do nothing, so two fades never paint over each
        // other.
        const quint64 gen = ++m_gen;
        QPointer<SceneLamp> self(this);
        constexpr int steps = 5;
        for (int i = 1; i <= steps; ++i) {
            // The five steps are due after 50, 100, 150, 200 and 250 ms. All are queued at once,
            // and each computes its colour from the captured start and target, not from the step
            // before.
            engine::timers().singleShot(250 * i / steps, this, [self, gen, start, target, i] {
                if (!self || self->m_gen != gen) return;
                const double f = double(i) / steps;
                // A linear blend of all four channels. Going from alpha 51 to 255, the first step
                // has f = 0.2 and gives 0.2 + 0.8 * 0.2 = 0.36; the last has f = 1 and lands on
                // the target.
                self->m_colour = QColor::fromRgbF(start.redF() + (target.redF() - start.redF()) * f,
                                                  start.greenF() + (target.greenF() - start.greenF()) * f,
                                                  start.blueF() + (target.blueF() - start.blueF()) * f,
                                                  start.alphaF() + (target.alphaF() - start.alphaF()) * f);
                self->update();
            });
        }
    }
    bool lit() const { return m_lit; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        // The disc takes two thirds of the shorter side and is centred: a 90 px lamp gets a 60 px
        // disc starting 15 px from each edge.
        const int d = std::min(width(), height()) * 2 / 3;
        const QRect disc((width() - d) / 2, (height() - d) / 2, d, d);
        p.drawEllipse(disc);
        // The scene's name in the lamp says what it stands for: "S2" lit means scene 2 has unsaved edits.
        QFont f = font();
        f.setBold(true);
        // The letters scale with the disc, 24 px on a 60 px disc, and stop shrinking at 7 px
        // because a pixel size of zero or less is not valid for QFont.
        f.setPixelSize(std::max(7, d * 2 / 5));
        p.setFont(f);
        // The text colour follows m_lit, which changes at once, while the disc colour behind it is
        // still fading.
        p.setPen(m_lit ? QColor(0, 0, 0, 200) : QColor(255, 255, 255, 110));
        p.drawText(disc, Qt::AlignCenter, QStringLiteral("S%1").arg(m_scene + 1));
    }

private:
    int m_scene;
    bool m_lit = false;
    bool m_started = false;
    QColor m_colour;
    quint64 m_gen = 0;
};

// NoFocus keeps the keyboard focus where it was when the button is clicked. A tempo or name field
// being edited therefore does not lose focus, and does not emit editingFinished, just because a
// button was pressed.
QPushButton *flatButton(const QString &name, QWidget *parent) {
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    controls::ClickRegion::attach(b);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// ---------------------------------------------------------------- helpers

QString stompSlotLabel(std::optional<int> n) {
    // No number, or a negative one, gives an empty label. The refresh relies on this to blank the
    // preset button when no preset is loaded.
    if (!n || *n < 0) return {};
    // Counts from the start of the slot's own group, then splits into banks of three. Slot 4 gives
    // 4 / 3 + 1 = 2 and 4 % 3 = 1, so "U2B"; slot 30 becomes 3 in the factory group, so "F2A".
    const int e = *n < kUserPresetCount ? *n : *n - kUserPresetCount;
    return QString(*n < kUserPresetCount ? QChar('U') : QChar('F')) + QString::number(e / 3 + 1) +
           QChar(QStringLiteral("ABC").at(e % 3));
}

// The default branch serves scene 2 and also any number outside 0 to 2, so a caller gets a usable
// colour for every input.
QColor stompSceneColour(int scene) {
    switch (scene) {
    case 0: return QColor(0xFF98E8E8u);
    case 1: return QColor(0xFF00DB37u);
    default: return QColor(0xFFF39800u);
    }
}

// Types without a case of their own, the amplifier and "none" among them, fall back to the
// amplifier picture. The result is a full asset path, not yet a loaded image.
QString stompBlockTitlePicture(EffectBlockType type) {
    QString file;
    switch (type) {
    case EffectBlockType::cmp: file = QStringLiteral("icon_cmp.png"); break;
    case EffectBlockType::dly: file = QStringLiteral("icon_dly.png"); break;
    case EffectBlockType::efx: file = QStringLiteral("icon_efx.png"); break;
    case EffectBlockType::eq: file = QStringLiteral("icon_eq.png"); break;
    case EffectBlockType::rvb: file = QStringLiteral("icon_rvb.png"); break;
    case EffectBlockType::ng: file = QStringLiteral("icon_gate.png"); break;
    case EffectBlockType::rout: file = QStringLiteral("icon_sr.png"); break;
    default: file = QStringLiteral("icon_amp.png"); break;
    }
    return frame::stompAssetPath(QStringLiteral("assets/image/home_title_ic/") + file);
}

int modelNumberFromListPosition(int a, EffectBlockType type) { return control::stompModelNumberOfListPosition(a, type); }

// Takes a row of the model list, turns it into the block's model number and sends it through the
// controller. The catalogue state is touched only after the controller accepted the change, so a
// refused change leaves the shown model as it was.
void selectBlockModel(StompPageRefs page, int a) {
    if (!page.state) return;
    catalog::BlockModelSet *set = page.state->currentSet();
    if (!set || set->models.isEmpty()) return;
    const EffectBlockType type = set->type;
    // Choosing the row that is already active sends nothing to the device.
    if (catalog::modelListPosition(*set, type) == a) return;
    const int d = modelNumberFromListPosition(a, type);
    engine::zdebug(QStringLiteral("activeIndex ") + QString::number(d));
    auto *c = page.controller;
    if (!c || !c->setBlockModel(stompBlockKey(type), d)) return;
    // The page shows the model the block now holds, as sent to the device.
    const QByteArray held = c->model().presetBlockBytesOrDefault(stompBlockKey(type));
    // The number is read back from the block's bytes instead of reusing d, so the page follows
    // what the preset really holds. The quint8 cast matters where char is signed: a byte of 200
    // would otherwise become -56.
    if (held.size() > control::StompCcKey::blockModelPosition) set->modelNumber = quint8(held[control::StompCcKey::blockModelPosition]);
    page.state->notifyUnlessDisposed();
}

// The name field has a fixed width in the record, so bytes of another length throw
// std::invalid_argument before the record is changed. Callers must pad or cut the name first.
void setSceneNameBytes(codec::BlockPresetRecord &record, const QByteArray &bytes) {
    const QByteArray copy(bytes);
    if (copy.size() != record.name.length()) throw std::invalid_argument("length not match");
    record.name.setData(copy);
}

// Copies the current scene over another scene of the same preset. It resolves to false when there
// is nothing to copy, when the save fails, or when the controller disappears during a wait.
QCoro::Task<bool> copySceneStomp(control::StompCommands &controller, int target) {
    // The coroutine suspends twice, and the controller may be destroyed meanwhile. After each wait
    // the guarded pointer is tested before anything else is touched.
    QPointer<control::StompCommands> self(&controller);
    const auto *group = controller.model().currentGroup();
    const auto *selection = controller.model().selection();
    const int scene = selection ? int(selection->scene.value()) : 0;
    // Refuses a target outside 0 to 2, a target equal to the source, and a source scene with no
    // data. A missing group or selection also ends here, before either pointer is dereferenced.
    if (!group || !selection || target < 0 || target > 2 || scene == target || !group->places[scene]) co_return false;
    // The preset number is fixed before the first wait, so the save and the later store both use
    // the preset that was current when the copy began, even if the selection moves on.
    const int number = int(selection->presetNumber.value());
    // The copy goes to the device first; the editor shows it once the device holds it.
    std::array<std::optional<QByteArray>, 3> copies;
    // Takes the scenes as bytes now, because the group pointer leads into the model and should not
    // be relied on after a suspension. A scene without data stays an empty optional.
    for (int s = 0; s < 3; ++s)
        if (group->places[s]) copies[s] = group->places[s]->toBytes();
    // Only the target entry is replaced; the other two go back as they were. Copying S1 to S3
    // gives copies[2] = copies[0] and leaves copies[1] alone.
    copies[target] = copies[scene];
    controller.selectScene(target);
    // The scene switch is sent first and the save follows 160 ms later, so the two do not go out
    // back to back.
    auto pause = engine::timers().sleep(160);
    co_await pause;
    if (!self) co_return false;
    // The three scene records go to the device as the preset's stored copy (the save in place).
    auto sending = control::saveStompCopiesToSlot(*self, number, copies, true);
    const bool ok = co_await sending;
    if (!self) co_return false;
    if (ok) {
        // Builds the confirmed group from the same bytes that were just saved, so the editor's
        // copy and the saved one agree. On failure this is skipped and the editor keeps its old
        // scenes.
        self->storeConfirmedPreset(number, control::devicePresetGroupFromScenes(number, copies), true);
        const bool zh = self->model().chineseTextsInUse();
        const QString text = zh ? QString::fromUtf8("复制Scence成功!") : QStringLiteral("Scene copied successfully!");
        control::uiPort().showToast(text);
    }
    co_return ok;
}

// Returns 1 or 2, and rebuild shows the tab strip only for 2. Missing state, selection or
// controller data counts as one page, so the caller needs no checks of its own.
int stompEditorPageCount(control::StompCommands *c, catalog::StompCatalogueState *state, int irSide) {
    if (!state || !state->selectedEntry) return 1;
    const EffectBlockType type = state->selectedEntry->type;
    if (type == EffectBlockType::ir) {
        if (!c) return 1;
        using P = control::StompBlockPosition;
        control::StompBlockParams params(*c);
        // Side 1 reads the right cabinet and every other value the left, the same reading of the
        // side number that setIrSide uses.
        const auto cab = params.value(params.address(type, irSide == 1 ? P::irRightCab : P::irLeftCab));
        if (!cab || control::stompCabHasNoMicPage(*cab)) return 1;
        // A built-in cabinet has the microphone page as well; a user IR has none.
        return control::stompSlotHoldsBuiltInCab(c->model(), irSide) ? 2 : 1;
    }
    if (type != EffectBlockType::amp) return 1;
    const catalog::BlockModelSet *set = state->setFor(EffectBlockType::amp);
    // Without a model set the amplifier is judged as list position 0. The power amp test takes a
    // list position, not the model number stored in the block.
    const int n = set ? catalog::modelListPosition(*set, EffectBlockType::amp) : 0;
    return control::stompAmpHasPowerAmp(n) ? 2 : 1;
}

// Returns either Acceptable or Invalid, never Intermediate. QLineEdit holds back editingFinished
// on Enter while its text is not acceptable, so each text that gets in can also be submitted.
QValidator::State StompTempoValidator::validate(QString &input, int &pos) const {
    // An empty field is accepted so the user can clear it before typing a new tempo.
    if (input.isEmpty()) return Acceptable;
    // isDigit is also true for digits of other scripts, so the second test limits the input to
    // ASCII 0 to 9.
    for (const QChar ch : input)
        if (!ch.isDigit() || ch.unicode() > 127) return Invalid;
    bool ok = false;
    const int v = input.toInt(&ok);
    // Too large a number is replaced, not refused: "999" becomes "240". A string too long for an
    // int makes toInt fail and ends the same way. There is no lower limit here, so "0" passes.
    if (!ok || v > 240) {
        input = QStringLiteral("240");
        pos = int(input.size());
    }
    return Acceptable;
}

// Only printable ASCII, codes 32 to 126, gets in. One other character makes the whole edit
// invalid, so a paste that contains it is refused as a whole instead of being filtered.
QValidator::State StompNameValidator::validate(QString &input, int &pos) const {
    for (const QChar ch : input)
        if (ch.unicode() < 32 || ch.unicode() > 126) return Invalid;
    // Longer text is cut to its first 14 characters and the caret goes to the end. The cut happens
    // in place, so the field itself shows the shortened name.
    if (input.size() > 14) {
        input.truncate(14);
        pos = 14;
    }
    pos = std::min<int>(pos, int(input.size()));
    return Acceptable;
}

// The function-local static is created on first use, so code that runs during static
// initialisation can set hooks without depending on the order in which files are initialised.
StompHomeHooks &stompHomeHooks() {
    static StompHomeHooks hooks;
    return hooks;
}
// Replaces the whole set, so hooks left empty in the argument are cleared. Set them before the
// page is built: the constructor reads the chain hooks and the presence of the settings hook once,
// while the others are looked up when they are needed.
void setStompHomeHooks(StompHomeHooks hooks) { stompHomeHooks() = std::move(hooks); }

// ---------------------------------------------------------------- the page

home::HomePageHooks StompHomePage::topBarHooks() {
    home::HomePageHooks h;
    h.showDeviceListPage = [] { home::appShellModel().showDeviceListPage(); };
    // The hook is stored outside the page and may be called late, so it holds the controller
    // through a guarded pointer and does nothing once that is gone.
    QPointer<control::StompCommands> controller(m_page.controller);
    h.openCaptureImageDialog = [controller](QWidget *) {
        if (controller) openStompImageSlotDialog(*controller);
    };
    return h;
}

// Binds the menu's actions to this page. Each lambda tests a guarded page pointer first, as the
// menu or an open dialog may still call it after the page was destroyed.
home::HomePageHooks StompHomePage::toolMenuHooks() {
    home::HomePageHooks h;
    QPointer<StompHomePage> self(this);
    // Only a user slot takes a save; the family's save-as dialog offers only those.
    h.chooseSaveSlot = [self](QWidget *) -> QCoro::Task<std::optional<int>> {
        if (!self || !self->m_page.controller) co_return std::nullopt;
        auto future = showPresetSaveAsDialog(*self->m_page.controller);
        auto waiting = controls::waitDialog(future);
        const QVariant answer = co_await waiting;
        // A dialog closed without a choice yields a value that is not an int, which becomes
        // nullopt and means "do not save". Slot 0 is a real answer, so the type is tested and not
        // the value.
        if (answer.typeId() != QMetaType::Int) co_return std::nullopt;
        co_return answer.toInt();
    };
    // The task is dropped on purpose: a QCoro task starts running when it is called and is not
    // cancelled when its handle is destroyed, so the import goes on by itself.
    h.importPresets = [self](QWidget *) {
        if (!self || !self->m_page.controller) return;
        // The family's import action: the file first, then what to take from it and the slot it goes to.
        auto importing = presets::pickAndImportStompPresetFile(*self->m_page.controller);
        (void)importing;
    };
    h.exportPresets = [self](QWidget *) {
        if (!self) return;
        // The hook is looked up at each click. When one is set it takes the export over entirely;
        // otherwise the export page is opened as a route.
        if (const auto &open = stompHomeHooks().openPresetExport) open(self->m_page);
        else frame::openRoute(QStringLiteral("exportPresetPage_vk5a"));
    };
    h.openMidiList = [self](QWidget *) {
        if (self) showMidiChart(self->m_page.state);
    };
    // The settings entry is filled in only if a hook exists while the page is being built. The
    // lambda still looks the hook up again when clicked, since it may have been replaced or
    // cleared since.
    if (stompHomeHooks().openSettingsMenu)
        h.openSettings = [self](QWidget *) {
            if (!self) return;
            if (const auto &open = stompHomeHooks().openSettingsMenu) open(self->m_page);
        };
    return h;
}

// The page can be built without a controller or a state. The tool menu and IR area are then left
// out, and the handlers test their pointers before use.
StompHomePage::StompHomePage(StompPageRefs page, QWidget *parent) : QWidget(parent), m_page(page) {
    setObjectName(QStringLiteral("StompHomePage"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground, true);
    // Styled by class: the family router names the page after its route.
    setStyleSheet(QStringLiteral("zyvo--families--vantor_stomp--StompHomePage { background: #181818; } QPushButton { border: none; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Everything under the app bar scrolls when the window is shorter than the design.
    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("homeScroll"));
    // Makes the content follow the viewport's width. With the horizontal bar off, the chain has to
    // fit that width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #homeContent { background: transparent; }"));
    // Created without a parent. scroll->setWidget at the end of the layout work hands it to the
    // scroll area, which then owns it.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("homeContent"));
    auto *root = new QVBoxLayout(m_content);
    root->setContentsMargins(controls::wi(60), 0, controls::wi(60), controls::wi(60));
    root->setSpacing(controls::wi(30));

    // App bar: the device list, the "more" menu, the model's name, the device's image captures.
    if (m_page.controller) m_more = new home::StompToolMenuButton(*m_page.controller, toolMenuHooks(), this);
    auto *bar = new home::StompTopBar(stompDescriptorText(catalog::stompProductKind()), m_more, topBarHooks(), this);
    m_bar = bar;
    m_title = bar->titleLabel();
    m_home = bar->homeButton();
    outer->addWidget(bar);
    outer->addWidget(scroll, 1);

    // Preset header, row 1.
    auto *row1 = new QHBoxLayout;
    auto *presetWord = new QLabel(vk5aTextsOf().text(QStringLiteral("Preset:")), this);
    presetWord->setStyleSheet(sizedStyle(54, 400, QStringLiteral("white")));
    row1->addWidget(presetWord);
    row1->addSpacing(controls::wi(30));
    for (int i = 0; i < 3; ++i) {
        auto *lamp = new SceneLamp(i, this);
        // List position equals scene number. rebuild and lampLit depend on that, and both cast the
        // entries to SceneLamp, so nothing else may be put in this list.
        m_lamps << lamp;
        row1->addWidget(lamp);
        if (i < 2) row1->addSpacing(controls::wi(20));
    }
    row1->addSpacing(controls::wi(20));
    row1->addStretch(1);
    auto *bpm = new QLabel(QStringLiteral("Bpm:"), this);
    bpm->setStyleSheet(sizedStyle(52, 400, QStringLiteral("white")));
    row1->addWidget(bpm);
    row1->addSpacing(controls::wi(40));
    m_tempo = new QLineEdit(this);
    m_tempo->setObjectName(QStringLiteral("tempoField"));
    m_tempo->setAlignment(Qt::AlignCenter);
    m_tempo->setFixedWidth(controls::wi(400));
    m_tempo->setValidator(new StompTempoValidator(m_tempo));
    m_tempo->setStyleSheet(QStringLiteral("background: black; border-radius: 8px; ") + sizedStyle(48, 600, QStringLiteral("white")));
    // editingFinished comes on Enter and when the field loses focus, so the tempo is submitted
    // once per edit and not for every digit.
    connect(m_tempo, &QLineEdit::editingFinished, this, [this] {
        if (auto *c = m_page.controller) c->submitTempoField(m_tempo->text());
    });
    row1->addWidget(m_tempo);
    row1->addSpacing(controls::wi(40));
    // Adding the row to the content's layout also moves its widgets under m_content. They were
    // created as children of the page, yet scroll with the content.
    root->addLayout(row1);

    // Preset header, row 2.
    auto *row2 = new QHBoxLayout;
    row2->addSpacing(controls::wi(200));
    m_presetLabel = flatButton(QStringLiteral("presetLabel"), this);
    m_presetLabel->setStyleSheet(QStringLiteral("background: black; border-radius: 10px; padding: 4px 16px; ") +
                                 sizedStyle(54, 500, QStringLiteral("#74ECED")));
    connect(m_presetLabel, &QPushButton::clicked, this, [this] { tapPresetLabel(); });
    row2->addWidget(m_presetLabel);
    row2->addSpacing(controls::wi(30));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("presetNameField"));
    m_name->setMinimumWidth(controls::wi(260));
    m_name->setValidator(new StompNameValidator(m_name));
    m_name->setStyleSheet(QStringLiteral("background: transparent; border: none; ") + sizedStyle(54, 600, QStringLiteral("white")));
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (auto *c = m_page.controller) c->submitPresetNameAlt(m_name->text());
    });
    row2->addWidget(m_name, 1);
    root->addLayout(row2);

    // Scene row.
    auto *row3 = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto *b = flatButton(QStringLiteral("sceneButton%1").arg(i), this);
        b->setText(QStringLiteral("S%1").arg(i + 1));
        b->setFixedSize(controls::wi(90), controls::wi(90));
        connect(b, &QPushButton::clicked, this, [this, i] { tapScene(i); });
        m_scenes << b;
        row3->addWidget(b);
        if (i < 2) row3->addSpacing(controls::wi(40));
    }
    row3->addSpacing(controls::wi(80));
    m_copy = flatButton(QStringLiteral("sceneCopyButton"), this);
    m_copy->setFixedSize(controls::wi(65), controls::wi(85));
    m_copy->setIconSize(m_copy->size());
    m_copy->setIcon(QIcon(stompPixmap(frame::stompAssetPath(QStringLiteral("assets/image/icon/copy_icon_3.png")),
                                                m_copy->size())));
    // If the picture can't be loaded, the button shows a text glyph instead, so it remains visible
    // and usable.
    if (m_copy->icon().isNull()) {
        m_copy->setText(QStringLiteral("\u29C9"));
        m_copy->setStyleSheet(sizedStyle(60, 400, QStringLiteral("#BBBBBB")));
    }
    connect(m_copy, &QPushButton::clicked, this, [this] { tapCopyButton(); });
    row3->addWidget(m_copy);
    // What the device's footswitches do, beside the scenes they switch.
    row3->addSpacing(controls::wi(60));
    m_footswitch = new home::FootswitchDisplay(this);
    row3->addWidget(m_footswitch);
    row3->addStretch(1);
    root->addLayout(row3);

    // Kept as a member because fitChainToHeight changes its height later. The layout owns it, so
    // it must not be deleted here.
    m_chainGap = new QSpacerItem(0, controls::wi(kChainGap), QSizePolicy::Minimum, QSizePolicy::Fixed);
    root->addItem(m_chainGap);
    m_grid = new ChainGrid(page, stompHomeHooks().chain, this);
    root->addWidget(m_grid);

    // buildPanel appends to the content's layout, so the place of this call puts the panel under
    // the chain. fitChainToHeight stops adding up heights at the chain, so moving rows across it
    // changes what it measures.
    buildPanel();
    // The IR area under the block editor: the two sides' slot panels.
    if (m_page.controller) {
        root->addSpacing(std::max(2, controls::wi(4)));
        m_irArea = buildStompIrArea(*m_page.controller, m_content);
        root->addWidget(m_irArea);
    }
    root->addStretch(1);
    scroll->setWidget(m_content);
    // The page watches the viewport rather than itself, because the height left for the chain is
    // what remains under the top bar.
    scroll->viewport()->installEventFilter(this);

    if (page.controller) {
        // The connected signals carry no detail about what changed, so each one leads to a
        // complete refresh. That makes it important that rebuild leaves unchanged widgets and
        // running edits alone.
        connect(&page.controller->model(), &control::FamilyController::changed, this, &StompHomePage::rebuild);
        connect(&page.controller->model().tempoText(), &control::TextHolder::changed, this, &StompHomePage::rebuild);
        connect(&page.controller->model().presetNameText(), &control::TextHolder::changed, this, &StompHomePage::rebuild);
    }
    if (page.state) connect(page.state, &catalog::StompCatalogueState::changed, this, &StompHomePage::rebuild);
    // Must come after all widgets exist, since rebuild uses most of them without a null test. It
    // also fills the page for the first time.
    rebuild();
    home::installConnectionOverlay(this, home::HomeFamily::stomp);
}

// Creates the empty frame of the panel: header, tab strip and a host for the editor. The contents
// come later from rebuild and rebuildEditor, which swap only the editor and keep the frame.
void StompHomePage::buildPanel() {
    auto *panel = new QWidget(m_content);
    m_panel = panel;
    panel->setObjectName(QStringLiteral("blockPanel"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    m_blockPicture = new QLabel(panel);
    m_blockPicture->setFixedSize(controls::wi(160), controls::wi(160));
    header->addWidget(m_blockPicture);
    header->addSpacing(controls::wi(60));
    m_blockTitle = new QLabel(panel);
    m_blockTitle->setObjectName(QStringLiteral("blockTitle"));
    m_blockTitle->setTextFormat(Qt::PlainText);
    m_blockTitle->setStyleSheet(sizedStyle(54, 700, QStringLiteral("white")));
    header->addWidget(m_blockTitle);
    // Shares the header with the picture and title. rebuild shows either those two or this button,
    // depending on whether the IR block is selected.
    m_irSwitch = flatButton(QStringLiteral("irSwitchButton"), panel);
    m_irSwitch->setStyleSheet(sizedStyle(54, 700, QStringLiteral("white")));
    m_irSwitch->setIcon(QIcon(stompPixmap(frame::stompAssetPath(QStringLiteral("assets/image/icon/ir_ic_switch.png")),
                                                    QSize(controls::wi(42), controls::wi(42)))));
    connect(m_irSwitch, &QPushButton::clicked, this, [this] {
        auto *c = m_page.controller;
        if (!c || !c->model().currentPreset()) return;
        if (const auto &open = stompHomeHooks().openIrSideDialog) open(m_irSwitch, m_page);
    });
    header->addWidget(m_irSwitch);
    header->addStretch(1);
    m_model = flatButton(QStringLiteral("modelButton"), panel);
    m_model->setFixedSize(controls::wi(600), controls::wi(90));
    m_model->setStyleSheet(QStringLiteral("background: black; border-radius: 10px; ") +
                           sizedStyle(48, 700, QStringLiteral("#74ECED")));
    connect(m_model, &QPushButton::clicked, this, [this] { tapModelButton(); });
    header->addWidget(m_model);
    header->addSpacing(controls::wi(40));
    m_bypass = flatButton(QStringLiteral("bypassButton"), panel);
    m_bypass->setFixedSize(controls::wi(60), controls::wi(60));
    // A checkable button flips itself on a click. The next rebuild sets it again from the block's
    // bytes, so the model has the last word.
    m_bypass->setCheckable(true);
    m_bypass->setIconSize(m_bypass->size());
    connect(m_bypass, &QPushButton::clicked, this, [this] {
        if (m_page.state && m_page.state->selectedEntry) toggleBlockBypass(m_page, *m_page.state->selectedEntry);
    });
    header->addWidget(m_bypass);
    col->addLayout(header);

    m_tabStrip = new QWidget(panel);
    auto *tabs = new QHBoxLayout(m_tabStrip);
    tabs->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        auto *t = flatButton(QStringLiteral("editorTab%1").arg(i), m_tabStrip);
        t->setFixedSize(controls::wi(100), controls::wi(100));
        t->setCheckable(true);
        // The page number has to be stored before the editor is built, as it is passed to the
        // builder. The build is forced because the block type has not changed, and the rebuild
        // after it recolours the tabs.
        connect(t, &QPushButton::clicked, this, [this, i] {
            m_editorPage = i;
            rebuildEditor(true);
            rebuild();
        });
        m_tabs << t;
        tabs->addWidget(t);
    }
    tabs->addStretch(1);
    col->addWidget(m_tabStrip);
    // The row of controls scrolls sideways when it is wider than the page.
    m_editorScroll = new QScrollArea(panel);
    m_editorScroll->setObjectName(QStringLiteral("editorScroll"));
    m_editorScroll->setWidgetResizable(true);
    m_editorScroll->setFrameShape(QFrame::NoFrame);
    // With the vertical bar off, the scroller must be as high as its editor or controls would be
    // cut off. fitEditorHeight keeps it so.
    m_editorScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editorScroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *editorBox = new QWidget;
    m_editorHost = new QVBoxLayout(editorBox);
    m_editorHost->setContentsMargins(0, 0, 0, 0);
    m_editorScroll->setWidget(editorBox);
    col->addWidget(m_editorScroll, 1);
    m_content->layout()->addWidget(panel);
}

bool StompHomePage::lampLit(int scene) const {
    // QList::value gives a null pointer for a scene out of range, so such a scene reads as unlit.
    auto *lamp = static_cast<SceneLamp *>(m_lamps.value(scene));
    return lamp && lamp->lit();
}

void StompHomePage::setIrSide(int side) {
    // Anything other than 1 counts as the left side, so m_irSide is always 0 or 1.
    m_irSide = side == 1 ? 1 : 0;
    // The side lives in the controller, so the IR side dialog and the editors see the same one.
    if (m_page.controller) control::setStompIrSide(*m_page.controller, m_irSide);
    // Must follow the write to the controller: rebuild begins by reading the side back from there
    // and would otherwise undo the change.
    rebuild();
}

// Brings every widget in line with the model and catalogue state, and may run at any time, also
// without a controller. The order matters near the end: the page count is settled first, then the
// editor, then the chain is fitted to the resulting panel height.
void StompHomePage::rebuild() {
    auto *c = m_page.controller;
    if (c) m_irSide = c->model().irSide();
    m_title->setText(stompDescriptorText(catalog::stompProductKind()));
    m_bar->refresh();
    m_footswitch->setSettingsBytes(c ? settings::footswitchBlockBytes(c->model()) : std::nullopt);

    // Header.
    const auto &mod = c ? c->model().presetModified() : control::PresetModifiedRecord{};
    const bool flags[3] = {mod.place0, mod.place1, mod.place2};
    for (int i = 0; i < 3; ++i) static_cast<SceneLamp *>(m_lamps[i])->setLit(flags[i]);
    std::optional<int> number;
    // A number is shown only when both a selection and a loaded preset exist; otherwise the label
    // stays empty.
    if (c && c->model().selection() && c->model().currentPreset()) number = int(c->model().selection()->presetNumber.value());
    m_presetLabel->setText(stompSlotLabel(number));
    // A field that has the focus is being edited and must not be overwritten by a refresh.
    // Comparing first avoids a needless setText, which would move the caret. The name field
    // follows the same two rules.
    if (c && !m_tempo->hasFocus() && m_tempo->text() != c->model().tempoText().text()) m_tempo->setText(c->model().tempoText().text());
    if (c && !m_name->hasFocus() && m_name->text() != c->model().presetNameText().text()) m_name->setText(c->model().presetNameText().text());

    // Scenes.
    const int scene = c && c->model().selection() ? int(c->model().selection()->scene.value()) : 0;
    for (int i = 0; i < 3; ++i) {
        const bool on = i == scene;
        m_scenes[i]->setStyleSheet(QStringLiteral("border-radius: 10px; background: %1; ")
                                       .arg(on ? stompSceneColour(i).name() : QStringLiteral("black")) +
                                   sizedStyle(40, 700, on ? QStringLiteral("black") : QStringLiteral("#BBBBBB")));
        m_scenes[i]->setProperty("selected", on);
    }

    // Selected block panel.
    const EffectBlockType type =
        m_page.state && m_page.state->selectedEntry ? m_page.state->selectedEntry->type : EffectBlockType::none;
    using Key = control::StompCcKey;
    using P = control::StompBlockPosition;
    // These two defaults stand when no block is selected or no data is held: the bypass button is
    // off and the model box shows "--".
    bool on = false;
    QString modelText = QStringLiteral("--");
    if (type == EffectBlockType::rout) {
        const QByteArray b = c ? c->model().presetBlockBytesOrDefault(QStringLiteral("rout")) : QByteArray();
        // For this block the button reflects the parallel byte, not the usual on/off byte. The
        // size test comes first, so missing or short data reads as off.
        on = b.size() > P::routParallel && quint8(b[P::routParallel]) == 1;
        modelText = QStringLiteral("S & P");
    } else if (type == EffectBlockType::ir) {
        // The name the IR area's slot list gives the side's slot (after an import too): one name everywhere.
        int slot = c ? control::stompIrPanelSide(*c, m_irSide != 1).slot : -1;
        // Limits the slot to the last one known, so with a last slot of 40 a stored 63 is shown as
        // 40. A negative last slot sets no limit.
        if (const int last = c ? control::stompLastIrSlot(c->model()) : -1; last >= 0) slot = std::min(slot, last);
        modelText = c ? control::stompIrSlotNameOf(c->model(), slot) : QString();
        // Until the IR names are read the box shows the side's slot number, as the slot list numbers it.
        if (c && modelText.isEmpty()) modelText = home::irSlotNumberText(slot);
        const QByteArray b = c ? c->model().presetBlockBytesOrDefault(QStringLiteral("ir")) : QByteArray();
        on = b.size() > Key::blockOnOffPosition && quint8(b[Key::blockOnOffPosition]) == 1;
    } else if (type != EffectBlockType::none) {
        const QByteArray b = c ? c->model().presetBlockBytesOrDefault(stompBlockKey(type)) : QByteArray();
        on = b.size() > Key::blockOnOffPosition && quint8(b[Key::blockOnOffPosition]) == 1;
        if (auto *set = m_page.state ? m_page.state->setFor(type) : nullptr) {
            // The set's model number is brought up to date before the name is looked up from it.
            // Without a loaded preset this is skipped, so default bytes do not overwrite the model
            // held by the catalogue.
            if (c && c->model().currentPreset() && b.size() > Key::blockModelPosition) set->modelNumber = quint8(b[Key::blockModelPosition]);
            if (const auto name = catalog::currentModelEntry(*set)) modelText = *name;
        }
    }
    const bool isIr = type == EffectBlockType::ir;
    // The IR block's own panel holds the side's slot, microphone and filters: the IR area under it would
    // show the same controls a second time, so it gives way while the IR block is selected.
    if (m_irArea) m_irArea->setVisible(!isIr);
    m_blockPicture->setVisible(!isIr);
    m_blockTitle->setVisible(!isIr);
    m_irSwitch->setVisible(isIr);
    if (!isIr) {
        m_blockPicture->setPixmap(stompPixmap(stompBlockTitlePicture(type), m_blockPicture->size()));
        m_blockTitle->setText(type == EffectBlockType::rout ? QStringLiteral("ROUT") : catalog::effectBlockLabel(type));
    } else {
        const QByteArray b = c ? c->model().presetBlockBytesOrDefault(QStringLiteral("ir")) : QByteArray();
        const bool stereo = b.size() > P::irStereo && quint8(b[P::irStereo]) == 1;
        m_irSwitch->setText((m_irSide == 1 ? QStringLiteral("R-IR") : QStringLiteral("L-IR")) +
                            (stereo ? QStringLiteral("(s)") : QStringLiteral("(m)")));
    }
    m_model->setText(modelText);
    // setChecked does not emit clicked, the signal that toggles the bypass, so a refresh cannot
    // send a change to the device.
    m_bypass->setChecked(on);
    const QPixmap bypass = stompPixmap(frame::stompAssetPath(QStringLiteral("assets/image/icon/control_icon_bypass_1.png")),
                                                 m_bypass->size());
    if (!bypass.isNull()) m_bypass->setIcon(QIcon(on ? tintedPixmap(bypass, QColor(0xFF96ED51u)) : bypass));
    else m_bypass->setText(QStringLiteral("\u23FB"));
    m_bypass->setStyleSheet(sizedStyle(54, 700, on ? QStringLiteral("#96ED51") : QStringLiteral("#666666")));

    const int count = stompEditorPageCount(c, m_page.state, m_irSide);
    // Compares with the count of the last refresh, so an amplifier model change that adds or
    // removes the second page rebuilds the editor although the block type is the same.
    if (count != m_pageCount) {
        m_pageCount = count;
        m_editorPage = 0; // a new count starts again at the first tab
        rebuildEditor(true);
    }
    m_tabStrip->setVisible(m_pageCount == 2);
    for (int i = 0; i < m_tabs.size(); ++i) {
        m_tabs[i]->setChecked(i == m_editorPage);
        m_tabs[i]->setStyleSheet(QStringLiteral("border-radius: 50px; background: %1;")
                                     .arg(i == m_editorPage ? QStringLiteral("#98E8E8") : QStringLiteral("#333333")));
    }
    // rebuildEditor records the type, so if the count change above already rebuilt the editor, the
    // types match here and it is not built twice.
    if (m_editorType != type) rebuildEditor(true);
    fitChainToHeight();
}

// Replaces the editor widget. Without force, nothing happens while the type stays the same, which
// spares the controls the user is working with.
void StompHomePage::rebuildEditor(bool force) {
    const EffectBlockType type =
        m_page.state && m_page.state->selectedEntry ? m_page.state->selectedEntry->type : EffectBlockType::none;
    if (!force && m_editorType == type) return;
    m_editorType = type;
    if (m_editor) {
        m_editorHost->removeWidget(m_editor);
        // deleteLater and not delete: the change that led here may have come from a control inside
        // this editor, which must survive until its signal has returned.
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    if (type == EffectBlockType::none) return;
    const auto &build = stompHomeHooks().editorBuilder;
    // A hook takes the place of the built-in builder completely. Either may return null, in which
    // case the host stays empty.
    m_editor = build ? build(m_page, type, m_editorPage) : buildBlockEditorBody(m_page, type, m_editorPage);
    if (m_editor) {
        m_editorHost->addWidget(m_editor);
        // An editor that rebuilds itself (another model, another page of controls) asks for a new layout;
        // the scroller follows its height then.
        m_editor->installEventFilter(this);
        fitEditorHeight();
    }
}

// Sets the scroller to the editor's preferred height plus a scaled margin. The panel's size hint
// depends on this, so the chain is fitted afterwards, also when there is no editor.
void StompHomePage::fitEditorHeight() {
    if (m_editor) m_editorScroll->setFixedHeight(m_editor->sizeHint().height() + controls::wi(40));
    fitChainToHeight();
}

void StompHomePage::fitChainToHeight() {
    // A size event can arrive before everything measured here exists.
    if (!m_grid || !m_panel || !m_scroll || !m_chainGap) return;
    // The tiles take their side from the width; on a window shorter than the design that pushed the block
    // editor below the fold. The empty gap over the chain gives way first, then the tiles, down to a floor
    // under which the page scrolls instead.
    auto *root = m_content->layout();
    const int spacing = root->spacing();
    // Adds up all that lies over the chain: the top margin, then the height of each item with the
    // spacing after it.
    int above = root->contentsMargins().top();
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem *item = root->itemAt(i);
        if (item->widget() == m_grid) break;
        // The gap counts only with its spacing, because its height is what is being worked out.
        // Hidden widgets take no room and are skipped, but spacers also report themselves as
        // empty, hence the extra test for them.
        if (item == m_chainGap) above += spacing;
        else if (!item->isEmpty() || item->spacerItem()) above += item->sizeHint().height() + spacing;
    }
    // A new window height starts the fit afresh; the scroll bar coming and going (a width change) does not.
    if (m_fittedViewport.height() != m_scroll->viewport()->height()) {
        m_fittedViewport = m_scroll->viewport()->size();
        // Starts the maximum again, since a panel height measured for another window height should
        // not limit the tiles in this one.
        m_tallestPanel = 0;
    }
    // The panel is counted with its page tabs whether or not the selected block has them: a block with two
    // pages of controls (the AMP) would otherwise shrink the tiles the first time it is selected.
    int panelHeight = m_panel->sizeHint().height();
    if (m_tabStrip->isHidden()) {
        const int spacing = m_panel->layout() ? m_panel->layout()->spacing() : 0;
        panelHeight += m_tabStrip->sizeHint().height() + std::max(0, spacing);
    }
    // Keeps the largest panel seen at this window height, so the tiles may shrink once for a tall
    // block but do not jump in size as the user moves between blocks.
    m_tallestPanel = std::max(m_tallestPanel, panelHeight);
    const int below = spacing + m_tallestPanel + std::max(2, controls::wi(8));
    const double fixed = controls::w(52) + controls::w(74) + 2;
    const QMargins margins = root->contentsMargins();
    // The tile side that the width alone would allow, inside the content's margins. It is the
    // upper bound for the tiles.
    const double widthSide = ChainGrid::tileSideFor(m_scroll->viewport()->width() - margins.left() - margins.right());
    // The height left for the gap and two tile sides together. It can be negative on a very low
    // window; the limits below take care of that.
    const double room = m_scroll->viewport()->height() - above - below - fixed;
    // Example at a scale of 1 with a width side of 200: room 500 leaves a gap of 100 and full
    // tiles. Room 400 leaves 0, so the gap is held at 24 and the tiles get 188. Room 200 would
    // give 88, so the floor of 120 applies and the page scrolls.
    const double gap = std::clamp(room - 2 * widthSide, controls::w(kMinChainGap), controls::w(kChainGap));
    const int gapHeight = int(std::lround(gap));
    // Touching the layout only when the gap really changes matters, because this runs on every
    // refresh and resize and would otherwise ask for a new layout each time.
    if (m_chainGap->sizeHint().height() != gapHeight) {
        m_chainGap->changeSize(0, gapHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // A spacer's changeSize has no effect until the layout holding it is invalidated.
        root->invalidate();
    }
    const double side = (room - gapHeight) / 2;
    // No maximum is set when the height allows the full width side, so the width alone then
    // decides.
    m_grid->setMaxTileSide(side >= widthSide ? std::nullopt : std::optional<double>(std::max(side, controls::w(kMinChainTileSide))));
}

bool StompHomePage::eventFilter(QObject *watched, QEvent *event) {
    // Qt sends LayoutRequest when the editor's own layout has changed, which is the moment its
    // size hint is new.
    if (watched == m_editor && event->type() == QEvent::LayoutRequest) fitEditorHeight();
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize) fitChainToHeight();
    // The events are only observed. Passing on the base result lets the editor and viewport handle
    // them as usual.
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> StompHomePage::tapPresetLabel() {
    QPointer<control::StompCommands> c(m_page.controller);
    // Without a loaded preset a tap does nothing.
    if (!c || !c->model().currentPreset()) co_return;
    // A factory preset opens the list at once; a changed user preset is offered for saving first.
    auto opening = control::openPresetSelectList(*c, false, {}, [](control::StompCommands &controller) {
        return showPresetSelectDialog(controller);
    });
    co_await opening;
}

void StompHomePage::tapScene(int scene) {
    if (auto *c = m_page.controller) c->selectScene(scene);
}

// Opens the chooser that fits the selected block: IR slots, models of the set, or nothing. It
// returns while the popup is still open; the answer is handled by a small coroutine.
void StompHomePage::tapModelButton() {
    auto *c = m_page.controller;
    auto *state = m_page.state;
    if (!state || !state->selectedEntry) return;
    const EffectBlockType type = state->selectedEntry->type;
    if (type == EffectBlockType::ir) {
        if (!c) return;
        // Until the IR task reaches state 2 the list isn't offered, and the user gets a toast to
        // wait.
        if (c->model().irTaskState() != 2) {
            controls::showToast(QStringLiteral("Ir is loading, please wait!"));
            return;
        }
        // The IR block's own list is the IR area's: the factory cabinets and then the player's user IRs.
        const bool left = m_irSide == 0;
        const QStringList names = stompIrPanelActions(*c, left).slotNames();
        const int current = c->model().cabOrIrIndexB(left);
        auto future = controls::showChoicePopup(m_model, names, current, {{0, 1}, 0, QStringLiteral("irSlotChooser")});
        QPointer<StompHomePage> self(this);
        // The pointers and the side are parameters, not captures. The lambda object is gone once
        // this statement ends, while parameters are copied into the coroutine and outlive the wait
        // for the popup.
        [](QPointer<StompHomePage> self, controls::DialogFuturePtr f, bool left) -> QCoro::Task<void> {
            auto waiting = controls::waitDialog(f);
            const QVariant v = co_await waiting;
            // An invalid answer means that nothing was chosen. The side was fixed when the popup
            // opened, so the choice goes to that side even if the page has since switched to the
            // other.
            if (!self || !self->m_page.controller || !v.canConvert<int>() || !v.isValid()) co_return;
            auto &c = *self->m_page.controller;
            const int slot = v.toInt();
            // The chosen row is written directly as the cabinet byte, so the order of slotNames
            // must match the slot numbers. If the write is refused, neither the hook nor the text
            // field is updated.
            if (!c.setIrBlockByte(left ? control::StompBlockPosition::irLeftCab : control::StompBlockPosition::irRightCab, slot))
                co_return;
            if (const auto &after = stompHomeHooks().afterIrSlotChoice) after(c, left, slot);
            c.refreshCabIrTextField(left);
        }(self, future, left);
        return;
    }
    if (type == EffectBlockType::rout) return;
    catalog::BlockModelSet *set = state->setFor(type);
    if (!set) return;
    const QList<catalog::StompEffectModel> models = catalog::availableModels(*set);
    // A block with three models or fewer gets no chooser, so the button does nothing for it.
    if (models.size() <= 3) return;
    QStringList names;
    for (const auto &m : models) names << m.name;
    const int current = catalog::modelListPosition(*set, type);
    auto future = controls::showChoicePopup(m_model, names, current, {{0, 1}, 0, QStringLiteral("modelChooser")});
    QPointer<StompHomePage> self(this);
    [](QPointer<StompHomePage> self, controls::DialogFuturePtr f) -> QCoro::Task<void> {
        auto waiting = controls::waitDialog(f);
        const QVariant v = co_await waiting;
        if (!self || !v.isValid()) co_return;
        // Only the page needs testing here; selectBlockModel itself checks the state and
        // controller and ignores the row that is already active.
        selectBlockModel(self->m_page, v.toInt());
    }(self, future);
}

// Lets the user pick the scene that the current one is copied to. The current scene is the marked
// row.
void StompHomePage::tapCopyButton() {
    auto *c = m_page.controller;
    if (!c || !c->model().selection()) return;
    const int current = int(c->model().selection()->scene.value());
    QStringList rows;
    for (int i = 0; i < 3; ++i) rows << QStringLiteral("S%1").arg(i + 1);
    auto future = controls::showChoicePopup(m_copy, rows, current, {{0, 1}, 30, QStringLiteral("sceneCopyChooser")});
    QPointer<StompHomePage> self(this);
    [](QPointer<StompHomePage> self, controls::DialogFuturePtr f, int current) -> QCoro::Task<void> {
        auto waiting = controls::waitDialog(f);
        const QVariant v = co_await waiting;
        // Picking the scene that was current when the popup opened ends here, as copying a scene
        // onto itself has no use.
        if (!self || !self->m_page.controller || !v.isValid() || v.toInt() == current) co_return;
        const auto &copy = stompHomeHooks().copyScene;
        // The hook replaces the built-in copy, including its save and toast. The result of either
        // is not used; copySceneStomp reports success itself.
        if (copy) {
            auto copying = copy(*self->m_page.controller, v.toInt());
            co_await copying;
        } else {
            auto copying = copySceneStomp(*self->m_page.controller, v.toInt());
            co_await copying;
        }
    }(self, future, current);
}

namespace {
// Runs while the program's static objects are set up, so the builder is in place before any page
// is asked for. The comma operator turns the registering call into a value for the constant, which
// serves only to make the call happen.
const bool g_homeRegistered = (setStompPageBuilder(QStringLiteral("mini_a"),
                                                   [](const StompPageContext &context) -> QWidget * {
                                                       return new StompHomePage({context.appState, context.controller});
                                                   }),
                               true);
} // namespace

} // namespace zyvo::families::vantor_stomp
