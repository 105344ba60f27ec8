/*
 * Answers questions about the controller's state and a preset's bytes for the block editors: model
 * choices, value bytes, user-amp parameters, free instances, delay times and firmware limits.
 * Firmware version and device language set the amp list's cut, which both the model choices and
 * the user-amp lookup use. The functions change no state, and most return an empty result when the
 * selection, preset or record they need is absent. Pointers they return refer to data the
 * controller holds.
 */
#include "app/control/qt40/qt40_block_queries.h"

#include "app/catalog/qt40_models.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/codec/ir_records.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_protocol_numbers.h"
#include "app/frame/version.h"

#include <algorithm>

namespace zyvo::control {

using catalog::Qt40BlockType;

int qt40AmpListCut(const Qt40StateModel &controller) {
    // The version decides together with the language: firmware 1.0.5 with "en", or with no
    // language reported, gives 71, while "zh" gives 69 on any firmware.
    const bool newFirmware = frame::versionAtLeast(controller.firmwareVersion(), QStringLiteral("1.0.5"));
    // Only the bare locale "zh" counts: a script or country part (traditional Chinese) is another language.
    const bool chinese = controller.deviceLanguage() && *controller.deviceLanguage() == QLatin1String("zh");
    return newFirmware && !chinese ? kQt40AmpCutFull : kQt40AmpCutShort;
}

// The result points into the controller's chain, so do not keep it across a change of the chain.
const catalog::ChainBlockItem *selectedChainItem(const Qt40StateModel &controller) {
    const auto slot = controller.selectedItemSlot();
    if (!slot || *slot < 0 || *slot >= controller.chain().size()) return nullptr;
    return &controller.chain()[*slot];
}

// This is the slot in the device state, which is separate from the page's selectedItemSlot() that
// selectedChainItem uses. The range check keeps a reported number outside the block area from
// being used as a record index.
std::optional<int> selectedBlockSlot(const Qt40StateModel &controller) {
    if (!controller.hasDeviceState()) return std::nullopt;
    const int slot = int(controller.deviceState()->blockSlot.value());
    if (slot < 0 || slot >= catalog::kQt40BlockCount) return std::nullopt;
    return slot;
}

std::optional<QList<catalog::EffectModel>> modelChoicesForBlock(const Qt40StateModel &controller,
                                                                std::optional<Qt40BlockType> kind) {
    const catalog::ChainBlockItem *item = selectedChainItem(controller);
    if (!kind && !item) return std::nullopt;
    const Qt40BlockType type = kind ? *kind : item->type;
    QList<catalog::EffectModel> base;
    // Amp lists come from the device info even when the selected item carries models of its own.
    // For other types the item's models win, but just when no kind was asked for, as a given kind
    // need not be the selected block's.
    if (type == Qt40BlockType::amp) base = catalog::ampModelsForDevice(controller.qt40DeviceInfo());
    else if (!kind && !item->models.isEmpty()) base = item->models;
    else base = catalog::qt40ModelsForBlockType(type);
    if (type != Qt40BlockType::amp) return base;

    const int userSlots = controller.qt40DeviceInfo().userAmpCount;
    if (frame::versionAtLeast(controller.firmwareVersion(), QStringLiteral("1.0.5"))) {
        const int cut = qt40AmpListCut(controller);
        // The cut is a position, so one is added to get a count: cut 71 with 10 user slots keeps
        // 71 + 1 + 10 = 82 entries.
        return base.mid(0, std::max(0, cut + 1 + userSlots));
    }
    QList<catalog::EffectModel> kept;
    const int length = int(base.size());
    for (int j = 0; j < length - 1; ++j) {
        // A list of 100 entries keeps positions 0 to 97 here. With user slots the next step
        // shortens that again: 10 of them leave 69 + 1 + 10 = 80 entries.
        if (j <= kQt40AmpCutShort + 1 || (j >= kQt40OldFirmwareExtraStart && j < length - 2)) kept << base[j];
    }
    if (userSlots > 0) kept = kept.mid(0, kQt40AmpCutShort + 1 + userSlots);
    return kept;
}

QList<int> blockValueBytes(const catalog::Qt40PresetRecord &preset, int slot) {
    if (slot < 0 || slot >= catalog::kQt40BlockCount) return {};
    const QByteArray bytes = catalog::presetBlockBytes(preset, slot);
    QList<int> out;
    // The quint8 cast keeps bytes above 127 from turning negative. The second bound ends the list
    // early if the block's bytes are short.
    for (int i = Qt40BlockByte::model; i < catalog::kQt40BlockSize && i < bytes.size(); ++i) out << int(quint8(bytes[i]));
    return out;
}

std::optional<SelectedBlockInfo> selectedBlockInfo(const Qt40StateModel &controller) {
    const auto slot = selectedBlockSlot(controller);
    const auto *preset = controller.currentBankPreset();
    if (!slot || !preset) return std::nullopt;
    SelectedBlockInfo info;
    info.valueBytes = blockValueBytes(*preset, *slot);
    // Index 0 is read next as the model number, so an empty list has to stop here.
    if (info.valueBytes.isEmpty()) return std::nullopt;
    info.model = info.valueBytes[0];
    return info;
}

QList<catalog::ModelParam> userAmpModelParamsQt40(const codec::BlackboxInfoT &header) {
    using catalog::makeModelParam;
    QList<catalog::ModelParam> out;
    // The index given is the block's parameter number on the device, which is why the numbers
    // below may leave gaps.
    auto add = [&out](const char *name, int index) { out << makeModelParam(QString::fromLatin1(name), index); };
    const int type = int(header.type.value());
    if (type == 0 || type == 3) {
        add("INPUT", 0), add("BASS", 1), add("MIDDLE", 2), add("TREBLE", 3), add("OUTPUT", 4);
        return out;
    }
    if (type == 1) {
        add("GAIN", 0), add("BASS", 1), add("MIDDLE", 2), add("TREBLE", 3), add("MASTER", 4);
        return out;
    }
    // For the remaining types the image type chooses the controls, and the EQ codes fill in the
    // rest. Image 0 with pre-amp EQ 2 and power-amp EQ 3 gives GAIN 0, VOLUME 1, BASS 4, MIDDLE 5,
    // TREBLE 6, PRES. 8 and LEVEL 9. Codes without a case add nothing.
    const int image = int(header.imageType.value());
    if (image == 0 || image == 1 || image == 2) add("GAIN", 0), add("VOLUME", 1);
    if (image == 0 || image == 1) {
        switch (int(header.preAmpEQ.value())) {
        case 0:
        case 1: add("BASS", 4), add("TREBLE", 5); break;
        case 2:
        case 3: add("BASS", 4), add("MIDDLE", 5), add("TREBLE", 6); break;
        case 4: add("BASS", 4), add("MIDDLE", 5), add("MID FREQ", 6), add("TREBLE", 7); break;
        default: break;
        }
    }
    if (image == 0) {
        switch (int(header.powerAmpEQ.value())) {
        case 1: add("PRES.", 8), add("DEPTH", 9), add("LEVEL", 10); break;
        case 2: add("LEVEL", 8); break;
        case 3: add("PRES.", 8), add("LEVEL", 9); break;
        case 4: add("CUT", 8), add("LEVEL", 9); break;
        default: break;
        }
    }
    if (image == 2) {
        switch (int(header.stompBoxEQ.value())) {
        case 1: add("TONE", 2); break;
        case 2: add("BASS", 2), add("TREBLE", 3); break;
        default: break;
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.index < b.index; });
    return out;
}

const codec::BlackboxInfoT *userAmpHeaderForModel(const Qt40StateModel &controller, int model) {
    if (model < qt40AmpListCut(controller) + 1) return nullptr;
    // Model 100 is position 100 - 98 = 2 in the reported headers. Numbers between the cut and 98
    // give a negative position and so no header.
    const int position = model - kQt40UserAmpModelBase;
    const auto &headers = controller.blackBoxList0();
    if (position < 0 || position >= headers.size()) return nullptr;
    return headers[position].get();
}

int countBlocksOfType(const Qt40StateModel &controller, Qt40BlockType kind) {
    return int(std::count_if(controller.chain().begin(), controller.chain().end(),
                             [kind](const catalog::ChainBlockItem &item) { return item.type == kind; }));
}

// With a limit of 2 and instance 1 in use, the result is 0; with 0 and 1 in use it is -1. A chain
// item without an instance counts as using 0.
int nextFreeBlockInstanceQt40(const Qt40StateModel &controller, Qt40BlockType kind) {
    if (kind == Qt40BlockType::bp) return 0;
    const int limit = catalog::qt40BlockSecondValue(kind);
    if (countBlocksOfType(controller, kind) >= limit) return -1;
    QList<int> used;
    for (const auto &item : controller.chain())
        if (item.type == kind) used << item.instance.value_or(0);
    for (int i = 0; i < limit; ++i)
        if (!used.contains(i)) return i;
    return -1;
}

std::optional<DelayTimes> delayTimesOfInstance(const Qt40StateModel &controller, int instance) {
    if (instance < 0 || instance > 2 || !controller.record120()) return std::nullopt;
    const QByteArray &r = *controller.record120();
    // Each instance takes four bytes: instance 1 starts at 4, with its main time in bytes 4 and 5
    // and its right time in 6 and 7.
    const int at = instance * 4;
    // A short record leaves the instances it does not reach without times.
    if (r.size() < at + 4) return std::nullopt;
    // Times are stored low byte first: F4 01 reads as 244 + 256 = 500 ms. Without the quint8 casts
    // a byte above 127 would be sign-extended and spoil the sum.
    auto word = [&r](int i) { return int(quint8(r[i])) | int(quint8(r[i + 1])) << 8; };
    return DelayTimes{word(at), word(at + 2)};
}

std::optional<int> currentSceneIndex(const Qt40StateModel &controller) {
    if (!controller.hasDeviceState()) return std::nullopt;
    return int(controller.deviceState()->scene.value());
}

// The preset is written to bytes and read back into the older layout, so the caller owns an
// independent record and changing it leaves the preset untouched.
std::unique_ptr<codec::Preset288Record> legacyPresetStructCopy(const catalog::Qt40PresetRecord &preset) {
    auto copy = std::make_unique<codec::Preset288Record>();
    copy->fromBytes(preset.toBytes());
    return copy;
}

int minimumTempoQt40(const Qt40StateModel &controller) {
    return frame::versionAtLeast(controller.firmwareVersion(), QStringLiteral("1.1.1")) ? 30 : 40;
}

} // namespace zyvo::control
