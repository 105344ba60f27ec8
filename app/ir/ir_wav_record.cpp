/*
 * Builds the IR record from its fields and fits names to the places they go: file names, short
 * device names and 32-byte name blocks. Samples reach the record through one shared template for
 * both number types. The name helpers keep no state apart from a constant list of reserved names.
 */
#include "app/ir/ir_wav_record.h"

#include <QStringList>

namespace zyvo::ir {

IrWavRecord::IrWavRecord() {
    // This order is the byte layout: 1 + 4 + 32 + 44 + 2048 * 4 = 8273, the value of kSize.
    addFields({&slot, &value, &name, &header, &samples});
    computeLayout();
}

namespace {
template <class Sample>
void setSampleList(codec::Float32ListField &field, const std::vector<Sample> &values) {
    if (values.size() < size_t(codec::kIrSampleCount)) {
        // Raises the codec's "length not match" for the short list.
        field.setList(std::vector<float>(values.begin(), values.end()));
        return;
    }
    for (int i = 0; i < codec::kIrSampleCount; ++i) field.set(i, float(values[size_t(i)]));
}
} // namespace

void IrWavRecord::setSamples(const std::vector<double> &values) { setSampleList(samples, values); }
void IrWavRecord::setSamples(const std::vector<float> &values) { setSampleList(samples, values); }

QString safeIrFileName(const QString &name) {
    QString safe = name;
    for (QChar &c : safe) {
        switch (c.unicode()) {
        case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            c = QLatin1Char('_');
            break;
        default: break;
        }
    }
    static const QStringList reserved = [] {
        QStringList r{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
        for (int i = 1; i <= 9; ++i) r << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
        return r;
    }();
    if (reserved.contains(safe.toUpper())) safe.prepend(QLatin1Char('_'));
    // Cut last, so a prepended underscore counts towards the limit.
    if (safe.size() >= 256) safe.truncate(255);
    return safe;
}

QString shortIrName(const QString &name) {
    return name.size() > 16 ? codec::cutToCodeUnits(name, 16) : name;
}

std::optional<QByteArray> irNameBlock(const QString &name) {
    QByteArray bytes = name.toUtf8();
    // The limit counts UTF-8 bytes: 16 characters of 3 bytes each need 48 and are refused.
    if (bytes.size() > 32) return std::nullopt;
    bytes.append(QByteArray(32 - bytes.size(), '\0'));
    return bytes;
}

QByteArray irNameBlockCut(const QString &name) {
    // Shortened until the bytes fit, so the dereference below finds a value.
    QString text = name;
    while (text.toUtf8().size() > 32) text = codec::cutToCodeUnits(text, int(text.size()) - 1);
    return *irNameBlock(text);
}

} // namespace zyvo::ir
