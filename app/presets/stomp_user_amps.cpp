#include "app/presets/stomp_user_amps.h"

#include "app/codec/byte_utils.h"
#include "app/control/stomp_amp_entries.h"
#include "app/control/stomp_controller.h"
#include "app/controls/toasts.h"
#include "engine/logger.h"

namespace zyvo::presets {

namespace {

constexpr int kWeightCountField = 4;
constexpr int kSlotField = 5;
constexpr int kLastBlockType = 2;

codec::BlackboxModelBody &stompBody(const codec::BlackboxData &amp) {
    auto *body = dynamic_cast<codec::BlackboxModelBody *>(&amp.body());
    if (!body) throw codec::CodecTypeError(QStringLiteral("not a third-family user amp: ") + amp.body().typeName());
    return *body;
}

} // namespace

std::unique_ptr<codec::BlackboxData> newStompUserAmp() {
    return std::make_unique<codec::BlackboxData>(std::make_unique<codec::BlackboxModelBody>());
}

void setStompUserAmpSlot(codec::BlackboxData &amp, int slot) {
    stompBody(amp).fieldAs<codec::Uint16Field>(kSlotField)->setValue(slot);
}

void setStompUserAmpWeightCount(codec::BlackboxData &amp, qint64 count) {
    stompBody(amp).fieldAs<codec::Uint32Field>(kWeightCountField)->setValue(count);
}

int stompUserAmpSlot(const codec::BlackboxData &amp) {
    return int(stompBody(amp).fieldAs<codec::Uint16Field>(kSlotField)->value());
}

qint64 stompUserAmpWeightCount(const codec::BlackboxData &amp) {
    return stompBody(amp).fieldAs<codec::Uint32Field>(kWeightCountField)->value();
}

UserAmpUpload stompUserAmpUpload(const codec::BlackboxData &amp) {
    const codec::BlackboxModelBody &body = stompBody(amp);
    UserAmpUpload up;
    up.slot = stompUserAmpSlot(amp);
    // Encoding lays the header out again, so a copy keeps the record untouched.
    codec::BlackboxInfoT header;
    if (!header.tryFromBytes(amp.info.toBytes())) throw codec::CodecTypeError(QStringLiteral("user amp header"));
    up.headerBytes = codec::encodeBlackboxInfo(header);
    up.part = int(amp.info.imageType.value());
    up.isLast = amp.info.type.value() == kLastBlockType;
    up.name = codec::bytesToText(amp.info.name.data().left(32));
    up.weights = body.weights->list();
    up.weightCount = stompUserAmpWeightCount(amp);
    return up;
}

UserAmpUploadSink stompUserAmpSink(control::StompController &controller, bool chinese) {
    control::StompController *c = &controller;
    UserAmpUploadSink sink;
    sink.chinese = chinese;
    sink.storeHeader = [c](int slot, const QByteArray &sent) {
        auto record = std::make_shared<codec::BlackboxInfoT>();
        if (!record->tryFromBytes(sent.left(codec::BlackboxInfoT::kSize))) return;
        if (slot >= 0 && slot < c->blackBoxList0.size()) c->blackBoxList0[slot] = record;
        control::setUserAmpModelEntry(*c, slot, *record);
    };
    sink.setUserAmpModelEntry = [c](int slot, const QString &, const std::vector<float> &weights) {
        if (slot < 0 || slot >= c->blackBoxList0.size() || !c->blackBoxList0[slot]) return;
        // After the header the entry is named; the weights arrive once the data transfer is through.
        if (!weights.empty()) c->blackBoxList0[slot]->blackBoxData = weights;
        control::setUserAmpModelEntry(*c, slot, *c->blackBoxList0[slot]);
    };
    sink.notify = [c] { c->refreshPresetState(); };
    sink.toast = [](const QString &text) { controls::showToast(text); };
    return sink;
}

QCoro::Task<bool> sendStompUserAmpsToDevice(control::StompController &controller,
                                            const std::vector<const codec::BlackboxData *> &records, bool chinese) {
    links::ProtocolLink *link = controller.link();
    if (!link) co_return false;
    std::vector<UserAmpUpload> uploads;
    uploads.reserve(records.size());
    try {
        for (const codec::BlackboxData *r : records) {
            if (r) uploads.push_back(stompUserAmpUpload(*r));
        }
    } catch (const std::exception &e) {
        // A record of another family's layout: nothing is sent rather than a part of the set.
        engine::zlog(QStringLiteral("sendStompUserAmpsToDevice error ") + QString::fromUtf8(e.what()));
        co_return false;
    }
    UserAmpUploadSink sink = stompUserAmpSink(controller, chinese);
    auto upload = sendStompUserAmpsToDevice(*link, std::move(uploads), std::move(sink));
    const bool ok = co_await upload;
    co_return ok;
}

} // namespace zyvo::presets
