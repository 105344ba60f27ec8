#pragma once

// The small views the tuner page and the tuner settings section share: the note display, the picture
// buttons, the first family's needle strip and the scale row under a meter.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::tools {

// The string-number picture and the note picture side by side (widths 33 : 4 : 83); while no note is heard
// both are hidden, keeping their place, and two short white bars are drawn in the middle instead.
class NoteDisplay : public QWidget {
    Q_OBJECT
public:
    explicit NoteDisplay(QWidget *parent = nullptr);
    void setContent(const QString &numberPicture, const QString &notePicture, bool noteHeard);
    QString numberPicture() const { return m_number; }
    QString notePicture() const { return m_note; }
    bool showsDashes() const { return !m_heard; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_number, m_note;
    bool m_heard = false;
};

// A picture that runs an action when tapped, drawn at a given opacity.
class TunerImageButton : public QWidget {
    Q_OBJECT
public:
    explicit TunerImageButton(QWidget *parent = nullptr);
    void setPicture(const QString &path, double opacity = 1);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    QString picture() const { return m_picture; }
    double opacity() const { return m_opacity; }
    void tap();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QString m_picture;
    double m_opacity = 1;
    std::function<void()> m_action;
};

// What the first family's needle strip shows for the page's copy v of the device value (0..100, 50 in
// tune) and the reading's state.
struct NeedleLook {
    std::optional<int> needle; // picture 1..51 over the base picture
    bool accurate = false;     // the in-tune mark
};
NeedleLook needleLook(double v, int state);

// The first family's needle strip: the base picture, the needle picture over it, the in-tune mark centred.
class NeedleStrip : public QWidget {
    Q_OBJECT
public:
    NeedleStrip(QStringList needles, QString accurate, QWidget *parent = nullptr);
    void setReading(double v, int state);
    NeedleLook look() const { return m_look; }
    QSize sizeHint() const override { return {600, 300}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QStringList m_needles;
    QString m_accurate;
    NeedleLook m_look;
};

// "-50" and "+50" under a meter, each with the scale mark turned a quarter turn toward it (none when
// the picture is empty).
QWidget *makeTunerScaleRow(const QString &vernier, QWidget *parent = nullptr);

} // namespace zyvo::tools
