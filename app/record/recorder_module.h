#pragma once

#include "app/record/jam_recorder_page.h"
#include "app/record/track_editing_page.h"

#include <QPointer>
#include <QStackedWidget>

namespace zyvo::record {

// The module shown by the app route "zyvoOtg": the jam recorder page as its index page and the track
// editing page pushed on top of it as "otgEditorPage".
class RecorderModuleHost : public QStackedWidget {
    Q_OBJECT
public:
    static constexpr const char *kEditorRoute = "otgEditorPage";
    explicit RecorderModuleHost(QWidget *parent = nullptr);
    ~RecorderModuleHost() override;
    JamRecorderPage *recorderPage() const { return m_recorder; }
    TrackEditingPage *editorPage() const { return m_editor; }
    QString topRouteName() const;
    void pushEditor(const TrackEditingArgs &args);
    void popEditor();

private:
    JamRecorderPage *m_recorder;
    QPointer<TrackEditingPage> m_editor;
};

// The module's output volume (a local one: the desktop gives the app no system volume control).
frame::SystemVolumeService &recorderVolumeService();

} // namespace zyvo::record
