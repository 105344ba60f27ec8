// The upload and edit form in its two layouts, the label dialogs and the upload entry's checks, offscreen.

#include "app/cloud/cloud_labels.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/views/cloud_label_dialogs.h"
#include "app/cloud/views/cloud_home_page.h"
#include "app/cloud/views/cloud_preset_form.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/image_view.h"
#include "app/controls/interaction_wrappers.h"
#include "app/controls/picture_crop_dialog.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/text_input_box.h"
#include "app/controls/toasts.h"
#include "app/frame/preferences.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/dialog_host.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::cloud;

namespace {

// Gives an empty string when no toast is up or the current one is not a ToastView, so callers can
// compare without a null check.
QString toastText() {
    auto *t = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
    return t ? t->text() : QString();
}

// Gives each test a library with the sample categories, a window for dialogs and a virtual clock.
// Tests drive the form through its state and its replaceable callbacks, then call settle() before
// they read the widgets.
class PresetFormViewTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        library = std::make_unique<CloudLibraryController>(core());
        // The tests below rely on ids from this tree: 3 is shown as Clean, 4 as Crunch and 21 as
        // Rock, spread over two groups.
        library->storeCategoryTree(cloudtest::sampleCategoryTree());
        host = std::make_unique<testkit::DialogHostWindow>();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the window first, then the library that the forms were given a
        // pointer to, then the base fixture.
        host.reset();
        library.reset();
        CloudFixture::TearDown();
    }
    CloudPresetFormArgs newArgs() {
        CloudPresetFormArgs args;
        args.upProduct = "QT-40";
        args.upModel = "Q40";
        args.upFirmwareVersion = "1.1.1";
        return args;
    }
    // Runs waiting events and then moves the clock, five times over, 1250 virtual ms in all. The
    // rounds matter because an event can start a timer whose end posts further events; one long
    // step would leave those undone.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            vt.advanceBy(250);
        }
    }
    // Declared first, so the virtual clock is in place before the library and the window are made
    // and is destroyed after them.
    testkit::ScopedVirtualTime vt;
    std::unique_ptr<CloudLibraryController> library;
    std::unique_ptr<testkit::DialogHostWindow> host;
};

PresetDetailModel deviceContent() {
    PresetDetailModel c;
    c.presetName = "Warm Lead";
    c.presetData = "bytes";
    c.scenceNum = 3;
    return c;
}

} // namespace

TEST_F(PresetFormViewTest, theDialogReadsTheDevicePresetAfterShowingAndSubmitsWhatWasTyped) {
    // Own labels are kept in the settings as one JSON text per label. This one is written before
    // the dialog opens, so the form has "Warm" to show as a chip.
    frame::ensureSettingsLoaded().setStringList(kOwnLabelsKey, {R"({"label":"Warm","id":"own-1"})"});
    auto *dialog = openPresetUploadDialog(newArgs(), library.get());
    ASSERT_TRUE(dialog);
    // A second open under the same tag is refused.
    EXPECT_FALSE(openPresetUploadDialog(newArgs(), library.get()));
    // Setting the reader after the dialog has opened is early enough, because the read happens
    // only once settle() lets events run.
    dialog->state().setReadContent([](CloudPresetFormState::ProblemReporter) -> QCoro::Task<std::optional<PresetDetailModel>> { co_return deviceContent(); });
    QList<QString> submittedTags;
    // Notes the tag and the name as the state holds it, which shows that the text box and the
    // state agree. Answering false means that the upload did not go through, so the dialog must
    // stay open.
    dialog->submit = [&submittedTags](CloudPresetFormState *state, QString tag) -> QCoro::Task<bool> {
        submittedTags << tag + ":" + state->nameInput().text();
        co_return false;
    };
    settle();
    PresetUploadForm *form = dialog->form();
    EXPECT_EQ(dialog->titleText(), "Upload");
    EXPECT_EQ(form->modelText(), "Q40");
    EXPECT_EQ(form->nameBox()->text(), "Warm Lead");
    EXPECT_EQ(form->describeCounterText(), "(0/200)");
    EXPECT_EQ(form->labelChipTexts(), QStringList{"Warm"});
    EXPECT_TRUE(form->showsAddLabel());
    EXPECT_FALSE(form->showsPicture());

    // Typing: the 201st character of the description is not taken.
    QPlainTextEdit *describe = form->describeBox()->textEdit();
    ASSERT_TRUE(describe);
    describe->setFocus();
    // Sends 201 real key presses rather than setting the text, so the limit is tested on the path
    // a user takes: 200 are kept and the counter stops at "(200/200)".
    QTest::keyClicks(describe, QString(201, 'a'));
    EXPECT_EQ(dialog->state().describeInput().text().size(), 200);
    EXPECT_EQ(form->describeCounterText(), "(200/200)");
    // A tap ticks the label; labelChipTexts() marks a ticked chip with "[x] " before its text.
    form->tapLabel(dialog->state().ownLabels().front());
    EXPECT_EQ(form->labelChipTexts(), QStringList{"[x] Warm"});

    // The category chooser's answer shows as chips.
    form->chooseCategories = [](QList<CloudLabelGroup> groups, QSet<QString>) -> QCoro::Task<QVariant> {
        // EXPECT and not ASSERT: a fatal assertion contains a plain return, which a coroutine body
        // may not have.
        EXPECT_EQ(groups.size(), 2);
        co_return QVariantMap{{"ids", QStringList{"3", "21"}}};
    };
    form->tapCategories();
    settle();
    QStringList chips = form->categoryChipTexts();
    // The chosen ids are handled as a set, which has no fixed order, so the chips are sorted
    // before the comparison.
    chips.sort();
    EXPECT_EQ(chips, (QStringList{"Clean", "Rock"}));

    // The scroll bar and the view move together.
    QScrollArea *scroll = dialog->scrollArea();
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Moves the bar to the middle so that the state's position has to change from its start at 0;
    // setting 0 afterwards brings the top of the form back for the screenshot.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    EXPECT_EQ(dialog->state().scrollPosition(), scroll->verticalScrollBar()->value());
    scroll->verticalScrollBar()->setValue(0);
    settle();
    EXPECT_FALSE(testkit::saveScreenshot(&host->window, "cloud_upload_dialog").isEmpty());

    dialog->tapUpload();
    settle();
    EXPECT_EQ(submittedTags, QStringList{kCloudUploadTag + ":Warm Lead"});
    EXPECT_TRUE(dialog->uploadButton()->isEnabled()); // the form stays, ready for another try
}

TEST_F(PresetFormViewTest, aFormWithoutAPresetSaysWhyAndAnotherPresetCanBeShared) {
    auto *dialog = openPresetUploadDialog(newArgs(), library.get());
    ASSERT_TRUE(dialog);
    CloudPresetFormState &state = dialog->state();
    // The text passed to report() becomes the notice in the form. The empty result alone would
    // give only the general sentence checked at the end of this test.
    state.setReadContent([](CloudPresetFormState::ProblemReporter report) -> QCoro::Task<std::optional<PresetDetailModel>> {
        report("This preset uses a captured amp that the device has not reported, so it cannot be shared.");
        co_return std::nullopt;
    });
    // Captured by reference by the reader below, so each click can give another outcome: nothing
    // picked and no problem is a cancel, a preset is a pick, and a problem without a preset is a
    // failed read.
    std::optional<PresetDetailModel> picked;
    std::optional<QString> pickProblem;
    int picks = 0;
    state.setReadPickedContent([&](CloudPresetFormState::ProblemReporter report) -> QCoro::Task<std::optional<PresetDetailModel>> {
        ++picks;
        if (pickProblem) report(*pickProblem);
        co_return picked;
    });
    settle();
    PresetUploadForm *form = dialog->form();
    EXPECT_TRUE(form->nameBox()->text().isEmpty());
    EXPECT_TRUE(form->presetNotice()->isVisible());
    EXPECT_EQ(form->presetNotice()->text(), "This preset uses a captured amp that the device has not reported, so it cannot be shared.");
    ASSERT_TRUE(form->choosePresetButton()->isVisible());
    EXPECT_EQ(form->choosePresetButton()->text(), "Share another preset");
    EXPECT_FALSE(testkit::saveScreenshot(&host->window, "cloud_upload_dialog_no_preset").isEmpty());

    // A cancelled pick changes nothing.
    form->choosePresetButton()->click();
    settle();
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(form->presetNotice()->isVisible());
    // A cancel reports no problem, so the first notice stays and there is still nothing to upload.
    EXPECT_FALSE(state.uploadContent());

    // A picked preset fills the form and the notice goes.
    PresetDetailModel other = deviceContent();
    other.presetName = "Picked Lead";
    picked = other;
    form->choosePresetButton()->click();
    settle();
    ASSERT_TRUE(state.uploadContent());
    EXPECT_EQ(state.uploadContent()->presetName, "Picked Lead");
    EXPECT_EQ(form->nameBox()->text(), "Picked Lead");
    EXPECT_FALSE(form->presetNotice()->isVisible());

    // A pick that cannot be read keeps the preset the form has.
    picked.reset();
    pickProblem = "The preset has not been read from the device yet, so it cannot be shared.";
    form->choosePresetButton()->click();
    settle();
    // The form still holds a usable preset, so the failed read must not bring the notice back; its
    // reason is shown as a toast instead.
    EXPECT_EQ(state.uploadContent()->presetName, "Picked Lead");
    EXPECT_FALSE(form->presetNotice()->isVisible());
    EXPECT_EQ(toastText(), *pickProblem);

    // Without a reporter's word the form still says that no preset was read.
    auto *quiet = new CloudPresetUploadPage(newArgs(), library.get());
    quiet->state().setReadContent([](CloudPresetFormState::ProblemReporter) -> QCoro::Task<std::optional<PresetDetailModel>> {
        co_return std::nullopt;
    });
    quiet->resize(1400, 1000);
    quiet->show();
    settle();
    EXPECT_EQ(quiet->form()->presetNotice()->text(), "No preset could be read from the device.");
    delete quiet;
}

TEST_F(PresetFormViewTest, editingAnOwnPresetOffersNoOtherPreset) {
    CloudPresetFormArgs args = newArgs();
    CloudPreset preset;
    preset.id = 5;
    preset.name = "Shared";
    args.presetItem = std::make_shared<CloudPreset>(preset);
    args.isEdit = true;
    CloudPresetUploadPage page(args, library.get());
    // A reader for picked presets is set on purpose: the button must stay hidden because the form
    // edits a shared preset, not because there is nothing to call.
    page.state().setReadPickedContent([](CloudPresetFormState::ProblemReporter) -> QCoro::Task<std::optional<PresetDetailModel>> {
        co_return std::nullopt;
    });
    page.resize(1400, 1000);
    page.show();
    settle();
    EXPECT_FALSE(page.form()->choosePresetButton()->isVisible());
    EXPECT_FALSE(page.form()->presetNotice()->isVisible());
}

TEST_F(PresetFormViewTest, labelsStopAtSixAndAPictureCanBeChosenShownAndRemoved) {
    auto *dialog = openPresetUploadDialog(newArgs(), library.get());
    ASSERT_TRUE(dialog);
    dialog->state().setReadContent([](CloudPresetFormState::ProblemReporter) -> QCoro::Task<std::optional<PresetDetailModel>> { co_return std::nullopt; });
    settle();
    PresetUploadForm *form = dialog->form();
    EXPECT_TRUE(form->nameBox()->text().isEmpty()); // nothing read: the name stays empty
    int asked = 0;
    // Takes the place of the name dialog and gives L1, L2 and so on, so the six labels differ from
    // each other; the counter also shows whether the form asked at all.
    form->askLabelName = [&asked]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_return QStringLiteral("L%1").arg(asked);
    };
    for (int i = 0; i < 6; ++i) form->tapAddLabel();
    settle();
    EXPECT_EQ(dialog->state().ownLabels().size(), 6);
    EXPECT_FALSE(form->showsAddLabel());
    // With six labels the tap must stop before asking for a name, so the counter stays at 6.
    form->tapAddLabel();
    EXPECT_EQ(asked, 6);
    form->tapRemoveLabel(dialog->state().ownLabels().front());
    EXPECT_TRUE(form->showsAddLabel());
    // Removing a label also changes the stored list: six less one leaves five when it is read back
    // from the settings.
    EXPECT_EQ(readOwnLabels().size(), 5);

    // A file that is no picture leaves the picture as it was; a real one is shown.
    QTemporaryDir files;
    const QString broken = files.filePath("broken.png");
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. It has a picture's ending but no picture data.
    QFile(broken).open(QIODevice::WriteOnly);
    EXPECT_FALSE(form->takePictureFile(broken));
    EXPECT_FALSE(form->showsPicture());
    // Wider than high, so the square crop can be seen in the result: the side is the shorter edge,
    // 332, and the picture comes out as 332 by 332.
    QImage image(640, 332, QImage::Format_RGB32);
    image.fill(QColor(60, 120, 200));
    const QString good = files.filePath("cover.png");
    ASSERT_TRUE(image.save(good));
    // Answers with the path directly, in place of asking the user for a file.
    form->pickPictureFile = [good] { return std::optional<QString>(good); };
    // The picked file goes through the picture editor; its square frame becomes the chosen picture.
    form->tapPicture();
    settle();
    // The editor opens in the dialog layer above the upload dialog, which is why the last of the
    // open contents is taken.
    auto *editor = qobject_cast<controls::PictureCropDialog *>(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).last());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isReady());
    EXPECT_FALSE(form->showsPicture()) << "nothing is chosen before Done";
    editor->doneButton()->click();
    settle();
    EXPECT_TRUE(form->showsPicture());
    ASSERT_TRUE(dialog->state().pictureBytes());
    QImage chosen;
    // The source was a PNG, but the form keeps the edited picture as JPEG, so the format is named
    // when loading.
    ASSERT_TRUE(chosen.loadFromData(*dialog->state().pictureBytes(), "JPEG"));
    EXPECT_EQ(chosen.size(), QSize(332, 332));
    // A cancelled edit keeps the chosen picture.
    const QByteArray kept = *dialog->state().pictureBytes();
    // Replaces the editor from here on. An empty result means a cancelled edit, and the form must
    // then leave its bytes untouched.
    form->editPicture = [](QByteArray) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; };
    form->tapPicture();
    settle();
    EXPECT_EQ(dialog->state().pictureBytes(), std::optional<QByteArray>(kept));
    settle();
    dialog->scrollArea()->verticalScrollBar()->setValue(dialog->scrollArea()->verticalScrollBar()->maximum());
    settle();
    EXPECT_FALSE(testkit::saveScreenshot(&host->window, "cloud_upload_dialog_labels_picture").isEmpty());
    form->tapRemovePicture();
    EXPECT_FALSE(form->showsPicture());
    EXPECT_FALSE(dialog->state().pictureKey());

    // A file dropped on the box takes the picked file's road: the editor, then the chosen picture. The drop
    // target covers the box alone.
    auto *zone = qobject_cast<controls::FileDropZone *>(form->pictureBox()->parentWidget());
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->size(), form->pictureBox()->size());
    // The events below only point to this object and do not own it, so it has to live until the
    // drop has been handled.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(good)});
    const QPoint middle = zone->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once, so the result can be checked on the next line. The enter event
    // comes first, as in a real drag, and puts the zone in its dragging state, which the drop must
    // end.
    QCoreApplication::sendEvent(zone, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(zone->isDragging());
    int edits = 0;
    // Hands the bytes back unchanged, as if the user had accepted the picture as it is, and counts
    // the calls to prove that a dropped file also passes through the editor.
    form->editPicture = [&edits](QByteArray bytes) -> QCoro::Task<std::optional<QByteArray>> {
        ++edits;
        co_return bytes;
    };
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &drop);
    EXPECT_FALSE(zone->isDragging());
    settle();
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(form->showsPicture());
    EXPECT_EQ(form->pictureBox()->parentWidget(), zone) << "the box is the same after the drag";
}

// A part of the form redraws on its own part's change only: a chosen picture leaves the label chips as they
// were, a tapped label rebuilds them.
TEST_F(PresetFormViewTest, aChangeRedrawsOnlyItsOwnPart) {
    auto *dialog = openPresetUploadDialog(newArgs(), library.get());
    ASSERT_TRUE(dialog);
    settle();
    CloudPresetFormState &state = dialog->state();
    ASSERT_TRUE(state.addOwnLabel("Warm"));
    // A QPointer turns null when its widget is deleted, so it tells whether this very chip
    // survived. Finding a chip by name again could not tell a kept one from a rebuilt one.
    QPointer<QWidget> chip = dialog->form()->findChild<QWidget *>("label:Warm");
    ASSERT_TRUE(chip);
    state.choosePicture(controls::encodePictureJpeg(QImage(32, 32, QImage::Format_RGB32)));
    state.selectCategoryIds({"3"});
    // Carries out pending deleteLater() calls now. Without this a replaced chip would still exist
    // at the check, and an unwanted redraw would go unnoticed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog->form()->showsPicture());
    EXPECT_TRUE(chip) << "the chips stay as they were drawn";
    state.toggleLabel(state.ownLabels().front());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(chip) << "a tapped label redraws the chips";
    EXPECT_EQ(dialog->form()->labelChipTexts().filter("[x] Warm").size(), 1);
}

TEST_F(PresetFormViewTest, thePageLayoutEditsAnOwnPresetAndClosesWithTrueAfterASubmit) {
    CloudPresetFormArgs args = newArgs();
    CloudPreset preset;
    preset.id = 5;
    preset.name = "Shared";
    preset.describe = "Old words";
    // Tags and types are stored between bars: "|Vintage|" gives the one ticked label Vintage, and
    // "|4|" gives category 4, shown as Crunch.
    preset.tags = "|Vintage|";
    preset.types = "|4|";
    preset.picture = "stored";
    args.presetItem = std::make_shared<CloudPreset>(preset);
    args.isEdit = true;
    // The stored picture comes from the cloud's picture address.
    QImage stored(300, 156, QImage::Format_RGB32);
    stored.fill(QColor(200, 80, 40));
    QByteArray storedPng;
    {
        // The block ends the buffer's life before storedPng is used, so the bytes are complete
        // when they go into the server's reply.
        QBuffer buffer(&storedPng);
        buffer.open(QIODevice::WriteOnly);
        stored.save(&buffer, "PNG");
    }
    // Set up before the page is shown, because showing it leads to the request for the stored
    // picture.
    server.route("GET", cloudApi("/upload/pic/get"), testkit::FakeHttpReply::bytes(storedPng));
    CloudPresetUploadPage page(args, library.get());
    std::optional<bool> closedWith;
    // The page does not decide itself how it is closed: it calls this with the result. The test
    // keeps the value in an optional, so "not closed" differs from "closed with false".
    page.close = [&closedWith](bool r) { closedWith = r; };
    page.submit = [](CloudPresetFormState *, QString) -> QCoro::Task<bool> { co_return true; };
    page.resize(1400, 1000);
    page.show();
    settle();
    EXPECT_EQ(page.form()->nameBox()->text(), "Shared");
    EXPECT_EQ(page.form()->labelChipTexts(), QStringList{"[x] Vintage"});
    EXPECT_EQ(page.form()->categoryChipTexts(), QStringList{"Crunch"});
    EXPECT_TRUE(page.form()->showsPicture());
    EXPECT_EQ(page.form()->storedPictureSource(), cloudUrl("/upload/pic/get?key=stored").toString());
    auto *storedView = page.findChild<controls::ImageView *>(QStringLiteral("storedPicture"));
    ASSERT_NE(storedView, nullptr);
    // The picture may already have arrived during settle(). Its signal would then be over, and
    // waiting for another would run into the time limit, so the wait is only made while the load
    // is unfinished.
    if (storedView->state() != controls::ImageLoadState::completed) {
        QSignalSpy arrived(storedView, &controls::ImageView::stateChanged);
        ASSERT_TRUE(arrived.wait(5000));
    }
    settle();
    EXPECT_TRUE(page.form()->showsStoredPicture());
    EXPECT_TRUE(storedView->isVisible());
    // One request for the whole life of the page so far: laying out and redrawing the form must
    // not fetch the picture again.
    EXPECT_EQ(server.countTo(cloudApi("/upload/pic/get")), 1);
    EXPECT_EQ(page.submitButton()->text(), "UPLOAD");
    EXPECT_FALSE(testkit::saveScreenshot(&page, "cloud_upload_page").isEmpty());
    page.tapSubmit();
    settle();
    EXPECT_EQ(closedWith, std::optional(true));
}

TEST_F(PresetFormViewTest, theLabelDialogsAnswerTextIdsOrNothing) {
    CloudLabelInputDialog input("New label");
    input.show();
    EXPECT_TRUE(input.showsTitle());
    // Collects the answers of both dialogs below, in order. A valid value is a confirmed answer,
    // an invalid QVariant a cancel.
    QList<QVariant> answers;
    QObject::connect(&input, &CloudLabelInputDialog::finished, [&answers](const QVariant &v) { answers << v; });
    input.submit();
    EXPECT_TRUE(answers.isEmpty()); // an empty name is refused with the hint as a toast
    EXPECT_EQ(toastText(), input.field()->placeholderText());
    QTest::keyClicks(input.field(), "abc");
    EXPECT_EQ(input.counterText(), "(3/16)");
    input.field()->setText(QString(16, 'x'));
    EXPECT_EQ(input.counterText(), "(16/16)");
    // The Return key has to do the same as submit(), and 16 characters, the full length shown by
    // the counter, are still accepted.
    QTest::keyClick(input.field(), Qt::Key_Return);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].toString(), QString(16, 'x'));
    input.cancel();
    EXPECT_FALSE(answers.last().isValid());
    EXPECT_FALSE(CloudLabelInputDialog("").showsTitle());

    // Chip ids are numbers, but the ticked ids go in and come out as strings: "4" ticks the chip
    // with id 4.
    CloudLabelPickerDialog picker({{"Tone", {{3, "Clean"}, {4, "Crunch"}}}, {"Genre", {{21, "Rock"}}}}, {"4"});
    picker.show();
    EXPECT_TRUE(picker.isTicked(4));
    EXPECT_FALSE(picker.isTicked(3));
    QObject::connect(&picker, &CloudLabelPickerDialog::finished, [&answers](const QVariant &v) { answers << v; });
    // Ticks 21 with a real click while 4 is unticked by a call, so the confirmed answer holds only
    // "21" and none of the starting choice.
    QTest::mouseClick(picker.chip(21), Qt::LeftButton);
    picker.toggle(4);
    EXPECT_FALSE(picker.isTicked(4));
    picker.confirm();
    EXPECT_EQ(answers.last().toMap().value("ids").toStringList(), QStringList{"21"});
    picker.cancel();
    EXPECT_FALSE(answers.last().isValid());

    // Shown through the layer, they answer their openers.
    auto asking = askLabelName("Add a label");
    settle();
    auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_FALSE(open.isEmpty());
    auto *shown = open.last()->findChild<CloudLabelInputDialog *>();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(testkit::saveScreenshot(&host->window, "cloud_label_input").isEmpty());
    shown->field()->setText("Fuzz");
    shown->submit();
    settle();
    ASSERT_TRUE(asking.isReady());
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kCloudLabelInputTag));

    // The long label is there for the screenshot, to show how a chip deals with text wider than
    // its room.
    auto picking = pickLabels({{"Tone", {{3, "Clean"}, {4, "A rather long label name that will not fit"}}}}, {"3"});
    settle();
    open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_FALSE(open.isEmpty());
    EXPECT_FALSE(testkit::saveScreenshot(&host->window, "cloud_label_picker").isEmpty());
    auto *shownPicker = open.last()->findChild<CloudLabelPickerDialog *>();
    ASSERT_TRUE(shownPicker);
    shownPicker->cancel();
    settle();
    ASSERT_TRUE(picking.isReady());
}

TEST_F(PresetFormViewTest, theEntryChecksTheUserTheDeviceAndTheSizeBeforeOpeningTheForm) {
    // One row is one try at opening the form. The flags say what the hooks and the product source
    // answer, probeBytes is the size of the preset that the probe returns, and the last fields are
    // the expected outcome.
    struct Case {
        const char *what;
        bool signedIn, device, ready, midi, edit;
        qsizetype probeBytes;
        bool opens;
        QString toast, usb;
    };
    // Apart from the two accepted sizes at the end, a row differs from a plain new upload in one
    // condition, so its result points at one check. Over Bluetooth 2048000 bytes still pass and
    // 2048001 do not, while 5000000 pass over USB.
    const QList<Case> cases{
        {"signed out", false, true, true, false, false, 10, false, "", ""},
        {"no device", true, false, true, false, false, 10, false, "Please connect a device first", ""},
        {"still loading", true, true, false, false, false, 10, false, "The device is still loading.", ""},
        {"editing skips the loading check", true, true, false, false, true, 10, true, "", ""},
        {"usb takes any size", true, true, true, false, false, 5000000, true, "", ""},
        {"ble at the limit", true, true, true, true, false, 2048000, true, "", ""},
        {"ble over the limit", true, true, true, true, false, 2048001, false, "",
         "This preset is too large to upload over Bluetooth. Please connect with USB."},
    };
    for (const Case &c : cases) {
        // A form left open would hold its tag, and a second one under the same tag is refused, so
        // each row starts with an empty layer.
        controls::DialogLayer::instance().clearAll();
        // Copies the row because the library keeps this function beyond the end of the loop turn.
        // No value stands for no connected device.
        library->setProductDetailSource([c]() -> std::optional<control::PresetFileInfo> {
            if (!c.device) return std::nullopt;
            control::PresetFileInfo info;
            info.productModel = "Q40";
            info.productDisplayName = "QT-40";
            info.firmwareVersion = "1.1.1";
            return info;
        });
        control::Qt40Controller context;
        library->setDeviceContext(&context);
        QStringList toasts, usb;
        int probes = 0;
        CloudUploadEntryHooks hooks;
        hooks.requireLogin = [c] { return c.signedIn; };
        hooks.toast = [&toasts](const QString &t) { toasts << t; };
        hooks.midiLinkActive = [c] { return c.midi; };
        hooks.showUsbSwitchDialog = [&usb](const QString &t) { usb << t; };
        hooks.deviceDataReady = [c] { return c.ready; };
        hooks.probe = [c, &probes]() -> QCoro::Task<std::optional<PresetDetailModel>> {
            ++probes;
            PresetDetailModel m;
            m.presetData = QByteArray(c.probeBytes, 'x');
            co_return m;
        };
        // An upload passes an empty preset pointer and an edit a real one, in step with the isEdit
        // flag.
        auto opening = openCloudUpload(library.get(), c.edit ? std::make_shared<CloudPreset>() : CloudPresetPtr(), c.edit, hooks);
        // The hooks answer without waiting, so the entry must be finished on return; settle() is
        // not needed before the result is read.
        ASSERT_TRUE(opening.isReady()) << c.what;
        const bool opened = controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kCloudUploadTag);
        EXPECT_EQ(opened, c.opens) << c.what;
        // Joining the list checks the number as well as the text: an unwanted second message would
        // be added to the string and break the match.
        EXPECT_EQ(toasts.join(""), c.toast) << c.what;
        EXPECT_EQ(usb.join(""), c.usb) << c.what;
        // An edit opens without reading the preset from the device, so it can neither wait for the
        // loading nor fail on the size.
        if (c.edit) {
            EXPECT_EQ(probes, 0) << c.what;
        }
        if (opened) {
            auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
            auto *dialog = qobject_cast<PresetUploadDialog *>(contents.last());
            ASSERT_TRUE(dialog) << c.what;
            EXPECT_EQ(dialog->state().args().upModel, "Q40");
            EXPECT_EQ(dialog->state().args().upFirmwareVersion, "1.1.1");
            EXPECT_EQ(dialog->state().args().isEdit, c.edit);
        }
        controls::DialogLayer::instance().clearAll();
        // The context is a local of this loop turn, so the library has to let go of it before it
        // is destroyed.
        library->setDeviceContext(nullptr);
    }
}

TEST_F(PresetFormViewTest, theLibrarysCategoryFilterOpensTheTagPickerAndTakesItsIds) {
    // An empty but successful list is ready for requests to the public list, so the filter can be
    // applied without presets.
    server.route("POST", cloudApi("/preset/get/pub"), testkit::FakeHttpReply::json(QJsonObject{{"success", true}, {"list", QJsonArray{}}}));
    openCategoryFilter(*library);
    settle();
    auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_FALSE(open.isEmpty());
    EXPECT_TRUE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kCloudCategoryDialogTag));
    auto *picker = open.last()->findChild<CloudLabelPickerDialog *>();
    ASSERT_TRUE(picker);
    picker->toggle(21);
    EXPECT_FALSE(testkit::saveScreenshot(&host->window, "cloud_category_dialog").isEmpty());
    picker->confirm();
    // Waits until the answer has reached the library, but for at most 50 rounds, so a filter that
    // is not set ends in a failed check and not in an endless loop.
    for (int i = 0; i < 50 && !library->categoryFilter(); ++i) settle();
    EXPECT_TRUE(library->categoryFilter());
    EXPECT_EQ(library->selectedCategoryIds(), QSet<QString>{"21"});
}

// The upload form with the device's preset and without one, in the other languages: its texts are in the tables.
class PresetFormTextsInTables : public PresetFormViewTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(PresetFormTextsInTables, theUploadFormWithAndWithoutAPresetLooksUpNoTextThatNoTableHolds) {
    // Made before the first form, so that the texts looked up while it is built are covered by the
    // check for missing keys at the end.
    testkit::LanguageWalk walk(GetParam());
    // The two turns use different texts: without a preset the form also shows its notice and the
    // button for sharing another one.
    for (const bool withPreset : {true, false}) {
        auto *dialog = openPresetUploadDialog(newArgs(), library.get());
        ASSERT_TRUE(dialog);
        dialog->state().setReadContent([withPreset](CloudPresetFormState::ProblemReporter) -> QCoro::Task<std::optional<PresetDetailModel>> {
            if (withPreset) co_return deviceContent();
            co_return std::nullopt;
        });
        settle();
        // Opens the category dialog as well, so its texts are looked up in this language too.
        // clearAll() then closes both dialogs and frees the upload tag for the second turn.
        dialog->form()->tapCategories();
        settle();
        controls::DialogLayer::instance().clearAll();
        settle();
        if (withPreset) {
            auto *page = new CloudPresetUploadPage(newArgs(), library.get());
            page->state().setReadContent([](CloudPresetFormState::ProblemReporter) -> QCoro::Task<std::optional<PresetDetailModel>> {
                co_return deviceContent();
            });
            page->resize(1400, 1000);
            page->show();
            settle();
            // The language goes into the file name, so the pictures of different languages do not
            // overwrite each other.
            testkit::saveScreenshot(page, QStringLiteral("cloud_upload_page_") + GetParam());
            delete page;
        }
    }
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// Uses the language code as the test's suffix, so a failure names the language and not just an
// index.
INSTANTIATE_TEST_SUITE_P(Languages, PresetFormTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });
