/*
 * Checks two helpers that pages use to build and rebuild their views. One empties a layout and
 * leaves the deletion of its widgets to the event loop; the other makes a label whose colour sits
 * in the palette or in a style sheet. The layout test has to deliver the deferred deletions
 * itself, since no event loop runs here.
 */
#include "app/controls/view_parts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo::controls;

TEST(ClearLayout, emptiesTheLayoutAndDeletesItsWidgetsOnceBackInTheEventLoop) {
    for (const bool hide : {false, true}) {
        QWidget holder;
        auto *column = new QVBoxLayout(&holder);
        // The guarded pointers turn null when their label is deleted, so a dead widget can be told
        // from a live one without touching it.
        QPointer<QLabel> top = new QLabel(QStringLiteral("top"), &holder);
        column->addWidget(top);
        auto *row = new QHBoxLayout;
        QPointer<QLabel> inner = new QLabel(QStringLiteral("inner"), &holder);
        row->addWidget(inner);
        column->addLayout(row);
        column->addStretch();
        holder.show();

        clearLayout(column, hide);

        EXPECT_EQ(column->count(), 0);
        // Still there until the event loop runs: a widget may be the sender of the click that rebuilds.
        ASSERT_TRUE(top && inner);
        EXPECT_EQ(top->isHidden(), hide);
        // Delivers just the pending deletions, standing in for the return to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(top.isNull());
        // The nested layout went as one item; what it laid out stays with the holder.
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->parent(), &holder);
    }
}

TEST(StyledLabel, takesItsColourFromThePaletteOrFromASheet) {
    QWidget parent;
    auto *byPalette = styledLabel(QStringLiteral("a"), QColor(0x12, 0x34, 0x56), 20, true, &parent);
    EXPECT_EQ(byPalette->parent(), &parent);
    EXPECT_EQ(byPalette->textFormat(), Qt::PlainText);
    EXPECT_EQ(byPalette->font().pixelSize(), 20);
    EXPECT_TRUE(byPalette->font().bold());
    EXPECT_EQ(byPalette->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(byPalette->styleSheet().isEmpty());

    auto *bySheet = styledLabel(QStringLiteral("b"), QColor(255, 255, 255, 128), 12, false, &parent, LabelColour::sheet);
    EXPECT_FALSE(bySheet->font().bold());
    // The alpha comes first in the sheet's colour: 128 is written as 80, ahead of ffffff.
    EXPECT_EQ(bySheet->styleSheet(), QStringLiteral("color: #80ffffff; background: transparent;"));
}
