/*
 * Draws the looper's buttons, option switches and level slider and turns clicks, drags and the
 * Space key into calls on a LooperSession. Input goes through the session first, and the widgets
 * are then redrawn from what the session reports, so no looper state is kept here. Changes
 * reported by the controller arrive through the same redraw. The page or settings section owns the
 * session, opens it once the controls exist and closes it on destruction. Family differences in
 * text, pictures and option values come from one style record, and the dialog bodies for two
 * families are registered when the library loads.
 */
#include "app/tools/looper_page.h"

#include "app/control/family_controller.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/control/rb7k/rb7k_wiring.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/controls/assets.h"
#include "app/controls/family_controls.h"
#include "app/controls/titled_page.h"
#include "app/frame/helpers.h"
#include "app/frame/service_registry.h"
#include "app/frame/l10n.h"
#include "app/frame/space_key.h"
#include "app/tools/tool_dialogs.h"
#include "engine/timers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

#include <cmath>

namespace zyvo::tools {

// ---------------------------------------------------------------- texts and looks

namespace {

// Without a text service the key itself is shown, so a label is not left blank when the page is
// built early.
QString firstFamilyText(const char *key) {
    const QString k = QString::fromLatin1(key);
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(k) : k;
}

// The second family's inline texts: simplified Chinese, traditional Chinese, English.
QString secondFamilyText(const char *zh, const char *zhHant, const char *en) {
    // English covers both a missing language service and a language other than the two Chinese
    // ones, so only the two Chinese checks need the service.
    const auto texts = frame::lookupL10n();
    if (texts && texts->isSimplifiedChinese()) return QString::fromUtf8(zh);
    if (texts && texts->isTraditionalChinese()) return QString::fromUtf8(zhHant);
    return QString::fromUtf8(en);
}

// Works on its own copy of the text: "N.R." becomes "NR", while a label without dots comes back
// unchanged.
QString withoutDots(QString text) { return text.remove(QLatin1Char('.')); }

// The second family's texts kept in its language file, by their English key.
QString secondFamilyKeyText(const char *key) {
    const QString k = QString::fromUtf8(key);
    const auto texts = frame::lookupL10n();
    return texts ? texts->text(k) : k;
}

} // namespace

// Texts are looked up at the moment of the call, so a style keeps the language it was built with.
// The last two values of each option are the record field and the value its upper end stands for.
// The families may put opposite ends on top and still agree: here N.R. is the upper label with
// value 0, while the third family has AR on top with value 1, which leaves 0 for NR.
LooperPageStyle looperPageStyle(LooperFamily family) {
    LooperPageStyle s;
    switch (family) {
    case LooperFamily::First:
        s.route = QStringLiteral("loopPage_qt_40");
        s.title = firstFamilyText("Loop");
        s.backPicture = QStringLiteral("plugins/qt_40/assets/image/icon/back_picture.png");
        s.mainCaption = firstFamilyText("Rec");
        s.stopCaption = firstFamilyText("Stop");
        s.clearCaption = firstFamilyText("Clear");
        s.undoCaption = firstFamilyText("Undo");
        s.redoCaption = firstFamilyText("Redo");
        s.levelCaption = firstFamilyText("Volume");
        s.options = {LooperOption{QString(), firstFamilyText("N.R."), firstFamilyText("A.R."), 3, 0},
                     LooperOption{QString(), firstFamilyText("Post"), firstFamilyText("Pre"), 5, 0}};
        s.levelNumber = true;
        break;
    case LooperFamily::Second:
        s.route = QStringLiteral("loopPage_rb7k");
        s.title = secondFamilyKeyText("Loop");
        s.backPicture = QStringLiteral("assets/image/icon/back_picture.png");
        s.mainCaption = QStringLiteral("Rec/Play/Dub");
        s.stopCaption = secondFamilyKeyText("Stop");
        s.clearCaption = secondFamilyKeyText("Clear");
        s.undoCaption = secondFamilyKeyText("Undo");
        s.redoCaption = secondFamilyKeyText("Redo");
        s.prompt = secondFamilyKeyText("Press the Space bar to start to record/dub.");
        s.spaceKey = true;
        s.levelCaption = secondFamilyText("音量", "音量", "Volume");
        // Both ends lose their dots, so the English labels read "NR" and "AR", unlike the first
        // family's dotted ones.
        s.options = {LooperOption{QString(), withoutDots(secondFamilyText("标准录音", "一般錄音", "N.R.")),
                                  withoutDots(secondFamilyText("自动录音", "自動錄音", "A.R.")), 3, 0},
                     LooperOption{QStringLiteral("Sync"), secondFamilyText("关", "關", "OFF"),
                                  secondFamilyText("开", "開", "ON"), 4, 0}};
        s.levelNumber = true;
        s.levelReset = true;
        break;
    case LooperFamily::Third:
        s.title = QStringLiteral("Loop");
        s.backPicture = QStringLiteral("plugins/vantor_stomp/assets/image/icon/back_picture.png");
        s.mainCaption = QStringLiteral("Rec");
        s.stopCaption = QStringLiteral("Stop");
        s.clearCaption = QStringLiteral("Clear");
        s.undoCaption = QStringLiteral("Undo");
        s.redoCaption = QStringLiteral("Redo");
        s.levelCaption = QStringLiteral("Level");
        s.options = {LooperOption{QStringLiteral("Rec Mode"), QStringLiteral("AR"), QStringLiteral("NR"), 3, 1},
                     LooperOption{QStringLiteral("Position"), QStringLiteral("PRE"), QStringLiteral("POST"), 5, 1}};
        // Replaces the defaults of 0.6 and 300 ms, so a disabled switch of this family gets dimmer
        // and fades faster.
        s.disabledOpacity = 0.4;
        s.disabledAnimationMs = 160;
        break;
    }
    return s;
}

// ---------------------------------------------------------------- the option switch

// ---------------------------------------------------------------- the option switch

void LabelledVerticalSwitch::paintEvent(QPaintEvent *) {
        // Everything is laid out from the top down. At the minimum height of 220 the caption takes
        // 0 to 28, the upper label 32 to 60, the track 64 to 184 and the lower label starts at
        // 188. The opacity is set before any drawing, so a fade dims texts, track and thumb
        // together.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_opacity);
        QFont f = font();
        f.setPixelSize(18);
        p.setFont(f);
        int y = 0;
        const int lineH = 28;
        // The caption row is kept even when empty, so both switches of a page line up.
        p.setPen(QColor(200, 200, 200));
        p.drawText(QRect(0, y, width(), lineH), Qt::AlignCenter, m_option.caption);
        y += lineH + 4;
        auto label = [&](const QString &text, bool active, int top) {
            p.setPen(active ? controls::kFamilyAccent : QColor(150, 150, 150));
            p.drawText(QRect(0, top, width(), lineH), Qt::AlignCenter, text);
        };
        label(m_option.upperLabel, m_upper, y);
        y += lineH + 4;
        // What is left after the lower label and its gaps goes to the track: 220 - 64 - 28 - 8 =
        // 120. The next line keeps it at 60 or more, so the 36 pixel thumb still has two distinct
        // ends.
        const int trackH = height() - y - lineH - 8;
        const QRectF track((width() - 44) / 2.0, y, 44, std::max(trackH, 60));
        p.setPen(QPen(QColor(68, 68, 68), 1));
        p.setBrush(QColor(34, 34, 34));
        p.drawRoundedRect(track, 22, 22);
        const double d = 36;
        // The thumb stays 4 pixels clear of either end. For a track from 64 to 184 its top is at
        // 68 when up and at 184 - 4 - 36 = 144 when down.
        const double ty = m_upper ? track.top() + 4 : track.bottom() - 4 - d;
        p.setPen(Qt::NoPen);
        p.setBrush(controls::kFamilyAccent);
        p.drawEllipse(QRectF(track.center().x() - d / 2, ty, d, d));
        label(m_option.lowerLabel, !m_upper, int(track.bottom()) + 4);
    }
void LabelledVerticalSwitch::mouseReleaseEvent(QMouseEvent *e) {
        // A press dragged off the switch before release is dropped. The switch does not flip
        // itself: it only reports the tap, and the thumb moves when a later refresh calls
        // setUpper, so a refused change leaves it in place.
        if (!m_usable || e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
        if (onTap) onTap();
    }


// Queues every step of the fade at once, about 16 ms apart: 160 ms gives 10 steps, and going from
// 1.0 to 0.4 the fifth one shows 0.7. The last step lands exactly on the target. Under 16 ms there
// is still one step, so the target is reached. Starting another fade raises the generation, which
// turns the steps still queued from the earlier one into no-ops.
void LabelledVerticalSwitch::fade(int ms) {
        const quint64 gen = ++m_fadeGen;
        const double from = m_opacity;
        const int steps = std::max(1, ms / 16);
        QPointer<QWidget> self(this);
        for (int i = 1; i <= steps; ++i) {
            engine::timers().singleShot(ms * i / steps, this, [this, self, gen, from, i, steps] {
                // The pointer has to be tested first, because the generation is a member and
                // cannot be read once the widget is gone.
                if (!self || gen != m_fadeGen) return;
                m_opacity = from + (m_target - from) * double(i) / steps;
                update();
            });
        }
    }

// ---------------------------------------------------------------- the controls

namespace {
controls::FamilyKind kindOf(LooperFamily f) {
    switch (f) {
    case LooperFamily::First: return controls::FamilyKind::qt40;
    case LooperFamily::Second: return controls::FamilyKind::rb7k;
    case LooperFamily::Third: return controls::FamilyKind::vk5;
    }
    // Reached only for a value outside the enumerators; the switch above has no default, so
    // compilers can warn when a family is added.
    return controls::FamilyKind::qt40;
}

QLabel *caption(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    // Plain text keeps a translated caption from being read as rich text if it contains markup
    // characters.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: #d8d8d8; font-size: 18px;"));
    return l;
}
} // namespace

// The session is held by reference and not owned, so it must be alive whenever the controls act or
// refresh. The constructor only builds and connects the widgets; pictures, switch ends and level
// stay unset until the closing refresh, which needs all of them to exist.
LooperControls::LooperControls(LooperSession &session, LooperPageStyle style, QWidget *parent)
    : QWidget(parent), m_session(session), m_style(std::move(style)) {
    setObjectName(QStringLiteral("LooperControls"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(28);

    if (!m_style.prompt.isEmpty()) {
        m_prompt = caption(m_style.prompt, this);
        m_prompt->setObjectName(QStringLiteral("LooperPrompt"));
        m_prompt->setStyleSheet(QStringLiteral("color: #8c8c8c; font-size: 18px;"));
        m_prompt->setWordWrap(true);
        column->addWidget(m_prompt);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(28);
    const QString captions[4] = {m_style.mainCaption, m_style.stopCaption, m_style.clearCaption, m_style.undoCaption};
    // The index is also the LooperButton value: Main 0, Stop 1, Clear 2, UndoRedo 3. Captions,
    // button() and the cast in eventFilter rely on that order, so reordering the enum means
    // reordering the captions too.
    for (int i = 0; i < 4; ++i) {
        auto *cell = new QVBoxLayout;
        controls::ImageToggleButtonConfig config;
        config.family = kindOf(session.family());
        config.tappable = false; // the page's own tap handler decides
        config.width = 120;
        config.height = 120;
        m_buttons[std::size_t(i)] = new controls::ImageToggleButton(config, this);
        m_buttons[std::size_t(i)]->installEventFilter(this);
        cell->addWidget(m_buttons[std::size_t(i)], 0, Qt::AlignHCenter);
        QLabel *l = caption(captions[i], this);
        // Only this caption changes later, between undo and redo, so it is the only one kept.
        if (i == 3) m_undoRedoCaption = l;
        cell->addWidget(l);
        buttons->addLayout(cell);
    }
    column->addLayout(buttons);

    auto *options = new QHBoxLayout;
    options->setSpacing(60);
    options->addStretch();
    for (int i = 0; i < 2; ++i) {
        auto *sw = new LabelledVerticalSwitch(m_style.options[std::size_t(i)], this);
        sw->onTap = [this, i] { tapOption(i); };
        m_switches[std::size_t(i)] = sw;
        options->addWidget(sw);
    }
    options->addStretch();
    column->addLayout(options);

    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(caption(m_style.levelCaption, this));
    m_slider = new QSlider(Qt::Horizontal, this);
    // Ten slider steps make one percent: level 50 sits at 500, and a move to 500 is passed on as
    // the fraction 0.5.
    m_slider->setRange(0, 1000);
    m_slider->setMinimumWidth(320);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 8px; background: #333; border-radius: 4px; }"
        "QSlider::sub-page:horizontal { background: #74ecec; border-radius: 4px; }"
        "QSlider::handle:horizontal { background: #98e8e8; width: 28px; margin: -10px 0; border-radius: 14px; }"));
    // Watching the slider only for families with a level reset is what limits the double click to
    // them; eventFilter does not check the style again.
    if (m_style.levelReset) m_slider->installEventFilter(this);
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        // Passes on only the user's moves. Without the flag, the setValue in refresh would send a
        // level just read from the controller back to it.
        if (!m_settingSlider) moveLevel(v / 1000.0);
    });
    levelRow->addWidget(m_slider, 1);
    if (m_style.levelNumber) {
        m_levelNumber = caption(QString(), this);
        m_levelNumber->setMinimumWidth(56);
        levelRow->addWidget(m_levelNumber);
    }
    column->addLayout(levelRow);
    column->addStretch();

    // The controller may already be gone, in which case the controls show only what their own
    // refreshes read. With this widget as the receiver, the connection ends when either side is
    // destroyed.
    if (auto *c = session.port().controller()) connect(c, &control::FamilyController::looperTunerChanged, this, &LooperControls::refresh);
    setStyleSheet(QStringLiteral("#LooperControls { background: black; }"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the black would be missing.
    setAttribute(Qt::WA_StyledBackground);
    refresh();
}

LooperControls::~LooperControls() = default;

controls::ImageToggleButton *LooperControls::button(LooperButton b) const { return m_buttons[std::size_t(int(b))]; }

// Reads the whole display from the session again instead of applying single changes, so it may be
// called at any time and as often as needed.
void LooperControls::refresh() {
    const LooperDisplay d = m_session.display();
    const LooperFamily family = m_session.family();
    // Each call hands over a complete new configuration, so size, family and the tappable setting
    // must be repeated here or they would fall back to their defaults.
    auto apply = [family](controls::ImageToggleButton *b, QStringList images, int index, bool blinking) {
        controls::ImageToggleButtonConfig c;
        c.family = kindOf(family);
        c.images = std::move(images);
        c.index = index;
        c.blinking = blinking;
        c.tappable = false;
        c.width = 120;
        c.height = 120;
        b->setConfig(c);
    };
    apply(m_buttons[0], mainPictureList(d.main, family), d.mainIndex, d.mainBlinks);
    apply(m_buttons[1], stopPictureList(family), d.stopIndex, false);
    apply(m_buttons[2], clearPictureList(family), d.clearIndex, false);
    apply(m_buttons[3], undoRedoPictureList(family), d.undoRedoIndex, false);
    m_undoRedoCaption->setText(d.redoCaption ? m_style.redoCaption : m_style.undoCaption);
    for (auto *sw : m_switches) {
        // Both setters return early when nothing changed, so frequent refreshes do not restart a
        // running fade.
        sw->setUpper(m_session.optionAtUpper(sw->option()));
        sw->setUsable(d.optionsEnabled, m_style.disabledOpacity, m_style.disabledAnimationMs);
    }
    const int level = std::clamp(m_session.port().level(), 0, 100);
    m_settingSlider = true;
    // While the user holds the handle it is left alone, otherwise a report arriving mid-drag would
    // pull it away. The number beside it still follows the reported level. The flag around this
    // line works because valueChanged is emitted inside setValue.
    if (!m_slider->isSliderDown()) m_slider->setValue(level * 10);
    m_settingSlider = false;
    if (m_levelNumber) m_levelNumber->setText(frame::trimTrailingZeros(QString::number(level)));
}

void LooperControls::tapButton(LooperButton b) {
    if (m_session.press(b)) refresh();
}

// Takes the same step as a click on the main button, but tells the caller whether it had any
// effect.
bool LooperControls::pressSpace() {
    const bool acted = m_session.press(LooperButton::Main);
    if (acted) refresh();
    return acted;
}

void LooperControls::tapOption(int i) {
    if (m_session.toggleOption(m_style.options[std::size_t(i)])) refresh();
}

// Shows the whole percentage the session returned, so the number matches what was sent and follows
// a drag without waiting for a report.
void LooperControls::moveLevel(double fraction) {
    const int percent = m_session.setLevelFraction(fraction);
    if (m_levelNumber) m_levelNumber->setText(QString::number(percent));
}

// Stands in for the buttons' own click handling, which is switched off in their configuration. A
// left release inside the button counts as a tap and is consumed; one dragged outside falls
// through to the base class. A fast double click brings two releases, so it counts as two taps.
bool LooperControls::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        for (int i = 0; i < 4; ++i) {
            if (watched == m_buttons[std::size_t(i)] && me->button() == Qt::LeftButton &&
                m_buttons[std::size_t(i)]->rect().contains(me->position().toPoint())) {
                tapButton(LooperButton(i));
                return true;
            }
        }
    }
    if (watched == m_slider && event->type() == QEvent::MouseButtonDblClick) {
        // The refresh moves the handle to the reset level, and consuming the event keeps the
        // slider from also treating the double click as a press.
        m_session.resetLevel();
        refresh();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the page and the section

namespace {

// The same page can be a dialog body or a navigator page. The dialog is tried first, and only if
// none was closed is the page popped, provided both navigator hooks are set and popping is
// allowed.
void leavePage(QWidget *page) {
    if (closeToolDialog(loopDialogTag())) return;
    auto &canPop = controls::PageNavigator::canPop();
    if (canPop && canPop(page) && controls::PageNavigator::pop()) controls::PageNavigator::pop()(page);
}

} // namespace

LooperPage::LooperPage(std::unique_ptr<LooperPort> port, LooperPageStyle style, QWidget *parent)
    : QWidget(parent), m_session(std::make_unique<LooperSession>(std::move(port), true)), m_spaceKey(style.spaceKey) {
    setObjectName(style.route);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Created without a parent because it is handed to the titled page as its body.
    m_controls = new LooperControls(*m_session, style, nullptr);
    controls::TitledPageConfig config;
    config.body = m_controls;
    config.title = style.title;
    // The family's back picture is the page's backdrop (as on the family's other pages); leaving is the
    // frame's own back arrow. Drawn as the leading control the backdrop was a dark square nobody read as "back".
    config.showBack = true;
    config.onBack = [this] { leavePage(this); };
    config.backgroundImage = style.backPicture;
    layout->addWidget(new controls::TitledPage(config, this));
    // The loop record is read asynchronously, so the callback can run after the controls are
    // destroyed; the guarded pointer then turns it into a no-op. Opening comes last so that the
    // callback finds finished controls.
    QPointer<LooperControls> shown = m_controls;
    m_session->open([shown] {
        if (shown) shown->refresh();
    });
}

// Destroying the page counts as closing it, so deleting one without calling close() still ends its
// session.
LooperPage::~LooperPage() {
    frame::withdrawSpaceKeyAction(this);
    close();
}

void LooperPage::close() {
    frame::withdrawSpaceKeyAction(this);
    m_session->close();
}

void LooperPage::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // Comes before the closed check, so showing the page lifts the pause set by hideEvent in
    // either case. A closed page does not claim the Space key again.
    m_session->setPaused(false);
    // Only while it is shown: a page left under another one records nothing when Space is pressed there.
    if (m_spaceKey && !m_session->isClosed()) {
        QPointer<LooperControls> controls = m_controls;
        frame::pushSpaceKeyAction(this, [controls] {
            if (controls) controls->pressSpace();
        });
    }
}

// Undoes what showEvent set up, so hiding and showing may alternate freely while the session stays
// open.
void LooperPage::hideEvent(QHideEvent *e) {
    QWidget::hideEvent(e);
    frame::withdrawSpaceKeyAction(this);
    m_session->setPaused(true);
}

// Needs no show or hide handling: the keep-on poll exists only for the first family, and the third
// family's style does not ask for the Space key. The false argument leaves attached pop-ups open
// on closing.
LooperSection::LooperSection(control::StompCommands &controller, QWidget *parent)
    : QWidget(parent), m_session(std::make_unique<LooperSession>(makeLooperPort(controller), false)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(frame::vk5aTexts().text(QStringLiteral("Loop:")), this);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold;"));
    layout->addWidget(title);
    m_controls = new LooperControls(*m_session, looperPageStyle(LooperFamily::Third), this);
    layout->addWidget(m_controls);
    QPointer<LooperControls> shown = m_controls;
    m_session->open([shown] {
        if (shown) shown->refresh();
    });
}

LooperSection::~LooperSection() { close(); }

void LooperSection::close() { m_session->close(); }

// ---------------------------------------------------------------- the dialog bodies

void installLooperDialogBodies() {
    // The controller and the texts are looked up each time a body is built, not at registration,
    // so nothing has to exist yet when this runs. With no controller in the registry the builder
    // returns null instead of a page.
    setToolDialogBody(loopDialogTag(), frame::FamilySlot::First, [](frame::ServiceRegistry &r) -> QWidget * {
        auto *c = control::findQt40Commands(r);
        return c ? new LooperPage(makeLooperPort(*c), looperPageStyle(LooperFamily::First)) : nullptr;
    });
    setToolDialogBody(loopDialogTag(), frame::FamilySlot::Second, [](frame::ServiceRegistry &r) -> QWidget * {
        auto *c = control::rb7kCommandsIn(r);
        return c ? new LooperPage(makeLooperPort(*c), looperPageStyle(LooperFamily::Second)) : nullptr;
    });
}

namespace {
// The comma expression runs the installer during static initialization and then yields true; the
// constant exists only to trigger that call.
const bool kBodiesInstalled = (installLooperDialogBodies(), true);
} // namespace

} // namespace zyvo::tools
