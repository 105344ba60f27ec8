/*
 * Uploads user amps through the controller's link and mirrors what was sent into the controller's
 * own tables. Records are first converted to upload form, then the transfer runs and calls the
 * sink back with headers and weights.
 */
#include "app/presets/stomp_user_amps.h"

#include "app/codec/byte_utils.h"
#include "app/control/stomp/stomp_amp_entries.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/controls/toasts.h"
#include "engine/logger.h"

namespace zyvo::presets {

UserAmpUploadSink stompUserAmpSink(control::StompCommands &controller, bool chinese) {
    // The callbacks keep this bare pointer, so the controller must outlive the sink.
    control::StompCommands *c = &controller;
    UserAmpUploadSink sink;
    sink.chinese = chinese;
    sink.storeHeader = [c](int slot, const QByteArray &sent) {
        auto record = std::make_shared<codec::BlackboxInfoT>();
        // Bytes past the header's size are cut off; a header that does not decode leaves the table
        // as it was.
        if (!record->tryFromBytes(sent.left(codec::BlackboxInfoT::kSize))) return;
        c->storeBlackBoxSlot(slot, record);
        control::setUserAmpModelEntry(*c, slot, *record);
    };
    sink.setUserAmpModelEntry = [c](int slot, const QString &, const std::vector<float> &weights) {
        // Weights can only join a stored header, so a slot outside the table or without one is
        // ignored.
        if (slot < 0 || slot >= c->model().blackBoxList0().size() || !c->model().blackBoxList0()[slot]) return;
        // After the header the entry is named; the weights arrive once the data transfer is through.
        c->setBlackBoxSlotData(slot, weights);
        control::setUserAmpModelEntry(*c, slot, *c->model().blackBoxList0()[slot]);
    };
    sink.toast = [](const QString &text) { controls::showToast(text); };
    return sink;
}

QCoro::Task<bool> sendStompUserAmpsToDevice(control::StompCommands &controller,
                                            const std::vector<const codec::BlackboxData *> &records, bool chinese) {
    links::ProtocolLink *link = controller.link();
    if (!link) co_return false;
    std::vector<UserAmpUpload> uploads;
    uploads.reserve(records.size());
    // All records are converted before the first transfer; null entries are skipped.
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
    // This calls the overload that takes the link, not this function again.
    auto upload = sendStompUserAmpsToDevice(*link, std::move(uploads), std::move(sink));
    const bool ok = co_await upload;
    co_return ok;
}

} // namespace zyvo::presets
