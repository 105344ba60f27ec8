#include "app/models/captures/capture_info.h"

#include <QVariantList>

#include <algorithm>
#include <cstring>

namespace zyvo::models {

namespace {

float floatAt(const QByteArray &b, int at) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t(std::uint8_t(b[at + i])) << (8 * i);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void putFloat(QByteArray &b, int at, double v) {
    const float f = float(v);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) b[at + i] = char((bits >> (8 * i)) & 0xFF);
}

QVector<int> bytesAt(const QByteArray &b, int at, int n) {
    QVector<int> out(n);
    for (int i = 0; i < n; ++i) out[i] = std::uint8_t(b[at + i]);
    return out;
}

void putBytes(QByteArray &b, int at, const QVector<int> &values, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = char(i < values.size() ? values[i] & 0xFF : 0);
}

} // namespace

QByteArray CaptureInfo::blackboxInfoBytes() const {
    if (raw.size() == kSize) return raw;
    QByteArray b(kSize, '\0');
    putBytes(b, 0, name, 32);
    b[32] = char(type);
    b[33] = char(layer);
    b[34] = char(imageType);
    b[35] = char(preAmpEQ);
    b[36] = char(powerAmpEQ);
    b[37] = char(stompBoxEQ);
    putBytes(b, 38, unnamed, 3);
    putBytes(b, 41, gain, 11);
    for (int i = 0; i < 11; ++i) putFloat(b, 52 + 4 * i, i < factor.size() ? factor[i] : 0.0);
    putFloat(b, 96, powerAmpIntrim);
    putBytes(b, 100, ctrlpara, 12);
    return b;
}

QString CaptureInfo::nameText() const {
    QString out;
    int end = int(std::min<qsizetype>(name.size(), kCaptureNameLength));
    while (end > 0 && name[end - 1] == 0) --end;
    for (int i = 0; i < end; ++i) out.append(QChar(ushort(name[i] == 0 ? 32 : name[i] & 0xFF)));
    return out.trimmed();
}

void CaptureInfo::setName(const QString &text) {
    const QString fitted = fitCaptureName(text);
    name = QVector<int>(kCaptureNameLength, 0);
    for (int i = 0; i < fitted.size(); ++i) name[i] = fitted[i].unicode();
    if (raw.size() == kSize) {
        for (int i = 0; i < kCaptureNameLength; ++i) raw[i] = char(name[i]);
    }
}

QString fitCaptureName(const QString &text) {
    QString out;
    for (QChar c : text) {
        if (out.size() == kCaptureNameLength) break;
        if (c.unicode() >= 32 && c.unicode() <= 126) out.append(c);
    }
    return out;
}

std::optional<CaptureInfo> decodeCaptureInfo(const QByteArray &b) {
    if (b.size() != CaptureInfo::kSize) return std::nullopt;
    CaptureInfo c;
    c.name = bytesAt(b, 0, 32);
    c.type = std::uint8_t(b[32]);
    c.layer = std::uint8_t(b[33]);
    c.imageType = std::uint8_t(b[34]);
    c.preAmpEQ = std::uint8_t(b[35]);
    c.powerAmpEQ = std::uint8_t(b[36]);
    c.stompBoxEQ = std::uint8_t(b[37]);
    c.unnamed = bytesAt(b, 38, 3);
    c.gain = bytesAt(b, 41, 11);
    for (int i = 0; i < 11; ++i) c.factor << double(floatAt(b, 52 + 4 * i));
    c.powerAmpIntrim = floatAt(b, 96);
    c.ctrlpara = bytesAt(b, 100, 12);
    c.raw = b;
    return c;
}

std::optional<CaptureInfo> decodeCaptureInfo(const QVariant &typeData) {
    if (typeData.typeId() == QMetaType::QByteArray) return decodeCaptureInfo(typeData.toByteArray());
    if (typeData.typeId() != QMetaType::QVariantList) return std::nullopt;
    const QVariantList list = typeData.toList();
    if (list.size() != CaptureInfo::kSize) return std::nullopt;
    QByteArray bytes(CaptureInfo::kSize, '\0');
    for (int i = 0; i < list.size(); ++i) {
        bool ok = false;
        const int v = list[i].toInt(&ok);
        if (!ok || v < 0 || v > 255) return std::nullopt;
        bytes[i] = char(v);
    }
    return decodeCaptureInfo(bytes);
}

CaptureInfo namFileCaptureInfo(const QString &path) {
    QString name = path.section(QLatin1Char('/'), -1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) name.truncate(dot);
    name.truncate(32);
    CaptureInfo c;
    // As the native loader writes names: UTF-8, never cut inside a character (codes above 255 would not
    // fit a byte of the header).
    QByteArray utf8 = name.toUtf8();
    if (utf8.size() > 32) {
        int cut = 32;
        while (cut > 0 && (std::uint8_t(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8.truncate(cut);
    }
    c.name = QVector<int>(32, 0);
    for (int i = 0; i < utf8.size(); ++i) c.name[i] = std::uint8_t(utf8[i]);
    c.type = 3;
    c.layer = 1;
    c.unnamed = QVector<int>(3, 0);
    c.gain = QVector<int>(11, 0);
    c.factor = QVector<double>(11, 0.0);
    c.factor[0] = 1.0;
    c.ctrlpara = {50, 50, 50, 50, 50, 0, 0, 0, 0, 0, 0, 0};
    return c;
}

} // namespace zyvo::models
