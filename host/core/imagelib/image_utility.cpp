/*
 * Loads the three kinds of capture file and reports each as a slot header followed by curve data.
 * Image and deep-image files are read and reported on the calling thread before the load returns.
 * A model file goes to NamFileThread, whose worker loads the model, reports that through `loaded`,
 * then computes the filters and reports them. One model run exists at a time, because a new one
 * first stops and joins the last. The pointers given to the callbacks refer to locals and are
 * valid only during the call.
 */
#include "host/core/imagelib/image_utility.h"

#include "engine/logger.h"
#include "host/core/imagelib/capture_files.h"
#include "host/core/imagelib/nam_analysis.h"

#include <QFile>
#include <QFileInfo>

namespace zyvo::host::imagelib {

namespace {
constexpr int kLargestBlock = 10240;

// Every failure gives an empty array, which the parsers refuse because it does not have their
// fixed size.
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

void NamFileThread::start(std::string utf8Path, SlotHeader header, InfoCallback info, DataCallback data,
                          LoadedCallback loaded) {
    // The old worker must be joined first, since assigning to a joinable std::thread ends the
    // program. The cancel flag is cleared only afterwards, because stop() sets it.
    stop();
    m_cancel = false;
    m_running = true;
    {
        std::lock_guard lock(m_loadMutex);
        // Set before the thread exists, so that a waitForLoad() right after start() cannot return
        // too early.
        m_loading = true;
    }
    m_thread = std::thread(&NamFileThread::run, this, std::move(utf8Path), header, std::move(info), std::move(data),
                           std::move(loaded));
}

// Must not be called from the worker, and so not from its callbacks, because a thread cannot join
// itself. The flag does not interrupt loadModelFile, so a stop during the load waits for that to
// finish.
void NamFileThread::stop() {
    m_cancel = true;
    join();
}

void NamFileThread::join() {
    if (m_thread.joinable()) m_thread.join();
}

// Waits for the model, not for the filters. The flag is cleared only after `loaded` has returned,
// so calling this from within `loaded` would never end.
void NamFileThread::waitForLoad() {
    std::unique_lock lock(m_loadMutex);
    m_loadDone.wait(lock, [this] { return !m_loading; });
}

void NamFileThread::run(std::string utf8Path, SlotHeader header, InfoCallback info, DataCallback data,
                        LoadedCallback loaded) {
    std::shared_ptr<nam::Model> model;
    try {
        std::string error;
        model = nam::loadModelFile(utf8Path, &error);
        if (model) {
            model->reset(model->expectedSampleRate(), kLargestBlock);
            model->prewarm();
        } else {
            engine::zlog(QStringLiteral("loadNamFile error: ") + QString::fromStdString(error));
        }
    } catch (const std::exception &e) {
        model.reset();
        engine::zlog(QStringLiteral("loadNamFile error: ") + QString::fromUtf8(e.what()));
    }
    // A load that was stopped meanwhile gave nothing its caller still wants.
    const bool ok = model && !m_cancel;
    // Also called with false after a failed or stopped load, so the caller gets an answer either
    // way.
    if (loaded) loaded(ok);
    {
        std::lock_guard lock(m_loadMutex);
        m_loading = false;
    }
    m_loadDone.notify_all();

    std::optional<NamFilters> filters;
    if (ok) {
        try {
            filters = computeNamFilters(*model, &m_cancel);
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("NamFileThread error: ") + QString::fromUtf8(e.what()));
        }
    }
    // The flag is tested once for both callbacks, so a stop arriving between them does not leave a
    // header without its data.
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

// True means only that a run was started; whether the file could be read is told by `loaded`. The
// worker gets copies of the header and of both callbacks, so setting new ones later affects the
// next load and not this one.
bool ImageUtility::loadNamFile(const char32_t *widePath, LoadedCallback loaded) {
    const QString path = pathFromWide(widePath);
    if (path.isEmpty()) return false;
    m_namBuffer = modelSlotHeader(slotNameOf(path));

    // A load or computation still running belongs to the previous file: it stops without reporting,
    // and its model goes with it.
    m_thread.stop();
    m_thread.start(path.toStdString(), m_namBuffer, m_namInfoCallBackFunc, m_namCallBackFunc, std::move(loaded));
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
    // An image with more captures than a slot holds is refused whole, before any callback. One
    // with none is accepted: its header says zero layers and no curves follow.
    if (!image || image->captures.size() > size_t(kMaxSlotCaptures)) return false;
    const SlotHeader header = deepImageSlotHeader(slotNameOf(path), *image);
    if (m_deepImageInfoCallBack) m_deepImageInfoCallBack(header.data());
    for (const DeepCapture &c : image->captures) {
        // The parser leaves deep curves in file order, unlike those of an image capture, so they
        // are turned round here.
        const Curve g1 = reversed(c.g1), g2 = reversed(c.g2);
        if (m_deepImageEndCallBack) m_deepImageEndCallBack(g1.data(), g2.data());
    }
    return true;
}

} // namespace zyvo::host::imagelib
