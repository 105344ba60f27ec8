#pragma once

// The full-screen tuner of a connected device, one plan for the three families: it switches the device's
// tuner on when it opens (after reading it, 300 ms later unless closed by then) and off when it closes,
// shows the live reading the controller keeps, and sends the mute, flat, mode and reference changes
// through the family's controller.

#include "app/control/page_openers.h"
#include "app/tools/screen_disposal.h"
#include "app/tools/tuner_settings.h"
#include "app/tools/tuner_state.h"

#include <QColor>
#include <QWidget>

#include <memory>

class QLabel;

namespace zyvo::controls {
class TitledPage;
}

namespace zyvo::tools {

class FlowingTunerMeter;
class NeedleStrip;
class NoteDisplay;
class TunerImageButton;

class TunerPage : public QWidget {
    Q_OBJECT
public:
    explicit TunerPage(std::unique_ptr<TunerDevice> device, QColor accent = QColor(111, 245, 240),
                       QWidget *parent = nullptr);
    ~TunerPage() override;

    // The closing steps: closed flag, start timer cancelled, tuner off (not awaited), reading zeroed.
    void dispose();
    // Rebuilds from the controller's tuner settings and reading.
    void refresh();

    frame::FamilySlot family() const { return m_family; }
    TunerDevice *device() const { return m_device.get(); }
    bool isClosed() const { return m_opener.hasLeft(); }
    bool startPending() const { return m_opener.stepPending(); }
    bool isReady() const { return m_ready; }
    double deviation() const { return m_deviation; }
    const TunerPictures &pictures() const { return m_pictures; }

    QLabel *title() const { return m_title; }
    // The page frame around the tuner: its back control leaves the page.
    controls::TitledPage *frame() const { return m_frame; }
    FlowingTunerMeter *meter() const { return m_meter; }     // second and third families
    NeedleStrip *needleStrip() const { return m_needles; }   // first family
    NoteDisplay *noteDisplay() const { return m_notes; }
    TunerImageButton *muteButton() const { return m_mute; }
    TunerImageButton *flatButton() const { return m_flat; }  // none in the second family
    TunerOptionSelector *modeSelector() const { return m_mode; }
    TunerOptionSelector *referenceSelector() const { return m_reference; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void start();

    std::unique_ptr<TunerDevice> m_device;
    frame::FamilySlot m_family;
    TunerPictures m_pictures;
    control::PageOpener m_opener;
    tools::ToolViewState m_viewState;
    int m_modeIndex = 0;
    double m_deviation = 0;
    bool m_ready = false;

    QLabel *m_title = nullptr;
    controls::TitledPage *m_frame = nullptr;
    FlowingTunerMeter *m_meter = nullptr;
    NeedleStrip *m_needles = nullptr;
    NoteDisplay *m_notes = nullptr;
    TunerImageButton *m_mute = nullptr;
    TunerImageButton *m_flat = nullptr;
    QWidget *m_flatPlace = nullptr;
    TunerOptionSelector *m_mode = nullptr;
    TunerOptionSelector *m_reference = nullptr;
    QWidget *m_veil = nullptr;
};

// The tuner page of a family from its registry's controller (the dialog body of "TunerDialog" and the
// "tunerPage" routes); none without a controller.
TunerPage *makeTunerPage(frame::FamilySlot family, frame::ServiceRegistry &registry, QWidget *parent = nullptr);
// The route names of the first two families' tuner pages: "tunerPage_qt_40", "tunerPage_rb7k"; none for the third.
QString tunerPageRouteName(frame::FamilySlot family);

} // namespace zyvo::tools
