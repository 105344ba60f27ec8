#include "app/tools/tuner_settings.h"
#include "app/frame/l10n.h"

#include "app/control/family_controller.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/tagged_dialog.h"
#include "app/ir/cab_tables.h"
#include "app/tools/tuner_meter.h"
#include "app/tools/tuner_widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::tools {

// ---------------------------------------------------------------- options and pictures

QStringList tunerModeOptions() {
    return {QStringLiteral("Chromatic"), QStringLiteral("Guitar Standard"), QStringLiteral("Guitar Compensated"),
            QStringLiteral("Bass")};
}

QStringList tunerReferenceOptions() {
    QStringList out;
    for (int i = 0; i <= 20; ++i) out << QString::number(430 + i) + QStringLiteral("Hz");
    return out;
}

QStringList tunerDisplayOptions() { return {QStringLiteral("Flowing Display"), QStringLiteral("Standard Display")}; }

QString tunerAssetPath(frame::FamilySlot family, const QString &path) {
    switch (family) {
    case frame::FamilySlot::First: return ir::qt40AssetPath(path);
    case frame::FamilySlot::Second: return frame::withAssetRoot(path);
    case frame::FamilySlot::Third: return frame::stompAssetPath(path);
    }
    return path;
}

TunerPictures tunerPictures(frame::FamilySlot family) {
    const QString prefix = family == frame::FamilySlot::First ? QStringLiteral("plugins/qt_40/assets/image/settings/tuner/")
                                                              : QStringLiteral("assets/image/settings/tuner/");
    auto at = [&](const QString &name) { return tunerAssetPath(family, prefix + name); };
    TunerPictures p;
    for (const char *n : {"A", "Bb", "B", "C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#"})
        p.notes << at(QString::fromLatin1(n) + QStringLiteral(".png"));
    for (int i = 1; i <= 6; ++i) p.strings << at(QString::number(i) + QStringLiteral(".png"));
    p.lowString = at(QStringLiteral("Tuner_Number_L.png"));
    if (family == frame::FamilySlot::First) {
        for (int i = 0; i <= 51; ++i) p.needles << at(QStringLiteral("tuner_pic/tuner_%1.png").arg(i));
        p.accurate = at(QStringLiteral("tuner_pic/tuner_accurate.png"));
    }
    // The meter's frames sit under the plain prefix in every family.
    const QString meter = QStringLiteral("assets/image/settings/tuner/tuner_1/tuner_1_");
    for (int i = 6; i <= 9; ++i) p.sharpFrames << tunerAssetPath(family, meter + QString::number(i) + QStringLiteral(".png"));
    for (int i = 1; i <= 4; ++i) p.flatFrames << tunerAssetPath(family, meter + QString::number(i) + QStringLiteral(".png"));
    p.muteOn = at(QStringLiteral("sound_on_1.png"));
    p.muteOff = at(QStringLiteral("sound_off_1.png"));
    p.flat = at(QStringLiteral("flat.png"));
    p.flat2 = at(QStringLiteral("flat2.png"));
    if (family != frame::FamilySlot::First) p.vernier = tunerAssetPath(family, QStringLiteral("assets/image/icon/vernier.png"));
    return p;
}

QString notePictureFor(const TunerPictures &pictures, int note) {
    return note >= 0 && note < pictures.notes.size() ? pictures.notes.at(note) : QString();
}

QString stringPictureFor(const TunerPictures &pictures, int mode, int stringNumber) {
    if (stringNumber < 1) return {};
    if (mode == 3) {
        if (stringNumber <= 4) return pictures.strings.value(stringNumber - 1);
        if (stringNumber == 5) return pictures.lowString;
        return {};
    }
    return stringNumber <= pictures.strings.size() ? pictures.strings.at(stringNumber - 1) : QString();
}

FlatButtonLook flatButtonLook(int mode, int xmode) {
    FlatButtonLook look;
    look.shown = mode != 0;
    look.doubleFlat = xmode == 2;
    look.opacity = xmode != 0 ? 1.0 : 0.4;
    return look;
}

int nextFlatValue(int xmode) { return xmode + 1 > 2 ? 0 : xmode + 1; }
bool isMuted(int tunerMute) { return tunerMute == 1; }
int muteTapValue(int tunerMute) { return isMuted(tunerMute) ? 0 : 1; }

// ---------------------------------------------------------------- option list

int tunerOptionRowHeight() { return std::max(1, controls::wi(60)); }

controls::OptionListPopup *tunerOptionList(const QStringList &options, int selected, int width, int maxHeight,
                                           QColor accent) {
    controls::OptionListConfig config;
    config.options = options;
    config.selectedIndex = selected;
    config.rowHeight = tunerOptionRowHeight();
    config.width = std::max(1, width);
    config.maxHeight = std::max(0, maxHeight);
    config.fill = QColor(0x1b, 0x1b, 0x1b);
    config.radius = 8;
    config.rowBuilder = [accent](const QString &option, int, bool isSelected) -> QWidget * {
        auto *row = new QLabel(option);
        row->setAlignment(Qt::AlignCenter);
        QFont f = row->font();
        f.setPixelSize(std::max(10, controls::sp(36)));
        row->setFont(f);
        row->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(isSelected ? accent.name() : QStringLiteral("white")));
        return row;
    };
    config.onSelect = [](int index) {
        controls::DialogLayer::instance().dismiss(kTunerOptionListTag, false, controls::CloseKind::Attach, index);
    };
    auto *list = new controls::OptionListPopup(std::move(config));
    list->setObjectName(QStringLiteral("tunerOptionList"));
    return list;
}

// ---------------------------------------------------------------- selector

namespace {
class SelectorBox : public QWidget {
public:
    SelectorBox(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("tunerSelectorBox"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#tunerSelectorBox { background: black; border-radius: 8px; }"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};
} // namespace

TunerOptionSelector::TunerOptionSelector(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_label = new QLabel(m_config.label, this);
    m_label->setStyleSheet(QStringLiteral("color: white;"));
    QFont f = m_label->font();
    f.setPixelSize(std::max(10, controls::sp(36)));
    m_label->setFont(f);
    // Side by side, the boxes of a settings column line up.
    if (!m_config.labelAbove) m_label->setMinimumWidth(controls::wi(440));
    m_box = new SelectorBox([this] { tap(); }, this);
    m_box->setMinimumHeight(controls::wi(80));
    m_box->setMinimumWidth(controls::wi(360));
    m_boxText = new QLabel(m_box);
    m_boxText->setAlignment(Qt::AlignCenter);
    m_boxText->setFont(f);
    auto *boxLay = new QHBoxLayout(m_box);
    boxLay->setContentsMargins(controls::wi(16), 0, controls::wi(16), 0);
    boxLay->addWidget(m_boxText);
    QBoxLayout *lay = m_config.labelAbove ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                          : static_cast<QBoxLayout *>(new QHBoxLayout(this));
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(controls::wi(12));
    lay->addWidget(m_label);
    lay->addWidget(m_box, 1);
    restyle();
}

void TunerOptionSelector::setCurrent(int current) {
    if (current == m_config.current) return;
    m_config.current = current;
    restyle();
}

QString TunerOptionSelector::shownText() const { return m_config.options.value(m_config.current); }

void TunerOptionSelector::restyle() {
    m_boxText->setText(shownText());
    const QColor c = m_config.enabled ? m_config.accent : QColor(255, 255, 255, 102);
    // The style sheet's rgba() takes its alpha as 0..255 (a fraction of 1 drew the text almost black):
    // the colour goes in whole, as #AARRGGBB.
    m_boxText->setStyleSheet(QStringLiteral("color: %1;").arg(c.name(QColor::HexArgb)));
}

bool TunerOptionSelector::listOpen() const {
    return controls::DialogLayer::instance().isOpen({controls::DialogKind::Attach}, kTunerOptionListTag);
}

void TunerOptionSelector::tap() {
    if (!m_config.enabled) return;
    const int current = m_config.current;
    if (m_config.onlyWithinRange && (current < 0 || current >= m_config.options.size())) return;
    if (listOpen()) return;
    // As wide as the box and at most as tall as the space above it.
    QWidget *host = controls::DialogLayer::instance().host();
    int spaceAbove = m_box->mapTo(window(), QPoint(0, 0)).y();
    if (host) spaceAbove = m_box->mapTo(host, QPoint(0, 0)).y();
    const int width = m_box->width();
    const QStringList options = m_config.options;
    const QColor accent = m_config.accent;
    controls::AttachedPopupOptions popup;
    popup.alignment = {0, -1};
    popup.tag = kTunerOptionListTag;
    auto future = controls::showAttachedPopup(
        m_box, [=](const controls::PopupTargetInfo &) -> QWidget * {
            return tunerOptionList(options, current, width, spaceAbove, accent);
        },
        [](const QRectF &r) { return QPointF(r.center().x(), r.top()); }, popup);
    QPointer<TunerOptionSelector> self(this);
    auto wait = [](QPointer<TunerOptionSelector> self, controls::DialogFuturePtr future, int current) -> QCoro::Task<void> {
        auto waiting = controls::waitDialog(future);
        const QVariant picked = co_await waiting;
        if (!self || picked.typeId() != QMetaType::Int) co_return;
        const int index = picked.toInt();
        if (self->m_config.onlyChanges && index == current) co_return;
        if (self->m_config.onChange) self->m_config.onChange(index);
    };
    wait(self, future, current);
}

control::PageOpener::Read tunerReadStep(TunerDevice *device) {
    return [device]() -> QCoro::Task<void> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](TunerDevice *d) -> QCoro::Task<void> {
            if (!d) co_return;
            auto reading = d->read();
            co_await reading;
        }(device);
    };
}

control::PageOpener::Step tunerSwitchOnStep(TunerDevice *device) {
    return [device] {
        if (device) device->setTunerEnabled(1);
    };
}

// ---------------------------------------------------------------- the third family's section

TunerSettingsPanel::TunerSettingsPanel(std::unique_ptr<TunerDevice> device, QColor accent, QWidget *parent)
    : QWidget(parent), m_device(std::move(device)), m_pictures(tunerPictures(frame::FamilySlot::Third)) {
    const TunerValues v = m_device ? m_device->values() : TunerValues{};
    m_modeIndex = v.tunerMode;
    const TunerReading r = m_device ? m_device->reading() : TunerReading{};
    setObjectName(QStringLiteral("tunerSettingsSection"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#tunerSettingsSection { background: #202020; border-radius: 8px; }"));

    auto *lay = new QVBoxLayout(this);
    lay->setSpacing(controls::wi(24));
    auto *title = new QLabel(frame::vk5aTexts().text(QStringLiteral("Tuner:")), this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPixelSize(std::max(10, controls::sp(40)));
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: white;"));
    lay->addWidget(title);

    auto *meterBox = new QWidget(this);
    meterBox->setObjectName(QStringLiteral("tunerMeterBox"));
    meterBox->setAttribute(Qt::WA_StyledBackground);
    meterBox->setStyleSheet(QStringLiteral("#tunerMeterBox { background: black; border-radius: 16px; }"));
    auto *meterLay = new QVBoxLayout(meterBox);
    m_meter = new FlowingTunerMeter(frame::TunerDisplay::Tuner_Flowing_Display, r.cents, r.state,
                                    [](const QString &p) { return tunerAssetPath(frame::FamilySlot::Third, p); }, meterBox);
    m_meter->setMinimumSize(controls::wi(480), controls::wi(160));
    meterLay->addWidget(m_meter, 1);
    meterLay->addWidget(makeTunerScaleRow(m_pictures.vernier, meterBox));
    lay->addWidget(meterBox);

    auto *row = new QHBoxLayout;
    m_notes = new NoteDisplay(this);
    m_notes->setMinimumSize(controls::wi(240), controls::wi(166));
    row->addWidget(m_notes);
    m_mute = new TunerImageButton(this);
    m_mute->setMinimumSize(controls::wi(120), controls::wi(120));
    m_flat = new TunerImageButton(this);
    m_flat->setMinimumSize(controls::wi(120), controls::wi(120));
    row->addWidget(m_mute);
    row->addWidget(m_flat);
    row->addStretch(1);
    lay->addLayout(row);

    auto selector = [&](const QString &label, QStringList options, int current, std::function<void(int)> onChange,
                        bool enabled) {
        TunerOptionSelector::Config c;
        c.current = current;
        c.options = std::move(options);
        c.label = label;
        c.onChange = std::move(onChange);
        c.enabled = enabled;
        c.labelAbove = true;
        c.accent = accent;
        auto *s = new TunerOptionSelector(c, this);
        lay->addWidget(s);
        return s;
    };
    TunerDevice *d = m_device.get();
    m_mode = selector(QStringLiteral("Tuning Mode:"), tunerModeOptions(), v.tunerMode,
                      [d](int i) { if (d) d->changeSetting(TunerField::tunerMode, i); }, true);
    m_display = selector(QStringLiteral("Tuning Display:"), tunerDisplayOptions(), 0, {}, false);
    m_reference = selector(QStringLiteral("A4:"), tunerReferenceOptions(), v.tunerPitch,
                           [d](int i) { if (d) d->changeSetting(TunerField::tunerPitch, i); }, true);
    lay->addStretch(1);

    m_mute->setAction([this] {
        if (m_device) m_device->changeSetting(TunerField::tunerMute, muteTapValue(m_device->values().tunerMute));
    });
    m_flat->setAction([this] {
        if (!m_device || !flatButtonLook(m_modeIndex, 0).shown) return;
        m_device->changeSetting(TunerField::xmode, nextFlatValue(m_device->values().xmode));
    });

    m_veil = new QWidget(this);
    m_veil->setAttribute(Qt::WA_StyledBackground);
    m_veil->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 38);"));
    m_veil->raise();

    if (m_device && m_device->controller())
        connect(m_device->controller(), &control::FamilyController::looperTunerChanged, this, &TunerSettingsPanel::refresh);
    refresh();

    // The start routine: read, switch on after the settle time unless closed, then shown as loaded.
    QPointer<TunerSettingsPanel> self(this);
    control::PageOpener::Read read = tunerReadStep(d);
    control::PageOpener::Step switchOn = tunerSwitchOnStep(d);
    control::PageOpener::Step loaded = [self] {
        if (!self) return;
        self->m_loaded = true;
        self->refresh();
    };
    m_loaded = false;
    m_opener.openTunerPage(std::move(read), std::move(switchOn), std::move(loaded));
}

TunerSettingsPanel::~TunerSettingsPanel() { dispose(); }

void TunerSettingsPanel::dispose() {
    if (m_viewState.disposed) return;
    m_opener.leave();
    tools::disposeFirstFamilyTunerView(m_viewState, m_device.get());
}

void TunerSettingsPanel::refresh() {
    if (!m_device) return;
    const TunerValues v = m_device->values();
    const TunerReading r = m_device->reading();
    m_modeIndex = v.tunerMode;
    m_meter->setValues(r.cents, r.state);
    m_notes->setContent(stringPictureFor(m_pictures, m_modeIndex, r.stringNumber), notePictureFor(m_pictures, r.note),
                        r.state != 0);
    m_mute->setPicture(isMuted(v.tunerMute) ? m_pictures.muteOff : m_pictures.muteOn);
    const FlatButtonLook flat = flatButtonLook(m_modeIndex, v.xmode);
    m_flat->setPicture(flat.shown ? (flat.doubleFlat ? m_pictures.flat2 : m_pictures.flat) : QString(), flat.opacity);
    m_mode->setCurrent(v.tunerMode);
    m_reference->setCurrent(v.tunerPitch);
    m_veil->setVisible(!m_loaded);
}

void TunerSettingsPanel::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    m_veil->setGeometry(rect());
}

} // namespace zyvo::tools
