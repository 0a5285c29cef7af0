/*
 * Tests a plot window's font table and the clipboard text helpers. A new window's slot faces,
 * point sizes, colours and symbol status are checked first. Then the scripted font dialog is
 * either cancelled, which must leave the table, the modified flag and changedSlot untouched, or
 * accepted, which stores the face, height, points and character set in the slot. LogFont must
 * survive a round trip through the device form. The clipboard must return what was put there, and
 * give an empty string once it has no text.
 */
#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/clipboard.h"
#include "shell/font_win.h"
#include "tests/shell/plot_window_support.h"

using namespace marlith;
using marlith::test::TTestPlotWin;

TEST(FontWindow, NewWindowHasTheDefaultSlots) {
    TTestPlotWin w;
    EXPECT_EQ("Courier New", w.fonts.fonts[0].Face());
    EXPECT_EQ(12, w.fonts.points[0]);
    EXPECT_EQ("Symbol", w.fonts.fonts[1].Face());
    EXPECT_EQ(10, w.fonts.points[1]);
    EXPECT_EQ(0u, w.fonts.colours[0]);
    EXPECT_EQ(0u, w.fonts.colours[1]);
    EXPECT_TRUE(w.SlotFont(1).IsSymbol());
    EXPECT_EQ(4, w.textWindowFontSlot);
    EXPECT_EQ(6, w.tableFontSlot);
    for (int id : w.fontCaptionIds) EXPECT_EQ(63, id);
}

TEST(FontWindow, CancelledDialogChangesNothing) {
    TTestPlotWin w;
    const FontTable before = w.fonts;
    TDialogDriver d;
    d.Expect("FONT").SetText(kFontFaceField, "Arial").Press(IDCANCEL);
    EXPECT_FALSE(w.ChooseFont(2));
    EXPECT_EQ(before, w.fonts);
    EXPECT_FALSE(w.IsModified());
    // -1 means no slot was changed.
    EXPECT_EQ(-1, w.changedSlot);
    EXPECT_FALSE(w.fontDialogOpen);
}

TEST(FontWindow, ChosenFontIsStoredAndReported) {
    TTestPlotWin w;
    w.fonts.colours[2] = 0x000000FF;
    TDialogDriver d;
    d.Expect("FONT").SetText(kFontFaceField, "Times").SetText(kFontHeightField, "32").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFontSlot2));
    EXPECT_EQ("Times", w.fonts.fonts[2].Face());
    // The stored height is the negated pixel height from the dialog, as in a Windows LOGFONT.
    EXPECT_EQ(-32, w.fonts.fonts[2].height);
    // Points are pixels times 72 over 96: 32 × 72 / 96 = 24.
    EXPECT_EQ(24, w.fonts.points[2]);  // 32 pixels at 96 per inch
    EXPECT_EQ(0x000000FFu, w.fonts.colours[2]);  // no effects flag: the colour stays
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(2, w.changedSlot);
    EXPECT_NE(nullptr, d.LastShown("FONT"));
}

// The character set follows the face chosen: another face in the Symbol slot draws its letters,
// not the symbols, and the Symbol face in another slot draws symbols.
TEST(FontWindow, TheChosenFacesCharacterSetIsTaken) {
    TTestPlotWin w;
    ASSERT_TRUE(w.SlotFont(1).IsSymbol());
    {
        TDialogDriver d;
        d.Expect("FONT").SetText(kFontFaceField, "Arial").Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmDefaultFont));
        ASSERT_TRUE(d.AllUsed());
    }
    EXPECT_EQ("Arial", w.fonts.fonts[1].Face());
    // The character set comes from the chosen face rather than from the slot, so Arial in the
    // symbol slot becomes ANSI.
    EXPECT_EQ(kLfAnsiCharset, w.fonts.fonts[1].charSet);
    EXPECT_FALSE(w.SlotFont(1).IsSymbol());
    {
        TDialogDriver d;
        d.Expect("FONT").SetText(kFontFaceField, "Symbol").Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmFontSlot2));
        ASSERT_TRUE(d.AllUsed());
    }
    EXPECT_EQ(kLfSymbolCharset, w.fonts.fonts[2].charSet);
    EXPECT_TRUE(w.SlotFont(2).IsSymbol());
}

TEST(FontWindow, LogFontConversionKeepsEveryField) {
    LogFont lf = DefaultLogFont(1, 96);
    lf.escapement = 450;
    lf.italic = 1;
    // Escapement and italic are set away from their defaults so that a field dropped in either
    // direction would show up.
    const LogFont back = FromDeviceLogFont(ToDeviceLogFont(lf));
    EXPECT_EQ(lf, back);
}

TEST(ClipboardText, RoundTripAndEmptyText) {
    TTestPlotWin w;
    PutClipboardText(w, "h\xE9llo\r\nx");
    ASSERT_TRUE(ClipboardHasText(w));
    std::string out;
    EXPECT_EQ(0, GetClipboardText(w, out));
    EXPECT_EQ("h\xE9llo\r\nx", out);
    PutClipboardText(w, "");
    out = "old";
    EXPECT_EQ(0, GetClipboardText(w, out));
    EXPECT_EQ("", out);
    ClearClipboard();
    EXPECT_FALSE(ClipboardHasText(w));
    out = "old";
    EXPECT_EQ(0, GetClipboardText(w, out));
    EXPECT_EQ("", out);
}
