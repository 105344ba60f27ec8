/*
 * Hosts the recorder page and, on top of it, at most one track editing page in a stacked widget.
 * The recorder's editor request pushes the editor and the editor's back request pops it, while the
 * recorder's own back request leaves the module through the root router. A static initialiser
 * registers the builder for the module's route.
 */
#include "app/record/recorder_module.h"

#include "app/control/device_connection.h"
#include "app/controls/screen_plumbing.h"
#include "app/frame/root_routes.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"
#include "app/frame/service_registry.h"
#include "app/record/media_jobs.h"

namespace zyvo::record {

frame::SystemVolumeService &recorderVolumeService() {
    // Built on first use and shared by all hosts, so the volume state outlives a single module
    // page.
    static LocalVolumeService service;
    return service;
}

RecorderModuleHost::RecorderModuleHost(QWidget *parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("zyvoOtg"));
    initStorageFolders();
    controls::startScreenSetUp();
    m_recorder = new JamRecorderPage(&recorderVolumeService(), this);
    m_recorder->setAccelerometer(frame::makeNoAccelerometer());
    addWidget(m_recorder);
    connect(m_recorder, &JamRecorderPage::editorRequested, this, &RecorderModuleHost::pushEditor);
    connect(m_recorder, &JamRecorderPage::backRequested, this, [] {
        if (auto *router = frame::rootRouter(); router && router->canPop()) router->pop();
    });
    // The cable hint follows the device links' OTG judgement.
    auto &services = frame::appServices();
    if (const auto connection = control::DeviceConnection::ofServices(services); connection.isValid()) {
        // Sets the present state first; the follower below then brings in changes.
        m_recorder->setUsbConnected(connection.usbCableConnected());
        QPointer<JamRecorderPage> recorder = m_recorder;
        connection.followUsbCable(m_recorder, [recorder](bool connected) {
            if (recorder) recorder->setUsbConnected(connected);
        });
    }
}

RecorderModuleHost::~RecorderModuleHost() {
    // The display may sleep again once the recorder is closed.
    frame::disableKeepAwake();
}

QString RecorderModuleHost::topRouteName() const {
    // Having an editor is not enough: it must also be the page shown.
    return m_editor && currentWidget() == m_editor ? QString::fromLatin1(kEditorRoute) : QStringLiteral("index");
}

void RecorderModuleHost::pushEditor(const TrackEditingArgs &args) {
    if (m_editor) return; // one editor at a time: its files have fixed names
    m_editor = new TrackEditingPage(args, this);
    connect(m_editor, &TrackEditingPage::backRequested, this, &RecorderModuleHost::popEditor);
    addWidget(m_editor);
    setCurrentWidget(m_editor);
}

void RecorderModuleHost::popEditor() {
    if (!m_editor) return;
    TrackEditingPage *page = m_editor;
    // Cleared before the deferred deletion, so a new editor can be pushed at once.
    m_editor = nullptr;
    setCurrentWidget(m_recorder);
    removeWidget(page);
    // The page's own signal leads here, so it must not be deleted before that signal returns.
    page->deleteLater();
}

namespace {
// Runs during static initialisation, before main(); the value exists only to trigger the call.
const bool registered = [] {
    frame::setRootPageBuilder(QStringLiteral("zyvoOtg"), [](const frame::RouteState &) -> QWidget * {
        return new RecorderModuleHost();
    });
    return true;
}();
} // namespace

} // namespace zyvo::record
