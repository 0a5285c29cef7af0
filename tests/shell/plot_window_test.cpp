/*
 * Exercises a test plot window's colour, number and mouse settings, its bitmap copy and
 * picture-size command, then the window-slot table that OpenStandard, OpenGuess and OpenPair draw
 * on. The slot tests share the program-wide table, so each clears it first and last, and scripted
 * dialogs answer every size prompt and limit message.
 */
#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/clipboard.h"
#include "platform/gdi/dc.h"
#include "platform/screen.h"
#include "shell/slots.h"
#include "tests/shell/plot_window_support.h"

using namespace marlith;
using marlith::test::TTestPlotWin;

TEST(PlotWindow, ColoursNumbersAndMouseMode) {
    TTestPlotWin w;
    EXPECT_EQ(0, w.DefaultItemColour(13));
    // Index 61 maps to 0 while 5 stays 5; while printing, every index maps to 0 unless the print
    // settings name a colour printer.
    EXPECT_EQ(0, w.EffectiveColourIndex(61));
    EXPECT_EQ(5, w.EffectiveColourIndex(5));
    w.printing = true;
    EXPECT_EQ(0, w.EffectiveColourIndex(5));
    w.printSpecs.colourPrinter = true;
    EXPECT_EQ(5, w.EffectiveColourIndex(5));
    w.printing = false;
    EXPECT_EQ(w.PaletteColour(0), w.ContrastColour(19));  // the background's own index
    EXPECT_EQ("3.14159", w.FormatValue(3.14159265L));
    w.numberFormat.decimals = 2;
    // With two decimals set and the second argument true, the value is cut to 3.14.
    EXPECT_EQ("3.14", w.FormatValue(3.14159265L, true));
    w.SetMouseMode(125);
    EXPECT_EQ(125, w.mouseMode);
    EXPECT_FALSE(w.drawInBlack);
    EXPECT_FALSE(w.busy);
}

TEST(PlotWindow, BorderAndBitmapCopy) {
    TTestPlotWin w;
    w.areaWidth = 30;
    w.areaHeight = 20;
    // The window is never created, yet the copy still puts an areaWidth by areaHeight bitmap on
    // the clipboard.
    w.CmCopyBitmap();
    TMemoryBitmap got;
    ASSERT_TRUE(GetClipboardBitmap(got));
    EXPECT_EQ(30, got.Width());
    EXPECT_EQ(20, got.Height());
    EXPECT_NE(TColor(0), got.Pixel(0, 0));  // no frame asked for

    w.printSpecs.frame = true;
    w.CmCopyBitmap();
    ASSERT_TRUE(GetClipboardBitmap(got));
    // With a frame asked for, the corners and edge midpoints turn colour 0 while the centre pixel
    // does not.
    for (auto [x, y] : {std::pair{0, 0}, {29, 0}, {29, 19}, {0, 19}, {15, 0}, {0, 10}})
        EXPECT_EQ(TColor(0), got.Pixel(x, y)) << x << "," << y;
    EXPECT_NE(TColor(0), got.Pixel(15, 10));
}

TEST(PlotWindow, PictureSizeInPixelsAndOutOfLimits) {
    // A fixed screen size keeps the window's placement predictable; ReleaseScreenSize undoes it at
    // the end.
    FixScreenSize(TSize(1280, 1024));
    TTestPlotWin w;
    ASSERT_TRUE(w.Create());
    w.Show(TShowCmd::Show);
    {
        TDialogDriver d;
        d.Expect("TWOINPUT").SetText(211, "300@").SetText(212, "200").Press(IDOK);
        w.CmPictureSize();
        // Taken as pixels (as centimetres 300 would be refused); the window system may add a
        // few pixels of frame to the client area.
        EXPECT_NEAR(300, w.GetClientRect().Width(), 8);
        EXPECT_NEAR(200, w.GetClientRect().Height(), 8);
        EXPECT_EQ(10, w.placement.x);
        EXPECT_EQ(10, w.placement.y);
    }
    {
        TDialogDriver d;
        const int before = w.GetClientRect().Width();
        // A 40 by 5 size is refused: a message box shows and the client width stays as before.
        d.Expect("TWOINPUT").SetText(211, "40").SetText(212, "5").Press(IDOK);
        d.Expect("OKMBOX").Press(IDOK);
        w.CmPictureSize();
        EXPECT_EQ(before, w.GetClientRect().Width());
        ASSERT_NE(nullptr, d.LastShown("OKMBOX"));
    }
    w.Destroy();
    ReleaseScreenSize();
}

TEST(WindowSlots, TwelveWindowsTakeTwelveSlotsAndAThirteenthGetsMessage27) {
    // The slots live in one program-wide table, so it is emptied before and after the test.
    ProgramWindowSlots().Clear();
    TWindowSlots slots(nullptr, nullptr);
    std::vector<TOsbWin*> made;
    auto maker = [&](const std::string& name) {
        auto* w = new TTestPlotWin(name, kFileKind2D, "");
        made.push_back(w);
        return w;
    };
    TSlotOptions opt;
    TDialogDriver d;
    for (int i = 0; i < 12; ++i) {
        // Slots fill in order from 0 to 11, and each untitled name takes the next counter value,
        // from sinnombre1.kx2 to sinnombre12.kx2.
        TOsbWin* w = slots.OpenStandard(kKind2D, "", maker, nullptr, opt);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(i, w->SlotIndex());
        EXPECT_EQ("sinnombre" + std::to_string(i + 1) + ".kx2", w->DocumentName());
        EXPECT_TRUE(w->hasNotebook);
        EXPECT_EQ(kProgramVersion, w->programVersion);
        EXPECT_EQ(w, slots.WindowAt(i));
    }
    d.Expect("OKMBOX").Press(IDOK);
    // With all twelve taken, the thirteenth open shows message 27 and returns null without calling
    // the maker, so made stays at 12.
    EXPECT_EQ(nullptr, slots.OpenStandard(kKind3D, "", maker, nullptr, opt));
    const auto* msg = d.LastShown("OKMBOX");
    ASSERT_NE(nullptr, msg);
    EXPECT_EQ("sin autorizaci\xF3n", msg->texts.at(231));
    EXPECT_EQ(12u, made.size());
    EXPECT_EQ(12, slots.untitledCounter);

    // The guess window still opens, without a slot, and the counter stays.
    TOsbWin* guess = slots.OpenGuess(maker, opt);
    ASSERT_NE(nullptr, guess);
    EXPECT_EQ(kNoWindowSlot, guess->SlotIndex());
    EXPECT_EQ("adivinar mi ecuaci\xF3n", guess->DocumentName());
    EXPECT_EQ(12, slots.untitledCounter);

    // Closing a window frees its slot.
    made[4]->Destroy();
    // The lowest free slot is reported, here the one freed by destroying the fifth window.
    EXPECT_EQ(4, ProgramWindowSlots().FindFreeWindowSlot());
    for (TOsbWin* w : made) {
        if (w->IsCreated()) w->Destroy();
        delete w;
    }
    ProgramWindowSlots().Clear();
}

TEST(WindowSlots, MappingPairNeedsTwoSlots) {
    ProgramWindowSlots().Clear();
    // Slots 0 to 10 are taken and only 11 is left, so the pair cannot open and neither window is
    // made.
    for (int i = 0; i < 11; ++i) ProgramWindowSlots().Take(i, kKind2D);
    TWindowSlots slots(nullptr, nullptr);
    std::vector<TOsbWin*> made;
    auto maker = [&](const std::string& name) {
        auto* w = new TTestPlotWin(name, kFileKind2D, "");
        made.push_back(w);
        return w;
    };
    TDialogDriver d;
    d.Expect("OKMBOX").Press(IDOK);
    EXPECT_EQ(nullptr, slots.OpenPair(kKindMapXY, "", maker, maker, nullptr, nullptr, nullptr, TSlotOptions{}));
    EXPECT_TRUE(made.empty());
    ProgramWindowSlots().Release(10);
    ProgramWindowSlots().Release(9);
    // With the counter at 2 the name is dominio3.ma2; the domain window takes slot 9, the lowest
    // free, and the range window gets no slot and does not load settings.
    slots.untitledCounter = 2;
    TOsbWin* dom = slots.OpenPair(kKindMapXY, "", maker, maker, nullptr, nullptr, nullptr, TSlotOptions{});
    ASSERT_NE(nullptr, dom);
    EXPECT_EQ("dominio3.ma2", dom->DocumentName());
    EXPECT_EQ(9, dom->SlotIndex());
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(kNoWindowSlot, made[1]->SlotIndex());
    EXPECT_FALSE(made[1]->loadSettings);
    EXPECT_EQ(2, ProgramWindowSlots().CountFreeWindowSlots());  // slots 10 and 11: the range window takes none
    for (TOsbWin* w : made) {
        if (w->IsCreated()) w->Destroy();
        delete w;
    }
    ProgramWindowSlots().Clear();
}
