/*
 * Tests the drawing surface of a plot window through TTestPlotWin: its defaults after
 * construction, the layer bitmaps and their background fill, blitting a layer to a device context,
 * loading, painting and removing a background picture, and saving a pasted background next to the
 * document after a yes/no question. TDialogDriver answers each dialog by pressing a button on the
 * box it expects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/clipboard.h"
#include "platform/gdi/dc.h"
#include "tests/shell/plot_window_support.h"
#include "tests/support/core/test_paths.h"

using namespace marlith;
using marlith::test::TTestPlotWin;

TEST(DrawingSurface, ConstructionDefaults) {
    TTestPlotWin w;
    EXPECT_EQ(11, w.areaWidth);
    EXPECT_EQ(11, w.areaHeight);
    EXPECT_TRUE(w.forceRedraw);
    EXPECT_EQ("sinnombre", w.backgroundFileName);
    // Every element colour starts at palette index 19; palette index 0 and the out-of-range
    // indexes 61 and -5 all give black here.
    for (int e = 0; e < kElementColourCount; ++e) EXPECT_EQ(19, w.elementColours.index[e]);
    EXPECT_EQ(TColor(0), w.PaletteColour(0));
    EXPECT_EQ(TColor(0), w.PaletteColour(61));
    EXPECT_EQ(TColor(0), w.PaletteColour(-5));
    EXPECT_EQ(TColor(255, 255, 255), w.GreyColour(1));
}

TEST(DrawingSurface, LayersBackgroundAndBlit) {
    TTestPlotWin w;
    w.areaWidth = 40;
    w.areaHeight = 30;
    w.elementColours.index[0] = 4;  // red background
    TMemoryBitmap screen(40, 30);
    TDC dc(screen);
    // Rebuilding with 1 creates layer 1 filled with the background element's palette entry 4, red;
    // layers 0 and 1 are left marked not valid, and the fill colour is also kept as
    // sampledBackground.
    w.RebuildBitmaps(1, dc);
    EXPECT_FALSE(w.LayerValid(0));
    EXPECT_FALSE(w.LayerValid(1));
    ASSERT_NE(nullptr, w.Layer(1));
    EXPECT_EQ(TColor(255, 0, 0), w.Layer(1)->Pixel(20, 20));
    EXPECT_EQ(TColor(255, 0, 0), w.sampledBackground);
    w.BlitLayer(7, dc);  // any layer above 2 is layer 2, which does not exist: nothing drawn
    EXPECT_EQ(TColor(255, 255, 255), screen.Pixel(1, 1));
    w.BlitLayer(1, dc);
    EXPECT_EQ(TColor(255, 0, 0), screen.Pixel(1, 1));
    // Layer numbers -1 and 9 are outside the layers and must be ignored.
    w.InvalidateLayer(-1);
    w.InvalidateLayer(9);
}

TEST(DrawingSurface, BackgroundPictureFromABmpFile) {
    test::TempDir dir;
    TTestPlotWin w;
    w.backgroundFileName = dir.file("nada.bmp");
    // LoadBackgroundBitmap returns 2 for a missing file, 11 for a file that starts with "BM" but
    // does not parse as a bitmap, and 0 on success.
    EXPECT_EQ(2, w.LoadBackgroundBitmap());
    const std::string bad = dir.file("bad.bmp");
    std::ofstream(bad, std::ios::binary) << "BM this is not a bitmap";
    w.backgroundFileName = bad;
    EXPECT_EQ(11, w.LoadBackgroundBitmap());
    EXPECT_FALSE(w.HasBackground());

    TMemoryBitmap pic(8, 6);
    pic.Fill(TColor(0, 0, 255));
    const std::string good = dir.file("good.bmp");
    ASSERT_TRUE(pic.SaveBmp(good));
    w.backgroundFileName = good;
    EXPECT_EQ(0, w.LoadBackgroundBitmap());
    EXPECT_TRUE(w.HasBackground());
    EXPECT_TRUE(w.backgroundFromFile);
    EXPECT_EQ(8, w.backgroundWidth);
    w.areaWidth = 20;
    w.areaHeight = 20;
    TMemoryBitmap target(20, 20);
    TDC dc(target);
    // The 8 by 6 picture is painted at the top-left without scaling, so (2,2) is blue, while the
    // area outside it, such as (15,15), is filled grey 192.
    w.PaintBackground(dc);
    EXPECT_EQ(TColor(0, 0, 255), target.Pixel(2, 2));
    EXPECT_EQ(TColor(192, 192, 192), target.Pixel(15, 15));
    // A bad file later leaves the picture in place.
    w.backgroundFileName = bad;
    EXPECT_EQ(11, w.LoadBackgroundBitmap());
    EXPECT_TRUE(w.HasBackground());
    w.CmRemoveBackground();
    EXPECT_FALSE(w.HasBackground());
}

TEST(DrawingSurface, PastedBackgroundIsOfferedNextToTheDocument) {
    test::TempDir dir;
    TTestPlotWin w(dir.file("a.kx2"));
    TMemoryBitmap pic(5, 5);
    pic.Fill(TColor(1, 2, 3));
    PutClipboardBitmap(pic);
    // A picture pasted from the clipboard becomes the background with no file behind it, so
    // backgroundFromFile is false and saving the document asks whether to store it.
    w.CmPasteBackground();
    ASSERT_TRUE(w.HasBackground());
    EXPECT_FALSE(w.backgroundFromFile);
    w.SetNamed(true);
    TDialogDriver d;
    // Pressing 88 answers yes, so the picture is saved in the document's folder as its stem plus 1
    // with .bmp, and backgroundFileName points to that file.
    d.Expect("YNMBOX").Press(88);  // "si"
    ASSERT_TRUE(w.SaveDocument());
    const auto* q = d.LastShown("YNMBOX");
    ASSERT_NE(nullptr, q);
    EXPECT_EQ("guardar bitmap como a1?", q->caption);
    EXPECT_EQ(dir.file("a1.bmp"), w.backgroundFileName);
    // The file holds the pasted picture.
    TMemoryBitmap saved;
    ASSERT_TRUE(TMemoryBitmap::LoadBmp(dir.file("a1.bmp"), saved));
    ASSERT_EQ(5, saved.Width());
    ASSERT_EQ(5, saved.Height());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(TColor(1, 2, 3), saved.Pixel(x, y)) << x << "," << y;
}

// The question names the picture as window texts hold names: a file name of the file system
// (UTF-8) shows its letters, not the bytes of each one.
TEST(DrawingSurface, TheBitmapQuestionShowsAnAccentedDocumentNameWhole) {
    test::TempDir dir;
    TTestPlotWin w(dir.file("a\xC3\xB1o.kx2"));  // "año.kx2"
    TMemoryBitmap pic(5, 5);
    pic.Fill(TColor(1, 2, 3));
    PutClipboardBitmap(pic);
    w.CmPasteBackground();
    ASSERT_TRUE(w.HasBackground());
    w.SetNamed(true);
    TDialogDriver d;
    d.Expect("YNMBOX").Press(88);  // "si"
    // Here the save goes through ProcessCommand with kCmFileSave, the same path a menu command
    // takes.
    ASSERT_TRUE(w.ProcessCommand(kCmFileSave));
    const auto* q = d.LastShown("YNMBOX");
    ASSERT_NE(nullptr, q);
    EXPECT_EQ("guardar bitmap como a\xF1o1?", q->caption);  // Windows-1252, as every caption
    // The file on disk keeps the UTF-8 name, while the caption holds one byte per letter.
    EXPECT_EQ(dir.file("a\xC3\xB1o1.bmp"), w.backgroundFileName);
    EXPECT_TRUE(std::filesystem::exists(dir.file("a\xC3\xB1o1.bmp")));
}

TEST(DrawingSurface, ClientAreaKeepsAMinimumHeight) {
    TTestPlotWin w;
    ASSERT_TRUE(w.Create());
    w.Show(TShowCmd::Show);
    // A 10-pixel client height is raised to at least kMinClientHeight once pending events have
    // been processed.
    w.SetClientSize(TSize(300, 10));
    ProcessPendingEvents();
    EXPECT_GE(w.GetClientRect().Height(), kMinClientHeight);
    w.Destroy();
}
