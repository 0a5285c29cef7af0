// The drawing pass of a graph window: the pass an export opens on its surface holds every pass
// opened on the window until it ends, its comments and background go there, and the pass gives
// drawers the device's pen resolution.

#include <gtest/gtest.h>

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
