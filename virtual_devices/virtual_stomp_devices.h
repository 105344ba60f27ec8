#pragma once

#include "virtual_devices/virtual_device.h"

#include <set>
#include <vector>

namespace zyvo::virtual_devices {

// What the ZVK-5A and the ZRB-7K share: stored presets of a fixed record size and scene count, the edit
// buffer of the current one, program-change selection, the packaged preset reads (11 and 12), tempo (3/0,
// 3/1), the chain-order read (13/0) and the captured-model slots.
class VirtualPresetDevice : public VirtualDevice {
public:
    using Scenes = std::vector<QByteArray>;
    std::vector<Scenes> presets;  // presets[n][scene], recordSize() bytes each
    Scenes editBuffer;            // the current preset as the device plays it
    QByteArray settings;
    // A device that refuses every settings write (20/1) with [1] and keeps its settings.
    bool refuseSettingsWrites = false;
    int presetNumber = 0;
    int scene = 0;
    int blockSlot = 0;
    QByteArray tuner = QByteArray(5, '\0'); // 111/0 and 111/1
    QByteArray loop = QByteArray(6, '\0');  // 24/0 answers it; 24/1 stores the record and answers it
    // Stored presets the device refuses to overwrite: their packaged writes (11) are answered as refused.
    std::set<int> writeProtected;

    int presetCount() const { return m_presetCount; }
    int sceneCount() const { return m_sceneCount; }
    int recordSize() const { return m_recordSize; }

    // Makes n current (edit buffer reloaded, scene 0), as a program change does.
    void selectPreset(int n);
    // A preset picked on the device: selected and reported as a program change on channel 0.
    void pressPreset(int n);
    QString presetName(int n) const;
    void setPresetName(int n, const QString &name);
    int tempo(int n, int sceneIndex = 0) const;

protected:
    struct Layout {
        int nameOffset = 0, nameSize = 16;
        int tempoHighOffset = 0, tempoLowOffset = 0;
        int chainOrderOffset = 0, chainOrderSize = 12;
        int tempoOptionOffset = -1; // the byte the tempo read reports third and a tempo write sets (none: 0)
    };
    VirtualPresetDevice(int presetCount, int sceneCount, int recordSize, Layout layout);
    // Fills the presets with makePreset and registers the shared handlers.
    void setUpPresets();
    virtual QByteArray makePreset(int n, int sceneIndex) const = 0;
    // A fresh record: the block groups of the given sizes from byte 0 (on, a model, parameter values that
    // differ by preset and scene), the tempo, chain order 0..chainLength-1 and the name.
    QByteArray freshRecord(int n, int sceneIndex, std::initializer_list<int> blockSizes, int bpm, int chainLength,
                           const QString &name) const;
    void onProgramChange(int channel, int program) override;
    QByteArray &editSceneBytes();
    void setEditByte(int offset, int value);
    const Layout m_layout;

private:
    int m_presetCount;
    int m_sceneCount;
    int m_recordSize;
};

// A virtual ZVK-5A (the third family): 54 presets of three 142-byte scenes, the 34-byte settings (global EQ
// in bytes 0..3, levels in 4..6, MIDI in 27..30), the version record of "getVersion", the 120-byte CC map answered to "getMidiPara" (15/0), the state 21/0 [preset, slot, scene,
// 0], 120 IR slots answered to "getAllIRCrcAndName" (9/0) and command 16 samples and written by command 16 and
// 9/1, and the device information of command 14. Control changes whose number the CC map gives a preset byte write that byte of the edit
// buffer; the CC map's scene number selects the scene.
class VirtualVk5a : public VirtualPresetDevice {
public:
    static constexpr int kPresetCount = 54;
    static constexpr int kSceneCount = 3;
    static constexpr int kRecordSize = 142;
    static constexpr int kIrSlotCount = 120;
    // CC map: preset byte i (i < 100) is control change 14 + i; then the single numbers.
    static constexpr int kFirstParamCc = 14;
    // Preset bytes 100..110 are control changes 1..11.
    static constexpr int kLowParamCc = 1;
    static constexpr int kLevelCc = 114, kSceneCc = 115, kLooperCc = 116;

    VirtualVk5a();
    // The firmware of the version record; the family opens from 2.0.1, which the device reports unless told
    // otherwise.
    void setFirmware(int major, int minor, int patch) override;
    QString modelName() const override { return QStringLiteral("ZVK-5A"); }
    QString portName() const override { return QStringLiteral("ZYVO ZVK-5A"); }
    QByteArray midiParams; // the CC map, 120 bytes
    // Device information answered to command 14 with parameter 5 (the 558-byte model-assign table: a header
    // byte, 8 reserved bytes, then fixed banks of 3-byte model records) and 4 (settings information).
    // Every model starts with parameter 0 and the range 0..100.
    QByteArray modelInfo = defaultModelAssignTable();
    static QByteArray defaultModelAssignTable();
    // Puts a model's own 3 bytes (parameter, minimum, maximum) at record 'record' of the named bank (ng,
    // cmp, efx, amp, mod, dly, rvb, PL) of modelInfo.
    void setModelAssignRecord(const QString &bank, int record, int param, int minimum, int maximum);
    QByteArray settingsInfo = QByteArray(32, '\0');
    bool refuseExpWrites = false;
    QByteArray deviceStateBytes() const;
    // IR writes (command 16 samples, 9/1 checksum and name): the user slot a transfer slot lands in, or -1.
    static constexpr int kFirstUserIrSlot = 60;
    int irSlotOfTransfer(int transferSlot) const;

protected:
    QByteArray makePreset(int n, int sceneIndex) const override;
    void onControlChange(int channel, int controller, int value) override;

private:
    // "deleteIR" (22/1 [user index]): the user slot 60 + index loses its IR and answers [index].
    void setUpIrDelete();
};

// A virtual ZRB-7K (the second family): 99 presets of one 112-byte scene, the 27-byte settings, the version
// record of "getVersion", the state 21/0 [slot, preset, 0], the drum record 25/0, IR slots over command 87 (factory from 0, user 50..59).
class VirtualRb7k : public VirtualPresetDevice {
public:
    static constexpr int kPresetCount = 99;
    static constexpr int kRecordSize = 112;
    // The built-in IR slots the app reads (0..19 of 0..49), and the user IR slots 50..69 behind them.
    static constexpr int kIrSlotCount = 20;
    static constexpr int kFirstUserIrSlot = 50, kUserIrSlotCount = 20, kIrSlotTotal = kFirstUserIrSlot + kUserIrSlotCount;

    VirtualRb7k();
    // The firmware of the version record ("getVersion"), which the device answers like every family.
    void setFirmware(int major, int minor, int patch) override;
    QString modelName() const override { return QStringLiteral("ZRB-7K"); }
    QString portName() const override { return QStringLiteral("ZYVO ZRB-7K"); }
    QByteArray drum = QByteArray(9, '\0');
    QByteArray deviceStateBytes() const;
    // The family does not send a CC map: the app numbers its control changes by record position, so control
    // change n (n below 73) writes byte n of the edit buffer (the nine block groups, then the preset level at
    // 72) and control change 73 selects the block slot.
    static constexpr int kLevelCc = 72, kBlockSelectCc = 73;
    int presetLevel() const;
    // The settings levels the app sends one control change at a time: three numbers per group from the
    // group's first one, each writing a byte of the settings record from the group's offset.
    static constexpr int kGlobalEqCc = 79, kUsbCc = 89, kMicPodCc = 99;
    static constexpr int kGlobalEqOffset = 4, kUsbOffset = 13, kMicPodOffset = 17;
    static constexpr int kParaFollowOffset = 9, kTempoModeOffset = 21;
    // "resetAllPreset" (117/1 with an empty payload): every preset back to its factory state. Counted so a
    // test sees whether the reset ran.
    int resetCount = 0;
    static constexpr int kResetMs = 1500;

protected:
    QByteArray makePreset(int n, int sceneIndex) const override;
    void onControlChange(int channel, int controller, int value) override;

private:
    // The user IR slots: four named ones, the rest empty; named, read, renamed and deleted over command 87.
    void setUpUserIrSlots();
    // The ir block's slot and microphone position of a fresh preset: every fifth preset plays a user IR.
    static void fillIrBlock(QByteArray &record, int n);
};

} // namespace zyvo::virtual_devices
