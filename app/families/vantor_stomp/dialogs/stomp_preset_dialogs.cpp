/*
 * Shows the device's presets as tiles of three to a row, to pick a slot to save over, to pick a
 * preset, or to drag one user preset onto another. Numbers are positions in the model's preset
 * list: the first 27 are user slots and the rest are factory presets. Both dialogs keep their
 * state in members and redraw all tiles through rebuild(), which also runs on presetChanged, so a
 * state change has to be followed by rebuild() to be seen. The dialogs hand the chosen number to
 * whoever opened them. A drop is the exception: it asks for copy or swap through an attached
 * prompt and passes both groups to the shared copy and swap flow.
 */
#include "app/families/vantor_stomp/dialogs/stomp_preset_dialogs.h"
#include "app/controls/interaction_wrappers.h"

#include "app/codec/byte_utils.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/frame/service_registry.h"
#include "app/models/popups/preset_copy_swap.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zyvo::families::vantor_stomp {

namespace {

// Both the boundary in the preset list and the size of the user grids: numbers 0 to 26 are user
// slots (nine banks of three), and factory presets start at 27.
constexpr int kUserSlots = 27;
const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kNoName = QStringLiteral("------");

// Three presets to a bank, with banks counted from 1: n = 7 gives 7 / 3 + 1 = 3 and 7 % 3 = 1, so
// "3B". n must not be negative, as it indexes the letters.
QString bankAndLetter(int n) { return QString::number(n / 3 + 1) + kLetters.at(n % 3); }

// The placeholder stands for a missing group, a place outside 0 to 2 and an empty place alike, so
// callers can pass what they have without checks.
QString recordName(const control::DevicePresetGroup *group, int place) {
    if (!group || place < 0 || place > 2 || !group->places[place]) return kNoName;
    return codec::bytesToText(group->places[place]->name.data());
}

// Without a selection the first scene is taken, so labels can still be made.
int currentPlace(const control::StompStateModel &c) { return c.selection() ? int(c.selection()->scene.value()) : 0; }

// Null for a number outside the list as well as for a null entry in it. The pointer is borrowed
// from the list, so use it at once and do not keep it.
const control::DevicePresetGroup *entry(const control::StompStateModel &c, int n) {
    return n >= 0 && n < c.presetList().size() ? c.presetList()[n].get() : nullptr;
}

// The size is in design units and is scaled here, with a floor of 6 px so that text does not
// vanish on small windows.
QString fontCss(int size, int weight, const QString &colour) {
    return QStringLiteral("color: %1; font-size: %2px; font-weight: %3;").arg(colour).arg(std::max(6, controls::sp(size))).arg(weight);
}

// The glass panel of both dialogs: #444444 at 60 % over the page colour, rounded, with the header band on
// top. It is drawn opaque (the blend it would make over the page), so the chain under it cannot be read.
QWidget *panelFrame(QWidget *owner, const QString &iconPath, const QString &title, QLabel **titleLabel, QLabel **iconLabel,
                    QVBoxLayout **body) {
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    owner->setAttribute(Qt::WA_StyledBackground, true);
    // The rule selects by object name, so the owner must have its name set before this call.
    // Selecting by name also keeps the background from spreading to the child widgets.
    owner->setStyleSheet(QStringLiteral("#%1 { background: rgb(50,50,50); border-radius: %2px; }")
                             .arg(owner->objectName())
                             .arg(controls::wi(16)));
    auto *col = new QVBoxLayout(owner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *band = new QWidget(owner);
    band->setObjectName(QStringLiteral("headerBand"));
    band->setAttribute(Qt::WA_StyledBackground, true);
    band->setStyleSheet(QStringLiteral("#headerBand { background: rgba(255,255,255,26); border-top-left-radius: %1px; "
                                       "border-top-right-radius: %1px; }")
                            .arg(controls::wi(32)));
    band->setFixedHeight(controls::wi(stompSize(240, 196)));
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(controls::wi(72), 0, controls::wi(72), 0);
    // With an empty path no icon is made and *iconLabel is left untouched, so the caller must have
    // initialised its pointer.
    if (!iconPath.isEmpty()) {
        auto *icon = new QLabel(band);
        icon->setObjectName(QStringLiteral("titleIcon"));
        icon->setFixedSize(controls::wi(122), controls::wi(124));
        icon->setPixmap(stompPixmap(frame::stompAssetPath(iconPath), icon->size()));
        row->addWidget(icon);
        row->addSpacing(controls::wi(48));
        *iconLabel = icon;
    }
    auto *t = new QLabel(title, band);
    t->setObjectName(QStringLiteral("dialogTitle"));
    t->setTextFormat(Qt::PlainText);
    t->setStyleSheet(fontCss(int(stompSize(40, 36)), 700, QStringLiteral("white")));
    row->addWidget(t, 1);
    *titleLabel = t;
    // The band and the caller's content share one column: *body is this same layout, and what the
    // caller adds lands below the band and its gap.
    col->addWidget(band);
    col->addSpacing(controls::wi(40));
    *body = col;
    return band;
}

// The caller sets the content widget afterwards. The scroll area, its viewport and that widget are
// made transparent so that the panel colour shows through behind the tiles.
QScrollArea *gridScroll(QWidget *owner) {
    auto *scroll = new QScrollArea(owner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the width of the columns the same whatever the number of
    // rows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; } "
                                         "QScrollBar:vertical { background: #676767; width: 8px; } "
                                         "QScrollBar::handle:vertical { background: #98E8E8; min-height: 20px; }"));
    return scroll;
}

controls::RoundedTextButton *dialogButton(const QString &label, const QString &name, const QColor &accent,
                                          const QColor &text, QWidget *parent) {
    auto *b = new controls::RoundedTextButton(label, parent);
    b->setObjectName(name);
    controls::TextStyle style;
    style.colour = text;
    style.weight = 700;
    style.size = controls::sp(stompSize(36, 30));
    b->setLabelStyle(style);
    controls::RoundedButtonStyle r;
    r.fill = accent;
    // The active fill is the accent at alpha 102 of 255, which is 40 %.
    r.activeFill = QColor(accent.red(), accent.green(), accent.blue(), 102);
    b->setStyleRecord(r);
    b->setCornerRadius(controls::w(20));
    b->setFixedSize(controls::wi(stompSize(520, 400)), controls::wi(stompSize(160, 120)));
    return b;
}

// The stretch in front pushes both buttons to the right. The layout is made without a parent;
// adding it to the dialog's column gives it its owner.
QHBoxLayout *buttonRow(controls::RoundedTextButton *first, controls::RoundedTextButton *second) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(controls::wi(72), 0, controls::wi(72), 0);
    row->addStretch(1);
    row->addWidget(first);
    row->addSpacing(controls::wi(20));
    row->addWidget(second);
    return row;
}

// Replaces the tile's whole style sheet with bare declarations. Anything extra, such as the hover
// background, has to be appended after this call and is gone at the next one.
void styleTile(QLabel *tile, bool selected) {
    tile->setStyleSheet(fontCss(int(selected ? stompSize(32, 28) : stompSize(30, 26)), 700,
                                selected ? QStringLiteral("#6FF5F0") : QStringLiteral("#BBBBBB")));
}

} // namespace

// ---------------------------------------------------------------- labels and device operations

QString stompUserSlotLabel(const control::StompStateModel &c, int slot) {
    // The name comes from the place of the current scene, so the same slot can read differently
    // after a scene change. Slot 7 begins with "U3B".
    return QStringLiteral("U") + bankAndLetter(slot) + QStringLiteral(" ") + recordName(entry(c, slot), currentPlace(c));
}

// j is the position in the full list and must be at least 27, since the factory banks count from
// there: j = 31 gives 31 - 27 = 4, so "F2B".
QString stompFactorySlotLabel(const control::StompStateModel &c, int j) {
    return QStringLiteral("F") + bankAndLetter(j - kUserSlots) + QStringLiteral(" ") + recordName(entry(c, j), currentPlace(c));
}

// ---------------------------------------------------------------- save as

PresetSaveAsDialog::PresetSaveAsDialog(const control::StompStateModel &model, std::optional<QString> titleOverride,
                                       std::optional<QString> confirmLabelOverride, std::optional<frame::L10nTexts> texts,
                                       QWidget *parent)
    : controls::TaggedDialogView(kPresetSaveAsDialogTag, parent), m_model(&model) {
    setObjectName(QStringLiteral("PresetSaveAsDialog"));
    m_chinese = isChineseTexts(vk5aTextsOf(texts));
    setFixedSize(controls::wi(stompSize(1325, 1125)), controls::wi(stompSize(1100, 900)));
    const QString title = titleOverride.value_or(m_chinese ? QString::fromUtf8("预设另存为") : QStringLiteral("Preset Save As"));
    QVBoxLayout *body = nullptr;
    // A caller's own title also drops the save icon, as the empty path makes panelFrame skip it.
    panelFrame(this, titleOverride ? QString() : QStringLiteral("assets/image/controlIcon/save_icon_1.png"), title, &m_title,
               &m_icon, &body);
    auto *scroll = gridScroll(this);
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("slotGrid"));
    auto *g = new QGridLayout(grid);
    g->setContentsMargins(controls::wi(10), 0, controls::wi(10), 0);
    g->setSpacing(0);
    for (int n = 0; n < kUserSlots; ++n) {
        auto *tile = new QLabel(grid);
        tile->setObjectName(QStringLiteral("slot%1").arg(n));
        tile->setTextFormat(Qt::PlainText);
        tile->setContentsMargins(controls::wi(stompSize(32, 10)), 0, controls::wi(stompSize(32, 10)), 0);
        controls::ClickRegion::attach(tile);
        // A fourteenth of the dialog's height. The nine rows therefore have a minimum that fits
        // the scroll area, and they stretch when there is more room.
        tile->setMinimumHeight(controls::wi(stompSize(1100, 900) / 14));
        // A QLabel has no clicked signal, so the dialog watches the tile's mouse events itself.
        tile->installEventFilter(this);
        // The same split as in the label: the row is the bank and the column the letter.
        g->addWidget(tile, n / 3, n % 3);
        m_tiles << tile;
    }
    scroll->setWidget(grid);
    body->addWidget(scroll, 1);
    body->addSpacing(controls::wi(40));
    m_cancel = dialogButton(m_chinese ? QString::fromUtf8("取消") : QStringLiteral("Cancel"), QStringLiteral("cancelButton"),
                            QColor(0x44, 0xD5, 0xB4), QColor(0x33, 0x33, 0x33), this);
    m_confirm = dialogButton(confirmLabelOverride.value_or(m_chinese ? QString::fromUtf8("另存为") : QStringLiteral("Save As")),
                             QStringLiteral("confirmButton"), QColor(0xFD, 0x83, 0xAC), QColor(0x33, 0x33, 0x33), this);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { cancel(); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { confirm(); });
    body->addLayout(buttonRow(m_cancel, m_confirm));
    body->addSpacing(controls::wi(72));
    // Names can change on the device while the dialog is open; the slot already chosen stays
    // chosen, because rebuild() does not touch it.
    connect(&model, &control::FamilyController::presetChanged, this, &PresetSaveAsDialog::rebuild);
    // The tiles were created empty, and this first pass gives them their texts and styles.
    rebuild();
}

QString PresetSaveAsDialog::titleText() const { return m_title->text(); }
// Null for a slot outside the grid, because value() returns a default there.
QWidget *PresetSaveAsDialog::tile(int slot) const { return m_tiles.value(slot); }
QString PresetSaveAsDialog::tileText(int slot) const {
    auto *t = qobject_cast<QLabel *>(m_tiles.value(slot));
    return t ? t->text() : QString();
}

// m_selected is empty until the first tap and then equals no n, so the dialog opens with no tile
// highlighted. Without a model the texts become blank.
void PresetSaveAsDialog::rebuild() {
    for (int n = 0; n < m_tiles.size(); ++n) {
        auto *t = static_cast<QLabel *>(m_tiles[n]);
        t->setText(m_model ? stompUserSlotLabel(*m_model, n) : QString());
        styleTile(t, m_selected == n);
    }
}

// Only marks the slot. The dialog closes later through confirm(), so the user can still change the
// choice.
void PresetSaveAsDialog::tapTile(int slot) {
    if (slot < 0 || slot >= kUserSlots) return;
    m_selected = slot;
    rebuild();
}

bool PresetSaveAsDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // An object that is not one of the tiles gives -1 and falls through to the base class.
        const int slot = int(m_tiles.indexOf(qobject_cast<QWidget *>(watched)));
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The release must still be inside the tile, so sliding off before letting go cancels the
        // tap.
        if (slot >= 0 && mouse->button() == Qt::LeftButton && m_tiles[slot]->rect().contains(mouse->position().toPoint())) {
            tapTile(slot);
            return true;
        }
    }
    return controls::TaggedDialogView::eventFilter(watched, event);
}

void PresetSaveAsDialog::confirm() {
    // This tests whether a slot was chosen, not its value: slot 0 is a valid choice. Without one
    // the dialog stays open and a toast asks for it.
    if (!m_selected) {
        controls::showToast(m_chinese ? QString::fromUtf8("请选择要覆盖的预设!") : QStringLiteral("Please select a preset to overwrite."));
        return;
    }
    // The slot number is the dialog's result; the saving itself is left to the opener.
    controls::closeDialogWithResult(this, std::nullopt, *m_selected, false);
}

void PresetSaveAsDialog::cancel() { controls::closeTaggedDialog(this); }

controls::DialogFuturePtr showPresetSaveAsDialog(control::StompCommands &controller, std::optional<QString> titleOverride,
                                                 std::optional<QString> confirmLabelOverride,
                                                 std::optional<frame::L10nTexts> texts) {
    // The view gets the model alone, not the controller, as it reads names and sends nothing.
    auto *view = new PresetSaveAsDialog(controller.model(), std::move(titleOverride), std::move(confirmLabelOverride), std::move(texts));
    controls::DialogOptions o;
    o.tag = kPresetSaveAsDialogTag;
    o.maskColour = QColor(0, 0, 0, 117);
    o.keepSingle = true;
    return controls::showTaggedDialog(view, o);
}

// ---------------------------------------------------------------- the copy / swap prompt

PresetCopySwapPrompt::PresetCopySwapPrompt(int width, int height, QString sourceLabel, QString targetLabel, QWidget *parent)
    : QWidget(parent), m_source(std::move(sourceLabel)), m_target(std::move(targetLabel)) {
    setObjectName(QStringLiteral("PresetCopySwapPrompt"));
    setAttribute(Qt::WA_StyledBackground, true);
    // Opaque, as the dialogs' glass panel.
    setStyleSheet(QStringLiteral("#PresetCopySwapPrompt { background: rgb(50,50,50); border-radius: 12px; }"));
    // The size comes in pixels, already worked out from the tile the prompt is attached to.
    setFixedSize(width, height);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto label = [this](const QString &text, const QString &name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumHeight(controls::wi(140));
        l->setStyleSheet(fontCss(30, 700, QStringLiteral("white")));
        return l;
    };
    col->addWidget(label(m_source, QStringLiteral("sourceLabel")));
    auto *arrow = new QLabel(QStringLiteral("\u2193"), this);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setMinimumHeight(controls::wi(80));
    arrow->setStyleSheet(fontCss(100, 700, QStringLiteral("#98E8E8")));
    col->addWidget(arrow);
    col->addWidget(label(m_target, QStringLiteral("targetLabel")));
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // One string serves as the dismiss result and as the start of the object name, giving
    // "copyButton" and "SwapButton". The two results differ in case and are passed on unchanged,
    // so code that compares them must use exactly these spellings.
    auto button = [this](const QString &text, const QString &colour, const QString &result) {
        auto *b = new controls::RoundedTextButton(text, this);
        b->setObjectName(result + QStringLiteral("Button"));
        controls::TextStyle s;
        s.colour = QColor(colour);
        s.size = controls::sp(30);
        s.weight = 700;
        b->setLabelStyle(s);
        b->setFixedButtonHeight(controls::wi(120));
        // Closes by tag rather than by pointer, so the prompt has to be shown under
        // kPresetCopySwapPromptTag for its buttons to work.
        connect(b, &QAbstractButton::clicked, this, [result] {
            controls::DialogLayer::instance().dismiss(kPresetCopySwapPromptTag, false, controls::CloseKind::Attach, result);
        });
        return b;
    };
    row->addWidget(button(QStringLiteral("Copy"), QStringLiteral("#6FF5F0"), QStringLiteral("copy")), 1);
    auto *line = new QWidget(this);
    line->setFixedWidth(2);
    line->setStyleSheet(QStringLiteral("background: white;"));
    row->addWidget(line);
    row->addWidget(button(QStringLiteral("Swap"), QStringLiteral("#FD83AC"), QStringLiteral("Swap")), 1);
    col->addLayout(row);
}

// Starts from the shared defaults and replaces just the question; the other parts of the copy and
// swap flow stay as they are there.
models::CopySwapUi stompCopySwapUi() {
    models::CopySwapUi ui = models::defaultCopySwapUi();
    ui.choose = [](QWidget *target, QString sourceLabel, QString targetLabel) -> QCoro::Task<std::optional<QString>> {
        // The prompt is a little wider than the tile and much taller. Without a target the
        // fallbacks give, in design units, 400 + 80 = 480 wide and 120 + 180 + 360 = 660 high.
        const int w = (target ? target->width() : controls::wi(400)) + controls::wi(80);
        const int h = (target ? target->height() : controls::wi(120)) + controls::wi(3 * 60) + controls::wi(360);
        controls::AttachedPopupOptions o;
        o.tag = kPresetCopySwapPromptTag;
        o.dimMask = true;
        auto future = controls::showAttachedPopup(
            target, [=](const controls::PopupTargetInfo &) { return new PresetCopySwapPrompt(w, h, sourceLabel, targetLabel); },
            [](const QRectF &r) { return QPointF(r.center().x(), r.bottom()); }, o);
        auto waiting = controls::waitDialog(future);
        const QVariant answer = co_await waiting;
        // A prompt dismissed without a button gives no valid answer. It is turned into an empty
        // optional, so that it cannot be taken for a choice.
        if (!answer.isValid() || answer.toString().isEmpty()) co_return std::nullopt;
        co_return answer.toString();
    };
    return ui;
}

// ---------------------------------------------------------------- select, copy and swap

PresetSelectDialog::PresetSelectDialog(control::StompCommands &controller, const control::StompStateModel &model, QWidget *parent)
    : controls::TaggedDialogView(kPresetSelectDialogTag, parent), m_controller(&controller), m_model(&model) {
    setObjectName(QStringLiteral("PresetSelectDialog"));
    // The halving comes after the scaling and in whole pixels, so the result can be a pixel off
    // from scaling half the design size.
    setFixedSize(controls::wi(stompSize(4100, 3700)) / 2, controls::wi(stompSize(2200, 2000)) / 2);
    QLabel *title = nullptr, *icon = nullptr;
    QVBoxLayout *body = nullptr;
    panelFrame(this, QStringLiteral("assets/image/more_icon/more_icon_export_2.png"), QStringLiteral("Select Preset"), &title,
               &icon, &body);
    auto *scroll = gridScroll(this);
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("presetArea"));
    auto *halves = new QHBoxLayout(area);
    halves->setContentsMargins(controls::wi(10), 0, controls::wi(10), 0);
    halves->setSpacing(0);
    m_factoryHalf = new QWidget(area);
    m_factoryHalf->setObjectName(QStringLiteral("factoryHalf"));
    // The factory grid starts empty but must exist already: rebuild() fetches it through layout()
    // and fills it.
    new QGridLayout(m_factoryHalf);
    auto *divider = new QWidget(area);
    divider->setFixedWidth(4);
    divider->setStyleSheet(QStringLiteral("background: white;"));
    m_userHalf = new QWidget(area);
    m_userHalf->setObjectName(QStringLiteral("userHalf"));
    auto *userGrid = new QGridLayout(m_userHalf);
    halves->addWidget(m_factoryHalf, 1);
    halves->addWidget(divider);
    halves->addWidget(m_userHalf, 1);
    for (int n = 0; n < kUserSlots; ++n) {
        // m_items and m_userTiles run in step, with one entry per user slot at the same index. The
        // group stays null until rebuild() fills it.
        m_items.append(PresetDragItem{n, false, nullptr});
        auto *tile = makeTile(n, true, m_userHalf);
        userGrid->addWidget(tile, n / 3, n % 3);
        m_userTiles << tile;
    }
    scroll->setWidget(area);
    body->addWidget(scroll, 1);
    body->addSpacing(controls::wi(40));
    m_cancel = dialogButton(vk5aTextsOf().text(QStringLiteral("CANCEL")), QStringLiteral("cancelButton"), QColor(0x44, 0xD5, 0xB4),
                            QColor(0x33, 0x33, 0x33), this);
    m_ok = dialogButton(vk5aTextsOf().text(QStringLiteral("OK")), QStringLiteral("okButton"), QColor(0xFD, 0x83, 0xAC), QColor(0x33, 0x33, 0x33), this);
    // Both buttons close without a result, OK included: a preset is chosen by tapping its tile,
    // which closes the dialog at once.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { controls::closeTaggedDialog(this); });
    connect(m_ok, &QAbstractButton::clicked, this, [this] { controls::closeTaggedDialog(this); });
    body->addLayout(buttonRow(m_cancel, m_ok));
    body->addSpacing(controls::wi(72));
    connect(&model, &control::FamilyController::presetChanged, this, &PresetSelectDialog::rebuild);
    rebuild();
}

QWidget *PresetSelectDialog::makeTile(int number, bool user, QWidget *parent) {
    auto *tile = new QLabel(parent);
    tile->setObjectName(QStringLiteral("preset%1").arg(number));
    // The event filter recognises a tile by this number and tells draggable tiles by the flag
    // below, so any tile made elsewhere would need both.
    tile->setProperty("presetNumber", number);
    tile->setProperty("userTile", user);
    tile->setTextFormat(Qt::PlainText);
    const int pad = user ? controls::wi(stompSize(32, 20)) : controls::wi(10);
    tile->setContentsMargins(pad, 0, pad, 0);
    tile->setMinimumHeight(controls::wi(stompSize(2200, 2000) / 2 / 14));
    controls::ClickRegion::attach(tile);
    tile->installEventFilter(this);
    return tile;
}

int PresetSelectDialog::factoryTileCount() const { return int(m_factoryTiles.size()); }
// Takes the number in the full list, so 27 is the first factory tile. A user number gives a
// negative index and so null.
QWidget *PresetSelectDialog::factoryTile(int j) const { return m_factoryTiles.value(j - kUserSlots); }

// The number alone decides which half is asked, the same boundary as in the preset list.
QString PresetSelectDialog::tileText(int number) const {
    auto *t = qobject_cast<QLabel *>(number < kUserSlots ? userTile(number) : factoryTile(number));
    return t ? t->text() : QString();
}

void PresetSelectDialog::rebuild() {
    // Once the controller is gone, the tiles keep what they last showed.
    if (!m_controller) return;
    const auto &c = *m_model;
    // Falls back to 0 while there is no selection or no current preset, which highlights the first
    // user tile.
    m_selected = c.selection() && c.currentPreset() ? int(c.selection()->presetNumber.value()) : 0;
    // Factory tiles follow the length of the device's list.
    const int factory = std::max(0, int(c.presetList().size()) - kUserSlots);
    // Only the difference in count is created or deleted: a list of 60 entries needs 60 - 27 = 33
    // factory tiles, numbered 27 to 59. Deleting a tile also takes it out of the grid, and working
    // from the end keeps the remaining positions right.
    auto *fg = static_cast<QGridLayout *>(m_factoryHalf->layout());
    while (m_factoryTiles.size() > factory) delete m_factoryTiles.takeLast();
    while (m_factoryTiles.size() < factory) {
        const int j = kUserSlots + int(m_factoryTiles.size());
        auto *tile = makeTile(j, false, m_factoryHalf);
        fg->addWidget(tile, (j - kUserSlots) / 3, (j - kUserSlots) % 3);
        m_factoryTiles << tile;
    }
    // All texts are set again, not just those of new tiles, since names, scene and selection may
    // have changed with the count unchanged.
    for (int k = 0; k < m_factoryTiles.size(); ++k) {
        auto *t = static_cast<QLabel *>(m_factoryTiles[k]);
        t->setText(stompFactorySlotLabel(c, kUserSlots + k));
        styleTile(t, m_selected == kUserSlots + k);
    }
    for (int n = 0; n < kUserSlots; ++n) {
        const auto *g = entry(c, n);
        if (g) {
            // The drag item gets a group built anew from the bytes of each place instead of the
            // model's own entry. A place without a record stays empty here and is handed over as
            // such.
            std::array<std::optional<QByteArray>, 3> bytes;
            for (int s = 0; s < 3; ++s)
                if (g->places[s]) bytes[s] = g->places[s]->toBytes();
            m_items[n].group = control::devicePresetGroupFromScenes(n, bytes);
        } else {
            // A slot with no entry must not keep the group of an earlier pass, or a drop would
            // work with a preset that is no longer there.
            m_items[n].group.reset();
        }
        auto *t = static_cast<QLabel *>(m_userTiles[n]);
        // User tiles show the name at place 0 whatever scene is current, while factory tiles
        // follow the current scene.
        t->setText(QStringLiteral("U") + bankAndLetter(n) + QStringLiteral(" ") + recordName(m_items[n].group.get(), 0));
        styleTile(t, m_selected == n);
        // The hover background is added to the sheet that styleTile() has just written. As that
        // call starts afresh each time, the additions do not pile up.
        QString css = t->styleSheet();
        if (m_items[n].hovered) css += QStringLiteral(" background: rgba(255,255,255,26);");
        t->setStyleSheet(css);
        t->setProperty("hovered", m_items[n].hovered);
        // Set from the drag state at every pass, so the property clears by itself once
        // m_dragSource is back at -1.
        t->setProperty("dragged", m_dragSource == n);
    }
}

// The result is the number in the full list, so values from 27 up mean a factory preset.
void PresetSelectDialog::tapTile(int number) { controls::closeDialogWithResult(this, std::nullopt, number, false); }

// Returns whether the target accepts the drag: a tile does not accept itself, and factory numbers
// are refused, as they are read from but not written to here.
bool PresetSelectDialog::dragOver(int source, int target) {
    if (source == target || target < 0 || target >= kUserSlots) return false;
    // The former target is left first, so that no more than one tile is highlighted at a time.
    if (m_dragOver >= 0 && m_dragOver != target) dragLeave(m_dragOver);
    m_dragOver = target;
    m_items[target].hovered = true;
    rebuild();
    return true;
}

void PresetSelectDialog::dragLeave(int target) {
    if (target < 0 || target >= kUserSlots) return;
    m_items[target].hovered = false;
    // Cleared only when it still names this tile, so a late leave of an old target does not cancel
    // the new one.
    if (m_dragOver == target) m_dragOver = -1;
    rebuild();
}

QCoro::Task<void> PresetSelectDialog::drop(int source, int target) {
    if (source < 0 || target < 0 || source >= kUserSlots || target >= kUserSlots) co_return;
    // The drag state is cleared and drawn before anything is awaited. The dialog stays usable
    // under the prompt, and a highlight left over would otherwise remain for the whole exchange.
    m_items[target].hovered = false;
    m_dragOver = -1;
    m_dragSource = -1;
    rebuild();
    // After the clean-up on purpose: a drop on the tile itself still has to end the drag.
    if (source == target || !m_controller) co_return;
    // The dialog can be closed and deleted while the copy or swap runs, so the members may be
    // touched after the wait only if this pointer is still set.
    QPointer<PresetSelectDialog> self(this);
    // The target's group goes before the source's. A copySwapUi set on the dialog takes precedence
    // over the family's prompt, provided it has a choose function.
    auto dropping = models::presetCopySwapDialog(m_controller.data(), m_userTiles[target], m_items[target].group,
                                                 m_items[source].group, copySwapUi.choose ? copySwapUi : stompCopySwapUi());
    co_await dropping;
    if (self) self->rebuild();
}

bool PresetSelectDialog::eventFilter(QObject *watched, QEvent *event) {
    auto *tile = qobject_cast<QWidget *>(watched);
    // Events of objects without the number property are not tiles and go to the base class
    // untouched.
    if (!tile || !tile->property("presetNumber").isValid()) return controls::TaggedDialogView::eventFilter(watched, event);
    const int number = tile->property("presetNumber").toInt();
    const bool user = tile->property("userTile").toBool();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Global coordinates, because during a drag Qt keeps sending the moves to the pressed
        // tile, whose own coordinates say nothing about the tile under the pointer.
        m_pressAt = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        m_dragSource = -1;
        return true;
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // A drag begins beyond 12 px of horizontal plus vertical movement: 8 + 5 = 13 starts it, 6
        // + 6 = 12 does not. Below that the press still counts as a tap, and factory tiles cannot
        // be dragged at all.
        if (user && m_dragSource < 0 && (at - m_pressAt).manhattanLength() > 12) {
            m_dragSource = number;
            rebuild();
        }
        if (m_dragSource >= 0) {
            int over = -1;
            // The target is found by testing each user tile against the pointer, as the tile
            // beneath gets no events of its own during the drag.
            for (int n = 0; n < m_userTiles.size(); ++n)
                if (m_userTiles[n]->rect().contains(m_userTiles[n]->mapFromGlobal(at))) over = n;
            // Over the source itself or outside the user tiles there is no target, so an earlier
            // one loses its highlight and a release there drops nothing.
            if (over >= 0 && over != m_dragSource) dragOver(m_dragSource, over);
            else if (m_dragOver >= 0) dragLeave(m_dragOver);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // A started drag excludes the tap, so letting go over the source tile does not select it
        // and close the dialog.
        if (m_dragSource >= 0) {
            // Copied to locals first, since drop() resets both members.
            const int source = m_dragSource;
            const int target = m_dragOver;
            if (target >= 0) drop(source, target);
            else {
                // Released without a target: the drag ends and the tiles are drawn without its
                // mark.
                m_dragSource = -1;
                rebuild();
            }
        } else if (tile->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            // Reached when no drag was started and the release is still inside the pressed tile.
            tapTile(number);
        }
        return true;
    }
    default: return controls::TaggedDialogView::eventFilter(watched, event);
    }
}

controls::DialogFuturePtr showPresetSelectDialog(control::StompCommands &controller) {
    // The view gets the controller as well as the model, because a drop changes presets on the
    // device. The future completes with the number of the tapped tile.
    auto *view = new PresetSelectDialog(controller, controller.model());
    controls::DialogOptions o;
    o.tag = kPresetSelectDialogTag;
    o.maskColour = QColor(0, 0, 0, 117);
    o.keepSingle = true;
    o.animationMs = 0;
    return controls::showTaggedDialog(view, o);
}

} // namespace zyvo::families::vantor_stomp
