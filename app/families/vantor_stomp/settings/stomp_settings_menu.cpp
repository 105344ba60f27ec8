/*
 * Builds the settings dialog, from a menu of entries down to the page each one shows.
 * buildSettingsMenuDialog sets the design size and hands a new dialog to the DialogLayer; the home
 * page reaches it through a hook installed at load time. Choosing a row runs selectEntry, which
 * drops the current page and asks pageFactory for the next one. The entry list and the switch in
 * buildSettingsMenuPage are tied by position alone, so their orders must agree. The controller may
 * be null throughout, and the pages then show an empty or "no device" form.
 */
#include "app/families/vantor_stomp/settings/stomp_settings_menu.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/family_app_objects.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/controls/view_helpers.h"
#include "app/families/vantor_stomp/home/stomp_home_page.h"
#include "app/families/vantor_stomp/settings/stomp_eq_level_pages.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/frame/service_registry.h"
#include "app/frame/version.h"
#include "app/settings/display_brightness.h"
#include "app/settings/footswitch_page.h"
#include "app/settings/io_mode_page.h"
#include "app/settings/midi_settings_page.h"
#include "app/settings/settings_frames.h"
#include "app/settings/stomp_para_usb_pages.h"
#include "app/tools/looper_page.h"
#include "app/tools/quick_block_page.h"
#include "app/tools/tuner_settings.h"
#include "app/tools/tuner_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyvo::families::vantor_stomp {

namespace {

// Design sizes. On a desktop window the design box would leave the hosted pages too little room, so the box
// grows to what the window offers (see dialogSize).
constexpr double kBoxWidth = 1300, kBoxHeight = 1178, kTitleHeight = 196, kMenuWidth = 480;

// Takes 92 percent of the host, held between the design box and an upper limit, then cuts the
// result to the host itself. If wi() returned its argument unchanged, the 1600 x 1000 fallback
// would give a width of max(1300, min(1472, 2000)) = 1472 and a height of max(1178, min(920,
// 1640)) = 1178, which the last step cuts to 1000. The floor of 320 x 280 is applied last, so it
// wins even over a smaller host.
QSize dialogSize() {
    QWidget *host = controls::DialogLayer::instance().host();
    const QSize avail = host ? host->size() : QSize(1600, 1000);
    const int w = std::max(controls::wi(kBoxWidth), std::min(int(avail.width() * 0.92), controls::wi(2000)));
    const int h = std::max(controls::wi(kBoxHeight), std::min(int(avail.height() * 0.92), controls::wi(1640)));
    return {std::max(320, std::min(w, avail.width())), std::max(280, std::min(h, avail.height()))};
}

QLabel *plainLabel(const QString &text, double size, int weight, const QString &colour, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    // Plain text keeps Qt from guessing the format: a text holding angle brackets is shown as it
    // stands instead of being rendered as rich text. This also covers texts set later, such as the
    // firmware line.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    // The lower bound keeps the text legible in a small window and the pixel size above zero,
    // which QFont requires.
    f.setPixelSize(std::max(8, controls::sp(size)));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return l;
}

QLabel *picture(const QString &path, QSize size, QWidget *parent) {
    auto *l = new QLabel(parent);
    const QPixmap pm = controls::assetPixmap(frame::stompAssetPath(path), size);
    if (!pm.isNull()) l->setPixmap(pm);
    // The size is fixed even when no pixmap was found, so a missing icon leaves a gap of the same
    // width and the labels stay aligned.
    l->setFixedSize(size);
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}

// One menu entry: gap, icon, gap, label, gap; the selected one on a faint white fill.
class MenuRow : public QWidget {
public:
    MenuRow(const SettingsMenuEntry &e, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap)) {
        controls::ClickRegion::attach(this);
        // MenuRow is local to this file, so the label is also published as a dynamic property,
        // readable through a plain QWidget pointer.
        setProperty("entryLabel", e.label);
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addSpacing(controls::wi(controls::pickAdaptiveSize(40, 40)));
        const int icon = std::max(10, controls::wi(72));
        h->addWidget(picture(QStringLiteral("assets/image/settings/") + e.icon, QSize(icon, icon), this));
        h->addSpacing(controls::wi(28));
        m_label = plainLabel(e.label, controls::pickAdaptiveSize(30, 28), 400, QStringLiteral("#BBBBBB"), this);
        h->addWidget(m_label, 1);
        h->addSpacing(controls::wi(16));
    }
    // Changes the look alone and never calls m_onTap, so selectEntry can run it over all the rows
    // without starting another selection. The weight goes through the font and the colour through
    // the style sheet, matching how plainLabel set them.
    void setSelected(bool on) {
        m_selected = on;
        QFont f = m_label->font();
        f.setWeight(on ? QFont::Bold : QFont::Normal);
        m_label->setFont(f);
        m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(on ? QStringLiteral("white") : QStringLiteral("#BBBBBB")));
        setProperty("selected", on);
        update();
    }

protected:
    // Draws the fill behind the icon and label, whose backgrounds are transparent. Alpha 26 of 255
    // is about 10 percent white.
    void paintEvent(QPaintEvent *) override {
        if (!m_selected) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 26));
        p.drawRoundedRect(QRectF(rect()).adjusted(controls::w(16), 2, -controls::w(8), -2), controls::w(12), controls::w(12));
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        // Qt sends the release to the widget that took the press, even if the pointer has left it.
        // The rectangle test therefore lets a user cancel a tap by dragging off the row.
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
    QLabel *m_label = nullptr;
    bool m_selected = false;
};

// A titled section for the pages that come without a title of their own.
QWidget *section(const QString &title, QWidget *body) { return new settings::SettingsSection(title, body, nullptr, true); }

} // namespace

// The position in this list is the index passed to selectEntry and buildSettingsMenuPage. Moving
// or inserting an entry means changing the switch there and kSettingsMenuInitialEntry as well.
QList<SettingsMenuEntry> settingsMenuEntries() {
    return {{QStringLiteral("tuner_icon.png"), QStringLiteral("Tuner")},
            {QStringLiteral("loop_icon.png"), QStringLiteral("Loop")},
            {QStringLiteral("fs_icon.png"), QStringLiteral("FS")},
            {QStringLiteral("global_EQ_icon.png"), QStringLiteral("Global EQ")},
            {QStringLiteral("level_icon.png"), QStringLiteral("Level")},
            {QStringLiteral("usb_routing_icon.png"), QStringLiteral("USB Routing")},
            {QStringLiteral("I_O_Mode_icon.png"), QStringLiteral("I/O Mode")},
            {QStringLiteral("midi_icon.png"), QStringLiteral("Midi")},
            {QStringLiteral("para_icon.png"), QStringLiteral("PARA")},
            {QStringLiteral("display_icon.png"), QStringLiteral("Display")},
            {QStringLiteral("quick_bock_icon.png"), QStringLiteral("Quick Block")},
            {QStringLiteral("factory_icon.png"), QStringLiteral("Factory")}};
}

// ---------------------------------------------------------------- factory information

QString factoryModelLine() { return QStringLiteral("Model:  ZVK-5A"); }
QString factoryVersionLine() { return QStringLiteral("Version: ") + frame::appVersionLabel(); }
// "V1.2.3" becomes "Firmware: v1.2.3". An unset optional means that no firmware text is available,
// which differs from an empty text: that one yields the bare "Firmware: v".
QString factoryFirmwareLine(const std::optional<QString> &firmware) {
    if (!firmware) return QStringLiteral("Firmware: (no device)");
    QString text = *firmware;
    text.remove(QLatin1Char('V')); // device texts carry one capital V before the digits
    return QStringLiteral("Firmware: v") + text;
}

FactoryInfoPage::FactoryInfoPage(const control::StompStateModel *model, QWidget *parent)
    : QWidget(parent), m_state(model) {
    setObjectName(QStringLiteral("FactoryInfoPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(controls::wi(60), 0, controls::wi(40), 0);
    v->setSpacing(0);
    v->addSpacing(controls::wi(controls::pickAdaptiveSize(300, 600)));
    auto *header = new QHBoxLayout;
    header->setSpacing(controls::wi(16));
    const int ih = std::max(8, controls::wi(68));
    header->addWidget(picture(QStringLiteral("assets/image/settings/factory/factory_info_icon.png"), QSize(ih, ih), this));
    header->addWidget(plainLabel(QStringLiteral("INFO"), 36, 700, QStringLiteral("white"), this));
    header->addStretch(1);
    v->addLayout(header);
    v->addSpacing(controls::wi(100));
    auto *info = new QHBoxLayout;
    info->setSpacing(controls::wi(30));
    const int pw = std::max(20, controls::wi(controls::pickAdaptiveSize(225, 125)));
    auto *pic = new QLabel(this);
    const QPixmap pm = controls::assetPixmapForWidth(frame::stompAssetPath(QStringLiteral("assets/image/settings/factory/info_picture.png")), pw);
    if (!pm.isNull()) pic->setPixmap(pm);
    info->addWidget(pic, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(controls::wi(20));
    m_model = plainLabel(factoryModelLine(), 36, 400, QStringLiteral("#BBBBBB"), this);
    m_model->setObjectName(QStringLiteral("modelLine"));
    m_version = plainLabel(factoryVersionLine(), 36, 400, QStringLiteral("#BBBBBB"), this);
    m_version->setObjectName(QStringLiteral("versionLine"));
    m_firmware = plainLabel(QString(), 36, 400, QStringLiteral("#BBBBBB"), this);
    m_firmware->setObjectName(QStringLiteral("firmwareLine"));
    texts->addWidget(m_model);
    texts->addWidget(m_version);
    texts->addWidget(m_firmware);
    texts->addStretch(1);
    info->addLayout(texts, 1);
    v->addLayout(info);
    v->addStretch(1);
    // Fills the firmware label, so it must follow the creation of m_firmware. With a null model
    // this is the sole call, and the line stays at "(no device)".
    rebuild();
    // The page is the context object of the connection, so Qt drops it when selectEntry deletes
    // the page while the model lives on.
    if (model) connect(model, &control::FamilyController::settingsChanged, this, [this] { rebuild(); });
}

void FactoryInfoPage::rebuild() {
    // Only the firmware text matters here: other notifications leave the line alone.
    const auto firmware = m_state ? control::stompFirmwareVersion(*m_state) : std::nullopt;
    // m_shownFirmware starts unset, which equals the value read when there is no device. Without
    // m_built the first call would return here and leave the label blank.
    if (m_built && firmware == m_shownFirmware) return;
    m_built = true;
    m_shownFirmware = firmware;
    m_firmware->setText(factoryFirmwareLine(firmware));
}

// ---------------------------------------------------------------- the pages

QWidget *buildSettingsMenuPage(int index, control::StompCommands *controller) {
    // The page comes back without a parent; selectEntry puts it into the page area. An index
    // outside the list gives null, which the caller replaces with a blank widget.
    switch (index) {
    // The tuner, looper and display panels carry their own section titles.
    case 0:
        // The tuner and looper pages are built from a reference, so a null controller must be
        // caught before it is dereferenced. The titled empty section keeps the entry usable.
        if (!controller) return section(QStringLiteral("Tuner:"), new QWidget);
        return new tools::TunerSettingsPanel(tools::tunerDevice(*controller));
    case 1:
        if (!controller) return section(QStringLiteral("Loop:"), new QWidget);
        return new tools::LooperSection(*controller);
    case 2: return settings::newFootswitchSettingsTab(controller);
    case 3: return newGlobalEqSection(controller);
    case 4: return newLevelSection(controller);
    case 5: return settings::newUsbRoutingSettingsTab(controller);
    case 6: return settings::newIoModeSettingsTab(controller);
    case 7: return settings::newMidiSettingsTab(controller);
    case 8: return settings::newParaSettingsTab(controller);
    case 9: return settings::newDisplaySettingDialogWidget(controller);
    case 10: {
        // Inside the dialog the page's own title bar and back button have nowhere to go back to.
        auto *page = new tools::QuickBlockPage(controller, control::modelOf(controller));
        // Both the frame and its title bar are checked, as either pointer may be null.
        if (page->frame() && page->frame()->titleBar()) page->frame()->titleBar()->hide();
        return section(QStringLiteral("Quick Block:"), page);
    }
    case 11: return section(FactoryInfoPage::pageLabel(), new FactoryInfoPage(control::modelOf(controller)));
    default: return nullptr;
    }
}

// Returns a reference to one shared function, so an assignment affects all dialogs from their next
// selection on. It may also be set empty; selectEntry then shows a blank page.
std::function<QWidget *(int, control::StompCommands *)> &SettingsMenuDialog::pageFactory() {
    static std::function<QWidget *(int, control::StompCommands *)> f = buildSettingsMenuPage;
    return f;
}

// ---------------------------------------------------------------- the dialog

SettingsMenuDialog::SettingsMenuDialog(control::StompCommands *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QString::fromLatin1(kTag));
    setAttribute(Qt::WA_TranslucentBackground);
    // Measured once, before any child exists. The children are placed from width() and height(),
    // so this has to come before layoutBody.
    setFixedSize(dialogSize());

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("settingsTitleBar"));
    auto *tb = new QHBoxLayout(m_titleBar);
    tb->setContentsMargins(controls::wi(40), 0, controls::wi(40), 0);
    auto *title = plainLabel(QStringLiteral("Settings"), 36, 700, QStringLiteral("white"), m_titleBar);
    title->setObjectName(QStringLiteral("settingsTitle"));
    title->setAlignment(Qt::AlignCenter);
    auto *close = new QPushButton(QStringLiteral("\u2715"), m_titleBar);
    close->setObjectName(QStringLiteral("settingsClose"));
    controls::ClickRegion::attach(close);
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("QPushButton { color: #BBBBBB; background: transparent; border: none; font-size: %1px; }"
                                        "QPushButton:hover { color: white; }")
                             .arg(std::max(10, controls::sp(40))));
    // Closing goes through the layer by tag, so kTag must be the same tag that
    // buildSettingsMenuDialog puts in the options.
    connect(close, &QPushButton::clicked, this, [] { controls::DialogLayer::instance().dismiss(QString::fromLatin1(kTag)); });
    m_close = close;
    // Balances the close button on the right so that the title stays centred in the bar. The hint
    // is read after the style sheet is set because the font size there changes the button's width.
    tb->addSpacing(close->sizeHint().width());
    tb->addWidget(title, 1);
    tb->addWidget(close);

    m_body = new QWidget(this);
    m_menu = new QWidget(m_body);
    m_menu->setObjectName(QStringLiteral("settingsMenu"));
    const auto entries = settingsMenuEntries();
    for (int i = 0; i < entries.size(); ++i) {
        // The callback captures the dialog and the row's index. The row is a descendant of the
        // dialog, so it cannot outlive the pointer it holds.
        auto *row = new MenuRow(entries[i], [this, i] { selectEntry(i); }, m_menu);
        row->setObjectName(QStringLiteral("settingsMenuEntry%1").arg(i));
        m_rows << row;
    }
    m_pageArea = new QWidget(m_body);
    m_pageArea->setObjectName(QStringLiteral("settingsPageArea"));
    // The pages are drawn on the dialog's dark panel, not over the page behind it.
    m_pageArea->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the background to this widget; a bare rule would cascade into the
    // hosted pages.
    m_pageArea->setStyleSheet(QStringLiteral("#settingsPageArea { background: #1E1E1E; }"));
    auto *pl = new QVBoxLayout(m_pageArea);
    pl->setContentsMargins(0, 0, 0, 0);
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
    // The rows and the page area with its layout must exist by now, since the next call adds the
    // first page.
    layoutBody();
    selectEntry(kSettingsMenuInitialEntry);
}

void SettingsMenuDialog::selectEntry(int index) {
    if (index < 0 || index >= m_rows.size()) return;
    // m_selected already equals the initial entry before any page exists, so the m_page test is
    // what lets the constructor's first call through. Afterwards a tap on the current entry keeps
    // its page and state.
    if (m_page && index == m_selected) return;
    m_selected = index;
    for (int i = 0; i < m_rows.size(); ++i) static_cast<MenuRow *>(m_rows[i])->setSelected(i == index);
    // The page is made when its entry is chosen and dropped when another is: the tuner and looper pages run
    // only while shown.
    if (m_page) {
        // Hidden at once because deleteLater waits for the event loop: until then the old page is
        // still in the layout, and a hidden widget takes no room beside the new one.
        m_page->hide();
        m_page->deleteLater();
        m_page = nullptr;
    }
    // m_controller is a QPointer, so a controller destroyed while the dialog is open arrives here
    // as null and the page is built in its form without a device.
    m_page = pageFactory() ? pageFactory()(index, m_controller) : nullptr;
    if (!m_page) m_page = new QWidget;
    m_page->setParent(m_pageArea);
    m_pageArea->layout()->addWidget(m_page);
    // Setting a new parent leaves a widget hidden, so it has to be shown explicitly when the
    // dialog is already on screen.
    m_page->show();
}

// Places the parts by hand instead of with a layout. The body's geometry is set before its height
// is read for the menu, rows and page area.
void SettingsMenuDialog::layoutBody() {
    const int titleH = std::max(30, controls::wi(kTitleHeight));
    m_titleBar->setGeometry(0, 0, width(), titleH);
    m_body->setGeometry(0, titleH, width(), height() - titleH);
    const int menuLeft = std::max(60, controls::wi(kMenuWidth));
    const int rowW = menuLeft;
    m_menu->setGeometry(0, 0, rowW, m_body->height());
    // Twelve rows share the body height in equal parts whatever the window height.
    const int n = int(m_rows.size());
    for (int i = 0; i < n; ++i) {
        // Computing both edges from the full height spreads the rounding and leaves no gaps. At
        // 1000 pixels the first edges are 0, 83, 166 and 250, and the last is exactly 1000; twelve
        // rows of a fixed 83 would end at 996.
        const int top = m_body->height() * i / n;
        const int bottom = m_body->height() * (i + 1) / n;
        m_rows[i]->setGeometry(0, top, rowW, bottom - top);
    }
    m_pageArea->setGeometry(menuLeft, 0, width() - menuLeft, m_body->height());
}

void SettingsMenuDialog::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    layoutBody();
}

// Paints back to front beneath the child widgets. The window background is translucent, so the
// corners outside the rounded clip stay see-through.
void SettingsMenuDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), controls::w(16), controls::w(16));
    p.setClipPath(clip);
    // The frosted look, opaque: the page's dark colour under the grey, so that nothing behind can be read.
    p.fillRect(rect(), QColor(0x1A, 0x1A, 0x1A));
    p.setPen(Qt::NoPen);
    // Alpha 153 of 255 is 60 percent, so this grey over the dark fill comes out near #333333.
    p.setBrush(QColor(0x44, 0x44, 0x44, 153));
    p.drawRoundedRect(QRectF(rect()), controls::w(8), controls::w(8));
    // The title bar: top corners rounded, its bottom edge straight.
    const QRectF barRect(0, 0, width(), m_titleBar->height());
    const double r = controls::w(32);
    p.save();
    // Replaces the rounded clip for the bar alone; save and restore bring the former clip back.
    p.setClipRect(barRect);
    p.setBrush(QColor(0x99, 0x99, 0x99, 26));
    // The shape reaches r below the bar, so its lower corners fall outside the clip. With a bar
    // 100 high and r at 32 it ends at 132, and its curves start at 100, just where the clip cuts.
    p.drawRoundedRect(barRect.adjusted(0, 0, 0, r), r, r);
    p.restore();
}

void buildSettingsMenuDialog(control::StompCommands *controller) {
    auto &layer = controls::DialogLayer::instance();
    // Must come before the dialog is constructed, because the constructor computes its scaled
    // sizes and fixes the dialog's size there.
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    controls::DialogOptions o;
    o.tag = QString::fromLatin1(SettingsMenuDialog::kTag);
    o.maskColour = QColor(0, 0, 0, 140);
    o.keepSingle = true;
    o.closeOnMaskTap = true;
    layer.showCustom(new SettingsMenuDialog(controller), o);
}

namespace {
// The "more" menu's settings entry of the home page opens this dialog.
const bool g_settingsMenuHook = [] {
    auto &hooks = stompHomeHooks();
    // Runs during static initialisation and fills the hook only if it is empty, so a handler
    // installed earlier is kept.
    if (!hooks.openSettingsMenu) hooks.openSettingsMenu = [](StompPageRefs page) { buildSettingsMenuDialog(page.controller); };
    return true;
}();
} // namespace

} // namespace zyvo::families::vantor_stomp
