/*
 * Builds the input panel for one of two IR sides of a preset: a microphone or pickup chooser, or
 * the cab name, then a mic position lattice where the cab has one, four vertical sliders, and step
 * buttons for user IRs. The constructor reads the side's stored bytes once and decides from them
 * which controls exist. Later changes go the other way, from a widget's callback through a
 * control:: setter to the controller. Callbacks hold the controller weakly and do nothing once it
 * is gone. The step buttons repeat while held, driven by a one-shot timer that re-arms itself.
 */
#include "app/families/vantor_stomp/editors/cab_input_panel.h"

#include "app/control/stomp/stomp_block_params.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/control/stomp/stomp_ir_edits.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_parts.h"
#include "app/families/vantor_stomp/editors/cab_mic_editor.h"
#include "app/families/vantor_stomp/editors/stomp_block_bytes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

namespace zyvo::families::vantor_stomp {

using B = control::StompIrLayout;

namespace {

const QColor kCyan(0x98, 0xE8, 0xE8);
// The number of user slots the step buttons cycle through, counted from B::firstUserSlot.
constexpr int kUserIrSlots = 60;

QLabel *whiteLabel(const QString &text, QWidget *parent, int size, bool bold = false) {
    return controls::centred(controls::scaledLabel(text, Qt::white, size, bold, parent, controls::LabelColour::sheet, 6));
}

} // namespace

// The order matters: a name's position here is the index that choose() writes and that the stored
// mic byte is compared with for the highlight.
QStringList pickupNames() { return {QStringLiteral("EG MAG"), QStringLiteral("AG MAG"), QStringLiteral("PIEZO")}; }

// A cab that is not built in, or a dashed name, gets no chooser whatever its number. Otherwise 0
// to 46 give microphones and 57 to 59 pickups, so cab 50 or 60 gets none.
InputChooser inputChooserFor(bool builtIn, const QString &name, int cab) {
    if (!builtIn || name == QLatin1String("--------")) return InputChooser::None;
    if (cab >= 0 && cab <= 46) return InputChooser::Mics;
    if (cab >= 57 && cab <= 59) return InputChooser::Pickups;
    return InputChooser::None;
}

// ---------------------------------------------------------------- repeat button

RepeatButton::RepeatButton(const QString &text, std::function<void()> action, QWidget *parent)
    : QPushButton(text, parent), m_action(std::move(action)) {
    setFocusPolicy(Qt::NoFocus);
}

RepeatButton::~RepeatButton() { m_timer.cancel(); }

// Acts once immediately, so a short press still gives one step, then starts the repeat.
void RepeatButton::hold() {
    m_held = true;
    if (m_action) m_action();
    schedule();
}

void RepeatButton::release() {
    m_held = false;
    m_timer.cancel();
}

// Cancelling first keeps at most one shot pending. Each shot runs the action and then arms the
// next, so the interval starts after the action has finished.
void RepeatButton::schedule() {
    m_timer.cancel();
    QPointer<RepeatButton> self(this);
    m_timer = engine::timers().singleShot(kRepeatMs, [self] {
        if (!self || !self->m_held) return;
        if (self->m_action) self->m_action();
        // The action may have destroyed the button, so the weak pointer is tested again before
        // re-arming.
        if (self) self->schedule();
    });
}

void RepeatButton::mousePressEvent(QMouseEvent *e) {
    QPushButton::mousePressEvent(e);
    hold();
}

// The repeat stops before the base class handles the release, so handlers of its clicked signal
// run with the timer already cancelled.
void RepeatButton::mouseReleaseEvent(QMouseEvent *e) {
    release();
    QPushButton::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------- panel

CabInputPanel::CabInputPanel(int side, control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent)
    : QWidget(parent), m_side(side == 1 ? 1 : 0), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("cabInputPanel"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, controls::wi(20), 0);
    outer->setSpacing(controls::wi(50));
    // Without a controller the panel stays an empty layout. With one, the model must be non-null,
    // because it is dereferenced from here on.
    if (!controller) return;
    auto byte = [&](int sideByte) { return control::stompIrByte(*model, control::stompIrPosition(m_side, sideByte)); };
    const bool builtIn = control::stompSlotHoldsBuiltInCab(*model, m_side);
    // With no current preset the side is treated as holding the first user slot instead of reading
    // a byte.
    const int cab = model->currentPreset() ? byte(B::slot) : B::firstUserSlot;
    const QString name = stompCabName(*model, cab);
    QPointer<control::StompCommands> c(controller);
    // Already 0 or 1, since any argument other than 1 became 0. The copy lets callbacks carry the
    // side without capturing the panel.
    const int s = m_side;

    auto *left = new QVBoxLayout;
    m_chooser = inputChooserFor(builtIn, name, cab);
    if (m_chooser != InputChooser::None) {
        const bool pickups = m_chooser == InputChooser::Pickups;
        m_chooserTitle = pickups ? QStringLiteral("PICKUP") : QStringLiteral("Mic");
        if (pickups) m_captions = pickupNames();
        else
            for (const QString &p : micPicturesForCab(cab)) m_captions << micCaption(p);
        m_chooserView = new QWidget(this);
        m_chooserView->setObjectName(QStringLiteral("inputChooser"));
        auto *col = new QVBoxLayout(m_chooserView);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(whiteLabel(m_chooserTitle, m_chooserView, 34, true));
        auto *grid = new QGridLayout;
        const int chosen = byte(B::mic);
        m_chooserView->setProperty("current", chosen);
        // Microphone captions are as wide as "DYN421" plus margins; pickups get the large view.
        QFont f = font();
        f.setPixelSize(std::max(6, controls::sp(pickups ? 40 : 28)));
        // Measured at the same pixel size the style sheet sets below, so the cell width fits the
        // text as drawn.
        const int cellW = QFontMetrics(f).horizontalAdvance(QStringLiteral("DYN421")) + controls::wi(pickups ? 120 : 40);
        for (int i = 0; i < m_captions.size(); ++i) {
            auto *b = new QPushButton(m_captions[i], m_chooserView);
            b->setObjectName(QStringLiteral("inputChoice%1").arg(i));
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumSize(cellW, controls::wi(pickups ? 160 : 70));
            // The highlight comes from the byte read at build time; a click only writes through
            // choose() and does not restyle the buttons.
            b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 8px; font-size: %3px; }")
                                 .arg(i == chosen ? QStringLiteral("black") : QStringLiteral("white"))
                                 .arg(i == chosen ? kCyan.name() : QStringLiteral("#2A2A2A"))
                                 .arg(f.pixelSize()));
            connect(b, &QPushButton::clicked, this, [this, i] { choose(i); });
            const int perRow = pickups ? 3 : 4;
            // Fills row by row: microphone 5, at four per row, lands in row 1, column 1.
            grid->addWidget(b, i / perRow, i % perRow);
        }
        col->addLayout(grid);
        left->addWidget(m_chooserView);
    } else {
        auto *label = whiteLabel(name.isEmpty() ? QStringLiteral("--") : name, this, 40, true);
        label->setObjectName(QStringLiteral("cabName"));
        left->addWidget(label);
    }
    if (builtIn && !control::stompCabHasNoMicPage(cab)) {
        m_positions = new MicPositionLattice(latticeCellOfWord(byte(B::position), cab), cab, [c, s](int word) {
            if (!c) return;
            // Must stay in scope during the write that follows, so it is a named local, not a
            // temporary.
            InPlaceEdit edit;
            control::setStompIrMicPosition(*c, s, word);
        }, this);
        m_positions->setMinimumSize(controls::wi(520), controls::wi(cabIsSingleRow(cab) ? 300 : 360));
        left->addWidget(m_positions);
    }
    left->addStretch(1);
    outer->addLayout(left, 2);

    // The four vertical sliders.
    const QStringList names{QStringLiteral("LEVEL"), QStringLiteral("LOW CUT"), QStringLiteral("HIGH CUT"), QStringLiteral("PAN")};
    const std::function<QString(double)> labels[4] = {irLevelDbLabel, lowCutLabel, highCutLabel, micPositionLabel};
    for (int k = 0; k < 4; ++k) {
        // Relies on the four side bytes being consecutive from B::level, in the same order as the
        // names and labels arrays.
        const int sideByte = B::level + k;
        auto *col = new QVBoxLayout;
        auto *value = whiteLabel(labels[k](byte(sideByte)), this, 28);
        auto *slider = new QSlider(Qt::Vertical, this);
        slider->setObjectName(QStringLiteral("inputSlider%1").arg(sideByte));
        slider->setRange(0, 100);
        // Set before valueChanged is connected, so building the panel sends no edit. The clamp
        // keeps the byte inside the slider's range.
        slider->setValue(std::clamp(byte(sideByte), 0, 100));
        slider->setFixedHeight(controls::wi(360));
        styleEditorSlider(*slider);
        // The array is local to the constructor, so the callback needs its own copy of the
        // formatter.
        const auto label = labels[k];
        connect(slider, &QSlider::valueChanged, this, [c, s, sideByte, value, label](int v) {
            value->setText(label(v));
            if (!c) return;
            InPlaceEdit edit;
            control::setStompIrSideParam(*c, s, sideByte, v);
        });
        // The level and both cut sliders get the response preview; pan does not.
        if (sideByte != B::pan) attachResponsePreview(*slider, c, s);
        col->addWidget(value);
        col->addWidget(slider, 0, Qt::AlignHCenter);
        col->addWidget(whiteLabel(names[k], this, 28, true));
        // Every column keeps the unit line so the four sliders stand level.
        col->addWidget(whiteLabel(k == 0 ? QStringLiteral("(dB)") : QString(), this, 24));
        col->addStretch(1);
        value->setFixedHeight(controls::wi(50));
        outer->addLayout(col);
        m_sliders[sideByte] = slider;
    }

    if (!builtIn) {
        // A user IR: step through the user IR slots.
        auto step = [c, s](int delta) {
            if (!c) return;
            // Read afresh on every step, so a held button continues from the slot last stored and
            // not from the one shown at build time.
            const int slot = control::stompIrByte(c->model(), control::stompIrPosition(s, B::slot));
            const int base = B::firstUserSlot;
            // Wraps within the user slots. From offset 0 a step of -1 gives (0 - 1 + 60) % 60 =
            // 59, and from 59 a step of +1 gives 120 % 60 = 0. Adding the count keeps the dividend
            // from going negative, where % would yield a negative result. A slot below the base
            // counts as offset 0.
            const int next = base + ((std::max(slot - base, 0)) % kUserIrSlots + delta + kUserIrSlots) % kUserIrSlots;
            control::setStompIrSlotChoice(*c, s, next);
        };
        auto *buttons = new QVBoxLayout;
        m_prev = new RepeatButton(QStringLiteral("\u25B2"), [step] { step(-1); }, this);
        m_next = new RepeatButton(QStringLiteral("\u25BC"), [step] { step(1); }, this);
        for (auto *b : {m_prev, m_next}) {
            b->setFixedSize(controls::wi(120), controls::wi(120));
            b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #2A2A2A; border-radius: 10px; font-size: %1px; }")
                                 .arg(std::max(6, controls::sp(40))));
            buttons->addWidget(b);
        }
        m_prev->setObjectName(QStringLiteral("previousIrButton"));
        m_next->setObjectName(QStringLiteral("nextIrButton"));
        outer->addLayout(buttons);
    }
}

// Gives null for a byte that has no slider, and for every byte when the panel was built without a
// controller.
QSlider *CabInputPanel::slider(int sideByte) const { return m_sliders.value(sideByte); }

// With no chooser the captions are empty, so every index is refused and nothing is written.
void CabInputPanel::choose(int index) {
    if (m_controller && index >= 0 && index < m_captions.size()) control::setStompIrMicIndex(*m_controller, m_side, index);
}

} // namespace zyvo::families::vantor_stomp
