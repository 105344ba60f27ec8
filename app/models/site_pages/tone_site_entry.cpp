/*
 * Opens the tone site in the layout that fits the window and carries downloaded models to the
 * device that asked for them. openToneSite stores the entry's device target in one slot shared by
 * the whole run. The completion handler, installed separately, runs handOff when a download ends;
 * that finds the model's bytes, writes them to a file and gives the file to the target stored at
 * that moment. downloadedModelSlotUi and forDownloadedModel adapt a capture slot dialog to such a
 * file.
 */
#include "app/models/site_pages/tone_site_entry.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/progress_views.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/models/downloads/download_cache.h"
#include "app/models/downloads/model_download_flow.h"
#include "app/models/site/tone_site_state.h"
#include "app/models/site_pages/model_groups.h"
#include "app/models/site_pages/site_style.h"
#include "app/models/site_pages/tone_detail_page.h"
#include "app/models/site_pages/tone_site_narrow_page.h"
#include "app/models/site_pages/tone_site_wide_page.h"
#include "engine/logger.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QVBoxLayout>

#include <memory>

namespace zyvo::models::site {

namespace {

// A function-local static is built on first use, so the slot exists however early a caller asks
// for it.
ModelDeviceTarget &targetSlot() {
    static ModelDeviceTarget target;
    return target;
}

// Recognises the panel by the type of the open dialog's content, not by a tag.
bool widePanelOpen() {
    for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
        if (qobject_cast<ToneSiteWidePage *>(w)) return true;
    return false;
}

// Answers none for a failed download, true for a plain download or a model the target took, and
// false when loading into the device failed, after a toast has told the user why. The parameters
// are taken by value so that the coroutine's frame owns its copies.
QCoro::Task<std::optional<bool>> handOff(ToneModel model, DownloadResult result, bool forDevice, QString folder) {
    if (!result.success) co_return std::nullopt;
    if (!forDevice) co_return true;
    std::optional<QByteArray> bytes = result.bytes;
    // Bytes still in memory are preferred; the downloaded file is read only when the result
    // carries none.
    if (!bytes && result.path) {
        if (const auto content = getZYVODownloadFile(*result.path)) bytes = content->modelBytes;
    }
    const ModelDeviceTarget &target = modelDeviceTarget();
    // Tested before anything is written, so no file is left behind when nobody can take it.
    if (!bytes || !target) {
        engine::zlog(QStringLiteral("[TONE3000] no device takes ") + model.name);
        controls::showToast(siteText(QStringLiteral("Connect a device to load the model")));
        co_return false;
    }
    const std::optional<QString> path = writeModelFileForDevice(model, *bytes, folder.isEmpty() ? deviceModelFolder() : folder);
    if (!path) {
        controls::showToast(siteText(QStringLiteral("Failed to load the model into the device")));
        co_return false;
    }
    if (!target(DownloadedModelFile{*path, model.name})) {
        controls::showToast(siteText(QStringLiteral("Connect a device to load the model")));
        co_return false;
    }
    co_return true;
}

} // namespace

ToneSiteLayout toneSiteLayoutFor(QSize window) {
    // Both conditions must hold for wide: 1000x1000 is wide, while 999x600 is too narrow and
    // 1200x1600 is upright.
    if (!window.isValid() || window.width() < kToneSiteWideMinWidth || window.height() > window.width())
        return ToneSiteLayout::narrow;
    return ToneSiteLayout::wide;
}

QSize toneSiteWindowSize() {
    if (QWidget *host = controls::DialogLayer::instance().host()) return host->size();
    return controls::ScreenScaler::instance().windowSize().toSize();
}

void setModelDeviceTarget(ModelDeviceTarget target) { targetSlot() = std::move(target); }
const ModelDeviceTarget &modelDeviceTarget() { return targetSlot(); }

void openToneSite(ToneSiteEntry entry) {
    // An entry without a target leaves the earlier one in force. This comes before the layout is
    // chosen, so it holds for the wide panel, the family's own route and the dialog alike.
    if (entry.sendToDevice) setModelDeviceTarget(std::move(entry.sendToDevice));
    ToneSiteState &state = entry.state ? *entry.state : sharedToneSiteState();
    if (toneSiteLayoutFor(toneSiteWindowSize()) == ToneSiteLayout::wide) {
        // With the panel already open the call ends here, and the open panel keeps the state it
        // was made with.
        if (!widePanelOpen()) showToneSiteWidePage(state);
        return;
    }
    if (entry.openNarrowPage) {
        entry.openNarrowPage();
        return;
    }
    controls::DialogOptions options;
    options.tag = QString::fromLatin1(kNarrowDialogTag);
    options.keepSingle = true;
    options.maskColour = QColor(0, 0, 0, 150);
    controls::showTaggedDialog(new ToneSiteNarrowDialog(state), options);
}

ToneSiteNarrowDialog::ToneSiteNarrowDialog(ToneSiteState &state, QWidget *parent)
    : TaggedDialogView(QString::fromLatin1(kNarrowDialogTag), parent) {
    setObjectName(QStringLiteral("toneSiteNarrowDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#toneSiteNarrowDialog { background: #121212; }"));
    // The size is read once, while the dialog is being built.
    const QSize area = toneSiteWindowSize();
    if (area.isValid()) setFixedSize(area);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(len(24), len(16), len(24), 0);
    bar->addStretch(1);
    auto *close = new SiteIconButton(
        SiteIcon::close, [] { controls::DialogLayer::instance().dismiss(QString::fromLatin1(kNarrowDialogTag)); },
        siteText(QStringLiteral("Close")), 64, 1.0, this);
    close->setObjectName(QStringLiteral("closeToneSite"));
    bar->addWidget(close);
    col->addLayout(bar);
    col->addWidget(new ToneSiteNarrowPage(state, {}, this), 1);
}

// Replacing comes first, so path separators turn into "_" before the leading dots go: "../Amp:
// Clean" becomes ".._Amp_ Clean" and then "_Amp_ Clean".
QString deviceModelFileName(const ToneModel &model) {
    QString base;
    for (const QChar c : model.name.trimmed()) {
        const bool plain = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ||
                           c == QLatin1Char('_') || c == QLatin1Char('.');
        base += plain ? c : QLatin1Char('_');
    }
    while (base.startsWith(QLatin1Char('.'))) base.remove(0, 1);
    // Trimmed a second time because the cut at 80 characters can end on a blank.
    base = base.left(80).trimmed();
    if (base.isEmpty()) base = QStringLiteral("model");
    QString type = modelFileType(model, isImpulseResponseModel(model));
    // Each character after the first must be a letter or digit: ".wav" passes, while ".tar.gz"
    // fails at its second dot and gives way to ".nam".
    bool plainType = type.size() >= 2;
    for (int i = 1; i < type.size() && plainType; ++i) plainType = type.at(i).isLetterOrNumber();
    if (!plainType) type = QStringLiteral(".nam");
    return base + type;
}

QString deviceModelFolder() { return downloadCacheFolder() + QStringLiteral("device/"); }

std::optional<QString> writeModelFileForDevice(const ToneModel &model, const QByteArray &bytes, const QString &folder) {
    if (!QDir().mkpath(folder)) return std::nullopt;
    const QString path = QDir(folder).filePath(deviceModelFileName(model));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed or
    // short write leaves an earlier file of that name untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        engine::zlog(QStringLiteral("[TONE3000] failed to write ") + path);
        return std::nullopt;
    }
    return path;
}

void installModelDeviceHandoff(QString folder) {
    // Only the folder is captured. The target is looked up when a download ends, so a later
    // openToneSite redirects downloads that are already running.
    setDownloadCompletionHandler([folder](const ToneModel &model, const DownloadResult &result, bool forDevice) {
        return handOff(model, result, forDevice, folder);
    });
}

// Wraps the callbacks of the base UI. Each wrapper copies the old callback into inner before the
// member is overwritten, so it calls the former one and not itself.
CaptureSlotUi downloadedModelSlotUi(CaptureSlotUi base, const QString &path, const QString &modelName) {
    base.pickFile = [path](bool) -> std::optional<QString> { return path; };
    // The flows name the file they took; for a model of the site that is a cache path the user never chose.
    base.toast = [path, modelName, inner = base.toast](QString text) {
        // The path is brought to the cleaned, native form before the search; a text that spells it
        // differently passes through unchanged.
        text.replace(QDir::toNativeSeparators(QDir::cleanPath(path)), modelName);
        if (inner) inner(text);
        else controls::showToast(text);
    };
    // The panel keeps a guarded pointer only: the flow's copies of the UI keep the state alive.
    auto progress = std::shared_ptr<controls::ProgressState>(new controls::ProgressState, [](controls::ProgressState *s) {
        // Deletion waits for the event loop, so the last copy may be dropped even while the object
        // is emitting a signal.
        s->deleteLater();
    });
    progress->setDetail(modelName);
    // Replaces the base callback outright, unlike the wrappers below, which pass the call on.
    base.showLoading = [progress] {
        controls::showLoading(QColor(0, 0, 0, 178), [progress]() -> QWidget * { return new controls::ProgressPanel(progress.get()); });
    };
    base.loadState = [progress, inner = base.loadState](int state) {
        progress->setMode(state);
        if (inner) inner(state);
    };
    base.sendProgress = [progress, inner = base.sendProgress](int sent, int total) {
        if (total > 0) {
            // Adding 0.5 before the cut to int rounds to nearest: 2 of 3 gives 67. The clamp holds
            // the result at 100 if more is reported than the total.
            progress->setPercent(int(std::clamp(100.0 * sent / total, 0.0, 100.0) + 0.5));
            // The families that report no load state still show the percentage while the data goes out.
            if (progress->mode() == 0) progress->setMode(1);
        }
        if (inner) inner(sent, total);
    };
    return base;
}

void forDownloadedModel(CaptureSlotDialogSpec &spec, const DownloadedModelFile &file) {
    spec.title += QStringLiteral(" - ") + file.name;
    spec.onOpenSite = {};
}

ToneSiteEntryButton::ToneSiteEntryButton(std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent), m_onOpen(std::move(onOpen)) {
    setObjectName(QStringLiteral("toneSiteEntry"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(len(14));
    row->addWidget(new SiteLogo(len(40), this));
    QPointer<ToneSiteEntryButton> self(this);
    auto *open = new SiteButton(siteText(QStringLiteral("Browse tones")), [self] { if (self) self->press(); },
                                SiteIcon::search, true, 1.0, this);
    open->setObjectName(QStringLiteral("openToneSite"));
    row->addWidget(open);
}

void ToneSiteEntryButton::press() {
    if (m_onOpen) m_onOpen();
}

QWidget *newToneSiteLanding(std::function<void()> onOpen, QWidget *parent) {
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("toneSiteLanding"));
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(len(60), 0, len(60), 0);
    col->setSpacing(len(24));
    // Spare height is shared 2 to 3 with the stretch at the end, so the block sits a little above
    // the middle: of 500 spare pixels 200 go above it.
    col->addStretch(2);
    col->addWidget(new SiteLogo(len(110), page), 0, Qt::AlignHCenter);
    auto *subtitle = plainLabel(siteText(QStringLiteral("Neural amp captures & impulse responses")), siteFont(30), kSecondary, page);
    subtitle->setAlignment(Qt::AlignCenter);
    col->addWidget(subtitle);
    col->addSpacing(len(16));
    auto *open = new SiteButton(siteText(QStringLiteral("Browse tones")), std::move(onOpen), SiteIcon::search, true, 1.4, page);
    open->setObjectName(QStringLiteral("openToneSite"));
    col->addWidget(open, 0, Qt::AlignHCenter);
    col->addStretch(3);
    return page;
}

} // namespace zyvo::models::site
