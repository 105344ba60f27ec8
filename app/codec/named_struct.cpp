#include "app/codec/named_struct.h"

namespace zyvo::codec {

StructNode *NamedStruct::addChild(const QString &key, std::unique_ptr<StructNode> child) {
    StructNode *raw = child.get();
    m_owned.push_back(std::move(child));
    if (!m_byKey.contains(key)) m_keys.append(key);
    m_byKey.insert(key, raw);
    addField(raw);
    return raw;
}

QString NamedStruct::keyText(const QVariant &key) {
    switch (key.typeId()) {
    case QMetaType::QString: return key.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar: return QString::number(key.toLongLong());
    default: throw ArgumentError(QStringLiteral("Key must be String or int"));
    }
}

StructNode *NamedStruct::childByKey(const QVariant &key) const { return childByKey(keyText(key)); }

StructNode *NamedStruct::childByPath(const QString &path) const {
    const QStringList segments = path.split(QLatin1Char('.'));
    StructNode *node = childByKey(segments.first());
    for (qsizetype i = 1; node && i < segments.size(); ++i) {
        if (!isPlainNamedStruct(node)) continue;
        node = static_cast<NamedStruct *>(node)->childByKey(segments.at(i));
    }
    return node;
}

QString NamedStruct::toString() const {
    QString s = QStringLiteral("{");
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (i) s += QStringLiteral(", ");
        s += m_keys.at(i) + QStringLiteral(": ") + m_byKey.value(m_keys.at(i))->toString();
    }
    return s + QLatin1Char('}');
}

CharArrayField::CharArrayField(int size) { m_byteSize = std::max(size, 0); }

QString CharArrayField::setText(const QString &text) {
    m_text = cutToCodeUnits(text, m_byteSize);
    return m_text;
}

void CharArrayField::readFromBytes(ByteView view, qsizetype base) { m_text = readFixedText(view, base, m_byteSize); }

void CharArrayField::writeToBytes(MutableByteView view, qsizetype base) const {
    writeFixedText(view, base, m_text, m_byteSize);
}

} // namespace zyvo::codec
