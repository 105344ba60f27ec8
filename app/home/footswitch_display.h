#pragma once

// The third family's footswitch display in the preset bar: what the device's footswitches do, from the
// footswitch settings bytes (byte 0 the mode, bytes 1-3 colour indexes).

#include <QByteArray>
#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

namespace zyvo::home {

// The footswitch colours the stomp mode tints its pictures with, by colour index (an index outside the list
// takes white).
QColor footswitchColour(int index);

class FootswitchDisplay : public QWidget {
    Q_OBJECT
public:
    enum class Mode { none, preset, scene, stomp };
    explicit FootswitchDisplay(QWidget *parent = nullptr);
    // Fewer than 6 bytes show nothing.
    void setSettingsBytes(const std::optional<QByteArray> &bytes);
    Mode mode() const { return m_mode; }
    QString caption() const;
    // The three pictures' tints in scene and stomp modes.
    QList<QColor> tints() const { return m_tints; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Mode m_mode = Mode::none;
    QList<QColor> m_tints;
};

} // namespace zyvo::home
