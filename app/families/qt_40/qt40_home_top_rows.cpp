/*
 * Builds the two rows at the top of the home page and keeps them in step with the controller. Text
 * runs in a circle: the controller's text holders feed the fields, a commit goes through the home
 * operations to the controller, and the field then shows what the controller holds. What is not
 * text in a field, such as the star, the scene highlight and what is visible, is derived from the
 * model in refresh(), which the constructor and a scene tap call; after other changes a caller has
 * to do so. The controller is held by reference, so handlers test the guard pointer beside it
 * first.
 */
#include "app/families/qt_40/qt40_home_top_rows.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/controls/pressable_area.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/controls/timed_animation.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "app/families/qt_40/qt40_patch_level.h"
#include "app/home/device_home_common.h"
#include "engine/tasks.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <memory>

namespace zyvo::families::qt40 {

using controls::sp;
using controls::wi;

namespace {

const QColor kStarCyan(152, 232, 232);
const QColor kLevelCyan(116, 236, 237);

// Listens to textEdited, which fires for the user's edits and not for setText, so writing the
// filtered text back does not call the filter again.
void keepFiltered(QLineEdit *edit, QString (*filter)(const QString &)) {
    if (!edit) return;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, filter](const QString &t) {
        const QString kept = filter(t);
        // Text that passes unchanged is left alone, which keeps the cursor where the player is
        // typing; a corrected text puts it at the end.
        if (kept == t) return;
        edit->setText(kept);
        edit->setCursorPosition(int(kept.size()));
    });
}

// The controller owns the texts; a field being edited keeps what the player typed.
void followText(const control::TextHolder &holder, controls::TextInputBox *field) {
    // The field is the connection's context, so the connection ends when the field is deleted.
    QObject::connect(&holder, &control::TextHolder::changed, field, [field](const QString &t) {
        if (field->editorHasFocus() || field->text() == t) return;
        field->setText(t);
    });
    // Takes over the current text once, as the signal reports only later changes.
    field->setText(holder.text());
}

// A borderless field that commits its text on Enter and when it loses the focus.
controls::TextInputBox *committingField(controls::TextInputBoxConfig c, std::function<void(const QString &)> commit, QWidget *parent) {
    // The callbacks must be in the config before the field exists, so the focus callback gets a
    // shared pointer that is filled after construction. Until then, and after the field is
    // deleted, it is null and a focus change commits nothing.
    auto shown = std::make_shared<QPointer<controls::TextInputBox>>();
    c.bordered = false;
    c.onSubmitted = commit;
    c.onFocusChange = [shown, commit](bool focused) {
        if (!focused && *shown) commit((*shown)->text());
    };
    auto *field = new controls::TextInputBox(c, parent);
    *shown = field;
    return field;
}

// Wheel steps over a field that has the focus become steps of its value.
class WheelSteps : public QObject {
public:
    // The filter asks the watched field for its focus, whichever object the wheel event was sent
    // to.
    WheelSteps(QWidget *watched, std::function<void(int)> onStep, QObject *parent)
        : QObject(parent), m_watched(watched), m_onStep(std::move(onStep)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        // Returning false lets the event go on to its receiver; here and below that is the way out
        // for whatever is not a step.
        if (e->type() != QEvent::Wheel) return false;
        auto *field = qobject_cast<controls::TextInputBox *>(m_watched.data());
        if (!field || !field->editorHasFocus()) return false;
        const int dy = static_cast<QWheelEvent *>(e)->angleDelta().y();
        // Only the direction counts: a delta of 120 or 360 is one step up, -240 one step down.
        if (dy != 0 && m_onStep) m_onStep(dy > 0 ? 1 : -1);
        // A purely horizontal turn makes no step but is still taken, so the page does not move
        // under a focused field.
        e->accept();
        return true;
    }

private:
    QPointer<QWidget> m_watched;
    std::function<void(int)> m_onStep;
};

// The wheel event goes to the widget under the pointer, usually the inner line edit, so the filter
// sits on both. Once it is taken at the line edit it does not travel on to the field, and a turn
// is not counted twice. The filter belongs to the owner and is deleted with it.
void stepOnWheel(controls::TextInputBox *field, QObject *owner, std::function<void(int)> onStep) {
    auto *filter = new WheelSteps(field, std::move(onStep), owner);
    field->installEventFilter(filter);
    if (field->lineEdit()) field->lineEdit()->installEventFilter(filter);
}

// Our own drawing of two overlapping sheets, for when the copy picture is not packaged.
QPixmap copySheets(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The line is a sixteenth of the width but at least 1.5: a 64 pixel picture gets a line of 4.
    p.setPen(QPen(QColor(255, 255, 255, 220), std::max(1.5, size.width() / 16.0)));
    // Both sheets are 60 % wide and 55 % high. The offsets leave equal margins: 8 % at left and
    // right (0.32 + 0.6 = 0.92) and 10 % at top and bottom (0.35 + 0.55 = 0.9).
    const double wd = size.width() * 0.6, ht = size.height() * 0.55;
    p.drawRoundedRect(QRectF(size.width() * 0.08, size.height() * 0.1, wd, ht), 3, 3);
    // The front sheet is filled so that it hides the lines of the one behind it.
    p.setBrush(QColor(24, 24, 24));
    p.drawRoundedRect(QRectF(size.width() * 0.32, size.height() * 0.35, wd, ht), 3, 3);
    return pm;
}

} // namespace

QColor homeSceneColour(int scene) {
    switch (scene) {
    case 0: return QColor(0, 219, 55);
    case 1: return QColor(243, 152, 0);
    // Covers the third scene and any other number.
    default: return QColor(152, 232, 232);
    }
}

// ---------------------------------------------------------------- star

namespace {
QColor mixed(const QColor &from, const QColor &to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t), float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}
} // namespace

StarMarker::StarMarker(QWidget *parent) : QWidget(parent), m_fade(new controls::FadingValue(this, kFadeMs, 0.0)) {
    setObjectName(QStringLiteral("sceneModifiedStar"));
    setFixedSize(std::max(20, wi(150)), std::max(14, wi(100)));
}

void StarMarker::setLit(bool lit) {
    // refresh() calls this each time, so an unchanged state must return here and leave a running
    // fade alone.
    if (lit == m_lit) return;
    m_lit = lit;
    // A star not on screen yet takes its colour at once; the user sees only changes fade.
    if (isVisible()) m_fade->setTarget(lit ? 1.0 : 0.0);
    else m_fade->jumpTo(lit ? 1.0 : 0.0);
    update();
}

double StarMarker::litAmount() const { return m_fade->value(); }

QColor StarMarker::fillColour() const { return mixed(QColor(Qt::black), kStarCyan, litAmount()); }

void StarMarker::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = rect().center();
    // The radius leaves room for the outline. In a 150 by 100 widget the tips lie 46 from the
    // centre and the pen is about 7.7 wide, so the drawing reaches about 49.8 of the 50 available.
    const double outer = std::min(width(), height()) * 0.46, inner = outer * 0.48;
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart, starting straight up because y grows downwards. Even
        // points are the tips, odd ones the notches between them.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? inner : outer;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0) star.moveTo(pt);
        else star.lineTo(pt);
    }
    star.closeSubpath();
    // Rounded points: the outline drawn with a round join in the same colour.
    p.setPen(QPen(mixed(QColor(60, 60, 60), kStarCyan, litAmount()), std::max(2.0, outer / 6), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    // The outline fades from dark grey and the fill from black, so an unlit star still shows its
    // shape.
    p.setBrush(fillColour());
    p.drawPath(star);
}

// ---------------------------------------------------------------- rows

Qt40HomeTopRows::Qt40HomeTopRows(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_guard(&controller) {
    setObjectName(QStringLiteral("homeTopRows"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(wi(60), wi(30), wi(60), 0);
    col->setSpacing(0);

    // Preset row.
    auto *presetRow = new QHBoxLayout;
    presetRow->setSpacing(wi(30));
    m_star = new StarMarker(this);
    presetRow->addWidget(m_star);
    m_number = new QPushButton(this);
    m_number->setObjectName(QStringLiteral("presetNumberBox"));
    controls::ClickRegion::attach(m_number);
    m_number->setFixedSize(std::max(40, wi(260)), std::max(16, wi(100)));
    m_number->setStyleSheet(QStringLiteral("QPushButton{background:black;color:rgb(152,232,232);border:none;border-radius:%1px;"
                                           "font-weight:bold;font-size:%2px;} QPushButton:pressed{color:rgba(152,232,232,128);}")
                                .arg(wi(16))
                                .arg(std::max(8, sp(72))));
    // m_controller is a reference and cannot show that its object is gone; the guard can, so it is
    // tested before each use in a handler.
    connect(m_number, &QPushButton::clicked, this, [this] {
        if (m_guard) engine::launch(control::openPresetSelectListQt40(m_controller));
    });
    presetRow->addWidget(m_number);
    controls::TextInputBoxConfig nc;
    nc.textAlign = Qt::AlignCenter;
    nc.textStyle = controls::TextStyle{kStarCyan, double(std::max(8, sp(72))), 600};
    nc.contentInsets = QMargins(0, wi(6), 0, wi(6));
    m_name = committingField(nc, [this](const QString &t) { submitName(t); }, this);
    m_name->setObjectName(QStringLiteral("presetNameField"));
    // The filter works on the typed text before any commit, so submitName gets an entry that has
    // already been through it.
    keepFiltered(m_name->lineEdit(), &home::filterPresetName);
    presetRow->addWidget(m_name, 1);
    col->addLayout(presetRow);
    col->addSpacing(wi(50));

    // Tempo and scene row, centred.
    auto *sceneRow = new QHBoxLayout;
    sceneRow->setSpacing(wi(30));
    sceneRow->addStretch(1);
    m_bpmLabel = new QLabel(QStringLiteral("Bpm:"), this);
    m_bpmLabel->setObjectName(QStringLiteral("bpmLabel"));
    m_bpmLabel->setStyleSheet(QStringLiteral("color:white;font-size:%1px;").arg(std::max(8, sp(48))));
    sceneRow->addWidget(m_bpmLabel);
    controls::TextInputBoxConfig tc;
    tc.textAlign = Qt::AlignCenter;
    tc.keyboardType = controls::KeyboardKind::number;
    tc.background = QColor(Qt::black);
    tc.textStyle = controls::TextStyle{kStarCyan, double(std::max(8, sp(48))), 600};
    tc.contentInsets = QMargins(wi(10), wi(6), wi(10), wi(6));
    m_tempo = committingField(tc, [this](const QString &t) { submitTempo(t); }, this);
    m_tempo->setObjectName(QStringLiteral("tempoField"));
    keepFiltered(m_tempo->lineEdit(), &home::filterTempoText);
    {
        QFont f;
        f.setPixelSize(std::max(8, sp(48)));
        // Sized for the highest tempo, 240, with one character to spare. Of the added 40 units the
        // field's own side insets take 20.
        m_tempo->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("240.")) + wi(40) + 16);
    }
    sceneRow->addWidget(m_tempo);
    sceneRow->addSpacing(wi(60));
    // Scenes count from 0 in the code and from 1 on the buttons, so "S1" taps scene 0. The number
    // is captured by value, as the loop variable is gone by the time of a click.
    for (int n = 0; n < 3; ++n) {
        auto *b = new QPushButton(QStringLiteral("S%1").arg(n + 1), this);
        b->setObjectName(QStringLiteral("sceneButton%1").arg(n + 1));
        b->setFixedSize(std::max(20, wi(90)), std::max(20, wi(90)));
        connect(b, &QPushButton::clicked, this, [this, n] { tapScene(n); });
        m_scenes[n] = b;
        sceneRow->addWidget(b);
    }
    sceneRow->addSpacing(wi(120));
    auto *copy = new QPushButton(this);
    copy->setObjectName(QStringLiteral("sceneCopyButton"));
    controls::ClickRegion::attach(copy);
    copy->setFixedSize(std::max(14, wi(65)), std::max(18, wi(85)));
    QPixmap copyIcon = home::homePixmap(QStringLiteral("assets/image/icon/copy_icon_3.png"), copy->size());
    if (copyIcon.isNull()) copyIcon = copySheets(copy->size());
    copy->setIcon(copyIcon);
    copy->setIconSize(copy->size());
    copy->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    connect(copy, &QPushButton::clicked, this, [this, copy] {
        // The third scene's switch is read at the click, so the pop-up follows a setting changed
        // after the page was built.
        if (m_guard) engine::launch(control::showSceneCopyPopup(m_controller, copy, isThirdSceneEnabled(m_model)));
    });
    m_copy = copy;
    sceneRow->addWidget(copy);
    sceneRow->addSpacing(wi(60));
    // The level box: the speaker opens the level slider, the level itself is typed in place.
    m_volume = new QWidget(this);
    m_volume->setObjectName(QStringLiteral("presetVolumeBox"));
    m_volume->setAttribute(Qt::WA_StyledBackground, true);
    // The rule names this one widget; without the object name the black background would spread to
    // the icon and the field inside.
    m_volume->setStyleSheet(QStringLiteral("QWidget#presetVolumeBox{background:black;border-radius:%1px;}").arg(wi(10)));
    m_volume->setFixedHeight(std::max(20, wi(90)));
    {
        auto *l = new QHBoxLayout(m_volume);
        l->setContentsMargins(wi(24), 0, wi(24), 0);
        l->setSpacing(wi(16));
        auto *icon = new QLabel;
        // Lets a press on the picture through to the pressable area around it.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QPixmap vol = home::homePixmapForWidth(QStringLiteral("assets/image/icon/vol_icon.png"), wi(50));
        // Without the picture the label keeps its width, so there is still a place to tap.
        if (!vol.isNull()) icon->setPixmap(vol);
        else icon->setFixedWidth(wi(50));
        controls::PressableAreaConfig vc;
        vc.child = icon;
        vc.onTap = [this] {
            if (m_guard) showQt40PatchLevelDialog(m_controller);
        };
        m_levelIcon = new controls::PressableArea(vc, m_volume);
        m_levelIcon->setObjectName(QStringLiteral("presetLevelIcon"));
        controls::ClickRegion::attach(m_levelIcon);
        l->addWidget(m_levelIcon);
        controls::TextInputBoxConfig lc;
        lc.textAlign = Qt::AlignCenter;
        lc.keyboardType = controls::KeyboardKind::number;
        lc.textStyle = controls::TextStyle{kLevelCyan, double(std::max(8, sp(44))), 700};
        lc.contentInsets = QMargins(0, wi(6), 0, wi(6));
        m_level = committingField(lc, [this](const QString &t) { submitLevel(t); }, m_volume);
        m_level->setObjectName(QStringLiteral("presetLevelField"));
        keepFiltered(m_level->lineEdit(), &filterLevelText);
        // Room for the widest level text.
        QFont f;
        // Measured in bold because the field's text has weight 700; a normal weight would come out
        // too narrow.
        f.setBold(true);
        f.setPixelSize(std::max(8, sp(44)));
        m_level->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("+12dB")) + 16);
        l->addWidget(m_level);
    }
    // A focused field takes the wheel; over an unfocused one the wheel scrolls the page.
    stepOnWheel(m_level, this, [this](int d) {
        if (!m_guard) return;
        stepPresetLevel(m_controller, d, m_levelThrottle);
        // A field with the focus is skipped by followText, and the wheel steps only a field with
        // the focus, so the new text has to be set here.
        if (m_level->text() != m_model.levelText().text()) m_level->setText(m_model.levelText().text());
    });
    stepOnWheel(m_tempo, this, [this](int d) {
        if (!m_guard) return;
        // The step starts from the text on show, so quick turns add up even while earlier tempos
        // wait in the throttle. Without a current preset nothing comes back and the text stays.
        if (const auto shown = stepTileTempo(m_controller, m_tempo->text(), d, m_tempoThrottle)) m_tempo->setText(QString::number(*shown));
    });
    sceneRow->addWidget(m_volume);
    sceneRow->addStretch(1);
    col->addLayout(sceneRow);

    followText(controller.model().presetNameText(), m_name);
    followText(controller.model().tempoText(), m_tempo);
    followText(controller.model().levelText(), m_level);
    // Comes last because it touches widgets from both rows, which must exist by then.
    refresh();
}

void Qt40HomeTopRows::tapScene(int n) {
    if (!m_guard || n < 0 || n > 2) return;
    // The third button is only dimmed when its scene is off, not disabled, so its clicks still
    // arrive and are turned away here.
    if (n == 2 && !isThirdSceneEnabled(m_model)) return;
    m_controller.selectScene(n);
    // Moves the highlight and the star to the selected scene at once.
    refresh();
}

void Qt40HomeTopRows::submitName(const QString &entry) {
    // The answer comes later: submitPresetNameField waits for the controller and then corrects the
    // field itself.
    if (m_guard) submitPresetNameField(m_controller, m_name, entry);
}

void Qt40HomeTopRows::submitTempo(const QString &entry) {
    if (m_guard) submitTempoField(m_controller, m_tempo, entry);
}

// The field shows what was sent (or the kept level) even while it still has the focus.
void Qt40HomeTopRows::submitLevel(const QString &entry) {
    if (!m_guard) return;
    onPresetMasterSubmitted(m_controller, entry);
    // The submit runs controller code, so the guard is tested again before the model is read. An
    // entry that was clamped or refused is replaced here by the held level.
    if (m_guard && m_level->text() != m_model.levelText().text()) m_level->setText(m_model.levelText().text());
}

void Qt40HomeTopRows::refresh() {
    if (!m_guard) return;
    // This one test decides on the star as well as the tempo label and field.
    const bool tempoShown = m_model.firmwareAtLeast(QStringLiteral("1.0.5"));
    // Without device state the first scene counts as the current one.
    const int scene = m_model.hasDeviceState() ? int(m_model.deviceState()->scene.value()) : 0;
    const auto &modified = m_model.presetModified();
    // Each scene has its own modified mark; a scene number other than 0 or 1 reads the third.
    const bool sceneModified = scene == 0 ? modified.place0 : scene == 1 ? modified.place1 : modified.place2;
    m_star->setVisible(tempoShown);
    m_star->setLit(sceneModified);
    m_number->setText(home::qt40PresetNumberText(m_model.presetNumber14()));
    m_bpmLabel->setVisible(tempoShown);
    m_tempo->setVisible(tempoShown);
    const bool third = isThirdSceneEnabled(m_model);
    for (int n = 0; n < 3; ++n) {
        const bool current = n == scene;
        // With scene 1 current, S2 is black text on orange, while S1 and S3 are grey text on
        // black.
        m_scenes[n]->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:%3px;font-weight:bold;font-size:%4px;border:none;}")
                                       .arg(current ? homeSceneColour(n).name() : QStringLiteral("black"),
                                            current ? QStringLiteral("black") : QStringLiteral("#bbbbbb"))
                                       .arg(wi(10))
                                       .arg(std::max(8, sp(40))));
        m_scenes[n]->setProperty("current", current);
        // The cursor tells the player that the third button will not answer while its scene is
        // off.
        controls::ClickRegion::attach(m_scenes[n])->setClickCursor(n == 2 && !third ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    }
    // The effect is made once and then reused; the button owns it, and setting a new one would
    // delete the old.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_scenes[2]->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_scenes[2]);
        m_scenes[2]->setGraphicsEffect(effect);
    }
    effect->setOpacity(third ? 1.0 : 0.2);
    // The level box needs newer firmware than the tempo does. While hidden its field is still kept
    // up to date below.
    m_volume->setVisible(m_model.firmwareAtLeast(QStringLiteral("1.1.1")));
    // A field being edited is left alone, so a refresh does not wipe out a half-typed level.
    if (!m_level->editorHasFocus() && m_level->text() != m_model.levelText().text()) m_level->setText(m_model.levelText().text());
}

} // namespace zyvo::families::qt40
