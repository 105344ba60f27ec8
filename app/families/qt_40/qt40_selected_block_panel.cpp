/*
 * Shows the selected chain block as a header (icon, name, bypass switch, cabinet controls, page
 * dots) above the editor for that block. The constructor makes the widgets once; refresh then
 * reads the model afresh and sets texts, visibility and page count, and replaces the editor when
 * another block is selected. Taps go to the controller or open a picker whose answer goes to the
 * controller, followed by another refresh. The panel keeps no copy of the block's values, so a
 * model change shows only after refresh. The free functions compute names, icons and page counts
 * from plain arguments.
 */
#include "app/families/qt_40/qt40_selected_block_panel.h"
#include "app/controls/decorations.h"
#include "app/controls/interaction_wrappers.h"

#include "app/families/qt_40/qt40_ir_response.h"
#include "app/home/ir_slot_panel.h"

#include "app/catalog/qt40_preset_record.h"
#include "app/codec/ir_records.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/control/qt40/qt40_ir_side.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_add_block_dialog.h"
#include "app/families/qt_40/qt40_block_editor_panel.h"
#include "app/families/qt_40/qt40_home_chain.h"
#include "app/families/qt_40/qt40_home_dialogs.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "app/home/device_home_common.h"
#include "engine/tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::qt40 {

using catalog::Qt40BlockType;
using controls::sp;
using controls::wi;

namespace {

const QString kTitleFolder = QStringLiteral("plugins/qt_40/assets/image/home_title_ic/");

// The page dots of the header: the current one white, the others grey.
class HeaderDots : public QWidget {
public:
    explicit HeaderDots(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("blockPageDots")); }
    int current() const { return m_current; }
    // The width holds the dots and the gaps between them: with a dot of 30 and a gap of 20, three
    // pages need 3 * 30 + 2 * 20 = 130. A count of 0 would come out negative and is held at 0.
    // With fewer than two pages there is nothing to choose, so the row hides.
    void set(int count, int current) {
        m_count = count;
        m_current = current;
        const int d = std::max(6, wi(30)), gap = std::max(4, wi(20));
        setFixedSize(std::max(0, count * d + (count - 1) * gap), std::max(6, wi(100)));
        setVisible(count >= 2);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // The library's dot row: square cells of a dot and a gap, the white dot painted at the current cell.
        const int d = std::max(6, wi(30)), gap = std::max(4, wi(20));
        // Dot and gap must be computed as in set(), or the row no longer fits the widget. With 30
        // and 20 a cell is 50 and its margin 10, so the shift below moves the row left by 25 - 2.5
        // - 15 = 7.5.
        controls::DotRowIndicator row;
        row.c = row.k = d + gap;
        row.m = gap / 2.0;
        row.n = m_count;
        QPainter p(this);
        // The row sets its dots a quarter margin past the cell's middle; the first dot starts at the left edge.
        p.translate(-(row.c / 2 - row.m / 4 - d / 2.0), (height() - row.k) / 2.0);
        row.paint(p, QPointF(m_current * row.c, 0));
    }

private:
    int m_count = 0, m_current = 0;
};

// The bypass switch: its icon tinted green while the block is on, lighter while pressed or hovered.
class BypassButton : public QPushButton {
public:
    explicit BypassButton(QWidget *parent) : QPushButton(parent) {
        setObjectName(QStringLiteral("bypassSwitch"));
        controls::ClickRegion::attach(this);
        // Makes Qt repaint the button when the mouse enters or leaves; paintEvent needs that to
        // show the hover state.
        setAttribute(Qt::WA_Hover);
        setFixedSize(std::max(24, wi(110)), std::max(24, wi(110)));
        setFlat(true);
    }
    // Only changes what is drawn. It emits no click, so refresh can call it without sending a
    // bypass command.
    void setOn(bool on) {
        m_on = on;
        update();
    }
    bool isOn() const { return m_on; }

protected:
    // Draws the whole button itself and does not call the base class, so a text, icon or style
    // sheet set on it would not appear.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isDown() ? 0.4 : underMouse() ? 0.6 : 1.0);
        const QColor colour = m_on ? QColor(150, 237, 81) : QColor(0x77, 0x77, 0x77);
        const QRect r = rect().adjusted(4, 4, -4, -4);
        QPixmap pm = home::homePixmap(QStringLiteral("plugins/qt_40/assets/image/icon/control_icon_bypass_1.png"), r.size());
        if (pm.isNull()) pm = home::homePixmap(QStringLiteral("assets/image/icon/control_icon_bypass_1.png"), r.size());
        if (!pm.isNull()) {
            QPixmap tinted(pm.size());
            // The copy takes the source's pixel ratio so that the icon is drawn into it pixel for
            // pixel on high-density screens.
            tinted.setDevicePixelRatio(pm.devicePixelRatio());
            tinted.fill(Qt::transparent);
            QPainter t(&tinted);
            t.drawPixmap(0, 0, pm);
            // SourceIn keeps the icon's transparency and replaces its colour, so the one picture
            // serves for both the on and the off state.
            t.setCompositionMode(QPainter::CompositionMode_SourceIn);
            t.fillRect(tinted.rect(), colour);
            t.end();
            // Pixmap sizes are in device pixels, so the half size is divided by the ratio: a 140
            // pixel icon at ratio 2 is moved by 70 / 2 = 35 units.
            p.drawPixmap(r.center() - QPoint(pm.width() / 2, pm.height() / 2) / pm.devicePixelRatio(), tinted);
        } else {
            // With neither picture available a power symbol is drawn. Qt counts arcs in sixteenths
            // of a degree: starting at 120 and running 300 leaves the top open between 60 and 120
            // degrees, where the upright line goes.
            p.setPen(QPen(colour, std::max(2, wi(10))));
            p.drawArc(r.adjusted(6, 6, -6, -6), 120 * 16, 300 * 16);
            p.drawLine(r.center().x(), r.top() + 2, r.center().x(), r.center().y());
        }
    }

private:
    bool m_on = false;
};

} // namespace

// The image type matters only for the image kinds; NAM and NAMB share one picture. DeepImage with
// a stomp box gives "icon_deep_image_stomp_box.png" in the nam folder. An unknown kind gives an
// empty path, which refresh takes as "keep the icon already chosen".
QString blackboxIconPath(frame::BlackboxInfoEnum kind, frame::ZYVOIMAGETYPEEnum imageType) {
    using K = frame::BlackboxInfoEnum;
    using I = frame::ZYVOIMAGETYPEEnum;
    const QString folder = QStringLiteral("assets/image/icon/nam/");
    auto image = [&folder, imageType](const QString &prefix) {
        switch (imageType) {
        case I::IMAGE_TYPE_PreAmp_PowerAmp: return folder + prefix + QStringLiteral("pre_power_amp.png");
        case I::IMAGE_TYPE_StompBox: return folder + prefix + QStringLiteral("stomp_box.png");
        default: return folder + prefix + QStringLiteral("preamp.png");
        }
    };
    switch (kind) {
    case K::NAM:
    case K::NAMB: return folder + QStringLiteral("icon_nam_loader.png");
    case K::CAPT:
    case K::Image: return image(QStringLiteral("icon_image_"));
    case K::MLCAPT:
    case K::DeepImage: return image(QStringLiteral("icon_deep_image_"));
    default: return {};
    }
}

// Takes the raw slot number from the cabinet's parameters, not a list position. The excluded
// ranges include both ends: 26 and 36 have the pages, 27 and 35 do not. User slots and negative
// numbers never have them.
bool cabSlotHasFactoryPages(int index) {
    if (index < 0 || index >= control::kQt40FirstUserIrSlot) return false;
    return !((index >= 27 && index <= 35) || (index >= 44 && index <= 47) || (index >= 51 && index <= 59));
}

// Vertical-slider equalisers show four sliders to a page, rounded up: 10 parameters give (10 + 3)
// / 4 = 3 pages, and none still gives 1. A cabinet whose slot is unknown counts as one page. The 0
// for sr hides the dots.
int selectedBlockPageCount(Qt40BlockType kind, int model, int paramCount, bool verticalSliders, std::optional<int> cabLoadedIndex) {
    switch (kind) {
    case Qt40BlockType::amp: return model <= 27 ? 2 : 1;
    case Qt40BlockType::sr: return 0;
    case Qt40BlockType::eq: return verticalSliders ? std::max(1, (paramCount + 3) / 4) : 1;
    case Qt40BlockType::cab: return cabLoadedIndex && cabSlotHasFactoryPages(*cabLoadedIndex) ? 2 : 1;
    default: return 1;
    }
}

QString selectedBlockName(const SelectedBlockNameInput &in) {
    if (in.kind == Qt40BlockType::bp) return QStringLiteral("MODULE");
    if (in.kind == Qt40BlockType::sr) return QStringLiteral("SERIAL");
    const int n = in.model;
    // A model equal to the cut still takes its name from the model list below; only numbers above
    // it are looked up among the captured models.
    if (in.kind == Qt40BlockType::amp && n > in.ampCut) {
        // Past the built-in amps only the captured-model slots (from 98 on) have names.
        const int pos = n - control::kQt40UserAmpModelBase;
        // Numbers between the cut and the base belong to no list and show "--". With the base at
        // 98, model 100 reads the third entry of userAmps.
        if (n < control::kQt40UserAmpModelBase || pos < 0 || pos >= in.userAmps.size()) return QStringLiteral("--");
        const QString name = in.userAmps[pos].trimmed();
        return name.isEmpty() ? QStringLiteral("--") : name;
    }
    if (n >= 0 && n < in.models.size()) return in.models[n];
    return QStringLiteral("--");
}

// Gives an empty string while the parameters or the slot list are missing; refresh then shows the
// slot number in its place. Side 1 is the right one, anything else the left.
QString cabBlockName(const control::Qt40StateModel &controller, int side) {
    const auto bytes = controller.cabBlockParamBytes();
    const int count = controller.irSlotCountQt40();
    if (!bytes || count <= 0) return {};
    const int byte = side == 1 ? control::Qt40CabByte::rightSlot : control::Qt40CabByte::leftSlot;
    if (bytes->size() <= byte) return {};
    // Read as unsigned, since a slot byte above 127 could otherwise turn negative.
    int slot = quint8(bytes->at(byte));
    // Slot numbers run over the factory list, then the user list from 60 on.
    const int factory = int(controller.cabModelEntriesQt40().size());
    // Slot numbers and list positions differ once the factory list is not exactly as long as the
    // factory slot range. With 50 factory entries, slot 62 is position 50 + 62 - 60 = 52, while
    // slot 55 is held at the last factory entry, 49.
    int position = slot >= control::kQt40FirstUserIrSlot ? factory + slot - control::kQt40FirstUserIrSlot : std::min(slot, factory - 1);
    // The count was checked to be above zero, which clamp needs for a valid range. An empty
    // factory list gives -1 above and is lifted to 0 here.
    position = std::clamp(position, 0, count - 1);
    QString name = controller.irSlotNameQt40(position);
    if (name == QStringLiteral("OD S112")) name = QStringLiteral("ODS 112");
    return name;
}

QString cabSideLabel(int side, bool stereo) {
    return (side == 1 ? QStringLiteral("R-IR") : QStringLiteral("L-IR")) + (stereo ? QStringLiteral("(s)") : QStringLiteral("(m)"));
}

// Kinds without a picture of their own, not just amps, get the amp icon. An empty place gets it
// too, unless refresh clears it.
QString blockTitleIcon(Qt40BlockType kind) {
    switch (kind) {
    case Qt40BlockType::div: return kTitleFolder + QStringLiteral("icon_div.png");
    case Qt40BlockType::cab: return kTitleFolder + QStringLiteral("icon_ir.png");
    case Qt40BlockType::cmp: return kTitleFolder + QStringLiteral("icon_cmp.png");
    case Qt40BlockType::dly: return kTitleFolder + QStringLiteral("icon_dly.png");
    case Qt40BlockType::efx: return kTitleFolder + QStringLiteral("icon_efx.png");
    case Qt40BlockType::eq: return kTitleFolder + QStringLiteral("icon_eq.png");
    case Qt40BlockType::nr: return kTitleFolder + QStringLiteral("icon_gate.png");
    case Qt40BlockType::rvb: return kTitleFolder + QStringLiteral("icon_rvb.png");
    default: return kTitleFolder + QStringLiteral("icon_amp.png");
    }
}

// ---------------------------------------------------------------- panel

Qt40SelectedBlockPanel::Qt40SelectedBlockPanel(control::Qt40Commands &controller, const control::Qt40StateModel &model,
                                               EditorBuilder editor, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_guard(&controller), m_builder(std::move(editor)) {
    // The order matters: the widgets are made and stored first, and refresh comes last because it
    // uses all of them without null checks.
    setObjectName(QStringLiteral("selectedBlockPanel"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(controls::wi(60), controls::wi(20), controls::wi(60), 0);
    col->setSpacing(controls::wi(20));

    auto *header = new QHBoxLayout;
    header->setSpacing(controls::wi(30));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("blockTitleIcon"));
    m_icon->setFixedSize(std::max(24, wi(140)), std::max(24, wi(100)));
    m_icon->setAlignment(Qt::AlignCenter);
    header->addWidget(m_icon);

    auto *name = new QPushButton(this);
    name->setObjectName(QStringLiteral("blockNameButton"));
    controls::ClickRegion::attach(name);
    name->setFixedSize(std::max(80, wi(540)), std::max(24, wi(90)));
    name->setStyleSheet(QStringLiteral("QPushButton{background:#111;color:rgb(116,236,237);border:none;border-radius:%1px;"
                                       "font-weight:bold;font-size:%2px;}"
                                       "QPushButton:hover{background:#1d1d1d;} QPushButton:pressed{color:rgba(116,236,237,128);}")
                            .arg(wi(14))
                            .arg(std::max(8, sp(44))));
    connect(name, &QPushButton::clicked, this, [this] { tapName(); });
    // Kept through a more general pointer and cast back with static_cast in nameText and refresh,
    // so the object stored here must stay a QPushButton. The same goes for the side button, while
    // the bypass and the dots need their own classes.
    m_name = name;
    header->addWidget(name);

    auto *bypass = new BypassButton(this);
    connect(bypass, &QPushButton::clicked, this, [this] { tapBypass(); });
    m_bypass = bypass;
    header->addWidget(bypass);

    auto *side = new QPushButton(this);
    side->setObjectName(QStringLiteral("irSideButton"));
    controls::ClickRegion::attach(side);
    side->setFixedHeight(std::max(24, wi(90)));
    const QPixmap swap = home::homePixmap(QStringLiteral("plugins/qt_40/assets/image/icon/ir_ic_switch.png"), QSize(wi(50), wi(50)));
    if (!swap.isNull()) {
        side->setIcon(swap);
        side->setIconSize(QSize(wi(50), wi(50)));
    }
    // Right-to-left layout puts the swap icon after the text instead of before it.
    side->setLayoutDirection(Qt::RightToLeft);
    side->setStyleSheet(QStringLiteral("QPushButton{background:#111;color:white;border:none;border-radius:%1px;font-weight:bold;"
                                       "font-size:%2px;padding:0 %3px;} QPushButton:hover{background:#1d1d1d;}")
                            .arg(wi(14))
                            .arg(std::max(8, sp(40)))
                            .arg(wi(24)));
    connect(side, &QPushButton::clicked, this, [this] { tapSide(); });
    m_side = side;
    header->addWidget(side);
    // The cabinet's response card: the shown side's IR plotted beside the IR list.
    auto *response = new home::IrIconButton(home::IrIconButton::Icon::response, this);
    response->setObjectName(QStringLiteral("headerResponseButton"));
    response->setToolTip(home::qt40Text(QStringLiteral("IR response")));
    response->setFixedSize(std::max(24, wi(90)), std::max(24, wi(90)));
    connect(response, &home::IrIconButton::tapped, this, [this] {
        // The side is read at the moment of the tap, so the card opens for the side shown then.
        // The flag is true for the left one.
        if (m_guard) showQt40IrSelectList(m_controller, homePageValuesOf(m_controller).cabSide() != 1);
    });
    m_response = response;
    // The cabinet's whole slot list (factory, then user IRs) in one scrolling popup.
    auto *irList = new QPushButton(home::qt40Text(QStringLiteral("IR LIST")), this);
    irList->setObjectName(QStringLiteral("irSelectButton"));
    controls::ClickRegion::attach(irList);
    irList->setFixedHeight(std::max(24, wi(90)));
    // Copies the side button's style, so that button must already be styled at this point.
    irList->setStyleSheet(side->styleSheet());
    connect(irList, &QPushButton::clicked, this, [this] { tapIrSelect(); });
    m_irSelect = irList;
    header->addSpacing(wi(20));
    header->addWidget(irList);
    header->addSpacing(wi(20));
    header->addWidget(response);
    header->addStretch(1);
    auto *dots = new HeaderDots(this);
    m_dots = dots;
    header->addWidget(dots);
    col->addLayout(header);

    m_editorHost = new QWidget(this);
    m_editorHost->setObjectName(QStringLiteral("blockEditorHost"));
    auto *hostLayout = new QVBoxLayout(m_editorHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_editorHost, 1);
    refresh();
}

QString Qt40SelectedBlockPanel::nameText() const { return static_cast<QPushButton *>(m_name)->text(); }
QString Qt40SelectedBlockPanel::sideText() const { return static_cast<QPushButton *>(m_side)->text(); }

// Can be called at any time and as often as needed. Without a selected block the name, bypass and
// cabinet controls are hidden, the page count is 1 and the editor key is empty. It returns early
// once the controller is gone, leaving the panel as it was.
void Qt40SelectedBlockPanel::refresh() {
    if (!m_guard) return;
    const catalog::ChainBlockItem *item = control::selectedChainItem(m_model);
    const auto info = control::selectedBlockInfo(m_model);
    const int model = info ? info->model : 0;
    const Qt40BlockType kind = item ? item->type : Qt40BlockType::none;

    // The name.
    QString name = QStringLiteral("--");
    QString icon = item ? blockTitleIcon(kind) : QString();
    if (item && kind == Qt40BlockType::cab) {
        const int side = homePageValuesOf(m_controller).cabSide();
        name = cabBlockName(m_model, side);
        // Until the IR names are read the button shows the side's slot number, as the slot list numbers it.
        if (name.isEmpty()) {
            // The third source for the name: if the block is not present in the parameters either,
            // the button keeps "--".
            const control::Qt40IrSide ir = control::qt40IrSide(m_model, side != 1);
            if (ir.blockPresent) name = home::irSlotNumberText(ir.slot);
        }
    } else if (item) {
        SelectedBlockNameInput in;
        in.kind = kind;
        in.model = model;
        in.ampCut = control::qt40AmpListCut(m_model);
        if (const auto models = control::modelChoicesForBlock(m_model, kind))
            for (const auto &m : *models) in.models << m.name;
        const auto choices = control::modelChoicesForBlock(m_model, kind);
        const auto &entries = m_model.ampEntries();
        // The amp entries start with the built-in models, so those past the model list are the
        // captured ones. With 90 models and 93 entries, entries 90 to 92 become userAmps 0 to 2,
        // the order selectedBlockName expects.
        for (int k = int(in.models.size()); k < entries.size(); ++k) in.userAmps << entries[k].name;
        name = selectedBlockName(in);
        // The model's own picture replaces the kind's title icon. The chain item's model list can be empty
        // (a reordered chain is rebuilt from the device's answer); the kind's model list still has it.
        if (model >= 0 && model < item->models.size() && item->models[model].icon && !item->models[model].icon->isEmpty())
            icon = *item->models[model].icon;
        else if (choices && model >= 0 && model < choices->size() && (*choices)[model].icon && !(*choices)[model].icon->isEmpty())
            icon = *(*choices)[model].icon;
        // Comes after the model picture so that a captured amp's own picture wins. If there is no
        // header or its kind has no picture, the icon found so far stays.
        if (kind == Qt40BlockType::amp && model >= control::kQt40UserAmpModelBase) {
            if (const auto *header = control::userAmpHeaderForModel(m_model, model)) {
                // Image types above 3 are brought down to 3 before the cast.
                const QString captured = blackboxIconPath(header->kind(), frame::ZYVOIMAGETYPEEnum(std::min<int>(3, header->imageType.value())));
                if (!captured.isEmpty()) icon = captured;
            }
        }
    }
    // Done last on purpose: an item whose name contains "add", in any case, is a placeholder, and
    // whatever name and icon were found above are dropped for it.
    if (item && item->name.value_or(QString()).contains(QStringLiteral("add"), Qt::CaseInsensitive)) {
        name = QStringLiteral("---");
        icon.clear();
    }
    static_cast<QPushButton *>(m_name)->setText(name);
    // Hidden only when nothing is selected; a placeholder item keeps its button, so the tap that
    // opens a picker stays available.
    m_name->setVisible(item != nullptr);
    const QPixmap pm = icon.isEmpty() ? QPixmap() : home::homePixmap(icon, m_icon->size());
    if (!pm.isNull()) {
        m_icon->setText(QString());
        m_icon->setStyleSheet(QString());
        m_icon->setPixmap(pm);
        // A block selected before the chain was read hid the box; a picture that arrives later shows it again.
        m_icon->setVisible(true);
    } else {
        // Reached both without an icon path and when the picture cannot be loaded. In the second
        // case the box shows the kind's name on its chain colour; in the first it is hidden.
        m_icon->setPixmap(QPixmap());
        m_icon->setText(item && !icon.isEmpty() ? catalog::qt40BlockDisplayName(kind) : QString());
        m_icon->setStyleSheet(QStringLiteral("color:black;background:rgb(%1,%2,%3);border-radius:%4px;font-weight:bold;font-size:%5px;")
                                  .arg(chainTileColour(kind).red())
                                  .arg(chainTileColour(kind).green())
                                  .arg(chainTileColour(kind).blue())
                                  .arg(wi(14))
                                  .arg(std::max(8, sp(32))));
        m_icon->setVisible(item && !icon.isEmpty());
    }

    // The bypass switch, not for the divider, the mixer and an empty place.
    const bool bypassable = item && kind != Qt40BlockType::div && kind != Qt40BlockType::mix && kind != Qt40BlockType::bp;
    m_bypass->setVisible(bypassable);
    // With no item the switch is hidden but still set to off, so isOn() does not keep the last
    // block's state.
    static_cast<BypassButton *>(m_bypass)->setOn(item && item->on);

    // The cabinet's side switch.
    const auto cabBytes = kind == Qt40BlockType::cab ? m_model.cabBlockParamBytes() : std::nullopt;
    // The third parameter byte marks stereo when it is 1. A short or missing array counts as mono.
    const bool stereo = cabBytes && cabBytes->size() > 2 && quint8(cabBytes->at(2)) == 1;
    const int side = homePageValuesOf(m_controller).cabSide();
    static_cast<QPushButton *>(m_side)->setText(cabSideLabel(side, stereo));
    m_side->setVisible(kind == Qt40BlockType::cab);
    m_response->setVisible(kind == Qt40BlockType::cab);
    m_irSelect->setVisible(kind == Qt40BlockType::cab);

    // Page dots.
    std::optional<int> cabLoaded;
    if (cabBytes) {
        const int byte = side == 1 ? control::Qt40CabByte::rightSlot : control::Qt40CabByte::leftSlot;
        // Left unset when the byte is missing, which makes the page count fall back to 1 instead
        // of judging by a made-up slot 0.
        if (cabBytes->size() > byte) cabLoaded = quint8(cabBytes->at(byte));
    }
    int paramCount = 0;
    bool vertical = false;
    // Uses the item's own model list. When that is empty, paramCount stays 0 and an equaliser
    // counts as one page.
    if (item && model >= 0 && item->models.size() > model) {
        paramCount = int(item->models[model].params.size());
        // The check that there are parameters must stand before first(), which may not be called
        // on an empty list.
        vertical = kind == Qt40BlockType::eq && paramCount > 0 && item->models[model].params.first().kind == catalog::ParamControlKind::verticalSlider;
    }
    m_pageCount = item ? selectedBlockPageCount(kind, model, paramCount, vertical, cabLoaded) : 1;

    // The editor, built anew when the selected block's kind and instance change.
    const QString key = item ? QString::number(int(kind)) + QLatin1Char('-') + QString::number(item->instance.value_or(0)) : QString();
    // The key joins kind and instance, so changing the model inside the same block keeps the
    // editor. The second test covers the first run, when an empty key could already equal m_key
    // and no editor would be built.
    if (key != m_key || !m_editor) {
        m_key = key;
        if (m_editor) {
            // Hidden at once so that the old and new editors are not seen together, and deleted
            // later because refresh may be running from one of the old editor's own signals.
            m_editor->hide();
            m_editor->deleteLater();
        }
        m_editor = m_builder ? m_builder(m_controller) : new QWidget;
        m_editor->setParent(m_editorHost);
        m_editorHost->layout()->addWidget(m_editor);
        // Changing the parent hides a widget, so the new editor has to be shown explicitly.
        m_editor->show();
        if (auto *panel = qobject_cast<BlockEditorPanelQt40 *>(m_editor))
            connect(panel, &BlockEditorPanelQt40::viewedPageChanged, this, &Qt40SelectedBlockPanel::followEditorPage);
    }
    // Needs the new page count and the new editor, so it comes after both. It also resets the dots
    // when the editor was replaced.
    followEditorPage();
}

int Qt40SelectedBlockPanel::currentPage() const { return static_cast<HeaderDots *>(m_dots)->current(); }

void Qt40SelectedBlockPanel::followEditorPage() {
    // A blank or other kind of editor reports no page, and the dots then stand on the first one.
    const auto *panel = qobject_cast<BlockEditorPanelQt40 *>(m_editor);
    static_cast<HeaderDots *>(m_dots)->set(m_pageCount, panel ? panel->viewedPage(m_pageCount) : 0);
}

// Returns the raw slot number, without the conversion to a list position that cabBlockName makes.
// No value means that the parameters are not read or are too short.
std::optional<int> Qt40SelectedBlockPanel::shownCabSlot() const {
    const int side = homePageValuesOf(m_controller).cabSide();
    const auto bytes = m_model.cabBlockParamBytes();
    const int byte = side == 1 ? control::Qt40CabByte::rightSlot : control::Qt40CabByte::leftSlot;
    if (!bytes || bytes->size() <= byte) return std::nullopt;
    return int(quint8(bytes->at(byte)));
}

void Qt40SelectedBlockPanel::tapIrSelect() {
    if (!m_guard) return;
    const catalog::ChainBlockItem *item = control::selectedChainItem(m_model);
    if (!item || item->type != Qt40BlockType::cab) return;
    // The side is taken now and travels with the request, so the choice is applied to the side the
    // popup was opened for even if the shown side changes meanwhile.
    applyCabSlotChoice(showQt40IrSelectPopup(m_model, shownCabSlot()), homePageValuesOf(m_controller).cabSide());
}

// Shared by the name button's list and the IR LIST popup. The answer arrives later, so the panel
// and the controller are both checked again then. An invalid or non-numeric answer, or a missing
// future, changes nothing.
void Qt40SelectedBlockPanel::applyCabSlotChoice(const controls::DialogFuturePtr &future, int side) {
    if (!future) return;
    QPointer<Qt40SelectedBlockPanel> self(this);
    QObject::connect(future.get(), &controls::DialogFuture::finished, this, [self, side](const QVariant &v) {
        bool ok = false;
        const int picked = v.toInt(&ok);
        if (!self || !self->m_guard || !v.isValid() || !ok) return;
        // The picked number is passed on as it is; the second argument is true for side 0, the
        // left one.
        self->m_controller.selectCabOrIrSlot(picked, side == 0);
        self->refresh();
    });
}

// What opens depends on the block: the cabinet's IR list, the add-block dialog for an empty place,
// or a list of models for the rest. Nothing happens without a selected block.
void Qt40SelectedBlockPanel::tapName() {
    if (!m_guard) return;
    const auto slot = m_model.selectedItemSlot();
    const catalog::ChainBlockItem *item = control::selectedChainItem(m_model);
    if (!item || !slot) return;
    QPointer<Qt40SelectedBlockPanel> self(this);
    if (item->type == Qt40BlockType::cab) {
        const int side = homePageValuesOf(m_controller).cabSide();
        // An unknown slot is passed as -1, which matches no entry.
        applyCabSlotChoice(showQt40IrPickList(m_name, m_model, side == 1, shownCabSlot().value_or(-1)), side);
        return;
    }
    if (item->type == Qt40BlockType::bp) {
        // An empty place chooses its block in the add-block dialog.
        engine::launch(control::pickAndAddEffect(m_controller, *slot, *item, std::nullopt, std::nullopt, addBlockDialogPicker(m_model)));
        return;
    }
    QStringList names;
    if (const auto models = control::modelChoicesForBlock(m_model, item->type))
        for (const auto &m : *models) names << m.name;
    // The number of built-in names, and so the first row that belongs to captured amps. The answer
    // handler keeps a copy to turn rows back into model numbers.
    const int cut = int(names.size());
    if (item->type == Qt40BlockType::amp) {
        const auto &entries = m_model.ampEntries();
        // A blank name still takes a row as "--". Leaving it out would shift the rows after it and
        // select the wrong model.
        for (int k = cut; k < entries.size(); ++k) names << (entries[k].name.trimmed().isEmpty() ? QStringLiteral("--") : entries[k].name);
    }
    const int model = m_model.selectedModel().value_or(0);
    // Model numbers jump at the captured amps while rows run on without a gap. With 90 names and
    // the base at 98, model 100 is row 90 + 100 - 98 = 92.
    const int current = model >= control::kQt40UserAmpModelBase ? cut + model - control::kQt40UserAmpModelBase : model;
    auto future = showQt40ModelPickList(m_name, names, current);
    QObject::connect(future.get(), &controls::DialogFuture::finished, this, [self, cut](const QVariant &v) {
        bool ok = false;
        const int j = v.toInt(&ok);
        if (!self || !self->m_guard || !v.isValid() || !ok || j < 0) return;
        // The reverse of the step above: row 92 gives 92 - 90 + 98 = 100, and rows below the cut
        // are already model numbers.
        self->m_controller.setSelectedBlockModel(j < cut ? j : j - cut + control::kQt40UserAmpModelBase);
        self->refresh();
    });
}

void Qt40SelectedBlockPanel::tapBypass() {
    if (!m_guard) return;
    const auto slot = m_model.selectedItemSlot();
    const catalog::ChainBlockItem *item = control::selectedChainItem(m_model);
    if (!item || !slot) return;
    // Sends the opposite of the state in the model, not of what the button draws. The item is not
    // used after this call; refresh looks it up anew.
    m_controller.setBlockEnabled(item->on ? 0 : 1, *slot);
    refresh();
}

void Qt40SelectedBlockPanel::tapSide() {
    if (!m_guard) return;
    // The selector is given the controller and its answer is not read here; the panel just redraws
    // when it closes, whether or not the side was changed.
    auto future = showIrSideSelector(m_side, m_controller);
    QPointer<Qt40SelectedBlockPanel> self(this);
    QObject::connect(future.get(), &controls::DialogFuture::finished, this, [self](const QVariant &) {
        if (self) self->refresh();
    });
}

} // namespace zyvo::families::qt40
