/*
 * Shows the controller's drum record as combo boxes, sliders, a play button and a tempo label, and
 * turns user input into drum writes. The pattern, play and slider handlers fill a single
 * DrumValues entry and pass it to setDrumValues, and the controller's changed signal brings the
 * held record back through refresh(). Since refresh() moves the same widgets that users move,
 * m_refreshing mutes the affected handlers meanwhile. The constructor builds the widgets, fills
 * them once and then opens the DrumPage, which the destructor closes. At load time the page is
 * also registered as the drum dialog's body.
 */
#include "app/tools/drum_page_view.h"

#include "app/control/rb7k_controller.h"
#include "app/tools/tool_dialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace zyvo::tools {

namespace {
QLabel *plainLabel(const QString &text, QWidget *parent, int px = 18) {
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: #d8d8d8; font-size: %1px;").arg(px));
    return l;
}
} // namespace

DrumPageView::DrumPageView(control::Rb7kController &controller, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_page(controller) {
    // The style sheet's #DrumPage rule matches this object name, and a QWidget subclass needs
    // WA_StyledBackground to paint the background that rule sets.
    setObjectName(QStringLiteral("DrumPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#DrumPage { background: black; }"
        "QComboBox { color: white; background: #222; border: 1px solid #444; padding: 6px; font-size: 18px; }"
        "QPushButton { color: black; background: #98e8e8; border-radius: 8px; padding: 10px 24px; font-size: 18px; }"
        "QPushButton:checked { background: #ff5a5a; color: white; }"
        "QSlider::groove:horizontal { height: 8px; background: #333; border-radius: 4px; }"
        "QSlider::sub-page:horizontal { background: #74ecec; border-radius: 4px; }"
        "QSlider::handle:horizontal { background: #98e8e8; width: 28px; margin: -10px 0; border-radius: 14px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    auto *title = plainLabel(QStringLiteral("Drum"), this, 26);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    auto *patternRow = new QHBoxLayout;
    m_category = new QComboBox(this);
    for (const auto &c : drumPatternTable()) m_category->addItem(c.name);
    m_pattern = new QComboBox(this);
    patternRow->addWidget(m_category);
    patternRow->addWidget(m_pattern, 1);
    column->addLayout(patternRow);
    connect(m_category, &QComboBox::currentIndexChanged, this, [this](int category) {
        if (m_refreshing || category < 0) return;
        // A new category starts at its first pattern, so category 3 sends 30.
        choosePattern(category * 10);
    });
    connect(m_pattern, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_refreshing || index < 0) return;
        choosePattern(m_category->currentIndex() * 10 + index);
    });

    auto *controlsRow = new QHBoxLayout;
    m_play = new QPushButton(QStringLiteral("Play"), this);
    m_play->setCheckable(true);
    // clicked comes from user action and not from setChecked(), so this handler needs no
    // m_refreshing test.
    connect(m_play, &QPushButton::clicked, this, [this](bool on) {
        if (!m_controller) return;
        DrumValues v;
        v.play = on ? 1 : 0;
        setDrumValues(*m_controller, v);
    });
    controlsRow->addWidget(m_play);
    controlsRow->addStretch();
    m_tempo = plainLabel(QString(), this, 22);
    controlsRow->addWidget(m_tempo);
    auto *tapButton = new QPushButton(QStringLiteral("Tap"), this);
    connect(tapButton, &QPushButton::clicked, this, [this] { tap(); });
    controlsRow->addWidget(tapButton);
    column->addLayout(controlsRow);

    auto *grid = new QGridLayout;
    const char *names[4] = {"Volume", "Bass", "Middle", "Treble"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(plainLabel(QString::fromLatin1(names[i]), this), i, 0);
        auto *s = new QSlider(Qt::Horizontal, this);
        s->setRange(0, 100);
        connect(s, &QSlider::valueChanged, this, [this, i](int value) {
            // valueChanged also fires when refresh() sets the slider; without this test, showing a
            // record would send it back to the device.
            if (m_refreshing || !m_controller) return;
            DrumValues v;
            (i == 0 ? v.level : i == 1 ? v.bass : i == 2 ? v.middle : v.treble) = value;
            setDrumValues(*m_controller, v);
        });
        m_sliders[std::size_t(i)] = s;
        grid->addWidget(s, i, 1);
    }
    column->addLayout(grid);
    column->addStretch();

    connect(&controller, &control::FamilyController::changed, this, &DrumPageView::refresh);
    refresh();
    m_page.open();
}

// DrumPage's own destructor just leaves its opener, so the disposal that close() does has to be
// asked for here.
DrumPageView::~DrumPageView() { m_page.close(); }

void DrumPageView::refresh() {
    const codec::DrumState *d = m_controller ? m_controller->drum.get() : nullptr;
    m_refreshing = true;
    // A pattern outside the table is clamped so the lookups below stay in range; 37 shows as
    // category 3, entry 7.
    const int pattern = d ? std::clamp(int(d->drumPattern->value()), 0, 99) : 0;
    m_category->setCurrentIndex(pattern / 10);
    // The list is rebuilt for the category just set. clear() moves the index to -1, which the
    // muted handler ignores.
    m_pattern->clear();
    m_pattern->addItems(drumPatternTable().at(pattern / 10).patterns);
    m_pattern->setCurrentIndex(pattern % 10);
    m_play->setChecked(d && d->drumPlay->value() != 0);
    m_play->setText(m_play->isChecked() ? QStringLiteral("Stop") : QStringLiteral("Play"));
    codec::Uint8Field *fields[4] = {d ? d->drumLevel : nullptr, d ? d->drumBass : nullptr, d ? d->drumMiddle : nullptr,
                                   d ? d->drumTreble : nullptr};
    for (int i = 0; i < 4; ++i) m_sliders[std::size_t(i)]->setValue(fields[i] ? int(fields[i]->value()) : 0);
    m_tempo->setText(d ? QStringLiteral("%1 BPM").arg(d->tempo()) : QStringLiteral("-- BPM"));
    // Without a record there is nothing to copy and edit, so the whole page is disabled until a
    // refresh finds one.
    setEnabled(d != nullptr);
    m_refreshing = false;
}

void DrumPageView::choosePattern(int number) {
    if (!m_controller || number < 0 || number > 99) return;
    DrumValues v;
    v.pattern = number;
    setDrumValues(*m_controller, v);
    // The new number enters the record after the device accepts it, so this sets the boxes from
    // whatever record is held right now.
    refresh();
}

void DrumPageView::tap() {
    if (m_controller) tapTempoRb7k(m_taps, *m_controller, tapClockSeconds(), true);
}

void installDrumDialogBody() {
    setToolDialogBody(drumDialogTag(), frame::FamilySlot::Second, [](frame::ServiceRegistry &r) -> QWidget * {
        auto *c = r.find<control::Rb7kController>();
        // A registry without this controller gets no body.
        return c ? new DrumPageView(*c) : nullptr;
    });
}

namespace {
const bool kDrumBodyInstalled = (installDrumDialogBody(), true);
}

} // namespace zyvo::tools
