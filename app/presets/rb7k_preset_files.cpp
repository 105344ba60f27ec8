/*
 * Moves presets, with the IRs and user amps they use, between bundle files and a linked device. On
 * import a file is read and checked, a choice is made, and then user amps, left IRs and presets
 * are sent in that order between a start and an end command. On export the records are gathered
 * from the controller's model, with IR samples read from the device where the model lacks them,
 * and written as one bundle per preset or one for all. The coroutines watch the controller through
 * a QPointer, since it can be destroyed while they wait.
 */
#include "app/presets/rb7k_preset_files.h"

#include "app/codec/byte_utils.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/controls/progress_views.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/frame/paths.h"
#include "app/ir/ir_transfers.h"
#include "app/links/device_model_requests.h"
#include "app/presets/block_transfer.h"
#include "app/presets/file_services.h"
#include "app/control/preset_slot_save.h"
#include "app/control/ir_slot_reader.h"
#include "app/presets/qt40_preset_export.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <cmath>

namespace zyvo::presets {

namespace {

constexpr int kStoredPresetCommand = 11;
// Offset of the slot number inside a preset's IR block; buildRb7kExportData reads it to find which
// IRs to pack.
constexpr int kIrSlotByte = 1;
// Offset of the model number inside the amp block, read in the same place.
constexpr int kAmpModelByte = 1;
constexpr int kLeftChunk = kRb7kLeftIrChunk;
constexpr int kRightChunk = kRb7kRightIrChunk;
constexpr int kFilePauseMs = 200;

using Result = frame::OperationResult<>;

std::optional<QString> firmwareText(const control::Rb7kStateModel &c) { return c.firmwareText(); }

// One sample of 1 followed by zeros, a response that leaves a signal unchanged. writeRb7kBundle
// compares IRs with it to fill has3rdPartyIR.
std::vector<float> unitImpulseRb7k() {
    std::vector<float> s(codec::kIrSampleCount, 0.0f);
    s.front() = 1.0f;
    return s;
}

int infoInt(const QVariantMap &info, const QString &key, int fallback) {
    const auto it = info.find(key);
    if (it == info.end()) return fallback;
    bool ok = false;
    const double v = it->toDouble(&ok);
    if (!ok || !std::isfinite(v) || v != std::floor(v) || std::abs(v) > 1e9) return fallback;
    return int(v);
}

} // namespace

// Slots count from 0 and labels from 1, with at least two digits: slot 4 is P05, slot 11 is P12.
QString rb7kSlotLabel(int slot) {
    return QStringLiteral("P") + QStringLiteral("%1").arg(slot + 1, 2, 10, QChar('0'));
}

QString rb7kExportFileName(int slot, const QString &presetName) {
    return rb7kSlotLabel(slot) + QLatin1Char(' ') + presetName.trimmed();
}

// ---------------------------------------------------------------- import

namespace {

// The arguments are taken by value because the coroutine can outlive the expression that started
// it. Controller and link are tested here, as a write may come after a wait.
QCoro::Task<bool> writeRb7kCopy(QPointer<control::Rb7kCommands> controller, QByteArray bytes, int slot) {
    if (!controller || !controller->hasLink()) co_return false;
    auto saving = control::savePresetCopy(*controller, bytes, slot, 0, kStoredPresetCommand);
    co_return co_await saving;
}

} // namespace

// Stores one preset and brings the controller's list in line with what the device answered. False
// covers an empty preset, a slot out of range, no link, a controller destroyed while waiting and
// any end other than saved.
QCoro::Task<bool> saveRb7kPresetToSlot(control::Rb7kCommands &controller, QByteArray preset, int slot) {
    if (preset.isEmpty() || !controller.hasLink() || slot < 0 || slot >= control::Rb7kStateModel::kPresetTotal) co_return false;
    auto group = control::chainPresetGroupFromBytes(slot, preset);
    QPointer<control::Rb7kCommands> alive = &controller;
    // The slot's old preset stays the editor's until the device has confirmed the new one.
    control::SlotSavePlan plan;
    plan.slotLabel = rb7kSlotLabel(slot);
    plan.fresh << group->place->toBytes();
    // The list can be shorter than the slot number or hold no preset there; plan.old then stays
    // unset.
    const auto *held = slot < controller.model().presetList().size() ? controller.model().presetList()[slot].get() : nullptr;
    if (held && held->place) plan.old = QList<QByteArray>{held->place->toBytes()};
    plan.write = [alive, slot](QByteArray bytes, int) { return writeRb7kCopy(alive, bytes, slot); };
    plan.gone = [alive] { return !alive; };
    auto saving = control::saveSlotWhole(std::move(plan));
    const control::SlotSaveEnd end = co_await saving;
    if (!alive) co_return false;
    if (end == control::SlotSaveEnd::left) {
        // The device may or may not have stored it (its answer can be what got lost): what it holds is read.
        auto reading = controller.fetchSinglePreset(slot);
        auto onDevice = co_await reading;
        if (alive) controller.storePreset(slot, onDevice);
        // Still a failure, even when the read shows the new preset in the slot.
        co_return false;
    }
    if (end != control::SlotSaveEnd::saved) co_return false;
    // The save has ended as saved here, so the list may now show the new preset.
    controller.storePreset(slot, group);
    // When the slot is the current preset, the editor gets a group decoded anew from the bytes
    // instead of the one just put in the list, so that the two do not start out as the same
    // object.
    if (controller.model().presetNumber() == slot) {
        controller.applyChainPresetGroup(control::chainPresetGroupFromBytes(slot, preset));
    }
    co_return true;
}

// Sends the chosen parts of checked content. The tests ahead of the loading panel return before a
// request has gone to the device. After that, a failed amp, IR or single preset sets result and
// skips the later steps, but the end command still goes out. If the controller disappears, the
// function returns without using link again.
QCoro::Task<frame::OperationResult<>> importRb7kBundle(control::Rb7kCommands &controller, Rb7kImportChoice choice,
                                                       Rb7kBundleContent content, Rb7kImportOptions options) {
    links::ProtocolLink *link = controller.link();
    const auto firmware = firmwareText(controller.model());
    // Presets are a required part: IRs or amps alone are not imported here.
    if (!choice.isPreset) co_return Result::fail(QString::fromUtf8("无效预设"));
    if (!link) co_return Result::fail(QStringLiteral("Import Preset failed"));
    QPointer<control::Rb7kCommands> alive = &controller;
    const bool ble = controller.isBleMidiLink();

    // Refusals that depend on the file alone come before the first request.
    const std::optional<int> version = content.info && content.info->contains(QStringLiteral("presetV")) &&
                                               infoInt(*content.info, QStringLiteral("presetV"), INT_MIN) != INT_MIN
                                           ? std::optional<int>(infoInt(*content.info, QStringLiteral("presetV"), 0))
                                           : std::nullopt;
    // version is none when presetV is missing or no whole number; infoInt takes nothing beyond
    // 1e9, so the INT_MIN used above as a mark cannot be a real value.
    if (content.presets.isEmpty() || !version)
        co_return Result::fail(QStringLiteral("Preset not supported. presetVersion: ") +
                               (version ? QString::number(*version) : QStringLiteral("null")) +
                               QStringLiteral(" ,firmwareVersion:") + firmware.value_or(QStringLiteral("null")));
    // The reader refuses a newer format; content that came another way is refused here with its words.
    if (const auto newer = newerPresetVersionText(content.info, kRb7kPresetFormatVersion)) co_return Result::fail(*newer);
    // A single preset needs a target slot; several go to slots 0, 1, 2 and on by their place in
    // the file.
    if (content.presets.size() == 1 && (!choice.presetIndex || *choice.presetIndex < 0 ||
                                        *choice.presetIndex >= control::Rb7kStateModel::kPresetTotal))
        co_return Result::fail(QStringLiteral("Import Preset failed"));
    // Settings need both a chunk in the file and a callback to send it; testing here keeps the
    // import from stopping midway for lack of either.
    if (choice.isGlobalSettingData && (content.globalSettings.isEmpty() || !options.sendGlobalSettings))
        co_return Result::fail(QStringLiteral("_importFunc4 system set error"));

    // The panel becomes the owner of the state as its Qt parent, so destroying the panel deletes
    // it. progress turns null then, which is why the later steps go through it and state itself is
    // used just until the first wait.
    auto *state = new controls::ProgressState;
    QPointer<controls::ProgressState> progress = state;
    controls::showLoading(QColor(0, 0, 0, qRound(0.7 * 255)), [state]() -> QWidget * {
        auto *panel = new controls::ProgressPanel(state);
        state->setParent(panel);
        return panel;
    });
    const QString importWord = rb7kText("导入", "導入", "Import");
    state->setTitle(importWord + QStringLiteral(" Prepare"));
    // Opens the transfer on the device; its counterpart is the end command after the try block.
    auto starting = links::sendSlotCommand(*link, ble, frame::SpecCmdSendType::presetModule,
                                           frame::SpecCmdSendStatus::start, QByteArray(1, '\1'));
    co_await starting;

    Result result = Result::ok();
    try {
        if (choice.isGlobalSettingData) {
            // One settings record is sent, the first, even when the file holds more.
            auto sending = options.sendGlobalSettings(content.globalSettings.first());
            // Thrown, not returned, so that the catch below turns it into a failed result and the
            // end command still follows.
            if (!co_await sending) throw std::runtime_error("_importFunc4 system set error");
        }
        if (progress) progress->setMode(1);
        // Two chosen amps, three chosen left IRs and one preset make 6 steps.
        const int total = (choice.isImage ? int(content.images.size()) : 0) +
                          (choice.isLeftIR ? int(content.leftIrs.size()) : 0) + int(content.presets.size());
        int done = 0;
        auto advance = [&] {
            ++done;
            // With 6 steps the first gives 20 and the fifth 100; the sixth would give 120 and is
            // clamped. A total of 1 gives 100 at once, which avoids dividing by zero.
            const int pct = total <= 1 ? 100 : std::clamp(int(std::ceil(double(done) / double(total - 1) * 100.0)), 0, 100);
            if (progress) progress->setPercent(pct);
        };
        if (result.success && choice.isImage && !content.images.empty()) {
            if (progress) progress->setTitle(importWord + QStringLiteral(" Image"));
            for (const auto &amp : content.images) {
                UserAmpUpload up;
                up.slot = rb7kUserAmpSlot(*amp);
                codec::BlackboxInfoT header;
                header.fromBytes(encodeBlackboxInfo(amp->info));
                up.headerBytes = encodeBlackboxInfo(header);
                up.part = int(header.imageType.value());
                up.isLast = header.type.value() == 2;
                up.name = codec::bytesToText(header.name.data());
                up.weights = rb7kBody(*amp).weights->list();
                up.weightCount = rb7kUserAmpCount(*amp);
                UserAmpUploadSink sink;
                control::Rb7kCommands *c = &controller;
                // The callbacks can run while the upload is waiting, when the controller may be
                // gone, so those that use the raw pointer c test alive first.
                sink.storeHeader = [c, alive](int slot, const QByteArray &sent) {
                    if (!alive || slot < 0 || slot >= c->model().blackBoxList0().size()) return;
                    auto h = std::make_shared<codec::BlackboxInfoT>();
                    h->fromBytes(sent.left(codec::BlackboxInfoT::kSize));
                    c->storeBlackBoxSlot(slot, h);
                };
                sink.setUserAmpModelEntry = [c, alive](int slot, const QString &, const std::vector<float> &w) {
                    if (alive) c->setBlackBoxSlotData(slot, w);
                };
                sink.notify = [c, alive] {
                    if (alive) c->refreshChainModifiedState();
                };
                sink.toast = [](const QString &text) { controls::showToast(text); };
                // Both Chinese texts are passed as 1 and the English one as empty, so the
                // comparison is true for either Chinese setting.
                sink.chinese = rb7kText("1", "1", "") == QLatin1String("1");
                std::vector<UserAmpUpload> one;
                // One amp per call, so that progress can advance and the pause can fall after each
                // of them.
                one.push_back(std::move(up));
                auto sending = sendStompUserAmpsToDevice(*link, std::move(one), sink);
                const bool sent = co_await sending;
                if (!alive) co_return Result::fail(QStringLiteral("Import Preset failed"));
                // The step counts as done whether or not the amp was taken.
                advance();
                if (!sent) {
                    // Leaving the loop with a failed result also keeps the IRs and presets from
                    // being sent.
                    result = Result::fail(QStringLiteral("Import Image faild"));
                    break;
                }
                auto pausing = engine::timers().sleep(options.userAmpPauseMs);
                co_await pausing;
                if (!alive) co_return Result::fail(QStringLiteral("Import Preset failed"));
            }
        }
        if (result.success && choice.isLeftIR && !content.leftIrs.empty()) {
            if (progress) progress->setTitle(importWord + QStringLiteral(" L-IR"));
            for (const auto &ir : content.leftIrs) {
                const int slot = int(ir->index.value());
                const std::vector<float> samples = ir->samples.list();
                auto writing = ir::sendIrSamples(*link, ir::IrFamily::Rb7k, slot, samples, {});
                bool ok = co_await writing;
                // The name goes out only after the samples were accepted; either part failing
                // counts as a failed IR.
                if (ok && alive) {
                    auto naming = ir::sendIrName(*link, slot, ir->name.data());
                    ok = co_await naming;
                }
                if (!alive) co_return Result::fail(QStringLiteral("Import Preset failed"));
                if (!ok) {
                    result = Result::fail(QStringLiteral("Import L-IR failed"));
                    break;
                }
                // The slot's entry shows what the device took: a factory cabinet's in the factory list, a
                // user IR's at slot - 50 of the user list.
                control::IrSlotListEntry entry;
                entry.slot = slot;
                entry.nameBlock = ir->name.data();
                entry.samples.assign(samples.begin(), samples.end());
                const bool user = slot >= control::Rb7kStateModel::kFirstUserIrSlot;
                // A copy of the list: it is changed here and handed back whole through the
                // matching setter.
                auto entries = user ? controller.model().userIrEntries() : controller.model().irSlotEntries();
                const int at = user ? slot - control::Rb7kStateModel::kFirstUserIrSlot : slot;
                // A list too short for the slot stays as it is; the device has taken the IR all
                // the same.
                if (at < entries.size()) {
                    entries[at] = entry;
                    if (user) controller.setUserIrEntries(entries);
                    else controller.setIrEntries(entries);
                }
                advance();
            }
        }
        // Presets come last, when the chosen amps and left IRs that their blocks may refer to are
        // already on the device.
        if (result.success) {
            if (content.presets.size() == 1) {
                // presetIndex was tested above for this case, so it holds a slot in range.
                auto saving = saveRb7kPresetToSlot(controller, content.presets.first(), *choice.presetIndex);
                const bool ok = co_await saving;
                if (!alive) co_return Result::fail(QStringLiteral("Import Preset failed"));
                if (!ok) result = Result::fail(QStringLiteral("Import Preset failed"));
                advance();
            } else {
                if (progress) progress->setTitle(importWord + QStringLiteral(" Preset"));
                // With several presets a failure does not stop the loop or change result; the
                // toast at the end tells how many were stored and how many were not.
                int successes = 0, failures = 0;
                for (int j = 0; j < content.presets.size(); ++j) {
                    const QByteArray bytes = content.presets[j];
                    auto saving = saveRb7kPresetToSlot(controller, bytes, j);
                    const bool ok = co_await saving;
                    if (!alive) co_return Result::fail(QStringLiteral("Import Preset failed"));
                    (ok ? successes : failures)++;
                    // Decoded just to show the preset's name in the detail line.
                    control::ChainPresetRecord record;
                    record.fromBytesPadded(bytes, control::ChainPresetRecord::kSize);
                    if (progress) progress->setDetail(QStringLiteral("P%1. ").arg(j) + codec::bytesToText(record.name.data()));
                    advance();
                }
                controls::showToast(rb7kText("导入预设", "導入預設", "Import preset") + QStringLiteral(" (") +
                                    rb7kText("成功", "成功", "Success") + QString::number(successes) + QLatin1Char(',') +
                                    rb7kText("失败", "失敗", "Failure") + QString::number(failures) + QStringLiteral(")!"));
            }
        }
        // endAndExit goes out after a success; the plain end below follows in both cases.
        if (result.success) {
            if (progress) progress->setMode(2);
            auto exiting = links::sendSlotCommand(*link, ble, frame::SpecCmdSendType::presetModule,
                                                  frame::SpecCmdSendStatus::endAndExit);
            co_await exiting;
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("_importFunc3 error ") + QString::fromUtf8(e.what()));
        result = Result::fail(QStringLiteral("Import Preset failed"));
    }
    // Tested before link is used again, since the raw pointer was taken from the controller.
    if (!alive) co_return Result::fail(QStringLiteral("Import Preset failed"));
    auto ending = links::sendSlotCommand(*link, ble, frame::SpecCmdSendType::presetModule, frame::SpecCmdSendStatus::end);
    co_await ending;
    // Skipped when the panel is already gone, as there is then no view of this import left to
    // dismiss.
    if (progress) controls::dismissLoading();
    co_return result;
}

QCoro::Task<frame::OperationResult<>> importRb7kPresetFile(control::Rb7kCommands &controller, QString path,
                                                           Rb7kImportOptions options) {
    try {
        if (!hasPresetFileExtension(path, kRb7kAllPresetSuffix, kRb7kPresetSuffix)) {
            controls::showToast(invalidPresetFileTextRb7k());
            co_return Result::fail(invalidPresetFileTextRb7k());
        }
        const QFileInfo fileInfo(path);
        QFile file(path);
        if (!fileInfo.isFile() || fileInfo.size() > kRb7kMaxBundleBytes || !file.open(QIODevice::ReadOnly)) {
            controls::showToast(damagedFileText());
            co_return Result::fail(damagedFileText());
        }
        // Bounded again, since the file can grow between the size test and the read.
        const QByteArray bytes = file.read(kRb7kMaxBundleBytes + 1);
        QString why;
        auto content = readRb7kBundle(bytes, &why);
        if (!content) {
            controls::showToast(why);
            co_return Result::fail(why);
        }
        Rb7kImportChoice choice;
        if (options.choose) {
            auto choosing = options.choose(*content);
            auto chosen = co_await choosing;
            // A cancelled choice is a failure without a message, so no toast appears.
            if (!chosen) co_return Result::fail();
            choice = *chosen;
        } else {
            // Without a question the choice follows the contents: presets in any case, amps and
            // IRs when present. Global settings keep the default of Rb7kImportChoice.
            choice.isPreset = true;
            choice.isImage = !content->images.empty();
            choice.isLeftIR = choice.isRightIR = !content->leftIrs.empty() || !content->rightIrs.empty();
            // The exporter puts a single preset's slot in its chunk index, so by default the
            // preset goes back to the slot number it came from. An index past the last slot is
            // refused by importRb7kBundle.
            if (content->presets.size() == 1) choice.presetIndex = content->presetChunkIndexes.value(0);
        }
        // content is moved from here, so choice has to be complete before this line.
        auto importing = importRb7kBundle(controller, choice, std::move(*content), std::move(options));
        Result result = co_await importing;
        // A success is a developer's crumb; a failure is for the log a user sends.
        if (result.success) engine::zdebug(QStringLiteral("importFunc true"));
        else engine::zlog(QStringLiteral("importFunc ") + result.message.value_or(QString()));
        if (!result.success && result.message) controls::showToast(*result.message);
        co_return result;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("importFun error:") + QString::fromUtf8(e.what()));
        co_return Result::fail(damagedFileText());
    }
}

// ---------------------------------------------------------------- export

QCoro::Task<std::optional<Rb7kExportData>> buildRb7kExportData(control::Rb7kCommands &controller, QList<int> slotList,
                                                               bool includeGlobalSettings) {
    Rb7kExportData data;
    QList<int> irSlots, ampModels;
    // Notes each IR slot and captured model once, however many presets use it: three presets on IR
    // slot 52 yield one IR record.
    for (int slot : slotList) {
        // One slot without a preset makes the whole result none, so a bundle with gaps is not
        // written.
        if (slot < 0 || slot >= controller.model().presetList().size() || !controller.model().presetList()[slot] ||
            !controller.model().presetList()[slot]->place)
            co_return std::nullopt;
        const control::ChainPresetRecord &p = *controller.model().presetList()[slot]->place;
        data.presets << p.toBytes();
        data.presetSlots << slot;
        // A slot byte of 50 or more names the player's own IR (user entry n - 50); both kinds travel.
        const int ir = quint8(p.ir.byteAt(kIrSlotByte));
        if (rb7kBundleIrSlot(ir) && !irSlots.contains(ir)) irSlots << ir;
        const int model = quint8(p.amp.byteAt(kAmpModelByte));
        if (model >= kRb7kFirstCaptureModel && !ampModels.contains(model)) ampModels << model;
    }
    QPointer<control::Rb7kCommands> alive = &controller;
    for (int slot : irSlots) {
        const auto entry = controller.model().irSlotEntry(slot);
        if (!entry) co_return std::nullopt;
        std::vector<float> samples(entry->samples.begin(), entry->samples.end());
        // The model's samples are used when they are complete. Otherwise they are read from the
        // device, and a read of the wrong length fails the export instead of packing a shortened
        // IR.
        if (samples.size() != std::size_t(codec::kIrSampleCount)) {
            if (!controller.hasLink()) co_return std::nullopt;
            auto reading = control::readIrSamples(controller, ir::IrFamily::Rb7k, slot, {});
            const auto read = co_await reading;
            if (!alive) co_return std::nullopt;
            if (!read.success || read.samples.size() != std::size_t(codec::kIrSampleCount)) co_return std::nullopt;
            samples = read.samples;
        }
        auto record = std::make_shared<codec::IrRecordRb7k>();
        record->index.setValue(slot);
        // The name is brought to exactly 32 bytes: one of 10 gets 22 zeros, a longer one is cut.
        QByteArray name = entry->nameBlock.left(32);
        name.append(QByteArray(32 - name.size(), '\0'));
        record->name.setData(name);
        record->samples.setList(samples);
        // Factory and user IRs alike go into the left list; the record's index tells them apart.
        data.leftIrs.push_back(std::move(record));
    }
    for (int model : ampModels) {
        const int slot = model - kRb7kFirstCaptureModel;
        // An empty amp slot is skipped and the preset travels without it, while a header whose
        // weights are not loaded fails the export, as the file could not bring that amp back.
        if (slot >= controller.model().blackBoxList0().size() || !controller.model().blackBoxList0()[slot]) continue;
        const auto &header = controller.model().blackBoxList0()[slot];
        if (!header->blackBoxData) co_return std::nullopt;
        auto amp = newRb7kUserAmp();
        amp->info.fromBytes(encodeBlackboxInfo(*header));
        const auto &weights = *header->blackBoxData;
        // Weights beyond the limit are dropped and a shorter set is filled up with zeros; count
        // records how many came from the amp, so padding can be told from weights.
        const qint64 count = std::min<qint64>(kRb7kUserAmpWeights, qint64(weights.size()));
        std::vector<float> full(std::size_t(kRb7kUserAmpWeights), 0.0f);
        std::copy_n(weights.begin(), std::size_t(count), full.begin());
        rb7kBody(*amp).weights->setList(full);
        setRb7kUserAmpSlot(*amp, slot);
        setRb7kUserAmpCount(*amp, count);
        data.images.push_back(std::move(amp));
    }
    if (includeGlobalSettings) {
        // Settings that were asked for but are not loaded fail the export rather than go missing
        // unnoticed.
        if (!controller.model().systemSettings()) co_return std::nullopt;
        data.globalSettings << controller.model().systemSettings()->toBytes();
    }
    co_return data;
}

// Writes gathered data as one bundle and gives its path, or none. Amps and firmware are tested
// before the writer is opened, so those refusals happen before a file is begun.
std::optional<QString> writeRb7kBundle(const Rb7kExportData &data, const control::Rb7kStateModel &controller,
                                       const QString &folder, const QString &fileName, const QString &kind) {
    for (const auto &amp : data.images) {
        const QByteArray weights = rb7kBody(*amp).weights->toBytes();
        // Looks at bytes, not values: as a float, 0.0 is four bytes of 00, -0.0 is 80 and three of
        // 00, and 1.0 is 3F 80 00 00, so weights made up of these count as empty. An amp named
        // USER AMP may be exported in that state.
        const bool empty = std::all_of(weights.begin(), weights.end(), [](char c) {
            const quint8 b = quint8(c);
            return b == 0x00 || b == 0x80 || b == 0x3F;
        });
        const QString name = codec::bytesToText(amp->info.name.data().left(32));
        if (empty && name != QLatin1String("USER AMP")) {
            controls::showToast(QStringLiteral("Export failed:") + name + QStringLiteral(" is empty"));
            return std::nullopt;
        }
    }
    const auto firmware = firmwareText(controller);
    if (!firmware) return std::nullopt;
    const std::vector<float> unit = unitImpulseRb7k();
    // One IR that differs from the unit impulse is enough to set the flag.
    bool thirdParty = false;
    for (const auto &ir : data.leftIrs)
        if (ir->samples.list() != unit) thirdParty = true;
    const InfoMap info = {{QStringLiteral("presetV"), kRb7kPresetFormatVersion},
                          {QStringLiteral("firmwareV"), QStringLiteral("1.0.0")},
                          {QStringLiteral("irLeftLength"), int(data.leftIrs.size())},
                          {QStringLiteral("irRightLength"), int(data.rightIrs.size())},
                          {QStringLiteral("presetLength"), int(data.presets.size())},
                          {QStringLiteral("imageLength"), int(data.images.size())},
                          {QStringLiteral("isUploadGlobalSetting"),
                           data.globalSettings.isEmpty() ? QJsonValue() : QJsonValue(true)},
                          {QStringLiteral("has3rdPartyIR"), thirdParty},
                          {QStringLiteral("platform"), QStringLiteral("macOS")},
                          {QStringLiteral("deviceModel"), controller.hasLink() ? kRb7kProductCode : QString()}};
    const auto path = frame::cacheFilePath(folder, cleanPresetFileName(fileName), false, kind);
    if (!path) return std::nullopt;
    auto writer = GeneralDataWriter::open(*path, packVersion(*firmware), kRb7kProductCode, sealingText(kRb7kProductCode));
    if (!writer) return std::nullopt;
    // A single preset carries its slot as chunk index, which the import takes as its default
    // target. In a bundle of several the place in the file decides, so 0 is written.
    const bool single = data.presets.size() == 1;
    for (int i = 0; i < data.presets.size(); ++i)
        writer->addChunk(chunk::kPreset, data.presets[i], QString(), single ? data.presetSlots.value(i) : 0);
    // The reader files chunk index 0 as a left IR and 1 as a right one; the slot stays in the record.
    for (const auto &ir : data.leftIrs) writer->addChunk(chunk::kCabinet, ir->toBytes(), QString(), kLeftChunk);
    for (const auto &ir : data.rightIrs) writer->addChunk(chunk::kCabinet, ir->toBytes(), QString(), kRightChunk);
    for (const auto &amp : data.images) writer->addChunk(chunk::kImage, amp->toBytes(), QString(), rb7kUserAmpSlot(*amp));
    for (const auto &g : data.globalSettings) writer->addChunk(chunk::kExtra, g);
    // INFO keeps the keys in the order written above.
    QByteArray json = "{";
    for (int i = 0; i < info.size(); ++i) {
        // QJsonObject sorts its keys, so each pair is written as an object of its own and stripped
        // of its braces: {"irLeftLength":2} becomes "irLeftLength":2.
        QJsonObject one{{info[i].first, info[i].second}};
        QByteArray piece = QJsonDocument(one).toJson(QJsonDocument::Compact);
        json += piece.mid(1, piece.size() - 2);
        if (i + 1 < info.size()) json += ',';
    }
    json += '}';
    writer->addChunk(chunk::kInfo, json);
    QString error;
    // A path is returned only after close has succeeded.
    if (!writer->close(&error)) {
        engine::zlog(QStringLiteral("exportPreset error ") + error);
        return std::nullopt;
    }
    return path;
}

// Writes one file per slot. A preset that fails is counted and the next one is tried, so the
// closing toast can report both numbers.
QCoro::Task<void> exportRb7kPresets(control::Rb7kCommands &controller, QList<int> slotList, Rb7kExportOptions options) {
    if (slotList.isEmpty()) {
        controls::showTopToast(rb7kText("请选择您要导出的预设!", "請選擇要導出的預設", "Please select a preset to export."));
        co_return;
    }
    // Any state but 2 ends the export with a log line saying that the presets have not finished
    // loading.
    if (controller.model().presetTaskState() != 2) {
        engine::zlog(QString::fromUtf8("预设没加载完成"));
        co_return;
    }
    QPointer<control::Rb7kCommands> alive = &controller;
    try {
        std::optional<QString> folder = options.folder;
        if (!folder) {
            auto picking = pickExportFolderQt40();
            folder = co_await picking;
        }
        // A cancelled folder choice ends the export without a toast.
        if (!folder || !alive) co_return;
        int successes = 0, failures = 0;
        for (int slot : slotList) {
            auto building = buildRb7kExportData(controller, QList<int>{slot}, options.includeGlobalSettings);
            const auto data = co_await building;
            if (!alive) co_return;
            if (!data) {
                engine::zlog(QStringLiteral("exportPreset error exportData == null"));
                ++failures;
                continue;
            }
            const QString name = codec::bytesToText(controller.model().presetList()[slot]->place->name.data());
            const auto path = writeRb7kBundle(*data, controller.model(), *folder, rb7kExportFileName(slot, name), kRb7kPresetSuffix);
            (path ? successes : failures)++;
            auto pausing = engine::timers().sleep(kFilePauseMs);
            co_await pausing;
            if (!alive) co_return;
        }
        if (options.onAllDone) options.onAllDone();
        // A preset export ends with the words the other families use for it: "Complete! (2 Success, 0 Failure)!".
        controls::showToast(rb7kText("导出完成", "完成！", "Complete!") + QStringLiteral(" (") + QString::number(successes) +
                            QLatin1Char(' ') + rb7kText("成功", "成功", "Success") + QStringLiteral(", ") +
                            QString::number(failures) + QLatin1Char(' ') + rb7kText("失败", "失敗", "Failure") +
                            QStringLiteral(")!"));
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("exportPreset error ") + QString::fromUtf8(e.what()));
    }
}

// Packs the whole preset list into one bundle. As buildRb7kExportData gives none when a slot of
// the list is empty, one gap fails the export, which the toast then reports.
QCoro::Task<std::optional<QString>> exportAllRb7kPresets(control::Rb7kCommands &controller, Rb7kExportOptions options) {
    if (controller.model().presetTaskState() != 2) {
        engine::zlog(QString::fromUtf8("预设没加载完成"));
        co_return std::nullopt;
    }
    QPointer<control::Rb7kCommands> alive = &controller;
    std::optional<QString> folder = options.folder;
    if (!folder) {
        auto picking = pickExportFolderQt40();
        folder = co_await picking;
    }
    if (!folder || !alive) co_return std::nullopt;
    QList<int> all;
    for (int n = 0; n < controller.model().presetList().size(); ++n) all << n;
    auto building = buildRb7kExportData(controller, all, options.includeGlobalSettings);
    const auto data = co_await building;
    if (!alive) co_return std::nullopt;
    std::optional<QString> path;
    if (data) path = writeRb7kBundle(*data, controller.model(), *folder, kRb7kAllPresetSuffix, kRb7kAllPresetSuffix);
    else engine::zlog(QStringLiteral("exportPreset error exportData == null"));
    auto pausing = engine::timers().sleep(kFilePauseMs);
    co_await pausing;
    // Writing has ended by now, so the path is returned even when the controller is gone; the
    // callback and the toast are left out.
    if (!alive) co_return path;
    if (path && options.onAllDone) options.onAllDone();
    controls::showToast(path ? rb7kText("导出全部预设成功!", "導出全部預設成功!", "All presets exported successfully!")
                             : rb7kText("导出全部预设失败!", "導出全部預設失敗!", "Failed to export all presets!"));
    co_return path;
}

} // namespace zyvo::presets
