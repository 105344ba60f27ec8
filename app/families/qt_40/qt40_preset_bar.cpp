/*
 * Lays out one row for the current preset with its number, scenes, name, level, tempo and tool
 * menu, and carries edits between these widgets and the controller. Submitting a field and leaving
 * it run the same submit method, and wheel turns over the level and tempo boxes run step
 * functions. Changes come back by two routes: the controller's text holders update the linked
 * fields, while refresh redraws the number, the scene buttons and the visibility of the boxes.
 * Callbacks that reach the controller test m_guard first. Local helpers filter what is typed and
 * fit it to the field's width.
 */
#include "app/families/qt_40/qt40_preset_bar.h"

#include "app/codec/tool_records.h"
#include "app/control/qt40_controller.h"
#include "app/control/qt40_dialogs.h"
#include "app/controls/assets.h"
#include "app/controls/fitting_text.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "app/families/qt_40/qt40_patch_level.h"
#include "app/home/home_tool_menu.h"
#include "engine/tasks.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

namespace zyvo::families::qt40 {

using namespace home;

namespace {

// Re-applies a filter to a line edit after each edit; the caret goes to the end when text was dropped.
void filterLineEdit(QLineEdit *edit, const std::function<QString(const QString &)> &filter) {
    if (!edit) return;
    // textEdited reports the user's edits only, so the setText below does not call this again, and
    // texts set by the controller are not filtered.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, filter](const QString &t) {
        const QString kept = filter(t);
        // An accepted edit returns here, which leaves the caret where the user is typing.
        if (kept == t) return;
        edit->setText(kept);
        edit->setCursorPosition(int(kept.size()));
    });
}

// The elided line painted over a field whose text does not fit even at its smallest size.
class ElidedLine : public QWidget {
public:
    // As a child of the field, the overlay lies over it and is deleted with it.
    explicit ElidedLine(QLineEdit *edit) : QWidget(edit), m_edit(edit) {
        // Clicks pass through to the field below; it then gains the focus, and the focus event
        // replaces the elided line with the real text.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    // Takes the field's size afresh on each call, so the overlay follows a resize as long as the
    // caller shows it again after one.
    void show(const QString &text, const QFont &font, QColor colour) {
        m_text = text;
        m_font = font;
        m_colour = colour;
        setGeometry(m_edit->rect());
        QWidget::show();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(m_colour);
        const QRect box = rect().adjusted(kTextInset, 0, -kTextInset, 0);
        // Uses the field's own alignment, so the elided line stands where the full text would.
        p.drawText(box, int(m_edit->alignment()), m_text);
    }

private:
    static constexpr int kTextInset = 2;
    QLineEdit *m_edit;
    QString m_text;
    QFont m_font;
    QColor m_colour;
};

// Keeps a one-line field's text inside its width as the fitting-text control does: the font shrinks from
// the style's size towards the smallest size, and a text that still does not fit is shown elided while the
// field is not being edited. The field's own text always stays whole, so a submit sends what was typed.
class LineFit : public QObject {
public:
    // The smallest size never exceeds the style's: a style of 20 with a minimum of 28 gives 20.
    // The edit is the parent and deletes this object, so callers need not keep the pointer.
    LineFit(QLineEdit *edit, controls::TextStyle style, int minSize)
        : QObject(edit), m_edit(edit), m_style(style), m_min(std::min(minSize, int(style.size))), m_overlay(new ElidedLine(edit)) {
        edit->installEventFilter(this);
        // textChanged, unlike textEdited, also fires for setText, so texts arriving from the
        // controller are fitted too.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { apply(m_edit->hasFocus()); });
        apply(edit->hasFocus());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (watched == m_edit) {
            switch (e->type()) {
            // A new width changes the room for the text, so the size is worked out again.
            case QEvent::Resize:
            case QEvent::Show: apply(m_edit->hasFocus()); break;
            case QEvent::FocusIn: apply(true); break;
            case QEvent::FocusOut: apply(false); break;
            default: break;
            }
        }
        // The base filter returns false, so the field still handles the event itself.
        return QObject::eventFilter(watched, e);
    }

private:
    // Picks the largest state that works: a fitting size, else the smallest size, elided unless
    // the field is being edited. With a style of 50, a minimum of 28 and a field 306 pixels wide,
    // the text has 300 pixels; if it is too wide even at 28, the idle field shows it cut with an
    // ellipsis.
    void apply(bool editing) {
        const QString text = m_edit->text();
        // The line edit keeps two pixels on each side of its text.
        const int room = std::max(1, m_edit->width() - 6);
        const auto fitting = controls::fittingFontSize(text, m_style, room, 1, m_min, int(m_style.size));
        controls::TextStyle st = m_style;
        // An empty result means that no size in the range fits.
        st.size = fitting.value_or(m_min);
        const bool elide = !fitting && !editing && !text.isEmpty();
        // When elided, the field's own text turns transparent, so that it does not show through
        // under the overlay, yet text() still returns all of it.
        const QString sheet = QStringLiteral("background: transparent; border: none; color: %1; font-size: %2px; font-weight: %3;")
                                  .arg((elide ? QColor(Qt::transparent) : st.colour).name(QColor::HexArgb))
                                  .arg(qRound(st.size))
                                  .arg(st.weight);
        // A new style sheet makes Qt restyle the widget, so an unchanged one is not set again.
        if (m_edit->styleSheet() != sheet) m_edit->setStyleSheet(sheet);
        QString shown;
        if (elide) {
            // The cut is measured with the same font the overlay paints with; a different one
            // could make the line too long or too short.
            const QFont f = st.font(m_edit->font());
            shown = QFontMetrics(f).elidedText(text, Qt::ElideRight, room);
            m_overlay->show(shown, f, st.colour);
        } else {
            m_overlay->hide();
        }
        // The outcome is left on the field as properties; elidedText is empty whenever the field
        // shows its text itself.
        m_edit->setProperty("fittedFontSize", qRound(st.size));
        m_edit->setProperty("elidedText", shown);
    }

    QLineEdit *m_edit;
    controls::TextStyle m_style;
    int m_min;
    ElidedLine *m_overlay;
};

// A missing picture leaves an empty label of the same width, so its neighbours keep their places.
QLabel *picture(const QString &path, int width, QWidget *parent) {
    auto *l = new QLabel(parent);
    const QPixmap pm = homePixmapForWidth(path, width);
    if (!pm.isNull()) l->setPixmap(pm);
    else l->setFixedWidth(width);
    return l;
}

// A rounded black box that acts on a left click. The action runs on release and only inside the
// box, so dragging out before letting go cancels it.
class ClickBox : public QWidget {
public:
    ClickBox(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(rect(), controls::w(16), controls::w(16));
    }

private:
    std::function<void()> m_onTap;
};

// A picture that runs an action when tapped.
class ClickLabel : public QLabel {
public:
    ClickLabel(std::function<void()> onTap, QWidget *parent) : QLabel(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Follows the same rule as ClickBox: left button, released inside.
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Shared by the first scene and the name field. The number label's style sheet spells out the same
// three components, so a new colour has to be set there as well.
const QColor kLightBlue(152, 232, 232);

} // namespace

WheelBox::WheelBox(std::function<void(int)> onStep, QWidget *parent) : QWidget(parent), m_onStep(std::move(onStep)) {}

// Each event gives one step whatever its size: a delta of 360 calls the action with 1, one of -120
// with -1. A purely sideways turn has a vertical delta of 0 and steps nothing, but the event is
// still accepted and does not reach the parent.
void WheelBox::wheelEvent(QWheelEvent *e) {
    const int dy = e->angleDelta().y();
    if (dy != 0 && m_onStep) m_onStep(dy > 0 ? 1 : -1);
    e->accept();
}

void WheelBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(rect(), controls::w(12), controls::w(12));
}

// Scene numbers count from 0, and a number outside the range takes the nearest colour: -1 gives
// the first, 5 the third.
QColor Qt40PresetBar::sceneColour(int n) {
    static const QColor colours[3] = {kLightBlue, QColor(0, 219, 55), QColor(243, 152, 0)};
    return colours[std::clamp(n, 0, 2)];
}

Qt40PresetBar::Qt40PresetBar(control::Qt40Controller &controller, HomePageHooks hooks, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_guard(&controller) {
    setObjectName(QStringLiteral("presetBar"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(24, 24, 24));
    setPalette(pal);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(controls::wi(36), controls::wi(15), controls::wi(36), controls::wi(15));
    row->setSpacing(0);

    auto *label = new QLabel(qt40Text(QStringLiteral("Preset")) + QStringLiteral(":"), this);
    // Font sizes here have a floor of 8 pixels, so the text does not vanish when the scale is
    // small.
    label->setStyleSheet(QStringLiteral("color:rgba(255,255,255,102);font-weight:bold;font-size:%1px;").arg(std::max(8, controls::sp(54))));
    row->addWidget(label);
    row->addSpacing(controls::wi(31));

    auto *number = new ClickBox([this] {
        if (m_guard) engine::launch(control::openPresetSelectListQt40(m_controller));
    }, this);
    number->setObjectName(QStringLiteral("presetNumberBox"));
    number->setFixedSize(controls::wi(220), controls::wi(100));
    auto *numberLayout = new QHBoxLayout(number);
    numberLayout->setContentsMargins(0, 0, 0, 0);
    m_numberLabel = new QLabel(number);
    m_numberLabel->setAlignment(Qt::AlignCenter);
    // The label fills the box, so it has to let the mouse through for the box to receive the
    // click.
    m_numberLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_numberLabel->setStyleSheet(QStringLiteral("color:rgb(152,232,232);font-weight:900;font-size:%1px;").arg(std::max(8, controls::sp(80))));
    numberLayout->addWidget(m_numberLabel);
    m_numberBox = number;
    row->addWidget(number);
    row->addSpacing(controls::wi(80));

    for (int n = 0; n < 3; ++n) {
        auto *b = new QPushButton(QStringLiteral("S%1").arg(n + 1), this);
        b->setObjectName(QStringLiteral("sceneButton%1").arg(n + 1));
        b->setFixedSize(controls::wi(60), controls::wi(60));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, n] {
            if (!m_guard) return;
            // The third button is never disabled as a widget, only drawn faint, so its click has
            // to be refused here.
            if (n == 2 && !isThirdSceneEnabled(m_controller)) return;
            m_controller.selectScene(n);
            // Moves the highlight at once instead of waiting for a signal from the controller.
            refresh();
        });
        m_scenes[n] = b;
        if (n) row->addSpacing(controls::wi(20));
        row->addWidget(b);
    }
    row->addSpacing(controls::wi(20));
    auto *copy = new QPushButton(this);
    copy->setObjectName(QStringLiteral("sceneCopyButton"));
    copy->setCursor(Qt::PointingHandCursor);
    copy->setFixedSize(controls::wi(60), controls::wi(70));
    const QPixmap copyIcon = homePixmap(QStringLiteral("assets/image/icon/copy_icon_3.png"), copy->size());
    if (!copyIcon.isNull()) {
        copy->setIcon(copyIcon);
        copy->setIconSize(copy->size());
        copy->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    } else {
        // Our own drawing of two overlapping sheets.
        QPixmap pm(copy->size());
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 204), std::max(1.5, pm.width() / 18.0)));
        // Each sheet takes 55 % of the icon: at 60 pixels wide both are 33, one from 6 to 39 and
        // the other from 21 to 54, so they overlap by 18.
        const double wd = pm.width() * 0.55, ht = pm.height() * 0.55;
        p.drawRoundedRect(QRectF(pm.width() * 0.1, pm.height() * 0.12, wd, ht), 3, 3);
        // Filling the second sheet with the bar's background colour hides the lines of the first
        // one behind it.
        p.setBrush(QColor(24, 24, 24));
        p.drawRoundedRect(QRectF(pm.width() * 0.35, pm.height() * 0.33, wd, ht), 3, 3);
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        copy->setIcon(pm);
        copy->setIconSize(copy->size());
        copy->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    }
    connect(copy, &QPushButton::clicked, this, [this, copy] {
        // The state of the third scene is read at the click, so the popup gets the current one.
        if (m_guard) engine::launch(control::showSceneCopyPopup(m_controller, copy, isThirdSceneEnabled(m_controller)));
    });
    m_copy = copy;
    row->addWidget(copy);
    row->addSpacing(controls::wi(20));

    // Name field.
    controls::TextInputBoxConfig nc;
    nc.bordered = false;
    nc.textStyle = controls::TextStyle{kLightBlue, double(std::max(8, controls::sp(50))), 600};
    nc.initialText = controller.presetNameText.text();
    // The 30 units on each side are the bar's; the box adds none of its own, so the name has all the room.
    nc.contentInsets = QMargins(0, controls::wi(10), 0, controls::wi(10));
    nc.onSubmitted = [this](const QString &t) { submitName(t); };
    nc.onFocusChange = [this](bool focused) {
        // m_name is assigned only after the box has been built, hence the test. The text is read
        // from the field itself, since a focus change carries none.
        if (!focused && m_name) submitName(m_name->text());
    };
    m_name = new controls::TextInputBox(nc, this);
    m_name->setObjectName(QStringLiteral("presetNameField"));
    // The filter decides what the text may contain and LineFit only how it is drawn, so neither
    // undoes the other's work.
    filterLineEdit(m_name->lineEdit(), filterPresetName);
    new LineFit(m_name->lineEdit(), *nc.textStyle, std::max(8, controls::sp(28)));
    row->addSpacing(controls::wi(30));
    // The only widget in the row with a stretch factor, so the name gets the width the others
    // leave.
    row->addWidget(m_name, 1);
    row->addSpacing(controls::wi(30));

    // Level box.
    m_levelBox = new WheelBox([this](int d) {
        if (!m_guard) return;
        // Level and tempo each pass a throttle of their own, so steps in one do not hold back
        // steps in the other.
        stepPresetLevel(m_controller, d, m_levelThrottle);
        // Each step shows at once, also in a field that has the focus.
        if (m_level && m_level->text() != m_controller.levelText.text()) m_level->setText(m_controller.levelText.text());
        refresh();
    }, this);
    m_levelBox->setObjectName(QStringLiteral("presetLevelBox"));
    m_levelBox->setFixedHeight(controls::wi(80));
    {
        auto *l = new QHBoxLayout(m_levelBox);
        l->setContentsMargins(controls::wi(40), 0, controls::wi(20), 0);
        l->setSpacing(0);
        // The speaker opens the patch level slider over the page.
        auto *levelIcon = new ClickLabel([this] {
            if (m_guard) showQt40PatchLevelDialog(m_controller);
        }, m_levelBox);
        levelIcon->setObjectName(QStringLiteral("presetLevelIcon"));
        const QPixmap volume = homePixmapForWidth(QStringLiteral("assets/image/icon/vol_icon.png"), controls::wi(50));
        if (!volume.isNull()) levelIcon->setPixmap(volume);
        else levelIcon->setFixedWidth(controls::wi(50));
        l->addWidget(levelIcon);
        l->addSpacing(controls::wi(40));
        controls::TextInputBoxConfig lc;
        lc.bordered = false;
        lc.textStyle = controls::TextStyle{Qt::white, double(std::max(8, controls::sp(40))), 600};
        lc.keyboardType = controls::KeyboardKind::number;
        // The field is sized to its widest text; the box's own side insets would cut it.
        lc.contentInsets = QMargins(0, controls::wi(10), 0, controls::wi(10));
        lc.onSubmitted = [this](const QString &t) { submitLevel(t); };
        lc.onFocusChange = [this](bool focused) {
            if (!focused && m_level) submitLevel(m_level->text());
        };
        m_level = new controls::TextInputBox(lc, m_levelBox);
        m_level->setObjectName(QStringLiteral("presetLevelField"));
        filterLineEdit(m_level->lineEdit(), filterLevelText);
        new LineFit(m_level->lineEdit(), *lc.textStyle, std::max(8, controls::sp(28)));
        QFont f;
        f.setPixelSize(std::max(8, controls::sp(40)));
        // Measured from the sample text at the style's full size, plus a margin: if the sample
        // takes 100 pixels and 10 units scale to 5, the field is 121 wide. A wider text is shrunk
        // by LineFit.
        m_level->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("+12db")) + controls::wi(10) + 16);
        l->addWidget(m_level);
    }
    // Maximum makes the size hint the upper limit, so the box does not take width from the name
    // field.
    m_levelBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    row->addWidget(m_levelBox);
    row->addSpacing(controls::wi(20));

    // Tempo box.
    m_tempoBox = new WheelBox([this](int d) { stepTempo(d); }, this);
    m_tempoBox->setObjectName(QStringLiteral("presetTempoBox"));
    m_tempoBox->setFixedHeight(controls::wi(80));
    {
        auto *l = new QHBoxLayout(m_tempoBox);
        l->setContentsMargins(controls::wi(40), 0, controls::wi(20), 0);
        l->setSpacing(0);
        l->addWidget(picture(QStringLiteral("assets/image/icon/bpm_icon.png"), controls::wi(60), m_tempoBox));
        l->addSpacing(controls::wi(10));
        auto *eq = new QLabel(QStringLiteral("="), m_tempoBox);
        eq->setStyleSheet(QStringLiteral("color:white;font-size:%1px;").arg(std::max(8, controls::sp(40))));
        l->addWidget(eq);
        l->addSpacing(controls::wi(5));
        controls::TextInputBoxConfig tc;
        tc.bordered = false;
        tc.textAlign = Qt::AlignHCenter;
        tc.textStyle = controls::TextStyle{Qt::white, double(std::max(8, controls::sp(40))), 600};
        tc.keyboardType = controls::KeyboardKind::number;
        tc.contentInsets = QMargins(0, controls::wi(10), 0, controls::wi(10));
        tc.onSubmitted = [this](const QString &t) { submitTempo(t); };
        tc.onFocusChange = [this](bool focused) {
            if (!focused && m_tempo) submitTempo(m_tempo->text());
        };
        m_tempo = new controls::TextInputBox(tc, m_tempoBox);
        m_tempo->setObjectName(QStringLiteral("presetTempoField"));
        filterLineEdit(m_tempo->lineEdit(), filterTempoText);
        new LineFit(m_tempo->lineEdit(), *tc.textStyle, std::max(8, controls::sp(28)));
        QFont f;
        f.setPixelSize(std::max(8, controls::sp(40)));
        // Sized like the level field, here for three digits and a point.
        m_tempo->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("120.")) + controls::wi(10) + 16);
        l->addWidget(m_tempo);
    }
    m_tempoBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    row->addWidget(m_tempoBox);
    row->addSpacing(controls::wi(10 + 60 + 32));

    // The hooks are moved into the menu button, so they must not be used after this line.
    m_menu = new Qt40ToolMenuButton(controller, std::move(hooks), this);
    row->addWidget(m_menu);

    // The controller owns the texts; a field being edited keeps what the player typed.
    auto follow = [this](control::TextHolder &holder, controls::TextInputBox *field) {
        // The field is the context object, so the connection ends when the field is destroyed.
        connect(&holder, &control::TextHolder::changed, field, [field](const QString &t) {
            // Equal texts are skipped too, because setting one again would move the caret for
            // nothing.
            if (field->editorHasFocus() || field->text() == t) return;
            field->setText(t);
            // With the caret at the start, a long text shows its beginning rather than its end.
            if (field->lineEdit()) field->lineEdit()->setCursorPosition(0);
        });
        // The signal only reports later changes, so the present text is copied once here.
        field->setText(holder.text());
        if (field->lineEdit()) field->lineEdit()->setCursorPosition(0);
    };
    follow(controller.presetNameText, m_name);
    follow(controller.levelText, m_level);
    follow(controller.tempoText, m_tempo);
    // Comes last because it touches the number label, the scene buttons and both boxes, which must
    // all exist by then.
    refresh();
}

QString Qt40PresetBar::numberText() const { return m_numberLabel->text(); }

void Qt40PresetBar::submitName(const QString &entry) {
    if (m_guard) submitPresetNameField(m_controller, m_name, entry);
}

void Qt40PresetBar::submitTempo(const QString &entry) {
    if (m_guard) submitTempoField(m_controller, m_tempo, entry);
}

// The field shows what was sent (or the kept level) even while it still has the focus.
void Qt40PresetBar::submitLevel(const QString &entry) {
    if (!m_guard) return;
    onPresetMasterSubmitted(m_controller, entry);
    // The guard is tested again because the submit call in between runs code outside this class.
    // The text is written only if it differs, which leaves the caret alone otherwise.
    if (m_guard && m_level && m_level->text() != m_controller.levelText.text()) m_level->setText(m_controller.levelText.text());
}

void Qt40PresetBar::stepTempo(int delta) {
    if (!m_guard) return;
    // The step starts from the text in the field, so a tempo typed but not yet submitted counts as
    // the base. Without a result the field stays as it is; with one it is written even while the
    // field has the focus.
    if (const auto shown = stepTileTempo(m_controller, m_tempo->text(), delta, m_tempoThrottle)) m_tempo->setText(QString::number(*shown));
}

void Qt40PresetBar::refresh() {
    if (!m_guard) return;
    m_numberLabel->setText(qt40PresetNumberText(m_controller.presetNumber14()));
    // Until the device state is known, the first scene is shown as the current one.
    const int scene = m_controller.hasDeviceState() ? int(m_controller.deviceState()->scene.value()) : 0;
    const bool third = isThirdSceneEnabled(m_controller);
    for (int n = 0; n < 3; ++n) {
        const bool current = n == scene;
        const QString fill = current ? sceneColour(n).name() : QStringLiteral("black");
        const QString text = current ? QStringLiteral("black") : QStringLiteral("grey");
        // The first arg call fills %1 and %2 together, the next two fill %3 and %4; the order has
        // to match the placeholders.
        m_scenes[n]->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:%3px;font-weight:bold;font-size:%4px;border:none;}")
                                       .arg(fill, text)
                                       .arg(controls::wi(10))
                                       .arg(std::max(8, controls::sp(36))));
        // Records the choice on the button, so it can be read without parsing the style sheet.
        m_scenes[n]->setProperty("current", current);
    }
    // S3 is faint and inert while the device's third scene is off.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_scenes[2]->graphicsEffect());
    // The effect is created on the first call and reused afterwards; setGraphicsEffect makes the
    // button its owner.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_scenes[2]);
        m_scenes[2]->setGraphicsEffect(effect);
    }
    effect->setOpacity(third ? 1.0 : 0.2);
    m_scenes[2]->setCursor(third ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    // The boxes depend on separate firmware versions: on 1.0.7 the tempo box is visible and the
    // level box hidden. Hidden widgets take no room in the layout, so the name field widens.
    m_levelBox->setVisible(m_controller.firmwareAtLeast(QStringLiteral("1.1.1")));
    m_tempoBox->setVisible(m_controller.firmwareAtLeast(QStringLiteral("1.0.5")));
}

} // namespace zyvo::families::qt40
