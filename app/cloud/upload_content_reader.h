#pragma once

#include "app/cloud/preset_detail_model.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

namespace zyvo::cloud {

class CloudLibraryController;

// What may go to the cloud over a MIDI link: more than this asks for a USB connection first.
constexpr qsizetype kMidiUploadLimitBytes = 2048000;
// A shared preset always describes three scenes.
constexpr int kUploadSceneCount = 3;

// Reader option keys.
inline const QString kSelectPresetOption = QStringLiteral("isSelectPreset");
inline const QString kProbeLengthOption = QStringLiteral("isGetProbablyLength");

// "  hello   WORLD " -> "Hello World"; an empty text stays empty.
QString capitalizeWords(const QString &text);

// The amplifier behind a model number of the first family: built-in models up to the list's cut, user
// amplifiers (capture slots) from model 98 on. The name lookup hands the icon path (or none) to `icon`.
// Nothing when the number names a user amplifier while the device reports none.
std::optional<QString> ampNameForModel(const control::Qt40StateModel &controller, int model,
                                       const std::function<void(const std::optional<QString> &)> &icon = {});
std::optional<QString> ampTypeForModel(const control::Qt40StateModel &controller, int model);

// One scene of a preset as its upload describes it: the 16 block labels and data and the amplifier.
struct UploadScene {
    PresetChainLinkModel chain;
    PresetAmpEntry amp;
};
// From the scene's 288-byte block area and its chain layout mode; nothing when the amplifier block names a
// model the name lookup does not know (the whole preset is then not shareable).
std::optional<UploadScene> uploadSceneFromBlocks(const control::Qt40StateModel &controller, const QByteArray &blockArea,
                                                 int layoutMode);

// The device's IR list and its capture-slot list have both been read to their end.
bool qt40DeviceDataReady(const control::Qt40StateModel &controller);

// What the reader uses of the app around it; each has a working default.
struct UploadReaderHooks {
    // The user's pick of a preset (the preset selection's answer: a map whose "indexList" names the
    // presets). Default: none offered, so a pick gives no preset.
    std::function<QCoro::Task<QVariant>(control::Qt40Commands *controller, QString confirmText)> selectPreset;
    // Fetches a user amplifier's model data the controller does not hold yet.
    std::function<QCoro::Task<std::optional<std::vector<float>>>(int ampSlot)> downloadAmp;
    // Where the bundle file is built for the read; default the cloud collection folder.
    std::function<QString()> cacheFolder;
    // The progress overlay of a full read (text, 0..100); default the app's loading overlay.
    bool showProgress = true;
    // Told why a read gave no preset (a text for the user); a cancelled pick tells nothing.
    std::function<void(const QString &why)> onProblem;
};

// The app's preset pick for "isSelectPreset" when the reader's hooks bring none: the first family's preset
// selection in its choose-only form, set up by the app shell (the cloud folder cannot build it).
using UploadPresetPicker = std::function<QCoro::Task<QVariant>(control::Qt40Commands *controller, QString confirmText)>;
void setUploadPresetPicker(UploadPresetPicker picker);
bool hasUploadPresetPicker();
// The pick's confirm text: the first family's localised confirm word in capitalised words, "CONFIRM" when
// the family's texts are not there.
QString uploadPickConfirmText();

// Reads one preset of the first-family device into the upload content: the current preset, or one the
// user picks ("isSelectPreset"); in probe mode ("isGetProbablyLength") the encoded export record of the
// real size, without reading any IR or model data from the device. Nothing on any failure (logged).
QCoro::Task<std::optional<PresetDetailModel>> readDevicePresetForUpload(control::Qt40Commands *controller,
                                                                        QVariantMap options,
                                                                        UploadReaderHooks hooks = {});

// The reader on the library's device context: nothing without one (or for another family).
QCoro::Task<std::optional<PresetDetailModel>> readUploadPresetContent(CloudLibraryController *library, bool probe,
                                                                      UploadReaderHooks hooks = {});
// The same, full read, of a preset the user picks first.
QCoro::Task<std::optional<PresetDetailModel>> readPickedPresetContent(CloudLibraryController *library,
                                                                      UploadReaderHooks hooks = {});

} // namespace zyvo::cloud
