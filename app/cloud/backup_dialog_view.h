#pragma once

#include "app/cloud/backup_dialog_state.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace zyvo::controls {
class RoundedTextButton;
class TextInputBox;
}

namespace zyvo::cloud {

// The backup dialog over its editor model: header band, the backup's information row and delete button,
// the title and note fields with their live counts, the global-settings row (add mode) and the buttons.
// The band on top of the backup screens: the backup icon, the title and, while loading, a progress ring.
QWidget *backupHeader(bool loading, QWidget *parent = nullptr);

class BackupDialogView : public QWidget {
    Q_OBJECT
public:
    explicit BackupDialogView(BackupDialogState &state, QWidget *parent = nullptr);
    ~BackupDialogView() override;

    BackupDialogState &state() const { return *m_state; }
    controls::TextInputBox *titleBox() const { return m_title; }
    controls::TextInputBox *noteBox() const { return m_note; }
    QString titleCountText() const;
    QString noteCountText() const;
    bool showsGlobalSettingRow() const { return m_globalRow != nullptr; }
    bool showsConfirm() const { return m_confirm != nullptr; }
    bool confirmEnabled() const;
    bool showsDelete() const { return m_delete != nullptr; }
    QString restoreText() const;
    QString infoText() const;
    // The taps.
    void tapGlobalSettingRow();
    void tapConfirm();
    void tapCancel();

private:
    void refresh();
    QWidget *labelledLimitedField(controls::TextInputBox *&box, TextController &input, ObservableInt &length,
                                  const QString &label, bool required, int limit, int lines, QLabel *&count);
    QPointer<BackupDialogState> m_state;
    controls::TextInputBox *m_title = nullptr;
    controls::TextInputBox *m_note = nullptr;
    QLabel *m_titleCount = nullptr;
    QLabel *m_noteCount = nullptr;
    QLabel *m_info = nullptr;
    QWidget *m_globalRow = nullptr;
    QLabel *m_globalMark = nullptr;
    QWidget *m_delete = nullptr;
    QWidget *m_ring = nullptr;
    controls::RoundedTextButton *m_confirm = nullptr;
    controls::RoundedTextButton *m_restore = nullptr;
};

} // namespace zyvo::cloud
