#pragma once

#include "app/codec/device_records.h"
#include "virtual_devices/virtual_device.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace zyvo::virtual_devices {

// A virtual QT-40: 297 presets of three scenes, the edit buffer of the current preset, the global
// settings, the device state (block slot, preset number, scene), the language, 120 IR slots (0..59 factory,
// 60..119 user) and the captured-model slots (thirty of kind 0, four of kind 1). It answers the first family's reads (settings 20/0, state
// 21/0, language 4/0, tempo 3/0, the current preset 12 and the stored presets 11 as packaged reads, IR
// command 87, captured-model generation and headers, record 120) and applies the control changes of
// channel 16 and the writes (tempo 3/1, preset 11, IR names and samples, captured-model headers, data and clears) to its state.
class VirtualQt40 : public VirtualDevice {
public:
    static constexpr int kPresetCount = 297;
    static constexpr int kSceneCount = 3;
    static constexpr int kIrSlotCount = 120;
    // The device's capture slots: three rows of ten, as its slot dialog shows them.
    static constexpr int kCaptureSlotCount = 30;
    static constexpr int kChannel = 15; // status 0xBF

    VirtualQt40();
    QString modelName() const override { return QStringLiteral("QT-40"); }

    // ---- state ----
    using Scenes = std::array<QByteArray, kSceneCount>; // 343-byte preset records
    std::vector<Scenes> presets;                        // stored presets 0..296
    Scenes editBuffer;                                   // the preset the device plays, with unsaved edits
    QByteArray settings;                                 // 59-byte settings record
    int presetNumber = 0;
    int scene = 0;
    int blockSlot = 0;
    bool languageZh = false;
    QByteArray record120;                                // 12 bytes (six delay times)
    // Device information (command 14, one parameter byte): 1 the short record, 4 settings, 5 model information.
    QByteArray shortInfo = QByteArray::fromHex("0001"), settingsInfo = QByteArray(32, '\0'), modelInfo = QByteArray(64, '\1');
    // Looper and tuner fields as the control-change pairs 88/89 and 90/91 left them.
    std::map<int, int> looperFields, tunerFields;
    // The tuner record as "getTuner" (111/0) answers it and "setTuner" (111/1) stores it.
    QByteArray tunerRecord = QByteArray(5, '\0');
    // The loop record as "getLoop" (24/0) answers it; "setLoop" (24/1) stores it and answers it.
    QByteArray loopRecord = QByteArray(6, '\0');
    int globalSwitch = 0;
    // The last custom display picture the app sent (command 97, the 854 x 480 RGB565 frame).
    QByteArray displayPicture;
    int displayPictureWrites = 0;
    // Where the settings address of a CC 86 / 87 pair lands in the record: the high nibble names the block
    // (input trim, global EQ, console, general, MIDI; 5 the three-byte block, addressed by its byte 2 only),
    // the low nibble the byte in it. None outside the blocks.
    static std::optional<int> settingsRecordOffset(int address);

    // Firmware version in settings bytes 0..2 (the controller reads it from there). Below 1.0.5 the device
    // does not know "getLanguage" and "getBPM" (it stays silent).
    void setFirmware(int major, int minor, int patch) override;
    // The chain layout control change: the layout byte, and the divider and mixer blocks it needs.
    void applyChainLayout(int layout);
    QString firmware() const;
    bool firmwareAtLeast(int major, int minor, int patch) const;

    // Decoded views of the stored records (copies; write back with the setters).
    std::unique_ptr<codec::PresetRecord343> presetScene(int preset, int sceneIndex) const;
    std::unique_ptr<codec::PresetRecord343> editScene(int sceneIndex) const;
    QString presetName(int preset) const;
    void setPresetName(int preset, const QString &name);
    int tempo(int preset, int sceneIndex) const;

    // Makes n the current preset as the device does when a preset is picked (edit buffer reloaded from the
    // stored preset, scene 0).
    void selectPreset(int n);

    // ---- changes made on the device, reported as it reports them ----
    // A preset picked on the device: selected, then CC 85 = slot and, gapMs later, CC 84 = bank.
    void pressPreset(int n, int gapMs = 0);
    // A scene picked on the device: CC 93 = scene.
    void pressScene(int sceneIndex);
    // A block parameter turned on the device: edit buffer changed, CC 64 = slot, CC 68 + parameter = value.
    void turnParameter(int slot, int parameter, int value);
    // The device state as a wrapped report 21/2 (block slot, preset low, high, scene).
    void reportState() { reportWrapped(21, 2, deviceStateBytes()); }
    // Any wrapped report (126/2) of msgId and dir with six buffer bytes.
    void reportWrapped(int msgId, int dir, const QByteArray &buffer) { sendUnsolicited(wrappedReport(msgId, dir, buffer)); }

    // The bytes of the state reply (block slot, preset low 7 bits, high 7 bits, scene).
    QByteArray deviceStateBytes() const;

protected:
    void onControlChange(int channel, int controller, int value) override;

private:
    static QByteArray makePreset(int n, int sceneIndex);
    QByteArray &editSceneBytes() { return editBuffer[std::size_t(std::clamp(scene, 0, kSceneCount - 1))]; }
    void setEditByte(int offset, int value);

    std::optional<int> m_pendingBank;
    int m_settingsAddress = -1;
    int m_looperField = -1;
    int m_tunerField = -1;
    int m_switchItem = -1;
    int m_extraItem = -1;
};

} // namespace zyvo::virtual_devices
