#pragma once

// The top of the family home page: the preset row (star marker, preset number box, preset name) and the
// tempo and scene row ("Bpm:" and the tempo, S1/S2/S3, scene copy, the preset level box).

#include "app/codec/fields.h"
#include "app/controls/send_throttle.h"

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}
namespace zyvo::controls {
class FadingValue;
class TextInputBox;
}

namespace zyvo::families::qt40 {

// The largest data size the app sends over a MIDI link (BLE-MIDI or host MIDI).
inline constexpr int maxMidiLinkTransferBytes = 2048000;

// Stores the bytes into the block; another length fails with "length not match" and keeps the block as it was.
inline void setByteBlockBytes(codec::ByteBlockField &field, const QByteArray &bytes) { field.setData(bytes); }

// The fill of a scene button: S1 green, S2 orange, S3 cyan.
QColor homeSceneColour(int scene);

// A rounded star; cyan while the current scene has unsaved changes, else black. A change of colour fades
// over kFadeMs.
class StarMarker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 250;
    explicit StarMarker(QWidget *parent = nullptr);
    void setLit(bool lit);
    bool isLit() const { return m_lit; }
    // How far the star has turned cyan: 0 black, 1 cyan.
    double litAmount() const;
    QColor fillColour() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_lit = false;
    controls::FadingValue *m_fade = nullptr;
};

class Qt40HomeTopRows : public QWidget {
    Q_OBJECT
public:
    Qt40HomeTopRows(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent = nullptr);
    void refresh();

    StarMarker *star() const { return m_star; }
    QPushButton *numberBox() const { return m_number; }
    controls::TextInputBox *nameField() const { return m_name; }
    QLabel *bpmLabel() const { return m_bpmLabel; }
    controls::TextInputBox *tempoField() const { return m_tempo; }
    QPushButton *sceneButton(int n) const { return m_scenes[n]; }
    QWidget *volumeBox() const { return m_volume; }
    // The speaker (opens the level slider) and the typed level.
    QWidget *levelIcon() const { return m_levelIcon; }
    controls::TextInputBox *levelField() const { return m_level; }

    void tapScene(int n);

private:
    void submitName(const QString &entry);
    void submitTempo(const QString &entry);
    void submitLevel(const QString &entry);
    control::Qt40Commands &m_controller;
    const control::Qt40StateModel &m_model;
    QPointer<control::Qt40Commands> m_guard;
    StarMarker *m_star = nullptr;
    QPushButton *m_number = nullptr;
    controls::TextInputBox *m_name = nullptr;
    QLabel *m_bpmLabel = nullptr;
    controls::TextInputBox *m_tempo = nullptr;
    QPushButton *m_scenes[3] = {nullptr, nullptr, nullptr};
    QWidget *m_copy = nullptr;
    QWidget *m_volume = nullptr;
    QWidget *m_levelIcon = nullptr;
    controls::TextInputBox *m_level = nullptr;
    controls::SendThrottle m_levelThrottle, m_tempoThrottle;
};

} // namespace zyvo::families::qt40
