#pragma once

#include "app/codec/ir_records.h"
#include "app/models/captures/capture_loader_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::control {
class Qt40Commands;
class Rb7kCommands;
class StompCommands;
} // namespace zyvo::control

namespace zyvo::models {

// The languages of the capture-slot toasts: the second family has three, the third family uses the first two.
enum class CaptureTextLanguage { English, SimplifiedChinese, TraditionalChinese };

enum class CaptureText {
    notSupported,
    importFailed,
    invalidFile,
    tryAgain,
    importComplete,
    imageDeleted,       // second family
    deleteFailed,       // second family
    fileDeleted,        // third family
    deleteFailedStomp,  // third family
    exportComplete,     // third family
    exportFailed,       // third family
    firmwareRequired,   // first family: %1 is the version
    slotCleared,        // first family
    clearFailed,        // first family
};
QString captureText(CaptureText text, CaptureTextLanguage language);

// What the slot flows show around their device traffic; every default is the app's own (the capture-file
// picker in the folder used last, the control library's toast and loading overlay).
struct CaptureSlotUi {
    std::function<std::optional<QString>(bool namOnly)> pickFile;
    std::function<void(const QString &)> toast;
    std::function<void()> showLoading;
    std::function<void()> closeLoading;
    CaptureTextLanguage language = CaptureTextLanguage::English;
    // The loading overlay's progress: the load state (0 idle, 1 sending, 2 done, 3 failed) and the data
    // packages sent of the total.
    std::function<void(int state)> loadState;
    std::function<void(int sent, int total)> sendProgress;
    // First family: asks for the slot's name once the capture has loaded, offering the file's; none (the
    // user cancelled) sends nothing to the slot. Unset, the capture keeps the name the loader gave it.
    std::function<QCoro::Task<std::optional<QString>>(QString suggested)> askName;
};

// The first family's capture slots: 30 of them.
constexpr int kQt40CaptureSlots = 30;

// The capture-file picker: the extensions of captureFileExtensions, in the folder used last; logs
// "Selected file path: " and the path (or "null").
std::optional<QString> pickCaptureFile(bool namOnly = false, bool noDeepImage = false);

// First family: a capture or model file (NAM, NAMB, image or deep image) into capture slot `slot`, behind the
// loading overlay and between the device's start and end messages: picked, loaded, checked (a deep image
// needs firmware 1.1.1), named by the user (askName), its header sent and stored in the controller's slot
// table, then its data sent.
// True once the data was accepted.
QCoro::Task<bool> loadCaptureIntoSlot(control::Qt40Commands &controller, CaptureLoaderClient &loader, int slot,
                                      CaptureSlotUi ui = {});

// First family: clears capture slot `slot` and reads its header back (start, resetSuccess / fail, end).
QCoro::Task<bool> resetCaptureSlot(control::Qt40Commands &controller, int slot, CaptureSlotUi ui = {});

// Second family: a NAM (or NAMB) capture file into capture slot `slot`: the header, then the slot entry
// stored and shown, then the data; status messages to the device (loadSuccess, fail) and always end.
// True when the data was accepted.
QCoro::Task<bool> importCaptureToSlot(control::Rb7kCommands &controller, CaptureLoaderClient &loader, int slot,
                                      CaptureSlotUi ui = {});

// Second family: deletes capture slot `slot` and reads its header back (start, resetSuccess / fail, end).
QCoro::Task<bool> deleteCaptureSlot(control::Rb7kCommands &controller, int slot, CaptureSlotUi ui = {});

// Third family: a capture file (NAM, NAMB, image or deep image) into user-amp slot `slot`: picked first,
// then behind the loading overlay loaded, checked, its header sent and stored in the controller's
// user-amp list and amp entry, then its data sent; the toasts name the file. True once the data is accepted.
QCoro::Task<bool> uploadCaptureToUserAmpSlot(control::StompCommands &controller, CaptureLoaderClient &loader,
                                             int slot, CaptureSlotUi ui = {});

// Third family: the header of user-amp slot `slot` read from the device, or none.
QCoro::Task<std::shared_ptr<codec::BlackboxInfoT>> readUserAmpSlotInfo(control::StompCommands &controller, int slot);

// Third family: deletes user-amp slot `slot`, reads its header back and names the amp entry after it; no
// status messages.
QCoro::Task<bool> deleteUserAmpSlot(control::StompCommands &controller, int slot, CaptureSlotUi ui = {});

} // namespace zyvo::models
