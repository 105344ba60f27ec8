#include "virtual_devices/virtual_stomp_devices.h"

#include "app/catalog/model_assign_records.h"
#include "app/codec/byte_utils.h"
#include "app/codec/device_records.h"
#include "app/control/stomp/stomp_ir_layout.h"

#include <QtEndian>

#include <algorithm>

namespace zyvo::virtual_devices {

using links::byteAt;

// ---------------------------------------------------------------- shared preset device

VirtualPresetDevice::VirtualPresetDevice(int presetCount, int sceneCount, int recordSize, Layout layout)
    : m_layout(layout), m_presetCount(presetCount), m_sceneCount(sceneCount), m_recordSize(recordSize) {}

void VirtualPresetDevice::setUpPresets() {
    presets.assign(std::size_t(m_presetCount), Scenes(std::size_t(m_sceneCount)));
    for (int n = 0; n < m_presetCount; ++n) {
        for (int s = 0; s < m_sceneCount; ++s) presets[std::size_t(n)][std::size_t(s)] = makePreset(n, s);
    }
    selectPreset(0);

    onPackagedRead(12, [this](const QByteArray &params) -> std::optional<QByteArray> {
        const int s = byteAt(params, 2);
        if (s >= m_sceneCount) return std::nullopt;
        return editBuffer[std::size_t(s)];
    });
    onPackagedRead(11, [this](const QByteArray &params) -> std::optional<QByteArray> {
        const int n = byteAt(params, 0) | (byteAt(params, 1) << 8);
        const int s = byteAt(params, 2);
        if (n >= m_presetCount || s >= m_sceneCount) return std::nullopt;
        return presets[std::size_t(n)][std::size_t(s)];
    });
    onPackagedWrite(11, [this](const QByteArray &params, const QByteArray &data) {
        const int n = byteAt(params, 0) | (byteAt(params, 1) << 8);
        const int s = byteAt(params, 2);
        if (n >= m_presetCount || s >= m_sceneCount || data.isEmpty() || writeProtected.count(n)) return false;
        QByteArray record = data.left(m_recordSize);
        record.append(QByteArray(m_recordSize - record.size(), '\0'));
        presets[std::size_t(n)][std::size_t(s)] = record;
        if (n == presetNumber) editBuffer[std::size_t(s)] = record;
        return true;
    });
    // Tempo of the current scene: high, low, option, padded to six bytes.
    onFramed(3, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> {
        const QByteArray &p = editSceneBytes();
        QByteArray d(6, '\0');
        d[0] = p[m_layout.tempoHighOffset];
        d[1] = p[m_layout.tempoLowOffset];
        if (m_layout.tempoOptionOffset >= 0) d[2] = p[m_layout.tempoOptionOffset];
        return d;
    });
    // Tempo write: high, low, tempo mode; every scene of the edit buffer takes it.
    onFramed(3, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        if (r.payload.size() < 2) return QByteArray(1, '\1');
        for (auto &p : editBuffer) {
            p[m_layout.tempoHighOffset] = char(byteAt(r.payload, 0) & 0x7F);
            p[m_layout.tempoLowOffset] = char(byteAt(r.payload, 1) & 0x7F);
            if (m_layout.tempoOptionOffset >= 0 && r.payload.size() > 2) p[m_layout.tempoOptionOffset] = char(byteAt(r.payload, 2) & 0x7F);
        }
        return QByteArray(1, '\0');
    });
    // "getCurrentPresetLink": the chain order of the current scene. With a link list as payload the device
    // first takes it as the new order of every edit scene.
    onFramed(13, 0, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        if (!r.payload.isEmpty()) {
            for (auto &p : editBuffer)
                for (int i = 0; i < m_layout.chainOrderSize && i < r.payload.size(); ++i)
                    p[m_layout.chainOrderOffset + i] = r.payload[i];
        }
        QByteArray order = editSceneBytes().mid(m_layout.chainOrderOffset, m_layout.chainOrderSize);
        for (char &c : order) c = char(c & 0x7F);
        return order;
    });
    // "switchPresent": two stored presets change places.
    onFramed(6, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        const int a = byteAt(r.payload, 0), b = byteAt(r.payload, 1);
        if (r.payload.size() < 2 || a >= int(presets.size()) || b >= int(presets.size())) return QByteArray(1, '\1');
        std::swap(presets[a], presets[b]);
        if (presetNumber == a || presetNumber == b) editBuffer = presets[presetNumber];
        return QByteArray(1, '\0');
    });
    onFramed(111, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return tuner; });
    onFramed(111, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        for (int i = 0; i < std::min<qsizetype>(5, r.payload.size()); ++i) tuner[i] = r.payload[i];
        return QByteArray(1, '\0');
    });
    onFramed(24, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return loop; });
    onFramed(24, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        for (int i = 0; i < std::min<qsizetype>(6, r.payload.size()); ++i) loop[i] = r.payload[i];
        return loop;
    });
    // "setPresetName" 18/1 [preset number, name codes]: every scene of the stored preset (and of the edit buffer
    // when it is the one being played) takes the name, answered with [0]; an unknown number is refused with [1].
    onFramed(18, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        if (r.payload.isEmpty()) return QByteArray(1, '\1');
        const int n = byteAt(r.payload, 0);
        if (n >= presetCount()) return QByteArray(1, '\1');
        QByteArray block = r.payload.mid(1, m_layout.nameSize);
        block.append(QByteArray(m_layout.nameSize - block.size(), '\0'));
        for (auto &p : presets.at(std::size_t(n))) p.replace(m_layout.nameOffset, m_layout.nameSize, block);
        if (n == presetNumber)
            for (auto &p : editBuffer) p.replace(m_layout.nameOffset, m_layout.nameSize, block);
        return QByteArray(1, '\0');
    });
    registerBlackboxHandlers();
}

void VirtualPresetDevice::selectPreset(int n) {
    if (n < 0 || n >= m_presetCount) return;
    presetNumber = n;
    scene = 0;
    editBuffer = presets[std::size_t(n)];
}

void VirtualPresetDevice::pressPreset(int n) {
    if (n < 0 || n >= m_presetCount) return;
    selectPreset(n);
    sendProgramChange(0, n);
}

QString VirtualPresetDevice::presetName(int n) const {
    return codec::bytesToText(presets.at(std::size_t(n)).at(0).mid(m_layout.nameOffset, m_layout.nameSize));
}

void VirtualPresetDevice::setPresetName(int n, const QString &name) {
    const QByteArray block = nameBlock(name, m_layout.nameSize);
    for (auto &p : presets.at(std::size_t(n))) p.replace(m_layout.nameOffset, m_layout.nameSize, block);
    if (n == presetNumber) editBuffer = presets[std::size_t(n)];
}

int VirtualPresetDevice::tempo(int n, int sceneIndex) const {
    const QByteArray &p = n == presetNumber ? editBuffer.at(std::size_t(sceneIndex))
                                            : presets.at(std::size_t(n)).at(std::size_t(sceneIndex));
    return (byteAt(p, m_layout.tempoHighOffset) << 7) | byteAt(p, m_layout.tempoLowOffset);
}

void VirtualPresetDevice::onProgramChange(int, int program) { selectPreset(program); }

QByteArray &VirtualPresetDevice::editSceneBytes() {
    return editBuffer[std::size_t(std::clamp(scene, 0, m_sceneCount - 1))];
}

void VirtualPresetDevice::setEditByte(int offset, int value) {
    QByteArray &p = editSceneBytes();
    if (offset >= 0 && offset < p.size()) p[offset] = char(value);
}

QByteArray VirtualPresetDevice::freshRecord(int n, int sceneIndex, std::initializer_list<int> blockSizes, int bpm,
                                            int chainLength, const QString &name) const {
    QByteArray r(m_recordSize, '\0');
    int offset = 0;
    int salt = 0;
    for (int size : blockSizes) {
        for (int i = 0; i < size; ++i) {
            int v = (n * 7 + salt * 5 + i * 3 + sceneIndex * 11) % 101;
            if (i == 0) v = (n + salt) % 4 == 3 ? 0 : 1;
            else if (i == 1) v = (n + salt) % 6;
            r[offset + i] = char(v);
        }
        offset += size;
        ++salt;
    }
    r[m_layout.tempoHighOffset] = char(bpm >> 7);
    r[m_layout.tempoLowOffset] = char(bpm & 0x7F);
    for (int i = 0; i < chainLength; ++i) r[m_layout.chainOrderOffset + i] = char(i);
    r.replace(m_layout.nameOffset, m_layout.nameSize, nameBlock(name, m_layout.nameSize));
    return r;
}

// ---------------------------------------------------------------- ZVK-5A

namespace {
// Byte groups of the third family's preset, in record order: cmp 6, efx 8, amp 17, eq 14, ng 6, mod 14, dly 10,
// rvb 6, ir 16, sr 5, rout 3, pl 6; then value1, tempo, chain order and name.
constexpr int kVk5aBlockBytes = 111;
constexpr int kVk5aTempoHigh = 112, kVk5aTempoLow = 113, kVk5aChainOrder = 114, kVk5aName = 126;
constexpr int kIrOffset = 81, kSrOffset = 97, kRoutOffset = 102;
constexpr int kCmpOffset = 0, kEqOffset = 31, kNgOffset = 45;
} // namespace

namespace {
// The banks of the model-assign table by name, at the offsets the table lays them out.
const codec::StructArray *modelAssignBank(const catalog::StompModelAssignTable &t, const QString &name) {
    const std::pair<const char *, const codec::StructArray *> banks[] = {
        {"ng", &t.ngBank},   {"cmp", &t.cmpBank}, {"efx", &t.efxBank}, {"amp", &t.ampBank},
        {"mod", &t.modBank}, {"dly", &t.dlyBank}, {"rvb", &t.rvbBank}, {"PL", &t.plBank}};
    for (const auto &[n, bank] : banks)
        if (name == QLatin1String(n)) return bank;
    return nullptr;
}
} // namespace

QByteArray VirtualVk5a::defaultModelAssignTable() {
    const auto table = catalog::initStompModelAssignTable();
    QByteArray bytes = table->toBytes();
    for (const char *name : {"ng", "cmp", "efx", "amp", "mod", "dly", "rvb", "PL"}) {
        const codec::StructArray *bank = modelAssignBank(*table, QString::fromLatin1(name));
        for (int i = 0; i < bank->count(); ++i) bytes[bank->offset + 3 * i + 2] = char(100);
    }
    return bytes;
}

void VirtualVk5a::setModelAssignRecord(const QString &bank, int record, int param, int minimum, int maximum) {
    const auto table = catalog::initStompModelAssignTable();
    const codec::StructArray *b = modelAssignBank(*table, bank);
    if (!b || record < 0 || record >= b->count()) return;
    if (modelInfo.size() < table->byteSize()) modelInfo = modelInfo.leftJustified(table->byteSize(), '\0');
    const int at = b->offset + 3 * record;
    modelInfo[at] = char(param);
    modelInfo[at + 1] = char(minimum);
    modelInfo[at + 2] = char(maximum);
}

VirtualVk5a::VirtualVk5a()
    : VirtualPresetDevice(kPresetCount, kSceneCount, kRecordSize,
                          Layout{kVk5aName, 16, kVk5aTempoHigh, kVk5aTempoLow, kVk5aChainOrder, 12, kVk5aTempoHigh - 1}) {
    settings = QByteArray(codec::SystemSettingsVk5a::kSize, '\0');
    versionDeviceText = modelName();
    setFirmware(2, 0, 1);
    registerVersionHandler();
    // Global EQ flat: input trim, BASS, MIDDLE and TREBLE at 0 dB.
    for (int i = 0; i < 4; ++i) settings[i] = 50;
    // PHONES and OUTPUT LEVEL.
    settings[4] = 80;
    settings[5] = 80;
    // MIDI: receive channel 1 (index 0), MIDI IN and OUT on.
    settings[27] = 0;
    settings[28] = 1;
    settings[29] = 1;
    // TAP target "Scene": the generated presets give each scene its own tempo, which only that scope keeps.
    settings[17] = 1;
    // USB audio: both levels at 0 dB, the Normal routing without loopback.
    settings[19] = 50;
    settings[20] = 50;
    settings[21] = 1;
    midiParams = QByteArray(codec::MidiParamRecordVk5a::kSize, '\0');
    for (int i = 0; i < kVk5aBlockBytes && i < 100; ++i) midiParams[i] = char(kFirstParamCc + i);
    // The bytes past the hundredth (the send/return mode, the routing, the PL block) take the free numbers
    // below the first, so the editor's routing and loop-mode changes reach the device too.
    for (int i = 100; i < kVk5aBlockBytes; ++i) midiParams[i] = char(kLowParamCc + (i - 100));
    midiParams[kVk5aBlockBytes + 0] = char(kLevelCc);
    midiParams[kVk5aBlockBytes + 1] = char(kSceneCc);
    midiParams[kVk5aBlockBytes + 2] = char(kLooperCc);
    fillIrSlots(kIrSlotCount, 60);
    fillBlackbox(30, 0);
    setUpPresets();

    onFramed(20, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return codec::pack7BitBytes(settings); });
    // The whole settings record written back ("getSystemSet" 20/1, 7-bit form); a record of another size is
    // refused with [1] and leaves the settings as they were.
    onFramed(20, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        const auto record = codec::tryUnpack7BitBytes(r.payload);
        if (refuseSettingsWrites || !record || record->size() != settings.size()) return QByteArray(1, '\x01');
        settings = *record;
        return QByteArray(1, '\0');
    });
    onFramed(15, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return midiParams; });
    onFramed(21, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return deviceStateBytes(); });
    // "getAllIRCrcAndName": the slot byte, then the checksum-and-name record packed into 7-bit bytes.
    onFramed(9, 0, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        if (r.payload.isEmpty()) return std::nullopt;
        const int slot = byteAt(r.payload, 0);
        if (slot >= int(irSlots.size())) return std::nullopt;
        QByteArray d(1, char(slot));
        d.append(codec::pack7BitBytes(irCrcNameBytes(slot)));
        return d;
    });
    onPackagedRead(16, [this](const QByteArray &params) -> std::optional<QByteArray> {
        const int slot = byteAt(params, 0) | (byteAt(params, 1) << 8);
        if (slot >= int(irSlots.size())) return std::nullopt;
        return irSampleBytes(slot);
    });
    // IR writes: the samples under command 16 [t lo, t hi], the checksum-and-name record under 9/1 [t, record
    // in 7-bit bytes]. A transfer slot below 60 is a left-side write into user slot t + 60, as the app numbers
    // left imports; from 60 on it is the slot itself. Factory slots are never written.
    onPackagedWrite(16, [this](const QByteArray &params, const QByteArray &data) {
        const int slot = irSlotOfTransfer(byteAt(params, 0) | (byteAt(params, 1) << 8));
        if (slot < 0 || data.isEmpty() || data.size() % 4 != 0) return false;
        IrSlot &s = irSlots[std::size_t(slot)];
        s.samples.assign(std::size_t(data.size() / 4), 0.0f);
        for (std::size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = qFromLittleEndian<float>(data.constData() + 4 * i);
        s.crc = irCrc(s.name, s.samples);
        return true;
    });
    onFramed(9, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        if (r.payload.size() < 2) return std::nullopt;
        const int transfer = byteAt(r.payload, 0);
        const int slot = irSlotOfTransfer(transfer);
        const QByteArray record = codec::unpack7BitBytes(r.payload.mid(1));
        if (slot < 0 || record.size() < 36) return std::nullopt;
        IrSlot &s = irSlots[std::size_t(slot)];
        s.name = record.mid(4, 32);
        s.crc = irCrc(s.name, s.samples);
        return QByteArray(1, char(transfer));
    });
    setUpIrDelete();
    // Device information (command 14, one parameter byte): model information (5), settings information (4),
    // the short record (1).
    onPackagedRead(14, [this](const QByteArray &params) -> std::optional<QByteArray> {
        switch (byteAt(params, 0)) {
        case 5: return modelInfo;
        case 4: return settingsInfo;
        case 1: return QByteArray::fromHex("0001");
        default: return std::nullopt;
        }
    });
    // The EXP assignment written back (header [4]): its bytes replace the start of the record; a write of
    // another header, an empty one or a refused one (refuseExpWrites) is not taken.
    onPackagedWrite(14, [this](const QByteArray &params, const QByteArray &data) {
        if (byteAt(params, 0) != 4 || data.isEmpty() || refuseExpWrites) return false;
        settingsInfo.replace(0, std::min(data.size(), settingsInfo.size()), data.left(settingsInfo.size()));
        return true;
    });
}

QByteArray VirtualVk5a::makePreset(int n, int sceneIndex) const {
    QByteArray r = freshRecord(n, sceneIndex, {6, 8, 17, 14, 6, 14, 10, 6, 16, 5, 3, 6}, 100 + (n % 40) + 10 * sceneIndex, 11,
                               QStringLiteral("Stomp %1").arg(n + 1, 2, 10, QLatin1Char('0')));
    // The bytes that name a choice hold one the device knows: the IR mode (0 mono, 1 stereo), each side's
    // built-in cabinet, its microphone and position, the loop mode and the routing.
    using Ir = control::StompIrLayout;
    r[kIrOffset + Ir::stereo] = char(n % 2);
    r[kIrOffset + Ir::at(true, Ir::slot)] = char(n % 47);
    r[kIrOffset + Ir::at(true, Ir::mic)] = char(n % 8);
    r[kIrOffset + Ir::at(true, Ir::position)] = char((n * 3) % 20);
    r[kIrOffset + Ir::at(false, Ir::slot)] = char((n + 11) % 47);
    r[kIrOffset + Ir::at(false, Ir::mic)] = char((n + 3) % 8);
    r[kIrOffset + Ir::at(false, Ir::position)] = char((n * 7) % 20);
    r[kSrOffset + 4] = char(n % 2);
    r[kRoutOffset + 2] = char((n / 2) % 2);
    // The model numbers of the blocks with short model lists stay inside them (three compressors, four EQs,
    // one gate): a number past the list made the editor show "--" for the block's model.
    r[kCmpOffset + 1] = char(n % 3);
    r[kEqOffset + 1] = char((n + 3) % 4);
    r[kNgOffset + 1] = 0;
    return r;
}

void VirtualVk5a::setUpIrDelete() {
    onFramed(22, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        if (r.payload.isEmpty()) return std::nullopt;
        const int index = byteAt(r.payload, 0);
        const int slot = kFirstUserIrSlot + index;
        if (slot >= int(irSlots.size())) return std::nullopt;
        IrSlot &s = irSlots[std::size_t(slot)];
        s.name = nameBlock(QStringLiteral("--------"));
        s.samples.clear();
        s.crc = irCrc(s.name, s.samples);
        return QByteArray(1, char(index));
    });
}

int VirtualVk5a::irSlotOfTransfer(int transferSlot) const {
    const int slot = transferSlot < kFirstUserIrSlot ? transferSlot + kFirstUserIrSlot : transferSlot;
    return slot < int(irSlots.size()) ? slot : -1;
}

QByteArray VirtualVk5a::deviceStateBytes() const {
    QByteArray d(4, '\0');
    d[0] = char(presetNumber & 0x7F);
    d[1] = char(blockSlot & 0x7F);
    d[2] = char(scene & 0x7F);
    return d;
}

void VirtualVk5a::onControlChange(int, int controller, int value) {
    if (controller == kSceneCc) {
        if (value < kSceneCount) scene = value;
        return;
    }
    for (int i = 0; i < kVk5aBlockBytes; ++i) {
        if (byteAt(midiParams, i) == controller && controller != 0) setEditByte(i, value);
    }
}

// ---------------------------------------------------------------- ZRB-7K

namespace {
// ng 6, cmp 6, efx 8, amp 10, ir 8, eq 14, mod 6, dly 8, rvb 6 byte groups; then four single bytes, chain
// order and name.
constexpr int kRb7kTempoHigh = 74, kRb7kTempoLow = 75, kRb7kChainOrder = 76, kRb7kName = 88;
} // namespace

VirtualRb7k::VirtualRb7k()
    : VirtualPresetDevice(kPresetCount, 1, kRecordSize, Layout{kRb7kName, 24, kRb7kTempoHigh, kRb7kTempoLow, kRb7kChainOrder, 12}) {
    settings = QByteArray(codec::SystemSettingsRb7k::kSize, '\0');
    versionDeviceText = modelName();
    setFirmware(1, 1, 1);
    registerVersionHandler();
    // A device as it leaves the box: flat global EQ, USB levels at 0 dB in the Normal routing, a quiet
    // microphone path.
    for (int i = 0; i < 3; ++i) settings[kGlobalEqOffset + i] = char(50);
    settings[kUsbOffset + 0] = char(50);
    settings[kUsbOffset + 1] = char(50);
    settings[kUsbOffset + 2] = char(1);
    settings[kMicPodOffset + 0] = char(60);
    settings[kMicPodOffset + 1] = char(30);
    settings[kMicPodOffset + 2] = char(40);
    for (int i = 0; i < drum.size(); ++i) drum[i] = char(i == 1 ? 100 : 0);
    // Factory IRs in slots 0..49 (the app reads the first 20), user IRs in 50..69, four of them named.
    irFirstUserSlot = kFirstUserIrSlot;
    fillIrSlots(kIrSlotTotal, kFirstUserIrSlot);
    fillBlackbox(10, 0);
    setUpPresets();

    onFramed(20, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return codec::pack7BitBytes(settings); });
    // The whole settings record written back (20/1, 7-bit form); another size is refused with [1].
    onFramed(20, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        const auto record = codec::tryUnpack7BitBytes(r.payload);
        if (refuseSettingsWrites || !record || record->size() != settings.size()) return QByteArray(1, '\x01');
        settings = *record;
        return QByteArray(1, '\0');
    });
    onFramed(21, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return deviceStateBytes(); });
    onFramed(25, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return drum; });
    onFramed(25, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        for (int i = 0; i < std::min<qsizetype>(drum.size(), r.payload.size()); ++i) drum[i] = r.payload[i];
        return QByteArray(1, '\0');
    });
    setUpUserIrSlots();
    onFramed(117, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        // A module status message (the preset, IR and model transfers' steps): acknowledged and kept, as every
        // family's device does; only the bare request is the reset of all presets.
        if (!r.payload.isEmpty()) {
            specialCommands << r.payload.mid(2);
            return QByteArray(1, '\0');
        }
        ++resetCount;
        for (int n = 0; n < presetCount(); ++n) presets[std::size_t(n)][0] = makePreset(n, 0);
        selectPreset(presetNumber);
        // Then the device reports its progress as reports of the request (the command record: 117, its
        // direction, then the data with the status first): started at once, finished once the presets are written.
        const auto report = [this](int status) {
            QByteArray record = QByteArray::fromHex("7501");
            record.append(char(status));
            record.append(QByteArray(5, '\0'));
            return frame(117, 1, record);
        };
        sendUnsolicited(report(0), 20);
        sendUnsolicited(report(2), kResetMs);
        return QByteArray(1, '\0');
    });
}

QByteArray VirtualRb7k::makePreset(int n, int sceneIndex) const {
    QByteArray r = freshRecord(n, sceneIndex, {6, 6, 8, 10, 8, 14, 6, 8, 6}, 90 + (n % 50), 9,
                               QStringLiteral("Rig %1").arg(n + 1, 2, 10, QLatin1Char('0')));
    // Each block's model byte names a model of its list (ng 1, cmp 3, efx 14, amp 50 built-in, eq 2, mod 13,
    // dly 7, rvb 6 models), so an editor finds the parameters of the model the device plays.
    const int offsets[] = {0, 6, 12, 20, 38, 52, 58, 66};
    const int models[] = {1, 3, 14, 50, 2, 13, 7, 6};
    for (int k = 0; k < 8; ++k) r[offsets[k] + 1] = char((n + k) % models[k]);
    // The ir block (from byte 30): user IR slot in byte 1, cab index in byte 2.
    r[30 + 1] = 0;
    r[30 + 2] = char(n % 20);
    fillIrBlock(r, n);
    return r;
}

void VirtualRb7k::fillIrBlock(QByteArray &r, int n) {
    constexpr int kIr = 30;
    r[kIr + 1] = char(n % 5 == 4 ? kFirstUserIrSlot + (n / 5) % 4 : n % kIrSlotCount);
    r[kIr + 3] = char(n % 3);
}

void VirtualRb7k::setUpUserIrSlots() {
    const int total = kFirstUserIrSlot + kUserIrSlotCount;
    irSlots.resize(std::size_t(total));
    static const char *userNames[] = {"OD S112", "Studio 412", "Room V30", "Bright 212"};
    for (int i = 0; i < kUserIrSlotCount; ++i) {
        IrSlot &s = irSlots[std::size_t(kFirstUserIrSlot + i)];
        s.name = nameBlock(i < 4 ? QString::fromLatin1(userNames[i]) : QStringLiteral("--------"));
        s.samples = i < 4 ? defaultIrSamples(kFirstUserIrSlot + i) : std::vector<float>{};
        s.crc = irCrc(s.name, s.samples);
    }
    irFirstUserSlot = kFirstUserIrSlot;
    registerIrCommand87(total);
}

QByteArray VirtualRb7k::deviceStateBytes() const {
    QByteArray d(3, '\0');
    d[0] = char(blockSlot & 0x7F);
    d[1] = char(presetNumber & 0x7F);
    return d;
}

int VirtualRb7k::presetLevel() const { return byteAt(editBuffer.at(0), kLevelCc); }

void VirtualRb7k::onControlChange(int, int controller, int value) {
    if (controller == kBlockSelectCc) {
        blockSlot = value;
        return;
    }
    if (controller >= 0 && controller <= kLevelCc) {
        setEditByte(controller, value & 0x7F);
        return;
    }
    for (const auto &[first, offset] : {std::pair{kGlobalEqCc, kGlobalEqOffset}, std::pair{kUsbCc, kUsbOffset},
                                        std::pair{kMicPodCc, kMicPodOffset}}) {
        if (controller >= first && controller < first + 3) settings[offset + controller - first] = char(value & 0x7F);
    }
}

void VirtualVk5a::setFirmware(int major, int minor, int patch) {
    versionFirmwareText = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

void VirtualRb7k::setFirmware(int major, int minor, int patch) {
    versionFirmwareText = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

} // namespace zyvo::virtual_devices
