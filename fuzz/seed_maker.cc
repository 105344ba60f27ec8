// Writes the seed inputs of the fuzz targets (fuzz/corpus/<target>/) from the application's own writers
// and records, so that every run starts from well-formed files and frames:
//   build-fuzz/fuzz/zyvo_fuzz_seeds fuzz/corpus
#include "app/codec/device_records.h"
#include "app/codec/ir_records.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/ble_midi_packet.h"
#include "app/links/nep_frame.h"
#include "app/links/packaged_transfer.h"
#include "app/presets/general_data_file.h"
#include "app/presets/qt40_bundle_record.h"
#include "app/presets/qt40_preset_import.h"
#include "app/presets/stomp_preset_files.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

using namespace zyvo;
// Set once by main before the first write(), which puts each target's folder below it.
QString g_root;

// Makes the target's folder when needed and stores one seed in it. A failure ends the whole
// program with status 1; seeds written before it stay on disk.
void write(const char *target, const char *name, const QByteArray &bytes) {
    const QString folder = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile f(folder + QLatin1Char('/') + QLatin1String(name));
    // WriteOnly alone truncates, so a new run replaces an older seed of the same name. A short
    // write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
}

// Builds a sealed bundle in memory, with the chunks in list order and all under the same index.
// The product code also yields the sealing text, and a reader derives that text again from the
// header's product code, so the two must agree.
QByteArray bundle(const QString &product, const QList<QPair<QString, QByteArray>> &chunks, int index = 0) {
    auto w = presets::GeneralDataWriter::open(QStringLiteral("seed"), presets::packVersion(QStringLiteral("1.2.3")),
                                              product, presets::sealingText(product));
    for (const auto &c : chunks) w->addChunk(c.first, c.second, QString(), index);
    return w->sealedBytes();
}

// Builds a whole WAV file in memory. The data and the fmt body come first because the sizes in
// front of them depend on their lengths. For example, wav(1, 16, 2, 32) has 4-byte frames, 128
// data bytes and a 16-byte fmt body, which makes a RIFF size of 164 and a file of 172 bytes.
QByteArray wav(int format, int bits, int channels, int frames, quint32 rate = 48000) {
    const int block = channels * bits / 8;
    QByteArray data(frames * block, '\0');
    // A fixed pattern, so the samples are not silence and each run gives the same file. As 37 is
    // odd, all 256 byte values come up before it repeats. Read as floats the bytes are arbitrary:
    // the first four make 0x6f4a2500, far beyond full scale.
    for (int i = 0; i < data.size(); ++i) data[i] = char((i * 37) & 0xff);
    QByteArray fmt;
    // The bytes are put out low end first by hand, as RIFF wants, whatever the host's byte order:
    // 0xFFFE becomes FE FF.
    auto u16 = [&](QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&](QByteArray &b, quint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff)); };
    u16(fmt, quint16(format));
    u16(fmt, quint16(channels));
    u32(fmt, rate);
    u32(fmt, rate * block);
    u16(fmt, quint16(block));
    u16(fmt, quint16(bits));
    // The extensible form adds a size field and the 22 bytes it announces: 2 for the valid bits, 4
    // for the speaker mask and 16 for the sub-format. The fmt body grows from 16 to 40 bytes.
    if (format == 0xFFFE) {
        u16(fmt, 22);
        u16(fmt, quint16(bits));
        u32(fmt, 3);
        // The sub-format GUID of integer PCM.
        fmt.append(QByteArray::fromHex("0100000000001000800000aa00389b71"));
    }
    QByteArray out("RIFF");
    // Counts what follows this field: "WAVE" (4), the two chunk headers (8 each) and both bodies.
    // Every call here has an even data length, so no RIFF pad byte is needed.
    u32(out, quint32(4 + 8 + fmt.size() + 8 + data.size()));
    out.append("WAVEfmt ");
    u32(out, quint32(fmt.size()));
    out.append(fmt).append("data");
    u32(out, quint32(data.size()));
    return out.append(data);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    const QByteArray id = links::kDefaultIdentifier;

    // SysEx frames: a request, an answer, a frame under the fixed header, a report.
    const QByteArray request = links::buildNepFrame(id, links::kRequestUid, 11, 1, QByteArray::fromHex("0001")).encode();
    const QByteArray answer = links::buildNepFrame(id, 0, 11, 2, QByteArray::fromHex("00010203040506")).encode();
    write("sysex_frame", "request", QByteArray(1, 3) + id + request);
    write("sysex_frame", "answer", QByteArray(1, 3) + id + answer);
    write("sysex_frame", "fixed_header",
          QByteArray(1, 2) + links::kFixedTwoByteHeader + links::buildNepFrame(links::kFixedTwoByteHeader, 0, 5, 2, "ab").encode());
    // Reply runs: flags, request msgId/dir, request payload, then length-prefixed answers.
    for (int layout : {1, 3, 4, 5, 6}) {
        // The layout number sits above the lowest bit of the flags: layout 3 gives 0x16. The
        // closing 0 is the length of an empty request payload.
        QByteArray run;
        run.append(char(0x10 | (layout << 1))).append(char(11)).append(char(1)).append(char(0));
        for (int part = 0; part < 3; ++part) {
            // The number of leading 0x01 bytes depends on the layout; then come the part's digit
            // and a text. Layout 4, part 1 gives 01 01 31 and "part".
            const QByteArray payload = QByteArray(layout == 1 ? 3 : layout == 4 ? 2 : layout == 6 ? 0 : 1, '\x01') +
                                       char(0x30 | part) + QByteArray("part");
            const QByteArray frame = links::buildNepFrame(id, 0, 11, 2, payload).encode();
            // The length prefix is a single byte, so a frame here must stay below 256 bytes.
            run.append(char(frame.size())).append(frame);
        }
        write("sysex_reply", qPrintable(QStringLiteral("layout%1").arg(layout)), run);
    }
    // BLE-MIDI: length-prefixed notifications of a SysEx over several packets and of a note.
    QByteArray ble;
    // The prefix is the size less one because the target takes 1 + byte % 40 bytes: a 20-byte
    // packet is stored with 19. A packet over 40 bytes would be split wrongly.
    for (const QByteArray &p : links::encodeBleMidiPackets(answer, 20)) ble.append(char(p.size() - 1)).append(p);
    const QByteArray note = links::encodeBleMidiPacket(QByteArray::fromHex("903c64"));
    ble.append(char(note.size() - 1)).append(note);
    write("ble_midi", "sysex_and_note", ble);
    // Packaged transfers: a package record, then answers to its request.
    links::TransferPackage package(QByteArray::fromHex("01020304"), 0, 300, QByteArray(64, '\x05'));
    QByteArray transfer = package.toBytes();
    write("transfer_package", "package", transfer);
    // The replies repeat the package's four leading bytes, and 87 stands both in front and in the
    // frame.
    QByteArray replies(1, char(87));
    replies.append(QByteArray::fromHex("01020304"));
    const QByteArray done = links::buildNepFrame(id, 0, 87, 3, {}).encode();
    replies.append(char(done.size())).append(done);
    write("transfer_package", "replies", replies);

    // Codec records: the selector, then the record's default bytes.
    const QList<QByteArray> records = {
        codec::TenBlockPresetRecord().toBytes(), codec::Preset288Record().toBytes(), codec::PresetRecord343().toBytes(),
        codec::BlockPresetRecord().toBytes(),    codec::PresetGroupRecord().toBytes(),
    };
    // The selector is the list index, so this list must follow the first five entries of
    // codecRecordMakers().
    for (int i = 0; i < records.size(); ++i)
        write("codec_records", qPrintable(QStringLiteral("record%1").arg(i)), QByteArray(1, char(i)) + records[i]);
    // 15 is IrRecord's position in codecRecordMakers(), counted from 0.
    write("codec_records", "ir_record", QByteArray(1, char(15)) + codec::IrRecord().toBytes());

    // Bundles of the three families: presets, IRs on both sides, INFO.
    presets::Qt40BundlePreset qt40Preset;
    std::unique_ptr<codec::IrSlot> qt40Ir = presets::newQt40IrSlot();
    qt40Ir->record().index.setValue(presets::kQt40FirstUserIrSlot);
    qt40Ir->record().flag2.setValue(presets::kIrSideLeft);
    const QByteArray info = R"({"presetLength":1,"irLength":1,"imageLength":0,"presetV":3})";
    const QByteArray qt40 = bundle(QStringLiteral("ZQT-40"), {{presets::chunk::kPreset, qt40Preset.toBytes()},
                                                              {presets::chunk::kCabinet, qt40Ir->toBytes()},
                                                              {presets::chunk::kInfo, info}});
    write("qt40_bundle", "preset_and_ir", qt40);
    // The container target gets the same bytes as the family target. They are already sealed, so
    // its pass over the unchanged input has a matching check value as well.
    write("general_data", "qt40", qt40);
    control::ChainPresetRecord rb7kPreset;
    codec::IrRecordRb7k rb7kIr;
    rb7kIr.index.setValue(1);
    const QByteArray rb7k = bundle(QStringLiteral("ZRB-7K"), {{presets::chunk::kPreset, rb7kPreset.toBytes()},
                                                              {presets::chunk::kCabinet, rb7kIr.toBytes()},
                                                              {presets::chunk::kInfo, R"({"presetLength":1})"}});
    write("rb7k_bundle", "preset_and_ir", rb7k);
    write("general_data", "rb7k", rb7k);
    presets::StompBundlePreset stompPreset;
    codec::IrSlot stompIr;
    stompIr.record().index.setValue(presets::kStompFirstUserIr);
    stompIr.record().flag2.setValue(presets::kIrSideRight);
    const QByteArray stomp = bundle(QStringLiteral("ZVK-5A"), {{presets::chunk::kPreset, stompPreset.toBytes()},
                                                               {presets::chunk::kCabinet, stompIr.toBytes()},
                                                               {presets::chunk::kInfo, R"({"presetLength":1})"}});
    // The target takes the product from the last byte's lowest bit: even for the first product.
    write("stomp_bundle", "preset_and_ir", stomp + QByteArray(1, '\0'));
    // Goes without the extra product byte, since general_data takes its whole input as the file.
    write("general_data", "stomp", stomp);

    // IR records and replies.
    ir::IrWavRecord irRecord;
    // The name is filled up with zeros to 32 bytes; leftJustified would not cut a longer one.
    irRecord.name.setData(QByteArray("Seed cabinet").leftJustified(32, '\0'));
    write("ir_wav", "record", irRecord.toBytes());
    write("ir_reply", "crc_name", QByteArray(1, 8) + QByteArray::fromHex("01000000") + QByteArray("Cab").leftJustified(32, '\0'));
    write("ir_reply", "samples", QByteArray(1, 8) + QByteArray(64, '\x3f'));

    // Capture files, all zero, of each form.
    for (int form : {0x80, 0x81, 0x82})
        write("capture_files", qPrintable(QStringLiteral("form%1").arg(form & 3)), QByteArray(1, char(form)));

    // WAV files in the forms the reader takes.
    write("wav", "pcm16_stereo", wav(1, 16, 2, 32));
    write("wav", "pcm24_mono", wav(1, 24, 1, 32));
    write("wav", "float32_mono", wav(3, 32, 1, 16));
    write("wav", "extensible_pcm16", wav(0xFFFE, 16, 1, 16));
    // Audio files for the plugin: the extension selector (0: ".wav"), then the file.
    write("audio_file", "pcm24_mono", QByteArray(1, '\0') + wav(1, 24, 1, 64));
    write("audio_file", "pcm16_stereo", QByteArray(1, '\0') + wav(1, 16, 2, 64));
    write("audio_file", "float32_mono", QByteArray(1, '\0') + wav(3, 32, 1, 64));
    // A header claiming 1 Hz: the conversion must refuse it rather than write 48000 samples per sample.
    write("audio_file", "rate_1hz", QByteArray(1, '\0') + wav(1, 16, 1, 2000, 1));
    return 0;
}
