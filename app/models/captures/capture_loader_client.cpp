/*
 * Turns a capture file into value lists and a factor by asking the native plugin over a method
 * channel and gathering the events it sends back. The curve loaders call the request methods and
 * cut their result in two; the requests end in loadThroughPlugin, except that a NAM file may be
 * read in-process first. handleLoaderEvent and the polling loop meet only through m_pendingKey,
 * m_collected, m_factor and m_pendingInfo, so a second load started before the first has ended
 * would mix with it.
 */
#include "app/models/captures/capture_loader_client.h"

#include "app/models/captures/nam_model_reader.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <exception>

// Coroutine bodies avoid braced initialiser lists and QStringLiteral (GCC 12 rejects both there).

namespace zyvo::models {

namespace {

QString latin(const char *s) {
    return QString::fromLatin1(s);
}

// The type is checked because QVariant::toBool also converts other types: a reply holding the
// integer 1 counts as false here.
bool isTrue(const engine::MethodReply &reply) {
    return reply.ok() && reply.value.typeId() == QMetaType::Bool && reply.value.toBool();
}

// Nothing when the value is not a list, an exception when an element is not a number;
// handleLoaderEvent logs that and drops the rest of the event.
std::optional<QVector<double>> realsOf(const QVariant &v) {
    if (v.typeId() != QMetaType::QVariantList) return std::nullopt;
    const QVariantList list = v.toList();
    QVector<double> out;
    out.reserve(list.size());
    for (const QVariant &e : list) {
        bool ok = false;
        const double d = e.toDouble(&ok);
        if (!ok) throw std::runtime_error("curve value is not a number");
        out << d;
    }
    return out;
}

// At least 2048 values are needed, so each half has 1024 or more. An odd count leaves the extra
// value in the second half: 2049 splits into 1024 and 1025.
std::optional<CaptureCurves> splitInHalves(const std::optional<CaptureValues> &v) {
    if (!v || v->values.size() < 2048) return std::nullopt;
    const qsizetype half = v->values.size() / 2;
    CaptureCurves c;
    c.first = v->values.mid(0, half);
    c.second = v->values.mid(half);
    c.factor = v->factor;
    return c;
}

} // namespace

// The constructor makes the client a child of the engine, which is how the next call finds it. The
// class has no Q_OBJECT macro, so the test is a dynamic_cast, not a qobject_cast.
CaptureLoaderClient &CaptureLoaderClient::instance(engine::Engine &engine) {
    for (QObject *child : engine.children()) {
        if (auto *existing = dynamic_cast<CaptureLoaderClient *>(child)) return *existing;
    }
    return *new CaptureLoaderClient(engine);
}

CaptureLoaderClient::CaptureLoaderClient(engine::Engine &engine)
    : QObject(&engine), m_channel(engine.methodChannel(latin(kMethodChannel))) {
    engine.eventChannel(latin(kEventChannel))
        ->listen(this, {[this](const QVariant &event) { handleLoaderEvent(event); },
                        [](const QString &code, const QString &message, const QVariant &) {
                            engine::zlog(QStringLiteral("_namCallbackData error: ") + code + QLatin1Char(' ') + message);
                        },
                        {}});
}

// Without a pending key no load is waiting and the event is dropped, as is one whose key is not
// exactly the current path, such as a late event of an earlier file.
void CaptureLoaderClient::handleLoaderEvent(const QVariant &event) {
    if (event.typeId() != QMetaType::QVariantMap || !m_pendingKey) return;
    try {
        const QVariantMap map = event.toMap();
        const QString type = map.value(QStringLiteral("type")).toString();
        const QVariant key = map.value(QStringLiteral("key"));
        if (key.typeId() != QMetaType::QString || key.toString() != *m_pendingKey) return;
        if (type == QLatin1String("NamData") || type == QLatin1String("ImageData")) {
            const auto g1 = realsOf(map.value(QStringLiteral("g1")));
            const auto g2 = realsOf(map.value(QStringLiteral("g2")));
            if (g1 && g2) m_collected = *g1 + *g2;
            bool ok = false;
            const double factor = map.value(QStringLiteral("factor")).toString().toDouble(&ok);
            // Emptied before the check, so that an unreadable factor leaves none behind;
            // loadThroughPlugin then returns nothing for a NAM or image load even if the values
            // are there.
            m_factor.reset();
            if (!ok) throw std::runtime_error("factor is not a number");
            m_factor = factor;
        } else if (type == QLatin1String("DeepImageData")) {
            const auto g1 = realsOf(map.value(QStringLiteral("g1")));
            const auto g2 = realsOf(map.value(QStringLiteral("g2")));
            if (g1 && g2) {
                // Deep image events add up in order of arrival, each appending its g1 and then its
                // g2, where the other data events replace what was collected.
                if (!m_collected) m_collected.emplace();
                *m_collected += *g1;
                *m_collected += *g2;
            }
        } else if (type == QLatin1String("ImageInfo") || type == QLatin1String("DeepImageInfo") ||
                   type == QLatin1String("NamInfo")) {
            // A block that does not decode as 112 bytes sets m_pendingInfo to nothing, and the
            // wait goes on without it.
            const QVariant data = map.value(QStringLiteral("typeData"));
            if (data.typeId() == QMetaType::QVariantList || data.typeId() == QMetaType::QByteArray)
                m_pendingInfo = decodeCaptureInfo(data);
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("_namCallbackData error: ") + QString::fromUtf8(e.what()));
    }
}

void CaptureLoaderClient::audioFileDataHook(const QVariant &event) {
    try {
        if (event.typeId() != QMetaType::QVariantMap) throw std::runtime_error("event is not a map");
        // Accepted and dropped: no capture is made of audio-file data.
        (void)event.toMap().value(QStringLiteral("audioFileData")).toList();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("_namCallbackData error: ") + QString::fromUtf8(e.what()));
    }
}

// Dropping the key is what makes handleLoaderEvent ignore events that arrive after the load.
void CaptureLoaderClient::resetLoad() {
    m_collected.reset();
    m_pendingKey.reset();
    m_pendingInfo.reset();
}

QCoro::Task<bool> CaptureLoaderClient::sendClear() {
    auto bound1 = m_channel->invoke(latin("clearLoadNam"), QVariant());
    const engine::MethodReply reply = co_await bound1;
    if (reply.kind == engine::MethodReply::Kind::Error) {
        engine::zlog(latin("Failed to load NAM file: ") + reply.errorCode + latin(" ") + reply.errorMessage);
        co_return false;
    }
    co_return isTrue(reply);
}

QCoro::Task<bool> CaptureLoaderClient::clearPendingLoad() {
    co_return co_await sendClear();
}

QCoro::Task<bool> CaptureLoaderClient::initCaptureLoader() {
    auto bound2 = m_channel->invoke(latin("init"), QVariant());
    const engine::MethodReply reply = co_await bound2;
    if (reply.kind == engine::MethodReply::Kind::Error) {
        engine::zlog(latin("Failed to load NAM file: ") + reply.errorCode + latin(" ") + reply.errorMessage);
        co_return false;
    }
    co_return isTrue(reply);
}

void CaptureLoaderClient::ensureCaptureLoaderStarted() {
    if (m_started) return;
    m_started = true;
    // The client is passed as a parameter, not captured: the closure is a temporary gone at the
    // end of the statement, while parameters live in the coroutine's frame until it finishes.
    try {
        // Not awaited: start-up goes on while the plugin connects its callbacks.
        [](CaptureLoaderClient *self) -> QCoro::Task<void> { co_await self->initCaptureLoader(); }(this);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("ZyvoNamUtil _init error: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<std::optional<CaptureValues>> CaptureLoaderClient::loadThroughPlugin(Kind kind, QString path, InfoHook hook) {
    std::optional<CaptureValues> result;
    // Set before the call, because events that arrive ahead of its reply would be dropped without
    // a key.
    m_pendingKey = path;
    QVariantMap args;
    args.insert(latin("filePath"), path);
    const char *method = kind == Kind::Nam ? "loadNamFile" : kind == Kind::Image ? "loadImageFile" : "loadDeepImageFile";
    auto bound3 = m_channel->invoke(latin(method), args);
    const engine::MethodReply reply = co_await bound3;
    if (isTrue(reply)) {
        std::optional<CaptureInfo> lastInfo;
        int metPolls = 0;
        bool done = false;
        for (int poll = 0; poll < kMaxPolls && !done; ++poll) {
            co_await engine::timers().sleep(kPollMs);
            // Taking the info out lets a later one be noticed, so the hook may run several times
            // in one load.
            if (m_pendingInfo) {
                if (hook) hook(*m_pendingInfo);
                lastInfo = m_pendingInfo;
                m_pendingInfo.reset();
            }
            if (kind == Kind::Image) {
                done = m_collected.has_value();
            } else if (m_collected && lastInfo) {
                // Counts polls that find both values and info, not events, which leaves time for
                // further layers. With layer 3 and both first seen at poll 5, the loop ends after
                // poll 7; a layer of 0 still needs one such poll.
                ++metPolls;
                done = metPolls >= std::max(1, lastInfo->layer);
            }
        }
        std::optional<QVector<double>> values;
        if (done) values = m_collected;
        m_collected.reset();
        m_pendingKey.reset();
        co_await sendClear();
        if (values && lastInfo) {
            // A deep image gets the fixed factor -1.0, and zeros fill its list up to
            // kDeepImageValues: 20000 values gain 2528 zeros, while a longer list is kept whole.
            if (kind == Kind::DeepImage) {
                CaptureValues v;
                v.values = *values;
                while (v.values.size() < kDeepImageValues) v.values << 0.0;
                v.factor = -1.0;
                result = v;
            } else if (m_factor) {
                CaptureValues v;
                v.values = *values;
                v.factor = *m_factor;
                result = v;
            }
        }
    }
    // Reached also when the plugin refused the call, so that path clears up too.
    resetLoad();
    co_await sendClear();
    co_return result;
}

QCoro::Task<std::optional<CaptureValues>> CaptureLoaderClient::requestNamFile(QString path, InfoHook hook, bool nativeOnly) {
    if (!nativeOnly) {
        // A file the in-process reader cannot take is not a failure yet: the reason is logged and
        // the plugin gets its turn.
        const NamLoadResult read = readNamModelFile(path);
        if (read.status == NamLoaderStatus::ok) {
            m_pendingKey = path;
            const CaptureInfo info = namFileCaptureInfo(path);
            m_pendingInfo = info;
            if (hook) hook(info);
            CaptureValues v;
            v.values = read.model.weights;
            v.factor = 1.0;
            resetLoad();
            co_await sendClear();
            co_return v;
        }
        engine::zlog(latin("readNamModelFile: ") + read.reason);
    }
    co_return co_await loadThroughPlugin(Kind::Nam, path, hook);
}

QCoro::Task<std::optional<CaptureValues>> CaptureLoaderClient::requestImageFile(QString path, InfoHook hook) {
    co_return co_await loadThroughPlugin(Kind::Image, path, hook);
}

QCoro::Task<std::optional<CaptureValues>> CaptureLoaderClient::requestDeepImageFile(QString path, InfoHook hook) {
    co_return co_await loadThroughPlugin(Kind::DeepImage, path, hook);
}

// Cuts at a fixed place, not in the middle: 1500 values give 1024 and 476, and exactly 1024 leave
// the second list empty.
QCoro::Task<std::optional<CaptureCurves>> CaptureLoaderClient::loadNamCurves(QString path, InfoHook hook, bool nativeOnly) {
    const std::optional<CaptureValues> v = co_await requestNamFile(path, hook, nativeOnly);
    if (!v || v->values.size() < 1024) co_return std::nullopt;
    CaptureCurves c;
    c.first = v->values.mid(0, 1024);
    c.second = v->values.mid(1024);
    c.factor = v->factor;
    co_return c;
}

QCoro::Task<std::optional<CaptureCurves>> CaptureLoaderClient::loadImageCurves(QString path, InfoHook hook) {
    const std::optional<CaptureValues> v = co_await requestImageFile(path, hook);
    co_return splitInHalves(v);
}

QCoro::Task<std::optional<CaptureCurves>> CaptureLoaderClient::loadDeepImageCurves(QString path, InfoHook hook) {
    const std::optional<CaptureValues> v = co_await requestDeepImageFile(path, hook);
    co_return splitInHalves(v);
}

} // namespace zyvo::models
