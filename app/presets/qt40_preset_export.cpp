/*
 * Collects presets and the user IRs and user amps they refer to from the device state, downloads
 * what is not yet held, and writes bundle files. exportPresetsQt40 drives it: for one preset at a
 * time it builds a record, turns that into chunks and an info map, and writes the file. Building
 * can suspend for downloads, whereas making chunks and writing run straight through. Items are
 * carried by device number and turned into list positions by subtracting the first user slot.
 * Progress runs from 0 to 200 while building and is halved for display.
 */
#include "app/presets/qt40_preset_export.h"
#include "app/presets/qt40_transfer_lists.h"

#include "app/catalog/qt40_preset_record.h"
#include "app/codec/byte_utils.h"
#include "app/control/progress_texts.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/ir_slot_reader.h"
#include "app/controls/progress_views.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/frame/paths.h"
#include "app/frame/preferences.h"
#include "app/ir/ir_transfers.h"
#include "app/presets/block_transfer.h"
#include "app/presets/file_services.h"
#include "app/presets/qt40_device_bundle.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zyvo::presets {

namespace {

// Block types as decodeBlockTypeByte reports them, followed by the byte positions of the item
// numbers inside an effect block.
constexpr int kAmpBlockType = 4;
constexpr int kCabBlockType = 5;
constexpr int kAmpModelByte = 2;
constexpr int kLeftIrByte = 3;
constexpr int kRightIrByte = 10;
constexpr int kFilePauseMs = 200;

QString appText(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

QString joined(const QList<int> &list) {
    QStringList parts;
    for (int v : list) parts << QString::number(v);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Borrows the group from the controller's list; gives null for an index outside it, so callers
// must test the result.
const catalog::Qt40PresetGroup *presetAt(const control::Qt40StateModel &c, int n) {
    const auto &list = c.presetList();
    if (n < 0 || n >= int(list.size())) return nullptr;
    return list[std::size_t(n)].get();
}

// Adds to what out already holds, so several presets can be gathered into one list. Factory items
// are still included here.
void collectFromPreset(const catalog::Qt40PresetGroup &group, Qt40UsedItems &out) {
    for (const auto &scene : group.scenes) {
        if (!scene) continue;
        for (int b = 0; b < catalog::kQt40BlockCount; ++b) {
            const QByteArray block = catalog::presetBlockBytes(*scene, b);
            const int type = decodeBlockTypeByte(quint8(block.at(1))).kind;
            // Through quint8 a byte such as 150 stays 150 where char is signed; as a negative
            // number it would fall below the user-slot limits.
            if (type == kAmpBlockType) addUnique(out.amps, quint8(block.at(kAmpModelByte)));
            if (type == kCabBlockType) {
                addUnique(out.leftIrs, quint8(block.at(kLeftIrByte)));
                addUnique(out.rightIrs, quint8(block.at(kRightIrByte)));
            }
        }
    }
}

std::vector<float> unitImpulseQt40() {
    std::vector<float> s(codec::kIrSampleCount, 0.0f);
    s.back() = 1.0f;
    return s;
}

// One of four steps gives 50 and all four give 200; a total of zero counts as finished.
int progressValue(int done, int total) {
    if (total <= 0) return 200;
    return int(std::clamp(double(done) / double(total), 0.0, 1.0) * 200.0);
}

// One IR slot of the record from the controller's user IR list (downloading samples it does not hold).
QCoro::Task<std::unique_ptr<codec::IrSlot>> buildIrSlot(control::Qt40Commands &controller, int index, bool left,
                                                        bool withoutSamples, Qt40ExportProgress progress, int done,
                                                        int total) {
    const auto entries = controller.model().userIrEntriesQt40();
    const int at = index - kQt40FirstUserIrSlot;
    // An unlisted slot throws, while samples that cannot be had give a null slot below;
    // exportPresetsQt40 handles both.
    if (at < 0 || at >= entries.size() || !entries[at]) throw std::runtime_error("Error: Ir is loading");
    // A copy, so the name and samples stay valid while the download suspends this coroutine.
    const control::IrSlotListEntry entry = *entries[at];
    QByteArray name = entry.nameBlock.left(32);
    // The record's name field takes exactly 32 bytes: a 10-byte name gets 22 zero bytes.
    name.append(QByteArray(32 - name.size(), '\0'));
    std::vector<float> samples;
    // Sources in order: the impulse when samples are not wanted, samples already held, then the
    // device. With none of them the list stays empty and no slot is returned.
    if (withoutSamples) {
        samples = unitImpulseQt40();
    } else if (entry.samples.size() == std::size_t(codec::kIrSampleCount)) {
        samples = entry.samples;
    } else if (controller.model().hasLink()) {
        const auto kind = left ? control::UploadKind::LeftIr : control::UploadKind::RightIr;
        const QString name = entry.storedName();
        auto reading = control::readIrSamples(controller, ir::IrFamily::Qt40, index,
                                         [progress, kind, name, done, total](int package, int count) {
                                             if (!progress.update) return;
                                             progress.update(control::uploadProgressText(kind, name, package, count),
                                                             progressValue(done, total));
                                         });
        const ir::IrSamplesRead read = co_await reading;
        if (read.success && read.samples.size() == std::size_t(codec::kIrSampleCount)) samples = read.samples;
        // A slot with an empty-slot name gets the impulse whatever the read brought, so a failed
        // read of it does not stop the export.
        if (control::isEmptyIrSlotName(entry.storedName())) samples = unitImpulseQt40();
    }
    if (samples.size() != std::size_t(codec::kIrSampleCount)) co_return std::unique_ptr<codec::IrSlot>();
    auto slot = newQt40IrSlot();
    fillQt40IrSlot(*slot, index, name, samples);
    co_return slot;
}

} // namespace

QString qt40SlotLabel(int presetIndex) {
    // Three presets share a bank: 0 is U1A, 5 is U2C and 296 is U99C.
    return QStringLiteral("U") + QString::number(presetIndex / 3 + 1) + QChar('A' + presetIndex % 3);
}

QString qt40ExportFileName(int presetIndex, const QString &presetName) {
    const QString name = presetName.trimmed();
    return qt40SlotLabel(presetIndex) + QLatin1Char(' ') + (name.isEmpty() ? QStringLiteral("------") : name);
}

// Gathers everything first, then keeps only what sits in user slots: amps from 98, IRs from 60.
// Factory items are left out of the file. Indexes without a preset are passed over, and the
// results are still device numbers.
Qt40UsedItems qt40UsedItems(const control::Qt40StateModel &controller, const QList<int> &presetIndexes) {
    Qt40UsedItems all;
    for (int n : presetIndexes)
        if (const auto *group = presetAt(controller, n)) collectFromPreset(*group, all);
    Qt40UsedItems user;
    for (int v : all.amps)
        if (v >= kQt40FirstUserAmpSlot) user.amps << v;
    for (int v : all.leftIrs)
        if (v >= kQt40FirstUserIrSlot) user.leftIrs << v;
    for (int v : all.rightIrs)
        if (v >= kQt40FirstUserIrSlot) user.rightIrs << v;
    return user;
}

// slot is a position in blackBoxList0, not a device number. No link, an empty place, a failed read
// or an exception all end in nullopt.
QCoro::Task<std::optional<std::vector<float>>> downloadQt40UserAmp(control::Qt40Commands &controller, int slot) {
    if (!controller.model().hasLink() || slot < 0 || slot >= controller.model().blackBoxList0().size() || !controller.model().blackBoxList0()[slot])
        co_return std::nullopt;
    // Holding the shared header keeps it alive even if the list changes during the download.
    const std::shared_ptr<codec::BlackboxInfoT> header = controller.model().blackBoxList0()[slot];
    const QPointer<QObject> alive(&controller);
    try {
        auto reading = downloadDataBlockFromDevice(*controller.link(), 0, slot, header->type.value() == 2,
                                                   kQt40UserAmpWeights);
        auto values = co_await reading;
        // The controller may be destroyed during the wait, which clears the QPointer.
        if (!alive || !values) co_return std::nullopt;
        // Storing the weights in the header lets the next export skip the download.
        header->blackBoxData = *values;
        co_return values;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("downloadQt40UserAmp error ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::unique_ptr<PresetExportDataQt40>> buildExportDataQt40(control::Qt40Commands &controller,
                                                                       QList<int> presetIndexes,
                                                                       Qt40ExportProgress progress,
                                                                       bool withoutSamples, bool singlePreset,
                                                                       Qt40UserAmpDownload downloadAmp) {
    Qt40UsedItems before;
    for (int n : presetIndexes) {
        const auto *group = presetAt(controller.model(), n);
        // One missing preset refuses the whole set, and this happens before anything is
        // downloaded.
        if (!group) co_return std::unique_ptr<PresetExportDataQt40>();
        collectFromPreset(*group, before);
    }
    engine::zdebug(QStringLiteral("before irLeftIdxList :") + joined(before.leftIrs) + QStringLiteral(" irRightIdxList: ") +
                 joined(before.rightIrs) + QStringLiteral(" ampIdxList: ") + joined(before.amps));
    const Qt40UsedItems used = qt40UsedItems(controller.model(), presetIndexes);
    engine::zdebug(QStringLiteral("irLeftIdxList :") + joined(used.leftIrs) + QStringLiteral(" irRightIdxList: ") +
                 joined(used.rightIrs) + QStringLiteral(" ampIdxList: ") + joined(used.amps));

    // The counts given here stay as they are, so the arrays built below must end up with the same
    // number of IRs and amps; each failure therefore returns null instead of leaving a gap.
    auto record = newPresetExportDataQt40(int(used.amps.size()), int(used.leftIrs.size()), int(used.rightIrs.size()),
                                          singlePreset ? 1 : Qt40BundlePreset::kAllPresetCount, controller.model().firmwareVersion());
    // The presets together are one step: with two left IRs, one right and one amp the total is 5,
    // and finishing the presets reports 40.
    const int total = int(used.amps.size() + used.leftIrs.size() + used.rightIrs.size()) + 1;
    int done = 0;

    std::vector<std::unique_ptr<codec::StructNode>> presetsOut;
    for (int i = 0; i < presetIndexes.size(); ++i) {
        // Not null: the loop above checked each index and nothing has suspended since.
        const auto *group = presetAt(controller.model(), presetIndexes[i]);
        auto preset = std::make_unique<Qt40BundlePreset>();
        // A single preset keeps its device index; otherwise the number is the position in the
        // list, so the list must run in device order from 0 for the two to agree.
        preset->presetIndex.setValue(singlePreset ? presetIndexes[i] : i);
        for (int s = 0; s < 3; ++s)
            if (group->scenes[std::size_t(s)]) preset->body(s).setData(group->scenes[std::size_t(s)]->blocks.data());
        presetsOut.push_back(std::move(preset));
    }
    ++done;
    if (progress.update) progress.update(QString(), progressValue(done, total));

    std::vector<std::unique_ptr<codec::StructNode>> lefts, rights, amps;
    for (int index : used.leftIrs) {
        auto building = buildIrSlot(controller, index, true, withoutSamples, progress, done, total);
        auto slot = co_await building;
        if (!slot) co_return std::unique_ptr<PresetExportDataQt40>();
        lefts.push_back(std::move(slot));
        ++done;
        if (progress.update) progress.update(QString(), progressValue(done, total));
    }
    for (int index : used.rightIrs) {
        auto building = buildIrSlot(controller, index, false, withoutSamples, progress, done, total);
        auto slot = co_await building;
        if (!slot) co_return std::unique_ptr<PresetExportDataQt40>();
        rights.push_back(std::move(slot));
        ++done;
        if (progress.update) progress.update(QString(), progressValue(done, total));
    }
    for (int index : used.amps) {
        const int at = index - kQt40FirstUserAmpSlot;
        if (at < 0 || at >= controller.model().blackBoxList0().size() || !controller.model().blackBoxList0()[at]) co_return std::unique_ptr<PresetExportDataQt40>();
        const std::shared_ptr<codec::BlackboxInfoT> header = controller.model().blackBoxList0()[at];
        std::vector<float> weights;
        // Without samples the weights stay empty, so the count is 0 and the block below is all
        // zeros.
        if (!withoutSamples) {
            if (header->blackBoxData) {
                weights = *header->blackBoxData;
            } else {
                if (progress.update)
                    progress.update(control::uploadProgressText(control::UploadKind::CaptureImage, header->slotName(), 0, 1),
                                    progressValue(done, total));
                // The two downloads count differently: downloadAmp takes the device number,
                // downloadQt40UserAmp the list position.
                auto downloading = downloadAmp ? downloadAmp(index) : downloadQt40UserAmp(controller, at);
                const auto fetched = co_await downloading;
                if (fetched) {
                    // Kept for later exports, and tested below: an amp whose weights could not be
                    // fetched ends the build.
                    header->blackBoxData = *fetched;
                    weights = *fetched;
                }
            }
            if (!header->blackBoxData) co_return std::unique_ptr<PresetExportDataQt40>();
        }
        auto amp = newQt40UserAmp();
        amp->info.fromBytes(encodeBlackboxInfo(*header));
        // Longer data is cut to kQt40UserAmpWeights and shorter data is padded with zeros; the
        // count tells how many values are real.
        const qint64 count = std::min<qint64>(kQt40UserAmpWeights, qint64(weights.size()));
        setUserAmpWeightCount(*amp, count);
        std::vector<float> full(std::size_t(kQt40UserAmpWeights), 0.0f);
        std::copy_n(weights.begin(), std::size_t(count), full.begin());
        userAmpBody(*amp).weights->setList(full);
        setUserAmpSlot(*amp, index);
        // Info and weights have been replaced, so the layout is computed again before the size is
        // read and the bytes are written.
        amp->relayout();
        engine::zdebug(QStringLiteral("oneBlackBoxData ") + header->slotName() + QLatin1Char(' ') +
                     QString::number(count) + QLatin1Char(' ') + QString::number(amp->byteSize()));
        amps.push_back(std::move(amp));
        ++done;
        if (progress.update) progress.update(QString(), progressValue(done, total));
    }
    // Array lengths now follow the built elements, while presetCount stays at the capacity;
    // qt40BundleChunks goes by the arrays.
    record->replacePresets(std::move(presetsOut));
    record->replaceLeftIrs(std::move(lefts));
    record->replaceRightIrs(std::move(rights));
    record->replaceUserAmps(std::move(amps));
    co_return record;
}

std::optional<Qt40BundleChunks> qt40BundleChunks(PresetExportDataQt40 &record, const control::Qt40StateModel &controller,
                                                 const Qt40BundleWriteOptions &options) {
    Qt40BundleChunks out;
    for (int i = 0; i < record.presets->count(); ++i) out.presets << record.presets->at(i)->toBytes();
    bool thirdParty = false;
    const std::vector<float> unit = unitImpulseQt40();
    auto addIrs = [&](codec::StructArray &array, int side) {
        for (int i = 0; i < array.count(); ++i) {
            auto *slot = array.structArrayAt<codec::IrSlot>(i);
            setIrSide(*slot, side);
            // One IR that differs from the empty impulse sets the flag, so an export without
            // samples reports false.
            if (!thirdParty && slot->record().samples.list() != unit) thirdParty = true;
            out.irs << slot->toBytes();
        }
    };
    addIrs(*record.leftIrs, kIrSideLeft);
    addIrs(*record.rightIrs, kIrSideRight);
    // Called before the amps and settings are checked, so the caller can hear this even when no
    // chunks come back.
    if (options.onHas3rdPartyIR) options.onHas3rdPartyIR(thirdParty);
    for (int i = 0; i < record.userAmps->count(); ++i) {
        auto *amp = record.userAmps->structArrayAt<codec::BlackboxData>(i);
        const QByteArray weights = [&] {
            codec::Float32ListField copy(kQt40UserAmpWeights);
            copy.setList(userAmpBody(*amp).weights->list());
            return copy.toBytes();
        }();
        // The bytes of 0.0f and of 1.0f (0x3F800000) are only 0, 63 and 128, so a weight list made
        // of these two values counts as empty.
        const bool empty = std::all_of(weights.begin(), weights.end(), [](char c) {
            const quint8 b = quint8(c);
            return b == 0 || b == 63 || b == 128;
        });
        const QString name = codec::bytesToText(amp->info.name.data());
        // An amp named "USER AMP" is let through empty; under another name an empty amp stops the
        // whole bundle with a message.
        if (empty && name != QLatin1String("USER AMP")) {
            controls::showToast(appText(QStringLiteral("Export failed:{0} is empty")).replace(QStringLiteral("{0}"), name));
            return std::nullopt;
        }
        out.images << amp->toBytes();
    }
    if (options.includeGlobalSettings) {
        if (!controller.settings()) return std::nullopt;
        out.globalSettings = QList<QByteArray>{controller.settings()->toBytes()};
    }
    // The three length entries come from the chunk lists themselves, because readQt40Bundle
    // refuses a file whose announced counts differ from its chunks.
    out.info = {{QStringLiteral("presetV"), kQt40PresetFormatVersion},
                {QStringLiteral("firmwareV"), QStringLiteral("1.1.1")},
                {QStringLiteral("irLength"), int(out.irs.size())},
                {QStringLiteral("presetLength"), int(out.presets.size())},
                {QStringLiteral("imageLength"), int(out.images.size())},
                {QStringLiteral("isUploadGlobalSetting"), options.includeGlobalSettings},
                {QStringLiteral("has3rdPartyIR"), thirdParty},
                {QStringLiteral("platform"), QStringLiteral("macOS")},
                {QStringLiteral("deviceModel"), controller.hasLink() ? QStringLiteral("QT-40") : QString()}};
    return out;
}

std::optional<QString> writePresetBundleQt40(PresetExportDataQt40 &record, const control::Qt40StateModel &controller,
                                             const QString &folder, const QString &fileName, const QString &kind,
                                             const Qt40BundleWriteOptions &options) {
    auto chunks = qt40BundleChunks(record, controller, options);
    if (!chunks) return std::nullopt;
    GeneralDataFileSpec spec;
    spec.folder = folder;
    spec.fileName = cleanPresetFileName(fileName);
    spec.firmwareVersion = controller.firmwareVersion();
    spec.presetBlocks = chunks->presets;
    spec.irBlocks = chunks->irs;
    spec.imageBlocks = chunks->images;
    spec.extraBlocks = chunks->globalSettings;
    spec.info = chunks->info;
    spec.inCache = options.inCache;
    spec.productCode = kQt40ProductCode;
    spec.suffix = kind;
    return writeGeneralDataFile(spec);
}

QString cloudCollectionFolder() {
    const QString folder = frame::AppDirectories::documentsDir() + QStringLiteral("/ZYVO/Cloud/Collection/Backup");
    QDir().mkpath(folder);
    return folder;
}

QCoro::Task<std::optional<QString>> pickExportFolderQt40() {
    auto &prefs = frame::ensureSettingsLoaded();
    QString start;
    // A remembered folder that has since been removed is not offered; the dialog then gets an
    // empty start path.
    if (auto last = prefs.getString(kLastFileDirKey); last && !last->isEmpty() && QDir(*last).exists()) start = *last;
    const auto folder = fileDialogs().pickFolder(start);
    // Cancelling keeps the remembered folder and gives nullopt.
    if (folder) prefs.setString(kLastFileDirKey, *folder);
    co_return folder;
}

QCoro::Task<void> exportPresetsQt40(control::Qt40Commands &controller, QList<int> presetIndexes,
                                    Qt40ExportOptions options) {
    // A single file takes one preset, so a longer list ends the call before the overlay or a
    // callback is touched.
    if (options.singleFile && presetIndexes.size() >= 2) co_return;
    QPointer<controls::ProgressState> state;
    const bool overlay = !options.withoutSamples;
    try {
        if (overlay) {
            auto *s = new controls::ProgressState;
            state = s;
            controls::showLoading(QColor(0, 0, 0, qRound(0.7 * 255)), [s]() -> QWidget * {
                auto *panel = new controls::ProgressPanel(s);
                // The panel owns the state, so destroying the panel deletes the state and clears
                // the QPointer; later progress calls then do nothing.
                s->setParent(panel);
                return panel;
            });
            s->setMode(1);
        }
        std::optional<QString> folder = options.folder;
        // A given folder wins, then the cloud folder, then the dialog. A single file with neither
        // of the first two has no folder and ends below without a message.
        if (!folder) {
            if (options.toCloudFolder) {
                folder = cloudCollectionFolder();
            } else if (!options.singleFile) {
                auto picking = pickExportFolderQt40();
                folder = co_await picking;
            }
        }
        if (!folder) {
            if (overlay) controls::dismissLoading();
            co_return;
        }
        int successes = 0, failures = 0;
        const QPointer<QObject> alive(&controller);
        for (int e : presetIndexes) {
            const auto *group = presetAt(controller.model(), e);
            if (!group) continue;
            Qt40ExportProgress progress;
            progress.update = [state](const QString &text, int value) {
                if (!state) return;
                if (!text.isEmpty()) state->setDetail(text);
                // The build reports 0 to 200, the panel shows 0 to 100: 150 becomes 75.
                state->setPercent(value / 2);
            };
            auto building = buildExportDataQt40(controller, QList<int>{e}, progress, options.withoutSamples, true,
                                                options.downloadAmp);
            auto record = co_await building;
            if (!alive) co_return;
            if (!record) {
                engine::zlog(QStringLiteral("exportOnePresetVersion4 error exportData == null"));
                // A failed build ends the run for the remaining presets as well and is not counted
                // as a failure; the totals and onAllDone still follow.
                break;
            }
            const auto *scene = group->scenes[0] ? group->scenes[0].get() : nullptr;
            const QString fileName = qt40ExportFileName(e, scene ? codec::bytesToText(scene->name.data()) : QString());
            if (state) state->setTitle(fileName);
            Qt40BundleWriteOptions write;
            write.includeGlobalSettings = options.includeGlobalSettings;
            const auto path = writePresetBundleQt40(*record, controller.model(), *folder, fileName, options.fileKind, write);
            if (!path) {
                ++failures;
                controls::showToast(fileName + QLatin1Char(' ') + appText(QStringLiteral("Failed to export!")));
            } else {
                ++successes;
            }
            if (state) state->setMode(2);
            if (options.onFileDone) options.onFileDone(path);
            auto pausing = engine::timers().sleep(kFilePauseMs);
            co_await pausing;
            // The pause suspends, so the controller has to be checked again before the next
            // preset.
            if (!alive) co_return;
        }
        if (options.onAllDone) options.onAllDone();
        controls::showToast(appText(QStringLiteral("Complete!")) + QStringLiteral(" (") + QString::number(successes) +
                            QLatin1Char(' ') + appText(QStringLiteral("Success")) + QStringLiteral(", ") +
                            QString::number(failures) + QLatin1Char(' ') + appText(QStringLiteral("Failure")) +
                            QStringLiteral(")!"));
    } catch (const std::exception &ex) {
        // An exception, such as buildIrSlot's for an unlisted slot, can skip the totals and
        // onAllDone but still reaches the dismissal below.
        engine::zlog(QStringLiteral("_exportNotAll error ") + QString::fromUtf8(ex.what()));
    }
    // A cleared state means the panel is already gone.
    if (overlay && state) controls::dismissLoading();
}

} // namespace zyvo::presets
