#include "app/codec/named_struct.h"

#include <algorithm>
#include <cstring>

namespace zyvo::codec {

std::unique_ptr<NamedStruct> NamedStruct::makeByteArray(int size) {
    auto s = std::make_unique<NamedStruct>();
    s->m_byteArray = true;
    s->m_bytes.assign(std::size_t(std::max(size, 0)), 0);
    s->m_byteSize = int(s->m_bytes.size());
    return s;
}

StructNode *NamedStruct::byteCell(std::size_t index) const {
    auto &cell = m_cells[index];
    if (!cell) {
        cell = std::make_unique<Uint8Field>(m_bytes[index]);
        cell->offset = int(index);
        // The element reads and writes the record's byte; the const record only lends it out.
        cell->useRecordByte(const_cast<quint8 *>(m_bytes.data()) + index);
    }
    return cell.get();
}

StructNode *NamedStruct::byteCellByKey(const QString &key) const {
    // Only the keys an array of children would have: decimal text without sign or leading zeros.
    if (key.isEmpty() || key.size() > 10 || (key.size() > 1 && key.front() == QLatin1Char('0'))) return nullptr;
    quint64 index = 0;
    for (const QChar ch : key) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return nullptr;
        index = index * 10 + quint64(ch.unicode() - '0');
    }
    return index < m_bytes.size() ? byteCell(std::size_t(index)) : nullptr;
}

const QStringList &NamedStruct::keys() const {
    if (m_byteArray && m_keys.size() != qsizetype(m_bytes.size())) {
        m_keys.clear();
        m_keys.reserve(qsizetype(m_bytes.size()));
        for (std::size_t i = 0; i < m_bytes.size(); ++i) m_keys.append(QString::number(i));
    }
    return m_keys;
}

std::span<StructNode *const> NamedStruct::children() const {
    if (!m_byteArray) return StructNode::children();
    if (m_allCells.size() != m_bytes.size()) {
        m_allCells.resize(m_bytes.size());
        for (std::size_t i = 0; i < m_bytes.size(); ++i) m_allCells[i] = byteCell(i);
    }
    return {m_allCells.data(), m_allCells.size()};
}

void NamedStruct::computeLayout() {
    if (m_byteArray) {
        m_byteSize = int(m_bytes.size());
        return;
    }
    StructNode::computeLayout();
}

void NamedStruct::readFromBytes(ByteView view, qsizetype base) {
    if (!m_byteArray) return StructNode::readFromBytes(view, base);
    // As element by element: the bytes that are there are taken, then the first missing one fails.
    const qsizetype size = qsizetype(m_bytes.size());
    const qsizetype there = std::clamp<qsizetype>(view.size() - base, 0, size);
    if (there > 0) std::memcpy(m_bytes.data(), view.data() + base, std::size_t(there));
    if (there < size) view.checkRange(base + there, 1);
}

void NamedStruct::writeToBytes(MutableByteView view, qsizetype base) const {
    if (!m_byteArray) return StructNode::writeToBytes(view, base);
    const qsizetype size = qsizetype(m_bytes.size());
    const qsizetype room = std::clamp<qsizetype>(view.size() - base, 0, size);
    if (room > 0) std::memcpy(view.data() + base, m_bytes.data(), std::size_t(room));
    if (room < size) view.checkRange(base + room, 1);
}

void NamedStruct::leaveByteArrayForm() {
    if (!m_byteArray) return;
    m_byteArray = false;
    m_keys.clear();
    m_allCells.clear();
    std::vector<StructNode *> fields;
    fields.reserve(m_bytes.size());
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        std::unique_ptr<Uint8Field> cell = std::move(m_cells[i]);
        if (cell) cell->releaseRecordByte();
        else cell = std::make_unique<Uint8Field>(m_bytes[i]);
        const QString key = QString::number(i);
        m_keys.append(key);
        m_byKey.insert(key, cell.get());
        fields.push_back(cell.get());
        m_owned.push_back(std::move(cell));
    }
    m_cells.clear();
    m_bytes.clear();
    addFields(fields);
    computeLayout();
}

StructNode *NamedStruct::addChild(const QString &key, std::unique_ptr<StructNode> child) {
    leaveByteArrayForm();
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
    if (m_byteArray) {
        for (std::size_t i = 0; i < m_bytes.size(); ++i) {
            if (i) s += QStringLiteral(", ");
            s += QString::number(i) + QStringLiteral(": {value:") +
                 QString::number(m_bytes[i], 16).rightJustified(2, QLatin1Char('0')) + QLatin1Char('}');
        }
        return s + QLatin1Char('}');
    }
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
