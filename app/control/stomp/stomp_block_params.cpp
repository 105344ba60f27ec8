/*
 * Gives the block parameters of the current preset as values, ranges and display texts, and passes
 * writes on to the controller. An address is a slot, which is the number of an EffectBlockType,
 * and a byte position inside that block's group. range and text ask catalogueParam first, which
 * finds the parameter description of the model the preset holds; positions without one fall back
 * to fixedRange or the plain number. The free functions translate between list positions, device
 * model numbers and shown levels, some of them depending on which product is connected.
 */
#include "app/control/stomp/stomp_block_params.h"

#include "app/catalog/stomp_catalogue_state.h"
#include "app/catalog/stomp_positions.h"
#include "app/control/stomp/stomp_controller.h"

#include <algorithm>
#include <array>

namespace zyvo::control {

using catalog::EffectBlockType;
using K = catalog::ParamControlKind;

namespace {

// The cabinets that are a plain speaker simulation without microphone positions.
constexpr std::array<int, 2> kNoMicCabs{47, 48};
// How many amps at the head of each product's list have a power-amp stage.
constexpr int kVk5aPowerAmpModels = 28;
constexpr int kVk5mPowerAmpModels = 10;


// The range check has to come before the cast, as the callers take the slot from an address that
// may hold any number.
std::optional<EffectBlockType> blockTypeOfSlot(int slot) {
    if (slot < 0 || slot >= catalog::kEffectBlockTypeCount) return std::nullopt;
    return EffectBlockType(slot);
}

// The IR and routing blocks hold other things at the model's position.
bool hasModelByte(EffectBlockType type) { return type != EffectBlockType::ir && type != EffectBlockType::rout; }

bool is5m() { return catalog::stompProductKind() == catalog::StompProductKind::ZVK5M; }

// The range of a position without a catalogue parameter.
BlockParamRange fixedRange(EffectBlockType type, int position) {
    if (position == StompCcKey::blockOnOffPosition) return {0, 1};
    // For the IR and routing blocks this position is not a model number, so they go on to their
    // own cases below.
    if (position == StompCcKey::blockModelPosition && hasModelByte(type)) return {0, 127};
    switch (type) {
    case EffectBlockType::ir:
        if (position == StompBlockPosition::irStereo) return {0, 1};
        break;
    case EffectBlockType::rout:
        if (position == StompBlockPosition::routParallel) return {0, 1};
        break;
    case EffectBlockType::sr:
        if (position == StompBlockPosition::srMode) return {0, 1};
        break;
    case EffectBlockType::amp:
        if (position == StompBlockPosition::ampPowerType) return {0, 4};
        if (position == StompBlockPosition::ampPowerFirstKnob || position == StompBlockPosition::ampPowerFirstKnob + 1)
            return {0, 100};
        break;
    default: break;
    }
    // Whatever has no narrower range gets 0 to 127.
    return {0, 127};
}

BlockParamRange paramRange(const catalog::StompModelParam &p) {
    const int options = int(p.optionLabels.size());
    switch (p.kind) {
    case K::cricleSlider:
    // Sliders are stored as 0 to 100 whatever unit they show; text() converts a vertical slider's
    // value to the catalogue's range.
    case K::verticalSlider: return {0, 100};
    case K::verticalSwitch:
    case K::horiSwitch:
    case K::ampInput2: return {0, 1};
    case K::verticalSwitch3: return {0, 2};
    case K::efxModel: return {0, 3};
    case K::ampInput4: return {0, 7};
    case K::modKey: return {0, 11};
    case K::horiSwitch3:
    // The last valid value is one below the number of labels: four labels give 0 to 3. Without
    // labels the full range stays open.
    case K::listString: return options > 0 ? BlockParamRange{0, options - 1} : BlockParamRange{0, 127};
    case K::dlyMusicImageBox: break;
    }
    return {0, 127};
}

} // namespace

QString stompBlockKey(EffectBlockType type) {
    switch (type) {
    case EffectBlockType::ng: return QStringLiteral("ng");
    case EffectBlockType::cmp: return QStringLiteral("cmp");
    case EffectBlockType::efx: return QStringLiteral("efx");
    case EffectBlockType::amp: return QStringLiteral("amp");
    case EffectBlockType::ir: return QStringLiteral("ir");
    case EffectBlockType::eq: return QStringLiteral("eq");
    case EffectBlockType::mod: return QStringLiteral("mod");
    case EffectBlockType::dly: return QStringLiteral("dly");
    case EffectBlockType::rvb: return QStringLiteral("rvb");
    case EffectBlockType::sr: return QStringLiteral("sr");
    case EffectBlockType::rout: return QStringLiteral("rout");
    default: return {};
    }
}

// Turns a position in a block's model list into the model number the device uses. On the 5M some
// lists start at an offset, so position and number differ there; otherwise only the user amps are
// renumbered.
int stompModelNumberOfListPosition(int a, EffectBlockType type) {
    using N = StompModelNumbering;
    switch (type) {
    case EffectBlockType::amp: {
        const int entries = int(catalog::ampModelTable().size());
        const int offset = is5m() ? N::vk5mAmpOffset : 0;
        // Position 0 keeps number 0 on the 5M too; the offset applies from position 1 on.
        int d = (is5m() && a != 0) ? a + N::vk5mAmpOffset : a;
        // The last kStompUserAmpSlots entries are the user amps. They are numbered back from the
        // end: the last list entry gets userAmpNumberEnd - 1, the one before it userAmpNumberEnd -
        // 2.
        if (d >= entries + offset - catalog::kStompUserAmpSlots) d = a - entries + N::userAmpNumberEnd;
        // Numbers strictly between the two gap bounds move up by the gap's size. This follows the
        // offset because the bounds are compared with the shifted number, not with the list
        // position.
        if (is5m() && d > N::vk5mAmpGapAfter && d < N::vk5mAmpGapEnd) d += N::vk5mAmpGapSize;
        return d;
    }
    case EffectBlockType::efx: return is5m() ? a + N::vk5mEfxOffset : a;
    case EffectBlockType::mod:
        if (is5m() && catalog::isModSecondBank(catalog::stompCatalogSource())) return a + N::vk5mModSecondBankOffset;
        return a;
    default: return a;
    }
}

// Takes a list position, not a model number: positions 0 to 9 on the 5M and 0 to 27 otherwise have
// the stage.
bool stompAmpHasPowerAmp(int position) { return position < (is5m() ? kVk5mPowerAmpModels : kVk5aPowerAmpModels); }

bool stompCabHasNoMicPage(int cab) { return std::find(kNoMicCabs.begin(), kNoMicCabs.end(), cab) != kNoMicCabs.end(); }

// Maps a stored 0 to 100 onto the shown range. For 20 to 120, p = 50 gives 50 + 20 = 70. For -12
// to 12 the first branch is taken: p = 0 gives -12, p = 50 gives 12 - 12 = 0 and p = 100 gives 12.
double stompLevelShownValue(int p, const catalog::ZYVORange &r) {
    if (r.min < 0 || r.max < 0) return p * (r.max - r.min) / 100.0 - r.max;
    return p * (r.max - r.min) / 100.0 + r.min;
}

int StompBlockParams::slotOfKey(const QString &key) {
    // stompBlockKey gives an empty string for types without a key, so an empty key must be refused
    // or it would match such a type. A key that matches no type ends as kAllBlocks.
    for (int slot = 0; slot < catalog::kEffectBlockTypeCount; ++slot)
        if (!key.isEmpty() && stompBlockKey(EffectBlockType(slot)) == key) return slot;
    return FamilyController::kAllBlocks;
}

const FamilyController *StompBlockParams::controller() const { return &m_controller.familyPart(); }

std::optional<catalog::StompModelParam> StompBlockParams::catalogueParam(BlockParamAddress a) const {
    const auto type = blockTypeOfSlot(a.slot);
    if (!type || !m_controller.model().appState() || a.param < StompCcKey::firstParamPosition) return std::nullopt;
    const catalog::BlockModelSet *set = m_controller.model().appState()->setFor(*type);
    if (!set) return std::nullopt;
    // The model the preset holds decides, even before the page has shown it in the catalogue state.
    catalog::BlockModelSet probe = *set;
    // Only the copy gets the preset's model number, so the shared catalogue state stays as it is.
    // When no model byte can be read, the number already in the state is used.
    if (const auto model = hasModelByte(*type) ? value({a.slot, StompCcKey::blockModelPosition}) : std::nullopt)
        probe.modelNumber = *model;
    const auto model = catalog::currentModelEntryStomp(probe);
    if (!model) return std::nullopt;
    for (const auto &p : model->params)
        if (int(p.index) + StompCcKey::firstParamPosition == a.param) return p;
    return std::nullopt;
}

std::optional<int> StompBlockParams::value(BlockParamAddress a) const {
    const auto type = blockTypeOfSlot(a.slot);
    auto *preset = m_controller.model().currentPreset();
    if (!type || !preset) return std::nullopt;
    auto *field = blockGroupOf(*preset, stompBlockKey(*type));
    // The position is checked against the size of the group, so an address past its end gives no
    // value rather than a read outside it.
    if (!field || a.param < 0 || a.param >= field->byteSize()) return std::nullopt;
    // The cast to quint8 keeps the result in 0 to 255; a byte of 0xC8 reads as 200, not as a
    // negative number.
    return int(quint8(field->byteAt(a.param)));
}

BlockParamRange StompBlockParams::range(BlockParamAddress a) const {
    const auto type = blockTypeOfSlot(a.slot);
    if (!type) return {};
    // The catalogue goes first because the same position can mean a different control from one
    // model to the next.
    if (const auto p = catalogueParam(a)) return paramRange(*p);
    return fixedRange(*type, a.param);
}

QString StompBlockParams::text(BlockParamAddress a, int value) const {
    const auto type = blockTypeOfSlot(a.slot);
    if (type && a.param == StompCcKey::blockModelPosition && hasModelByte(*type) && m_controller.model().appState()) {
        if (const catalog::BlockModelSet *set = m_controller.model().appState()->setFor(*type)) {
            // The copy is set to the value asked about, so the name belongs to that value and not
            // to the model now in the preset. A number without a name falls through to the texts
            // below.
            catalog::BlockModelSet probe = *set;
            probe.modelNumber = value;
            if (const auto name = catalog::currentModelEntry(probe)) return *name;
        }
    }
    const auto p = catalogueParam(a);
    if (!p) return QString::number(value);
    switch (p->kind) {
    case K::verticalSlider: return trimmedNumber(stompLevelShownValue(value, p->range));
    case K::verticalSwitch:
    case K::horiSwitch: {
        const QString on = p->thirdLabel.value_or(QString());
        // A non-zero value shows the third label if there is one; zero, or a missing third label,
        // shows the second.
        return (!on.isEmpty() && value != 0) ? on : p->secondLabel.value_or(QString());
    }
    case K::verticalSwitch3:
    case K::horiSwitch3:
    case K::listString:
        // The clamp keeps the lookup inside the labels: with three labels a value of 9 shows the
        // last one, and a negative value the first.
        if (!p->optionLabels.isEmpty()) return p->optionLabels.value(std::clamp(value, 0, int(p->optionLabels.size()) - 1));
        break;
    default: break;
    }
    return QString::number(value);
}

bool StompBlockParams::write(BlockParamAddress a, int value) {
    const auto type = blockTypeOfSlot(a.slot);
    // A slot outside the block types gives false before the controller is asked; otherwise the
    // result is the controller's own.
    return type && m_controller.setBlockParam(stompBlockKey(*type), a.slot, a.param, value);
}

} // namespace zyvo::control
