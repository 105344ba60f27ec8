#pragma once

#include "app/catalog/effect_block_type.h"
#include "app/catalog/stomp_models.h"

#include <QStringList>

#include <optional>

namespace zyvo::families::vantor_stomp {

// The rules the block editors of this family share: the home page's one-row editor and the paged editor
// body read and write a block's bytes the same way (byte 0 on/off, byte 1 the model, a parameter of
// catalogue index s in byte s + 2, values as whole percents), so both take them from here.

// The editor kind numbers the editors dispatch on, by the parameter's control kind: 0 knob, 2 level slider,
// 4 four-way chooser, 5 and 6 the input sockets, 7 toggle, 8 switch, 9 small selector, 10 option selector,
// 11 drop-down, 12 key chooser, 13 (nothing).
int stompEditorKindNumber(catalog::ParamControlKind kind);

// The byte of a catalogue parameter in its block.
int stompParamByte(const catalog::StompModelParam &param);

// The value a level slider shows for a stored percent p and the parameter's range.
double levelSliderShownValue(int percent, const catalog::ZYVORange &range);

// The user capture slot (0..29) an amp list position stands for; none for a built-in amp.
std::optional<int> stompUserAmpSlotOf(int ampListPosition);
// Whether an amp at that list position carries the power-amp controls on the open model.
bool stompShowsPowerAmp(catalog::EffectBlockType type, int listPosition);

// The power-amp tube byte, its five names and pictures, and the knob labels of a tube: EL84 "CUT" and
// "LEVEL", the other tubes "BIAS" and "LEVEL", SOLID STATE a single "LEVEL".
constexpr int kPowerAmpTypeByte = 14;
constexpr int kPowerAmpFirstKnobByte = 15;
constexpr int kPowerAmpBlockBytes = 16; // a block shorter than this has no power-amp controls
QStringList powerAmpNames();
QStringList powerAmpPictures();
QStringList powerAmpKnobLabels(int tube);

// The send/return block: mode byte (0 serial, 1 branch), the SEND and RETURN bytes, and the dB a level byte
// stands for (0..100 -> -15..+15).
constexpr int kSrModeByte = 4;
constexpr int kSrSendByte = 2;
constexpr int kSrReturnByte = 3;
double sendReturnDb(int percent);
QStringList sendReturnModePictures();

// The routing block: 1 in this byte is parallel.
constexpr int kRoutingByte = 2;

// Input sockets: the two-socket and four-socket pictures in chooser order and the caption picture.
QStringList inputSocket2Pictures();
QStringList inputSocket4Pictures();
// The four-way chooser's options.
QStringList fourWayOptions();

// The key chooser's note names in order C .. B.
QStringList keyNames();

// A knob's value text for a percent position: the IR block shows the whole number of the position, the
// others position x 100 rounded, without trailing zeros.
QString knobPercentText(catalog::EffectBlockType type, double position);
// The value text of an option knob at option index i: the option text ("SEMI NOTE" options read as a whole
// number with "+" for 1 and above), or none when i is not below the number of options.
std::optional<QString> optionKnobText(const catalog::StompModelParam &param, int index);

} // namespace zyvo::families::vantor_stomp

namespace zyvo::families::vantor_stomp {

// Held while an editor writes a value the user is changing: the editors do not rebuild under the control
// in use (the change notification that the write causes would otherwise replace it mid-drag).
class InPlaceEdit {
public:
    InPlaceEdit();
    ~InPlaceEdit();
    InPlaceEdit(const InPlaceEdit &) = delete;
    InPlaceEdit &operator=(const InPlaceEdit &) = delete;
    static bool active();
};

} // namespace zyvo::families::vantor_stomp

class QSlider;

namespace zyvo::families::vantor_stomp {

// The editors' slider look: a dark groove, the value part and handle in the family's cyan.
void styleEditorSlider(QSlider &slider);

} // namespace zyvo::families::vantor_stomp
