#include "host/core/imagelib/image_utility.h"

#include "engine/logger.h"
#include "host/core/imagelib/capture_files.h"
#include "host/core/imagelib/nam_analysis.h"

#include <QFile>
#include <QFileInfo>

namespace zyvo::host::imagelib {

namespace {
constexpr int kLargestBlock = 10240;

QByteArray readExactly(const QString &path, qint64 size) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile() || info.size() != size) return {};
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    // A short read of a correctly sized file is refused: the curves would be partly undefined.
    if (bytes.size() != size) return {};
    return bytes;
}
} // namespace

QString pathFromWide(const char32_t *path) {
    if (!path) return {};
    qsizetype n = 0;
    while (path[n] != 0) ++n;
    return QString::fromUcs4(path, n);
}

// ---- NamFileThread -------------------------------------------------------------------------------------

NamFileThread::~NamFileThread() {
    stop();
}

void NamFileThread::start(std::shared_ptr<nam::Model> model, SlotHeader header, InfoCallback info, DataCallback data) {
    stop();
    m_cancel = false;
    m_running = true;
    m_thread = std::thread(&NamFileThread::run, this, std::move(model), header, std::move(info), std::move(data));
}

void NamFileThread::stop() {
    m_cancel = true;
    join();
}

void NamFileThread::join() {
    if (m_thread.joinable()) m_thread.join();
}

void NamFileThread::run(std::shared_ptr<nam::Model> model, SlotHeader header, InfoCallback info, DataCallback data) {
    std::optional<NamFilters> filters;
    try {
        filters = computeNamFilters(*model, &m_cancel);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("NamFileThread error: ") + QString::fromUtf8(e.what()));
    }
    if (filters && !m_cancel) {
        const float factor = 1.0f;
        if (info) info(header.data());
        if (data) data(filters->g1.data(), filters->g2.data(), &factor);
    }
    m_running = false;
}

// ---- ImageUtility --------------------------------------------------------------------------------------

ImageUtility::ImageUtility() = default;

ImageUtility::~ImageUtility() {
    m_thread.stop();
}

void ImageUtility::setNamInfoCallBack(InfoCallback cb) { m_namInfoCallBackFunc = std::move(cb); }
void ImageUtility::setLoadNamEndCallBack(Data3Callback cb) { m_namCallBackFunc = std::move(cb); }
void ImageUtility::setLoadImageInfoCallBack(InfoCallback cb) { m_imageInfoCallBack = std::move(cb); }
void ImageUtility::setLoadImageEndCallBack(Data3Callback cb) { m_imageEndCallBack = std::move(cb); }
void ImageUtility::setLoadDeepImageInfoCallBack(InfoCallback cb) { m_deepImageInfoCallBack = std::move(cb); }
void ImageUtility::setLoadDeepImageEndCallBack(Data2Callback cb) { m_deepImageEndCallBack = std::move(cb); }

bool ImageUtility::loadNamFile(const char32_t *widePath) {
    const QString path = pathFromWide(widePath);
    if (path.isEmpty()) return false;
    m_namBuffer = modelSlotHeader(slotNameOf(path));

    // A computation still running belongs to the previous model: it stops without reporting, and the
    // model goes only once neither side holds it.
    m_thread.stop();
    m_namModel.reset();

    std::string error;
    std::shared_ptr<nam::Model> model = nam::loadModelFile(path.toStdString(), &error);
    if (!model) {
        engine::zlog(QStringLiteral("loadNamFile error: ") + QString::fromStdString(error));
        return false;
    }
    model->reset(model->expectedSampleRate(), kLargestBlock);
    model->prewarm();
    m_namModel = model;
    m_thread.start(model, m_namBuffer, m_namInfoCallBackFunc, m_namCallBackFunc);
    return true;
}

bool ImageUtility::loadImageFile(const char32_t *widePath) {
    const QString path = pathFromWide(widePath);
    const auto capture = parseImageCapture(readExactly(path, kImageFileSize));
    if (!capture) return false;
    const SlotHeader header = imageSlotHeader(slotNameOf(path), capture->factor);
    if (m_imageInfoCallBack) m_imageInfoCallBack(header.data());
    if (m_imageEndCallBack) m_imageEndCallBack(capture->g1.data(), capture->g2.data(), &capture->factor);
    return true;
}

bool ImageUtility::loadDeepImageFile(const char32_t *widePath) {
    const QString path = pathFromWide(widePath);
    const auto image = parseDeepImage(readExactly(path, kDeepImageFileSize));
    if (!image || image->captures.size() > size_t(kMaxSlotCaptures)) return false;
    const SlotHeader header = deepImageSlotHeader(slotNameOf(path), *image);
    if (m_deepImageInfoCallBack) m_deepImageInfoCallBack(header.data());
    for (const DeepCapture &c : image->captures) {
        const Curve g1 = reversed(c.g1), g2 = reversed(c.g2);
        if (m_deepImageEndCallBack) m_deepImageEndCallBack(g1.data(), g2.data());
    }
    return true;
}

} // namespace zyvo::host::imagelib
