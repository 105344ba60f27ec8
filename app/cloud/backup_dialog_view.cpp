#include "app/cloud/backup_dialog_view.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/cloud_device_hooks.h"
#include "app/cloud/cloud_preset_card.h"
#include "app/controls/assets.h"
#include "app/controls/loading_view.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/controls/view_parts.h"
#include "app/frame/l10n.h"
#include "app/frame/version.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

QColor alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

QString localText(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

// The band on top of the backup screens: icon, title and, while loading, a progress ring.
class BackupHeaderBand : public QWidget {
public:
    BackupHeaderBand(bool loading, QWidget *parent) : QWidget(parent) {
        setFixedHeight(controls::wi(196));
        auto *row = new QHBoxLayout(this);
        row->addStretch(1);
        auto *icon = new QLabel(this);
        icon->setPixmap(controls::assetPixmap(QStringLiteral("assets/cloud/backup_icon.png"),
                                              QSize(controls::wi(120), controls::wi(100))));
        row->addWidget(icon);
        row->addSpacing(controls::wi(36));
        row->addWidget(controls::scaledLabel(localText("Backup"), Qt::white, 72, true, this));
        if (loading) {
            row->addSpacing(controls::wi(60));
            ring = new controls::LoadingSpinner(Qt::white, controls::w(60), this);
            row->addWidget(ring);
        }
        row->addStretch(1);
    }
    QWidget *ring = nullptr;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), alpha(Qt::white, 0.1));
    }
};

class TapRow : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (rect().contains(e->position().toPoint()) && onTap) onTap();
    }
};

controls::RoundedTextButton *button(const QString &label, const QColor &fill, const QColor &textColour, QWidget *parent) {
    auto *b = new controls::RoundedTextButton(label, parent);
    controls::RoundedButtonStyle style;
    style.fill = fill;
    style.activeFill = alpha(fill, 0.7);
    style.useDisabledFill = true;
    style.disabledFill = QColor(0x55, 0x55, 0x55);
    b->setStyleRecord(style);
    b->setLabelStyle(controls::TextStyle{textColour, double(controls::sp(48)), 700});
    b->setDisabledLabelStyle(controls::TextStyle{QColor(0x99, 0x99, 0x99), double(controls::sp(48)), 700});
    b->setPadding(QMargins(controls::wi(60), 0, controls::wi(60), 0));
    b->setCornerRadius(controls::w(20));
    b->setFixedButtonHeight(controls::wi(110));
    return b;
}

} // namespace

QWidget *backupHeader(bool loading, QWidget *parent) { return new BackupHeaderBand(loading, parent); }

BackupDialogView::BackupDialogView(BackupDialogState &state, QWidget *parent) : QWidget(parent), m_state(&state) {
    setObjectName(QStringLiteral("backupDialog"));
    setFixedWidth(controls::wi(2096));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(34, 34, 34));
    setPalette(pal);

    const bool add = state.mode() == BackupDialogMode::add;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, controls::wi(60));
    col->setSpacing(controls::wi(40));
    auto *header = new BackupHeaderBand(state.loading, this);
    m_ring = header->ring;
    col->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(controls::wi(80), 0, controls::wi(80), 0);
    body->setSpacing(controls::wi(40));
    col->addLayout(body);

    if (state.backup()) {
        auto *info = new QHBoxLayout;
        info->addWidget(controls::scaledLabel(localText("Backup") + QStringLiteral(":"), Qt::white, 48, true, this));
        m_info = controls::scaledLabel(infoText(), QColor(0x99, 0x99, 0x99), 36, false, this);
        m_info->setObjectName(QStringLiteral("backupInfo"));
        info->addWidget(m_info);
        if (const auto items = state.presetItems()) {
            QStringList names;
            for (const QVariant &item : *items) {
                const QVariantMap m = item.toMap();
                names << QStringLiteral("[") + (m.isEmpty() ? item.toString() : m.value(QStringLiteral("name")).toString()) +
                             QStringLiteral("]");
            }
            auto *presets = controls::scaledLabel(names.join(QLatin1Char(' ')), QColor(0x99, 0x99, 0x99), 36, false, this);
            presets->setMaximumWidth(controls::wi(300));
            info->addWidget(presets);
        }
        info->addStretch(1);
        if (state.mode() != BackupDialogMode::add) {
            auto *del = new CardIconButton(QStringLiteral("assets/cloud/icon_delete.png"),
                                           QSize(controls::wi(96), controls::wi(96)), this);
            del->setObjectName(QStringLiteral("backupDelete"));
            QPointer<BackupDialogState> s(&state);
            del->onTap = [s] {
                if (s) s->deleteBackup();
            };
            m_delete = del;
            info->addWidget(del);
        }
        body->addLayout(info);
    }

    body->addWidget(labelledLimitedField(m_title, state.titleInput, state.titleLength, localText("Title:"), true,
                                         BackupDialogState::kTitleLimit, 1, m_titleCount));
    body->addWidget(labelledLimitedField(m_note, state.noteInput, state.noteLength, localText("Note:"), false,
                                         BackupDialogState::kNoteLimit, 8, m_noteCount));

    if (add) {
        auto *row = new TapRow(this);
        row->setObjectName(QStringLiteral("globalSettingRow"));
        controls::ClickRegion::attach(row);
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        m_globalMark = controls::scaledLabel(QString(), QColor(0x44, 0xD5, 0xB4), 56, true, row);
        rl->addWidget(m_globalMark);
        rl->addSpacing(controls::wi(20));
        rl->addWidget(controls::scaledLabel(localText("Upload global settings"), Qt::white, 44, false, row));
        rl->addStretch(1);
        row->onTap = [this] { tapGlobalSettingRow(); };
        m_globalRow = row;
        body->addWidget(row);
    }

    auto *buttons = new QHBoxLayout;
    auto *cancel = button(localText("Cancel"), QColor(0x44, 0x44, 0x44), Qt::white, this);
    cancel->setObjectName(QStringLiteral("backupCancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { tapCancel(); });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    if (state.backup()) {
        m_restore = button(restoreText(), QColor(0x44, 0xD5, 0xB4), QColor(0x22, 0x22, 0x22), this);
        m_restore->setObjectName(QStringLiteral("backupRestore"));
        QPointer<BackupDialogState> s(&state);
        connect(m_restore, &QAbstractButton::clicked, this, [s] {
            if (s) s->restoreBackup();
        });
        buttons->addWidget(m_restore);
    }
    if (add) {
        m_confirm = button(localText("confirm"), QColor(0x44, 0xD5, 0xB4), QColor(0x22, 0x22, 0x22), this);
        m_confirm->setObjectName(QStringLiteral("backupConfirm"));
        connect(m_confirm, &QAbstractButton::clicked, this, [this] { tapConfirm(); });
        buttons->addWidget(m_confirm);
    }
    body->addLayout(buttons);

    connect(&state, &BackupDialogState::changed, this, &BackupDialogView::refresh);
    refresh();
}

BackupDialogView::~BackupDialogView() = default;

QWidget *BackupDialogView::labelledLimitedField(controls::TextInputBox *&box, TextController &input,
                                                ObservableInt &length, const QString &label, bool required,
                                                int limit, int lines, QLabel *&count) {
    auto *field = new QWidget(this);
    auto *col = new QVBoxLayout(field);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(controls::wi(16));
    auto *line = new QHBoxLayout;
    line->setSpacing(controls::wi(6));
    if (required) line->addWidget(controls::scaledLabel(QStringLiteral("*"), QColor(0xE0, 0x40, 0x40), 44, true, field));
    line->addWidget(controls::scaledLabel(label, Qt::white, 44, true, field));
    count = controls::scaledLabel(QString(), QColor(0x99, 0x99, 0x99), 36, false, field);
    count->setMinimumWidth(count->fontMetrics().horizontalAdvance(QStringLiteral("(%1/%1)").arg(limit)) + 2);
    line->addWidget(count);
    line->addStretch(1);
    col->addLayout(line);

    controls::TextInputBoxConfig config;
    config.maxLines = lines;
    config.enabled = m_state->inputsEnabled();
    config.hintText = label;
    config.maxLength = limit;
    config.initialText = input.text();
    config.background = QColor(0x2C, 0x2C, 0x2C);
    config.textStyle = controls::TextStyle{Qt::white, double(controls::sp(40)), 400};
    QPointer<BackupDialogState> s(m_state);
    TextController *target = &input;
    const bool isTitle = &input == &m_state->titleInput;
    config.onChanged = [s, target, isTitle](const QString &t) {
        if (!s || t == target->text()) return;
        if (isTitle) s->typeTitle(t);
        else s->typeNote(t);
    };
    box = new controls::TextInputBox(config, field);
    if (lines > 1) box->setFixedHeight(controls::wi(40) * lines + controls::wi(60));
    col->addWidget(box);
    controls::TextInputBox *shown = box;
    // The model's text is the field's: a change made elsewhere shows in the box.
    connect(&input, &TextController::changed, box, [shown, target] {
        if (shown->text() != target->text()) shown->setText(target->text());
    });
    QLabel *countLabel = count;
    auto showCount = [countLabel, limit](int n) {
        countLabel->setText(QStringLiteral("(%1/%2)").arg(n).arg(limit));
    };
    showCount(length.value());
    connect(&length, &ObservableInt::changed, countLabel, showCount);
    return field;
}

QString BackupDialogView::titleCountText() const { return m_titleCount->text(); }
QString BackupDialogView::noteCountText() const { return m_noteCount->text(); }
bool BackupDialogView::confirmEnabled() const { return m_confirm && m_confirm->isEnabled(); }

QString BackupDialogView::restoreText() const {
    const auto &backup = m_state->backup();
    const QString name = backup ? productNameForCode(backup->product).value_or(QString()) : QString();
    return frame::l10nOf().text(QStringLiteral("{0} Backup Restore"), name);
}

QString BackupDialogView::infoText() const {
    const auto &backup = m_state->backup();
    if (!backup) return {};
    return QStringLiteral(" (") + localText("Version") + QStringLiteral(":") + frame::formatVersionNumber(backup->version) +
           QStringLiteral("  ") + localText("Updated") + QStringLiteral(":") + backup->updatedAt + QStringLiteral(")");
}

void BackupDialogView::refresh() {
    if (!m_state) return;
    if (m_globalMark) m_globalMark->setText(m_state->uploadGlobalSetting ? QStringLiteral("☑") : QStringLiteral("☐"));
    if (m_confirm) m_confirm->setEnabled(!m_state->busy);
    if (m_ring) m_ring->setVisible(m_state->loading);
}

void BackupDialogView::tapGlobalSettingRow() {
    if (m_state) m_state->toggleUploadGlobalSetting();
}

void BackupDialogView::tapConfirm() {
    if (m_state) m_state->submitBackupDialog();
}

void BackupDialogView::tapCancel() {
    if (m_state && m_state->close) m_state->close();
}

} // namespace zyvo::cloud
