// The confirmation before an imported IR replaces a used user slot: what each row says, the tick circles
// and what the two buttons close with.
#include "app/controls/dialog_layer.h"
#include "app/controls/ir_cover_dialog.h"
#include "app/controls/screen_scaler.h"
#include "tests/support/dialog_host.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::controls;

namespace {

// A dialog host window with its own virtual clock, so opening and closing animations finish on
// demand.
struct Host : testkit::DialogHostWindow {
    testkit::ScopedVirtualTime vt;
    // Call this after showing the dialog: it lets 300 ms pass and returns the newest custom
    // dialog. The result is null if none is open or if the newest is of another type.
    IrCoverDialogView *open() {
        vt.advanceBy(300);
        QApplication::processEvents();
        const auto contents = DialogLayer::instance().openContents(DialogKind::Custom);
        return contents.isEmpty() ? nullptr : qobject_cast<IrCoverDialogView *>(contents.last());
    }
};

// Renders the label's text as HTML and reads back what a user would see. A name such as My <Cab>
// 4x12 keeps its angle brackets only if the dialog escaped them; otherwise <Cab> would vanish as a
// tag.
QString plain(const QLabel *l) {
    QTextDocument d;
    d.setHtml(l->text());
    return d.toPlainText();
}

// Searches all levels below row for labels with this object name, so passing the whole view
// collects them from every row shown.
QStringList texts(QWidget *row, const QString &name) {
    QStringList out;
    for (auto *l : row->findChildren<QLabel *>(name)) out << plain(l);
    return out;
}

// Both positions are shown, but rightName is left unset on purpose: it is the case that must read
// "--".
IrCoverSettings both() {
    IrCoverSettings s;
    s.title = QStringLiteral("Overwrite IR");
    s.sourceName = QStringLiteral("My <Cab> 4x12");
    s.showLeft = true;
    s.showRight = true;
    s.leftName = QStringLiteral("Studio 1");
    return s;
}

} // namespace

TEST(IrCoverDialog, namesTheFileAndTheReplacedIrPerPosition) {
    Host h;
    showIrCoverDialog(both());
    auto *view = h.open();
    ASSERT_NE(view, nullptr);
    auto *left = view->findChild<QWidget *>(QStringLiteral("irCoverLeft"));
    auto *right = view->findChild<QWidget *>(QStringLiteral("irCoverRight"));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(texts(left, "irCoverHeading"), QStringList{"L-IR:"});
    EXPECT_EQ(texts(right, "irCoverHeading"), QStringList{"R-IR:"});
    EXPECT_EQ(texts(left, "irCoverSource"), QStringList{"Import IR \"My <Cab> 4x12\""}) << "the file name is shown as typed";
    EXPECT_EQ(texts(left, "irCoverTarget"), QStringList{"Will overwrite IR \"Studio 1\""});
    EXPECT_EQ(texts(right, "irCoverTarget"), QStringList{"Will overwrite IR --"}) << "a missing name reads --";
    // Two rows need one divider between them, not one per row.
    EXPECT_EQ(view->findChildren<QWidget *>(QStringLiteral("irCoverDivider")).size(), 1);
    EXPECT_EQ(plain(view->findChild<QLabel *>(QStringLiteral("irCoverTitle"))), "Overwrite IR");
    EXPECT_EQ(view->cancelButton()->text(), "CANCEL");
    EXPECT_EQ(view->coverButton()->text(), "COVER");
    EXPECT_LE(view->width(), 1400);
    // For tickButton(), true means the left position and false the right. The tick is set so that
    // the saved picture shows both looks.
    view->tickButton(true)->click();
    QApplication::processEvents();
    testkit::saveScreenshot(&h.window, QStringLiteral("ir_cover_dialog"));
}

TEST(IrCoverDialog, oneShownPositionHasNoDividerAndNoOtherTick) {
    Host h;
    auto s = both();
    // leftName is still filled in; hiding the position must be enough to keep its row, tick and
    // text out of the dialog.
    s.showLeft = false;
    s.rightName = QStringLiteral("U61 Room");
    showIrCoverDialog(s);
    auto *view = h.open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("irCoverLeft")), nullptr);
    EXPECT_EQ(view->tickButton(true), nullptr);
    ASSERT_NE(view->tickButton(false), nullptr);
    EXPECT_TRUE(view->findChildren<QWidget *>(QStringLiteral("irCoverDivider")).isEmpty());
    // The search covers the whole view, so a single entry also proves that no text for the left
    // position is left over.
    EXPECT_EQ(texts(view, "irCoverTarget"), QStringList{"Will overwrite IR \"U61 Room\""});
    testkit::saveScreenshot(&h.window, QStringLiteral("ir_cover_dialog_right"));
}

TEST(IrCoverDialog, cancelClosesWithoutAChoiceAndCoverHandsOverTheTicks) {
    struct Case {
        const char *what;
        bool cover;
        bool tickLeft, tickRight, tickLeftTwice;
        // Empty means the dialog was cancelled, which differs from a choice with both sides false:
        // there the user confirmed but ticked nothing.
        std::optional<IrCoverChoice> expected;
    };
    // The first case ticks both sides and then cancels, so ticks must not leak into the result.
    // The fourth clicks the left circle twice, which ends unticked.
    const Case cases[] = {
        {"cancel after ticking", false, true, true, false, std::nullopt},
        {"cover with nothing ticked", true, false, false, false, IrCoverChoice{false, false}},
        {"cover with the right ticked", true, false, true, false, IrCoverChoice{false, true}},
        {"cover after ticking the left on and off", true, true, false, true, IrCoverChoice{false, false}},
        {"cover with both ticked", true, true, true, false, IrCoverChoice{true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new host and clock for each case, so no dialog or tick carries over from the one
        // before.
        Host h;
        auto future = showIrCoverDialog(both());
        auto *view = h.open();
        ASSERT_NE(view, nullptr);
        if (c.tickLeft) view->tickButton(true)->click();
        if (c.tickLeftTwice) view->tickButton(true)->click();
        if (c.tickRight) view->tickButton(false)->click();
        // Checked before the dialog is closed, while view still exists. Two clicks on the left
        // circle must take the fill away again.
        EXPECT_EQ(view->tickButton(true)->styleSheet().contains("#2aa8a8"), c.tickLeft && !c.tickLeftTwice)
            << "a ticked circle is filled teal";
        (c.cover ? view->coverButton() : view->cancelButton())->click();
        // The future is read only after the closing time has passed, just as open() waits after
        // showing.
        h.vt.advanceBy(300);
        ASSERT_TRUE(future->isDone());
        const auto got = irCoverChoice(future->result());
        // Asserted before the values are compared, so that expected is known to hold a choice
        // whenever got does.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->left, c.expected->left);
            EXPECT_EQ(got->right, c.expected->right);
        }
    }
}
