#include "app/cloud/slide_captcha.h"

#include "app/cloud/account_texts.h"
#include "app/cloud/cloud_dialogs.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QEasingCurve>

#include <algorithm>
#include <exception>

namespace zyvo::cloud {

double captchaOffset(double fraction, const SlideCaptchaData &data) {
    return fraction * (data.captchSize.width() - data.tileSize.width());
}

CaptchaGeometry captchaGeometry(const SlideCaptchaData &data, double pictureWidth) {
    CaptchaGeometry g;
    g.trackLength = CaptchaGeometry::kPanelWidth - 2 * CaptchaGeometry::kTrackInset;
    g.pictureWidth = pictureWidth;
    const double cw = data.captchSize.width();
    if (cw <= 0) return g;
    g.thumbWidth = data.tileSize.width() * g.trackLength / cw;
    g.pieceWidth = data.tileSize.width() * pictureWidth / cw;
    g.pieceTop = data.slideY * pictureWidth / cw;
    g.pictureHeight = data.captchSize.height() * pictureWidth / cw;
    return g;
}

void SlideCaptchaSlider::setValue(double v) { m_value = std::clamp(v, 0.0, 1.0); }

void SlideCaptchaSlider::dragStart(double globalX) {
    m_origin = globalX;
    m_value = 0;
}

void SlideCaptchaSlider::dragUpdate(double globalX, double travel) {
    if (travel <= 0) return;
    setValue((globalX - m_origin) / travel);
}

double captchaShakeOffset(double t) {
    static const double points[] = {0, -10, 10, -10, 10, 0};
    static const double weights[] = {1, 2, 2, 2, 1};
    t = std::clamp(t, 0.0, 1.0);
    const double total = 8;
    double start = 0;
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1, 1));
    for (int i = 0; i < 5; ++i) {
        const double end = start + weights[i] / total;
        if (t <= end || i == 4) {
            const double local = (t - start) / (end - start);
            const double eased = curve.valueForProgress(std::clamp(local, 0.0, 1.0));
            return points[i] + (points[i + 1] - points[i]) * eased;
        }
        start = end;
    }
    return 0;
}

namespace {

// The "finish" half of the step: it runs on after the puzzle has closed.
QCoro::Task<void> sendStartRequest(double offset, CaptchaStartRequest startRequest) {
    co_await engine::timers().sleep(200);
    auto &ui = cloudUi();
    if (ui.showLoading) ui.showLoading();
    ApiResult<ReplyMap> result;
    try {
        auto starting = startRequest(offset);
        result = co_await starting;
    } catch (const std::exception &e) {
        result = ApiResult<ReplyMap>::failure(QString::fromUtf8(e.what()));
    }
    if (ui.dismissLoading) ui.dismissLoading();
    if (!result.success) {
        if (ui.toastMessage) ui.toastMessage(accountFailureText(result, "Failed to send the code"));
        co_return;
    }
    QString sent;
    if (result.data) {
        const QVariant inner = result.data->value(QStringLiteral("data"));
        if (inner.typeId() == QMetaType::QVariantMap) sent = inner.toMap().value(QStringLiteral("message")).toString();
    }
    if (sent.isEmpty()) sent = accountText("Sent successfully, please check your email");
    if (ui.toast) ui.toast(sent);
}

} // namespace

QCoro::Task<frame::OperationResult<QVariant>> requestCodeWithCaptcha(HttpClientCore &core, CaptchaStartRequest startRequest) {
    using Result = frame::OperationResult<QVariant>;
    auto &ui = cloudUi();
    std::optional<QJsonValue> reply;
    QString thrown;
    if (ui.showLoading) ui.showLoading();
    try {
        CaptchaService captcha(core);
        auto fetching = captcha.getSlideCaptcha();
        reply = co_await fetching;
    } catch (const CloudError &e) {
        thrown = e.message();
    } catch (const std::exception &e) {
        thrown = QString::fromUtf8(e.what());
    }
    // The overlay goes on every path, also when the fetch threw.
    if (ui.dismissLoading) ui.dismissLoading();
    if (!thrown.isEmpty()) {
        engine::zlog(QStringLiteral("getSlideCaptcha error ") + thrown);
        // The fetch throws for a body that is not JSON and for a request that got no HTTP answer.
        if (thrown == QLatin1String("captcha reply is not JSON")) co_return Result::fail(accountText("Captcha failed"));
        if (thrown == QLatin1String("request timeout")) co_return Result::fail(accountErrorText(thrown, "Captcha failed"));
        co_return Result::fail(accountText("Please check your network connection."));
    }
    if (!reply) co_return Result::fail(accountText("Captcha failed"));
    const std::optional<SlideCaptchaData> data = slideCaptchaFromReply(*reply);
    if (!data) co_return Result::fail(accountText("Captcha failed"));
    if (!ui.showCaptcha) co_return Result::fail(accountText("Captcha failed"));

    const SlideCaptchaData puzzle = *data;
    auto closed = ui.showCaptcha(puzzle, [puzzle, startRequest](double fraction, QString action) {
        if (action != QLatin1String("finish")) return;
        sendStartRequest(captchaOffset(fraction, puzzle), startRequest);
    });
    if (closed) co_await controls::waitDialog(closed);
    co_return Result::ok(reply->toVariant());
}

} // namespace zyvo::cloud
