// Painted surfaces in the SVG and EPS exports, read back by xmllint, rsvg-convert and ghostscript.

#include <gtest/gtest.h>

#include <cstdlib>

#include "canvas/core/export_eps.h"
#include "canvas/core/export_pictex.h"
#include "canvas/core/export_surfaces.h"
#include "canvas/core/export_svg.h"
#include "formula/core/constants.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/core/painted_surfaces.h"
#include "plot3d/core/view_geometry.h"
#include "tests/canvas/core/export_test_support.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith {
namespace {

using test::HaveTool;
using test::ReadText;
using test::RunIn;
using test::TempDir;
using test::WriteText;

// Counts occurrences by resuming the search one character past each match, so overlapping matches
// are counted too.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class PaintedExport : public test::CompileFixture {
public:
    // The fixture builds one default explicit surface. It recomputes the geometry first, then the
    // scene box, then the view fit, in that order because each step reads what the previous one
    // set.
    PaintedExport() {
        area.width = 641;
        area.height = 481;
        PlotItem& it = Add(kItemExplicitSurface);
        EXPECT_EQ(0, CompileDocumentText(engine, "sin(xx+yy)/(xx+yy)", it.Trees[2]));
        it.RangeFrom = Complex(-Pi + 1e-5L, -Pi + 1e-5L);
        it.RangeTo = Complex(Pi, Pi);
        // Opt58 = 0 marks the surface as one that PaintSurfacePatches draws. An item with 1 is
        // skipped.
        it.Opt58 = 0;
        it.Opt59 = 1;  // height shading
        it.Hollow = 1;  // the exports fill it all the same
        RecomputeItemGeometry(engine, it, false);
        Real sight = 0;
        ComputeSceneBox(state, inventory, SceneAxes(), sight);
        const BoxFit f = ComputeBoxFit(state, state.ViewBoxMin, state.ViewBoxMax);
        SetView(view, area, f.CentreX, f.CentreY, f.HalfWidth, f.HalfHeight, false);
    }
    int Paint(DrawingSurface& s, std::vector<PatchRecord>& order) {
        // The order vector receives one record per patch, in the sequence the patches were
        // painted.
        return PaintSurfacePatches(s, inventory, {state, view, area}, {palette, false, false, true, 0}, &order);
    }
    ViewState3D state;
    WorldView view;
    DrawingArea area;
    Palette palette;
    test::FixedMeasure measure;
};

TEST_F(PaintedExport, SvgHasOnePolygonPerPatchAndReadersAcceptIt) {
    SvgSetup setup;
    setup.width = 641;
    setup.height = 481;
    SvgWriter w(setup);
    w.BeginFrame(ExportViewOf(view, area));
    SvgSurface s(w, palette, measure);
    std::vector<PatchRecord> order;
    ASSERT_EQ(0, Paint(s, order));
    const std::string svg = w.FinishFrame();
    // The 36 x 36 default mesh gives 1296 patches, and each must become exactly one SVG polygon.
    // None may be unfilled, even though Hollow is set.
    EXPECT_EQ(36u * 36u, order.size());
    EXPECT_EQ(order.size(), Count(svg, "<polygon"));
    EXPECT_EQ(0u, Count(svg, "fill=\"none\""));
    // The readers are external programs. When they are absent the test keeps the checks on the
    // generated text and skips only the read-back.
    if (!HaveTool("xmllint") || !HaveTool("rsvg-convert")) GTEST_SKIP() << "xmllint or rsvg-convert missing";
    TempDir dir;
    WriteText(dir.file("surface.svg"), svg);
    EXPECT_EQ(0, RunIn(dir, "xmllint --noout surface.svg", "xml.log")) << ReadText(dir.file("xml.log"));
    EXPECT_EQ(0, RunIn(dir, "rsvg-convert -o surface.png surface.svg", "png.log")) << ReadText(dir.file("png.log"));
    // MARLITH_SHOT_DIR keeps the rendering for a look by eye.
    if (const char* keep = std::getenv("MARLITH_SHOT_DIR"))
        RunIn(dir, std::string("cp surface.png surface.svg '") + keep + "/'");
}

TEST_F(PaintedExport, EpsPolygonsOpenInGhostscript) {
    EpsSetup setup;
    setup.view = ExportViewOf(view, area);
    setup.title = "superficie.kx3";
    EpsWriter w(setup);
    w.BeginFrame(setup.view);
    EpsSurface s(w, palette, measure);
    std::vector<PatchRecord> order;
    ASSERT_EQ(0, Paint(s, order));
    const std::string eps = w.FinishFrame();
    EXPECT_GT(order.size(), 1000u);
    if (!HaveTool("gs")) GTEST_SKIP() << "ghostscript is not installed";
    TempDir dir;
    WriteText(dir.file("surface.eps"), eps);
    ASSERT_EQ(0, RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile=s.png surface.eps",
                       "gs.log"))
        << ReadText(dir.file("gs.log"));
    // Ghostscript must not only exit with 0 but also write nothing to its log, so warnings fail
    // the test too.
    EXPECT_EQ("", ReadText(dir.file("gs.log")));
    if (const char* keep = std::getenv("MARLITH_SHOT_DIR")) RunIn(dir, std::string("cp s.png '") + keep + "/surface-eps.png'");
}

// PiCTeX gets nothing from painted surfaces.
TEST_F(PaintedExport, PictexLeavesThemOut) {
    PictexSetup setup;
    PictexWriter w(setup);
    w.BeginFrame(ExportViewOf(view, area));
    // The output size is taken after the frame begins, so only bytes added by the painting would
    // show up as a difference.
    const std::size_t before = w.Output().size();
    PictexSurface s(w, palette, measure);
    std::vector<PatchRecord> order;
    ASSERT_EQ(0, Paint(s, order));
    EXPECT_EQ(before, w.Output().size());
}

}  // namespace
}  // namespace marlith
