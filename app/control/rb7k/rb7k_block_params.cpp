/*
 * Turns a block's raw preset bytes into editable parameters and back. The block type names the
 * record, its byte 1 picks the model, and the model's parameter list tells which byte each knob
 * uses and how its value is limited and shown. Captured amps have no catalogue entry, so their
 * list is built from the type codes in their header. Writes go through the commands, which store
 * the byte, and then to the device by the CC map.
 */
#include "app/control/rb7k/rb7k_block_params.h"

#include "app/codec/fields.h"
#include "app/codec/ir_records.h"
#include "app/control/rb7k/rb7k_controller.h"

#include <algorithm>
#include <cmath>

namespace zyvo::control {

namespace {

using catalog::Rb7kBlockType;
using catalog::Rb7kModelParam;
using K = catalog::ParamControlKind;

Rb7kModelParam knob(const char *name, int index) {
    Rb7kModelParam p;
    p.name = QString::fromLatin1(name);
    p.index = index;
    return p;
}

bool isOptionKind(K kind) {
    switch (kind) {
    case K::listString:
    case K::verticalSwitch3:
    case K::horiSwitch3:
    case K::efxModel:
    case K::ampInput2:
    case K::ampInput4:
    case K::modKey: return true;
    default: return false;
    }
}

bool isSwitchKind(K kind) { return kind == K::horiSwitch || kind == K::verticalSwitch; }

// The fixed choice counts of the picture kinds that carry no option labels of their own.
int fixedChoiceCount(K kind) {
    switch (kind) {
    case K::efxModel: return 4;
    case K::ampInput2: return 2;
    case K::ampInput4: return 8;
    case K::modKey: return 12;
    default: return 0;
    }
}

const catalog::Rb7kCatalogue &fallbackCatalogue() {
    // Filled once, on the first call, and then shared by all callers; it is used only while the
    // state model holds no catalogue.
    static const catalog::Rb7kCatalogue c = [] {
        catalog::Rb7kCatalogue out;
        catalog::fillRb7kCatalogue(out);
        return out;
    }();
    return c;
}

} // namespace

namespace {
const QStringList kBlockGroupNames{"ng", "cmp", "efx", "amp", "ir", "eq", "mod", "dly", "rvb"};
}

QString rb7kBlockGroupName(Rb7kBlockType type) {
    const int i = int(type);
    return i >= 0 && i < kBlockGroupNames.size() ? kBlockGroupNames[i] : QString();
}

int rb7kBlockSlotOf(const QString &name) {
    // The position in the list equals the type's number, so "amp" gives 3.
    const int i = int(kBlockGroupNames.indexOf(name));
    return i >= 0 ? i : FamilyController::kAllBlocks;
}

// Kinds 0, 1 and 3 have five fixed knobs. For any other kind, first picks the stages: 0 takes the
// tone knobs of second and the output knobs of third, 1 only the tone knobs, 2 the small tone set
// of fourth. For example first 0, second 2, third 1 gives GAIN 0, VOLUME 1, BASS 4, MIDDLE 5,
// TREBLE 6, PRES. 8, DEPTH 9 and LEVEL 10. Unused indexes stay as gaps, because an index decides
// the byte.
QList<Rb7kModelParam> rb7kUserAmpKnobSet(const Rb7kUserAmpCodes &c) {
    if (c.kind == 0 || c.kind == 3)
        return {knob("GAIN", 0), knob("BASS", 1), knob("MIDDLE", 2), knob("TREBLE", 3), knob("OUTPUT", 4)};
    if (c.kind == 1) return {knob("GAIN", 0), knob("BASS", 1), knob("MIDDLE", 2), knob("TREBLE", 3), knob("MASTER", 4)};
    QList<Rb7kModelParam> out;
    // An unknown first code gives an empty list, not even GAIN and VOLUME.
    if (c.first < 0 || c.first > 2) return out;
    out << knob("GAIN", 0) << knob("VOLUME", 1);
    if (c.first <= 1) {
        switch (c.second) {
        case 0:
        case 1: out << knob("BASS", 4) << knob("TREBLE", 5); break;
        case 2:
        case 3: out << knob("BASS", 4) << knob("MIDDLE", 5) << knob("TREBLE", 6); break;
        case 4: out << knob("BASS", 4) << knob("MIDDLE", 5) << knob("MID FREQ", 6) << knob("TREBLE", 7); break;
        default: break;
        }
    }
    if (c.first == 0) {
        switch (c.third) {
        case 1: out << knob("PRES.", 8) << knob("DEPTH", 9) << knob("LEVEL", 10); break;
        case 2: out << knob("LEVEL", 8); break;
        case 3: out << knob("PRES.", 8) << knob("LEVEL", 9); break;
        case 4: out << knob("CUT", 8) << knob("LEVEL", 9); break;
        default: break;
        }
    }
    if (c.first == 2) {
        if (c.fourth == 1) out << knob("TONE", 2);
        else if (c.fourth == 2) out << knob("BASS", 2) << knob("TREBLE", 3);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.index < b.index; });
    return out;
}

std::optional<int> setPercentByteRb(Rb7kCommands &controller, double position, bool inverted, bool computeOnly, int index,
                                    const QString &block) {
    if (std::isnan(position)) return std::nullopt;
    const auto *target = block.isEmpty() ? nullptr : controller.model().currentBlockByName(block);
    // The target is checked before anything is computed, so a refused call leaves the record
    // untouched; computeOnly needs no block at all.
    if (!computeOnly && (!target || index < 0 || index >= target->byteSize())) return std::nullopt;
    // Position 0.256 becomes 26, or 74 when inverted.
    int percent = std::clamp(int(std::lround(position * 100.0)), 0, 100);
    if (inverted) percent = 100 - percent;
    if (computeOnly) return percent;
    controller.setBlockByte(block, index, percent);
    return percent;
}

std::optional<QList<Rb7kModelParam>> rb7kEditorParams(const Rb7kStateModel &controller, Rb7kBlockType type, int model) {
    if (model < 0) return std::nullopt;
    if (type == Rb7kBlockType::amp && model >= catalog::kRb7kBuiltInAmpCount) {
        // Captured amps are numbered straight after the built-in ones, so the first number past
        // them is slot 0. An empty slot has no parameters.
        const int slot = model - catalog::kRb7kBuiltInAmpCount;
        if (slot >= controller.blackBoxList0().size() || !controller.blackBoxList0()[slot]) return std::nullopt;
        const auto &h = *controller.blackBoxList0()[slot];
        return rb7kUserAmpKnobSet({int(h.type.value()), int(h.imageType.value()), int(h.preAmpEQ.value()),
                                   int(h.powerAmpEQ.value()), int(h.stompBoxEQ.value())});
    }
    const auto &catalogue = controller.modelCatalogue() ? *controller.modelCatalogue() : fallbackCatalogue();
    const auto *set = const_cast<catalog::Rb7kCatalogue &>(catalogue).setFor(type);
    if (!set || model >= set->models.size()) return std::nullopt;
    return set->models[model].params;
}

// Each step multiplies the frequency by the same factor: position 0 is 20 Hz, 50 about 141 Hz and
// 100 is 1000 Hz.
double rb7kIrHighPassHz(int position) { return 20.0 * std::pow(50.0, std::clamp(position, 0, 100) / 100.0); }
// Position 50 gives 5000 times 2, so 10000 Hz.
double rb7kIrLowPassHz(int position) { return 5000.0 * std::pow(4.0, std::clamp(position, 0, 100) / 100.0); }

const FamilyController *Rb7kBlockParams::controller() const { return &m_controller.familyPart(); }

std::optional<Rb7kModelParam> Rb7kBlockParams::catalogueParam(BlockParamAddress a) const {
    const auto type = Rb7kBlockType(a.slot);
    const auto *block = m_controller.model().currentBlockByName(rb7kBlockGroupName(type));
    if (!block || block->byteSize() < kRb7kFirstParamByte) return std::nullopt;
    // The model byte is read as unsigned, so numbers above 127 do not turn negative and get
    // refused.
    const auto params = rb7kEditorParams(m_controller.model(), type, quint8(block->byteAt(1)));
    if (!params) return std::nullopt;
    for (const auto &p : *params)
        if (rb7kParamByte(p) == a.param) return p;
    return std::nullopt;
}

std::optional<int> Rb7kBlockParams::value(BlockParamAddress a) const {
    const auto *block = m_controller.model().currentBlockByName(rb7kBlockGroupName(Rb7kBlockType(a.slot)));
    if (!block || a.param < 0 || a.param >= block->byteSize()) return std::nullopt;
    return int(quint8(block->byteAt(a.param)));
}

BlockParamRange Rb7kBlockParams::range(BlockParamAddress a) const {
    const auto p = catalogueParam(a);
    // A byte without a catalogue parameter keeps the plain range.
    if (!p) return {0, 100};
    if (isSwitchKind(p->kind)) return {0, 1};
    if (isOptionKind(p->kind)) {
        const int n = p->optionLabels.isEmpty() ? fixedChoiceCount(p->kind) : int(p->optionLabels.size());
        // Values are option indexes, so 12 choices give 0..11; a kind with neither labels nor a
        // fixed count is held at 0.
        return {0, std::max(0, n - 1)};
    }
    return {0, 100};
}

QString Rb7kBlockParams::text(BlockParamAddress a, int value) const {
    if (Rb7kBlockType(a.slot) == Rb7kBlockType::ir) {
        // The whole hertz: a table entry is cut, not rounded, as the device's own display shows it.
        if (a.param == kRb7kIrHighPassByte) return QString::number(qint64(std::floor(rb7kIrHighPassHz(value) + 1e-9)));
        if (a.param == kRb7kIrLowPassByte) return QString::number(qint64(std::floor(rb7kIrLowPassHz(value) + 1e-9)));
    }
    const auto p = catalogueParam(a);
    if (p && !p->optionLabels.isEmpty()) {
        if (value < 0 || value >= p->optionLabels.size()) return QStringLiteral("--");
        const QString label = p->optionLabels[value];
        // Semitone labels get an explicit plus sign: "3" shows as "+3", "-3" stays, and a label
        // that is no number shows as "0".
        if (p->name == QLatin1String("SEMI NOTE")) {
            bool ok = false;
            const int k = label.toInt(&ok);
            return ok && k >= 1 ? QStringLiteral("+%1").arg(k) : QString::number(ok ? k : 0);
        }
        return label;
    }
    return QString::number(value);
}

bool Rb7kBlockParams::write(BlockParamAddress a, int value) {
    const auto type = Rb7kBlockType(a.slot);
    const QString name = rb7kBlockGroupName(type);
    const int v = range(a).clamp(value);
    // Storing comes first, so a byte the model refuses is never sent.
    if (!m_controller.setBlockByte(name, a.param, v)) return false;
    if (m_controller.model().ccMap()) {
        const auto list = m_controller.model().ccMap()->block(name);
        // The CC list runs parallel to the block's bytes; the same index finds the number.
        if (list && a.param < list->size()) m_controller.sendChainCc(quint8(list->at(a.param)), v);
    }
    return true;
}

} // namespace zyvo::control
