/*
 * Turns one preset held on a connected QT-40 into the content that goes to the cloud. The two
 * entry points at the end find the device behind the library and pass options and hooks to
 * readDevicePresetForUpload, which settles the preset number, checks that its scenes can be
 * described, builds the export record, and then joins scene descriptions and bytes. A probe takes
 * the encoded record itself as bytes; a full read writes a bundle file, reads it back and deletes
 * it. Scene descriptions come from raw block areas plus the amp lookups, which handle built-in and
 * captured models differently.
 */
#include "app/cloud/upload_content_reader.h"

#include "app/catalog/chain_blocks.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/codec/byte_utils.h"
#include "app/codec/ir_records.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/controls/progress_views.h"
#include "app/controls/toasts.h"
#include "app/frame/enums.h"
#include "app/frame/l10n.h"
#include "app/frame/paths.h"
#include "app/presets/qt40_preset_export.h"
#include "engine/logger.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>

#include <exception>

namespace zyvo::cloud {

namespace {

// The icon the first family shows for every captured (user) amplifier.
const QString kUserAmpIcon = QStringLiteral("assets/image/icon/nam/icon_image.png");

// Maps a model number to its capture slot by subtracting the base: with the base at 98, model 100
// is entry 2. Null covers both a number outside the list and an entry that holds no slot, so
// callers need only one test.
const codec::BlackboxInfoT *userAmpSlot(const control::Qt40StateModel &controller, int model) {
    const int at = model - control::kQt40UserAmpModelBase;
    if (at < 0 || at >= controller.blackBoxList0().size()) return nullptr;
    return controller.blackBoxList0()[at].get();
}

// An unknown mode leaves the chain type empty; it does not make the scene unreadable.
std::optional<ChainLinkType> chainTypeOfLayout(int mode) {
    switch (mode) {
    case 0: return ChainLinkType::signal;
    case 1: return ChainLinkType::parallel;
    case 2: return ChainLinkType::parallelMix;
    default: return std::nullopt;
    }
}

// The function-local static is built on first use, so a picker can be registered at any point of
// start-up. Setter, query and reader all share this one object.
UploadPresetPicker &pickerSlot() {
    static UploadPresetPicker picker;
    return picker;
}

QString text(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

} // namespace

// Setting an empty function takes the picker away again, and hasUploadPresetPicker then answers
// false.
void setUploadPresetPicker(UploadPresetPicker picker) { pickerSlot() = std::move(picker); }
bool hasUploadPresetPicker() { return bool(pickerSlot()); }

QString uploadPickConfirmText() {
    if (const auto texts = frame::appTextsOrNull()) return capitalizeWords(texts->text(QStringLiteral("Confirm")));
    return QStringLiteral("CONFIRM");
}

// Splits on whitespace only and lowers everything after a word's first character, so "QT-40 usb"
// becomes "Qt-40 Usb". A text of blanks alone gives an empty result.
QString capitalizeWords(const QString &text) {
    if (text.isEmpty()) return text;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString &word : text.trimmed().split(blanks, Qt::SkipEmptyParts))
        words << word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

std::optional<QString> ampNameForModel(const control::Qt40StateModel &controller, int model,
                                       const std::function<void(const std::optional<QString> &)> &icon) {
    // Numbers up to and including the cut index the built-in amp list directly; higher ones go to
    // the capture slots. The range check is still needed below the cut, because the model list may
    // be absent or shorter than the number asks for.
    const int cut = control::qt40AmpListCut(controller);
    if (model <= cut) {
        const auto models = control::modelChoicesForBlock(controller, catalog::Qt40BlockType::amp);
        if (!models || model < 0 || model >= models->size()) return std::nullopt;
        const catalog::EffectModel &entry = models->at(model);
        if (icon) icon(entry.icon);
        return entry.name;
    }
    // An empty capture list and a missing slot are different answers: the first gives no name,
    // which makes uploadSceneFromBlocks reject the scene, while the second gives the placeholder
    // "--" without an icon and the scene stays usable.
    if (controller.blackBoxList0().isEmpty()) return std::nullopt;
    const codec::BlackboxInfoT *slot = userAmpSlot(controller, model);
    if (!slot) {
        if (icon) icon(std::nullopt);
        return QStringLiteral("--");
    }
    if (icon) icon(kUserAmpIcon);
    return codec::blackboxSlotName(*slot);
}

// Only captured amps have a type, so a built-in model gives nothing. A missing slot also gives
// nothing here, although ampNameForModel still answers "--" for it.
std::optional<QString> ampTypeForModel(const control::Qt40StateModel &controller, int model) {
    if (model <= control::qt40AmpListCut(controller)) return std::nullopt;
    if (controller.blackBoxList0().isEmpty()) return std::nullopt;
    const codec::BlackboxInfoT *slot = userAmpSlot(controller, model);
    if (!slot) return std::nullopt;
    return frame::blackboxKindText(slot->kind());
}

// Walks the block area once, adding a label and a byte list per slot, so both lists always have
// kQt40BlockCount entries in slot order. A scene without an amp block is still returned, with its
// amp entry left at the default.
std::optional<UploadScene> uploadSceneFromBlocks(const control::Qt40StateModel &controller, const QByteArray &blockArea,
                                                 int layoutMode) {
    UploadScene scene;
    scene.chain.chainType = chainTypeOfLayout(layoutMode);
    bool ampSeen = false;
    // Slot n starts at n * kQt40BlockSize. With 16 blocks in 288 bytes a block takes 18 bytes, so
    // slot 2 covers bytes 36 to 53.
    for (int slot = 0; slot < catalog::kQt40BlockCount; ++slot) {
        // A short block area (a damaged record) reads as zero bytes rather than past its end.
        QByteArray block = blockArea.mid(slot * catalog::kQt40BlockSize, catalog::kQt40BlockSize);
        block.append(QByteArray(catalog::kQt40BlockSize - block.size(), '\0'));
        // Byte 1 packs the type code into its low five bits and a zero-based counter into the next
        // two. A value of 37 gives code 5 and counter 1, so the label ends in "2".
        const int b = quint8(block[1]);
        const catalog::Qt40BlockType type = catalog::qt40BlockTypeForCode(b & 31);
        scene.chain.list << catalog::qt40BlockLabel(type) + QString::number(((b >> 5) & 3) + 1);
        QList<int> data;
        // The cast through quint8 keeps bytes in 0..255; where char is signed, 200 would otherwise
        // turn into -56.
        for (char c : block) data << int(quint8(c));
        scene.chain.effectData << data;
        // The first amp block alone decides the scene's amplifier. Later amp blocks stay in the
        // lists, but their models are not looked up and cannot reject the scene.
        if (type == catalog::Qt40BlockType::amp && !ampSeen) {
            ampSeen = true;
            const int model = quint8(block[2]);
            std::optional<QString> picture;
            // The lookup calls back before it returns, so capturing the local picture by reference
            // is fine and its value is ready for the entry below.
            const auto name = ampNameForModel(controller, model, [&picture](const std::optional<QString> &p) { picture = p; });
            if (!name) return std::nullopt;
            scene.amp = PresetAmpModel{*name, ampTypeForModel(controller, model), picture};
        }
    }
    return scene;
}

bool qt40DeviceDataReady(const control::Qt40StateModel &controller) {
    return controller.irTaskState() == 2 && controller.blackBoxTaskState() == 2;
}

QCoro::Task<std::optional<PresetDetailModel>> readDevicePresetForUpload(control::Qt40Commands *controllerIn,
                                                                        QVariantMap options,
                                                                        UploadReaderHooks hooks) {
    // The coroutine may be suspended while the device goes away, so it holds a guarded pointer and
    // tests it again after each wait. The hooks are taken by value and live in the coroutine's
    // frame, which keeps the reference captured by the problem lambda valid.
    QPointer<control::Qt40Commands> controller(controllerIn);
    QPointer<controls::ProgressState> progressState;
    // Dismisses the overlay only if this read put one up and its state still exists, so a probe or
    // a read with showProgress off never closes someone else's overlay.
    const auto closeProgress = [&progressState] {
        if (progressState) controls::dismissLoading();
    };
    try {
        if (!controller) co_return std::nullopt;
        const bool probe = options.value(kProbeLengthOption).toBool();

        const auto problem = [&hooks](const char *why) {
            if (hooks.onProblem) hooks.onProblem(text(why));
        };
        std::optional<int> number;
        if (options.value(kSelectPresetOption).toBool()) {
            // A picker in the hooks wins over the app-wide one. With neither, the number stays
            // empty and the read ends without a problem text, just like a cancelled pick.
            const UploadPresetPicker pick = hooks.selectPreset ? hooks.selectPreset : pickerSlot();
            if (pick) {
                auto picking = pick(controller, uploadPickConfirmText());
                const QVariant answer = co_await picking;
                const QVariantList indexes = answer.toMap().value(QStringLiteral("indexList")).toList();
                // Only the first index counts: an answer of {"indexList": [4, 7]} reads preset 4.
                // An answer of another type, an empty list or an entry that is no number leaves
                // the number unset.
                if (answer.typeId() == QMetaType::QVariantMap && !indexes.isEmpty() && indexes.front().canConvert<int>())
                    number = indexes.front().toInt();
            }
        } else {
            number = controller->model().presetNumber14();
        }
        if (!number || !controller) co_return std::nullopt;
        const auto &presets = controller->model().presetList();
        // The list can hold empty entries for presets that are not loaded, so an index within
        // range is not enough.
        if (*number < 0 || *number >= int(presets.size()) || !presets[std::size_t(*number)]) {
            problem("The preset has not been read from the device yet, so it cannot be shared.");
            co_return std::nullopt;
        }
        // The scenes' amplifiers are named before anything is read: a captured amp the device has not
        // reported makes the preset unshareable, and saying so beats reading IRs for nothing.
        for (const auto &scene : presets[std::size_t(*number)]->scenes) {
            if (scene && !uploadSceneFromBlocks(controller->model(), scene->blocks.data(), int(scene->layoutMode.value()))) {
                problem("This preset uses a captured amp that the device has not reported, so it cannot be shared.");
                co_return std::nullopt;
            }
        }

        presets::Qt40ExportProgress progress;
        if (!probe && hooks.showProgress) {
            auto *state = new controls::ProgressState;
            progressState = state;
            controls::showLoading(QColor(0, 0, 0, qRound(0.7 * 255)), [state]() -> QWidget * {
                // The state is created without an owner and becomes the panel's child here. It
                // then dies with the panel, which clears the guarded pointer used by closeProgress
                // and the update callback.
                auto *panel = new controls::ProgressPanel(state);
                state->setParent(panel);
                return panel;
            });
            state->setMode(1);
            // The callback holds its own guarded pointer, so progress that arrives after the panel
            // is gone is dropped. An empty text keeps the last detail line, and the value is
            // halved by integer division: 75 shows as 37.
            progress.update = [progressState](const QString &text, int value) {
                if (!progressState) return;
                if (!text.isEmpty()) progressState->setDetail(text);
                progressState->setPercent(value / 2);
            };
        }
        auto building = presets::buildExportDataQt40(*controller, QList<int>{*number}, progress, probe, true,
                                                     hooks.downloadAmp);
        auto record = co_await building;
        // If the controller vanished during the build, the read ends silently, since the lists
        // needed to explain the failure went with it.
        if (!record || !controller) {
            closeProgress();
            if (controller) {
                // Which data was missing: a captured amp's model data, or an IR's samples.
                QString missingAmp;
                // Looks for the first used captured amp whose model data is still absent, so the
                // message can name it. Built-in amps give a negative index and are passed over.
                for (int model : presets::qt40UsedItems(controller->model(), QList<int>{*number}).amps) {
                    const int at = model - control::kQt40UserAmpModelBase;
                    if (at >= 0 && at < controller->model().blackBoxList0().size() && controller->model().blackBoxList0()[at] &&
                        !controller->model().blackBoxList0()[at]->blackBoxData) {
                        missingAmp = codec::blackboxSlotName(*controller->model().blackBoxList0()[at]);
                        break;
                    }
                }
                if (!missingAmp.isEmpty() && hooks.onProblem)
                    hooks.onProblem(frame::l10nOf().text(
                        QStringLiteral("The model data of the captured amp \"{0}\" could not be read from the device, so the preset cannot be shared."),
                        missingAmp));
                else
                    problem("The preset's IR or amp data could not be read from the device, so it cannot be shared.");
            }
            co_return std::nullopt;
        }

        // The names and layout modes are the device's scene records; the record carries their block areas.
        const catalog::Qt40PresetGroup *group = controller->model().presetList()[std::size_t(*number)].get();
        // The preset's name is taken from its first scene, so a preset without that scene yields
        // nothing.
        if (!group || !group->scenes[0]) {
            closeProgress();
            co_return std::nullopt;
        }
        PresetDetailModel content;
        content.presetName = codec::bytesToText(group->scenes[0]->name.data());
        content.scenceNum = kUploadSceneCount;
        content.version = QString::number(presets::kQt40PresetFormatVersion);
        for (int s = 0; s < kUploadSceneCount; ++s) {
            const auto &scene = group->scenes[std::size_t(s)];
            if (!scene) continue;
            // The scenes are described a second time because the device lists may have changed
            // while the record was being built.
            const auto reading = uploadSceneFromBlocks(controller->model(), scene->blocks.data(), int(scene->layoutMode.value()));
            if (!reading) {
                closeProgress();
                co_return std::nullopt;
            }
            // Both lists grow together, so entries at the same index belong to the same scene; an
            // absent scene adds to neither.
            content.chainLink << reading->chain;
            content.ampList << reading->amp;
        }

        // The probe ends before any file is written. No overlay was opened for it, so there is
        // none to close.
        if (probe) {
            content.presetData = record->toBytes();
            content.flag = false;
            co_return content;
        }

        bool notice = false;
        const QString folder = hooks.cacheFolder ? hooks.cacheFolder() : presets::cloudCollectionFolder();
        presets::Qt40BundleWriteOptions write;
        write.inCache = true;
        // The writer reports through this reference to a local, and the result becomes the
        // content's flag after the file has been read back. Without a report the flag stays false.
        write.onHas3rdPartyIR = [&notice](bool has) { notice = has; };
        const auto path = presets::writePresetBundleQt40(*record, controller->model(), folder, content.presetName,
                                                         presets::kQt40PresetSuffix, write);
        closeProgress();
        if (!path) {
            problem("The preset file could not be written.");
            co_return std::nullopt;
        }
        QString error;
        const auto bytes = frame::readFileBytes(*path, &error);
        if (!bytes) engine::zlog(QStringLiteral("readDevicePresetForUpload error ") + error);
        // The bundle was only the way to the bytes: it never stays behind.
        QFile::remove(*path);
        // An empty file counts as a failed write, so content without bytes is not handed on from a
        // full read.
        if (!bytes || bytes->isEmpty()) {
            problem("The preset file could not be written.");
            co_return std::nullopt;
        }
        content.presetData = *bytes;
        content.flag = notice;
        co_return content;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("readDevicePresetForUpload error ") + QString::fromUtf8(e.what()));
    }
    // Shared exit after an exception: the overlay may still be up at this point. The failure is
    // logged, but onProblem is not called for it.
    closeProgress();
    co_return std::nullopt;
}

// Reads the current preset, since no pick option is set. Without a library or a QT-40 behind it
// the result is empty and onProblem stays quiet, unlike readPickedPresetContent, which tells the
// user to connect one.
QCoro::Task<std::optional<PresetDetailModel>> readUploadPresetContent(CloudLibraryController *library, bool probe,
                                                                      UploadReaderHooks hooks) {
    if (!library) co_return std::nullopt;
    auto *qt40 = control::qt40CommandsOf(library->deviceHandle());
    if (!qt40) co_return std::nullopt;
    QVariantMap options;
    if (probe) options.insert(kProbeLengthOption, true);
    auto reading = readDevicePresetForUpload(qt40, options, std::move(hooks));
    co_return co_await reading;
}

QCoro::Task<std::optional<PresetDetailModel>> readPickedPresetContent(CloudLibraryController *library,
                                                                      UploadReaderHooks hooks) {
    auto *qt40 = library ? control::qt40CommandsOf(library->deviceHandle()) : nullptr;
    if (!qt40) {
        if (hooks.onProblem) hooks.onProblem(text("Connect a QT-40 to share one of its presets."));
        co_return std::nullopt;
    }
    auto reading = readDevicePresetForUpload(qt40, QVariantMap{{kSelectPresetOption, true}}, std::move(hooks));
    co_return co_await reading;
}

} // namespace zyvo::cloud
