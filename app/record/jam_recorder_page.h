/*
 * Declares the recorder page and the two self-painted buttons it uses. The page stands between the
 * model and the widgets: input goes to the model, and the model's signals come back to the private
 * refresh methods. The buttons decide nothing themselves; they show the angle, picture or
 * recording look last set on them. Leaving the page and opening the editor are only announced as
 * signals, so navigation stays outside.
 */
#pragma once

#include "app/record/jam_recorder_model.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <memory>

namespace zyvo::controls {
class HoverMarqueeText;
class CameraPreviewView;
} // namespace zyvo::controls

namespace zyvo::record {

// An image button whose picture turns to a given fraction of a full turn over a set time.
class TurningIconButton : public QPushButton {
    Q_OBJECT
public:
    TurningIconButton(QString asset, int iconSize, QWidget *parent = nullptr);
    void setAsset(const QString &asset, std::optional<QString> pressedAsset = std::nullopt);
    void turnTo(double turns, int ms);
    double turns() const { return m_turns; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_asset;
    std::optional<QString> m_pressed;
    int m_iconSize;
    // In whole turns: the angle on screen, the angle where the current turn began, and the one it
    // ends at. At rest the first and last agree.
    double m_turns = 0, m_from = 0, m_target = 0;
    qint64 m_start = 0;
    int m_ms = 0;
    engine::TimerHandle m_step;
};

// The white ring with a red-orange circle (idle) or small rounded square (recording).
class RecordButton : public QPushButton {
    Q_OBJECT
public:
    explicit RecordButton(QWidget *parent = nullptr);
    // Changes the look only; the page calls it once the model reports that a take started or
    // ended.
    void setRecording(bool on) {
        m_recording = on;
        update();
    }
    bool recording() const { return m_recording; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_recording = false;
};

// The recorder module's index page: camera preview, backing track, levels and the record button.
class JamRecorderPage : public QWidget {
    Q_OBJECT
public:
    // The volume service is passed on to the model, which keeps the bare pointer, so it must stay
    // valid as long as the page.
    JamRecorderPage(frame::SystemVolumeService *volume, QWidget *parent = nullptr);
    ~JamRecorderPage() override;
    JamRecorderModel &model() { return *m_model; }
    void setUsbConnected(bool on);
    void setAccelerometer(std::shared_ptr<frame::AccelerometerSource> source);

    controls::HoverMarqueeText *musicTitle() const { return m_title; }
    QLabel *usbHint() const { return m_usbHint; }
    QLabel *elapsedLabel() const { return m_elapsed; }
    QSlider *recLevelSlider() const { return m_recSlider; }
    QSlider *playbackLevelSlider() const { return m_playbackSlider; }
    QLabel *addRemoveLabel() const { return m_addRemoveLabel; }
    TurningIconButton *playButton() const { return m_play; }
    TurningIconButton *switchButton() const { return m_switch; }
    RecordButton *recordButton() const { return m_record; }
    QString musicTitleText() const;

signals:
    void editorRequested(zyvo::record::TrackEditingArgs args);
    void backRequested();

protected:
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    // Each part of the page redraws on its own signal of the model.
    void refresh();
    void refreshMusic();
    void refreshLevels();
    void refreshRecording();
    void refreshElapsed();
    void refreshOrientation();
    void refreshActivity();
    void layoutPanel();
    // Destroyed before the child widgets, which the QWidget base deletes later; nothing in their
    // destruction may reach for the model.
    std::unique_ptr<JamRecorderModel> m_model;
    std::shared_ptr<frame::AccelerometerSource> m_accelerometer;
    controls::CameraPreviewView *m_preview = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_musicBar = nullptr;
    TurningIconButton *m_musicIcon = nullptr;
    controls::HoverMarqueeText *m_title = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_usbHint = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_recLabel = nullptr;
    QSlider *m_recSlider = nullptr;
    QLabel *m_playbackLabel = nullptr;
    QSlider *m_playbackSlider = nullptr;
    TurningIconButton *m_play = nullptr;
    TurningIconButton *m_addRemove = nullptr;
    QLabel *m_addRemoveLabel = nullptr;
    RecordButton *m_record = nullptr;
    TurningIconButton *m_switch = nullptr;
    bool m_usbConnected = false;
    // True only while refreshLevels moves the sliders, so their handlers can tell this from the
    // user's input.
    bool m_refreshing = false;
    bool m_started = false;
    // Set at the end of the first showEvent; until then neither shows nor hides are reported to
    // the model as page changes.
    bool m_everShown = false;
};

} // namespace zyvo::record
