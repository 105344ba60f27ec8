#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "app/controls/dialog_layer.h"

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;

namespace zyvo::controls {
class RoundedTextButton;
}

namespace zyvo::cloud {

inline const QString kCloudLabelInputTag = QStringLiteral("CloudLabelInputDialog");
inline const QString kCloudLabelPickerTag = QStringLiteral("CloudLabelPickerDialog");

// The name of a new own label: a text field with its counter, cancel and confirm. Confirm (or Enter) with
// an empty text shows the hint as a toast and keeps the dialog open.
class CloudLabelInputDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownLimit = 16;
    static constexpr int kInputLimit = 32;
    explicit CloudLabelInputDialog(const QString &title, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QString counterText() const;
    bool showsTitle() const { return m_title != nullptr; }
    void submit();
    void cancel();

signals:
    // The text, or an invalid value for a cancel.
    void finished(const QVariant &result);

private:
    QLineEdit *m_field = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_title = nullptr;
};

// One group of the picker: a name and its labels (id and shown name).
struct CloudLabelGroup {
    QString name;
    QList<std::pair<qint64, QString>> labels;
};

// Labels ticked by group; confirm answers {"ids": the ticked ids as texts}, cancel nothing.
class CloudLabelPickerDialog : public QWidget {
    Q_OBJECT
public:
    CloudLabelPickerDialog(QList<CloudLabelGroup> groups, QSet<QString> selected, QWidget *parent = nullptr);

    const QSet<QString> &selection() const { return m_selection; }
    QWidget *chip(qint64 id) const;
    bool isTicked(qint64 id) const { return m_selection.contains(QString::number(id)); }
    void toggle(qint64 id);
    QVariantMap result() const;
    void confirm();
    void cancel();

signals:
    void finished(const QVariant &result);

private:
    void refreshChips();
    QList<CloudLabelGroup> m_groups;
    QSet<QString> m_selection;
    QList<std::pair<qint64, QWidget *>> m_chips;
};

// The category selection of the library ("CloudCategoryDialog"): the picker over the category tree's tag
// groups, closing with {"ids"} or nothing when dismissed (a tap on the mask dismisses it).
inline const QString kCloudCategoryDialogTag = QStringLiteral("CloudCategoryDialog");
controls::DialogFuturePtr showCloudCategoryDialog(QList<CloudLabelGroup> groups, QSet<QString> selected);

// Shown through the dialog layer under their tags; the answer as above.
QCoro::Task<std::optional<QString>> askLabelName(QString title);
QCoro::Task<QVariant> pickLabels(QList<CloudLabelGroup> groups, QSet<QString> selected);

} // namespace zyvo::cloud
