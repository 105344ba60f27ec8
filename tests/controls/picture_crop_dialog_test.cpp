// The picture editor: the output size rule, the JPEG it writes, moving, zooming, turning and mirroring the
// frame, and the dialog's start, Done with its capture retries and a close during them.

#include "app/controls/dialog_layer.h"
#include "app/controls/picture_crop_dialog.h"
#include "tests/support/dialog_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/screenshot.h"
#include "tests/support/see_through.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::controls;

namespace {

// The buffer only points at bytes and has to be open for writing before save() can encode into it;
// the returned array then holds a whole PNG file.
QByteArray pngOf(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Left half red, right half blue: which side a crop came from shows in its pixels.
QImage halves(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // Blue goes everywhere first, so the loop has only the left half to paint. With an odd width
    // the integer division leaves the middle column blue.
    image.fill(QColor(0, 0, 255));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// Joins the window that hosts the dialog with a virtual clock, so the waits in these tests are
// steps of vt and not real time.
struct EditorHost : testkit::DialogHostWindow {
    testkit::ScopedVirtualTime vt;
    // Events are delivered on both sides of the clock step: the first pass lets queued work start
    // its timers before time moves, the second handles what the expired timers posted.
    void settle(int ms = 0) {
        QApplication::processEvents();
        if (ms) vt.advanceBy(ms);
        QApplication::processEvents();
    }
    // Settles first, without moving time, so that the opening coroutine's dialog is on the layer.
    // Null comes back when no custom dialog is open or the last one is of another type, so callers
    // assert before using it.
    PictureCropDialog *open() {
        settle();
        const auto contents = DialogLayer::instance().openContents(DialogKind::Custom);
        return contents.isEmpty() ? nullptr : qobject_cast<PictureCropDialog *>(contents.last());
    }
};

using EditorAnswer = std::optional<std::optional<QByteArray>>;

// Opens the editor on the bytes as a caller does; its answer lands in *out once it closes.
QCoro::Task<void> askEditor(QByteArray bytes, double ratio, EditorAnswer *out) {
    *out = co_await openPictureEditor(std::move(bytes), ratio);
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
int countLines(const testkit::LogCapture &log, const QString &text) {
    int n = 0;
    for (const QString &line : log.lines())
        if (line.contains(text)) ++n;
    return n;
}

} // namespace

TEST(PictureOutput, aFrameIsWrittenAtItsOwnSizeUnlessItExceeds2000) {
    struct Case {
        QSize crop, expected;
    };
    // A picture shrinks only when both sides exceed 2000, and then its short side becomes 2000:
    // 4000 x 3000 is scaled by 2/3, and 2666.7 rounds to 2667. A zero side gives the default
    // QSize, which is invalid, not 0 x 0.
    const Case cases[] = {
        {{1000, 800}, {1000, 800}},
        {{2000, 2000}, {2000, 2000}},
        {{3000, 3000}, {2000, 2000}},
        {{4000, 3000}, {2667, 2000}},
        // Only one side is long: the short side is not blown up to 2000.
        {{2500, 1000}, {2500, 1000}},
        {{0, 10}, {}},
    };
    for (const Case &c : cases) EXPECT_EQ(pictureOutputSize(c.crop), c.expected) << c.crop.width() << "x" << c.crop.height();
}

TEST(PictureOutput, theJpegPutsWhiteBehindTransparentParts) {
    QImage clear(40, 30, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 30; ++y) clear.setPixel(x, y, qRgba(0, 0, 0, 255));
    const QByteArray jpeg = encodePictureJpeg(clear);
    // Stops here on an empty or tiny result, because the next lines index the first two bytes.
    ASSERT_GT(jpeg.size(), 2);
    EXPECT_EQ(quint8(jpeg[0]), 0xFF);
    EXPECT_EQ(quint8(jpeg[1]), 0xD8);
    QImage back;
    ASSERT_TRUE(back.loadFromData(jpeg, "JPEG"));
    EXPECT_EQ(back.size(), QSize(40, 30));
    // The samples at x 35 and x 5 lie well away from the edge at x 20, where lossy coding smears,
    // and the limits 245 and 10 leave room for small rounding.
    EXPECT_GT(qGray(back.pixel(35, 15)), 245) << "the transparent half is white";
    EXPECT_LT(qGray(back.pixel(5, 15)), 10);
    EXPECT_TRUE(encodePictureJpeg(QImage()).isEmpty());
    // No chroma subsampling: every component of the frame header samples 1 x 1 (4:4:4).
    const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2)) >= 0 ? jpeg.indexOf(QByteArray("\xFF\xC0", 2))
                                                                   : jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    // Counted from the marker, a frame header has two marker bytes, two of length, one of
    // precision and four of height and width, so the component count is at offset 9. Each
    // component then takes three bytes, its id first and its sampling second, which puts the
    // sampling at 11, 14 and 17.
    ASSERT_GE(sof, 0);
    const int components = quint8(jpeg[sof + 9]);
    ASSERT_EQ(components, 3);
    for (int c = 0; c < components; ++c) EXPECT_EQ(quint8(jpeg[sof + 11 + 3 * c]), 0x11) << "component " << c;
}

TEST(PictureCropEditor, theFrameMovesZoomsTurnsAndStaysInsideThePicture) {
    // The square frame starts as large as the picture allows and centred: 400 high, so 400 wide,
    // with (800 - 400) / 2 = 200 to its left.
    PictureCropEditor editor(halves({800, 400}), kSquareCropRatio);
    editor.resize(820, 420); // the picture is shown at scale 1 inside the 10-pixel margin
    EXPECT_EQ(editor.cropRect(), QRect(200, 0, 400, 400));

    // Zooming in keeps the proportion around the centre; dragging moves it, never past the edge.
    editor.zoomBy(0.5);
    EXPECT_EQ(editor.cropRect(), QRect(300, 100, 200, 200));
    // The frame stands at x 300, so a move of -1000 would leave the picture; it stops at 0, over
    // the red half.
    editor.moveBy(QPointF(-1000, 0));
    EXPECT_EQ(editor.cropRect().left(), 0);
    EXPECT_EQ(editor.croppedPicture().pixel(10, 10), qRgb(255, 0, 0));
    editor.zoomBy(100);
    EXPECT_EQ(editor.cropRect().size(), QSize(400, 400)) << "zooming out stops at the picture";
    // A thousandth of 400 is 0.4 pixel. The call is refused as a whole and the old frame stays,
    // instead of shrinking to some smallest size.
    editor.zoomBy(0.001);
    EXPECT_EQ(editor.cropRect().size(), QSize(400, 400)) << "a frame too small to use is not taken";

    // A mirror swaps the sides; a quarter turn swaps the picture's width and height.
    editor.setCropRect(QRect(0, 0, 400, 400));
    editor.flip();
    EXPECT_TRUE(editor.flipped());
    // The frame travels with what it framed: its left edge goes from 0 to 800 - 0 - 400 = 400, so
    // the crop is still red.
    EXPECT_EQ(editor.cropRect().left(), 400);
    EXPECT_EQ(editor.croppedPicture().pixel(10, 10), qRgb(255, 0, 0));
    editor.setRatio(4.0 / 3.0);
    EXPECT_EQ(editor.cropRect().size(), QSize(533, 400));
    editor.rotate();
    EXPECT_EQ(editor.quarterTurns(), 1);
    EXPECT_EQ(editor.picture().size(), QSize(400, 800));
    // The turn does not turn the proportion: 4:3 is fitted anew to the upright picture, 400 wide
    // and 400 / (4 / 3) = 300 high.
    EXPECT_EQ(editor.croppedPicture().size(), QSize(400, 300));

    // Free starts from the whole picture, Original takes its proportion.
    editor.setRatio(-1);
    EXPECT_EQ(editor.cropRect(), QRect(0, 0, 400, 800));
    // Original means the picture as it is now turned, so the frame fills all of 400 x 800; the
    // unturned proportion of 2:1 would give 400 x 200.
    editor.setRatio(0);
    EXPECT_EQ(editor.cropRect().size(), QSize(400, 800));
    // Besides the turn and the mirror, this brings back the proportion given to the constructor,
    // although setRatio() has replaced it several times since.
    editor.reset();
    EXPECT_EQ(editor.quarterTurns(), 0);
    EXPECT_FALSE(editor.flipped());
    EXPECT_EQ(editor.cropRect(), QRect(200, 0, 400, 400));
}

TEST(PictureCropDialog, itWaitsForThePictureThenGivesTheSquareFrameAsJpegOfAtMost2000) {
    EditorHost h;
    EditorAnswer answer;
    // The call returns while the editor is still open and the coroutine writes through the pointer
    // later, so answer has to live until the dialog has closed.
    auto opening = askEditor(pngOf(halves({3000, 2400})), kSquareCropRatio, &answer);
    PictureCropDialog *dialog = h.open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "Picture Editor");
    EXPECT_FALSE(dialog->isReady());
    EXPECT_FALSE(dialog->doneButton()->isEnabled());
    // Together with the 60 ms below this brackets the 200 ms delay: not ready at 150, ready at
    // 210.
    h.settle(150);
    EXPECT_FALSE(dialog->isReady()) << "200 ms after it was shown";
    h.settle(60);
    ASSERT_TRUE(dialog->isReady());
    EXPECT_EQ(dialog->rotateButton()->text(), "Rotate");
    EXPECT_EQ(dialog->flipButton()->text(), "Flip");
    EXPECT_EQ(dialog->doneButton()->text(), "Done");
    EXPECT_EQ(dialog->editor()->cropRect(), QRect(300, 0, 2400, 2400));
    // Pushes the frame to the left edge, where 1500 of its 2400 columns are red. Scaled to 2000,
    // red reaches column 1250, so the pixel read at x 100 is far inside it.
    dialog->editor()->moveBy(QPointF(-5000, 0));
    h.settle();
    testkit::saveScreenshot(&h.window, QStringLiteral("picture_crop_dialog"));
    EXPECT_EQ(testkit::seeThroughShare(dialog), 0.0) << "nothing of the page under it shows through";

    dialog->doneButton()->click();
    h.settle(300);
    // The outer optional tells that the editor has closed, the inner one that it gave a picture;
    // both are checked before the double dereference.
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value());
    QImage out;
    ASSERT_TRUE(out.loadFromData(**answer, "JPEG"));
    EXPECT_EQ(out.size(), QSize(2000, 2000));
    EXPECT_GT(qRed(out.pixel(100, 1000)), 200);
    EXPECT_LT(qBlue(out.pixel(100, 1000)), 60);
    EXPECT_TRUE(DialogLayer::instance().openContents(DialogKind::Custom).isEmpty());
}

TEST(PictureCropDialog, aTurnedFrameSwapsItsSidesAndAnUnreadablePictureOffersNoDone) {
    EditorHost h;
    EditorAnswer answer;
    auto opening = askEditor(pngOf(halves({1600, 900})), 16.0 / 9.0, &answer);
    PictureCropDialog *dialog = h.open();
    ASSERT_NE(dialog, nullptr);
    h.settle(250);
    // The free frame takes the whole picture; turned, the result stands upright.
    QWidget *free = dialog->findChild<QWidget *>(QStringLiteral("cropRatio:Free"));
    ASSERT_NE(free, nullptr);
    QTest::mouseClick(free, Qt::LeftButton);
    EXPECT_EQ(dialog->editor()->cropRect().size(), QSize(1600, 900));
    dialog->rotateButton()->click();
    dialog->doneButton()->click();
    h.settle(300);
    ASSERT_TRUE(answer && *answer);
    QImage out;
    ASSERT_TRUE(out.loadFromData(**answer));
    // The 1600 x 900 frame comes out as 900 x 1600 and is not scaled, since its short side is
    // below 2000.
    EXPECT_EQ(out.size(), QSize(900, 1600));

    EditorAnswer junkAnswer;
    auto junk = askEditor(QByteArray("not a picture"), kSquareCropRatio, &junkAnswer);
    PictureCropDialog *broken = h.open();
    ASSERT_NE(broken, nullptr);
    // Twice the 200 ms after which a readable picture is ready, so the dialog is not merely still
    // waiting.
    h.settle(400);
    EXPECT_FALSE(broken->isReady());
    EXPECT_FALSE(broken->doneButton()->isEnabled());
    DialogLayer::instance().dismiss(kPictureCropDialogTag);
    h.settle(300);
    ASSERT_TRUE(junkAnswer.has_value());
    // Closing without a picture still answers the caller: the outer optional is set and the inner
    // one is empty.
    EXPECT_FALSE(junkAnswer->has_value());
}

TEST(PictureCropDialog, aFailingCaptureIsTriedSevenTimesHalfASecondApart) {
    struct Case {
        int failures;
        bool gotPicture;
        int retryLines;
        int failedLines;
    };
    // With six failures the seventh attempt succeeds, after six retry lines. With seven, the last
    // attempt writes the failure line instead of another retry line, and the answer is empty.
    const Case cases[] = {{6, true, 6, 0}, {7, false, 6, 1}};
    for (const Case &c : cases) {
        EditorHost h;
        testkit::LogCapture log;
        EditorAnswer answer;
        auto opening = askEditor(pngOf(halves({100, 100})), kSquareCropRatio, &answer);
        PictureCropDialog *dialog = h.open();
        ASSERT_NE(dialog, nullptr);
        h.settle(250);
        int calls = 0;
        // Stands in for the real capture; calls is held by reference so the test can watch the
        // count while the dialog retries.
        dialog->capture = [&calls, c]() -> std::optional<QByteArray> {
            if (++calls <= c.failures) return std::nullopt;
            return QByteArray("picture");
        };
        dialog->doneButton()->click();
        h.settle();
        EXPECT_TRUE(dialog->isBusy());
        EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("pictureEditorBusy"))->isVisible());
        h.settle(499 * 1);
        EXPECT_EQ(calls, 1) << "the second attempt waits 500 ms";
        // Six waits of 500 ms take 3000 ms; seven steps after the first 499 ms reach 3999 ms, so
        // an eighth attempt would show up in calls as well.
        for (int i = 0; i < 7; ++i) h.settle(500);
        h.settle(300);
        EXPECT_EQ(calls, std::min(c.failures + 1, 7));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->has_value(), c.gotPicture);
        EXPECT_EQ(countLines(log, "Generation failed! Retry "), c.retryLines);
        EXPECT_EQ(countLines(log, "Failed to capture the final image."), c.failedLines);
    }
}

TEST(PictureCropDialog, closingItDuringTheRetryWaitStopsTheAttempts) {
    EditorHost h;
    EditorAnswer answer;
    auto opening = askEditor(pngOf(halves({100, 100})), kSquareCropRatio, &answer);
    PictureCropDialog *dialog = h.open();
    ASSERT_NE(dialog, nullptr);
    h.settle(250);
    int calls = 0;
    dialog->capture = [&calls]() -> std::optional<QByteArray> {
        ++calls;
        return std::nullopt;
    };
    dialog->doneButton()->click();
    // The first attempt has failed by now and the dialog is 100 ms into its 500 ms wait.
    h.settle(100);
    DialogLayer::instance().dismiss(kPictureCropDialogTag);
    // Longer than the 3000 ms that all six waits would take, so a retry that outlived the dialog
    // would raise the count.
    h.settle(5000);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
}
