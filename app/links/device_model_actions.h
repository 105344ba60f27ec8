#pragma once

#include "app/codec/device_records.h"
#include "app/codec/fields.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::links {

// What the first family's controller lends the actions that write a struct value and send it.
class FirstFamilyActionHost {
public:
    virtual ~FirstFamilyActionHost() = default;
    virtual std::optional<int> findCabinetSlot() = 0;
    virtual std::optional<int> currentBlockNumber() = 0;
    virtual codec::PresetRecord343 *currentPresetRecord() = 0;
    virtual void selectBlock(int slot) = 0;                     // control change 64
    virtual void sendControlChange(int controller, int value) = 0; // channel 16, priority 10, 10 ms
    virtual void refreshPresetEditFlags() = 0;
    // The tap tracker: adds a tap at this time (seconds) and gives the interval once there is one.
    virtual std::optional<double> addTap(double seconds) = 0;
    virtual bool firmwareAtLeast111() = 0;
    virtual int tempoMode() = 0; // byte 6 of the settings record
    virtual QCoro::Task<bool> setTempoRecord(int kind, int value, bool tempoModeOne, bool tempoModeZero) = 0;
    virtual void showTempo(int bpm) = 0;
};

// Cabinet parameter p of the first family: select the cabinet's slot, write byte 18 s + p, send 65 + p.
void setCabParameter(FirstFamilyActionHost &host, int parameter, int value);
// Tap tempo of the first family; does nothing until the tracker has an interval.
QCoro::Task<void> tapTempo(FirstFamilyActionHost &host, double nowSeconds);

// What the second family's controller lends its actions.
class SecondFamilyActionHost {
public:
    virtual ~SecondFamilyActionHost() = default;
    virtual bool hasCurrentPreset() = 0;
    virtual codec::ByteBlockField *firstBlockRecord() = 0;
    // Byte i of the current preset's control data (the controller numbers), none when absent.
    virtual std::optional<int> controlDataByte(int index) = 0;
    virtual void sendBlockControlChange(std::optional<int> controller, int value) = 0; // channel 0, priority 7
    virtual void refreshChainState() = 0;
    virtual void setTempoFields(int high, int low) = 0;
    virtual QCoro::Task<bool> setTempoRequest(int bpm) = 0;
    virtual void showTempo(int bpm) = 0;
};

// A slider position written as a percentage byte, then sent as a control change; the byte written.
std::optional<int> setBlockByteFromSlider(SecondFamilyActionHost &host, double position, int byteIndex,
                                          codec::ByteBlockField &block, std::optional<int> controller);
void setBlockSelector(SecondFamilyActionHost &host, int value);
QCoro::Task<void> setTempo(SecondFamilyActionHost &host, double bpm);

} // namespace zyvo::links
