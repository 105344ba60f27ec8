#pragma once

#include "app/codec/ir_records.h"
#include "app/models/captures/capture_loader_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::control {
class Rb7kController;
class StompController;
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
};

// The capture-file picker: the extensions of captureFileExtensions, in the folder used last; logs
// "Selected file path: " and the path (or "null").
std::optional<QString> pickCaptureFile(bool namOnly = false, bool noDeepImage = false);

// Second family: a NAM (or NAMB) capture file into capture slot `slot`: the header, then the slot entry
// stored and shown, then the data; status messages to the device (loadSuccess, fail) and always end.
// True when the data was accepted.
QCoro::Task<bool> importCaptureToSlot(control::Rb7kController &controller, CaptureLoaderClient &loader, int slot,
                                      CaptureSlotUi ui = {});

// Second family: deletes capture slot `slot` and reads its header back (start, resetSuccess / fail, end).
QCoro::Task<bool> deleteCaptureSlot(control::Rb7kController &controller, int slot, CaptureSlotUi ui = {});

// Third family: a capture file (NAM, NAMB, image or deep image) into user-amp slot `slot`: picked first,
// then behind the loading overlay loaded, checked, its header sent and stored in the controller's
// user-amp list and amp entry, then its data sent; the toasts name the file. True once the data is accepted.
QCoro::Task<bool> uploadCaptureToUserAmpSlot(control::StompController &controller, CaptureLoaderClient &loader,
                                             int slot, CaptureSlotUi ui = {});

// Third family: the header of user-amp slot `slot` read from the device, or none.
QCoro::Task<std::shared_ptr<codec::BlackboxInfoT>> readUserAmpSlotInfo(control::StompController &controller, int slot);

// Third family: deletes user-amp slot `slot`, reads its header back and names the amp entry after it; no
// status messages.
QCoro::Task<bool> deleteUserAmpSlot(control::StompController &controller, int slot, CaptureSlotUi ui = {});

} // namespace zyvo::models
