/*
 * Converts between stored setting bytes, fader positions and the texts shown for them, lists the
 * app's languages, and turns a picture into the bytes of a display frame. The functions keep no
 * state beyond constant tables built on first use, and numbers outside a setting's range are
 * clamped instead of refused. A picture passes from encoded bytes to a decoded image, is scaled to
 * the frame size and is then packed pixel by pixel; a failure on the way comes back as an error
 * text.
 */
#include "app/settings/qt40_setting_rules.h"

#include "app/frame/helpers.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace zyvo::settings {

namespace {

// Equal steps multiply by an equal ratio, which suits frequencies: from 20 to 1000, entry 50 is 20
// x sqrt(50), about 141.4. The start must not be zero.
std::array<double, 101> geometricTable(double from, double to) {
    std::array<double, 101> t{};
    for (int i = 0; i <= 100; ++i) t[std::size_t(i)] = from * std::pow(to / from, i / 100.0);
    return t;
}

// NaN and infinity become 0 before the cast, which is undefined for them. Fractions are cut off,
// so 49.9 reads entry 49.
int heldPosition(double position) { return std::clamp(int(std::isfinite(position) ? position : 0), 0, 100); }

QString frequencyText(const std::array<double, 101> &table, double position, const char *atTop) {
    const int i = heldPosition(position);
    if (i == 100) return QString::fromLatin1(atTop);
    return QString::number(table[std::size_t(i)], 'f', 1) + QStringLiteral("Hz");
}

} // namespace

const std::array<double, 101> &consoleLevelDbTable() {
    // The index is the level: 50 is 0.0 dB and 100 is 12.0 dB. Entry 0 is not shown as a number,
    // since consoleLevelText writes minus infinity for it.
    static const std::array<double, 101> table{
        -134.0, -34.0, -28.0, -24.4, -21.9, -20.0, -18.4, -17.1, -15.9, -14.9, -14.0, -13.2, -12.4, -11.7, -11.1,
        -10.5,  -9.9,  -9.4,  -8.9,  -8.4,  -8.0,  -7.5,  -7.1,  -6.7,  -6.4,  -6.0,  -5.7,  -5.4,  -5.0,  -4.7,
        -4.4,   -4.2,  -3.9,  -3.6,  -3.3,  -3.1,  -2.9,  -2.6,  -2.4,  -2.2,  -1.9,  -1.7,  -1.5,  -1.3,  -1.1,
        -0.9,   -0.7,  -0.5,  -0.4,  -0.2,  0.0,   0.3,   0.7,   1.0,   1.3,   1.6,   1.9,   2.1,   2.4,   2.7,
        2.9,    3.2,   3.4,   3.6,   3.9,   4.1,   4.3,   4.5,   4.7,   4.9,   5.1,   5.3,   5.5,   5.7,   5.8,
        6.0,    6.4,   6.7,   7.0,   7.3,   7.6,   7.9,   8.2,   8.4,   8.7,   8.9,   9.2,   9.4,   9.7,   9.9,
        10.1,   10.3,  10.5,  10.7,  10.9,  11.1,  11.3,  11.5,  11.7,  11.9,  12.0};
    return table;
}

QString consoleLevelText(double level) {
    // Rounds where heldPosition truncates: 49.6 shows entry 50, and 0.4 already counts as 0.
    const int n = std::clamp(int(std::lround(std::isfinite(level) ? level : 0)), 0, 100);
    if (n == 0) return QString::fromUtf8("-∞");
    return QString::number(consoleLevelDbTable()[std::size_t(n)], 'f', 1) + QStringLiteral("dB");
}

const std::array<double, 101> &hpfFrequencyTable() {
    static const auto table = geometricTable(20.0, 1000.0);
    return table;
}

const std::array<double, 101> &lpfFrequencyTable() {
    static const auto table = geometricTable(5000.0, 20000.0);
    return table;
}

QString hpfValueText(double position) { return frequencyText(hpfFrequencyTable(), position, "1KHz"); }
QString lpfValueText(double position) { return frequencyText(lpfFrequencyTable(), position, "20KHz"); }

// One step is 0.24 dB: 0 gives -12, 50 gives 0 and 75 gives 6.
double eqGainDb(int stored) { return std::clamp(stored, 0, 100) * 24.0 / 100.0 - 12.0; }

QString eqGainText(int stored) {
    return frame::trimTrailingZeros(QString::number(eqGainDb(stored), 'f', 2)) + QStringLiteral("dB");
}

int invertedPercentAt(double positionFromTop) { return frame::fractionToPercent(positionFromTop, true); }

// Position 0 is the top, as in the fader, so a stored 75 gives 0.25.
double positionOfInvertedPercent(int stored) { return (100 - std::clamp(stored, 0, 100)) / 100.0; }

QString inputTrimText(int stored) {
    // The byte is offset by 12: 15 shows "+3dB", 12 shows "0dB" without a sign and 5 shows "-7dB".
    const int db = std::clamp(stored, 0, 24) - 12;
    return (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db) + QStringLiteral("dB");
}

int inputTrimByte(double sliderValue) {
    if (!std::isfinite(sliderValue)) return 0;
    // A hair over the truncation keeps 0.3 x 10 at 3 instead of 2.999...
    return std::clamp(int(sliderValue * 10.0 + 1e-9), 0, 24);
}

const QList<frame::AppLocale> &appLanguageLocales() {
    // The order is shared with the names in appLanguageName and is what appLanguageIndex returns,
    // so a new language goes into both lists at the same place. The two Chinese entries differ
    // only in the script.
    static const QList<frame::AppLocale> locales{
        {QStringLiteral("en"), {}, {}}, {QStringLiteral("zh"), {}, {}}, {QStringLiteral("zh"), QStringLiteral("Hant"), {}},
        {QStringLiteral("es"), {}, {}}, {QStringLiteral("fr"), {}, {}}, {QStringLiteral("ru"), {}, {}},
        {QStringLiteral("de"), {}, {}}, {QStringLiteral("it"), {}, {}}, {QStringLiteral("pt"), {}, {}},
        {QStringLiteral("ko"), {}, {}}};
    return locales;
}

QString appLanguageName(const frame::AppLocale &locale) {
    static const char *const names[] = {"English",  "简体中文", "繁體中文",  "Español",  "Français",
                                        "Русский", "Deutsch",  "Italiano", "Português", "한국어"};
    const auto &all = appLanguageLocales();
    for (int i = 0; i < all.size(); ++i)
        if (all[i] == locale) return QString::fromUtf8(names[i]);
    return QStringLiteral("--");
}

int appLanguageIndex(const frame::AppLocale &locale) {
    const int i = int(appLanguageLocales().indexOf(locale));
    // An unlisted locale selects the first entry, English, while appLanguageName shows "--" for
    // it.
    return i < 0 ? 0 : i;
}

QString firmwareShownText(const QString &firmware) {
    QString t = firmware;
    // Removes each capital V, so "V1.23" and "1.23" both show as "v1.23".
    t.remove(QLatin1Char('V'));
    return QStringLiteral("v") + t;
}

quint16 displayPixelWord(int r, int g, int b, int a) {
    const auto ur = quint32(std::clamp(r, 0, 255)), ug = quint32(std::clamp(g, 0, 255)), ub = quint32(std::clamp(b, 0, 255));
    const auto ua = quint32(std::clamp(a, 0, 255));
    // One shift both applies the alpha and cuts to the channel's width: 255 x 255 >> 11 is 31, and
    // with alpha 128 it is 15. Transparent parts therefore fade to black.
    const quint32 red = ((ur * ua) >> 11) & 0x1F;
    const quint32 green = ((ug * ua) >> 10) & 0x3F;
    const quint32 blue = ((ub * ua) >> 11) & 0x1F;
    return quint16(red << 11 | green << 5 | blue);
}

std::optional<QByteArray> toDisplayRgb565(const QImage &picture) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return std::nullopt;
    const QSize target(kDisplayFrameWidth, kDisplayFrameHeight);
    // The crop dialog has already cut the picture to the display's shape, so whatever small difference is
    // left is stretched away: the device shows exactly what the dialog showed, edge to edge.
    const QImage scaled = picture.size() == target
                              ? picture
                              : picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // This format fixes the byte order as red, green, blue, alpha on any machine, and its colours
    // are not yet multiplied by alpha, which displayPixelWord does itself.
    const QImage rgba = scaled.convertToFormat(QImage::Format_RGBA8888);
    // A failed scaling or conversion yields a null image, whose size cannot match.
    if (rgba.size() != target) return std::nullopt;
    QByteArray out(kDisplayFrameBytes, Qt::Uninitialized);
    char *o = out.data();
    for (int y = 0; y < target.height(); ++y) {
        const uchar *p = rgba.constScanLine(y);
        for (int x = 0; x < target.width(); ++x, p += 4) {
            // Each word goes out low byte first: opaque red, 0xF800, becomes 00 F8. The loop must
            // fill the whole uninitialized buffer, so kDisplayFrameBytes has to be two bytes per
            // pixel.
            const quint16 word = displayPixelWord(p[0], p[1], p[2], p[3]);
            *o++ = char(word & 0xFF);
            *o++ = char(word >> 8);
        }
    }
    return out;
}

// Exactly one of the frame and the error is filled in, so callers can tell the outcome by the
// error.
DisplayFrameResult displayFrameFromImage(const QImage &picture) {
    DisplayFrameResult r;
    if (picture.isNull()) {
        r.error = QStringLiteral("The picture could not be read.");
        return r;
    }
    auto frame = toDisplayRgb565(picture);
    if (!frame) r.error = QStringLiteral("The picture could not be converted for the display.");
    else r.frame = std::move(*frame);
    return r;
}

DisplayFrameResult displayFrameFromBytes(const QByteArray &encoded) {
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so that a photo taken sideways comes out
    // upright.
    reader.setAutoTransform(true);
    // A hostile header must not make the reader allocate without bound.
    const QSize size = reader.size();
    // The product is taken in 64 bits so it cannot overflow; 8192 x 8192 is just allowed. If the
    // format gives no size in advance, reading goes ahead, and a failed read ends as a null
    // picture with an error text.
    if (size.isValid() && qint64(size.width()) * size.height() > qint64(64) * 1024 * 1024) {
        return {QByteArray(), QStringLiteral("The picture is too large.")};
    }
    const QImage picture = reader.read();
    return displayFrameFromImage(picture);
}

} // namespace zyvo::settings
