#include "virtual_devices/virtual_qt40.h"

#include "app/catalog/chain_blocks.h"
#include "app/catalog/qt40_models.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/codec/byte_utils.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zyvo::virtual_devices {

using links::byteAt;

namespace {

constexpr int kBlockSize = 18;
constexpr int kBlockCount = 16;
constexpr int kLayoutOffset = 288;
constexpr int kTempoOptionOffset = 289;
constexpr int kTempoHighOffset = 290;
constexpr int kTempoLowOffset = 291;
constexpr int kSwitchOffset = 292;
constexpr int kExtrasOffset = 308;
constexpr int kLevelOffset = 342;

// The chain every fresh preset starts with: gate, compressor, drive, amp, cab, EQ, modulation, delay,
// reverb, then empty tiles.
const QList<catalog::Qt40BlockType> &defaultChain() {
    using T = catalog::Qt40BlockType;
    static const QList<T> chain{T::nr, T::cmp, T::efx, T::amp, T::cab, T::eq, T::mod, T::dly, T::rvb};
    return chain;
}

} // namespace

VirtualQt40::VirtualQt40() {
    settings = QByteArray(codec::SystemSettingsQt40::kSize, '\0');
    setFirmware(1, 1, 1);
    // A device out of the box: a flat global EQ, the console's five levels and its mix at the middle.
    static constexpr int kFlatEq[12] = {0, 50, 50, 50, 50, 50, 50, 50, 100, 50, 0, 0};
    for (int i = 0; i < 12; ++i) settings[*settingsRecordOffset(0x10 + i)] = char(kFlatEq[i]);
    for (int i : {0, 2, 4, 6, 8, 10}) settings[*settingsRecordOffset(0x20 + i)] = char(50);
    // Every unit leaves the factory with the same presets, and building them walks the model tables, so
    // they are built once and each device starts from a copy.
    static const std::vector<Scenes> factoryPresets = [] {
        std::vector<Scenes> out(kPresetCount);
        for (int n = 0; n < kPresetCount; ++n) {
            for (int s = 0; s < kSceneCount; ++s) out[std::size_t(n)][std::size_t(s)] = makePreset(n, s);
        }
        return out;
    }();
    presets = factoryPresets;
    record120 = QByteArray(12, '\0');
    for (int i = 0; i < 6; ++i) record120[2 * i] = char(100 + 10 * i);
    fillIrSlots(kIrSlotCount, 60);
    fillBlackbox(kCaptureSlotCount, 4);
    // A preset saved to a slot: parameters [number low, number high, scene], the scene's record as data. The
    // slot keeps it, and the edit buffer too when the slot is the preset being played.
    onPackagedWrite(12, [this](const QByteArray &params, const QByteArray &data) {
        if (params.size() < 3 || data.isEmpty()) return false;
        const int number = quint8(params[0]) | (quint8(params[1]) << 8);
        const int s = quint8(params[2]);
        if (number >= kPresetCount || s >= kSceneCount) return false;
        const QByteArray record = data.left(343).leftJustified(343, '\0');
        presets[std::size_t(number)][std::size_t(s)] = record;
        if (number == presetNumber) editBuffer[std::size_t(s)] = record;
        return true;
    });
    // A chain reorder (command 13, the same header): the scene of the edit buffer takes the record; nothing is
    // stored until the preset is saved.
    onPackagedWrite(13, [this](const QByteArray &params, const QByteArray &data) {
        if (params.size() < 3 || data.isEmpty()) return false;
        const int number = quint8(params[0]) | (quint8(params[1]) << 8);
        const int s = quint8(params[2]);
        if (number != presetNumber || s >= kSceneCount) return false;
        editBuffer[std::size_t(s)] = data.left(343).leftJustified(343, '\0');
        return true;
    });
    // "setModuleInfo" 99/1 [24, name codes]: the preset being played takes the name in every scene of its edit
    // buffer. The unit answers no request of this command (the app's reply check knows no answer to it).
    onFramed(99, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        if (r.payload.size() < 2 || byteAt(r.payload, 0) != 24) return std::nullopt;
        const QByteArray codes = r.payload.mid(1, 24).leftJustified(24, '\0');
        for (auto &p : editBuffer) {
            codec::PresetRecord343 record;
            record.fromBytes(p);
            record.name.setData(codes);
            p = record.toBytes();
        }
        return std::nullopt;
    });
    selectPreset(0);

    // ---- reads ----
    onFramed(20, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return codec::pack7BitBytes(settings); });
    onFramed(21, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return deviceStateBytes(); });
    // The whole settings record written back (20/1, 7-bit form); another size is refused with [1].
    onFramed(20, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        const auto record = codec::tryUnpack7BitBytes(r.payload);
        if (!record || record->size() != settings.size()) return QByteArray(1, '\x01');
        settings = *record;
        return QByteArray(1, '\0');
    });
    // The slot command (module and status: start, end, reset or change success of an IR or model slot)
    // is taken and answered with what it carried, so a transfer does not wait out its time-outs.
    onFramed(117, 1, [](const VirtualRequest &r) -> std::optional<QByteArray> { return r.payload; });
    versionDeviceText = QStringLiteral("QT-40");
    versionFirmwareText = QStringLiteral("1.1.1");
    registerVersionHandler();
    onFramed(111, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return tunerRecord; });
    onFramed(111, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        for (int i = 0; i < std::min<qsizetype>(5, r.payload.size()); ++i) tunerRecord[i] = r.payload[i];
        return QByteArray(1, '\0');
    });
    onFramed(24, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> { return loopRecord; });
    onFramed(24, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        for (int i = 0; i < std::min<qsizetype>(6, r.payload.size()); ++i) loopRecord[i] = r.payload[i];
        return loopRecord;
    });
    onFramed(4, 0, [this](const VirtualRequest &) -> std::optional<QByteArray> {
        if (!firmwareAtLeast(1, 0, 5)) return std::nullopt;
        QByteArray d(8, '\0');
        d[4] = char(languageZh ? 1 : 0);
        return d;
    });
    // Scene tempos of a preset (payload preset low, high, scene) or of the current one (no payload): per
    // scene the option, high and low bytes, padded to 12 bytes.
    onFramed(3, 0, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        if (!firmwareAtLeast(1, 0, 5)) return std::nullopt;
        int n = presetNumber;
        if (r.payload.size() >= 2) n = (byteAt(r.payload, 0) & 0x7F) | ((byteAt(r.payload, 1) & 0x7F) << 7);
        if (n < 0 || n >= kPresetCount) return std::nullopt;
        const Scenes &src = n == presetNumber ? editBuffer : presets[std::size_t(n)];
        QByteArray d;
        for (int k = 0; k < kSceneCount; ++k) {
            const QByteArray &p = src[std::size_t(k)];
            d.append(p[kTempoOptionOffset]);
            d.append(p[kTempoHighOffset]);
            d.append(p[kTempoLowOffset]);
        }
        d.append(QByteArray(12 - d.size(), '\0'));
        return d;
    });
    // Tempo write: bank low, bank high, tempo high, tempo low, kind. It sets the tempo of every scene of
    // the edit buffer.
    onFramed(3, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        if (r.payload.size() < 4) return QByteArray(1, '\1');
        for (auto &p : editBuffer) {
            p[kTempoHighOffset] = char(byteAt(r.payload, 2) & 0x7F);
            p[kTempoLowOffset] = char(byteAt(r.payload, 3) & 0x7F);
        }
        // The synced delays follow the tempo: a quarter note for each delay's time and a dotted eighth for
        // its right time, as the delay-time record reports them.
        const int bpm = ((byteAt(r.payload, 2) & 0x7F) << 7) | (byteAt(r.payload, 3) & 0x7F);
        if (bpm > 0 && record120.size() >= 12) {
            const int quarter = std::min(0xFFFF, int(std::lround(60000.0 / bpm)));
            const int dottedEighth = int(std::lround(quarter * 0.75));
            for (int i = 0; i < 3; ++i) {
                record120[4 * i] = char(quarter & 0xFF), record120[4 * i + 1] = char(quarter >> 8);
                record120[4 * i + 2] = char(dottedEighth & 0xFF), record120[4 * i + 3] = char(dottedEighth >> 8);
            }
        }
        return QByteArray(1, '\0');
    });
    // The current preset's scene: params 0, 0, scene.
    onPackagedRead(12, [this](const QByteArray &params) -> std::optional<QByteArray> {
        const int s = byteAt(params, 2);
        if (s >= kSceneCount) return std::nullopt;
        return editBuffer[std::size_t(s)];
    });
    // A stored preset's scene: params n low byte, n high byte, scene.
    onPackagedRead(11, [this](const QByteArray &params) -> std::optional<QByteArray> {
        const int n = byteAt(params, 0) | (byteAt(params, 1) << 8);
        const int s = byteAt(params, 2);
        if (n >= kPresetCount || s >= kSceneCount) return std::nullopt;
        return presets[std::size_t(n)][std::size_t(s)];
    });
    // Saving a scene into a stored preset (same params); the current preset's edit buffer follows.
    onPackagedWrite(11, [this](const QByteArray &params, const QByteArray &data) {
        const int n = byteAt(params, 0) | (byteAt(params, 1) << 8);
        const int s = byteAt(params, 2);
        if (n >= kPresetCount || s >= kSceneCount || data.isEmpty()) return false;
        QByteArray record = data.left(codec::PresetRecord343::kSize);
        record.append(QByteArray(codec::PresetRecord343::kSize - record.size(), '\0'));
        presets[std::size_t(n)][std::size_t(s)] = record;
        if (n == presetNumber) editBuffer[std::size_t(s)] = record;
        return true;
    });
    onPackagedRead(14, [this](const QByteArray &params) -> std::optional<QByteArray> {
        switch (params.isEmpty() ? -1 : quint8(params[0])) {
        case 1: return shortInfo;
        case 4: return settingsInfo;
        case 5: return modelInfo;
        default: return std::nullopt;
        }
    });
    onPackagedRead(120, [this](const QByteArray &) -> std::optional<QByteArray> {
        if (!firmwareAtLeast(1, 1, 1)) return std::nullopt;
        return record120;
    });
    // The custom display picture: exactly one frame of the display, nothing else.
    onPackagedWrite(97, [this](const QByteArray &, const QByteArray &data) {
        if (data.size() != 854 * 480 * 2) return false;
        displayPicture = data;
        ++displayPictureWrites;
        return true;
    });
    registerBlackboxHandlers();
    registerIrCommand87(kIrSlotCount);
}

namespace {

// How many values a chooser parameter of the catalogue takes; none for a knob or slider.
std::optional<int> choiceCount(const catalog::ModelParam &p) {
    using K = catalog::ParamControlKind;
    switch (p.kind) {
    case K::ampInput2: return 2;
    case K::ampInput4: return 8;
    case K::modKey: return 12;
    case K::efxModel: return 4;
    case K::verticalSwitch:
    case K::horiSwitch: return 2;
    default: break;
    }
    if (!p.optionLabels.isEmpty()) return int(p.optionLabels.size());
    return std::nullopt;
}

// The catalogue builds a model list afresh on each call, and the factory presets ask for the same few
// kinds thousands of times. Only the built-in models are used, which no device information changes.
const QList<catalog::EffectModel> &factoryModels(catalog::Qt40BlockType kind) {
    static std::map<catalog::Qt40BlockType, QList<catalog::EffectModel>> known;
    auto it = known.find(kind);
    if (it == known.end()) it = known.emplace(kind, catalog::qt40ModelsForBlockType(kind)).first;
    return it->second;
}

// A factory block keeps its choosers inside their choices, as a real device's factory presets do: the
// spread-out test values would otherwise land beyond the option lists.
void keepChoicesInRange(catalog::Qt40BlockType kind, int model, char *params) {
    const auto &models = factoryModels(kind);
    if (model < 0 || model >= models.size()) return;
    for (const auto &p : models[model].params) {
        const int at = int(p.index);
        if (at < 0 || at >= 15) continue;
        if (const auto count = choiceCount(p); count && *count > 0) params[at] = char(quint8(params[at]) % *count);
    }
    // The older amps' power-amp kind (parameter 8) is one of five.
    if (kind == catalog::Qt40BlockType::amp && model < 28) params[8] = char(quint8(params[8]) % 5);
}

} // namespace

QByteArray VirtualQt40::makePreset(int n, int sceneIndex) {
    codec::PresetRecord343 r;
    QByteArray blocks(kBlockSize * kBlockCount, '\0');
    const auto &chain = defaultChain();
    for (int slot = 0; slot < kBlockCount; ++slot) {
        char *b = blocks.data() + kBlockSize * slot;
        // The serial layout turns the chain round at slots 7 and 8: they hold no block, and the chain goes on
        // from slot 9 on the second row.
        const bool turn = catalog::isSpacerSlot(0, slot).value_or(false);
        const int at = slot < 7 ? slot : slot - 2;
        if (!turn && at < chain.size()) {
            const auto kind = chain[at];
            const int models = int(factoryModels(kind).size());
            b[0] = char(((slot + n) % 4 == 3) ? catalog::kQt40BlockOffByte : catalog::kQt40BlockOnByte);
            b[1] = char(catalog::qt40BlockCode(kind) & 0x1F);
            b[2] = char((n + slot) % std::clamp(models, 1, 5));
            for (int p = 3; p < kBlockSize; ++p) b[p] = char((n * 7 + slot * 5 + p * 3 + sceneIndex * 11) % 101);
            keepChoicesInRange(kind, quint8(b[2]), b + 3);
        } else {
            b[0] = char(catalog::kQt40BlockOffByte);
            b[1] = char(catalog::qt40BlockCode(catalog::Qt40BlockType::empty) & 0x1F);
        }
    }
    // The second factory preset also holds a send/return block (in branch mode) and an empty place, so
    // that every kind of block editor can be reached on the virtual device.
    if (n == 1) {
        char *sr = blocks.data() + kBlockSize * 11;
        sr[0] = char(catalog::kQt40BlockOnByte);
        sr[1] = char(catalog::qt40BlockCode(catalog::Qt40BlockType::sr) & 0x1F);
        sr[2] = 0;
        sr[3] = 1, sr[4] = char(50 + 10 * sceneIndex), sr[5] = 60;
        char *place = blocks.data() + kBlockSize * 12;
        place[0] = char(catalog::kQt40BlockOffByte);
        place[1] = char(catalog::qt40BlockCode(catalog::Qt40BlockType::bp) & 0x1F);
    }
    r.blocks.setData(blocks);
    r.layoutMode.setValue(0);
    r.tempoOption.setValue(0);
    const int bpm = 100 + (n % 40) + 10 * sceneIndex;
    r.tempoHigh.setValue(bpm >> 7);
    r.tempoLow.setValue(bpm & 0x7F);
    r.name.setData(nameBlock(QStringLiteral("Preset %1").arg(n + 1, 3, 10, QLatin1Char('0')), 24));
    r.level.setValue(48); // 0 dB
    return r.toBytes();
}

void VirtualQt40::setFirmware(int major, int minor, int patch) {
    settings[0] = char(major);
    settings[1] = char(minor);
    settings[2] = char(patch);
}

QString VirtualQt40::firmware() const {
    return QStringLiteral("%1.%2.%3").arg(byteAt(settings, 0)).arg(byteAt(settings, 1)).arg(byteAt(settings, 2));
}

bool VirtualQt40::firmwareAtLeast(int major, int minor, int patch) const {
    const int have = (byteAt(settings, 0) << 16) | (byteAt(settings, 1) << 8) | byteAt(settings, 2);
    return have >= ((major << 16) | (minor << 8) | patch);
}

std::unique_ptr<codec::PresetRecord343> VirtualQt40::presetScene(int preset, int sceneIndex) const {
    auto r = std::make_unique<codec::PresetRecord343>();
    r->fromBytes(presets.at(std::size_t(preset)).at(std::size_t(sceneIndex)));
    return r;
}

std::unique_ptr<codec::PresetRecord343> VirtualQt40::editScene(int sceneIndex) const {
    auto r = std::make_unique<codec::PresetRecord343>();
    r->fromBytes(editBuffer.at(std::size_t(sceneIndex)));
    return r;
}

QString VirtualQt40::presetName(int preset) const { return codec::bytesToText(presetScene(preset, 0)->name.data()); }

void VirtualQt40::setPresetName(int preset, const QString &name) {
    for (int s = 0; s < kSceneCount; ++s) {
        auto r = presetScene(preset, s);
        r->name.setData(nameBlock(name, 24));
        presets[std::size_t(preset)][std::size_t(s)] = r->toBytes();
        if (preset == presetNumber) editBuffer[std::size_t(s)] = r->toBytes();
    }
}

int VirtualQt40::tempo(int preset, int sceneIndex) const {
    const QByteArray &p = preset == presetNumber ? editBuffer[std::size_t(sceneIndex)]
                                                 : presets.at(std::size_t(preset))[std::size_t(sceneIndex)];
    return (byteAt(p, kTempoHighOffset) << 7) | byteAt(p, kTempoLowOffset);
}

void VirtualQt40::selectPreset(int n) {
    if (n < 0 || n >= kPresetCount) return;
    presetNumber = n;
    scene = 0;
    editBuffer = presets[std::size_t(n)];
}

QByteArray VirtualQt40::deviceStateBytes() const {
    QByteArray d(4, '\0');
    d[0] = char(blockSlot & 0x7F);
    d[1] = char(presetNumber & 0x7F);
    d[2] = char((presetNumber >> 7) & 0x7F);
    d[3] = char(scene & 0x7F);
    return d;
}

void VirtualQt40::pressPreset(int n, int gapMs) {
    if (n < 0 || n >= kPresetCount) return;
    selectPreset(n);
    sendControlChange(kChannel, 85, n % 3);
    sendControlChange(kChannel, 84, n / 3, gapMs);
}

void VirtualQt40::pressScene(int sceneIndex) {
    if (sceneIndex < 0 || sceneIndex >= kSceneCount) return;
    scene = sceneIndex;
    sendControlChange(kChannel, 93, sceneIndex);
}

void VirtualQt40::turnParameter(int slot, int parameter, int value) {
    if (slot < 0 || slot >= kBlockCount || parameter < 0 || parameter > 14) return;
    blockSlot = slot;
    setEditByte(kBlockSize * slot + 3 + parameter, value);
    sendControlChange(kChannel, 64, slot);
    sendControlChange(kChannel, 68 + parameter, value);
}

void VirtualQt40::setEditByte(int offset, int value) {
    QByteArray &p = editSceneBytes();
    if (offset >= 0 && offset < p.size()) p[offset] = char(value);
}

void VirtualQt40::applyChainLayout(int layout) {
    // Like the device, a split layout places the divider after the first four blocks and, for split and mix,
    // the mixer after the last; the serial layout takes both out. Every scene of the edit buffer follows.
    const int divCode = catalog::qt40BlockCode(catalog::Qt40BlockType::div) & 0x1F;
    const int mixCode = catalog::qt40BlockCode(catalog::Qt40BlockType::mix) & 0x1F;
    const int emptyCode = catalog::qt40BlockCode(catalog::Qt40BlockType::empty) & 0x1F;
    for (QByteArray &p : editBuffer) {
        if (p.size() <= kLayoutOffset) continue;
        p[kLayoutOffset] = char(layout);
        QList<QByteArray> blocks;
        for (int slot = 0; slot < kBlockCount; ++slot) {
            const QByteArray b = p.mid(kBlockSize * slot, kBlockSize);
            const int code = quint8(b[1]) & 0x1F;
            if (code != divCode && code != mixCode && code != emptyCode) blocks << b;
        }
        auto marker = [](int code) {
            QByteArray b(kBlockSize, '\0');
            b[0] = char(catalog::kQt40BlockOnByte);
            b[1] = char(code);
            return b;
        };
        if (layout == 1 || layout == 2) blocks.insert(std::min<qsizetype>(4, blocks.size()), marker(divCode));
        if (layout == 2) blocks << marker(mixCode);
        while (blocks.size() > kBlockCount) blocks.removeLast();
        for (int slot = 0; slot < kBlockCount; ++slot) {
            QByteArray b = slot < blocks.size() ? blocks[slot] : QByteArray(kBlockSize, '\0');
            if (slot >= blocks.size()) {
                b[0] = char(catalog::kQt40BlockOffByte);
                b[1] = char(emptyCode);
            }
            p.replace(kBlockSize * slot, kBlockSize, b);
        }
    }
}

void VirtualQt40::onControlChange(int channel, int controller, int value) {
    if (channel != kChannel) return;
    switch (controller) {
    case 64:
    case 92:
        if (value < kBlockCount) blockSlot = value;
        return;
    case 65:
        setEditByte(kBlockSize * blockSlot, value ? catalog::kQt40BlockOnByte : catalog::kQt40BlockOffByte);
        return;
    case 84:
        m_pendingBank = value;
        return;
    case 85:
        // The app sends the bank first, then the slot within it.
        if (m_pendingBank) {
            const int n = *m_pendingBank * 3 + value;
            m_pendingBank.reset();
            if (n < kPresetCount) selectPreset(n);
        }
        return;
    case 86: m_settingsAddress = value; return;
    case 87:
        if (const auto at = settingsRecordOffset(m_settingsAddress); at && *at < settings.size()) settings[*at] = char(value & 0x7F);
        return;
    case 88: m_looperField = value; return;
    case 89:
        if (m_looperField >= 0) looperFields[m_looperField] = value;
        return;
    case 90: m_tunerField = value; return;
    case 91:
        if (m_tunerField >= 0) tunerFields[m_tunerField] = value;
        return;
    case 93:
        if (value < kSceneCount) scene = value;
        return;
    case 94: applyChainLayout(value); return;
    case 95: m_switchItem = value; return;
    case 96:
        if (m_switchItem == 16) globalSwitch = value;
        else if (m_switchItem >= 0 && m_switchItem < 16) setEditByte(kSwitchOffset + m_switchItem, value);
        return;
    case 97: m_extraItem = value; return;
    case 98:
        if (m_extraItem >= 0 && m_extraItem < 10) setEditByte(kExtrasOffset + m_extraItem, value);
        return;
    case 100: setEditByte(kLevelOffset, value); return;
    case 67: setEditByte(kBlockSize * blockSlot + 2, value); return; // the selected block's model
    default:
        if (controller >= 68 && controller <= 82) setEditByte(kBlockSize * blockSlot + 3 + (controller - 68), value);
        return;
    }
}

std::optional<int> VirtualQt40::settingsRecordOffset(int address) {
    static constexpr int kStarts[] = {1, 8, 20, 35, 50, 56};
    static constexpr int kSizes[] = {7, 12, 15, 15, 6, 3};
    if (address < 0) return std::nullopt;
    const int block = (address >> 4) & 0x07;
    int index = address & 0x0F;
    if (block > 5) return std::nullopt;
    if (block == 5) {
        if (index != 0) return std::nullopt;
        index = 2;
    }
    if (index >= kSizes[block]) return std::nullopt;
    return kStarts[block] + index;
}


} // namespace zyvo::virtual_devices
