#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace zyvo::models {

// The capture information of one capture: the first 112 bytes of a device slot header. Layout:
// 0 name (32 codes) · 32 type · 33 layer · 34 imageType · 35 preAmpEQ · 36 powerAmpEQ · 37 stompBoxEQ ·
// 38 three unnamed bytes · 41 gain (11) · 52 factor (11 floats LE) · 96 powerAmpIntrim (float) ·
// 100 ctrlpara (12).
struct CaptureInfo {
    static constexpr int kSize = 112;

    QVector<int> name;
    int type = 0;
    int layer = 0;
    int imageType = 0;
    int preAmpEQ = 0;
    int powerAmpEQ = 0;
    int stompBoxEQ = 0;
    QVector<int> unnamed;
    QVector<int> gain;
    QVector<double> factor;
    double powerAmpIntrim = 0.0;
    QVector<int> ctrlpara;
    QByteArray raw; // the bytes it was decoded from, when it was

    int size() const { return kSize; }
    // The raw bytes when it has them, else the fields at their offsets (missing list entries as 0).
    QByteArray blackboxInfoBytes() const;
    // The name as the slot list shows it: the name codes up to the trailing zeros.
    QString nameText() const;
    // Puts `text`, fitted by fitCaptureName, into the name codes (zero-padded) and into the raw bytes when it
    // has them, so that the header sent carries it.
    void setName(const QString &text);
};

// A slot header's name holds 32 codes of one byte each, and the slot list reads each byte back as one
// character. Only printable ASCII is both one byte in the header's UTF-8 and the same character when read
// back, so a name keeps those characters (others are dropped), at most 32 of them.
constexpr int kCaptureNameLength = 32;
QString fitCaptureName(const QString &text);

// Nothing unless the value is exactly 112 bytes (a byte array, or a list of integers 0..255).
std::optional<CaptureInfo> decodeCaptureInfo(const QVariant &typeData);
std::optional<CaptureInfo> decodeCaptureInfo(const QByteArray &bytes);

// The information of a NAM file the application read itself: type 3, one layer, factor 1.0, ctrlpara
// 50 ×5; the name is the file name before its last dot (a leading dot stays), cut to 32 characters.
CaptureInfo namFileCaptureInfo(const QString &path);

} // namespace zyvo::models
