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
