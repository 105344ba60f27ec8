#pragma once

// The tuner's settings controls: the option selector and its option list, the picture tables every tuner
// page starts with, and the third family's "Tuner:" section of its device settings page.

#include "app/control/page_openers.h"
#include "app/controls/option_popups.h"
#include "app/tools/screen_disposal.h"
#include "app/frame/service_registry.h"
#include "app/tools/tuner_state.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace zyvo::tools {

class FlowingTunerMeter;
class NoteDisplay;
class TunerImageButton;

// ---- option lists ----
QStringList tunerModeOptions();      // "Chromatic", "Guitar Standard", "Guitar Compensated", "Bass"
QStringList tunerReferenceOptions(); // "430Hz" .. "450Hz" (21)
QStringList tunerDisplayOptions();   // "Flowing Display", "Standard Display"

// ---- the opening steps ----
// The tuner opener's first two steps for a device: read it, then switch its tuner on.
control::PageOpener::Read tunerReadStep(TunerDevice *device);
control::PageOpener::Step tunerSwitchOnStep(TunerDevice *device);

// ---- picture tables ----
// The family's asset rule applied to a path (first family: the resource root; second: withAssetRoot;
// third: stompAssetPath).
QString tunerAssetPath(frame::FamilySlot family, const QString &path);
// Every picture list of a tuner page state, already resolved for its family.
struct TunerPictures {
    QStringList notes;       // 12, by note index from A
    QStringList strings;     // 6, string n at n - 1
    QString lowString;       // "Tuner_Number_L.png"
    QStringList needles;     // first family only: 52 ("tuner_pic/tuner_0.png" .. "tuner_51.png")
    QString accurate;        // first family only
    QStringList sharpFrames; // tuner_1_6 .. tuner_1_9
    QStringList flatFrames;  // tuner_1_1 .. tuner_1_4
    QString muteOn, muteOff, flat, flat2, vernier;
};
TunerPictures tunerPictures(frame::FamilySlot family);

// The note picture for a reading; empty outside 0..11.
QString notePictureFor(const TunerPictures &pictures, int note);
// The string-number picture for a mode and string number; empty for none (0, above 6, and in Bass above 5,
// where 5 shows the low-string picture).
QString stringPictureFor(const TunerPictures &pictures, int mode, int stringNumber);

struct FlatButtonLook {
    bool shown = false;  // not in Chromatic
    bool doubleFlat = false;
    double opacity = 1;  // 0.4 while flat tuning is off
};
FlatButtonLook flatButtonLook(int mode, int xmode);
// 0 -> 1 -> 2 -> 0.
int nextFlatValue(int xmode);
// Muted shows the sound-off picture; a tap unmutes (0) or mutes (1).
bool isMuted(int tunerMute);
int muteTapValue(int tunerMute);

// The option list of a selector: the library's option list with one 60-unit row per option on the tuner's
// dark box, the selected one in the accent; a tap closes the tuner's list with the row's index.
controls::OptionListPopup *tunerOptionList(const QStringList &options, int selected, int width, int maxHeight,
                                           QColor accent);
int tunerOptionRowHeight();

inline const QString kTunerOptionListTag = QStringLiteral("tunerOptionList");

// One settings row: a label and a rounded box with the current option (accent colour; white at 40 % when
// disabled). A tap on an enabled box opens the option list attached above it; a chosen index goes to the
// change handler, a dismissed list calls nothing.
class TunerOptionSelector : public QWidget {
    Q_OBJECT
public:
    struct Config {
        int current = 0;
        QStringList options;
        QString label;
        std::function<void(int)> onChange;
        bool enabled = true;
        bool labelAbove = false;     // the settings section's form; the page's puts the label to the left
        bool onlyWithinRange = false; // the second family: opens only while current is one of the options
        bool onlyChanges = false;     // the second family: reports only an index that differs
        QColor accent = QColor(111, 245, 240);
    };
    explicit TunerOptionSelector(Config config, QWidget *parent = nullptr);
    void setCurrent(int current);
    int current() const { return m_config.current; }
    QString shownText() const;
    bool isSelectorEnabled() const { return m_config.enabled; }
    QWidget *box() const { return m_box; }
    QLabel *label() const { return m_label; }
    // The tap on the box: opens the list (when allowed) and waits for it.
    void tap();
    bool listOpen() const;

private:
    void restyle();
    Config m_config;
    QLabel *m_label = nullptr;
    QWidget *m_box = nullptr;
    QLabel *m_boxText = nullptr;
};

// The third family's "Tuner:" section: the live tuner (flowing meter, scale, note display) and the tuning
// mode, display, A4, mute and flat controls; every write goes through applyTunerSettings with its loading
// overlay. Reads the tuner when created and switches it on 300 ms later unless closed first; a translucent
// black layer covers it until the read has finished.
class TunerSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TunerSettingsPanel(std::unique_ptr<TunerDevice> device, QColor accent = QColor(111, 245, 240),
                                QWidget *parent = nullptr);
    ~TunerSettingsPanel() override;
    void dispose();
    void refresh();

    bool isLoaded() const { return m_loaded; }
    bool isClosed() const { return m_opener.hasLeft(); }
    TunerDevice *device() const { return m_device.get(); }
    FlowingTunerMeter *meter() const { return m_meter; }
    NoteDisplay *noteDisplay() const { return m_notes; }
    TunerOptionSelector *modeSelector() const { return m_mode; }
    TunerOptionSelector *displaySelector() const { return m_display; }
    TunerOptionSelector *referenceSelector() const { return m_reference; }
    TunerImageButton *muteButton() const { return m_mute; }
    TunerImageButton *flatButton() const { return m_flat; }
    QWidget *veil() const { return m_veil; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    std::unique_ptr<TunerDevice> m_device;
    TunerPictures m_pictures;
    int m_modeIndex = 0;
    bool m_loaded = false;
    control::PageOpener m_opener;
    tools::ToolViewState m_viewState;
    FlowingTunerMeter *m_meter = nullptr;
    NoteDisplay *m_notes = nullptr;
    TunerOptionSelector *m_mode = nullptr;
    TunerOptionSelector *m_display = nullptr;
    TunerOptionSelector *m_reference = nullptr;
    TunerImageButton *m_mute = nullptr;
    TunerImageButton *m_flat = nullptr;
    QWidget *m_veil = nullptr;
};

} // namespace zyvo::tools
