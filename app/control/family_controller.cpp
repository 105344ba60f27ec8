/*
 * Sends a controller's change signals and turns its values into display text and name bytes. Both
 * notify methods fall silent once dispose() has set m_disposed, and both end with changed(), so a
 * page that follows only that signal still hears of every change sent through them. The free
 * functions keep no state of their own.
 */
#include "app/control/family_controller.h"
#include "app/frame/l10n.h"
#include "app/control/list_read_end.h"

#include <cmath>

namespace zyvo::control {

bool FamilyController::hasLinkedDevice() const { return linkHasDevice(m_link); }

void FamilyController::notifyUnlessDisposed() {
    if (m_disposed) return;
    emit presetChanged();
    emit chainChanged();
    emit blockParamsChanged(kAllBlocks);
    emit irListsChanged();
    emit settingsChanged();
    emit looperTunerChanged();
    emit changed();
}

void FamilyController::notifyPart(StatePart part, int slot) {
    if (m_disposed) return;
    switch (part) {
    case StatePart::Preset: emit presetChanged(); break;
    case StatePart::Chain: emit chainChanged(); break;
    // Only this signal carries the slot; for the other parts the argument is ignored.
    case StatePart::BlockParams: emit blockParamsChanged(slot); break;
    case StatePart::IrLists: emit irListsChanged(); break;
    case StatePart::Settings: emit settingsChanged(); break;
    case StatePart::LooperTuner: emit looperTunerChanged(); break;
    }
    emit changed();
}

QString presetLevelDbText(int dB) {
    return (dB >= 0 ? QStringLiteral("+") : QString()) + QString::number(dB) + QStringLiteral("dB");
}

QString presetLevelText(int raw) {
    // floor comes before the cast so that negative fractions go down: raw 47 gives -0.25 and then
    // -1, where int() alone would give 0. Raw 200 gives 38, which the clamp below turns into
    // "+12dB".
    const int v = int(std::floor(double(raw) / 4.0 - 12.0));
    QString text = QString::number(v) + QStringLiteral("dB");
    text.remove(QLatin1Char('+')).remove(QStringLiteral("dB"));
    bool ok = false;
    int parsed = text.toInt(&ok);
    if (!ok) return QString();
    parsed = std::clamp(parsed, -12, 12);
    if (parsed == 0) return QStringLiteral("0dB");
    return (parsed > 0 ? QStringLiteral("+") : QString()) + QString::number(parsed) + QStringLiteral("dB");
}

QString irSlotDisplayName(const QString &storedName) {
    // The device stores this one factory cabinet with a misplaced blank.
    if (storedName == QLatin1String("OD S112")) return QStringLiteral("ODS 112");
    return storedName;
}

QString writeFailedText(const QString &what, const QString &kept) {
    // Each whole sentence is a key of the app's own texts, so every language words it its own way.
    return frame::uniqueUiTexts().text(QStringLiteral("%1 failed: the device keeps %2.").arg(what, kept));
}

QString nameNotStoredText(const QString &keptName) {
    return frame::uniqueUiTexts().text(QStringLiteral("Rename failed: the device keeps the name \"{0}\"."), keptName);
}

QByteArray nameFieldBytes(const QString &name, int fieldSize) {
    QByteArray out;
    for (qsizetype i = 0; i < name.size();) {
        // One character (a surrogate pair counts as one) at a time, so none is cut in half.
        const qsizetype len = (name.at(i).isHighSurrogate() && i + 1 < name.size()) ? 2 : 1;
        const QByteArray c = name.mid(i, len).toUtf8();
        // Stops at the first character that does not fit, even if a later one would: in a 4-byte
        // field "abc€d" keeps "abc", as € needs three bytes, and the d is not pulled forward.
        if (out.size() + c.size() > fieldSize) break;
        out.append(c);
        i += len;
    }
    // A name that fills the field exactly gets no zero after it, so readers must go by the field
    // size.
    out.append(QByteArray(fieldSize - out.size(), '\0'));
    return out;
}

} // namespace zyvo::control
