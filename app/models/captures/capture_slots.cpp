#include "app/models/captures/capture_slots.h"

#include "app/frame/version.h"
#include "app/links/packaged_transfer.h"
#include "app/presets/block_transfer.h"

#include <cmath>
#include <vector>

namespace zyvo::models {

namespace {
constexpr int kSlotCommand = 88;

std::vector<float> floats(const QVector<double> &values) {
    std::vector<float> out;
    out.reserve(size_t(values.size()));
    for (double v : values) out.push_back(float(v));
    return out;
}
} // namespace

QStringList captureFileExtensions(bool namOnly, bool noDeepImage) {
    if (namOnly) return {QStringLiteral("nam"), QStringLiteral("NAM")};
    if (noDeepImage) return {QStringLiteral("nam"), QStringLiteral("NAM"), QStringLiteral("image"), QStringLiteral("namb")};
    return {QStringLiteral("nam"), QStringLiteral("NAM"), QStringLiteral("image"), QStringLiteral("deepImage"),
            QStringLiteral("namb")};
}

frame::BlackboxInfoEnum captureFileKindByName(const QString &extension) {
    using K = frame::BlackboxInfoEnum;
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

bool curvesAreFinite(const QVector<double> &first, const QVector<double> &second) {
    for (double v : first)
        if (!std::isfinite(v)) return false;
    for (double v : second)
        if (!std::isfinite(v)) return false;
    return true;
}

QCoro::Task<bool> sendCaptureSlotDelete(links::ProtocolLink &link, int slot) {
    if (slot < 0 || slot > 255) co_return false;
    QByteArray payload(3, '\0');
    payload[1] = char(slot);
    payload[2] = char(6);
    links::TransferOptions options;
    options.onProgress = [](int, int) {};
    co_return co_await links::sendPackagedData(link, kSlotCommand, payload, options);
}

QCoro::Task<CaptureSlotSend> sendCaptureToSlot(links::ProtocolLink &link, CaptureInfo info, CaptureCurves curves, int slot) {
    if (!curvesAreFinite(curves.first, curves.second)) co_return CaptureSlotSend::invalidValues;
    auto bound1 = presets::sendDataHeaderToDevice(link, info.blackboxInfoBytes(), 0, slot);
    const std::optional<QByteArray> sent = co_await bound1;
    if (!sent) co_return CaptureSlotSend::headerRefused;
    auto bound2 = presets::sendDataBlockToDevice(link, floats(curves.first), floats(curves.second),
                                                                  info.imageType, info.type == 2, 0, slot);
    const bool accepted = co_await bound2;
    co_return accepted ? CaptureSlotSend::imported : CaptureSlotSend::dataRefused;
}

QCoro::Task<CaptureImportOutcome> importCaptureFileToSlot(links::ProtocolLink &link, CaptureLoaderClient &loader,
                                                          QString path, int slot, CaptureInfo *infoOut) {
    const QString extension = path.section(QLatin1Char('.'), -1).toLower();
    const bool hasExtension = path.section(QLatin1Char('/'), -1).contains(QLatin1Char('.'));
    if (!hasExtension || (extension != QLatin1String("nam") && extension != QLatin1String("namb")))
        co_return CaptureImportOutcome::kindNotSupported;
    auto last = std::make_shared<std::optional<CaptureInfo>>();
    // Named first: GCC 12 destroys a temporary inside a co_await expression twice.
    const CaptureLoaderClient::InfoHook onInfo = [last](const CaptureInfo &i) { *last = i; };
    auto loading = loader.loadNamCurves(path, onInfo, true);
    const std::optional<CaptureCurves> curves = co_await loading;
    if (!curves || !*last) co_return CaptureImportOutcome::fileNotSupported;
    if (infoOut) *infoOut = **last;
    const CaptureSlotSend sent = co_await sendCaptureToSlot(link, **last, *curves, slot);
    switch (sent) {
    case CaptureSlotSend::imported: co_return CaptureImportOutcome::imported;
    case CaptureSlotSend::invalidValues: co_return CaptureImportOutcome::invalidValues;
    case CaptureSlotSend::headerRefused: co_return CaptureImportOutcome::headerRefused;
    case CaptureSlotSend::dataRefused: co_return CaptureImportOutcome::dataRefused;
    }
    co_return CaptureImportOutcome::dataRefused;
}

} // namespace zyvo::models
