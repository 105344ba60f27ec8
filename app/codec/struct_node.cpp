#include "app/codec/struct_node.h"

namespace zyvo::codec {

void StructNode::addField(StructNode *node) {
    m_children.push_back(node);
    ++m_modCount;
}

void StructNode::addFields(std::initializer_list<StructNode *> nodes) {
    m_children.insert(m_children.end(), nodes.begin(), nodes.end());
    ++m_modCount;
}

void StructNode::addFields(const std::vector<StructNode *> &nodes) {
    m_children.insert(m_children.end(), nodes.begin(), nodes.end());
    ++m_modCount;
}

void StructNode::clearFields() {
    m_children.clear();
    ++m_modCount;
}

void StructNode::computeLayout() {
    // d: next free byte; e: offset of the open bit-field container; a: bits used in it (-1: none open).
    int d = 0;
    int e = 0;
    int a = -1;
    const quint32 mc = m_modCount;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        StructNode *c = m_children[i];
        const int w = c->byteSize();
        if (c->bitLength <= 0) {
            c->offset = d;
            e = d;
            d += w;
            a = -1;
        } else {
            const int l = w * 8;
            const int b = c->bitLength;
            int end;
            if (a < 0) {
                c->bitPosition = 0;
                e = d;
                end = b;
            } else {
                c->bitPosition = a;
                end = a + b;
            }
            c->offset = e;
            if (end < l) {
                a = end;
                d = e + w;
            } else {
                // Bits that spill over continue in the next container of the same width.
                a = l > 0 ? end % l : 0;
                e = d;
                d = d + w;
            }
        }
        if (mc != m_modCount) throw ConcurrentModificationError();
    }
    m_byteSize = d;
}

void StructNode::readFromBytes(ByteView view, qsizetype base) {
    const quint32 mc = m_modCount;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        StructNode *c = m_children[i];
        c->readFromBytes(view, base + c->offset);
        if (mc != m_modCount) throw ConcurrentModificationError();
    }
}

void StructNode::writeToBytes(MutableByteView view, qsizetype base) const {
    const quint32 mc = m_modCount;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const StructNode *c = m_children[i];
        c->writeToBytes(view, base + c->offset);
        if (mc != m_modCount) throw ConcurrentModificationError();
    }
}

void StructNode::fromBytes(ByteView data) { readFromBytes(data, 0); }

QByteArray StructNode::toBytes() const {
    QByteArray out(m_byteSize, '\0');
    writeToBytes(MutableByteView(out), 0);
    return out;
}

QByteArray StructNode::encodeWithRelayout() {
    relayout();
    return toBytes();
}

void StructNode::decodeRelayoutDecode(ByteView data) {
    fromBytes(data);
    relayout();
    fromBytes(data);
}

void StructNode::fromBytesPadded(ByteView data, qsizetype defaultLength) {
    if (data.size() >= defaultLength) {
        fromBytes(data);
        return;
    }
    QByteArray padded(defaultLength, '\0');
    if (data.size() > 0) std::memcpy(padded.data(), data.data(), std::size_t(data.size()));
    fromBytes(ByteView(padded));
}

bool StructNode::tryFromBytes(ByteView data, QString *error) {
    const qsizetype need = minimumDecodeLength();
    if (data.size() < need) {
        if (error)
            *error = QStringLiteral("RangeError: %1 bytes given, the record needs %2").arg(data.size()).arg(need);
        return false;
    }
    // Every field reads inside [0, byteSize) by construction of the layout, so input of the whole
    // length cannot fail part-way; an error here means the record itself is inconsistent.
    try {
        fromBytes(data);
    } catch (const std::exception &e) {
        if (error) *error = errorText(e);
        return false;
    }
    return true;
}

QString StructNode::toString() const {
    QString s = typeName() + QLatin1Char('(');
    bool first = true;
    for (const StructNode *c : children()) {
        if (c == this) continue;
        if (!first) s += QStringLiteral(", ");
        s += c->toString();
        first = false;
    }
    return s + QLatin1Char(')');
}

} // namespace zyvo::codec
