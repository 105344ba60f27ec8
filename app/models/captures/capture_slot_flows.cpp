/*
 * Runs the coroutine flows that put a capture file into a device slot, clear such a slot, or read
 * one back, for three device families. A load lets the user pick a file, has the loader turn it
 * into two curves and a CaptureInfo, then sends the header and, once that is answered, the data
 * block. What comes back is mirrored into the controller's model, so the header must come before
 * the data and the model is changed only after a reply. The first two families close a flow
 * through finishSlotFlow, which reports to the device; the third reports to the user alone. Each
 * load, reset or delete returns true only if the device accepted its last request.
 */
#include "app/models/captures/capture_slot_flows.h"

#include "app/catalog/stomp_catalogue_state.h"
#include "app/catalog/stomp_models.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/stomp/stomp_amp_entries.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/controls/toasts.h"
#include "app/frame/enums.h"
#include "app/links/device_model_requests.h"
#include "app/models/captures/capture_slots.h"
#include "app/presets/block_transfer.h"
#include "app/presets/file_services.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QPointer>
#include <QDir>
#include <QFileInfo>

#include <vector>

namespace zyvo::models {

using links::SpecCmdSendStatus;
using links::SpecCmdSendType;

namespace {

constexpr int kCaptureModelOffset = 50;

// Narrows each double to single precision and keeps the order. The same conversion feeds the
// transfer and the copy kept in the model, so both hold equal values.
std::vector<float> floats(const QVector<double> &values) {
    std::vector<float> out;
    out.reserve(std::size_t(values.size()));
    for (double v : values) out.push_back(float(v));
    return out;
}

// What a slot holds once its model data is on the device: both curves, one after the other.
std::vector<float> joinedFloats(const CaptureCurves &values) {
    // The second curve starts right where the first ends, with no separator: curves of 3 and 2
    // values give 5 floats, and the second begins at index 3. A reader of the joined data must
    // know the first curve's length.
    std::vector<float> all = floats(values.first);
    const std::vector<float> second = floats(values.second);
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

// Builds the two-byte payload of the success events: the first byte stays zero and the second
// carries the slot, so slot 5 gives 00 05. Only the low eight bits of the slot fit, so 256 would
// read as 0.
QByteArray slotData(int slot) {
    QByteArray d(2, '\0');
    d[1] = char(slot);
    return d;
}

// The UI with the app's defaults for whatever the caller left out.
CaptureSlotUi withDefaults(CaptureSlotUi ui) {
    // Only these four callbacks are filled in, so the flows may call them unchecked. askName,
    // sendProgress and loadState can stay empty and have to be tested before each call. Each flow
    // keeps the returned copy in its coroutine frame, which keeps the callbacks alive across every
    // co_await.
    if (!ui.pickFile) ui.pickFile = [](bool namOnly) { return pickCaptureFile(namOnly); };
    if (!ui.toast) ui.toast = [](const QString &text) { controls::showToast(text); };
    if (!ui.showLoading) ui.showLoading = [] { controls::showLoading(); };
    if (!ui.closeLoading) ui.closeLoading = [] { controls::dismissLoading(); };
    return ui;
}

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// The second family's model list names its capture slots (model entry slot + 50) after their headers.
void updateCaptureSlotEntry(control::Rb7kCommands &c, int slot, const codec::BlackboxInfoT *info) {
    // Slot 3 is entry 53, for example. The list is rebuilt without this slot's old entry before a
    // new one is added, so a slot never appears twice after repeated imports. A null info adds
    // nothing, which makes the same call remove the entry.
    const int modelIndex = slot + kCaptureModelOffset;
    QList<control::Rb7kCaptureSlotName> names;
    for (const auto &n : c.model().captureSlotNames()) {
        if (n.modelIndex != modelIndex) names << n;
    }
    if (info) {
        control::Rb7kCaptureSlotName entry;
        entry.modelIndex = modelIndex;
        // At most the first 32 bytes of the name field are turned into text.
        entry.name = codec::bytesToText(info->name.data().left(32));
        entry.kind = info->kind();
        entry.imageType = frame::byCode<frame::ZYVOIMAGETYPEEnum>(int(info->imageType.value()));
        names << entry;
        // The new entry was appended at the end, so sorting puts it back into model index order.
        // The removal path needs no sort, since filtering keeps the order the list had.
        std::sort(names.begin(), names.end(), [](const auto &a, const auto &b) { return a.modelIndex < b.modelIndex; });
    }
    c.storeCaptureSlotNames(names);
}

// Every second-family slot flow ends the same way: a failure is reported to the device and the user, the
// device is told the flow has ended, and the loading overlay closes.
QCoro::Task<void> finishSlotFlow(links::ProtocolLink &link, bool ble, const CaptureSlotUi &ui, QString operation,
                                 std::optional<QString> error, CaptureText failedText) {
    // The fail event goes out before the end event, and the overlay closes only after both were
    // sent. Without an error only the end event is sent; a refused file or a cancelled pick also
    // takes that path, because neither sets an error. link and ui are references, so the caller
    // must keep them alive until this task has finished; the flows do so by awaiting it at once.
    if (error) {
        engine::zlog(operation + QStringLiteral(" error ") + *error);
        auto status = links::sendSlotCommand(link, ble, SpecCmdSendType::blackboxModule, SpecCmdSendStatus::fail);
        co_await status;
        ui.toast(captureText(failedText, ui.language) + QStringLiteral("! ") + *error);
    }
    auto end = links::sendSlotCommand(link, ble, SpecCmdSendType::blackboxModule, SpecCmdSendStatus::end);
    co_await end;
    ui.closeLoading();
}

// The data transfer's packages, reported to the loading overlay when it shows them.
links::ProgressCallback transferProgress(const CaptureSlotUi &ui) {
    links::ProgressCallback progress;
    // Without sendProgress the callback is returned as it was default-constructed.
    if (ui.sendProgress) progress = ui.sendProgress;
    return progress;
}

// The states are 0 when a load begins, 1 just before the header is sent, 2 after success and 3
// after a refused header, refused data or an exception. A cancelled pick or an unsupported file
// therefore leaves the state at 0. Only loadCaptureIntoSlot reports them.
void setLoadState(const CaptureSlotUi &ui, int state) {
    if (ui.loadState) ui.loadState(state);
}

// The first family's slot table follows the device's slot count; a slot the device did not list yet (but
// one of its 30) gets its place when it is written.
void storeQt40Slot(control::Qt40Commands &c, int slot, std::shared_ptr<codec::BlackboxInfoT> record) {
    // A slot outside the table is ignored without an error. A null record is still passed on to
    // the header table, but the slot's name is left alone, as there is no record to take one from.
    if (slot < 0 || slot >= kQt40CaptureSlots) return;
    c.storeUserAmpHeader(slot, record);
    if (record) c.renameUserAmpSlot(slot, *record);
}

// The device side of clearing a capture slot: the start event, the clear (command 88) and, when the device
// took it and the slot lies in the list, its header read back. Both families' clears share it.
struct SlotClear {
    // False means the device refused the clear; header is then null as well, because no read is
    // attempted.
    bool accepted = false;
    // Null if the clear was refused, if the caller asked for no read-back, or if the read returned
    // nothing. Callers have to cope with an accepted clear that has no header.
    std::shared_ptr<codec::BlackboxInfoT> header;
};
// Sends the start event even if the clear is refused afterwards, so the caller has to follow up
// with finishSlotFlow for the matching end event. Exceptions are not caught here; they reach the
// caller's own try block through the co_await.
QCoro::Task<SlotClear> clearSlotAndReadBack(links::ProtocolLink &link, bool ble, int slot, bool readBack) {
    SlotClear out;
    auto start = links::sendSlotCommand(link, ble, SpecCmdSendType::blackboxModule, SpecCmdSendStatus::start);
    co_await start;
    auto request = sendCaptureSlotDelete(link, slot);
    out.accepted = co_await request;
    if (out.accepted && readBack) {
        auto read = links::getBlackboxInfo(link, 0, slot);
        out.header = co_await read;
    }
    co_return out;
}

} // namespace

// The third family's amp list ends with its user-amp slots; the slot's entry takes the header's name and kind.
QString captureText(CaptureText text, CaptureTextLanguage language) {
    // The index is 0 for English, 1 for simplified and 2 for traditional Chinese; any other
    // language value falls back to English. pick decodes the chosen literal as UTF-8, which the
    // Chinese texts depend on.
    const int l = language == CaptureTextLanguage::SimplifiedChinese ? 1
                  : language == CaptureTextLanguage::TraditionalChinese ? 2 : 0;
    auto pick = [l](const char *en, const char *hans, const char *hant) {
        return QString::fromUtf8(l == 1 ? hans : l == 2 ? hant : en);
    };
    switch (text) {
    case CaptureText::notSupported: return pick("This file is not supported.", "文件不支持", "檔案不支持");
    case CaptureText::importFailed: return pick("Import failed.", "导入失败", "導入失敗");
    case CaptureText::invalidFile: return pick("The file is invalid.", "文件数据错误", "檔案資料錯誤");
    case CaptureText::tryAgain: return pick("Please try again later!", "请稍后再试", "請稍後再試");
    case CaptureText::importComplete: return pick("Import complete.", "导入成功", "導入成功");
    case CaptureText::imageDeleted: return pick("The Image file has been deleted.", "Image删除成功", "Image檔案已刪除");
    case CaptureText::deleteFailed: return pick("Failed to delete the file!", "删除失败", "刪除失敗！");
    // The third family has no traditional-Chinese table: English there.
    case CaptureText::fileDeleted:
        return pick("The file has been deleted.", "删除成功", "The file has been deleted.");
    case CaptureText::deleteFailedStomp:
        return pick("Failed to delete the file!", "删除失败", "Failed to delete the file!");
    case CaptureText::exportComplete: return pick("Export complete.", "导出完成", "Export complete.");
    case CaptureText::exportFailed: return pick("Export failed.", "导出失败", "Export failed.");
    case CaptureText::firmwareRequired:
        // The %1 is a placeholder in all three languages; the caller has to fill it with arg(), as
        // loadCaptureIntoSlot does with v1.1.1.
        return pick("This file needs firmware %1 or later.", "此文件需要固件%1或更高版本", "此檔案需要韌體%1或更高版本");
    case CaptureText::slotCleared: return pick("The slot has been cleared", "清除成功", "清除成功");
    case CaptureText::clearFailed: return pick("Failed to clear the slot", "清除失败", "清除失敗");
    }
    // Reached only with a value that matches none of the cases, and gives a null string.
    return QString();
}

// namOnly and noDeepImage narrow the extensions offered by the dialog. They are no guarantee for
// the flows, which check the extension of the chosen file again. An empty optional means there is
// no file to load, and the flows end without a message.
std::optional<QString> pickCaptureFile(bool namOnly, bool noDeepImage) {
    const auto path = presets::pickFileInLastFolder(QString(), captureFileExtensions(namOnly, noDeepImage));
    engine::zdebug(QStringLiteral("Selected file path: ") + (path ? *path : QStringLiteral("null")));
    return path;
}

// Returns true only after the device took the data and the success event was sent. The controller
// may be destroyed during any co_await, so a new await added here needs its own check of alive
// before controller or link is used again. The loader is held by reference and is not guarded that
// way, so it must outlive the flow.
QCoro::Task<bool> loadCaptureIntoSlot(control::Qt40Commands &controller, CaptureLoaderClient &loader, int slot,
                                      CaptureSlotUi given) {
    using K = frame::BlackboxInfoEnum;
    const CaptureSlotUi ui = withDefaults(std::move(given));
    const CaptureTextLanguage lang = ui.language;
    setLoadState(ui, 0);
    if (ui.sendProgress) ui.sendProgress(0, 0);
    ui.showLoading();
    links::ProtocolLink *link = controller.link();
    // Leaves before the start event, so no end event is owed; only the overlay has to be closed.
    if (!link) {
        ui.closeLoading();
        co_return false;
    }
    // The family view (and its controller) can close while the flow waits on the device or the loader:
    // from then on nothing of the controller is touched.
    const QPointer<QObject> alive(&controller);
    // Read once at the beginning and kept as a local, so the later events need not ask the model
    // again.
    const bool ble = controller.model().isBleMidiLink();
    bool loaded = false;
    std::optional<QString> error;
    auto start = links::sendSlotCommand(*link, ble, SpecCmdSendType::blackboxModule, SpecCmdSendStatus::start);
    co_await start;
    try {
        const std::optional<QString> path = ui.pickFile(false);
        if (path) {
            const QString display = QDir::toNativeSeparators(QDir::cleanPath(*path));
            const QFileInfo file(*path);
            const QString extension = file.suffix();
            // The kind follows from the file extension alone. It decides which loader runs, and
            // the content is judged later by whether the loader delivers curves.
            const K kind = captureFileKindByName(extension);
            const QString cannotLoad = captureText(CaptureText::notSupported, lang) + QLatin1Char('!');
            if (kind == K::NONE || kind == K::MLCAPT) {
                ui.toast(extension + QLatin1Char(' ') + cannotLoad);
            } else if (kind != K::CAPT) {
                // A captured-amp file of the older kind has no loader here: it ends without a message.
                auto last = std::make_shared<std::optional<CaptureInfo>>();
                // The loader hands over the CaptureInfo through this hook, apart from the curves
                // it returns. The hook shares ownership of the optional, so its target exists for
                // as long as the loader keeps the hook. If it is called more than once, the last
                // info wins.
                auto hook = [last](const CaptureInfo &i) { *last = i; };
                std::optional<CaptureCurves> curves;
                if (kind == K::NAM || kind == K::NAMB) {
                    auto load = loader.loadNamCurves(*path, hook);
                    curves = co_await load;
                } else if (kind == K::DeepImage) {
                    auto load = loader.loadDeepImageCurves(*path, hook);
                    curves = co_await load;
                } else {
                    auto load = loader.loadImageCurves(*path, hook);
                    curves = co_await load;
                }
                // The overlay is reached through ui and can still be closed. No end event is sent,
                // because the link was obtained from the controller that is now gone.
                if (!alive) {
                    ui.closeLoading();
                    co_return false;
                }
                // Both parts are required: the info becomes the header and the curves become the
                // data block. Either one missing counts as an unsupported file.
                if (!curves || !*last) {
                    ui.toast(display + QLatin1Char(' ') + cannotLoad);
                } else if (!firmwareTakesCaptureKind((*last)->type, controller.model().firmwareVersion())) {
                    ui.toast(captureText(CaptureText::firmwareRequired, lang).arg(QStringLiteral("v1.1.1")));
                } else if (!curvesAreFinite(curves->first, curves->second)) {
                    ui.toast(display + QLatin1Char(' ') + captureText(CaptureText::importFailed, lang) + QStringLiteral(" (") +
                             captureText(CaptureText::invalidFile, lang) + QLatin1Char(')'));
                } else {
                    const CaptureCurves values = *curves;
                    CaptureInfo info = **last;
                    std::optional<QString> name = info.nameText();
                    // From here on name doubles as the go-ahead: if it is empty, nothing is sent
                    // and the flow ends without a message. Without askName the capture keeps the
                    // name it came with.
                    if (ui.askName) {
                        // The entry is the user's to type in: the overlay is lifted while it is open.
                        ui.closeLoading();
                        auto asking = ui.askName(fitCaptureName(info.nameText()));
                        name = co_await asking;
                        // The overlay was already lifted for the name entry, so this exit has
                        // nothing to close.
                        if (!alive) co_return false;
                        // Trimming follows fitting, so blanks at either end of the fitted name are
                        // removed too.
                        if (name) name = fitCaptureName(*name).trimmed();
                        // A name that is empty once fitted would leave the slot nameless on the device.
                        if (name && name->isEmpty()) name.reset();
                        // Has to happen before blackboxInfoBytes() is called below, because the
                        // header is built from info as it stands at that moment.
                        if (name) info.setName(*name);
                        ui.showLoading();
                    }
                    if (name) {
                        setLoadState(ui, 1);
                        auto header = presets::sendDataHeaderToDevice(*link, info.blackboxInfoBytes(), 0, slot);
                        const std::optional<QByteArray> sent = co_await header;
                        if (!alive) {
                            ui.closeLoading();
                            co_return false;
                        }
                        // Without an answer to the header the data block is not sent, and the
                        // model keeps its old record for the slot.
                        if (!sent) {
                            ui.toast(captureText(CaptureText::tryAgain, lang));
                            setLoadState(ui, 3);
                        } else {
                            auto record = std::make_shared<codec::BlackboxInfoT>();
                            // The record is parsed from the first kSize bytes that came back, not
                            // copied from info. If they do not parse, the record is dropped: the
                            // slot's header is then stored as null, but the data transfer still
                            // goes ahead.
                            if (!record->tryFromBytes(sent->left(codec::BlackboxInfoT::kSize))) record.reset();
                            storeQt40Slot(controller, slot, record);
                            auto data = presets::sendDataBlockToDevice(*link, floats(values.first), floats(values.second),
                                                                       info.imageType, info.type == 2, 0, slot,
                                                                       transferProgress(ui));
                            const bool accepted = co_await data;
                            if (!alive) {
                                ui.closeLoading();
                                co_return false;
                            }
                            if (accepted) {
                                // The slot holds the weights the device took.
                                auto held = std::make_shared<codec::BlackboxInfoT>();
                                // The record already handed to the controller is not altered. A
                                // second one is made by a round trip through its bytes, gets the
                                // joined curves and then replaces the first, so the model shows
                                // weights only once the device has accepted them.
                                if (record && held->tryFromBytes(record->toBytes())) {
                                    held->blackBoxData = joinedFloats(values);
                                    storeQt40Slot(controller, slot, held);
                                }
                                auto status = links::sendSlotCommand(*link, ble, SpecCmdSendType::blackboxModule,
                                                                     SpecCmdSendStatus::loadSuccess, slotData(slot));
                                co_await status;
                                if (!alive) {
                                    ui.closeLoading();
                                    co_return false;
                                }
                                setLoadState(ui, 2);
                                ui.toast(display + QLatin1Char(' ') + captureText(CaptureText::importComplete, lang));
                                // Set last, so an exception while sending the success event still
                                // makes the flow return false and report a failed import.
                                loaded = true;
                            } else {
                                setLoadState(ui, 3);
                                ui.toast(display + QLatin1Char(' ') + captureText(CaptureText::importFailed, lang));
                            }
                        }
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        // C++ does not allow co_await inside a catch handler. The text is therefore kept, and the
        // fail event is sent by finishSlotFlow after the try block.
        error = errorText(e);
        setLoadState(ui, 3);
    }
    // Checked again because an exception can arrive after the controller was destroyed, and the
    // closing events below need its link.
    if (!alive) {
        ui.closeLoading();
        co_return false;
    }
    const QString operation = QStringLiteral("loadCaptureIntoSlot");
    auto finish = finishSlotFlow(*link, ble, ui, operation, error, CaptureText::importFailed);
    co_await finish;
    co_return loaded;
}

// Clears the slot on the device and stores the header it then reports. As in the load, the
// controller may vanish during an await, so alive is tested before each later use of controller or
// link.
QCoro::Task<bool> resetCaptureSlot(control::Qt40Commands &controller, int slot, CaptureSlotUi given) {
    const CaptureSlotUi ui = withDefaults(std::move(given));
    const CaptureTextLanguage lang = ui.language;
    ui.showLoading();
    links::ProtocolLink *link = controller.link();
    if (!link) {
        ui.closeLoading();
        co_return false;
    }
    const QPointer<QObject> alive(&controller);
    const bool ble = controller.model().isBleMidiLink();
    bool cleared = false;
    std::optional<QString> error;
    try {
        // Decides only about the read-back and the model, not about the clear. With a list of 10
        // entries, slot 12 is still sent to the device and can succeed, but no header is read and
        // nothing is stored.
        const bool listed = slot >= 0 && slot < controller.model().blackBoxList0().size();
        auto clearing = clearSlotAndReadBack(*link, ble, slot, listed);
        const SlotClear clear = co_await clearing;
        if (!alive) {
            ui.closeLoading();
            co_return false;
        }
        if (clear.accepted) {
            // A read that returned nothing stores null here, so the old header does not survive
            // the clear.
            if (listed) storeQt40Slot(controller, slot, clear.header);
            auto status = links::sendSlotCommand(*link, ble, SpecCmdSendType::blackboxModule,
                                                 SpecCmdSendStatus::resetSuccess, slotData(slot));
            co_await status;
            if (!alive) {
                ui.closeLoading();
                co_return false;
            }
            ui.toast(captureText(CaptureText::slotCleared, lang) + QLatin1Char('!'));
            cleared = true;
        } else {
            ui.toast(captureText(CaptureText::clearFailed, lang) + QLatin1Char('!'));
        }
    } catch (const std::exception &e) {
        error = errorText(e);
    }
    if (!alive) {
        ui.closeLoading();
        co_return false;
    }
    const QString operation = QStringLiteral("resetCaptureSlot");
    auto finish = finishSlotFlow(*link, ble, ui, operation, error, CaptureText::clearFailed);
    co_await finish;
    co_return cleared;
}

// Accepts NAM files only and uses the capture's own name without asking. Unlike the first family's
// load, it has no guard for a controller that goes away, so the caller must keep controller and
// loader alive until the flow ends.
QCoro::Task<bool> importCaptureToSlot(control::Rb7kCommands &controller, CaptureLoaderClient &loader, int slot,
                                      CaptureSlotUi given) {
    const CaptureSlotUi ui = withDefaults(std::move(given));
    const CaptureTextLanguage lang = ui.language;
    ui.showLoading();
    links::ProtocolLink *link = controller.link();
    if (!link) {
        ui.closeLoading();
        co_return false;
    }
    const bool ble = controller.isBleMidiLink();
    bool imported = false;
    std::optional<QString> error;
    const std::optional<QString> path = ui.pickFile(true);
    // Without a path the flow falls through to finishSlotFlow, which sends the end event and
    // closes the overlay.
    if (path) {
        try {
            const QFileInfo file(*path);
            const QString base = file.completeBaseName();
            const QString extension = file.suffix();
            const QString kind = extension.toLower();
            // The extension is compared in lower case, so "NAM" and "nam" are treated alike, while
            // the message shows it as the file has it.
            if (kind != QLatin1String("nam") && kind != QLatin1String("namb")) {
                ui.toast(extension + QLatin1Char(' ') + captureText(CaptureText::notSupported, lang) + QLatin1Char('!'));
            } else {
                auto last = std::make_shared<std::optional<CaptureInfo>>();
                auto load = loader.loadNamCurves(*path, [last](const CaptureInfo &i) { *last = i; }, true);
                const std::optional<CaptureCurves> curves = co_await load;
                if (!curves || !*last) {
                    ui.toast(base + QLatin1Char(' ') + captureText(CaptureText::notSupported, lang) + QLatin1Char('!'));
                } else {
                    const CaptureCurves values = *curves;
                    // A few thousand values: checked in place, well under a frame.
                    const bool finite = curvesAreFinite(values.first, values.second);
                    // Turned down here, before the header is sent, so the slot's stored record and
                    // its list entry stay unchanged.
                    if (!finite) {
                        ui.toast(base + QLatin1Char(' ') + captureText(CaptureText::importFailed, lang) + QStringLiteral(" (") +
                                 captureText(CaptureText::invalidFile, lang) + QLatin1Char(')'));
                    } else {
                        const CaptureInfo info = **last;
                        auto header = presets::sendDataHeaderToDevice(*link, info.blackboxInfoBytes(), 0, slot);
                        const std::optional<QByteArray> sent = co_await header;
                        if (!sent) {
                            ui.toast(captureText(CaptureText::tryAgain, lang));
                        } else {
                            auto record = std::make_shared<codec::BlackboxInfoT>();
                            if (!record->tryFromBytes(sent->left(codec::BlackboxInfoT::kSize))) record.reset();
                            // The slot record and the model list entry are updated together, and
                            // the chain state is refreshed after both so that it sees matching
                            // data. If the reply did not parse, record is null: the slot is stored
                            // empty and its entry is removed.
                            controller.storeBlackBoxSlot(slot, record);
                            updateCaptureSlotEntry(controller, slot, record.get());
                            controller.refreshChainState();
                            auto data = presets::sendDataBlockToDevice(*link, floats(values.first), floats(values.second),
                                                                       info.imageType, info.type == 2, 0, slot,
                                                                       transferProgress(ui));
                            const bool accepted = co_await data;
                            if (accepted) {
                                // Writes into the same record object that was passed to
                                // storeBlackBoxSlot, not into a copy as the first family's load
                                // does. The chain state is refreshed a second time below, after
                                // this change.
                                if (record) record->blackBoxData = joinedFloats(values);
                                auto status = links::sendSlotCommand(*link, ble, SpecCmdSendType::blackboxModule,
                                                                     SpecCmdSendStatus::loadSuccess, slotData(slot));
                                co_await status;
                                controller.refreshChainState();
                                ui.toast(base + QLatin1Char(' ') + captureText(CaptureText::importComplete, lang));
                                imported = true;
                            } else {
                                ui.toast(base + QLatin1Char(' ') + captureText(CaptureText::importFailed, lang));
                            }
                        }
                    }
                }
            }
        } catch (const std::exception &e) {
            error = errorText(e);
        }
    }
    const QString operation = QStringLiteral("importCaptureToSlot");
    auto finish = finishSlotFlow(*link, ble, ui, operation, error, CaptureText::importFailed);
    co_await finish;
    co_return imported;
}

// Shares the device steps with resetCaptureSlot, but also keeps the model list and the chain state
// in step. The controller has to stay alive throughout, as nothing here checks for it.
QCoro::Task<bool> deleteCaptureSlot(control::Rb7kCommands &controller, int slot, CaptureSlotUi given) {
    const CaptureSlotUi ui = withDefaults(std::move(given));
    const CaptureTextLanguage lang = ui.language;
    ui.showLoading();
    links::ProtocolLink *link = controller.link();
    if (!link) {
        ui.closeLoading();
        co_return false;
    }
    const bool ble = controller.isBleMidiLink();
    bool deleted = false;
    std::optional<QString> error;
    try {
        const bool listed = slot >= 0 && slot < controller.model().blackBoxList0().size();
        auto clearing = clearSlotAndReadBack(*link, ble, slot, listed);
        const SlotClear clear = co_await clearing;
        if (clear.accepted) {
            // An unlisted slot has no record or entry to update, although the device may have
            // cleared it. For a listed slot a null header empties the record and removes the list
            // entry as well.
            if (listed) {
                controller.storeBlackBoxSlot(slot, clear.header);
                updateCaptureSlotEntry(controller, slot, clear.header.get());
            }
            controller.refreshChainState();
            auto status = links::sendSlotCommand(*link, ble, SpecCmdSendType::blackboxModule,
                                                 SpecCmdSendStatus::resetSuccess, slotData(slot));
            co_await status;
            ui.toast(captureText(CaptureText::imageDeleted, lang) + QLatin1Char('!'));
            deleted = true;
        } else {
            ui.toast(captureText(CaptureText::deleteFailed, lang) + QLatin1Char('!'));
        }
    } catch (const std::exception &e) {
        error = errorText(e);
    }
    const QString operation = QStringLiteral("deleteCaptureSlot");
    auto finish = finishSlotFlow(*link, ble, ui, operation, error, CaptureText::deleteFailed);
    co_await finish;
    co_return deleted;
}

QCoro::Task<bool> uploadCaptureToUserAmpSlot(control::StompCommands &controller, CaptureLoaderClient &loader,
                                             int slot, CaptureSlotUi given) {
    const CaptureSlotUi ui = withDefaults(std::move(given));
    const CaptureTextLanguage lang = ui.language;
    // The file is picked before the overlay appears, so a cancelled pick can return at once with
    // nothing to close.
    const std::optional<QString> path = ui.pickFile(false);
    if (!path) co_return false;
    ui.showLoading();
    links::ProtocolLink *link = controller.link();
    if (!link) {
        ui.closeLoading();
        co_return false;
    }
    bool uploaded = false;
    try {
        const QFileInfo file(*path);
        const QString base = file.completeBaseName();
        const QString kind = file.suffix().toLower();
        // Exactly one of these three flags can be true, since each tests the same lower-case
        // extension. The loader choice below relies on that: what is neither nam nor image must be
        // a deep image.
        const bool nam = kind == QLatin1String("nam") || kind == QLatin1String("namb");
        const bool image = kind == QLatin1String("image");
        const bool deepImage = kind == QLatin1String("deepimage");
        const QString notSupported = captureText(CaptureText::notSupported, lang) + QLatin1Char('!');
        if (!nam && !image && !deepImage) {
            ui.toast(*path + QLatin1Char(' ') + notSupported);
        } else {
            auto last = std::make_shared<std::optional<CaptureInfo>>();
            auto hook = [last](const CaptureInfo &i) { *last = i; };
            std::optional<CaptureCurves> curves;
            if (nam) {
                auto load = loader.loadNamCurves(*path, hook);
                curves = co_await load;
            } else if (image) {
                auto load = loader.loadImageCurves(*path, hook);
                curves = co_await load;
            } else {
                auto load = loader.loadDeepImageCurves(*path, hook);
                curves = co_await load;
            }
            // The same test as in the other loads: curves without info, or info without curves,
            // count as an unsupported file.
            if (!curves || !*last) {
                ui.toast(base + QLatin1Char(' ') + notSupported);
            } else if (!curvesAreFinite(curves->first, curves->second)) {
                ui.toast(base + QLatin1Char(' ') + captureText(CaptureText::importFailed, lang));
            } else {
                const CaptureCurves values = *curves;
                const CaptureInfo info = **last;
                auto header = presets::sendDataHeaderToDevice(*link, info.blackboxInfoBytes(), 0, slot);
                const std::optional<QByteArray> sent = co_await header;
                // An unanswered header stops the upload before the data, and neither the slot
                // record nor the amp entry is touched.
                if (!sent) {
                    ui.toast(captureText(CaptureText::tryAgain, lang));
                } else {
                    auto record = std::make_shared<codec::BlackboxInfoT>();
                    if (!record->tryFromBytes(sent->left(codec::BlackboxInfoT::kSize))) record.reset();
                    // The record and the amp entry change only if the reply parsed and the slot is
                    // in the list. The data block is sent in either case, so the transfer does not
                    // depend on the model.
                    if (record && slot >= 0 && slot < controller.model().blackBoxList0().size()) {
                        controller.storeBlackBoxSlot(slot, record);
                        control::setUserAmpModelEntry(controller, slot, *record);
                    }
                    // The part byte is the capture's image type, 2 for a capture of type 2, as for every
                    // capture slot of the devices.
                    auto data = presets::sendDataBlockToDevice(*link, floats(values.first), floats(values.second),
                                                               info.imageType, info.type == 2, 0, slot, transferProgress(ui));
                    const bool accepted = co_await data;
                    if (accepted) {
                        // The curves are kept only after the device accepted them, joined in the
                        // order joinedFloats uses. If the header reply did not parse, there is no
                        // record for them to belong to and they are left out.
                        if (record) {
                            std::vector<float> all = floats(values.first);
                            const std::vector<float> second = floats(values.second);
                            all.insert(all.end(), second.begin(), second.end());
                            controller.setBlackBoxSlotData(slot, all);
                        }
                        ui.toast(base + QLatin1Char(' ') + captureText(CaptureText::exportComplete, lang) + QLatin1Char('!'));
                        uploaded = true;
                    } else {
                        ui.toast(base + QLatin1Char(' ') + captureText(CaptureText::exportFailed, lang) + QLatin1Char('!'));
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        // This family sends no fail or end event, so the message is all that reports the error.
        ui.toast(captureText(CaptureText::exportFailed, lang) + QStringLiteral("! ") + errorText(e));
    }
    // Reached after success, refusal and caught exceptions alike, which is why the branches above
    // do not close the overlay themselves.
    ui.closeLoading();
    co_return uploaded;
}

// Returns null without asking the device if there is no link or the slot lies outside 0 to 255,
// the range of a single byte. The link test must stay first, because the pointer is dereferenced
// right after it.
QCoro::Task<std::shared_ptr<codec::BlackboxInfoT>> readUserAmpSlotInfo(control::StompCommands &controller, int slot) {
    std::shared_ptr<codec::BlackboxInfoT> none;
    if (!controller.model().hasLink() || slot < 0 || slot > 255) co_return none;
    auto read = links::getBlackboxInfo(*controller.link(), 0, slot);
    auto info = co_await read;
    co_return info;
}

QCoro::Task<bool> deleteUserAmpSlot(control::StompCommands &controller, int slot, CaptureSlotUi given) {
    const CaptureSlotUi ui = withDefaults(std::move(given));
    const CaptureTextLanguage lang = ui.language;
    ui.showLoading();
    links::ProtocolLink *link = controller.link();
    if (!link) {
        ui.closeLoading();
        co_return false;
    }
    bool deleted = false;
    try {
        // Sends the delete directly and not through clearSlotAndReadBack, which would also send a
        // start event that this flow never closes.
        auto request = sendCaptureSlotDelete(*link, slot);
        const bool accepted = co_await request;
        if (accepted) {
            if (slot >= 0 && slot < controller.model().blackBoxList0().size()) {
                auto read = readUserAmpSlotInfo(controller, slot);
                auto info = co_await read;
                // A null info is stored too, which replaces the old record, while the amp entry is
                // renewed only if a header was read. The deletion counts as done either way, since
                // the device has already accepted it.
                controller.storeBlackBoxSlot(slot, info);
                if (info) control::setUserAmpModelEntry(controller, slot, *info);
            }
            ui.toast(captureText(CaptureText::fileDeleted, lang) + QLatin1Char('!'));
            deleted = true;
        } else {
            ui.toast(captureText(CaptureText::deleteFailedStomp, lang) + QLatin1Char('!'));
        }
    } catch (const std::exception &e) {
        ui.toast(captureText(CaptureText::deleteFailedStomp, lang) + QStringLiteral("! ") + errorText(e));
    }
    ui.closeLoading();
    co_return deleted;
}

} // namespace zyvo::models
