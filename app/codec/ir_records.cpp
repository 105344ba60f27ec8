/*
 * Lays out the impulse-response, WAV-header and captured-model records by registering member
 * fields in wire order and then computing their offsets. The constructors fill in defaults;
 * reading and writing are left to the base node classes. IrSlot and BlackboxData own a nested
 * record through a unique_ptr and register the same object as a field, so the field list holds a
 * pointer to something the wrapper keeps alive. The order in each addFields or make sequence is
 * the byte order of the record, so moving an entry changes the format.
 */
#include "app/codec/ir_records.h"

#include "app/codec/byte_utils.h"

#include <limits>

namespace zyvo::codec {

IrRecord::IrRecord() {
    // The sizes add up to kSize: 2 + 32 + 4 * 2048 + 1 + 1 + 19 = 8247.
    addFields({&index, &name, &samples, &flag1, &flag2, &reserved});
    computeLayout();
    setImpulseAt(0);
}

void IrRecord::setImpulseAt(int sample) {
    // Every sample is rewritten, so an impulse set earlier at another place is cleared.
    for (int i = 0; i < kIrSampleCount; ++i) samples.set(i, i == sample ? 1.0f : 0.0f);
}

bool IrRecord::isEmptyImpulse() const {
    // The place of the 1.0 depends on the record's dynamic type: sample 2047 for IrRecordQt40,
    // sample 0 otherwise. Exact float comparison works because 0 and 1 are exactly representable.
    const int at = dynamic_cast<const IrRecordQt40 *>(this) ? kIrSampleCount - 1 : 0;
    for (int i = 0; i < kIrSampleCount; ++i) {
        if (samples.at(i) != (i == at ? 1.0f : 0.0f)) return false;
    }
    return true;
}

IrRecordQt40::IrRecordQt40() {
    // The base constructor has already put the impulse at sample 0; this call moves it to sample
    // 2047.
    setImpulseAt(kIrSampleCount - 1);
    // The first family's bundle files carry 255 in every reserved byte.
    for (int i = 0; i < reserved.count(); ++i) reserved.structArrayAt<Uint8Field>(i)->setValue(255);
}

IrRecordRb7k::IrRecordRb7k() {
    addFields({&index, &name, &samples});
    computeLayout();
    samples.set(0, 1.0f);
}

IrSlot::IrSlot() : IrSlot(std::make_unique<IrRecord>()) {}

IrSlot::IrSlot(std::unique_ptr<IrRecord> record) : m_record(std::move(record)) {
    // The record lives on the heap, so the registered pointer stays valid for as long as m_record
    // owns it.
    addField(m_record.get());
    computeLayout();
}

IrWavHeader::IrWavHeader() {
    addFields({&riff, &riffSize, &wave, &fmt, &fmtSize, &audioFormat, &channels, &sampleRate, &byteRate, &blockAlign,
               &bitsPerSample, &dataTag, &dataSize});
    computeLayout();
}

QByteArray fillIrWavHeader(IrWavHeader &h) {
    h.channels.setValue(1);
    h.sampleRate.setValue(48000);
    h.bitsPerSample.setValue(24);
    // The derived fields read back the ones set above, so the order matters: 1 * 24 / 8 = 3 bytes
    // a frame, 48000 * 3 = 144000 bytes a second and 3 * 2048 = 6144 data bytes.
    h.blockAlign.setValue(h.channels.value() * h.bitsPerSample.value() / 8);
    h.byteRate.setValue(h.sampleRate.value() * h.blockAlign.value());
    h.dataSize.setValue(h.blockAlign.value() * kIrSampleCount);
    // RIFF counts what follows its own 8-byte tag and size: the other 36 header bytes plus the
    // data, 6180 here.
    h.riffSize.setValue(h.dataSize.value() + 36);
    return h.toBytes();
}

int blackboxKindCode(BlackboxInfoEnum kind) { return frame::enumCode(kind); }

BlackboxInfoEnum blackboxKindOf(qint64 code) {
    // Checked before narrowing to int: 4294967296 would otherwise wrap to 0 and be looked up as
    // code 0.
    if (code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max()) return BlackboxInfoEnum::NONE;
    return frame::byCode<BlackboxInfoEnum>(int(code));
}

QString blackboxKindName(BlackboxInfoEnum kind) { return frame::enumName(kind); }

QString blackboxImageTypeName(qint64 code) {
    switch (code) {
    case 0: return QStringLiteral("PreAmp");
    case 1: return QStringLiteral("PreAmp_PowerAmp");
    case 2: return QStringLiteral("StompBox");
    default: return QStringLiteral("none");
    }
}

BlackboxInfoT::BlackboxInfoT() { relayout(); }

void BlackboxInfoT::relayout() {
    // Clearing first lets this run repeatedly, from the constructor and before encoding, without
    // registering a field twice. The sizes add up to 128, with factor starting at byte 52.
    clearFields();
    addFields({&name, &type, &layer, &imageType, &preAmpEQ, &powerAmpEQ, &stompBoxEQ, &reserved, &gain, &factor,
               &powerAmpIntrim, &ctrlpara, &reserved2});
    computeLayout();
}

QString BlackboxInfoT::slotName() const {
    QByteArray n = name.data();
    while (!n.isEmpty() && n.back() == '\0') n.chop(1);
    return bytesToText(n, false);
}

QString blackboxSlotName(const BlackboxInfoT &info) { return info.slotName(); }

namespace {
QString joinBytes(const QByteArray &b) {
    QStringList parts;
    // char may be signed; without the cast, byte 200 could print as -56.
    for (char c : b) parts << QString::number(std::uint8_t(c));
    return parts.join(QLatin1Char(','));
}
} // namespace

QString BlackboxInfoT::toString() const {
    QStringList factors;
    for (int i = 0; i < factor.count(); ++i)
        factors << QString::number(factor.structArrayAt<Float32Field>(i)->value(), 'f', 2);
    const QString data = blackBoxData ? QString::number(blackBoxData->size()) + QStringLiteral(" items")
                                      : QStringLiteral("null");
    return QStringLiteral("BlackboxInfoT(name: \"") + slotName() + QStringLiteral("\", type: ") +
           QString::number(type.value()) + QLatin1Char('(') + blackboxKindName(kind()) + QStringLiteral("), layer: ") +
           QString::number(layer.value()) + QStringLiteral(", imageType: ") + QString::number(imageType.value()) +
           QLatin1Char('(') + blackboxImageTypeName(imageType.value()) + QStringLiteral("), preAmpEQ: ") +
           QString::number(preAmpEQ.value()) + QStringLiteral(", powerAmpEQ: ") + QString::number(powerAmpEQ.value()) +
           QStringLiteral(", stompBoxEQ: ") + QString::number(stompBoxEQ.value()) + QStringLiteral(", gain: [") +
           joinBytes(gain.data()) + QStringLiteral("], factor: [") + factors.join(QLatin1Char(',')) +
           QStringLiteral("], powerAmpIntrim: ") + QString::number(powerAmpIntrim.value(), 'f', 2) +
           QStringLiteral(", ctrlpara: [") + joinBytes(ctrlpara.data()) + QStringLiteral("], blackBoxData: ") + data +
           QLatin1Char(')');
}

QByteArray encodeBlackboxInfo(BlackboxInfoT &info) {
    QByteArray out = info.encodeWithRelayout();
    // Zeros fill an encoding shorter than 128 bytes.
    if (out.size() < BlackboxInfoT::kSize) out.append(QByteArray(BlackboxInfoT::kSize - out.size(), '\0'));
    return out;
}

BlackboxModelBody::BlackboxModelBody() {
    // The -1 defaults are normalised by the unsigned fields to all bits set, 255 in a one-byte
    // field.
    for (int i = 0; i < 4; ++i) make<Uint8Field>(-1);
    make<Uint32Field>(0);
    make<Uint16Field>(-1);
    make<Uint16Field>(-1);
    make<StructArray>(3, [](int) { return std::make_unique<Uint32Field>(-1); });
    // The fields before it take 4 + 4 + 4 + 12 bytes, so the weights start at byte 24.
    weights = make<Float32ListField>(112640);
    words = make<StructArray>(22528, [](int) { return std::make_unique<Uint32Field>(-1); });
    computeLayout();
}

BlackboxModelBodyQt40::BlackboxModelBodyQt40() {
    for (int i = 0; i < 4; ++i) make<Uint8Field>(-1);
    make<Uint32Field>(0);
    make<Uint16Field>(-1);
    make<Uint16Field>(-1);
    // Four words here rather than three, which moves the weights to byte 28.
    make<StructArray>(4, [](int) { return std::make_unique<Uint32Field>(-1); });
    weights = make<Float32ListField>(112640);
    words = make<Uint32ListField>(22528);
    computeLayout();
}

BlackboxModelBodyRb7k::BlackboxModelBodyRb7k() {
    make<Uint16Field>(-1);
    make<Uint32Field>(0);
    // The weights start at byte 6 and end the record; this body has no word block.
    weights = make<Float32ListField>(90112);
    computeLayout();
}

BlackboxData::BlackboxData(std::unique_ptr<StructNode> body) : m_body(std::move(body)) {
    // The header comes first, so the body follows its 128 bytes.
    addFields({&info, m_body.get()});
    computeLayout();
}

} // namespace zyvo::codec
