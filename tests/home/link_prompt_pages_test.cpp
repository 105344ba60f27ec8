// The pages next to the device links: the USB switch prompt, the waveform test page (WAV reading, peak
// normalising, the strip) and the first family's backup slot header with its add slot.
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/home/usb_switch_prompt.h"
#include "app/home/waveform_test_page.h"

#include "tests/support/await_task.h"
#include "tests/support/log_capture.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace zyvo;
using namespace zyvo::home;

namespace {

// Checks WAV reading, peak normalising, the page that draws the result, and the USB prompt dialog.
// The byte helpers assemble WAV images in memory, which go to a temporary directory and come back
// through readWavFile, so the expected samples follow from known bytes. The page test swaps file
// access for a Loader of two lambdas, and one click carries the data from pick through read and
// normalising to the strip. The page and prompt tests change the shared ScreenScaler, whose window
// size HalfScale puts back, and the prompt test also lends its host to the shared DialogLayer.
QByteArray le16(quint16 v) {
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v) {
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

// A RIFF/WAVE file of the given format and interleaved data bytes.
QByteArray wav(int format, int channels, int rate, int bits, const QByteArray &data, qint64 claimedData = -1) {
    // The fmt body is 16 bytes. Byte rate and block size multiply before dividing by 8, so 44100
    // Hz with 2 channels of 16 bits gives 176400 and 4, and 24-bit mono gives a block of 3.
    QByteArray fmt = le16(format) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8) +
                     le16(channels * bits / 8) + le16(bits);
    // The LIST chunk has the odd size 3 and is followed by a pad byte that its size does not
    // count. A reader that steps by the bare size lands one byte early and misses the data chunk.
    // A negative claimedData writes the true length; another value lets the header disagree with
    // the bytes.
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(fmt.size()) + fmt + QByteArray("LIST") + le32(3) + "abc" +
                      QByteArray(1, 0) + QByteArray("data") + le32(claimedData < 0 ? data.size() : claimedData) + data;
    // The RIFF size counts what follows it: 8 data bytes make a body of 56 and a file of 64.
    return "RIFF" + le32(body.size()) + body;
}

// The file closes when f goes out of scope, so the bytes are written out before the caller opens
// the path. WriteOnly truncates, so a reused name such as bad.wav holds just the newest bytes.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

struct HalfScale {
    // Initialised before the constructor body runs, so it holds the size from before the change.
    QSizeF before = controls::ScreenScaler::instance().windowSize();
    HalfScale() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    }
    ~HalfScale() { controls::ScreenScaler::instance().setWindowSize(before); }
};

} // namespace

TEST(Waveform, normalisingDividesByTheLargestAbsoluteSample) {
    struct Case {
        QList<double> in, out;
    };
    // Dividing by the magnitude keeps the signs: -0.5 and 0.25 over a peak of 0.5 become -1 and
    // 0.5. Silence has a peak of 0 and must stay 0 instead of turning into NaN.
    for (const Case &c : {Case{{-0.5, 0.25}, {-1, 0.5}}, Case{{0, 0, 0}, {0, 0, 0}}, Case{{}, {}},
                          Case{{0.2, -0.1, 0.4}, {0.5, -0.25, 1}}}) {
        QList<double> samples = c.in;
        QList<double> &same = normaliseToPeak(samples);
        EXPECT_EQ(&same, &samples) << "in place";
        EXPECT_EQ(samples, c.out);
    }
    WaveformData d;
    EXPECT_EQ(sampleDuration(d), 0) << "no channel";
    d.sampleRate = 48000;
    // 24000 samples at 48000 per second last 0.5 s; the ten samples of the second channel must not
    // shorten that.
    d.channels = {QList<double>(24000, 0.0), QList<double>(10, 0.0)};
    EXPECT_DOUBLE_EQ(sampleDuration(d), 0.5);
}

TEST(Waveform, readsPcmAndFloatFilesChannelByChannel) {
    QTemporaryDir dir;
    // 16-bit stereo: left 0x4000 (0.5), right -0x8000 (-1); twice.
    QByteArray pcm = le16(0x4000) + le16(0x8000) + le16(0xC000) + le16(0x0000);
    const auto stereo = readWavFile(writeFile(dir, "s16.wav", wav(1, 2, 44100, 16, pcm)));
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->sampleRate, 44100);
    ASSERT_EQ(stereo->channels.size(), 2);
    // Samples are scaled by 32768: 0x4000 is 16384 and gives 0.5, while 0xC000 read as signed is
    // -16384 and gives -0.5.
    EXPECT_EQ(stereo->channels[0], (QList<double>{0.5, -0.5}));
    EXPECT_EQ(stereo->channels[1], (QList<double>{-1.0, 0.0}));

    float f = -0.25f;
    quint32 raw;
    // Copies the float's bit pattern into an integer, so that le32 can store it lowest byte first
    // like the other fields.
    std::memcpy(&raw, &f, 4);
    const auto mono = readWavFile(writeFile(dir, "f32.wav", wav(3, 1, 48000, 32, le32(raw))));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->channels[0], QList<double>{-0.25});

    QByteArray s24;
    // Lowest byte first this is 0xC00000, whose top bit is the sign; without sign extension from
    // 24 bits it would read as 1.5.
    s24.append(char(0x00)).append(char(0x00)).append(char(0xC0)); // -0x400000 = -0.5
    const auto deep = readWavFile(writeFile(dir, "s24.wav", wav(1, 1, 48000, 24, s24)));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->channels[0], QList<double>{-0.5});
}

TEST(Waveform, refusesFilesThatAreNotWholeWavFiles) {
    QTemporaryDir dir;
    const QByteArray good = wav(1, 1, 48000, 16, le16(1) + le16(2));
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // Twenty bytes end right after the fmt chunk's size, so its body is absent. The overlong case
    // claims 1 GiB with 2 bytes present, and zero channels give a block size of 0, which must not
    // be divided by.
    for (const Case &c : {Case{"truncated header", good.left(20)},
                          Case{"a data chunk longer than the file", wav(1, 1, 48000, 16, le16(1), 1 << 30)},
                          Case{"not RIFF", QByteArray("RIFX") + good.mid(4)},
                          Case{"a compressed format", wav(2, 1, 48000, 4, le16(1))},
                          Case{"no channels", wav(1, 0, 48000, 16, le16(1))}, Case{"empty", QByteArray()}}) {
        EXPECT_FALSE(readWavFile(writeFile(dir, "bad.wav", c.bytes))) << c.what;
    }
    EXPECT_FALSE(readWavFile(dir.filePath("missing.wav")));
}

TEST(WaveformTestPage, thePickedFileIsDrawnNormalisedAndItsDurationLogged) {
    HalfScale scale;
    testkit::LogCapture log;
    WaveformData data;
    data.sampleRate = 1000;
    QList<double> wave;
    // The envelope grows from 0 and the amplitude stays below 0.4, so a peak of 1 on the strip
    // proves that the page normalised.
    for (int i = 0; i < 2000; ++i) wave << 0.4 * std::sin(i / 40.0) * (i / 2000.0);
    data.channels = {wave};
    int picks = 0;
    // The pick lambda captures this by reference, so resetting it later turns the same loader into
    // a cancelled picker.
    std::optional<QString> picked = QStringLiteral("/music/take.wav");
    WaveformTestPage::Loader loader;
    loader.pick = [&] {
        ++picks;
        return picked;
    };
    loader.read = [&](const QString &path) -> std::optional<WaveformData> {
        EXPECT_EQ(path, "/music/take.wav");
        return data;
    };
    WaveformTestPage page(loader);
    page.resize(800, 300);
    EXPECT_EQ(page.title(), "testPage");
    EXPECT_EQ(static_cast<QPushButton *>(page.button())->text(), "getFileData");
    EXPECT_EQ(page.strip()->height(), controls::wi(100));
    QTest::mouseClick(page.button(), Qt::LeftButton);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(page.sampleRate(), 1000);
    ASSERT_EQ(page.strip()->samples().size(), 2000);
    double peak = 0;
    for (double s : page.strip()->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_DOUBLE_EQ(peak, 1.0);
    // Matched letter for letter; the duration is 2000 samples / 1000 per second = 2.
    EXPECT_TRUE(log.contains("duration:2, samplesPerSecond:1000 samle:0,"));
    testkit::saveScreenshot(&page, "home_waveform_test_page");

    picked.reset(); // the user cancels the picker: the strip keeps what it shows
    page.loadFileData();
    EXPECT_EQ(page.strip()->samples().size(), 2000);
}

TEST(UsbSwitchPrompt, opensOnceUnderItsTagWithTheGivenMessageAndClosesFromItsButton) {
    HalfScale scale;
    testkit::ScopedVirtualTime vt;
    QWidget host;
    host.resize(1090, 855);
    host.setStyleSheet("background: #101010;");
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&host);
    host.show();

    showUsbSwitchPrompt(false, QStringLiteral("This preset is too large for Bluetooth. Connect over USB."));
    QApplication::processEvents();
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Custom}, "UsbSwitchConnectDialog"));
    // The second call carries the other flag and no message; the checks below find one dialog
    // still showing the first text.
    showUsbSwitchPrompt(true); // one at a time
    const auto open = layer.openContents(controls::DialogKind::Custom);
    ASSERT_EQ(open.size(), 1);
    auto *view = qobject_cast<UsbSwitchPromptView *>(open.front());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), "This preset is too large for Bluetooth. Connect over USB.");
    EXPECT_EQ(view->prompt().tag, "UsbSwitchConnectDialog");
    vt.advanceBy(300);
    QApplication::processEvents();
    testkit::saveScreenshot(&host, "home_usb_switch_prompt");

    QTest::mouseClick(view->findChild<QPushButton *>("usbSwitchClose"), Qt::LeftButton);
    vt.advanceBy(300);
    QApplication::processEvents();
    EXPECT_FALSE(layer.isOpen({controls::DialogKind::Custom}, "UsbSwitchConnectDialog"));

    // The flag's occasion has its own text.
    EXPECT_NE(UsbSwitchPromptView({true, std::nullopt}).text(), UsbSwitchPromptView({false, std::nullopt}).text());
    // The layer outlives this test while host is a local, so the pointer is cleared before host is
    // destroyed.
    layer.setHost(nullptr);
}
