// What a 2D window draws over its scene for the open tools (recorded through a surface), the
// projections of plane points, and the dependent 2D window.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/application.h"
#include "platform/caption_frame.h"
#include "analysis/ivp_dialogs.h"
#include "analysis/trace_dialog.h"
#include "platform/screen.h"
#include "plot2d/dependent_window.h"
#include "resources/core/resources.h"
#include "tests/plot2d/curve_recorder.h"
#include "tests/plot2d/window_2d.h"

// Qt last: its keyword macros must not reach the program's headers.
#include <QWidget>
#include <QWindow>

namespace marlith {
namespace {

constexpr Real kPi = std::numbers::pi_v<Real>;

// The recorder with each segment's style.
class StyledRecorder : public test::Recorder {
public:
    StyledRecorder() : Recorder(false) {}
    std::vector<LineStyle> styles;
    void Segment(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& s, SegmentRole role) override {
        Recorder::Segment(a, b, pa, pb, s, role);
        styles.push_back(s);
    }
};

class Overlays2D : public Window2D {
protected:
    // The overlays, or one point item, drawn into the recorder.
    void Record(StyledRecorder& r, int point = -1) {
        TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
        TDC dc(bmp);
        TOsbWing::TSurfacePass exporting(w, r);
        if (point >= 0) {
            TPlotWin::TSurfacePass pass(w, dc);
            w.DrawPointItemByIndex(pass, point);
        } else
            w.DrawOverlays(dc);
    }
    int Point(const std::string& a, const std::string& b, int code, bool polar = false) {
        EXPECT_TRUE(w.AddItem(kItemPoint2D, 0, 1, a, b));
        const int n = w.LastIndex();
        PlotItem& it = w.Item(n);
        it.Shown = 1;
        it.Opt58 = polar ? 1 : 0;
        it.Opt59 = 1;
        it.SubKind = std::int16_t(code);
        w.CompileItem(n);
        return n;
    }
    static bool Near(Vec2 a, Vec2 b, double tol = 1e-12) {
        return std::fabs(double(a.x - b.x)) < tol && std::fabs(double(a.y - b.y)) < tol;
    }
};

TEST_F(Overlays2D, DropLinesOfAPlanePointByTheirDigits) {
    const struct {
        int code;
        std::vector<Vec2> targets;
        std::vector<int> widths;
        std::vector<int> types;
    } cases[] = {
        {9, {Vec2(0, 3), Vec2(2, 0)}, {1, 1}, {LineSolid, LineDotted}},
        {192, {Vec2(0, 0)}, {2}, {LineSolid}},
        {4, {Vec2(2, 0)}, {1}, {LineSolid}},
        {4 * 4 * 4 * 4 * 3 + 16, {}, {}, {}},  // d2 and d4 of a Cartesian point draw nothing
    };
    for (const auto& c : cases) {
        const int n = Point("2", "3", c.code);
        StyledRecorder r;
        Record(r, n);
        ASSERT_EQ(c.targets.size(), r.segments.size()) << c.code;
        for (std::size_t k = 0; k < c.targets.size(); ++k) {
            EXPECT_TRUE(Near(Vec2(2, 3), r.segments[k].first)) << c.code;
            EXPECT_TRUE(Near(c.targets[k], r.segments[k].second)) << c.code;
            EXPECT_EQ(c.widths[k], r.styles[k].Width) << c.code;
            EXPECT_EQ(c.types[k], r.styles[k].LineType) << c.code;
        }
    }
}

TEST_F(Overlays2D, TheGapsOfADottedDropLineShowTheWindowsBackground) {
    w.elementColours.index[0] = 18;
    const TColor background = w.ElementColour(0);
    ASSERT_NE(TColor(0xFFFFFF), background);
    const int n = Point("2", "3", 8);  // d1 = 2: dotted to the x axis
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    const TColor paper(0, 255, 0);
    bmp.Fill(paper);
    {
        TDC dc(bmp);
        TPlotWin::TSurfacePass pass(w, dc);
        w.DrawPointItemByIndex(pass, n);
    }
    const int x = w.WorldToPixelX(2);
    int ink = 0, gaps = 0, other = 0;
    for (int y = w.WorldToPixelY(2.5L); y <= w.WorldToPixelY(0.5L); ++y) {
        const TColor c = bmp.Pixel(x, y);
        if (c == ColourOf(n)) ++ink;
        else if (c == background) ++gaps;
        else ++other;
    }
    EXPECT_GT(ink, 5);
    EXPECT_GT(gaps, 5);
    EXPECT_EQ(0, other);
}

TEST_F(Overlays2D, EquationLabelsAreBoxedOnTheBackgroundWhenTheSettingsAskForIt) {
    w.elementColours.index[0] = 18;
    const TColor background = w.ElementColour(0);
    driver.Expect("EQUA201").SetText(212, "x^2").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmNewExplicit));
    ASSERT_EQ(1u, w.equationLabels.size());
    w.equationLabels[0].inUse = 1;
    auto boxPixels = [&](int option) {
        w.windowOptions.Display.labelOption = std::uint8_t(option);
        TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
        bmp.Fill(TColor(0, 255, 0));
        TDC dc(bmp);
        w.DrawOverlays(dc);
        int n = 0;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) n += bmp.Pixel(x, y) == background;
        return n;
    };
    // The tick labels have their boxes either way; the equation label's box adds to them.
    const int plain = boxPixels(0);
    EXPECT_GT(boxPixels(1), plain + 50);
    EXPECT_EQ(plain, boxPixels(0));
}

TEST_F(Overlays2D, ThePolarArcRunsFromZeroToTheAngle) {
    const struct {
        const char* t;
        Vec2 from, to;
    } cases[] = {{"pi/2", Vec2(2, 0), Vec2(0, 2)}, {"-pi/2", Vec2(0, -2), Vec2(2, 0)}, {"7", Vec2(2, 0), Vec2(2, 0)}};
    for (const auto& c : cases) {
        const int n = Point("2", c.t, 256, true);
        StyledRecorder r;
        Record(r, n);
        std::vector<Vec2> arc;
        for (const auto& run : r.polylines) arc.insert(arc.end(), run.begin(), run.end());
        for (const auto& s : r.segments) arc.insert(arc.end(), {s.first, s.second});
        ASSERT_GE(arc.size(), 37u) << c.t;
        EXPECT_TRUE(Near(c.from, arc.front(), 1e-9)) << c.t;
        EXPECT_TRUE(Near(c.to, arc.back(), 1e-9)) << c.t;
        for (const Vec2& q : arc) EXPECT_NEAR(2, double(std::hypot(q.x, q.y)), 1e-9) << c.t;
    }
}

TEST_F(Overlays2D, TheDyDxToolAlwaysMarksItsStartPoint) {
    AddItemOf(w, kItemOdeDyDx, "", "x-y");
    w.ProcessCommand(kCmIvp11Dialog);
    auto* d = dynamic_cast<TIvp11Dlg*>(w.curveTools.Ivp11Dlg);
    ASSERT_NE(nullptr, d);
    d->LastStartPoint = Vec3(1, -2, 0);
    StyledRecorder r;
    Record(r);
    ASSERT_EQ(1u, r.marks.size());
    EXPECT_TRUE(Near(Vec2(1, -2), r.marks[0].point));
    EXPECT_EQ(7, r.marks[0].radius);
    d->CmCancel();
    StyledRecorder none;
    Record(none);
    EXPECT_TRUE(none.marks.empty());
}

TEST_F(Overlays2D, TheTraceToolsTangentIsALineOnAGraphAndAnArrowOnACurveWithItsCircleOfCurvature) {
    AddItemOf(w, kItemExplicit, "", "xx/4");
    w.ProcessCommand(kCmCurveTrace);
    auto* d = dynamic_cast<TTraceDlg*>(&w.toolWindows.CurveTraceDialog->TraceDialog());
    ASSERT_NE(nullptr, d);
    d->SetCheck(kTraceInstantCheck, 1);
    ASSERT_TRUE(d->EvaluateAt(1));
    StyledRecorder line;
    Record(line);
    // The traced point, and the tangent y = x/2 - 1/4 across the view.
    ASSERT_EQ(1u, line.marks.size());
    EXPECT_TRUE(Near(Vec2(1, 0.25L), line.marks[0].point));
    ASSERT_EQ(1u, line.segments.size());
    const auto [a, b] = line.segments[0];
    EXPECT_NEAR(double(a.x / 2 - 0.25L), double(a.y), 1e-9);
    EXPECT_NEAR(double(b.x / 2 - 0.25L), double(b.y), 1e-9);
    EXPECT_GT(double(std::fabs(b.x - a.x)), 9.9);
    EXPECT_TRUE(line.heads.empty());
    // With a degree beyond the second, the circle of curvature in 50 chords: radius 1/k, where
    // k = y''/(1 + y'^2)^1.5 = 0.5/1.25^1.5 at x = 1.
    d->SetSelIndex(kTraceDegreeList, 2);
    StyledRecorder circle;
    Record(circle);
    ASSERT_EQ(51u, circle.segments.size());
    const Real radius = std::pow(1.25L, 1.5L) / 0.5L;
    // Its centre lies on the normal through P, above the curve.
    const Vec2 normal(-0.5L / std::sqrt(1.25L), 1 / std::sqrt(1.25L));
    const Vec2 centre(1 + radius * normal.x, 0.25L + radius * normal.y);
    for (std::size_t k = 1; k < circle.segments.size(); ++k)
        EXPECT_NEAR(double(radius), double(std::hypot(circle.segments[k].first.x - centre.x,
                                                       circle.segments[k].first.y - centre.y)),
                    1e-9);
}

TEST_F(Overlays2D, TheTraceVectorsAreWiderWhenAskedAndTakeThePrintScaleInAMetafile) {
    AddItemOf(w, kItemExplicit, "", "xx/4");
    w.ProcessCommand(kCmCurveTrace);
    auto* d = dynamic_cast<TTraceDlg*>(&w.toolWindows.CurveTraceDialog->TraceDialog());
    ASSERT_NE(nullptr, d);
    d->SetCheck(kTraceInstantCheck, 1);
    ASSERT_TRUE(d->EvaluateAt(1));
    const struct {
        bool wide, metafile;
        int width;
    } cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 4}, {true, true, 4}};
    w.printScale = 3.6L;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        w.toolDialogs.ThickVectors = c.wide;
        w.metafileDrawing = c.metafile;
        StyledRecorder r;
        Record(r);
        ASSERT_EQ(1u, r.styles.size());
        EXPECT_EQ(c.width, r.styles[0].Width);
    }
    w.metafileDrawing = false;
}

TEST_F(Overlays2D, TheTraceTangentShowsOnTheDefaultBackgroundThinAndThick) {
    // The tangent's element has the background's own colour in a new window.
    ASSERT_EQ(w.elementColours.index[0], w.elementColours.index[4]);
    driver.Expect("EQUA201").SetText(212, "xx/4").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmNewExplicit));
    w.ProcessCommand(kCmCurveTrace);
    auto* d = dynamic_cast<TTraceDlg*>(&w.toolWindows.CurveTraceDialog->TraceDialog());
    ASSERT_NE(nullptr, d);
    d->SetCheck(kTraceInstantCheck, 1);
    d->ProcessCommand(kTraceInstantCheck);
    ASSERT_TRUE(d->EvaluateAt(1));
    for (int thick : {0, 1}) {
        SCOPED_TRACE(thick);
        d->SetCheck(kTraceThickCheck, thick);
        d->ProcessCommand(kTraceThickCheck);
        ASSERT_EQ(thick == 1, w.toolDialogs.ThickVectors);
        // What the screen shows: the scene with the overlays over it.
        w.InvalidateLayer(1);
        w.Invalidate(false);
        ProcessPendingEvents();
        ASSERT_NE(nullptr, w.Layer(0));
        const TMemoryBitmap& bmp = *w.Layer(0);
        // Along the tangent y = x/2 - 1/4, far from the curve, and across it.
        for (Real x : {-4.0L, -3.0L, 3.5L}) {
            const int px = w.WorldToPixelX(x), py = w.WorldToPixelY(x / 2 - 0.25L);
            // The window's paper a few pixels off the line.
            const TColor paper = bmp.Pixel(px, py + 8);
            int ink = 0;
            for (int dy = -2; dy <= 2; ++dy) ink += bmp.Pixel(px, py + dy) != paper;
            EXPECT_GE(ink, thick ? 2 : 1) << double(x);
            EXPECT_LE(ink, thick ? 3 : 2) << double(x);
        }
    }
}

TEST_F(Overlays2D, TheTangentOfAParametricCurveInTheViewIsAnArrow) {
    AddItemOf(w, kItemParametric, "cos(t)", "sin(t)", 0, 2 * kPi);
    w.ProcessCommand(kCmCurveTrace);
    auto* d = dynamic_cast<TTraceDlg*>(&w.toolWindows.CurveTraceDialog->TraceDialog());
    ASSERT_NE(nullptr, d);
    d->SetCheck(kTraceInstantCheck, 1);
    ASSERT_TRUE(d->EvaluateAt(kPi / 2));
    StyledRecorder r;
    Record(r);
    ASSERT_EQ(1u, r.heads.size());
    ASSERT_FALSE(r.segments.empty());
    EXPECT_TRUE(Near(Vec2(0, 1), r.segments[0].first, 1e-9));
    EXPECT_TRUE(Near(Vec2(-1, 1), r.segments[0].second, 1e-9));
    // Both boxes off: nothing, and no velocity text.
    d->SetCheck(kTraceInstantCheck, 0);
    StyledRecorder none;
    Record(none);
    EXPECT_TRUE(none.segments.empty());
    EXPECT_EQ("", d->GetItemText(kTraceVelocity));
}

TEST_F(Overlays2D, DefinitionPointsShowWhileEditingAndAfterwardsWhenTheItemAsksForThem) {
    ASSERT_TRUE(w.ProcessCommand(kCmNewPolynomial));
    const int n = w.LastIndex();
    StyledRecorder editing;
    Record(editing);
    ASSERT_EQ(3u, editing.dots.size());
    EXPECT_EQ(TPoint(w.WorldToPixelX(0), w.WorldToPixelY(-3)), editing.dots[1]);
    {
        // On the display copy: a disc of the item's colour around each point.
        TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
        TDC dc(bmp);
        w.DrawOverlays(dc);
        EXPECT_TRUE(NearColour(bmp, 3.5L, 0, ColourOf(n)));
        EXPECT_TRUE(NearColour(bmp, 0, -3, ColourOf(n)));
    }
    w.ProcessCommand(kCmEndPolynomial);
    StyledRecorder shown;
    Record(shown);
    EXPECT_EQ(3u, shown.dots.size()) << "\"puntos siempre visibles\" is on for new polynomials";
    w.Item(n).Opt55 = 0;
    StyledRecorder hidden;
    Record(hidden);
    EXPECT_TRUE(hidden.dots.empty());
}

// A mark size is converted to device pixels by the screen's width, whatever the size of the
// bitmap drawn on: 2 is a radius of 2 on a screen 1024 pixels wide, larger on wider screens.
TEST_F(Overlays2D, DefinitionPointsAreSizedForTheScreen) {
    class Radii : public StyledRecorder {
    public:
        std::vector<int> radii;
        void Dot(const Vec2& p, TPoint pixel, int radius, const LineStyle& s) override {
            StyledRecorder::Dot(p, pixel, radius, s);
            radii.push_back(radius);
        }
    };
    ASSERT_TRUE(w.ProcessCommand(kCmNewPolynomial));
    w.Item(w.LastIndex()).FieldDensity = 2;
    ASSERT_LT(w.areaWidth, 800);
    for (const auto& [screen, radius] : {std::pair{1024, 2}, std::pair{1920, 4}}) {
        FixScreenSize(TSize(screen, 768));
        Radii r;
        Record(r);
        ReleaseScreenSize();
        ASSERT_EQ(3u, r.radii.size()) << screen;
        for (int got : r.radii) EXPECT_EQ(radius, got) << screen;
    }
    w.ProcessCommand(kCmEndPolynomial);
}

// ---- the dependent window ----

TEST_F(Overlays2D, TheDependentWindowFollowsTheParametersAndIsReopenedEmpty) {
    EXPECT_EQ("animlink.kx2", DependentWindowName2D());
    w.engine.SetParam(1, 2.5L);
    w.engine.SetParam(2, -1);
    ASSERT_TRUE(w.ProcessCommand(kCmDependent2D));
    auto* d = dynamic_cast<TPlotDWin*>(w.DependentWindow);
    ASSERT_NE(nullptr, d);
    EXPECT_TRUE(d->IsVisible());
    // A pop-up with caption and sizing border: no system menu, no close box.
    EXPECT_TRUE(HasCaptionOnlyFrame(*d));
    EXPECT_FALSE(HasCaptionOnlyFrame(w));
    EXPECT_EQ("animlink.kx2", d->DocumentName());
    EXPECT_EQ(2.5L, d->engine.GetParam(1));
    EXPECT_EQ(-1, d->engine.GetParam(2));
    // Its menu ends with "&Cerrar" and has no "A&nim".
    TMenu& menu = d->GetMenu();
    EXPECT_EQ(kCmHideAsClosed, menu.ItemIdAt({}, menu.ItemCount() - 1));
    for (int k = 0; k < menu.ItemCount(); ++k) EXPECT_NE("A&nim", menu.ItemTextAt({}, k));
    // A changed parameter of the owner reaches it, also when it is minimised.
    d->Show(TShowCmd::Minimize);
    w.engine.SetParam(1, 4);
    w.ParameterChanged(1);
    EXPECT_EQ(4, d->engine.GetParam(1));
    EXPECT_EQ(-1, d->engine.GetParam(2));
    EXPECT_FALSE(d->IsIconic());
    // "&Cerrar" hides it and empties it; the command shows the same window again.
    ASSERT_TRUE(d->AddItem(kItemExplicit, -5, 5, "", "x"));
    d->ProcessCommand(kCmHideAsClosed);
    EXPECT_FALSE(d->IsVisible());
    EXPECT_EQ(-1, d->LastIndex());
    w.ProcessCommand(kCmDependent2D);
    EXPECT_EQ(d, w.DependentWindow);
    EXPECT_TRUE(d->IsVisible());
    // After polynomial editing it has its two menu changes again.
    d->ProcessCommand(kCmNewPolynomial);
    d->ProcessCommand(kCmEndPolynomial);
    EXPECT_EQ(kCmHideAsClosed, d->GetMenu().ItemIdAt({}, d->GetMenu().ItemCount() - 1));
    for (int k = 0; k < d->GetMenu().ItemCount(); ++k) EXPECT_NE("A&nim", d->GetMenu().ItemTextAt({}, k));
}

// The dependent window has no close box; a window manager's close (its close button, Alt+F4)
// puts it away as "&Cerrar" does, after the save question of a modified document, whose cancel
// keeps it as it was.
TEST_F(Overlays2D, AWindowManagersCloseOfTheDependentWindowPutsItAwayAfterTheSaveQuestion) {
    struct Case {
        const char* name;
        bool modified;
        int answer;  // the save question's button, 0 when none may come
        bool putAway;
    };
    const Case cases[] = {
        {"unmodified: no question", false, 0, true},
        {"modified, not saved", true, 89, true},
        {"modified, cancelled", true, IDCANCEL, false},
    };
    ASSERT_TRUE(w.ProcessCommand(kCmDependent2D));
    auto* d = dynamic_cast<TPlotDWin*>(w.DependentWindow);
    ASSERT_NE(nullptr, d);
    ProcessPendingEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!d->IsVisible()) {
            ASSERT_TRUE(w.ProcessCommand(kCmDependent2D));
        }
        ProcessPendingEvents();
        ASSERT_TRUE(d->AddItem(kItemExplicit, -5, 5, "", "x"));
        const int items = d->LastIndex();
        if (c.modified) d->SetModified();
        else d->ClearModified();
        const std::size_t shownBefore = driver.Shown().size();
        if (c.answer) driver.Expect("YNCMBOX").Press(c.answer);
        ASSERT_NE(nullptr, d->Widget());
        ASSERT_NE(nullptr, d->Widget()->windowHandle());
        d->Widget()->windowHandle()->close();
        ProcessPendingEvents();
        ASSERT_EQ(c.answer != 0 ? 1u : 0u, driver.Shown().size() - shownBefore);
        if (c.answer) {
            EXPECT_EQ("YNCMBOX", driver.Shown().back().name);
        }
        EXPECT_TRUE(d->IsCreated());
        EXPECT_EQ(!c.putAway, d->IsVisible());
        EXPECT_EQ(c.putAway, d->IsClosed());
        EXPECT_EQ(c.putAway ? -1 : items, d->LastIndex());
        w.engine.SetParam(1, 3);
        w.ParameterChanged(1);
        EXPECT_EQ(3, d->engine.GetParam(1));
        ASSERT_TRUE(w.ProcessCommand(kCmDependent2D));
        EXPECT_EQ(d, w.DependentWindow);
        EXPECT_TRUE(d->IsVisible());
        EXPECT_FALSE(d->IsClosed());
    }
    EXPECT_TRUE(driver.AllUsed());
}

}  // namespace
}  // namespace marlith
