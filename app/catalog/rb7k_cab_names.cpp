#include "app/catalog/rb7k_cab_names.h"

namespace zyvo::catalog {

namespace {
// One byte per character code; a short name is padded with zeros, a long one is handed on whole so that
// the field refuses it.
QByteArray nameBytes(const QString &name) {
    QByteArray bytes = name.toLatin1();
    if (bytes.size() < Rb7kCabNameStruct::kNameBytes) bytes.append(Rb7kCabNameStruct::kNameBytes - bytes.size(), '\0');
    return bytes;
}
} // namespace

Rb7kCabNameStruct::Rb7kCabNameStruct(int cabId, const QString &cabName) : id(cabId) {
    name.setData(nameBytes(cabName));
    addFields({&id, &name});
    computeLayout();
}

QString Rb7kCabNameStruct::nameText() const {
    const QByteArray &bytes = name.data();
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

Rb7kCabNameStructs buildRb7kCabNameStructs(const QStringList &names) {
    Rb7kCabNameStructs out;
    out.reserve(std::size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) out.push_back(std::make_shared<Rb7kCabNameStruct>(i, names[i]));
    return out;
}

const Rb7kCabNameStructs &Rb7kCabNameStore::records(const QStringList &names) {
    if (m_records.empty()) m_records = buildRb7kCabNameStructs(names);
    return m_records;
}

} // namespace zyvo::catalog
