#pragma once

// The "more" drop-down of a family's main page: rows of icon and label, each bound to an action of the page.

#include "app/controls/dialog_layer.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace zyvo::home {

enum class MoreMenuVariant { Short, FirstFamily };

// One action per row; the page leaves unset what it does not offer.
struct MoreMenuOptions {
    std::function<void()> stompPage;
    std::function<void()> ctrlExpPage;
    std::function<void()> looperPage;
    std::function<void()> tuner;
    std::function<void()> savePreset;
    std::function<void()> saveAsPreset;
    std::function<void()> importPreset;
    std::function<void()> exportPreset;
    std::function<void()> midiList;
    std::function<void()> settings;
    // The page that opened the menu.
    QPointer<QWidget> context;
};

struct MoreMenuRow {
    QString label;
    QString icon; // package path of the row's picture
    std::function<void()> action;
};

// Each white-space separated word with its first letter upper case and the rest lower case, one blank apart.
QString moreMenuTitleCase(const QString &text);

// The rows the variant shows for the options, in menu order.
QList<MoreMenuRow> moreMenuRows(MoreMenuVariant variant, const MoreMenuOptions &options);

// The rounded, see-through dark panel of rows. A row's tap closes the menu first and then runs its action.
class MoreMenuView : public QWidget {
    Q_OBJECT
public:
    MoreMenuView(MoreMenuVariant variant, QList<MoreMenuRow> rows, QString tag, QWidget *parent = nullptr);
    int rowCount() const { return int(m_buttons.size()); }
    QWidget *rowButton(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QList<MoreMenuRow> m_rows;
    QList<QWidget *> m_buttons;
    QString m_tag;
    QWidget *m_body = nullptr;
};

// Opens the menu under `anchor` (the page's "more" button) under `tag`; completes when it has closed.
controls::DialogFuturePtr showMoreMenu(QWidget *anchor, MoreMenuVariant variant, const MoreMenuOptions &options,
                                       const QString &tag);

} // namespace zyvo::home
