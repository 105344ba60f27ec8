#pragma once

#include "host/core/imagelib/slot_header.h"
#include "host/core/nam/model.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zyvo::host::imagelib {

// The load of one model file and the computation of its filters, on a thread of its own: a model
// file is outside input of any size, so neither its reading nor its settling runs on the caller's
// (the UI) thread. The thread owns the model it loaded.
class NamFileThread {
public:
    using InfoCallback = std::function<void(const std::uint8_t *)>;
    using DataCallback = std::function<void(const float *, const float *, const float *)>;
    // Called from the worker once the file has been read: whether a model came of it.
    using LoadedCallback = std::function<void(bool)>;

    ~NamFileThread();

    void start(std::string utf8Path, SlotHeader header, InfoCallback info, DataCallback data, LoadedCallback loaded);
    // Asks a running load or computation to stop without reporting its results, and waits for it.
    void stop();
    // Waits for the computation to end on its own.
    void join();
    // Waits until the running load (if any) has reported whether it gave a model.
    void waitForLoad();
    bool isRunning() const { return m_running.load(); }

private:
    void run(std::string utf8Path, SlotHeader header, InfoCallback info, DataCallback data, LoadedCallback loaded);

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
    std::mutex m_loadMutex;
    std::condition_variable m_loadDone;
    bool m_loading = false;
};

// Reads model, image and deep-image capture files into slot headers and curves. Image files are read
// on the caller's thread and report before the call returns; a model file is loaded and its filters are
// computed on the worker, which reports from there.
class ImageUtility {
public:
    using InfoCallback = std::function<void(const std::uint8_t *)>;
    using Data3Callback = std::function<void(const float *, const float *, const float *)>;
    using Data2Callback = std::function<void(const float *, const float *)>;

    ImageUtility();
    ~ImageUtility();
    ImageUtility(const ImageUtility &) = delete;
    ImageUtility &operator=(const ImageUtility &) = delete;

    using LoadedCallback = NamFileThread::LoadedCallback;

    // Paths are zero-ended arrays of 32-bit characters. A model file is read on the worker: the call
    // answers whether the load started (false for an empty path), and `loaded` says from the worker,
    // before any result callback, whether the file gave a model.
    bool loadNamFile(const char32_t *path, LoadedCallback loaded = {});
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
    // Blocks until the model load (if any) has said whether it gave a model.
    void waitForLoad() { m_thread.waitForLoad(); }
    const SlotHeader &namBuffer() const { return m_namBuffer; }

private:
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
