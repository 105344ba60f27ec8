/*
 * Passes file paths and result callbacks on to ImageUtility. Each registration stores its block
 * under the mutex, then installs a forwarder that looks the block up again at every call. A block
 * replaced during a model run is therefore picked up by that run, provided a forwarder was
 * installed before the load began, since the worker takes its copy of the forwarders then. The
 * forwarders hold `this`, so the bridge must outlive the loader's worker.
 */
#include "host/core/imagelib/image_callback_bridge.h"

namespace zyvo::host::imagelib {

namespace {
// The lock ends with this function, so the block runs unlocked and may itself register a new one
// without deadlocking on the mutex. The copy also keeps the running block alive if another thread
// replaces it meanwhile.
template <typename Block>
Block copyOf(std::mutex &m, const Block &b) {
    std::lock_guard lock(m);
    return b;
}
} // namespace

ImageCallbackBridge::ImageCallbackBridge() = default;

std::u32string ImageCallbackBridge::string2wchart(const QString &text) {
    // std::u32string keeps the terminating zero after its last character.
    return text.toStdU32String();
}

bool ImageCallbackBridge::loadNamFile(const QString &path, ImageUtility::LoadedCallback loaded) {
    // The named string keeps the characters alive during the call, which is long enough: the
    // loader converts them to a QString before its worker starts.
    const std::u32string wide = string2wchart(path);
    return m_utility.loadNamFile(wide.c_str(), std::move(loaded));
}

bool ImageCallbackBridge::loadImageFile(const QString &path) {
    const std::u32string wide = string2wchart(path);
    return m_utility.loadImageFile(wide.c_str());
}

bool ImageCallbackBridge::loadDeepImageFile(const QString &path) {
    const std::u32string wide = string2wchart(path);
    return m_utility.loadDeepImageFile(wide.c_str());
}

void ImageCallbackBridge::registerLoadNamEndCallBackWithBlock(Data3Block block) {
    {
        std::lock_guard lock(m_mutex);
        m_namData = std::move(block);
    }
    m_utility.setLoadNamEndCallBack([this](const float *g1, const float *g2, const float *f) {
        if (auto cb = copyOf(m_mutex, m_namData)) cb(g1, g2, f);
    });
}

void ImageCallbackBridge::registerNamInfoCallBackWithBlock(InfoBlock block) {
    {
        std::lock_guard lock(m_mutex);
        m_namInfo = std::move(block);
    }
    m_utility.setNamInfoCallBack([this](const std::uint8_t *h) {
        if (auto cb = copyOf(m_mutex, m_namInfo)) cb(h);
    });
}

void ImageCallbackBridge::registerLoadImageEndCallBackWithBlock(Data3Block block) {
    {
        std::lock_guard lock(m_mutex);
        m_imageData = std::move(block);
    }
    m_utility.setLoadImageEndCallBack([this](const float *g1, const float *g2, const float *f) {
        if (auto cb = copyOf(m_mutex, m_imageData)) cb(g1, g2, f);
    });
}

void ImageCallbackBridge::registerLoadImageInfoCallBackWithBlock(InfoBlock block) {
    {
        std::lock_guard lock(m_mutex);
        m_imageInfo = std::move(block);
    }
    m_utility.setLoadImageInfoCallBack([this](const std::uint8_t *h) {
        if (auto cb = copyOf(m_mutex, m_imageInfo)) cb(h);
    });
}

void ImageCallbackBridge::registerLoadDeepImageInfoCallBackWithBlock(InfoBlock block) {
    {
        std::lock_guard lock(m_mutex);
        m_deepInfo = std::move(block);
    }
    m_utility.setLoadDeepImageInfoCallBack([this](const std::uint8_t *h) {
        if (auto cb = copyOf(m_mutex, m_deepInfo)) cb(h);
    });
}

void ImageCallbackBridge::registerLoadDeepImageEndCallBackWithBlock(Data2Block block) {
    {
        std::lock_guard lock(m_mutex);
        m_deepData = std::move(block);
    }
    m_utility.setLoadDeepImageEndCallBack([this](const float *g1, const float *g2) {
        // Called once per capture, without a factor: the factors of a deep image travel in the
        // header given to the info block beforehand.
        if (auto cb = copyOf(m_mutex, m_deepData)) cb(g1, g2);
    });
}

} // namespace zyvo::host::imagelib
