/*
 * Turns the result of a background list read into a state code, a sentence for the user and, where
 * needed, a retry dialog. A finished read enters at announceListReadEnd, which either hands the
 * result to the caller's callback or opens the dialog through showListReadEnd, whose text comes
 * from listReadEndText.
 */
#include "app/control/list_read_end.h"

#include "app/control/ui_port.h"
#include "app/controls/plain_panels.h"

#include <QColor>
#include <QStringList>

namespace zyvo::control {

// The empty check comes first, so a list of zero entries is done and not failed. With 99 entries,
// 3 missing gives partial and 99 missing gives failed.
int listReadState(int total, const QList<int> &missing) {
    if (missing.isEmpty()) return ListReadEnd::kDone;
    return missing.size() >= total ? ListReadEnd::kFailed : ListReadEnd::kPartial;
}

QString listReadEndText(const ListReadEnd &end) {
    if (end.state == ListReadEnd::kDone && end.missing.isEmpty()) return {};
    const bool presets = end.list == ListReadEnd::List::presets;
    // A partial end that names no missing entries also lands here, since there would be nothing to
    // list.
    if (end.state == ListReadEnd::kFailed || end.missing.isEmpty() || end.missing.size() >= end.total) {
        return presets ? QStringLiteral("The presets could not be read from the device.")
                       : QStringLiteral("The IR slots could not be read from the device.");
    }
    constexpr int kNamed = 12;
    QStringList names;
    // Entries count from 0 inside and from 1 for the user. With 15 missing, the first twelve are
    // named and " and 3 more" follows.
    for (int i = 0; i < end.missing.size() && i < kNamed; ++i) names << QString::number(end.missing[i] + 1);
    QString list = names.join(QStringLiteral(", "));
    if (end.missing.size() > kNamed) list += QStringLiteral(" and %1 more").arg(end.missing.size() - kNamed);
    return QStringLiteral("%1 of %2 %3 could not be read: %4.")
        .arg(end.missing.size())
        .arg(end.total)
        .arg(presets ? QStringLiteral("presets") : QStringLiteral("IR slots"))
        .arg(list);
}

controls::DialogFuturePtr showListReadEnd(const ListReadEnd &end, QPointer<QObject> owner, std::function<void()> retry) {
    const QString tag = kListReadEndDialogTag + QString::number(int(end.list));
    QWidget *panel = controls::makeRetryPanel(
        listReadEndText(end), [tag] { uiPort().dismissDialog(tag, controls::CloseKind::Custom); },
        [tag, owner, retry] {
            // Closed before the retry starts: a new read that ends short at once would open a
            // dialog with this same tag, and a later dismissal would hit that one.
            uiPort().dismissDialog(tag, controls::CloseKind::Custom, true);
            if (owner && retry) retry();
        });
    controls::DialogOptions options;
    options.tag = tag;
    options.keepSingle = true;
    options.maskColour = QColor(0, 0, 0, 117);
    return uiPort().showDialog(panel, options);
}

void announceListReadEnd(const ListReadEnd &end, const links::ProtocolLink *link,
                         const std::function<void(const ListReadEnd &)> &ended, QPointer<QObject> owner,
                         std::function<void()> retry) {
    // The callback gets every end, including a done read and one whose link went; the filter below
    // applies to the dialog only.
    if (ended) {
        ended(end);
        return;
    }
    if (end.state == ListReadEnd::kDone || !linkHasDevice(link)) return;
    showListReadEnd(end, std::move(owner), std::move(retry));
}

} // namespace zyvo::control
