// The 2D item drawers in the vector exports: every unbroken run of a curve is one curve of the
// format (one PiCTeX point list, one EPS stroke, one SVG path), and latex, ghostscript and
// rsvg-convert read the files, segments, lines, webs, fields and arrowheads included.

#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "canvas/osb_wing.h"
#include "plot2d/plane_pass.h"
#include "plot2d/dydx_items.h"
#include "plot2d/explicit_curve.h"
#include "plot2d/integral_curve.h"
#include "plot2d/polar_parametric.h"
#include "plot2d/roulette.h"
#include "plot2d/segment_line.h"
#include "plot2d/web_diagram.h"
#include "tests/document/item_window.h"
#include "tests/plot2d/export_readers.h"

namespace marlith {
namespace {

constexpr Real kPi = std::numbers::pi_v<long double>;

// A plot window whose vector frames hold its items, each by the drawer of its kind.
class TItemExportWin : public test::OneFrameExport<test::TScenePlotWin> {
public:
    using OneFrameExport::OneFrameExport;

protected:
    void DrawExportFrame(TDC& dc) override {
        TOsbWing::TSurfacePass pass(*this, dc);
        DrawWebDiagonal(*this, pass.Surface());
        for (int n = 0; n <= LastIndex(); ++n) {
            TPlanePass itemPass(*this, dc);
            switch (Item(n).Type) {
                case kItemExplicit: DrawExplicit(*this, itemPass, n); break;
                case kItemPolar: DrawPolar(*this, itemPass, n); break;
                case kItemParametric: DrawParametric(*this, itemPass, n); break;
                case kItemSegment: DrawSegment(*this, itemPass, n); break;
                case kItemLine: DrawLine(*this, itemPass, n); break;
                case kItemIntegral: DrawIntegralCurve(*this, itemPass, n); break;
                case kItemRoulette: DrawRoulette(*this, itemPass, n); break;
                case kItemOdeDyDx: DrawDyDx(*this, itemPass, n, true); break;
                default: break;
            }
        }
    }
};

struct Document {
    test::ItemWindowOf<TItemExportWin> f;
    int Add(int type, std::initializer_list<const char*> texts, Real a = 0, Real b = 1, int density = 1) {
        const int n = f.Add(type, texts, a, b, density);
        f.w.Item(n).RangeFrom.re = a;
        f.w.Item(n).RangeTo.re = b;
        return n;
    }
    // Curves only: a rose of positive r (two runs), a circle, an integral curve, a cycloid (its
    // forward and backward passes) and a dy/dx solution without a field: seven runs.
    void Curves() {
        const int rose = Add(kItemPolar, {"", "", "3sin(2t)"}, 0, 2 * kPi);
        f.w.Item(rose).HasCondition = 1;
        Add(kItemParametric, {"2cos(t)", "2sin(t)"}, 0, 2 * kPi);
        const int integral = Add(kItemIntegral, {"0", "1"}, -4, 4);
        for (int k : {0, 1}) f.w.Compiler().CompileText(integral, k);
        const int wheel = Add(kItemParametric, {"t", "-3"}, -3, 3);
        PlotItem& roulette = f.w.Item(wheel);
        roulette.Type = kItemRoulette;
        roulette.Values[1] = 1;
        roulette.Values[3] = 1;
        roulette.Values[4] = 1;
        roulette.Opt55 = 1;
        const int ode = Add(kItemOdeDyDx, {"", "", "-y/2"});
        InitialPoint* start = new InitialPoint;
        start->Start = Vec3(-4, 4, 0);
        start->Step = 0.05L;
        start->Method = 2;
        start->Pen = ItemPen{3, 1, LineSolid};
        f.w.Item(ode).SubCurves.reset(start);
        f.w.Item(ode).FieldType = 0;
    }
    // Everything else: a segment with arrows, a line, a web diagram, a slope field.
    void Rest() {
        const int segment = Add(kItemSegment, {"-4", "-4", "4", "-3"});
        f.w.Item(segment).Mode32 = 3;
        Add(kItemLine, {"1", "2", "1"});
        const int web = Add(kItemExplicit, {"", "cos(x)"}, -5, 5);
        PlotItem& w = f.w.Item(web);
        w.Opt60 = 1;
        w.SubKind = -1;
        w.WebSeed = 0.2L;
        w.Count34 = 6;
        w.Opt55 = 1;
        const int field = Add(kItemOdeDyDx, {"", "", "x-y"});
        f.w.Item(field).FieldType = 1;
        f.w.Item(field).FieldDensity = 8;
        f.w.Item(field).FieldLength = 15;
    }
};

TEST(ItemExport, EachRunIsOneCurveOfTheFormatAndTheReadersTakeTheFiles) {
    for (bool everything : {false, true}) {
        Document d;
        d.Curves();
        if (everything) d.Rest();
        for (const test::VectorFormat& format : test::kVectorFormats) {
            SCOPED_TRACE(std::string(format.extension) + (everything ? " with everything" : " curves"));
            test::TempDir dir;
            const std::string text = test::ExportTo(d.f.w, format, dir, "items");
            ASSERT_FALSE(text.empty());
            if (!everything) {
                EXPECT_EQ(7u, test::CountOf(text, format.curve)) << text.substr(0, 3000);
            }
            test::ExpectReadersTake(format, dir, "items");
        }
    }
}

}  // namespace
}  // namespace marlith
