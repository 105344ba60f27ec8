#pragma once

#include "app/controls/gain_sliders.h"
#include "app/record/track_editing_model.h"
#include "app/record/track_waveform_view.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <optional>

namespace zyvo::record {

// "mm:ss.hh" of a position within the hour; "00:00.00" for none.
QString editorTimeText(std::optional<Micros> t);
// None for a change that is no interruption of the page (the focus moving to another window).
std::optional<AppLifecycle> lifecycleFromQt(Qt::ApplicationState state);

// The page pushed as "otgEditorPage": the two tracks, their levels, the mix preview and the save.
class TrackEditingPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLoadDelayMs = 1000;
    explicit TrackEditingPage(TrackEditingArgs args, QWidget *parent = nullptr);
    ~TrackEditingPage() override;
    TrackEditingModel &model() { return *m_model; }

    TrackWaveformView *waveformView() const { return m_waveform; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *playButton() const { return m_play; }
    controls::BipolarGainSlider *recSlider() const { return m_recSlider; }
    QLabel *positionLabel() const { return m_positionLabel; }
    QLabel *statusText() const { return m_statusText; }
    QWidget *statusLayer() const { return m_statusLayer; }
    // Whether the play button shows the play picture (else the pause picture).
    bool showsPlayIcon() const;

signals:
    void backRequested();

protected:
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    // Each part of the page redraws on its own signal of the model.
    void refresh();
    void refreshPlayback();
    void refreshTracks();
    void refreshPosition();
    void refreshLevels();
    void refreshStatus();
    TrackEditingUi makeUi();
    std::unique_ptr<TrackEditingModel> m_model;
    TrackWaveformView *m_waveform = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_default = nullptr;
    QPushButton *m_preview = nullptr;
    controls::BipolarGainSlider *m_recSlider = nullptr;
    controls::BipolarGainSlider *m_playbackSlider = nullptr;
    QLabel *m_recLabel = nullptr;
    QLabel *m_playbackLabel = nullptr;
    QLabel *m_positionLabel = nullptr;
    QLabel *m_durationLabel = nullptr;
    QWidget *m_statusLayer = nullptr;
    QLabel *m_statusText = nullptr;
    QWidget *m_spinner = nullptr;
    bool m_started = false;
    bool m_refreshing = false;
};

} // namespace zyvo::record
