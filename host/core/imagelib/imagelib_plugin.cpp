/*
 * Turns capture-file requests from a method channel into events on an event channel, one load at a
 * time. A request takes the busy marker `m_filePath`, raises `m_loadSerial` and hands the path to
 * the bridge. The bridge's callbacks copy their buffers into a map and queue a task through
 * `post()`, which delivers it on the main thread if the load is still current. `m_filePath` and
 * `m_eventSink` belong to the main thread, while the atomic counter may be read from the worker.
 * "init" has to come before a load for its results to reach the event channel.
 */
#include "host/core/imagelib/imagelib_plugin.h"

#include "engine/engine.h"
#include "host/core/imagelib/capture_files.h"
#include "plugins/helper_plugin/platform_version.h"

#include <QMetaObject>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

namespace zyvo::host::imagelib {

namespace {
QVariantList curveList(const float *values) {
    QVariantList list;
    list.reserve(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) list.append(double(values[i]));
    return list;
}
} // namespace

// `m_mainQueue` belongs to the thread that constructs the plugin, so calls queued to it run on
// that thread's event loop.
ImagelibPlugin::ImagelibPlugin()
    : m_mainQueue(std::make_unique<QObject>()), m_nImageUtil(std::make_unique<ImageCallbackBridge>()) {}

// The explicit reset is needed for the counter too: `m_loadSerial` is declared after the bridge
// and would be destroyed before it, while the worker may still read it. Tasks left in the queue go
// with `m_mainQueue`, since Qt discards a destroyed object's pending events.
ImagelibPlugin::~ImagelibPlugin() {
    // Stop the worker before the queue it posts to goes.
    m_nImageUtil.reset();
}

void ImagelibPlugin::registerWith(engine::Engine &engine) {
    engine.methodChannel(QString::fromLatin1(kChannel))
        ->setMethodCallHandler([this](const engine::MethodCall &call, engine::MethodResultPtr result) {
            handle(call, std::move(result));
        });
    engine.eventChannel(QString::fromLatin1(kEventChannel))
        ->setStreamHandler({[this](const QVariant &, engine::EventSink *sink) { m_eventSink = sink; },
                            [this](const QVariant &) { m_eventSink = nullptr; }});
}

void ImagelibPlugin::handle(const engine::MethodCall &call, engine::MethodResultPtr result) {
    const QString &m = call.method;
    if (m == "getPlatformVersion") {
        result->success(plugins::platformVersionText());
    } else if (m == "init") {
        initCallbackListener();
        result->success(true);
    } else if (m == "loadNamFile") {
        load(LoadKind::Nam, call, std::move(result));
    } else if (m == "loadImageFile") {
        load(LoadKind::Image, call, std::move(result));
    } else if (m == "loadDeepImageFile") {
        load(LoadKind::DeepImage, call, std::move(result));
    } else if (m == "loadCaptFile") {
        result->success(false);
    } else if (m == "clearLoadNam") {
        // Emptying the path alone would hold back queued tasks just until the next load sets it
        // again; raising the counter makes them stale for good.
        m_filePath.clear();
        ++m_loadSerial;
        result->success(true);
    } else {
        result->notImplemented();
    }
}

void ImagelibPlugin::load(LoadKind kind, const engine::MethodCall &call, engine::MethodResultPtr result) {
    // The busy test comes before the argument test, so a malformed call during a load is answered
    // with false, not with an error.
    if (!m_filePath.isEmpty()) {
        result->success(false);
        return;
    }
    const QVariant &args = call.arguments;
    QVariant pathValue;
    const auto type = args.typeId();
    if (type == QMetaType::QVariantMap) pathValue = args.toMap().value(QStringLiteral("filePath"));
    else if (type == QMetaType::QVariantHash) pathValue = args.toHash().value(QStringLiteral("filePath"));
    if (pathValue.typeId() != QMetaType::QString) {
        result->error(QStringLiteral("INVALID_ARGUMENTS"), QStringLiteral("Arguments are invalid or missing"));
        return;
    }
    m_filePath = pathValue.toString();
    // Raised before the loader runs, because `post()` stamps tasks with the current value and
    // image callbacks fire inside the load call. If the counter stood at 4, tasks posted now carry
    // 5, and a clear that makes it 6 drops them.
    const quint64 serial = ++m_loadSerial;
    if (kind == LoadKind::Nam) {
        // The model file is read on the loader's worker; the answer (whether it gave a model) comes
        // back to the main thread, ahead of the events the worker posts after it.
        const bool started = m_nImageUtil->loadNamFile(m_filePath, [this, serial, result](bool ok) {
            QMetaObject::invokeMethod(
                m_mainQueue.get(),
                [this, serial, result, ok] {
                    // A refused file frees the loader, unless a clear or another load came meanwhile.
                    if (!ok && serial == m_loadSerial.load()) m_filePath.clear();
                    result->success(ok);
                },
                Qt::QueuedConnection);
        });
        if (!started) {
            m_filePath.clear();
            result->success(false);
        }
        return;
    }
    const bool ok = kind == LoadKind::Image ? m_nImageUtil->loadImageFile(m_filePath)
                                            : m_nImageUtil->loadDeepImageFile(m_filePath);
    // Image callbacks have queued their tasks by now. On failure the empty path makes `post()`
    // drop them; on success the answer still goes out before the events.
    if (!ok) m_filePath.clear();
    result->success(ok);
}

void ImagelibPlugin::initCallbackListener() {
    if (m_isInitListener) return;
    m_isInitListener = true;
    auto &b = *m_nImageUtil;
    b.registerLoadNamEndCallBackWithBlock([this](const float *g1, const float *g2, const float *f) { nNamDataHandler(g1, g2, f); });
    b.registerNamInfoCallBackWithBlock([this](const std::uint8_t *h) { nNamInfoHandler(h); });
    b.registerLoadImageEndCallBackWithBlock([this](const float *g1, const float *g2, const float *f) { nImageDataHandler(g1, g2, f); });
    b.registerLoadImageInfoCallBackWithBlock([this](const std::uint8_t *h) { nImageInfoHandler(h); });
    b.registerLoadDeepImageInfoCallBackWithBlock([this](const std::uint8_t *h) { nDeepImageInfoHandler(h); });
    b.registerLoadDeepImageEndCallBackWithBlock([this](const float *g1, const float *g2) { nDeepImageDataHandler(g1, g2); });
}

void ImagelibPlugin::nNamDataHandler(const float *g1, const float *g2, const float *factor) {
    postData(QStringLiteral("NamData"), g1, g2, factor, true);
}

void ImagelibPlugin::nImageDataHandler(const float *g1, const float *g2, const float *factor) {
    postData(QStringLiteral("ImageData"), g1, g2, factor, true);
}

void ImagelibPlugin::nDeepImageDataHandler(const float *g1, const float *g2) {
    // One deep-image load sends one data event per capture: the busy marker stays until "clearLoadNam".
    postData(QStringLiteral("DeepImageData"), g1, g2, nullptr, false);
}

void ImagelibPlugin::nNamInfoHandler(const std::uint8_t *info) {
    postInfo(QStringLiteral("NamInfo"), info);
}

void ImagelibPlugin::nImageInfoHandler(const std::uint8_t *info) {
    postInfo(QStringLiteral("ImageInfo"), info);
}

void ImagelibPlugin::nDeepImageInfoHandler(const std::uint8_t *info) {
    postInfo(QStringLiteral("DeepImageInfo"), info);
}

// Copies the curves at once, on the calling thread, since the task runs later and must not depend
// on the callback's buffers. Without both curves nothing is posted; a null `factor` just leaves
// that key out.
void ImagelibPlugin::postData(const QString &type, const float *g1, const float *g2, const float *factor,
                              bool clearsPath) {
    if (!g1 || !g2) return;
    QVariantMap payload;
    payload.insert(QStringLiteral("g1"), curveList(g1));
    payload.insert(QStringLiteral("g2"), curveList(g2));
    if (factor) payload.insert(QStringLiteral("factor"), double(*factor));
    payload.insert(QStringLiteral("type"), type);
    post([this, payload, clearsPath]() mutable {
        // Without a listener the data is dropped and the load stays marked busy.
        if (!m_eventSink) return;
        payload.insert(QStringLiteral("key"), m_filePath);
        m_eventSink->success(payload);
        // Cleared after the send, since the key is taken from it. From here a new load is
        // accepted, and a later task of this load finds the path empty and is dropped, so info has
        // to be posted before data.
        if (clearsPath) m_filePath.clear();
    });
}

void ImagelibPlugin::postInfo(const QString &type, const std::uint8_t *info) {
    if (!info) return;
    QVariantMap payload;
    payload.insert(QStringLiteral("type"), type);
    // Copies `blackboxInfoSize` bytes, so `info` must point to at least that many.
    payload.insert(QStringLiteral("typeData"), QByteArray(reinterpret_cast<const char *>(info), blackboxInfoSize));
    post([this, payload]() mutable {
        if (!m_eventSink) return;
        payload.insert(QStringLiteral("key"), m_filePath);
        m_eventSink->success(payload);
    });
}

void ImagelibPlugin::post(std::function<void()> task) {
    const quint64 serial = m_loadSerial.load();
    QMetaObject::invokeMethod(
        m_mainQueue.get(),
        [this, serial, task = std::move(task)] {
            // The counter catches tasks from before a clear or a newer load; the empty path
            // catches those of a refused or finished load, for which the counter has not moved.
            if (serial != m_loadSerial.load() || m_filePath.isEmpty()) return;
            task();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<engine::Plugin> createImagelibPlugin() {
    return std::make_unique<ImagelibPlugin>();
}

} // namespace zyvo::host::imagelib
