/*
 * Builds the tuner page for one family around a TunerDevice and keeps the two in step. The
 * constructor lays out the widgets, connects the controller's change signal to refresh, fills the
 * widgets once and then starts the opening steps. User actions go to the device as setting
 * changes; refresh takes values and readings from the device and spreads them over the widgets.
 * Parts that a family lacks are not created, and the later code tests for them. The destructor
 * takes the page down through dispose.
 */
#include "app/tools/tuner_page.h"

#include "app/catalog/family_providers.h"
#include "app/control/family_controller.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/frame/l10n.h"
#include "app/tools/tool_dialogs.h"
#include "app/tools/tuner_meter.h"
#include "app/tools/tuner_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace zyvo::tools {

// The family and the pictures are derived from m_device, so it has to be initialised before them,
// which the members' declaration order decides. A null device is allowed: the page then takes the
// third family's look and default values.
TunerPage::TunerPage(std::unique_ptr<TunerDevice> device, QColor accent, QWidget *parent)
    : QWidget(parent), m_device(std::move(device)),
      m_family(m_device ? m_device->family() : frame::FamilySlot::Third), m_pictures(tunerPictures(m_family)) {
    setObjectName(QStringLiteral("tunerPage"));
    setAttribute(Qt::WA_StyledBackground);
    // Styled by class: the family router names the page after its route.
    setStyleSheet(QStringLiteral("zyvo--tools--TunerPage { background: #202020; border-radius: 8px; }"));
    const bool first = m_family == frame::FamilySlot::First;
    const bool second = m_family == frame::FamilySlot::Second;
    const TunerReading r = m_device ? m_device->reading() : TunerReading{};

    auto *content = new QWidget;
    auto *lay = new QVBoxLayout(content);
    lay->setContentsMargins(controls::wi(40), controls::wi(24), controls::wi(40), controls::wi(40));
    lay->setSpacing(controls::wi(30));
    // The first family's title, mode label and mode names come from its text table.
    const std::optional<frame::L10nTexts> texts = first ? frame::appTextsOrNull() : std::nullopt;
    // Without the text table the key itself is shown, so the keys double as the English texts.
    auto localised = [&](const QString &key) { return texts ? texts->text(key) : key; };
    m_title = new QLabel(localised(QStringLiteral("Tuner")), this);
    QFont tf = m_title->font();
    tf.setBold(true);
    tf.setPixelSize(std::max(10, controls::sp(44)));
    m_title->setFont(tf);
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    // The meter block.
    auto *meterBox = new QWidget(this);
    meterBox->setObjectName(QStringLiteral("tunerMeterBox"));
    meterBox->setAttribute(Qt::WA_StyledBackground);
    meterBox->setStyleSheet(QStringLiteral("#tunerMeterBox { background: black; border-radius: 16px; }"));
    auto *meterLay = new QVBoxLayout(meterBox);
    meterLay->setContentsMargins(controls::wi(100), controls::wi(40), controls::wi(100), controls::wi(30));
    meterLay->setSpacing(controls::wi(20));
    // The first family gets the needle strip, the others the flowing meter; refresh feeds
    // whichever of the two exists.
    if (first) {
        m_needles = new NeedleStrip(m_pictures.needles, m_pictures.accurate, meterBox);
        m_needles->setMinimumSize(controls::wi(600), controls::wi(300));
        meterLay->addWidget(m_needles, 1);
        meterLay->addWidget(makeTunerScaleRow(QString(), meterBox));
    } else {
        const frame::FamilySlot fam = m_family;
        m_meter = new FlowingTunerMeter(frame::TunerDisplay::Tuner_Flowing_Display, r.cents, r.state,
                                        [fam](const QString &p) { return tunerAssetPath(fam, p); }, meterBox);
        m_meter->setMinimumSize(controls::wi(480), controls::wi(160));
        meterLay->addWidget(m_meter, 1);
        meterLay->addWidget(makeTunerScaleRow(m_pictures.vernier, meterBox));
    }
    lay->addWidget(meterBox);

    // The button row: mute at the left, the flat button (or its empty place) at the right.
    auto *buttons = new QWidget(this);
    auto *buttonLay = new QHBoxLayout(buttons);
    buttonLay->setContentsMargins(0, 0, 0, 0);
    m_mute = new TunerImageButton(buttons);
    m_mute->setFixedSize(controls::wi(120), controls::wi(120));
    buttonLay->addWidget(m_mute);
    buttonLay->addStretch(1);
    if (!second) {
        // The holder has a fixed size, so hiding the button inside it leaves the row's spacing
        // unchanged.
        m_flatPlace = new QWidget(buttons);
        m_flatPlace->setFixedSize(controls::wi(120), controls::wi(120));
        auto *flatLay = new QHBoxLayout(m_flatPlace);
        flatLay->setContentsMargins(0, 0, 0, 0);
        m_flat = new TunerImageButton(m_flatPlace);
        flatLay->addWidget(m_flat);
        buttonLay->addWidget(m_flatPlace);
    }

    m_notes = new NoteDisplay(this);
    m_notes->setMinimumSize(controls::wi(240), controls::wi(166));
    if (first) {
        // The note display with the button row laid over it.
        auto *cell = new QGridLayout;
        // Both widgets share one grid cell: the notes are centred, while the button row has no
        // alignment and fills the cell.
        cell->addWidget(m_notes, 0, 0, Qt::AlignCenter);
        cell->addWidget(buttons, 0, 0);
        lay->addLayout(cell);
    } else {
        lay->addWidget(buttons);
        lay->addWidget(m_notes, 0, Qt::AlignHCenter);
    }

    // The settings column.
    TunerDevice *d = m_device.get();
    auto selector = [&](const QString &label, QStringList options, int current, std::function<void(int)> onChange,
                        bool enabled) {
        TunerOptionSelector::Config c;
        c.current = current;
        c.options = std::move(options);
        c.label = label;
        c.onChange = std::move(onChange);
        c.enabled = enabled;
        c.accent = accent;
        c.onlyWithinRange = second;
        c.onlyChanges = second;
        auto *s = new TunerOptionSelector(c, this);
        lay->addWidget(s);
        return s;
    };
    // The device's mode and pitch values go to the selectors as their current choice, and a choice
    // goes back as the new value, so the order of the options must match the device's numbering.
    const TunerValues v = m_device ? m_device->values() : TunerValues{};
    QStringList modes = tunerModeOptions();
    for (QString &m : modes) m = localised(m);
    m_mode = selector(localised(QStringLiteral("Tuning Mode")) + QLatin1Char(':'), modes, v.tunerMode,
                      [d](int i) { if (d) d->changeSetting(TunerField::tunerMode, i); }, true);
    m_reference = selector(QStringLiteral("A4:"), tunerReferenceOptions(), v.tunerPitch,
                           [d](int i) { if (d) d->changeSetting(TunerField::tunerPitch, i); }, true);
    lay->addStretch(1);

    // The page frame's title bar carries the title and the back control that leaves the page.
    controls::TitledPageConfig frameConfig;
    frameConfig.body = content;
    frameConfig.titleView = m_title;
    frameConfig.titleInRow = true;
    frameConfig.showBack = true;
    // At least 24 pixels high, however far the scaler shrinks the design size.
    frameConfig.barHeight = double(std::max(24, controls::wi(140)));
    frameConfig.barColor = Qt::transparent;
    frameConfig.backgroundColor = Qt::transparent; // the page's own rounded ground shows through
    m_frame = new controls::TitledPage(frameConfig, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_frame);

    m_mute->setAction([this] {
        // The mute value is read at the tap, so the change starts from the device's present value.
        if (m_device) m_device->changeSetting(TunerField::tunerMute, muteTapValue(m_device->values().tunerMute));
    });
    if (m_flat) {
        m_flat->setAction([this] {
            // A tap counts only if the button's look for the mode last seen by refresh says it is
            // shown.
            if (!m_device || !flatButtonLook(m_modeIndex, 0).shown) return;
            m_device->changeSetting(TunerField::xmode, nextFlatValue(m_device->values().xmode));
        });
    }

    if (second) {
        // Until the tuner has been read, a black veil covers the page.
        m_veil = new QWidget(this);
        m_veil->setAttribute(Qt::WA_StyledBackground);
        m_veil->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 38);"));
    }

    if (m_device && m_device->controller())
        connect(m_device->controller(), &control::FamilyController::looperTunerChanged, this, &TunerPage::refresh);
    // The widgets are first filled from the values the device holds now; the rebuild step in start
    // refreshes them again.
    refresh();
    start();
}

TunerPage::~TunerPage() { dispose(); }

void TunerPage::start() {
    TunerDevice *d = m_device.get();
    // The rebuild step may run after the page is gone, hence the weak pointer.
    QPointer<TunerPage> self(this);
    control::PageOpener::Read read = tunerReadStep(d);
    control::PageOpener::Step switchOn = tunerSwitchOnStep(d);
    control::PageOpener::Step rebuild = [self] {
        if (!self) return;
        self->m_ready = true;
        self->refresh();
    };
    // Cleared before the opener gets the steps, since the rebuild step sets it; clearing it
    // afterwards could undo that and leave the veil up.
    m_ready = false;
    if (m_family == frame::FamilySlot::First)
        m_opener.openTunerPageFirstFamily(std::move(read), std::move(switchOn), std::move(rebuild));
    else
        m_opener.openTunerPage(std::move(read), std::move(switchOn), std::move(rebuild));
}

// Runs from the destructor's body, while m_device and the view state still exist. The opener is
// left before the view state is disposed, and a state already marked disposed ends the call at
// once. The helper serves each family here, in spite of its name.
void TunerPage::dispose() {
    if (m_viewState.disposed) return;
    m_opener.leave();
    tools::disposeFirstFamilyTunerView(m_viewState, m_device.get());
}

void TunerPage::refresh() {
    // Without a device the widgets keep what the constructor gave them.
    if (!m_device) return;
    const TunerValues v = m_device->values();
    const TunerReading r = m_device->reading();
    // Kept for the flat button's action, which checks the mode between refreshes.
    m_modeIndex = v.tunerMode;
    if (m_needles) {
        m_deviation = double(r.cents);
        m_needles->setReading(m_deviation, r.state);
    }
    if (m_meter) m_meter->setValues(r.cents, r.state);
    m_notes->setContent(stringPictureFor(m_pictures, m_modeIndex, r.stringNumber), notePictureFor(m_pictures, r.note),
                        r.state != 0);
    // The muteOff picture stands for the muted state.
    m_mute->setPicture(isMuted(v.tunerMute) ? m_pictures.muteOff : m_pictures.muteOn);
    if (m_flat) {
        const FlatButtonLook flat = flatButtonLook(m_modeIndex, v.xmode);
        m_flat->setVisible(flat.shown);
        m_flat->setPicture(flat.doubleFlat ? m_pictures.flat2 : m_pictures.flat, flat.opacity);
    }
    m_mode->setCurrent(v.tunerMode);
    m_reference->setCurrent(v.tunerPitch);
    if (m_veil) {
        // The veil goes once the rebuild step has set m_ready; raising it keeps it above its
        // siblings meanwhile.
        m_veil->setVisible(!m_ready);
        m_veil->raise();
    }
}

void TunerPage::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // The veil covers the tuner, never the back control.
    const int bar = m_frame ? m_frame->barHeight() : 0;
    // With a height of 800 and a bar of 140 the veil starts at 140 and is 660 high; a page lower
    // than the bar gives 0, not a negative height.
    if (m_veil) m_veil->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

TunerPage *makeTunerPage(frame::FamilySlot family, frame::ServiceRegistry &registry, QWidget *parent) {
    auto device = tunerDeviceFrom(family, registry);
    // Without a device there is no page; openToolDialog takes the null body as nothing to show.
    if (!device) return nullptr;
    // Stays in use when the registry has no theme.
    QColor accent(111, 245, 240);
    // The page colours' accent (cyan on the black boxes); the notifier's own accent field defaults to a dark
    // blue that drew "Chromatic" and "430Hz" barely readable on black.
    if (auto *theme = registry.find<catalog::FamilyTheme>()) accent = theme->colors().accent;
    return new TunerPage(std::move(device), accent, parent);
}

QString tunerPageRouteName(frame::FamilySlot family) {
    switch (family) {
    case frame::FamilySlot::First: return QStringLiteral("tunerPage_qt_40");
    case frame::FamilySlot::Second: return QStringLiteral("tunerPage_rb7k");
    case frame::FamilySlot::Third: break; // its tuner is a section of the settings dialog
    }
    return {};
}

// The page's constructor already starts the opening steps, so a caller should not build a body it
// does not mean to show.
QWidget *buildTunerDialogBody(frame::FamilySlot family, frame::ServiceRegistry &registry) {
    return makeTunerPage(family, registry);
}

} // namespace zyvo::tools
