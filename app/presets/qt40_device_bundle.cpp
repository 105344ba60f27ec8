#include "app/presets/qt40_device_bundle.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

namespace zyvo::presets {

namespace {

constexpr int kPresetLinkCommand = 13;
constexpr int kPresetLinkTimeoutMs = 1000;
constexpr int kPresetLinkAttempts = 2;

} // namespace

QCoro::Task<std::optional<QByteArray>> fetchCurrentPresetLink(control::Qt40Commands &controller) {
    std::optional<QByteArray> none;
    links::ProtocolLink *link = controller.link();
    if (!link) co_return none;
    const QString name = QStringLiteral("getCurrentPresetLink");
    for (int attempt = 0; attempt < kPresetLinkAttempts; ++attempt) {
        links::RequestOptions options;
        options.timeout = kPresetLinkTimeoutMs;
        options.failAsError = false;
        QVariantMap reply;
        try {
            auto request = link->sendAndWaitReply(name, kPresetLinkCommand, 0, options);
            reply = co_await request;
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("fetchCurrentPresetLink error ") + QString::fromUtf8(e.what()));
            continue;
        }
        const QVariant data = reply.value(QStringLiteral("data"));
        if (data.typeId() != QMetaType::QByteArray) continue;
        const QByteArray bytes = data.toByteArray();
        controller.storeCurrentPresetLink(bytes);
        // A copy: the task's return moves from what it is given, and the kept bytes must stay.
        co_return std::optional<QByteArray>(bytes);
    }
    co_return none;
}

void fillFirmwareVersionQt40(PresetExportDataQt40 &record, const control::Qt40StateModel &controller) {
    fillFirmwareVersionQt40(record, controller.firmwareVersion());
}

std::unique_ptr<PresetExportDataQt40> newPresetExportDataQt40(int userAmpCount, int leftIrCount, int rightIrCount,
                                                              int capacity, const control::Qt40StateModel &controller) {
    return newPresetExportDataQt40(userAmpCount, leftIrCount, rightIrCount, capacity, controller.firmwareVersion());
}

} // namespace zyvo::presets
