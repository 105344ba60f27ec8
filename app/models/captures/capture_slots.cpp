/*
 * Gathers the file-kind, firmware and curve checks for capture slots, plus the request that
 * deletes a slot. The checks keep no state; sendCaptureSlotDelete is the one function here that
 * talks to the device, through the link it is given.
 */
#include "app/models/captures/capture_slots.h"

#include "app/frame/version.h"
#include "app/links/packaged_transfer.h"

#include <cmath>

namespace zyvo::models {

namespace {
constexpr int kSlotCommand = 88;
} // namespace

QStringList captureFileExtensions(bool namOnly, bool noDeepImage) {
    if (namOnly) return {QStringLiteral("nam"), QStringLiteral("NAM")};
    if (noDeepImage) return {QStringLiteral("nam"), QStringLiteral("NAM"), QStringLiteral("image"), QStringLiteral("namb")};
    return {QStringLiteral("nam"), QStringLiteral("NAM"), QStringLiteral("image"), QStringLiteral("deepImage"),
            QStringLiteral("namb")};
}

frame::BlackboxInfoEnum captureFileKindByName(const QString &extension) {
    using K = frame::BlackboxInfoEnum;
    // Lowercasing lets "NAM" and "deepImage" match, so the literals below have to be all
    // lowercase.
    const QString e = extension.toLower();
    if (e == QLatin1String("nam")) return K::NAM;
    if (e == QLatin1String("namb")) return K::NAMB;
    if (e == QLatin1String("image")) return K::Image;
    if (e == QLatin1String("deepimage")) return K::DeepImage;
    if (e == QLatin1String("capt")) return K::CAPT;
    if (e == QLatin1String("mlcapt")) return K::MLCAPT;
    return K::NONE;
}

bool firmwareTakesCaptureKind(int kindNumber, const std::optional<QString> &firmware) {
    return kindNumber != 3 || frame::versionAtLeast(firmware, QStringLiteral("1.1.1"));
}

// NaN and either infinity fail the check; two empty lists pass.
bool curvesAreFinite(const QVector<double> &first, const QVector<double> &second) {
    for (double v : first)
        if (!std::isfinite(v)) return false;
    for (double v : second)
        if (!std::isfinite(v)) return false;
    return true;
}

QCoro::Task<bool> sendCaptureSlotDelete(links::ProtocolLink &link, int slot) {
    // The slot travels as one byte, so a larger number would wrap: 256 would become 0 and address
    // slot 0.
    if (slot < 0 || slot > 255) co_return false;
    QByteArray payload(3, '\0');
    payload[1] = char(slot);
    payload[2] = char(6);
    links::TransferOptions options;
    options.onProgress = [](int, int) {};
    co_return co_await links::sendPackagedData(link, kSlotCommand, payload, options);
}

} // namespace zyvo::models
