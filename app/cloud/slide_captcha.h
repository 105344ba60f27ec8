#pragma once

#include "app/cloud/account_services.h"
#include "app/frame/operation_result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace zyvo::cloud {

class CloudAccountModel;

// The piece's offset the service judges, in the puzzle picture's own pixels: the slider fraction times
// the travel (picture width less piece width), 0 at the far left.
double captchaOffset(double fraction, const SlideCaptchaData &data);

// Where the puzzle's parts stand, in design units, for a slider fraction.
struct CaptchaGeometry {
    static constexpr double kPanelWidth = 1800;
    static constexpr double kTrackInset = 60;
    static constexpr double kPictureMargin = 120;
    double trackLength = 0;  // L
    double thumbWidth = 0;   // the piece's share of the track
    double pictureWidth = 0; // P
    double pieceWidth = 0;
    double pieceTop = 0;
    double pictureHeight = 0;
    double thumbTravel() const { return trackLength - thumbWidth; }
    double thumbLeft(double v) const { return v * (trackLength - thumbWidth); }
    double pieceLeft(double v) const { return v * (pictureWidth - pieceWidth); }
};
CaptchaGeometry captchaGeometry(const SlideCaptchaData &data, double pictureWidth = CaptchaGeometry::kPanelWidth -
                                                                                    2 * CaptchaGeometry::kPictureMargin);

// The slider's drag: a drag start takes the pointer's x as its origin and starts from 0, an update puts the
// fraction at (x - origin) / travel within 0..1, and the end either finishes (fraction above 0) or asks for
// the shake and a reset.
class SlideCaptchaSlider {
public:
    enum class End { finish, shake };
    double value() const { return m_value; }
    void setValue(double v);
    void dragStart(double globalX);
    void dragUpdate(double globalX, double travel);
    End dragEnd() const { return m_value > 0 ? End::finish : End::shake; }

private:
    double m_origin = 0;
    double m_value = 0;
};

// The sideways shake of the picture after a drag that did not count: 0, -10, 10, -10, 10, 0 logical
// pixels over segments weighted 1, 2, 2, 2, 1, each eased in and out; t runs from 0 to 1.
double captchaShakeOffset(double t);

// The puzzle step before a code is e-mailed: fetch the puzzle under the loading overlay, show it, and
// on "finish" send the start request with the offset (200 ms later, under the overlay), toasting what
// it answers. Fails with the captcha-failure text when no puzzle came (or the client's own text for no
// network or no answer in time).
using CaptchaStartRequest = std::function<QCoro::Task<ApiResult<ReplyMap>>(double offset)>;
QCoro::Task<frame::OperationResult<QVariant>> requestCodeWithCaptcha(HttpClientCore &core, CaptchaStartRequest startRequest);

} // namespace zyvo::cloud
