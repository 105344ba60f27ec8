#pragma once

#include "app/cloud/hover_fade_widget.h"
#include "app/cloud/user_backups.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zyvo::cloud {

class BackupDialogView;

inline const QString kBackupDialogTag = QStringLiteral("ZyvoCloudBackupDialog");

// One tile of the backups grid: a backup (name, version, age) or, without one, the add tile. Its grey
// background follows hover and press over 300 ms.
class BackupTile : public HoverFadeWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 300;
    static constexpr double kAspect = 44.0 / 35.0;
    explicit BackupTile(std::optional<UserBackup> backup, QWidget *parent = nullptr);

    const std::optional<UserBackup> &backup() const { return m_backup; }
    QString nameText() const;
    // Empty when the version formats as nothing (the line is not shown).
    QString versionText() const;
    QString ageText() const;
    double targetOpacity() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::optional<UserBackup> m_backup;
    QString m_age;
};

// The backups page: header band, the product line, "My Backups: (n / 5)" and the grid of tiles (four a
// row, the add tile while fewer than five backups exist). It reloads both lists when first shown.
class BackupsPageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    explicit BackupsPageView(BackupsPageState &state, QWidget *parent = nullptr);

    BackupsPageState &state() const { return *m_state; }
    QList<BackupTile *> tiles() const { return m_tiles; }
    BackupTile *addTile() const { return m_add; }
    QString productText() const;
    // The grid title ("My Backups:"), its counter ("( 3 / 5 )", drawn grey) and the two together.
    QString titleText() const;
    QString counterText() const;
    QString countText() const;
    QLabel *counterLabel() const { return m_count; }
    bool showsLoadingRing() const;
    // The tile width for an available width: four a row with three 16-unit gaps.
    static double tileWidthFor(double available);

    void rebuild();

protected:
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void layoutTiles();
    QPointer<BackupsPageState> m_state;
    QWidget *m_header = nullptr;
    QLabel *m_product = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_grid = nullptr;
    QList<BackupTile *> m_tiles;
    BackupTile *m_add = nullptr;
    bool m_started = false;
};

// The backup dialog in edit mode for a backup: deletion asked through the page (closes on success),
// restoring through the page's restore step.
BackupDialogView *openBackupDetailDialog(BackupsPageState &state, const UserBackup &backup);
// The backup dialog in add mode; nothing while the page is loading. Dismissable by a tap outside.
BackupDialogView *openBackupCreateDialog(BackupsPageState &state);

} // namespace zyvo::cloud
