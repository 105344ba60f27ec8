#pragma once

#include "app/cloud/cloud_preset_card.h"
#include "app/cloud/preset_detail_state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zyvo::controls {
class ExpandableText;
}

namespace zyvo::cloud {

// The detail dialog of one shared preset: author and like, picture with firmware badge, name, date,
// description, tags, the scenes of its content model and the actions on it.
class CloudPresetDetailDialog : public QWidget {
    Q_OBJECT
public:
    CloudPresetDetailDialog(PresetDetailState &state, CloudCardActions actions, QWidget *parent = nullptr);

    PresetDetailState &state() const { return *m_state; }
    // What a user sees, for the tests.
    QString authorText() const;
    QString badgeText() const;
    QStringList chipTexts() const;
    // The shared preset's description, folded to two lines while long.
    controls::ExpandableText *description() const { return m_description; }
    QStringList sceneCaptions() const;
    bool showsProgressRing() const { return m_ring != nullptr; }
    bool showsRetry() const { return m_retry != nullptr; }
    bool showsOwnerActions() const { return m_delete != nullptr; }
    QWidget *retryControl() const { return m_retry; }
    QWidget *deleteControl() const { return m_delete; }
    QWidget *sendControl() const { return m_send; }
    QWidget *loadControl() const { return m_load; }

    void rebuild();

signals:
    // The dialog asks to be closed (a deleted or edited preset).
    void closeRequested();

private:
    QWidget *sceneArea(QWidget *parent);
    QWidget *actionRow(QWidget *parent);
    QPointer<PresetDetailState> m_state;
    CloudCardActions m_actions;
    QWidget *m_body = nullptr;
    controls::ExpandableText *m_description = nullptr;
    QLabel *m_author = nullptr;
    QLabel *m_badge = nullptr;
    QStringList m_chips;
    QStringList m_captions;
    QWidget *m_ring = nullptr;
    QWidget *m_retry = nullptr;
    QWidget *m_delete = nullptr;
    QWidget *m_send = nullptr;
    QWidget *m_load = nullptr;
};

// The same, finishing when the dialog closes (what the list views wait for).
QCoro::Task<void> showPresetDetailDialog(CloudPresetPtr preset, CloudLibraryController &library, bool ownList,
                                         CloudDownloadTaskPtr download, CloudCardActions actions);

} // namespace zyvo::cloud
