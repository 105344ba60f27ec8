#pragma once

#include "app/frame/enums.h"

#include "app/codec/record_base.h"

#include <optional>

namespace zyvo::codec {

// ---- Impulse responses (2048 samples) ----

constexpr int kIrSampleCount = 2048;

// The third family's IR record (8247 bytes); the empty impulse has sample 0 = 1.0.
class IrRecord : public StructNode {
public:
    IrRecord();
    Int16Field index{-1};
    ByteBlockField name{32};
    Float32ListField samples{kIrSampleCount};
    Uint8Field flag1{-1};
    Uint8Field flag2{-1};
    StructArray reserved{19, [](int) { return std::make_unique<Uint8Field>(0); }};
    static constexpr int kSize = 8247;
    // Whether the samples are the family's empty impulse (an empty slot).
    bool isEmptyImpulse() const;
    QString typeName() const override { return QStringLiteral("IrRecord"); }

protected:
    void setImpulseAt(int sample);
};

// The first family's IR record: the empty impulse is 1.0 at the last sample.
class IrRecordQt40 : public IrRecord {
public:
    IrRecordQt40();
    QString typeName() const override { return QStringLiteral("IrRecordQt40"); }
};

// The second family's IR record (8226 bytes).
class IrRecordRb7k : public StructNode {
public:
    IrRecordRb7k();
    Int16Field index{-1};
    ByteBlockField name{32};
    Float32ListField samples{kIrSampleCount};
    static constexpr int kSize = 8226;
    QString typeName() const override { return QStringLiteral("IrRecordRb7k"); }
};

// One IR slot of a bundle.
class IrSlot : public StructNode {
public:
    IrSlot();
    explicit IrSlot(std::unique_ptr<IrRecord> record);
    IrRecord &record() const { return *m_record; }
    QString typeName() const override { return QStringLiteral("IrSlot"); }

private:
    std::unique_ptr<IrRecord> m_record;
};

// The 44-byte RIFF/WAVE header written in front of an IR's 24-bit samples.
class IrWavHeader : public StructNode {
public:
    IrWavHeader();
    ByteBlockField riff{4, QByteArray("RIFF")};
    Uint32Field riffSize{0};
    ByteBlockField wave{4, QByteArray("WAVE")};
    ByteBlockField fmt{4, QByteArray("fmt ")};
    ByteBlockField fmtSize{4, QByteArray("\x10\x00\x00\x00", 4)};
    ByteBlockField audioFormat{2, QByteArray("\x01\x00", 2)};
    Uint16Field channels{0};
    Uint32Field sampleRate{0};
    Uint32Field byteRate{0};
    Uint16Field blockAlign{0};
    Uint16Field bitsPerSample{0};
    ByteBlockField dataTag{4, QByteArray("data")};
    Uint32Field dataSize{0};
    static constexpr int kSize = 44;
    QString typeName() const override { return QStringLiteral("IrWavHeader"); }
};

// Mono, 48 kHz, 24 bits, 2048 samples; returns the encoded header.
QByteArray fillIrWavHeader(IrWavHeader &header);

// ---- Captured models ----

// One enum for the whole app: the frame's name table carries its codes and text form.
using BlackboxInfoEnum = frame::BlackboxInfoEnum;
int blackboxKindCode(BlackboxInfoEnum kind);
BlackboxInfoEnum blackboxKindOf(qint64 code);
QString blackboxKindName(BlackboxInfoEnum kind);

// The image type of an image capture (0 PreAmp, 1 PreAmp_PowerAmp, 2 StompBox; anything else none).
QString blackboxImageTypeName(qint64 code);

// The 128-byte header of one captured-model slot.
class BlackboxInfoT : public StructNode {
public:
    BlackboxInfoT();
    ByteBlockField name{32};
    Uint8Field type{0}, layer{0}, imageType{0}, preAmpEQ{0}, powerAmpEQ{0}, stompBoxEQ{0};
    ByteBlockField reserved{3};
    ByteBlockField gain{11};
    StructArray factor{11, [](int) { return std::make_unique<Float32Field>(0.0); }};
    Float32Field powerAmpIntrim{0.0};
    ByteBlockField ctrlpara{12};
    ByteBlockField reserved2{16};
    // The model's values, carried along but not part of the encoding.
    std::optional<std::vector<float>> blackBoxData;
    static constexpr int kSize = 128;

    BlackboxInfoEnum kind() const { return blackboxKindOf(type.value()); }
    // The name block's text, trailing zeros stripped (blackboxSlotName).
    QString slotName() const;
    void relayout() override;
    QString toString() const override;
    QString typeName() const override { return QStringLiteral("BlackboxInfoT"); }
};

// The header rebuilt and encoded, always 128 bytes.
QByteArray encodeBlackboxInfo(BlackboxInfoT &info);
QString blackboxSlotName(const BlackboxInfoT &info);

// Model bodies of the three families. Their word fields travel unchanged.
class BlackboxModelBody : public OwningRecord {
public:
    BlackboxModelBody();
    Float32ListField *weights = nullptr;
    StructArray *words = nullptr;
    static constexpr int kSize = 4 + 4 + 4 + 12 + 4 * 112640 + 4 * 22528;
    QString typeName() const override { return QStringLiteral("BlackboxModelBody"); }
};

class BlackboxModelBodyQt40 : public OwningRecord {
public:
    BlackboxModelBodyQt40();
    Float32ListField *weights = nullptr;
    Uint32ListField *words = nullptr;
    static constexpr int kSize = 4 + 4 + 4 + 16 + 4 * 112640 + 4 * 22528;
    QString typeName() const override { return QStringLiteral("BlackboxModelBodyQt40"); }
};

class BlackboxModelBodyRb7k : public OwningRecord {
public:
    BlackboxModelBodyRb7k();
    Float32ListField *weights = nullptr;
    static constexpr int kSize = 2 + 4 + 4 * 90112;
    QString typeName() const override { return QStringLiteral("BlackboxModelBodyRb7k"); }
};

// A bundle's user-amp record: header and the family's body (made by the factory).
class BlackboxData : public StructNode {
public:
    explicit BlackboxData(std::unique_ptr<StructNode> body);
    BlackboxInfoT info;
    StructNode &body() const { return *m_body; }
    QString typeName() const override { return QStringLiteral("BlackboxData"); }

private:
    std::unique_ptr<StructNode> m_body;
};

} // namespace zyvo::codec
