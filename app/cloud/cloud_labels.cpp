/*
 * Makes ids for the user's own labels and converts labels to and from JSON text, the form in which
 * the preferences hold them as a string list. The list is read and saved whole, so changing one
 * label means reading all, altering the list and saving it again. The id generator keeps its last
 * time, clock sequence and node in function statics for the run.
 */
#include "app/cloud/cloud_labels.h"

#include "app/frame/preferences.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace zyvo::cloud {

namespace {

// 100-ns intervals between the Gregorian reform (1582-10-15) and 1970-01-01.
constexpr quint64 kGregorianOffset = 0x01B21DD213814000ULL;

} // namespace

QString newLabelId() {
    // Two ids asked for within one tick of the clock still differ: the time moves on by one interval.
    static quint64 last = 0;
    // A millisecond is 10000 intervals of 100 ns, so one second after 1970 gives the offset plus
    // 10,000,000.
    quint64 ticks = quint64(QDateTime::currentMSecsSinceEpoch()) * 10000ULL + kGregorianOffset;
    if (ticks <= last) ticks = last + 1;
    last = ticks;
    static const quint16 clockSeq = quint16(QRandomGenerator::global()->bounded(0x4000));
    // 48 random bits with the multicast bit set, which marks the node as not being a real network
    // card's address.
    static const quint64 node = (QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFULL) | 0x010000000000ULL;
    const quint32 timeLow = quint32(ticks & 0xFFFFFFFFULL);
    const quint16 timeMid = quint16((ticks >> 32) & 0xFFFF);
    // The time's top 12 bits with the version in front: the third group of the text starts with 1.
    const quint16 timeHigh = quint16(((ticks >> 48) & 0x0FFF) | 0x1000);
    // The sequence has 14 bits, so setting the top bit gives the variant 10 and the fourth group
    // starts with 8, 9, a or b.
    const quint16 seq = quint16(clockSeq | 0x8000);
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(timeLow, 8, 16, QLatin1Char('0'))
        .arg(timeMid, 4, 16, QLatin1Char('0'))
        .arg(timeHigh, 4, 16, QLatin1Char('0'))
        .arg(seq, 4, 16, QLatin1Char('0'))
        .arg(node, 12, 16, QLatin1Char('0'));
}

QString labelIdText(const LabelItemModel &label) { return label.id.isNull() ? QString() : label.id.toString(); }

QString labelToJsonText(const LabelItemModel &label) {
    QJsonObject o;
    o.insert(QStringLiteral("label"), label.label);
    o.insert(QStringLiteral("id"), labelIdText(label));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

LabelItemModel labelFromMap(const QVariantMap &map) {
    LabelItemModel label;
    label.label = map.value(QStringLiteral("label")).toString();
    const QVariant id = map.value(QStringLiteral("id"));
    // A stored label without an id gets a different one on each read until the list is saved with
    // it.
    label.id = id.isValid() && !id.isNull() ? QVariant(id.toString()) : QVariant(newLabelId());
    return label;
}

std::optional<LabelItemModel> labelFromJsonText(const QString &text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject()) return std::nullopt;
    return labelFromMap(doc.object().toVariantMap());
}

QList<LabelItemModel> readOwnLabels() {
    QList<LabelItemModel> out;
    const auto stored = frame::ensureSettingsLoaded().getStringList(kOwnLabelsKey);
    if (!stored) return out;
    for (const QString &text : *stored)
        if (auto label = labelFromJsonText(text)) out << *label;
    return out;
}

bool saveOwnLabels(const QList<LabelItemModel> &labels) {
    QStringList texts;
    for (const LabelItemModel &label : labels) texts << labelToJsonText(label);
    return frame::ensureSettingsLoaded().setStringList(kOwnLabelsKey, texts);
}

} // namespace zyvo::cloud
