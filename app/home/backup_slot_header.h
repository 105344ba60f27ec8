#pragma once

#include <QCoro/QCoroTask>
#include <QFileDevice>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;

namespace zyvo::home {

// The header and slot grid of the first family's cloud backup page. The backup list, the slot contents, the
// page header and the preset action dialog belong to the cloud library: the page hands them in as hooks.
struct BackupSlotHeaderConfig {
    static constexpr int kBackupLimit = 5;
    int backupCount = 0;
    // The first family's model name from its preset-file descriptor; none while that is not available.
    std::optional<QString> productModel;
    std::function<bool()> busy;                 // the family's busy flag
    std::function<QWidget *()> pageHeader;      // the cloud page's header
    std::function<QWidget *(int index)> slot;   // one backup's slot
    // Opens the preset action dialog (mode add, scope all presets) through the dialog layer.
    std::function<void()> openPresetActionDialog;
};

// The add slot: a rounded grey box with a white "add" mark at 30 % opacity; the grey is drawn at 60 %, 100 % or
// 40 % opacity for the normal, hovered and pressed state.
class AddBackupSlot : public QWidget {
    Q_OBJECT
public:
    explicit AddBackupSlot(QWidget *parent = nullptr);
    double boxOpacity() const;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    bool m_hovered = false;
    bool m_pressed = false;
};

class BackupSlotHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr double kGap = 16;
    explicit BackupSlotHeader(BackupSlotHeaderConfig config, QWidget *parent = nullptr);

    QString productText() const;
    QString titleText() const;
    QString counterText() const;
    int slotCount() const { return m_slots; }
    AddBackupSlot *addSlot() const { return m_add; }
    // (available width - 3 x 16) / 4 - 0.1, in design units.
    static double slotWidth(double availableWidth);

    // The add slot's tap: the preset action dialog unless the page is busy.
    void openAddBackupDialog();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void layoutSlots();
    BackupSlotHeaderConfig m_config;
    QLabel *m_product = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_counter = nullptr;
    QWidget *m_grid = nullptr;
    QList<QWidget *> m_cells;
    AddBackupSlot *m_add = nullptr;
    int m_slots = 0;
};

// The backup record's create call as the upload flow gives it: forwarded unchanged to the cloud backup client's
// create operation and its reply map answered.
struct CloudBackupRecord {
    QString name;
    QString type;
    QString product;
    QString version;
    QString fileKey;
    QString fileHash;
    qint64 sizeBytes = 0;
    QString note;
};
using CloudBackupCreate = std::function<QCoro::Task<QVariantMap>(QVariantMap fields)>;
QCoro::Task<QVariantMap> createCloudBackupRecord(const CloudBackupCreate &client, CloudBackupRecord record);
// Whether the stream holds an open file (the upload flow flushes and closes it only then).
bool isOutputFileOpen(const QFileDevice &stream);

} // namespace zyvo::home
