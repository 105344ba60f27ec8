#pragma once

// The flowing deviation display of the second and third families' tuners: idle without a note, a fixed
// in-tune picture within 3 cents, otherwise a four-frame animation on the flat or sharp side that steps
// faster the further the pitch is off.

#include "app/frame/enums.h"
#include "engine/timers.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace zyvo::tools {

// Milliseconds between two frame steps for a deviation in cents (255 ms below 5 cents, 20 ms from 49).
int meterStepInterval(double cents);

enum class MeterPicture { idle, inTune, flat, sharp };
// The picture for an owner's values: idle without a note and at exactly 0, in tune within 3 cents.
MeterPicture meterPictureFor(int active, double cents);
// The picture's path below the asset root ("assets/image/settings/tuner/..."); frame 0..3 for the sides.
QString meterPicturePath(MeterPicture picture, int frame);

class FlowingTunerMeter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;
    // assetPath: the owner family's rule (withAssetRoot, stompAssetPath); the path unchanged when none.
    FlowingTunerMeter(frame::TunerDisplay display, double cents, int active,
                      std::function<QString(const QString &)> assetPath = {}, QWidget *parent = nullptr);
    ~FlowingTunerMeter() override;

    // The owner's rebuild: a changed active value or deviation is taken and redrawn at once.
    void setValues(double cents, int active);

    frame::TunerDisplay display() const { return m_display; }
    double cents() const { return m_cents; }
    int active() const { return m_active; }
    int frameIndex() const { return m_frame; }
    MeterPicture picture() const { return meterPictureFor(m_active, m_cents); }
    // The resolved path of the picture shown now.
    QString currentPicturePath() const;
    // How often the meter asked to be redrawn (owner changes and frame steps).
    int redrawCount() const { return m_redraws; }

    QSize sizeHint() const override { return {480, 160}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void scheduleTick();
    void tick();
    void redraw();

    frame::TunerDisplay m_display;
    double m_cents;
    int m_active;
    std::function<QString(const QString &)> m_assetPath;
    int m_frame = 0;
    bool m_stepTimeSet = false;
    qint64 m_lastStep = 0;
    int m_redraws = 0;
    engine::TimerHandle m_ticker;
};

} // namespace zyvo::tools
