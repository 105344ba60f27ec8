/*
 * Moves stomp presets between the device model and bundle files. Export reads the chosen groups
 * from the controller's model, gathers the user amps and IRs their scenes refer to, fetches from
 * the device what the model lacks, and writes one file per group or one for all. Import reads a
 * current bundle or the older plain layout, then sends the chosen parts in a fixed order: amps,
 * left IRs, right IRs, preset. Downloaded amps and confirmed IR and preset writes go back into the
 * model. The work runs in coroutines, so a QPointer shows after a wait whether the controller
 * still exists.
 */
#include "app/presets/stomp_preset_files.h"

#include "app/presets/import_progress.h"

#include "app/catalog/legacy_stomp_records.h"
#include "app/codec/byte_utils.h"
#include "app/control/product_descriptors.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/controls/progress_views.h"
#include "app/controls/toasts.h"
#include "app/frame/paths.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_transfers.h"
#include "app/presets/block_transfer.h"
#include "app/presets/file_services.h"
#include "app/presets/general_data_file.h"
#include "app/control/preset_slot_save.h"
#include "app/control/stomp/stomp_preset_save.h"
#include "app/control/ir_slot_reader.h"
#include "app/presets/qt40_preset_export.h"
#include "app/presets/stomp_user_amps.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cmath>

namespace zyvo::presets {

namespace {

// Byte offsets into a scene's raw amp and IR blocks. Both IR sides are selected in the same block,
// the left one at byte 2 and the right one at byte 9.
constexpr int kAmpModelByte = 1;
constexpr int kLeftIrByte = 2;
constexpr int kRightIrByte = 9;
constexpr int kFilePauseMs = 200;
constexpr int kDamagedTextDelayMs = 300;

bool chineseOf(const control::StompStateModel &c) { return c.chineseTextsInUse(); }
// Both texts go through fromUtf8 because the Chinese literals are multi-byte; a Latin-1 conversion
// would garble them.
QString zhOr(bool zh, const char *chinese, const char *english) {
    return zh ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

// Said after an export's summary: where the files are, since the single and all-presets exports choose
// the folder themselves.
QString savedInText(bool zh, const QString &folder) {
    return zhOr(zh, "已保存到: ", "Saved in: ") + QDir::toNativeSeparators(folder);
}

QString exportFailedText(bool zh, const QString &why = {}) {
    const QString text = zhOr(zh, "导出失败!", "Failed to export!");
    return why.isEmpty() ? text : text + QLatin1Char(' ') + why;
}

std::optional<QString> firmwareText(const control::StompStateModel &c) { return c.firmwareText(); }

// The linear search keeps first-seen order. Its callers pass single byte values, so a list cannot
// grow beyond 256 entries.
void addOnce(QList<int> &l, int v) {
    if (!l.contains(v)) l << v;
}
QString joined(const QList<int> &l) {
    QStringList p;
    for (int v : l) p << QString::number(v);
    return QLatin1Char('[') + p.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Gives an index that fits the three places of a group. With no selection it is 0, and a scene
// value of 5 would be clamped to 2.
int variantOf(const control::StompStateModel &c) {
    return c.selection() ? std::clamp(int(c.selection()->scene.value()), 0, 2) : 0;
}

// Returns null both for an index outside the list and for an entry that holds no group yet, so one
// test covers both. The pointer is owned by the model's list: use it before the next co_await, not
// after, since the list may change meanwhile.
const control::DevicePresetGroup *groupAt(const control::StompStateModel &c, int g) {
    if (g < 0 || g >= c.presetList().size()) return nullptr;
    return c.presetList()[g].get();
}

// Looks only at the scene that is currently selected. buildStompExportData needs all three scenes,
// so a group that passes here can still yield no record there.
bool groupLoaded(const control::StompStateModel &c, int g) {
    const auto *group = groupAt(c, g);
    return group && group->places[std::size_t(variantOf(c))];
}

} // namespace

StompExportData newStompExportData(bool singleGroup) {
    StompExportData d;
    d.capacity = singleGroup ? 1 : kStompAllBundleCapacity;
    return d;
}

// Parses a text such as "V2.1.13" into 2, 1 and 13 after dropping the letter v in either case.
// Parts after the third are ignored. With no text, or fewer than three parts, the version fields
// of the record stay as they were.
void fillExportFirmwareVersionStomp(StompExportData &record, const std::optional<QString> &firmware) {
    try {
        if (firmware) {
            QString text = *firmware;
            text.remove(QChar('v')).remove(QChar('V'));
            const QStringList parts = text.split(QChar('.'));
            if (parts.size() >= 3) {
                bool ok[3];
                const int v[3] = {parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2])};
                // All three parts must be numbers before any is stored, so "2.1.x" changes nothing
                // instead of leaving a half-filled version.
                if (ok[0] && ok[1] && ok[2]) {
                    // Each part is kept as one byte, so a value above 255 wraps: 300 would be
                    // stored as 44.
                    record.versionMajor = v[0] & 0xFF;
                    record.versionMinor = v[1] & 0xFF;
                    record.versionPatch = v[2] & 0xFF;
                }
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("ZYVOPresetExportData2 error ") + QString::fromUtf8(e.what()));
    }
    // Set on every path, because the layout of the record does not depend on whether the firmware
    // version is known.
    record.formatVersion = 3;
}

// Builds the label from a zero-based group number, three letters to a bank: group 7 gives 7 / 3 +
// 1 = 3 and 'A' + 1, so "U3B" followed by the trimmed name. A blank name becomes dashes, so the
// file name still has a second part.
QString stompExportFileName(int group, const QString &presetName) {
    const QString name = presetName.trimmed();
    return QStringLiteral("U") + QString::number(group / 3 + 1) + QChar('A' + group % 3) + QLatin1Char(' ') +
           (name.isEmpty() ? QStringLiteral("------") : name);
}

// ---------------------------------------------------------------- export

QCoro::Task<std::optional<std::vector<float>>> downloadStompUserAmp(control::StompCommands &controller, int slot,
                                                                    links::ProgressCallback progress) {
    // Needs a link and a filled slot inside the list. The slot is a zero-based list position, not
    // the amp number stored in a preset, which is higher by kStompFirstUserAmp.
    if (!controller.model().hasLink() || slot < 0 || slot >= controller.model().blackBoxList0().size() || !controller.model().blackBoxList0()[slot])
        co_return std::nullopt;
    const bool lastKind = controller.model().blackBoxList0()[slot]->type.value() == 2;
    QPointer<control::StompCommands> alive = &controller;
    try {
        auto reading = downloadDataBlockFromDevice(*controller.link(), 0, slot, lastKind, kStompUserAmpWeights,
                                                   std::move(progress));
        auto values = co_await reading;
        // The controller may have been destroyed while the download ran. This test has to come
        // before the model is touched again.
        if (!alive || !values) co_return std::nullopt;
        // The list may have shrunk or lost this entry during the download, so the slot is checked
        // a second time before the values are stored. The caller receives them either way.
        if (slot < controller.model().blackBoxList0().size() && controller.model().blackBoxList0()[slot])
            controller.setBlackBoxSlotData(slot, *values);
        co_return values;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("downloadStompUserAmp error ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

// Works in two passes: it first copies the scenes and collects the amp and IR numbers they use,
// then turns the user-owned numbers into records. The result is all or nothing: a missing scene,
// IR or amp ends it with nullopt or an exception, so no partial record reaches the writer. The
// groups are taken by value because the caller's list could be gone after a suspension.
QCoro::Task<std::optional<StompExportData>> buildStompExportData(control::StompCommands &controller, QList<int> groups,
                                                                 bool singleGroup, StompUserAmpDownload download) {
    QList<int> amps, lefts, rights;
    std::vector<std::shared_ptr<StompBundlePreset>> entries;
    for (int i = 0; i < groups.size(); ++i) {
        const auto *group = groupAt(controller.model(), groups[i]);
        if (!group) co_return std::nullopt;
        auto entry = std::make_shared<StompBundlePreset>();
        // A single export keeps the group's own number, so group 7 stays 7 and an import can
        // default to the same place. A bundle numbers its entries by their position in the list.
        entry->groupNumber.setValue(singleGroup ? groups[i] : i);
        for (int v = 0; v < 3; ++v) {
            const auto &place = group->places[std::size_t(v)];
            // All three scenes are required, since an entry has a fixed place for each of them.
            if (!place) co_return std::nullopt;
            entry->preset(v).setData(place->toBytes());
            // The bytes are read as unsigned. As a signed char, a number such as 200 would turn
            // into -56 and be dropped by the user-slot filter below.
            addOnce(amps, quint8(place->amp.byteAt(kAmpModelByte)));
            addOnce(lefts, quint8(place->ir.byteAt(kLeftIrByte)));
            addOnce(rights, quint8(place->ir.byteAt(kRightIrByte)));
        }
        entries.push_back(std::move(entry));
    }
    engine::zdebug(QStringLiteral("before irLeftIdxList :") + joined(lefts) + QStringLiteral(" irRightIdxList: ") +
                 joined(rights) + QStringLiteral(" ampIdxList: ") + joined(amps));
    // Keeps only numbers at or above the base, that is, the user slots whose data has to travel
    // with the file. Sorting makes the order of the records independent of the order in which the
    // scenes mention them.
    auto user = [](const QList<int> &l, int base) {
        QList<int> out;
        for (int v : l)
            if (v >= base) out << v;
        std::sort(out.begin(), out.end());
        return out;
    };
    lefts = user(lefts, kStompFirstUserIr);
    rights = user(rights, kStompFirstUserIr);
    amps = user(amps, kStompFirstUserAmp);
    engine::zdebug(QStringLiteral("irLeftIdxList :") + joined(lefts) + QStringLiteral(" irRightIdxList: ") + joined(rights) +
                 QStringLiteral(" ampIdxList: ") + joined(amps));

    StompExportData record = newStompExportData(singleGroup);
    fillExportFirmwareVersionStomp(record, firmwareText(controller.model()));
    record.presets = std::move(entries);
    QPointer<control::StompCommands> alive = &controller;
    // Builds one IR record. The sides differ when the entry is missing: the left one throws, which
    // ends in the exporter's catch block, while the right one returns null, which makes the whole
    // build return nullopt.
    auto irSlot = [&controller, &alive](int index, bool left) -> QCoro::Task<std::shared_ptr<codec::IrSlot>> {
        // Runs on its own parameters: a coroutine lambda keeps nothing in its closure.
        return [](control::StompCommands &controller, QPointer<control::StompCommands> alive, int index,
                  bool left) -> QCoro::Task<std::shared_ptr<codec::IrSlot>> {
            // A copy of the list, so the entry at this position stays valid while the samples are
            // read from the device, even if the model replaces its own list.
            const auto list = controller.model().userIrEntries();
            // Presets name a user IR by a number that starts at kStompFirstUserIr, while the list
            // starts at 0: with a base of 60, IR 65 is entry 5.
            const int at = index - kStompFirstUserIr;
            if (at < 0 || at >= list.size() || !list[at]) {
                if (left) throw std::runtime_error("Error: Ir is loading");
                co_return std::shared_ptr<codec::IrSlot>();
            }
            std::vector<float> samples(list[at]->samples.begin(), list[at]->samples.end());
            // The device is asked only when the model does not hold the full sample count. A
            // failed or short read leaves the samples as they were.
            if (samples.size() != std::size_t(codec::kIrSampleCount) && controller.model().hasLink()) {
                auto reading = control::readIrSamples(controller, ir::IrFamily::Stomp, index, {});
                const auto read = co_await reading;
                if (!alive) co_return std::shared_ptr<codec::IrSlot>();
                if (read.success && read.samples.size() == std::size_t(codec::kIrSampleCount)) samples = read.samples;
            }
            auto slot = std::make_shared<codec::IrSlot>();
            slot->record().index.setValue(index);
            // The name field has a fixed 32 bytes. A longer name is cut and a shorter one is
            // padded with zeros: 4 bytes of text get 28 zeros.
            QByteArray name = list[at]->nameBlock.left(32);
            name.append(QByteArray(32 - name.size(), '\0'));
            slot->record().name.setData(name);
            slot->record().flag1.setValue(1);
            if (samples.size() == std::size_t(codec::kIrSampleCount)) {
                slot->record().samples.setList(samples);
            } else if (left) {
                co_return std::shared_ptr<codec::IrSlot>();
            }
            slot->record().flag2.setValue(left ? kIrSideLeft : kIrSideRight);
            co_return slot;
        }(controller, alive, index, left);
    };
    for (int index : lefts) {
        auto building = irSlot(index, true);
        auto slot = co_await building;
        // The controller is tested first, then the slot. One IR that cannot be built cancels the
        // export, because the preset would otherwise refer to an IR the file lacks.
        if (!alive || !slot) co_return std::nullopt;
        record.leftIrs.push_back(std::move(slot));
    }
    for (int index : rights) {
        auto building = irSlot(index, false);
        auto slot = co_await building;
        if (!alive || !slot) co_return std::nullopt;
        record.rightIrs.push_back(std::move(slot));
    }
    for (int index : amps) {
        // The index cannot be negative here, because the filter above dropped everything below
        // kStompFirstUserAmp. Only the upper bound and an empty slot need a test.
        const int at = index - kStompFirstUserAmp;
        if (at >= controller.model().blackBoxList0().size() || !controller.model().blackBoxList0()[at]) co_return std::nullopt;
        const auto header = controller.model().blackBoxList0()[at];
        if (!header->blackBoxData) {
            // A caller may supply its own download; otherwise the amp is read over the link. Both
            // take the zero-based slot.
            auto downloading = download ? download(at) : downloadStompUserAmp(controller, at);
            const auto fetched = co_await downloading;
            if (!alive) co_return std::nullopt;
            // The weights are kept in the header that the list also points to, so a later export
            // of the same amp finds them and skips the download.
            if (fetched) header->blackBoxData = *fetched;
        }
        if (!header->blackBoxData) co_return std::nullopt;
        std::shared_ptr<codec::BlackboxData> amp = newStompUserAmp();
        amp->info.fromBytes(encodeBlackboxInfo(*header));
        const auto &weights = *header->blackBoxData;
        const qint64 count = std::min<qint64>(kStompUserAmpWeights, qint64(weights.size()));
        // The weight list is filled to its full length: 100000 downloaded values are followed by
        // 12640 zeros, and the recorded count remains 100000.
        std::vector<float> full(std::size_t(kStompUserAmpWeights), 0.0f);
        std::copy_n(weights.begin(), std::size_t(count), full.begin());
        // The cast is to a reference, so a body of another type throws std::bad_cast and ends in
        // the exporter's catch block instead of writing through a wrong type.
        dynamic_cast<codec::BlackboxModelBody &>(amp->body()).weights->setList(full);
        // The record holds 112640 values; a count above that would name values the file does not carry.
        setStompUserAmpWeightCount(*amp, count);
        setStompUserAmpSlot(*amp, at);
        engine::zdebug(QStringLiteral("oneBlackBoxData ") + header->slotName() + QLatin1Char(' ') +
                     QString::number(weights.size()) + QLatin1Char(' ') + QString::number(amp->byteSize()));
        record.userAmps.push_back(std::move(amp));
    }
    co_return record;
}

// Serialises a finished record into blocks and hands them to the general file writer. An empty
// result means that no file was written, and the callers count or report it as a failure.
std::optional<QString> writeStompBundle(const StompExportData &record, const QString &folder, const QString &fileName,
                                        const QString &kind) {
    GeneralDataFileSpec spec;
    spec.folder = folder;
    spec.fileName = cleanPresetFileName(fileName);
    spec.firmwareVersion = QStringLiteral("%1.%2.%3").arg(record.versionMajor).arg(record.versionMinor).arg(record.versionPatch);
    for (const auto &p : record.presets) spec.presetBlocks << p->toBytes();
    for (const auto &ir : record.leftIrs) {
        // The side flag is set again just before serialising, since both sides end up in the same
        // block list and the flag tells them apart. This changes the shared slot objects even
        // though the record is passed as const.
        ir->record().flag2.setValue(kIrSideLeft);
        spec.irBlocks << ir->toBytes();
    }
    for (const auto &ir : record.rightIrs) {
        ir->record().flag2.setValue(kIrSideRight);
        spec.irBlocks << ir->toBytes();
    }
    for (const auto &a : record.userAmps) spec.imageBlocks << a->toBytes();
    // The lengths count blocks, not bytes. irLength covers both sides together, so two left and
    // three right IRs give 5.
    spec.info = {{QStringLiteral("presetV"), kStompPresetFormatVersion},
                 {QStringLiteral("firmwareV"), QStringLiteral("2.0.1")},
                 {QStringLiteral("irLength"), int(spec.irBlocks.size())},
                 {QStringLiteral("presetLength"), int(spec.presetBlocks.size())},
                 {QStringLiteral("imageLength"), int(spec.imageBlocks.size())}};
    spec.productCode = stompProductCode();
    spec.suffix = kind;
    return writeGeneralDataFile(spec);
}

// Writes one file per group, one after the other. A file that cannot be written is counted and the
// loop goes on, whereas a group that is not loaded or cannot be built stops it. Groups and options
// are taken by value so that they outlive the caller's own copies across the waits.
QCoro::Task<void> exportStompPresetsToFiles(control::StompCommands &controller, QList<int> groups,
                                            StompExportOptions options) {
    const bool zh = chineseOf(controller.model());
    QPointer<control::StompCommands> alive = &controller;
    auto *state = new controls::ProgressState;
    // The QPointer turns null when the state object is destroyed, so each later progress update
    // tests it instead of using the raw pointer.
    QPointer<controls::ProgressState> progress = state;
    controls::showLoading(QColor(0, 0, 0, qRound(0.7 * 255)), [state]() -> QWidget * { return controls::makeProgressPanel(state); });
    try {
        std::optional<QString> folder = options.folder;
        if (!folder) {
            // One group goes to the collection folder without asking; several open a folder
            // picker. If the picker returns no folder, the export ends without writing and without
            // a message.
            if (groups.size() == 1) {
                folder = cloudCollectionFolder();
            } else {
                auto picking = pickExportFolderQt40();
                folder = co_await picking;
            }
        }
        if (folder && alive) {
            int successes = 0, failures = 0;
            bool stopped = false;
            int written = 0;
            for (int g : groups) {
                // Tested inside the loop and not once before it, because the model or the selected
                // scene can change during the waits between files.
                if (!groupLoaded(controller.model(), g)) {
                    stopped = true;
                    break;
                }
                if (progress) progress->setMode(1);
                auto building = buildStompExportData(controller, QList<int>{g}, true, options.download);
                const auto record = co_await building;
                if (!alive) co_return;
                if (!record) {
                    engine::zlog(QStringLiteral("exportOnePresetVersion3 error exportData == null"));
                    stopped = true;
                    break;
                }
                // Looked up only after the build has finished, so the reference points into the
                // current list. The file is named after the scene selected at that moment,
                // although it holds all three.
                const auto &place = controller.model().presetList()[g]->places[std::size_t(variantOf(controller.model()))];
                const QString fileName = stompExportFileName(g, codec::bytesToText(place->name.data()));
                if (progress) progress->setTitle(fileName);
                const auto path = writeStompBundle(*record, *folder, fileName, stompPresetSuffix());
                if (!path) {
                    controls::showToast(fileName + QLatin1Char(' ') + zhOr(zh, "导出失败!", "Failed to export!"));
                    ++failures;
                } else {
                    ++successes;
                }
                // Counts failed writes too, so the ring still reaches 100: with three groups it
                // shows 33, 67 and 100.
                ++written;
                if (progress) progress->setPercent(qRound(100.0 * written / groups.size()));
                if (progress) progress->setMode(2);
                // The pause hands control back to the event loop, so the panel can show each
                // finished file before the next one starts. The controller has to be tested again
                // afterwards.
                auto pausing = engine::timers().sleep(kFilePauseMs);
                co_await pausing;
                if (!alive) co_return;
            }
            // onDone runs when every group was attempted, even if some writes failed. With three
            // groups and one failed write the message reads "Complete! (2 Success, 1 Failure)!".
            if (!stopped) {
                if (options.onDone) options.onDone();
                controls::showToast(zhOr(zh, "导出完成", "Complete!") + QStringLiteral(" (") + QString::number(successes) +
                                    QLatin1Char(' ') + zhOr(zh, "成功", "Success") + QStringLiteral(", ") +
                                    QString::number(failures) + QLatin1Char(' ') + zhOr(zh, "失败", "Failure") +
                                    QStringLiteral(")!"));
                if (successes > 0) controls::showToast(savedInText(zh, *folder));
            } else {
                // A preset not read yet or a record that could not be built: the user hears that nothing
                // (more) was written instead of a silent end.
                controls::showToast(exportFailedText(zh) + (successes > 0 ? QLatin1Char('\n') + savedInText(zh, *folder) : QString()));
            }
        }
    } catch (const std::exception &e) {
        if (progress) progress->setMode(3);
        engine::zlog(QStringLiteral("_exportNotAll error ") + QString::fromUtf8(e.what()));
        // Exceptions thrown here may carry an "Error: " prefix, as the one for a missing left IR
        // does; it is removed because the toast already says that the export failed.
        controls::showToast(exportFailedText(zh, QString::fromUtf8(e.what()).remove(QStringLiteral("Error: "))));
    }
    // Dismissed only while this export's own progress state exists. Once it is gone, the call
    // could close an overlay that belongs to something else.
    if (progress) controls::dismissLoading();
}

// Puts the whole preset list into one file and returns its path, or nullopt if none was written.
// Unlike the per-group export, one group that is not loaded prevents the entire file.
QCoro::Task<std::optional<QString>> exportAllStompPresets(control::StompCommands &controller,
                                                          StompExportOptions options) {
    const bool zh = chineseOf(controller.model());
    QPointer<control::StompCommands> alive = &controller;
    std::optional<QString> path;
    controls::showLoading(QColor(0, 0, 0, qRound(0.7 * 255)));
    try {
        const QString folder = options.folder.value_or(cloudCollectionFolder());
        QList<int> all;
        // An empty list counts as not loaded; otherwise the loop would find nothing wrong and an
        // empty bundle would be written.
        bool loaded = !controller.model().presetList().isEmpty();
        for (int g = 0; g < controller.model().presetList().size(); ++g) {
            if (!groupLoaded(controller.model(), g)) loaded = false;
            all << g;
        }
        if (loaded) {
            auto building = buildStompExportData(controller, all, false, options.download);
            const auto record = co_await building;
            if (!alive) co_return std::nullopt;
            if (!record) engine::zlog(QStringLiteral("exportOnePresetVersion3 error exportData == null"));
            else path = writeStompBundle(*record, folder, stompAllPresetSuffix(), stompAllPresetSuffix());
            if (!path) {
                // The overlay is removed here because this path returns before the common
                // dismissal at the end.
                controls::dismissLoading();
                controls::showToast(zhOr(zh, "导出全部预设失败!", "Failed to export all presets!"));
                co_return std::nullopt;
            }
            auto pausing = engine::timers().sleep(kFilePauseMs);
            co_await pausing;
            if (!alive) co_return path;
            if (options.onDone) options.onDone();
            controls::showToast(zhOr(zh, "导出全部预设成功!", "All presets exported successfully!"));
            controls::showToast(savedInText(zh, folder));
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("_exportAllPreset error ") + QString::fromUtf8(e.what()));
        controls::showToast(zhOr(zh, "导出全部预设失败!", "Failed to export all presets!"));
    }
    controls::dismissLoading();
    co_return path;
}

// Checks the conditions before any overlay appears, then picks one of the two exports. An empty
// choice is refused for both kinds.
QCoro::Task<void> onStompExportPressed(control::StompCommands &controller, QList<int> groups, bool allPresets,
                                       StompExportOptions options) {
    const bool zh = chineseOf(controller.model());
    if (groups.isEmpty()) {
        controls::showTopToast(zhOr(zh, "请选择您要导出的预设!", "Please select a preset to export."));
        co_return;
    }
    // Readiness needs the link, a preset task state of 2 and every chosen group loaded. The link
    // matters even with loaded presets, because user amps and IR samples may still have to be read
    // from the device.
    bool ready = controller.model().hasLink() && controller.model().presetTaskState() == 2;
    for (int g : groups)
        if (!groupLoaded(controller.model(), g)) ready = false;
    if (!ready) {
        controls::showToast(zhOr(zh, "数据加载中请稍后", "Please wait while data is loading") + QStringLiteral("."));
        co_return;
    }
    if (allPresets) {
        // The chosen groups served only for the readiness test here; this export walks the
        // complete preset list itself.
        auto exporting = exportAllStompPresets(controller, std::move(options));
        co_await exporting;
    } else {
        auto exporting = exportStompPresetsToFiles(controller, groups, std::move(options));
        co_await exporting;
    }
}

// ---------------------------------------------------------------- reading and import

std::optional<StompBundle> importStompPresetV1(const QByteArray &bytes, QString *error) {
    // Gives every failure the same shape: the reason goes to the caller if a place for it was
    // passed, and the result is empty. Presets converted before the failure are discarded with it.
    auto refuse = [error](const QString &why) -> std::optional<StompBundle> {
        if (error) *error = why;
        return std::nullopt;
    };
    try {
        QString why;
        const auto legacy = catalog::decodeLegacyFile(bytes, &why);
        if (!legacy) return refuse(why);
        StompBundle out;
        for (int i = 0; i < legacy->presetCount(); ++i) {
            const auto group = catalog::convertLegacyPresetAt(*legacy, i);
            // The cast to unsigned makes one comparison cover both ends: a negative number becomes
            // a huge one and fails the upper limit.
            if (!group || quint64(group->number.value()) >= quint64(control::StompStateModel::kPresetTotal))
                return refuse(QStringLiteral("preset %1 does not convert").arg(i));
            auto entry = std::make_shared<StompBundlePreset>();
            entry->groupNumber.setValue(group->number.value());
            for (int v = 0; v < 3; ++v) {
                const QByteArray scene = group->presets->at(v)->toBytes();
                // The sizes must agree exactly before the raw copy, since a scene of another
                // length would shift or cut the fields inside the preset.
                if (scene.size() != entry->preset(v).byteSize()) return refuse(QStringLiteral("length not match"));
                entry->preset(v).setData(scene);
            }
            out.presets.push_back(std::move(entry));
        }
        // The old records number a left IR by its transfer slot (0..59) and a right one by 60 + that; a
        // current bundle names both by the preset's IR value (60..119), and the import turns a left one back
        // into its transfer slot. Keeping the old numbers would send a left IR 60 slots too low.
        for (bool left : {true, false}) {
            for (auto &slot : catalog::legacyIrRecords(*legacy, left)) {
                auto &record = slot->record();
                const qint64 index = record.index.value() + (left ? kStompFirstUserIr : 0);
                // The range is tested after the shift: a left record 5 becomes 65 and a right
                // record 65 stays 65. A record outside the user range is skipped and does not make
                // the file fail.
                if (index < kStompFirstUserIr || index > kStompLastIr) continue;
                record.index.setValue(index);
                record.flag2.setValue(left ? kIrSideLeft : kIrSideRight);
                (left ? out.leftIrs : out.rightIrs).push_back(std::shared_ptr<codec::IrSlot>(std::move(slot)));
            }
        }
        out.info = {{QStringLiteral("presetV"), 1},
                    {QStringLiteral("presetLength"), int(out.presets.size())},
                    {QStringLiteral("irLength"), int(out.leftIrs.size() + out.rightIrs.size())},
                    {QStringLiteral("imageLength"), 0}};
        return out;
    } catch (const std::exception &e) {
        return refuse(QString::fromUtf8(e.what()));
    }
}


// Sends the chosen parts one after the other, and the first failure skips the rest. Nothing is
// rolled back, so parts already sent stay on the device. Amps and IRs go before the preset, so a
// preset is written only once the chosen data it may refer to has arrived. The bundle is taken by
// value and lives for the whole transfer.
QCoro::Task<bool> importStompBundle(control::StompCommands &controller, StompBundle bundle, StompImportChoice choice) {
    const bool zh = chineseOf(controller.model());
    const auto refuse = [zh] {
        controls::showToast(zhOr(zh, "导入失败", "Import failed."));
        return false;
    };
    links::ProtocolLink *link = controller.link();
    if (!link) co_return refuse();
    QPointer<control::StompCommands> alive = &controller;
    const int entry = choice.presetIndex.value_or(0);
    // The entry and the target are validated before the overlay opens and before anything is sent,
    // so a bad choice leaves the device untouched.
    if (choice.isPreset && (entry < 0 || entry >= int(bundle.presets.size()))) co_return refuse();
    // An explicit target wins over the number stored in the bundle: an entry saved from group 7
    // returns to 7 unless the user chose another place. Without a preset to send, the 0 is not
    // used.
    const int target = choice.isPreset ? choice.targetGroup.value_or(int(bundle.presets[std::size_t(entry)]->groupNumber.value())) : 0;
    if (choice.isPreset && (target < 0 || target >= control::StompStateModel::kPresetTotal)) co_return refuse();

    auto *state = new controls::ProgressState;
    QPointer<controls::ProgressState> progress = state;
    controls::showLoading(QColor(0, 0, 0, qRound(0.7 * 255)), [state]() -> QWidget * { return controls::makeProgressPanel(state); });
    state->setTitle(zhOr(zh, "数据加载中请稍后", "Please wait while data is loading."));
    state->setMode(1);
    state->setPercent(0);
    // The ring moves on by the parts of the file that are written: captures, each IR side, the preset.
    const bool sendsImages = choice.isImage && !bundle.userAmps.empty();
    // Only chosen parts count. Left IRs and a preset make two parts, so the ring goes from 50 to
    // 100. The captures count only if the bundle contains some.
    const int parts = int(sendsImages) + int(choice.isLeftIR) + int(choice.isRightIR) + int(choice.isPreset);
    int partsDone = 0;
    const auto partDone = [&] {
        ++partsDone;
        if (progress && parts > 0) progress->setPercent(qRound(100.0 * partsDone / parts));
    };
    bool ok = true;
    if (sendsImages) {
        // These pointers are borrowed from the bundle, which stays in this coroutine's frame until
        // the sending has finished.
        std::vector<const codec::BlackboxData *> records;
        for (const auto &a : bundle.userAmps) records.push_back(a.get());
        auto sending = sendStompUserAmpsToDevice(controller, records, zh);
        ok = co_await sending;
        if (!alive) co_return false;
        partDone();
    }
    auto sendIrs = [&controller, &alive, link](std::vector<std::shared_ptr<codec::IrSlot>> irs, bool left) -> QCoro::Task<bool> {
        // Runs on its own parameters: a coroutine lambda keeps nothing in its closure.
        return [](control::StompCommands &controller, QPointer<control::StompCommands> alive,
                  links::ProtocolLink *link, std::vector<std::shared_ptr<codec::IrSlot>> irs,
                  bool left) -> QCoro::Task<bool> {
            for (const auto &slot : irs) {
                const int index = int(slot->record().index.value());
                // The two sides use different transfer numbers for the same preset value: IR 65
                // goes to slot 5 as a left one and to slot 65 as a right one.
                const int transfer = left ? index - kStompFirstUserIr : index;
                auto writing = ir::sendIrSamples(*link, ir::IrFamily::Stomp, transfer, slot->record().samples.list(), {});
                bool sent = co_await writing;
                if (!alive) co_return false;
                if (sent) {
                    // The name follows only after the samples were accepted, and the record counts
                    // as sent only if both steps succeed.
                    auto naming = ir::setIRCrcAndName(*link, transfer, slot->record().name.data());
                    const auto named = co_await naming;
                    if (!alive) co_return false;
                    sent = named.success;
                }
                if (!sent) co_return false;
                // The model is updated after each confirmed IR and not at the end, so it matches
                // the device even if a later record fails. The list is edited as a copy and stored
                // back whole, together with the unchanged cab entries.
                auto list = controller.model().userIrEntries();
                if (index - kStompFirstUserIr < list.size()) {
                    control::IrSlotListEntry e;
                    e.slot = index;
                    e.nameBlock = slot->record().name.data();
                    const auto &s = slot->record().samples.list();
                    e.samples.assign(s.begin(), s.end());
                    list[index - kStompFirstUserIr] = e;
                    controller.storeIrLists(controller.model().cabModelEntries(), list);
                }
            }
            co_return true;
        }(controller, alive, link, std::move(irs), left);
    };
    if (ok && choice.isLeftIR) {
        auto t = sendIrs(bundle.leftIrs, true);
        ok = co_await t;
        if (!alive) co_return false;
        partDone();
    }
    if (ok && choice.isRightIR) {
        auto t = sendIrs(bundle.rightIrs, false);
        ok = co_await t;
        if (!alive) co_return false;
        partDone();
    }
    if (ok && choice.isPreset) {
        const auto &preset = bundle.presets[std::size_t(entry)];
        std::array<std::optional<QByteArray>, 3> places;
        // All three scenes are handed over together, so the target slot is replaced as a whole and
        // no scene of the old preset remains among the new ones.
        for (int v = 0; v < 3; ++v) places[std::size_t(v)] = preset->preset(v).data();
        auto saving = control::saveStompCopiesToSlot(controller, target, places, false);
        ok = co_await saving;
        if (!alive) co_return false;
        // The model takes the new group only after the device save succeeded; otherwise it would
        // show a preset that the device does not hold.
        if (ok) {
            controller.storeConfirmedPreset(target, control::devicePresetGroupFromScenes(target, places), true);
        }
        partDone();
    }
    // The outcome stays in the panel for a moment before the overlay goes.
    if (progress) progress->setMode(ok ? 2 : 3);
    auto pausing = engine::timers().sleep(kImportResultPauseMs);
    co_await pausing;
    if (!alive) co_return false;
    if (progress) controls::dismissLoading();
    controls::showToast(ok ? zhOr(zh, "导入成功", "Import complete.") : zhOr(zh, "导入失败", "Import failed."));
    co_return ok;
}

// Checks and decodes the file, lets the user choose the parts, and passes them on. It returns true
// only if every chosen part was sent. The path is taken by value because the coroutine can outlive
// the caller's string.
QCoro::Task<bool> importStompPresetFile(control::StompCommands &controller, QString path, StompImportOptions options) {
    const bool zh = chineseOf(controller.model());
    try {
        if (!hasPresetFileExtension(path, stompAllPresetSuffix(), stompPresetSuffix())) {
            controls::showToast(stompInvalidFileText(zh));
            co_return false;
        }
        const QFileInfo info(path);
        QFile file(path);
        // The size is tested before the file is opened, so an oversized file is turned away
        // without being read. isFile also rejects a folder whose name happens to have the right
        // ending.
        if (!info.isFile() || info.size() > kStompMaxBundleBytes || !file.open(QIODevice::ReadOnly)) {
            controls::showToast(stompDamagedFileText(zh));
            co_return false;
        }
        // The read is limited as well, because the file may have grown since its size was tested.
        // The extra byte lets a file over the limit come in longer than the limit instead of
        // looking complete.
        const QByteArray bytes = file.read(kStompMaxBundleBytes + 1);
        QString why;
        auto bundle = readStompBundle(bytes, &why);
        // The older layout is tried only if the data is neither a bundle of an unknown version nor
        // a readable container. Without these tests a newer or wrong file would be parsed as old
        // records and reported with a misleading reason.
        if (!bundle && !unknownBundleFormatVersion(bytes) && !readGeneralDataFile(bytes)) {
            // Not a bundle at all: it may be a file of the family's first plain layout.
            QString legacyWhy;
            bundle = importStompPresetV1(bytes, &legacyWhy);
            if (!bundle) {
                engine::zlog(QStringLiteral("_importPresetV1 error ") + legacyWhy);
                auto pausing = engine::timers().sleep(kDamagedTextDelayMs);
                co_await pausing;
                controls::showToast(stompDamagedFileText(zh));
                co_return false;
            }
        }
        if (!bundle) {
            // The reader's text for an unknown version is shown as it is. Its other texts are
            // reduced to two messages in the user's language, by comparing the reason with the
            // English form of the invalid-file text.
            if (unknownBundleFormatVersion(bytes)) controls::showToast(why);
            else controls::showToast(why == stompInvalidFileText(false) ? stompInvalidFileText(zh) : stompDamagedFileText(zh));
            co_return false;
        }
        StompImportChoice choice;
        // An empty answer means the user backed out, so it ends without a message. If no chooser
        // is given, the default values of the choice apply.
        if (options.choose) {
            auto choosing = options.choose(*bundle);
            const auto chosen = co_await choosing;
            if (!chosen) co_return false;
            choice = *chosen;
        }
        auto importing = importStompBundle(controller, std::move(*bundle), choice);
        // Awaited inside the try block, so an exception during the transfer is caught here too and
        // not only one from reading the file.
        co_return co_await importing;
    } catch (const std::exception &e) {
        controls::showToast(stompDamagedFileText(zh));
        engine::zlog(QStringLiteral("importFun error:") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

} // namespace zyvo::presets
