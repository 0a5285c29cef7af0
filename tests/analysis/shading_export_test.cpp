// Shadings, a region and darts in the vector exports, written through the window's own export
// commands: a dot hatch, a solid shading and darts thrown at a region in each format's own
// shapes (vshade strips, EPS circles and polygons, SVG ellipses and polygons), and nothing of
// them drawn as the screen's pixels. The files open in the formats' own readers (checked by
// hand; with MARLITH_SHOT_DIR set the files are kept there).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/shading.h"
#include "base/random.h"
#include "canvas/osb_wing.h"
#include "tests/analysis/implicit_curve_support.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/frame_export_support.h"
#include "tests/document/scene_plot_window.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// A window whose exported frame holds its shadings (between sin(x) and x^2/4 - 2, dotted or
// solid), its scene, and darts thrown at the unit disk above y = x.
class TShadeExportWin : public test::TOneFrameExport<test::TScenePlotWin> {
public:
    bool darts = false;
    Vec3 centroid;
    void FrameContents(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            EXPECT_EQ(0, DrawShadings(*this, pass));
        }
        DrawScene(dc);
        if (darts) {
            SeedRandom(3);
            TSurfacePass pass(*this, dc);
            EXPECT_TRUE(ThrowDarts(*this, pass, centroid, &doc.regions[0], true));
        }
    }
};

using test::CountOf;

TEST(ShadingExport, HatchSolidShadingAndDartsInEachFormatsOwnShapes) {
    test::ShownWindow<TShadeExportWin> t;
    TShadeExportWin& w = t.w;
    w.SetViewExtents(0, 0, 4, 4, true);
    const int upper = w.AddExplicit("sin(x)", 4, false);
    const int lower = w.AddExplicit("x^2/4-2", 5, false);
    ShadeRecord r;
    r.Curve = std::int16_t(upper);
    r.Bound = std::int16_t(lower);
    r.Colour = 12;
    r.IntervalOnly = 1;
    r.Left = -2;
    r.Right = 2;
    w.doc.shades = {r};
    const int circle = test::AddImplicitCurve(w, "x^2+y^2=1"), diagonal = test::AddImplicitCurve(w, "y=x");
    RegionRecord region;
    region.Members = {std::int16_t(circle), std::int16_t(diagonal)};
    region.Senses = {1, 0};
    region.Pen.Colour = 2;
    w.doc.regions = {region};
    // Regions are not drawn in centroid mode: the darts alone show the region.
    SetCentroidMode(w, true);
    w.tools.DartCount = 400;

    static const struct {
        int command;
        const char* extension;
        const char* options;
        const char* hatch;  // what writes the dotted shading (one per strip or dot)
        const char* solid;  // what writes one piece of the solid shading
        const char* dart;   // what writes one dart
    } kFormats[] = {
        {kCmExportPictex, ".tex", "PICTEX", "\\vshade", nullptr, nullptr},
        {kCmExportEps, ".eps", nullptr, " 0 360 arc", "grestore", "% begin circle fill"},
        {kCmExportSvg, ".svg", "SVG", "<ellipse", "<polygon", "<ellipse"},
    };
    const char* keep = std::getenv("MARLITH_SHOT_DIR");
    for (const auto& f : kFormats) {
        SCOPED_TRACE(f.extension);
        struct Variant {
            const char* name;
            bool solid, darts;
        };
        std::size_t dots = 0;
        for (const Variant& v : {Variant{"hatch", false, false}, Variant{"solid", true, false}, Variant{"darts", false, true}}) {
            SCOPED_TRACE(v.name);
            w.doc.settings.words[kWordSolidShading] = v.solid ? 1 : 0;
            w.doc.shades = v.darts ? ShadeList{} : ShadeList{r};
            w.darts = v.darts;
            test::TempDir dir;
            const std::string name = std::string("shade-") + v.name + f.extension;
            const std::string path = dir.file(name);
            const std::vector<std::string> unexpected = test::ExportFrame(w, f.command, path, f.options);
            ASSERT_TRUE(unexpected.empty()) << unexpected.front();
            const std::string text = test::ReadText(path);
            ASSERT_FALSE(text.empty());
            if (!v.solid && !v.darts) {
                dots = CountOf(text, f.hatch);
                // PiCTeX: the strips between the crossings of the curves with each other and the
                // view; the others: a dot every third pixel each way across the area between.
                EXPECT_LE(f.command == kCmExportPictex ? 1u : 500u, dots);
            }
            if (v.solid && f.solid) {
                EXPECT_LE(1u, CountOf(text, f.solid));
                // Solid: no dots.
                EXPECT_GT(dots / 10, CountOf(text, f.hatch));
            }
            if (v.darts && f.dart) {
                // About 400 pi/8 / 16 of the darts hit: every hit is written as a dot of its own.
                const std::size_t hits = CountOf(text, f.dart);
                EXPECT_LE(5u, hits);
                EXPECT_GE(60u, hits);
                if (f.command == kCmExportEps) {
                    EXPECT_NE(std::string::npos, text.find("begin throwing darts"));
                }
            }
            if (keep)
                std::filesystem::copy_file(path, std::string(keep) + "/" + name,
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }
    EXPECT_FALSE(w.ExportPassOpen());
}

}  // namespace
}  // namespace marlith
