#pragma once

// The first family's settings pages as rules: value texts, the level and frequency tables, the fader
// conversions, the language list, the version lines and the display picture frame. All pure, so that a
// table of examples checks each of them.

#include "app/frame/locale.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zyvo::settings {

// ---- console ----
// The decibel value shown for a USB input level 0..100 (entry 0 is never shown).
const std::array<double, 101> &consoleLevelDbTable();
// "-∞" at level 0, else the table entry with one decimal and "dB" ("0.0dB" at 50, "12.0dB" at 100).
QString consoleLevelText(double level);

// ---- global EQ ----
// 20 x 50^(i/100) Hz and 5000 x 4^(i/100) Hz for the positions 0..100.
const std::array<double, 101> &hpfFrequencyTable();
const std::array<double, 101> &lpfFrequencyTable();
// "1KHz" / "20KHz" at 100, else the entry at the truncated position with one decimal and "Hz".
QString hpfValueText(double position);
QString lpfValueText(double position);
// A stored gain byte 0..100 as decibels: byte x 24 / 100 - 12.
double eqGainDb(int stored);
// The gain as the strip shows it: "-12dB", "0dB", "0.24dB".
QString eqGainText(int stored);

// The byte a fader that is dragged to `positionFromTop` (0 top .. 1 bottom) writes when its top is the
// largest value: 100 - clamp(round(position x 100), 0, 100), half away from zero.
int invertedPercentAt(double positionFromTop);
// The fader position of a stored 0..100 byte under that rule.
double positionOfInvertedPercent(int stored);

// ---- input trim ----
// A trim byte 0..24 as the bubble shows it: the label-table text of byte - 12, "+" before positive values,
// then "dB" ("+3dB" for 15, "0dB" for 12, "-12dB" for 0). Bytes outside 0..24 are held to the ends.
QString inputTrimText(int stored);
// The byte a trim slider value 0.0..2.4 writes: truncate(value x 10), held to 0..24.
int inputTrimByte(double sliderValue);

// ---- other settings ----
// The ten app languages in menu order: en, zh, zh-Hant, es, fr, ru, de, it, pt, ko.
const QList<frame::AppLocale> &appLanguageLocales();
// The language's own name ("English", "简体中文", ...), compared on language, script and country; "--" else.
QString appLanguageName(const frame::AppLocale &locale);
// The menu position of the first equal locale, 0 when none is equal.
int appLanguageIndex(const frame::AppLocale &locale);
// "v" and the firmware text without any upper-case "V".
QString firmwareShownText(const QString &firmware);

// ---- display picture ----
inline constexpr int kDisplayFrameWidth = 854;
inline constexpr int kDisplayFrameHeight = 480;
inline constexpr int kDisplayFrameBytes = kDisplayFrameWidth * kDisplayFrameHeight * 2;
// One pixel as the device's RGB565 word, its colour multiplied by its alpha (shifts truncate).
quint16 displayPixelWord(int r, int g, int b, int a);
// The picture as the device's display frame: scaled to cover 854 x 480 and cut to it around the centre
// (so nothing is stretched), then RGB565 little-endian, rows top to bottom. An empty picture gives none.
std::optional<QByteArray> toDisplayRgb565(const QImage &picture);

// The result of reading a picked file into a frame: the frame, or the text that tells the user why not.
struct DisplayFrameResult {
    QByteArray frame;
    QString error; // empty on success
};
DisplayFrameResult displayFrameFromImage(const QImage &picture);
// Decodes encoded picture bytes (any format the image reader knows) first.
DisplayFrameResult displayFrameFromBytes(const QByteArray &encoded);

} // namespace zyvo::settings
