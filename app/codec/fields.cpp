/*
 * Holds raw byte blocks, fixed-length texts and arrays of structs as parts of a binary record. A
 * block has two homes: its own list while it stands alone, or the record's shared bytes once
 * bindInto() has placed it. In a record the list is a cache, compared with the record's decode
 * count and rebuilt on demand by data(). Texts stay decoded in their field and pass through the
 * UTF-8 helpers when read or written. An array owns its elements and registers them with its base
 * node, which then computes the layout.
 */
#include "app/codec/fields.h"

#include <QStringDecoder>

namespace zyvo::codec {

namespace {
QString lengthMismatch(qsizetype expected, qsizetype got) {
    return QStringLiteral("length not match: expected %1, got %2").arg(expected).arg(got);
}
} // namespace

// A negative length counts as 0, giving an empty block.
ByteBlockField::ByteBlockField(int length) : m_data(std::max(length, 0), '\0') { setLeafSize(std::max(length, 0)); }

ByteBlockField::ByteBlockField(int length, const QByteArray &data) {
    if (data.size() != length) throw LengthMismatchError(lengthMismatch(length, data.size()));
    m_data = data;
    setLeafSize(length);
}

// The cached list is stale when the record has been decoded since the last copy, or when
// bindInto() emptied it. The returned reference is to that cache, so its content changes with
// later updates of the block.
const QByteArray &ByteBlockField::data() const {
    if (m_record && (m_seen != m_record->decodes || m_data.size() != byteSize())) {
        // Same length every time: copied into the list's own storage (no allocation unless it is shared or
        // was let go when the block was placed).
        if (m_data.size() != byteSize()) m_data = QByteArray(byteSize(), Qt::Uninitialized);
        if (byteSize() > 0) std::memcpy(m_data.data(), placed(), std::size_t(byteSize()));
        m_seen = m_record->decodes;
    }
    return m_data;
}

// The length is checked before anything changes, so a refused list leaves the block as it was. In
// a record both copies are written and m_seen is brought level, which spares the next data() a
// copy.
void ByteBlockField::setData(const QByteArray &data) {
    if (data.size() != byteSize()) throw LengthMismatchError(lengthMismatch(byteSize(), data.size()));
    m_data = data;
    if (!m_record) return;
    if (byteSize() > 0) std::memcpy(placed(), m_data.constData(), std::size_t(byteSize()));
    m_seen = m_record->decodes;
}

std::uint8_t ByteBlockField::byteAt(int index) const {
    // The view without data serves only for its bounds check: index must lie in 0 to length - 1.
    ByteView(nullptr, byteSize()).checkRange(index, 1);
    return m_record ? placed()[index] : std::uint8_t(m_data.at(index));
}

void ByteBlockField::setByteAt(int index, std::uint8_t value) {
    ByteView(nullptr, byteSize()).checkRange(index, 1);
    // Brings the list up to date first. After binding it may be empty, and after a decode it may
    // hold old bytes, so patching one byte would go out of range or leave the others wrong.
    data();
    m_data[index] = char(value);
    if (m_record) placed()[index] = value;
}

void ByteBlockField::bindInto(RecordBinder &binder, int at) {
    if (!binder.visit(this)) return;
    // Fetches the current bytes while the old placement still holds; after moveToRecord() placed()
    // points elsewhere.
    data();
    // Without a claimed range the block leaves its record and lives on the list that data() has
    // just filled.
    if (!binder.claim(at, byteSize(), nullptr, true)) return moveToRecord(nullptr, 0);
    moveToRecord(binder.record(), at);
    if (byteSize() > 0) std::memcpy(placed(), m_data.constData(), std::size_t(byteSize()));
    // The record holds the bytes now; a copy of them in list form is made again only when data() is asked
    // for (most blocks of a preset list never are).
    m_data = QByteArray();
    // The counts agree here although the list is empty; it is the size difference that makes
    // data() copy the bytes back.
    m_seen = m_record->decodes;
}

void ByteBlockField::readFromBytes(ByteView view, qsizetype base) {
    const int n = byteSize();
    view.checkRange(base, n);
    if (n == 0) return;
    if (m_record) {
        std::memcpy(placed(), view.data() + base, std::size_t(n));
        // Only the record's bytes were replaced. Raising the count tells data() that its list is
        // old; the count belongs to the whole record, so other blocks in it copy again too.
        ++m_record->decodes;
        return;
    }
    std::memcpy(m_data.data(), view.data() + base, std::size_t(n));
}

void ByteBlockField::writeToBytes(MutableByteView view, qsizetype base) const {
    view.checkRange(base, byteSize());
    const auto *from = m_record ? placed() : reinterpret_cast<const std::uint8_t *>(m_data.constData());
    if (byteSize() > 0) std::memcpy(view.data() + base, from, std::size_t(byteSize()));
}

// Bytes appear as two-digit hex: 0, 10 and 255 give {value:[00, 0a, ff]}.
QString ByteBlockField::toString() const {
    const QByteArray &bytes = data();
    QString s = QStringLiteral("{value:[");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i) s += QStringLiteral(", ");
        s += QString::number(std::uint8_t(bytes.at(i)), 16).rightJustified(2, QLatin1Char('0'));
    }
    return s + QStringLiteral("]}");
}

QString cutToCodeUnits(const QString &text, int n) {
    if (n < 0) n = 0;
    if (text.size() <= n) return text;
    // A high surrogate in the last kept place would lose its partner, so it goes too: two letters
    // and an emoji (4 units) cut to 3 leave just the two letters.
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

// Encodes text as UTF-8 up to maxBytes, without a terminator. Bytes after the text are not
// touched, so zero padding depends on a buffer that was zeroed beforehand. Writing stops at the
// first character that does not fit: "abcé" in 4 bytes stores "abc", since é needs two.
void writeFixedText(MutableByteView view, qsizetype base, const QString &text, int maxBytes) {
    view.checkRange(base, maxBytes);
    std::uint8_t *out = view.data() + base;
    int written = 0;
    const QChar *s = text.constData();
    const qsizetype len = text.size();
    for (qsizetype i = 0; i < len; ++i) {
        char32_t cp = s[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < len && s[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(cp)) {
            // A surrogate without its partner has no UTF-8 form; the replacement character takes
            // its place and uses three bytes.
            cp = 0xFFFD;
        }
        std::uint8_t buf[4];
        int n;
        if (cp < 0x80) {
            buf[0] = std::uint8_t(cp);
            n = 1;
        } else if (cp < 0x800) {
            // Example: é (U+00E9) becomes C3 A9, the upper bits in the lead byte and the low six
            // in the next.
            buf[0] = std::uint8_t(0xC0 | (cp >> 6));
            buf[1] = std::uint8_t(0x80 | (cp & 0x3F));
            n = 2;
        } else if (cp < 0x10000) {
            buf[0] = std::uint8_t(0xE0 | (cp >> 12));
            buf[1] = std::uint8_t(0x80 | ((cp >> 6) & 0x3F));
            buf[2] = std::uint8_t(0x80 | (cp & 0x3F));
            n = 3;
        } else {
            buf[0] = std::uint8_t(0xF0 | (cp >> 18));
            buf[1] = std::uint8_t(0x80 | ((cp >> 12) & 0x3F));
            buf[2] = std::uint8_t(0x80 | ((cp >> 6) & 0x3F));
            buf[3] = std::uint8_t(0x80 | (cp & 0x3F));
            n = 4;
        }
        // A character that does not fit whole is left out rather than cut in half.
        if (written + n > maxBytes) break;
        std::memcpy(out + written, buf, std::size_t(n));
        written += n;
    }
}

// The text ends at the first zero byte or, when the area is full, at maxBytes.
QString readFixedText(ByteView view, qsizetype base, int maxBytes) {
    view.checkRange(base, maxBytes);
    const char *p = reinterpret_cast<const char *>(view.data() + base);
    qsizetype n = 0;
    while (n < maxBytes && p[n] != 0) ++n;
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i) {
        if (std::uint8_t(p[i]) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Below 0x80 Latin-1 and UTF-8 agree, so plain ASCII skips the decoder.
    if (ascii) return QString::fromLatin1(p, n);
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is assigned to the QString, so hasError() means
    // something only after this line.
    QString decoded = utf8.decode(QByteArrayView(p, n));
    if (!utf8.hasError()) return decoded;
    return QString::fromLatin1(p, n);
}

FixedTextField::FixedTextField(const QString &initial, int maxLength) {
    setLeafSize(std::max(maxLength, 0));
    m_text = cutToCodeUnits(initial, byteSize());
}

// The limit counts UTF-16 units, not bytes. A 16-byte field keeps sixteen é in memory, but only
// eight of them fit when it is written.
QString FixedTextField::setText(const QString &text) {
    m_text = cutToCodeUnits(text, byteSize());
    return m_text;
}

// No cut is needed: n bytes never decode to more than n UTF-16 units.
void FixedTextField::readFromBytes(ByteView view, qsizetype base) { m_text = readFixedText(view, base, byteSize()); }

void FixedTextField::writeToBytes(MutableByteView view, qsizetype base) const {
    writeFixedText(view, base, m_text, byteSize());
}

// The factory runs for index 0 upwards, and a count of 0 or less gives an empty array. m_elements
// owns the nodes; addField() gets plain pointers to them.
StructArray::StructArray(int count, const Factory &factory) {
    m_elements.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) m_elements.push_back(factory(i));
    for (auto &e : m_elements) addField(e.get());
    computeLayout();
}

StructNode *StructArray::at(int index) const {
    if (index < 0 || index >= count())
        throw RangeError(QStringLiteral("RangeError: index %1 not in 0..%2").arg(index).arg(count() - 1));
    return m_elements[std::size_t(index)].get();
}

void StructArray::replaceElements(std::vector<std::unique_ptr<StructNode>> elements) {
    // The registered pointers must go before the assignment below destroys the old elements.
    // Pointers obtained earlier from at() are invalid after this call.
    clearFields();
    m_elements = std::move(elements);
    for (auto &e : m_elements) addField(e.get());
    computeLayout();
}

} // namespace zyvo::codec
