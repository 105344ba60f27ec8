#pragma once

#include "host/core/imagelib/slot_header.h"
#include "host/core/nam/model.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zyvo::host::imagelib {

// The computation of one loaded model, on a thread of its own. It owns a share of the model, so the
// loader may drop or replace its model while the computation still runs.
class NamFileThread {
public:
    using InfoCallback = std::function<void(const std::uint8_t *)>;
    using DataCallback = std::function<void(const float *, const float *, const float *)>;

    ~NamFileThread();

    void start(std::shared_ptr<nam::Model> model, SlotHeader header, InfoCallback info, DataCallback data);
    // Asks a running computation to stop without reporting, and waits for it.
    void stop();
    // Waits for the computation to end on its own.
    void join();
    bool isRunning() const { return m_running.load(); }

private:
    void run(std::shared_ptr<nam::Model> model, SlotHeader header, InfoCallback info, DataCallback data);

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
};

// Reads model, image and deep-image capture files into slot headers and curves. Image files are read
// on the caller's thread and report before the call returns; a model file is loaded on the caller's
// thread and its filters are computed on the worker, which reports from there.
class ImageUtility {
public:
    using InfoCallback = std::function<void(const std::uint8_t *)>;
    using Data3Callback = std::function<void(const float *, const float *, const float *)>;
    using Data2Callback = std::function<void(const float *, const float *)>;

    ImageUtility();
    ~ImageUtility();
    ImageUtility(const ImageUtility &) = delete;
    ImageUtility &operator=(const ImageUtility &) = delete;

    // Paths are zero-ended arrays of 32-bit characters.
    bool loadNamFile(const char32_t *path);
    bool loadImageFile(const char32_t *path);
    bool loadDeepImageFile(const char32_t *path);

    void setNamInfoCallBack(InfoCallback cb);
    void setLoadNamEndCallBack(Data3Callback cb);
    void setLoadImageInfoCallBack(InfoCallback cb);
    void setLoadImageEndCallBack(Data3Callback cb);
    void setLoadDeepImageInfoCallBack(InfoCallback cb);
    void setLoadDeepImageEndCallBack(Data2Callback cb);

    // True while a model's filters are being computed.
    bool isComputing() const { return m_thread.isRunning(); }
    // Blocks until the computation (if any) has reported and ended.
    void waitForComputation() { m_thread.join(); }
    const SlotHeader &namBuffer() const { return m_namBuffer; }

private:
    std::shared_ptr<nam::Model> m_namModel;
    SlotHeader m_namBuffer{};
    InfoCallback m_namInfoCallBackFunc;
    Data3Callback m_namCallBackFunc;
    InfoCallback m_imageInfoCallBack;
    Data3Callback m_imageEndCallBack;
    InfoCallback m_deepImageInfoCallBack;
    Data2Callback m_deepImageEndCallBack;
    NamFileThread m_thread;
};

// The path as text; an empty pointer is the empty path.
QString pathFromWide(const char32_t *path);

} // namespace zyvo::host::imagelib
