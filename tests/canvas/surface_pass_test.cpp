// The drawing pass of a graph window: the pass an export opens on its surface holds every pass
// opened on the window until it ends, its comments and background go there, and the pass gives
// drawers the device's pen resolution.

#include <gtest/gtest.h>

#include <optional>

#include "canvas/osb_wing.h"
#include "platform/gdi/bitmap.h"
#include "tests/canvas/core/recording_surface.h"
#include "tests/canvas/shown_window.h"

namespace marlith {
namespace {

class TPassWin : public TOsbWing {
public:
    TPassWin() : TOsbWing(nullptr, "pass") { SetAutoDelete(false); }
};

TEST(SurfacePass, AnExportsPassHoldsThePassesOpenedWhileItLasts) {
    test::ShownWindow<TPassWin> t;
    TPassWin& w = t.w;
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    test::RecordingSurface file, series;
    {
        TOsbWing::TSurfacePass screen(w, dc);
        EXPECT_FALSE(screen.Exporting());
        EXPECT_NE(&file, &screen.Surface());
    }
    EXPECT_FALSE(w.ExportPassOpen());
    {
        TOsbWing::TSurfacePass exporting(w, file);
        EXPECT_TRUE(w.ExportPassOpen());
        {
            TOsbWing::TSurfacePass inner(w, dc);
            EXPECT_TRUE(inner.Exporting());
            EXPECT_EQ(&file, &inner.Surface());
            inner.Surface().Comment("inner");
        }
        w.ExportComment("frame");
        {
            // An export inside an export: its own surface until it ends, then the outer one's.
            TOsbWing::TSurfacePass nested(w, series);
            TOsbWing::TSurfacePass inner(w, dc);
            EXPECT_EQ(&series, &inner.Surface());
            w.ExportComment("nested");
        }
        TOsbWing::TSurfacePass after(w, dc);
        EXPECT_EQ(&file, &after.Surface());
        w.WriteExportBackground();
    }
    EXPECT_FALSE(w.ExportPassOpen());
    TOsbWing::TSurfacePass screen(w, dc);
    EXPECT_FALSE(screen.Exporting());
    w.ExportComment("nowhere");
    EXPECT_EQ((std::vector<std::string>{"% inner", "% frame", "background"}), file.log);
    EXPECT_EQ(std::vector<std::string>{"% nested"}, series.log);
}

// A vector export's frame loop runs on the export's own pass, whose frame context (what the frames
// hand to the window's slots) is made for the loop and gone after it; the passes the slots open on
// that context draw on the export. Without an export the loop gets a pass on a context of its own.
TEST(SurfacePass, AVectorFrameLoopRunsOnTheExportsPassWithAFrameContextOfItsOwn) {
    test::ShownWindow<TPassWin> t;
    TPassWin& w = t.w;
    test::RecordingSurface file;
    struct Seen {
        bool exporting = false, onFile = false, wholeArea = false;
    };
    const auto loopOn = [&](Seen& seen) {
        return w.RunVectorFrames([&](TOsbWing::TSurfacePass& pass) {
            seen.exporting = pass.Exporting();
            TOsbWing::TSurfacePass slot(w, pass.FrameContext());
            seen.onFile = &slot.Surface() == &file;
            slot.Surface().Comment("slot");
            seen.wholeArea = pass.FrameContext().GetPixel(w.areaWidth - 1, w.areaHeight - 1) ==
                             pass.FrameContext().GetPixel(0, 0);
            return true;
        });
    };
    Seen during, again, alone;
    {
        TOsbWing::TSurfacePass exporting(w, file);
        EXPECT_TRUE(loopOn(during));
        EXPECT_TRUE(loopOn(again));
    }
    EXPECT_TRUE(during.exporting);
    EXPECT_TRUE(during.onFile);
    EXPECT_TRUE(during.wholeArea);
    EXPECT_TRUE(again.onFile);
    EXPECT_EQ((std::vector<std::string>{"% slot", "% slot"}), file.log);
    EXPECT_TRUE(loopOn(alone));
    EXPECT_FALSE(alone.exporting);
    EXPECT_FALSE(alone.onFile);
    EXPECT_EQ(2u, file.log.size());
}

// What a paint shows on the screen only (an inverted box, a text) goes to the device context the
// pass was opened on, even while an export's pass is open: nothing of it reaches the export. The
// inverted box drawn twice leaves the picture as it was.
TEST(SurfacePass, ScreenOnlyDrawingStaysOnTheDeviceContextDuringAnExport) {
    test::ShownWindow<TPassWin> t;
    TPassWin& w = t.w;
    TMemoryBitmap bmp(60, 40);
    TDC dc(bmp);
    dc.FillRect(TRect(0, 0, 60, 40), TBrush(TColor(255, 255, 255)));
    auto count = [&](TColor c) {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) n += dc.GetPixel(x, y).value == c.value ? 1 : 0;
        return n;
    };
    const TColor white(255, 255, 255), black(0, 0, 0);
    test::RecordingSurface file;
    for (const bool exporting : {false, true}) {
        std::optional<TOsbWing::TSurfacePass> exportPass;
        if (exporting) exportPass.emplace(w, file);
        TOsbWing::TSurfacePass pass(w, dc);
        EXPECT_EQ(exporting, pass.Exporting());
        const TRect box(10, 5, 31, 16);  // 21 x 11: an outline of 60 pixels
        pass.OutlineBox(box, TColor(0), TRop::Not);
        EXPECT_EQ(60, count(black)) << exporting;
        EXPECT_EQ(black.value, dc.GetPixel(10, 5).value);
        EXPECT_EQ(black.value, dc.GetPixel(30, 15).value);
        EXPECT_EQ(white.value, dc.GetPixel(31, 16).value);
        pass.OutlineBox(box, TColor(0), TRop::Not);
        EXPECT_EQ(60 * 40, count(white)) << exporting;
        pass.OverlayText(TPoint(5, 30), "x=1", w.SlotFont(0), TColor(255, 0, 0), kTaLeft | kTaBottom);
        EXPECT_GT(60 * 40, count(white)) << exporting;
        dc.FillRect(TRect(0, 0, 60, 40), TBrush(white));
    }
    EXPECT_TRUE(file.log.empty());
    EXPECT_TRUE(file.texts.empty());
}

TEST(SurfacePass, PenResolutionIsTheDevicesAsTheWindowMeasuresIt) {
    test::ShownWindow<TPassWin> t;
    TPassWin& w = t.w;
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    for (int width : {0, 1, 2, 5, 12}) {
        TOsbWing::TSurfacePass screen(w, dc);
        EXPECT_EQ(w.DeviceLineWidth(dc, width), screen.DeviceLineWidth(width)) << width;
        // An export's own pass measures as the scratch contexts of its frames.
        test::RecordingSurface file;
        TOsbWing::TSurfacePass exporting(w, file);
        TMemoryBitmap scratch(1, 1);
        TDC scratchDc(scratch);
        EXPECT_EQ(w.DeviceLineWidth(scratchDc, width), exporting.DeviceLineWidth(width)) << width;
    }
}

}  // namespace
}  // namespace marlith
