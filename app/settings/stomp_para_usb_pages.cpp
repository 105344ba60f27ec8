/*
 * Builds the stomp family's PARA/TAP, USB routing and version pages as plain widgets, which the
 * factory functions wrap as routed pages and, for the first two, also as dialog tabs. Values come
 * in through rebuild(), which decodes the settings record of the state model at the end of each
 * constructor and again on settingsChanged. User input goes out through the command object, and
 * the handlers leave the widgets to the next rebuild(). USB levels are written with an edited copy
 * of the whole record, the other settings through a SettingTarget and the shared write helpers.
 */
#include "app/settings/stomp_para_usb_pages.h"
#include "app/controls/interaction_wrappers.h"

#include "app/catalog/stomp_models.h"
#include "app/codec/fields.h"
#include "app/control/family_app_objects.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/control/stomp/stomp_protocol_numbers.h"
#include "app/controls/assets.h"
#include "app/controls/family_controls.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/segmented_fader.h"
#include "app/controls/titled_page.h"
#include "app/frame/service_registry.h"
#include "app/frame/version.h"
#include "app/settings/settings_frames.h"
#include "app/settings/system_settings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::settings {

using control::StompSettingsField;

namespace {

const QColor kAccent = QColor::fromRgbF(0.435f, 0.961f, 0.941f);
const QString kVernier = QStringLiteral("assets/image/icon/vernier.png");

// Plain text format keeps markup characters literal, and the font never falls below 8 pixels,
// however small the screen scale is.
QLabel *textLabel(const QString &text, double size, int weight, const QString &colour, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(std::max(8, controls::sp(size)));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return l;
}

// Gives null for a missing model, so the result has to be checked before bytes are read from it.
codec::ByteBlockField *usbGroup(const control::StompStateModel *c) {
    return c ? blockField(c->systemSettings(), StompSettingsField::usbRouting) : nullptr;
}

controls::TitledPage *routedFrame(const QString &title, QWidget *body, const QString &objectName, QWidget *parent) {
    controls::TitledPageConfig c;
    c.title = title;
    c.body = body;
    c.showBack = true;
    c.barColor = QColor(0, 0, 0, 51);
    c.backgroundColor = QColor(0xFF151515u);
    // The picture follows the product kind at the moment the page is built; a later change of kind
    // does not reach an existing page.
    const bool m = catalog::stompProductKind() == catalog::StompProductKind::ZVK5M;
    c.backgroundImage = frame::stompAssetPath(m ? QStringLiteral("plugins/vantor_stomp/assets/image/icon/ZVK_5M_back_picture.png")
                                                : QStringLiteral("plugins/vantor_stomp/assets/image/icon/back_picture.png"));
    c.backgroundOpacity = 0.8;
    auto *page = new controls::TitledPage(c, parent);
    page->setObjectName(objectName);
    return page;
}

// A label in the left third and the control in the other two.
QWidget *thirdsRow(const QString &labelText, QWidget *control, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *l = textLabel(labelText, 36, 400, QStringLiteral("white"), row);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(l, 1);
    h->addSpacing(controls::wi(40));
    // The controls arrive without a parent; the row becomes their owner here and deletes them with
    // itself.
    control->setParent(row);
    h->addWidget(control, 2, Qt::AlignLeft | Qt::AlignVCenter);
    return row;
}

} // namespace

// ================================================================ PARA and TAP

ParaValues paraValuesOf(const control::StompStateModel *controller) {
    ParaValues v;
    // Without a model or a record the defaults of ParaValues are returned, so a page can be built
    // while no settings are present.
    if (!controller || !controller->systemSettings()) return v;
    // Only a stored 1 counts as on; any other number, such as 0 or 2, reads as off.
    v.para = intValue(controller->systemSettings(), StompSettingsField::para) == 1;
    v.tap = intValue(controller->systemSettings(), StompSettingsField::tapTarget);
    return v;
}

// The order matters: an entry's index is the tap value held in the record and written when its row
// is clicked, so Scene is 1. Reordering the texts would relabel stored values.
QStringList tapTargetLabels() { return {QStringLiteral("Preset"), QStringLiteral("Scene"), QStringLiteral("Global")}; }

ParaSettingsPage::ParaSettingsPage(control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("ParaSettingsPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(controls::wi(80));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("paraPicture"));
    const QPixmap pm = controls::assetPixmapForWidth(frame::stompAssetPath(QStringLiteral("assets/image/settings/para/para_picture.png")),
                                                     std::max(40, controls::wi(900)));
    // A picture that fails to load leaves the label empty and the rest of the page usable.
    if (!pm.isNull()) picture->setPixmap(pm);
    picture->setAlignment(Qt::AlignCenter);
    v->addWidget(picture);

    // PARA: OFF, the switch, ON; the switch's first position is OFF.
    auto *switchBox = new QWidget;
    auto *sh = new QHBoxLayout(switchBox);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(controls::wi(20));
    sh->addWidget(textLabel(QStringLiteral("OFF"), 30, 700, QStringLiteral("#BBBBBB"), switchBox));
    controls::ToggleSwitchConfig sc;
    sc.family = controls::FamilyKind::vk5;
    // The switch reports its first position as true, and that position is OFF here, so the value
    // is the inverse of PARA: PARA on gives false. The handler turns it back with a second
    // negation.
    sc.value = !paraValuesOf(control::modelOf(controller)).para;
    // The returned task is dropped on purpose of the call's shape: a QCoro coroutine starts at
    // once and carries on without its task object until the write is done.
    sc.onChanged = [this](bool offSide) { setPara(!offSide); };
    m_switch = new controls::ToggleSwitch(sc, switchBox);
    m_switch->setObjectName(QStringLiteral("paraSwitch"));
    sh->addWidget(m_switch);
    sh->addWidget(textLabel(QStringLiteral("ON"), 30, 700, QStringLiteral("#BBBBBB"), switchBox));
    v->addWidget(thirdsRow(QStringLiteral("PARA:"), switchBox, this));

    // TAP: a black box of three rows.
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("tapBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#tapBox { background: black; border-radius: %1px; }").arg(controls::wi(16)));
    box->setFixedWidth(std::max(120, controls::wi(520)));
    auto *bv = new QVBoxLayout(box);
    bv->setContentsMargins(controls::wi(30), controls::wi(10), controls::wi(30), controls::wi(10));
    bv->setSpacing(0);
    const QStringList labels = tapTargetLabels();
    for (int i = 0; i < labels.size(); ++i) {
        auto *row = new QWidget(box);
        row->setObjectName(QStringLiteral("tapRow%1").arg(i));
        controls::ClickRegion::attach(row);
        row->setFixedHeight(std::max(24, controls::wi(110)));
        auto *rh = new QHBoxLayout(row);
        rh->setContentsMargins(0, 0, 0, 0);
        auto *marker = new QLabel(row);
        marker->setObjectName(QStringLiteral("vernier"));
        const int side = std::max(8, controls::wi(40));
        // The marker points at its row's text.
        const QPixmap vp = controls::assetPixmap(kVernier, QSize(side, side)).transformed(QTransform().rotate(-90));
        // If the picture is missing, a triangle glyph takes its place. The colour in the style
        // sheet below affects only that glyph, not a pixmap.
        if (!vp.isNull()) marker->setPixmap(vp);
        else marker->setText(QStringLiteral("\u25B6"));
        marker->setFixedWidth(side + 4);
        marker->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kAccent.name()));
        rh->addWidget(marker);
        auto *t = textLabel(labels[i], 36, 700, QStringLiteral("white"), row);
        rh->addWidget(t, 1);
        // The rows are plain widgets without a click signal, so their mouse releases reach the
        // page through eventFilter().
        row->installEventFilter(this);
        // The three lists grow in step, so one index names a row, its text, its marker and the tap
        // value it stands for.
        m_tapRows << row;
        m_tapTexts << t;
        m_markers << marker;
        bv->addWidget(row);
    }
    v->addWidget(thirdsRow(QStringLiteral("TAP:"), box, this));
    v->addStretch(1);
    // Has to come after the switch and the rows are made, since rebuild() writes to them without
    // null checks.
    rebuild();
    // With the page as context object the connection ends when the page is destroyed, so the
    // lambda cannot run on a dead page.
    if (controller) connect(model, &control::FamilyController::settingsChanged, this, [this] { rebuild(); });
}

std::optional<int> ParaSettingsPage::markedTap() const {
    // A stored tap outside the rows, such as 3 with three rows, marks nothing and gives nullopt.
    if (m_lastTap >= 0 && m_lastTap < m_tapRows.size()) return m_lastTap;
    return std::nullopt;
}

void ParaSettingsPage::rebuild() {
    const ParaValues v = paraValuesOf(m_model.data());
    // The old tap is kept for the loop below, so that only a changed tap animates; otherwise a
    // notification about another setting would restart the slide.
    const int before = m_lastTap;
    m_lastTap = v.tap;
    // The switch is reconfigured only when it differs from the record. The fresh config carries no
    // handler, so onChanged has to be given again, or later flips would not reach setPara().
    if (m_switch->shownValue() != !v.para) {
        controls::ToggleSwitchConfig sc;
        sc.family = controls::FamilyKind::vk5;
        sc.value = !v.para;
        sc.onChanged = [this](bool offSide) { setPara(!offSide); };
        m_switch->setConfig(sc);
    }
    // At most one row can match. A tap value outside the rows hides all markers and paints all
    // texts white.
    for (int i = 0; i < m_tapRows.size(); ++i) {
        const bool current = i == m_lastTap;
        m_tapTexts[i]->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                         .arg(current ? kAccent.name() : QStringLiteral("white")));
        // A hidden marker takes no room in the row's layout, so the text of an unmarked row starts
        // at the left edge.
        m_markers[i]->setVisible(current);
        // isVisible() is also false while the page itself is hidden; the property tells the marked
        // row independently of that.
        m_markers[i]->setProperty("marked", current);
        if (current && before != m_lastTap) {
            // The marker slides in from a quarter of its own size to the left.
            m_markers[i]->setContentsMargins(0, 0, 0, 0);
            // The indent grows from 0 to a quarter of the marker's width, for instance 11 for a
            // marker 44 wide. The marker owns the animation, so it goes with the page if that
            // closes during the slide; otherwise it deletes itself at the end.
            auto *a = new QPropertyAnimation(m_markers[i], "indent", m_markers[i]);
            a->setDuration(250);
            a->setStartValue(0);
            a->setEndValue(m_markers[i]->width() / 4);
            a->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
}

bool ParaSettingsPage::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // A watched object that is not one of the rows gives -1, and the event goes on to the base
        // class.
        const int i = m_tapRows.indexOf(qobject_cast<QWidget *>(watched));
        if (i >= 0) {
            setTap(i);
            // Returning true consumes the release, so the row does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Takes PARA in its real sense; the caller has already undone the inversion of the switch.
QCoro::Task<void> ParaSettingsPage::setPara(bool on) {
    if (!m_controller) co_return;
    SettingTarget t;
    t.intField = intField(m_model->systemSettings(), StompSettingsField::para);
    // The target and the task are locals of this coroutine, so both stay alive until the awaited
    // write has finished.
    auto writing = setSystemFlagAndWrite(*m_controller, on, t);
    co_await writing;
}

// The row index is written unchanged as the tap value, so a click on the second row writes 1. The
// marker does not move here; it follows when settingsChanged leads to rebuild().
QCoro::Task<void> ParaSettingsPage::setTap(int target) {
    if (!m_controller) co_return;
    SettingTarget t;
    t.intField = intField(m_model->systemSettings(), StompSettingsField::tapTarget);
    // Tapping the current row writes the same value again.
    auto writing = applyAndWriteSystemSetting(*m_controller, target, t);
    co_await writing;
}

QWidget *newParaSettingsTab(control::StompCommands *controller, QWidget *parent) {
    // The page is created without a parent because SettingsSection reparents its body and so
    // becomes its owner.
    auto *w = new SettingsSection(QStringLiteral("PARA:"), new ParaSettingsPage(controller, control::modelOf(controller)), parent);
    w->setObjectName(QStringLiteral("ParaSettingsTab"));
    return w;
}

QWidget *newParaRoutePage(control::StompCommands *controller, QWidget *parent) {
    // The extra body widget exists for the outer margins. ParaSettingsPage has none itself, so in
    // the tab form they do not add up with the section's padding.
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(controls::wi(80), controls::wi(80), controls::wi(80), controls::wi(80));
    v->addWidget(new ParaSettingsPage(controller, control::modelOf(controller), body));
    return routedFrame(QStringLiteral("PARA"), body, QStringLiteral("paraPage_vk5a"), parent);
}

// ================================================================ USB routing

UsbRoutingValues usbRoutingValuesOf(const control::StompStateModel *controller) {
    UsbRoutingValues v;
    const auto *g = usbGroup(controller);
    // All four bytes have to be present before one is read; for a missing or shorter block the
    // defaults are returned and loaded is not set.
    if (!g || g->length() < 4) return v;
    v.loaded = true;
    v.recLevel = g->byteAt(StompSettingsField::usbRecLevel);
    v.playLevel = g->byteAt(StompSettingsField::usbPlayLevel);
    // One byte packs two settings. The low four bits are the mode, so 0x12 gives mode 2; the four
    // bits at the loopback shift are the loopback, which is on only when they equal 1.
    const int routing = g->byteAt(StompSettingsField::usbRoutingByte);
    v.mode = routing & 0x0F;
    v.loopback = ((routing >> StompSettingsField::usbLoopbackShift) & 0x0F) == 1;
    return v;
}

QString usbLevelText(int level) {
    // Maps 0 to 100 linearly onto -12 to +12 dB, 0.24 dB a step: 0 gives -12dB, 50 gives 0dB, 75
    // gives +6dB and 100 gives +12dB. Whole decibels are shown, so neighbouring levels can share
    // one text.
    const double db = level * 24.0 / 100.0 - 12.0;
    int whole = int(std::lround(db));
    if (whole == 0) whole = 0; // a small negative level rounds to a plain 0dB
    return (db > 0 ? QStringLiteral("+") : QString()) + QString::number(whole) + QStringLiteral("dB");
}

int usbLevelOfPosition(double positionFromTop) {
    // The position is 0 at the top and 1 at the bottom, so it is turned round: 0.25 gives level
    // 75. NaN and infinity count as the bottom, level 0, because rounding to an integer needs a
    // finite number. Positions beyond the ends are clamped, so -0.1 still gives 100.
    if (!std::isfinite(positionFromTop)) positionFromTop = 1;
    return std::clamp(int(std::lround((1.0 - positionFromTop) * 100.0)), 0, 100);
}

// The selector counts against the stored mode: positions 0, 1, 2 are modes 2, 1, 0. The mapping is
// its own inverse, so the constructor and rebuild() use the same formula to get a position from a
// mode. Input is clamped first, so position 5 gives mode 0.
int usbModeOfSelector(int position) { return 2 - std::clamp(position, 0, 2); }

QString usbModeName(int mode) {
    switch (mode) {
    case StompSettingsField::usbModeReamp: return QStringLiteral("REAMP");
    case StompSettingsField::usbModeNormal: return QStringLiteral("Normal");
    case StompSettingsField::usbModeDryOut: return QStringLiteral("DRY OUT");
    // The mode comes from four bits and can be as high as 15, so a number without a name gets an
    // empty text.
    default: return QString();
    }
}

UsbRoutingPage::UsbRoutingPage(control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("UsbRoutingPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(controls::wi(120));
    row->addStretch(1);
    const UsbRoutingValues initial = usbRoutingValuesOf(control::modelOf(controller));

    // Index 0 is the Rec column and 1 the Play column; the fader's handlers carry the same index
    // to setLevel(), where it picks the byte. The lambda runs only inside this constructor, so its
    // reference to initial does not outlive it, while the handlers copy the index.
    auto levelColumn = [this, &initial, row](int index, const QString &name) {
        auto *col = new QWidget(this);
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(controls::wi(30));
        const int level = index == 0 ? initial.recLevel : initial.playLevel;
        auto *text = textLabel(usbLevelText(level), 36, 700, QStringLiteral("#BBBBBB"), col);
        text->setAlignment(Qt::AlignCenter);
        text->setObjectName(QStringLiteral("levelText"));
        v->addWidget(text);
        controls::VerticalFaderConfig c;
        // The fader works in dB, with the same formula as usbLevelText(): level 75 starts it at 6.
        c.value = level * 24.0 / 100.0 - 12.0;
        c.unitText = QStringLiteral("dB");
        c.thumbImage = QStringLiteral("assets/image/icon/eq_slider.png");
        c.scaleModes.textMode = QStringLiteral("none");
        c.scaleModes.scaleMode = QStringLiteral("onlyScale");
        // Both handlers ignore the dB value, since setLevel() derives the stored level from the
        // position alone. The end of a drag writes once more, so the final position goes out too.
        c.onChanged = [this, index](double, double pos) { setLevel(index, pos); };
        c.onChangeEnd = [this, index](double, double pos) { setLevel(index, pos); };
        auto *f = new controls::VerticalFader(c, col);
        f->setObjectName(index == 0 ? QStringLiteral("recLevelFader") : QStringLiteral("playLevelFader"));
        f->setMinimumHeight(controls::wi(800));
        f->setMinimumWidth(controls::wi(96 + 2 * 170));
        v->addWidget(f, 1, Qt::AlignHCenter);
        auto *caption = textLabel(name, 36, 700, QStringLiteral("white"), col);
        caption->setAlignment(Qt::AlignCenter);
        v->addWidget(caption);
        (index == 0 ? m_rec : m_play) = f;
        (index == 0 ? m_recText : m_playText) = text;
        row->addWidget(col);
    };
    levelColumn(0, QStringLiteral("Rec Level"));
    levelColumn(1, QStringLiteral("Play Level"));

    auto *modeCol = new QWidget(this);
    auto *mv = new QVBoxLayout(modeCol);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->setSpacing(controls::wi(40));
    mv->addStretch(1);
    m_modeName = textLabel(usbModeName(initial.mode), 30, 700, QStringLiteral("#BBBBBB"), modeCol);
    m_modeName->setObjectName(QStringLiteral("modeName"));
    m_modeName->setAlignment(Qt::AlignCenter);
    mv->addWidget(m_modeName);
    controls::IndexSelectorConfig ic;
    // A stored mode above 2 is clamped to 2 and so shows at position 0.
    ic.value = 2 - std::clamp(initial.mode, 0, 2);
    ic.onChanged = [this](int p) { selectMode(p); };
    m_selector = new controls::IndexSelector(ic, modeCol);
    m_selector->setObjectName(QStringLiteral("routingSelector"));
    mv->addWidget(m_selector, 0, Qt::AlignHCenter);
    auto *modeCaption = textLabel(QStringLiteral("Routing\nMode"), 36, 700, QStringLiteral("white"), modeCol);
    modeCaption->setAlignment(Qt::AlignCenter);
    mv->addWidget(modeCaption);
    mv->addStretch(1);
    row->addWidget(modeCol);

    m_loopbackColumn = new QWidget(this);
    m_loopbackColumn->setObjectName(QStringLiteral("loopbackColumn"));
    // Its room stays when it hides, so the other columns do not jump with the mode.
    QSizePolicy keep = m_loopbackColumn->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_loopbackColumn->setSizePolicy(keep);
    auto *lv = new QVBoxLayout(m_loopbackColumn);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(controls::wi(40));
    lv->addStretch(1);
    auto *sw = new QWidget(m_loopbackColumn);
    auto *sh = new QHBoxLayout(sw);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(controls::wi(20));
    sh->addWidget(textLabel(QStringLiteral("ON"), 30, 700, QStringLiteral("#BBBBBB"), sw));
    controls::ToggleSwitchConfig tc;
    tc.family = controls::FamilyKind::vk5;
    tc.value = initial.loopback; // the first position is ON here
    tc.onChanged = [this](bool onSide) { setLoopback(onSide); };
    m_loopback = new controls::ToggleSwitch(tc, sw);
    m_loopback->setObjectName(QStringLiteral("loopbackSwitch"));
    sh->addWidget(m_loopback);
    sh->addWidget(textLabel(QStringLiteral("OFF"), 30, 700, QStringLiteral("#BBBBBB"), sw));
    lv->addWidget(sw, 0, Qt::AlignHCenter);
    auto *lc = textLabel(QStringLiteral("Loopback"), 36, 700, QStringLiteral("white"), m_loopbackColumn);
    lc->setAlignment(Qt::AlignCenter);
    lv->addWidget(lc);
    lv->addStretch(1);
    row->addWidget(m_loopbackColumn);
    row->addStretch(1);

    // Has to come last, since rebuild() uses the faders, the selector, the switch and the loopback
    // column without null checks.
    rebuild();
    if (controller) connect(model, &control::FamilyController::settingsChanged, this, [this] { rebuild(); });
}

void UsbRoutingPage::rebuild() {
    const UsbRoutingValues v = usbRoutingValuesOf(m_model.data());
    // The texts follow the record even for a fader that is in use and skipped by the loop below.
    m_recText->setText(usbLevelText(v.recLevel));
    m_playText->setText(usbLevelText(v.playLevel));
    for (auto [f, level] : {std::pair{m_rec, v.recLevel}, std::pair{m_play, v.playLevel}}) {
        // A fader in use keeps its position; otherwise a notification during a drag, such as one
        // that follows the drag's own writes, could pull the thumb away from the user.
        if (f->isActive()) continue;
        // Starting from the fader's current config keeps its handlers, unit and image; only the
        // value changes.
        controls::VerticalFaderConfig c = f->config();
        c.value = level * 24.0 / 100.0 - 12.0;
        f->setConfig(c);
    }
    m_modeName->setText(usbModeName(v.mode));
    const int position = 2 - std::clamp(v.mode, 0, 2);
    // An unchanged selector is left alone. A changed one gets a fresh config, which needs its
    // handler set again.
    if (m_selector->shownValue() != position) {
        controls::IndexSelectorConfig ic;
        ic.value = position;
        ic.onChanged = [this](int p) { selectMode(p); };
        m_selector->setConfig(ic);
    }
    // The loopback is offered in Normal mode alone, and setLoopback() relies on that, as it writes
    // Normal together with the loopback bit.
    m_loopbackColumn->setVisible(v.loaded && v.mode == StompSettingsField::usbModeNormal);
    if (m_loopback->shownValue() != v.loopback) {
        controls::ToggleSwitchConfig tc;
        tc.family = controls::FamilyKind::vk5;
        tc.value = v.loopback;
        tc.onChanged = [this](bool onSide) { setLoopback(onSide); };
        m_loopback->setConfig(tc);
    }
}

void UsbRoutingPage::setLevel(int index, double positionFromTop) {
    if (!m_controller) return;
    // The edit is made on a copy, so the model's own record is not touched here, and the fields
    // around the level go out as they were copied.
    auto copy = m_controller->settingsCopy();
    auto *g = copy ? blockField(copy.get(), StompSettingsField::usbRouting) : nullptr;
    if (!g || g->length() < 4) return;
    // The level lies between 0 and 100 and so fits the byte. The block pointer belongs to the copy
    // and must not be used once the copy is moved away below.
    g->setByteAt(index == 0 ? StompSettingsField::usbRecLevel : StompSettingsField::usbPlayLevel,
                 quint8(usbLevelOfPosition(positionFromTop)));
    // Every reported position writes the record; the send queue keeps them in order.
    m_controller->writeSettingsCopy(std::move(copy));
}

QCoro::Task<void> UsbRoutingPage::selectMode(int position) {
    if (!m_controller) co_return;
    SettingTarget t;
    // The target is a single byte: byteBlock names the block and index the byte inside it.
    t.index = StompSettingsField::usbRoutingByte;
    t.byteBlock = usbGroup(m_model.data());
    if (!t.byteBlock) co_return; // nothing to store: no overlay, nothing sent
    // The whole byte: a new mode starts with the loopback off.
    auto writing = applyAndWriteSystemSetting(*m_controller, usbModeOfSelector(position), t);
    co_await writing;
}

QCoro::Task<void> UsbRoutingPage::setLoopback(bool on) {
    if (!m_controller) co_return;
    SettingTarget t;
    t.index = StompSettingsField::usbRoutingByte;
    t.byteBlock = usbGroup(m_model.data());
    // The byte is built anew from Normal mode and the loopback bit, not merged with the stored
    // one. This fits because the switch shows only in Normal mode; offered in another mode, it
    // would change the mode as well.
    const int value = (on ? 1 << StompSettingsField::usbLoopbackShift : 0) | StompSettingsField::usbModeNormal;
    auto writing = applyAndWriteSystemSetting(*m_controller, value, t);
    co_await writing;
}

QWidget *newUsbRoutingSettingsTab(control::StompCommands *controller, QWidget *parent) {
    auto *w = new SettingsSection(QStringLiteral("USB Routing:"), new UsbRoutingPage(controller, control::modelOf(controller)), parent);
    w->setObjectName(QStringLiteral("UsbRoutingSettingsTab"));
    return w;
}

QWidget *newUsbRoutingRoutePage(control::StompCommands *controller, QWidget *parent) {
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(controls::wi(80), controls::wi(100), controls::wi(80), controls::wi(100));
    // The stretch of 1 hands the free height to the page, where the faders can grow beyond their
    // minimum.
    v->addWidget(new UsbRoutingPage(controller, control::modelOf(controller), body), 1);
    return routedFrame(QStringLiteral("USB Routing"), body, QStringLiteral("usbRoutingPage_vk5a"), parent);
}

// ================================================================ Other

QString stompFirmwareLine(const std::optional<QString> &firmware) {
    // A missing version gets its own text, distinct from an empty version string, which would give
    // a bare v.
    if (!firmware) return QStringLiteral("Firmware: (no device)");
    QString text = *firmware;
    // Each capital V is removed before the small v goes in front, so V1.2.3 and 1.2.3 both end as
    // v1.2.3.
    text.remove(QLatin1Char('V'));
    return QStringLiteral("Firmware: v") + text;
}

StompOtherPage::StompOtherPage(const control::StompStateModel *model, QWidget *parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("StompOtherPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addSpacing(controls::wi(80));
    const QString grey = QColor::fromRgbF(0.73f, 0.73f, 0.73f).name();
    // The app version is set once here and left alone by rebuild(); the firmware line below starts
    // empty and is filled there.
    m_version = textLabel(QStringLiteral("Version: ") + frame::appVersionLabel(), 48, 400, grey, this);
    m_version->setObjectName(QStringLiteral("versionLine"));
    m_version->setAlignment(Qt::AlignCenter);
    v->addWidget(m_version);
    v->addSpacing(controls::wi(40));
    m_firmware = textLabel(QString(), 48, 400, grey, this);
    m_firmware->setObjectName(QStringLiteral("firmwareLine"));
    m_firmware->setAlignment(Qt::AlignCenter);
    v->addWidget(m_firmware);
    v->addStretch(1);
    rebuild();
    // A null model is allowed: nothing is connected, and the firmware line stays at its no-device
    // text.
    if (model) connect(model, &control::FamilyController::settingsChanged, this, [this] { rebuild(); });
}

void StompOtherPage::rebuild() {
    m_firmware->setText(stompFirmwareLine(m_model ? control::stompFirmwareVersion(*m_model) : std::nullopt));
}

QWidget *newStompOtherRoutePage(control::StompCommands *controller, QWidget *parent) {
    // This page takes only the state model, as it sends nothing. The body has no parent yet and is
    // handed to the frame through the page config.
    auto *body = new StompOtherPage(control::modelOf(controller));
    auto *page = routedFrame(QStringLiteral("Other"), body, QStringLiteral("otherPage_vk5a"), parent);
    return page;
}

} // namespace zyvo::settings
