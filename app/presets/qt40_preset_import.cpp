/*
 * Brings a preset bundle onto the device, starting from a file path, from raw bytes or from a
 * parsed bundle. The path step checks and reads the file, the bytes step parses it and lets the
 * callbacks in the options ask for a slot or a selection, and the bundle step sends global
 * settings, user amp images, left IRs, right IRs and presets in that order. A failed stage keeps
 * the later ones from starting. The stages share the controller's model, which is updated
 * alongside the device. The controller can be destroyed while a coroutine is suspended, so a
 * QPointer to it is tested after waits before the model is touched again.
 */
#include "app/presets/qt40_preset_import.h"

#include "app/catalog/legacy_stomp_records.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/ir/ir_transfers.h"
#include "app/links/device_model_requests.h"
#include "app/presets/block_transfer.h"
#include "app/presets/general_data_file.h"
#include "app/presets/load_progress_dialog.h"
#include "app/control/preset_slot_save.h"
#include "app/presets/qt40_preset_export.h"
#include "app/presets/qt40_transfer_lists.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zyvo::presets {

namespace {

// Handed to control::savePresetCopy with each scene copy that goes to a stored slot.
constexpr int kStoredPresetCommand = 11;

// Without loaded texts the key itself is shown, so keys have to be readable English sentences.
QString qt40Text(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

// "Import preset" in the user's language.
QString qt40ImportHeadline() { return qt40Text(QStringLiteral("Import preset")); }

} // namespace

namespace {

// One scene copy into a stored slot, for as long as the controller is there.
QCoro::Task<bool> writeStoredCopy(control::Qt40Commands *controller, QPointer<QObject> alive, QByteArray bytes,
                                  int slot, int scene) {
    // The raw pointer may dangle by the time the save plan calls this, so alive has to be tested
    // before controller is dereferenced.
    if (!alive || !controller->model().hasLink()) co_return false;
    auto saving = control::savePresetCopy(*controller, bytes, slot, scene, kStoredPresetCommand);
    co_return co_await saving;
}

} // namespace

// Builds a full three-scene group for the slot, hands the old and new bytes to
// control::saveSlotWhole and updates the model only by how that ended. Returns true only when the
// end is saved.
QCoro::Task<bool> savePresetToSlotQt40(control::Qt40Commands &controller, std::shared_ptr<Qt40BundlePreset> preset,
                                       int slot, bool showBusy) {
    if (!preset || !controller.model().hasLink() || slot < 0 || slot >= control::Qt40StateModel::kPresetTotal) co_return false;
    const QPointer<QObject> alive(&controller);
    const auto &list = controller.model().presetList();
    // Points into the model's own list and is therefore used only before the first co_await. A
    // slot past the end of the list counts as empty and starts from the default group.
    const catalog::Qt40PresetGroup *held = slot < int(list.size()) ? list[std::size_t(slot)].get() : nullptr;
    auto group = held ? control::copyPresetGroup(*held) : control::newDefaultPresetGroupQt40();
    group->index = slot;
    // The slot's old preset stays the editor's until the device has confirmed every scene of the new one.
    control::SlotSavePlan plan;
    plan.slotLabel = qt40SlotLabel(slot);
    // Old bytes are offered for restoring only when the slot holds all three scenes. With one
    // missing, plan.old stays unset and there is no complete preset to go back to.
    if (held && held->scenes[0] && held->scenes[1] && held->scenes[2]) plan.old.emplace();
    for (int s = 0; s < 3; ++s) {
        auto &scene = group->scenes[std::size_t(s)];
        // Has to run before setData below: both work on the same scene object, so afterwards the
        // old bytes would already contain the new body.
        if (plan.old) plan.old->append(control::Qt40Commands::presetCopyBytesFor(*scene, controller.model().firmwareVersion()));
        // A scene the group lacks starts from the default preset bytes, so that there is a record
        // to put the new body into.
        if (!scene) scene = catalog::presetRecordFromBytes(control::qt40DefaultPresetBytes());
        scene->blocks.setData(preset->body(s).data());
        plan.fresh << control::Qt40Commands::presetCopyBytesFor(*scene, controller.model().firmwareVersion());
    }
    control::Qt40Commands *c = &controller;
    // The closure holds the controller as a plain pointer plus the guard, and writeStoredCopy
    // takes its arguments by value, so a running write does not depend on the closure or on this
    // loop's data.
    plan.write = [c, alive, slot](QByteArray bytes, int scene) { return writeStoredCopy(c, alive, bytes, slot, scene); };
    plan.busy = [showBusy](bool busy) {
        if (!showBusy) return;
        if (busy) controls::showLoading();
        else controls::dismissLoading();
    };
    plan.gone = [alive] { return !alive; };
    auto saving = control::saveSlotWhole(std::move(plan));
    const control::SlotSaveEnd end = co_await saving;
    if (!alive) co_return false;
    // The model takes the new group only here. In the other outcomes it must not show a preset the
    // device has not confirmed.
    if (end == control::SlotSaveEnd::saved) {
        controller.storeConfirmedPreset(slot, group);
        co_return true;
    }
    // The device is back on the old preset, which the model still holds, so nothing needs to be
    // read again.
    if (end == control::SlotSaveEnd::restored) co_return false;
    engine::zlog(QStringLiteral("savePresetToSlot error: preset %1 not confirmed whole").arg(slot));
    // Neither the new nor the old preset is confirmed, so the slot's content is unknown and is
    // read back from the device. The save still counts as failed.
    auto reading = control::rereadSlotQt40(controller, slot, true);
    co_await reading;
    co_return false;
}

// Refuses unsuitable bundles first, then opens a preset module session on the device, runs the
// selected stages and closes the session with a status that tells success from failure. Stages
// report failure through result or by throwing; items already sent are not taken back.
QCoro::Task<frame::OperationResult<>> importQt40Bundle(control::Qt40Commands &controller, Qt40Bundle bundle,
                                                       Qt40ImportSelection selection, Qt40ImportOptions options) {
    using Result = frame::OperationResult<>;
    links::ProtocolLink *link = controller.link();
    if (!link) co_return Result::fail(QStringLiteral("Import Preset failed"));
    const QPointer<QObject> alive(&controller);
    const bool ble = controller.model().isBleMidiLink();

    // Everything that can refuse the bundle is decided before the device hears of it.
    const int presetVersion = bundle.presetVersion();
    const auto firmware = bundle.info.value(QStringLiteral("firmwareV"));
    // With format number 3 required, a bundle of version 2 is refused, and so is one of version 3
    // without a firmware entry. Bundles converted from an older file skip this test, as do imports
    // that bring no presets.
    if (selection.isPreset && !bundle.presets.empty() && !bundle.convertedFromOlder &&
        (presetVersion < kQt40PresetFormatVersion || !firmware.isValid() || firmware.toString().isEmpty())) {
        // A negative version stands for a missing one and is shown as "null".
        co_return Result::fail(QStringLiteral("Preset not supported. presetVersion: ") +
                               (presetVersion < 0 ? QStringLiteral("null") : QString::number(presetVersion)) +
                               QStringLiteral(" ,firmwareVersion:") +
                               (firmware.isValid() ? firmware.toString() : QStringLiteral("null")));
    }
    // Tested here because options.sendGlobalSettings is called further down without another check,
    // and calling an empty std::function throws.
    if (selection.isGlobalSettingData && bundle.globalSettings && !options.sendGlobalSettings)
        co_return Result::fail(QStringLiteral("_importFunc4 system set error"));
    QList<int> targets;
    for (std::size_t i = 0; i < bundle.presets.size(); ++i) {
        // The selection's list is matched by position, and a preset beyond its end goes to the
        // index it carries. With two presets and a selection of {5}, the first goes to slot 5 and
        // the second to its own stored index.
        const int target = int(i) < selection.presetIndex.size() ? selection.presetIndex[int(i)]
                                                                 : int(bundle.presets[i]->presetIndex.value());
        if (target < 0 || target >= control::Qt40StateModel::kPresetTotal)
            co_return Result::fail(QStringLiteral("Import Preset failed"));
        targets << target;
    }

    // The dialog's tag is no text for the user: the headline says what runs, each step names its file.
    LoadProgressDialog progress({1, 0, qt40ImportHeadline(), std::nullopt});
    // From here on the normal ways out, failures included, must reach the ending command below.
    // Only a vanished controller returns without it.
    auto starting = links::sendSlotCommand(*link, ble, frame::SpecCmdSendType::presetModule, frame::SpecCmdSendStatus::start);
    co_await starting;

    Result result = Result::ok();
    try {
        int total = 0, done = 0;
        if (selection.isImage) total += int(bundle.images.size());
        if (selection.isLeftIR) total += int(bundle.leftIrs.size());
        if (selection.isRightIR) total += int(bundle.rightIrs.size());
        if (selection.isPreset) total += int(bundle.presets.size());
        auto advance = [&](const QString &text) {
            progress.setStepText(text);
            progress.setPercent(bundleProgressPercent(done, total));
            ++done;
        };
        // Only records the failure and does not leave the function. The stages that follow test
        // result.success, and the session is still closed at the end.
        auto fail = [&](const QString &why) { result = Result::fail(why); };

        if (selection.isGlobalSettingData && bundle.globalSettings) {
            auto sending = options.sendGlobalSettings(*bundle.globalSettings);
            // The throw skips the remaining stages. Its text goes to the log only, as the catch
            // block sets the general import message.
            if (!co_await sending) throw std::runtime_error("_importFunc4 system set error");
        }
        if (result.success && selection.isImage && !bundle.images.empty()) {
            std::vector<UserAmpUpload> uploads;
            bool skipped = false;
            for (const auto &amp : bundle.images) {
                UserAmpUpload up;
                up.slot = userAmpIndex(*amp);
                codec::BlackboxInfoT header;
                // The test, the part number, the last flag and the name all read this decoded
                // header, and headerBytes is encoded from it again after the test, so what is sent
                // matches what was accepted.
                header.fromBytes(encodeBlackboxInfo(amp->info));
                // A deep image needs firmware 1.1.1: on older firmware the slot keeps what it holds.
                if (!userAmpSlotAccepted(header, controller.model().firmwareVersion(), &skipped)) continue;
                up.headerBytes = encodeBlackboxInfo(header);
                up.part = int(header.imageType.value());
                up.isLast = header.type.value() == 2;
                up.name = codec::bytesToText(header.name.data());
                up.weights = userAmpBody(*amp).weights->list();
                up.weightCount = userAmpWeightCount(*amp);
                uploads.push_back(std::move(up));
            }
            UserAmpUploadSink sink;
            control::Qt40Commands *c = &controller;
            // The sink's callbacks can run while the upload is suspended, so they check the
            // controller and the slot range themselves. Only the first kSize bytes of what was
            // sent are decoded as the header.
            sink.storeHeader = [c, alive](int slot, const QByteArray &sent) {
                if (!alive || slot < 0 || slot >= c->model().blackBoxList0().size()) return;
                auto header = std::make_shared<codec::BlackboxInfoT>();
                header->fromBytes(sent.left(codec::BlackboxInfoT::kSize));
                c->storeUserAmpHeader(slot, header);
            };
            sink.setUserAmpModelEntry = [c, alive](int slot, const QString &, const std::vector<float> &weights) {
                if (!alive || slot < 0 || slot >= c->model().blackBoxList0().size() || !c->model().blackBoxList0()[slot]) return;
                // Empty weights leave the stored model as it is instead of clearing it. The slot
                // needs a header entry already, which storeHeader can provide.
                if (!weights.empty()) c->model().blackBoxList0()[slot]->blackBoxData = weights;
            };
            sink.toast = [](const QString &text) { controls::showToast(text); };
            // Skipped images are no failure: the user is told, and the remaining images and later
            // stages go on.
            if (skipped) {
                engine::zlog(QStringLiteral("importQt40Bundle: deep images skipped, firmware ") +
                             controller.model().firmwareVersion().value_or(QStringLiteral("null")));
                controls::showToast(qt40Text(QStringLiteral("Deep images need firmware v1.1.1 or later; they were not imported.")));
            }
            // Counted from the bundle, not from uploads, which is moved away in the next line.
            // Skipped images are included, so the steps add up to the total computed above.
            const int count = int(bundle.images.size());
            auto sending = sendStompUserAmpsToDevice(*link, std::move(uploads), sink);
            const bool sent = co_await sending;
            if (!alive) co_return Result::fail(QStringLiteral("Import Preset failed"));
            for (int i = 0; i < count; ++i) advance(options.fileName + QStringLiteral(" Image"));
            if (!sent) fail(QStringLiteral("Import Image faild"));
        }
        // The coroutine runs on its own parameters (copied into its frame), never on the closure.
        auto sendIrs = [&](std::vector<std::shared_ptr<codec::IrSlot>> irs, bool left, QString label,
                           QString failure) -> QCoro::Task<bool> {
            using Report = std::function<void(const QString &)>;
            return [](links::ProtocolLink *link, control::Qt40Commands &controller, QPointer<QObject> alive,
                      std::vector<std::shared_ptr<codec::IrSlot>> irs, bool left, QString progressText, QString failure,
                      Report advance, Report fail, Report showStep) -> QCoro::Task<bool> {
                for (const auto &slot : irs) {
                    const codec::IrRecord &ir = slot->record();
                    const int index = int(ir.index.value());
                    auto samples = ir.samples.list();
                    // Each IR shows its own share while its samples go out.
                    const QString name = codec::bytesToText(ir.name.data());
                    auto sent = [showStep, left, name](int package, int count) {
                        showStep(left ? catalog::leftIrUploadProgressText(name, package, count)
                                      : catalog::rightIrUploadProgressText(name, package, count));
                    };
                    // The device call counts user slots from 0, while the record holds the overall
                    // IR index. With user slots starting at 60, index 62 is sent as 2.
                    auto writing = ir::sendIrSamples(*link, ir::IrFamily::Qt40, index - kQt40FirstUserIrSlot, samples, sent);
                    bool ok = co_await writing;
                    // The name goes out only after the samples were accepted, so a failed transfer
                    // does not put the new name on the slot.
                    if (ok) {
                        auto naming = ir::sendIrName(*link, index - kQt40FirstUserIrSlot, ir.name.data());
                        ok = co_await naming;
                    }
                    // Tested after both transfers and before the failure branch, because the lines
                    // below use the controller by reference.
                    if (!alive) co_return false;
                    if (!ok) {
                        fail(failure);
                        co_return false;
                    }
                    // A local list is changed and then stored as a whole through the controller.
                    // It is fetched again for each IR, so no list is held across a wait. An index
                    // past its end leaves the model unchanged.
                    auto entries = controller.model().userIrEntriesQt40();
                    const int at = index - kQt40FirstUserIrSlot;
                    if (at < entries.size()) {
                        control::IrSlotListEntry entry;
                        entry.slot = index;
                        entry.nameBlock = ir.name.data();
                        entry.samples.assign(samples.begin(), samples.end());
                        entries[at] = entry;
                        controller.storeUserIrEntries(entries);
                    }
                    advance(progressText);
                }
                co_return true;
            }(link, controller, alive, std::move(irs), left, options.fileName + label, std::move(failure), advance, fail,
              [&progress](const QString &text) { progress.setStepText(text); });
        };
        // IRs go out before presets, so when one fails no preset of the bundle has been written.
        if (result.success && selection.isLeftIR) {
            auto t = sendIrs(bundle.leftIrs, true, QStringLiteral(" L-IR"), QStringLiteral("Import L-IR failed"));
            co_await t;
        }
        if (result.success && selection.isRightIR) {
            auto t = sendIrs(bundle.rightIrs, false, QStringLiteral(" R-IR"), QStringLiteral("Import R-IR failed"));
            co_await t;
        }
        if (!alive) co_return Result::fail(QStringLiteral("Import Preset failed"));
        if (result.success && selection.isPreset) {
            for (std::size_t i = 0; i < bundle.presets.size(); ++i) {
                // The pause lies between two presets: three presets wait twice, and a single one
                // does not wait.
                if (i > 0) {
                    auto pausing = engine::timers().sleep(options.presetPauseMs);
                    co_await pausing;
                }
                // The progress dialog is already open, so the save's own busy display stays off.
                auto saving = savePresetToSlotQt40(controller, bundle.presets[i], targets[int(i)], false);
                const bool ok = co_await saving;
                if (!alive) co_return Result::fail(QStringLiteral("Import Preset failed"));
                if (!ok) {
                    fail(QStringLiteral("Import Preset failed"));
                    // The first failed preset ends the loop. Those saved before it stay in their
                    // slots, and later ones are not tried.
                    break;
                }
                advance(options.fileName + QStringLiteral(" Preset"));
            }
        }
    } catch (const std::exception &e) {
        // The exception's text is kept for the log, and the user gets the general message. Control
        // then continues below, so the session and the dialog are still closed.
        engine::zlog(QStringLiteral("_importFunc3 error ") + QString::fromUtf8(e.what()));
        result = Result::fail(QStringLiteral("Import Preset failed"));
    }
    if (!alive) co_return Result::fail(QStringLiteral("Import Preset failed"));
    auto ending = links::sendSlotCommand(*link, ble, frame::SpecCmdSendType::presetModule,
                                         result.success ? frame::SpecCmdSendStatus::endAndExit
                                                        : frame::SpecCmdSendStatus::end);
    co_await ending;
    progress.setState(result.success ? 2 : 3);
    progress.close();
    co_return result;
}

// Works out what the overwrite question has to show. A side gets a row only when an incoming IR
// would replace different samples in an occupied user slot; with neither side shown, the caller
// does not ask.
controls::IrCoverSettings qt40PresetIrCoverSettings(const control::Qt40StateModel &controller, const Qt40Bundle &bundle) {
    controls::IrCoverSettings s;
    s.title = QStringLiteral("Overwrite IR");
    s.tag = QStringLiteral("PresetIrCoverDialog");
    // The first IR of a side that would replace another IR of the slot's own names the row.
    auto replaced = [&controller](const std::vector<std::shared_ptr<codec::IrSlot>> &irs,
                                  std::optional<QString> &source, std::optional<QString> &current) {
        for (const auto &slot : irs) {
            const codec::IrRecord &ir = slot->record();
            const int index = int(ir.index.value());
            // Factory indexes and user slots without an IR of their own have nothing to lose, so
            // they do not lead to a question.
            if (index < kQt40FirstUserIrSlot || !control::qt40SlotCarriesOwnIr(controller, index)) continue;
            const auto *entry = controller.irSlotListEntry(index);
            const auto &held = (*entry)->samples;
            const auto &incoming = ir.samples.list();
            // Sizes are compared first because std::equal reads as many incoming samples as are
            // held. The model keeps doubles and the bundle floats, hence the tolerance: 0.5
            // against 0.5000004 counts as the same, 0.5 against 0.50001 does not.
            const bool same = held.size() == incoming.size() &&
                              std::equal(held.begin(), held.end(), incoming.begin(),
                                         [](double a, float b) { return std::abs(a - double(b)) < 1e-6; });
            if (same) continue;
            // The source is the name in the bundle, and current is the name the slot has now. The
            // search stops here, so later conflicts on the same side are not listed.
            source = codec::bytesToText(ir.name.data());
            current = controller.irSlotNameQt40(index);
            return true;
        }
        return false;
    };
    std::optional<QString> leftSource, rightSource;
    s.showLeft = replaced(bundle.leftIrs, leftSource, s.leftName);
    s.showRight = replaced(bundle.rightIrs, rightSource, s.rightName);
    s.leftSourceName = leftSource;
    s.rightSourceName = rightSource;
    // The left name wins when both sides conflict; without a conflict the text is empty.
    s.sourceName = leftSource.value_or(rightSource.value_or(QString()));
    return s;
}

// Parses the bytes, gathers the user's choices and runs the import. A cancelled question returns a
// failure without a message, so no toast appears for it.
QCoro::Task<frame::OperationResult<>> importQt40PresetBytes(control::Qt40Commands &controller, QByteArray bytes,
                                                            Qt40ImportOptions options) {
    using Result = frame::OperationResult<>;
    try {
        QString why;
        auto bundle = readQt40Bundle(bytes, &why);
        // A bundle of a format version we do not know is no older file either: it keeps its own message.
        if (!bundle && !unknownBundleFormatVersion(bytes) && !readGeneralDataFile(bytes))
            bundle = qt40BundleFromOlderFile(bytes);
        // The message is still the one from readQt40Bundle, also when the attempt as an older file
        // found nothing.
        if (!bundle) {
            controls::showToast(why);
            co_return Result::fail(why);
        }
        Qt40ImportSelection selection;
        // A header without this entry yields false, so global settings are then not selected.
        selection.isGlobalSettingData = bundle->info.value(QStringLiteral("isUploadGlobalSetting")).toBool();
        // A lone preset without a chooseSlot callback passes both branches and is imported without
        // a question. The dialog is given the index stored in the preset.
        if (hasOnePreset(*bundle) && options.chooseSlot) {
            auto choosing = options.chooseSlot(int(bundle->presets.front()->presetIndex.value()));
            const auto slot = co_await choosing;
            if (!slot) co_return Result::fail();
            selection.presetIndex = {*slot};
            if (options.confirmIrCover) {
                const controls::IrCoverSettings question = qt40PresetIrCoverSettings(controller.model(), *bundle);
                if (question.showLeft || question.showRight) {
                    auto asking = options.confirmIrCover(question);
                    const auto choice = co_await asking;
                    if (!choice) co_return Result::fail();
                    // Only a side that was asked about takes the answer; the other keeps the
                    // selection's default.
                    if (question.showLeft) selection.isLeftIR = choice->left;
                    if (question.showRight) selection.isRightIR = choice->right;
                }
            }
        } else if (bundle->presets.size() > 1) {
            if (!options.choose) co_return Result::fail(QStringLiteral("Import Preset failed"));
            auto choosing = options.choose(*bundle);
            auto chosen = co_await choosing;
            if (!chosen) co_return Result::fail();
            // Replaces the whole selection, including the global settings flag set above, so the
            // chooser's result has to carry that flag itself.
            selection = *chosen;
        }
        auto importing = importQt40Bundle(controller, std::move(*bundle), selection, std::move(options));
        Result result = co_await importing;
        // importQt40Bundle returns its failure text without showing it, so the toast is raised
        // here.
        if (!result.success && result.message) controls::showToast(*result.message);
        co_return result;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("importFun error:") + QString::fromUtf8(e.what()));
        co_return Result::fail(damagedFileText());
    }
}

QCoro::Task<frame::OperationResult<>> importQt40PresetFile(control::Qt40Commands &controller, QString path,
                                                           Qt40ImportOptions options) {
    using Result = frame::OperationResult<>;
    // Decided by the name alone, before the file is touched, so a wrong extension gets its own
    // message instead of the damaged file one.
    if (!hasPresetFileExtension(path, kQt40AllPresetSuffix, kQt40PresetSuffix)) {
        controls::showToast(invalidPresetFileText());
        co_return Result::fail(invalidPresetFileText());
    }
    QFile file(path);
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > kQt40MaxBundleBytes || !file.open(QIODevice::ReadOnly)) {
        controls::showToast(damagedFileText());
        co_return Result::fail(damagedFileText());
    }
    // The read is limited as well: a file that grows after the size check brings in at most one
    // byte more than the limit.
    const QByteArray bytes = file.read(kQt40MaxBundleBytes + 1);
    file.close();
    // The name appears in the step texts. completeBaseName drops only the last suffix, so
    // "Lead.v2.xyz" gives "Lead.v2" and the step reads "Lead.v2 Preset".
    if (options.fileName.isEmpty()) options.fileName = QFileInfo(path).completeBaseName();
    auto importing = importQt40PresetBytes(controller, bytes, std::move(options));
    co_return co_await importing;
}

} // namespace zyvo::presets
