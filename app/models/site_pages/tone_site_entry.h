#pragma once

#include "app/controls/tagged_dialog.h"
#include "app/models/captures/capture_slot_dialog.h"
#include "app/models/captures/capture_slot_flows.h"
#include "app/models/site/tone_records.h"
#include "app/models/site/tone_site_state.h"
#include "app/models/site_pages/site_controls.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace zyvo::models::site {

// The tone site opens wide (a panel over the window) on a desktop-sized window and narrow (one column with
// large cards) on a small or upright one.
enum class ToneSiteLayout { wide, narrow };
inline constexpr int kToneSiteWideMinWidth = 1000;
ToneSiteLayout toneSiteLayoutFor(QSize window);
// The size the site's pages cover: the dialog layer's host, else the scaler's window.
QSize toneSiteWindowSize();

// A model file on disk and the model's name.
struct DownloadedModelFile {
    QString path;
    QString name;
};

// Where a model downloaded "into the device" goes: the capture slot dialog of the family that opened the
// site, given the model file on disk; false when no device of that family is there to take it.
using ModelDeviceTarget = std::function<bool(const DownloadedModelFile &file)>;

struct ToneSiteEntry {
    // The family's own route for the narrow page; without one the narrow page opens over the window.
    std::function<void()> openNarrowPage;
    ModelDeviceTarget sendToDevice;
    // The page state the pages show; the run's shared one when none.
    ToneSiteState *state = nullptr;
};

// Opens the tone site from a family's entry, wide or narrow by the window; the entry's target receives the
// models loaded into the device from then on. A wide panel already open is not opened twice.
void openToneSite(ToneSiteEntry entry);
void setModelDeviceTarget(ModelDeviceTarget target);
const ModelDeviceTarget &modelDeviceTarget();

inline constexpr const char *kNarrowDialogTag = "Tone3000Page";

// The narrow page over the whole window, with a close button (the families without a route of their own).
class ToneSiteNarrowDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    explicit ToneSiteNarrowDialog(ToneSiteState &state, QWidget *parent = nullptr);
};

// A file name for a model that came from the site: its name with anything but letters, digits, blanks,
// "-", "_" and "." replaced, no leading dot, at most 80 characters ("model" when nothing is left), and the
// model's file type when that is a plain extension (else ".nam"). Never names a folder.
QString deviceModelFileName(const ToneModel &model);
// Writes the model's bytes under that name into `folder` (made when missing); the path, or none.
std::optional<QString> writeModelFileForDevice(const ToneModel &model, const QByteArray &bytes, const QString &folder);
// The cache's folder for the files handed to the capture loader.
QString deviceModelFolder();

// Hands every model downloaded for the device (or found in the cache) to the current device target, its
// file written into `folder` (the device folder of the cache when empty), and answers yes to a plain
// download so its toast follows. Installed once by the app's start.
void installModelDeviceHandoff(QString folder = {});

// The capture slot flow's UI for a downloaded model: the file is the model's (no picker), and the loading
// overlay shows the transfer's progress with the model's name.
CaptureSlotUi downloadedModelSlotUi(CaptureSlotUi base, const QString &path, const QString &modelName);

// A capture slot dialog that takes a downloaded model: its title names the model, and it offers no way back
// to the site it came from.
void forDownloadedModel(CaptureSlotDialogSpec &spec, const DownloadedModelFile &file);

// The entry the cloud pages show: the site's logo beside a labelled button.
class ToneSiteEntryButton : public QWidget {
    Q_OBJECT
public:
    explicit ToneSiteEntryButton(std::function<void()> onOpen, QWidget *parent = nullptr);
    void press();

private:
    std::function<void()> m_onOpen;
};

// The tone site's place on a family's Cloud tab: the logo, what the site offers and the button that opens it.
QWidget *newToneSiteLanding(std::function<void()> onOpen, QWidget *parent = nullptr);

} // namespace zyvo::models::site
