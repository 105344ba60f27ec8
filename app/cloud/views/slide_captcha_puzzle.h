#pragma once

#include "app/cloud/slide_captcha.h"
#include "engine/timers.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace zyvo::cloud {

class CaptchaPictureArea;
class CaptchaSliderTrack;

// The slide puzzle: header, refresh control, the picture with its loose piece, the slider and the hint.
// A drag of the thumb moves the piece; a release right of the start reports "finish" and closes the
// dialog with true, a release at the start shakes the picture and resets.
class SlideCaptchaPuzzle : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(double fraction, QString action)>;
    SlideCaptchaPuzzle(SlideCaptchaData data, Action onCaptchaAction, QWidget *parent = nullptr);

    const SlideCaptchaData &data() const { return m_data; }
    const SlideCaptchaSlider &slider() const { return m_slider; }
    CaptchaGeometry geometry() const;
    double shakeOffset() const { return m_shake; }
    QWidget *refreshControl() const { return m_refresh; }
    // The drag steps (the thumb's mouse events drive them); x is the pointer's global x in logical pixels.
    void dragStart(double globalX);
    void dragUpdate(double globalX);
    void dragEnd();
    // The refresh control's and a failed drag's reset: "refresh", then the slider back to 0 in 200 ms at most.
    void reset();
    // Logical pixels of the thumb's travel.
    double thumbTravelPixels() const;
    std::function<void(bool)> onClose; // default: the dialog layer's top dialog closes with true

private:
    void animateTo0();
    void shake();
    void shakeFrame();
    qint64 m_shakeStart = 0;
    void refreshGeometry();
    SlideCaptchaData m_data;
    Action m_action;
    SlideCaptchaSlider m_slider;
    QPixmap m_main, m_tile;
    double m_shake = 0;
    CaptchaPictureArea *m_picture = nullptr;
    CaptchaSliderTrack *m_track = nullptr;
    QWidget *m_refresh = nullptr;
    engine::TimerHandle m_anim;
    engine::TimerHandle m_shakeAnim;
    friend class CaptchaPictureArea;
    friend class CaptchaSliderTrack;
};

// Registers the puzzle as what the captcha step shows.
void installCaptchaPresenter();

} // namespace zyvo::cloud
