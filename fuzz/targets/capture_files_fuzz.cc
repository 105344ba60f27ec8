// Capture files (the image and deep-image forms) and the capture information of a device slot header.
#include "app/models/captures/capture_info.h"
#include "host/core/imagelib/capture_files.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace zyvo::host::imagelib;
    zyvo::fuzz::FuzzInput in(data, size);
    const uint8_t form = in.byte();
    QByteArray bytes = in.rest();
    // The file readers take exact sizes only: pad or cut the fuzzer's bytes to the chosen form's size.
    const qint64 want = form % 3 == 0 ? kImageFileSize : form % 3 == 1 ? kDeepImageFileSize : 112;
    bytes = bytes.left(want);
    if (form & 0x80) bytes.append(QByteArray(want - bytes.size(), '\0'));
    if (const auto capture = parseImageCapture(bytes)) (void)reversed(capture->g1);
    if (const auto image = parseDeepImage(bytes)) (void)deepImageSlotHeader(QStringLiteral("fuzz"), *image);
    if (const auto info = zyvo::models::decodeCaptureInfo(bytes)) (void)info->blackboxInfoBytes();
    return 0;
}
