// The drawing pass of a graph window: the pass an export opens on its surface holds every pass
// opened on the window until it ends, its comments and background go there, and the pass gives
// drawers the device's pen resolution.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "canvas/osb_wing.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/recording_sink.h"
#include "platform/screen.h"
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
        // A turned box: the closed outline (10, 5), (30, 5), (36, 17), (16, 17).
        EXPECT_TRUE(pass.DrawParallelogram(10, 5, 20, 0, 6, 12, black, TRop::Copy));
        for (const TPoint p : {TPoint(10, 5), TPoint(20, 5), TPoint(30, 5), TPoint(33, 11), TPoint(31, 17),
                               TPoint(26, 17), TPoint(13, 11)})
            EXPECT_EQ(black.value, dc.GetPixel(p.x, p.y).value) << exporting << " " << p.x << "," << p.y;
        EXPECT_EQ(white.value, dc.GetPixel(22, 11).value) << exporting;
        dc.FillRect(TRect(0, 0, 60, 40), TBrush(white));
        pass.OverlayText(TPoint(5, 30), "x=1", w.SlotFont(0), TColor(255, 0, 0), kTaLeft | kTaBottom);
        EXPECT_GT(60 * 40, count(white)) << exporting;
        dc.FillRect(TRect(0, 0, 60, 40), TBrush(white));
    }
    EXPECT_TRUE(file.log.empty());
    EXPECT_TRUE(file.texts.empty());
}

// The window's segments and labels draw on what the pass draws on: the device context with its
// selected pen, or the export's surface with their style and text colours.
TEST(SurfacePass, WindowSegmentsAndLabelsDrawOnWhatThePassDrawsOn) {
    test::ShownWindow<TPassWin> t;
    TPassWin& w = t.w;
    TMemoryBitmap bmp(w.originX + w.areaWidth, w.originY + w.areaHeight);
    TDC dc(bmp);
    TRecordingSink rec;
    dc.SetSink(&rec);
    const Vec2 a(w.view.centreX, w.view.centreY);
    const Vec2 b(a.x + w.view.halfWidth / 2, a.y + w.view.halfHeight / 2);
    const Vec2 far(a.x + 3 * w.view.halfWidth, a.y);
    TPoint pa, pb;
    w.WorldToPixel(a, pa);
    w.WorldToPixel(b, pb);
    const TColor red(255, 0, 0), yellow(255, 255, 0);
    for (const bool exporting : {false, true}) {
        test::RecordingSurface file;
        rec.Clear();
        std::optional<TOsbWing::TSurfacePass> exportPass;
        if (exporting) exportPass.emplace(w, file);
        {
            TOsbWing::TSurfacePass pass(w, dc);
            EXPECT_TRUE(w.DrawWorldSegment(pass, a, b, true, {4, 1, 0}));
            EXPECT_FALSE(w.DrawWorldSegment(pass, far, Vec2(far.x, far.y + 1), true));  // wholly out of view
            EXPECT_TRUE(w.DrawWorldSegment(pass, far, Vec2(far.x, far.y + 1), false));
            w.DrawLabel(pass, "abc", TPoint(20, 30), red, 0, nullptr);
            w.DrawLabel(pass, "de", TPoint(40, 50), red, 0, &yellow);
        }
        const auto moves = rec.LinesOf("MoveTo"), lines = rec.LinesOf("LineTo"), texts = rec.LinesOf("Text");
        if (!exporting) {
            ASSERT_EQ(2u, moves.size());
            ASSERT_EQ(2u, lines.size());
            EXPECT_EQ("MoveTo " + std::to_string(pa.x) + " " + std::to_string(pa.y), moves[0]);
            EXPECT_EQ("LineTo " + std::to_string(pb.x) + " " + std::to_string(pb.y), lines[0]);
            EXPECT_EQ((std::vector<std::string>{"Text 20 30 abc", "Text 40 50 de"}), texts);
            EXPECT_TRUE(file.log.empty());
            continue;
        }
        EXPECT_TRUE(moves.empty());
        EXPECT_TRUE(texts.empty());
        EXPECT_EQ((std::vector<std::string>{"segment", "segment", "text left-top abc", "text left-top de"}), file.log);
        ASSERT_EQ(2u, file.texts.size());
        EXPECT_EQ(TPoint(20, 30), file.texts[0].pixel);
        EXPECT_EQ(red.value, file.textColours[0].colour.value);
        EXPECT_FALSE(file.textColours[0].opaque);
        EXPECT_TRUE(file.textColours[1].opaque);
        EXPECT_EQ(yellow.value, file.textColours[1].background.value);
    }
}

TEST(SurfacePass, PenResolutionIsTheDevicesAsTheWindowMeasuresIt) {
    test::ShownWindow<TPassWin> t;
    TPassWin& w = t.w;
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    // A metafile measures by its own reference device, here four screens wide.
    const int screenWidth = ScreenSize().cx;
    const TReferenceDevice ref{TSize(4 * screenWidth, 3 * screenWidth), TSize(1280, 960)};
    TMetafileDC mdc(ref, TRect(0, 0, 128000, 96000));
    ASSERT_EQ(4 * screenWidth, mdc.HorzRes());
    for (int width : {0, 1, 2, 5, 12}) {
        // A memory bitmap measures by the screen's width.
        const int onScreen = DeviceLineWidth(screenWidth, width, w.Area());
        TOsbWing::TSurfacePass screen(w, dc);
        EXPECT_EQ(onScreen, screen.DeviceLineWidth(width)) << width;
        EXPECT_EQ(onScreen, screen.DeviceLineWidth(w, width)) << width;
        TOsbWing::TSurfacePass metafile(w, mdc);
        EXPECT_EQ(DeviceLineWidth(4 * screenWidth, width, w.Area()), metafile.DeviceLineWidth(width)) << width;
        // An export's own pass measures as the scratch contexts of its frames: by the screen.
        test::RecordingSurface file;
        TOsbWing::TSurfacePass exporting(w, file);
        EXPECT_EQ(onScreen, exporting.DeviceLineWidth(width)) << width;
        // The window's device line width follows the pass it is brought up to date for.
        w.lineWidthSetting = std::int16_t(width);
        metafile.UpdateLineWidth(w);
        EXPECT_EQ(metafile.DeviceLineWidth(width), w.deviceLineWidth) << width;
    }
    EXPECT_GT(DeviceLineWidth(4 * screenWidth, 12, w.Area()), DeviceLineWidth(screenWidth, 12, w.Area()));
}

}  // namespace
}  // namespace marlith
